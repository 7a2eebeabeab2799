// The convex clip volume (outcodes, one plane after another, blended normals, the segment test
// and the 32-plane limit), the section plane symbol (the widened rectangle, the dashed border,
// the arrows, outlined and filled) and the section cut (which faces it cuts, hidden faces and
// layers, nested instances, the empty cut's node, the node the model graph hangs).

#include "appearance/CRenderingOptions.h"
#include "components/CComponentBehavior.h"
#include "components/CSectionPlane.h"
#include "geometry/CPlane3d.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLMath/vlMathLists.h"
#include "scenegraph/ConvexClipVolume.h"
#include "scenegraph/ModelGraph.h"
#include "scenegraph/SectionCutBuilder.h"
#include "scenegraph/SectionPlaneBuilder.h"
#include "tests/scenegraph/BuilderTestSupport.h"
#include "velmoraext/GeometryShader.h"
#include "velmoraext/PlaneNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace scenegraph_tests
{
namespace
{

namespace tg = tarvio::graphics;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using tg::ConvexClipVolume;
using tg::TesselatedVertex;
using Vor::Core::vlSmartPointer;

// The normal defaults to +z, so the clipping rows need to state positions only.
TesselatedVertex Vertex(float x, float y, float z, float nx = 0, float ny = 0, float nz = 1)
{
    TesselatedVertex v;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    v.normal[0] = nx;
    v.normal[1] = ny;
    v.normal[2] = nz;
    return v;
}

// --- Clip volume -------------------------------------------------------------------------

struct ClipRow
{
    std::string name;
    // Each plane is a, b, c, d and keeps the side where a*x + b*y + c*z + d >= 0. {0, 0, 1, -5},
    // for example, keeps z >= 5.
    std::vector<std::array<float, 4>> planes;
    std::vector<TesselatedVertex> polygon;
    int32_t result;
    size_t vertices;
};

class ClipVolumeRows : public ::testing::TestWithParam<ClipRow>
{
};

TEST_P(ClipVolumeRows, ClipsToTheKeptSideOfEveryPlane)
{
    const ClipRow& row = GetParam();
    ConvexClipVolume volume;
    for (const auto& p : row.planes)
    {
        // AddPlane answers with the index of the new plane or -1 when it has no room, so a
        // negative result would mean that the row is not testing what it states.
        ASSERT_GE(volume.AddPlane(p[0], p[1], p[2], p[3]), 0);
    }
    std::vector<TesselatedVertex> out;
    const TesselatedVertex* first = row.polygon.data();
    // The polygon is passed as a pointer to its first vertex and one past its last. For the empty
    // row both are the same and nothing may be read through them.
    ASSERT_EQ(volume.ClipPolygon(first, first + row.polygon.size(), out), row.result);
    ASSERT_EQ(out.size(), row.vertices);
    for (const TesselatedVertex& v : out)
    {
        for (int32_t i = 0; i < volume.GetPlaneCount(); ++i)
        {
            // The small allowance is for the vertices that clipping computes: rounding in float
            // can put a point that belongs on the plane slightly to its wrong side.
            EXPECT_GE(volume.Distance(i, v.position), -1e-5f) << "plane " << i;
        }
    }
    // An untouched polygon must come back bit for bit and in the same order, hence the exact
    // comparison of floats.
    if (row.result == ConvexClipVolume::kInside)
    {
        for (size_t i = 0; i < out.size(); ++i)
        {
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_EQ(out[i].position[k], row.polygon[i].position[k]) << "copied unchanged";
            }
        }
    }
}

// Two rows are rejected in different ways. In OutsideOnePlane all z lie between 0 and 2, so every
// vertex is outside z >= 5 and the straddled plane x = 0 doesn't matter. In CutAway the triangle
// has vertices on both sides of each plane, so no single plane can reject it: x >= 0.5 is applied
// first, and nothing of the remaining 0.5 to 1 satisfies x <= 0.25.
INSTANTIATE_TEST_SUITE_P(
    Polygons, ClipVolumeRows,
    ::testing::Values(ClipRow{"TouchingVertexPassesUnchanged",
                              {{0, 0, 1, 0}},
                              {Vertex(0, 0, 0), Vertex(1, 0, 1), Vertex(0, 1, 2)},
                              ConvexClipVolume::kInside,
                              3},
                      ClipRow{"OneVertexOutGivesAQuadrilateral",
                              {{0, 0, 1, 0}},
                              {Vertex(0, 0, -1), Vertex(1, 0, 1), Vertex(0, 1, 1)},
                              ConvexClipVolume::kClipped,
                              4},
                      ClipRow{"TwoVerticesOutGiveATriangle",
                              {{0, 0, 1, 0}},
                              {Vertex(0, 0, -1), Vertex(1, 0, -1), Vertex(0, 1, 1)},
                              ConvexClipVolume::kClipped,
                              3},
                      ClipRow{"OutsideOnePlaneIsRejectedThoughItStraddlesAnother",
                              {{1, 0, 0, 0}, {0, 0, 1, -5}},
                              {Vertex(-1, 0, 0), Vertex(1, 0, 1), Vertex(1, 1, 2)},
                              ConvexClipVolume::kOutside,
                              0},
                      ClipRow{
                          "TwoPlanesClipInTurn",
                          {{1, 0, 0, 0}, {0, 1, 0, 0}},
                          {Vertex(-1, -1, 0), Vertex(1, -1, 0), Vertex(1, 1, 0), Vertex(-1, 1, 0)},
                          ConvexClipVolume::kClipped,
                          4},
                      ClipRow{"CutAwayByTheSecondPlaneAfterTheFirst",
                              {{1, 0, 0, -0.5f}, {-1, 0, 0, 0.25f}},
                              {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)},
                              ConvexClipVolume::kOutside,
                              0},
                      ClipRow{"EmptyPolygon", {{0, 0, 1, 0}}, {}, ConvexClipVolume::kOutside, 0}),
    [](const auto& row) { return row.param.name; });

