/*
 * Decides for each edge group met in a traversal whether it is drawn and in which colour, stipple
 * and width, then hands its lines to the traversal. EdgeShaderSimple styles the group as a whole
 * from its EdgeProperty and visits the node with those attributes. EdgeShaderBackEdges and
 * EdgeShaderFancy sort the single edges into buckets by style, and for each bucket push its
 * attributes, dispatch its lines and pop the attributes again. EdgeShaderFancy takes the lines
 * from KeptEdgeLines where the options and the view allow it. PrepareShadersForTraversal has to
 * run before each traversal, because it lets go of geometry held for the one before.
 */
#include "scenegraph/EdgeShaders.h"

#include "appearance/CRenderingOptions.h"
#include "kernel/CEdge.h"
#include "model/CLayer.h"
#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLMath/vlVolume.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/KeptEdgeLines.h"
#include "scenegraph/PassSettings.h"
#include "scenegraph/ShaderTests.h"
#include "scenegraph/detail/ShaderVisit.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/ViewerAttributes.h"

namespace tarvio::graphics
{

using detail::VisitWithAttrs;
using Vor::Attrs::vlColorAttr;
using Vor::Attrs::vlNonRefCountedAttrList;
using Vor::Sg::VL_TRAVERSAL_CONTINUE;
using Vor::Sg::VL_TRAVERSAL_RETURN;
using Vor::Sg::vlCommonTraversal;
using Vor::tarvio::EdgeGroup;
using Vor::tarvio::EdgeProperty;

namespace
{

// The shade methods test this first, so that the later parts of their conditions can use the node
// and the traversal without checking them again.
bool Skips(const Vor::tarvio::BaseShader& shader, const EdgeGroup* node,
           const vlCommonTraversal* traversal)
{
    return !shader.enabled() || node == nullptr || traversal == nullptr;
}

// Missing settings and missing options both come out as null, so callers have one case to check.
const orlend::appearance::CRenderingOptions* OptionsOf(const PassSettings* settings)
{
    return settings != nullptr ? settings->options : nullptr;
}

// The colour a bucket of key colour -1 takes: the group's material colour, the foreground
// colour when there is no material bundle at all.
vlColorAttr* MaterialOrForeground(const EdgeProperty& property, AttributePool* pool,
                                  const orlend::appearance::CRenderingOptions* options,
                                  vlCommonTraversal* traversal)
{
    Vor::tarvio::MaterialAttr* material =
        GetEdgeGroupMaterialAttr(property, pool, options, traversal);
    // This covers a material found through the property as well as one inherited from the
    // traversal's stack, so the foreground colour is the last resort.
    if (material != nullptr)
    {
        return material->getColor();
    }
    return pool != nullptr ? pool->GetColorAttr(kForegroundColor) : nullptr;
}

// One line list of the bucket's points, dispatched in the state in force. The sorter draws
// what a traversal collects only after the traversal, so every bucket gets a geometry node of
// its own (the sorter's package holds it until its next reset); the frame list keeps the
// geometry attribute alive until the next traversal begins.
void DrawLineList(FrameGeometryKeeper& keeper, vlCommonTraversal* traversal,
                  const std::vector<Vor::Math::vlVec3f>& points)
{
    // Lines need points in pairs, so clearing the lowest bit drops an unpaired last point: 7
    // points give 6, and a single point gives none.
    const auto count = static_cast<unsigned>(points.size() & ~static_cast<size_t>(1));
    if (count == 0)
    {
        return;
    }
    Vor::Core::vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr =
        Vor::Attrs::vlGeometryAttr::_instantiateRef(nullptr);
    Vor::Core::vlSmartPointer<Vor::Sg::vlGeometry> node =
        Vor::Sg::vlGeometry::_instantiateRef(nullptr);
    // Failure here skips the bucket without throwing, unlike in the builders; the frame simply
    // lacks these lines.
    if (attr.isNull() || node.isNull())
    {
        return;
    }
    Vor::Gfx::vlVertexFormat format;
    format.setHasPositions(true);
    if (attr->configureVertexArray(format, count, 1, nullptr) != count)
    {
        return;
    }
    for (unsigned i = 0; i < count; ++i)
    {
        attr->setPosition(i, points[i]);
    }
    attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_LINES, count / 2, 0, 0);
    // The attribute has to be kept before the dispatch, since the local pointers are gone by the
    // time the sorter draws.
    keeper.KeepForFrame(attr.get());
    node->addGeometryAttr(attr.get());
    traversal->dispatch(node.get());
}

void PushList(vlCommonTraversal* traversal, vlNonRefCountedAttrList* list)
{
    Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    for (uint32_t i = 0; i < list->getCount(); ++i)
    {
        stacks->fastPushAttr(list->get(i));
    }
}

// Pops what PushList pushed and empties the list.
void PopList(vlCommonTraversal* traversal, vlNonRefCountedAttrList* list)
{
    Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    // Attributes leave the stacks in the reverse of the order in which they were pushed, so the
    // last one pushed is the first popped.
    for (uint32_t i = list->getCount(); i > 0; --i)
    {
        stacks->fastPopAttr(list->get(i - 1));
    }
    // The list belongs to the node and serves the next bucket too; entries left in it would style
    // that bucket as well.
    list->removeAll();
}

// Pushes the list, draws the bucket's line list, pops the list and empties it.
void DrawBucket(FrameGeometryKeeper& keeper, vlCommonTraversal* traversal,
                vlNonRefCountedAttrList* list, const std::vector<Vor::Math::vlVec3f>& points)
{
    // DrawLineList may return early without drawing, but the pop still follows, so the stacks end
    // as they began.
    PushList(traversal, list);
    DrawLineList(keeper, traversal, points);
    PopList(traversal, list);
}

// Null attributes are dropped here, which lets callers pass on the result of a chooser or a pool
// without testing it.
void Append(vlNonRefCountedAttrList* list, Vor::Attrs::vlAttr* attr)
{
    if (list != nullptr && attr != nullptr)
    {
        list->append(attr);
    }
}

} // namespace

