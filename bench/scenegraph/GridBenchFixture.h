// What the grid frame benchmarks share: the textured N x N grid of unit squares as a model,
// an off-screen context with its render surface, the frame's clear and the check that a
// frame drew the grid, the allocation report, and the same grid as raw OpenGL vertex and
// texture data.

#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace orlend::model
{
class CEdge;
class CTarvioModel;
} // namespace orlend::model
namespace orlend::render
{
class IGLContext;
class RenderSurface;
} // namespace orlend::render

namespace gridbench
{

// A model holding the grid's edges and faces, every face textured with a 4 x 4 checker, shown
// shaded and textured; it is made the current model. The grid's edges are added to edges when
// given.
orlend::model::CTarvioModel* BuildTexturedGridModel(int grid,
                                                    std::vector<orlend::model::CEdge*>* edges);

// An off-screen context of the given size (24-bit colour, 8-bit alpha and stencil, 24-bit
// depth) with its render surface; drawable is false when either could not be made.
struct OffScreenSurface
{
    OffScreenSurface(int width, int height);
    ~OffScreenSurface();

    int width;
    int height;
    orlend::render::IGLContext* context = nullptr;
    std::unique_ptr<orlend::render::RenderSurface> surface;
    bool drawable = false;
};

// Clears colour and depth to the benchmarks' clear colour.
void ClearFrame();

// False, with the benchmark skipped, unless the frame just drawn covers at least the given
// share of the middle row with something other than the clear colour: a frame that draws
// nothing would measure nothing. The share is reported as "row coverage".
bool CheckCoverage(benchmark::State& state, int width, int height, double minimum);

// Reports the allocations (operator new) counted over the measured frames, per frame.
void ReportAllocations(benchmark::State& state, long allocations);

// The grid for raw OpenGL: four corners a square, each interleaved position, normal (0, 0, 1)
// and texture coordinate (position / 4) as 8 floats, and two triangles a square.
struct RawGrid
{
    static constexpr int kFloatsPerVertex = 8;
    std::vector<float> vertices;
    std::vector<uint32_t> triangles;
};
RawGrid BuildRawGrid(int grid);

// The model's 4 x 4 checker as a bound 16 x 16 RGB texture with linear filtering; answers its
// name.
uint32_t MakeCheckerTexture();

} // namespace gridbench
