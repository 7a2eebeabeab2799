/*
 * Moves items to the trash with rename and deletes whole trees with an nftw walk. MoveToTrash
 * makes the path absolute, picks a trash folder on the item's own device, writes an info file that
 * claims a free name, and only then renames the item to that name under files. A failed write or
 * rename removes the info file again. MakeFolders builds the trash folders on demand, and failures
 * come back as errno values, not exceptions.
 */
#include "platform/win32/Trash.h"

#include "platform/win32/AtomicReplace.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvio::win32
{
namespace
{

std::string HomeFolder()
{
    const char* home = getenv("HOME");
    return home != nullptr && home[0] != 0 ? home : "/";
}

std::string HomeTrash()
{
    const char* data = getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, so the result doesn't depend on the working directory.
    const std::string base =
        data != nullptr && data[0] == '/' ? data : HomeFolder() + "/.local/share";
    return base + "/Trash";
}

// The mount point that holds path: the last folder upwards on the same device.
std::string TopFolder(const std::string& path, dev_t device)
{
    std::string current = FolderOfPath(path);
    for (;;)
    {
        if (current == "/")
        {
            return current;
        }
        const std::string parent = FolderOfPath(current);
        struct stat status;
        // With /mnt/usb mounted, /mnt/usb/a/b.txt climbs from /mnt/usb/a to /mnt/usb and stops
        // there, because /mnt reports another device.
        if (stat(parent.c_str(), &status) != 0 || status.st_dev != device)
        {
            return current;
        }
        current = parent;
    }
}

// Percent-encodes everything but the unreserved characters and '/', for the Path line.
std::string EncodePath(const std::string& path)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned, or c >> 4 would be negative for non-ASCII text and index outside
    // kHex. A space (0x20) becomes %20.
    for (unsigned char c : path)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
        {
            out += static_cast<char>(c);
        }
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string AbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
    {
        return path;
    }
    char folder[PATH_MAX];
    if (getcwd(folder, sizeof folder) == nullptr)
    {
        return path;
    }
    return std::string(folder) + "/" + path;
}

int RemoveEntry(const char* path, const struct stat* /*status*/, int type, struct FTW* /*walk*/)
{
    // FTW_DEPTH reports a folder as FTW_DP after its contents, so rmdir finds it emptied. A
    // nonzero return stops the walk and becomes the result of RemoveTree.
    const int result = (type == FTW_DP) ? rmdir(path) : unlink(path);
    return result == 0 ? 0 : errno;
}

} // namespace

bool MakeFolders(const std::string& path, unsigned mode)
{
    struct stat status;
    if (stat(path.c_str(), &status) == 0)
    {
        return S_ISDIR(status.st_mode);
    }
    const std::string parent = FolderOfPath(path);
    // Parents are made first, as mkdir creates one level only; the recursion ends at an existing
    // folder, at "." or where the path is its own parent.
    if (parent != path && parent != "." && !MakeFolders(parent, mode))
    {
        return false;
    }
    // EEXIST counts as success because another process may make the folder between the stat and
    // the mkdir.
    return mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

int RemoveTree(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
    {
        return errno;
    }
    if (!S_ISDIR(status.st_mode))
    {
        return unlink(path.c_str()) == 0 ? 0 : errno;
    }
    // FTW_PHYS: links are entries of their own, never walked through; FTW_MOUNT keeps the
    // walk on the folder's file system.
    return nftw(path.c_str(), RemoveEntry, 32, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

int MoveToTrash(const std::string& given)
{
    std::string path = AbsolutePath(given);
    // With a trailing slash, lstat would follow a link to its target and the base name below would
    // be empty. A lone "/" stays.
    while (path.size() > 1 && path.back() == '/')
    {
        path.pop_back();
    }
    struct stat item;
    if (lstat(path.c_str(), &item) != 0)
    {
        return errno;
    }
    std::string trash = HomeTrash();
    struct stat trashStatus;
    // rename can't cross file systems, so the home trash serves only items with the same st_dev.
    if (!MakeFolders(trash, 0700) || stat(trash.c_str(), &trashStatus) != 0 ||
        trashStatus.st_dev != item.st_dev)
    {
        trash = TopFolder(path, item.st_dev) + "/.Trash-" + std::to_string(getuid());
        if (!MakeFolders(trash, 0700))
        {
            return EACCES;
        }
    }
    const std::string files = trash + "/files";
    const std::string info = trash + "/info";
    if (!MakeFolders(files, 0700) || !MakeFolders(info, 0700))
    {
        return EACCES;
    }

    const size_t slash = path.find_last_of('/');
    const std::string base = path.substr(slash + 1);
    // The info file, made exclusively, reserves the name in the trash.
    std::string name;
    int fd = -1;
    // Only EEXIST leads to another try: a second a.txt becomes a.txt.2, then a.txt.3, up to
    // a.txt.9999.
    for (int number = 1; fd < 0 && number < 10000; ++number)
    {
        name = number == 1 ? base : base + "." + std::to_string(number);
        fd = open((info + "/" + name + ".trashinfo").c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
        {
            return errno;
        }
    }
    if (fd < 0)
    {
        return EEXIST;
    }
    const std::string infoPath = info + "/" + name + ".trashinfo";
    char date[32];
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string text =
        "[Trash Info]\nPath=" + EncodePath(path) + "\nDeletionDate=" + date + "\n";
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written || rename(path.c_str(), (files + "/" + name).c_str()) != 0)
    {
        // errno is read before unlink can overwrite it; a short write needn't set errno, so it
        // reports EIO.
        const int error = written ? errno : EIO;
        unlink(infoPath.c_str());
        return error;
    }
    return 0;
}

} // namespace tarvio::win32
