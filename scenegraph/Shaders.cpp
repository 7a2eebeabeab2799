/*
 * Carries a traversal through the shaded nodes: each shade ends in one of two local helpers that
 * hand the node's children to the engine and return its result. Root components go through
 * VisitWithAttrs, with attributes pushed around their subtree; the other node kinds go through
 * VisitChildren and change no state. The back-edge, fancy edge and image overlay shaders also hold
 * attributes for a frame, and their PrepareShadersForTraversal lets these go, so it has to run
 * before a frame's traversal and not during it.
 */
#include "scenegraph/Shaders.h"

#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/detail/EngineNodes.h"
#include "velmoraext/ComponentNodes.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/PlaneNodes.h"

namespace tarvio::graphics
{

using Vor::Sg::VL_TRAVERSAL_RETURN;
using Vor::Sg::vlCommonTraversal;

namespace
{

// The common body: nothing for a disabled shader or a missing node or traversal (the node's
// subtree is skipped), else the children in the state in force.
VL_TRAVERSAL_RETURN VisitChildren(const Vor::tarvio::BaseShader& shader, Vor::Sg::vlGroup* node,
                                  vlCommonTraversal* traversal)
{
    // The node and traversal tests let the shade methods below pass their arguments on unchecked.
    if (!shader.enabled() || node == nullptr || traversal == nullptr)
    {
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
    return Vor::Sg::vlTraverseGroup(traversal, node);
}

// Pushes the list's attributes, visits the children, pops them in reverse and empties the
// list again.
VL_TRAVERSAL_RETURN VisitWithAttrs(Vor::Sg::vlGroup* node, vlCommonTraversal* traversal,
                                   Vor::Attrs::vlNonRefCountedAttrList* list)
{
    // Neither the traversal nor its stack manager is tested here, so the caller must have ruled
    // out a null traversal.
    Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    // Read once before the visit, so the number of pops equals the number of pushes even if the
    // list changes length meanwhile. A null list gives 0, and the children are then visited in the
    // state in force.
    const uint32_t count = list != nullptr ? list->getCount() : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        stacks->fastPushAttr(list->get(i));
    }
    const VL_TRAVERSAL_RETURN result = Vor::Sg::vlTraverseGroup(traversal, node);
    // Counts from count down to 1 and reads i - 1, because an unsigned index tested against zero
    // would never go negative. With two attributes it pops index 1, then index 0, leaving the
    // stacks as they were for the node's siblings.
    for (uint32_t i = count; i > 0; --i)
    {
        stacks->fastPopAttr(list->get(i - 1));
    }
    if (list != nullptr)
    {
        // The list comes from the node and outlives the visit; without this, the next visit would
        // append to the old entries and push them again.
        list->removeAll();
    }
    return result;
}

} // namespace

// FrameGeometryKeeper

FrameGeometryKeeper::~FrameGeometryKeeper() = default;

Vor::Sg::vlGeometry* FrameGeometryKeeper::GetScratchGeometry()
{
    if (m_scratch.isNull())
    {
        // Made once and then handed out again on each call, so a caller finds whatever the
        // previous user left in the node.
        m_scratch = detail::MakeNode<Vor::Sg::vlGeometry>();
    }
    return m_scratch.get();
}

void FrameGeometryKeeper::KeepForFrame(Vor::Core::vlObject* attr)
{
    auto* typed = Vor::Attrs::vlAttr::dynamicCast(attr);
    // Covers objects of another class, which are ignored without any sign to the caller.
    if (typed == nullptr)
    {
        return;
    }
    if (m_kept.isNull())
    {
        m_kept = detail::MakeNode<Vor::Attrs::vlAttrList>();
    }
    // No check for duplicates: an attribute kept twice takes two entries and counts twice in
    // GetKeptCount.
    m_kept->append(typed);
}

void FrameGeometryKeeper::ReleaseFrameAttrs()
{
    if (!m_kept.isNull())
    {
        // Empties the list but keeps the list object, which the next KeepForFrame fills again. The
        // scratch geometry is not touched.
        m_kept->removeAll();
    }
}

uint32_t FrameGeometryKeeper::GetKeptCount() const
{
    return m_kept.isNull() ? 0 : m_kept->getCount();
}

// Root component shaders

RootComponentShader::RootComponentShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
RootComponentShader::~RootComponentShader() = default;

VL_TRAVERSAL_RETURN RootComponentShader::shade(Vor::tarvio::RootComponent* node,
                                               vlCommonTraversal* traversal)
{
    // Tested here and not left to the helper, since the node is used for its list before
    // VisitWithAttrs is called. Returning this early also leaves the list untouched.
    if (!enabled() || node == nullptr || traversal == nullptr)
    {
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
    Vor::Attrs::vlNonRefCountedAttrList* list = node->getAttrList();
    // Has to come before VisitWithAttrs, which takes the list's length at its start; an attribute
    // appended later would not be in force for the children.
    AppendRootAttributes(node->getComponent(), traversal, list);
    return VisitWithAttrs(node, traversal, list);
}

// Appends nothing, so the root's children are drawn with only what the list already holds.
void RootComponentShader::AppendRootAttributes(const orlend::model::CComponent*, vlCommonTraversal*,
                                               Vor::Attrs::vlNonRefCountedAttrList*)
{
}

RootComponentBackEdgeShader::~RootComponentBackEdgeShader() = default;

// Passes on to the base version, so attributes added there also apply to the back-edge pass.
void RootComponentBackEdgeShader::AppendRootAttributes(const orlend::model::CComponent* component,
                                                       vlCommonTraversal* traversal,
                                                       Vor::Attrs::vlNonRefCountedAttrList* list)
{
    RootComponentShader::AppendRootAttributes(component, traversal, list);
}

RootComponentStencilShader::~RootComponentStencilShader() = default;

// Does not call the base version, unlike the back-edge shader, so attributes added there stay out
// of the stencil pass.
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
    // The enabled test inside the basic version looks at this same object, so disabling the full
    // shader hides the definition's subtree here too.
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

// Gives null whatever the property says, so a caller must be ready for no colour.
Vor::Attrs::vlColorAttr*
ComponentInstanceShader::GetSelectionColorAttr(const Vor::tarvio::ComponentInstanceProperty&)
{
    return nullptr;
}

ComponentInstanceBackEdgeShader::~ComponentInstanceBackEdgeShader() = default;

// Follows the base version's answer, so a change there reaches the back-edge pass as well.
Vor::Attrs::vlColorAttr* ComponentInstanceBackEdgeShader::GetSelectionColorAttr(
    const Vor::tarvio::ComponentInstanceProperty& property)
{
    return ComponentInstanceShader::GetSelectionColorAttr(property);
}

// The pool is accepted but not stored; the parameter is there because ShaderFactory::GetShader
// constructs each shader with both pointers. The settings go into a member of this class, not into
// ShaderContext.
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

// Geometry shaders

#define TARVIO_SIMPLE_SHADER_(Class, Node)                                                         \
    Class::Class(AttributePool* pool, PassSettings* settings) : ShaderContext(pool, settings) {}   \
    Class::~Class() = default;                                                                     \
    VL_TRAVERSAL_RETURN Class::shade(Vor::tarvio::Node* node, vlCommonTraversal* traversal)        \
    {                                                                                              \
        return VisitChildren(*this, node, traversal);                                              \
    }

// Each line defines a constructor, a destructor and a shade that is just VisitChildren. The second
// argument is the node type within Vor::tarvio. A class that needs its own body for one of these
// three must leave this list, or the function would be defined twice.
TARVIO_SIMPLE_SHADER_(FaceShader, FaceGroup)
TARVIO_SIMPLE_SHADER_(ImageFaceShader, ImageFace)
TARVIO_SIMPLE_SHADER_(EdgeShaderSimple, EdgeGroup)
TARVIO_SIMPLE_SHADER_(PolylineShader, PolylineGroup)
TARVIO_SIMPLE_SHADER_(ConstructionLineShader, ConstructionLine)
TARVIO_SIMPLE_SHADER_(ConstructionPointShader, ConstructionPoint)
TARVIO_SIMPLE_SHADER_(ClipPlaneShader, ClipPlane)
TARVIO_SIMPLE_SHADER_(SectionCutShader, SectionCut)
TARVIO_SIMPLE_SHADER_(SectionPlaneShader, SectionPlane)

#undef TARVIO_SIMPLE_SHADER_

void EdgeShaderSimple::AppendColorAttr(const Vor::tarvio::EdgeProperty&, vlCommonTraversal*,
                                       Vor::Attrs::vlNonRefCountedAttrList*)
{
}

// Leaves the list as it came, so the stipple already in force carries on.
void EdgeShaderSimple::AppendStippleAttrs(const Vor::tarvio::EdgeProperty&, vlCommonTraversal*,
                                          Vor::Attrs::vlNonRefCountedAttrList*)
{
}

EdgeShaderBackEdges::~EdgeShaderBackEdges() = default;

// ShaderFactory calls this on every shader it holds. Running it in the middle of a traversal could
// free attributes that the current frame still uses.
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
    // Without this, the kept list would grow with every frame in which something is kept.
    ReleaseFrameAttrs();
}

ImageOverlayShader::ImageOverlayShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
ImageOverlayShader::~ImageOverlayShader() = default;

VL_TRAVERSAL_RETURN ImageOverlayShader::shade(Vor::tarvio::ImageOverlay* node,
                                              vlCommonTraversal* traversal)
{
    return VisitChildren(*this, node, traversal);
}

void ImageOverlayShader::PrepareShadersForTraversal()
{
    // Clears only this shader's own list; the edge shaders each release theirs.
    ReleaseFrameAttrs();
}

} // namespace tarvio::graphics
