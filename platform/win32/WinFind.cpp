/*
 * Lists folders through search handles. FindFirstFileW splits the pattern into a folder and a last
 * part; without wildcards it looks up that one name, otherwise it opens the folder and delivers
 * the first match. FindNextFileW goes on from the place the handle's directory stream has reached,
 * so the order is that of readdir and nothing is sorted. Both ways fill the record through
 * FillFindData.
 */
#include "platform/win32/WinFind.h"

#include "platform/win32/AtomicReplace.h"
#include "platform/win32/PosixError.h"
#include "platform/win32/detail/PosixFile.h"
#include "platform/win32/detail/PosixPath.h"

#include <dirent.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tarvio::win32
{
namespace
{

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ULL;

// Counts in 100-nanosecond ticks and splits them into low and high halves. Times before 1970 come
// out right through unsigned wraparound: -1 second gives 116444735990000000.
FILETIME ToFileTime(const struct timespec& time)
{
    const uint64_t ticks = kFileTimeOf1970 + static_cast<uint64_t>(time.tv_sec) * 10000000ULL +
                           static_cast<uint64_t>(time.tv_nsec) / 100;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Fills data for the entry at path with the given name; false when it cannot be examined
// or the name does not fit.
bool FillFindData(const std::string& path, const std::string& name, WIN32_FIND_DATAW* data)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
    {
        return false;
    }
    const std::u16string wide = Utf8ToWide(name);
    // A name of MAX_PATH units would leave no place for the terminator, which comes from zeroing
    // the record below.
    if (wide.size() >= MAX_PATH)
    {
        return false;
    }
    *data = {};
    data->dwFileAttributes = AttributesOf(path, status);
    // struct stat has no birth time, so the status-change time stands in; a chmod moves it.
    data->ftCreationTime = ToFileTime(status.st_ctim);
    data->ftLastAccessTime = ToFileTime(status.st_atim);
    data->ftLastWriteTime = ToFileTime(status.st_mtim);
    // Folders and links report a size of 0.
    const uint64_t size = S_ISREG(status.st_mode) ? static_cast<uint64_t>(status.st_size) : 0;
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    std::copy(wide.begin(), wide.end(), data->cFileName);
    return true;
}

// Owns the directory stream, whose position is the state of the search. A null stream makes a
// search with nothing more to deliver.
class FindHandle : public KernelObject
{
public:
    FindHandle(DIR* folder, std::string folderPath, std::string pattern)
        : m_folder(folder), m_folderPath(std::move(folderPath)), m_pattern(std::move(pattern))
    {
    }
    ~FindHandle() override
    {
        if (m_folder != nullptr)
        {
            closedir(m_folder);
        }
    }

    // The next matching entry; false at the end.
    bool Next(WIN32_FIND_DATAW* data)
    {
        if (m_folder == nullptr)
        {
            return false;
        }
        while (const dirent* entry = readdir(m_folder))
        {
            const std::string name = entry->d_name;
            // Case is ignored. Without FNM_PERIOD a leading dot needs no literal match, so "*"
            // also yields "." and "..".
            if (fnmatch(m_pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
            {
                continue;
            }
            // An entry deleted since readdir returned it, or one whose name is too long, is passed
            // over and the search goes on.
            if (FillFindData(m_folderPath + "/" + name, name, data))
            {
                return true;
            }
        }
        return false;
    }

private:
    DIR* m_folder;
    std::string m_folderPath;
    std::string m_pattern;
};

// A handle that has already delivered its one entry.
class SingleFindHandle : public FindHandle
{
public:
    SingleFindHandle() : FindHandle(nullptr, {}, {}) {}
};

} // namespace
} // namespace tarvio::win32

using namespace tarvio::win32;

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data)
{
    std::string path = PosixPath(pattern);
    if (path.empty() || data == nullptr)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const size_t slash = path.find_last_of('/');
    const std::string folder = FolderOfPath(path);
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.find_first_of("*?") == std::string::npos)
    {
        if (last.empty() || !FillFindData(path, last, data))
        {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        return static_cast<KernelObject*>(new SingleFindHandle());
    }
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
    {
        // A missing folder gives a different code from a folder without a match, which ends in
        // ERROR_FILE_NOT_FOUND.
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                         : ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // Windows matches "*.*" against every name, dotted or not.
    auto* search = new FindHandle(listing, folder, last == "*.*" ? "*" : last);
    if (!search->Next(data))
    {
        // No handle has been given out yet, so the object is deleted directly, which closes the
        // folder.
        delete search;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return static_cast<KernelObject*>(search);
}

BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data)
{
    // As with file handles, the two special values are sorted out before the cast, and a handle
    // that is no search becomes null.
    auto* handle = search == nullptr || search == INVALID_HANDLE_VALUE
                       ? nullptr
                       : dynamic_cast<FindHandle*>(static_cast<KernelObject*>(search));
    if (handle == nullptr || data == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!handle->Next(data))
    {
        // This is the normal end of a listing; callers tell it from a real failure by the code.
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE search)
{
    // Searches are kernel objects like open files, so the common close call takes them.
    return CloseHandle(search);
}
