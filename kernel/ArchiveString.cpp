// The string form of the archive. A UTF-16 string is the mark FF FE FF, its length in code
// units (a byte below 255; FF and a word below 0xFFFE; FF, FFFF and a dword) and the units,
// little-endian, without terminator. Older files hold 1-byte strings: the same length steps
// without the mark, then single bytes.

#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"

#include <algorithm>
#include <limits>
#include <string>

namespace orlend::mfc
{

namespace
{
constexpr uint8_t kLengthEscape = 0xFF;
constexpr uint16_t kUnicodeMark = 0xFFFE;
constexpr uint16_t kWordEscape = 0xFFFF;
// Raw transfers are counted in 32 bits; longer texts go in pieces.
constexpr uint64_t kChunkBytes = uint64_t{1} << 30;

void ReadExactly(CArchive& archive, uint8_t* target, uint64_t count)
{
    while (count != 0)
    {
        const uint32_t piece = static_cast<uint32_t>(std::min(count, kChunkBytes));
        const uint32_t got = archive.Read(target, piece);
        if (got != piece)
        {
            ThrowArchiveException(CArchiveException::endOfFile, {},
                                  static_cast<int64_t>(archive.GetStreamPosition() - got),
                                  static_cast<int64_t>(count), got);
        }
        target += piece;
        count -= piece;
    }
}
} // namespace

void ArchiveWriteString(CArchive& archive, const utils::orlend_ustring& text)
{
    const size_t length = text.size();
    if (length > std::numeric_limits<uint32_t>::max())
    {
        ThrowArchiveException(CArchiveException::genericException, archive.GetFileName());
    }
    ArchiveWriteByte(archive, kLengthEscape);
    ArchiveWriteWord(archive, kUnicodeMark);
    if (length < kLengthEscape)
    {
        ArchiveWriteByte(archive, static_cast<uint8_t>(length));
    }
    else if (length < kUnicodeMark)
    {
        ArchiveWriteByte(archive, kLengthEscape);
        ArchiveWriteWord(archive, static_cast<uint16_t>(length));
    }
    else
    {
        ArchiveWriteByte(archive, kLengthEscape);
        ArchiveWriteWord(archive, kWordEscape);
        ArchiveWriteUInt32(archive, static_cast<uint32_t>(length));
    }
    if constexpr (std::endian::native == std::endian::little)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        uint64_t left = uint64_t{length} * 2;
        while (left != 0)
        {
            const uint32_t piece = static_cast<uint32_t>(std::min(left, kChunkBytes));
            archive.Write(bytes, piece);
            bytes += piece;
            left -= piece;
        }
    }
    else
    {
        for (char16_t unit : text)
        {
            ArchiveWriteWord(archive, unit);
        }
    }
}

uint32_t ArchiveReadStringLength(CArchive& archive, bool& isUtf16)
{
    isUtf16 = false;
    const uint8_t first = ArchiveReadByte(archive);
    if (first < kLengthEscape)
    {
        return first;
    }
    uint16_t word = ArchiveReadWord(archive);
    if (word == kUnicodeMark)
    {
        isUtf16 = true;
        const uint8_t second = ArchiveReadByte(archive);
        if (second < kLengthEscape)
        {
            return second;
        }
        word = ArchiveReadWord(archive);
    }
    // After the mark 0xFFFE is a length like any other.
    if (word < kWordEscape)
    {
        return word;
    }
    return ArchiveReadUInt32(archive);
}

void ArchiveReadString(CArchive& archive, utils::orlend_ustring& text)
{
    bool isUtf16 = false;
    const uint32_t length = ArchiveReadStringLength(archive, isUtf16);
    const uint64_t bytes = isUtf16 ? uint64_t{length} * 2 : length;
    // The length comes from the file: nothing is allocated for bytes that are not there.
    archive.EnsureRemaining(bytes);
    if (isUtf16)
    {
        std::u16string units(length, u'\0');
        ReadExactly(archive, reinterpret_cast<uint8_t*>(units.data()), bytes);
        if constexpr (std::endian::native == std::endian::big)
        {
            for (char16_t& unit : units)
            {
                unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
            }
        }
        text = utils::orlend_ustring(std::move(units));
        return;
    }
    std::string narrow(length, '\0');
    ReadExactly(archive, reinterpret_cast<uint8_t*>(narrow.data()), bytes);
    // Narrow text of the "C" locale: each byte becomes the code unit of the same value, up to
    // the first zero byte, whatever locale the machine has.
    std::u16string units;
    units.reserve(length);
    for (char byte : narrow)
    {
        if (byte == 0)
        {
            break;
        }
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    }
    text = utils::orlend_ustring(std::move(units));
}

utils::orlend_ustring ArchiveReadString(CArchive& archive)
{
    utils::orlend_ustring text;
    ArchiveReadString(archive, text);
    return text;
}

} // namespace orlend::mfc
