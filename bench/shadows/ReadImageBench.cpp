// The read-back of a 2048 x 2048 RGBA tile from each off-screen context: the image alone
// (ReadImageRep), the picture object (ReadImage, which also encodes the picture), and bare
// glReadPixels of the same pixels in the same context, once into memory allocated for each
// read (as the image is) and once into memory kept between reads.

#include "appearance/CDib.h"
#include "imageutils/ImageRep.h"
#include "shadows/offscreen/CGLContext.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

constexpr int kTile = 2048;

using orlend::shadows::CGLContext;

// One context of each kind for the whole run, with a picture drawn in it.
CGLContext* Context(bool hardware)
{
    static std::unique_ptr<CGLContext> contexts[2];
    std::unique_ptr<CGLContext>& slot = contexts[hardware ? 1 : 0];
    if (slot == nullptr)
    {
        slot.reset(static_cast<CGLContext*>(
            orlend::shadows::CreateOffScreenGLContext(hardware, kTile, kTile, 24, 8, 8, 24)));
        if (slot == nullptr || slot->IsAccelerated() != hardware)
        {
            return nullptr;
        }
        glViewport(0, 0, kTile, kTile);
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        glColor3ub(255, 0, 0);
        glVertex2d(-1, -1);
        glColor3ub(0, 255, 0);
        glVertex2d(1, -1);
        glColor3ub(0, 0, 255);
        glVertex2d(0, 1);
        glEnd();
        glFinish();
    }
    slot->MakeCurrent();
    return slot.get();
}

bool Ready(benchmark::State& state, CGLContext*& context)
{
    context = Context(state.range(0) != 0);
    if (context == nullptr)
    {
        state.SkipWithError("no off-screen context of this kind");
        return false;
    }
    state.SetLabel(state.range(0) != 0 ? "hardware" : "software");
    return true;
}

void BareRead(CGLContext& context, void* pixels)
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(static_cast<GLenum>(context.GetColorReadBuffer()));
    glReadPixels(0, 0, kTile, kTile, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
}

void BM_ReadImageRep(benchmark::State& state)
{
    CGLContext* context = nullptr;
    if (!Ready(state, context))
    {
        return;
    }
    for (auto _ : state)
    {
        std::unique_ptr<orlend::imageutils::ImageRep> image(context->ReadImageRep());
        benchmark::DoNotOptimize(image.get());
    }
    state.SetBytesProcessed(state.iterations() * kTile * kTile * 4);
}

void BM_ReadImage(benchmark::State& state)
{
    CGLContext* context = nullptr;
    if (!Ready(state, context))
    {
        return;
    }
    for (auto _ : state)
    {
        std::unique_ptr<CDib> picture(context->ReadImage());
        benchmark::DoNotOptimize(picture.get());
    }
    state.SetBytesProcessed(state.iterations() * kTile * kTile * 4);
}

// The anchor in the image's kind of memory: a block allocated for every read.
void BM_BareReadPixelsFresh(benchmark::State& state)
{
    CGLContext* context = nullptr;
    if (!Ready(state, context))
    {
        return;
    }
    for (auto _ : state)
    {
        std::unique_ptr<uint8_t, decltype(&std::free)> pixels(
            static_cast<uint8_t*>(std::calloc(size_t(kTile) * kTile, 4)), &std::free);
        BareRead(*context, pixels.get());
        benchmark::DoNotOptimize(pixels.get());
    }
    state.SetBytesProcessed(state.iterations() * kTile * kTile * 4);
}

// The floor: the same read into memory kept between reads.
void BM_BareReadPixelsPreallocated(benchmark::State& state)
{
    CGLContext* context = nullptr;
    if (!Ready(state, context))
    {
        return;
    }
    std::vector<uint8_t> pixels(size_t(kTile) * kTile * 4);
    for (auto _ : state)
    {
        BareRead(*context, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * kTile * kTile * 4);
}

BENCHMARK(BM_ReadImageRep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadImage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReadPixelsFresh)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReadPixelsPreallocated)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
