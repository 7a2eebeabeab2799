// 100,000 square faces with a square hole each, tessellated through the face driver into a
// counting callback, beside the polygon tessellator fed the same contours directly: the
// difference is what walking the loops and uses costs. Reported: faces per second and
// triangles per face.

#include "geometry/CPolygonTesselator.h"
#include "kernel/FaceTesselator.h"
#include "tests/kernel/TopologyBuilders.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

using orlend::geometry::CPoint3d;

constexpr int kFaces = 100000;

// Keeps no geometry, only a running count of the vertices delivered. Report divides that count by
// three, so it relies on vertices arriving as separate triangles, three to each.
struct Counter : orlend::geometry::Tesselator::Callback
{
    void Begin() override {}
    void Vertex(const CPoint3d&) override { ++corners; }
    long corners = 0;
};

// Counts in the same way as Counter, but by overriding the driver's own virtual methods, so no
// separate callback object is needed.
struct CountingFaceTesselator : orlend::model::CFaceTesselator
{
    using CFaceTesselator::CFaceTesselator;
    void Begin() override {}
    void Vertex(const CPoint3d&) override { ++corners; }
    long corners = 0;
};

// The faces in rows of 1,000, each a unit square with a hole, and their contours.
struct Faces
{
    Faces()
    {
        for (int i = 0; i < kFaces; ++i)
        {
            // The remainder and the integer division come before the scaling: face 1234 gets x =
            // 234 * 2.0 = 468 and y = 1 * 2.0 = 2. The step of 2 leaves a gap of 1 between unit
            // squares.
            const double x = i % 1000 * 2.0;
            const double y = i / 1000 * 2.0;
            const std::vector<CPoint3d> outer = {
                {x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}};
            // Listed clockwise seen from +z, opposite to the outer square.
            const std::vector<CPoint3d> hole = {{x + 0.25, y + 0.25, 0},
                                                {x + 0.25, y + 0.75, 0},
                                                {x + 0.75, y + 0.75, 0},
                                                {x + 0.75, y + 0.25, 0}};
            kerneltest::BuildPolygonFace(topology, outer, {hole});
            contours.push_back({outer, hole});
        }
    }

    kerneltest::Topology topology;
    std::vector<std::vector<std::vector<CPoint3d>>> contours;
};

// Built on the first call and then shared, so both benchmarks work on the same coordinates. The
// object is never deleted, so no teardown runs at exit.
Faces& SharedFaces()
{
    static Faces* faces = new Faces;
    return *faces;
}

// Takes the corners summed over all passes. With 24 corners a face, 3 passes give 7,200,000, and
// dividing by 3, by 100,000 and by 3 passes yields 8 triangles per face.
void Report(benchmark::State& state, long corners)
{
    state.counters["faces/s"] =
        benchmark::Counter(static_cast<double>(kFaces) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["triangles/face"] =
        static_cast<double>(corners) / 3.0 / kFaces / static_cast<double>(state.iterations());
}

void BM_FaceTesselator(benchmark::State& state)
{
    // Fetched before the timed loop, so that building the faces is not measured.
    Faces& faces = SharedFaces();
    long corners = 0;
    for (auto _ : state)
    {
        for (const orlend::model::CFace* face : faces.topology.faces)
        {
            // A new object for each face starts its count at zero; its construction is timed, as
            // it is in the direct benchmark.
            CountingFaceTesselator tesselator(face);
            tesselator.Tesselate(nullptr, true, false);
            corners += tesselator.corners;
        }
    }
    Report(state, corners);
}

void BM_PolygonTesselatorDirect(benchmark::State& state)
{
    Faces& faces = SharedFaces();
    long corners = 0;
    for (auto _ : state)
    {
        for (const auto& face : faces.contours)
        {
            Counter counter;
            orlend::geometry::CPolygonTesselator tesselator;
            tesselator.BeginPolygon(&counter, false);
            // The ring has winding 1 and is filled; inside the hole the opposite contours sum to
            // 0, which is even, so it stays empty.
            tesselator.SetOddWinding();
            tesselator.SetNormal(0, 0, 1);
            for (const auto& contour : face)
            {
                tesselator.BeginContour();
                for (const CPoint3d& point : contour)
                {
                    tesselator.AddVertex(point);
                }
                tesselator.EndContour();
            }
            tesselator.EndPolygon();
            // Read only after EndPolygon, when the polygon's output is complete.
            corners += counter.corners;
        }
    }
    Report(state, corners);
}

BENCHMARK(BM_FaceTesselator)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PolygonTesselatorDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
