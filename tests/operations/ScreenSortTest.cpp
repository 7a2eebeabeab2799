// The screen sort of transparent faces: region codes, the eye-side rule, screen boxes cut
// at the near plane and the repair of the depth order.

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CImage.h"
#include "geometry/CPolygon2d.h"
#include "geometry/CTransformation.h"
#include "kernel/CFace.h"
#include "operations/CSimpleNNSSort.h"
#include "operations/CTransparencySorter.h"
#include "operations/SortRegionCodes.h"
#include "scenes/CViewDefinition.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace orlend;
using namespace orlend::model;
using geometry::CBoundingBox3d;
using geometry::CPoint2d;
using geometry::CPoint3d;
using geometry::CPolygon2d;
using geometry::CVector3d;

namespace
{

// Codes of one axis: below 1, above 2, inside 0.
constexpr int32_t X(int32_t v)
{
    return v;
}
constexpr int32_t Y(int32_t v)
{
    return v << 2;
}
constexpr int32_t Z(int32_t v)
{
    return v << 4;
}

// The eye at z = -10 looks along +z without perspective; the fake view's screen depth is
// the model z, its pixels a hundredth of a unit.
struct ScreenSortView
{
    explicit ScreenSortView(bool perspective = false)
    {
        definition.SetCameraEyeTargetUp(CPoint3d(0, 0, -10), CPoint3d(0, 0, 0), CVector3d(0, 1, 0));
        definition.SetPerspective(perspective);
        view.answers.viewDefinition = &definition;
    }
    std::vector<CDrawingElement*> Sort(const std::vector<CFace*>& faces)
    {
        CTransparencySorter sorter;
        sorter.Init(2, static_cast<int32_t>(faces.size()), &view);
        for (CFace* face : faces)
        {
            sorter.Add(face, nullptr);
        }
        return sorter.GetEntities();
    }
    scenes::CViewDefinition definition;
    tarvio::testing::FakeModelView view;
};

// A rectangle over x in [x0, x1], y in [y0, y1] whose depth is z0 + slope * (x - x0).
CFace* Slab(kerneltest::Topology& topology, double x0, double x1, double y0, double y1, double z0,
            double slope)
{
    const auto at = [&](double x, double y) { return CPoint3d(x, y, z0 + slope * (x - x0)); };
    CVector3d normal(-slope, 0, 1);
    normal.Normalize();
    return kerneltest::BuildPolygonFace(topology, {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)},
                                        {}, normal);
}

// The instance of the definition moved to (x, 2, z).
void PlaceAt(CComponentInstance& instance, CComponentDefinition& definition, double x, double z)
{
    instance.SetDefinition(&definition);
    geometry::CTransformation placement;
    placement.SetToTranslation(CVector3d(x, 2, z));
    instance.SetTransformation(placement);
}

// The drawing order of two entities, each given as a face or as an element.
std::vector<CDrawingElement*> SortPair(ScreenSortView& view, CDrawingElement* first,
                                       CDrawingElement* second)
{
    CTransparencySorter sorter;
    sorter.Init(2, 2, &view.view);
    for (CDrawingElement* entity : {first, second})
    {
        if (entity->GetEntityType() == etFace)
        {
            sorter.Add(static_cast<CFace*>(entity), nullptr);
        }
        else
        {
            sorter.Add(nullptr, entity);
        }
    }
    return sorter.GetEntities();
}

// A definition the test holds itself: never erased, so its elements and the managers its
// constructor made are freed here.
void FreeDefinition(CComponentDefinition& definition)
{
    definition.EraseAllEntities();
    definition.FreeOwnedParts();
}

CPolygon2d Outline(const std::vector<CPoint2d>& points)
{
    CPolygon2d polygon;
    for (const CPoint2d& p : points)
    {
        polygon.AddVertex(p);
    }
    return polygon;
}

} // namespace

