#include "scenegraph/EdgeShaders.h"

#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/detail/EngineNodes.h"
#include "scenegraph/detail/ShaderVisit.h"
#include "velmoraext/ComponentNodes.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/PlaneNodes.h"

namespace tarvio::graphics
{

using detail::VisitChildren;
using detail::VisitWithAttrs;
using Vor::Sg::VL_TRAVERSAL_RETURN;
using Vor::Sg::vlCommonTraversal;

#define TARVIO_SIMPLE_SHADER_(Class, Node)                                                         \
    Class::Class(AttributePool* pool, PassSettings* settings) : ShaderContext(pool, settings) {}   \
    Class::~Class() = default;                                                                     \
    VL_TRAVERSAL_RETURN Class::shade(Vor::tarvio::Node* node, vlCommonTraversal* traversal)        \
    {                                                                                              \
        return VisitChildren(*this, node, traversal);                                              \
    }

TARVIO_SIMPLE_SHADER_(EdgeShaderSimple, EdgeGroup)

#undef TARVIO_SIMPLE_SHADER_

void EdgeShaderSimple::AppendColorAttr(const Vor::tarvio::EdgeProperty&, vlCommonTraversal*,
                                       Vor::Attrs::vlNonRefCountedAttrList*)
{
}

void EdgeShaderSimple::AppendStippleAttrs(const Vor::tarvio::EdgeProperty&, vlCommonTraversal*,
                                          Vor::Attrs::vlNonRefCountedAttrList*)
{
}

EdgeShaderBackEdges::~EdgeShaderBackEdges() = default;

void EdgeShaderBackEdges::PrepareShadersForTraversal()
{
    ReleaseFrameAttrs();
}

VL_TRAVERSAL_RETURN EdgeShaderBackEdges::shade(Vor::tarvio::EdgeGroup* node,
                                               vlCommonTraversal* traversal)
{
    return VisitChildren(*this, node, traversal);
}

EdgeShaderFancy::EdgeShaderFancy(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
EdgeShaderFancy::~EdgeShaderFancy() = default;

VL_TRAVERSAL_RETURN EdgeShaderFancy::shade(Vor::tarvio::EdgeGroup* node,
                                           vlCommonTraversal* traversal)
{
    return VisitChildren(*this, node, traversal);
}

void EdgeShaderFancy::PrepareShadersForTraversal()
{
    ReleaseFrameAttrs();
}

} // namespace tarvio::graphics
