/*
 * Keeps one hive's tree in step with its text file. Current reloads the tree when the file's
 * identity differs from the one remembered in m_loaded, and Modify does the same under an
 * exclusive lock before it applies a change and has WriteTree replace the file by a rename. Load
 * sends a file it cannot fully use to SetAsideDamaged or KeepReadable, which share SetAside; that
 * step takes the lock if need be and loads again. An m_loaded that is not known matches nothing,
 * so it forces a fresh read on the next use. The class has no mutex of its own; callers must
 * serialise their calls.
 */
#include "platform/win32/detail/RegistryHive.h"

#include "platform/win32/AtomicReplace.h"
#include "platform/win32/LastError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvio::win32
{

namespace
{

void (*g_writeHook)(const char*, const char*) = nullptr;

LONG ErrorFromErrno(int error)
{
    switch (error)
    {
    case ENOSPC:
    // A used-up quota and a file over the size limit count as a full disk.
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    default:
        return 1013; // ERROR_CANTWRITE
    }
}

// mkdir -p of the folder, private to the user where it is made.
int MakeFolders(const std::string& folder)
{
    struct stat info;
    if (stat(folder.c_str(), &info) == 0)
    {
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    }
    // The parents are made first. The recursion ends at a folder that exists or where FolderOfPath
    // gives the path back unchanged.
    const std::string parent = FolderOfPath(folder);
    if (parent != folder)
    {
        const int error = MakeFolders(parent);
        if (error != 0)
        {
            return error;
        }
    }
    // Another process may make the folder between the stat and this call, so EEXIST counts as
    // success.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        return errno;
    }
    return 0;
}

// An exclusive lock on the hive's lock file, held while the object lives.
class HiveLock
{
public:
    int Acquire(const std::string& lockPath)
    {
        // The lock sits on a file of its own because the hive file is replaced by rename: a lock
        // on the old file would not hold off a process that opens the new one.
        m_fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
        {
            return errno;
        }
        // flock waits for the present holder; a signal that interrupts the wait starts it again.
        while (flock(m_fd, LOCK_EX) != 0)
        {
            if (errno != EINTR)
            {
                return errno;
            }
        }
        return 0;
    }
    ~HiveLock()
    {
        if (m_fd >= 0)
        {
            close(m_fd); // closing releases the lock
        }
    }

private:
    int m_fd = -1;
};

// Reads to the end of the file, or one byte past the limit (a file that grows as it is read).
bool ReadAll(int fd, std::string& text, size_t limit)
{
    char buffer[65536];
    while (text.size() <= limit)
    {
        // Asks for at most one byte beyond the limit. With a limit of 100, a longer file stops at
        // 101 bytes, and the caller sees from the size that it is too large.
        const size_t wanted = std::min(sizeof buffer, limit + 1 - text.size());
        const ssize_t count = read(fd, buffer, wanted);
        if (count == 0)
        {
            return true;
        }
        if (count < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        text.append(buffer, static_cast<size_t>(count));
    }
    return true;
}

// Renames the file to a name of its own that no other file has; the name or empty.
std::string RenameAside(const std::string& path)
{
    char stamp[32];
    const time_t now = time(nullptr);
    struct tm parts;
    gmtime_r(&now, &parts);
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string aside = path + ".damaged-" + stamp;
        if (attempt > 0)
        {
            aside += "-" + std::to_string(attempt);
        }
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
        {
            return aside;
        }
        if (errno == EINVAL || errno == ENOSYS)
        {
            // A file system without the no-replace rename: a hard link never replaces.
            if (link(path.c_str(), aside.c_str()) == 0)
            {
                unlink(path.c_str());
                return aside;
            }
        }
        // A name already taken leads to the next attempt, which adds -1, -2 and so on to the time
        // stamp. Another error would come back for each name, so it ends the search, with errno
        // left for the caller's message.
        if (errno != EEXIST)
        {
            return std::string();
        }
    }
    return std::string();
}

} // namespace

void SetRegistryWriteHook(void (*hook)(const char*, const char*))
{
    g_writeHook = hook;
}

bool RegistryHive::FileIdentity::operator==(const FileIdentity& other) const
{
    // An identity that is not known equals nothing, not even itself; this is what makes Current
    // and Modify read the file again.
    if (!known || !other.known || exists != other.exists)
    {
        return false;
    }
    // Two missing files are equal, so a hive without a file is not loaded anew at each call.
    return !exists ||
           (device == other.device && inode == other.inode && size == other.size &&
            modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec);
}

// Called before the registry calls use a hive, so the same path must keep the tree; a new path
// drops it.
void RegistryHive::SetFile(const std::string& path)
{
    if (path != m_path)
    {
        m_path = path;
        Forget();
    }
}

void RegistryHive::Forget()
{
    m_root.Clear();
    m_loaded = FileIdentity();
}

