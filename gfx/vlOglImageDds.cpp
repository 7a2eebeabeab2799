// DDS files of the OpenGL image: levels of DXT1, DXT3 and DXT5 data, byte-swapped headers
// and the vertical flip of block data into the library's bottom-row-first order.

#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Vor::Gfx
{

namespace
{

// Loads one level of a DXT-compressed DDS file into an image and turns it upside down without
// decoding it. platformLoadDds checks the header, skips to the requested level, fills the image's
// fields, reads the blocks into pool memory and hands them to vlGfxFlipDdsImage. The flip
// exchanges whole rows, then reorders the pixel rows inside each block. Sizing and flipping both
// count blocks through blockCount and must keep agreeing.
constexpr uint32_t kDdsMagic = 0x20534444;
constexpr uint32_t kDepthFlag = 0x800000;
constexpr uint32_t kCubeOrVolumeCaps = 0xFE00;

// Sides of 1 to 3 still take one block, so the smallest levels never come out as zero bytes; a
// side of 16 gives 4.
int blockCount(int side)
{
    return side > 3 ? side / 4 : 1;
}

// Bytes 0 to 3 are the two endpoint colours and stay put; bytes 4 to 7 each hold one pixel row of
// 2-bit indices.
void flipColorBlock(uint8_t* block)
{
    std::swap(block[4], block[7]);
    std::swap(block[5], block[6]);
}

// DXT3 stores 4 bits of alpha per pixel, so each row is a byte pair and the pairs trade places.
void flipDxt3Alpha(uint8_t* block)
{
    std::swap(block[0], block[6]);
    std::swap(block[1], block[7]);
    std::swap(block[2], block[4]);
    std::swap(block[3], block[5]);
}

// The two endpoint bytes stay. A row of 3-bit indices takes 12 bits and crosses byte borders, so
// the six index bytes are joined into one number before the rows are reversed.
void flipDxt5Alpha(uint8_t* block)
{
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t{block[2 + i]} << (8 * i);
    uint64_t flipped = 0;
    // Row 0 moves from bits 0-11 to bits 36-47, row 1 from bits 12-23 to bits 24-35.
    for (int row = 0; row < 4; ++row)
        flipped |= ((bits >> (12 * row)) & 0xFFF) << (12 * (3 - row));
    for (int i = 0; i < 6; ++i)
        block[2 + i] = static_cast<uint8_t>(flipped >> (8 * i));
}

} // namespace

// Flips DDS data vertically: block rows exchanged and every block flipped inside for DXT
// data, pixel rows otherwise.
void vlGfxFlipDdsImage(uint8_t* data, size_t size, int width, int height, uint32_t fourCC,
                       int bytesPerRow)
{
    const bool dxt1 = fourCC == 0x31545844;
    const bool dxt3 = fourCC == 0x33545844;
    const bool dxt5 = fourCC == 0x35545844;
    const bool dxt = dxt1 || dxt3 || dxt5;
    const int rows = dxt ? blockCount(height) : height;
    const size_t rowBytes = static_cast<size_t>(bytesPerRow);
    if (rows <= 0 || rowBytes == 0 || rowBytes * rows > size)
        return;
    std::vector<uint8_t> buffer(rowBytes);
    // With 5 rows, 0 trades with 4 and 1 with 3; row 2 stays, though its blocks are still flipped
    // inside below.
    for (int i = 0; i < rows / 2; ++i)
    {
        uint8_t* a = data + i * rowBytes;
        uint8_t* b = data + (rows - 1 - i) * rowBytes;
        std::memcpy(buffer.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, buffer.data(), rowBytes);
    }
    if (!dxt)
        return;
    const size_t blockBytes = dxt1 ? 8 : 16;
    const int blocks = blockCount(width);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < blocks; ++c)
        {
            uint8_t* block = data + r * rowBytes + c * blockBytes;
            if (dxt1)
                flipColorBlock(block);
            else
            {
                // A 16-byte block holds alpha in its first half and colour in its second.
                flipColorBlock(block + 8);
                if (dxt3)
                    flipDxt3Alpha(block);
                else
                    flipDxt5Alpha(block);
            }
        }
}

