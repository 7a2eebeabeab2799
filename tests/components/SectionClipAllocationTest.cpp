// Six section planes followed six instances deep, with every test of the stack, take no
// memory from the heap. The executable links the allocation counter.

#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "geometry/CTransformation.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using orlend::model::CSectionClipPlanes;
using orlend::model::CSectionPlane;

TEST(SectionClipAllocationTest, SixPlanesSixLevelsDeepDoNotAllocate)
{
    // The planes, the list and the stack itself are created before the counter is read, so their
    // own memory does not enter the result.
    std::vector<std::unique_ptr<CSectionPlane>> planes;
    for (int i = 0; i < 6; ++i)
    {
        planes.push_back(std::make_unique<CSectionPlane>());
        planes.back()->StorePlane(CPlane3d(0, 0, 1, double(i)));
    }
    const CTransformation step(CVector3d(1, 2, 3));
    auto clip = std::make_unique<CSectionClipPlanes>();

    // From here to the second reading the test must not allocate anything itself.
    const long before = tarvio::testing::AllocationCount();
    for (auto& plane : planes)
    {
        clip->PushSectionPlane(plane.get());
    }
    int kept = 0;
    for (int level = 0; level < 6; ++level)
    {
        clip->PushTransform(step);
        // Each level shifts z by 3, so on the first one the planes z + i >= 0 turn into z + i + 3
        // >= 0 and the point at z = 0 is kept. The results are added up and checked at the end,
        // which shows that the tests really ran against planes that keep something.
        kept += clip->IsPointKept(CPoint3d(0, 0, double(level))) ? 1 : 0;
        CPoint3d start(0, 0, -50);
        CPoint3d end(0, 0, 50);
        kept += clip->ClipSegment(start, end) ? 1 : 0;
        kept += static_cast<int>(clip->CoincidentPlaneMask(CPlane3d(0, 0, 1, 0)));
    }
    // Leaving the instances and removing the planes are part of the measured stretch, so popping
    // may not allocate either.
    for (int level = 0; level < 6; ++level)
    {
        clip->PopTransform();
    }
    for (size_t i = 0; i < planes.size(); ++i)
    {
        clip->PopSectionPlane();
    }
    EXPECT_EQ(tarvio::testing::AllocationCount() - before, 0);
    EXPECT_GT(kept, 0);
    EXPECT_TRUE(clip->IsEmpty());
}

} // namespace
