#include "scenegraph/ComponentShaders.h"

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

// Root component shaders

RootComponentShader::RootComponentShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
RootComponentShader::~RootComponentShader() = default;

VL_TRAVERSAL_RETURN RootComponentShader::shade(Vor::tarvio::RootComponent* node,
                                               vlCommonTraversal* traversal)
{
    if (!enabled() || node == nullptr || traversal == nullptr)
    {
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
    Vor::Attrs::vlNonRefCountedAttrList* list = node->getAttrList();
    AppendRootAttributes(node->getComponent(), traversal, list);
    return VisitWithAttrs(node, traversal, list);
}

void RootComponentShader::AppendRootAttributes(const orlend::model::CComponent*, vlCommonTraversal*,
                                               Vor::Attrs::vlNonRefCountedAttrList*)
{
}

RootComponentBackEdgeShader::~RootComponentBackEdgeShader() = default;

void RootComponentBackEdgeShader::AppendRootAttributes(const orlend::model::CComponent* component,
                                                       vlCommonTraversal* traversal,
                                                       Vor::Attrs::vlNonRefCountedAttrList* list)
{
    RootComponentShader::AppendRootAttributes(component, traversal, list);
}

RootComponentStencilShader::~RootComponentStencilShader() = default;

void RootComponentStencilShader::AppendRootAttributes(const orlend::model::CComponent*,
                                                      vlCommonTraversal*,
                                                      Vor::Attrs::vlNonRefCountedAttrList*)
{
}

// Component definition shaders

ComponentDefinitionBasicShader::ComponentDefinitionBasicShader(AttributePool* pool,
                                                               PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
ComponentDefinitionBasicShader::~ComponentDefinitionBasicShader() = default;

VL_TRAVERSAL_RETURN ComponentDefinitionBasicShader::shade(Vor::tarvio::ComponentDefinition* node,
                                                          vlCommonTraversal* traversal)
{
    return VisitChildren(*this, node, traversal);
}

ComponentDefinitionFullShader::~ComponentDefinitionFullShader() = default;

VL_TRAVERSAL_RETURN ComponentDefinitionFullShader::shade(Vor::tarvio::ComponentDefinition* node,
                                                         vlCommonTraversal* traversal)
{
    return ComponentDefinitionBasicShader::shade(node, traversal);
}

// Component instance shaders

ComponentInstanceShader::ComponentInstanceShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
ComponentInstanceShader::~ComponentInstanceShader() = default;

VL_TRAVERSAL_RETURN ComponentInstanceShader::shade(Vor::tarvio::ComponentInstanceGroup* node,
                                                   vlCommonTraversal* traversal)
{
    return VisitChildren(*this, node, traversal);
}

Vor::Attrs::vlColorAttr*
ComponentInstanceShader::GetSelectionColorAttr(const Vor::tarvio::ComponentInstanceProperty&)
{
    return nullptr;
}

ComponentInstanceBackEdgeShader::~ComponentInstanceBackEdgeShader() = default;

Vor::Attrs::vlColorAttr* ComponentInstanceBackEdgeShader::GetSelectionColorAttr(
    const Vor::tarvio::ComponentInstanceProperty& property)
{
    return ComponentInstanceShader::GetSelectionColorAttr(property);
}

ComponentInstanceBasicShader::ComponentInstanceBasicShader(AttributePool*, PassSettings* settings)
    : m_settings(settings)
{
}
ComponentInstanceBasicShader::~ComponentInstanceBasicShader() = default;

VL_TRAVERSAL_RETURN ComponentInstanceBasicShader::shade(Vor::tarvio::ComponentInstanceGroup* node,
                                                        vlCommonTraversal* traversal)
{
    return VisitChildren(*this, node, traversal);
}

} // namespace tarvio::graphics
