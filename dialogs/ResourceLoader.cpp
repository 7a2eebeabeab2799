/*
 * Reads a compiled gettext catalog and puts its translations into the process-wide language string
 * table. Load reads and parses the whole file before it frees the previous catalog, so a missing
 * or damaged file leaves the present texts in use. The keys it adds are remembered so that Free,
 * which the destructor also calls, can take them out again. The language name functions decide
 * which names may become the override or part of a catalog path.
 */
#include "dialogs/ResourceLoader.h"

#include "foundation/LanguageSettings.h"
#include "foundation/LocalizedString.h"

#include <cstdio>
#include <fstream>
#include <sys/stat.h>

using orlend::utils::orlend_ustring;

namespace
{

// The magic number of gettext catalogs; the second constant is how it reads when the file was
// written in the opposite byte order.
constexpr uint32_t kMagic = 0x950412DEu;
constexpr uint32_t kSwappedMagic = 0xDE120495u;

uint32_t Swap(uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// Reads numbers and strings at offsets taken from the file, checking each against the size first.
// It keeps a reference to the bytes, which must outlive it.
class CatalogReader
{
public:
    explicit CatalogReader(const std::string& bytes) : m_bytes(bytes) {}

    bool Word(size_t offset, uint32_t& value) const
    {
        // Comparing the bytes that remain, rather than offset + 4, avoids overflow; the first test
        // keeps the subtraction from wrapping.
        if (offset > m_bytes.size() || m_bytes.size() - offset < 4)
        {
            return false;
        }
        // Assembled as little-endian byte by byte, so the result does not depend on the host's
        // byte order or on alignment.
        value = uint32_t(uint8_t(m_bytes[offset])) | (uint32_t(uint8_t(m_bytes[offset + 1])) << 8) |
                (uint32_t(uint8_t(m_bytes[offset + 2])) << 16) |
                (uint32_t(uint8_t(m_bytes[offset + 3])) << 24);
        if (m_swapped)
        {
            value = Swap(value);
        }
        return true;
    }

    // The string of a table entry (length, offset): its bytes up to the first zero, which
    // ends the message id of plural entries; the terminator must lie inside the file.
    bool String(size_t table, uint32_t index, std::string& text) const
    {
        uint32_t length = 0;
        uint32_t offset = 0;
        const size_t entry = table + size_t(index) * 8;
        if (!Word(entry, length) || !Word(entry + 4, offset))
        {
            return false;
        }
        // The "<=" keeps room for the terminator: 5 bytes at offset 95 need a file of at least 101
        // bytes.
        if (offset > m_bytes.size() || m_bytes.size() - offset <= length ||
            m_bytes[size_t(offset) + length] != '\0')
        {
            return false;
        }
        text.assign(m_bytes.data() + offset, length);
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        return true;
    }

    void SetSwapped(bool swapped) { m_swapped = swapped; }

private:
    const std::string& m_bytes;
    bool m_swapped = false;
};

bool ReadCatalogFile(const std::string& path, std::string& bytes)
{
    struct stat status;
    // Only a regular file has a size that can be checked before reading; directories and pipes are
    // turned away here.
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    {
        return false;
    }
    if (status.st_size < 0 || size_t(status.st_size) > ResourceLoader::kMaxCatalogSize)
    {
        std::fprintf(stderr, "The language catalog \"%s\" is larger than 4 MiB; it is not read.\n",
                     path.c_str());
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return false;
    }
    bytes.resize(size_t(status.st_size));
    file.read(bytes.data(), std::streamsize(bytes.size()));
    // A file that changed meanwhile is read no further than the checked size.
    return file.gcount() == std::streamsize(bytes.size()) && file.peek() == EOF;
}

} // namespace

// A structural error, such as a string outside the file, discards all entries and fails. A text
// that cannot be converted, or an empty translation, only skips its own entry.
bool ResourceLoader::ParseCatalog(const std::string& bytes,
                                  std::vector<std::pair<orlend_ustring, orlend_ustring>>& entries)
{
    entries.clear();
    if (bytes.size() > kMaxCatalogSize)
    {
        return false;
    }
    CatalogReader reader(bytes);
    uint32_t magic = 0;
    if (!reader.Word(0, magic) || (magic != kMagic && magic != kSwappedMagic))
    {
        return false;
    }
    // Must follow the magic number and precede every other word, since the later counts and
    // offsets depend on the byte order.
    reader.SetSwapped(magic == kSwappedMagic);
    uint32_t revision = 0;
    uint32_t count = 0;
    uint32_t originals = 0;
    uint32_t translations = 0;
    // The upper half of the revision is the major number, of which 0 and 1 are accepted; the minor
    // number is ignored.
    if (!reader.Word(4, revision) || !reader.Word(8, count) || !reader.Word(12, originals) ||
        !reader.Word(16, translations) || (revision >> 16) > 1)
    {
        return false;
    }
    // Both tables must lie inside the file before any entry is read.
    const size_t tableBytes = size_t(count) * 8;
    if (originals > bytes.size() || bytes.size() - originals < tableBytes ||
        translations > bytes.size() || bytes.size() - translations < tableBytes)
    {
        return false;
    }
    // The table checks above limit the count to an eighth of the file's size, so a false count
    // cannot demand a huge reservation.
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string original;
        std::string translation;
        if (!reader.String(originals, i, original) || !reader.String(translations, i, translation))
        {
            entries.clear();
            return false;
        }
        // The header entry and entries with a context are not interface texts.
        if (original.empty() || original.find('\x04') != std::string::npos)
        {
            // In a gettext catalog the byte 4 separates a context from its message id.
            continue;
        }
        orlend_ustring key;
        orlend_ustring value;
        if (!key.AssignUtf8(original.data(), int32_t(original.size())) ||
            !value.AssignUtf8(translation.data(), int32_t(translation.size())) || value.empty())
        {
            continue;
        }
        entries.emplace_back(std::move(key), std::move(value));
    }
    return true;
}