// Finds the material attribute that colours a group: from the layer's material when colours go by
// layer, otherwise from the group's own. Without such a material, or without a pool, it falls back
// to the MaterialAttr on top of the traversal's stack, which is the one inherited from the nodes
// above. The result may be null.
Vor::tarvio::MaterialAttr*
GetEdgeGroupMaterialAttr(const EdgeProperty& property, AttributePool* pool,
                         const orlend::appearance::CRenderingOptions* options,
                         vlCommonTraversal* traversal)
{
    const orlend::model::CMaterial* material = nullptr;
    if (options != nullptr && options->GetDisplayColorByLayer())
    {
        // Groups of default-layer edges carry a null layer, so in this mode they take the
        // inherited material even when they have one of their own.
        material = property.layer != nullptr ? property.layer->GetMaterial() : nullptr;
    }
    else
    {
        material = property.material;
    }
    if (material != nullptr && pool != nullptr)
    {
        // The const is cast away only because the pool takes a non-const pointer; the property
        // holds the material as const.
        return pool->GetMaterialAttr(const_cast<orlend::model::CMaterial*>(material));
    }
    if (traversal == nullptr || traversal->getAttrStackManager() == nullptr)
    {
        return nullptr;
    }
    return Vor::tarvio::MaterialAttr::dynamicCast(
        traversal->getAttrStackManager()->getTop(Vor::tarvio::MaterialAttr::getClassMetaSafe()));
}

// EdgeShaderSimple

EdgeShaderSimple::EdgeShaderSimple(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}

EdgeShaderSimple::~EdgeShaderSimple() = default;

bool EdgeShaderSimple::IsGroupDrawn(const EdgeProperty& property,
                                    vlCommonTraversal* traversal) const
{
    // Selection comes before every option, so a selected group is drawn even with edges switched
    // off or on a layer that is not shown.
    if (property.selected != 0)
    {
        return true;
    }
    const orlend::appearance::CRenderingOptions* options = OptionsOf(GetPassSettings());
    // Soft edges need the draw-hidden option on top of an active edge mode. With mode 1 and that
    // option off, a soft group is left out, while a plain one goes on to the visibility test.
    if (options != nullptr && options->GetEdgeDisplayMode() != 0 &&
        (property.soft == 0 || options->GetDrawHidden()))
    {
        return IsEntityShown(property.hidden != 0, property.layer, options, traversal);
    }
    return false;
}

