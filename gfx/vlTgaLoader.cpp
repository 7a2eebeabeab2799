// vlTgaLoader::load: the twelve TGA cases (colour-mapped, true-colour and grey, plain or
// run-length encoded) into RGBA, RGB, 5551, grey or indexed images.

#include "gfx/vlGfxSupport.h"
#include "gfx/vlImage.h"
#include "gfx/vlOglImageUtils.h"
#include "imageutils/TgaSizeCheck.h"

#include <cstring>
#include <vector>

namespace Vor::Gfx
{

namespace
{

constexpr int kHeaderSize = 18;
// Nothing larger can hold a picture of the largest accepted sides.
constexpr int64_t kMaxFileSize = int64_t{1} << 31;

// A bounded reader over the file's bytes: every read past the end fails.
struct Source
{
    const std::vector<uint8_t>& bytes;
    size_t position;
    bool read(uint8_t* out, size_t count)
    {
        if (count > bytes.size() - position)
            return false;
        // An empty read (a colour map of zero-bit entries) may come with no buffer at all.
        if (count == 0)
            return true;
        std::memcpy(out, bytes.data() + position, count);
        position += count;
        return true;
    }
};

// The run-length packets: a header byte h, bit 7 set for a run of (h & 0x7F) + 1 copies of
// one pixel, else h + 1 raw pixels. Packets may continue across rows.
struct RunLengthReader
{
    Source& source;
    int pixelSize;
    int left = 0;
    bool run = false;
    uint8_t value[4] = {};
    bool next(uint8_t* out)
    {
        if (left <= 0)
        {
            uint8_t header = 0;
            if (!source.read(&header, 1))
                return false;
            run = (header & 0x80) != 0;
            left = (header & 0x7F) + 1;
            if (run && !source.read(value, pixelSize))
                return false;
        }
        --left;
        if (run)
        {
            std::memcpy(out, value, pixelSize);
            return true;
        }
        return source.read(out, pixelSize);
    }
};

// TGA 16-bit pixels (attribute 15, red 14-10, green 9-5, blue 4-0) to 5551 words: the
// attribute bit inverted, then the word rotated left by one.
uint16_t toRgba5551(uint16_t v)
{
    v ^= 0x8000;
    return static_cast<uint16_t>((v << 1) | (v >> 15));
}

int expand5(int v)
{
    return v * 255 / 31;
}

} // namespace

bool vlTgaLoader::load(Core::vlFile* file, vlImage* image)
{
    if (file == nullptr || image == nullptr || !file->open("rb"))
        return false;
    const int64_t size = vlGfxRemainingBytes(*file);
    std::vector<uint8_t> bytes;
    bool readAll = size >= kHeaderSize && size <= kMaxFileSize;
    if (readAll)
    {
        bytes.resize(static_cast<size_t>(size));
        readAll = file->read(bytes.data(), 1, bytes.size()) == bytes.size();
    }
    file->close();
    if (!readAll)
        return false;
    const uint8_t* h = bytes.data();
    const int idLength = h[0];
    const int mapType = h[1];
    const int imageType = h[2];
    const int mapFirst = h[3] | h[4] << 8;
    const int mapLength = h[5] | h[6] << 8;
    const int mapBits = h[7];
    const int width = h[12] | h[13] << 8;
    const int height = h[14] | h[15] << 8;
    const int depth = h[16] == 15 ? 16 : h[16];
    const bool topFirst = (h[17] & 0x20) != 0;
    _psize = depth / 8;
    const bool runLength = imageType >= 9;
    const int baseType = runLength ? imageType - 8 : imageType;
    VL_GFX_TEXTURE_FORMAT format = VL_GFX_TEXTURE_FORMAT_INVALID;
    if (baseType == 1 && (_psize == 1 || _psize == 2))
        format = VL_GFX_TEXTURE_FORMAT_X_8;
    else if (baseType == 2 && _psize == 2)
        format = VL_GFX_TEXTURE_FORMAT_RGBA_5551_16;
    else if (baseType == 2 && _psize == 3)
        format = VL_GFX_TEXTURE_FORMAT_RGB_888_24;
    else if (baseType == 2 && _psize == 4)
        format = VL_GFX_TEXTURE_FORMAT_RGBA_8888_32;
    else if (baseType == 3 && _psize == 1)
        format = VL_GFX_TEXTURE_FORMAT_L_8;
    if (format == VL_GFX_TEXTURE_FORMAT_INVALID || (imageType > 3 && imageType < 9) ||
        imageType > 11 || width < 1 || height < 1 || width > vlImage::kMaxSide ||
        height > vlImage::kMaxSide)
        return false;
    Source source{bytes, size_t{kHeaderSize} + idLength};
    if (source.position > bytes.size())
        return false;

    // The colour map: entries of 2, 3 or 4 bytes, turned into RGBA for indexed pictures.
    std::vector<uint8_t> palette;
    if (mapType != 0 && mapLength > 0)
    {
        const int entryBytes = (mapBits + 7) / 8;
        std::vector<uint8_t> map(size_t(entryBytes) * mapLength);
        if (mapFirst > 0 && size_t(mapFirst) > bytes.size() - source.position)
            return false;
        source.position += mapFirst > 0 ? size_t(mapFirst) : 0;
        if (!source.read(map.data(), map.size()))
            return false;
        if (format == VL_GFX_TEXTURE_FORMAT_X_8)
        {
            if (entryBytes < 2 || entryBytes > 4)
                return false;
            palette.resize(size_t(mapLength) * 4);
            for (int i = 0; i < mapLength; ++i)
            {
                const uint8_t* e = &map[size_t(i) * entryBytes];
                uint8_t* p = &palette[size_t(i) * 4];
                if (entryBytes == 2)
                {
                    const int v = e[0] | e[1] << 8;
                    p[0] = uint8_t(expand5((v >> 10) & 31));
                    p[1] = uint8_t(expand5((v >> 5) & 31));
                    p[2] = uint8_t(expand5(v & 31));
                    p[3] = 255;
                }
                else
                {
                    p[0] = e[2], p[1] = e[1], p[2] = e[0];
                    p[3] = entryBytes == 4 ? e[3] : 255;
                }
            }
        }
    }
    // A colour-mapped picture without its map has no colours to show.
    if (format == VL_GFX_TEXTURE_FORMAT_X_8 && palette.empty())
        return false;

    // The pixels the header declares must fit in the bytes left (run-length packets at their
    // densest) before the picture's buffers are made: a header of a few bytes may declare
    // sides of thousands of pixels.
    if (!orlend::imageutils::TgaPixelsFit(width, height, _psize, runLength,
                                          bytes.size() - source.position))
        return false;
    int imageSize = 0, components = 0, rowBytes = 0;
    estimateImageSize(image, format, width, height, imageSize, components, rowBytes);
    if (imageSize <= 0)
        return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(imageSize), 0);
    RunLengthReader packets{source, _psize};
    std::vector<uint8_t> row(size_t(width) * _psize);
    for (int y = 0; y < height; ++y)
    {
        if (runLength)
        {
            for (int x = 0; x < width; ++x)
                if (!packets.next(&row[size_t(x) * _psize]))
                    return false;
        }
        else if (!source.read(row.data(), row.size()))
            return false;
        uint8_t* out = &pixels[size_t(y) * rowBytes];
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* in = &row[size_t(x) * _psize];
            switch (format)
            {
            case VL_GFX_TEXTURE_FORMAT_X_8:
            case VL_GFX_TEXTURE_FORMAT_L_8:
                out[x] = in[0];
                break;
            case VL_GFX_TEXTURE_FORMAT_RGBA_5551_16:
            {
                const uint16_t v = toRgba5551(static_cast<uint16_t>(in[0] | in[1] << 8));
                out[2 * x] = uint8_t(v);
                out[2 * x + 1] = uint8_t(v >> 8);
                break;
            }
            case VL_GFX_TEXTURE_FORMAT_RGB_888_24:
                out[3 * x] = in[2], out[3 * x + 1] = in[1], out[3 * x + 2] = in[0];
                break;
            default:
                out[4 * x] = in[2], out[4 * x + 1] = in[1], out[4 * x + 2] = in[0];
                out[4 * x + 3] = in[3];
                break;
            }
        }
    }
    _bCount = 0;
    _bType = 0;
    // The library's rows run bottom first: a top-first file is reversed.
    if (topFirst)
        for (int y = 0; y < height / 2; ++y)
            std::swap_ranges(pixels.begin() + size_t(y) * rowBytes,
                             pixels.begin() + size_t(y + 1) * rowBytes,
                             pixels.begin() + size_t(height - 1 - y) * rowBytes);
    if (!image->loadBuffer(pixels.data(), format, width, height))
        return false;
    if (format == VL_GFX_TEXTURE_FORMAT_X_8)
    {
        Core::vlSmartPointer<vlClut> clut(vlClut::_instantiateRef(image->getMemoryPool()));
        if (clut == nullptr ||
            !clut->loadBuffer(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, mapLength, palette.data()))
            return false;
        image->setClut(clut.get());
    }
    return true;
}

} // namespace Vor::Gfx
