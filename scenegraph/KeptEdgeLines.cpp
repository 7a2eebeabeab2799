/*
 * Splits the edges of a group into lines that can be kept between frames and lines that must be
 * chosen again for each view. Get finds or makes the record attached to the group: Classify sorts
 * the edges by how their profile test can answer, then MakeBuckets turns that and the option
 * values into one bucket per drawing style. Buckets are made again when the signature differs,
 * while the classification stays. For a frame, PlanesClear tells whether the kept lines hold for
 * the view, and CollectTested then fills in the remaining segments. Both rely on the buckets, and
 * on the edges behind the stored raw pointers still being alive.
 */
#include "scenegraph/KeptEdgeLines.h"

#include "appearance/CRenderingOptions.h"
#include "geometry/Tolerance.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLMath/vlVolume.h"
#include "platform/engine/VLSg/vlNode.h"
#include "scenegraph/detail/EngineNodes.h"
#include "scenegraph/detail/PositionWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>

namespace tarvio::graphics
{

using orlend::model::CEdge;
using Vor::Math::vlVec3f;

namespace
{

// How far inside the profile test's tolerance a plane may come before a frame goes edge by
// edge: the bound below is computed differently from the test, so it keeps a wide margin.
constexpr double kPlaneMargin = 2.0;

// Narrows to float, the precision of the vertex arrays. MakeBuckets compares these results bit by
// bit with the group's own segments, so edge ends must be converted the same way everywhere for
// the sharing to be found.
vlVec3f ToVec(const orlend::geometry::CPoint3d& p)
{
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// The group's own segments (one line per edge of its list, start then end, as the edge
// builder makes them) when they are a plain memory-resident array of positions alone drawn
// as lines of the given number of points; null otherwise.
Vor::Attrs::vlGeometryAttr1_5* GroupSegments(const Vor::tarvio::EdgeGroup& group, uint32_t points)
{
    auto* geometry =
        group.getChildCount() > 0 ? Vor::Sg::vlGeometry::dynamicCast(group.getChild(0)) : nullptr;
    // Zero points are turned away here because the last position is looked up below at points - 1,
    // which would wrap around to 0xFFFFFFFF.
    if (geometry == nullptr || geometry->getGeometryAttrCount() != 1 || points == 0)
    {
        return nullptr;
    }
    Vor::Attrs::vlGeometryAttr1_5* attr = geometry->getGeometryAttr(0);
    const Vor::Gfx::vlVertexArray* array = attr != nullptr ? attr->getVertexArray() : nullptr;
    // These conditions make the position of a point follow from its edge: with no indices, no
    // offset and exactly two points per edge, edge i starts at point 2 * i. Three edges, for
    // example, need 6 points and 3 primitives.
    if (array == nullptr || attr->getIndexArray() != nullptr ||
        attr->getPrimitiveType() != Vor::Gfx::VL_GFX_DRAW_LINES ||
        attr->getPrimitiveCount() != points / 2 || attr->getPrimitiveOffset() != 0 ||
        attr->getPrimitiveSkipped() != 0 || array->getCount() != points)
    {
        return nullptr;
    }
    const Vor::Gfx::vlVertexFormat format = array->getVertexFormat();
    if (!format.hasPositions() || format.hasNormals() || format.hasVertexColors() ||
        format.getTextureCoordCount() != 0 || array->getWeightCount() != 0)
    {
        return nullptr;
    }
    // The caller indexes the positions as a plain vlVec3f array, so they must lie next to each
    // other. With 6 points the last one has to be at first + 5; an array with a wider stride fails
    // this and is not shared.
    const vlVec3f* first = array->getPosition(0);
    if (first == nullptr || array->getPosition(points - 1) != first + (points - 1))
    {
        return nullptr;
    }
    return attr;
}

bool IsPerspectiveProjection(const Vor::Math::vlMatrix44f& projection)
{
    // The bottom right element of a projection matrix is 0 for a perspective projection and 1 for
    // the usual orthographic one, so a near-zero test tells them apart despite rounding.
    return std::fabs(projection(3, 3)) < 1e-6f;
}

using Outcome = std::optional<EdgeStyleKey>;

// The bucket AddEdgeSegments puts the edge's one segment into, for either answer of its
// profile test, under options without view-dependent effects.
void Outcomes(const CEdge* edge, const KeptEdgeLines::Signature& signature,
              const EdgeViewState& colors, Outcome& ifProfile, Outcome& ifNot)
{
    // An empty outcome means the edge is not drawn for that answer. Where both outcomes come out
    // equal, MakeBuckets keeps the edge whatever its kind, so each case here also decides how much
    // work is left for every frame.
    const int32_t color = GetEdgeColorIndex(edge, colors);
    const bool selected = edge->IsSelected();
    ifProfile.reset();
    ifNot.reset();
    // Hidden edges get the same outcome for both answers, drawn or not, so they do not depend on
    // the view.
    if (edge->HasHiddenFlag())
    {
        if (selected || signature.drawHidden)
        {
            ifProfile = ifNot = EdgeStyleKey{color, 1, 1};
        }
        return;
    }
    const EdgeStyleKey profile{color, -1, signature.silhouetteWidth};
    // With this flag the edge is drawn as a non-profile only when selected or when hidden lines
    // are on. With silhouettes on and edge type 1, ifProfile stays empty, so such an edge
    // disappears where it is a profile.
    if (edge->GetFlagBit3())
    {
        if (selected || signature.drawHidden)
        {
            ifNot = EdgeStyleKey{color, 0, 1};
        }
        if (!signature.silhouettes)
        {
            ifProfile = ifNot;
        }
        else if (signature.edgeType != 1)
        {
            ifProfile = profile;
        }
        return;
    }
    // In display mode 0 an unselected edge has no line of its own and shows up only as a
    // silhouette.
    if (signature.displayMode != 0 || selected)
    {
        ifNot = EdgeStyleKey{color, -1, 1};
    }
    // Without silhouettes the profile answer changes nothing, so both outcomes match and the edge
    // needs no test.
    ifProfile = signature.silhouettes ? Outcome(profile) : ifNot;
}

} // namespace

bool KeptEdgeLines::CanKeep(const orlend::appearance::CRenderingOptions& options)
{
    // An effect that is switched on but too small to alter a line does not prevent keeping: a
    // depth cue width of 1, a line extension of 0 or a line end width of 1 still passes.
    const bool depthCue = options.GetDrawDepthQue() && options.GetDepthQueWidth() >= 2;
    const bool extensions = options.GetExtendLines() && options.GetLineExtension() > 0;
    const bool lineEnds = options.GetDrawLineEnds() && options.GetLineEndWidth() > 1;
    return !depthCue && !extensions && !lineEnds && !options.GetJitterEdges() &&
           options.GetEdgeColorMode() != orlend::appearance::kEdgeColorByAxis;
}

KeptEdgeLines::Signature
KeptEdgeLines::SignatureOf(const orlend::appearance::CRenderingOptions& options)
{
    // Get compares this to decide whether the buckets are still valid. An option that influences
    // Outcomes or the edge colour has to be part of it, or a change of that option would leave the
    // old buckets in use.
    Signature signature;
    signature.colorMode = options.GetEdgeColorMode();
    signature.displayMode = options.GetEdgeDisplayMode();
    signature.edgeType = options.GetEdgeType();
    signature.silhouetteWidth = options.GetSilhouetteWidth();
    signature.drawHidden = options.GetDrawHidden();
    signature.silhouettes = options.GetDrawSilhouettes();
    return signature;
}

KeptEdgeLines::ProfileKind KeptEdgeLines::ClassifyProfile(const CEdge* edge)
{
    // The cases of CEdge::FacesOneSide that answer the same for every view.
    const orlend::model::CEdgeUse* first = edge->GetFirstEdgeUse();
    if (first == nullptr || first->GetPartner() == nullptr || first->GetPartner() == first)
    {
        return ProfileKind::kAlways;
    }
    // Walks the ring of partners but gives up after three uses, since more than two already rules
    // out the in-plane case. A ring of two ends with uses 2 back at first; a ring of four stops at
    // uses 3 with use at the fourth.
    int faces = 0;
    int uses = 0;
    const orlend::model::CEdgeUse* use = first;
    do
    {
        faces += use->GetFace() != nullptr ? 1 : 0;
        ++uses;
        use = use->GetPartner();
    } while (use != nullptr && use != first && uses <= 2);
    // Fewer than two faces is conclusive only if the walk reached the end of the ring. If it
    // stopped early, the uses not visited could still have faces, and the edge falls through to
    // the tested kind.
    if (faces < 2 && (use == nullptr || use == first))
    {
        return ProfileKind::kAlways;
    }
    // Past this point there are exactly two uses, each with a face, which is what makes reading
    // both normals below valid.
    if (uses != 2 || use != first || faces != 2)
    {
        return ProfileKind::kTested;
    }
    const orlend::model::CEdgeUse* second = first->GetPartner();
    const orlend::geometry::CVector3d a = first->GetFace()->GetNormal();
    const orlend::geometry::CVector3d b = second->GetFace()->GetNormal();
    const bool opposite = first->IsReversed() != second->IsReversed();
    // The normals are compared exactly, without a tolerance. Faces that are merely almost in one
    // plane go to the tested kind, which costs time in each frame but cannot give a wrong line.
    if (opposite && a.x == b.x && a.y == b.y && a.z == b.z)
    {
        return ProfileKind::kInPlane;
    }
    if (!opposite && a.x == -b.x && a.y == -b.y && a.z == -b.z)
    {
        return ProfileKind::kInPlane;
    }
    return ProfileKind::kTested;
}

std::unique_ptr<KeptEdgeLines> KeptEdgeLines::Classified(const Vor::tarvio::EdgeList& list)
{
    auto made = std::make_unique<KeptEdgeLines>();
    made->Classify(list);
    return made;
}

KeptEdgeLines* KeptEdgeLines::Get(Vor::tarvio::EdgeGroup* group,
                                  const orlend::appearance::CRenderingOptions& options)
{
    if (group == nullptr || group->getEdgeList() == nullptr)
    {
        return nullptr;
    }
    auto* kept = dynamic_cast<KeptEdgeLines*>(group->getKept());
    // A missing record, or one of another type, is replaced. The raw pointer is taken before
    // ownership moves to the group, so the result is valid only as long as the group keeps this
    // record.
    if (kept == nullptr)
    {
        std::unique_ptr<KeptEdgeLines> made = Classified(*group->getEdgeList());
        kept = made.get();
        group->setKept(std::move(made));
    }
    const Signature signature = SignatureOf(options);
    // The flag is needed besides the comparison: a freshly classified record has a default
    // signature, which may happen to equal that of the options although no buckets exist yet.
    if (!kept->m_hasBuckets || !(kept->m_signature == signature))
    {
        kept->m_signature = signature;
        kept->MakeBuckets(options, group);
        kept->m_hasBuckets = true;
    }
    return kept;
}

void KeptEdgeLines::Classify(const Vor::tarvio::EdgeList& list)
{
    const uint32_t count = list.getCount();
    m_edges.clear();
    m_edges.reserve(count);
    // Keyed by normal alone, so parallel planes at different heights share one entry and their
    // range of heights grows instead. The top and bottom of a unit cube standing on z = 0 would
    // give one entry for (0, 0, 1), with low 0 and high 1.
    std::map<std::array<double, 3>, uint32_t> planes;
    for (uint32_t i = 0; i < count; ++i)
    {
        const CEdge* edge = list.get(i);
        // Skipped entries make m_edges shorter than the list, and record indices then no longer
        // match list positions. MakeBuckets compares the two counts before it relies on that
        // match.
        if (edge == nullptr)
        {
            continue;
        }
        EdgeRecord record;
        record.edge = edge;
        record.kind = ClassifyProfile(edge);
        if (record.kind == ProfileKind::kInPlane)
        {
            orlend::geometry::CVector3d n = edge->GetFirstEdgeUse()->GetFace()->GetNormal();
            // A plane and its opposite share the test: the sign of the first non-zero
            // component is made positive.
            const double lead = n.x != 0.0 ? n.x : (n.y != 0.0 ? n.y : n.z);
            if (lead < 0.0)
            {
                n = orlend::geometry::CVector3d(-n.x, -n.y, -n.z);
            }
            const std::array<double, 3> key{n.x, n.y, n.z};
            // The index offered is the one the next push_back will occupy. A new key must
            // therefore be followed by exactly one added plane, or later indices would point at
            // the wrong entry.
            auto [found, added] = planes.try_emplace(key, static_cast<uint32_t>(m_planes.size()));
            const orlend::geometry::CPoint3d mid = edge->GetMidpoint();
            const double m[3] = {mid.x, mid.y, mid.z};
            // Computed after the sign change, so that heights from faces with opposite normals are
            // measured along the same direction and can share one range.
            const double h = n.x * mid.x + n.y * mid.y + n.z * mid.z;
            if (added)
            {
                Plane plane;
                std::copy(key.begin(), key.end(), plane.normal);
                plane.low = plane.high = h;
                std::copy(m, m + 3, plane.boxMin);
                std::copy(m, m + 3, plane.boxMax);
                m_planes.push_back(plane);
            }
            else
            {
                Plane& plane = m_planes[found->second];
                plane.low = std::min(plane.low, h);
                plane.high = std::max(plane.high, h);
                for (int k = 0; k < 3; ++k)
                {
                    plane.boxMin[k] = std::min(plane.boxMin[k], m[k]);
                    plane.boxMax[k] = std::max(plane.boxMax[k], m[k]);
                }
            }
            record.plane = found->second;
        }
        m_edges.push_back(record);
    }
}

void KeptEdgeLines::MakeBuckets(const orlend::appearance::CRenderingOptions& options,
                                const Vor::tarvio::EdgeGroup* group)
{
    // Only the options are filled in, because no view is known while buckets are being made.
    EdgeViewState colors;
    colors.options = const_cast<orlend::appearance::CRenderingOptions*>(&options);
    // Every style an edge may be drawn in, with the number of kept points it draws; the
    // kept points are written straight into their bucket's array once it is counted.
    struct Style
    {
        uint32_t points = 0;
        int32_t bucket = -1;
    };
    // A std::map serves two needs: its elements stay in place while further styles are added, so
    // the pointers in keptIn remain valid, and walking it puts the buckets in key order.
    std::map<EdgeStyleKey, Style> styles;
    // The style of each kept edge (null for an edge not drawn or tested every frame).
    std::vector<Style*> keptIn(m_edges.size(), nullptr);
    struct Pending
    {
        uint32_t edge;
        EdgeStyleKey ifProfile;
        EdgeStyleKey ifNot;
        bool profileDrawn;
        bool notDrawn;
    };
    std::vector<Pending> pending;
    for (Plane& plane : m_planes)
    {
        plane.matters = false;
    }
    for (uint32_t i = 0; i < m_edges.size(); ++i)
    {
        const EdgeRecord& record = m_edges[i];
        Outcome ifProfile;
        Outcome ifNot;
        Outcomes(record.edge, m_signature, colors, ifProfile, ifNot);
        const bool same = ifProfile == ifNot;
        Outcome drawn;
        if (same || record.kind == ProfileKind::kAlways)
        {
            drawn = ifProfile;
        }
        else if (record.kind == ProfileKind::kInPlane)
        {
            // The non-profile style is assumed for every view. That holds only while the edge's
            // plane is not grazed, so the plane is marked for PlanesClear to check.
            drawn = ifNot;
            m_planes[record.plane].matters = true;
        }
        else
        {
            pending.push_back({i, ifProfile.value_or(EdgeStyleKey{}),
                               ifNot.value_or(EdgeStyleKey{}), ifProfile.has_value(),
                               ifNot.has_value()});
            for (const Outcome& outcome : {ifProfile, ifNot})
            {
                if (outcome)
                {
                    // Creates the style with no kept points. Its bucket must exist even if nothing
                    // is kept in it, as frames may still put tested segments there.
                    styles[*outcome];
                }
            }
            continue;
        }
        if (drawn)
        {
            Style& style = styles[*drawn];
            style.points += 2;
            keptIn[i] = &style;
        }
    }

    m_buckets.clear();
    m_buckets.reserve(styles.size());
    // The group's own segments hold every edge's start and end in the list's order. When
    // every kept point is the same there to the bit, the buckets draw from that array: a
    // bucket of all the edges as it is, any other through the indices of its edges' points
    // (4 bytes a point instead of a copy's 12).
    Vor::Attrs::vlGeometryAttr1_5* segments = nullptr;
    // The upper limit keeps twice the edge count within 32 bits: 2 * 0x7FFFFFFF is 0xFFFFFFFE.
    if (group != nullptr && group->getEdgeList() != nullptr &&
        m_edges.size() == group->getEdgeList()->getCount() && m_edges.size() <= 0x7FFFFFFFu)
    {
        segments = GroupSegments(*group, static_cast<uint32_t>(2 * m_edges.size()));
    }
    const vlVec3f* shared =
        segments != nullptr ? segments->getVertexArray()->getPosition(0) : nullptr;
    std::vector<detail::PointBounds> bounds;
    std::vector<Vor::Core::vlSmartPointer<Vor::Math::vlAABox>> boxes;
    for (auto& [key, style] : styles)
    {
        style.bucket = static_cast<int32_t>(m_buckets.size());
        Bucket bucket;
        bucket.key = key;
        bucket.keptPoints = style.points;
        Vor::Core::vlSmartPointer<Vor::Math::vlAABox> bound =
            detail::MakeNode<Vor::Math::vlAABox>();
        bound->empty();
        bounds.emplace_back(*bound);
        boxes.push_back(bound);
        m_buckets.push_back(std::move(bucket));
    }
    bool same = shared != nullptr;
    for (uint32_t i = 0; i < m_edges.size(); ++i)
    {
        if (keptIn[i] == nullptr)
        {
            continue;
        }
        const CEdge* edge = m_edges[i].edge;
        const vlVec3f start = ToVec(edge->GetStartPosition());
        const vlVec3f end = ToVec(edge->GetEndPosition());
        // One differing point ends the sharing for all buckets, which then get copies. Edges
        // tested every frame were skipped above, so their points have no say. The comparison is by
        // bytes, so 0.0 and -0.0 count as different.
        same = same && std::memcmp(&shared[2 * size_t{i}], &start, sizeof start) == 0 &&
               std::memcmp(&shared[2 * size_t{i} + 1], &end, sizeof end) == 0;
        const size_t bucket = static_cast<size_t>(keptIn[i]->bucket);
        bounds[bucket].Add(start);
        bounds[bucket].Add(end);
    }
    // Each bucket's geometry: the segments themselves, indices into them or a copy.
    std::vector<std::unique_ptr<detail::PositionWriter>> writers(m_buckets.size());
    std::vector<unsigned*> indices(m_buckets.size(), nullptr);
    std::vector<Vor::Core::vlSmartPointer<Vor::Attrs::vlGeometryAttr1_5>> attrs(m_buckets.size());
    for (size_t b = 0; b < m_buckets.size(); ++b)
    {
        const uint32_t points = m_buckets[b].keptPoints;
        if (points == 0)
        {
            continue;
        }
        // One bucket holds every edge, for example 20 points for 10 edges. It takes the group's
        // attribute as it is, and with neither indices nor a writer set, the filling loop below
        // passes it by.
        if (same && points == 2 * m_edges.size())
        {
            attrs[b] = segments;
        }
        else
        {
            Vor::Core::vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr =
                detail::MakeNode<Vor::Attrs::vlGeometryAttr>();
            if (same)
            {
                attr->shareVertexArray(segments->getVertexArray());
                if (attr->configureIndexArray(points, Vor::Gfx::VL_GFX_INDEX_SIZE_32_BIT, 0,
                                              nullptr) != points ||
                    (indices[b] = attr->getIndexArray()->getEditableIndices32(1, 0, points)) ==
                        nullptr)
                {
                    throw std::bad_alloc();
                }
            }
            else
            {
                Vor::Gfx::vlVertexFormat format;
                format.setHasPositions(true);
                if (attr->configureVertexArray(format, points,
                                               1 | Vor::Attrs::vlGeometryAttr1_5::kFilledInFull,
                                               nullptr) != points)
                {
                    throw std::bad_alloc();
                }
                writers[b] =
                    std::make_unique<detail::PositionWriter>(attr->getVertexArray(), points);
            }
            attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_LINES, points / 2, 0, 0);
            attrs[b] = attr.get();
        }
        m_buckets[b].kept = detail::MakeNode<Vor::Sg::vlGeometry>();
        m_buckets[b].kept->addGeometryAttr(attrs[b].get());
    }
    std::vector<uint32_t> written(m_buckets.size(), 0);
    for (uint32_t i = 0; i < m_edges.size(); ++i)
    {
        if (keptIn[i] == nullptr)
        {
            continue;
        }
        const size_t bucket = static_cast<size_t>(keptIn[i]->bucket);
        if (indices[bucket] != nullptr)
        {
            // Point numbers follow the layout checked in GroupSegments: edge 5 adds indices 10 and
            // 11. The running count ends at keptPoints, because the same keptIn entries were
            // counted for it.
            indices[bucket][written[bucket]++] = 2 * i;
            indices[bucket][written[bucket]++] = 2 * i + 1;
        }
        else if (writers[bucket] != nullptr)
        {
            const CEdge* edge = m_edges[i].edge;
            writers[bucket]->Set(written[bucket]++, ToVec(edge->GetStartPosition()));
            writers[bucket]->Set(written[bucket]++, ToVec(edge->GetEndPosition()));
        }
    }
    writers.clear();
    for (size_t b = 0; b < m_buckets.size(); ++b)
    {
        if (indices[b] != nullptr)
        {
            // Committed once all edges are through, since the loop above moves between buckets and
            // none is complete before it ends.
            attrs[b]->getIndexArray()->commitIndexEdits(indices[b], 0, 0, m_buckets[b].keptPoints);
        }
    }
    for (size_t i = 0; i < m_buckets.size(); ++i)
    {
        // The bound covers just the points of the bucket's own edges, also where several buckets
        // draw from one shared vertex array. Buckets without kept points have no geometry to
        // receive one.
        if (m_buckets[i].kept)
        {
            bounds[i].StoreIn(*boxes[i]);
            m_buckets[i].kept->setBound(boxes[i].get());
        }
    }

