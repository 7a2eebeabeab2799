// Defining 100 textures from 1000 x 750 pictures through the OpenGL context (sides made powers
// of two: 1024 x 1024) beside raw glTexImage2D of the same pixels, in the same run, on the
// display the benchmark is started under (scripts/test.sh's Xvfb or a desktop).

#include "gfx/vlGfxClasses.h"
#include "gfx/vlImage.h"
#include "gfx/vlOglVisualContext.h"
#include "gfx/vlRenderDestinationFormat.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "tests/support/GlTestWindow.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <chrono>
#include <sys/resource.h>

using namespace Vor::Gfx;

namespace
{

constexpr int kTextures = 100;
constexpr int kWidth = 1000;
constexpr int kHeight = 750;

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Page faults served without disk access, counted for the whole process since it started. Only the
// difference between two calls means anything.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Each iteration defines the textures through the engine, deletes them, then repeats the work with
// raw GL in the same context and from the same image.
void BM_DefineTextures(benchmark::State& state)
{
    GlTestWindow window;
    if (!window.isOpen())
    {
        state.SkipWithError("needs an X display with GLX");
        return;
    }
    Vor::Core::vlSetDefaultMemoryPoolClassName("vlMallocMemoryPool");
    Vor::Core::vlRefVelmora(3710);
    Vor::libVLGfx_arkRegister();
    Vor::Core::ArkCore->getRegistry()->setValue(4, "ignoreDriverDatabase", true);
    {
        // The context and the image live in this inner scope, so their references go before the
        // engine is released below.
        Vor::Core::vlSmartPointer<vlOglVisualContext> context(
            vlOglVisualContext::_instantiateRef());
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
        Vor::Core::vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
        image->setWidth(kWidth);
        image->setHeight(kHeight);
        image->setPixelFormat(VL_GFX_TEXTURE_FORMAT_RGB_888_24);
        image->setComponentOrder(VL_GFX_IMAGE_ORDER_OGL);
        image->allocateImageMemory();
        // The unsigned product wraps, and bits 13 to 20 become the byte: i = 1 gives 187.
        // Neighbouring bytes differ, so the picture isn't one flat colour.
        for (int i = 0; i < image->getImageSize(); ++i)
            image->getData()[i] = static_cast<unsigned char>(i * 2654435761u >> 13);

        double engineSeconds = 0;
        double rawSeconds = 0;
        long faults = 0;
        for (auto _ : state)
        {
            int handles[kTextures];
            // Only the engine's part is counted; the raw uploads come after the difference is
            // taken.
            const long faultsBefore = minorFaults();
            auto start = std::chrono::steady_clock::now();
            for (int& handle : handles)
            {
                handle = context->createTexture(kWidth, kHeight, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                                VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
                context->setTextureSource(handle, image.get());
                // Setting the texture on stage 0 puts it to use within the timed span, and
                // glFinish then waits for the GL work.
                context->setTexture(handle, 0);
            }
            glFinish();
            const double engine = seconds(start);
            faults += minorFaults() - faultsBefore;
            // Deleting comes after the clock has been read, so it isn't timed, and textures don't
            // pile up over the iterations.
            for (int handle : handles)
                context->deleteTexture(handle);

            GLuint names[kTextures];
            // The names are generated before the clock restarts, so the raw time covers binding
            // and uploading only.
            glGenTextures(kTextures, names);
            start = std::chrono::steady_clock::now();
            for (GLuint name : names)
            {
                glBindTexture(GL_TEXTURE_2D, name);
                // A row is 1000 * 3 = 3000 bytes, a multiple of 4, so it fits GL's default unpack
                // alignment without padding.
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kWidth, kHeight, 0, GL_RGB, GL_UNSIGNED_BYTE,
                             image->getData());
            }
            glFinish();
            const double raw = seconds(start);
            glDeleteTextures(kTextures, names);
            // Manual time keeps the raw path and the clean-up out of the reported figure.
            state.SetIterationTime(engine);
            engineSeconds += engine;
            rawSeconds += raw;
        }
        // Three iterations of 100 textures make 300 definitions, the divisor for the per-texture
        // counters.
        const double runs = static_cast<double>(state.iterations());
        state.counters["engine_ms_per_texture"] = engineSeconds * 1000 / (runs * kTextures);
        state.counters["raw_ms_per_texture"] = rawSeconds * 1000 / (runs * kTextures);
        state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
        state.counters["page_faults_per_texture"] =
            static_cast<double>(faults) / (runs * kTextures);
    }
    wglMakeCurrent(nullptr, nullptr);
    Vor::Core::vlReleaseVelmora();
}
BENCHMARK(BM_DefineTextures)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
