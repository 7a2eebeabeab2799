// Frames of the 708 x 708 grid of unit squares (1,002,528 triangles, 1,003,944 edges, the 2,832
// border edges profiles) after a camera turn, textured and lit, on off-screen contexts of
// 1280 x 1024 and 800 x 600: through the per-view scene with faces alone and with the default
// look (faces, edges and profiles), beside raw OpenGL drawing the same triangles from one
// vertex buffer and one index buffer and, for the default look, the same lines from the same
// vertex buffer and a second index buffer (the border lines last, three pixels wide), with the
// same matrices, in the same run. Every frame turns the camera by one degree about the grid's
// middle, clears, draws and ends with glFinish. Beside them, the fancy edge shader alone on
// the grid's one edge group with the same turns (no drawing): the edge shader's work per frame.
// Reported per frame: the time and the allocations (operator new) once warm.

#include "appearance/CRenderingOptions.h"
#include "bench/scenegraph/GridBenchFixture.h"
#include "model/CTarvioModel.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "render/IGLContext.h"
#include "render/RenderSurface.h"
#include "render/ViewFrustumInfo.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/EdgeShaders.h"
#include "scenegraph/PassSettings.h"
#include "scenegraph/Scene.h"
#include "tests/support/AllocationCounter.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/ModelLists.h"

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

using gridbench::ClearFrame;
using gridbench::OffScreenSurface;

constexpr int kGrid = 708;
constexpr double kPi = 3.14159265358979;

// Frame f's camera: 40 degrees wide, from above one side of the grid, turned f degrees about
// the vertical line through its middle, so that the whole grid stays in view. Column-major.
void Camera(int frame, int width, int height, double view[16], double projection[16])
{
    const double half = kGrid / 2.0;
    const double angle = frame * kPi / 180.0;
    const double eye[3] = {half + 700.0 * std::cos(angle), half + 700.0 * std::sin(angle), 650.0};
    const double target[3] = {half, half, 0.0};
    double f[3];
    double length = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        f[i] = target[i] - eye[i];
        length += f[i] * f[i];
    }
    length = std::sqrt(length);
    for (double& v : f)
    {
        v /= length;
    }
    // s = f x up (up = z), u = s x f.
    double s[3] = {f[1], -f[0], 0.0};
    const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1]);
    s[0] /= sl;
    s[1] /= sl;
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2],
                         s[0] * f[1] - s[1] * f[0]};
    const double m[16] = {s[0],
                          u[0],
                          -f[0],
                          0,
                          s[1],
                          u[1],
                          -f[1],
                          0,
                          s[2],
                          u[2],
                          -f[2],
                          0,
                          -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]),
                          -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]),
                          f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2],
                          1};
    std::copy(m, m + 16, view);
    const double nearPlane = 10.0;
    const double farPlane = 3000.0;
    const double cot = 1.0 / std::tan(20.0 * kPi / 180.0);
    const double aspect = static_cast<double>(width) / height;
    const double p[16] = {cot / aspect,
                          0,
                          0,
                          0,
                          0,
                          cot,
                          0,
                          0,
                          0,
                          0,
                          (farPlane + nearPlane) / (nearPlane - farPlane),
                          -1,
                          0,
                          0,
                          2 * farPlane * nearPlane / (nearPlane - farPlane),
                          0};
    std::copy(p, p + 16, projection);
}

struct GridModel
{
    GridModel() : model(gridbench::BuildTexturedGridModel(kGrid, &edges)) {}

    std::vector<orlend::model::CEdge*> edges;
    orlend::model::CTarvioModel* model;
};

GridModel& TheModel()
{
    static GridModel* model = new GridModel;
    return *model;
}

// One off-screen context with its render surface per picture size, made after the model.
OffScreenSurface& SurfaceOf(int index)
{
    TheModel();
    static OffScreenSurface* large = new OffScreenSurface(1280, 1024);
    static OffScreenSurface* small = new OffScreenSurface(800, 600);
    return index == 0 ? *large : *small;
}

bool CheckCoverage(benchmark::State& state, const OffScreenSurface& surface)
{
    return gridbench::CheckCoverage(state, surface.width, surface.height, 0.5);
}

// Both pictures (0 for 1280 x 1024, 1 for 800 x 600) with both looks (0 faces, 1 faces, edges
// and profiles).
void PicturesAndLooks(benchmark::internal::Benchmark* benchmark)
{
    for (int picture = 0; picture < 2; ++picture)
    {
        for (int look = 0; look < 2; ++look)
        {
            benchmark->Args({picture, look});
        }
    }
}

