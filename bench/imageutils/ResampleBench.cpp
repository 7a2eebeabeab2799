// Resampling a 4096 x 4096 blue-green-red-alpha image, beside a plain copy of the same bytes
// (the floor any pass over the pixels has to pay).

#include "imageutils/ImageRep.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>
#include <vector>

using orlend::imageutils::ImageRep;

namespace
{

constexpr int kSource = 4096;

// Fills all 4096 * 4096 * 4 = 67,108,864 bytes with a varied but repeatable pattern.
void FillSource(ImageRep& image)
{
    image.Create(kSource, kSource, ImageRep::kPixelRGBA);
    uint8_t* pixels = image.GetPixels();
    size_t bytes = static_cast<size_t>(image.GetImageSize());
    for (size_t i = 0; i < bytes; ++i)
    {
        pixels[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    }
}

// Resize works in place, so each iteration needs a fresh copy of the source, made while the timer
// is paused. The targets cover both directions: 1024 shrinks to a quarter of the side, 5000
// enlarges.
void BM_Resize(benchmark::State& state)
{
    int target = static_cast<int>(state.range(0));
    ImageRep source;
    FillSource(source);
    ImageRep image;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!(image.CopyFrom(source)))
            throw std::runtime_error("benchmark set-up failed");
        state.ResumeTiming();
        bool ok = image.Resize(target, target);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(image.GetPixels());
    }
    double sourcePixels = double(kSource) * kSource;
    // The counter is given per iteration and turned into a rate: 16.8 million pixels in 100 ms
    // would show as about 168.
    state.counters["src_MP/s"] =
        benchmark::Counter(sourcePixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["dst_MP/s"] = benchmark::Counter(double(target) * target / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Resize)->Arg(1024)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopySameBytes(benchmark::State& state)
{
    size_t bytes = size_t(kSource) * kSource * 4;
    // Filling both buffers touches their memory before the loop, so first-use page faults aren't
    // timed.
    std::vector<uint8_t> from(bytes, 1);
    std::vector<uint8_t> to(bytes, 0);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the copied bytes as read, so it can't drop the repeated copies.
        benchmark::ClobberMemory();
    }
    state.counters["src_MP/s"] = benchmark::Counter(double(kSource) * kSource / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
