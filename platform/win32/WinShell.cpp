/*
 * Answers questions about places in the file system from the environment, the password database
 * and /proc/self/mounts, and creates temporary files and deletes or trashes paths. The helpers
 * work on UTF-8 strings with '/' separators; the exported calls convert to and from UTF-16 at
 * their edges and turn failures into Windows error codes. Nothing is cached, so each call sees the
 * environment and the mount table as they are at that moment. Both drive calls read the same mount
 * list, which lets a root listed by one be looked up by the other.
 */
#include "platform/win32/WinShell.h"

#include "platform/win32/LastError.h"
#include "platform/win32/PosixError.h"
#include "platform/win32/Trash.h"
#include "platform/win32/detail/PosixPath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarvio::win32
{
namespace
{

std::string Environment(const char* name)
{
    // An unset variable and an empty one look the same to the callers, which test only for
    // emptiness.
    const char* value = getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder()
{
    std::string home = Environment("HOME");
    // HOME takes precedence; the password entry serves processes started without it. The result
    // stays empty when neither gives a folder.
    if (home.empty())
    {
        if (const passwd* user = getpwuid(getuid()))
        {
            home = user->pw_dir;
        }
    }
    return home;
}

// An XDG variable when it holds an absolute path, else the default below the home.
std::string XdgFolder(const char* variable, const char* underHome)
{
    const std::string value = Environment(variable);
    if (!value.empty() && value[0] == '/')
    {
        return value;
    }
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/" + underHome;
}

// An empty result means failure to the caller, either for an unknown identifier or because no home
// folder was found to build the default on. The creation flag must already be masked out, or no
// case matches.
std::string SpecialFolder(int folder)
{
    switch (folder)
    {
    case CSIDL_PROFILE:
        return HomeFolder();
    case CSIDL_PERSONAL:
        return XdgFolder("XDG_DOCUMENTS_DIR", "Documents");
    case CSIDL_MYPICTURES:
        return XdgFolder("XDG_PICTURES_DIR", "Pictures");
    case CSIDL_APPDATA:
        return XdgFolder("XDG_CONFIG_HOME", ".config");
    case CSIDL_COMMON_APPDATA:
        return XdgFolder("XDG_DATA_HOME", ".local/share");
    case CSIDL_FONTS:
        return "/usr/share/fonts";
    default:
        return {};
    }
}

std::string TempFolder()
{
    std::string folder = Environment("TMPDIR");
    if (folder.empty() || folder[0] != '/')
    {
        folder = "/tmp";
    }
    // Leaves a lone "/" alone but turns "/var/tmp//" into "/var/tmp", so that WithSlash later
    // gives exactly one final slash.
    while (folder.size() > 1 && folder.back() == '/')
    {
        folder.pop_back();
    }
    return folder;
}

struct Mount
{
    std::string point;
    std::string type;
};

// /proc/self/mounts writes blanks and other special bytes as three octal digits.
std::string DecodeMountField(const char* field)
{
    std::string out;
    for (const char* p = field; *p != 0; ++p)
    {
        // The tests stop at the first mismatch, so a backslash near the end of the text never
        // leads to a read past the terminator. A blank arrives as "\040": 0 * 64 + 4 * 8 + 0 = 32.
        // The loop's own ++p skips the fourth character.
        if (p[0] == '\\' && p[1] >= '0' && p[1] <= '7' && p[2] >= '0' && p[2] <= '7' &&
            p[3] >= '0' && p[3] <= '7')
        {
            out += static_cast<char>((p[1] - '0') * 64 + (p[2] - '0') * 8 + (p[3] - '0'));
            p += 3;
        }
        else
        {
            out += *p;
        }
    }
    return out;
}

std::vector<Mount> Mounts()
{
    std::vector<Mount> mounts;
    FILE* table = fopen("/proc/self/mounts", "re");
    if (table == nullptr)
    {
        // Without a mount table the root is still reported; its type "unknown" makes DriveTypeOf
        // answer DRIVE_FIXED.
        mounts.push_back({"/", "unknown"});
        return mounts;
    }
    char line[4096];
    while (fgets(line, sizeof line, table) != nullptr)
    {
        char point[2048];
        char type[256];
        // Skips the device and reads the mount point and type. The skipped field is not counted,
        // hence 2, and the widths leave room for the terminators in the two buffers.
        if (sscanf(line, "%*s %2047s %255s", point, type) == 2)
        {
            mounts.push_back({DecodeMountField(point), type});
        }
    }
    fclose(table);
    return mounts;
}

UINT DriveTypeOf(const std::string& type)
{
    static const char* const kRemote[] = {"nfs",   "nfs4",       "cifs", "smb3", "smbfs",
                                          "sshfs", "fuse.sshfs", "9p",   "afs"};
    for (const char* remote : kRemote)
    {
        if (type == remote)
        {
            return DRIVE_REMOTE;
        }
    }
    if (type == "iso9660" || type == "udf")
    {
        return DRIVE_CDROM;
    }
    if (type == "tmpfs" || type == "ramfs")
    {
        return DRIVE_RAMDISK;
    }
    // Every type not named above counts as a fixed disk.
    return DRIVE_FIXED;
}

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
    {
        path += '/';
    }
    return path;
}

} // namespace
} // namespace tarvio::win32