vlColorAttr* EdgeShaderSimple::ChooseColorAttr(const EdgeProperty& property,
                                               vlCommonTraversal* traversal) const
{
    const orlend::appearance::CRenderingOptions* options = OptionsOf(GetPassSettings());
    AttributePool* pool = GetAttributePool();
    if (options == nullptr || pool == nullptr)
    {
        return nullptr;
    }
    // The order sets the priority: highlight for a selection, then the material if edges are
    // coloured by it, then the foreground colour, which also serves when no material is found.
    if (property.selected != 0)
    {
        return pool->GetColorAttr(kHighlightColor);
    }
    if (options->GetEdgeColorMode() == orlend::appearance::kEdgeColorByMaterial)
    {
        if (Vor::tarvio::MaterialAttr* material =
                GetEdgeGroupMaterialAttr(property, pool, options, traversal))
        {
            return material->getColor();
        }
    }
    return pool->GetColorAttr(kForegroundColor);
}

void EdgeShaderSimple::AppendColorAttr(const EdgeProperty& property, vlCommonTraversal* traversal,
                                       vlNonRefCountedAttrList* list)
{
    Append(list, ChooseColorAttr(property, traversal));
}

void EdgeShaderSimple::AppendStippleAttrs(const EdgeProperty& property, vlCommonTraversal*,
                                          vlNonRefCountedAttrList* list)
{
    AttributePool* pool = GetAttributePool();
    if (pool == nullptr || (property.hidden == 0 && property.soft == 0))
    {
        return;
    }
    // Hidden wins over soft: a group that is both gets stipple 1, one that is only soft gets 0.
    // The pattern has no effect unless the stipple state is pushed with it.
    Append(list, pool->GetLineStippleAttr(property.hidden != 0 ? 1 : 0));
    Append(list, pool->GetStateAttr(kLineStippleState, true));
}

VL_TRAVERSAL_RETURN EdgeShaderSimple::shade(EdgeGroup* node, vlCommonTraversal* traversal)
{
    // The drawing test reads the node's property, so it has to come after the null check in Skips.
    if (Skips(*this, node, traversal) || !IsGroupDrawn(node->getEdgeProperty(), traversal))
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    vlNonRefCountedAttrList* list = node->getAttrList();
    if (list == nullptr)
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    const EdgeProperty& property = node->getEdgeProperty();
    AppendColorAttr(property, traversal, list);
    AppendStippleAttrs(property, traversal, list);
    // The pool is tested again because the two append methods above return quietly without one,
    // whereas this line uses it directly.
    if (property.selected != 0 && GetAttributePool() != nullptr)
    {
        Append(list, GetAttributePool()->GetLineWidthAttr(2));
    }
    return VisitWithAttrs(node, traversal, list);
}

// EdgeShaderBackEdges

EdgeShaderBackEdges::~EdgeShaderBackEdges() = default;

void EdgeShaderBackEdges::PrepareShadersForTraversal()
{
    ReleaseFrameAttrs();
}

int32_t EdgeShaderBackEdges::GetEdgeColorIndex(const orlend::model::CEdge* edge,
                                               const EdgeViewState& view) const
{
    // The qualified name is needed: without it the call would find this member itself and recurse
    // without end.
    return tarvio::graphics::GetEdgeColorIndex(edge, view);
}

