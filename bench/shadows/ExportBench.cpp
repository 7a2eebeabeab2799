// A model file to a PNG at 1024 x 768: bench/model's 708 x 708 grid of unit quad faces
// (501,264 faces), written by the store side with a perspective camera, turned into a PNG by
// model_to_png, beside f3d drawing the same grid from a binary PLY (709^2 vertices,
// 2 x 708^2 triangles) with the same camera into a PNG of the same size. Both run as child
// processes under xvfb-run (f3d needs X; model_to_png does not, but runs the same way):
// wall time and the child's peak resident memory from wait4. Beside them, in this process,
// the phases of the export: load, the off-screen context, the first frame (the scene built
// and drawn), a warm frame (drawn only), so the scene build is the difference, and the PNG
// write.
//
// f3d is installed on first use (apt-get), as it is needed for this benchmark only.
//   build/bench/shadows_export_bench

#include "bench/support/ChildProcess.h"
#include "bench/support/ChildRun.h"
#include "bench/support/GridModels.h"
#include "foundation/Preferences.h"
#include "imageutils/ImageRep.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/CMorrelView.h"
#include "render/EngineStart.h"
#include "render/api/IDrawingHelper.h"
#include "scenes/CCamera.h"
#include "shadows/offscreen/RenderBitmapView.h"
#include "tests/support/TestFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

constexpr int kGrid = 708;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The camera both programs use.
const CPoint3d kEye(-250.0, -350.0, 520.0);
const CPoint3d kTarget(354.0, 354.0, 0.0);
const CVector3d kUp(0.0, 0.0, 1.0);
constexpr double kViewAngle = 40.0;

struct Fixture
{
    Fixture()
    {
        model = folder.File("grid.tvo");
        ply = folder.File("grid.ply");
        orlend::scenes::CCamera camera(kEye, kTarget, kUp);
        camera.SetPerspective(true);
        camera.SetFieldOfView(kViewAngle);
        ready = benchsupport::SaveGridModelInChild(model, kGrid, &camera) &&
                benchsupport::WriteGridPly(ply, kGrid, benchsupport::PlyFaces::kTriangles);
    }
    tarvio::testing::TempFolder folder;
    std::string model;
    std::string ply;
    bool ready = false;
};

// Made on first use; its folder goes at exit.
Fixture& Files()
{
    static Fixture files;
    return files;
}

