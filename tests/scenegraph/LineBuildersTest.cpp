// The line-like builders: edge groups by property with one segment per edge, the axes
// subgraph and its colours, polylines grouped into line strips, guide lines as segments or
// rays for their open ends, and guide points as crosses with an optional line.

#include "components/CConstructionLine.h"
#include "components/CConstructionPoint.h"
#include "components/CPolyline3d.h"
#include "kernel/CVertex.h"
#include "model/CLayer.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "scenegraph/ConstructionBuilders.h"
#include "scenegraph/CoordinateSystemBuilder.h"
#include "scenegraph/EdgeBuilder.h"
#include "scenegraph/FaceBuilder.h"
#include "scenegraph/PolylineBuilder.h"
#include "tests/scenegraph/BuilderTestSupport.h"
#include "velmoraext/AutoTransform.h"
#include "velmoraext/GeometryShader.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/Ray.h"

#include <cstdint>
#include <functional>
#include <string>

namespace scenegraph_tests
{
namespace
{

using orlend::geometry::CPoint3d;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlVec3f;

// Feeds model elements to the edge, face, axes, polyline and guide builders and checks the scene
// graph they hand back, without drawing anything. A test sets up its elements, adds them to a
// builder, wraps the result of the build in Adopt, then walks down the children by dynamicCast and
// compares vertices, primitive counts, bounds and properties. Tables of rows drive the edge,
// polyline and guide line tests, and a row lists its groups in the order in which the root holds
// them. Elements are changed before they are added, and they live until the checks are over,
// because nodes are compared with them by address.
template <class T>
vlSmartPointer<T> Adopt(T* node)
{
    vlSmartPointer<T> held;
    held.adopt(node);
    return held;
}

// Narrows the model's doubles to the floats the vertices hold. The coordinates used here are small
// whole numbers or halves, which a float holds exactly, so the tests can compare with EXPECT_EQ
// instead of a tolerance.
vlVec3f ToVec(const CPoint3d& p)
{
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// --- Edges -------------------------------------------------------------------------------

struct EdgeRow
{
    // Becomes the last part of the generated test's name, so it has to be unique in the table and
    // made of letters and digits only.
    const char* name;
    // Changes the third of a square's four edges.
    std::function<void(orlend::model::CEdge*, orlend::model::CLayer*)> change;
    // Edges per group, in group order.
    std::vector<unsigned> groups;
};

// A change that alters a grouping property moves the third edge into a group of its own, hence {3,
// 1}: edges 0, 1 and 3 stay together although edge 2 lies between them. A change without effect
// leaves {4}.
const EdgeRow kEdgeRows[] = {
    {"Alike", [](orlend::model::CEdge*, orlend::model::CLayer*) {}, {4}},
    {"Selected",
     [](orlend::model::CEdge* e, orlend::model::CLayer*) { e->SetSelected(true); },
     {3, 1}},
    {"Hidden", [](orlend::model::CEdge* e, orlend::model::CLayer*) { e->SetHidden(true); }, {3, 1}},
    {"Soft",
     [](orlend::model::CEdge* e, orlend::model::CLayer*) { e->SetSoftAndSmooth(true, false); },
     {3, 1}},
    {"OwnLayer", [](orlend::model::CEdge* e, orlend::model::CLayer* l) { e->SetLayer(l); }, {3, 1}},
};

// WithParamInterface is used instead of TestWithParam because BuilderTest already brings the
// googletest Test base, and TestWithParam would add a second one.
class EdgeGroups : public BuilderTest, public ::testing::WithParamInterface<EdgeRow>
{
};

// Adds the square's edges after changing one of them, then compares the groups with a flat list of
// expected edges. The position in that list runs on from group to group, so both the split into
// groups and the order inside each are checked.
TEST_P(EdgeGroups, HoldOneSegmentPerEdgeInEdgeOrder)
{
    // One corner is raised to z = 1, so the bounds compared at the end have an extent in z as
    // well.
    AddFace({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 1}});
    std::vector<orlend::model::CEdge*> edges = m_topology.edges;
    ASSERT_EQ(edges.size(), 4u);
    orlend::model::CLayer* layer = NewLayer(u"Own");
    ASSERT_NE(layer, nullptr);
    // The change comes before the first AddEdge, so the grouping sees it whether the builder reads
    // the property on adding or on building.
    GetParam().change(edges[2], layer);
    tarvio::graphics::EdgeBuilder builder(&Root());
    // Null and an edge without vertices are offered on purpose: the count of 4 below shows that
    // neither is taken, and no group or segment may come from them.
    builder.AddEdge(nullptr);
    orlend::model::CEdge vertexless;
    builder.AddEdge(&vertexless);
    for (orlend::model::CEdge* edge : edges)
    {
        builder.AddEdge(edge);
    }
    EXPECT_EQ(builder.GetEdgeCount(), 4);
    vlSmartPointer<Vor::Sg::vlGroup> root = Adopt(builder.Build());
    ASSERT_EQ(root->getChildCount(), GetParam().groups.size());
    // With two groups the changed edge comes last, after the three alike ones, which keep the
    // order they were added in. With a single group the plain order of adding holds.
    std::vector<orlend::model::CEdge*> expectedOrder = {edges[0], edges[1], edges[3], edges[2]};
    if (GetParam().groups.size() == 1)
    {
        expectedOrder = edges;
    }
    // Not reset per group: with {3, 1} the second group starts at 3, which is the place of
    // edges[2] in the expected order.
    size_t next = 0;
    for (uint32_t g = 0; g < root->getChildCount(); ++g)
    {
        auto* group = Vor::tarvio::EdgeGroup::dynamicCast(root->getChild(g));
        ASSERT_NE(group, nullptr);
        // The first group holds the unchanged edges, so its layer is null even in the OwnLayer
        // row, where the edge with a layer falls into the second group.
        EXPECT_EQ(group->getEdgeProperty().layer,
                  g == 0 ? nullptr : group->getEdgeProperty().layer);
        const unsigned n = GetParam().groups[g];
        ASSERT_EQ(group->getEdgeList()->getCount(), n);
        ASSERT_EQ(group->getChildCount(), 1u);
        auto* geometry = Vor::tarvio::GeometryShader::dynamicCast(group->getChild(0));
        ASSERT_NE(geometry, nullptr);
        Vor::Attrs::vlGeometryAttr1_5* attr = geometry->getGeometryAttr(0);
        ASSERT_NE(attr, nullptr);
        EXPECT_EQ(attr->getPrimitiveType(), Vor::Gfx::VL_GFX_DRAW_LINES);
        EXPECT_EQ(attr->getPrimitiveCount(), n);
        // Separate segments share no vertices, even where two edges meet in a corner. A group of
        // three edges has 6 vertices, with edge i at 2i and 2i + 1.
        ASSERT_EQ(VertexCountOf(geometry), 2 * n);
        Vor::Math::vlAABox box;
        // Emptied before the first extendBy, so that nothing but this group's own vertices shapes
        // the expected bounds.
        box.empty();
        for (unsigned i = 0; i < n; ++i, ++next)
        {
            const orlend::model::CEdge* edge = expectedOrder[next];
            EXPECT_EQ(group->getEdgeList()->get(i), edge);
            const vlVec3f start = ToVec(edge->GetStartVertex()->GetPosition());
            const vlVec3f end = ToVec(edge->GetEndVertex()->GetPosition());
            EXPECT_EQ(PositionOf(geometry, 2 * i), start);
            EXPECT_EQ(PositionOf(geometry, 2 * i + 1), end);
            box.extendBy(start);
            box.extendBy(end);
        }
        EXPECT_EQ(geometry->getBound()->getMin(), box.getMin());
        EXPECT_EQ(geometry->getBound()->getMax(), box.getMax());
    }
    // The layer was made for this test alone; the edge lets go of it before the fixture tears the
    // model down.
    edges[2]->SetLayer(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, EdgeGroups, ::testing::ValuesIn(kEdgeRows),
                         [](const ::testing::TestParamInfo<EdgeRow>& row)
                         { return std::string(row.param.name); });

using DisplayLists = BuilderTest;

// Builds the same face and one of its edges twice, with the setting off and then on, and expects
// the display list flag to follow it on the bulk geometry and the clustered geometry of both sides
// and on the edge lines.
TEST_F(DisplayLists, FaceAndEdgeGeometryAreCompiledWhenTheSettingAllows)
{
    Vor::Core::vlRegistry* registry = Vor::Core::ArkCore->getRegistry();
    ASSERT_NE(registry, nullptr);
    // A definition: the root is the active component while nothing is edited, and the active
    // component is never compiled.
    orlend::model::CComponentDefinition* definition =
        Definition(orlend::model::kDefinitionComponent);
    // The face goes into the definition and not into the root, and both builders below are made
    // for that same definition.
    orlend::model::CFace* face = AddFace(*definition, kerneltest::Square(0, 1));
    for (const bool on : {false, true})
    {
        // Written before the builders are made, and everything is built anew in each pass, so no
        // node carries a flag over from the pass before.
        registry->setValue(4, "useDisplayList", on);
        tarvio::graphics::FaceBuilder faces(definition);
        faces.AddFace(face);
        vlSmartPointer<Vor::Sg::vlNode> built = Adopt(faces.Build());
        auto* group =
            Vor::tarvio::FaceGroup::dynamicCast(Vor::Sg::vlGroup::dynamicCast(built)->getChild(0));
        ASSERT_NE(group, nullptr);
        // The bulk and the clustered geometry are made by calls of their own on the finished
        // group, and have to exist before the loop below asks for them. The clustered call gets
        // the face's own box for both of its boxes, and one child per side is expected from it.
        tarvio::graphics::BuildFaceGroupBulkGeometry(group);
        tarvio::graphics::BuildFaceGroupClusteredGeometry(group, face->GetCachedBoundingBox(),
                                                          face->GetCachedBoundingBox());
        const uint32_t flag = Vor::Sg::vlGeometry::kUseDisplayList;
        for (const Vor::tarvio::FaceSide side :
             {Vor::tarvio::FACE_SIDE_FRONT, Vor::tarvio::FACE_SIDE_BACK})
        {
            EXPECT_EQ(group->getBulkGeometry(side)->isFlagSet(flag), on);
            ASSERT_EQ(group->getClusteredGeometry(side)->getChildCount(), 1u);
            EXPECT_EQ(group->getClusteredGeometry(side)->getChild(0)->isFlagSet(flag), on);
        }
        tarvio::graphics::EdgeBuilder edges(definition);
        edges.AddEdge(m_topology.edges[0]);
        vlSmartPointer<Vor::Sg::vlGroup> edgeRoot = Adopt(edges.Build());
        auto* edgeGroup = Vor::tarvio::EdgeGroup::dynamicCast(edgeRoot->getChild(0));
        ASSERT_NE(edgeGroup, nullptr);
        EXPECT_EQ(edgeGroup->getChild(0)->isFlagSet(flag), on);
    }
    // The registry hangs on the global core object and outlives the test, so the key is removed
    // again; otherwise tests that run later would find the last value, true.
    registry->removeValue(4, "useDisplayList");
}

// --- Axes --------------------------------------------------------------------------------

using CoordinateSystem = GfxTest;

// Walks the axes graph from the top: the root carries the line width for everything below it, one
// frame carries the scaling, and under it each axis has an attribute set with just its colour
// above a single line. A change to the width or the scaling in one place thus reaches all three
// axes.
TEST_F(CoordinateSystem, AxesAreThreeColouredLinesUnderOneAutoScaledFrame)
{
    tarvio::graphics::CoordinateSystemBuilder builder;
    vlSmartPointer<Vor::Sg::vlAttrSet> root = Adopt(builder.BuildAxes());
    ASSERT_EQ(root->getAttrCount(), 1u);
    auto* width = Vor::Attrs::vlLineWidthAttr::dynamicCast(root->getAttr(0));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->getWidth(), 3.0f);
    ASSERT_EQ(root->getChildCount(), 1u);
    auto* frame = Vor::tarvio::AutoTransform::dynamicCast(root->getChild(0));
    ASSERT_NE(frame, nullptr);
    // Only scaling is on here. The guide points' markers further down have both scaling and
    // alignment.
    EXPECT_TRUE(frame->getAutoScale());
    EXPECT_FALSE(frame->getAutoAlign());
    EXPECT_EQ(frame->getPosition(), vlVec3f(0, 0, 0));
    ASSERT_EQ(frame->getChildCount(), 3u);
    // The colour constants are bytes while the attribute holds floats: 178 / 255 is about 0.698.
    // The quotient is rounded, hence EXPECT_FLOAT_EQ on each component below.
    const float dark = 178.0f / 255.0f;
    const Vor::Math::vlVec4f colors[3] = {{dark, 0, 0, 1}, {0, dark, 0, 1}, {0, 0, dark, 1}};
    // Children, colours and ends share one index: 0 is x, 1 is y and 2 is z, each line running 25
    // units from the origin.
    const vlVec3f ends[3] = {{25, 0, 0}, {0, 25, 0}, {0, 0, 25}};
    for (uint32_t axis = 0; axis < 3; ++axis)
    {
        auto* set = Vor::Sg::vlAttrSet::dynamicCast(frame->getChild(axis));
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->getAttrCount(), 1u);
        auto* color = Vor::Attrs::vlColorAttr::dynamicCast(set->getAttr(0));
        ASSERT_NE(color, nullptr);
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_FLOAT_EQ(color->get()[c], colors[axis][c]) << axis << " " << c;
        }
        ASSERT_EQ(set->getChildCount(), 1u);
        auto* line = Vor::tarvio::GeometryShader::dynamicCast(set->getChild(0));
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->isFlagSet(Vor::Sg::vlGeometry::kUseDisplayList));
        ASSERT_EQ(VertexCountOf(line), 2u);
        EXPECT_EQ(PositionOf(line, 0), vlVec3f(0, 0, 0));
        EXPECT_EQ(PositionOf(line, 1), ends[axis]);
        EXPECT_EQ(line->getGeometryAttr(0)->getPrimitiveType(), Vor::Gfx::VL_GFX_DRAW_LINES);
        EXPECT_EQ(line->getGeometryAttr(0)->getPrimitiveCount(), 1u);
    }
    EXPECT_EQ(tarvio::graphics::CoordinateSystemBuilder::kXAxisColor.GetRed(), 178);
    EXPECT_EQ(tarvio::graphics::CoordinateSystemBuilder::kXAxisColor.GetAlpha(), 255);
}