TEST(ScreenSort, RegionCodesAndEyeSides)
{
    CBoundingBox3d box;
    box.Add(CPoint3d(0, 0, 0));
    box.Add(CPoint3d(1, 1, 0)); // flat in z
    struct Case
    {
        CPoint3d point;
        int32_t defaults;
        int32_t code;
    };
    const Case cases[] = {
        {{0.5, 0.5, 0}, 0, 0},
        {{0, 0.5, 0}, 0, X(1)},      // on the lower face: below
        {{0.0005, 0.5, 0}, 0, X(1)}, // within the tolerance of it
        {{1, 0.5, 0}, 0, X(2)},      // on the upper face: above
        {{2, -1, 0}, 0, X(2) | Y(1)},
        {{0.5, 0.5, 0}, Z(2), Z(2)},   // in the flat axis's plane: the default
        {{0.5, 0.5, 0.5}, Z(2), Z(2)}, // above the flat axis
        {{0.5, 0.5, -0.5}, Z(2), Z(1)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RegionCode(box, c.point, c.defaults), c.code)
            << c.point.x << " " << c.point.y << " " << c.point.z;
    }
    EXPECT_EQ(MirrorRegion(X(1) | Y(2) | Z(0)), X(2) | Y(1));
    EXPECT_EQ(MirrorRegion(0), 0);

    struct Side
    {
        int32_t eye;
        int32_t point;
        bool onEyeSide;
    };
    const Side sides[] = {
        {0, 0, true},
        {0, X(1), false},
        {X(1), X(1), true},
        {X(1), X(1) | Y(1), false}, // one axis out: only the same code
        {X(1), X(2), false},
        {X(1) | Y(2), X(1), true}, // two axes out: one of them shared, the other inside
        {X(1) | Y(2), Y(2), true},
        {X(1) | Y(2), X(1) | Z(1), false},
        {X(1) | Y(2), X(1) | Y(1), false},
        {X(1) | Y(2), X(2), false},
        {X(1) | Y(1) | Z(1), X(1), true}, // three axes: nothing on the far side
        {X(1) | Y(1) | Z(1), X(1) | Y(1), true},
        {X(1) | Y(1) | Z(1), X(1) | Y(2), false},
    };
    for (const Side& s : sides)
    {
        EXPECT_EQ(IsOnEyeSide(s.eye, s.point), s.onEyeSide) << s.eye << " " << s.point;
    }
}

TEST(ScreenSort, OutlineOverlapTests)
{
    const CPolygon2d square = Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // A vertex strictly inside.
    EXPECT_TRUE(OutlineHasVertexOf(square, true, Outline({{5, 5}, {20, 5}, {20, 20}})));
    // Apart, and touching along an edge from outside.
    EXPECT_FALSE(OutlineHasVertexOf(square, true, Outline({{20, 0}, {30, 0}, {30, 10}})));
    const CPolygon2d outside = Outline({{10, 0}, {20, 0}, {20, 10}, {10, 10}});
    EXPECT_FALSE(OutlineHasVertexOf(square, true, outside));
    EXPECT_FALSE(OutlineEdgesCross(square, Outline({{20, 0}, {30, 0}, {30, 10}})));
    // A vertex on an edge with an edge turning inwards.
    EXPECT_TRUE(OutlineHasVertexOf(square, true, Outline({{10, 5}, {5, 20}, {20, 20}})));
    // A cross of two bars: no vertex inside the other, only crossing edges.
    const CPolygon2d wide = Outline({{-5, 4}, {15, 4}, {15, 6}, {-5, 6}});
    const CPolygon2d tall = Outline({{4, -5}, {6, -5}, {6, 15}, {4, 15}});
    EXPECT_FALSE(OutlineHasVertexOf(wide, true, tall));
    EXPECT_FALSE(OutlineHasVertexOf(tall, true, wide));
    EXPECT_TRUE(OutlineEdgesCross(wide, tall));
    EXPECT_FALSE(OutlineHasVertexOf(CPolygon2d(), true, square));
}

