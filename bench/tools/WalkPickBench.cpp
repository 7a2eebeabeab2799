// Walking and picking on large models, all written by the model's store side and read back:
// quad grids of 100 x 100 and 708 x 708 unit faces, and a 100 x 100 array of boxes, in a
// 1920 x 1080 view.
//
// BM_WalkStep: one forward walking step of the walk tool (the knee-height obstacle probe
// and the floor ray below the new eye) together with the eye-height ray the walk measures
// on activation and after every slide: the three ray tests of a step. It must fit one
// 1/16 s frame (62.5 ms).
// BM_PickUnderCursor: the camera tools' PickPointUnderCursor on the model (the viewport
// centre) and in empty space (a pixel of the sky).
// Beside them, in the same run: BM_PlainRays casts the same three rays on the same triangles
// (every face fanned) with a plain ray-triangle loop, and BM_EmbreeRays with Embree's
// rtcIntersect1 on a scene of those triangles when the build found Embree.
//
// Run by hand, with a screen of the view's size:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/tools_walk_bench

#include "components/CComponent.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/ShellServices.h"
#include "scenes/AnimationClock.h"
#include "scenes/CViewDefinition.h"
#include "tests/tools/StoredModels.h"
#include "tools/CCameraWalkTool.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#ifdef TARVIO_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using tools_tests::Polygon;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kEyeHeight = 1.7;

enum ModelKind : int
{
    kGrid100 = 0,
    kGrid708 = 1,
    kBoxes100 = 2,
};

const char* const kModelNames[] = {"Grid100", "Grid708", "Boxes100"};

// The walk clock moves one step period at every reading of "now".
struct StepClock
{
    static inline int64_t now = 0;
    static bool Frequency(int64_t& perSecond)
    {
        perSecond = 16;
        return true;
    }
    static int64_t Now() { return now++; }
    static double Wall() { return static_cast<double>(now) / 16.0; }
};
const orlend::scenes::AnimationClock::TimeSource kStepClock{&StepClock::Frequency, &StepClock::Now,
                                                            &StepClock::Wall};

struct Triangle
{
    CPoint3d a;
    CPoint3d b;
    CPoint3d c;
};

// A ray of a walk step: from the origin along the unit direction, up to the length.
struct Ray
{
    CPoint3d origin;
    CVector3d direction;
    double length;
};

modeltest::Bytes WriteGrid(int n)
{
    return tools_tests::WriteModel(
        [n](orlend::model::CComponent& root, kerneltest::Topology& topology)
        {
            topology = kerneltest::BuildGrid(n);
            for (orlend::model::CEdge* edge : topology.edges)
            {
                root.Add(edge);
            }
            for (orlend::model::CFace* face : topology.faces)
            {
                root.Add(face);
            }
        });
}

// Boxes of 0.6 x 0.6 x 2 on a grid of pitch 1, with aisles between them.
modeltest::Bytes WriteBoxes(int n)
{
    std::vector<Polygon> polygons;
    polygons.reserve(static_cast<size_t>(n) * n * 6);
    for (int j = 0; j < n; ++j)
    {
        for (int i = 0; i < n; ++i)
        {
            for (Polygon& face : tools_tests::BoxFaces(CPoint3d(i + 0.2, j + 0.2, 0),
                                                       CPoint3d(i + 0.8, j + 0.8, 2)))
            {
                polygons.push_back(std::move(face));
            }
        }
    }
    return tools_tests::WritePolygons(polygons);
}

// The fanned outer loops of the root's faces.
std::vector<Triangle> Triangles(orlend::model::CComponent& root)
{
    std::vector<Triangle> triangles;
    std::vector<CPoint3d> corners;
    for (int32_t i = 0; i < root.GetCount(); ++i)
    {
        auto* face = dynamic_cast<orlend::model::CFace*>(root.GetAt(i));
        const orlend::model::CLoop* loop = face != nullptr ? face->GetOuterLoop() : nullptr;
        if (loop == nullptr)
        {
            continue;
        }
        corners.clear();
        orlend::model::CEnumVertexLoop vertices(loop);
        orlend::model::CVertex* vertex = nullptr;
        while (vertices.Next(vertex))
        {
            corners.push_back(vertex->GetPosition());
        }
        for (size_t k = 2; k < corners.size(); ++k)
        {
            triangles.push_back({corners[0], corners[k - 1], corners[k]});
        }
    }
    return triangles;
}

// The nearest hit along the ray (Moeller-Trumbore), or infinity.
double NearestHit(const std::vector<Triangle>& triangles, const Ray& ray)
{
    double best = std::numeric_limits<double>::infinity();
    for (const Triangle& t : triangles)
    {
        const CVector3d e1 = t.b - t.a;
        const CVector3d e2 = t.c - t.a;
        const CVector3d p = ray.direction.Cross(e2);
        const double det = e1.Dot(p);
        if (std::fabs(det) < 1e-12)
        {
            continue;
        }
        const double inverse = 1.0 / det;
        const CVector3d s = ray.origin - t.a;
        const double u = s.Dot(p) * inverse;
        if (u < 0.0 || u > 1.0)
        {
            continue;
        }
        const CVector3d q = s.Cross(e1);
        const double v = ray.direction.Dot(q) * inverse;
        if (v < 0.0 || u + v > 1.0)
        {
            continue;
        }
        const double distance = e2.Dot(q) * inverse;
        if (distance > 1e-9 && distance < ray.length && distance < best)
        {
            best = distance;
        }
    }
    return best;
}

