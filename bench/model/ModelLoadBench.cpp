// Loading a model file by path: a model whose root component holds a 708 x 708 grid of unit
// quad faces (501,264 faces, 1,003,944 edges, 502,681 vertices) is saved once through
// SaveToFile, then read back with LoadFromFile into a new model, beside fread of the same
// bytes from the same file in the same run. Reported per pass: MB/s, allocations, page faults
// and the peak resident memory over the pass as a multiple of the file size (the peak is
// reset before each pass through /proc/self/clear_refs; "added" leaves out what was resident
// before the pass). The file is written by a child process, so the memory of building the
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

void Report(benchmark::State& state, size_t bytes, long allocations, long faults, double peak,
            double resident)
{
    const double passes = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["file MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["allocs/pass"] = static_cast<double>(allocations) / passes;
    state.counters["faults/pass"] = static_cast<double>(faults) / passes;
    state.counters["peak MB"] = peak / 1e6;
    state.counters["peak/file"] = peak / static_cast<double>(bytes);
    state.counters["added peak/file"] = (peak - resident) / static_cast<double>(bytes);
}

void BM_LoadGridModel(benchmark::State& state)
{
    SavedGrid& grid = Saved();
    if (!grid.saved)
    {
        state.SkipWithError("the grid model was not saved");
        return;
    }
    long allocations = 0;
    long faults = 0;
    double peak = 0;
    double resident = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto model = std::make_unique<CTarvioModel>();
        resident = ResidentBytes();
        ResetPeakMemory();
        const long allocationsBefore = tarvio::testing::AllocationCount();
        const long faultsBefore = PageFaults();
        state.ResumeTiming();
        const bool loaded = model->LoadFromFile(orlend::utils::orlend_ustring(grid.path.c_str()));
        state.PauseTiming();
        allocations += tarvio::testing::AllocationCount() - allocationsBefore;
        faults += PageFaults() - faultsBefore;
        peak = std::max(peak, PeakMemoryBytes());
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
    Report(state, grid.bytes, allocations, faults, peak, resident);
}
// The read runs on a thread of its own: wall-clock time.
BENCHMARK(BM_LoadGridModel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same bytes of the same file through fread into one buffer: the floor of any reader.
void BM_FreadGridFile(benchmark::State& state)
{
    SavedGrid& grid = Saved();
    std::vector<uint8_t> buffer(grid.bytes);
    long allocations = 0;
    long faults = 0;
    double peak = 0;
    double resident = 0;
    for (auto _ : state)
    {
        resident = ResidentBytes();
        ResetPeakMemory();
        const long allocationsBefore = tarvio::testing::AllocationCount();
        const long faultsBefore = PageFaults();
        FILE* file = std::fopen(grid.path.c_str(), "rb");
        if (file == nullptr)
        {
            state.SkipWithError("the grid file does not open");
            break;
        }
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
        std::fclose(file);
        allocations += tarvio::testing::AllocationCount() - allocationsBefore;
        faults += PageFaults() - faultsBefore;
        peak = std::max(peak, PeakMemoryBytes());
    }
    Report(state, grid.bytes, allocations, faults, peak, resident);
}
BENCHMARK(BM_FreadGridFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
