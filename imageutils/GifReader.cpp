/*
 * Turns the first picture of a GIF into a library bitmap in stages. FindPicture walks the blocks
 * and notes where the colour table and the data lie, GatherData joins the data's sub-blocks,
 * DecodeLzw turns the codes into palette indices, and DecodeGifBitmap colours them row by row.
 * ReadGifPicture stops after the first stage, so the sides can be checked before anything is
 * decoded. The stages share a Picture whose table points into the caller's bytes, which must stay
 * in place until decoding ends.
 */
#include "imageutils/GifReader.h"

#include "imageutils/detail/PictureDecode.h"

#include <FreeImage.h>
#include <array>
#include <cstring>
#include <vector>

namespace orlend::imageutils
{

namespace
{

// Six bytes of signature and seven of screen descriptor.
constexpr size_t kHeaderSize = 13;
// Counts the 0x2C byte that introduces the descriptor.
constexpr size_t kDescriptorSize = 10;
// LZW codes are at most 12 bits wide.
constexpr int kMaxCodes = 4096;

// Low byte first: the bytes 0x2C, 0x01 give 300. The caller makes sure that both bytes exist.
uint32_t Little16(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0] | p[1] << 8);
}

struct Picture
{
    int width = 0;
    int height = 0;
    bool interlaced = false;
    bool transparent = false;
    uint8_t transparentIndex = 0;
    const uint8_t* table = nullptr; // red, green, blue entries
    size_t tableEntries = 0;
    int minCodeSize = 0;
    size_t dataStart = 0; // the first sub-block of the LZW data
};

// The two kinds of missing end are kept apart because FindPicture refuses both, while GatherData
// accepts data that merely lacks its end block.
enum class SubBlocks
{
    Ended,     // the empty end block was found; `position` is past it
    FileEnded, // the file ends between two sub-blocks; `position` is the file's length
    Damaged,   // a sub-block runs past the file's end
};

// Walks the sub-blocks at `position` up to and past their empty end block.
SubBlocks WalkSubBlocks(const uint8_t* bytes, size_t length, size_t& position)
{
    while (position < length)
    {
        const size_t size = bytes[position];
        ++position;
        if (size == 0)
        {
            return SubBlocks::Ended;
        }
        // Compared by subtraction, which cannot wrap because position is at most length here.
        if (size > length - position)
        {
            return SubBlocks::Damaged;
        }
        position += size;
    }
    return SubBlocks::FileEnded;
}

// Takes the colour table at `position` (its size from `flags`), red, green, blue triples; false
// when the file ends first.
bool TakeColourTable(const uint8_t* bytes, size_t length, size_t& position, uint8_t flags,
                     Picture& picture)
{
    // The low three bits give 2 to 256 entries: 0 means 2 entries in 6 bytes, 7 means 256 in 768.
    const size_t entries = size_t(2) << (flags & 7);
    if (entries * 3 > length - position)
    {
        return false;
    }
    picture.table = bytes + position;
    picture.tableEntries = entries;
    position += entries * 3;
    return true;
}

// Stops at the first image descriptor. A local colour table overwrites the fields that the global
// one filled, which is how it takes precedence.
bool FindPicture(const uint8_t* bytes, size_t length, Picture& picture)
{
    if (bytes == nullptr || length < kHeaderSize ||
        (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0))
    {
        return false;
    }
    size_t position = kHeaderSize;
    const uint8_t screenFlags = bytes[10];
    if ((screenFlags & 0x80) && !TakeColourTable(bytes, length, position, screenFlags, picture))
    {
        return false;
    }
    while (position < length)
    {
        const uint8_t block = bytes[position];
        if (block == 0x21)
        {
            if (length - position < 2)
            {
                return false;
            }
            const uint8_t label = bytes[position + 1];
            position += 2;
            // A graphic control extension: flags, delay, transparent index.
            if (label == 0xF9 && position < length && bytes[position] >= 4 &&
                length - position >= 5)
            {
                // The position is on the sub-block's size byte, so the flags are 1 further, the
                // delay 2 and 3, and the index 4. When several such extensions come before the
                // picture, the last one counts.
                picture.transparent = (bytes[position + 1] & 1) != 0;
                picture.transparentIndex = bytes[position + 4];
            }
            // The position has not moved past the control data, so this walk skips the body of
            // every kind of extension alike.
            if (WalkSubBlocks(bytes, length, position) != SubBlocks::Ended)
            {
                return false;
            }
            continue;
        }
        // Any other block, the file's trailer included, means that no picture follows. The extra
        // byte asked for is the least that must come after a descriptor.
        if (block != 0x2C || length - position < kDescriptorSize + 1)
        {
            return false;
        }
        const uint8_t* d = bytes + position;
        picture.width = static_cast<int>(Little16(d + 5));
        picture.height = static_cast<int>(Little16(d + 7));
        const uint8_t flags = d[9];
        picture.interlaced = (flags & 0x40) != 0;
        position += kDescriptorSize;
        if ((flags & 0x80) && !TakeColourTable(bytes, length, position, flags, picture))
        {
            return false;
        }
        if (position >= length)
        {
            return false;
        }
        picture.minCodeSize = bytes[position];
        picture.dataStart = position + 1;
        // At most 8 keeps each plain index within a byte and the first code width at 9 bits or
        // less.
        return picture.width >= 1 && picture.height >= 1 && picture.minCodeSize >= 1 &&
               picture.minCodeSize <= 8;
    }
    return false;
}