struct ChildFigures
{
    bool ran = false;
    double seconds = 0.0;
    double peakMB = 0.0;
};

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
    {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs the command under xvfb-run through this program's --measure mode, which reports the
// command's own wall time and peak memory.
ChildFigures RunMeasured(const std::string& command)
{
    const std::string report = Files().folder.File("measure.txt");
    std::remove(report.c_str());
    const std::string line = "xvfb-run -a -s '-screen 0 1280x1024x24' " +
                             Quote(benchsupport::SelfPath()) + " --measure " + Quote(report) + " " +
                             command + " >/dev/null 2>&1";
    ChildFigures figures;
    if (std::system(line.c_str()) != 0)
    {
        return figures;
    }
    std::ifstream in(report);
    int status = -1;
    in >> status >> figures.seconds >> figures.peakMB;
    figures.ran = in.good() && status == 0;
    return figures;
}

// --measure REPORT COMMAND...: runs the command, writes "status seconds peakMB" (status 0
// when it exited with 0, else 1). Its standard output is dropped.
int Measure(int argc, char** argv)
{
    const benchchild::ChildRun run =
        benchchild::RunChild(std::vector<std::string>(argv + 3, argv + argc), "/dev/null");
    std::ofstream out(argv[2]);
    out << (run.ran ? 0 : 1) << " " << run.wallMs / 1000.0 << " "
        << static_cast<double>(run.peakKiB) / 1024.0 << "\n";
    return 0;
}

bool EnsureF3d()
{
    if (std::system("command -v f3d >/dev/null 2>&1") == 0)
    {
        return true;
    }
    const char* install =
        ::geteuid() == 0 ? "DEBIAN_FRONTEND=noninteractive apt-get install -y f3d >/dev/null 2>&1"
                         : "sudo DEBIAN_FRONTEND=noninteractive apt-get install -y f3d "
                           ">/dev/null 2>&1";
    return std::system(install) == 0 && std::system("command -v f3d >/dev/null 2>&1") == 0;
}

void Report(benchmark::State& state, const ChildFigures& figures)
{
    state.counters["wall s"] = figures.seconds;
    state.counters["peak MB"] = figures.peakMB;
}

void BM_ModelToPng(benchmark::State& state)
{
    if (!Files().ready)
    {
        state.SkipWithError("the grid could not be written");
        return;
    }
    const std::string out = Files().folder.File("tool.png");
    ChildFigures figures;
    for (auto _ : state)
    {
        figures = RunMeasured(Quote(benchsupport::Beside("model_to_png")) + " " +
                              Quote(Files().model) + " " + Quote(out) + " --size 1024x768");
    }
    if (!figures.ran)
    {
        state.SkipWithError("model_to_png failed");
        return;
    }
    Report(state, figures);
}
BENCHMARK(BM_ModelToPng)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_F3dPly(benchmark::State& state)
{
    if (!Files().ready || !EnsureF3d())
    {
        state.SkipWithError("no grid or no f3d");
        return;
    }
    const std::string out = Files().folder.File("f3d.png");
    char camera[512];
    std::snprintf(camera, sizeof camera,
                  "--camera-position=%g,%g,%g --camera-focal-point=%g,%g,%g "
                  "--camera-view-up=%g,%g,%g --camera-view-angle=%g",
                  kEye.x, kEye.y, kEye.z, kTarget.x, kTarget.y, kTarget.z, kUp.x, kUp.y, kUp.z,
                  kViewAngle);
    ChildFigures figures;
    for (auto _ : state)
    {
        figures = RunMeasured("f3d " + Quote(Files().ply) + " --output=" + Quote(out) +
                              " --resolution=1024,768 " + camera);
    }
    if (!figures.ran)
    {
        state.SkipWithError("f3d failed");
        return;
    }
    Report(state, figures);
}
BENCHMARK(BM_F3dPly)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The export's steps in this process, each timed on its own.
void BM_ExportPhases(benchmark::State& state)
{
    if (!Files().ready)
    {
        state.SkipWithError("the grid could not be written");
        return;
    }
    double load = 0.0;
    double context = 0.0;
    double firstFrame = 0.0;
    double warmFrame = 0.0;
    double write = 0.0;
    bool ok = true;
    for (auto _ : state)
    {
        orlend::model::InitializeModelKernel();
        orlend::render::StartEngine();
        auto* model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(model);
        auto start = std::chrono::steady_clock::now();
        ok = model->LoadFromFile(orlend::utils::orlend_ustring(Files().model));
        load = Since(start);
        {
            orlend::render::CMorrelView source;
            source.SetModel(model);
            source.SetViewportSize(0, 0, kWidth, kHeight);
            source.SetCamera(model->GetCamera(), 0.0);
            orlend::imageutils::ImageRep image;
            ok = ok && image.Create(kWidth, kHeight, orlend::imageutils::ImageRep::kPixelRGBA);
            start = std::chrono::steady_clock::now();
            orlend::shadows::CRenderBitmapView view(
                orlend::prefs::Preferences::GetGfxUseAccelerationOffScreen(), &source, 24, 8, true);
            view.SetOffscreenOutput(true);
            view.SetMaxTileSize(2048, 2048);
            context = Since(start);
            auto frame = [&]
            {
                return view.Render(kWidth, kHeight, 4, 4 * kWidth, 0, orlend::render::gl::kBGRA,
                                   orlend::render::gl::kUnsignedByte, false, 72.0f, 1.0f,
                                   image.GetPixels(), 0);
            };
            start = std::chrono::steady_clock::now();
            ok = ok && frame();
            firstFrame = Since(start);
            start = std::chrono::steady_clock::now();
            ok = ok && frame();
            warmFrame = Since(start);
            start = std::chrono::steady_clock::now();
            ok = ok &&
                 image.Save(orlend::utils::orlend_ustring(Files().folder.File("phases.png")), 4);
            write = Since(start);
        }
        orlend::model::SetCurrentModel(nullptr);
        model->Release();
        orlend::render::StopEngine();
    }
    if (!ok)
    {
        state.SkipWithError("the export failed");
        return;
    }
    state.counters["load s"] = load;
    state.counters["context s"] = context;
    state.counters["first frame s"] = firstFrame;
    state.counters["warm frame s"] = warmFrame;
    state.counters["scene build s"] = firstFrame - warmFrame;
    state.counters["png write s"] = write;
}
BENCHMARK(BM_ExportPhases)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--measure") == 0)
    {
        return Measure(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
