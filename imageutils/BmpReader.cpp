#include "imageutils/BmpReader.h"

#include "imageutils/detail/PictureDecode.h"

#include <FreeImage.h>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace orlend::imageutils
{

namespace
{

constexpr size_t kFileHeaderSize = 14;
// The most pixels one run-length pair (a count byte and a value) stands for.
constexpr uint64_t kPixelsPerRun = 255;

enum Compression
{
    kRaw = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kAlphaBitFields = 6,
};

uint32_t Little16(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0] | p[1] << 8);
}

uint32_t Little32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// One colour component of a bit-field pixel: the bits of its mask, scaled to 8 bits.
struct Field
{
    uint32_t mask = 0;
    int shift = 0;
    uint32_t top = 0; // the largest value of the field

    explicit Field(uint32_t m = 0) : mask(m)
    {
        if (mask == 0)
        {
            return;
        }
        while (((mask >> shift) & 1u) == 0)
        {
            ++shift;
        }
        top = mask >> shift;
    }
    uint8_t Of(uint32_t pixel) const
    {
        if (top == 0)
        {
            return 0;
        }
        const uint64_t value = (pixel & mask) >> shift;
        return static_cast<uint8_t>((value * 255 + top / 2) / top);
    }
};

struct Header
{
    int width = 0;
    int height = 0;
    bool topFirst = false;
    int bits = 0;
    uint32_t compression = kRaw;
    size_t paletteStart = 0;
    size_t paletteEntries = 0;
    size_t paletteEntryBytes = 4;
    size_t pixelStart = 0;
    std::array<uint32_t, 4> masks{}; // red, green, blue, alpha

    bool Alpha() const { return bits == 32 && (compression == kRaw || masks[3] != 0); }
};

bool ParseHeader(const uint8_t* bytes, size_t length, Header& header)
{
    if (bytes == nullptr || length < kFileHeaderSize + 12 || bytes[0] != 'B' || bytes[1] != 'M')
    {
        return false;
    }
    const uint8_t* info = bytes + kFileHeaderSize;
    const uint32_t infoSize = Little32(info);
    if (infoSize < 12 || infoSize > length - kFileHeaderSize)
    {
        return false;
    }
    int64_t width = 0;
    int64_t height = 0;
    uint32_t planes = 0;
    if (infoSize == 12)
    {
        width = Little16(info + 4);
        height = Little16(info + 6);
        planes = Little16(info + 8);
        header.bits = static_cast<int>(Little16(info + 10));
        header.paletteEntryBytes = 3;
    }
    else if (infoSize >= 16)
    {
        width = static_cast<int32_t>(Little32(info + 4));
        height = static_cast<int32_t>(Little32(info + 8));
        planes = Little16(info + 12);
        header.bits = static_cast<int>(Little16(info + 14));
        header.compression = infoSize >= 20 ? Little32(info + 16) : uint32_t(kRaw);
    }
    else
    {
        return false;
    }
    // OS/2 headers of 16 to 64 bytes use codes 3 and 4 for encodings read nowhere else.
    const bool os2 = infoSize > 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 &&
                     infoSize != 108 && infoSize != 124;
    if (os2 && header.compression >= kBitFields)
    {
        return false;
    }
    if (height < 0)
    {
        header.topFirst = true;
        height = -height;
    }
    if (planes != 1 || width < 1 || height < 1 || width > std::numeric_limits<int32_t>::max() ||
        height > std::numeric_limits<int32_t>::max())
    {
        return false;
    }
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    const int b = header.bits;
    const uint32_t c = header.compression;
    const bool fields = c == kBitFields || c == kAlphaBitFields;
    const bool formOk =
        (c == kRaw && (b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32)) ||
        (c == kRle8 && b == 8) || (c == kRle4 && b == 4) || (fields && (b == 16 || b == 32));
    if (!formOk)
    {
        return false;
    }

    size_t position = kFileHeaderSize + infoSize;
    if (fields)
    {
        // Masks inside a header of version 2 and later, else right after a 40-byte one.
        const size_t count = c == kAlphaBitFields ? 4 : 3;
        const uint8_t* at = info + 40;
        if (infoSize < 40 + count * 4)
        {
            if (length - position < count * 4)
            {
                return false;
            }
            at = bytes + position;
            position += count * 4;
        }
        for (size_t i = 0; i < count; ++i)
        {
            header.masks[i] = Little32(at + i * 4);
        }
        if (count == 3 && infoSize >= 56)
        {
            header.masks[3] = Little32(info + 52);
        }
    }
    else if (b == 16)
    {
        header.masks = {0x7C00, 0x03E0, 0x001F, 0};
    }
    if (b <= 8)
    {
        const size_t most = size_t(1) << b;
        const uint32_t used = infoSize >= 36 ? Little32(info + 32) : 0;
        header.paletteEntries = used == 0 || used > most ? most : used;
        header.paletteStart = position;
        const size_t paletteBytes = header.paletteEntries * header.paletteEntryBytes;
        // A palette cut by the file's end keeps the entries it has.
        if (position > length)
        {
            return false;
        }
        header.paletteEntries =
            std::min(header.paletteEntries, (length - position) / header.paletteEntryBytes);
        position += std::min(paletteBytes, length - position);
    }
    // The pixels start where the file header says; a writer that left the offset out has
    // them right after the palette.
    const uint32_t offset = Little32(bytes + 10);
    header.pixelStart = offset != 0 ? offset : position;
    return header.pixelStart <= length;
}

