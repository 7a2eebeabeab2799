/*
 * Carries the runtime library's wide file calls to POSIX by turning their paths into names with
 * PosixPath; the path splitter works on the UTF-16 text alone and touches no file. Failures come
 * back as -1 with errno, or as the error number itself from the calls ending in _s. A stream
 * opened for reading as text is a second FILE laid over the real one: its reads and its close go
 * through callbacks that share one TextReader.
 */
#include "platform/win32/WinCrt.h"

#include "platform/win32/detail/PosixPath.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tarvio::win32
{
namespace
{

// The reading side of a text-mode stream: the file's bytes with every carriage return
// that comes directly before a line feed taken out.
struct TextReader
{
    FILE* file;
    // A carriage return at the end of one read waits for the next byte.
    bool pendingReturn = false;
};

// Refills the text stream for stdio. A carriage return is held in pendingReturn, across calls if
// need be, until the next byte shows whether a line feed follows: "a\r\nb" gives "a\nb", and
// "\r\r\n" gives "\r\n". Returning 0 would mean the end of the file, so the loop reads on after
// holding one back.
ssize_t ReadText(void* cookie, char* buffer, size_t size)
{
    auto* reader = static_cast<TextReader*>(cookie);
    size_t out = 0;
    while (out < size)
    {
        const int c = getc(reader->file);
        if (c == EOF)
        {
            if (reader->pendingReturn)
            {
                buffer[out++] = '\r';
                reader->pendingReturn = false;
            }
            break;
        }
        if (reader->pendingReturn)
        {
            reader->pendingReturn = false;
            if (c != '\n')
            {
                buffer[out++] = '\r';
                // The held return took the last free place, so c goes back to the stream for the
                // next call; ungetc guarantees one such byte.
                if (out == size)
                {
                    ungetc(c, reader->file);
                    break;
                }
            }
        }
        if (c == '\r')
        {
            reader->pendingReturn = true;
            continue;
        }
        buffer[out++] = static_cast<char>(c);
    }
    // Bytes read before an error are delivered first; the error is reported by a call that has
    // none to give.
    if (out == 0 && ferror(reader->file))
    {
        return -1;
    }
    return static_cast<ssize_t>(out);
}

// Runs when the outer stream is closed, and is what frees the real file and the reader after a
// successful open.
int CloseText(void* cookie)
{
    auto* reader = static_cast<TextReader*>(cookie);
    const int result = fclose(reader->file);
    delete reader;
    return result;
}

} // namespace
} // namespace tarvio::win32

using namespace tarvio::win32;

int _wstat64i32(const WCHAR* path, struct _stat64i32* status)
{
    const std::string name = PosixPath(path);
    struct statx extended;
    if (name.empty() || status == nullptr)
    {
        errno = ENOENT;
        return -1;
    }
    if (statx(AT_FDCWD, name.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &extended) != 0)
    {
        return -1;
    }
    *status = {};
    status->st_mode = static_cast<unsigned short>(extended.stx_mode);
    status->st_nlink = static_cast<short>(extended.stx_nlink);
    // Without the clamp a 3 GiB file (3221225472 bytes) would turn into -1073741824.
    status->st_size = extended.stx_size > static_cast<uint64_t>(INT32_MAX)
                          ? INT32_MAX
                          : static_cast<int32_t>(extended.stx_size);
    status->st_atim = {extended.stx_atime.tv_sec, extended.stx_atime.tv_nsec};
    status->st_mtim = {extended.stx_mtime.tv_sec, extended.stx_mtime.tv_nsec};
    // stx_mask tells which fields were filled in, so stx_btime counts only when its bit is set.
    const statx_timestamp& created =
        (extended.stx_mask & STATX_BTIME) != 0 ? extended.stx_btime : extended.stx_ctime;
    status->st_ctim = {created.tv_sec, created.tv_nsec};
    return 0;
}