// Arguments: picture (0 for 1280 x 1024, 1 for 800 x 600), look (0 faces, 1 faces, edges and
// profiles).
void BM_TurnThroughTheScene(benchmark::State& state)
{
    OffScreenSurface& surface = SurfaceOf(static_cast<int>(state.range(0)));
    const bool edges = state.range(1) != 0;
    if (!surface.drawable)
    {
        state.SkipWithError("no off-screen GL context with a render surface");
        return;
    }
    surface.context->MakeCurrent();
    orlend::appearance::CRenderingOptions* options = TheModel().model->GetRenderingOptions();
    options->SetEdgeDisplayMode(edges ? 1 : 0);
    options->SetDrawSilhouettes(edges);
    options->SetSilhouetteWidth(3);
    tarvio::graphics::Scene scene(TheModel().model);
    scene.SetFrameFlags(511, 0.0f);
    const tarvio::graphics::ViewFrustumInfo frustum;
    glViewport(0, 0, surface.width, surface.height);
    int frame = 0;
    auto draw = [&]()
    {
        double view[16];
        double projection[16];
        Camera(frame++, surface.width, surface.height, view, projection);
        scene.SetViewMatrix(view);
        scene.SetProjectionMatrix(projection);
        ClearFrame();
        scene.Render(surface.surface.get(), frustum);
        glFinish();
    };
    for (int i = 0; i < 3; ++i)
    {
        draw();
    }
    if (!CheckCoverage(state, surface))
    {
        return;
    }
    long allocations = 0;
    for (auto _ : state)
    {
        const long before = tarvio::testing::AllocationCount();
        draw();
        allocations += tarvio::testing::AllocationCount() - before;
    }
    gridbench::ReportAllocations(state, allocations);
}
BENCHMARK(BM_TurnThroughTheScene)
    ->Apply(PicturesAndLooks)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// The first frame of a new scene with edges: the graph and every group's geometry built and
