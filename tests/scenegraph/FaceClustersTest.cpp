// Face clusters: slab counts per axis from the component box, the grid cell size from the
// model box, the stack a face normal chooses, the slab and cell of a centroid, iteration,
// and clustered geometry holding every triangle of the bulk geometry.

#include "scenegraph/FaceClusters.h"

#include "geometry/CBoundingBox3d.h"
#include "scenegraph/FaceBuilder.h"
#include "tests/scenegraph/BuilderTestSupport.h"

#include <string>

namespace scenegraph_tests
{
namespace
{

using orlend::geometry::CBoundingBox3d;
using orlend::geometry::CPoint3d;
using tarvio::graphics::FaceClusters;
using tarvio::graphics::FaceVertex;
using Vor::Math::vlVec3f;

CBoundingBox3d Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return CBoundingBox3d(CPoint3d(x0, y0, z0), CPoint3d(x1, y1, z1));
}

// One triangle whose centroid is the point.
std::vector<FaceVertex> TriangleAround(float x, float y, float z)
{
    std::vector<FaceVertex> vertices(3);
    const float offsets[3][2] = {{-0.25f, -0.25f}, {0.5f, 0.0f}, {-0.25f, 0.25f}};
    for (int i = 0; i < 3; ++i)
    {
        vertices[static_cast<size_t>(i)] =
            FaceVertex{{x + offsets[i][0], y + offsets[i][1], z}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    }
    return vertices;
}

// Where the clusters put each bucket's faces: (axis, slab, bucket) of every non-empty one.
struct Placement
{
    size_t axis;
    size_t slab;
    size_t bucket;
    size_t vertices;
};
std::vector<Placement> Placements(const FaceClusters& clusters)
{
    std::vector<Placement> found;
    for (size_t a = 0; a < 3; ++a)
    {
        const auto& slabs = clusters.GetAxes()[a].slabs;
        for (size_t s = 0; s < slabs.size(); ++s)
        {
            for (size_t b = 0; b < slabs[s].buckets.size(); ++b)
            {
                if (!slabs[s].buckets[b].empty())
                {
                    found.push_back({a, s, b, slabs[s].buckets[b].size()});
                }
            }
        }
    }
    return found;
}

struct SlabRow
{
    const char* name;
    CBoundingBox3d component;
    size_t slabs[3];
    // Cells along u of the z stack's slabs; 0 leaves them unchecked.
    int zCells = 0;
};

const SlabRow kSlabs[] = {
    // t = min(70.71 / 35, 70 / 4) = 2.02: 70 / 2.02 rounds to 35 along x, 10 / 2.02 to 5.
    {"Long70By10By0", Box(0, 0, 0, 70, 10, 0), {35, 5, 1}},
    // t = 3.46 / 35: 2 / t rounds to 20.
    {"Cube", Box(-1, -1, -1, 1, 1, 1), {20, 20, 20}},
    // t = 14.14 / 35: 10 / t rounds to 25; no extent along z, one slab.
    {"FlatSquare", Box(0, 0, 0, 10, 10, 0), {25, 25, 1}},
    // At least four slabs along an extended axis: t = min(2.86, 1 / 4) along y.
    {"Thin", Box(0, 0, 0, 100, 1, 0), {35, 4, 1}},
    // No extent: one slab per axis instead of a division by zero.
    {"Point", Box(3, 4, 5, 3, 4, 5), {1, 1, 1}},
    {"Empty", CBoundingBox3d(), {1, 1, 1}},
    // The model's cell size of 12.5 would give 80 cells per side for a component this much
    // larger than the model (a definition placed small); the grid stops at 64.
    {"FarLargerThanTheModel", Box(0, 0, 0, 1000, 1000, 0), {25, 25, 1}, 64},
    {"ModelSized", Box(0, 0, 0, 100, 100, 0), {25, 25, 1}, 8},
};

class ClusterSlabs : public ::testing::TestWithParam<SlabRow>
{
};

TEST_P(ClusterSlabs, FollowTheComponentBox)
{
    FaceClusters clusters;
    clusters.Init(GetParam().component, Box(0, 0, 0, 100, 100, 10));
    for (size_t axis = 0; axis < 3; ++axis)
    {
        EXPECT_EQ(clusters.GetAxes()[axis].slabs.size(), GetParam().slabs[axis]) << axis;
        for (const tarvio::graphics::FaceClusterSlab& slab : clusters.GetAxes()[axis].slabs)
        {
            EXPECT_GE(slab.nu, 1);
            EXPECT_GE(slab.nv, 1);
            EXPECT_LE(slab.nu * slab.nv, 64 * 64);
            EXPECT_TRUE(slab.buckets.empty());
            if (axis == 2 && GetParam().zCells > 0)
            {
                EXPECT_EQ(slab.nu, GetParam().zCells);
                EXPECT_EQ(slab.nv, GetParam().zCells);
            }
        }
    }
    // A face still finds a bucket.
    clusters.Add(TriangleAround(3, 4, 5), vlVec3f(0, 0, 1));
    EXPECT_EQ(Placements(clusters).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, ClusterSlabs, ::testing::ValuesIn(kSlabs),
                         [](const ::testing::TestParamInfo<SlabRow>& row)
                         { return std::string(row.param.name); });

struct CellSizeRow
{
    const char* name;
    CBoundingBox3d model;
    float size;
};

const CellSizeRow kCellSizes[] = {
    {"AllZero", Box(1, 1, 1, 1, 1, 1), 1.0f},
    {"Empty", CBoundingBox3d(), 1.0f},
    {"Line", Box(0, 0, 0, 80, 0, 0), 10.0f},
    {"FlatInOneDirection", Box(0, 0, 0, 64, 0, 64), 8.0f},
    {"MedianQuarterBelowEighth", Box(0, 0, 0, 64, 8, 1), 2.0f},
    {"ThirtySecondBound", Box(0, 0, 0, 64, 4, 1), 2.0f},
    {"EighthBound", Box(0, 0, 0, 64, 60, 1), 8.0f},
};

class ClusterCellSizes : public ::testing::TestWithParam<CellSizeRow>
{
};

TEST_P(ClusterCellSizes, FollowTheModelBox)
{
    EXPECT_FLOAT_EQ(FaceClusters::ClusterCellSize(GetParam().model), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Rows, ClusterCellSizes, ::testing::ValuesIn(kCellSizes),
                         [](const ::testing::TestParamInfo<CellSizeRow>& row)
                         { return std::string(row.param.name); });

TEST(FaceClusters, CellIndexClampsToTheGridAndCountsBoundariesUpward)
{
    struct Case
    {
        float p;
        float size;
        int count;
        int cell;
    };
    const Case cases[] = {{-1, 2, 4, 0},   {0, 2, 4, 0},   {1.9f, 2, 4, 0}, {2, 2, 4, 1},
                          {7.9f, 2, 4, 3}, {100, 2, 4, 3}, {-3, -2, 4, 1},  {5, 2, 1, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(FaceClusters::CellIndex(c.p, c.size, c.count), c.cell)
            << c.p << " " << c.size << " " << c.count;
    }
}

TEST(FaceClusters, FacesGoToTheStackSlabAndCellOfTheirNormalAndCentroid)
{
    FaceClusters clusters;
    clusters.Init(Box(0, 0, 0, 8, 8, 0), Box(0, 0, 0, 8, 8, 0));
    ASSERT_EQ(clusters.GetAxes()[0].slabs.size(), 25u);
    ASSERT_EQ(clusters.GetAxes()[2].slabs.size(), 1u) << "a flat component: one z slab";

    // Pointing along z, spread over the one slab's grid (cell size 1 of the 8 x 8 model).
    clusters.Add(TriangleAround(0.5f, 0.5f, 0), vlVec3f(0, 0, 1));
    clusters.Add(TriangleAround(6.5f, 2.5f, 0), vlVec3f(0, 0, -1));
    // Equal x and y, smaller z: the x stack, in its first slab (the centroid is at x = 0).
    clusters.Add(TriangleAround(0, 4, 0), vlVec3f(0.6f, 0.6f, 0.2f));
    const std::vector<Placement> placed = Placements(clusters);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].axis, 0u);
    EXPECT_EQ(placed[0].slab, 0u);
    const tarvio::graphics::FaceClusterSlab& z = clusters.GetAxes()[2].slabs[0];
    ASSERT_EQ(z.nu, 8);
    ASSERT_EQ(z.nv, 8);
    // The z frame's first cross axis is y, the second x.
    EXPECT_EQ(placed[1].axis, 2u);
    EXPECT_EQ(placed[1].bucket, 0u);
    EXPECT_EQ(placed[2].axis, 2u);
    EXPECT_EQ(placed[2].bucket, static_cast<size_t>(2 + 6 * 8));

    // Iteration visits exactly the allocated buckets in the same order, null when empty.
    size_t visited = 0;
    size_t filled = 0;
    for (auto it = clusters.begin(); it != clusters.end(); ++it)
    {
        ++visited;
        if (*it != nullptr)
        {
            EXPECT_EQ((*it)->size(), placed[filled].vertices);
            ++filled;
        }
    }
    EXPECT_EQ(filled, 3u);
    // The x slab's grid is 8 by 1 (no extent along z), the z slab's 8 by 8.
    EXPECT_EQ(visited, 8u + 8u * 8u);
}

TEST(FaceClusters, ACentroidOnASlabBoundaryBelongsToTheSlabAbove)
{
    FaceClusters clusters;
    // Along z: extent 4, t = min(diagonal / 35, 1): slabs of exactly 1 would need
    // diagonal / 35 >= 1, so the box is long in x.
    clusters.Init(Box(0, 0, 0, 140, 0, 4), Box(0, 0, 0, 140, 0, 4));
    const auto& z = clusters.GetAxes()[2];
    ASSERT_EQ(z.slabs.size(), 4u);
    ASSERT_FLOAT_EQ(z.slabThickness, 1.0f);
    std::vector<FaceVertex> face = TriangleAround(0, 0, 2);
    clusters.Add(face, vlVec3f(0, 0, 1));
    const std::vector<Placement> placed = Placements(clusters);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].axis, 2u);
    EXPECT_EQ(placed[0].slab, 2u);
}

using ClusteredGeometry = BuilderTest;

TEST_F(ClusteredGeometry, HoldsEveryTriangleOfTheBulkGeometryInClusters)
{
    std::vector<orlend::model::CFace*> faces;
    for (int i = 0; i < 4; ++i)
    {
        faces.push_back(AddFace(kerneltest::Square(3.0 * i, 3.0 * i + 2)));
    }
    faces.push_back(AddFace(kerneltest::Square(0, 10, 5), {kerneltest::Square(3, 6, 5)}));
    tarvio::graphics::FaceBuilder builder(&Root());
    for (orlend::model::CFace* face : faces)
    {
        builder.AddFace(face);
    }
    Vor::Core::vlSmartPointer<Vor::Sg::vlNode> root;
    root.adopt(builder.Build());
    auto* group =
        Vor::tarvio::FaceGroup::dynamicCast(Vor::Sg::vlGroup::dynamicCast(root)->getChild(0));
    ASSERT_NE(group, nullptr);
    tarvio::graphics::BuildFaceGroupBulkGeometry(group);
    tarvio::graphics::BuildFaceGroupClusteredGeometry(group, Box(0, 0, 0, 11, 11, 5),
                                                      Box(0, 0, 0, 11, 11, 5));
    ASSERT_TRUE(group->hasClusteredGeometry());
    Vor::Sg::vlGroup* front = group->getClusteredGeometry(Vor::tarvio::FACE_SIDE_FRONT);
    Vor::Sg::vlGroup* back = group->getClusteredGeometry(Vor::tarvio::FACE_SIDE_BACK);
    ASSERT_GE(front->getChildCount(), 2u);
    ASSERT_EQ(back->getChildCount(), front->getChildCount());
    unsigned clustered = 0;
    for (uint32_t i = 0; i < front->getChildCount(); ++i)
    {
        auto* geometry = Vor::Sg::vlGeometry::dynamicCast(front->getChild(i));
        ASSERT_NE(geometry, nullptr);
        EXPECT_EQ(DrawnVertexCountOf(geometry) % 3, 0u);
        EXPECT_EQ(DrawnVertexCountOf(geometry),
                  DrawnVertexCountOf(Vor::Sg::vlGeometry::dynamicCast(back->getChild(i))));
        clustered += DrawnVertexCountOf(geometry);
    }
    EXPECT_EQ(clustered, DrawnVertexCountOf(group->getBulkGeometry(Vor::tarvio::FACE_SIDE_FRONT)));
}

} // namespace
} // namespace scenegraph_tests
