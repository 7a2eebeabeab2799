// One step of a scene transition for a 1024 x 1024 watermark: the texture is deleted, a copy
// of the prepared RGBA picture is filtered for the faded alpha, and the texture is made again
// through the recording helper (which counts what it is given and keeps no pixels). Beside
// it, memcpy of the same 4 MiB: the frame cost of a fading watermark in copies of its
// pixels.
//
// Counters: uploads per step (1 expected), MB/s of pixels filtered, page faults per step
// (getrusage) and "x memcpy": how many memcpy passes over the pixels one step costs.

#include "appearance/CDib.h"
#include "appearance/CWatermark.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"
#include "scenes/CViewDefinition.h"
#include "tests/support/FakeModelView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>
#include <vector>

namespace
{

constexpr int kSide = 1024;
constexpr size_t kPixelBytes = size_t(kSide) * kSide * 4;

long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

double MemcpySeconds()
{
    static const double seconds = []
    {
        std::vector<uint8_t> source(kPixelBytes, 7);
        std::vector<uint8_t> target(kPixelBytes);
        const auto start = std::chrono::steady_clock::now();
        constexpr int kPasses = 20;
        for (int i = 0; i < kPasses; ++i)
        {
            source[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
            std::memcpy(target.data(), source.data(), kPixelBytes);
            benchmark::DoNotOptimize(target.data());
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
               kPasses;
    }();
    return seconds;
}

CDib* Picture()
{
    orlend::imageutils::InitImageLibrary();
    auto* image = new orlend::imageutils::ImageRep;
    if (!image->Create(kSide, kSide, orlend::imageutils::ImageRep::kPixelRGBA))
    {
        throw std::runtime_error("benchmark set-up failed");
    }
    uint8_t* pixels = image->GetPixels();
    for (size_t i = 0; i < kPixelBytes; ++i)
    {
        pixels[i] = static_cast<uint8_t>(i * 31 + (i >> 12));
    }
    auto* dib = new CDib;
    if (!dib->SetImageRep(image))
    {
        throw std::runtime_error("benchmark set-up failed");
    }
    return dib;
}

void BM_WatermarkFadeStep(benchmark::State& state)
{
    orlend::scenes::CViewDefinition definition;
    definition.SetViewportSize(1280, 1024);
    tarvio::testing::FakeModelView view;
    view.answers.viewDefinition = &definition;
    orlend::model::CWatermark watermark;
    watermark.SetImage(Picture());
    watermark.Draw(view, true); // the prepared copy and the first texture
    view.Helper().Take();
    double factor = 0.0;
    int64_t uploads = 0;
    const long faults = PageFaults();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        factor = factor >= 1.0 ? 0.0 : factor + 0.01;
        benchmark::DoNotOptimize(watermark.PrepareFaded(view, factor));
        uploads += view.Helper().CountCalls("CreateTexture(");
        view.Helper().Take();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double steps = static_cast<double>(state.iterations());
    state.counters["uploads/step"] = static_cast<double>(uploads) / steps;
    state.counters["faults/step"] = static_cast<double>(PageFaults() - faults) / steps;
    state.counters["MB/s"] = kPixelBytes * steps / seconds / 1e6;
    state.counters["x memcpy"] = seconds / steps / MemcpySeconds();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPixelBytes));
}
BENCHMARK(BM_WatermarkFadeStep)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfThePixels(benchmark::State& state)
{
    std::vector<uint8_t> source(kPixelBytes, 7);
    std::vector<uint8_t> target(kPixelBytes);
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), kPixelBytes);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPixelBytes));
}
BENCHMARK(BM_MemcpyOfThePixels)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
