/*
 * Works out the fewest bytes a TGA's declared pixels can take and compares that with what the file
 * has left after its header, identification field and colour map. Only header bytes are read, so a
 * file can be turned away before memory is set aside for its picture.
 */
#include "imageutils/TgaSizeCheck.h"

namespace orlend::imageutils
{

namespace
{

constexpr size_t kHeaderSize = 18;
// The most pixels one run-length packet repeats.
constexpr int64_t kPixelsPerRun = 128;

} // namespace

bool TgaPixelsFit(int64_t width, int64_t height, int pixelBytes, bool runLength, size_t available)
{
    if (width < 0 || height < 0 || pixelBytes < 1)
    {
        return false;
    }
    // Sides come from 16-bit header fields, so the products stay far inside 64 bits.
    const auto pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // 300 run-length pixels of 3 bytes need (300 + 127) / 128 = 3 packets of 4 bytes, so 12 bytes;
    // raw they need 900.
    const uint64_t needed =
        runLength ? (pixels + kPixelsPerRun - 1) / kPixelsPerRun * (1u + unsigned(pixelBytes))
                  : pixels * unsigned(pixelBytes);
    return needed <= available;
}

bool TgaFileCanHoldItsPixels(const uint8_t* bytes, size_t length)
{
    if (bytes == nullptr || length < kHeaderSize)
    {
        return false;
    }
    const uint8_t* h = bytes;
    const int imageType = h[2];
    const bool runLength = imageType >= 9 && imageType <= 11;
    if (!runLength && (imageType < 1 || imageType > 3))
    {
        return true;
    }
    size_t start = kHeaderSize + h[0];
    if (h[1] != 0)
    {
        const size_t mapLength = size_t(h[5] | h[6] << 8);
        const size_t entryBytes = (size_t(h[7]) + 7) / 8;
        start += mapLength * entryBytes;
    }
    // Also keeps length - start below from wrapping.
    if (start > length)
    {
        return false;
    }
    const int width = h[12] | h[13] << 8;
    const int height = h[14] | h[15] << 8;
    const int depth = h[16] == 15 ? 16 : h[16];
    const int pixelBytes = depth < 8 ? 1 : (depth + 7) / 8;
    return TgaPixelsFit(width, height, pixelBytes, runLength, length - start);
}

} // namespace orlend::imageutils