// The pixels of the file in a bitmap of the library.
class Writer
{
public:
    Writer(FIBITMAP* bitmap, const Header& header)
        : m_bitmap(bitmap), m_header(header), m_outBytes(header.Alpha() ? 4 : 3)
    {
    }

    // Row `row` of the file (counted in stored order) as a library scan line.
    BYTE* Line(int row) const
    {
        return FreeImage_GetScanLine(m_bitmap, m_header.topFirst ? m_header.height - 1 - row : row);
    }
    void Put(BYTE* line, int x, const std::array<uint8_t, 4>& bgra) const
    {
        std::memcpy(line + static_cast<size_t>(x) * m_outBytes, bgra.data(), m_outBytes);
    }

private:
    FIBITMAP* m_bitmap;
    const Header& m_header;
    size_t m_outBytes;
};

// The bytes of one stored row of raw pixels, padded to 4.
uint64_t Stride(const Header& header)
{
    return (static_cast<uint64_t>(header.width) * header.bits + 31) / 32 * 4;
}

// Weighed before the bitmap is made: raw rows must all be in the file (the last may go
// without its padding), run-length data must be able to cover the picture with runs.
bool DataCanHoldPicture(const Header& header, size_t available)
{
    const auto width = static_cast<uint64_t>(header.width);
    const auto height = static_cast<uint64_t>(header.height);
    // No picture of more pixels is ever decoded; the limit keeps the products below inside
    // 64 bits.
    if (width * height > (uint64_t(1) << 32))
    {
        return false;
    }
    if (header.compression == kRle8 || header.compression == kRle4)
    {
        return (width * height + kPixelsPerRun - 1) / kPixelsPerRun * 2 <= available;
    }
    const uint64_t lastRow = (width * header.bits + 7) / 8;
    return Stride(header) * (height - 1) + lastRow <= available;
}

std::vector<std::array<uint8_t, 4>> ReadPalette(const uint8_t* bytes, const Header& header)
{
    std::vector<std::array<uint8_t, 4>> palette(header.paletteEntries);
    for (size_t i = 0; i < palette.size(); ++i)
    {
        const uint8_t* e = bytes + header.paletteStart + i * header.paletteEntryBytes;
        palette[i] = {e[0], e[1], e[2], 255};
    }
    return palette;
}

std::array<uint8_t, 4> Lookup(const std::vector<std::array<uint8_t, 4>>& palette, size_t index)
{
    return index < palette.size() ? palette[index] : std::array<uint8_t, 4>{0, 0, 0, 255};
}

