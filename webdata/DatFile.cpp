/*
 * Reads a text file of "key = value;" lines into a table and answers typed lookups from it.
 * LoadDatFile reads the bytes within a size limit and passes them to LoadDatBytes, which has them
 * cut into decoded lines, skips those that hold no entry and stores the rest under upper-case
 * keys. The getters go through Find, which folds the key the same way. Repeated loads add to the
 * same table, and a refused load leaves it as it was.
 */
#include "webdata/DatFile.h"

#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace orlend::webdata
{

using orlend::utils::orlend_ustring;

namespace
{

struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};

// The whole file, at most kMaxDatFileBytes; false when it cannot be read or is larger.
bool ReadBoundedFile(const orlend_ustring& path, std::string& bytes)
{
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.ToUtf8().c_str(), "rb"));
    if (!file)
    {
        return false;
    }
    // Measured through the open handle, so the size belongs to the very file being read.
    struct stat info = {};
    if (::fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > kMaxDatFileBytes)
    {
        return false;
    }
    bytes.clear();
    char buffer[8192];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
    {
        bytes.append(buffer, count);
        // The file may have grown since it was measured.
        if (static_cast<int64_t>(bytes.size()) > kMaxDatFileBytes)
        {
            return false;
        }
    }
    // A count of 0 comes both at the end and on an error, so this test tells a complete file from
    // a broken read.
    return !std::ferror(file.get());
}

// One line of a file without a mark: UTF-8 when it is well-formed, else byte per unit.
orlend_ustring NarrowLine(const std::string& bytes)
{
    orlend_ustring line;
    if (bytes.empty() || line.AssignUtf8(bytes.data(), static_cast<int32_t>(bytes.size())))
    {
        return line;
    }
    line.clear();
    line.reserve(bytes.size());
    for (char byte : bytes)
    {
        // Going through unsigned char keeps the byte's value: 0xE9 becomes 0x00E9, where a signed
        // char would give 0xFFE9.
        line.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    }
    return line;
}

// The file's lines without their line ends, decoded by its byte-order mark.
std::vector<orlend_ustring> SplitLines(const std::string& bytes)
{
    std::vector<orlend_ustring> lines;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const bool littleEndian = bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
    const bool bigEndian = bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF;
    if (littleEndian || bigEndian)
    {
        orlend_ustring line;
        // A last odd byte is no unit.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        {
            const char16_t unit = littleEndian
                                      ? static_cast<char16_t>(byte(i) | (byte(i + 1) << 8))
                                      : static_cast<char16_t>((byte(i) << 8) | byte(i + 1));
            // The Unicode line separator ends a line too.
            if (unit == u'\n' || unit == 0x2028)
            {
                lines.push_back(std::move(line));
                line.clear();
            }
            else
            {
                line.push_back(unit);
            }
        }
        // The last line may lack a line end; after a final one this adds an empty line, which
        // LoadDatBytes skips.
        lines.push_back(std::move(line));
        return lines;
    }
    const bool utf8Mark =
        bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF;
    size_t start = utf8Mark ? 3 : 0;
    // For "a\n" the starts are 0 and 2, giving "a" and an empty line; start then becomes 3, past
    // the size of 2, and the loop ends.
    while (start <= bytes.size())
    {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
        {
            end = bytes.size();
        }
        const std::string piece = bytes.substr(start, end - start);
        lines.push_back(utf8Mark ? orlend_ustring(piece.data(), static_cast<int32_t>(piece.size()))
                                 : NarrowLine(piece));
        start = end + 1;
    }
    return lines;
}

} // namespace

// Each end is handled on its own, so an unpaired quote goes too. A lone quote becomes empty text,
// which is why emptiness is tested again before the second end.
orlend_ustring StripQuotes(const orlend_ustring& text)
{
    orlend_ustring result = text;
    if (!result.empty() && result.front() == u'"')
    {
        result.erase(0, 1);
    }
    if (!result.empty() && result.back() == u'"')
    {
        result.pop_back();
    }
    return result;
}

bool DatFile::LoadDatFile(const ustring& path)
{
    std::string bytes;
    return !path.empty() && ReadBoundedFile(path, bytes) && LoadDatBytes(bytes);
}

bool DatFile::LoadDatBytes(const std::string& bytes)
{
    if (static_cast<int64_t>(bytes.size()) > kMaxDatFileBytes)
    {
        return false;
    }
    for (orlend_ustring& line : SplitLines(bytes))
    {
        if (line.size() > kMaxDatLineUnits)
        {
            continue;
        }
        line.TrimLeft();
        // Lines starting with "[" are skipped, so keys below different ones share one table.
        if (line.empty() || line.front() == u'/' || line.front() == u'[')
        {
            continue;
        }
        const size_t equals = line.find(u'=');
        if (equals == orlend_ustring::npos)
        {
            continue;
        }
        orlend_ustring key = line.substr(0, equals);
        key.Trim();
        key = StripQuotes(key);
        orlend_ustring value = line.substr(equals + 1);
        value.Trim();
        // The semicolon goes before the quotes because it hides the closing one: "a;b"; first
        // loses its last character, then both quotes, and leaves a;b.
        if (!value.empty() && value.back() == u';')
        {
            value.pop_back();
        }
        value = StripQuotes(value);
        if (!key.empty())
        {
            key.MakeUpper();
            m_entries[key] = std::move(value);
        }
    }
    m_bLoaded = true;
    return true;
}

// The pointer refers into the table, so it is for immediate use: a later load can change the text
// behind it.
const orlend_ustring* DatFile::Find(const ustring& key) const
{
    orlend_ustring upper = key;
    upper.MakeUpper();
    const auto found = m_entries.find(upper);
    return found == m_entries.end() ? nullptr : &found->second;
}

// A key present with an empty value gives the default here, while GetString returns the empty
// text.
int32_t DatFile::GetInt(const ustring& key, int32_t defaultValue) const
{
    const orlend_ustring* value = Find(key);
    return value == nullptr || value->empty() ? defaultValue : value->ToInt();
}

double DatFile::GetDouble(const ustring& key, double defaultValue) const
{
    const orlend_ustring* value = Find(key);
    return value == nullptr || value->empty() ? defaultValue : value->ToDouble();
}

orlend_ustring DatFile::GetString(const ustring& key, const ustring& defaultValue) const
{
    const orlend_ustring* value = Find(key);
    return value == nullptr ? defaultValue : *value;
}

bool DatFile::HasKey(const ustring& key) const
{
    return m_bLoaded && Find(key) != nullptr;
}

} // namespace orlend::webdata
