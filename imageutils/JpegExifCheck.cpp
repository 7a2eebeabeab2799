#include "imageutils/JpegExifCheck.h"

#include <cstring>
#include <set>

namespace orlend::imageutils
{

namespace
{

constexpr uint8_t kExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint16_t kExifDirectoryTag = 0x8769;
constexpr uint16_t kGpsDirectoryTag = 0x8825;
constexpr uint16_t kInteropDirectoryTag = 0xA005;
// The thumbnail: a JPEG file inside the block, which the library decodes as one.
constexpr uint16_t kThumbnailOffsetTag = 0x0201;
constexpr uint16_t kThumbnailLengthTag = 0x0202;
constexpr uint16_t kMakeTag = 0x010F;
constexpr uint16_t kMakerNoteTag = 0x927C;
// Exif blocks inside thumbnails inside the file's block: any deeper one counts as damaged.
constexpr int kMaxThumbnailDepth = 2;
// More directories than any camera writes: a block naming more is refused.
constexpr size_t kMaxDirectories = 32;

class TiffReader
{
public:
    TiffReader(const uint8_t* bytes, size_t length, bool bigEndian)
        : m_bytes(bytes), m_length(length), m_bigEndian(bigEndian)
    {
    }
    const uint8_t* At(size_t offset) const { return m_bytes + offset; }
    bool Has(uint64_t offset, uint64_t size) const
    {
        return offset <= m_length && size <= m_length - offset;
    }
    uint16_t Read16(size_t offset) const
    {
        const uint8_t* p = m_bytes + offset;
        return static_cast<uint16_t>(m_bigEndian ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8));
    }
    uint32_t Read32(size_t offset) const
    {
        const uint32_t high = Read16(offset + (m_bigEndian ? 0 : 2));
        const uint32_t low = Read16(offset + (m_bigEndian ? 2 : 0));
        return (high << 16) | low;
    }

private:
    const uint8_t* m_bytes;
    size_t m_length;
    bool m_bigEndian;
};

// Bytes of one value of a TIFF type (1..13), 0 for any other type.
unsigned TypeWidth(uint16_t type)
{
    static const unsigned widths[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < sizeof(widths) / sizeof(widths[0]) ? widths[type] : 0;
}

bool IsDirectoryPointer(uint16_t tag)
{
    return tag == kExifDirectoryTag || tag == kGpsDirectoryTag || tag == kInteropDirectoryTag;
}

using Spans = std::vector<std::pair<size_t, size_t>>;

bool IsSoundTiff(const uint8_t* bytes, size_t length, int depth);
bool WalkJpeg(const uint8_t* bytes, size_t length, int depth, Spans& damaged);

// A single SHORT or LONG value held in the entry itself; false for any other entry.
bool ReadSingleNumber(const TiffReader& tiff, size_t entry, uint32_t& value)
{
    const uint16_t type = tiff.Read16(entry + 2);
    if (tiff.Read32(entry + 4) != 1 || (type != 3 && type != 4))
    {
        return false;
    }
    value = type == 3 ? tiff.Read16(entry + 8) : tiff.Read32(entry + 8);
    return true;
}

// Checks one directory's entries and values; its sub-directories and next link go to pending.
bool CheckDirectory(const TiffReader& tiff, uint32_t offset, int depth,
                    std::vector<uint32_t>& pending)
{
    // A directory overlapping the 8-byte header is damaged (an offset of 0 among them).
    if (offset < 8 || !tiff.Has(offset, 2))
    {
        return false;
    }
    const uint32_t count = tiff.Read16(offset);
    const uint64_t entries = uint64_t(offset) + 2;
    if (!tiff.Has(entries, uint64_t(count) * 12 + 4))
    {
        return false;
    }
    bool hasThumbnailOffset = false;
    bool hasThumbnailLength = false;
    uint32_t thumbnailOffset = 0;
    uint32_t thumbnailLength = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t entry = static_cast<size_t>(entries + uint64_t(i) * 12);
        const uint16_t tag = tiff.Read16(entry);
        const unsigned width = TypeWidth(tiff.Read16(entry + 2));
        const uint64_t size = uint64_t(tiff.Read32(entry + 4)) * width;
        if (width == 0 || (size > 4 && !tiff.Has(tiff.Read32(entry + 8), size)))
        {
            return false;
        }
        if (IsDirectoryPointer(tag))
        {
            if (size != 4)
            {
                return false;
            }
            pending.push_back(tiff.Read32(entry + 8));
        }
        else if (tag == kThumbnailOffsetTag)
        {
            hasThumbnailOffset = ReadSingleNumber(tiff, entry, thumbnailOffset);
        }
        else if (tag == kThumbnailLengthTag)
        {
            hasThumbnailLength = ReadSingleNumber(tiff, entry, thumbnailLength);
        }
    }
    if (hasThumbnailOffset && hasThumbnailLength)
    {
        if (!tiff.Has(thumbnailOffset, thumbnailLength))
        {
            return false;
        }
        Spans damaged;
        WalkJpeg(tiff.At(thumbnailOffset), thumbnailLength, depth + 1, damaged);
        if (!damaged.empty())
        {
            return false;
        }
    }
    const uint32_t next = tiff.Read32(static_cast<size_t>(entries + uint64_t(count) * 12));
    if (next != 0)
    {
        pending.push_back(next);
    }
    return true;
}

// The place of a directory's entry of the tag, or 0; the directory is known to be sound.
size_t FindEntry(const TiffReader& tiff, uint32_t directory, uint16_t tag)
{
    const uint32_t count = tiff.Read16(directory);
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t entry = directory + 2 + size_t(i) * 12;
        if (tiff.Read16(entry) == tag)
        {
            return entry;
        }
    }
    return 0;
}