// An empty path or a failed stat gives a known identity of a missing file.
RegistryHive::FileIdentity RegistryHive::IdentityOnDisk() const
{
    FileIdentity identity;
    identity.known = true;
    struct stat info;
    if (m_path.empty() || stat(m_path.c_str(), &info) != 0)
    {
        return identity;
    }
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = info.st_mtim;
    return identity;
}

// Reads without the lock file. Writers rename a complete file into place, so an open here gets the
// old file or the new one, not a half-written one. A reload destroys the keys of the tree, so
// pointers into it must not be kept across calls.
RegistryKey& RegistryHive::Current()
{
    if (!(IdentityOnDisk() == m_loaded))
    {
        Load(false);
    }
    return m_root;
}

// lockHeld tells whether the caller already holds the hive's lock, which SetAside needs to know.
// m_loaded starts as not known, so a return after a failed read leaves the file to be tried again.
void RegistryHive::Load(bool lockHeld)
{
    m_root.Clear();
    m_loaded = FileIdentity();
    if (m_path.empty())
    {
        m_loaded.known = true;
        return;
    }
    // Without blocking: a named pipe in the file's place must not stop the program.
    const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
    {
        if (errno == ENXIO)
        {
            // A socket, or a device without its driver: not a file.
            SetAsideDamaged(IdentityOnDisk(), "it is not a regular file", lockHeld);
            return;
        }
        // A missing file is an empty hive; an unreadable one stays unknown, so it is tried
        // again and never written over.
        m_loaded.known = errno == ENOENT || errno == ENOTDIR;
        return;
    }
    FileIdentity identity;
    struct stat info;
    // The identity comes from the open descriptor, so it belongs to the bytes read below even if
    // the path is given another file meanwhile.
    if (fstat(fd, &info) != 0)
    {
        close(fd);
        return;
    }
    identity.known = true;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = info.st_mtim;
    if (!S_ISREG(info.st_mode))
    {
        close(fd);
        SetAsideDamaged(identity, "it is not a regular file", lockHeld);
        return;
    }
    std::string text;
    const bool read = static_cast<uint64_t>(info.st_size) <= kMaxHiveFileBytes &&
                      ReadAll(fd, text, kMaxHiveFileBytes);
    close(fd);
    // The size is tested again on the text, because the file may have grown after fstat.
    if (static_cast<uint64_t>(info.st_size) > kMaxHiveFileBytes || text.size() > kMaxHiveFileBytes)
    {
        SetAsideDamaged(identity, "it is larger than 16 MB", lockHeld);
        return;
    }
    if (!read)
    {
        return;
    }
    std::string error;
    size_t damagedLines = 0;
    // Parsing fails as a whole only for a wrong first line; other bad lines are skipped and
    // counted, and the entries around them stay in m_root.
    if (!ParseRegistry(text, m_root, error, &damagedLines))
    {
        SetAsideDamaged(identity, error, lockHeld);
        return;
    }
    if (damagedLines > 0)
    {
        KeepReadable(identity, error, damagedLines, lockHeld);
        return;
    }
    m_loaded = identity;
}

// Gives the new name of the file, or empty when the caller has nothing more to do because the
// outcome was reported here or by the nested Load.
std::string RegistryHive::SetAside(const FileIdentity& damaged, const std::string& fault,
                                   bool lockHeld, const char* whenIgnored,
                                   const char* whenNotSetAside)
{
    if (m_readOnly)
    {
        // The build writes this file; it is left alone and read as it is until it changes.
        std::fprintf(stderr, "The registry file %s %s; %s.\n", m_path.c_str(), fault.c_str(),
                     whenIgnored);
        // Remembering the damaged file's identity keeps it from being read and reported again at
        // each call.
        m_loaded = damaged;
        return {};
    }
    if (!lockHeld)
    {
        // Set aside only under the lock, and only the file that is still there then.
        HiveLock lock;
        if (MakeFolders(FolderOfPath(m_path)) != 0 || lock.Acquire(m_path + ".lock") != 0)
        {
            std::fprintf(stderr, "The registry file %s %s; %s.\n", m_path.c_str(), fault.c_str(),
                         whenIgnored);
            m_loaded = damaged;
            return {};
        }
        // Another process may have replaced the file before the lock was taken, so it is judged
        // afresh. With lockHeld true the nested call does not come back to this branch, and lock
        // is held until it returns.
        Load(true);
        return {};
    }
    std::string aside = RenameAside(m_path);
    if (aside.empty())
    {
        std::fprintf(stderr, "The registry file %s %s and could not be set aside (%s); %s.\n",
                     m_path.c_str(), fault.c_str(), std::strerror(errno), whenNotSetAside);
        m_loaded = damaged;
        return {};
    }
    // The path is now free, so the state to remember is a known, missing file; it matches the disk
    // and the entries kept in memory are not dropped by a reload.
    m_loaded = FileIdentity();
    m_loaded.known = true;
    return aside;
}

