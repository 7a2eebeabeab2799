/*
 * Decides whether a name taken from a package stays below the folder it will be joined to, and
 * reduces it to a plain relative path. ConfinedRelativeName unifies the separators, splits the
 * name and rebuilds it from the components that matter; IsConfinedPartName uses the same rules but
 * accepts only file names. The checks work on the text alone and never look at the disk.
 */
#include "xml/detail/PackagePaths.h"

namespace orlend::xmldetail
{

// Empty components are kept for the caller to judge: "a//b/" gives "a", "", "b", "", and an empty
// path gives one empty component.
std::vector<std::string> SplitPathComponents(const std::string& path)
{
    std::vector<std::string> components;
    std::string current;
    for (char c : path)
    {
        if (c == '/')
        {
            components.push_back(current);
            current.clear();
        }
        else
        {
            current += c;
        }
    }
    components.push_back(current);
    return components;
}

bool ConfinedRelativeName(std::string name, std::string& relative, bool& isFolder)
{
    // Backslashes are changed before any check, so "..\x" is split and refused just like "../x".
    for (char& c : name)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
    {
        return false;
    }
    // The trailing slash has to be noted here, since the rebuilt path drops it along with the
    // empty last component.
    isFolder = name.back() == '/';
    relative.clear();
    std::vector<std::string> components = SplitPathComponents(name);
    for (size_t i = 0; i < components.size(); ++i)
    {
        const std::string& component = components[i];
        // Only a whole component counts, so "a..b" passes. A name such as "a/../b" is refused even
        // though it would end up inside the folder.
        if (component == "..")
        {
            return false;
        }
        // A drive ("C:") at the start would make the joined path absolute on Windows and
        // means nothing good anywhere.
        if (i == 0 && component.size() >= 2 && component[1] == ':')
        {
            return false;
        }
        // Skipping these makes "a//./b/" come out as "a/b", with isFolder true.
        if (component.empty() || component == ".")
        {
            continue;
        }
        if (!relative.empty())
        {
            relative += '/';
        }
        relative += component;
    }
    // A name such as "./" passes the checks above but leaves nothing to join, so it is refused
    // here.
    return !relative.empty();
}

bool IsConfinedPartName(const utils::orlend_ustring& name)
{
    std::string relative;
    bool isFolder = false;
    return ConfinedRelativeName(name.ToUtf8(), relative, isFolder) && !isFolder;
}

} // namespace orlend::xmldetail
