/*
 * Turns the merged image of a PSD or PSB file into a 24 or 32 bit FreeImage bitmap. ParseHeader
 * checks the fixed header first, and its Header then drives everything after it: row sizes,
 * channel counts and the meaning of each plane. A Cursor steps over the colour-mode, resource and
 * layer sections in file order, since the position of each depends on the length of the one
 * before. LocateChannels then finds the rows and checks their sizes, and only after that is the
 * bitmap allocated and filled plane by plane.
 */
#include "imageutils/PsdReader.h"

#include "imageutils/detail/PictureDecode.h"

#include <FreeImage.h>
#include <array>
#include <cstring>
#include <vector>

namespace orlend::imageutils
{

namespace
{

constexpr size_t kHeaderSize = 26;
// The largest sides the two versions allow.
constexpr uint32_t kMaxSidePsd = 30000;
constexpr uint32_t kMaxSidePsb = 300000;
// One PackBits control byte and one value stand for at most 128 bytes of a row.
constexpr uint64_t kBytesPerRun = 128;

// The values are those stored in the header's mode field, so they must not be renumbered. A mode
// without a case in ParseHeader is refused there.
enum ColourMode
{
    kModeBitmap = 0,
    kModeGrey = 1,
    kModeIndexed = 2,
    kModeRgb = 3,
    kModeCmyk = 4,
    kModeDuotone = 8,
};

uint32_t Big16(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0] << 8 | p[1]);
}

// Each byte is widened before the shift: a first byte of 0x80 or more moved up 24 places would not
// fit a signed int.
uint32_t Big32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Filled by ParseHeader. The methods give usable answers only after it has returned true, because
// it may leave some fields set when it refuses.
struct Header
{
    bool large = false; // version 2 (PSB): wider length and count fields
    int channels = 0;
    int width = 0;
    int height = 0;
    int depth = 0;
    int mode = 0;

    // Also the index of the alpha plane, when there is one, since planes are stored colours first.
    // Indexed pictures count as one channel because their plane holds palette indices.
    int ColourChannels() const
    {
        switch (mode)
        {
        case kModeRgb:
            return 3;
        case kModeCmyk:
            return 4;
        default:
            return 1;
        }
    }
    // Further channels after the alpha are ignored: an RGB file with 5 channels uses 3 colours and
    // 1 alpha, and its fifth plane is never read.
    bool HasAlpha() const { return channels > ColourChannels(); }
    // The channels the picture is made of: its colours and its alpha.
    int UsedChannels() const { return HasAlpha() ? ColourChannels() + 1 : ColourChannels(); }
    // Bytes of one unpacked row of one channel, rounded up to whole bytes: 10 pixels take 2 bytes
    // at 1 bit, 10 at 8 bits and 20 at 16 bits.
    uint64_t RowBytes() const { return (static_cast<uint64_t>(width) * depth + 7) / 8; }
};

// The length test must come before the field reads, which reach up to byte 25. The side and
// channel limits make the casts to int lossless and keep later size products small enough for 64
// bits.
bool ParseHeader(const uint8_t* h, size_t length, Header& header)
{
    if (h == nullptr || length < kHeaderSize || std::memcmp(h, "8BPS", 4) != 0)
    {
        return false;
    }
    const uint32_t version = Big16(h + 4);
    if (version != 1 && version != 2)
    {
        return false;
    }
    header.large = version == 2;
    const uint32_t channels = Big16(h + 12);
    const uint32_t height = Big32(h + 14);
    const uint32_t width = Big32(h + 18);
    const uint32_t maxSide = header.large ? kMaxSidePsb : kMaxSidePsd;
    if (channels < 1 || channels > 56 || width < 1 || height < 1 || width > maxSide ||
        height > maxSide)
    {
        return false;
    }
    header.channels = static_cast<int>(channels);
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    header.depth = static_cast<int>(Big16(h + 22));
    header.mode = static_cast<int>(Big16(h + 24));
    const int d = header.depth;
    // Depth is judged together with the mode, so ValueAt meets only depths of 1, 8 and 16.
    switch (header.mode)
    {
    case kModeBitmap:
        return d == 1;
    case kModeIndexed:
        return d == 8;
    case kModeGrey:
    case kModeDuotone:
    case kModeRgb:
        return d == 8 || d == 16;
    case kModeCmyk:
        return (d == 8 || d == 16) && channels >= 4;
    default:
        return false;
    }
}

// A bounded cursor over the file's bytes.
class Cursor
{
public:
    // The position must not lie past the length, or Left() would wrap round to a huge number. Skip
    // and Read keep this true by testing before they move.
    Cursor(const uint8_t* bytes, size_t length, size_t position)
        : m_bytes(bytes), m_length(length), m_position(position)
    {
    }

    size_t Left() const { return m_length - m_position; }
    size_t Position() const { return m_position; }
    const uint8_t* Here() const { return m_bytes + m_position; }