// The library reads the values of these Canon maker-note tags as 16-bit words, as many as
// the entry counts, whatever their type: a type of single bytes makes it read past the value.
bool IsCanonWordArrayTag(uint16_t tag)
{
    return tag == 0x01 || tag == 0x02 || tag == 0x04 || tag == 0x12 || tag == 0xA0 || tag == 0xE0;
}

// A Canon maker note (a directory at the maker note's value, offsets from the TIFF header,
// when IFD0's make starts with "Canon"): its word-array tags need values of at least 16-bit
// numbers. The rest of the maker note the library checks itself.
bool IsCanonMakerNoteSound(const TiffReader& tiff, uint32_t ifd0)
{
    const size_t make = FindEntry(tiff, ifd0, kMakeTag);
    const size_t exifPointer = FindEntry(tiff, ifd0, kExifDirectoryTag);
    if (make == 0 || exifPointer == 0 || tiff.Read32(make + 4) < 5)
    {
        return true;
    }
    // A make of more than 4 bytes lies inside the block (the directory is sound).
    const uint8_t* makeText = tiff.At(tiff.Read32(make + 8));
    const size_t note = FindEntry(tiff, tiff.Read32(exifPointer + 8), kMakerNoteTag);
    if (std::memcmp(makeText, "Canon", 5) != 0 || note == 0 || tiff.Read32(note + 4) <= 4)
    {
        return true;
    }
    const uint32_t directory = tiff.Read32(note + 8);
    if (!tiff.Has(directory, 2))
    {
        return true;
    }
    const uint32_t count = tiff.Read16(directory);
    for (uint32_t i = 0; i < count && tiff.Has(directory + 2 + uint64_t(i) * 12, 12); ++i)
    {
        const size_t entry = directory + 2 + size_t(i) * 12;
        if (IsCanonWordArrayTag(tiff.Read16(entry)) && tiff.Read32(entry + 4) > 0 &&
            TypeWidth(tiff.Read16(entry + 2)) < 2)
        {
            return false;
        }
    }
    return true;
}

bool IsExifSegment(const uint8_t* body, size_t length)
{
    return length >= sizeof(kExifSignature) &&
           std::memcmp(body, kExifSignature, sizeof(kExifSignature)) == 0;
}

