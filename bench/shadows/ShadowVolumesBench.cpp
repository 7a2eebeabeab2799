// Building the shadow volumes of two models, pass by pass, beside one shadowless frame of the
// same model in the same run: a root component holding a 708 x 708 grid of unit squares
// (one walk of half a million faces and a million edges, all coplanar, so only the border
// casts), and 10^4 instances of a box definition (every instance walked, six faces each).
//
// BM_VolumesAllPasses invalidates everything and updates (passes 1 to 3); BM_VolumesPass3 is
// the update of a frame whose sun did not move (pass 3 only); BM_ShadowlessFrame draws every
// face of the model once as a GL polygon, with the instances' transformations, on a
// 1024 x 1024 off-screen context. Reported with the volumes: vertices, side quads, bytes per
// vertex and the bytes the shared vertices save against unshared ones.

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/DrawingHelperGL.h"
#include "shadows/offscreen/CGLContext.h"
#include "shadows/shadows/ShadowMaster.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/FakeModelView.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <memory>
#include <vector>

namespace
{

using namespace orlend;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;

constexpr int kGrid = 708;
constexpr int kBoxes = 10000;
constexpr int kRowLength = 100;
constexpr int kFrameSize = 1024;

struct BenchModel
{
    explicit BenchModel(bool boxes)
    {
        model::InitializeModelKernel();
        model = std::make_unique<model::CTarvioModel>();
        model::UndoRecordingSuspender suspender;
        model::CComponent& root = *model->GetRootComponent();
        if (boxes)
        {
            model::CComponentDefinition* definition =
                model::CComponentDefinition::Create(u"Box", model::kDefinitionComponent);
            root.GetDefinitionList()->AddDefinition(definition, false);
            kerneltest::MoveInto(*definition, kerneltest::BuildCube());
            for (int index = 0; index < kBoxes; ++index)
            {
                model::CComponentInstance* instance = definition->NewInstance();
                CTransformation shift;
                shift.SetToTranslation(
                    CVector3d(2.0 * (index % kRowLength), 2.0 * (index / kRowLength), 0));
                instance->SetTransformation(shift);
                root.Add(instance);
            }
        }
        else
        {
            kerneltest::MoveInto(root, kerneltest::BuildGrid(kGrid));
        }
        view.answers.model = model.get();
        view.answers.renderingOptions = model->GetRenderingOptions();
        master = std::make_unique<shadows::ShadowMaster>(&view);
        master->m_firstBuild = false;
        context.lightDirection = geometry::CUnitVector3d(0.3, 0.2, -1.0);
        context.lightDirectionCopy = context.lightDirection;
        context.groundPlane = geometry::CPlane3d(0, 0, 1, 1);
        context.viewLine = geometry::CLine3d(CPoint3d(-50, -50, 80), CVector3d(1, 1, -1));
    }

    std::unique_ptr<model::CTarvioModel> model;
    tarvio::testing::FakeModelView view;
    std::unique_ptr<shadows::ShadowMaster> master;
    shadows::ShadowDrawContext context;
};

BenchModel& Model(bool boxes)
{
    // Left to the process's end: the kernel outlives main.
    static BenchModel* models[2] = {nullptr, nullptr};
    BenchModel*& slot = models[boxes ? 1 : 0];
    if (slot == nullptr)
    {
        slot = new BenchModel(boxes);
    }
    return *slot;
}

void ReportVolumes(benchmark::State& state, BenchModel& bench)
{
    const shadows::ShadowVolumesBuilder& volumes = bench.master->GetVolumesBuilder();
    const shadows::ShadowVertexArrayQuads& sides = volumes.StaticSides();
    const double quads = sides.GetQuadCount();
    const double vertices = sides.GetVertexCount();
    state.counters["side_quads"] = quads;
    state.counters["vertices"] = vertices;
    state.counters["bytes_per_vertex"] = sizeof(shadows::ShadowVertexArrayPoint);
    // Shared: 12 bytes per vertex and 16 per quad's indices; unshared: 48 per quad.
    const double shared = vertices * 12.0 + quads * 16.0;
    state.counters["shared_vs_unshared"] = quads > 0 ? shared / (quads * 48.0) : 0.0;
}

void BM_VolumesAllPasses(benchmark::State& state)
{
    BenchModel& bench = Model(state.range(0) != 0);
    for (auto _ : state)
    {
        bench.master->InvalidateAll();
        if (!bench.master->UpdateVolumes(bench.context))
        {
            state.SkipWithError("the build failed");
            return;
        }
    }
    ReportVolumes(state, bench);
}
BENCHMARK(BM_VolumesAllPasses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VolumesPass3(benchmark::State& state)
{
    BenchModel& bench = Model(state.range(0) != 0);
    bench.master->InvalidateAll();
    bench.master->UpdateVolumes(bench.context);
    for (auto _ : state)
    {
        bench.master->UpdateVolumes(bench.context);
    }
    ReportVolumes(state, bench);
}
BENCHMARK(BM_VolumesPass3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void DrawFaces(const model::CComponent& container)
{
    static std::vector<CPoint3d> positions;
    for (int32_t i = 0; i < container.GetCount(); ++i)
    {
        model::CEntity* entity = container.GetAt(i);
        if (auto* face = dynamic_cast<model::CFace*>(entity))
        {
            const model::CLoop* loop = face->GetOuterLoop();
            const int32_t count = loop->GetEdgeUseCount();
            positions.resize(static_cast<size_t>(count));
            loop->GetVertexPositions(positions.data());
            const CVector3d normal = face->GetNormal();
            glNormal3d(normal.x, normal.y, normal.z);
            glBegin(GL_POLYGON);
            for (const CPoint3d& p : positions)
            {
                glVertex3d(p.x, p.y, p.z);
            }
            glEnd();
        }
        else if (auto* instance = dynamic_cast<model::CComponentInstance*>(entity))
        {
            double matrix[16];
            instance->GetTransformation().ToMatrix4d(matrix);
            glPushMatrix();
            glMultMatrixd(matrix);
            DrawFaces(*instance->GetDefinition());
            glPopMatrix();
        }
    }
}

void BM_ShadowlessFrame(benchmark::State& state)
{
    BenchModel& bench = Model(state.range(0) != 0);
    static std::unique_ptr<shadows::CGLContext> context(static_cast<shadows::CGLContext*>(
        shadows::CreateOffScreenGLContext(false, kFrameSize, kFrameSize, 24, 8, 8, 24)));
    if (context == nullptr)
    {
        state.SkipWithError("no off-screen context");
        return;
    }
    glViewport(0, 0, kFrameSize, kFrameSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 720, -10, 720, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawFaces(*bench.model->GetRootComponent());
        glFinish();
    }
}
BENCHMARK(BM_ShadowlessFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