TEST(ConvexClipVolume, ANewVertexBlendsTheNormalsWithoutRenormalising)
{
    ConvexClipVolume volume;
    volume.AddPlane(1, 0, 0, 0);
    // The distances of the first two vertices from x = 0 are -1 and 1, so the crossing is at t =
    // 0.5. The edge from (1, 1) back to (-1, 0) crosses too, at y = 0.5, which is why the search
    // below asks for y = 0 as well.
    const std::vector<TesselatedVertex> segment = {
        Vertex(-1, 0, 0, 1, 0, 0), Vertex(1, 0, 0, 0, 1, 0), Vertex(1, 1, 0, 0, 1, 0)};
    std::vector<TesselatedVertex> out;
    ASSERT_EQ(volume.ClipPolygon(segment.data(), segment.data() + 3, out),
              ConvexClipVolume::kClipped);
    // The new vertex on the edge from (-1, 0) to (1, 0) lies halfway: its normal is
    // (0.5, 0.5, 0), of length 0.707.
    const auto onEdge = std::find_if(out.begin(), out.end(),
                                     [](const TesselatedVertex& v)
                                     { return v.position[0] == 0.0f && v.position[1] == 0.0f; });
    ASSERT_NE(onEdge, out.end());
    EXPECT_FLOAT_EQ(onEdge->normal[0], 0.5f);
    EXPECT_FLOAT_EQ(onEdge->normal[1], 0.5f);
    EXPECT_FLOAT_EQ(onEdge->normal[2], 0.0f);
}

TEST(ConvexClipVolume, ASegmentIsOnThePlaneOnlyWithBothEndsWithinTheTolerance)
{
    ConvexClipVolume volume;
    volume.AddPlane(CPlane3d(0, 0, 1, 0));
    // The heights lie just below and just above the tolerance of about 0.001. Points a and c are
    // on opposite sides of the plane and still count as on it, so it is the absolute distance that
    // matters.
    const float a[3] = {0, 0, 0.0009f};
    const float b[3] = {1, 0, 0.0011f};
    const float c[3] = {2, 0, -0.0009f};
    EXPECT_FALSE(volume.IsSegmentOnPlane(a, b, 0));
    EXPECT_TRUE(volume.IsSegmentOnPlane(a, c, 0));
    EXPECT_FALSE(volume.IsSegmentOnPlane(a, c, 1)) << "no plane 1";
    // An index outside the planes, below or above, gives false.
    EXPECT_FALSE(volume.IsSegmentOnPlane(a, c, -1));
}

