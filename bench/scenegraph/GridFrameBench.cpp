// Steady frames of the 708 x 708 grid of unit squares (1,002,528 triangles), shaded and
// textured, at 1280 x 1024 on an off-screen context: through the per-view scene (the scene's
// own scene-graph stage on the engine context of a render surface: traversal, the face
// shader's packages and their replay) beside raw glDrawElements of the same triangles from one
// vertex buffer and one index buffer with the same matrices, light and texture, in the same
// run. Each frame ends with glFinish. Reported per frame: the time and the allocations
// (operator new) once warm. Before measuring, each side reads back the middle row of a warm
// frame and is skipped unless it drew the grid there.

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTexture.h"
#include "components/CComponent.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CMaterialManager.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/EngineStart.h"
#include "render/IGLContext.h"
#include "render/RenderSurface.h"
#include "render/ViewFrustumInfo.h"
#include "scenegraph/Scene.h"
#include "shadows/offscreen/OffScreenGLContext.h"
#include "tests/kernel/TestPictures.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

constexpr int kGrid = 708;
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// Looking straight down on the grid from above its middle, the whole grid in view.
void Camera(double view[16], double projection[16])
{
    const double half = kGrid / 2.0;
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -half, -half, -1000, 1};
    std::copy(identity, identity + 16, view);
    const double aspect = static_cast<double>(kWidth) / kHeight;
    const double right = half * aspect * 1.05;
    const double top = half * 1.05;
    const double nearPlane = 1.0;
    const double farPlane = 2000.0;
    const double ortho[16] = {1.0 / right,
                              0,
                              0,
                              0,
                              0,
                              1.0 / top,
                              0,
                              0,
                              0,
                              0,
                              -2.0 / (farPlane - nearPlane),
                              0,
                              0,
                              0,
                              -(farPlane + nearPlane) / (farPlane - nearPlane),
                              1};
    std::copy(ortho, ortho + 16, projection);
}

struct Grid
{
    Grid()
    {
        orlend::model::InitializeModelKernel();
        orlend::render::StartEngine();
        model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(model);
        {
            orlend::model::UndoRecordingSuspender suspender;
            kerneltest::Topology grid = kerneltest::BuildGrid(kGrid);
            orlend::model::CComponent& root = *model->GetRootComponent();
            orlend::model::CMaterial checker;
            checker.SetName(u"Checker");
            checker.SetTexture(new orlend::model::CTexture(u"checker.png",
                                                           kerneltest::CheckerPicture(), 4.0, 4.0));
            checker.SetType(orlend::model::CMaterial::kTexture);
            auto* materials =
                dynamic_cast<orlend::model::CMaterialManager*>(root.GetMaterialManager());
            orlend::model::CMaterial* material = materials->AddMaterial(&checker, false);
            checker.SetTexture(nullptr);
            for (orlend::model::CEdge* edge : grid.edges)
            {
                root.Add(edge);
            }
            for (orlend::model::CFace* face : grid.faces)
            {
                face->SetMaterial(material);
                root.Add(face);
            }
            grid.edges.clear();
            grid.faces.clear();
        }
        orlend::appearance::CRenderingOptions* options = model->GetRenderingOptions();
        options->SetRenderMode(2);
        options->SetTexture(true);
        // The faces are what is measured.
        options->SetEdgeDisplayMode(0);
        options->SetDrawSilhouettes(false);
        context = orlend::shadows::CreateOffScreenGLContext(true, kWidth, kHeight, 24, 8, 8, 24);
        if (context == nullptr || !context->MakeCurrent())
        {
            return;
        }
        orlend::render::RenderSurfaceSettings settings;
        settings.softwareRendering = !context->IsAccelerated();
        settings.width = kWidth;
        settings.height = kHeight;
        settings.nativeWindow = context->GetWindow();
        settings.nativeDevice = context->GetDeviceContext();
        settings.nativeRenderContext = context->GetRenderingContext();
        surface = std::make_unique<orlend::render::RenderSurface>();
        drawable = surface->Realize(settings);
    }

    orlend::model::CTarvioModel* model = nullptr;
    orlend::render::IGLContext* context = nullptr;
    std::unique_ptr<orlend::render::RenderSurface> surface;
    bool drawable = false;
};

Grid& TheGrid()
{
    static Grid* grid = new Grid;
    return *grid;
}

// The share of the middle row's pixels that a frame drew over the clear colour: the grid
// spans about three quarters of the width at this camera.
constexpr double kMinimumCoverage = 0.7;
const GLfloat kClearColor[4] = {0.1f, 0.2f, 0.3f, 1.0f};