void EdgeShaderBackEdges::CollectSegments(EdgeGroup* node, vlCommonTraversal* traversal,
                                          EdgeStyleSegments& segments)
{
    // Null settings leave the view's model and options as constructed, and the edges are still
    // collected.
    EdgeViewState view;
    if (const PassSettings* settings = GetPassSettings())
    {
        view.model = settings->model;
        view.options = settings->options;
    }
    // A view that cannot be set up keeps its matrices as made: only colouring by axis reads
    // them.
    view.SetUpView(traversal);
    const Vor::tarvio::EdgeList* edges = node->getEdgeList();
    const uint32_t count = edges != nullptr ? edges->getCount() : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const orlend::model::CEdge* edge = edges->get(i);
        if (edge == nullptr)
        {
            continue;
        }
        // Only the colour varies in this key, so the map ends up with one bucket per colour index,
        // and the edges of a bucket can be drawn in a single call.
        const EdgeStyleKey key{GetEdgeColorIndex(edge, view), -1, 1};
        std::vector<Vor::Math::vlVec3f>& bucket = segments[key];
        const orlend::geometry::CPoint3d start = edge->GetStartPosition();
        const orlend::geometry::CPoint3d end = edge->GetEndPosition();
        // Start and end go in together, which keeps the bucket even in length, as the pairing in
        // DrawLineList expects.
        bucket.emplace_back(static_cast<float>(start.x), static_cast<float>(start.y),
                            static_cast<float>(start.z));
        bucket.emplace_back(static_cast<float>(end.x), static_cast<float>(end.y),
                            static_cast<float>(end.z));
    }
}

void EdgeShaderBackEdges::DrawSegments(EdgeGroup* node, vlCommonTraversal* traversal,
                                       const EdgeStyleSegments& segments)
{
    vlNonRefCountedAttrList* list = node->getAttrList();
    AttributePool* pool = GetAttributePool();
    if (list == nullptr || pool == nullptr)
    {
        return;
    }
    const orlend::appearance::CRenderingOptions* options = OptionsOf(GetPassSettings());
    for (const auto& [key, points] : segments)
    {
        // Index -1 stands for the group's own colour, which is not a pool colour and has to be
        // looked up from its property.
        vlColorAttr* color = key.color == -1 ? MaterialOrForeground(node->getEdgeProperty(), pool,
                                                                    options, traversal)
                                             : pool->GetColorAttr(key.color);
        Append(list, MakeTranslucent(color, traversal));
        DrawBucket(*this, traversal, list, points);
    }
}

VL_TRAVERSAL_RETURN EdgeShaderBackEdges::shade(EdgeGroup* node, vlCommonTraversal* traversal)
{
    if (Skips(*this, node, traversal) || !IsGroupDrawn(node->getEdgeProperty(), traversal) ||
        traversal->getAttrStackManager() == nullptr)
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    // The buckets are local and filled anew from the model edges on each call, so nothing carries
    // over from one group to the next.
    EdgeStyleSegments segments;
    CollectSegments(node, traversal, segments);
    DrawSegments(node, traversal, segments);
    return VL_TRAVERSAL_CONTINUE;
}

// EdgeShaderFancy

EdgeShaderFancy::EdgeShaderFancy(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}

EdgeShaderFancy::~EdgeShaderFancy() = default;

void EdgeShaderFancy::PrepareShadersForTraversal()
{
    ReleaseFrameAttrs();
    // Starting again at slot 0 lets the new frame reuse the nodes and arrays of the last one, in
    // the order the lines are drawn.
    m_frameLinesUsed = 0;
}

bool EdgeShaderFancy::IsGroupDrawn(const EdgeProperty& property, vlCommonTraversal* traversal) const
{
    const orlend::appearance::CRenderingOptions* options = OptionsOf(GetPassSettings());
    if (traversal == nullptr || options == nullptr)
    {
        return false;
    }
    // In stroke mode, groups that are neither hidden nor soft are not drawn here. The test comes
    // before the one for selection, so it holds for selected groups too.
    if (options->GetEdgeType() == orlend::appearance::kEdgeTypeStrokes && property.hidden == 0 &&
        property.soft == 0)
    {
        return false;
    }
    if (property.selected != 0)
    {
        return true;
    }
    const bool silhouettes = options->GetDrawSilhouettes();
    // With silhouettes on, both halves of the condition hold whatever the edge mode and softness,
    // so only IsEntityShown decides.
    if ((options->GetEdgeDisplayMode() != 0 || silhouettes) &&
        (property.soft == 0 || options->GetDrawHidden() || silhouettes))
    {
        return IsEntityShown(property.hidden != 0, property.layer, options, traversal);
    }
    return false;
}

