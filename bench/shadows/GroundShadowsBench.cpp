// The ground-shadow collection (the walk that fills the ground builder, clipped to the ground,
// all three passes) on models written by the store side and read back: a root holding a
// 100 x 100 and a 708 x 708 grid of unit squares, and 100 x 100 instances of a box
// definition. Beside it, in the same run and on the same loaded models, the floor of any
// collection: a plain loop that copies the same faces' triangles (fanned from their outer
// loops, through the instances' transformations) into a float array reused from one copy to
// the next, as the builder's arrays are.
//
// Reported: ms per run (also the time column), ns per face walked, the triangles kept, and
// for the collection the share of a 30 fps frame (33.3 ms) that one collection takes; on the
// box array it must stay below 1. The grids stand one unit above the ground (a grid in the
// ground plane casts nothing); the boxes stand on it, so their bottoms cast nothing.

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "shadows/shadows/ShadowFaceTriangles.h"
#include "shadows/shadows/ShadowGroundBuilders.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/model/ModelFileSupport.h"
#include "tests/support/FakeModelView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{

using namespace orlend;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;

constexpr int kRowLength = 100;
constexpr int kBoxes = kRowLength * kRowLength;
constexpr double kFrameMs = 1000.0 / 30.0;

enum ModelKind
{
    kGrid100 = 0,
    kGrid708 = 1,
    kBoxArray = 2,
};

// The model as built, written by the store side and read into a fresh model.
std::unique_ptr<model::CTarvioModel> WrittenAndRead(int kind)
{
    model::CTarvioModel written;
    {
        model::UndoRecordingSuspender suspender;
        model::CComponent& root = *written.GetRootComponent();
        if (kind == kBoxArray)
        {
            model::CComponentDefinition* box =
                model::CComponentDefinition::Create(u"Box", model::kDefinitionComponent);
            root.GetDefinitionList()->AddDefinition(box, false);
            kerneltest::MoveInto(*box, kerneltest::BuildCube());
            for (int index = 0; index < kBoxes; ++index)
            {
                model::CComponentInstance* instance = box->NewInstance();
                CTransformation shift;
                shift.SetToTranslation(
                    CVector3d(2.0 * (index % kRowLength), 2.0 * (index / kRowLength), 0));
                instance->SetTransformation(shift);
                root.Add(instance);
            }
        }
        else
        {
            // Lifted one unit by its one instance: a grid in the ground plane casts nothing.
            model::CComponentDefinition* grid =
                model::CComponentDefinition::Create(u"Grid", model::kDefinitionComponent);
            root.GetDefinitionList()->AddDefinition(grid, false);
            kerneltest::MoveInto(*grid, kerneltest::BuildGrid(kind == kGrid100 ? 100 : 708));
            model::CComponentInstance* instance = grid->NewInstance();
            CTransformation lift;
            lift.SetToTranslation(CVector3d(0, 0, 1));
            instance->SetTransformation(lift);
            root.Add(instance);
        }
    }
    const kerneltest::Bytes file = modeltest::SaveModel(written);
    auto read = std::make_unique<model::CTarvioModel>();
    modeltest::LoadModel(*read, file);
    return read;
}

struct BenchModel
{
    explicit BenchModel(int kind) : builder(u"Ground")
    {
        model::InitializeModelKernel();
        model = WrittenAndRead(kind);
        view.answers.model = model.get();
        view.answers.renderingOptions = model->GetRenderingOptions();
        model->GetRenderingOptions()->SetEdgeDisplayMode(1);
        builder.SetFaceTriangleCache(&cache);
        light.plane = geometry::CPlane3d(0, 0, 1, 0);
        light.lightDirection = geometry::CUnitVector3d(0.3, 0.2, -1.0);
        light.lightDirectionCopy = light.lightDirection;
        light.groundPlane = geometry::CPlane3d(0, 0, 1, 1);
        light.viewLine = geometry::CLine3d(CPoint3d(-50, -50, 80), CVector3d(1, 1, -1));
        faces = CountFaces(*model->GetRootComponent());
    }

    static double CountFaces(const model::CComponent& container)
    {
        double count = 0;
        for (int32_t i = 0; i < container.GetCount(); ++i)
        {
            model::CEntity* entity = container.GetAt(i);
            if (dynamic_cast<model::CFace*>(entity) != nullptr)
            {
                count += 1;
            }
            else if (auto* instance = dynamic_cast<model::CComponentInstance*>(entity))
            {
                count += CountFaces(*instance->GetDefinition());
            }
        }
        return count;
    }

