// A frame of immediate-mode drawing through the drawing helper on the engine render context
// beside the same frame in raw glBegin/glEnd, in the same run and the same process: 10,000
// quads (each its own Begin/End, a colour per quad given inside the primitive) and 1,000
// triangle strips of 100 vertices, into a 512 x 512 window on the display the benchmark is
// started under (Xvfb's software renderer in CI). Milliseconds per frame up to glFinish,
// heap allocations and minor page faults per frame; the first frame (which grows the
// helper's arrays) is kept apart from the warm ones.
//
// Allocations are counted at the C heap (malloc, calloc and realloc, which operator new and
// the engine's pools use too) and split by their caller: the OpenGL driver and the window
// system's libraries on one side, everything else (the helper, the engine, the program) on
// the other.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglVisualContext.h"
#include "gfx/vlRenderDestinationFormat.h"
#include "platform/engine/VLAttrs/vlAttrsLibrary.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "render/DrawingHelperVelmora.h"
#include "tests/support/GlTestWindow.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <link.h>
#include <sys/resource.h>

// The C heap, counted. glibc's own entry points do the work.
extern "C"
{
    void* __libc_malloc(size_t size);
    void* __libc_calloc(size_t count, size_t size);
    void* __libc_realloc(void* block, size_t size);
    void __libc_free(void* block);
}

namespace
{

std::atomic<long> g_allocations{0};
std::atomic<long> g_driverAllocations{0};

// The code ranges of the driver and the window-system libraries, found once the driver is
// loaded.
struct Range
{
    uintptr_t begin;
    uintptr_t end;
};
Range g_driver[32];
std::atomic<int> g_driverRanges{0};

bool FromDriver(const void* caller)
{
    const auto address = reinterpret_cast<uintptr_t>(caller);
    const int count = g_driverRanges.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i)
    {
        if (address >= g_driver[i].begin && address < g_driver[i].end)
        {
            return true;
        }
    }
    return false;
}

void Count(const void* caller)
{
    (FromDriver(caller) ? g_driverAllocations : g_allocations)
        .fetch_add(1, std::memory_order_relaxed);
}

int NoteDriverObject(dl_phdr_info* info, size_t, void*)
{
    static const char* const kNames[] = {"/dri/",    "libgallium",   "libGLX",
                                         "libglapi", "libLLVM",      "libX11",
                                         "libxcb",   "libxshmfence", "libdrm"};
    const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    bool driver = false;
    for (const char* part : kNames)
    {
        driver = driver || std::strstr(name, part) != nullptr;
    }
    for (int i = 0; driver && i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const int count = g_driverRanges.load();
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0 && count < 32)
        {
            g_driver[count].begin = info->dlpi_addr + segment.p_vaddr;
            g_driver[count].end = g_driver[count].begin + segment.p_memsz;
            g_driverRanges.store(count + 1);
        }
    }
    return 0;
}

} // namespace

extern "C"
{
    void* malloc(size_t size)
    {
        Count(__builtin_return_address(0));
        return __libc_malloc(size);
    }
    void* calloc(size_t count, size_t size)
    {
        Count(__builtin_return_address(0));
        return __libc_calloc(count, size);
    }
    void* realloc(void* block, size_t size)
    {
        Count(__builtin_return_address(0));
        return __libc_realloc(block, size);
    }
    void free(void* block)
    {
        __libc_free(block);
    }
}

using namespace Vor::Gfx;
using orlend::utils::CColor;
using Vor::Core::vlSmartPointer;