void EdgeShaderFancy::CollectSegments(EdgeGroup* node, vlCommonTraversal* traversal,
                                      EdgeStyleSegments& segments)
{
    EdgeViewState view;
    // Without a complete view no segments are collected and the group draws nothing, whereas
    // EdgeShaderBackEdges carries on in that case.
    if (!view.SetUp(GetPassSettings(), traversal))
    {
        return;
    }
    const Vor::tarvio::EdgeList* edges = node->getEdgeList();
    const uint32_t count = edges != nullptr ? edges->getCount() : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (const orlend::model::CEdge* edge = edges->get(i))
        {
            AddEdgeSegments(view, edge, &segments);
        }
    }
}

void EdgeShaderFancy::AppendBucketAttrs(const EdgeStyleKey& key, const EdgeProperty& property,
                                        vlCommonTraversal* traversal, vlNonRefCountedAttrList* list)
{
    // The pool is used below without a test; DrawSegments and DrawKept both return early when
    // there is none, and a new caller must do the same.
    AttributePool* pool = GetAttributePool();
    const orlend::appearance::CRenderingOptions* options = OptionsOf(GetPassSettings());
    Append(list, key.color == -1 ? MaterialOrForeground(property, pool, options, traversal)
                                 : pool->GetColorAttr(key.color));
    // Here -1 means a solid line, so neither a pattern nor the stipple state is pushed.
    if (key.stipple != -1)
    {
        Append(list, pool->GetLineStippleAttr(key.stipple));
        Append(list, pool->GetStateAttr(kLineStippleState, true));
    }
    int32_t width = key.width;
    // A selected group is at least 2 wide: width 1 becomes 2 and width 3 stays 3. An unselected
    // bucket of width 1 pushes no width and keeps the one in force.
    if (property.selected != 0 && width < 2)
    {
        width = 2;
    }
    if (width > 1)
    {
        Append(list, pool->GetLineWidthAttr(width));
    }
}

void EdgeShaderFancy::DrawSegments(EdgeGroup* node, vlCommonTraversal* traversal,
                                   const EdgeStyleSegments& segments)
{
    vlNonRefCountedAttrList* list = node->getAttrList();
    if (list == nullptr || GetAttributePool() == nullptr)
    {
        return;
    }
    for (const auto& [key, points] : segments)
    {
        // Buckets live on between groups, so many can be empty here, and skipping them saves
        // pushing attributes for nothing.
        if (points.empty())
        {
            continue;
        }
        AppendBucketAttrs(key, node->getEdgeProperty(), traversal, list);
        DrawBucket(*this, traversal, list, points);
    }
}

// Draws one line list from a pool of reusable slots. Each successful call takes the next slot,
// because a dispatched node is drawn only later and must not be overwritten within the same frame.
void EdgeShaderFancy::DrawFrameLines(vlCommonTraversal* traversal,
                                     const std::vector<Vor::Math::vlVec3f>& points)
{
    const auto count = static_cast<unsigned>(points.size() & ~static_cast<size_t>(1));
    if (count == 0)
    {
        return;
    }
    if (m_frameLinesUsed == m_frameLines.size())
    {
        m_frameLines.emplace_back();
    }
    // At rest the node is held by its slot alone, one reference, and the attribute by the slot and
    // the node, two. Higher counts mean that somebody else still uses them, so the slot gets new
    // objects instead.
    FrameLines& lines = m_frameLines[m_frameLinesUsed];
    // A line list still held elsewhere (a sorter not yet reset) is left to its holder.
    if (lines.node.isNull() || lines.node->getRefCount() > 1 || lines.attr->getRefCount() > 2)
    {
        lines = FrameLines();
        lines.node = Vor::Sg::vlGeometry::_instantiateRef(nullptr);
        lines.attr = Vor::Attrs::vlGeometryAttr::_instantiateRef(nullptr);
        lines.bound = Vor::Math::vlAABox::_instantiateRef(nullptr);
        if (lines.node.isNull() || lines.attr.isNull() || lines.bound.isNull())
        {
            // A slot is either complete or empty, which is why a node that is not null is enough
            // to show that the attribute is there as well.
            lines = FrameLines();
            return;
        }
        lines.node->addGeometryAttr(lines.attr.get());
    }
    // The array only grows: a slot with room for 40 points takes 10 without being set up again,
    // and the primitive below then covers just 5 lines.
    if (lines.capacity < count)
    {
        Vor::Gfx::vlVertexFormat format;
        format.setHasPositions(true);
        if (lines.attr->configureVertexArray(
                format, count, Vor::Attrs::vlGeometryAttr::kClientMemory, nullptr) != count)
        {
            // Zero capacity forces a new setup at the next use. The slot has not been counted as
            // used yet, so the next call tries it again.
            lines.capacity = 0;
            return;
        }
        lines.capacity = count;
    }
    ++m_frameLinesUsed;
    Vor::Gfx::vlVertexArray* array = lines.attr->getVertexArray();
    // The box is reused with the slot and would otherwise still contain the lines of an earlier
    // frame.
    lines.bound->empty();
    for (unsigned i = 0; i < count; ++i)
    {
        array->setPosition(i, points[i]);
        lines.bound->extendBy(points[i]);
    }
    lines.attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_LINES, count / 2, 0, 0);
    lines.node->setBound(lines.bound.get());
    traversal->dispatch(lines.node.get());
}

