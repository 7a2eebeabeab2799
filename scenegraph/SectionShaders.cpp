/*
 * Draws three kinds of section node: clip planes, the lines where a plane cuts the model, and the
 * visible plane symbols. Each shade method checks its inputs, puts pooled attributes on the node's
 * list and has the geometry visited under them. Clip planes find their unit by looking at the
 * planes already on the traversal's attribute stacks, so nested ones take successive units. The
 * symbol shader uses one list twice, for quad and outline, and relies on DispatchWith to cut it
 * back in between. What is drawn and how depends largely on the rendering options in the pass
 * settings.
 */
#include "scenegraph/SectionShaders.h"

#include "appearance/CRenderingOptions.h"
#include "gfx/vlCapabilityManager.h"
#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/EngineConversions.h"
#include "scenegraph/PassSettings.h"
#include "scenegraph/SectionCutBuilder.h"
#include "scenegraph/ShaderTests.h"
#include "scenegraph/detail/ShaderVisit.h"
#include "velmoraext/PlaneNodes.h"

#include <algorithm>
#include <cmath>

namespace tarvio::graphics
{

using detail::VisitWithAttrs;
using Vor::Sg::VL_TRAVERSAL_RETURN;
using Vor::Sg::vlCommonTraversal;

namespace
{

// The common gate of the shade methods. A node that fails it is passed over with a continue
// result, so the traversal goes on with the rest of the scene.
bool CanShade(const Vor::tarvio::BaseShader& shader, const void* node,
              const vlCommonTraversal* traversal)
{
    return shader.enabled() && node != nullptr && traversal != nullptr;
}

// Appends an attribute the pool gave (it gives none for an index outside its tables).
void AppendIf(Vor::Attrs::vlNonRefCountedAttrList* list, Vor::Attrs::vlAttr* attr)
{
    if (attr != nullptr)
    {
        list->append(attr);
    }
}

// Pushes the list's attributes from `from` on, dispatches the node, pops them in reverse and
// cuts the list back to `from`.
void DispatchWith(vlCommonTraversal* traversal, Vor::Sg::vlNode* node,
                  Vor::Attrs::vlNonRefCountedAttrList* list, uint32_t from)
{
    Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    // The count is fixed before anything is dispatched, so exactly the attributes pushed here are
    // popped. With from at 2 and five attributes appended, entries 2 to 6 are pushed, 6 to 2
    // popped, and the list ends at 2 entries again.
    const uint32_t count = list->getCount();
    for (uint32_t i = from; i < count; ++i)
    {
        stacks->fastPushAttr(list->get(i));
    }
    // A missing node skips the dispatch alone; the pops and the cut of the list still run and
    // leave stacks and list as they were found.
    if (node != nullptr)
    {
        traversal->dispatch(node);
    }
    for (uint32_t i = count; i > from; --i)
    {
        stacks->fastPopAttr(list->get(i - 1));
    }
    list->setCount(from);
}

// The limit once asked of a render context; 0 until then.
int32_t g_clipPlaneLimit = 0;

} // namespace

// ClipPlaneShader

ClipPlaneShader::ClipPlaneShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
ClipPlaneShader::~ClipPlaneShader() = default;

VL_TRAVERSAL_RETURN ClipPlaneShader::shade(Vor::tarvio::ClipPlane* node,
                                           vlCommonTraversal* traversal)
{
    if (!CanShade(*this, node, traversal))
    {
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
    Vor::Attrs::vlNonRefCountedAttrList* list = node->getAttrList();
    // The plane has to be on the list before the visit, which hands the list on. When
    // AppendClipPlane adds nothing, the node is still visited, without this plane's clipping.
    if (list != nullptr)
    {
        AppendClipPlane(node, traversal, list);
    }
    return VisitWithAttrs(node, traversal, list);
}

void ClipPlaneShader::AppendClipPlane(const Vor::tarvio::ClipPlane* node,
                                      vlCommonTraversal* traversal,
                                      Vor::Attrs::vlNonRefCountedAttrList* list)
{
    PassSettings* settings = GetPassSettings();
    const orlend::appearance::CRenderingOptions* options =
        settings != nullptr ? settings->options : nullptr;
    AttributePool* pool = GetAttributePool();
    // With section cuts switched off no plane is added, so the model is drawn whole.
    if (options == nullptr || !options->GetDisplaySectionCuts() || pool == nullptr ||
        list == nullptr)
    {
        return;
    }
    const int32_t index = NextClipPlaneIndex(traversal);
    // All units are taken: this plane is left out and the ones already in force go on clipping.
    if (index < 0)
    {
        return;
    }
    Vor::Math::vlVec4f plane = EyeSpacePlane(node->getPlane(), traversal->getTopMatrix());
    // Lowering d shifts the plane along its normal. This has to follow EyeSpacePlane, which may
    // negate the plane: a d of 5 lowered by t and then negated would give -5 + t instead of -5 -
    // t, a shift the other way.
    plane[3] -= kPlaneTolerance;
    Vor::Sg::vlObjectPool* attrs =
        traversal->getAttrPool(Vor::Attrs::vlClipPlaneAttr::getClassMetaSafe());
    auto* clip =
        attrs != nullptr ? Vor::Attrs::vlClipPlaneAttr::dynamicCast(attrs->allocate()) : nullptr;
    Vor::Attrs::vlClipPlaneStateAttr* on =
        pool->GetClipPlaneStateAttr(static_cast<uint16_t>(index), true);
    // The plane and the state that switches its unit on go onto the list together or not at all,
    // so both are obtained before either is appended.
    if (clip == nullptr || on == nullptr)
    {
        return;
    }
    // This number must match the unit given to the state attribute above, or the unit switched on
    // would not be the one holding the plane.
    clip->setPlaneNumber(index);
    clip->setPlane(plane);
    // The plane is already in eye space, so the attribute gets a default matrix; the traversal's
    // matrix would apply the model view transformation a second time.
    clip->setModelViewMatrix(Vor::Math::vlMatrix44f());
    list->append(clip);
    list->append(on);
}

int32_t ClipPlaneShader::GetClipPlaneLimit(vlCommonTraversal* traversal)
{
    // The context is asked until it has answered once, and the answer then serves all later calls.
    // A traversal without stacks or capability manager leaves the stored value at 0, so a later
    // one can still ask.
    if (g_clipPlaneLimit == 0 && traversal != nullptr &&
        traversal->getAttrStackManager() != nullptr)
    {
        if (Vor::Gfx::vlCapabilityManager* capabilities =
                traversal->getAttrStackManager()->getCapabilityManager())
        {
            const int limit =
                capabilities->getCapability(Vor::Gfx::VL_GFX_CAPABILITY_MAX_CLIP_PLANES);
            // A context that answers nothing sensible leaves the units the pool has.
            g_clipPlaneLimit = limit > 0 ? limit : AttributePool::kClipPlaneCount;
        }
    }
    // Before any answer the pool's count is used without being stored. The result never exceeds
    // that count, because the pool has state attributes for that many units only: a context limit
    // of 8 with a pool of 6 would give 6.
    const int32_t limit = g_clipPlaneLimit > 0 ? g_clipPlaneLimit : AttributePool::kClipPlaneCount;
    return std::min<int32_t>(limit, AttributePool::kClipPlaneCount);
}

int32_t ClipPlaneShader::NextClipPlaneIndex(vlCommonTraversal* traversal)
{
    if (traversal == nullptr || traversal->getAttrStackManager() == nullptr)
    {
        return -1;
    }
    const Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    Vor::Core::vlMetaObject* meta = Vor::Attrs::vlClipPlaneAttr::getClassMetaSafe();
    // Each unit has its own stack; the planes in force fill units from 0 upward.
    int32_t next = 0;
    // The scan does not stop at the first free unit: it yields the one after the highest in use.
    // With units 0 and 1 taken the result is 2; with 0 and 2 taken it is 3, and the gap stays
    // unused.
    for (int32_t unit = 0; unit < AttributePool::kClipPlaneCount; ++unit)
    {
        if (stacks->getTop(meta, unit) != nullptr)
        {
            next = unit + 1;
        }
    }
    // The first unit past the limit becomes -1, which AppendClipPlane reads as no unit left. With
    // a limit of 2 and units 0 and 1 taken, next is 2 and the result -1.
    return next >= GetClipPlaneLimit(traversal) ? -1 : next;
}

Vor::Math::vlVec4f ClipPlaneShader::EyeSpacePlane(const Vor::Math::vlVec4f& plane,
                                                  const Vor::Math::vlMatrix44f& modelView)
{
    // The plane's point nearest the origin is -d n only for a unit normal: a plane stored
    // with a longer normal is scaled to one first.
    const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    // Dividing all four numbers keeps the plane in place: (0, 0, 2, -6) becomes (0, 0, 1, -3),
    // whose nearest point -d n is (0, 0, 3), where the unscaled numbers would give (0, 0, 12). A
    // normal of zero or non-finite length cannot be scaled and is passed on as it is.
    Vor::Math::vlVec4f eye =
        length > 0.0f && std::isfinite(length)
            ? TransformPlane(Vor::Math::vlVec4f(plane[0] / length, plane[1] / length,
                                                plane[2] / length, plane[3] / length),
                             modelView)
            : TransformPlane(plane, modelView);
    // The adjoint is the inverse times the determinant: under a mirroring matrix it turns the
    // normal round, and the plane would keep the side it should cut away. The plane is turned
    // back, so that it keeps the images of the points it kept.
    if (modelView.determinant() < 0.0f)
    {
        // Example: x is mirrored to -x and the plane (1, 0, 0, -2) has the points with x above 2
        // on its positive side. The adjoint gives (1, 0, 0, 2); negated, (-1, 0, 0, -2) has their
        // images, x below -2, on its positive side.
        eye.negate();
    }
    return eye;
}

// SectionCutShader

SectionCutShader::SectionCutShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
SectionCutShader::~SectionCutShader() = default;

VL_TRAVERSAL_RETURN SectionCutShader::shade(Vor::tarvio::SectionCut* node,
                                            vlCommonTraversal* traversal)
{
    if (!CanShade(*this, node, traversal))
    {
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
    PassSettings* settings = GetPassSettings();
    orlend::appearance::CRenderingOptions* options =
        settings != nullptr ? settings->options : nullptr;
    // These tests come before the geometry is built, so a wireframe view or switched off cuts
    // never cost a walk through the model.
    if (options == nullptr || options->GetRenderMode() == orlend::appearance::kRenderWireframe ||
        !options->GetDisplaySectionCuts() || !options->GetSectionCutDrawEdges() ||
        GetAttributePool() == nullptr)
    {
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
    Vor::Attrs::vlNonRefCountedAttrList* list = node->getAttrList();
    if (list == nullptr)
    {
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
    AppendCutAttributes(list);
    // The costly fill runs only while the node has no geometry; later draws reuse the segments. It
    // must come before the visit, or the first draw would find no lines. An existing geometry is
    // not refreshed here, even if the model has changed.
    if (!node->hasGeometry())
    {
        SectionCutBuilder builder(options);
        builder.BuildCutGeometry(node);
    }
    // The result of the visit is dropped: whatever it says, the traversal continues after the cut
    // lines.
    VisitWithAttrs(node, traversal, list);
    return Vor::Sg::VL_TRAVERSAL_CONTINUE;
}

void SectionCutShader::AppendCutAttributes(Vor::Attrs::vlNonRefCountedAttrList* list)
{
    AttributePool* pool = GetAttributePool();
    PassSettings* settings = GetPassSettings();
    if (pool == nullptr || list == nullptr)
    {
        return;
    }
    AppendIf(list, pool->GetColorAttr(kSectionDefaultCutColor));
    // Without options the lines are one unit wide. A width the pool has no attribute for adds
    // nothing, and the lines keep the width already in force.
    const int32_t width = settings != nullptr && settings->options != nullptr
                              ? settings->options->GetSectionCutWidth()
                              : 1;
    AppendIf(list, pool->GetLineWidthAttr(width));
}

// SectionPlaneShader

SectionPlaneShader::SectionPlaneShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
SectionPlaneShader::~SectionPlaneShader() = default;

VL_TRAVERSAL_RETURN SectionPlaneShader::shade(Vor::tarvio::SectionPlane* node,
                                              vlCommonTraversal* traversal)
{
    // DrawQuad and DrawOutline use the pool and the list without testing them, so they depend on
    // this check.
    if (!CanShade(*this, node, traversal) || GetAttributePool() == nullptr ||
        node->getAttrList() == nullptr)
    {
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
    if (!IsPlaneShown(node->getSectionPlaneProperty(), traversal))
    {
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
    // The quad goes first and writes no depth, so the outline lying in the same plane is drawn
    // over it and not hidden by it. Both parts are dispatched directly, each under its own
    // attributes.
    DrawQuad(node, traversal);
    DrawOutline(node, traversal);
    return Vor::Sg::VL_TRAVERSAL_CONTINUE;
}

bool SectionPlaneShader::IsPlaneShown(const Vor::tarvio::SectionPlaneProperty& property,
                                      vlCommonTraversal* traversal) const
{
    // Selection wins over everything else: a selected plane is shown even when it is hidden, when
    // section planes are switched off or when there are no options.
    if (property.selected != 0)
    {
        return true;
    }
    PassSettings* settings = GetPassSettings();
    const orlend::appearance::CRenderingOptions* options =
        settings != nullptr ? settings->options : nullptr;
    return options != nullptr && options->GetDisplaySectionPlanes() &&
           IsEntityShown(property.hidden != 0, property.layer, options, traversal);
}

int32_t
SectionPlaneShader::GetOutlineColorIndex(const Vor::tarvio::SectionPlaneProperty& property) const
{
    if (property.selected != 0)
    {
        return kHighlightColor;
    }
    PassSettings* settings = GetPassSettings();
    const orlend::appearance::CRenderingOptions* options =
        settings != nullptr ? settings->options : nullptr;
    // The active colour marks a plane that really cuts in this view, so with section cuts switched
    // off an active plane gets the inactive colour. Selection has been dealt with above and
    // overrides both.
    if (property.active != 0 && options != nullptr && options->GetDisplaySectionCuts())
    {
        return kSectionActiveColor;
    }
    return kSectionInactiveColor;
}

void SectionPlaneShader::DrawQuad(Vor::tarvio::SectionPlane* node, vlCommonTraversal* traversal)
{
    AttributePool* pool = GetAttributePool();
    Vor::Attrs::vlNonRefCountedAttrList* list = node->getAttrList();
    // Entries already on the list belong to the caller; remembering their number lets DispatchWith
    // remove just those added here.
    const uint32_t from = list->getCount();
    // The offset values take effect only with the state that enables them, so the two are appended
    // as a pair. They shift the quad's depth against model faces in the same plane, which would
    // otherwise flicker through it.
    AppendIf(list, pool->GetPolygonOffsetAttr(1));
    AppendIf(list, pool->GetStateAttr(kPolygonOffsetState, true));
    AppendIf(list, pool->GetColorAttr(kTranslucentGrey));
    AppendIf(list, pool->GetStateAttr(kBlendState, true));
    // Blending lets the model show through the quad; with depth writing off, the quad also does
    // not block what is drawn behind it later.
    AppendIf(list, pool->GetStateAttr(kDepthWriteState, false));
    DispatchWith(traversal, node->getQuadGeometry(), list, from);
}

void SectionPlaneShader::DrawOutline(Vor::tarvio::SectionPlane* node, vlCommonTraversal* traversal)
{
    AttributePool* pool = GetAttributePool();
    Vor::Attrs::vlNonRefCountedAttrList* list = node->getAttrList();
    const Vor::tarvio::SectionPlaneProperty& property = node->getSectionPlaneProperty();
    const uint32_t from = list->getCount();
    AppendIf(list, pool->GetLineWidthAttr(2));
    AppendIf(list, pool->GetColorAttr(GetOutlineColorIndex(property)));
    // A hidden plane can still get here, for instance when it is selected; dashes set it apart.
    // The pattern and the state that enables it are both needed.
    if (property.hidden != 0)
    {
        AppendIf(list, pool->GetLineStippleAttr(1));
        AppendIf(list, pool->GetStateAttr(kLineStippleState, true));
    }
    DispatchWith(traversal, node->getOutlineGeometry(), list, from);
}

} // namespace tarvio::graphics
