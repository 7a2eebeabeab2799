// Picking on a large model: a root component holding a 708 x 708 grid of unit quad faces
// (501,264 faces, 1,003,944 edges) seen from above in an 800 x 600 view. Each pick walks the
// whole model: BM_PointPick finds the nearest model point under the viewport centre, and
// BM_FindPivot finds the orbit pivot there (a point pick, then a walk over everything on
// screen). BM_Frame draws the same model once with the legacy component drawing on an
// off-screen context (no display needed), the cost a pick is set beside. Reported per pick
// or frame: the time and the allocations (counted by the replaced global operator new).
// All three run in this one process on the one model, built once before the first.

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/CMorrelView.h"
#include "render/DrawingHelperGL.h"
#include "shadows/offscreen/CGLContext.h"
#include "shadows/offscreen/OffScreenGLContext.h"
#include "shadows/picking/CPickHelper.h"
#include "shadows/picking/CViewCenterFinder.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <memory>

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

constexpr int kGrid = 708;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The grid's model in a view looking down at its centre; the view owns an off-screen
// context and a drawing helper on it when one can be made.
struct GridScene
{
    GridScene()
    {
        orlend::model::InitializeModelKernel();
        model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(model);
        {
            orlend::model::UndoRecordingSuspender suspender;
            kerneltest::MoveInto(*model->GetRootComponent(), kerneltest::BuildGrid(kGrid));
        }
        model->GetRenderingOptions()->SetDisplayMorrelAxes(false);
        view = std::make_unique<orlend::render::CMorrelView>();
        view->SetModel(model);
        view->SetViewportSize(0, 0, kWidth, kHeight);
        const double half = kGrid / 2.0;
        orlend::scenes::CViewDefinition& definition = *view->GetViewDefinition();
        definition.SetCameraEyeTargetUp(CPoint3d(half, half, 900), CPoint3d(half, half, 0),
                                        CVector3d(0, 1, 0));
        definition.SetClipRange(1.0, 2000.0, true);
        orlend::render::IGLContext* context =
            orlend::shadows::CreateOffScreenGLContext(true, kWidth, kHeight, 24, 8, 8, 24);
        if (context != nullptr && context->MakeCurrent())
        {
            view->SetGLContext(context); // owned by the view from here
            view->SetDrawingHelper(tarvio::graphics::CreateDrawingHelperGL(context));
            view->MakeCurrent();
            drawable = true;
        }
    }

    orlend::model::CTarvioModel* model = nullptr;
    std::unique_ptr<orlend::render::CMorrelView> view;
    bool drawable = false;
};

GridScene& Scene()
{
    static GridScene scene;
    return scene;
}

void ReportAllocations(benchmark::State& state, long before)
{
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(tarvio::testing::AllocationCount() - before),
                           benchmark::Counter::kAvgIterations);
}

void BM_PointPick(benchmark::State& state)
{
    GridScene& scene = Scene();
    CPoint3d point;
    bool found = false;
    const long before = tarvio::testing::AllocationCount();
    for (auto _ : state)
    {
        orlend::shadows::CPickHelper helper(scene.view.get(), kWidth / 2, kHeight / 2, 6);
        found = helper.FindNearestHit(point);
        benchmark::DoNotOptimize(point);
    }
    ReportAllocations(state, before);
    if (!found)
    {
        state.SkipWithError("the pick found nothing");
    }
}
BENCHMARK(BM_PointPick)->Unit(benchmark::kMicrosecond);

void BM_FindPivot(benchmark::State& state)
{
    GridScene& scene = Scene();
    CPoint3d pivot;
    bool found = false;
    const long before = tarvio::testing::AllocationCount();
    for (auto _ : state)
    {
        orlend::shadows::CViewCenterFinder finder(scene.view.get());
        found = finder.FindPivot(pivot, kWidth / 2, kHeight / 2);
        benchmark::DoNotOptimize(pivot);
    }
    ReportAllocations(state, before);
    if (!found)
    {
        state.SkipWithError("no pivot was found");
    }
}
BENCHMARK(BM_FindPivot)->Unit(benchmark::kMicrosecond);

void BM_Frame(benchmark::State& state)
{
    GridScene& scene = Scene();
    if (!scene.drawable)
    {
        state.SkipWithError("no off-screen context");
        return;
    }
    orlend::model::CComponent* root = scene.model->GetRootComponent();
    const long before = tarvio::testing::AllocationCount();
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        root->DrawContents(scene.view.get());
        glFinish();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
