// Building, saving and loading a model of nested groups: the root places group 1, each group
// places the next, the last holds one guide point. Building and saving run in a new process
// per pass (time per level of each, at 10^4 and 10^5 levels). The model is saved by path once
// per depth of the load rows (500 and 1000 levels: the loader refuses a model nested deeper
// than kMaxComponentNesting), then each load pass runs in a new process (forked before any
// load), as a viewer that opens a file does. Reported per depth: the load's time per level
// (the same at both depths when the load is linear in the nesting), allocations, the peak
// resident memory that the load added, as a multiple of the file size, and the time per level
// of closing the loaded model (destroying it, as a viewer does when the file is closed). The
// peak is reset before the load through /proc/self/clear_refs.

#include "bench/support/ChildProcess.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CConstructionPoint.h"
#include "components/CDefinitionList.h"
#include "components/ComponentNesting.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace
{

using namespace orlend::model;

using benchsupport::StatusBytes;

struct SaveTimes
{
    double build = 0;
    double save = 0;
    bool saved = false;
};

// Builds the chain from the outside in, as a user nesting groups does, saves it by path and
// gives the times. Run in a child process, which ends after it: closing the model is no part
// of the figures.
SaveTimes SaveNestedModel(const std::string& path, int levels)
{
    InitializeModelKernel();
    SaveTimes times;
    const auto start = std::chrono::steady_clock::now();
    // Left to the end of the process.
    auto* model = new CTarvioModel;
    UndoRecordingSuspender suspender;
    CComponent& root = *model->GetRootComponent();
    CDefinitionList& list = *root.GetDefinitionList();
    CComponent* outer = &root;
    for (int level = 1; level <= levels; ++level)
    {
        orlend::utils::orlend_ustring name;
        name.Format(u"Group#%d", level);
        CComponentDefinition* group = CComponentDefinition::Create(name, kDefinitionGroup);
        list.AddDefinition(group, false);
        CComponentInstance* instance = group->NewInstance();
        orlend::geometry::CTransformation shift;
        shift.SetToTranslation(orlend::geometry::CVector3d(1.0, 0.0, 0.0));
        instance->SetTransformation(shift);
        outer->Add(instance);
        outer = group;
    }
    outer->Add(new CConstructionPoint(orlend::geometry::CPoint3d(0.0, 0.0, 1.0)));
    const auto built = std::chrono::steady_clock::now();
    times.build = std::chrono::duration<double>(built - start).count();
    times.saved = model->SaveToFile(orlend::utils::orlend_ustring(path.c_str()));
    times.save = std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count();
    return times;
}

// Builds and saves the model in a forked child, whose times come back through a pipe.
bool SaveInNewProcess(const std::string& path, int levels, SaveTimes& times)
{
    return benchsupport::RunInNewProcess([&] { return SaveNestedModel(path, levels); }, times) &&
           times.saved;
}

// The model of each depth, saved by a child process so that the memory of building it is no
// part of this process's figures.
struct SavedModel
{
    explicit SavedModel(int levels)
    {
        InitializeModelKernel();
        path = folder.File("nested.tvo");
        SaveTimes times;
        saved = SaveInNewProcess(path, levels, times);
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

SavedModel& Saved(int levels)
{
    static std::map<int, std::unique_ptr<SavedModel>> models;
    std::unique_ptr<SavedModel>& model = models[levels];
    if (!model)
    {
        model = std::make_unique<SavedModel>(levels);
    }
    return *model;
}

// Building the chain and saving it, in a new process per pass: time per level of each.
void BM_SaveNestedGroups(benchmark::State& state)
{
    const int levels = static_cast<int>(state.range(0));
    tarvio::testing::TempFolder folder;
    const std::string path = folder.File("saved.tvo");
    double build = 0;
    double save = 0;
    for (auto _ : state)
    {
        SaveTimes times;
        if (!SaveInNewProcess(path, levels, times))
        {
            state.SkipWithError("the nested model was not saved");
            break;
        }
        state.SetIterationTime(times.build + times.save);
        build += times.build;
        save += times.save;
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["build us/level"] = build / passes / levels * 1e6;
    state.counters["save us/level"] = save / passes / levels * 1e6;
}
BENCHMARK(BM_SaveNestedGroups)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

struct PassResult
{
    double seconds = 0;
    long allocations = 0;
    double addedPeak = 0;
    double closeSeconds = 0;
    bool loaded = false;
};

// One load in a forked child, whose figures come back through a pipe.
bool LoadInNewProcess(const std::string& path, PassResult& result)
{
    const auto load = [&]
    {
        auto model = std::make_unique<CTarvioModel>();
        PassResult pass;
        const double before = StatusBytes("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        const long allocations = tarvio::testing::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        pass.loaded = model->LoadFromFile(orlend::utils::orlend_ustring(path.c_str())) &&
                      model->GetLoadStatus() == CTarvioModel::kLoaded;
        pass.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        pass.allocations = tarvio::testing::AllocationCount() - allocations;
        pass.addedPeak = StatusBytes("VmHWM") - before;
        const auto closing = std::chrono::steady_clock::now();
        model.reset();
        pass.closeSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - closing).count();
        return pass;
    };
    return benchsupport::RunInNewProcess(load, result) && result.loaded;
}

void BM_LoadNestedGroups(benchmark::State& state)
{
    const int levels = static_cast<int>(state.range(0));
    SavedModel& model = Saved(levels);
    if (!model.saved)
    {
        state.SkipWithError("the nested model was not saved");
        return;
    }
    double seconds = 0;
    long allocations = 0;
    double addedPeak = 0;
    double closeSeconds = 0;
    for (auto _ : state)
    {
        PassResult pass;
        if (!LoadInNewProcess(model.path, pass))
        {
            state.SkipWithError("the nested model did not load");
            break;
        }
        state.SetIterationTime(pass.seconds);
        seconds += pass.seconds;
        allocations += pass.allocations;
        addedPeak = std::max(addedPeak, pass.addedPeak);
        closeSeconds += pass.closeSeconds;
    }
    const double passes = static_cast<double>(state.iterations());
    const double file = static_cast<double>(model.bytes);
    state.counters["file MB"] = file / 1e6;
    state.counters["us/level"] = seconds / passes / levels * 1e6;
    state.counters["allocs/level"] = static_cast<double>(allocations) / passes / levels;
    state.counters["added peak MB"] = addedPeak / 1e6;
    state.counters["added peak/file"] = addedPeak / file;
    state.counters["close us/level"] = closeSeconds / passes / levels * 1e6;
}
// The read runs on a thread of its own: wall-clock time of the load, measured in the child.
// The depths stay within the loader's nesting limit, the deeper one at the limit itself.
BENCHMARK(BM_LoadNestedGroups)
    ->Arg(kMaxComponentNesting / 2)
    ->Arg(kMaxComponentNesting)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

} // namespace

BENCHMARK_MAIN();