// Markers followed by a length: frames, tables, scans, restart intervals, line counts,
// application segments and comments. The decoder takes every other code (TEM, the restart
// markers, a second SOI, reserved codes) as a marker without a segment and reads on right
// behind it.
bool HasSegment(uint8_t marker)
{
    return (marker >= 0xC0 && marker <= 0xCF) || (marker >= 0xDA && marker <= 0xDD) ||
           (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

bool IsSoundTiff(const uint8_t* bytes, size_t length, int depth)
{
    if (bytes == nullptr || length < 8 || depth > kMaxThumbnailDepth)
    {
        return false;
    }
    bool bigEndian = false;
    if (std::memcmp(bytes, "II*\0", 4) == 0)
    {
        bigEndian = false;
    }
    else if (std::memcmp(bytes, "MM\0*", 4) == 0)
    {
        bigEndian = true;
    }
    else
    {
        return false;
    }
    const TiffReader tiff(bytes, length, bigEndian);
    std::vector<uint32_t> pending = {tiff.Read32(4)};
    std::set<uint32_t> visited;
    while (!pending.empty())
    {
        const uint32_t offset = pending.back();
        pending.pop_back();
        if (!visited.insert(offset).second || visited.size() > kMaxDirectories ||
            !CheckDirectory(tiff, offset, depth, pending))
        {
            return false;
        }
    }
    return IsCanonMakerNoteSound(tiff, tiff.Read32(4));
}

// Collects the spans of the damaged Exif segments of a JPEG, in file order; false when the
// bytes are no JPEG. Markers are found as the JPEG decoder finds them: bytes other than a
// marker (scan data, with its 0xFF 0x00 pairs, or garbage) are passed over, so Exif segments
// between scans or behind garbage are seen too; the walk ends at the end of image.
bool WalkJpeg(const uint8_t* bytes, size_t length, int depth, Spans& dropped)
{
    if (bytes == nullptr || length < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
    {
        return false;
    }
    size_t position = 2;
    while (position < length)
    {
        if (bytes[position] != 0xFF)
        {
            ++position;
            continue;
        }
        // Fill bytes before the marker code.
        size_t code = position + 1;
        while (code < length && bytes[code] == 0xFF)
        {
            ++code;
        }
        if (code >= length)
        {
            break;
        }
        const uint8_t marker = bytes[code];
        position = code - 1;
        if (marker == 0xD9)
        {
            break;
        }
        if (marker == 0x00 || !HasSegment(marker))
        {
            position = code + 1;
            continue;
        }
        const size_t available = length - position;
        if (available < 4)
        {
            break;
        }
        const size_t segment = 2 + ((size_t(bytes[position + 2]) << 8) | bytes[position + 3]);
        if (segment < 4)
        {
            // A length below its own two bytes: the decoder reads on behind them.
            position += 4;
            continue;
        }
        const bool cut = segment > available;
        const uint8_t* body = bytes + position + 4;
        const size_t bodyLength = (cut ? available : segment) - 4;
        if (marker == 0xE1 && IsExifSegment(body, bodyLength) &&
            (cut || !IsSoundTiff(body + sizeof(kExifSignature), bodyLength - sizeof(kExifSignature),
                                 depth)))
        {
            dropped.emplace_back(position, cut ? length : position + segment);
        }
        if (cut)
        {
            break;
        }
        position += segment;
    }
    return true;
}

} // namespace

bool IsSoundExifTiff(const uint8_t* tiff, size_t length)
{
    return IsSoundTiff(tiff, length, 0);
}

bool DropDamagedJpegExif(const uint8_t* bytes, size_t length, std::vector<uint8_t>& repaired)
{
    repaired.clear();
    Spans dropped;
    if (!WalkJpeg(bytes, length, 0, dropped) || dropped.empty())
    {
        return false;
    }
    size_t kept = 0;
    for (const auto& [begin, end] : dropped)
    {
        repaired.insert(repaired.end(), bytes + kept, bytes + begin);
        kept = end;
    }
    repaired.insert(repaired.end(), bytes + kept, bytes + length);
    return true;
}

} // namespace orlend::imageutils