// The LZW data's bytes, taken out of their sub-blocks; false when the file ends inside them.
bool GatherData(const uint8_t* bytes, size_t length, size_t position, std::vector<uint8_t>& data)
{
    // Data whose end block is missing at the file's end is taken as it stands.
    size_t end = position;
    // This first walk checks every sub-block and finds the end, so the copying loop below needs no
    // bounds tests.
    const SubBlocks walk = WalkSubBlocks(bytes, length, end);
    if (walk == SubBlocks::Damaged)
    {
        return false;
    }
    if (walk == SubBlocks::Ended)
    {
        // Steps back onto the empty end block, so the loop stops before it.
        --end;
    }
    data.reserve(end - position);
    while (position < end)
    {
        const size_t size = bytes[position];
        data.insert(data.end(), bytes + position + 1, bytes + position + 1 + size);
        position += 1 + size;
    }
    return true;
}

// Decodes the codes into exactly `count` indices; false for a code that names no string or
// data that ends first.
bool DecodeLzw(const std::vector<uint8_t>& data, int minCodeSize, uint8_t* out, size_t count)
{
    // A string is kept as a chain: suffix holds its last index, prefix the code of the string
    // before that, and first its first index, so that it can be had without walking the chain.
    std::array<uint16_t, kMaxCodes> prefix{};
    std::array<uint8_t, kMaxCodes> suffix{};
    std::array<uint8_t, kMaxCodes> first{};
    std::array<uint8_t, kMaxCodes> stack{};
    // For a minimum size of 2, codes 0 to 3 are plain indices, 4 clears, 5 ends, 6 is the first
    // free code, and reading starts with 3 bits.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    for (int i = 0; i < clear; ++i)
    {
        suffix[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        first[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    }
    int codeSize = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    size_t written = 0;
    uint64_t bitPosition = 0;
    const uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
    while (written < count)
    {
        if (bits - bitPosition < static_cast<uint64_t>(codeSize) || bitPosition > bits)
        {
            return false;
        }
        int code = 0;
        for (int i = 0; i < codeSize; ++i, ++bitPosition)
        {
            // Codes are packed from the lowest bit up: with 3-bit codes, the byte 0x4C gives 4,
            // then 1.
            code |= ((data[bitPosition >> 3] >> (bitPosition & 7)) & 1) << i;
        }
        if (code == clear)
        {
            codeSize = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        // An end code met here comes before the last pixel. Once the count is reached the loop is
        // over, so a missing end code does not matter.
        if (code == end)
        {
            return false;
        }
        // The first code after a clear must be a plain index; with no string before it, it adds no
        // table entry.
        if (previous < 0)
        {
            if (code > clear)
            {
                return false;
            }
            out[written++] = static_cast<uint8_t>(code);
            previous = code;
            continue;
        }
        int string = code;
        size_t depth = 0;
        // The code may name the entry that this very step is about to add. With a minimum size of
        // 2, code 1 writes 1, and code 6, still undefined, then stands for 1, 1.
        if (code == next)
        {
            // The previous string and its own first index.
            stack[depth++] = first[static_cast<size_t>(previous)];
            string = previous;
        }
        else if (code > next)
        {
            return false;
        }
        // The chain runs from last index to first, so the stack turns it round. Each prefix is a
        // lower code than its entry, so the walk ends at a plain index.
        while (string > end && depth < stack.size())
        {
            stack[depth++] = suffix[static_cast<size_t>(string)];
            string = prefix[static_cast<size_t>(string)];
        }
        if (string >= clear || depth >= stack.size())
        {
            return false;
        }
        stack[depth++] = static_cast<uint8_t>(string);
        const uint8_t head = static_cast<uint8_t>(string);
        // A string reaching past the last pixel is cut there.
        while (depth > 0 && written < count)
        {
            out[written++] = stack[--depth];
        }
        // Once 4096 codes exist, the table stays as it is until a clear code, and the width stays
        // at 12 bits.
        if (next < kMaxCodes)
        {
            prefix[static_cast<size_t>(next)] = static_cast<uint16_t>(previous);
            suffix[static_cast<size_t>(next)] = head;
            first[static_cast<size_t>(next)] = first[static_cast<size_t>(previous)];
            ++next;
            // The width grows as soon as the next free code no longer fits: 3 bits become 4 when
            // next reaches 8.
            if (next == (1 << codeSize) && codeSize < 12)
            {
                ++codeSize;
            }
        }
        previous = code;
    }
    return true;
}

// The picture row that the k-th stored row of an interlaced picture is: rows 0, 8, 16, ...
// first, then 4, 12, ..., then 2, 6, ..., then the odd ones.
int InterlacedRow(int k, int height)
{
    const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto& pass : passes)
    {
        // Counts the rows of a pass, rounding up. A height of 10 gives 2, 1, 2 and 5 rows, so
        // stored row 3 skips the first two passes and is picture row 2.
        const int rows = height > pass[0] ? (height - pass[0] + pass[1] - 1) / pass[1] : 0;
        if (k < rows)
        {
            return pass[0] + k * pass[1];
        }
        k -= rows;
    }
    return 0;
}

} // namespace

// Reads no LZW data, so true does not promise that the picture decodes. On false the outputs are
// untouched.
bool ReadGifPicture(const uint8_t* bytes, size_t length, int& width, int& height,
                    unsigned& bitsPerPixel)
{
    Picture picture;
    if (!FindPicture(bytes, length, picture))
    {
        return false;
    }
    width = picture.width;
    height = picture.height;
    bitsPerPixel = picture.transparent ? 32 : 24;
    return true;
}

FIBITMAP* DecodeGifBitmap(const uint8_t* bytes, size_t length)
{
    Picture picture;
    std::vector<uint8_t> data;
    if (!FindPicture(bytes, length, picture) || !GatherData(bytes, length, picture.dataStart, data))
    {
        return nullptr;
    }
    const auto pixels = static_cast<uint64_t>(picture.width) * picture.height;
    // Three data bytes hold at most 8 codes, so 32768 pixels; a 200 by 200 picture would be
    // refused before its index buffer is made.
    if (pixels > static_cast<uint64_t>(data.size()) * 8 / 3 * kMaxCodes)
    {
        return nullptr;
    }
    std::vector<uint8_t> indices(static_cast<size_t>(pixels));
    // Decoding comes before the bitmap is made, so a damaged file leaves no bitmap to release.
    if (!DecodeLzw(data, picture.minCodeSize, indices.data(), indices.size()))
    {
        return nullptr;
    }
    const bool alpha = picture.transparent;
    FIBITMAP* bitmap = detail::AllocatePicture(picture.width, picture.height, alpha ? 32 : 24);
    if (bitmap == nullptr)
    {
        return nullptr;
    }
    const size_t outBytes = alpha ? 4 : 3;
    for (int k = 0; k < picture.height; ++k)
    {
        const int y = picture.interlaced ? InterlacedRow(k, picture.height) : k;
        // Output goes to the picture row counted from the bottom, while the indices are read in
        // stored order.
        BYTE* out = FreeImage_GetScanLine(bitmap, picture.height - 1 - y);
        const uint8_t* in = indices.data() + static_cast<size_t>(k) * picture.width;
        for (int x = 0; x < picture.width; ++x, out += outBytes)
        {
            const uint8_t index = in[x];
            // This opaque black stays for an index past the table.
            std::array<uint8_t, 4> bgra{0, 0, 0, 255};
            if (picture.table == nullptr)
            {
                bgra = {index, index, index, 255};
            }
            else if (index < picture.tableEntries)
            {
                const uint8_t* e = picture.table + size_t(index) * 3;
                bgra = {e[2], e[1], e[0], 255};
            }
            if (alpha && index == picture.transparentIndex)
            {
                // Only the alpha changes; the pixel keeps its table colour.
                bgra[3] = 0;
            }
            std::memcpy(out, bgra.data(), outBytes);
        }
    }
    return bitmap;
}

} // namespace orlend::imageutils
