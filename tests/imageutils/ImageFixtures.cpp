/*
 * Builds PNG, BMP and GIF files as byte vectors and moves such vectors to and from disk. A PNG is
 * made by collecting its unfiltered rows in one raw buffer, deflating that buffer with zlib in a
 * single call and framing the result as a chunk; its numbers are big-endian, while the BMP path
 * writes little-endian fields. GIF bytes come from FreeImage's own encoder. Nothing is kept
 * between calls, and callers must supply pixel data that matches the sizes they state.
 */
#include "tests/imageutils/ImageFixtures.h"

#include <FreeImage.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <zlib.h>

namespace orlend::imageutils::testing
{

namespace
{

// Highest byte first, as PNG stores its numbers: 0x01020304 is appended as 01 02 03 04.
void Put32(Bytes& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

// Lowest byte first, as BMP stores its numbers: 54 in four bytes becomes 36 00 00 00 in
// hexadecimal. The count must not exceed 4, the width of the value.
void PutLittle(Bytes& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
    {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// The length field counts the data alone, but the CRC covers the type as well, so both are joined
// in one buffer before the sum is taken. Empty data still gives a valid chunk of length 0.
void Chunk(Bytes& png, const char* type, const Bytes& data)
{
    Put32(png, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// Rows of one (sub-)image with filter type 0, for the pixels at (x0 + i * dx, y0 + j * dy).
void AppendRows(Bytes& raw, const PngSpec& spec, const SampleFunction& samples, int x0, int y0,
                int dx, int dy)
{
    for (int y = y0; y < spec.height; y += dy)
    {
        // A pass that starts right of the image holds no pixels and must add no filter bytes
        // either, or the following passes would be shifted. With width 4, the Adam7 pass starting
        // at column 4 ends here.
        if (x0 >= spec.width)
        {
            return;
        }
        raw.push_back(0);
        for (int x = x0; x < spec.width; x += dx)
        {
            // The callback decides how many samples a pixel has, so its count must agree with the
            // colour type in the header.
            for (uint16_t sample : samples(x, y))
            {
                // At depth 16 the high byte goes first: sample 0x1234 is stored as 12 34.
                if (spec.bitDepth == 16)
                {
                    raw.push_back(static_cast<uint8_t>(sample >> 8));
                }
                raw.push_back(static_cast<uint8_t>(sample));
            }
        }
    }
}

} // namespace

Bytes MakePng(const PngSpec& spec, const SampleFunction& samples)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32(header, spec.width);
    Put32(header, spec.height);
    header.push_back(static_cast<uint8_t>(spec.bitDepth));
    header.push_back(static_cast<uint8_t>(spec.colorType));
    header.push_back(0);
    header.push_back(0);
    header.push_back(spec.interlaced ? 1 : 0);
    Chunk(png, "IHDR", header);
    // The order matters to PNG readers: the palette comes before its transparency, and both come
    // before the image data.
    if (!spec.palette.empty())
    {
        Chunk(png, "PLTE", spec.palette);
    }
    if (!spec.transparency.empty())
    {
        Chunk(png, "tRNS", spec.transparency);
    }
    Bytes raw;
    if (!spec.interlaced)
    {
        AppendRows(raw, spec, samples, 0, 0, 1, 1);
    }
    else
    {
        // The seven passes of Adam7: start column, start row, column step, row step.
        const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& pass : passes)
        {
            AppendRows(raw, spec, samples, pass[0], pass[1], pass[2], pass[3]);
        }
    }
    // The bound covers the worst case. The compress call replaces size with the length really
    // used, and the resize then drops the unused tail.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes compressed(size);
    compress(compressed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    compressed.resize(size);
    Chunk(png, "IDAT", compressed);
    Chunk(png, "IEND", {});
    return png;
}

Bytes MakeBmp(int width, int height, int bitsPerPixel, const Bytes& topDownPixels)
{
    int bytes = bitsPerPixel / 8;
    // BMP rows are padded to a multiple of 4 bytes: width 2 at 24 bits has 6 pixel bytes, and (6 +
    // 3) / 4 * 4 gives 8.
    int stride = (width * bytes + 3) / 4 * 4;
    Bytes bmp = {'B', 'M'};
    PutLittle(bmp, 54 + stride * height, 4);
    PutLittle(bmp, 0, 4);
    // The pixels start at offset 54, right after the 14-byte file header and the 40-byte
    // information header.
    PutLittle(bmp, 54, 4);
    PutLittle(bmp, 40, 4);
    PutLittle(bmp, width, 4);
    PutLittle(bmp, height, 4);
    PutLittle(bmp, 1, 2);
    PutLittle(bmp, bitsPerPixel, 2);
    PutLittle(bmp, 0, 4); // BI_RGB
    PutLittle(bmp, stride * height, 4);
    PutLittle(bmp, 2835, 4);
    PutLittle(bmp, 2835, 4);
    PutLittle(bmp, 0, 4);
    PutLittle(bmp, 0, 4);
    // A positive height in the header means the bottom row is stored first, so the top-down input
    // is read from its last row up.
    for (int y = height - 1; y >= 0; --y)
    {
        const uint8_t* row = topDownPixels.data() + static_cast<size_t>(y) * width * bytes;
        bmp.insert(bmp.end(), row, row + width * bytes);
        bmp.insert(bmp.end(), stride - width * bytes, 0);
    }
    return bmp;
}

Bytes MakeGif(int width, int height, const Bytes& paletteRgb, const Bytes& indices)
{
    FIBITMAP* bitmap = FreeImage_Allocate(width, height, 8);
    RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    for (size_t i = 0; i * 3 < paletteRgb.size(); ++i)
    {
        palette[i].rgbRed = paletteRgb[i * 3];
        palette[i].rgbGreen = paletteRgb[i * 3 + 1];
        palette[i].rgbBlue = paletteRgb[i * 3 + 2];
    }
    for (int y = 0; y < height; ++y)
    {
        // FreeImage numbers scan lines from the bottom, so input row 0 goes to line height - 1.
        std::memcpy(FreeImage_GetScanLine(bitmap, height - 1 - y), indices.data() + y * width,
                    width);
    }
    FIMEMORY* stream = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(FIF_GIF, bitmap, stream, 0);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(stream, &data, &size);
    // FreeImage hands out a pointer into the stream's own memory, so the bytes are copied before
    // the stream is closed.
    Bytes gif(data, data + size);
    FreeImage_CloseMemory(stream);
    FreeImage_Unload(bitmap);
    return gif;
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, the same result as an empty file.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace orlend::imageutils::testing