bool DecodeRaw(const uint8_t* bytes, const Header& header, const Writer& writer)
{
    const uint64_t stride = Stride(header);
    const auto palette = ReadPalette(bytes, header);
    const Field red(header.masks[0]);
    const Field green(header.masks[1]);
    const Field blue(header.masks[2]);
    const Field alpha(header.masks[3]);
    const bool fields = header.bits == 16 || header.compression != kRaw;
    for (int row = 0; row < header.height; ++row)
    {
        const uint8_t* in = bytes + header.pixelStart + static_cast<size_t>(stride) * row;
        BYTE* line = writer.Line(row);
        for (int x = 0; x < header.width; ++x)
        {
            std::array<uint8_t, 4> bgra{};
            if (header.bits <= 8)
            {
                const int perByte = 8 / header.bits;
                const int shift = 8 - header.bits * (x % perByte + 1);
                const size_t index = (in[x / perByte] >> shift) & ((1u << header.bits) - 1);
                bgra = Lookup(palette, index);
            }
            else if (fields)
            {
                const uint8_t* p = in + static_cast<size_t>(x) * (header.bits / 8);
                const uint32_t v = header.bits == 16 ? Little16(p) : Little32(p);
                bgra = {blue.Of(v), green.Of(v), red.Of(v),
                        header.masks[3] != 0 ? alpha.Of(v) : uint8_t(255)};
            }
            else
            {
                const uint8_t* p = in + static_cast<size_t>(x) * (header.bits / 8);
                bgra = {p[0], p[1], p[2], header.bits == 32 ? p[3] : uint8_t(255)};
            }
            writer.Put(line, x, bgra);
        }
    }
    return true;
}

// Run-length pairs: a count and a palette index (RLE8) or two alternating ones (RLE4); a zero
// count escapes: 0 ends the row, 1 the picture, 2 moves right and up by the next two bytes,
// and n >= 3 copies n raw indices, padded to an even number of bytes.
bool DecodeRunLength(const uint8_t* bytes, size_t length, const Header& header,
                     const Writer& writer)
{
    const size_t available = length - header.pixelStart;
    const auto palette = ReadPalette(bytes, header);
    const bool four = header.compression == kRle4;
    // What the data leaves out shows the first colour.
    const std::array<uint8_t, 4> background = Lookup(palette, 0);
    for (int row = 0; row < header.height; ++row)
    {
        BYTE* line = writer.Line(row);
        for (int x = 0; x < header.width; ++x)
        {
            writer.Put(line, x, background);
        }
    }
    const uint8_t* in = bytes + header.pixelStart;
    size_t at = 0;
    int64_t x = 0;
    int64_t row = 0;
    const auto put = [&](size_t index)
    {
        if (x < header.width && row < header.height)
        {
            writer.Put(writer.Line(static_cast<int>(row)), static_cast<int>(x),
                       Lookup(palette, index));
        }
        ++x;
    };
    while (row < header.height)
    {
        if (available - at < 2)
        {
            // Data that ends without its end code keeps what it drew.
            return true;
        }
        const uint8_t count = in[at];
        const uint8_t value = in[at + 1];
        at += 2;
        if (count > 0)
        {
            for (int i = 0; i < count && x < header.width; ++i)
            {
                put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
            }
            continue;
        }
        if (value == 0)
        {
            x = 0;
            ++row;
        }
        else if (value == 1)
        {
            return true;
        }
        else if (value == 2)
        {
            if (available - at < 2)
            {
                return false;
            }
            x += in[at];
            row += in[at + 1];
            at += 2;
        }
        else
        {
            const size_t raw = four ? (value + 1u) / 2 : value;
            const size_t padded = (raw + 1) / 2 * 2;
            if (padded > available - at)
            {
                return false;
            }
            for (int i = 0; i < value && x < header.width; ++i)
            {
                const uint8_t b = in[at + (four ? i / 2 : i)];
                put(four ? (i % 2 == 0 ? b >> 4 : b & 15) : b);
            }
            at += padded;
        }
    }
    return true;
}

} // namespace

bool ReadBmpHeader(const uint8_t* bytes, size_t length, int& width, int& height,
                   unsigned& bitsPerPixel)
{
    return detail::ReadStandardHeader<Header, ParseHeader, &Header::Alpha>(bytes, length, width,
                                                                           height, bitsPerPixel);
}

FIBITMAP* DecodeBmpBitmap(const uint8_t* bytes, size_t length)
{
    Header header;
    if (!ParseHeader(bytes, length, header))
    {
        return nullptr;
    }
    const bool runLength = header.compression == kRle8 || header.compression == kRle4;
    if (!DataCanHoldPicture(header, length - header.pixelStart))
    {
        return nullptr;
    }
    FIBITMAP* bitmap =
        detail::AllocatePicture(header.width, header.height, header.Alpha() ? 32 : 24);
    if (bitmap == nullptr)
    {
        return nullptr;
    }
    const Writer writer(bitmap, header);
    const bool ok = runLength ? DecodeRunLength(bytes, length, header, writer)
                              : DecodeRaw(bytes, header, writer);
    if (!ok)
    {
        return detail::RefusePicture(bitmap);
    }
    return bitmap;
}

} // namespace orlend::imageutils
