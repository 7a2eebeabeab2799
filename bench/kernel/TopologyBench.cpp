// Building, writing and reading back the topology of a 200 x 200 grid of square faces
// (40401 vertices, 80400 edges, 40000 faces with their loops and 160000 edge uses), beside
// reading the same bytes with fread and making as many plain `new` allocations as the grid
// has entities, in the same run. Reported: entities per second, bytes per entity and the
// page faults of each pass (getrusage).

#include "kernel/CArchive.h"
#include "tests/kernel/TestObjects.h"
#include "tests/kernel/TopologyBuilders.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kGrid = 200;
// Vertices, edges, faces, loops and uses of the grid.
constexpr double kEntities = (kGrid + 1.0) * (kGrid + 1.0) + 2.0 * kGrid * (kGrid + 1.0) +
                             2.0 * kGrid * kGrid + 4.0 * kGrid * kGrid;

long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void Report(benchmark::State& state, long faults, size_t bytes)
{
    state.counters["entities/s"] = benchmark::Counter(
        kEntities * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["faults/pass"] =
        static_cast<double>(faults) / static_cast<double>(state.iterations());
    if (bytes != 0)
    {
        state.counters["bytes/entity"] = static_cast<double>(bytes) / kEntities;
        state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    }
}

const kerneltest::Bytes& GridBytes()
{
    static const kerneltest::Bytes bytes = []
    {
        kerneltest::Topology grid = kerneltest::BuildGrid(kGrid);
        return kerneltest::Store([&](orlend::mfc::CArchive& archive)
                                 { kerneltest::WriteFaces(archive, grid); });
    }();
    return bytes;
}

void BM_BuildGrid(benchmark::State& state)
{
    const long before = PageFaults();
    for (auto _ : state)
    {
        kerneltest::Topology grid = kerneltest::BuildGrid(kGrid);
        benchmark::DoNotOptimize(grid.faces.data());
    }
    Report(state, PageFaults() - before, 0);
}
BENCHMARK(BM_BuildGrid)->Unit(benchmark::kMillisecond);

void BM_WriteGrid(benchmark::State& state)
{
    kerneltest::Topology grid = kerneltest::BuildGrid(kGrid);
    size_t bytes = 0;
    const long before = PageFaults();
    for (auto _ : state)
    {
        bytes = kerneltest::Store([&](orlend::mfc::CArchive& archive)
                                  { kerneltest::WriteFaces(archive, grid); })
                    .size();
    }
    Report(state, PageFaults() - before, bytes);
}
BENCHMARK(BM_WriteGrid)->Unit(benchmark::kMillisecond);

void BM_ReadGrid(benchmark::State& state)
{
    const kerneltest::Bytes& bytes = GridBytes();
    const long before = PageFaults();
    for (auto _ : state)
    {
        kerneltest::Topology grid;
        kerneltest::Load(bytes, [&](orlend::mfc::CArchive& archive)
                         { grid = kerneltest::ReadFaces(archive); });
        benchmark::DoNotOptimize(grid.edges.data());
        state.PauseTiming();
        grid.Release();
        state.ResumeTiming();
    }
    Report(state, PageFaults() - before, bytes.size());
}
BENCHMARK(BM_ReadGrid)->Unit(benchmark::kMillisecond);

// The same bytes through fread from a temporary file (in the page cache after the first
// pass): the floor of any reader.
void BM_FreadSameBytes(benchmark::State& state)
{
    const kerneltest::Bytes& bytes = GridBytes();
    char path[] = "/tmp/topologybenchXXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0)
    {
        state.SkipWithError("mkstemp failed");
        return;
    }
    FILE* file = fdopen(descriptor, "w+b");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::vector<uint8_t> buffer(bytes.size());
    const long before = PageFaults();
    for (auto _ : state)
    {
        std::rewind(file);
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
    }
    Report(state, PageFaults() - before, bytes.size());
    std::fclose(file);
    unlink(path);
}
BENCHMARK(BM_FreadSameBytes)->Unit(benchmark::kMillisecond);

// As many plain allocations of an entity's typical size as the grid has entities.
void BM_PlainNew(benchmark::State& state)
{
    struct Block
    {
        char bytes[64];
    };
    std::vector<Block*> blocks(static_cast<size_t>(kEntities));
    const long before = PageFaults();
    for (auto _ : state)
    {
        for (Block*& block : blocks)
        {
            block = new Block;
        }
        benchmark::DoNotOptimize(blocks.data());
        state.PauseTiming();
        for (Block* block : blocks)
        {
            delete block;
        }
        state.ResumeTiming();
    }
    Report(state, PageFaults() - before, 0);
}
BENCHMARK(BM_PlainNew)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