    // The count stays 64 bits wide until it has been compared, so a large PSB section length is
    // not cut down to a small one on the way in.
    bool Skip(uint64_t count)
    {
        if (count > Left())
        {
            return false;
        }
        m_position += static_cast<size_t>(count);
        return true;
    }
    // Reads a big-endian number of up to 8 bytes. On failure neither the value nor the position
    // changes.
    bool Read(int bytes, uint64_t& value)
    {
        if (static_cast<size_t>(bytes) > Left())
        {
            return false;
        }
        value = 0;
        for (int i = 0; i < bytes; ++i)
        {
            value = value << 8 | m_bytes[m_position++];
        }
        return true;
    }

private:
    const uint8_t* m_bytes;
    size_t m_length;
    size_t m_position;
};

// Expands the PackBits bytes [in, in + count) into exactly `rowBytes` bytes; false when they
// make more or fewer.
bool UnpackRow(const uint8_t* in, size_t count, uint8_t* out, size_t rowBytes)
{
    size_t read = 0;
    size_t written = 0;
    while (read < count)
    {
        // The control byte is signed: 0 to 127 copies the next 1 to 128 bytes, -1 to -127 repeats
        // the next byte 2 to 128 times.
        const auto control = static_cast<int8_t>(in[read++]);
        // This value is a filler that produces no output and has no data byte after it.
        if (control == -128)
        {
            continue;
        }
        if (control >= 0)
        {
            const size_t copy = static_cast<size_t>(control) + 1;
            // Both limits are tested as subtractions from what is left, which cannot wrap because
            // read never exceeds count and written never exceeds rowBytes.
            if (copy > count - read || copy > rowBytes - written)
            {
                return false;
            }
            std::memcpy(out + written, in + read, copy);
            read += copy;
            written += copy;
        }
        else
        {
            // A control of -3 gives 4 copies of the next byte.
            const size_t repeat = static_cast<size_t>(1 - control);
            if (read >= count || repeat > rowBytes - written)
            {
                return false;
            }
            std::memset(out + written, in[read++], repeat);
            written += repeat;
        }
    }
    return written == rowBytes;
}

// Where each channel's rows are: raw planes one after the other, or run-length rows whose
// byte counts come first in a table.
struct ChannelData
{
    bool runLength = false;
    size_t dataStart = 0;
    std::vector<size_t> rowOffsets; // run-length: one per used row, from the file's start
    std::vector<size_t> rowCounts;
};

// Expects the cursor at the compression field, just after the layer section. For run-length data
// it fills one offset and one count per used row, ordered by channel and then by row, which is the
// order DecodePsdBitmap indexes them in.
bool LocateChannels(const uint8_t* bytes, size_t length, const Header& header, Cursor& cursor,
                    ChannelData& data)
{
    uint64_t compression = 0;
    if (!cursor.Read(2, compression) || compression > 1)
    {
        return false;
    }
    const uint64_t rowBytes = header.RowBytes();
    const auto rows = static_cast<uint64_t>(header.height);
    const auto used = static_cast<uint64_t>(header.UsedChannels());
    if (compression == 0)
    {
        // Sides of at most 300000 and 56 channels keep the products inside 64 bits.
        if (rowBytes * rows * used > cursor.Left())
        {
            return false;
        }
        data.dataStart = cursor.Position();
        return true;
    }
    data.runLength = true;
    const int countBytes = header.large ? 4 : 2;
    const uint64_t tableBytes = rows * static_cast<uint64_t>(header.channels) * countBytes;
    // Each used row needs its count and at least one run per 128 bytes; weighed before the
    // tables below are made.
    const uint64_t leastRow = (rowBytes + kBytesPerRun - 1) / kBytesPerRun * 2;
    // A row of 300 bytes needs at least 3 runs, so 6 bytes of packed data. The first test has to
    // come first, because it keeps the subtraction in the second from wrapping.
    if (tableBytes > cursor.Left() || rows * used * leastRow > cursor.Left() - tableBytes)
    {
        return false;
    }
    const size_t usedRows = static_cast<size_t>(rows * used);
    data.rowOffsets.resize(usedRows);
    data.rowCounts.resize(usedRows);
    Cursor table(bytes, length, cursor.Position());
    // Row data starts after the counts of all declared channels, not just the used ones: a
    // 5-channel PSD of 100 rows has a table of 1000 bytes.
    uint64_t offset = cursor.Position() + tableBytes;
    for (size_t row = 0; row < usedRows; ++row)
    {
        uint64_t count = 0;
        // Bounding each count by what follows the offset keeps the offset within the file, so
        // UnpackRow can read its row without knowing the file's length.
        if (!table.Read(countBytes, count) || count < leastRow || count > length - offset)
        {
            return false;
        }
        data.rowOffsets[row] = static_cast<size_t>(offset);
        data.rowCounts[row] = static_cast<size_t>(count);
        offset += count;
    }
    return true;
}

// A channel value of 8 bits from a row of the file's depth.
uint8_t ValueAt(const uint8_t* row, int depth, int x)
{
    // Samples are big-endian, so the high byte comes first: pixel 3 is taken from byte 6 and byte
    // 7 is dropped.
    if (depth == 16)
    {
        return row[static_cast<size_t>(x) * 2];
    }
    // The leftmost pixel is the top bit of its byte: pixel 10 is read from byte 1 with the mask
    // 0x20.
    if (depth == 1)
    {
        // Set bits are black.
        return (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 0 : 255;
    }
    return row[x];
}

} // namespace