// One model in a view with the walk tool on it, the camera at the eye height looking along +x
// down an aisle (for the boxes: towards the box ahead).
struct WalkScene
{
    explicit WalkScene(ModelKind kind)
    {
        const int n = kind == kGrid708 ? 708 : 100;
        model = tools_tests::ReadModel(kind == kBoxes100 ? WriteBoxes(n) : WriteGrid(n));
        orlend::model::SetCurrentModel(model);
        view = std::make_unique<orlend::render::CMorrelView>();
        view->SetModel(model);
        orlend::scenes::CViewDefinition& definition = *view->GetViewDefinition();
        definition.SetViewport(0, 0, kWidth, kHeight);
        definition.SetPerspective(true);
        definition.SetFieldOfView(35.0);
        definition.SetClipRange(0.05, 5000.0, true);
        start = CPoint3d(n / 2.0 - 0.5, n / 2.0 + 0.5, kEyeHeight);
        definition.SetCameraEyeTargetUp(start, start + CVector3d(1, 0, 0), CVector3d(0, 0, 1));
        triangles = Triangles(*model->GetRootComponent());
        tool = std::make_unique<orlend::render::CCameraWalkTool>();
        tool->SetEventView(view.get());
        tool->Activate();
        tool->OnKeyDown(38, 1, 0, view.get()); // the up arrow: walk forward
        // The three rays of a step from the start, as the tool casts them.
        const double step = WalkStepLength();
        const double knee = 0.333 * kEyeHeight;
        const double clearance = std::max(1.1 * step, 1.1 * definition.GetNearDistance());
        rays = {
            Ray{start, CVector3d(0, 0, -1), std::numeric_limits<double>::infinity()},
            Ray{start - CVector3d(0, 0, kEyeHeight - knee), CVector3d(1, 0, 0), 4 * clearance},
            Ray{start + CVector3d(step, 0, 0), CVector3d(0, 0, -1),
                std::numeric_limits<double>::infinity()},
        };
    }
    ~WalkScene()
    {
        tool->Deactivate();
        tool.reset();
        view->SetModel(nullptr);
        view.reset();
        orlend::model::SetCurrentModel(nullptr);
        model->Release();
    }

    // The forward step at the up arrow's speed and one step period.
    double WalkStepLength() const
    {
        const orlend::geometry::CBoundingBox3d box = model->GetRootComponent()->GetBounds();
        return (box.GetMax() - box.GetMin()).Length() * 0.0625 / 4.0 * 0.4;
    }

    void ResetCamera()
    {
        view->GetViewDefinition()->SetCameraEyeTargetUp(start, start + CVector3d(1, 0, 0),
                                                        CVector3d(0, 0, 1));
    }

    orlend::model::CTarvioModel* model = nullptr;
    std::unique_ptr<orlend::render::CMorrelView> view;
    std::unique_ptr<orlend::render::CCameraWalkTool> tool;
    CPoint3d start;
    std::vector<Triangle> triangles;
    std::array<Ray, 3> rays;
};

// One scene at a time: a new model replaces the one before. The last one goes before the
// program's own services do (ReleaseScene).
std::unique_ptr<WalkScene> g_scene;
int g_sceneKind = -1;

WalkScene& Scene(ModelKind kind)
{
    if (g_sceneKind != kind)
    {
        g_scene.reset();
        orlend::scenes::AnimationClock::SetTimeSource(&kStepClock);
        g_scene = std::make_unique<WalkScene>(kind);
        g_sceneKind = kind;
    }
    return *g_scene;
}

void ReleaseScene()
{
    g_scene.reset();
    g_sceneKind = -1;
}

