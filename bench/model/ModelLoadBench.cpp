// Loading a model file by path: a model whose root component holds a 708 x 708 grid of unit
// quad faces (501,264 faces, 1,003,944 edges, 502,681 vertices) is saved once through
// SaveToFile, then read back with LoadFromFile into a new model, beside fread of the same
// bytes from the same file in the same run. Reported per pass: MB/s, allocations, page faults
// (of all passes and of the first one, which is the only one that touches fresh memory: later
// passes reuse what the allocator kept of the pass before) and the peak resident memory as a
// multiple of the file size. The peak is reset before each pass through /proc/self/clear_refs;
// "peak" is the whole process's, "added peak" leaves out what was resident before the first
// pass (freed memory the allocator keeps stays resident, so the resident size before a later
// pass says nothing). The file is written by a child process, so the memory of building the
// grid is not counted.

#include "components/CComponent.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

using namespace orlend::model;

constexpr int kGrid = 708;

long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Resets the peak resident size to the present one.
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident size (VmHWM) in bytes; 0 when it cannot be read.
double PeakMemoryBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmHWM:", 0) == 0)
        {
            return std::stod(line.substr(6)) * 1024.0;
        }
    }
    return 0;
}

double ResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmRSS:", 0) == 0)
        {
            return std::stod(line.substr(6)) * 1024.0;
        }
    }
    return 0;
}

void SaveGridModel(const std::string& path)
{
    InitializeModelKernel();
    CTarvioModel model;
    UndoRecordingSuspender suspender;
    kerneltest::Topology grid = kerneltest::BuildGrid(kGrid);
    CComponent& root = *model.GetRootComponent();
    for (CEdge* edge : grid.edges)
    {
        root.Add(edge);
    }
    for (CFace* face : grid.faces)
    {
        root.Add(face);
    }
    // The root owns them now.
    grid.edges.clear();
    grid.faces.clear();
    std::_Exit(model.SaveToFile(orlend::utils::orlend_ustring(path.c_str())) ? 0 : 1);
}

// The grid's model, saved once by a child process so that the memory of building it is no
// part of this process's figures.
struct SavedGrid
{
    SavedGrid()
    {
        InitializeModelKernel();
        path = folder.File("grid.tvo");
        const pid_t child = ::fork();
        if (child == 0)
        {
            SaveGridModel(path);
        }
        int status = 0;
        saved = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                WEXITSTATUS(status) == 0;
        struct stat info
        {
        };
        if (saved && ::stat(path.c_str(), &info) == 0)
        {
            bytes = static_cast<size_t>(info.st_size);
        }
    }
    tarvio::testing::TempFolder folder;
    std::string path;
    bool saved = false;
    size_t bytes = 0;
};

SavedGrid& Saved()
{
    static SavedGrid grid;
    return grid;
}

// What one benchmark's passes add up to.
struct PassFigures
{
    long allocations = 0;
    long faults = 0;
    long firstPassFaults = -1;
    double peak = 0;
    // Resident before the first pass.
    double baseline = -1;

    void Begin()
    {
        if (baseline < 0)
        {
            baseline = ResidentBytes();
        }
        ResetPeakMemory();
        allocationsBefore = tarvio::testing::AllocationCount();
        faultsBefore = PageFaults();
    }
    void End()
    {
        allocations += tarvio::testing::AllocationCount() - allocationsBefore;
        const long passFaults = PageFaults() - faultsBefore;
        faults += passFaults;
        if (firstPassFaults < 0)
        {
            firstPassFaults = passFaults;
        }
        peak = std::max(peak, PeakMemoryBytes());
    }

    long allocationsBefore = 0;
    long faultsBefore = 0;
};

void Report(benchmark::State& state, size_t bytes, const PassFigures& figures)
{
    const double passes = static_cast<double>(state.iterations());
    const double file = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["file MB"] = file / 1e6;
    state.counters["allocs/pass"] = static_cast<double>(figures.allocations) / passes;
    state.counters["faults/pass"] = static_cast<double>(figures.faults) / passes;
    state.counters["first pass faults"] = static_cast<double>(figures.firstPassFaults);
    state.counters["peak MB"] = figures.peak / 1e6;
    state.counters["peak/file"] = figures.peak / file;
    state.counters["added peak MB"] = (figures.peak - figures.baseline) / 1e6;
    state.counters["added peak/file"] = (figures.peak - figures.baseline) / file;
}

void BM_LoadGridModel(benchmark::State& state)
{
    SavedGrid& grid = Saved();
    if (!grid.saved)
    {
        state.SkipWithError("the grid model was not saved");
        return;
    }
    PassFigures figures;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto model = std::make_unique<CTarvioModel>();
        figures.Begin();
        state.ResumeTiming();
        const bool loaded = model->LoadFromFile(orlend::utils::orlend_ustring(grid.path.c_str()));
        state.PauseTiming();
        figures.End();
        if (!loaded || model->GetLoadStatus() != CTarvioModel::kLoaded)
        {
            state.SkipWithError("the grid model did not load");
        }
        {
            UndoRecordingSuspender suspender;
            model.reset();
        }
        state.ResumeTiming();
    }
    Report(state, grid.bytes, figures);
}
// The read runs on a thread of its own: wall-clock time.
BENCHMARK(BM_LoadGridModel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same bytes of the same file through fread into one buffer: the floor of any reader.
void BM_FreadGridFile(benchmark::State& state)
{
    SavedGrid& grid = Saved();
    std::vector<uint8_t> buffer(grid.bytes);
    PassFigures figures;
    for (auto _ : state)
    {
        figures.Begin();
        FILE* file = std::fopen(grid.path.c_str(), "rb");
        if (file == nullptr)
        {
            state.SkipWithError("the grid file does not open");
            break;
        }
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
        std::fclose(file);
        figures.End();
    }
    Report(state, grid.bytes, figures);
}
BENCHMARK(BM_FreadGridFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
