/*
 * Searches a fixed list of places for files and folders belonging to the program. FindSupportFile
 * gathers the candidate folders and hands them one by one to FindIn, so the order of its array is
 * the order of preference. The subfolder queries build one path and report whether it is a folder.
 * A place that cannot be had travels as an empty string.
 */
#include "foundation/SupportFiles.h"

#include "foundation/FileUtils.h"
#include "foundation/FolderUtils.h"
#include "foundation/PathUtils.h"
#include "platform/win32/WinModule.h"

#include <vector>

namespace orlend::utils
{

namespace
{

// folder/name, then folder/subfolder/name; the first that exists, else empty.
orlend_ustring FindIn(const orlend_ustring& folder, const orlend_ustring& name,
                      const orlend_ustring& subfolder)
{
    // A place that could not be had arrives empty; it is left out so that name is not tried
    // without a folder.
    if (folder.empty())
    {
        return {};
    }
    orlend_ustring candidate = AppendPathComponent(folder, name);
    if (FileExists(candidate))
    {
        return candidate;
    }
    if (!subfolder.empty())
    {
        candidate = AppendPathComponent(AppendPathComponent(folder, subfolder), name);
        if (FileExists(candidate))
        {
            return candidate;
        }
    }
    return {};
}

// The program folder cut just behind its last "/".
orlend_ustring ParentFolder(orlend_ustring folder)
{
    // Trailing slashes go first, or the cut would return the folder itself: "C:/Apps/Tool/"
    // becomes "C:/Apps/Tool", then "C:/Apps/".
    while (folder.size() > 1 && folder.back() == u'/')
    {
        folder.pop_back();
    }
    size_t slash = folder.rfind(u'/');
    return slash == orlend_ustring::npos ? orlend_ustring() : folder.substr(0, slash + 1);
}

bool Subfolder(const orlend_ustring& base, const orlend_ustring& relative, orlend_ustring& path)
{
    // The path is written even when the answer is false; an empty base leaves it empty.
    path = base.empty() ? orlend_ustring() : AppendPathComponent(base, relative);
    return IsDirectory(path);
}

} // namespace

orlend_ustring FindSupportFile(const orlend_ustring& name, const orlend_ustring& subfolder)
{
    const orlend_ustring program = GetProgramFolder();
    const orlend_ustring folders[] = {
        program,
        GetProductAppDataPath(orlend_ustring()),
        GetProductCommonAppDataPath(orlend_ustring()),
        ParentFolder(program),
        GetInstallLocation(),
    };
    for (const orlend_ustring& folder : folders)
    {
        orlend_ustring found = FindIn(folder, name, subfolder);
        if (!found.empty())
        {
            return found;
        }
    }
    return {};
}

bool GetUserDataSubfolder(const orlend_ustring& relative, orlend_ustring& path)
{
    return Subfolder(GetProductAppDataPath(orlend_ustring()), relative, path);
}

bool GetCommonDataSubfolder(const orlend_ustring& relative, orlend_ustring& path)
{
    return Subfolder(GetProductCommonAppDataPath(orlend_ustring()), relative, path);
}

bool GetProgramSubfolder(const orlend_ustring& relative, orlend_ustring& path)
{
    const orlend_ustring program = GetProgramFolder();
    path = program + u"/" + relative;
    // Without a program folder, path is just "/" and relative, a place at the root, so the answer
    // is false without looking there.
    return !program.empty() && IsDirectory(path);
}

orlend_ustring GetProgramFolder()
{
    WCHAR buffer[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A cut-off name makes the call return the buffer size, so a length equal to MAX_PATH already
    // counts as failure.
    if (length == 0 || length >= MAX_PATH)
    {
        // Missing, or cut off at the buffer's end: no folder rather than a wrong one.
        return {};
    }
    return GetFolderFromPath(orlend_ustring(buffer));
}

} // namespace orlend::utils