void BM_WalkStep(benchmark::State& state)
{
    WalkScene& scene = Scene(static_cast<ModelKind>(state.range(0)));
    state.SetLabel(kModelNames[state.range(0)]);
    double height = 0.0;
    for (auto _ : state)
    {
        scene.ResetCamera();
        scene.tool->WalkAnimationStep(scene.view.get());
        height =
            scene.tool->MeasureEyeHeight(scene.view->GetViewDefinition()->GetCamera().GetEye());
        benchmark::DoNotOptimize(height);
    }
    if (std::fabs(height - kEyeHeight) > 1e-6)
    {
        state.SkipWithError("the walk lost the floor");
    }
}
BENCHMARK(BM_WalkStep)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_PlainRays(benchmark::State& state)
{
    WalkScene& scene = Scene(static_cast<ModelKind>(state.range(0)));
    state.SetLabel(kModelNames[state.range(0)]);
    double sum = 0.0;
    for (auto _ : state)
    {
        for (const Ray& ray : scene.rays)
        {
            sum += NearestHit(scene.triangles, ray);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["triangles"] = static_cast<double>(scene.triangles.size());
}
BENCHMARK(BM_PlainRays)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

#ifdef TARVIO_HAVE_EMBREE
// The scene's triangles in an Embree scene, committed once per model.
struct EmbreeScene
{
    explicit EmbreeScene(const std::vector<Triangle>& triangles)
    {
        device = rtcNewDevice(nullptr);
        scene = rtcNewScene(device);
        RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
        auto* vertices = static_cast<float*>(
            rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                    3 * sizeof(float), triangles.size() * 3));
        auto* indices = static_cast<unsigned*>(
            rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                    3 * sizeof(unsigned), triangles.size()));
        for (size_t i = 0; i < triangles.size(); ++i)
        {
            const CPoint3d* corners[3] = {&triangles[i].a, &triangles[i].b, &triangles[i].c};
            for (size_t k = 0; k < 3; ++k)
            {
                vertices[9 * i + 3 * k + 0] = static_cast<float>(corners[k]->x);
                vertices[9 * i + 3 * k + 1] = static_cast<float>(corners[k]->y);
                vertices[9 * i + 3 * k + 2] = static_cast<float>(corners[k]->z);
                indices[3 * i + k] = static_cast<unsigned>(3 * i + k);
            }
        }
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(scene, geometry);
        rtcReleaseGeometry(geometry);
        rtcCommitScene(scene);
    }
    ~EmbreeScene()
    {
        rtcReleaseScene(scene);
        rtcReleaseDevice(device);
    }
    EmbreeScene(const EmbreeScene&) = delete;
    EmbreeScene& operator=(const EmbreeScene&) = delete;

    double NearestHit(const Ray& ray) const
    {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRayHit hit{};
        hit.ray.org_x = static_cast<float>(ray.origin.x);
        hit.ray.org_y = static_cast<float>(ray.origin.y);
        hit.ray.org_z = static_cast<float>(ray.origin.z);
        hit.ray.dir_x = static_cast<float>(ray.direction.x);
        hit.ray.dir_y = static_cast<float>(ray.direction.y);
        hit.ray.dir_z = static_cast<float>(ray.direction.z);
        hit.ray.tnear = 1e-6f;
        hit.ray.tfar = std::isfinite(ray.length) ? static_cast<float>(ray.length)
                                                 : std::numeric_limits<float>::infinity();
        hit.ray.mask = 0xFFFFFFFFu;
        hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(scene, &context, &hit);
        return hit.hit.geomID != RTC_INVALID_GEOMETRY_ID ? hit.ray.tfar
                                                         : std::numeric_limits<double>::infinity();
    }

    RTCDevice device = nullptr;
    RTCScene scene = nullptr;
};

void BM_EmbreeRays(benchmark::State& state)
{
    WalkScene& walk = Scene(static_cast<ModelKind>(state.range(0)));
    state.SetLabel(kModelNames[state.range(0)]);
    static std::map<int64_t, std::unique_ptr<EmbreeScene>> scenes;
    std::unique_ptr<EmbreeScene>& embree = scenes[state.range(0)];
    if (!embree)
    {
        embree = std::make_unique<EmbreeScene>(walk.triangles);
    }
    double sum = 0.0;
    for (auto _ : state)
    {
        for (const Ray& ray : walk.rays)
        {
            sum += embree->NearestHit(ray);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EmbreeRays)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
#endif

// The pick under the viewport centre (on the model) and under a pixel of the sky.
void BM_PickUnderCursor(benchmark::State& state)
{
    WalkScene& scene = Scene(static_cast<ModelKind>(state.range(0)));
    const bool onModel = state.range(1) != 0;
    state.SetLabel(std::string(kModelNames[state.range(0)]) + (onModel ? "/OnModel" : "/Empty"));
    // Looking down at the model from above its middle.
    const int n = state.range(0) == kGrid708 ? 708 : 100;
    const CPoint3d eye(n / 2.0, -n / 4.0, n / 2.0);
    scene.view->GetViewDefinition()->SetCameraEyeTargetUp(eye, CPoint3d(n / 2.0, n / 2.0, 0),
                                                          CVector3d(0, 0, 1));
    const int x = onModel ? kWidth / 2 : 5;
    const int y = onModel ? kHeight / 2 : 5;
    for (auto _ : state)
    {
        scene.tool->PickPointUnderCursor(x, y, scene.view.get());
        benchmark::DoNotOptimize(scene.tool->GetPickedPoint());
    }
    scene.ResetCamera();
    if (onModel && std::fabs(scene.tool->GetPickedPoint().z) > 2.0 + 1e-6)
    {
        state.SkipWithError("the pick missed the model");
    }
}
BENCHMARK(BM_PickUnderCursor)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    ReleaseScene();
    benchmark::Shutdown();
    return 0;
}
