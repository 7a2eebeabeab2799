// Frames of a model of 10,000 instances of 100 box definitions (100 instances each, six faces
// and twelve edges per box) through the per-view engine scene: the first frame (the scene
// made, every node built, the graph traversed) and a frame after one face of one definition
// changed (that definition rebuilt and re-hung under its 100 instances). Beside them, in the
// same process and run, one legacy frame: the model view drawing the same model itself
// through its OpenGL drawing helper on an off-screen context. Reported per frame: component
// nodes built, allocations (operator new) and the time.

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "render/CMorrelView.h"
#include "render/DrawingHelperGL.h"
#include "scenegraph/Scene.h"
#include "shadows/offscreen/OffScreenGLContext.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/AllocationCounter.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;

constexpr int kDefinitions = 100;
constexpr int kInstancesPerDefinition = 100;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A unit box's faces into the component, with their edges.
orlend::model::CFace* AddBox(orlend::model::CComponent& component)
{
    // The corners run counter-clockwise seen from outside the box, so the winding agrees with the
    // stated normal. For the bottom, (0,1,0) cross (1,0,0) gives (0,0,-1).
    struct Side
    {
        std::vector<CPoint3d> corners;
        CVector3d normal;
    };
    const Side sides[] = {
        {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, -1}},
        {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {0, 0, 1}},
        {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, -1, 0}},
        {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {0, 1, 0}},
        {{{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {-1, 0, 0}},
        {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {1, 0, 0}},
    };
    // One topology serves all six sides, so a side can reuse the edges its neighbours already
    // made.
    kerneltest::Topology topology;
    orlend::model::CFace* first = nullptr;
    for (const Side& side : sides)
    {
        // Only edges past this mark are new, and only they are added below, so a shared edge
        // enters the component once. The sides bring 4, 4, 2, 2, 0 and 0 new edges, twelve in all.
        const size_t known = topology.edges.size();
        orlend::model::CFace* face =
            kerneltest::BuildPolygonFace(topology, side.corners, {}, side.normal);
        component.Add(face);
        first = first != nullptr ? first : face;
        for (size_t i = known; i < topology.edges.size(); ++i)
        {
            component.Add(topology.edges[i]);
        }
    }
    // The component has the faces and edges now, so the topology drops its pointers to them before
    // it goes out of scope.
    topology.faces.clear();
    topology.edges.clear();
    return first;
}

// The model and view that all three benchmarks share. The constructor relies on main having
// started the engine, and registers the libraries before it creates the model.
struct BoxModel
{
    BoxModel()
    {
        orlend::model::InitializeModelKernel();
        Vor::libVLSg_arkRegister();
        tarvio_velmoraext_arkRegister();
        Vor::tarvio::ShaderLibrary::Register();
        Vor::tarvio::PixelSizeScale::Register();
        model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(model);
        {
            // Held for this block only: undo recording is suspended while the definitions and
            // instances are added, and the view is set up after it ends.
            orlend::model::UndoRecordingSuspender suspender;
            orlend::model::CComponent& root = *model->GetRootComponent();
            for (int d = 0; d < kDefinitions; ++d)
            {
                orlend::model::CComponentDefinition* definition =
                    orlend::model::CComponentDefinition::Create(
                        u"Box", orlend::model::kDefinitionComponent);
                root.GetDefinitionList()->AddDefinition(definition, false);
                // One face per definition in creation order, so faces[d] belongs to definition d.
                faces.push_back(AddBox(*definition));
                for (int i = 0; i < kInstancesPerDefinition; ++i)
                {
                    orlend::model::CComponentInstance* instance = definition->NewInstance();
                    // A running number over all instances, laid out in rows of 100 with a spacing
                    // of 2, which leaves a gap of 1 between unit boxes. For d = 3 and i = 7 it is
                    // 307, placed at x = 14, y = 6 (the division by 100 is an integer one). The
                    // literal 100 equals kInstancesPerDefinition, so each definition fills one
                    // row.
                    const int at = d * kInstancesPerDefinition + i;
                    instance->SetTransformation(
                        CTransformation(CVector3d(at % 100 * 2.0, at / 100 * 2.0, 0)));
                    root.Add(instance);
                }
            }
        }
        view = std::make_unique<orlend::render::CMorrelView>();
        view->SetModel(model);
        view->SetViewportSize(0, 0, kWidth, kHeight);
        // The eye looks straight down -Z from above the middle of the layout, so up has to be Y; Z
        // would be parallel to the view direction. The boxes lie 599 to 600 units away, well
        // inside the clip range.
        view->GetViewDefinition()->SetCameraEyeTargetUp(CPoint3d(100, 100, 600),
                                                        CPoint3d(100, 100, 0), CVector3d(0, 1, 0));
        view->GetViewDefinition()->SetClipRange(1.0, 2000.0, true);
        // Without a current context, drawable stays false and only the legacy benchmark is
        // skipped; the other two never look at it.
        orlend::render::IGLContext* context =
            orlend::shadows::CreateOffScreenGLContext(true, kWidth, kHeight, 24, 8, 8, 24);
        if (context != nullptr && context->MakeCurrent())
        {
            view->SetGLContext(context);
            view->SetDrawingHelper(tarvio::graphics::CreateDrawingHelperGL(context));
            view->MakeCurrent();
            drawable = true;
        }
    }

