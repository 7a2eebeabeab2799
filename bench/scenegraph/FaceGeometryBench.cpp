// Bulk geometry of one face group: 100,000 convex quads (the polygon shortcut, fanned) and
// 10,000 square faces with a square hole (through the face tesselator), each built into the
// group's two side geometries. Beside it, in the same process and on the same fresh-heap
// footing, the polygon tessellator fed the same loops directly into a vector of bare float
// positions (36 bytes per triangle). Reported per triangle: new-allocations (operator new),
// heap bytes held by the built geometry (mallinfo2, arenas and mapped blocks), and triangles per
// second.

#include "geometry/CPolygonTesselator.h"
#include "kernel/CFace.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "platform/engine/VLSg/vlNode.h"
#include "scenegraph/FaceBuilder.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/AllocationCounter.h"
#include "velmoraext/FaceNodes.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <vector>

namespace
{

using orlend::geometry::CPoint3d;
using Vor::Core::vlSmartPointer;

using Loops = std::vector<std::vector<CPoint3d>>;

// The faces of one kind in rows of 1,000 and their loops.
struct Faces
{
    Faces(int count, bool holed)
    {
        for (int i = 0; i < count; ++i)
        {
            const double x = i % 1000 * 2.0;
            const double y = i / 1000 * 2.0;
            Loops loops = {{{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}}};
            if (holed)
            {
                loops.push_back({{x + 0.25, y + 0.25, 0},
                                 {x + 0.25, y + 0.75, 0},
                                 {x + 0.75, y + 0.75, 0},
                                 {x + 0.75, y + 0.25, 0}});
            }
            kerneltest::BuildPolygonFace(topology, loops[0], Loops(loops.begin() + 1, loops.end()));
            contours.push_back(loops);
        }
        list = Vor::tarvio::FaceList::_instantiateRef();
        for (const orlend::model::CFace* face : topology.faces)
        {
            list->append(face);
        }
    }

    kerneltest::Topology topology;
    std::vector<Loops> contours;
    vlSmartPointer<Vor::tarvio::FaceList> list;
};

Faces& Quads()
{
    static Faces* faces = new Faces(100000, false);
    return *faces;
}

Faces& Holed()
{
    static Faces* faces = new Faces(10000, true);
    return *faces;
}

// Bytes held in the heap's arenas and in blocks of their own mappings (the allocator maps
// large blocks apart from the arenas).
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void Report(benchmark::State& state, double triangles, double allocations, double bytes)
{
    const double iterations = static_cast<double>(state.iterations());
    state.counters["triangles/s"] =
        benchmark::Counter(triangles * iterations, benchmark::Counter::kIsRate);
    state.counters["allocs/triangle"] = allocations / (triangles * iterations);
    state.counters["bytes/triangle"] = bytes / (triangles * iterations);
    state.counters["bare bytes/triangle"] = 36;
}

void BulkGeometry(benchmark::State& state, Faces& faces)
{
    double triangles = 0;
    double allocations = 0;
    double bytes = 0;
    for (auto _ : state)
    {
        const long allocationsBefore = tarvio::testing::AllocationCount();
        const size_t heapBefore = HeapInUse();
        vlSmartPointer<Vor::tarvio::FaceGroup> group = Vor::tarvio::FaceGroup::_instantiateRef();
        group->setFaceList(faces.list);
        tarvio::graphics::BuildFaceGroupBulkGeometry(group);
        allocations += static_cast<double>(tarvio::testing::AllocationCount() - allocationsBefore);
        bytes += static_cast<double>(HeapInUse() - heapBefore);
        Vor::Sg::vlGeometry* front = group->getBulkGeometry(Vor::tarvio::FACE_SIDE_FRONT);
        triangles = front->getGeometryAttr(0)->getPrimitiveCount();
        state.PauseTiming();
        group = nullptr;
        state.ResumeTiming();
    }
    Report(state, triangles, allocations, bytes);
}

// The same loops straight into the polygon tessellator, collecting bare float positions.
struct Positions : orlend::geometry::Tesselator::Callback
{
    void Begin() override {}
    void Vertex(const CPoint3d& p) override
    {
        positions.push_back(static_cast<float>(p.x));
        positions.push_back(static_cast<float>(p.y));
        positions.push_back(static_cast<float>(p.z));
    }
    std::vector<float> positions;
};

void TesselatorDirect(benchmark::State& state, Faces& faces)
{
    double triangles = 0;
    double allocations = 0;
    double bytes = 0;
    for (auto _ : state)
    {
        const long allocationsBefore = tarvio::testing::AllocationCount();
        const size_t heapBefore = HeapInUse();
        auto* sink = new Positions;
        for (const Loops& loops : faces.contours)
        {
            orlend::geometry::CPolygonTesselator tesselator;
            tesselator.BeginPolygon(sink, false);
            tesselator.SetOddWinding();
            tesselator.SetNormal(0, 0, 1);
            for (const std::vector<CPoint3d>& loop : loops)
            {
                tesselator.BeginContour();
                for (const CPoint3d& point : loop)
                {
                    tesselator.AddVertex(point);
                }
                tesselator.EndContour();
            }
            tesselator.EndPolygon();
        }
        allocations += static_cast<double>(tarvio::testing::AllocationCount() - allocationsBefore);
        bytes += static_cast<double>(HeapInUse() - heapBefore);
        triangles = static_cast<double>(sink->positions.size()) / 9.0;
        state.PauseTiming();
        delete sink;
        state.ResumeTiming();
    }
    Report(state, triangles, allocations, bytes);
}

void BM_BulkGeometryQuads(benchmark::State& state)
{
    BulkGeometry(state, Quads());
}
void BM_TesselatorDirectQuads(benchmark::State& state)
{
    TesselatorDirect(state, Quads());
}
void BM_BulkGeometryHoled(benchmark::State& state)
{
    BulkGeometry(state, Holed());
}
void BM_TesselatorDirectHoled(benchmark::State& state)
{
    TesselatorDirect(state, Holed());
}

BENCHMARK(BM_BulkGeometryQuads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TesselatorDirectQuads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BulkGeometryHoled)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TesselatorDirectHoled)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    Vor::Core::vlSetDefaultMemoryPoolClassName("vlMallocMemoryPool");
    Vor::Core::vlRefVelmora(3710);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The faces stay with the process; the engine is released after their lists.
    Quads().list = nullptr;
    Holed().list = nullptr;
    Vor::Core::vlReleaseVelmora();
    return 0;
}
