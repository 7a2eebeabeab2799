/*
 * Encodes and decodes single 4x4 blocks as DXT1 (8 colour bytes) or DXT5 (8 alpha bytes, then 8
 * colour bytes). Encoding picks two endpoint values, builds the palette they imply and stores for
 * each pixel the index of the nearest entry; decoding rebuilds the palette from the stored
 * endpoints. The order of the endpoints selects the palette mode, so encoder and decoder must
 * agree on it. Padding blocks are made by moving indices about, without decoding.
 */
#include "gfx/compression/DxtcCompressor.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace image_codec_compression
{

namespace
{

// Any code other than these two takes the 16-byte DXT5 path with 4-byte pixels, which is why
// SupportsFormat refuses none.
bool IsDxt1(int format)
{
    return format == FORMAT_RGB || format == FORMAT_BGR;
}

uint16_t To565(const uint8_t* rgb)
{
    // The low bits are dropped, not rounded: 200, 100, 50 gives 25, 25, 6, packed as 0xCB26, and
    // From565 returns 200, 100, 48.
    return static_cast<uint16_t>((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | (rgb[2] >> 3));
}

// 5-6-5 expanded by shifting only, so white decodes to 248, 252, 248.
void From565(uint16_t value, int* rgb)
{
    rgb[0] = (value >> 11 & 0x1F) << 3;
    rgb[1] = (value >> 5 & 0x3F) << 2;
    rgb[2] = (value & 0x1F) << 3;
}

void PutLE16(uint8_t* out, uint16_t value)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t GetLE16(const uint8_t* in)
{
    return static_cast<uint16_t>(in[0] | in[1] << 8);
}

// The eight alphas of a DXT5 alpha block: interpolated when alpha0 > alpha1, else six
// values with 0 and 255 as the last two.
void AlphaPalette(int a0, int a1, int* palette)
{
    palette[0] = a0;
    palette[1] = a1;
    if (a0 > a1)
    {
        // With 200 and 60 the entries are 200, 60, 180, 160, 140, 120, 100, 80.
        for (int i = 1; i <= 6; ++i)
            palette[1 + i] = ((7 - i) * a0 + i * a1) / 7;
        return;
    }
    // With 60 and 200 the entries are 60, 200, 88, 116, 144, 172, then 0 and 255. Equal endpoints
    // come here too.
    for (int i = 1; i <= 4; ++i)
        palette[1 + i] = ((5 - i) * a0 + i * a1) / 5;
    palette[6] = 0;
    palette[7] = 255;
}

uint64_t GetAlphaIndices(const uint8_t* block)
{
    // Sixteen 3-bit indices fill the 48 bits after the two endpoints, pixel 0 in the lowest bits;
    // pixel k is at bit 3 * k.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t{block[2 + i]} << (8 * i);
    return bits;
}

void PutAlphaIndices(uint8_t* block, uint64_t bits)
{
    for (int i = 0; i < 6; ++i)
        block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Gives every pixel (row, column) of a block the index of pixel source(row, column), in the
// colour indices and, for DXT5, the alpha indices; the endpoints stay.
template <class Source>
void RemapIndices(int format, const uint8_t* edge, uint8_t* out, Source source)
{
    const size_t bytes = IsDxt1(format) ? 8 : 16;
    // Copies the endpoints, and with them the palette mode; the index bytes are overwritten below.
    // Indices are read from edge, so out must be a separate block.
    std::memcpy(out, edge, bytes);
    const uint8_t* colour = edge + bytes - 8;
    uint8_t* colour_out = out + bytes - 8;
    for (int r = 0; r < 4; ++r)
    {
        uint8_t row = 0;
        for (int c = 0; c < 4; ++c)
        {
            const auto [sr, sc] = source(r, c);
            // Two bits per pixel, column 0 lowest: a row byte of 0xE4 holds 0, 1, 2, 3, and taking
            // column 3 throughout turns it into 0xFF.
            row |= static_cast<uint8_t>((colour[4 + sr] >> (2 * sc) & 3) << (2 * c));
        }
        colour_out[4 + r] = row;
    }
    if (IsDxt1(format))
        return;
    const uint64_t bits = GetAlphaIndices(edge);
    uint64_t remapped = 0;
    for (int k = 0; k < 16; ++k)
    {
        const auto [sr, sc] = source(k / 4, k % 4);
        remapped |= (bits >> (3 * (4 * sr + sc)) & 7) << (3 * k);
    }
    PutAlphaIndices(out, remapped);
}

} // namespace

bool DxtcCompressor::SupportsFormat(int) const
{
    return true;
}

size_t DxtcCompressor::BlockBytes(int format) const
{
    return IsDxt1(format) ? 8 : 16;
}

uint32_t DxtcCompressor::PixelBytes(int format) const
{
    return IsDxt1(format) ? 3 : 4;
}

bool DxtcCompressor::BlueFirst(int format) const
{
    return format == FORMAT_BGR || format == FORMAT_BGRA;
}

void DxtcCompressor::EncodeColorBlock(const PixelBlock& pixels, bool solid, uint8_t* out)
{
    // Endpoints: the smallest and largest key 4R + 8G + B, the first found on ties.
    int low = 0;
    int high = 0;
    // A solid block leaves both endpoints at pixel 0, which leads to the equal-endpoint exit
    // below.
    if (!solid)
    {
        int low_key = 0x7FFFFFFF;
        int high_key = -1;
        for (int i = 0; i < 16; ++i)
        {
            const uint8_t* p = &pixels[4 * i];
            const int key = 4 * p[0] + 8 * p[1] + p[2];
            if (key < low_key)
                low_key = key, low = i;
            if (key > high_key)
                high_key = key, high = i;
        }
    }
    const uint8_t* first = &pixels[4 * low];
    const uint8_t* second = &pixels[4 * high];
    uint16_t first_565 = To565(first);
    uint16_t second_565 = To565(second);
    std::memset(out, 0, 8);
    // With equal endpoints the zeroed indices already give every pixel the first colour. Index 3
    // must not occur here, since a DXT1 decoder reads it as black in this mode.
    if (first_565 == second_565)
    {
        PutLE16(out, first_565);
        PutLE16(out + 2, second_565);
        return;
    }
    // The larger value first: the four-colour mode.
    if (first_565 < second_565)
    {
        // The pixel pointers are swapped along with the packed values, so palette entries 0 and 1
        // still match the stored order.
        std::swap(first, second);
        std::swap(first_565, second_565);
    }
    PutLE16(out, first_565);
    PutLE16(out + 2, second_565);
    // The palette comes from the unreduced endpoints.
    int palette[4][3];
    for (int c = 0; c < 3; ++c)
    {
        palette[0][c] = first[c];
        palette[1][c] = second[c];
        palette[2][c] = (2 * first[c] + second[c]) / 3;
        palette[3][c] = (first[c] + 2 * second[c]) / 3;
    }
    for (int i = 0; i < 16; ++i)
    {
        const uint8_t* p = &pixels[4 * i];
        int best = 0;
        long best_error = -1;
        for (int j = 0; j < 4; ++j)
        {
            // The squared difference of the two keys 4R + 8G + B, the same measure that chose the
            // endpoints. It is at most 3315 squared, which fits a 32-bit long. Ties keep the lower
            // index.
            const long weighted =
                8L * (palette[j][1] - p[1]) + 4L * (palette[j][0] - p[0]) + (palette[j][2] - p[2]);
            const long error = weighted * weighted;
            if (best_error < 0 || error < best_error)
                best_error = error, best = j;
        }
        out[4 + i / 4] |= static_cast<uint8_t>(best << (2 * (i % 4)));
    }
}

void DxtcCompressor::EncodeAlphaBlock(const PixelBlock& pixels, bool solid, uint8_t* out)
{
    int a0 = pixels[3];
    int a1 = pixels[3];
    if (!solid)
    {
        int zeros = 0;
        int opaque = 0;
        int minimum = 256;
        int maximum = -1;
        for (int i = 0; i < 16; ++i)
        {
            const int a = pixels[4 * i + 3];
            if (a == 0)
                ++zeros;
            else if (a == 255)
                ++opaque;
            else
                minimum = std::min(minimum, a), maximum = std::max(maximum, a);
        }
        // No alpha lies strictly between 0 and 255. Among 16 pixels one of the two counts is then
        // above 1, so the six-value branch follows and stores 0 before 255.
        if (maximum < 0)
            minimum = 0, maximum = 255;
        if (zeros > 1 || opaque > 1)
        {
            // Six-value mode: 0 and 255 are in the palette already.
            a0 = minimum;
            // The smaller value goes first, which selects the six-value mode. Two zeros with the
            // rest from 40 to 140 give 40, 140, 60, 80, 100, 120, 0, 255, so the zeros stay exact
            // without stretching the range.
            a1 = maximum;
        }
        else
        {
            // At most one 0 and one 255 are present, so they can serve as endpoints. The larger
            // value goes first for the eight-value mode; if all alphas are equal, so are the
            // endpoints, and index 0 is exact.
            a0 = opaque > 0 ? 255 : maximum;
            a1 = zeros > 0 ? 0 : minimum;
        }
    }
    out[0] = static_cast<uint8_t>(a0);
    out[1] = static_cast<uint8_t>(a1);
    int palette[8];
    AlphaPalette(a0, a1, palette);
    uint64_t bits = 0;
    // A solid block skips the search: both endpoints are its alpha and index 0 selects it.
    for (int i = 0; i < 16 && !solid; ++i)
    {
        const int a = pixels[4 * i + 3];
        int best = 0;
        for (int j = 1; j < 8; ++j)
            if ((palette[j] - a) * (palette[j] - a) < (palette[best] - a) * (palette[best] - a))
                best = j;
        bits |= uint64_t(best) << (3 * i);
    }
    PutAlphaIndices(out, bits);
}

void DxtcCompressor::DecodeColorBlock(const uint8_t* block, bool dxt1, PixelBlock* pixels)
{
    const uint16_t first = GetLE16(block);
    const uint16_t second = GetLE16(block + 2);
    int palette[4][3];
    From565(first, palette[0]);
    From565(second, palette[1]);
    for (int c = 0; c < 3; ++c)
    {
        // DXT5 colour uses four colours whatever the endpoint order; only DXT1 has the second
        // mode. Endpoints 0xF800 and 0x001F give 165, 0, 82 and 82, 0, 165 as the middle entries;
        // stored the other way round in DXT1 they give 124, 0, 124 and black.
        if (!dxt1 || first > second)
        {
            palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
            palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
        }
        else
        {
            palette[2][c] = (palette[0][c] + palette[1][c]) / 2;
            palette[3][c] = 0;
        }
    }
    for (int i = 0; i < 16; ++i)
    {
        const int index = block[4 + i / 4] >> (2 * (i % 4)) & 3;
        uint8_t* p = &(*pixels)[4 * i];
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<uint8_t>(palette[index][c]);
        p[3] = 255;
    }
}

void DxtcCompressor::DecodeAlphaBlock(const uint8_t* block, PixelBlock* pixels)
{
    int palette[8];
    AlphaPalette(block[0], block[1], palette);
    const uint64_t bits = GetAlphaIndices(block);
    for (int i = 0; i < 16; ++i)
        (*pixels)[4 * i + 3] = static_cast<uint8_t>(palette[bits >> (3 * i) & 7]);
}

void DxtcCompressor::EncodeBlock(int format, const PixelBlock& pixels, bool solid,
                                 uint8_t* out) const
{
    if (IsDxt1(format))
    {
        EncodeColorBlock(pixels, solid, out);
        return;
    }
    EncodeAlphaBlock(pixels, solid, out);
    EncodeColorBlock(pixels, solid, out + 8);
}

void DxtcCompressor::DecodeBlock(int format, const uint8_t* block, PixelBlock* pixels) const
{
    if (IsDxt1(format))
    {
        DecodeColorBlock(block, true, pixels);
        return;
    }
    // Colour must come first: it sets every alpha to 255, which the alpha block then replaces.
    DecodeColorBlock(block + 8, false, pixels);
    DecodeAlphaBlock(block, pixels);
}

// Yields the same bytes as EncodeBlock with solid set, without needing a filled PixelBlock. The
// fourth byte of pixel is read only for DXT5.
void DxtcCompressor::EncodeSolidBlock(int format, const uint8_t* pixel, uint8_t* out) const
{
    uint8_t* colour = out;
    if (!IsDxt1(format))
    {
        std::memset(out, 0, 8);
        out[0] = pixel[3];
        out[1] = pixel[3];
        colour = out + 8;
    }
    std::memset(colour, 0, 8);
    PutLE16(colour, To565(pixel));
    PutLE16(colour + 2, To565(pixel));
}

void DxtcCompressor::MakeRightPadBlock(int format, const uint8_t* edge, uint8_t* out) const
{
    // Each row repeats its own last column, so the picture's right edge runs on sideways.
    RemapIndices(format, edge, out, [](int r, int) { return std::pair(r, 3); });
}

void DxtcCompressor::MakeBelowPadBlock(int format, const uint8_t* edge, uint8_t* out) const
{
    // Each column repeats its pixel from the bottom row.
    RemapIndices(format, edge, out, [](int, int c) { return std::pair(3, c); });
}

void DxtcCompressor::MakeCornerPadBlock(int format, const uint8_t* edge, uint8_t* out) const
{
    // All sixteen pixels take the index of the bottom right one.
    RemapIndices(format, edge, out, [](int, int) { return std::pair(3, 3); });
}

} // namespace image_codec_compression