// drawn (picture 1280 x 1024).
void BM_FirstFrameWithEdges(benchmark::State& state)
{
    OffScreenSurface& surface = SurfaceOf(0);
    if (!surface.drawable)
    {
        state.SkipWithError("no off-screen GL context with a render surface");
        return;
    }
    surface.context->MakeCurrent();
    orlend::appearance::CRenderingOptions* options = TheModel().model->GetRenderingOptions();
    options->SetEdgeDisplayMode(1);
    options->SetDrawSilhouettes(true);
    const tarvio::graphics::ViewFrustumInfo frustum;
    glViewport(0, 0, surface.width, surface.height);
    for (auto _ : state)
    {
        auto scene = std::make_unique<tarvio::graphics::Scene>(TheModel().model);
        scene->SetFrameFlags(511, 0.0f);
        double view[16];
        double projection[16];
        Camera(0, surface.width, surface.height, view, projection);
        scene->SetViewMatrix(view);
        scene->SetProjectionMatrix(projection);
        ClearFrame();
        scene->Render(surface.surface.get(), frustum);
        glFinish();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrameWithEdges)->Unit(benchmark::kMillisecond)->Iterations(3);

// Raw GL: the grid's triangles, and with look 1 its lines (foreground colour, unlit, the
// border three pixels wide), from one vertex buffer.
void BM_TurnRawGl(benchmark::State& state)
{
    OffScreenSurface& surface = SurfaceOf(static_cast<int>(state.range(0)));
    const bool edges = state.range(1) != 0;
    if (!surface.drawable)
    {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    surface.context->MakeCurrent();
    const gridbench::RawGrid raw = gridbench::BuildRawGrid(kGrid);
    std::vector<uint32_t> inner;
    std::vector<uint32_t> border;
    for (int y = 0; y < kGrid; ++y)
    {
        for (int x = 0; x < kGrid; ++x)
        {
            const auto first = static_cast<uint32_t>((y * kGrid + x) * 4);
            // The square's lower and left edges, and its upper and right ones on the border.
            (y == 0 ? border : inner).insert((y == 0 ? border : inner).end(), {first, first + 1});
            (x == 0 ? border : inner).insert((x == 0 ? border : inner).end(), {first, first + 3});
            if (y == kGrid - 1)
            {
                border.insert(border.end(), {first + 3, first + 2});
            }
            if (x == kGrid - 1)
            {
                border.insert(border.end(), {first + 1, first + 2});
            }
        }
    }
    std::vector<uint32_t> lines = inner;
    lines.insert(lines.end(), border.begin(), border.end());
    GLuint buffers[3];
    glGenBuffers(3, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(raw.vertices.size() * sizeof(float)),
                 raw.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(lines.size() * 4), lines.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(raw.triangles.size() * 4),
                 raw.triangles.data(), GL_STATIC_DRAW);
    const GLsizei stride = gridbench::RawGrid::kFloatsPerVertex * sizeof(float);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, nullptr);
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    const GLuint texture = gridbench::MakeCheckerTexture();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHT0);
    glViewport(0, 0, surface.width, surface.height);
    const auto triangleCount = static_cast<GLsizei>(raw.triangles.size());
    const auto innerCount = static_cast<GLsizei>(inner.size());
    const auto borderCount = static_cast<GLsizei>(border.size());
    int frame = 0;
    auto draw = [&]()
    {
        double view[16];
        double projection[16];
        Camera(frame++, surface.width, surface.height, view, projection);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(view);
        ClearFrame();
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glDrawElements(GL_TRIANGLES, triangleCount, GL_UNSIGNED_INT, nullptr);
        if (edges)
        {
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDisableClientState(GL_NORMAL_ARRAY);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_LIGHTING);
            glColor4f(0, 0, 0, 1);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
            glDrawElements(GL_LINES, innerCount, GL_UNSIGNED_INT, nullptr);
            glLineWidth(3.0f);
            glDrawElements(GL_LINES, borderCount, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<size_t>(innerCount) * 4));
            glLineWidth(1.0f);
        }
        glFinish();
    };
    for (int i = 0; i < 3; ++i)
    {
        draw();
    }
    long allocations = 0;
    if (CheckCoverage(state, surface))
    {
        for (auto _ : state)
        {
            const long before = tarvio::testing::AllocationCount();
            draw();
            allocations += tarvio::testing::AllocationCount() - before;
        }
        gridbench::ReportAllocations(state, allocations);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(3, buffers);
    glDeleteTextures(1, &texture);
}
BENCHMARK(BM_TurnRawGl)->Apply(PicturesAndLooks)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The fancy edge shader alone on one edge group of the grid's edges with the default look,
// the camera turning as above (800 x 600): its work per frame, with nothing drawn.
void BM_TurnEdgeShaderAlone(benchmark::State& state)
{
    namespace tg = tarvio::graphics;
    GridModel& grid = TheModel();
    orlend::appearance::CRenderingOptions options;
    options.SetEdgeDisplayMode(1);
    options.SetDrawSilhouettes(true);
    options.SetSilhouetteWidth(3);
    tg::AttributePool pool;
    pool.SetRenderingOptions(&options);
    tg::PassSettings settings;
    settings.model = grid.model;
    settings.options = &options;
    Vor::Core::vlSmartPointer<Vor::tarvio::EdgeList> list =
        Vor::tarvio::EdgeList::_instantiateRef();
    for (orlend::model::CEdge* edge : grid.edges)
    {
        list->append(edge);
    }
    Vor::Core::vlSmartPointer<Vor::tarvio::EdgeGroup> group =
        Vor::tarvio::EdgeGroup::_instantiateRef();
    group->setEdgeList(list.get());
    Vor::Core::vlSmartPointer<Vor::Sg::vlFrustCullTraversal> traversal =
        Vor::Sg::vlFrustCullTraversal::_instantiateRef();
    tg::EdgeShaderFancy shader(&pool, &settings);
    int frame = 0;
    auto shade = [&]()
    {
        double view[16];
        double projection[16];
        Camera(frame++, 800, 600, view, projection);
        float v[16];
        float p[16];
        for (int i = 0; i < 16; ++i)
        {
            v[i] = static_cast<float>(view[i]);
            p[i] = static_cast<float>(projection[i]);
        }
        shader.PrepareShadersForTraversal();
        traversal->reset();
        traversal->setViewMatrix(Vor::Math::vlMatrix44f(v));
        traversal->setProjectionMatrix(Vor::Math::vlMatrix44f(p));
        traversal->start(800, 600);
        shader.shade(group.get(), traversal.get());
    };
    shade();
    long allocations = 0;
    for (auto _ : state)
    {
        const long before = tarvio::testing::AllocationCount();
        shade();
        allocations += tarvio::testing::AllocationCount() - before;
    }
    gridbench::ReportAllocations(state, allocations);
    state.counters["edges"] = static_cast<double>(grid.edges.size());
}
BENCHMARK(BM_TurnEdgeShaderAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The model, its scenes' engine objects and the contexts stay with the process.
    return 0;
}