    std::unique_ptr<model::CTarvioModel> model;
    tarvio::testing::FakeModelView view;
    shadows::ShadowFaceTriangleCache cache;
    shadows::ShadowGroundBuilder builder;
    shadows::ShadowDrawContext light;
    double faces = 0;
};

BenchModel& Model(int kind)
{
    // Left to the process's end: the kernel outlives main.
    static BenchModel* models[3] = {nullptr, nullptr, nullptr};
    BenchModel*& slot = models[kind];
    if (slot == nullptr)
    {
        slot = new BenchModel(kind);
    }
    return *slot;
}

// Seconds is the wall time of all iterations, measured around each one.
void Report(benchmark::State& state, double seconds, double faces, double triangles)
{
    const double perIteration = seconds / static_cast<double>(state.iterations());
    state.counters["faces"] = faces;
    state.counters["triangles"] = triangles;
    state.counters["ns_per_face"] = faces > 0 ? perIteration * 1e9 / faces : 0.0;
    state.counters["ms_per_run"] = perIteration * 1e3;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GroundCollection(benchmark::State& state)
{
    BenchModel& bench = Model(static_cast<int>(state.range(0)));
    // Not marked done (an operation is open): every pass is reset and collected again, into
    // the arrays of the collection before, as from frame to frame.
    bench.builder.Update(&bench.view, bench.light, true);
    double seconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        bench.builder.Update(&bench.view, bench.light, true);
        seconds += Seconds(start);
    }
    const double triangles = bench.builder.PassTriangles(1).GetTriangleCount() +
                             bench.builder.PassTriangles(2).GetTriangleCount() +
                             bench.builder.PassTriangles(3).GetTriangleCount() +
                             bench.builder.OneSidedTriangles().GetTriangleCount();
    Report(state, seconds, bench.faces, triangles);
    const double ms = 1000.0 * seconds / static_cast<double>(state.iterations());
    state.counters["share_of_30fps_frame"] = ms / kFrameMs;
}
BENCHMARK(BM_GroundCollection)
    ->Arg(kGrid100)
    ->Arg(kGrid708)
    ->Arg(kBoxArray)
    ->Unit(benchmark::kMillisecond);

void CopyTriangles(const model::CComponent& container, const CTransformation& transform,
                   std::vector<CPoint3d>& corners, std::vector<float>& out)
{
    for (int32_t i = 0; i < container.GetCount(); ++i)
    {
        model::CEntity* entity = container.GetAt(i);
        const int32_t type = entity->GetEntityType();
        if (type == model::etFace)
        {
            const model::CLoop* loop = static_cast<model::CFace*>(entity)->GetOuterLoop();
            const int32_t count = loop->GetEdgeUseCount();
            corners.resize(static_cast<size_t>(count));
            loop->GetVertexPositions(corners.data());
            for (CPoint3d& corner : corners)
            {
                corner = transform.TransformPoint(corner);
            }
            for (int32_t k = 1; k + 1 < count; ++k)
            {
                for (const CPoint3d* p : {&corners[0], &corners[k], &corners[k + 1]})
                {
                    out.push_back(static_cast<float>(p->x));
                    out.push_back(static_cast<float>(p->y));
                    out.push_back(static_cast<float>(p->z));
                }
            }
        }
        else if (type == model::etComponentInstance)
        {
            auto* instance = static_cast<model::CComponentInstance*>(entity);
            CopyTriangles(*instance->GetDefinition(), transform * instance->GetTransformation(),
                          corners, out);
        }
    }
}

void BM_TriangleCopyFloor(benchmark::State& state)
{
    BenchModel& bench = Model(static_cast<int>(state.range(0)));
    std::vector<CPoint3d> corners;
    std::vector<float> out;
    // Once before timing, so that the array is reused as the builder's are.
    CopyTriangles(*bench.model->GetRootComponent(), CTransformation(), corners, out);
    double seconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        out.clear();
        CopyTriangles(*bench.model->GetRootComponent(), CTransformation(), corners, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        seconds += Seconds(start);
    }
    Report(state, seconds, bench.faces, static_cast<double>(out.size() / 9));
}
BENCHMARK(BM_TriangleCopyFloor)
    ->Arg(kGrid100)
    ->Arg(kGrid708)
    ->Arg(kBoxArray)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