bool vlOglImage::platformLoadDds(Core::vlFile* file, int level)
{
    if (file == nullptr || !file->open("rb"))
        return false;
    uint32_t words[1 + kDdsHeaderSize / 4] = {};
    if (!vlGfxReadWords(*file, words, std::size(words)) ||
        (words[0] != kDdsMagic && words[0] != __builtin_bswap32(kDdsMagic)))
    {
        file->close();
        return false;
    }
    if (words[0] != kDdsMagic)
        for (uint32_t& word : words)
            word = __builtin_bswap32(word);
    // Stored after any swap, and without the magic word, so the kept header does not depend on the
    // file's byte order.
    for (int i = 0; i < kDdsHeaderSize / 4; ++i)
        vlGfxPutLE32(_ddsHeader + 4 * i, words[1 + i]);
    const uint32_t* header = words + 1;
    const uint32_t flags = header[1];
    // A value too large for int turns negative here and is refused by the lower bound in sidesOk.
    const int fullHeight = static_cast<int>(header[2]);
    const int fullWidth = static_cast<int>(header[3]);
    const uint32_t depth = header[5];
    const uint32_t mipCount = header[6];
    const uint32_t fourCC = header[20];
    const uint32_t caps2 = header[27];
    _compressed = true;
    const uint32_t levels = mipCount == 0 ? 1 : mipCount;
    VL_GFX_TEXTURE_FORMAT format = VL_GFX_TEXTURE_FORMAT_INVALID;
    if (fourCC == 0x31545844)
        format = VL_GFX_TEXTURE_FORMAT_RGB_DXT1;
    else if (fourCC == 0x33545844)
        format = VL_GFX_TEXTURE_FORMAT_RGBA_DXT3;
    else if (fourCC == 0x35545844)
        format = VL_GFX_TEXTURE_FORMAT_RGBA_DXT5;
    // Sides must fit the pixel limits; the level count may not exceed the pyramid.
    int pyramid = 1;
    // A longest side of 256 gives 9 levels. Holding the level count to this also keeps the shifts
    // by level number below the width of int.
    for (int side = std::max(fullWidth, fullHeight); side > 1; side >>= 1)
        ++pyramid;
    const bool sidesOk =
        fullWidth >= 1 && fullWidth <= kMaxSide && fullHeight >= 1 && fullHeight <= kMaxSide;
    if (level < 0 || uint32_t(level) >= levels || (caps2 & kCubeOrVolumeCaps) != 0 ||
        ((flags & kDepthFlag) != 0 && depth != 0) || format == VL_GFX_TEXTURE_FORMAT_INVALID ||
        !sidesOk || levels > uint32_t(pyramid))
    {
        file->close();
        return false;
    }
    const int blockBytes = format == VL_GFX_TEXTURE_FORMAT_RGB_DXT1 ? 8 : 16;
    // A file missing any of the levels it declares is truncated, whichever level is asked.
    int64_t allLevels = 0;
    // A 16x16 DXT1 file with 5 levels needs 128 + 32 + 8 + 8 + 8 = 184 bytes.
    for (uint32_t i = 0; i < levels; ++i)
        allLevels += int64_t{blockCount(std::max(fullHeight >> i, 1))} * blockBytes *
                     blockCount(std::max(fullWidth >> i, 1));
    if (vlGfxRemainingBytes(*file) < allLevels)
    {
        file->close();
        return false;
    }
    int width = fullWidth;
    int height = fullHeight;
    int64_t levelSize = 0;
    // Each level before the requested one is skipped by a relative seek; in that 16x16 file, level
    // 2 starts 160 bytes after the header.
    for (int i = 0; i <= level; ++i)
    {
        width = std::max(fullWidth >> i, 1);
        height = std::max(fullHeight >> i, 1);
        // Level sizes come from the sides and format, never from the stored linear size.
        levelSize = int64_t{blockCount(height)} * blockBytes * blockCount(width);
        if (i < level && file->seek(static_cast<long>(levelSize), 1) != 0)
        {
            file->close();
            return false;
        }
    }
    const int64_t remaining = vlGfxRemainingBytes(*file);
    if (remaining < levelSize)
    {
        file->close();
        return false;
    }
    // Header word 4, the linear size, now describes the loaded level alone.
    vlGfxPutLE32(_ddsHeader + 16, static_cast<uint32_t>(levelSize));
    _px = static_cast<uint32_t>(width);
    _py = static_cast<uint32_t>(height);
    _pfmt = format;
    _pz = format == VL_GFX_TEXTURE_FORMAT_RGB_DXT1 ? 3 : 4;
    _imageSize = static_cast<int>(levelSize);
    // For DXT data a row is a row of blocks, as the flip expects: 32 bytes for a DXT1 level 16
    // pixels wide.
    _bytesPerRow = blockCount(width) * blockBytes;
    _order = VL_GFX_IMAGE_ORDER_DX;
    int bits[7] = {};
    estimateBitDepths(format, bits[0], bits[1], bits[2], bits[3], bits[4], bits[5], bits[6]);
    _bitsInt = bits[0], _bitsIdx = bits[1], _bitsRed = bits[2], _bitsGrn = bits[3];
    _bitsBlu = bits[4], _bitsAlpha = bits[5], _bitsDepth = bits[6];
    void* block = mallocFromThisPool(static_cast<size_t>(levelSize));
    if (block == nullptr)
    {
        file->close();
        return false;
    }
    // Adopted before reading, so a short read can be undone with freeImageData.
    adoptImageData(block);
    const bool read = file->read(block, 1, size_t(levelSize)) == size_t(levelSize);
    file->close();
    if (!read)
    {
        freeImageData();
        return false;
    }
    vlGfxFlipDdsImage(getData(), size_t(levelSize), width, height, fourCC, _bytesPerRow);
    return true;
}

} // namespace Vor::Gfx
