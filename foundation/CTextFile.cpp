/*
 * Open reads the first bytes in binary mode, settles the encoding from them and leaves the stream
 * just behind the mark; a file without a mark is opened again in text mode. ReadLine then follows
 * that encoding, with fgets for byte text and a loop over units for UTF-16. The object owns the
 * stream until Close, the next Open or destruction.
 */
#include "foundation/CTextFile.h"

#include "foundation/FileUtils.h"

#include <cstring>

namespace orlend::utils
{

CTextFile::~CTextFile()
{
    Close();
}

bool CTextFile::Open(const orlend_ustring& path)
{
    Close();
    m_encoding = kNoMark;
    m_hasMark = false;
    m_swapBytes = false;
    m_file = OpenFileStream(path, u"rb");
    if (m_file == nullptr)
    {
        return false;
    }
    const int first = fgetc(m_file);
    const int second = first == EOF ? EOF : fgetc(m_file);
    if (second == EOF)
    {
        Close();
        return false;
    }
    if (first == 0xFF && second == 0xFE)
    {
        m_hasMark = true;
        m_encoding = kUtf16;
        return true;
    }
    if (first == 0xFE && second == 0xFF)
    {
        m_hasMark = true;
        m_swapBytes = true;
        m_encoding = kUtf16;
        return true;
    }
    // The third byte is read only once the first two match.
    if (first == 0xEF && second == 0xBB && fgetc(m_file) == 0xBF)
    {
        m_hasMark = true;
        m_encoding = kUtf8;
        return true;
    }
    // No mark: read again from the start in text mode.
    Close();
    m_file = OpenFileStream(path, u"rt");
    return m_file != nullptr;
}

bool CTextFile::ReadLine(orlend_ustring& line)
{
    if (m_file == nullptr)
    {
        return false;
    }
    if (m_encoding == kUtf16)
    {
        return ReadUtf16Line(line);
    }
    // One byte more than a piece, for the zero that fgets appends.
    char buffer[kPieceUnits + 1];
    if (fgets(buffer, sizeof buffer, m_file) == nullptr)
    {
        return false;
    }
    // Up to the first zero byte, as the C string it is.
    line = orlend_ustring(buffer);
    return true;
}

bool CTextFile::ReadUtf16Line(orlend_ustring& line)
{
    line.clear();
    while (static_cast<int>(line.size()) < kPieceUnits)
    {
        const int low = fgetc(m_file);
        const int high = low == EOF ? EOF : fgetc(m_file);
        if (high == EOF)
        {
            // A last odd byte is no unit.
            break;
        }
        // Built low byte first: bytes 41 00 give 0x0041. In a file of the other order 00 41 gives
        // 0x4100, which the swap turns into 0x0041.
        char16_t unit = static_cast<char16_t>(low | (high << 8));
        if (m_swapBytes)
        {
            unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
        }
        // The Unicode line separator ends a line too; it is tested after the swap so that both
        // byte orders match.
        if (unit == 0x2028)
        {
            unit = u'\n';
        }
        line += unit;
        if (unit == u'\n')
        {
            break;
        }
    }
    // A last line without a line feed is still returned; only a call that reads no unit reports
    // the end.
    return !line.empty();
}

void CTextFile::Close()
{
    if (m_file != nullptr)
    {
        fclose(m_file);
        m_file = nullptr;
    }
}

} // namespace orlend::utils