TEST(ConvexClipVolume, AThirtyThirdPlaneIsRefused)
{
    ConvexClipVolume volume;
    for (int32_t i = 0; i < ConvexClipVolume::kMaxPlanes; ++i)
    {
        // Plane i keeps z >= -i and gets the index i. The triangle at z = 0 has the distances 0 to
        // 31 from these planes, so it is inside every one of them.
        ASSERT_EQ(volume.AddPlane(0, 0, 1, static_cast<float>(i)), i);
    }
    EXPECT_EQ(volume.AddPlane(1, 0, 0, -100), -1);
    // The refused plane leaves the count at 32, so it can't take part in the clipping below.
    EXPECT_EQ(volume.GetPlaneCount(), 32);
    // The refused plane would have cut everything away; the 32 kept still clip as before.
    const std::vector<TesselatedVertex> triangle = {Vertex(0, 0, 0), Vertex(1, 0, 0),
                                                    Vertex(0, 1, 0)};
    std::vector<TesselatedVertex> out;
    EXPECT_EQ(volume.ClipPolygon(triangle.data(), triangle.data() + 3, out),
              ConvexClipVolume::kInside);
}

class ClipFaceTest : public BuilderTest
{
};

TEST_F(ClipFaceTest, AConvexFaceStaysOnePolygonAndATriangulatedOneStaysTriangles)
{
    // A square and an L, half of each above x = 1.
    orlend::model::CFace* square = AddFace({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    // The corner at (1, 4) makes the L concave, so it can't be handled as a single convex polygon
    // and comes out as triangles.
    orlend::model::CFace* ell =
        AddFace({{0, 3, 0}, {2, 3, 0}, {2, 4, 0}, {1, 4, 0}, {1, 6, 0}, {0, 6, 0}});
    ConvexClipVolume volume;
    // Reads -x + 1 >= 0, so x <= 1 is kept. The 2 by 2 square becomes a 1 by 2 rectangle, still
    // with four corners.
    volume.AddPlane(-1, 0, 0, 1);
    tg::TesselatedFace out;
    volume.ClipFace(square, &out);
    EXPECT_EQ(out.primitive, tg::TesselatedFace::kConvexPolygon);
    EXPECT_EQ(out.vertices.size(), 4u);
    // The same output object is used for all three calls: each ClipFace replaces the primitive and
    // the vertices of the one before.
    volume.ClipFace(ell, &out);
    EXPECT_EQ(out.primitive, tg::TesselatedFace::kTriangles);
    ASSERT_EQ(out.vertices.size() % 3, 0u);
    ASSERT_GT(out.vertices.size(), 0u);
    // The areas are summed with their signs and only the total is made positive. Either winding is
    // accepted, but triangles wound against each other would cancel and miss the 3.
    double area = 0.0;
    for (size_t i = 0; i < out.vertices.size(); i += 3)
    {
        for (size_t k = i; k < i + 3; ++k)
        {
            EXPECT_LE(out.vertices[k].position[0], 1.0f + 1e-6f);
        }
        area += TwiceSignedArea(out.vertices[i].position, out.vertices[i + 1].position,
                                out.vertices[i + 2].position) /
                2.0;
    }
    // What is left of the L: the unit column x in [0, 1], y in [3, 6].
    EXPECT_NEAR(std::fabs(area), 3.0, 1e-4);
    // The output still holds the triangles of the L here, so an empty list shows that a null face
    // clears it.
    volume.ClipFace(nullptr, &out);
    EXPECT_TRUE(out.vertices.empty());
}

// --- Section plane symbol ----------------------------------------------------------------

class SectionPlaneSymbol : public BuilderTest
{
protected:
    orlend::model::CSectionPlane* AddPlane(orlend::model::CComponent& component,
                                           const CPlane3d& equation, bool active)
    {
        // The plane gets its equation before it joins the component, and it is made the active one
        // only once it belongs to that component.
        auto* plane = new orlend::model::CSectionPlane;
        plane->StorePlane(equation);
        component.Add(plane);
        if (active)
        {
            component.SetActiveSectionPlane(plane);
        }
        return plane;
    }
};

Vor::Sg::vlGeometry* GeometryOf(Vor::Sg::vlNode* node)
{
    // The cast gives null for a node of another class, which the callers check with ASSERT_NE or
    // rely on because they know the node.
    return Vor::Sg::vlGeometry::dynamicCast(node);
}

std::vector<Vor::Math::vlVec3f> Positions(Vor::Sg::vlGeometry* node)
{
    std::vector<Vor::Math::vlVec3f> points;
    for (unsigned i = 0; i < VertexCountOf(node); ++i)
    {
        points.push_back(PositionOf(node, i));
    }
    return points;
}

TEST_F(SectionPlaneSymbol, ARectangleTenByFourIsWidenedBySevenTenthsAndCarriesItsArrows)
{
    AddFace({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}});
    // Both rounds use the same root. The end of each round deactivates and erases its plane, so
    // the second one starts without it.
    for (const bool active : {false, true})
    {
        SCOPED_TRACE(active ? "active" : "inactive");
        orlend::model::CSectionPlane* plane = AddPlane(Root(), CPlane3d(0, 0, 1, 0), active);
        const orlend::geometry::CBoundingBox2d extent =
            tg::SectionPlaneBuilder::ComputeExtent(plane);
        // Sorted because the test leaves open which axis of the plane's own frame runs along the
        // long side of the rectangle.
        std::array<double, 2> sides = {extent.x.Length(), extent.y.Length()};
        std::sort(sides.begin(), sides.end());
        // The margin is 0.7 at both ends, so 4 becomes 5.4 and 10 becomes 11.4.
        EXPECT_NEAR(sides[0], 4 + 1.4, 1e-9);
        EXPECT_NEAR(sides[1], 10 + 1.4, 1e-9);

        vlSmartPointer<Vor::Sg::vlTransform> transform;
        transform.adopt(tg::SectionPlaneBuilder::BuildSymbol(plane));
        ASSERT_EQ(transform->getChildCount(), 1u);
        auto* node = Vor::tarvio::SectionPlane::dynamicCast(transform->getChild(0));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getSectionPlane(), plane);
        EXPECT_EQ(node->getSectionPlaneProperty().active, active ? 1 : 0);

        // The quad: the widened rectangle as one strip.
        Vor::Sg::vlGeometry* quad = GeometryOf(node->getQuadGeometry());
        ASSERT_NE(quad, nullptr);
        ASSERT_EQ(VertexCountOf(quad), 4u);
        const auto x0 = static_cast<float>(extent.x.GetMin());
        const auto x1 = static_cast<float>(extent.x.GetMax());
        const auto y0 = static_cast<float>(extent.y.GetMin());
        const auto y1 = static_cast<float>(extent.y.GetMax());
        const std::vector<Vor::Math::vlVec3f> corners = Positions(quad);
        // In a strip of four vertices the first and the last are opposite corners. Checking (x0,
        // y0) and (x1, y1) at these places therefore fixes the diagonal of the quad.
        EXPECT_EQ(corners[0], Vor::Math::vlVec3f(x0, y0, 0));
        EXPECT_EQ(corners[3], Vor::Math::vlVec3f(x1, y1, 0));
        EXPECT_EQ(quad->getGeometryAttr(0)->getPrimitiveType(),
                  Vor::Gfx::VL_GFX_DRAW_TRIANGLE_STRIP);

        // The outline: the border, then the arrows.
        auto* outline = Vor::Sg::vlGroup::dynamicCast(node->getOutlineGeometry());
        ASSERT_NE(outline, nullptr);
        ASSERT_EQ(outline->getChildCount(), 2u);
        Vor::Sg::vlGeometry* border = GeometryOf(outline->getChild(0));
        ASSERT_NE(border, nullptr);
        ASSERT_EQ(VertexCountOf(border), tg::SectionPlaneBuilder::kBorderVertexCount);
        // Four sides with ten vertices each, taken in pairs, make five dashes per side and 20 in
        // all.
        EXPECT_EQ(border->getGeometryAttr(0)->getPrimitiveCount(), 20u);
        // The first side's dashes: 41.25 %, then 2.5 % steps, from (x0, y0) toward (x1, y0).
        const std::vector<Vor::Math::vlVec3f> dashes = Positions(border);
        const float side = x1 - x0;
        // Read in pairs, these are one long dash from 0 to 41.25 %, three short ones of 2.5 %, and
        // one long dash from 58.75 % to the end. The pattern is symmetrical about the middle of
        // the side.
        const float expected[10] = {0.0f,    0.4125f, 0.4375f, 0.4625f, 0.4875f,
                                    0.5125f, 0.5375f, 0.5625f, 0.5875f, 1.0f};
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_NEAR(dashes[i][0], x0 + expected[i] * side, 1e-4) << i;
            EXPECT_FLOAT_EQ(dashes[i][1], y0);
        }

        auto* arrows = Vor::Sg::vlGroup::dynamicCast(outline->getChild(1));
        ASSERT_NE(arrows, nullptr);
        // The stems and the outlined heads are there in both cases. The third child, the filled
        // heads, marks the active plane.
        ASSERT_EQ(arrows->getChildCount(), active ? 3u : 2u);
        // The arrows scale with the widened rectangle: 5 % of its diagonal. The sides 5.4 and 11.4
        // give a diagonal of about 12.61, so s is about 0.63 and a stem rises s / 2, about 0.32.
        const float s = 0.05f * static_cast<float>(std::hypot(sides[0], sides[1]));
        Vor::Sg::vlGeometry* stems = GeometryOf(arrows->getChild(0));
        ASSERT_EQ(VertexCountOf(stems), 8u);
        EXPECT_EQ(stems->getGeometryAttr(0)->getPrimitiveCount(), 4u);
        EXPECT_NEAR(PositionOf(stems, 1)[2], s / 2, 1e-5);
        auto* outlined = Vor::Sg::vlAttrSet::dynamicCast(arrows->getChild(1));
        ASSERT_NE(outlined, nullptr);
        // The polygon mode is the only attribute on the set, so the heads below it differ from the
        // filled ones in nothing but being drawn as outlines.
        ASSERT_EQ(outlined->getAttrCount(), 1u);
        auto* mode = Vor::Attrs::vlPolygonModeAttr::dynamicCast(outlined->getAttr(0));
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->getMode(), Vor::Attrs::vlPolygonModeAttr::kOutline);
        ASSERT_EQ(outlined->getChildCount(), 1u);
        Vor::Sg::vlGeometry* heads = GeometryOf(outlined->getChild(0));
        // Eight primitives of four vertices each. The length of the last one is checked as well,
        // because 32 vertices could be divided unevenly.
        ASSERT_EQ(VertexCountOf(heads), 32u);
        EXPECT_EQ(heads->getGeometryAttr(0)->getPrimitiveCount(), 8u);
        EXPECT_EQ(heads->getGeometryAttr(0)->getPrimitiveLength(7), 4u);
        // The first head's tip: (x0, y0, h + a) with h = a = s / 2.
        EXPECT_NEAR(PositionOf(heads, 0)[0], x0 - s / 2, 1e-5);
        // Vertex 1 lies at s / 2 + s / 2 = s above the plane, the height of the stem plus that of
        // the head.
        EXPECT_NEAR(PositionOf(heads, 1)[2], s, 1e-5);
        if (active)
        {
            // The same node hangs in two places, once under the outline attribute and once without
            // it, so a change to the heads affects both.
            EXPECT_EQ(arrows->getChild(2), heads) << "the filled heads are the same geometry";
        }
        // Deactivated before it is erased, so that the root doesn't go on naming an erased plane
        // as its active one.
        Root().SetActiveSectionPlane(nullptr);
        plane->EraseFrom(&Root());
    }
}