int _wfopen_s(FILE** stream, const WCHAR* path, const WCHAR* mode)
{
    if (stream == nullptr)
    {
        return EINVAL;
    }
    *stream = nullptr;
    const std::string name = PosixPath(path);
    std::string flags = WideToUtf8(mode);
    // Options after a comma (ccs=...) have no meaning here.
    flags = flags.substr(0, flags.find(','));
    if (name.empty() || flags.empty())
    {
        return EINVAL;
    }
    const bool binary = flags.find('b') != std::string::npos;
    const bool readOnly = flags[0] == 'r' && flags.find('+') == std::string::npos;
    std::string posixFlags;
    // Keeps the letters fopen knows; 't' falls out because text mode is decided above. "rt,
    // ccs=UTF-8" was cut to "rt", becomes "r" here and reaches fopen as "re", where 'e' asks for
    // close-on-exec.
    for (char c : flags)
    {
        if (c == 'r' || c == 'w' || c == 'a' || c == '+' || c == 'b' || c == 'x')
        {
            posixFlags += c;
        }
    }
    posixFlags += 'e';
    FILE* file = fopen(name.c_str(), posixFlags.c_str());
    if (file == nullptr)
    {
        return errno;
    }
    if (binary || !readOnly)
    {
        *stream = file;
        return 0;
    }
    auto* reader = new TextReader{file};
    cookie_io_functions_t functions = {ReadText, nullptr, nullptr, CloseText};
    FILE* text = fopencookie(reader, "r", functions);
    if (text == nullptr)
    {
        // CloseText is not in charge until fopencookie succeeds, so both are released here; errno
        // is kept first because fclose may change it.
        const int error = errno;
        fclose(file);
        delete reader;
        return error;
    }
    *stream = text;
    return 0;
}

int _wmkdir(const WCHAR* path)
{
    return mkdir(PosixPath(path).c_str(), 0777);
}

int _wrmdir(const WCHAR* path)
{
    return rmdir(PosixPath(path).c_str());
}

int _wrename(const WCHAR* from, const WCHAR* to)
{
    const std::string source = PosixPath(from);
    const std::string target = PosixPath(to);
    struct stat status;
    // rename() would silently replace an existing file, so the target is looked up first. lstat
    // also finds a link that points nowhere.
    if (lstat(target.c_str(), &status) == 0)
    {
        errno = EACCES;
        return -1;
    }
    return rename(source.c_str(), target.c_str());
}

int _wremove(const WCHAR* path)
{
    return unlink(PosixPath(path).c_str());
}

int _wsplitpath_s(const WCHAR* path, WCHAR* drive, size_t driveSize, WCHAR* folder,
                  size_t folderSize, WCHAR* name, size_t nameSize, WCHAR* extension,
                  size_t extensionSize)
{
    struct Part
    {
        WCHAR* buffer;
        size_t size;
    };
    Part parts[4] = {
        {drive, driveSize}, {folder, folderSize}, {name, nameSize}, {extension, extensionSize}};
    for (const Part& part : parts)
    {
        // A buffer and its size must be given together; a given buffer then has room for at least
        // the terminator written below.
        if ((part.buffer == nullptr) != (part.size == 0))
        {
            return EINVAL;
        }
        if (part.buffer != nullptr)
        {
            part.buffer[0] = 0;
        }
    }
    if (path == nullptr)
    {
        return EINVAL;
    }
    const std::u16string text = path;
    size_t position = 0;
    std::u16string pieces[4];
    if (text.size() >= 2 && text[1] == u':')
    {
        pieces[0] = text.substr(0, 2);
        position = 2;
    }
    const size_t lastSeparator = text.find_last_of(u"/\\");
    // In "/:x" the first two units count as the drive and the separator lies inside them; the
    // length 0 + 1 - 2 would wrap around.
    if (lastSeparator != std::u16string::npos && lastSeparator >= position)
    {
        pieces[1] = text.substr(position, lastSeparator + 1 - position);
        position = lastSeparator + 1;
    }
    const std::u16string rest = text.substr(position);
    // Searching after the last separator keeps dots in folder names out: "C:\v1.2\a.tar.gz" gives
    // "C:", "\v1.2\", "a.tar" and ".gz". A name such as ".profile" is all extension.
    const size_t dot = rest.find_last_of(u'.');
    pieces[2] = dot == std::u16string::npos ? rest : rest.substr(0, dot);
    pieces[3] = dot == std::u16string::npos ? std::u16string() : rest.substr(dot);
    for (int i = 0; i < 4; ++i)
    {
        // Equal sizes fail too, since the terminator needs a place: "C:" takes 3 units. The check
        // covers the four parts before the first is copied.
        if (parts[i].buffer != nullptr && pieces[i].size() >= parts[i].size)
        {
            for (const Part& part : parts)
            {
                if (part.buffer != nullptr)
                {
                    part.buffer[0] = 0;
                }
            }
            return ERANGE;
        }
    }
    for (int i = 0; i < 4; ++i)
    {
        if (parts[i].buffer != nullptr)
        {
            std::copy(pieces[i].begin(), pieces[i].end(), parts[i].buffer);
            parts[i].buffer[pieces[i].size()] = 0;
        }
    }
    return 0;
}
