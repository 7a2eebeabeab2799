#include "gfx/compression/EtcCompressor.h"

#include <algorithm>
#include <cstring>

namespace image_codec_compression
{

namespace
{

// The modifier tables of ETC1: the small and the large modifier of each table codeword.
constexpr int kModifiers[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                  {18, 60}, {24, 80}, {33, 106}, {47, 183}};

// The modifier of a pixel index in the standard's order: +small, +large, -small, -large.
int Modifier(int table, int index)
{
    const int value = kModifiers[table][index & 1];
    return index & 2 ? -value : value;
}

uint8_t Clamp255(int v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Whether pixel (row, column) lies in the second half of a block split one way: split 0
// halves left and right, split 1 top and bottom.
bool InSecondHalf(int split, int row, int column)
{
    return split == 0 ? column >= 2 : row >= 2;
}

struct HalfCode
{
    int table = 0;
    int indices[16] = {}; // by pixel of the block, for the pixels of this half
    long error = 0;
};

// The best table and indices of one half for a base colour: each pixel takes the modifier
// nearest in squared RGB distance, the table with the smallest sum wins; lowest on ties.
HalfCode EncodeHalf(const PixelBlock& pixels, int split, int half, const int* base)
{
    HalfCode best;
    best.error = -1;
    for (int table = 0; table < 8; ++table)
    {
        HalfCode code;
        code.table = table;
        for (int i = 0; i < 16; ++i)
        {
            if (InSecondHalf(split, i / 4, i % 4) != (half == 1))
                continue;
            const uint8_t* p = &pixels[4 * i];
            long best_pixel = -1;
            for (int index = 0; index < 4; ++index)
            {
                long distance = 0;
                for (int c = 0; c < 3; ++c)
                {
                    const long d = Clamp255(base[c] + Modifier(table, index)) - p[c];
                    distance += d * d;
                }
                if (best_pixel < 0 || distance < best_pixel)
                    best_pixel = distance, code.indices[i] = index;
            }
            code.error += best_pixel;
        }
        if (best.error < 0 || code.error < best.error)
            best = code;
    }
    return best;
}

struct BlockCode
{
    uint64_t word = 0;
    long error = 0;
};

BlockCode EncodeSplit(const PixelBlock& pixels, int split)
{
    int sums[2][3] = {};
    for (int i = 0; i < 16; ++i)
    {
        const int half = InSecondHalf(split, i / 4, i % 4) ? 1 : 0;
        for (int c = 0; c < 3; ++c)
            sums[half][c] += pixels[4 * i + c];
    }
    int average[2][3];
    int reduced[2][3];
    bool differential = true;
    for (int h = 0; h < 2; ++h)
        for (int c = 0; c < 3; ++c)
        {
            average[h][c] = sums[h][c] / 8;
            reduced[h][c] = average[h][c] >> 3;
        }
    for (int c = 0; c < 3; ++c)
    {
        const int d = reduced[1][c] - reduced[0][c];
        differential = differential && d >= -4 && d <= 3;
    }
    uint64_t word = 0;
    int base[2][3];
    for (int c = 0; c < 3; ++c)
    {
        const int shift = 59 - 8 * c;
        if (differential)
        {
            const int d = reduced[1][c] - reduced[0][c];
            word |= uint64_t(reduced[0][c]) << shift;
            word |= uint64_t(d & 7) << (shift - 3);
            for (int h = 0; h < 2; ++h)
                base[h][c] = reduced[h][c] << 3 | reduced[h][c] >> 2;
        }
        else
        {
            const int first = average[0][c] >> 4;
            const int second = average[1][c] >> 4;
            word |= uint64_t(first) << (shift + 1);
            word |= uint64_t(second) << (shift - 3);
            base[0][c] = first * 17;
            base[1][c] = second * 17;
        }
    }
    const HalfCode first = EncodeHalf(pixels, split, 0, base[0]);
    const HalfCode second = EncodeHalf(pixels, split, 1, base[1]);
    word |= uint64_t(first.table) << 37 | uint64_t(second.table) << 34;
    word |= uint64_t(differential ? 1 : 0) << 33 | uint64_t(split) << 32;
    for (int i = 0; i < 16; ++i)
    {
        const int index = InSecondHalf(split, i / 4, i % 4) ? second.indices[i] : first.indices[i];
        // Pixels are numbered column by column; most-significant index bits lie 16 above.
        const int k = (i % 4) * 4 + i / 4;
        word |= uint64_t(index >> 1) << (16 + k) | uint64_t(index & 1) << k;
    }
    return {word, first.error + second.error};
}

void PutBE64(uint8_t* out, uint64_t word)
{
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<uint8_t>(word >> (56 - 8 * i));
}

uint64_t GetBE64(const uint8_t* in)
{
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word = word << 8 | in[i];
    return word;
}

// Each pixel (row, column) of the block decoded from edge takes the colour of pixel
// source(row, column), and the result is encoded again.
template <class Source>
void Reencode(const uint8_t* edge, int split_mode, uint8_t* out, Source source)
{
    PixelBlock decoded;
    EtcCompressor::DecodeEtcBlock(edge, &decoded);
    PixelBlock spread;
    for (int i = 0; i < 16; ++i)
        std::memcpy(&spread[4 * i], &decoded[4 * source(i / 4, i % 4)], 4);
    EtcCompressor::EncodeEtcBlock(spread, split_mode, out);
}

} // namespace

bool EtcCompressor::SupportsFormat(int format) const
{
    return format == FORMAT_RGB;
}

size_t EtcCompressor::BlockBytes(int format) const
{
    return format == FORMAT_RGB ? 8 : 0;
}

uint32_t EtcCompressor::PixelBytes(int) const
{
    return 3;
}

bool EtcCompressor::BlueFirst(int) const
{
    return false;
}

void EtcCompressor::EncodeEtcBlock(const PixelBlock& pixels, int split_mode, uint8_t* out)
{
    BlockCode code;
    if (split_mode == 0)
        code = EncodeSplit(pixels, 1);
    else if (split_mode == 1)
        code = EncodeSplit(pixels, 0);
    else
    {
        code = EncodeSplit(pixels, 0);
        const BlockCode top_bottom = EncodeSplit(pixels, 1);
        if (top_bottom.error < code.error)
            code = top_bottom;
    }
    PutBE64(out, code.word);
}

void EtcCompressor::DecodeEtcBlock(const uint8_t* block, PixelBlock* pixels)
{
    const uint64_t word = GetBE64(block);
    const bool differential = (word >> 33 & 1) != 0;
    const int split = static_cast<int>(word >> 32 & 1);
    int base[2][3];
    for (int c = 0; c < 3; ++c)
    {
        const int shift = 59 - 8 * c;
        if (differential)
        {
            const int first = static_cast<int>(word >> shift & 0x1F);
            int d = static_cast<int>(word >> (shift - 3) & 7);
            d = d >= 4 ? d - 8 : d;
            // A sum outside 5 bits is not a valid ETC1 block; its low 5 bits are used.
            const int second = (first + d) & 0x1F;
            base[0][c] = first << 3 | first >> 2;
            base[1][c] = second << 3 | second >> 2;
        }
        else
        {
            base[0][c] = static_cast<int>(word >> (shift + 1) & 0xF) * 17;
            base[1][c] = static_cast<int>(word >> (shift - 3) & 0xF) * 17;
        }
    }
    const int tables[2] = {static_cast<int>(word >> 37 & 7), static_cast<int>(word >> 34 & 7)};
    for (int i = 0; i < 16; ++i)
    {
        const int k = (i % 4) * 4 + i / 4;
        const int index = static_cast<int>((word >> (16 + k) & 1) << 1 | (word >> k & 1));
        const int half = InSecondHalf(split, i / 4, i % 4) ? 1 : 0;
        uint8_t* p = &(*pixels)[4 * i];
        for (int c = 0; c < 3; ++c)
            p[c] = Clamp255(base[half][c] + Modifier(tables[half], index));
        p[3] = 255;
    }
}

void EtcCompressor::EncodeBlock(int, const PixelBlock& pixels, bool, uint8_t* out) const
{
    // A block outside the picture is encoded like any other.
    EncodeEtcBlock(pixels, splitMode, out);
}

void EtcCompressor::DecodeBlock(int, const uint8_t* block, PixelBlock* pixels) const
{
    DecodeEtcBlock(block, pixels);
}

void EtcCompressor::EncodeSolidBlock(int, const uint8_t* pixel, uint8_t* out) const
{
    // Differential mode, the colour in 5 bits, differences, tables, split and indices 0.
    uint64_t word = uint64_t{1} << 33;
    for (int c = 0; c < 3; ++c)
        word |= uint64_t(pixel[c] >> 3) << (59 - 8 * c);
    PutBE64(out, word);
}

void EtcCompressor::MakeRightPadBlock(int, const uint8_t* edge, uint8_t* out) const
{
    Reencode(edge, splitMode, out, [](int r, int) { return 4 * r + 3; });
}

void EtcCompressor::MakeBelowPadBlock(int, const uint8_t* edge, uint8_t* out) const
{
    Reencode(edge, splitMode, out, [](int, int c) { return 12 + c; });
}

void EtcCompressor::MakeCornerPadBlock(int, const uint8_t* edge, uint8_t* out) const
{
    Reencode(edge, splitMode, out, [](int, int) { return 15; });
}

} // namespace image_codec_compression
