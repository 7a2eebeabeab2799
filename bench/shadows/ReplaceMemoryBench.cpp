// The memory a large model leaves behind: a process opens bench/model's 708 x 708 grid of
// unit quad faces (501,264 faces), draws it once off screen through the view's image export
// path, then opens a small model (a 7 x 7 grid, about 10 KB) in the same model object, as the
// program does when another file is opened (the model is cleared, then read again), and draws
// that; its resident size then is set beside a new process that opens only the small model
// and draws it, in the same run. Both are forked from this process before it loads anything.
//
// Reported: "resident MB" of each, "over fresh MB" (the replaced process's resident size less the
// fresh one's), and for the replacing process the resident size with the grid on screen and
// after each of two rounds of grid and small model, so that a growth from round to round
// shows, and the seconds the grid's model took to clear (its memory given back included).
//   build/bench/shadows_replace_memory_bench

#include "bench/support/ChildProcess.h"
#include "bench/support/GridModels.h"
#include "foundation/Preferences.h"
#include "imageutils/ImageRep.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/CMorrelView.h"
#include "render/EngineStart.h"
#include "render/api/IDrawingHelper.h"
#include "shadows/offscreen/RenderBitmapView.h"
#include "tests/support/TestFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{

constexpr int kLargeGrid = 708;
constexpr int kSmallGrid = 7;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kRounds = 2;

// Both models, each saved by a child process, so that this process, which the measuring
// children are forked from, holds none of their memory.
struct Fixture
{
    Fixture()
    {
        large = folder.File("grid708.tvo");
        small = folder.File("grid7.tvo");
        ready = benchsupport::SaveGridModelInChild(large, kLargeGrid) &&
                benchsupport::SaveGridModelInChild(small, kSmallGrid);
    }
    tarvio::testing::TempFolder folder;
    std::string large;
    std::string small;
    bool ready = false;
};

Fixture& Files()
{
    static Fixture files;
    return files;
}

double ResidentMB()
{
    return benchsupport::StatusBytes("VmRSS") / (1024.0 * 1024.0);
}

// Reads the file into the model, which is cleared first as the program clears its document's
// model before it reads another file into it; the seconds the clearing took, when asked.
bool Open(orlend::model::CTarvioModel& model, const std::string& path,
          double* clearSeconds = nullptr)
{
    {
        const auto start = std::chrono::steady_clock::now();
        orlend::model::UndoRecordingSuspender suspender;
        model.Clear();
        if (clearSeconds != nullptr)
        {
            *clearSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    return model.LoadFromFile(orlend::utils::orlend_ustring(path)) &&
           model.GetLoadStatus() == orlend::model::CTarvioModel::kLoaded;
}

// Draws one frame of the model off screen; the views and their scene go at the end, as the
// program's views release their graphics when the document's model is replaced. The resident
// size is read while the frame's scene is still held.
bool Draw(orlend::model::CTarvioModel& model, double* residentMB)
{
    orlend::render::CMorrelView source;
    source.SetModel(&model);
    source.SetViewportSize(0, 0, kWidth, kHeight);
    source.SetCamera(model.GetCamera(), 0.0);
    source.SetIsometricView();
    source.ZoomExtents(nullptr, nullptr);
    orlend::imageutils::ImageRep image;
    if (!image.Create(kWidth, kHeight, orlend::imageutils::ImageRep::kPixelRGBA))
    {
        return false;
    }
    orlend::shadows::CRenderBitmapView view(
        orlend::prefs::Preferences::GetGfxUseAccelerationOffScreen(), &source, 24, 8, true);
    view.SetOffscreenOutput(true);
    view.SetMaxTileSize(2048, 2048);
    const bool drawn =
        view.Render(kWidth, kHeight, 4, 4 * kWidth, 0, orlend::render::gl::kBGRA,
                    orlend::render::gl::kUnsignedByte, false, 72.0f, 1.0f, image.GetPixels(), 0);
    if (residentMB != nullptr)
    {
        *residentMB = ResidentMB();
    }
    return drawn;
}

// What a measuring child reports through its pipe.
struct Figures
{
    double largeMB = 0;
    double roundMB[kRounds] = {};
    double smallMB = 0;
    // The clearing of the grid's model in the first round.
    double clearSeconds = 0;
    bool ran = false;
};

// In a new process: the large model drawn and replaced by the small one, for the rounds asked
// (none: the small model alone, the anchor).
bool MeasureInChild(int rounds, Figures& figures)
{
    const auto measure = [rounds]
    {
        Figures measured;
        orlend::model::InitializeModelKernel();
        orlend::render::StartEngine();
        auto* model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(model);
        bool ok = true;
        for (int round = 0; ok && round < rounds; ++round)
        {
            ok = Open(*model, Files().large) &&
                 Draw(*model, round == 0 ? &measured.largeMB : nullptr) &&
                 Open(*model, Files().small, round == 0 ? &measured.clearSeconds : nullptr) &&
                 Draw(*model, &measured.roundMB[round]);
        }
        if (ok && rounds == 0)
        {
            ok = Open(*model, Files().small) && Draw(*model, &measured.smallMB);
        }
        measured.smallMB = rounds > 0 ? measured.roundMB[rounds - 1] : measured.smallMB;
        measured.ran = ok;
        // The process ends after this: the model's teardown and the engine's stop are no part
        // of what is measured.
        return measured;
    };
    return benchsupport::RunInNewProcess(measure, figures) && figures.ran;
}

void BM_SmallModelAfterGrid(benchmark::State& state)
{
    if (!Files().ready)
    {
        state.SkipWithError("the models could not be written");
        return;
    }
    Figures replaced;
    Figures fresh;
    for (auto _ : state)
    {
        if (!MeasureInChild(kRounds, replaced) || !MeasureInChild(0, fresh))
        {
            state.SkipWithError("a model did not load or draw");
            return;
        }
    }
    state.counters["grid shown MB"] = replaced.largeMB;
    for (int round = 0; round < kRounds; ++round)
    {
        state.counters["round " + std::to_string(round + 1) + " MB"] = replaced.roundMB[round];
    }
    state.counters["resident MB"] = replaced.smallMB;
    state.counters["fresh small MB"] = fresh.smallMB;
    state.counters["over fresh MB"] = replaced.smallMB - fresh.smallMB;
    state.counters["grid clear s"] = replaced.clearSeconds;
}
BENCHMARK(BM_SmallModelAfterGrid)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
