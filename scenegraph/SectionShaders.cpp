#include "scenegraph/SectionShaders.h"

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

TARVIO_SIMPLE_SHADER_(ClipPlaneShader, ClipPlane)
TARVIO_SIMPLE_SHADER_(SectionCutShader, SectionCut)
TARVIO_SIMPLE_SHADER_(SectionPlaneShader, SectionPlane)

#undef TARVIO_SIMPLE_SHADER_

} // namespace tarvio::graphics
