// Decoding a 4000 x 3000 JPEG into a 1024 x 1024 box: the direct path (libjpeg reduces by 1/2
// while decoding) beside a full decode followed by the resampler.

#include "imageutils/CompressedImage.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace orlend::imageutils;

namespace
{

// Builds the picture once, on the first call, and shares it between both benchmarks. They call it
// ahead of their loops, so the encoding isn't timed. The record is never deleted, so the reference
// holds until the process ends.
const CompressedImage& Photo()
{
    static CompressedImage* record = []
    {
        InitImageLibrary();
        ImageRep image;
        if (!(image.Create(4000, 3000, ImageRep::kPixelRGB)))
            throw std::runtime_error("benchmark set-up failed");
        for (int y = 0; y < 3000; ++y)
        {
            uint8_t* row = image.GetRowPointer(y);
            for (int x = 0; x < 4000; ++x)
            {
                row[x * 3] = static_cast<uint8_t>(x / 16 + y / 8);
                // The largest product, 3999 * 2999, fits an int; shifted it is 11,711, and the
                // cast keeps the low byte, 191.
                row[x * 3 + 1] = static_cast<uint8_t>((x * y) >> 10);
                row[x * 3 + 2] = static_cast<uint8_t>(y / 12);
            }
        }
        auto* encoded = new CompressedImage;
        if (!(encoded->Encode(image, kImageTypeJPEG, 90)))
            throw std::runtime_error("benchmark set-up failed");
        return encoded;
    }();
    return *record;
}

// Halving gives 2000 x 1500, still larger than the 1024 box needs; a quarter would give 1000 x
// 750, too small to fill it.
void BM_DirectDctScaled(benchmark::State& state)
{
    const CompressedImage& photo = Photo();
    ImageRep image;
    for (auto _ : state)
    {
        int width = 0;
        int height = 0;
        bool ok = image.DecodeIntoBox(photo, 1024, 1024, true, width, height);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_DirectDctScaled)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullDecodeThenResample(benchmark::State& state)
{
    const CompressedImage& photo = Photo();
    ImageRep image;
    for (auto _ : state)
    {
        // The chain stops at the first step that fails. Loading refills image in each iteration,
        // so the previous result doesn't matter.
        bool ok =
            image.LoadCompressed(photo) && image.FitInBox(1024, 1024) && image.ConvertToRGBA();
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_FullDecodeThenResample)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