void EdgeShaderFancy::DrawKept(EdgeGroup* node, vlCommonTraversal* traversal,
                               const KeptEdgeLines& kept)
{
    vlNonRefCountedAttrList* list = node->getAttrList();
    if (list == nullptr || GetAttributePool() == nullptr)
    {
        return;
    }
    for (const KeptEdgeLines::Bucket& bucket : kept.GetBuckets())
    {
        // A bucket needs two points in either part to make a line; with fewer in both, there is
        // nothing to push attributes for.
        if (bucket.keptPoints < 2 && bucket.frame.size() < 2)
        {
            continue;
        }
        AppendBucketAttrs(bucket.key, node->getEdgeProperty(), traversal, list);
        // The kept geometry and the frame's own lines share one push, so the list is not emptied
        // until both have been dispatched. DrawBucket would pop after the first.
        PushList(traversal, list);
        if (bucket.keptPoints >= 2)
        {
            traversal->dispatch(bucket.kept.get());
        }
        DrawFrameLines(traversal, bucket.frame);
        PopList(traversal, list);
    }
}

VL_TRAVERSAL_RETURN EdgeShaderFancy::shade(EdgeGroup* node, vlCommonTraversal* traversal)
{
    if (Skips(*this, node, traversal) || !IsGroupDrawn(node->getEdgeProperty(), traversal) ||
        traversal->getAttrStackManager() == nullptr)
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    const orlend::appearance::CRenderingOptions* options = OptionsOf(GetPassSettings());
    if (options != nullptr && KeptEdgeLines::CanKeep(*options))
    {
        EdgeViewState view;
        if (!view.SetUp(GetPassSettings(), traversal))
        {
            return VL_TRAVERSAL_CONTINUE;
        }
        KeptEdgeLines* kept = KeptEdgeLines::Get(node, *options);
        // If there are no kept lines, or the planes are not clear for this view, control falls
        // through and the segments are collected from the edges as usual.
        if (kept != nullptr && kept->PlanesClear(view))
        {
            // The lines that depend on the view have to be gathered before drawing, since DrawKept
            // reads each bucket's frame points.
            kept->CollectTested(view);
            DrawKept(node, traversal, *kept);
            return VL_TRAVERSAL_CONTINUE;
        }
    }
    // The buckets keep their room from one group to the next, so that a frame of many edges
    // neither allocates nor touches fresh memory for them once the first frame has run.
    for (auto& [key, points] : m_segments)
    {
        // Clearing empties the points but leaves the keys and the reserved memory, so styles of
        // earlier groups stay in the map as empty buckets.
        points.clear();
    }
    CollectSegments(node, traversal, m_segments);
    DrawSegments(node, traversal, m_segments);
    return VL_TRAVERSAL_CONTINUE;
}

} // namespace tarvio::graphics