using namespace tarvio::win32;

BOOL SHGetSpecialFolderPathW(void* /*owner*/, WCHAR* path, int folder, BOOL create)
{
    if (path == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Set before anything can fail, so that a caller ignoring the result finds an empty string
    // until a path is copied.
    path[0] = 0;
    const bool makeIt = create != FALSE || (folder & CSIDL_FLAG_CREATE) != 0;
    const std::string location = SpecialFolder(folder & ~CSIDL_FLAG_CREATE);
    if (location.empty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The XDG folders need not exist yet (a fresh account has no ~/.config); their place
    // is still the answer, and whoever writes there makes them.
    if (makeIt && !MakeFolders(location, 0700))
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const std::u16string wide = Utf8ToWide(location);
    // A result above the text's length means that the path and its terminator did not fit in
    // MAX_PATH units.
    if (CopyToWideBuffer(wide, path, MAX_PATH) > wide.size())
    {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    return TRUE;
}

int SHFileOperationW(SHFILEOPSTRUCTW* operation)
{
    if (operation == nullptr || operation->pFrom == nullptr || operation->wFunc != FO_DELETE)
    {
        return ERROR_INVALID_PARAMETER;
    }
    const bool toTrash = (operation->fFlags & FOF_ALLOWUNDO) != 0;
    int firstError = 0;
    // Steps through "a\0b\0\0" one path at a time: after each, entry moves past its zero, and a
    // zero found there ends the list. A list without the second zero would be read past its end. A
    // failed path does not stop the rest; only the first error is kept.
    for (const WCHAR* entry = operation->pFrom; *entry != 0;)
    {
        size_t length = 0;
        while (entry[length] != 0)
        {
            ++length;
        }
        const std::string path = PosixPath(std::u16string(entry, length).c_str());
        const int error = toTrash ? MoveToTrash(path) : RemoveTree(path);
        if (error != 0 && firstError == 0)
        {
            firstError = static_cast<int>(ErrorFromErrno(error));
        }
        entry += length + 1;
    }
    operation->fAnyOperationsAborted = FALSE;
    return firstError;
}

DWORD GetTempPathW(DWORD size, WCHAR* buffer)
{
    const std::u16string folder = Utf8ToWide(WithSlash(TempFolder()));
    return CopyToWideBuffer(folder, buffer, size);
}

UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT /*unique*/, WCHAR* name)
{
    if (folder == nullptr || name == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string start = prefix != nullptr ? std::u16string(prefix).substr(0, 3) : u"";
    // With folder "/tmp" and prefix "report" the pattern is "/tmp/repXXXXXX.tmp". mkostemps
    // replaces the X's in place, so it needs a writable, zero-ended copy, and the 4 is the length
    // of ".tmp".
    std::string pattern = WithSlash(PosixPath(folder)) + WideToUtf8(start.c_str()) + "XXXXXX.tmp";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkostemps(buffer.data(), 4, O_CLOEXEC);
    if (fd < 0)
    {
        FailFromErrno();
        return 0;
    }
    close(fd);
    const std::u16string wide = Utf8ToWide(buffer.data());
    if (CopyToWideBuffer(wide, name, MAX_PATH) > wide.size())
    {
        // The caller never learns the name, so the file just created would otherwise be left
        // behind.
        unlink(buffer.data());
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    return 1;
}

DWORD GetLogicalDriveStringsW(DWORD size, WCHAR* buffer)
{
    std::u16string list;
    for (const Mount& mount : Mounts())
    {
        list += Utf8ToWide(WithSlash(mount.point));
        list += u'\0';
    }
    // The list's own terminator is the zero that CopyToWideBuffer adds.
    const DWORD needed = static_cast<DWORD>(list.size() + 1);
    // For mounts "/" and "/home" the list is "/\0/home/\0", 9 units, so 10 are needed and success
    // returns 9. A result larger than size therefore always means that the buffer was too small.
    if (buffer == nullptr || size < needed)
    {
        return needed;
    }
    std::copy(list.begin(), list.end(), buffer);
    buffer[list.size()] = 0;
    return static_cast<DWORD>(list.size());
}

UINT GetDriveTypeW(LPCWSTR root)
{
    std::string path = root != nullptr ? PosixPath(root) : "/";
    // The table holds "/home" while GetLogicalDriveStringsW hands out "/home/", so the final
    // slashes must go before comparing. A folder that is not itself a mount point matches nothing
    // and keeps DRIVE_NO_ROOT_DIR.
    while (path.size() > 1 && path.back() == '/')
    {
        path.pop_back();
    }
    UINT type = DRIVE_NO_ROOT_DIR;
    // The last matching line is the mount that is visible.
    for (const Mount& mount : Mounts())
    {
        if (mount.point == path)
        {
            type = DriveTypeOf(mount.type);
        }
    }
    return type;
}
