// The point visitors on their own (the loop walks that call them are tested with loops).

#include "kernel/PointProcs.h"

#include "geometry/CTransformation.h"

#include <gtest/gtest.h>

namespace kerneltest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CBoundingBox3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;

TEST(PointProcs, AccumulateExtentsTransformsBeforeAdding)
{
    CBoundingBox3d box;
    CTransformation shift;
    shift.SetToTranslation(CVector3d(10, 0, 0));
    CAccumulateExtents extents(&box, &shift);
    EXPECT_TRUE(extents.Visit(CPoint3d(0, 0, 0)));
    EXPECT_TRUE(extents.Visit(CPoint3d(1, 2, 3)));
    // The shifted points are (10, 0, 0) and (11, 2, 3). A minimum of 10 also shows that the
    // default box starts empty: had it held the origin, the minimum would be 0.
    EXPECT_DOUBLE_EQ(box.x.GetMin(), 10);
    EXPECT_DOUBLE_EQ(box.x.GetMax(), 11);
    EXPECT_DOUBLE_EQ(box.z.GetMax(), 3);
}

TEST(PointProcs, DistanceFromLineKeepsTheLargest)
{
    // The two points define an endless line: x = 5 and x = -3 lie outside the stretch from 0 to 1
    // and still measure 0.
    CDistanceFromLineProc onLine(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
    onLine.Visit(CPoint3d(5, 0, 0));
    onLine.Visit(CPoint3d(-3, 0, 0));
    EXPECT_EQ(onLine.GetMaxDistance(), 0.0);
    // The distance is sqrt(3² + 4²) = 5; the next point, only 1 away, must not lower it.
    onLine.Visit(CPoint3d(2, 3, 4));
    onLine.Visit(CPoint3d(2, 1, 0));
    EXPECT_DOUBLE_EQ(onLine.GetMaxDistance(), 5.0);
}

TEST(PointProcs, CornersMeasureFromTheFirstPoint)
{
    CCornersProc corners(CVector3d(1, 0, 0), CVector3d(0, 1, 0));
    corners.Visit(CPoint3d(1, 1, 0));
    corners.Visit(CPoint3d(3, 0, 0));
    corners.Visit(CPoint3d(0, 4, 0));
    // Relative to the first point, the offsets run from -1 to 2 and from -1 to 3, giving 3 and 4.
    EXPECT_DOUBLE_EQ(corners.GetExtent1(), 3.0);
    EXPECT_DOUBLE_EQ(corners.GetExtent2(), 4.0);
    // Each corner combines the extremes of both directions, so neither has to be a visited point.
    EXPECT_EQ(corners.GetMinCorner(), CPoint3d(0, 0, 0));
    EXPECT_EQ(corners.GetMaxCorner(), CPoint3d(3, 4, 0));
}

} // namespace
} // namespace kerneltest
