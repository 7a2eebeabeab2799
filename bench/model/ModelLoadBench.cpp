// Loading and saving a model file by path: a model whose root component holds a 708 x 708
// grid of unit quad faces (501,264 faces, 1,003,944 edges, 502,681 vertices) is saved once
// through SaveToFile, then read back with LoadFromFile into a new model, beside fread of the
// same bytes from the same file in the same run. Reported per pass: MB/s, allocations, page
// faults and the peak resident memory as a multiple of the file size ("peak" the whole
// process's, "added peak" what the load added to the resident size before it; the peak is
// reset before each pass through /proc/self/clear_refs).
//
// BM_LoadGridModel loads in a new process each pass (forked before any load), as a viewer that
// opens a file does: every byte the load needs is fresh memory. Its anchors run in new
// processes too: fread into fresh memory, and fread into memory touched before; it also names
// the bytes per face that each kind of entity takes once loaded. BM_LoadGridModelAgain loads
// over and over in this process, each pass after the model before was destroyed, which gives
// its memory back to the system: later passes reuse the pools' chunks, in fresh pages (its
// anchor: fread into one reused buffer); its "added peak" counts from before its first pass. The
// file is written by a child process, so the memory of building the grid is not counted.
// BM_SaveGridModel saves the grid's model in a new process beside fwrite and fsync of the same
// bytes in another one.

#include "bench/support/ChildProcess.h"
#include "bench/support/GridModels.h"
#include "components/CComponent.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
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
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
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
    return benchsupport::StatusBytes("VmHWM");
}

double ResidentBytes()
{
    return benchsupport::StatusBytes("VmRSS");
}

