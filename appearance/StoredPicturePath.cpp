// Picture paths between the model file's Windows text form and native paths.

#include "appearance/StoredPicturePath.h"

#include <vector>

namespace orlend::appearance
{
namespace
{
using utils::orlend_ustring;

// Process-wide and empty at the start. Neither conversion below reads it; both take the model file
// path as an argument.
orlend_ustring s_currentArchivePath;

bool IsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

orlend_ustring WithSeparator(const orlend_ustring& path, char16_t separator)
{
    orlend_ustring result = path;
    for (char16_t& c : result)
    {
        if (IsSeparator(c))
        {
            c = separator;
        }
    }
    return result;
}

// The folder of the model file in native form, without a trailing separator; empty for a
// bare file name.
orlend_ustring ModelFolder(const orlend_ustring& modelFilePath)
{
    // Converting first lets one search find the last separator of either kind: "C:\work\a.x"
    // becomes "C:/work/a.x" and gives "C:/work".
    const orlend_ustring native = WithSeparator(modelFilePath, u'/');
    const size_t cut = native.find_last_of(u'/');
    if (cut == orlend_ustring::npos)
    {
        return {};
    }
    // A file directly under the root, such as "/a.x", would otherwise give an empty folder, which
    // stands for a bare file name.
    if (cut == 0)
    {
        return orlend_ustring(u"/");
    }
    return orlend_ustring(native.substr(0, cut));
}

char16_t LowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool HasDrive(const orlend_ustring& path)
{
    return path.size() >= 2 && path[1] == u':' &&
           ((path[0] >= u'a' && path[0] <= u'z') || (path[0] >= u'A' && path[0] <= u'Z'));
}

// Whether the native path begins with the prefix, exactly but for a drive letter's case.
bool BeginsWith(const orlend_ustring& path, const orlend_ustring& prefix)
{
    if (path.size() < prefix.size())
    {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        // With the prefix "C:/work/", "c:/work/p.png" matches and "C:/Work/p.png" does not.
        const bool driveLetter = i == 0 && HasDrive(prefix);
        if (driveLetter ? LowerAscii(path[i]) != LowerAscii(prefix[i]) : path[i] != prefix[i])
        {
            return false;
        }
    }
    return true;
}

// The parts of a relative text with "." and empty parts dropped and ".." taking back the
// part before it; false when ".." would climb above the start.
bool ResolveParts(const orlend_ustring& relative, std::vector<orlend_ustring>& parts)
{
    size_t start = 0;
    // The bound is inclusive because start steps one past the separator: after a trailing
    // separator it equals the size and yields an empty part, which is dropped.
    while (start <= relative.size())
    {
        size_t end = start;
        while (end < relative.size() && !IsSeparator(relative[end]))
        {
            ++end;
        }
        const orlend_ustring part(relative.substr(start, end - start));
        if (part == u"..")
        {
            // In "a/../b" the ".." removes "a" and leaves "b"; in "a/../../b" the second ".."
            // finds nothing to remove and the text is refused.
            if (parts.empty())
            {
                return false;
            }
            parts.pop_back();
        }
        else if (!part.empty() && part != u".")
        {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return true;
}
} // namespace

const utils::orlend_ustring& GetCurrentArchivePath()
{
    return s_currentArchivePath;
}

void SetCurrentArchivePath(const utils::orlend_ustring& path)
{
    s_currentArchivePath = path;
}

utils::orlend_ustring ToStoredPath(const utils::orlend_ustring& path,
                                   const utils::orlend_ustring& modelFilePath)
{
    if (modelFilePath.empty())
    {
        return path;
    }
    orlend_ustring prefix = ModelFolder(modelFilePath);
    if (prefix.empty())
    {
        return path;
    }
    // The closing separator keeps "C:/work2/p.png" from matching the folder "C:/work". The root
    // folder already ends in one.
    if (prefix.back() != u'/')
    {
        prefix += u"/";
    }
    const orlend_ustring native = WithSeparator(path, u'/');
    // A path equal to the prefix names the folder itself and leaves no rest to store.
    if (!BeginsWith(native, prefix) || native.size() == prefix.size())
    {
        return path;
    }
    // For a model in "C:/work", "C:/work/pics/p.png" is stored as ".\pics\p.png".
    return orlend_ustring(u".\\") +
           WithSeparator(orlend_ustring(native.substr(prefix.size())), u'\\');
}

bool FromStoredPath(const utils::orlend_ustring& stored, const utils::orlend_ustring& modelFilePath,
                    utils::orlend_ustring& path)
{
    path.clear();
    // Tested ahead of the empty model path, so a NUL is refused in that case too.
    if (stored.find(u'\0') != orlend_ustring::npos)
    {
        return false;
    }
    if (modelFilePath.empty())
    {
        path = stored;
        return true;
    }
    const bool relative = stored.size() >= 2 && stored[0] == u'.' && IsSeparator(stored[1]);
    if (!relative)
    {
        path = WithSeparator(stored, u'/');
        return true;
    }
    std::vector<orlend_ustring> parts;
    // Texts such as ".\" or ".\a\.." leave no parts: they name the folder, not a picture in it.
    if (!ResolveParts(orlend_ustring(stored.substr(2)), parts) || parts.empty())
    {
        return false;
    }
    // For a bare model file name this is empty, so the first part gets no leading "/" and the
    // result stays relative: ".\pics\p.png" gives "pics/p.png".
    orlend_ustring resolved = ModelFolder(modelFilePath);
    for (const orlend_ustring& part : parts)
    {
        if (!resolved.empty() && resolved.back() != u'/')
        {
            resolved += u"/";
        }
        resolved += part;
    }
    path = resolved;
    return true;
}

} // namespace orlend::appearance