TEST_F(SectionPlaneSymbol, AnEmptyComponentGivesAZeroSizeSymbolAtTheOriginsProjection)
{
    orlend::model::CComponentDefinition* empty = Definition(orlend::model::kDefinitionComponent);
    // The equation z - 5 = 0 puts the plane at z = 5. The component has no box to project, so the
    // origin is projected instead and gives (0, 0, 5), which the transform carries.
    orlend::model::CSectionPlane* plane = AddPlane(*empty, CPlane3d(0, 0, 1, -5), false);
    vlSmartPointer<Vor::Sg::vlTransform> transform;
    transform.adopt(tg::SectionPlaneBuilder::BuildSymbol(plane));
    const Vor::Math::vlVec3f origin = transform->getMatrix().getTranslation();
    EXPECT_EQ(origin, Vor::Math::vlVec3f(0, 0, 5));
    auto* node = Vor::tarvio::SectionPlane::dynamicCast(transform->getChild(0));
    ASSERT_NE(node, nullptr);
    for (const Vor::Math::vlVec3f& corner : Positions(GeometryOf(node->getQuadGeometry())))
    {
        // All four corners fall on the local origin: the margin of 0.7 is not added when there is
        // no extent to widen.
        EXPECT_EQ(corner, Vor::Math::vlVec3f(0, 0, 0));
    }
}