void ClearFrame()
{
    glClearColor(kClearColor[0], kClearColor[1], kClearColor[2], kClearColor[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

double MiddleRowCoverage()
{
    std::vector<uint8_t> row(static_cast<size_t>(kWidth) * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, kHeight / 2, kWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    int drawn = 0;
    for (int x = 0; x < kWidth; ++x)
    {
        int largest = 0;
        for (int c = 0; c < 3; ++c)
        {
            const int clear = static_cast<int>(kClearColor[c] * 255.0f + 0.5f);
            largest = std::max(largest, std::abs(row[static_cast<size_t>(x) * 4 + c] - clear));
        }
        drawn += largest > 8 ? 1 : 0;
    }
    return static_cast<double>(drawn) / kWidth;
}

// False, with the benchmark skipped, unless the frame just drawn covers the grid's part of
// the middle row: a frame that draws nothing would measure nothing.
bool CheckCoverage(benchmark::State& state)
{
    const double coverage = MiddleRowCoverage();
    state.counters["row coverage"] = coverage;
    if (coverage < kMinimumCoverage)
    {
        state.SkipWithError("the frame drew too little of the grid");
        return false;
    }
    return true;
}

void Report(benchmark::State& state, long allocations)
{
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["triangles"] = 2.0 * kGrid * kGrid;
}

void BM_GridFrameThroughTheScene(benchmark::State& state)
{
    Grid& grid = TheGrid();
    if (!grid.drawable)
    {
        state.SkipWithError("no off-screen GL context with a render surface");
        return;
    }
    tarvio::graphics::Scene scene(grid.model);
    double view[16];
    double projection[16];
    Camera(view, projection);
    scene.SetViewMatrix(view);
    scene.SetProjectionMatrix(projection);
    scene.SetFrameFlags(511, 0.0f);
    const tarvio::graphics::ViewFrustumInfo frustum;
    glViewport(0, 0, kWidth, kHeight);
    // Warm: the graph, the face groups' geometry and the texture are made by these.
    for (int i = 0; i < 3; ++i)
    {
        ClearFrame();
        scene.Render(grid.surface.get(), frustum);
        glFinish();
    }
    if (!CheckCoverage(state))
    {
        return;
    }
    long allocations = 0;
    for (auto _ : state)
    {
        const long before = tarvio::testing::AllocationCount();
        ClearFrame();
        scene.Render(grid.surface.get(), frustum);
        glFinish();
        allocations += tarvio::testing::AllocationCount() - before;
    }
    Report(state, allocations);
}
BENCHMARK(BM_GridFrameThroughTheScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GridFrameRawDrawElements(benchmark::State& state)
{
    Grid& grid = TheGrid();
    if (!grid.drawable)
    {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    grid.context->MakeCurrent();
    // Interleaved position, normal and texture coordinate per corner, four corners a square.
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    vertices.reserve(static_cast<size_t>(kGrid) * kGrid * 4 * 8);
    indices.reserve(static_cast<size_t>(kGrid) * kGrid * 6);
    for (int y = 0; y < kGrid; ++y)
    {
        for (int x = 0; x < kGrid; ++x)
        {
            const uint32_t first = static_cast<uint32_t>(vertices.size() / 8);
            const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& c : corners)
            {
                const float px = static_cast<float>(x + c[0]);
                const float py = static_cast<float>(y + c[1]);
                vertices.insert(vertices.end(), {px, py, 0, 0, 0, 1, px / 4.0f, py / 4.0f});
            }
            indices.insert(indices.end(),
                           {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, nullptr);
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    // The checker as a texture, lit by one light, with the scene's camera.
    std::vector<uint8_t> texels(16 * 16 * 3);
    for (int i = 0; i < 16 * 16; ++i)
    {
        const bool odd = ((i % 16 / 4) + (i / 16 / 4)) % 2 == 1;
        texels[i * 3] = 220;
        texels[i * 3 + 1] = odd ? 220 : 0;
        texels[i * 3 + 2] = 0;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 16, 16, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    double view[16];
    double projection[16];
    Camera(view, projection);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(view);
    glViewport(0, 0, kWidth, kHeight);
    const GLsizei count = static_cast<GLsizei>(indices.size());
    for (int i = 0; i < 3; ++i)
    {
        ClearFrame();
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
        glFinish();
    }
    long allocations = 0;
    if (CheckCoverage(state))
    {
        for (auto _ : state)
        {
            const long before = tarvio::testing::AllocationCount();
            ClearFrame();
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            glFinish();
            allocations += tarvio::testing::AllocationCount() - before;
        }
        Report(state, allocations);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &texture);
}
BENCHMARK(BM_GridFrameRawDrawElements)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The model, its scene's engine objects and the context stay with the process.
    return 0;
}
