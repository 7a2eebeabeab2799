/*
 * Works on paths as text and, at the end, on the files they name. NormalizePath is the base:
 * joining, reading an extension, comparing and, through joining, the unique, temporary and copy
 * functions all pass through it. RemoveFileExtension, IsRelativePath and ToWindowsSeparators work
 * on the text as given, so they accept both kinds of slash or keep the caller's spelling.
 */
#include "foundation/PathUtils.h"

#include "foundation/FileUtils.h"
#include "foundation/FolderUtils.h"
#include "platform/win32/WinCrt.h"

#include <fcntl.h>
#include <list>
#include <unistd.h>
#include <vector>

namespace orlend::utils
{
namespace
{

bool StartsWith(const orlend_ustring& text, const char16_t* prefix)
{
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

// URLs whose body is kept as it is.
int UrlPrefixLength(const orlend_ustring& text)
{
    for (const char16_t* scheme : {u"http://", u"https://", u"file://", u"smb://"})
    {
        if (StartsWith(text, scheme))
        {
            return static_cast<int>(std::char_traits<char16_t>::length(scheme));
        }
    }
    return 0;
}

bool IsForbiddenInName(char16_t c)
{
    return c < 32 || c == u'"' || c == u'*' || c == u':' || c == u'<' || c == u'>' || c == u'?' ||
           c == u'|';
}

} // namespace

orlend_ustring NormalizePath(const orlend_ustring& input)
{
    if (input.empty())
    {
        return {};
    }
    orlend_ustring text = input;
    // Slashes are unified before the prefix tests, so "C:\" and "C:/" take the same branch below.
    for (char16_t& c : text)
    {
        if (c == u'\\')
        {
            c = u'/';
        }
    }
    const int urlPrefix = UrlPrefixLength(text);
    // The prefix is the leading part exempt from slash collapsing and character replacement. Its
    // default of 1 keeps a network share's double slash: "//server//share" splits into "/" and
    // "/server//share", and becomes "//server/share".
    size_t prefix = 1;
    if (urlPrefix > 0)
    {
        prefix = static_cast<size_t>(urlPrefix);
    }
    else if (text.find(u":/") == 1)
    {
        prefix = 3;
    }
    else if (text.find(u':') == 1)
    {
        prefix = 2;
    }
    prefix = std::min(prefix, text.size());

    if (urlPrefix == 0)
    {
        orlend_ustring body = text.substr(prefix);
        body.Replace(u"//", u"/");
        text = orlend_ustring(text.substr(0, prefix)) + body;
    }
    // The trailing slash goes, except behind a colon ("C:/") and in the root "/" itself.
    if (text.size() > 1 && text.back() == u'/' && text[text.size() - 2] != u':')
    {
        text.pop_back();
    }
    if (urlPrefix == 0)
    {
        // Stopping at the prefix saves the drive colon: "C:/a:b?" becomes "C:/a_b_".
        for (size_t i = text.size(); i > prefix; --i)
        {
            if (IsForbiddenInName(text[i - 1]))
            {
                text[i - 1] = u'_';
            }
        }
    }
    return text;
}

orlend_ustring AppendPathComponent(const orlend_ustring& folder, const orlend_ustring& relative)
{
    if (folder.empty())
    {
        return NormalizePath(relative);
    }
    orlend_ustring joined = folder;
    if (joined.back() != u'/' && joined.back() != u'\\')
    {
        joined += u'/';
    }
    // One leading slash is dropped because the folder part already ends in one: "a/" and "/b" give
    // "a/b".
    if (!relative.empty() && (relative[0] == u'/' || relative[0] == u'\\'))
    {
        joined += relative.substr(1);
    }
    else
    {
        joined += relative;
    }
    return NormalizePath(joined);
}

orlend_ustring AddFileExtension(const orlend_ustring& path, const orlend_ustring& extension)
{
    if (extension.empty())
    {
        return path;
    }
    orlend_ustring result = path;
    if (extension[0] != u'.')
    {
        result += u'.';
    }
    return result + extension;
}

orlend_ustring GetFileExtension(const orlend_ustring& path)
{
    const orlend_ustring normal = NormalizePath(path);
    const size_t dot = normal.rfind(u'.');
    const size_t slash = normal.rfind(u'/');
    // A dot before the last slash belongs to a folder, so "a.b/c" has no extension. A trailing
    // slash is already gone here, so "a.b/" gives "b", although RemoveFileExtension leaves that
    // path unchanged.
    if (dot == orlend_ustring::npos || (slash != orlend_ustring::npos && dot < slash))
    {
        return {};
    }
    return normal.substr(dot + 1);
}

orlend_ustring RemoveFileExtension(const orlend_ustring& path)
{
    if (path.empty() || path.back() == u'/' || path.back() == u'\\')
    {
        return path;
    }
    const size_t dot = path.rfind(u'.');
    const size_t separator = path.find_last_of(u"/\\");
    if (dot == orlend_ustring::npos || (separator != orlend_ustring::npos && dot < separator))
    {
        return path;
    }
    return path.substr(0, dot);
}

int ComparePathsNoCase(const orlend_ustring& left, const orlend_ustring& right)
{
    return NormalizePath(left).CompareNoCase(NormalizePath(right));
}

bool IsRelativePath(const orlend_ustring& path)
{
    if (StartsWith(path, u"/") || StartsWith(path, u"\\\\"))
    {
        return false;
    }
    return path.find(u":\\") == orlend_ustring::npos && path.find(u":/") == orlend_ustring::npos;
}

orlend_ustring ToWindowsSeparators(const orlend_ustring& path)
{
    orlend_ustring result = path;
    for (char16_t& c : result)
    {
        if (c == u'/')
        {
            c = u'\\';
        }
    }
    return result;
}

bool StatPath(const orlend_ustring& path, struct _stat64i32& status)
{
    return !path.empty() && _wstat64i32(path.c_str(), &status) == 0;
}

orlend_ustring MakeUniquePath(const orlend_ustring& folder, const orlend_ustring& name,
                              const orlend_ustring& extension)
{
    orlend_ustring candidate = AddFileExtension(AppendPathComponent(folder, name), extension);
    for (int number = 2; FileExists(candidate); ++number)
    {
        orlend_ustring numbered;
        numbered.Format(u"%s(%d)", name.c_str(), number);
        // Each round starts again from the plain name, so the numbers do not pile up as
        // "name(2)(3)".
        candidate = AddFileExtension(AppendPathComponent(folder, numbered), extension);
    }
    return candidate;
}

orlend_ustring MakeTempFilePath(const orlend_ustring& name, const orlend_ustring& extension)
{
    orlend_ustring folder;
    GetTempFolderPath(folder);
    // The suffix includes its dot, because mkostemps must be told how much text follows the six X
    // characters: "txt" becomes ".txt", 4 bytes.
    const orlend_ustring suffix =
        extension.empty() ? orlend_ustring() : AddFileExtension(orlend_ustring(), extension);
    const std::string pattern = (AppendPathComponent(folder, name + u"XXXXXX") + suffix).ToUtf8();
    // mkostemps writes the chosen characters into the pattern itself, so it needs a writable,
    // null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // The suffix length is counted in UTF-8 bytes, matching the buffer; the count of 16-bit units
    // would be wrong for an extension outside ASCII.
    const int fd = mkostemps(buffer.data(), static_cast<int>(suffix.ToUtf8().size()), O_CLOEXEC);
    if (fd < 0)
    {
        return {};
    }
    // Only the descriptor is closed; the empty file stays on disk and keeps the name taken for the
    // caller.
    close(fd);
    return orlend_ustring(buffer.data());
}

bool CopyFolderFiles(const orlend_ustring& source, const orlend_ustring& destination,
                     bool failIfExists, bool recursive)
{
    std::list<orlend_ustring> entries;
    ListFolderEntries(source, entries, recursive);
    const orlend_ustring from = NormalizePath(source);
    bool allCopied = true;
    for (const orlend_ustring& entry : entries)
    {
        // Entries that are not files are passed over without affecting the result, so an empty
        // subfolder is not recreated.
        if (!IsFile(entry))
        {
            continue;
        }
        // Cutting by length relies on each entry beginning with the normal form of the source:
        // "/a/b/c.txt" below "/a/b" leaves "/c.txt", whose leading slash AppendPathComponent
        // drops.
        const orlend_ustring target = AppendPathComponent(destination, entry.substr(from.size()));
        if (!CopyFileCreatingFolder(entry, target, failIfExists))
        {
            allCopied = false;
        }
    }
    return allCopied;
}

} // namespace orlend::utils