void RegistryHive::KeepReadable(const FileIdentity& damaged, const std::string& reason,
                                size_t lines, bool lockHeld)
{
    const std::string count =
        lines == 1 ? std::string("1 damaged line") : std::to_string(lines) + " damaged lines";
    const std::string aside = SetAside(damaged, "has " + count + " (" + reason + ")", lockHeld,
                                       "they are ignored", "the other entries are kept");
    if (aside.empty())
    {
        return;
    }
    // The file now holds what was read; should that write fail, the entries stay in memory
    // and the next change writes them.
    const LONG written = WriteTree();
    std::fprintf(stderr,
                 "The registry file %s has %s (%s); it was kept as %s and the registry keeps "
                 "the other entries%s.\n",
                 m_path.c_str(), count.c_str(), reason.c_str(), aside.c_str(),
                 written == ERROR_SUCCESS ? "" : " (they could not be written yet)");
}

void RegistryHive::SetAsideDamaged(const FileIdentity& damaged, const std::string& reason,
                                   bool lockHeld)
{
    // Cleared before SetAside, not after, since SetAside may load a good file into m_root.
    m_root.Clear();
    const std::string aside = SetAside(damaged, "is damaged (" + reason + ")", lockHeld,
                                       "it is ignored", "the registry starts empty");
    if (!aside.empty())
    {
        std::fprintf(stderr,
                     "The registry file %s is damaged (%s); it was kept as %s and the registry "
                     "starts empty.\n",
                     m_path.c_str(), reason.c_str(), aside.c_str());
    }
}

// Runs change on the up-to-date tree and writes the file if change sets modified. A callback that
// returns an error must leave the tree as it was, since nothing is written or reloaded then.
LONG RegistryHive::Modify(const std::function<LONG(RegistryKey&, bool&)>& change)
{
    if (m_readOnly)
    {
        return ERROR_ACCESS_DENIED;
    }
    if (m_path.empty())
    {
        return ERROR_PATH_NOT_FOUND;
    }
    int error = MakeFolders(FolderOfPath(m_path));
    // Declared at this level so that the lock covers the reload, the change and the write;
    // released earlier, another process could write in between and lose its values.
    HiveLock lock;
    if (error == 0)
    {
        error = lock.Acquire(m_path + ".lock");
    }
    if (error != 0)
    {
        return ErrorFromErrno(error);
    }
    if (!(IdentityOnDisk() == m_loaded))
    {
        Load(true);
        // The file is there but could not be read. Writing now would replace entries that were
        // never seen.
        if (!m_loaded.known)
        {
            return ERROR_ACCESS_DENIED;
        }
    }
    bool modified = false;
    const LONG status = change(m_root, modified);
    if (status != ERROR_SUCCESS || !modified)
    {
        return status;
    }
    const LONG written = WriteTree();
    if (written != ERROR_SUCCESS)
    {
        // The tree holds a change that the file may lack. Marking it as not known makes the next
        // use read the file again.
        m_loaded.known = false;
    }
    return written;
}

// Call with the lock held. The text goes to a temporary file first, so a process that stops before
// the rename leaves the old hive file whole.
LONG RegistryHive::WriteTree()
{
    const std::string text = SerializeRegistry(m_root);
    const std::string folder = FolderOfPath(m_path);
    std::string temporary;
    const int fd = OpenTempBeside(m_path, temporary);
    if (fd < 0)
    {
        return ErrorFromErrno(errno);
    }
    struct stat info;
    bool good = WriteAll(fd, text.data(), text.size()) && fsync(fd) == 0 && fstat(fd, &info) == 0;
    int error = errno;
    // close can report a late write error, but it must not hide an earlier one, which was saved in
    // error.
    if (close(fd) != 0 && good)
    {
        good = false;
        error = errno;
    }
    if (good)
    {
        if (g_writeHook != nullptr)
        {
            g_writeHook(temporary.c_str(), m_path.c_str());
        }
        good = rename(temporary.c_str(), m_path.c_str()) == 0;
        error = errno;
    }
    if (!good)
    {
        unlink(temporary.c_str());
        return ErrorFromErrno(error);
    }
    FlushFolder(folder);
    // The renamed file is the one fstat described, so its identity can be taken over and the
    // process does not read back its own write.
    m_loaded = FileIdentity();
    m_loaded.known = true;
    m_loaded.exists = true;
    m_loaded.device = info.st_dev;
    m_loaded.inode = info.st_ino;
    m_loaded.size = info.st_size;
    m_loaded.modified = info.st_mtim;
    return ERROR_SUCCESS;
}

} // namespace tarvio::win32