TEST(ScreenSort, FacesBehindALongerFaceAreDrawnFirst)
{
    ScreenSortView view;
    kerneltest::Topology topology;
    // A face rising from depth 0 to 10 across x, and a small flat face at depth 8 over its
    // near end: the box depths put the small face nearer, the geometry behind.
    CFace* slope = Slab(topology, 0, 10, 0, 10, 0, 1);
    CFace* behind = Slab(topology, 1, 3, 2, 8, 8, 0);
    EXPECT_EQ(view.Sort({slope, behind}), (std::vector<CDrawingElement*>{behind, slope}));
    EXPECT_EQ(view.Sort({behind, slope}), (std::vector<CDrawingElement*>{behind, slope}));
    // Over the far end at depth 5 the flat face is in front: the depth order stands.
    CFace* front = Slab(topology, 7, 9, 2, 8, 5, 0);
    EXPECT_EQ(view.Sort({slope, front}), (std::vector<CDrawingElement*>{slope, front}));
    // Beside the slope on screen nothing is compared.
    CFace* aside = Slab(topology, 20, 22, 2, 8, 8, 0);
    EXPECT_EQ(view.Sort({slope, aside}), (std::vector<CDrawingElement*>{slope, aside}));
}

TEST(ScreenSort, ImagesAreComparedWithFacesThroughTheirFace)
{
    ScreenSortView view;
    kerneltest::Topology topology;
    // The picture's face: a 2 by 6 rectangle in its definition, placed flat by the image.
    CComponentDefinition picture;
    componenttest::AddPolygonFace(picture, {{0, 0, 0}, {2, 0, 0}, {2, 6, 0}, {0, 6, 0}},
                                  geometry::CPlane3d(0, 0, 1, 0));
    const auto imageAt = [&](CImage& image, double x, double z) { PlaceAt(image, picture, x, z); };
    const auto sort = [&](CDrawingElement* first, CDrawingElement* second)
    { return SortPair(view, first, second); };
    // As with a face there: behind the slope's near end the image is drawn first, in
    // either given order; over the far end it is in front and the depth order stands.
    CFace* slope = Slab(topology, 0, 10, 0, 10, 0, 1);
    CImage behind;
    imageAt(behind, 1, 8);
    EXPECT_EQ(sort(slope, &behind), (std::vector<CDrawingElement*>{&behind, slope}));
    EXPECT_EQ(sort(&behind, slope), (std::vector<CDrawingElement*>{&behind, slope}));
    CImage front;
    imageAt(front, 7, 5);
    EXPECT_EQ(sort(slope, &front), (std::vector<CDrawingElement*>{slope, &front}));
    // Two images in parallel planes, one behind the other: the farther is drawn first.
    CImage farther;
    imageAt(farther, 1, 9);
    EXPECT_EQ(sort(&behind, &farther), (std::vector<CDrawingElement*>{&farther, &behind}));
    FreeDefinition(picture);
}

TEST(ScreenSort, CoplanarAndCrossingFacesKeepTheirOrder)
{
    ScreenSortView view;
    kerneltest::Topology topology;
    // Overlapping faces in one plane facing the same way: equal boxes, kept as given (the
    // first given is the nearest of the tie, drawn last).
    CFace* a = Slab(topology, 0, 4, 0, 4, 5, 0);
    CFace* b = Slab(topology, 2, 6, 2, 6, 5, 0);
    EXPECT_EQ(view.Sort({a, b}), (std::vector<CDrawingElement*>{b, a}));
    EXPECT_EQ(view.Sort({b, a}), (std::vector<CDrawingElement*>{a, b}));
    // Two faces cutting through each other.
    CFace* up = Slab(topology, 0, 10, 0, 10, 0, 1);
    CFace* down = Slab(topology, 0, 10, 0, 10, 10, -1);
    EXPECT_EQ(view.Sort({up, down}), (std::vector<CDrawingElement*>{down, up}));
    EXPECT_EQ(view.Sort({down, up}), (std::vector<CDrawingElement*>{up, down}));
}

