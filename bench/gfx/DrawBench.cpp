// Drawing one large indexed mesh through the OpenGL context beside raw GL, in the same run:
// a 708 x 708 quad grid (1,002,528 triangles, 32-bit indices, normals and colours) into a
// 512 x 512 window on the display the benchmark is started under (Xvfb's software renderer
// in CI). Engine client arrays, engine buffer objects and raw glDrawElements from buffers;
// milliseconds per frame up to glFinish, the first frame (which uploads) kept apart.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlIndexArray.h"
#include "gfx/vlOglVertexArray.h"
#include "gfx/vlRenderDestinationFormat.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "tests/support/GlTestWindow.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <chrono>
#include <vector>

using namespace Vor::Gfx;
using Vor::Core::vlSmartPointer;

namespace
{

constexpr int kQuads = 708;
// 708 quads a side need 709 points a side, since neighbouring quads share their corners. That
// makes 709 * 709 = 502,681 vertices, more than the 65,536 a 16-bit index can reach, so the
// indices must be 32-bit.
constexpr int kSide = kQuads + 1;
constexpr unsigned kVertices = kSide * kSide;
constexpr int kTriangles = 2 * kQuads * kQuads;
constexpr int kFrameSide = 512;

// Seconds since a moment on the steady clock, which changes to the system time don't disturb.
double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The grid over the viewport as plain arrays.
struct Grid
{
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<uint32_t> colors;
    std::vector<uint32_t> indices;

    // Vertices are appended row by row, so point (x, y) lands at y * kSide + x. The index loop
    // relies on that order, and the three vertex arrays must stay in step.
    Grid()
    {
        positions.reserve(3 * kVertices);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                // Maps 0..708 to -1..1: x = 0 gives -1, x = 354 gives 0 and x = 708 gives 1.
                positions.insert(positions.end(),
                                 {-1.0f + 2.0f * x / kQuads, -1.0f + 2.0f * y / kQuads, 0.0f});
                normals.insert(normals.end(), {0.0f, 0.0f, 1.0f});
                // Alpha is full; the low bytes hold x and y, each wrapping after 255, so x = 300
                // gives 44. The raw path reads the word as four bytes, which on a little-endian
                // machine come out as red, green, blue, alpha.
                colors.push_back(0xFF000000u | static_cast<uint32_t>(x & 0xFF) |
                                 (static_cast<uint32_t>(y & 0xFF) << 8));
            }
        indices.reserve(3 * static_cast<size_t>(kTriangles));
        for (int y = 0; y < kQuads; ++y)
            for (int x = 0; x < kQuads; ++x)
            {
                // a is the quad's lower left corner and c the point above it. The two triangles
                // share the diagonal from a to c + 1 and both run counter-clockwise: the first
                // quad gives 0, 1, 710 and 0, 710, 709.
                const uint32_t a = static_cast<uint32_t>(y * kSide + x);
                const uint32_t c = a + kSide;
                indices.insert(indices.end(), {a, a + 1, c + 1, a, c + 1, c});
            }
    }
};

// Copies the grid into an engine vertex array, one component at a time: open it for editing, write
// all the vertices, commit. The usage flags decide whether a run asks for buffer objects; the data
// are the same either way.
vlSmartPointer<vlVertexArray> engineArray(const Grid& grid, unsigned usage,
                                          vlVisualContext* context)
{
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasNormals(true);
    format.setHasVertexColors(true);
    vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    array->configure(format, kVertices, usage, context);
    vlComponentEditInfo info;
    for (VL_GFX_VERTEX_COMPONENT component : {VL_GFX_POSITION, VL_GFX_NORMAL, VL_GFX_COLOR})
    {
        // Starts each component from a clean description, so nothing from the previous edit
        // carries over. The same info then goes through the edit call, the accessors and the
        // commit.
        info = vlComponentEditInfo();
        info.component.setType(component, 0);
        // The old contents can be discarded because the loop below writes every vertex.
        array->getEditableComponent(&info, VL_GFX_EDIT_DISCARD_CONTENTS);
        for (unsigned v = 0; v < kVertices; ++v)
        {
            if (component == VL_GFX_POSITION)
                vlGetPosition(info, v) = Vor::Math::vlVec3f(&grid.positions[3 * v]);
            else if (component == VL_GFX_NORMAL)
                vlGetNormal(info, v) = Vor::Math::vlVec3f(&grid.normals[3 * v]);
            else
                vlGetColor(info, v) = grid.colors[v];
        }
        array->commitComponentEdits(info, 0);
    }
    return array;
}

