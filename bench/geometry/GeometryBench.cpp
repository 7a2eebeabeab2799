// Inner-loop costs of the geometry value types: point transform, point equality and box
// growth. Each benchmark also reports how many heap allocations its loop made (counted by
// the replaced global operator new below); the value types must make none.

#include "geometry/CBoundingBox3d.h"
#include "geometry/CTransformation.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace
{

std::atomic<long> g_allocations{0};

} // namespace

// g++ sees the malloc in operator new and the free in operator delete after inlining and
// takes them for a mismatched pair; they are the matched pair of this replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
    {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{

using orlend::geometry::CBoundingBox3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CUnitVector3d;

// A fixed, cache-resident set of points so the loop measures arithmetic, not memory.
const std::vector<CPoint3d>& Points()
{
    static const std::vector<CPoint3d> points = []
    {
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> coordinate(-100, 100);
        std::vector<CPoint3d> result(1024);
        for (CPoint3d& p : result)
        {
            p.Set(coordinate(rng), coordinate(rng), coordinate(rng));
        }
        return result;
    }();
    return points;
}

// Runs the loop and reports the allocations made inside it per iteration.
template <typename Body>
void Measure(benchmark::State& state, Body body)
{
    const std::vector<CPoint3d>& points = Points();
    const long before = g_allocations.load();
    std::size_t i = 0;
    for (auto _ : state)
    {
        body(points[i & 1023], points[(i + 1) & 1023]);
        ++i;
    }
    state.counters["allocs"] = static_cast<double>(g_allocations.load() - before);
    state.SetItemsProcessed(state.iterations());
}

void BM_TransformPoint(benchmark::State& state)
{
    const CTransformation t =
        CTransformation::Rotation(CPoint3d(1, 2, 3), CUnitVector3d(1, 1, 1), 0.5) *
        CTransformation::UniformScaling(2);
    Measure(state, [&](const CPoint3d& p, const CPoint3d&) { benchmark::DoNotOptimize(t * p); });
}
BENCHMARK(BM_TransformPoint);

void BM_TransformPointIdentity(benchmark::State& state)
{
    const CTransformation t;
    Measure(state, [&](const CPoint3d& p, const CPoint3d&) { benchmark::DoNotOptimize(t * p); });
}
BENCHMARK(BM_TransformPointIdentity);

void BM_PointEquality(benchmark::State& state)
{
    Measure(state, [](const CPoint3d& p, const CPoint3d& q) { benchmark::DoNotOptimize(p == q); });
}
BENCHMARK(BM_PointEquality);

void BM_PointEqualityNear(benchmark::State& state)
{
    // Points equal on the first two axes: the slowest path through the test.
    Measure(state,
            [](const CPoint3d& p, const CPoint3d&)
            {
                const CPoint3d q(p.x + 0.0004, p.y - 0.0004, p.z + 0.0004);
                benchmark::DoNotOptimize(p == q);
            });
}
BENCHMARK(BM_PointEqualityNear);

void BM_BoxGrowth(benchmark::State& state)
{
    CBoundingBox3d box;
    Measure(state,
            [&](const CPoint3d& p, const CPoint3d&)
            {
                box.Add(p);
                benchmark::DoNotOptimize(box);
            });
}
BENCHMARK(BM_BoxGrowth);

// Shows that the counter sees allocations: one per iteration here.
void BM_CounterSelfCheck(benchmark::State& state)
{
    Measure(state,
            [](const CPoint3d& p, const CPoint3d&)
            {
                auto* copy = new CPoint3d(p);
                benchmark::DoNotOptimize(copy);
                delete copy;
            });
}
BENCHMARK(BM_CounterSelfCheck);

} // namespace

BENCHMARK_MAIN();