// Uses the same ParseHeader as the decoder, so both accept the same set of headers.
bool ReadPsdHeader(const uint8_t* bytes, size_t length, int& width, int& height,
                   unsigned& bitsPerPixel)
{
    return detail::ReadStandardHeader<Header, ParseHeader, &Header::HasAlpha>(bytes, length, width,
                                                                              height, bitsPerPixel);
}

FIBITMAP* DecodePsdBitmap(const uint8_t* bytes, size_t length)
{
    Header header;
    if (!ParseHeader(bytes, length, header))
    {
        return nullptr;
    }
    Cursor cursor(bytes, length, kHeaderSize);
    // The colour-mode section holds an indexed picture's palette: 256 reds, greens, blues.
    uint64_t modeBytes = 0;
    if (!cursor.Read(4, modeBytes))
    {
        return nullptr;
    }
    std::array<std::array<uint8_t, 3>, 256> palette{};
    if (header.mode == kModeIndexed)
    {
        // The map is read through a bare pointer below, so its 768 bytes must be known to be
        // present here. Here() does not move the cursor, and the section is skipped afterwards by
        // its declared length.
        if (modeBytes < 768 || modeBytes > cursor.Left())
        {
            return nullptr;
        }
        const uint8_t* map = cursor.Here();
        for (size_t i = 0; i < 256; ++i)
        {
            // The map is stored by colour, not by entry: entry 5 has its red at 5, green at 261
            // and blue at 517.
            palette[i] = {map[i], map[256 + i], map[512 + i]};
        }
    }
    uint64_t resourceBytes = 0;
    uint64_t layerBytes = 0;
    // The order of these calls is the file's layout. Only the layer section's length field grows
    // to 8 bytes in a PSB.
    if (!cursor.Skip(modeBytes) || !cursor.Read(4, resourceBytes) || !cursor.Skip(resourceBytes) ||
        !cursor.Read(header.large ? 8 : 4, layerBytes) || !cursor.Skip(layerBytes))
    {
        return nullptr;
    }
    ChannelData data;
    if (!LocateChannels(bytes, length, header, cursor, data))
    {
        return nullptr;
    }

    const bool alpha = header.HasAlpha();
    FIBITMAP* bitmap = detail::AllocatePicture(header.width, header.height, alpha ? 32 : 24);
    if (bitmap == nullptr)
    {
        return nullptr;
    }
    const size_t outBytes = alpha ? 4 : 3;
    const size_t rowBytes = static_cast<size_t>(header.RowBytes());
    std::vector<uint8_t> unpacked(data.runLength ? rowBytes : 0);
    const int colours = header.ColourChannels();
    // Channels must be handled in rising order, because the black plane of a CMYK picture scales
    // the colours the first three planes have written.
    for (int channel = 0; channel < header.UsedChannels(); ++channel)
    {
        for (int y = 0; y < header.height; ++y)
        {
            // With 100 rows, row 5 of channel 2 has index 205, both in the row tables and among
            // the raw planes.
            const size_t index = static_cast<size_t>(channel) * header.height + y;
            const uint8_t* row = nullptr;
            if (data.runLength)
            {
                if (!UnpackRow(bytes + data.rowOffsets[index], data.rowCounts[index],
                               unpacked.data(), rowBytes))
                {
                    // The bitmap already exists at this point, so a bad row leaves through
                    // RefusePicture and not with a plain null.
                    return detail::RefusePicture(bitmap);
                }
                row = unpacked.data();
            }
            else
            {
                row = bytes + data.dataStart + index * rowBytes;
            }
            // The file's rows run top first, the library's bottom first.
            BYTE* out = FreeImage_GetScanLine(bitmap, header.height - 1 - y);
            for (int x = 0; x < header.width; ++x, out += outBytes)
            {
                const uint8_t v = ValueAt(row, header.depth, x);
                // Tested before the mode, so an indexed picture's alpha plane is not looked up in
                // the palette.
                if (channel == colours)
                {
                    out[3] = v;
                }
                else if (header.mode == kModeIndexed)
                {
                    out[0] = palette[v][2];
                    out[1] = palette[v][1];
                    out[2] = palette[v][0];
                }
                else if (colours == 1)
                {
                    out[0] = out[1] = out[2] = v;
                }
                else if (channel < 3)
                {
                    // Red, green, blue (or the inverted cyan, magenta, yellow) to their slots.
                    out[2 - channel] = v;
                }
                else
                {
                    // Black darkens the three inks; stored values are 255 for no ink.
                    for (int k = 0; k < 3; ++k)
                    {
                        // A colour of 200 under a stored black of 128 becomes 200 * 128 / 255 =
                        // 100. A stored 255 leaves the colour unchanged and 0 makes it black.
                        out[k] = static_cast<uint8_t>(out[k] * v / 255);
                    }
                }
            }
        }
    }
    return bitmap;
}

} // namespace orlend::imageutils
