// Once the pools hold arrays, building, clipping and cutting a face's loop records every
// frame takes no memory from the heap. The executable links the allocation counter.

#include "geometry/CFacePlaneCut.h"
#include "geometry/CPolygonLoops3d.h"
#include "kernel/CFace.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{

using orlend::geometry::CFacePlaneCut;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPolygonLoops3d;

// One frame: every face built, clipped by two planes and cut by a third.
int DrawFrame(const std::vector<orlend::model::CFace*>& faces)
{
    int stretches = 0;
    for (orlend::model::CFace* face : faces)
    {
        CPolygonLoops3d loops(face, nullptr, false);
        bool clipped = false;
        if (!loops.ClipByPlane(CPlane3d(1, 0, 0, -1), clipped) ||
            !loops.ClipByPlane(CPlane3d(0, -1, 0, 9), clipped))
        {
            continue;
        }
        CFacePlaneCut cut;
        if (cut.BuildFromLoops(loops, CPlane3d(0, 1, 0, -5)))
        {
            stretches += cut.StretchCount();
        }
    }
    return stretches;
}

TEST(PolygonLoopsAllocation, WarmPoolsTakeNothingFromTheHeap)
{
    kerneltest::Topology topology;
    std::vector<orlend::model::CFace*> faces;
    for (int i = 0; i < 20; ++i)
    {
        faces.push_back(kerneltest::BuildPolygonFace(topology, kerneltest::Square(0, 10, i),
                                                     {kerneltest::Square(4, 6, i)}));
    }
    const int first = DrawFrame(faces);
    const long before = tarvio::testing::AllocationCount();
    int later = 0;
    for (int frame = 0; frame < 5; ++frame)
    {
        later += DrawFrame(faces);
    }
    EXPECT_EQ(tarvio::testing::AllocationCount() - before, 0);
    EXPECT_EQ(later, 5 * first);
    EXPECT_EQ(first, 40);
}

} // namespace
