#include "tests/imageutils/fuzz/TextureDecodeCheck.h"

#include "imageutils/CompressedImage.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"

#include <cstdio>
#include <vector>

namespace imageutils_tests
{
namespace
{

using namespace orlend::imageutils;

bool Fail(const char* step)
{
    std::fprintf(stderr, "texture check failed: %s\n", step);
    return false;
}

// Reads every byte of every row, so that a picture whose buffer is shorter than its sides say
// is caught by the sanitizers.
unsigned TouchPixels(const ImageRep& image)
{
    unsigned sum = 0;
    const size_t rowBytes = static_cast<size_t>(image.GetWidth()) * image.GetBytesPerPixel();
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        const uint8_t* row = image.GetRowPointer(y);
        for (size_t i = 0; i < rowBytes; ++i)
        {
            sum += row[i];
        }
    }
    return sum;
}

bool Sound(const ImageRep& image, bool loaded, int maxWidth, int maxHeight, const char* step)
{
    if (loaded != image.IsValid())
    {
        return Fail(step);
    }
    if (!loaded)
    {
        return true;
    }
    if (image.GetWidth() < 1 || image.GetHeight() < 1 ||
        static_cast<uint64_t>(image.GetWidth()) * static_cast<uint64_t>(image.GetHeight()) >
            kMaxDecodePixels ||
        (maxWidth > 0 && image.GetWidth() > maxWidth) ||
        (maxHeight > 0 && image.GetHeight() > maxHeight))
    {
        return Fail(step);
    }
    static volatile unsigned sink = 0;
    sink = sink + TouchPixels(image);
    return true;
}

} // namespace

bool CheckTextureInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > kMaxImageBytes)
    {
        return true;
    }
    // The record copies the bytes: the decoders see a block of exactly the input's size.
    std::vector<uint8_t> bytes(data, data + size);
    ImageRep whole;
    const bool loaded = whole.LoadFromMemory(bytes.data(), static_cast<int>(bytes.size()));
    if (!Sound(whole, loaded, 0, 0, "whole"))
    {
        return false;
    }
    CompressedImage record;
    if (!record.SetBytes(static_cast<int>(bytes.size()), bytes.data(), false, 70))
    {
        return true;
    }
    ImageRep fitted;
    const bool fit = fitted.LoadCompressedToFit(record, 64, 64);
    // A picture of an extreme aspect may decode yet not fit (a side rounds to 0 pixels).
    if (!Sound(fitted, fit, 64, 64, "fitted") || (fit && !loaded))
    {
        return Fail("fitted and whole disagree");
    }
    ImageRep boxed;
    int width = 0;
    int height = 0;
    const bool box = boxed.DecodeIntoBox(record, 16, 16, true, width, height);
    if (!Sound(boxed, box, 0, 0, "boxed"))
    {
        return false;
    }
    // The header read decodes the picture too; its sides are the whole picture's.
    if (record.GetWidth() > 0 && loaded &&
        (record.GetWidth() != whole.GetWidth() || record.GetHeight() != whole.GetHeight()))
    {
        return Fail("header and picture disagree");
    }
    return true;
}

} // namespace imageutils_tests
