/*
 * Replaces files through a temporary in the target's folder, so that readers see either the old
 * contents or the new. OpenTempBeside clears leftovers of dead processes and opens the temporary,
 * WriteAll fills it, and CommitTempFile flushes it and gives it the target's name; after a failed
 * write the caller uses AbandonTempFile instead. The temporary's name carries the target's name
 * and the process id, which is how a later save recognises leftovers. Creating and recognising
 * names both go through TempFilePrefix, so the two must change together.
 */
#include "platform/win32/AtomicReplace.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarvio::win32
{

std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
    {
        return ".";
    }
    // For "/name" the general case below would give an empty string instead of the root.
    if (slash == 0)
    {
        return "/";
    }
    return path.substr(0, slash);
}

namespace
{

// A file name takes at most 255 bytes; the prefix's two dots, a process id of up to 10
// digits, its dot and mkstemp's six characters must fit beside the stem.
constexpr size_t kMaxStem = 255 - 2 - 10 - 1 - 6;
// A cut stem keeps room for "~" and eight hash digits.
constexpr size_t kCutStem = kMaxStem - 9;
constexpr size_t kRandomCharacters = 6;

std::string NameOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// 32-bit FNV-1a: any fixed hash will do, it only tells long names with one beginning apart.
uint32_t HashOfName(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : name)
    {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

bool IsRandomCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

std::string TempFilePrefix(const std::string& name)
{
    // kMaxStem is 236: with two dots, ten digits, another dot and six random characters the name
    // comes to exactly 255 bytes.
    if (name.size() <= kMaxStem)
    {
        return "." + name + ".";
    }
    // 227 bytes of the name and the nine of "~" and the hash fill the 236 again; backing off only
    // makes the result shorter.
    size_t cut = kCutStem;
    // Never inside a UTF-8 sequence: back off over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
    {
        --cut;
    }
    char hash[16];
    std::snprintf(hash, sizeof hash, "~%08x", static_cast<unsigned>(HashOfName(name)));
    return "." + name.substr(0, cut) + hash + ".";
}

bool ParseProcessId(const std::string& text, size_t from, char terminator, long& processId,
                    size_t& afterId)
{
    size_t position = from;
    long value = 0;
    // Stops after ten digits, so an eleventh is then met where the terminator should be and the
    // text is refused.
    while (position < text.size() && position - from < 10 && text[position] >= '0' &&
           text[position] <= '9')
    {
        value = value * 10 + (text[position] - '0');
        ++position;
    }
    if (position == from || value <= 0 || value > 0x7FFFFFFF || position >= text.size() ||
        text[position] != terminator)
    {
        return false;
    }
    processId = value;
    afterId = position;
    return true;
}

bool ProcessIsGone(long processId)
{
    if (processId <= 0 || processId == static_cast<long>(getpid()))
    {
        return false;
    }
    // Signal 0 delivers nothing and only tests for existence. Any error but ESRCH, such as EPERM
    // for another user's process, means it is still there.
    return kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH;
}

void RemoveStaleTempFiles(const std::string& target)
{
    const std::string prefix = TempFilePrefix(NameOfPath(target));
    const int saved = errno;
    DIR* folder = opendir(FolderOfPath(target).c_str());
    if (folder == nullptr)
    {
        errno = saved;
        return;
    }
    while (const dirent* entry = readdir(folder))
    {
        const std::string name = entry->d_name;
        long processId = 0;
        size_t dot = 0;
        // For the target "a.txt" the prefix is ".a.txt.", and ".a.txt.1234.Ab3dE9" passes: the id
        // starts at 7, its dot is at 11, and 11 + 1 + 6 is the length 18. The file is removed only
        // if process 1234 is gone.
        if (name.compare(0, prefix.size(), prefix) != 0 ||
            !ParseProcessId(name, prefix.size(), '.', processId, dot) ||
            name.size() != dot + 1 + kRandomCharacters ||
            !std::all_of(name.begin() + static_cast<ptrdiff_t>(dot) + 1, name.end(),
                         IsRandomCharacter) ||
            !ProcessIsGone(processId))
        {
            continue;
        }
        struct stat status;
        if (fstatat(dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == geteuid())
        {
            unlinkat(dirfd(folder), entry->d_name, 0);
        }
    }
    closedir(folder);
    errno = saved;
}

int OpenTempBeside(const std::string& target, std::string& tempPath)
{
    RemoveStaleTempFiles(target);
    std::string pattern = FolderOfPath(target) + "/" + TempFilePrefix(NameOfPath(target)) +
                          std::to_string(getpid()) + "." + std::string(kRandomCharacters, 'X');
    // mkostemp writes the chosen characters over the X's, so it needs a writable, terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd >= 0)
    {
        tempPath.assign(buffer.data());
    }
    return fd;
}

void AbandonTempFile(int fd, const std::string& tempPath)
{
    // close and unlink may change errno; the caller should see the error that led here.
    const int saved = errno;
    if (fd >= 0)
    {
        close(fd);
    }
    unlink(tempPath.c_str());
    errno = saved;
}

bool CommitTempFile(int fd, const std::string& tempPath, const std::string& target, mode_t mode,
                    bool noReplace)
{
    // The data must reach the device before the rename, or a crash could leave the target's name
    // on an incomplete file.
    if (fchmod(fd, mode) != 0 || fsync(fd) != 0)
    {
        AbandonTempFile(fd, tempPath);
        return false;
    }
    if (close(fd) != 0)
    {
        AbandonTempFile(-1, tempPath);
        return false;
    }
    // link() fails on an existing name, so the no-replace form cannot overwrite a file that
    // appeared in the meantime.
    const int result = noReplace ? link(tempPath.c_str(), target.c_str())
                                 : rename(tempPath.c_str(), target.c_str());
    if (result != 0)
    {
        AbandonTempFile(-1, tempPath);
        return false;
    }
    // link() leaves the file with two names, so the temporary one is removed; a rename has already
    // taken it away.
    if (noReplace)
    {
        unlink(tempPath.c_str());
    }
    // The rename itself is durable only once the folder is flushed.
    FlushFolder(FolderOfPath(target));
    return true;
}

void FlushFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

mode_t DefaultFileMode()
{
    // umask() can only be read by setting it, which would briefly affect other threads, so the
    // value comes from /proc. A mask of 0027 gives mode 0640; if none can be read, 022 gives 0644.
    mode_t mask = 022;
    if (FILE* status = fopen("/proc/self/status", "re"))
    {
        char line[256];
        while (fgets(line, sizeof line, status) != nullptr)
        {
            if (strncmp(line, "Umask:", 6) == 0)
            {
                mask = static_cast<mode_t>(strtoul(line + 6, nullptr, 8));
                break;
            }
        }
        fclose(status);
    }
    return 0666 & ~mask;
}

} // namespace tarvio::win32
