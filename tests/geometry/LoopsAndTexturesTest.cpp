/*
 * Checks small geometry containers: polygon loops packed into one vertex array, stretches along a
 * plane cut, and texture data attached to meshes and face sides. The tests fill the public fields
 * directly and then read them through the accessors, so they fix the index and ordering rules that
 * callers depend on.
 */
#include "geometry/CFacePlaneCut.h"
#include "geometry/CFaceTextureCoords.h"
#include "geometry/CPolygonLoops3d.h"
#include "geometry/MeshTextureEntry.h"
#include "tests/geometry/GeometryTestSupport.h"

#include <gtest/gtest.h>

namespace orlend::geometry
{
namespace
{

using testing::Near;

TEST(PolygonLoops3d, LoopAccessors)
{
    CPolygonLoops3d loops;
    for (uint32_t i = 0; i < 7; ++i)
    {
        loops.vertices.push_back({CPoint3d(i, 0, 0), CVector3d(0, 0, i), 100 + i});
    }
    // Each entry is the index one past a loop's last vertex. Loop 0 holds vertices 0 to 3 and loop
    // 1 holds 4 to 6, so vertex 0 of loop 1 is array element 4.
    loops.loopEnds = {4, 7};
    EXPECT_EQ(loops.LoopCount(), 2);
    EXPECT_EQ(loops.LoopVertexCount(0), 4);
    EXPECT_EQ(loops.LoopVertexCount(1), 3);
    EXPECT_TRUE(Near(loops.VertexPosition(1, 0), CPoint3d(4, 0, 0)));
    EXPECT_TRUE(Near(loops.VertexNormal(1, 2), CVector3d(0, 0, 6)));
    EXPECT_EQ(loops.VertexValue(0, 3), 103u);

    CPoint3d start;
    CPoint3d end;
    // An edge ends at the vertex of the same index and starts at the one before it. Edge 0 wraps
    // round, from vertex 6 to vertex 4, and the value returned is that of the end vertex, 104.
    EXPECT_EQ(loops.GetEdgeSegment(1, 0, start, end), 104u);
    EXPECT_TRUE(Near(start, CPoint3d(6, 0, 0)));
    EXPECT_TRUE(Near(end, CPoint3d(4, 0, 0)));
    EXPECT_EQ(loops.GetEdgeSegment(0, 2, start, end), 102u);
    EXPECT_TRUE(Near(start, CPoint3d(1, 0, 0)));
}

TEST(FacePlaneCut, StretchesAndContainment)
{
    CFacePlaneCut cut;
    cut.line = CLine3d(CPoint3d(1, 0, 0), CUnitVector3d(0, 1, 0));
    // The first two numbers are parameters on the cut line, giving y = 2 and y = 5 here. The third
    // is handed back by SegmentPoints.
    cut.stretches.push_back({2, 5, 7});
    CPoint3d a;
    CPoint3d b;
    EXPECT_EQ(cut.SegmentPoints(0, a, b), 7);
    EXPECT_TRUE(Near(a, CPoint3d(1, 2, 0)));
    EXPECT_TRUE(Near(b, CPoint3d(1, 5, 0)));

    // The first stretch is the container. Either may be given backwards, and an overhang of 0.0005
    // is tolerated while 0.002 is not.
    EXPECT_TRUE(IsStretchWithin({0, 10, 0}, {10, 2, 0}));
    EXPECT_TRUE(IsStretchWithin({0, 10, 0}, {-0.0005, 5, 0}));
    EXPECT_FALSE(IsStretchWithin({0, 10, 0}, {-0.002, 5, 0}));
    EXPECT_TRUE(IsStretchWithin({10, 0, 0}, {2, 3, 0}));
    EXPECT_FALSE(IsStretchWithin({2, 3, 0}, {0, 10, 0}));
}

TEST(MeshTextureEntry, DefaultsCopiesAndSameUse)
{
    MeshTextureEntry entry;
    EXPECT_EQ(entry.texture, nullptr);
    EXPECT_TRUE(entry.isAffine);
    EXPECT_TRUE(entry.placement.IsIdentity());
    for (const CInterval* axis : {&entry.bounds.x, &entry.bounds.y, &entry.bounds.z})
    {
        // Minimum above maximum marks the bounds as empty.
        EXPECT_EQ(axis->GetMin(), 1e30);
        EXPECT_EQ(axis->GetMax(), -1e30);
    }
    EXPECT_TRUE(entry.fileName.empty());

    entry.fileName = u"wood.png";
    MeshTextureEntry copy = entry;
    copy.fileName[0] = u'g';
    EXPECT_EQ(entry.fileName, u"wood.png");
    // The names now differ, wood.png against good.png, yet the entries still count as the same
    // use.
    EXPECT_TRUE(entry.IsSameUse(copy));

    // No CTexture lives at this address; it serves as a non-null pointer value to compare.
    auto* texture = reinterpret_cast<CTexture*>(&copy);
    copy.texture = texture;
    EXPECT_FALSE(entry.IsSameUse(copy));
    entry.texture = texture;
    entry.isAffine = false;
    copy.isAffine = false;
    entry.placement.m[2] = 0.5;
    // A placement difference of 5e-7 is accepted and 2e-6 is rejected.
    copy.placement.m[2] = 0.5 + 5e-7;
    EXPECT_TRUE(entry.IsSameUse(copy));
    copy.placement.m[2] = 0.5 + 2e-6;
    EXPECT_FALSE(entry.IsSameUse(copy));
}

TEST(FaceTextureCoords, SidesAnswerIndependently)
{
    CFaceTextureCoords coords;
    coords.front.flags = CFaceTextureCoords::kHasPlacement;
    coords.back.flags = CFaceTextureCoords::kHasVector;
    EXPECT_TRUE(coords.HasPlacement(true));
    EXPECT_FALSE(coords.HasPlacement(false));

    // The accessor returns a reference into the chosen side, with true for front and false for
    // back, so a write must not reach the other side.
    coords.GetInversePlacement(false).m[6] = 3;
    EXPECT_EQ(coords.back.inversePlacement.m[6], 3.0);
    EXPECT_EQ(coords.front.inversePlacement.m[6], 0.0);
    coords.GetVector(true)[1] = 2;
    EXPECT_EQ(coords.front.vector[1], 2.0);
    EXPECT_EQ(coords.back.vector[1], 0.0);
}

} // namespace
} // namespace orlend::geometry
