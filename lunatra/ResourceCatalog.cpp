#include "lunatra/detail/ResourceCatalog.h"

#include "foundation/orlend_ustring.h"
#include "lunatra/Lunatra.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orlend::application
{

namespace
{

// A catalog of a few dialog texts is a few kilobytes; a program's whole catalog a few
// megabytes. Anything bigger is not a catalog and is not read into memory.
constexpr off_t kMaxCatalogBytes = 16 * 1024 * 1024;

// Message id to translation, both UTF-8.
using Catalog = std::map<std::string, std::string>;

Catalog& CurrentCatalog()
{
    static Catalog catalog;
    return catalog;
}

// The 32-bit word at the offset in the catalog's byte order; the caller checked the bounds.
uint32_t WordAt(const std::string& bytes, uint64_t offset, bool bigEndian)
{
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
    {
        const auto byte = static_cast<uint8_t>(bytes[offset + (bigEndian ? i : 3 - i)]);
        word = (word << 8) | byte;
    }
    return word;
}

// The string of one table entry (its length, then its offset): false when the entry or the
// string with its terminating zero lies outside the file.
bool StringAt(const std::string& bytes, uint64_t entry, bool bigEndian, std::string& text)
{
    if (entry + 8 > bytes.size())
    {
        return false;
    }
    const uint64_t length = WordAt(bytes, entry, bigEndian);
    const uint64_t offset = WordAt(bytes, entry + 4, bigEndian);
    if (offset + length + 1 > bytes.size() || bytes[offset + length] != '\0')
    {
        return false;
    }
    text.assign(bytes, offset, length);
    return true;
}

// Reads a gettext message catalog (the binary ".mo" form, either byte order, revisions 0
// and 1). Every count and offset is checked against the file before it is used, so a
// damaged file is refused as a whole. Messages with a context are not the dialog's and are
// skipped; of plural forms the first is kept. Texts are taken as UTF-8.
bool ParseCatalog(const std::string& bytes, Catalog& catalog)
{
    constexpr uint32_t kMagic = 0x950412de;
    constexpr uint64_t kHeaderBytes = 20;
    if (bytes.size() < kHeaderBytes)
    {
        return false;
    }
    bool bigEndian = false;
    if (WordAt(bytes, 0, false) != kMagic)
    {
        if (WordAt(bytes, 0, true) != kMagic)
        {
            return false;
        }
        bigEndian = true;
    }
    if ((WordAt(bytes, 4, bigEndian) >> 16) > 1)
    {
        return false;
    }
    const uint64_t count = WordAt(bytes, 8, bigEndian);
    const uint64_t originals = WordAt(bytes, 12, bigEndian);
    const uint64_t translations = WordAt(bytes, 16, bigEndian);
    if (originals + count * 8 > bytes.size() || translations + count * 8 > bytes.size())
    {
        return false;
    }
    Catalog read;
    for (uint64_t i = 0; i < count; ++i)
    {
        std::string id;
        std::string text;
        if (!StringAt(bytes, originals + i * 8, bigEndian, id) ||
            !StringAt(bytes, translations + i * 8, bigEndian, text))
        {
            return false;
        }
        // The empty id holds the catalog's header, not a text.
        if (id.empty() || id.find('\x04') != std::string::npos)
        {
            continue;
        }
        id.resize(id.find('\0') == std::string::npos ? id.size() : id.find('\0'));
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        read[id] = text;
    }
    catalog = std::move(read);
    return true;
}

// The whole regular file, or false. Opened without blocking, so a FIFO or a device named
// by mistake cannot hang the caller; the type and size are checked on the opened file.
bool ReadCatalogFile(const std::string& path, std::string& bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
    {
        return false;
    }
    struct stat info = {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxCatalogBytes;
    if (ok)
    {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < bytes.size())
        {
            const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
            {
                continue;
            }
            ok = got > 0;
            done += ok ? static_cast<size_t>(got) : 0;
        }
    }
    close(fd);
    return ok;
}

} // namespace

wxString LunatraText(const char* english)
{
    const Catalog& catalog = CurrentCatalog();
    const auto found = catalog.find(english);
    if (found != catalog.end() && !found->second.empty())
    {
        // Text that is not UTF-8 converts to nothing; the English text is shown then.
        const wxString translated = wxString::FromUTF8(found->second);
        if (!translated.empty())
        {
            return translated;
        }
    }
    return wxString::FromUTF8(english);
}

} // namespace orlend::application

bool LoadLunatraResourceDll(const char16_t* path)
{
    using namespace orlend::application;
    const std::string utf8Path = orlend::utils::orlend_ustring(path).ToUtf8();
    if (utf8Path.empty())
    {
        return false;
    }
    std::string bytes;
    if (!ReadCatalogFile(utf8Path, bytes))
    {
        std::fprintf(stderr, "lunatra: the resource catalog %s cannot be read\n", utf8Path.c_str());
        return false;
    }
    Catalog catalog;
    if (!ParseCatalog(bytes, catalog))
    {
        std::fprintf(stderr, "lunatra: %s is not a message catalog\n", utf8Path.c_str());
        return false;
    }
    CurrentCatalog() = std::move(catalog);
    return true;
}