TEST(ScreenSort, NearPlaneCutsTheScreenBox)
{
    ScreenSortView view; // the near plane is z = -9
    kerneltest::Topology topology;
    // A wall in the plane y = 0 from depth -20 to 0: only the part beyond -9 counts.
    CFace* wall = kerneltest::BuildPolygonFace(
        topology, {{0, 0, -20}, {1, 0, -20}, {1, 0, 0}, {0, 0, 0}}, {}, CVector3d(0, -1, 0));
    // Wholly behind the near plane: never stored or drawn.
    CFace* hidden = kerneltest::BuildPolygonFace(
        topology, {{0, 0, -20}, {1, 0, -20}, {1, 0, -15}, {0, 0, -15}}, {}, CVector3d(0, -1, 0));
    CSimpleNNSSort sort(4, &view.view,
                        SortViewFrame{CPoint3d(0, 0, -10), geometry::CPlane3d(0, 0, 1, 10),
                                      geometry::CPlane3d(0, 0, 1, 9), false});
    sort.Add(wall, nullptr);
    sort.Add(hidden, nullptr);
    ASSERT_EQ(sort.GetItems().size(), 1u);
    const CSimpleNNSSort::Item& item = sort.GetItems()[0];
    EXPECT_TRUE(item.clippedByNear);
    EXPECT_NEAR(item.screenBox.z.GetMin(), -9.0, 1e-9);
    EXPECT_NEAR(item.screenBox.z.GetMax(), 0.0, 1e-9);
    EXPECT_NEAR(item.screenBox.x.GetMax(), 100.0, 1e-9);
    EXPECT_EQ(view.Sort({hidden, wall}), std::vector<CDrawingElement*>{wall});
    // More than the capacity is ignored.
    CSimpleNNSSort small(0, &view.view, SortViewFrame{});
    small.Add(wall, nullptr);
    EXPECT_TRUE(small.GetItems().empty());
}

TEST(ScreenSort, EveryFaceDrawnOnceAmongOverlappingSlopes)
{
    // Tilted strips overlapping in all directions: the pass ends (each face moves at most
    // once) and draws every face exactly once.
    for (const bool perspective : {false, true})
    {
        ScreenSortView view(perspective);
        kerneltest::Topology topology;
        std::mt19937 random(37);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<CFace*> faces;
        for (int k = 0; k < 30; ++k)
        {
            const double x0 = 8 * unit(random);
            const double y0 = 8 * unit(random);
            faces.push_back(Slab(topology, x0, x0 + 2 + 4 * unit(random), y0, y0 + 2,
                                 10 * unit(random), 2 * unit(random) - 1));
        }
        std::vector<CDrawingElement*> order = view.Sort(faces);
        ASSERT_EQ(order.size(), faces.size());
        std::sort(order.begin(), order.end());
        std::vector<CDrawingElement*> given(faces.begin(), faces.end());
        std::sort(given.begin(), given.end());
        EXPECT_EQ(order, given) << perspective;
    }
}

TEST(ScreenSort, InstancesBehindALongerInstanceAreDrawnFirst)
{
    ScreenSortView view;
    // A thin plank rising from depth 0 to about 10 across x, and a unit cube.
    CComponentDefinition plankDefinition;
    plankDefinition.Add(
        new componenttest::CTestElement(etEdge, componenttest::Box(0, 0, 0, 14, 10, 0.2)));
    CComponentDefinition cubeDefinition;
    cubeDefinition.Add(
        new componenttest::CTestElement(etEdge, componenttest::Box(0, 0, 0, 1, 1, 1)));
    CComponentInstance plank;
    plank.SetDefinition(&plankDefinition);
    plank.SetTransformation(geometry::CTransformation::Rotation(
        CPoint3d(0, 0, 0), geometry::CUnitVector3d(0, 1, 0), -M_PI / 4));
    const auto cubeAt = [&](CComponentInstance& cube, double x, double z)
    { PlaceAt(cube, cubeDefinition, x, z); };
    const auto sort = [&](CDrawingElement* first, CDrawingElement* second)
    { return SortPair(view, first, second); };
    // Behind the plank's near end, though nearer by its box: drawn before the plank.
    CComponentInstance behind;
    cubeAt(behind, 1, 6);
    EXPECT_EQ(sort(&plank, &behind), (std::vector<CDrawingElement*>{&behind, &plank}));
    EXPECT_EQ(sort(&behind, &plank), (std::vector<CDrawingElement*>{&behind, &plank}));
    // In front of its far end: the depth order stands.
    CComponentInstance front;
    cubeAt(front, 7, 1);
    EXPECT_EQ(sort(&plank, &front), (std::vector<CDrawingElement*>{&plank, &front}));
    FreeDefinition(plankDefinition);
    FreeDefinition(cubeDefinition);
}