// --- Section cut -------------------------------------------------------------------------

class SectionCutTest : public SectionPlaneSymbol
{
protected:
    // The cut plane keeps z <= 2.
    const CPlane3d m_keepBelow{0, 0, -1, 2};

    orlend::appearance::CRenderingOptions& Options() { return *m_model->GetRenderingOptions(); }

    // A square upright in the plane y = y0, crossing z = 2.
    orlend::model::CFace* AddCrossingFace(orlend::model::CComponent& component, double y0 = 0)
    {
        // The corners run along +x and then +z, and the cross product of these directions points
        // to -y, so the stated normal agrees with the winding. The plane z = 2 cuts the square at
        // half its height, from x = 0 to x = 1.
        return BuilderTest::AddFace(component, {{0, y0, 0}, {1, y0, 0}, {1, y0, 4}, {0, y0, 4}}, {},
                                    CVector3d(0, -1, 0));
    }
    // The points one fill of the root's cut gives.
    std::vector<Vor::Math::vlVec3f> Cut(orlend::model::CComponent& component)
    {
        // Each call uses a fresh builder and resets its lists before the walk. The points are
        // copied out because the list belongs to a builder that ends with this call.
        tg::SectionCutBuilder builder(&Options());
        builder.ResetLists();
        builder.CollectCuts(&component);
        std::vector<Vor::Math::vlVec3f> points;
        for (uint32_t i = 0; i < builder.GetPointList()->getCount(); ++i)
        {
            points.push_back(builder.GetPointList()->get(i));
        }
        // The walk pushes clip planes while it goes down into components. A plane left behind here
        // would also clip whatever is collected next.
        EXPECT_TRUE(builder.GetClipPlanes().IsEmpty()) << "the walk pops what it pushed";
        return points;
    }
};

