// Loading a model file by path: a model whose root component holds a 708 x 708 grid of unit
// quad faces (501,264 faces, 1,003,944 edges, 502,681 vertices) is saved once through
// SaveToFile, then read back with LoadFromFile into a new model, beside fread of the same
// bytes from the same file in the same run. Reported per pass: MB/s, allocations, page faults
// and the peak resident memory as a multiple of the file size ("peak" the whole process's,
// "added peak" what the load added to the resident size before it; the peak is reset before
// each pass through /proc/self/clear_refs).
//
// BM_LoadGridModel loads in a new process each pass (forked before any load), as a viewer that
// opens a file does: every byte the load needs is fresh memory. BM_LoadGridModelAgain loads
// over and over in this process, so that later passes reuse the memory the allocators kept
// from the model before; its "added peak" counts from before its first pass. The file is
// written by a child process, so the memory of building the grid is not counted.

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
#include <chrono>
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

// What one pass measured.
struct PassResult
{
    double seconds = 0;
    long allocations = 0;
    long faults = 0;
    double peak = 0;
    double before = 0;
    bool loaded = false;
};

// Measures one pass of the body.
template <class Body>
PassResult MeasurePass(Body body)
{
    PassResult result;
    result.before = ResidentBytes();
    ResetPeakMemory();
    const long allocationsBefore = tarvio::testing::AllocationCount();
    const long faultsBefore = PageFaults();
    const auto start = std::chrono::steady_clock::now();
    result.loaded = body();
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.allocations = tarvio::testing::AllocationCount() - allocationsBefore;
    result.faults = PageFaults() - faultsBefore;
    result.peak = PeakMemoryBytes();
    return result;
}

// The figures of a benchmark's passes: sums, and the highest peaks.
struct PassFigures
{
    long allocations = 0;
    long faults = 0;
    double peak = 0;
    double addedPeak = 0;

    void Add(const PassResult& pass, double before)
    {
        allocations += pass.allocations;
        faults += pass.faults;
        peak = std::max(peak, pass.peak);
        addedPeak = std::max(addedPeak, pass.peak - before);
    }
};

void Report(benchmark::State& state, size_t bytes, const PassFigures& figures)
{
    const double passes = static_cast<double>(state.iterations());
    const double file = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["file MB"] = file / 1e6;
    state.counters["allocs/pass"] = static_cast<double>(figures.allocations) / passes;
    state.counters["faults/pass"] = static_cast<double>(figures.faults) / passes;
    state.counters["peak MB"] = figures.peak / 1e6;
    state.counters["peak/file"] = figures.peak / file;
    state.counters["added peak MB"] = figures.addedPeak / 1e6;
    state.counters["added peak/file"] = figures.addedPeak / file;
}

bool LoadInto(CTarvioModel& model, const std::string& path)
{
    return model.LoadFromFile(orlend::utils::orlend_ustring(path.c_str())) &&
           model.GetLoadStatus() == CTarvioModel::kLoaded;
}

void DestroyModel(std::unique_ptr<CTarvioModel>& model)
{
    UndoRecordingSuspender suspender;
    model.reset();
}

// One load in a forked child, whose figures come back through a pipe.
bool LoadInNewProcess(const std::string& path, PassResult& result)
{
    int channel[2];
    if (::pipe(channel) != 0)
    {
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(channel[0]);
        auto model = std::make_unique<CTarvioModel>();
        const PassResult pass = MeasurePass([&] { return LoadInto(*model, path); });
        const bool sent = ::write(channel[1], &pass, sizeof(pass)) == sizeof(pass);
        std::_Exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    const bool received =
        child > 0 && ::read(channel[0], &result, sizeof(result)) == sizeof(result);
    ::close(channel[0]);
    int status = 0;
    const bool exited = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                        WEXITSTATUS(status) == 0;
    return received && exited && result.loaded;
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
        PassResult pass;
        if (!LoadInNewProcess(grid.path, pass))
        {
            state.SkipWithError("the grid model did not load");
            break;
        }
        state.SetIterationTime(pass.seconds);
        figures.Add(pass, pass.before);
    }
    Report(state, grid.bytes, figures);
}
// The read runs on a thread of its own: wall-clock time of the load, measured in the child.
BENCHMARK(BM_LoadGridModel)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_LoadGridModelAgain(benchmark::State& state)
{
    SavedGrid& grid = Saved();
    if (!grid.saved)
    {
        state.SkipWithError("the grid model was not saved");
        return;
    }
    PassFigures figures;
    double before = -1;
    for (auto _ : state)
    {
        auto model = std::make_unique<CTarvioModel>();
        const PassResult pass = MeasurePass([&] { return LoadInto(*model, grid.path); });
        if (!pass.loaded)
        {
            state.SkipWithError("the grid model did not load");
        }
        state.SetIterationTime(pass.seconds);
        before = before < 0 ? pass.before : before;
        figures.Add(pass, before);
        DestroyModel(model);
    }
    Report(state, grid.bytes, figures);
}
BENCHMARK(BM_LoadGridModelAgain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The same bytes of the same file through fread into one buffer: the floor of any reader.
void BM_FreadGridFile(benchmark::State& state)
{
    SavedGrid& grid = Saved();
    std::vector<uint8_t> buffer(grid.bytes);
    PassFigures figures;
    for (auto _ : state)
    {
        const PassResult pass = MeasurePass(
            [&]
            {
                FILE* file = std::fopen(grid.path.c_str(), "rb");
                if (file == nullptr)
                {
                    return false;
                }
                benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
                std::fclose(file);
                return true;
            });
        if (!pass.loaded)
        {
            state.SkipWithError("the grid file does not open");
            break;
        }
        state.SetIterationTime(pass.seconds);
        figures.Add(pass, pass.before);
    }
    Report(state, grid.bytes, figures);
}
BENCHMARK(BM_FreadGridFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