// The index counterpart of engineArray. The pointer handed out by the edit call goes back to the
// commit with the same range, here the whole array from 0 to count.
vlSmartPointer<vlIndexArray> engineIndices(const Grid& grid, unsigned usage,
                                           vlVisualContext* context)
{
    vlSmartPointer<vlIndexArray> indices(vlIndexArray::_instantiateRef());
    const auto count = static_cast<unsigned>(grid.indices.size());
    indices->configure(count, usage, VL_GFX_INDEX_SIZE_32_BIT, context);
    unsigned* data = indices->getEditableIndices32(VL_GFX_EDIT_DISCARD_CONTENTS, 0, count);
    std::copy(grid.indices.begin(), grid.indices.end(), data);
    indices->commitIndexEdits(data, 0, 0, count);
    return indices;
}

// Frame times of a draw: the first frame and the mean of the others.
struct Timing
{
    // Both are in seconds. rest stays 0 when only one frame is run.
    double first = 0;
    double rest = 0;
};

// Draws the given number of frames, timing each from the clear to the end of glFinish. The one
// copy of draw held here is called for all the frames, so state kept inside it lasts from frame to
// frame.
template <class Draw>
Timing timeFrames(int frames, Draw draw)
{
    Timing timing;
    for (int frame = 0; frame < frames; ++frame)
    {
        const auto start = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
        // GL may only queue the draw; without waiting here, the clock would miss the work still
        // pending.
        glFinish();
        const double elapsed = seconds(start);
        if (frame == 0)
            timing.first = elapsed;
        else
            timing.rest += elapsed / (frames - 1);
    }
    return timing;
}

// The median of the repetitions, of the first frames and of the means apart.
Timing medianTiming(std::vector<Timing> runs)
{
    Timing median;
    // With no runs there is no middle element to read, and both figures stay 0.
    if (runs.empty())
        return median;
    // Five runs give index 2, the third in order; an even count gives the upper of the two middle
    // ones. The iterator marks a position and stays valid, as nth_element only moves elements
    // about.
    const auto middle = runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2);
    std::nth_element(runs.begin(), middle, runs.end(),
                     [](const Timing& a, const Timing& b) { return a.first < b.first; });
    // Must be read before the second nth_element reorders the runs. The two medians may therefore
    // come from different runs.
    median.first = middle->first;
    std::nth_element(runs.begin(), middle, runs.end(),
                     [](const Timing& a, const Timing& b) { return a.rest < b.rest; });
    median.rest = middle->rest;
    return median;
}

