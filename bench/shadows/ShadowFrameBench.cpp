// Whole view frames of a 100 x 100 array of box instances at 1280 x 1024 on an off-screen
// context with 8 stencil bits: with face and ground shadows, beside the same frame without
// shadows, in the same run on the same view and model. The sun stays put, so after the
// first frame the shadow frames reuse their geometry as an ordinary redraw does. Argument:
// the scene graph off (0) or on (1).

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/CMorrelView.h"
#include "render/DrawingHelperGL.h"
#include "shadows/offscreen/CGLContext.h"
#include "tests/kernel/TopologyBuilders.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <memory>

namespace
{

using namespace orlend;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;

constexpr int kRowLength = 100;
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

struct BenchView
{
    BenchView()
    {
        model::InitializeModelKernel();
        model = new model::CTarvioModel();
        model::SetCurrentModel(model);
        {
            const model::UndoRecordingSuspender suspender;
            model::CComponent& root = *model->GetRootComponent();
            model::CComponentDefinition* definition =
                model::CComponentDefinition::Create(u"Box", model::kDefinitionComponent);
            root.GetDefinitionList()->AddDefinition(definition, false);
            kerneltest::Topology cube = kerneltest::BuildCube();
            for (model::CEdge* edge : cube.edges)
            {
                definition->Add(edge);
            }
            for (model::CFace* face : cube.faces)
            {
                definition->Add(face);
            }
            cube.edges.clear();
            cube.faces.clear();
            for (int index = 0; index < kRowLength * kRowLength; ++index)
            {
                model::CComponentInstance* instance = definition->NewInstance();
                CTransformation shift;
                shift.SetToTranslation(
                    CVector3d(2.0 * (index % kRowLength), 2.0 * (index / kRowLength), 0));
                instance->SetTransformation(shift);
                root.Add(instance);
            }
        }
        context = shadows::CreateOffScreenGLContext(true, kWidth, kHeight, 24, 8, 8, 24);
        if (context == nullptr)
        {
            return;
        }
        view = std::make_unique<render::CMorrelView>();
        view->SetModel(model);
        // Every frame at full detail: slow frames must not drop the shadows being measured.
        view->SetLODEnabled(false);
        view->SetGLContext(context);
        view->SetDrawingHelper(tarvio::graphics::CreateDrawingHelperGL(context));
        view->InitGLState();
        view->SetViewportSize(0, 0, kWidth, kHeight);
        appearance::CRenderingOptions* options = model->GetRenderingOptions();
        options->SetRenderMode(2);
        options->SetDrawGround(false);
        options->SetDrawHorizon(false);
        options->SetDisplayWatermarks(false);
        appearance::CShadowInfo* info = model->GetShadowInfo();
        appearance::CLocalTime time;
        time.Set(2024, 6, 21, 10, 0, 0);
        info->SetShadowTime(time);
        info->SetDisplayOnAllFaces(true);
        info->SetDisplayOnGroundPlane(true);
        scenes::CCamera camera(CPoint3d(-60, -60, 120), CPoint3d(100, 100, 0), CVector3d(0, 0, 1));
        camera.SetPerspective(true);
        camera.SetFieldOfView(50.0);
        view->SetCamera(camera, 0.0);
        view->ApplyProjection();
    }

    model::CTarvioModel* model = nullptr;
    render::IGLContext* context = nullptr;
    std::unique_ptr<render::CMorrelView> view;
};

BenchView& View()
{
    // Left to the process's end: the kernel outlives main.
    static auto* bench = new BenchView();
    return *bench;
}

void RunFrames(benchmark::State& state, bool shadows)
{
    prefs::GetPreferences()->SetBool(u"Preferences", u"GfxUseSceneGraphOnScreen",
                                     state.range(0) != 0);
    BenchView& bench = View();
    if (bench.view == nullptr)
    {
        state.SkipWithError("no off-screen context");
        return;
    }
    bench.model->GetShadowInfo()->SetDisplayShadows(shadows);
    // The first frame builds what the frames after it reuse.
    bench.view->Refresh(0, 0, kHeight, kWidth, false);
    glFinish();
    int full = 0;
    for (auto _ : state)
    {
        bench.view->Refresh(0, 0, kHeight, kWidth, false);
        glFinish();
        full += bench.view->IsFullDetail() ? 1 : 0;
    }
    state.counters["full_detail"] = benchmark::Counter(full, benchmark::Counter::kAvgIterations);
}

void BM_FrameWithShadows(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(BM_FrameWithShadows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FrameWithoutShadows(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(BM_FrameWithoutShadows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