    orlend::model::CTarvioModel* model = nullptr;
    std::unique_ptr<orlend::render::CMorrelView> view;
    // One face of each definition.
    std::vector<orlend::model::CFace*> faces;
    bool drawable = false;
};

// Built on the first call, which each benchmark makes before its timing loop, so the building is
// not measured. The object is never deleted, so no destructor runs at exit.
BoxModel& Model()
{
    static BoxModel* model = new BoxModel;
    return *model;
}

// Runs the scene's traversal without calling Scene::Render, so the scene benchmarks measure the
// graph work and not a complete drawn frame.
void Frame(tarvio::graphics::Scene& scene)
{
    Vor::Sg::vlFrustCullTraversal* traversal = scene.GetTraversal();
    // No camera is set: every instance is visited, as the legacy frame draws every one.
    traversal->setCullingEnabled(false);
    // The traversal belongs to the scene and is used again for each frame, so it is reset before
    // each new pass.
    traversal->reset();
    scene.GetContext().Traverse(traversal);
}

// Takes totals over the whole run and divides them by the iteration count, so it must be called
// after the timing loop has run.
void Report(benchmark::State& state, double built, long allocations)
{
    const double iterations = static_cast<double>(state.iterations());
    state.counters["nodes built/frame"] = built / iterations;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / iterations;
}

void BM_SceneFirstFrame(benchmark::State& state)
{
    BoxModel& boxes = Model();
    double built = 0;
    long allocations = 0;
    for (auto _ : state)
    {
        const long before = tarvio::testing::AllocationCount();
        // A new scene in each iteration makes every frame a first one; the model underneath stays
        // the same.
        auto scene = std::make_unique<tarvio::graphics::Scene>(boxes.model);
        Frame(*scene);
        allocations += tarvio::testing::AllocationCount() - before;
        built += static_cast<double>(scene->GetContext().GetModelGraph().GetBuiltNodeCount());
        // The scene is held by pointer so that it can be destroyed here, with the clock stopped
        // and the allocations already counted.
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    Report(state, built, allocations);
}
BENCHMARK(BM_SceneFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SceneFrameAfterOneEdit(benchmark::State& state)
{
    BoxModel& boxes = Model();
    tarvio::graphics::Scene scene(boxes.model);
    // Builds the graph before timing, so that the loop sees only the work an edit causes.
    Frame(scene);
    double built = 0;
    long allocations = 0;
    // Moves the edit to another definition each time: the ten iterations use faces 0 to 9, and the
    // modulo would wrap after the last face.
    size_t next = 0;
    for (auto _ : state)
    {
        // The count runs on over the scene's life, so the nodes of one frame are the difference.
        // The edit itself is just the change notification posted for the face, whose geometry
        // stays as it is; posting it counts towards both time and allocations.
        const uint64_t before = scene.GetContext().GetModelGraph().GetBuiltNodeCount();
        const long allocationsBefore = tarvio::testing::AllocationCount();
        ::GetNotificationCenter().PostNotification(orlend::notifications::kEntityChanged,
                                                   boxes.faces[next++ % boxes.faces.size()]);
        Frame(scene);
        allocations += tarvio::testing::AllocationCount() - allocationsBefore;
        built +=
            static_cast<double>(scene.GetContext().GetModelGraph().GetBuiltNodeCount() - before);
    }
    Report(state, built, allocations);
}
BENCHMARK(BM_SceneFrameAfterOneEdit)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LegacyFrame(benchmark::State& state)
{
    BoxModel& boxes = Model();
    if (!boxes.drawable)
    {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    // Draws straight from the root component and relies on the context that the BoxModel
    // constructor made current. There is no warm-up frame, so anything set up by the first draw is
    // averaged into the result.
    orlend::model::CComponent* root = boxes.model->GetRootComponent();
    const long before = tarvio::testing::AllocationCount();
    for (auto _ : state)
    {
        root->DrawContents(boxes.view.get());
    }
    // No scene graph takes part here, so the node count is reported as zero.
    Report(state, 0.0, tarvio::testing::AllocationCount() - before);
}
BENCHMARK(BM_LegacyFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The pool class is named before the engine is started on the next line, so that the engine
    // comes up with it.
    Vor::Core::vlSetDefaultMemoryPoolClassName("vlMallocMemoryPool");
    Vor::Core::vlRefVelmora(3710);
    // The engine is started here; the view must not start it again.
    tarvio_velmoraext_Set_Initialized(true);
    benchmark::Initialize(&argc, argv);
    // The first benchmark to run builds the shared model, which is why the engine start has to
    // come before this call.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The model and its view stay with the process.
    return 0;
}
