#pragma once

// One hive of the registry: its tree in memory and its file. Internal to the registry
// layer, which serialises every call through one mutex.
//
// Reads use the tree, re-read first when the file has changed since it was last seen
// (device, inode, size and modification time to the nanosecond). A change is made under an
// exclusive lock on the separate file "<hive>.lock" (never renamed, so every process locks
// the same inode): the file is re-read if another process changed it, the change is
// applied, and the whole tree is written to a temporary file in the same folder, flushed
// and renamed over the hive. A crash at any point leaves either the old or the new file.
//
// The file is outside input. It is opened without blocking and read only when it is a
// regular file of at most kMaxHiveFileBytes. A file that is not (a pipe, a device, one too
// large) or whose first line is not the header is renamed aside and the hive starts empty; a
// file with damaged lines is renamed aside too, and the hive keeps every entry that read.
// Each case says so in one line on standard error. The read-only hive is never renamed: it
// is read as far as it reads.

#include "platform/win32/WinTypes.h"
#include "platform/win32/detail/RegistryTree.h"

#include <ctime>
#include <functional>
#include <string>
#include <sys/types.h>

namespace tarvio::win32
{

// The largest hive file read; a settings store is a few kilobytes.
inline constexpr size_t kMaxHiveFileBytes = 16 * 1024 * 1024;

class RegistryHive
{
public:
    explicit RegistryHive(bool readOnly) : m_readOnly(readOnly) {}

    bool IsReadOnly() const { return m_readOnly; }

    // Points the hive at its file (an empty path: no file, the hive stays empty). Another
    // file than before drops the tree, so it is read afresh.
    void SetFile(const std::string& path);

    // The tree, brought up to date with the file.
    RegistryKey& Current();

    // Applies a change under the file lock and writes the result. The change returns
    // ERROR_SUCCESS or an error code and says whether it modified the tree; only a
    // successful modification is written. A failed write gives its error code and leaves
    // the file as it was (the tree is read from it again at the next call).
    [[nodiscard]] LONG Modify(const std::function<LONG(RegistryKey& root, bool& modified)>& change);

    // Drops the tree so the next call reads the file again.
    void Forget();

private:
    struct FileIdentity
    {
        bool known = false; // false: never read, or to be read again
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};

        bool operator==(const FileIdentity& other) const;
    };

    FileIdentity IdentityOnDisk() const;
    void Load(bool lockHeld);
    // The steps both damaged-file paths share: a read-only hive is left as it is, the lock is
    // taken (the file read again under it), then the file is renamed aside. Returns the name
    // it was kept as, or empty when it was not set aside (the message is then printed, with
    // `fault` saying what is wrong and the tail saying what happens instead).
    std::string SetAside(const FileIdentity& damaged, const std::string& fault, bool lockHeld,
                         const char* whenIgnored, const char* whenNotSetAside);
    void SetAsideDamaged(const FileIdentity& damaged, const std::string& reason, bool lockHeld);
    // A file whose header reads but some lines do not: the file is kept aside as it is and
    // the hive is written again with the entries that were read (m_root).
    void KeepReadable(const FileIdentity& damaged, const std::string& reason, size_t lines,
                      bool lockHeld);
    [[nodiscard]] LONG WriteTree();

    bool m_readOnly;
    std::string m_path;
    RegistryKey m_root;
    FileIdentity m_loaded;
};

// Called after the temporary file is complete and before it is renamed over the hive (for
// tests that stop a process at that point); null for none.
void SetRegistryWriteHook(void (*hook)(const char* temporaryPath, const char* hivePath));

} // namespace tarvio::win32