// The grid's model, saved once by a child process so that the memory of building it is no
// part of this process's figures.
struct SavedGrid
{
    SavedGrid()
    {
        InitializeModelKernel();
        path = folder.File("grid.tvo");
        saved = benchsupport::SaveGridModelInChild(path, kGrid);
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

// Memory straight from the system, so that it is fresh whatever the allocator kept; touched
// when asked, as memory that a process used before.
struct SystemMemory
{
    SystemMemory(size_t size, bool touch) : bytes(size)
    {
        void* mapped =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        data = mapped == MAP_FAILED ? nullptr : static_cast<uint8_t*>(mapped);
        if (data != nullptr && touch)
        {
            std::memset(data, 1, bytes);
        }
    }
    ~SystemMemory()
    {
        if (data != nullptr)
        {
            ::munmap(data, bytes);
        }
    }
    SystemMemory(const SystemMemory&) = delete;
    SystemMemory& operator=(const SystemMemory&) = delete;
    size_t bytes;
    uint8_t* data = nullptr;
};

bool FreadInto(const std::string& path, uint8_t* buffer, size_t bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return false;
    }
    const bool read = std::fread(buffer, 1, bytes, file) == bytes;
    benchmark::DoNotOptimize(buffer);
    std::fclose(file);
    return read;
}

// fread of the whole file in a new process, into fresh memory or into memory touched before.
bool FreadInNewProcess(const std::string& path, size_t bytes, bool touched, PassResult& result)
{
    return benchsupport::RunInNewProcess(
               [&]
               {
                   SystemMemory buffer(bytes, touched);
                   return MeasurePass(
                       [&]
                       { return buffer.data != nullptr && FreadInto(path, buffer.data, bytes); });
               },
               result) &&
           result.loaded;
}

// The bytes per face that each kind of topology entity takes in memory: the objects (all of
// whose blocks are their class's size) and the heap arrays they own (a vertex's edge list, a
// face's loop list, when longer than what the entity holds inline; counted with the heap's
// 16-byte rounding and its 8-byte header, 32 bytes at least). "entity part" is the CEntity share of
// all of them.
struct EntityBytes
{
    double vertices = 0;
    double edges = 0;
    double faces = 0;
    double loops = 0;
    double edgeUses = 0;
    double entityPart = 0;
    double total = 0;
    bool counted = false;
};

double HeapBlockBytes(int32_t pointers)
{
    if (pointers <= 0)
    {
        return 0;
    }
    const size_t asked = static_cast<size_t>(pointers) * sizeof(void*) + 8;
    return static_cast<double>(std::max<size_t>(32, (asked + 15) / 16 * 16));
}

EntityBytes CountEntityBytes(const CTarvioModel& model)
{
    EntityBytes bytes;
    const CComponent* root = model.GetRootComponent();
    if (root == nullptr)
    {
        return bytes;
    }
    std::unordered_set<const CVertex*> vertices;
    double faces = 0;
    double loops = 0;
    double uses = 0;
    double edges = 0;
    double faceHeap = 0;
    for (int32_t i = 0; i < root->GetCount(); ++i)
    {
        const CEntity* entity = root->GetAt(i);
        if (entity->GetEntityType() == etFace)
        {
            const auto* face = static_cast<const CFace*>(entity);
            ++faces;
            if (!face->GetLoops().IsInline())
            {
                faceHeap += HeapBlockBytes(face->GetLoops().GetCapacity());
            }
            for (int32_t l = 0; l < face->GetLoopCount(); ++l)
            {
                ++loops;
                uses += face->GetLoopAt(l)->GetEdgeUseCount();
            }
        }
        else if (entity->GetEntityType() == etEdge)
        {
            const auto* edge = static_cast<const CEdge*>(entity);
            ++edges;
            vertices.insert(edge->GetStartVertex());
            vertices.insert(edge->GetEndVertex());
        }
    }
    vertices.erase(nullptr);
    double vertexHeap = 0;
    for (const CVertex* vertex : vertices)
    {
        if (vertex->GetEdgeCapacity() > static_cast<int32_t>(CVertex::EdgeArray::kInlineCount))
        {
            vertexHeap += HeapBlockBytes(vertex->GetEdgeCapacity());
        }
    }
    if (faces == 0)
    {
        return bytes;
    }
    const double vertexCount = static_cast<double>(vertices.size());
    bytes.vertices = (vertexCount * sizeof(CVertex) + vertexHeap) / faces;
    bytes.edges = edges * sizeof(CEdge) / faces;
    bytes.faces = (faces * sizeof(CFace) + faceHeap) / faces;
    bytes.loops = loops * sizeof(CLoop) / faces;
    bytes.edgeUses = uses * sizeof(CEdgeUse) / faces;
    bytes.entityPart = (vertexCount + edges + faces + loops + uses) * sizeof(CEntity) / faces;
    bytes.total = bytes.vertices + bytes.edges + bytes.faces + bytes.loops + bytes.edgeUses;
    bytes.counted = true;
    return bytes;
}

// One load in a new process, with what its entities take counted after the timed part.
struct LoadResult
{
    PassResult pass;
    EntityBytes entities;
};

bool LoadInNewProcess(const std::string& path, LoadResult& result)
{
    return benchsupport::RunInNewProcess(
               [&]
               {
                   LoadResult loaded;
                   // Left to the end of the process: a model's teardown is no part of a load.
                   auto* model = new CTarvioModel;
                   loaded.pass = MeasurePass([&] { return LoadInto(*model, path); });
                   if (loaded.pass.loaded)
                   {
                       loaded.entities = CountEntityBytes(*model);
                   }
                   return loaded;
               },
               result) &&
           result.pass.loaded;
}

void ReportEntityBytes(benchmark::State& state, const EntityBytes& entities, size_t fileBytes)
{
    if (!entities.counted)
    {
        return;
    }
    state.counters["B/face vertices"] = entities.vertices;
    state.counters["B/face edges"] = entities.edges;
    state.counters["B/face faces"] = entities.faces;
    state.counters["B/face loops"] = entities.loops;
    state.counters["B/face edge uses"] = entities.edgeUses;
    state.counters["B/face entity part"] = entities.entityPart;
    state.counters["B/face total"] = entities.total;
    state.counters["B/face file"] =
        static_cast<double>(fileBytes) / (static_cast<double>(kGrid) * kGrid);
}

// Each pass loads in a new process and, in the same run, reads the same file with fread in a
// new process into fresh memory and into memory touched before: "x fread fresh" and
// "x fread touched" are the load's time over the sums of theirs.
void BM_LoadGridModel(benchmark::State& state)
{
    SavedGrid& grid = Saved();
    if (!grid.saved)
    {
        state.SkipWithError("the grid model was not saved");
        return;
    }
    PassFigures figures;
    EntityBytes entities;
    double freshSeconds = 0;
    double touchedSeconds = 0;
    double loadSeconds = 0;
    for (auto _ : state)
    {
        PassResult fresh;
        PassResult touched;
        LoadResult load;
        if (!FreadInNewProcess(grid.path, grid.bytes, false, fresh) ||
            !FreadInNewProcess(grid.path, grid.bytes, true, touched))
        {
            state.SkipWithError("the grid file does not read");
            break;
        }
        if (!LoadInNewProcess(grid.path, load))
        {
            state.SkipWithError("the grid model did not load");
            break;
        }
        state.SetIterationTime(load.pass.seconds);
        figures.Add(load.pass, load.pass.before);
        entities = load.entities;
        freshSeconds += fresh.seconds;
        touchedSeconds += touched.seconds;
        loadSeconds += load.pass.seconds;
    }
    Report(state, grid.bytes, figures);
    ReportEntityBytes(state, entities, grid.bytes);
    if (freshSeconds > 0 && touchedSeconds > 0)
    {
        state.counters["x fread fresh"] = loadSeconds / freshSeconds;
        state.counters["x fread touched"] = loadSeconds / touchedSeconds;
    }
}
// The read runs on a thread of its own: wall-clock time of the load, measured in the child.
BENCHMARK(BM_LoadGridModel)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// Loads over and over in this process; each pass also reads the file with fread into one
// buffer that every pass reuses, as the load reuses the chunks of the model before:
// "x fread touched" is the load's time over the sum of those reads'.
void BM_LoadGridModelAgain(benchmark::State& state)
{
    SavedGrid& grid = Saved();
    if (!grid.saved)
    {
        state.SkipWithError("the grid model was not saved");
        return;
    }
    std::vector<uint8_t> buffer(grid.bytes, 1);
    PassFigures figures;
    double before = -1;
    double freadSeconds = 0;
    double loadSeconds = 0;
    for (auto _ : state)
    {
        const PassResult read =
            MeasurePass([&] { return FreadInto(grid.path, buffer.data(), grid.bytes); });
        auto model = std::make_unique<CTarvioModel>();
        const PassResult pass = MeasurePass([&] { return LoadInto(*model, grid.path); });
        if (!pass.loaded || !read.loaded)
        {
            state.SkipWithError("the grid model did not load");
        }
        state.SetIterationTime(pass.seconds);
        before = before < 0 ? pass.before : before;
        figures.Add(pass, before);
        freadSeconds += read.seconds;
        loadSeconds += pass.seconds;
        DestroyModel(model);
    }
    Report(state, grid.bytes, figures);
    if (freadSeconds > 0)
    {
        state.counters["x fread touched"] = loadSeconds / freadSeconds;
    }
}
BENCHMARK(BM_LoadGridModelAgain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The anchors on their own, each pass in a new process: the argument is 0 for fresh memory,
// 1 for memory touched before the read.
void BM_FreadGridFile(benchmark::State& state)
{
    SavedGrid& grid = Saved();
    const bool touched = state.range(0) != 0;
    PassFigures figures;
    for (auto _ : state)
    {
        PassResult pass;
        if (!FreadInNewProcess(grid.path, grid.bytes, touched, pass))
        {
            state.SkipWithError("the grid file does not read");
            break;
        }
        state.SetIterationTime(pass.seconds);
        figures.Add(pass, pass.before);
    }
    Report(state, grid.bytes, figures);
}
BENCHMARK(BM_FreadGridFile)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

// Saving: each pass builds the grid's model in a new process (not timed) and saves it with
// SaveToFile; in the same run, a new process holding the file's bytes in memory writes them
// with fwrite, fflush and fsync to a new file. "x fwrite+fsync" is the save's time over the
// sum of those writes'.
struct SaveResult
{
    PassResult pass;
    size_t bytes = 0;
};

bool SaveInNewProcess(const std::string& path, SaveResult& result)
{
    return benchsupport::RunInNewProcess(
               [&]
               {
                   SaveResult saved;
                   InitializeModelKernel();
                   // Left to the end of the process, as the load's child leaves its model.
                   auto* model = new CTarvioModel;
                   UndoRecordingSuspender suspender;
                   auto* topology = new kerneltest::Topology(kerneltest::BuildGrid(kGrid));
                   kerneltest::MoveInto(*model->GetRootComponent(), *topology);
                   saved.pass = MeasurePass(
                       [&]
                       { return model->SaveToFile(orlend::utils::orlend_ustring(path.c_str())); });
                   struct stat info
                   {
                   };
                   if (::stat(path.c_str(), &info) == 0)
                   {
                       saved.bytes = static_cast<size_t>(info.st_size);
                   }
                   return saved;
               },
               result) &&
           result.pass.loaded;
}

bool WriteInNewProcess(const std::string& source, size_t bytes, const std::string& target,
                       PassResult& result)
{
    return benchsupport::RunInNewProcess(
               [&]
               {
                   SystemMemory buffer(bytes, false);
                   if (buffer.data == nullptr || !FreadInto(source, buffer.data, bytes))
                   {
                       return PassResult{};
                   }
                   return MeasurePass(
                       [&]
                       {
                           FILE* file = std::fopen(target.c_str(), "wb");
                           if (file == nullptr)
                           {
                               return false;
                           }
                           const bool written = std::fwrite(buffer.data, 1, bytes, file) == bytes &&
                                                std::fflush(file) == 0 &&
                                                ::fsync(::fileno(file)) == 0;
                           return std::fclose(file) == 0 && written;
                       });
               },
               result) &&
           result.loaded;
}

void BM_SaveGridModel(benchmark::State& state)
{
    SavedGrid& grid = Saved();
    const std::string saved = grid.folder.File("saved.tvo");
    const std::string written = grid.folder.File("written.bin");
    PassFigures figures;
    double saveSeconds = 0;
    double writeSeconds = 0;
    size_t bytes = grid.bytes;
    for (auto _ : state)
    {
        SaveResult save;
        PassResult write;
        if (!SaveInNewProcess(saved, save))
        {
            state.SkipWithError("the grid model did not save");
            break;
        }
        bytes = save.bytes;
        if (!WriteInNewProcess(saved, bytes, written, write))
        {
            state.SkipWithError("the saved file does not copy");
            break;
        }
        state.SetIterationTime(save.pass.seconds);
        figures.Add(save.pass, save.pass.before);
        saveSeconds += save.pass.seconds;
        writeSeconds += write.seconds;
    }
    Report(state, bytes, figures);
    if (writeSeconds > 0)
    {
        state.counters["x fwrite+fsync"] = saveSeconds / writeSeconds;
    }
}
BENCHMARK(BM_SaveGridModel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
