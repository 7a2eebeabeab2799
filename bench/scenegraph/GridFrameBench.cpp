// Steady frames of the 708 x 708 grid of unit squares (1,002,528 triangles), shaded and
// textured, at 1280 x 1024 on an off-screen context: through the per-view scene (the scene's
// own scene-graph stage on the engine context of a render surface: traversal, the face
// shader's packages and their replay) beside raw glDrawElements of the same triangles from one
// vertex buffer and one index buffer with the same matrices, light and texture, in the same
// run. Each frame ends with glFinish. Reported per frame: the time and the allocations
// (operator new) once warm. Before measuring, each side reads back the middle row of a warm
// frame and is skipped unless it drew the grid there.

#include "appearance/CRenderingOptions.h"
#include "bench/scenegraph/GridBenchFixture.h"
#include "model/CTarvioModel.h"
#include "render/IGLContext.h"
#include "render/RenderSurface.h"
#include "render/ViewFrustumInfo.h"
#include "scenegraph/Scene.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>

namespace
{

using gridbench::ClearFrame;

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
    Grid() : model(gridbench::BuildTexturedGridModel(kGrid, nullptr)), surface(kWidth, kHeight)
    {
        orlend::appearance::CRenderingOptions* options = model->GetRenderingOptions();
        // The faces are what is measured.
        options->SetEdgeDisplayMode(0);
        options->SetDrawSilhouettes(false);
    }

    orlend::model::CTarvioModel* model;
    gridbench::OffScreenSurface surface;
};

Grid& TheGrid()
{
    static Grid* grid = new Grid;
    return *grid;
}

// The share of the middle row's pixels that a frame must draw over the clear colour: the grid
// spans about three quarters of the width at this camera.
constexpr double kMinimumCoverage = 0.7;

bool CheckCoverage(benchmark::State& state)
{
    return gridbench::CheckCoverage(state, kWidth, kHeight, kMinimumCoverage);
}

void Report(benchmark::State& state, long allocations)
{
    gridbench::ReportAllocations(state, allocations);
    state.counters["triangles"] = 2.0 * kGrid * kGrid;
}

void BM_GridFrameThroughTheScene(benchmark::State& state)
{
    Grid& grid = TheGrid();
    if (!grid.surface.drawable)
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
        scene.Render(grid.surface.surface.get(), frustum);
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
        scene.Render(grid.surface.surface.get(), frustum);
        glFinish();
        allocations += tarvio::testing::AllocationCount() - before;
    }
    Report(state, allocations);
}
BENCHMARK(BM_GridFrameThroughTheScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GridFrameRawDrawElements(benchmark::State& state)
{
    Grid& grid = TheGrid();
    if (!grid.surface.drawable)
    {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    grid.surface.context->MakeCurrent();
    const gridbench::RawGrid raw = gridbench::BuildRawGrid(kGrid);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(raw.vertices.size() * sizeof(float)),
                 raw.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(raw.triangles.size() * 4),
                 raw.triangles.data(), GL_STATIC_DRAW);
    const GLsizei stride = gridbench::RawGrid::kFloatsPerVertex * sizeof(float);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, nullptr);
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    // The checker as a texture, lit by one light, with the scene's camera.
    const GLuint texture = gridbench::MakeCheckerTexture();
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
    const auto count = static_cast<GLsizei>(raw.triangles.size());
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