// --- Polylines ---------------------------------------------------------------------------

struct PolylineSpec
{
    // May be 0 or 1, which makes a polyline with nothing to draw a line between.
    int points;
    bool selected;
    // -1 the default layer, else one of two own layers.
    int layer;
};

struct PolylineRow
{
    // The test also compares this name with "LayersByAddress" to find the row whose order depends
    // on memory addresses, so renaming that row means changing the test too.
    const char* name;
    // The position in this list is the index used in the groups, and also the x coordinate of the
    // polyline's points.
    std::vector<PolylineSpec> polylines;
    // Per group in property order (layers by address), the polylines' indices.
    std::vector<std::vector<int>> groups;
};

// Alike polylines share a group even when another lies between them: in SelectionSplits 0 and 2
// join and the selected 1 stands alone. Polylines with one point or none keep their place as
// strips, so OnePointAndNone gives one group with strips of 1, 0 and 3 vertices.
const PolylineRow kPolylineRows[] = {
    {"TenAlike",
     {{2, false, -1},
      {3, false, -1},
      {2, false, -1},
      {4, false, -1},
      {2, false, -1},
      {2, false, -1},
      {5, false, -1},
      {2, false, -1},
      {2, false, -1},
      {3, false, -1}},
     {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}},
    {"SelectionSplits", {{2, false, -1}, {3, true, -1}, {2, false, -1}}, {{0, 2}, {1}}},
    {"OnePointAndNone", {{1, false, -1}, {0, false, -1}, {3, false, -1}}, {{0, 1, 2}}},
    {"LayersByAddress", {{2, false, 1}, {2, false, 0}, {2, false, -1}}, {{2}, {1}, {0}}},
};