TEST(ScreenSort, InstancesBehindAFaceAreDrawnBeforeIt)
{
    ScreenSortView view;
    kerneltest::Topology topology;
    // A triangle rising from its near apex at depth 0 to depth 10.
    CVector3d normal(-1, 0, 1);
    normal.Normalize();
    CFace* triangle =
        kerneltest::BuildPolygonFace(topology, {{0, 5, 0}, {10, 0, 10}, {10, 10, 10}}, {}, normal);
    const auto sort = [&](CComponentDefinition& definition)
    {
        CComponentInstance box;
        box.SetDefinition(&definition);
        CTransparencySorter sorter;
        sorter.Init(2, 2, &view.view);
        sorter.Add(triangle, nullptr);
        sorter.Add(nullptr, &box);
        const std::vector<CDrawingElement*> order = sorter.GetEntities();
        return order == std::vector<CDrawingElement*>{&box, triangle};
    };
    // A box behind the apex, nearer by its screen box: drawn first.
    CComponentDefinition behind;
    behind.Add(new componenttest::CTestElement(etEdge, componenttest::Box(-1, 4.5, 6, 3, 5.5, 7)));
    EXPECT_TRUE(sort(behind));
    // A box in front of the far end: drawn after the triangle.
    CComponentDefinition front;
    front.Add(new componenttest::CTestElement(etEdge, componenttest::Box(7, 4.5, 1, 9, 5.5, 2)));
    EXPECT_FALSE(sort(front));
    FreeDefinition(behind);
    FreeDefinition(front);
}

TEST(ScreenSort, OverlappingQuadsFollowARayCastOracle)
{
    // Random sloped quads that never cross each other. Wherever two overlap on screen, a ray
    // from the eye (along +z) meets the nearer one first, so that one must be drawn later.
    struct Quad
    {
        double x0, x1, y0, y1, z0, slope;
        double DepthAt(double x) const { return z0 + slope * (x - x0); }
    };
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int compared = 0;
    for (int round = 0; round < 40; ++round)
    {
        std::vector<Quad> quads;
        while (quads.size() < 8)
        {
            const double x0 = 6 * unit(random);
            const double y0 = 6 * unit(random);
            const Quad q{x0,
                         x0 + 2 + 2 * unit(random),
                         y0,
                         y0 + 2 + 2 * unit(random),
                         10 * unit(random),
                         unit(random) - 0.5};
            const bool crosses = std::any_of(
                quads.begin(), quads.end(),
                [&](const Quad& other)
                {
                    const double lo = std::max(q.x0, other.x0);
                    const double hi = std::min(q.x1, other.x1);
                    if (lo >= hi || std::max(q.y0, other.y0) >= std::min(q.y1, other.y1))
                    {
                        return false;
                    }
                    const double a = q.DepthAt(lo) - other.DepthAt(lo);
                    const double b = q.DepthAt(hi) - other.DepthAt(hi);
                    return a * b <= 0.0 || std::fabs(a) < 0.05 || std::fabs(b) < 0.05;
                });
            if (!crosses)
            {
                quads.push_back(q);
            }
        }
        ScreenSortView view;
        kerneltest::Topology topology;
        std::vector<CFace*> faces;
        for (const Quad& q : quads)
        {
            faces.push_back(Slab(topology, q.x0, q.x1, q.y0, q.y1, q.z0, q.slope));
        }
        const std::vector<CDrawingElement*> order = view.Sort(faces);
        ASSERT_EQ(order.size(), faces.size());
        const auto drawnAt = [&](size_t k)
        { return std::find(order.begin(), order.end(), faces[k]) - order.begin(); };
        for (size_t i = 0; i < quads.size(); ++i)
        {
            for (size_t j = i + 1; j < quads.size(); ++j)
            {
                const double lo = std::max(quads[i].x0, quads[j].x0);
                const double hi = std::min(quads[i].x1, quads[j].x1);
                if (lo >= hi ||
                    std::max(quads[i].y0, quads[j].y0) >= std::min(quads[i].y1, quads[j].y1))
                {
                    continue;
                }
                const double x = 0.5 * (lo + hi);
                const bool iNearer = quads[i].DepthAt(x) < quads[j].DepthAt(x);
                EXPECT_EQ(drawnAt(iNearer ? i : j) > drawnAt(iNearer ? j : i), true)
                    << "round " << round << ": quads " << i << " and " << j;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 20);
}
