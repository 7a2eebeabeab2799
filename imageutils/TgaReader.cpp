/*
 * Turns the bytes of a TGA picture into a 24- or 32-bit bitmap. ParseHeader fills a Header and is
 * the one gate for types and depths, shared by the header query and the decoder, so the code
 * behind it handles only the forms it lets through. The decoder then weighs the file against its
 * declared pixels, expands the colour map into four-byte colours, and only after that allocates
 * the bitmap. PixelStream hands out one stored pixel per call and keeps its packet state across
 * rows, while the row loop decides where each pixel goes.
 */
#include "imageutils/TgaReader.h"

#include "imageutils/TgaSizeCheck.h"
#include "imageutils/detail/PictureDecode.h"

#include <FreeImage.h>
#include <array>
#include <cstring>
#include <vector>

namespace orlend::imageutils
{

namespace
{

constexpr size_t kHeaderSize = 18;

// The fields of the 18-byte header, all little-endian.
struct Header
{
    int idLength = 0;
    int mapType = 0;
    int baseType = 0;
    bool runLength = false;
    int mapFirst = 0;
    int mapLength = 0;
    int mapBits = 0;
    int width = 0;
    int height = 0;
    int depth = 0;
    bool topFirst = false;
    bool rightToLeft = false;

    // Rounding up makes 15-bit pixels take 2 bytes: (15 + 7) / 8 = 2.
    int PixelBytes() const { return (depth + 7) / 8; }
    int MapEntryBytes() const { return (mapBits + 7) / 8; }
    // For a colour-mapped picture depth is the size of an index, so alpha depends on the map
    // entries instead.
    bool HasAlpha() const { return baseType == 1 ? mapBits == 32 : depth == 32; }
};

bool ParseHeader(const uint8_t* h, size_t length, Header& header)
{
    if (h == nullptr || length < kHeaderSize)
    {
        return false;
    }
    header.idLength = h[0];
    header.mapType = h[1];
    const int imageType = h[2];
    // Run-length types are the raw types plus 8: type 10 becomes base type 2 with runLength set.
    header.runLength = imageType >= 9;
    header.baseType = header.runLength ? imageType - 8 : imageType;
    header.mapFirst = h[3] | h[4] << 8;
    header.mapLength = h[5] | h[6] << 8;
    header.mapBits = h[7];
    header.width = h[12] | h[13] << 8;
    header.height = h[14] | h[15] << 8;
    header.depth = h[16];
    header.topFirst = (h[17] & 0x20) != 0;
    header.rightToLeft = (h[17] & 0x10) != 0;
    // Type 0 passes both range tests on imageType and is caught by the test on baseType. A map may
    // accompany any base type; only type 1 requires one.
    if (header.width < 1 || header.height < 1 || header.mapType > 1 ||
        (imageType > 3 && imageType < 9) || imageType > 11 || header.baseType < 1)
    {
        return false;
    }
    const int d = header.depth;
    switch (header.baseType)
    {
    case 1:
    {
        const int m = header.mapBits;
        return header.mapType == 1 && header.mapLength > 0 && (d == 8 || d == 16) &&
               (m == 15 || m == 16 || m == 24 || m == 32);
    }
    case 2:
        return d == 15 || d == 16 || d == 24 || d == 32;
    default:
        return d == 8;
    }
}

// Blue, green, red, alpha of a 15- or 16-bit pixel (the attribute bit is not alpha).
std::array<uint8_t, 4> FromFiveBits(const uint8_t* p)
{
    const int v = p[0] | p[1] << 8;
    // The scale maps 31 to 255 and 16 to 131, so full intensity stays full. The bytes 00 7C give v
    // = 0x7C00, red 31 and the colour {0, 0, 255, 255}.
    const auto expand = [](int c) { return static_cast<uint8_t>(c * 255 / 31); };
    return {expand(v & 31), expand((v >> 5) & 31), expand((v >> 10) & 31), 255};
}

// Blue, green, red, alpha of a colour of `bytes` bytes as the file stores it.
std::array<uint8_t, 4> FromColour(const uint8_t* p, int bytes)
{
    if (bytes == 2)
    {
        return FromFiveBits(p);
    }
    return {p[0], p[1], p[2], bytes == 4 ? p[3] : uint8_t(255)};
}

// The pixels of the file in stored order, one after the other across rows, each exactly once:
// raw, or run-length packets whose header byte has bit 7 set for a run of (h & 0x7F) + 1
// copies of one pixel, else h + 1 raw pixels.
class PixelStream
{
public:
    PixelStream(const uint8_t* bytes, size_t length, size_t position, int pixelBytes,
                bool runLength)
        : m_bytes(bytes), m_length(length), m_position(position),
          m_pixelBytes(static_cast<size_t>(pixelBytes)), m_runLength(runLength)
    {
    }

