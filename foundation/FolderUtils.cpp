/*
 * Makes, deletes, moves, lists and searches folders, and works out the folders of the user, the
 * product and the installation. Deleting, listing and searching share ForEachEntry, which hands
 * over the directory entries, and IsFolderEntry, which decides where to descend. The folder
 * getters start from SpecialFolder, the environment or the registry and append components to that
 * base; some then call CreateDirectoryPath, which climbs to the nearest existing parent and makes
 * the missing folders on the way back.
 */
#include "foundation/FolderUtils.h"

#include "foundation/FileUtils.h"
#include "foundation/PathUtils.h"
#include "platform/win32/Registry.h"
#include "platform/win32/WinCrt.h"
#include "platform/win32/WinFind.h"
#include "platform/win32/WinShell.h"
#include "platform/win32/WinTime.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orlend::utils
{
namespace
{

// Stands behind "20" to give "Tarvio 2016" in the product paths and in the registry key alike, so
// a change here moves both.
constexpr int kProductVersion = 16;

// Matches exactly "." and ".."; a name such as ".git" is an ordinary entry. Without this test a
// recursive walk would enter the same folder again and climb into its parent.
bool IsDotEntry(const WCHAR* name)
{
    return (name[0] == u'.' && name[1] == 0) ||
           (name[0] == u'.' && name[1] == u'.' && name[2] == 0);
}

bool IsLinkEntry(const WIN32_FIND_DATAW& data)
{
    return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A link to a folder can carry the directory bit too, so the link test is what keeps walks and
// deletes out of its target.
bool IsFolderEntry(const WIN32_FIND_DATAW& data)
{
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsLinkEntry(data);
}

// Calls visit for every entry of the folder other than "." and ".."; stops when it
// returns false. False when the folder cannot be listed.
template <typename Visit>
bool ForEachEntry(const orlend_ustring& folder, Visit visit)
{
    const orlend_ustring pattern = folder + u"/*";
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
    {
        return false;
    }
    bool more = true;
    do
    {
        if (!IsDotEntry(data.cFileName))
        {
            // Dot entries leave the flag true. A false from visit ends the loop before another
            // entry is fetched, yet the function still returns true, because the folder could be
            // listed.
            more = visit(data);
        }
    } while (more && FindNextFileW(search, &data));
    FindClose(search);
    return true;
}

orlend_ustring SpecialFolder(int identifier)
{
    // The call takes no buffer size and expects room for MAX_PATH units. The final FALSE asks it
    // not to create the folder.
    WCHAR buffer[MAX_PATH];
    if (!SHGetSpecialFolderPathW(nullptr, buffer, identifier, FALSE))
    {
        return {};
    }
    return orlend_ustring(buffer);
}

// Base "/x" and sub-path "y" give "/x/Tarvio/Tarvio 2016/y". ProductPathBelow builds the path in
// the same steps, and the two must stay alike, or searches would look somewhere other than the
// folder made here.
orlend_ustring ProductFolderBelow(const orlend_ustring& base, const orlend_ustring& subPath)
{
    if (base.empty())
    {
        // Without a base the product folder would land relative to the working folder.
        return {};
    }
    orlend_ustring product;
    product.Format(u"Tarvio/Tarvio 20%d", kProductVersion);
    const orlend_ustring folder = AppendPathComponent(AppendPathComponent(base, product), subPath);
    if (folder.empty() || !IsDirectory(folder))
    {
        static_cast<void>(CreateDirectoryPath(folder));
    }
    return NormalizePath(folder);
}

// ProductFolderBelow's path, made nowhere.
orlend_ustring ProductPathBelow(const orlend_ustring& base, const orlend_ustring& subPath)
{
    if (base.empty())
    {
        return {};
    }
    orlend_ustring product;
    product.Format(u"Tarvio/Tarvio 20%d", kProductVersion);
    return NormalizePath(AppendPathComponent(AppendPathComponent(base, product), subPath));
}

// lstat examines the link itself, even when its target is gone, whereas IsDirectory answers for
// the target.
bool IsLinkPath(const orlend_ustring& path)
{
    struct stat status;
    return lstat(path.ToUtf8().c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace

// Works from the inside out: for "/a/b/c" with only "/a" present, the call for "/a/b" finds its
// parent and makes it, and then "c" is made. A relative chain such as "a/b" needs "a" to exist
// already.
bool CreateDirectoryPath(const orlend_ustring& path)
{
    if (path.empty())
    {
        return false;
    }
    if (IsDirectory(path))
    {
        return true;
    }
    const orlend_ustring normal = NormalizePath(path);
    const orlend_ustring parent = GetFolderFromPath(normal);
    if (!parent.empty() && IsDirectory(parent))
    {
        return _wmkdir(normal.c_str()) == 0;
    }
    // Ends the recursion: a single relative name has no parent, and a root such as "C:/" is its
    // own parent and would recurse for ever.
    if (parent.empty() || parent == normal)
    {
        return false;
    }
    // _wmkdir makes one level only, so the parent has to stand first.
    return CreateDirectoryPath(parent) && _wmkdir(normal.c_str()) == 0;
}

// The result comes from a last look at the folder, not from the single steps. An entry that cannot
// be deleted makes the final _wrmdir fail, so the folder stays and the answer is false. Without
// recursive, a folder that still has entries ends the same way.
bool DeleteFolder(const orlend_ustring& folder, bool recursive)
{
    if (folder.empty())
    {
        return false;
    }
    // This must come before the IsDirectory test, which follows links and would let the recursive
    // part empty the target.
    if (IsLinkPath(folder))
    {
        // The folder behind a link belongs to someone else: only the link goes.
        DeleteFileAt(folder);
        return !IsDirectory(folder);
    }
    if (!IsDirectory(folder))
    {
        return false;
    }
    if (recursive)
    {
        ForEachEntry(folder,
                     [&](const WIN32_FIND_DATAW& data)
                     {
                         const orlend_ustring entry = folder + u"/" + data.cFileName;
                         // A link to a folder takes the other branch, where DeleteFileAt removes
                         // just the link.
                         if (IsFolderEntry(data))
                         {
                             static_cast<void>(DeleteFolder(entry, true));
                             static_cast<void>(_wrmdir(entry.c_str()));
                         }
                         else
                         {
                             DeleteFileAt(entry);
                         }
                         // The walk goes on after a failed delete, so as much as possible is
                         // removed.
                         return true;
                     });
    }
    static_cast<void>(_wrmdir(folder.c_str()));
    return !IsDirectory(folder);
}

bool MoveFolderReplacing(const orlend_ustring& source, const orlend_ustring& destination)
{
    if (!IsDirectory(source) || destination.empty())
    {
        return false;
    }
    // An old destination is first moved aside onto an empty private folder (a folder
    // replaces an empty one in one rename), so it can come back if the move fails.
    orlend_ustring aside;
    if (IsDirectory(destination) && !IsLinkPath(destination))
    {
        // Normalising drops a trailing separator, which would otherwise put the aside folder
        // inside the destination. For "/a/b" the pattern is "/a/b.old-XXXXXX", so both names share
        // one parent.
        const std::string target = NormalizePath(destination).ToUtf8();
        std::string pattern = target + ".old-XXXXXX";
        // mkdtemp writes the final name over the six X characters, so it needs a writable copy
        // with a terminator.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr)
        {
            return false;
        }
        if (rename(target.c_str(), buffer.data()) != 0)
        {
            // The old folder has not moved yet, so only the empty private one has to go.
            rmdir(buffer.data());
            return false;
        }
        aside = orlend_ustring(buffer.data());
    }
    const bool moved = _wrename(source.c_str(), destination.c_str()) == 0;
    if (!aside.empty())
    {
        // The old tree is deleted only once the new one is in place. If that delete fails, the
        // remains stay beside the destination and the result does not change.
        if (moved)
        {
            static_cast<void>(DeleteFolder(aside, true));
        }
        else
        {
            rename(aside.ToUtf8().c_str(), NormalizePath(destination).ToUtf8().c_str());
        }
    }
    return moved && IsDirectory(destination);
}

// With "a.txt" and an empty folder "s" inside, the plain form lists both and the recursive form
// only "a.txt". A folder that cannot be listed adds nothing.
void ListFolderEntries(const orlend_ustring& folder, std::list<orlend_ustring>& entries,
                       bool recursive)
{
    try
    {
        ForEachEntry(folder,
                     [&](const WIN32_FIND_DATAW& data)
                     {
                         const orlend_ustring entry = AppendPathComponent(folder, data.cFileName);
                         if (recursive && IsFolderEntry(data))
                         {
                             // The nested call catches its own exceptions, so trouble in a
                             // subfolder cuts short that subfolder and the walk here continues.
                             ListFolderEntries(entry, entries, true);
                         }
                         else
                         {
                             entries.push_back(entry);
                         }
                         return true;
                     });
    }
    catch (...)
    {
        // The list keeps what was found so far.
    }
}

// Looks for the name directly in the folder before going into subfolders, and repeats that order
// at each level. The output is written only on a hit.
bool FindFileInFolderTree(const orlend_ustring& folder, const orlend_ustring& name,
                          orlend_ustring& found)
{
    try
    {
        const orlend_ustring candidate = AppendPathComponent(folder, name);
        WIN32_FIND_DATAW data;
        HANDLE direct = FindFirstFileW(candidate.c_str(), &data);
        // Any kind of entry counts as a hit, a folder as well as a file.
        if (direct != INVALID_HANDLE_VALUE)
        {
            FindClose(direct);
            found = candidate;
            return true;
        }
        bool success = false;
        ForEachEntry(NormalizePath(folder),
                     [&](const WIN32_FIND_DATAW& entry)
                     {
                         if (IsFolderEntry(entry))
                         {
                             success = FindFileInFolderTree(
                                 AppendPathComponent(folder, entry.cFileName), name, found);
                         }
                         // The first hit stops the walk here and, through the returned value, in
                         // the calling levels too.
                         return !success;
                     });
        return success;
    }
    catch (...)
    {
        return false;
    }
}

orlend_ustring FindOnNetworkOrCdDrives(const orlend_ustring& relative)
{
    std::vector<WCHAR> drives(255);
    DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(drives.size()), drives.data());
    // A result above the buffer size is the size needed, and nothing usable was stored, so the
    // call is repeated with a larger buffer. The test after it catches a list that grew in
    // between.
    if (length > drives.size())
    {
        drives.resize(length + 1);
        length = GetLogicalDriveStringsW(static_cast<DWORD>(drives.size()), drives.data());
    }
    if (length == 0 || length > drives.size())
    {
        return {};
    }
    // The buffer holds zero-terminated roots one after another, and an empty one ends the list.
    for (const WCHAR* root = drives.data(); *root != 0;)
    {
        const orlend_ustring drive = root;
        const UINT type = GetDriveTypeW(root);
        if (type == DRIVE_REMOTE || type == DRIVE_CDROM)
        {
            const orlend_ustring candidate = drive + relative;
            if (FileExists(candidate))
            {
                return candidate;
            }
        }
        // Steps over the text and its terminator: a root of 3 units, such as "D:\", advances by 4.
        root += drive.size() + 1;
    }
    return {};
}

bool CreateUniqueFolder(const orlend_ustring& parent, orlend_ustring& prefix)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    orlend_ustring stamp;
    // The numbers are not padded: 7 March 2024, 09:05:02 gives "202437952". Different times can
    // therefore share a stamp, as 1 November and 11 January do at the same hour, and the loop
    // below settles such clashes.
    stamp.Format(u"%d%d%d%d%d%d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                 now.wSecond);
    orlend_ustring candidate = AppendPathComponent(parent, prefix + stamp);
    if (candidate.empty())
    {
        return false;
    }
    // Taken from the candidate and not from the parent, so a folder part within the prefix is made
    // too.
    const orlend_ustring folder = GetFolderFromPath(candidate);
    if (!folder.empty() && !IsDirectory(folder))
    {
        static_cast<void>(CreateDirectoryPath(folder));
    }
    // mkdir fails on any existing name, links included, so the folder is always a new one
    // of this process, private to the user.
    for (int counter = 0; counter < 100000; ++counter)
    {
        if (mkdir(candidate.ToUtf8().c_str(), 0700) == 0)
        {
            prefix = candidate;
            return IsDirectory(candidate);
        }
        // Only a taken name is worth another try; after any other error a new name would not help.
        if (errno != EEXIST)
        {
            break;
        }
        orlend_ustring next;
        // Each digit is added to the name just tried, so "x" is followed by "x0", "x01" and
        // "x012".
        next.Format(u"%s%d", candidate.c_str(), counter);
        candidate = next;
    }
    prefix = candidate;
    return false;
}

void GetTempFolderPath(orlend_ustring& folder)
{
    WCHAR buffer[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    // On success the length leaves out the terminator; when the buffer is too small it is the size
    // needed. Hence 0 and values from MAX_PATH up both lead to the fallback.
    folder = length > 0 && length < MAX_PATH ? NormalizePath(orlend_ustring(buffer))
                                             : orlend_ustring(u"/tmp");
}

void MakeTempFileName(const orlend_ustring& folder, orlend_ustring& prefix)
{
    WCHAR buffer[MAX_PATH];
    // The 0 lets the call choose a unique number and create the file itself, which reserves the
    // name.
    if (GetTempFileNameW(folder.c_str(), prefix.c_str(), 0, buffer) == 0)
    {
        prefix.clear();
        return;
    }
    prefix = NormalizePath(orlend_ustring(buffer));
}

orlend_ustring GetUserProfileFolder()
{
    return NormalizePath(SpecialFolder(CSIDL_PROFILE));
}

orlend_ustring GetDocumentsFolder()
{
    return NormalizePath(SpecialFolder(CSIDL_PERSONAL));
}

orlend_ustring GetPicturesFolder()
{
    return SpecialFolder(CSIDL_MYPICTURES);
}

orlend_ustring GetAppDataFolder()
{
    return NormalizePath(SpecialFolder(CSIDL_APPDATA));
}

orlend_ustring GetCommonAppDataFolder()
{
    return NormalizePath(SpecialFolder(CSIDL_COMMON_APPDATA));
}

orlend_ustring GetFontsFolder()
{
    return NormalizePath(SpecialFolder(CSIDL_FONTS));
}

orlend_ustring GetUserStateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    orlend_ustring base;
    if (state != nullptr && state[0] == '/')
    {
        base = orlend_ustring(state);
    }
    else
    {
        const orlend_ustring home = GetUserProfileFolder();
        if (home.empty())
        {
            return {};
        }
        base = AppendPathComponent(home, u".local/state");
    }
    const orlend_ustring folder = NormalizePath(AppendPathComponent(base, u"tarvio"));
    // Unlike the product folders, a folder that cannot be made gives an empty result here, so a
    // path returned is one that exists.
    return CreateDirectoryPath(folder) ? folder : orlend_ustring();
}

orlend_ustring GetProductAppDataFolder(const orlend_ustring& subPath)
{
    return ProductFolderBelow(GetAppDataFolder(), subPath);
}

orlend_ustring GetProductCommonAppDataFolder(const orlend_ustring& subPath)
{
    return ProductFolderBelow(GetCommonAppDataFolder(), subPath);
}

orlend_ustring GetProductAppDataPath(const orlend_ustring& subPath)
{
    return ProductPathBelow(GetAppDataFolder(), subPath);
}

orlend_ustring GetProductCommonAppDataPath(const orlend_ustring& subPath)
{
    return ProductPathBelow(GetCommonAppDataFolder(), subPath);
}

orlend_ustring GetInstallLocation()
{
    orlend_ustring subKey;
    subKey.Format(u"Software\\Tarvio\\Tarvio 20%d\\InstallLocation", kProductVersion);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    {
        return {};
    }
    // 2048 bytes, and always a terminator behind what was read.
    WCHAR buffer[1025] = {};
    // The size is in bytes: 2048 bytes fill at most 1024 units, so the last of the 1025 stays
    // zero. A longer value makes the query fail, and the result is then empty.
    DWORD size = 2048;
    const LSTATUS status =
        RegQueryValueExW(key, u"", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    // Closed before the status is looked at, so both ways out release the key.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
    {
        return {};
    }
    return NormalizePath(orlend_ustring(buffer));
}

orlend_ustring GetSheetorFolder()
{
    const orlend_ustring install = GetInstallLocation();
    return install.empty() ? orlend_ustring() : AppendPathComponent(install, u"Sheetor");
}

// Follows one link only: a target that is itself a link is returned as it is, and the target need
// not exist.
orlend_ustring ResolveShortcut(const orlend_ustring& path)
{
    if (path.empty() || !IsLinkPath(path))
    {
        return {};
    }
    char buffer[PATH_MAX];
    const std::string link = path.ToUtf8();
    // readlink adds no terminator, so one byte is held back for the zero written below.
    const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0)
    {
        return {};
    }
    buffer[length] = 0;
    orlend_ustring target(buffer);
    if (IsRelativePath(target))
    {
        // A relative target counts from the folder that holds the link, not from the working
        // folder: "c" in the link "/a/b" means "/a/c".
        target = AppendPathComponent(GetFolderFromPath(path), target);
    }
    const orlend_ustring result = NormalizePath(target);
    // A Windows shortcut target fits in MAX_PATH units.
    return result.size() < MAX_PATH ? result : orlend_ustring();
}

} // namespace orlend::utils