class PolylineGroups : public BuilderTest, public ::testing::WithParamInterface<PolylineRow>
{
};

// Makes the row's polylines, builds them and reads each group's vertices in one sweep, checking
// that every polyline became one strip of its own length in the order the row expects.
TEST_P(PolylineGroups, HoldOneLineStripPerPolyline)
{
    const PolylineRow& row = GetParam();
    // Made for every row, used or not; a row picks one by its number 0 or 1.
    orlend::model::CLayer* const layers[2] = {NewLayer(u"First"), NewLayer(u"Second")};
    ASSERT_NE(layers[0], nullptr);
    ASSERT_NE(layers[1], nullptr);
    // The test owns the polylines and the builder gets plain pointers. Holding them by unique_ptr
    // keeps those pointers good when the vector grows, since only the owners move.
    std::vector<std::unique_ptr<orlend::model::CPolyline3d>> polylines;
    tarvio::graphics::PolylineBuilder builder;
    for (size_t i = 0; i < row.polylines.size(); ++i)
    {
        std::vector<CPoint3d> points;
        for (int k = 0; k < row.polylines[i].points; ++k)
        {
            // The x coordinate tells the polylines apart and y and z their points: polyline 1 with
            // three points runs (1, 0, 0), (1, 1, 0.5), (1, 2, 1). A strip in the wrong place
            // therefore shows up in the vertex comparison.
            points.emplace_back(static_cast<double>(i), k, 0.5 * k);
        }
        polylines.push_back(std::make_unique<orlend::model::CPolyline3d>(points));
        polylines.back()->SetSelected(row.polylines[i].selected);
        // -1 leaves the layer unset and must not be used as an index into the two layers.
        if (row.polylines[i].layer >= 0)
        {
            polylines.back()->SetLayer(layers[row.polylines[i].layer]);
        }
        builder.Add(polylines.back().get());
    }
    EXPECT_EQ(builder.m_count, static_cast<int32_t>(row.polylines.size()));
    // Layers order by the unsigned value of their addresses, after the null default layer.
    std::vector<std::vector<int>> expected = row.groups;
    // The two layers may lie in memory either way round. If the second has the lower address, its
    // group comes first and {2}, {1}, {0} becomes {2}, {0}, {1}. The name is turned into a
    // std::string because == on two char pointers would compare addresses, not text.
    if (row.name == std::string("LayersByAddress") &&
        reinterpret_cast<uintptr_t>(layers[1]) < reinterpret_cast<uintptr_t>(layers[0]))
    {
        std::swap(expected[1], expected[2]);
    }
    vlSmartPointer<Vor::Sg::vlGroup> root = Adopt(builder.Build());
    ASSERT_EQ(root->getChildCount(), expected.size());
    for (uint32_t g = 0; g < root->getChildCount(); ++g)
    {
        auto* group = Vor::tarvio::PolylineGroup::dynamicCast(root->getChild(g));
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->getChildCount(), 1u);
        auto* geometry = Vor::tarvio::GeometryShader::dynamicCast(group->getChild(0));
        ASSERT_NE(geometry, nullptr);
        Vor::Attrs::vlGeometryAttr1_5* attr = geometry->getGeometryAttr(0);
        ASSERT_NE(attr, nullptr);
        EXPECT_EQ(attr->getPrimitiveType(), Vor::Gfx::VL_GFX_DRAW_LINE_STRIP);
        // All strips of a group lie in one geometry as separate primitives with a length each.
        // TenAlike gives 10 strips with 27 vertices in total.
        ASSERT_EQ(attr->getPrimitiveCount(), expected[g].size());
        // Runs on through all strips of the group, since their vertices lie one after the other;
        // at the end it has to equal the vertex count, so no vertex is left over.
        unsigned vertex = 0;
        Vor::Math::vlAABox box;
        box.empty();
        for (size_t s = 0; s < expected[g].size(); ++s)
        {
            const orlend::model::CPolyline3d& polyline =
                *polylines[static_cast<size_t>(expected[g][s])];
            EXPECT_EQ(attr->getPrimitiveLength(static_cast<unsigned>(s)),
                      polyline.GetPoints().size());
            EXPECT_EQ(group->getPolylineProperty().selected, polyline.IsSelected() ? 1 : 0);
            for (const CPoint3d& point : polyline.GetPoints())
            {
                EXPECT_EQ(PositionOf(geometry, vertex++), ToVec(point));
                box.extendBy(ToVec(point));
            }
        }
        EXPECT_EQ(VertexCountOf(geometry), vertex);
        EXPECT_EQ(geometry->getBound()->getMin(), box.getMin());
        EXPECT_EQ(geometry->getBound()->getMax(), box.getMax());
    }
    // The polylines are destroyed when this function returns, so they let go of the layers while
    // both still exist.
    for (auto& polyline : polylines)
    {
        polyline->SetLayer(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PolylineGroups, ::testing::ValuesIn(kPolylineRows),
                         [](const ::testing::TestParamInfo<PolylineRow>& row)
                         { return std::string(row.param.name); });

// --- Guides ------------------------------------------------------------------------------

struct GuideLineRow
{
    const char* name;
    // Open means that the line runs on without limit on this side, and the interval's own end
    // there is not used.
    bool openStart;
    bool openEnd;
    // Rays as (start, direction); or the segment's two ends when there are no rays.
    std::vector<std::pair<vlVec3f, vlVec3f>> rays;
    // Filled just for the row without rays; the test chooses its branch by whether the rays are
    // empty.
    std::vector<vlVec3f> segment;
};

// The line through (1, 2, 3) along +x; a finite start is at parameter 0, a finite end at 1.
const GuideLineRow kGuideLines[] = {
    {"Infinite", true, true, {{{1, 2, 3}, {1, 0, 0}}, {{1, 2, 3}, {-1, 0, 0}}}, {}},
    {"StartOnly", false, true, {{{1, 2, 3}, {1, 0, 0}}}, {}},
    {"EndOnly", true, false, {{{2, 2, 3}, {-1, 0, 0}}}, {}},
    {"Segment", false, false, {}, {{1, 2, 3}, {2, 2, 3}}},
};

// GfxTest is enough as a base: the guides are made on the stack and belong to no model.
class GuideLines : public GfxTest, public ::testing::WithParamInterface<GuideLineRow>
{
};

// Builds one guide line and checks first the properties common to all rows, then either its rays
// or its segment. A ray starts at the finite end and points to the open side, so EndOnly starts at
// (2, 2, 3) and runs along -x; a line open on both sides becomes two opposite rays from the same
// point.
TEST_P(GuideLines, DrawTheirOpenEndsAsRays)
{
    const GuideLineRow& row = GetParam();
    orlend::geometry::CLineInterval interval;
    interval.InitFromLine(
        orlend::geometry::CLine3d(CPoint3d(1, 2, 3), orlend::geometry::CVector3d(1, 0, 0)),
        row.openStart, row.openEnd);
    orlend::model::CConstructionLine guide(interval);
    // Stipple and selection are set while hidden is left alone, so the three property checks below
    // would notice fields that were mixed up.
    guide.SetStipple(0x0F0F);
    guide.SetSelected(true);
    tarvio::graphics::ConstructionLineBuilder builder;
    builder.Add(&guide);
    // Null must add nothing: the root is still expected to have exactly one child.
    builder.Add(nullptr);
    vlSmartPointer<Vor::Sg::vlGroup> root = Adopt(builder.Build());
    ASSERT_EQ(root->getChildCount(), 1u);
    auto* node = Vor::tarvio::ConstructionLine::dynamicCast(root->getChild(0));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getConstructionLine(), &guide);
    EXPECT_EQ(node->getConstructionLineProperty().stipple, 0x0F0F);
    EXPECT_EQ(node->getConstructionLineProperty().selected, 1);
    EXPECT_EQ(node->getConstructionLineProperty().hidden, 0);
    ASSERT_EQ(node->getChildCount(), 1u);
    auto* geometry = Vor::tarvio::GeometryShader::dynamicCast(node->getChild(0));
    ASSERT_NE(geometry, nullptr);
    EXPECT_TRUE(geometry->isFlagSet(Vor::Sg::vlGeometry::kGuide));
    if (!row.rays.empty())
    {
        // The rays are attributes of one geometry node, not nodes of their own: Infinite has two
        // attributes, the forward ray first.
        ASSERT_EQ(geometry->getGeometryAttrCount(), row.rays.size());
        for (uint32_t i = 0; i < row.rays.size(); ++i)
        {
            auto* ray = Vor::tarvio::Ray::dynamicCast(geometry->getGeometryAttr(i));
            ASSERT_NE(ray, nullptr);
            EXPECT_EQ(ray->start(), row.rays[i].first) << i;
            EXPECT_EQ(ray->direction(), row.rays[i].second) << i;
        }
        // The checks that follow index the segment's two ends, which are empty in the rows with
        // rays.
        return;
    }
    ASSERT_EQ(geometry->getGeometryAttrCount(), 1u);
    ASSERT_EQ(VertexCountOf(geometry), 2u);
    EXPECT_EQ(PositionOf(geometry, 0), row.segment[0]);
    EXPECT_EQ(PositionOf(geometry, 1), row.segment[1]);
    EXPECT_EQ(geometry->getGeometryAttr(0)->getPrimitiveType(), Vor::Gfx::VL_GFX_DRAW_LINES);
    EXPECT_EQ(geometry->getGeometryAttr(0)->getPrimitiveCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, GuideLines, ::testing::ValuesIn(kGuideLines),
                         [](const ::testing::TestParamInfo<GuideLineRow>& row)
                         { return std::string(row.param.name); });

using GuidePoints = GfxTest;

// Builds a point with and a point without a reference and checks the marker that both have, then
// the line that only the second has. Unlike edges and polylines, guide points are not gathered
// into groups: each gets a node of its own, in the order of adding.
TEST_F(GuidePoints, AreACrossOfFourVerticesWithALineFromTheirReference)
{
    orlend::model::CConstructionPoint alone(CPoint3d(1, 2, 3));
    orlend::model::CConstructionPoint measured(CPoint3d(4, 5, 6), CPoint3d(0, 0, 6));
    measured.SetHidden(true);
    tarvio::graphics::ConstructionPointBuilder builder;
    builder.Add(&alone);
    builder.Add(&measured);
    vlSmartPointer<Vor::Sg::vlGroup> root = Adopt(builder.Build());
    ASSERT_EQ(root->getChildCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i)
    {
        auto* node = Vor::tarvio::ConstructionPoint::dynamicCast(root->getChild(i));
        ASSERT_NE(node, nullptr);
        const orlend::model::CConstructionPoint* entity = i == 0 ? &alone : &measured;
        EXPECT_EQ(node->getConstructionPoint(), entity);
        EXPECT_EQ(node->getConstructionPointProperty().hasLine, i == 0 ? 0 : 1);
        EXPECT_EQ(node->getConstructionPointProperty().hidden, i == 0 ? 0 : 1);
        // The marker carries the point's position, so the cross below it is written around the
        // origin and is the same for every point.
        auto* marker = Vor::tarvio::AutoTransform::dynamicCast(node->getPointGeometry());
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(node->getChild(0), marker);
        EXPECT_TRUE(marker->getAutoAlign());
        EXPECT_TRUE(marker->getAutoScale());
        EXPECT_EQ(marker->getPosition(), ToVec(entity->GetPosition()));
        ASSERT_EQ(marker->getChildCount(), 1u);
        auto* cross = Vor::tarvio::GeometryShader::dynamicCast(marker->getChild(0));
        ASSERT_NE(cross, nullptr);
        EXPECT_TRUE(cross->isFlagSet(Vor::Sg::vlGeometry::kGuide));
        ASSERT_EQ(VertexCountOf(cross), 4u);
        EXPECT_EQ(cross->getGeometryAttr(0)->getPrimitiveCount(), 2u);
        // Vertices 0 and 1 are the arm along x, 2 and 3 the arm along y, each 6 units from end to
        // end.
        const vlVec3f arms[4] = {{3, 0, 0}, {-3, 0, 0}, {0, 3, 0}, {0, -3, 0}};
        for (unsigned k = 0; k < 4; ++k)
        {
            EXPECT_EQ(PositionOf(cross, k), arms[k]);
        }
    }
    auto* first = Vor::tarvio::ConstructionPoint::dynamicCast(root->getChild(0));
    EXPECT_EQ(first->getLineGeometry(), nullptr);
    EXPECT_EQ(first->getChildCount(), 1u);
    auto* second = Vor::tarvio::ConstructionPoint::dynamicCast(root->getChild(1));
    auto* line = Vor::tarvio::GeometryShader::dynamicCast(second->getLineGeometry());
    ASSERT_NE(line, nullptr);
    // The marker is child 0 and the line child 1, and the node's getters have to give the same
    // objects as its children.
    EXPECT_EQ(second->getChild(1), line);
    ASSERT_EQ(VertexCountOf(line), 2u);
    // In contrast to the cross, the line is in model coordinates, from the reference to the point
    // itself.
    EXPECT_EQ(PositionOf(line, 0), vlVec3f(0, 0, 6));
    EXPECT_EQ(PositionOf(line, 1), vlVec3f(4, 5, 6));
    EXPECT_EQ(line->getBound()->getMin(), vlVec3f(0, 0, 6));
    EXPECT_EQ(line->getBound()->getMax(), vlVec3f(4, 5, 6));
}

} // namespace
} // namespace scenegraph_tests