// Opens a window, starts the engine and a context on that window, then times the three paths one
// after the other in each iteration. The argument is the number of frames per path. Raw GL goes
// last and draws in the same context.
void BM_DrawGrid(benchmark::State& state)
{
    GlTestWindow window(kFrameSide, kFrameSide);
    // Checked before the engine is started, so there is nothing to shut down on this return.
    if (!window.isOpen())
    {
        state.SkipWithError("needs an X display with GLX");
        return;
    }
    Vor::Core::vlSetDefaultMemoryPoolClassName("vlMallocMemoryPool");
    Vor::Core::vlRefVelmora(3710);
    Vor::libVLGfx_arkRegister();
    Vor::Core::vlRegistry* registry = Vor::Core::ArkCore->getRegistry();
    // The registry values are set before the context is created, so they are in place when it
    // opens.
    registry->setValue(4, "ignoreDriverDatabase", true);
    registry->setValue(4, "enableVertexBufferObjects", true);
    // Buffers only for arrays that ask for them: the client-array run asks for none.
    registry->setValue(4, "geometryUsesVBOByDefault", false);
    {
        // The inner scope makes the context and the arrays let go of their references before the
        // engine is released at the end of the function.
        vlSmartPointer<vlOglVisualContext> context(vlOglVisualContext::_instantiateRef());
        vlRenderDestinationFormat format;
        format.type = VL_GFX_RENDERDESTINATION_DOUBLE_BUFFERED_VISUAL;
        format.width = window.width();
        format.height = window.height();
        context->createRenderDestination(&format);
        context->setNativeWindowHandle(window.window());
        context->setNativeDeviceHandle(window.dc());
        if (context->open() != Vor::Core::kSuccess)
        {
            state.SkipWithError("the context did not open");
            return;
        }
        // The raw path sets no viewport, depth or lighting state of its own, so it depends on what
        // is set here.
        context->setViewport(0, 0, kFrameSide, kFrameSide, 0, 1);
        context->setDepthTestState(false);
        context->setLightingState(false);
        const Grid grid;
        const int frames = static_cast<int>(state.range(0));
        std::vector<Timing> clientRuns, buffersRuns, rawRuns;
        // The arrays and buffers are made anew in each iteration, so each has a first frame that
        // includes the upload.
        for (auto _ : state)
        {
            Timing client, buffers, raw;
            {
                auto array = engineArray(grid, 0, context.get());
                auto indices = engineIndices(grid, 0, context.get());
                context->setVertexArray(array.get());
                context->setIndexArray(indices.get());
                client = timeFrames(frames,
                                    [&] { context->draw(VL_GFX_DRAW_TRIANGLES, kTriangles, 0); });
            }
            {
                const unsigned usage = VL_GFX_USAGE_FORCE_VID_MEM_BUFFER;
                auto array = engineArray(grid, usage, context.get());
                auto indices = engineIndices(grid, usage, context.get());
                context->setVertexArray(array.get());
                context->setIndexArray(indices.get());
                buffers = timeFrames(frames,
                                     [&] { context->draw(VL_GFX_DRAW_TRIANGLES, kTriangles, 0); });
                // Clears the context's current arrays before the local references go, so the raw
                // path doesn't start with engine arrays set.
                context->setVertexArray(nullptr);
                context->setIndexArray(nullptr);
            }
            // Ends the engine's drawing before the raw calls below change bindings and client
            // states directly.
            context->endDraw();
            {
                // Buffer objects came after OpenGL 1.1, so their functions are looked up by name
                // at run time and cast to their real signatures.
                auto gen = reinterpret_cast<PFNGLGENBUFFERSPROC>(
                    vlOglVisualContext::getGLProcAddress(nullptr, "glGenBuffers"));
                auto bind = reinterpret_cast<PFNGLBINDBUFFERPROC>(
                    vlOglVisualContext::getGLProcAddress(nullptr, "glBindBuffer"));
                auto data = reinterpret_cast<PFNGLBUFFERDATAPROC>(
                    vlOglVisualContext::getGLProcAddress(nullptr, "glBufferData"));
                auto remove = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(
                    vlOglVisualContext::getGLProcAddress(nullptr, "glDeleteBuffers"));
                GLuint names[4] = {};
                // remove is left out because drawing doesn't need it; it is checked on its own
                // before the clean-up.
                const bool ready = gen != nullptr && bind != nullptr && data != nullptr;
                raw = timeFrames(
                    frames,
                    [&, first = true]() mutable
                    {
                        if (!ready)
                            return;
                        // The upload happens inside the first timed frame, so its cost lands in
                        // Timing::first. names is captured by reference, which lets the clean-up
                        // after the timing see the generated buffers.
                        if (first)
                        {
                            first = false;
                            gen(4, names);
                            const void* blocks[3] = {grid.positions.data(), grid.normals.data(),
                                                     grid.colors.data()};
                            // Floats and packed colours both take 4 bytes: positions come to 3 *
                            // 502,681 * 4 = 6,032,172 bytes. The order of the blocks fixes what
                            // names[0] to names[2] hold; names[3] is for the indices.
                            const size_t sizes[3] = {grid.positions.size() * 4,
                                                     grid.normals.size() * 4,
                                                     grid.colors.size() * 4};
                            for (int i = 0; i < 3; ++i)
                            {
                                bind(GL_ARRAY_BUFFER, names[i]);
                                data(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizes[i]), blocks[i],
                                     GL_STATIC_DRAW);
                            }
                            bind(GL_ELEMENT_ARRAY_BUFFER, names[3]);
                            data(GL_ELEMENT_ARRAY_BUFFER,
                                 static_cast<GLsizeiptr>(grid.indices.size() * 4),
                                 grid.indices.data(), GL_STATIC_DRAW);
                        }
                        glEnableClientState(GL_VERTEX_ARRAY);
                        glEnableClientState(GL_NORMAL_ARRAY);
                        glEnableClientState(GL_COLOR_ARRAY);
                        // Each pointer call records the buffer bound at that moment, so the bind
                        // must come first. With a buffer bound, the null pointer means offset 0
                        // into it.
                        bind(GL_ARRAY_BUFFER, names[0]);
                        glVertexPointer(3, GL_FLOAT, 0, nullptr);
                        bind(GL_ARRAY_BUFFER, names[1]);
                        glNormalPointer(GL_FLOAT, 0, nullptr);
                        bind(GL_ARRAY_BUFFER, names[2]);
                        glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
                        bind(GL_ELEMENT_ARRAY_BUFFER, names[3]);
                        glDrawElements(GL_TRIANGLES, kTriangles * 3, GL_UNSIGNED_INT, nullptr);
                        // Left bound, these buffers would turn client-memory pointers set later,
                        // as in the next iteration, into offsets.
                        bind(GL_ARRAY_BUFFER, 0);
                        bind(GL_ELEMENT_ARRAY_BUFFER, 0);
                        glDisableClientState(GL_VERTEX_ARRAY);
                        glDisableClientState(GL_NORMAL_ARRAY);
                        glDisableClientState(GL_COLOR_ARRAY);
                    });
                if (ready && remove != nullptr)
                    remove(4, names);
            }
            // The benchmark's own time is the mean later frame of the buffer path, in seconds; the
            // other paths appear only as counters.
            state.SetIterationTime(buffers.rest);
            clientRuns.push_back(client);
            buffersRuns.push_back(buffers);
            rawRuns.push_back(raw);
        }
        // The counters are medians over the iterations, so a single disturbed run has little
        // effect on them.
        const Timing client = medianTiming(clientRuns);
        const Timing buffers = medianTiming(buffersRuns);
        const Timing raw = medianTiming(rawRuns);
        state.counters["client_ms"] = client.rest * 1000;
        state.counters["buffers_ms"] = buffers.rest * 1000;
        state.counters["raw_ms"] = raw.rest * 1000;
        state.counters["client_to_raw"] = raw.rest > 0 ? client.rest / raw.rest : 0;
        state.counters["buffers_to_raw"] = raw.rest > 0 ? buffers.rest / raw.rest : 0;
        state.counters["client_first_ms"] = client.first * 1000;
        state.counters["buffers_first_ms"] = buffers.first * 1000;
        state.counters["raw_first_ms"] = raw.first * 1000;
    }
    wglMakeCurrent(nullptr, nullptr);
    Vor::Core::vlReleaseVelmora();
}
// The first frame of each path, then 100 more; five repetitions.
BENCHMARK(BM_DrawGrid)->Arg(101)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