namespace
{

constexpr int kFrameSide = 512;
constexpr int kQuadsPerSide = 100;
constexpr int kStrips = 1000;
constexpr int kStripVertices = 100;

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Measure
{
    double firstMs = 0;
    double warmMs = 0;
    long firstAllocations = 0;
    double warmAllocations = 0;
    double warmDriverAllocations = 0;
    double warmFaults = 0;
};

// Runs the frames: the first one alone, the mean of the others.
template <class Draw>
Measure TimeFrames(int frames, Draw draw)
{
    Measure m;
    for (int frame = 0; frame < frames; ++frame)
    {
        const long allocations = g_allocations.load();
        const long driverAllocations = g_driverAllocations.load();
        const long faults = MinorFaults();
        const auto start = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
        glFinish();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        const long made = g_allocations.load() - allocations;
        const long madeByDriver = g_driverAllocations.load() - driverAllocations;
        // The first frame compiles the driver's shaders, whose C++ allocations cannot be told
        // from ours: it is counted whole.
        if (frame == 0)
        {
            m.firstMs = ms;
            m.firstAllocations = made + madeByDriver;
        }
        else
        {
            m.warmMs += ms / (frames - 1);
            m.warmAllocations += static_cast<double>(made) / (frames - 1);
            m.warmDriverAllocations += static_cast<double>(madeByDriver) / (frames - 1);
            m.warmFaults += static_cast<double>(MinorFaults() - faults) / (frames - 1);
        }
    }
    return m;
}

// The corners of quad (i, j) of the grid and the vertices of strip k, in window-filling
// coordinates, as both frames use them.
struct Scene
{
    static float Cell() { return 2.0f / kQuadsPerSide; }
    static float X(int i) { return -1.0f + Cell() * i; }
    static float StripY(int strip, int vertex)
    {
        return -1.0f + 2.0f * strip / kStrips + (vertex % 2 == 0 ? 0.0f : 0.004f);
    }
    static float StripX(int vertex) { return -1.0f + 2.0f * (vertex / 2) / (kStripVertices / 2); }
};

void HelperFrame(orlend::render::IDrawingHelper& h)
{
    const float cell = Scene::Cell() * 0.8f;
    for (int j = 0; j < kQuadsPerSide; ++j)
    {
        for (int i = 0; i < kQuadsPerSide; ++i)
        {
            h.Begin(orlend::render::gl::kQuads);
            h.Color(CColor(i * 2, j * 2, 128, 255));
            const double x = Scene::X(i);
            const double y = Scene::X(j);
            h.Vertex2d(x, y);
            h.Vertex2d(x + cell, y);
            h.Vertex2d(x + cell, y + cell);
            h.Vertex2d(x, y + cell);
            h.End();
        }
    }
    h.SetColor(CColor(255, 255, 255, 255));
    for (int strip = 0; strip < kStrips; ++strip)
    {
        h.Begin(orlend::render::gl::kTriangleStrip);
        for (int v = 0; v < kStripVertices; ++v)
        {
            h.Vertex2d(Scene::StripX(v), Scene::StripY(strip, v));
        }
        h.End();
    }
}

void RawFrame()
{
    const float cell = Scene::Cell() * 0.8f;
    for (int j = 0; j < kQuadsPerSide; ++j)
    {
        for (int i = 0; i < kQuadsPerSide; ++i)
        {
            glBegin(GL_QUADS);
            glColor4ub(static_cast<GLubyte>(i * 2), static_cast<GLubyte>(j * 2), 128, 255);
            const double x = Scene::X(i);
            const double y = Scene::X(j);
            glVertex2d(x, y);
            glVertex2d(x + cell, y);
            glVertex2d(x + cell, y + cell);
            glVertex2d(x, y + cell);
            glEnd();
        }
    }
    glColor4ub(255, 255, 255, 255);
    for (int strip = 0; strip < kStrips; ++strip)
    {
        glBegin(GL_TRIANGLE_STRIP);
        for (int v = 0; v < kStripVertices; ++v)
        {
            glVertex2d(Scene::StripX(v), Scene::StripY(strip, v));
        }
        glEnd();
    }
}

void BM_ImmediateFrame(benchmark::State& state)
{
    GlTestWindow window(kFrameSide, kFrameSide);
    if (!window.isOpen())
    {
        state.SkipWithError("needs an X display with GLX");
        return;
    }
    Vor::Core::vlSetDefaultMemoryPoolClassName("vlMallocMemoryPool");
    Vor::Core::vlRefVelmora(3710);
    Vor::libVLGfx_arkRegister();
    Vor::libVLAttrs_arkRegister();
    Vor::Core::ArkCore->getRegistry()->setValue(4, "ignoreDriverDatabase", true);
    {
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
        dl_iterate_phdr(NoteDriverObject, nullptr);
        tarvio::graphics::DrawingHelperVelmora helper(context.get());
        helper.SetViewport(0, 0, kFrameSide, kFrameSide);
        helper.SetDepthTestEnabled(false);
        helper.SetLightingEnabled(false);
        helper.SetCullFace(0);
        const int frames = static_cast<int>(state.range(0));
        Measure throughHelper;
        Measure raw;
        for (auto _ : state)
        {
            throughHelper = TimeFrames(frames, [&] { HelperFrame(helper); });
            raw = TimeFrames(frames, [] { RawFrame(); });
            state.SetIterationTime(throughHelper.warmMs / 1000);
        }
        state.counters["helper_ms"] = throughHelper.warmMs;
        state.counters["raw_ms"] = raw.warmMs;
        state.counters["helper_to_raw"] = raw.warmMs > 0 ? throughHelper.warmMs / raw.warmMs : 0;
        state.counters["helper_allocs"] = throughHelper.warmAllocations;
        state.counters["raw_allocs"] = raw.warmAllocations;
        state.counters["helper_driver_allocs"] = throughHelper.warmDriverAllocations;
        state.counters["raw_driver_allocs"] = raw.warmDriverAllocations;
        state.counters["helper_faults"] = throughHelper.warmFaults;
        state.counters["raw_faults"] = raw.warmFaults;
        state.counters["helper_first_ms"] = throughHelper.firstMs;
        state.counters["raw_first_ms"] = raw.firstMs;
        state.counters["helper_first_allocs"] = static_cast<double>(throughHelper.firstAllocations);
        state.counters["raw_first_allocs"] = static_cast<double>(raw.firstAllocations);
    }
    wglMakeCurrent(nullptr, nullptr);
    Vor::Core::vlReleaseVelmora();
}
BENCHMARK(BM_ImmediateFrame)->Arg(6)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