ResourceLoader::~ResourceLoader()
{
    Free();
}

bool ResourceLoader::Load(const orlend_ustring& path)
{
    if (path.empty())
    {
        return false;
    }
    std::string bytes;
    if (!ReadCatalogFile(path.ToUtf8(), bytes))
    {
        return false;
    }
    std::vector<std::pair<orlend_ustring, orlend_ustring>> entries;
    if (!ParseCatalog(bytes, entries))
    {
        std::fprintf(stderr, "The language catalog \"%s\" is damaged; it is not used.\n",
                     path.ToUtf8().c_str());
        return false;
    }
    // The old keys must go before the new ones are added; afterwards, Free would also erase new
    // texts whose keys both catalogs share.
    Free();
    orlend::utils::LanguageStringTable& table = orlend::utils::GetLanguageStringTable();
    for (auto& [key, value] : entries)
    {
        // If a key occurs twice in the catalog, the last translation wins.
        table[key] = value;
        m_keys.push_back(key);
    }
    m_loaded = true;
    return true;
}

// Erases by key, so texts under other keys stay in the table. Without a loaded catalog it does
// nothing, so repeated calls are harmless.
void ResourceLoader::Free()
{
    if (!m_loaded)
    {
        return;
    }
    orlend::utils::LanguageStringTable& table = orlend::utils::GetLanguageStringTable();
    for (const orlend_ustring& key : m_keys)
    {
        table.erase(key);
    }
    m_keys.clear();
    m_loaded = false;
}

// Dots and slashes are not among the permitted characters, so a name cannot lead into another
// directory: "pt-BR" and "de_DE" pass, "../x" fails at its first character.
bool IsPlainLanguageName(const orlend_ustring& language)
{
    if (language.empty() || language.size() > 16)
    {
        return false;
    }
    for (char16_t c : language)
    {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
        if (!plain)
        {
            return false;
        }
    }
    return true;
}

// An empty name is refused silently and a malformed one with a line on standard error; either way
// the current override stays.
bool ApplyLanguageOverride(const orlend_ustring& language)
{
    if (language.empty())
    {
        return false;
    }
    if (!IsPlainLanguageName(language))
    {
        std::fprintf(stderr,
                     "The language \"%s\" is no language name (letters, digits, \"-\" and \"_\", "
                     "at most 16); it is ignored.\n",
                     language.ToUtf8().c_str());
        return false;
    }
    orlend::utils::GetLanguageSettings().SetOverrideLanguage(language);
    return true;
}

orlend_ustring GetViewerCatalogPath()
{
    // The override may have been set elsewhere: a language that is no plain name never
    // becomes part of a path.
    if (!IsPlainLanguageName(orlend::utils::GetLanguageSettings().GetLanguage()))
    {
        // Load refuses an empty path at its first test, so this result can be passed straight to
        // it.
        return orlend_ustring();
    }
    return orlend::utils::GetResourceLibraryPath(u"Viewer");
}