TEST_F(SectionCutTest, OnlyAFaceCrossingThePlaneGivesItsSegmentAlongThePlane)
{
    AddPlane(Root(), m_keepBelow, true);
    // This face lies entirely at z = 1. It stays in the model for the second call as well, where
    // it must still add nothing to the two points of the crossing face.
    AddFace({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    EXPECT_TRUE(Cut(Root()).empty()) << "a face on the kept side";
    AddCrossingFace(Root());
    const std::vector<Vor::Math::vlVec3f> points = Cut(Root());
    ASSERT_EQ(points.size(), 2u);
    // The segment may run in either direction, so its ends are sorted before they are compared.
    std::array<float, 2> xs = {points[0][0], points[1][0]};
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], 0.0f, 1e-5);
    EXPECT_NEAR(xs[1], 1.0f, 1e-5);
    for (const Vor::Math::vlVec3f& p : points)
    {
        EXPECT_NEAR(p[1], 0.0f, 1e-6);
        EXPECT_NEAR(p[2], 2.0f, 0.002f);
    }
}

TEST_F(SectionCutTest, RenderModeHiddenFacesAndHiddenLayersDecideWhatIsCut)
{
    AddPlane(Root(), m_keepBelow, true);
    orlend::model::CFace* face = AddCrossingFace(Root());
    auto* layers = dynamic_cast<orlend::model::CLayerManager*>(Root().GetLayerManager());
    ASSERT_NE(layers, nullptr);
    orlend::model::CLayer* walls = layers->AddLayer(u"Walls");
    ASSERT_NE(walls, nullptr);

    struct Row
    {
        const char* name;
        int32_t renderMode;
        bool hidden;
        bool drawHidden;
        bool onHiddenLayer;
        size_t points;
    };
    // DrawHidden brings back a hidden face but not one on a hidden layer: the last row has it
    // switched on and still gets no points.
    const Row rows[] = {
        {"shown", 2, false, false, false, 2},
        {"render mode 0", 0, false, false, false, 0},
        {"hidden", 2, true, false, false, 0},
        {"hidden with DrawHidden", 2, true, true, false, 2},
        {"hidden layer", 2, false, true, true, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Every row sets all four conditions anew, so nothing is carried over from the row before
        // it.
        Options().SetRenderMode(row.renderMode);
        Options().SetDrawHidden(row.drawHidden);
        face->SetHidden(row.hidden);
        face->SetLayer(walls);
        walls->SetHiddenFlag(row.onHiddenLayer);
        EXPECT_EQ(Cut(Root()).size(), row.points);
    }
}

TEST_F(SectionCutTest, FacesOfAnInstanceNestedTwiceAreCutInTheOwnersCoordinates)
{
    AddPlane(Root(), m_keepBelow, true);
    orlend::model::CComponentDefinition* outer = Definition(orlend::model::kDefinitionComponent);
    orlend::model::CComponentDefinition* inner = Definition(orlend::model::kDefinitionComponent);
    AddCrossingFace(*inner);
    orlend::model::CComponentInstance* innerInstance = inner->NewInstance();
    // The two translations add up to (10, 5, -1). The square's x from 0 to 1 becomes 10 to 11 and
    // its y becomes 5. The cut at z = 2 in the root meets it at z = 3 in its own frame.
    innerInstance->SetTransformation(CTransformation(CVector3d(0, 5, 0)));
    outer->Add(innerInstance);
    orlend::model::CComponentInstance* outerInstance = outer->NewInstance();
    outerInstance->SetTransformation(CTransformation(CVector3d(10, 0, -1)));
    Root().Add(outerInstance);

    std::vector<Vor::Math::vlVec3f> points = Cut(Root());
    ASSERT_EQ(points.size(), 2u);
    std::sort(points.begin(), points.end(),
              [](const auto& a, const auto& b) { return a[0] < b[0]; });
    // The square spans z 0 to 4 in its own frame, -1 to 3 in the root's: cut at root z = 2.
    EXPECT_NEAR(points[0][0], 10.0f, 1e-5);
    EXPECT_NEAR(points[1][0], 11.0f, 1e-5);
    for (const Vor::Math::vlVec3f& p : points)
    {
        EXPECT_NEAR(p[1], 5.0f, 1e-5);
        EXPECT_NEAR(p[2], 2.0f, 0.002f);
    }
    // A hidden instance is not entered; nor is a definition that turns toward the viewer.
    outerInstance->SetHidden(true);
    EXPECT_TRUE(Cut(Root()).empty());
    // Shown again before the next check, so that an empty cut there can only come from the
    // definition that faces the camera.
    outerInstance->SetHidden(false);
    ASSERT_NE(inner->GetBehavior(), nullptr);
    inner->GetBehavior()->SetAlwaysFaceCamera(true);
    EXPECT_TRUE(Cut(Root()).empty());
}

TEST_F(SectionCutTest, PlanesNestedDeeperThanThirtyTwoAreLeftOutOfTheClip)
{
    // 33 components nested in one another, each with its own active plane: the outer 32 keep
    // z <= 2, 2.01, 2.02 ..., the innermost keeps x >= 5, which would cut the innermost square
    // away entirely.
    AddPlane(Root(), m_keepBelow, true);
    orlend::model::CComponent* parent = &Root();
    orlend::model::CComponentDefinition* inner = nullptr;
    // The loop makes 32 definitions, which together with the root gives 33 planes. Depth 1 keeps z
    // <= 2.01 and depth 31 keeps z <= 2.31, all looser than the root's z <= 2, so none of them
    // removes the line at z = 2.
    for (int depth = 1; depth < 33; ++depth)
    {
        inner = Definition(orlend::model::kDefinitionComponent);
        AddPlane(*inner, depth < 32 ? CPlane3d(0, 0, -1, 2 + 0.01 * depth) : CPlane3d(1, 0, 0, -5),
                 true);
        // The instances keep the placement they are created with, and each definition is nested in
        // the one made before it. After the loop, inner is the deepest of them.
        parent->Add(inner->NewInstance());
        parent = inner;
    }
    AddCrossingFace(*inner);
    // The square spans x from 0 to 1. If the innermost plane x >= 5 took part, no point would be
    // left.
    EXPECT_EQ(Cut(Root()).size(), 2u) << "the 33rd plane takes no part";
    // One level less and the innermost plane cuts the square away.
    orlend::model::CComponentDefinition* shallow = Definition(orlend::model::kDefinitionComponent);
    AddPlane(*shallow, CPlane3d(1, 0, 0, -5), true);
    AddCrossingFace(*shallow);
    // The component is passed to Cut directly, so its plane comes first and not 33rd. The square
    // doesn't reach x = 5, and no segment results.
    EXPECT_TRUE(Cut(*shallow).empty());
}

TEST_F(SectionCutTest, ANodeThatCutsNothingGetsItsEmptyGeometryOnce)
{
    orlend::model::CSectionPlane* plane = AddPlane(Root(), m_keepBelow, true);
    AddFace({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
    tg::SectionCutBuilder builder(&Options());
    vlSmartPointer<Vor::tarvio::SectionCut> node;
    node.adopt(builder.BuildCutNode(plane));
    EXPECT_EQ(node->getSectionPlane(), plane);
    // The node is made in two steps: BuildCutNode sets its plane and bound, and BuildCutGeometry
    // fills in the lines later.
    EXPECT_FALSE(node->hasGeometry());
    // The bound: the component's box (the unit square at z = 1) flattened onto z = 2.
    const Vor::Math::vlAABox* bound = node->getBound();
    EXPECT_NEAR(bound->getMin()[2], 2.0f, 1e-6);
    EXPECT_NEAR(bound->getMax()[2], 2.0f, 1e-6);
    EXPECT_NEAR(bound->getMax()[0], 1.0f, 1e-6);

    builder.BuildCutGeometry(node.get());
    // Having cut nothing still counts as having geometry. The empty child tells a node that was
    // filled without result from one that has not been filled yet, so it need not be filled again.
    ASSERT_TRUE(node->hasGeometry());
    ASSERT_EQ(node->getChildCount(), 1u);
    auto* geometry = Vor::Sg::vlGeometry::dynamicCast(node->getChild(0));
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->getGeometryAttrCount(), 0u);
    EXPECT_EQ(builder.GetPointList()->getCount(), 0u) << "a fill leaves its lists empty";

    // With a crossing face the lines are one attribute of segment pairs.
    AddCrossingFace(Root());
    // A new node for the same plane. The first one has already been filled, before the crossing
    // face existed, and is left as it is.
    vlSmartPointer<Vor::tarvio::SectionCut> crossing;
    crossing.adopt(builder.BuildCutNode(plane));
    builder.BuildCutGeometry(crossing.get());
    auto* lines = Vor::Sg::vlGeometry::dynamicCast(crossing->getChild(0));
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->getGeometryAttrCount(), 1u);
    EXPECT_EQ(lines->getGeometryAttr(0)->getPrimitiveType(), Vor::Gfx::VL_GFX_DRAW_LINES);
    // The one crossing face gives one segment, which is one line of two vertices.
    EXPECT_EQ(lines->getGeometryAttr(0)->getPrimitiveCount(), 1u);
    EXPECT_EQ(VertexCountOf(lines), 2u);
}

TEST_F(SectionCutTest, TheModelGraphHangsClipCutAndSymbolsInTheComponentsNode)
{
    orlend::model::CSectionPlane* active = AddPlane(Root(), m_keepBelow, true);
    // This plane keeps x >= 3 and is not active, so it gets a symbol but neither a clip node nor a
    // cut.
    AddPlane(Root(), CPlane3d(1, 0, 0, -3), false);
    AddCrossingFace(Root());
    tg::ModelGraph graph;
    ASSERT_TRUE(graph.Attach(m_model.get()));
    vlSmartPointer<Vor::Sg::vlNode> held;
    held.adopt(graph.BuildComponentNode(&Root()));
    auto* node = Vor::Sg::vlGroup::dynamicCast(held.get());
    ASSERT_NE(node, nullptr);
    // The order of the children is fixed: the clip plane, the cut, and the group of symbols. The
    // checks below rely on these positions.
    ASSERT_EQ(node->getChildCount(), 3u);
    EXPECT_NE(Vor::tarvio::ClipPlane::dynamicCast(node->getChild(0)), nullptr);
    auto* cut = Vor::tarvio::SectionCut::dynamicCast(node->getChild(1));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->getSectionPlane(), active);
    // Building the component's node only hangs the empty cut in place. The graph doesn't call for
    // its lines at this point.
    EXPECT_FALSE(cut->hasGeometry()) << "filled at its first drawing";
    // Both planes' symbols, outside the clip plane.
    auto* symbols = Vor::Sg::vlGroup::dynamicCast(node->getChild(2));
    ASSERT_NE(symbols, nullptr);
    ASSERT_EQ(symbols->getChildCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i)
    {
        auto* transform = Vor::Sg::vlTransform::dynamicCast(symbols->getChild(i));
        ASSERT_NE(transform, nullptr);
        auto* plane = Vor::tarvio::SectionPlane::dynamicCast(transform->getChild(0));
        ASSERT_NE(plane, nullptr);
        // The symbols come in the order in which the planes were added, so the active plane is the
        // first of the two.
        EXPECT_EQ(plane->getSectionPlaneProperty().active, i == 0 ? 1 : 0);
    }
}

} // namespace
} // namespace scenegraph_tests