    m_tested.clear();
    m_tested.reserve(pending.size());
    for (const Pending& p : pending)
    {
        Tested tested;
        tested.edge = p.edge;
        // Both lookups find styles entered by the first loop, whose bucket numbers are set by now.
        // The drawn flags must be asked first, as a default key stands in for an empty outcome.
        tested.ifProfile = p.profileDrawn ? styles[p.ifProfile].bucket : -1;
        tested.ifNot = p.notDrawn ? styles[p.ifNot].bucket : -1;
        tested.start = ToVec(m_edges[p.edge].edge->GetStartPosition());
        tested.end = ToVec(m_edges[p.edge].edge->GetEndPosition());
        m_tested.push_back(tested);
    }
    // Room for every tested edge in each bucket it may reach, so that frames do not grow it.
    std::vector<uint32_t> reach(m_buckets.size(), 0);
    for (const Tested& tested : m_tested)
    {
        for (const int32_t index : {tested.ifProfile, tested.ifNot})
        {
            if (index >= 0)
            {
                reach[static_cast<size_t>(index)] += 2;
            }
        }
    }
    for (size_t i = 0; i < m_buckets.size(); ++i)
    {
        m_buckets[i].frame.reserve(reach[i]);
    }
}

bool KeptEdgeLines::PlanesClear(const EdgeViewState& view) const
{
    const double tolerance = orlend::geometry::kLengthToleranceSquared;
    if (!IsPerspectiveProjection(view.projection))
    {
        const vlVec3f d = ViewDirection(view);
        const orlend::geometry::CVector3d ray(d[0], d[1], d[2]);
        // For a unit normal, s * s over the squared ray length is the squared sine of the angle
        // between ray and plane. Multiplying the tolerance by that length avoids the division and
        // lets the ray have any length.
        const double edgeOn = ray.LengthSquared() * tolerance;
        for (const Plane& plane : m_planes)
        {
            if (!plane.matters)
            {
                continue;
            }
            const double s = ray.Dot(
                orlend::geometry::CVector3d(plane.normal[0], plane.normal[1], plane.normal[2]));
            // Twice the tolerance is required, so a plane at 1.5 times it already sends the frame
            // edge by edge. Written as a negation, the test also fails for a NaN.
            if (!(s * s >= kPlaneMargin * edgeOn))
            {
                return false;
            }
        }
        return true;
    }
    const vlVec3f eyeFloat = EyePosition(view);
    const double eye[3] = {eyeFloat[0], eyeFloat[1], eyeFloat[2]};
    for (const Plane& plane : m_planes)
    {
        if (!plane.matters)
        {
            continue;
        }
        // The view ray to any midpoint of the plane's edges leaves the plane at a sine of at
        // least the eye's height over the plane divided by the farthest midpoint's distance.
        const double e =
            plane.normal[0] * eye[0] + plane.normal[1] * eye[1] + plane.normal[2] * eye[2];
        // Zero when the eye is between the lowest and highest midpoint, where some edge's plane
        // may pass through it. With low 0 and high 1, an eye at 3 has height 2 and one at 0.5 has
        // height 0.
        const double height = e < plane.low ? plane.low - e : (e > plane.high ? e - plane.high : 0);
        double farthest = 0.0;
        for (int corner = 0; corner < 8; ++corner)
        {
            double d2 = 0.0;
            for (int k = 0; k < 3; ++k)
            {
                // Each bit of corner picks the maximum or minimum on one axis: corner 5, binary
                // 101, takes the maximum x, minimum y and maximum z. The point of a box farthest
                // from the eye is one of its corners, so no midpoint lies farther away.
                const double c = (corner >> k & 1) != 0 ? plane.boxMax[k] : plane.boxMin[k];
                d2 += (c - eye[k]) * (c - eye[k]);
            }
            farthest = std::max(farthest, d2);
        }
        // The separate check of the height matters when the farthest distance is 0 too, as the
        // first comparison would then accept 0 >= 0.
        if (!(height * height >= kPlaneMargin * tolerance * farthest) || !(height > 0.0))
        {
            return false;
        }
    }
    return true;
}

void KeptEdgeLines::CollectTested(const EdgeViewState& view)
{
    // Every bucket is emptied first, including those that get nothing this time, so that no
    // segment from the previous view remains.
    for (Bucket& bucket : m_buckets)
    {
        bucket.frame.clear();
    }
    for (const Tested& tested : m_tested)
    {
        const CEdge* edge = m_edges[tested.edge].edge;
        // The answer picks one of two prepared bucket indices, and -1 leaves the edge out of this
        // frame. The ends come from the stored floats, so no positions are converted here.
        const int32_t index = IsProfileInView(view, edge) ? tested.ifProfile : tested.ifNot;
        if (index >= 0)
        {
            std::vector<vlVec3f>& frame = m_buckets[static_cast<size_t>(index)].frame;
            frame.push_back(tested.start);
            frame.push_back(tested.end);
        }
    }
}

} // namespace tarvio::graphics