    // The next pixel's bytes, or null when the file ends first.
    const uint8_t* Next()
    {
        // A new packet is read only when the last is used up. The byte 0x82 sets m_left to 3 and
        // gives the same pixel three times; 0x02 gives three pixels read one after another.
        if (m_runLength && m_left == 0)
        {
            if (m_position >= m_length)
            {
                return nullptr;
            }
            const uint8_t packet = m_bytes[m_position++];
            m_repeat = (packet & 0x80) != 0;
            m_left = (packet & 0x7F) + 1;
            if (m_repeat)
            {
                // The run's pixel is read once and kept as a pointer into the file's bytes, which
                // must therefore outlive the stream.
                m_value = Take();
                if (m_value == nullptr)
                {
                    return nullptr;
                }
            }
        }
        if (m_runLength)
        {
            --m_left;
            if (m_repeat)
            {
                return m_value;
            }
        }
        return Take();
    }

private:
    const uint8_t* Take()
    {
        // The subtraction cannot wrap as long as m_position does not exceed m_length: the
        // constructor's caller must ensure that at the start, and the position moves only after a
        // check.
        if (m_pixelBytes > m_length - m_position)
        {
            return nullptr;
        }
        const uint8_t* pixel = m_bytes + m_position;
        m_position += m_pixelBytes;
        return pixel;
    }

    const uint8_t* m_bytes;
    size_t m_length;
    size_t m_position;
    size_t m_pixelBytes;
    bool m_runLength;
    int m_left = 0;
    bool m_repeat = false;
    const uint8_t* m_value = nullptr;
};

} // namespace

bool ReadTgaHeader(const uint8_t* bytes, size_t length, int& width, int& height,
                   unsigned& bitsPerPixel)
{
    return detail::ReadStandardHeader<Header, ParseHeader, &Header::HasAlpha>(bytes, length, width,
                                                                              height, bitsPerPixel);
}

FIBITMAP* DecodeTgaBitmap(const uint8_t* bytes, size_t length)
{
    Header header;
    if (!ParseHeader(bytes, length, header) || !TgaFileCanHoldItsPixels(bytes, length))
    {
        return nullptr;
    }
    size_t position = kHeaderSize + static_cast<size_t>(header.idLength);
    // A map present in a true-colour or grey file is not used but still has to be skipped to reach
    // the pixels.
    const size_t mapBytes = header.mapType == 1 ? static_cast<size_t>(header.mapLength) *
                                                      static_cast<size_t>(header.MapEntryBytes())
                                                : 0;
    // Testing position first keeps length - position from wrapping, and the check also establishes
    // the start that PixelStream relies on.
    if (position > length || mapBytes > length - position)
    {
        return nullptr;
    }
    std::vector<std::array<uint8_t, 4>> palette;
    if (header.baseType == 1)
    {
        palette.reserve(static_cast<size_t>(header.mapLength));
        for (int i = 0; i < header.mapLength; ++i)
        {
            palette.push_back(FromColour(bytes + position + size_t(i) * header.MapEntryBytes(),
                                         header.MapEntryBytes()));
        }
    }
    position += mapBytes;

    const unsigned bits = header.HasAlpha() ? 32 : 24;
    FIBITMAP* bitmap = detail::AllocatePicture(header.width, header.height, bits);
    if (bitmap == nullptr)
    {
        return nullptr;
    }
    const int pixelBytes = header.PixelBytes();
    const size_t outBytes = bits / 8;
    PixelStream stream(bytes, length, position, pixelBytes, header.runLength);
    for (int row = 0; row < header.height; ++row)
    {
        // The library's rows run bottom first, as a TGA's do unless its descriptor says
        // otherwise.
        const int line = header.topFirst ? header.height - 1 - row : row;
        BYTE* out = FreeImage_GetScanLine(bitmap, line);
        for (int column = 0; column < header.width; ++column)
        {
            const uint8_t* pixel = stream.Next();
            if (pixel == nullptr)
            {
                return detail::RefusePicture(bitmap);
            }
            std::array<uint8_t, 4> colour{};
            if (header.baseType == 1)
            {
                // mapFirst is the index of the map's first stored entry: with mapFirst 16, pixel
                // value 20 picks palette[4] and value 10 gives -6, outside the map.
                const int index =
                    (pixelBytes == 2 ? pixel[0] | pixel[1] << 8 : pixel[0]) - header.mapFirst;
                // An index outside the map shows black.
                colour = index >= 0 && index < header.mapLength
                             ? palette[static_cast<size_t>(index)]
                             : std::array<uint8_t, 4>{0, 0, 0, 255};
            }
            else if (header.baseType == 2)
            {
                colour = FromColour(pixel, pixelBytes);
            }
            else
            {
                colour = {pixel[0], pixel[0], pixel[0], 255};
            }
            const int x = header.rightToLeft ? header.width - 1 - column : column;
            // colour is in the bitmap's byte order with alpha last, so copying 3 bytes for a
            // 24-bit picture just leaves out alpha.
            std::memcpy(out + static_cast<size_t>(x) * outBytes, colour.data(), outBytes);
        }
    }
    return bitmap;
}

} // namespace orlend::imageutils
