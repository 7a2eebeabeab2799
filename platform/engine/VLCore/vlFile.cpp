/*
 * Wraps a C stream in an engine object that owns it and closes it on destruction or before another
 * open. Reads, writes and seeks check for a closed file first and report failure through their
 * result.
 */
#include "platform/engine/VLCore/vlFile.h"

#include "platform/engine/VLCore/vlArkRegister.h"

#include <cstring>
#include <limits>

namespace Vor::Core
{

VL_IMPLEMENT_ENGINE_CLASS(vlFile, vlObject, vlNoLibraryInit, nullptr, nullptr, nullptr)

vlFile::~vlFile()
{
    close();
}

bool vlFile::open(const char* name, const char* mode)
{
    // Closed before the arguments are checked, so a refused name or mode still leaves the previous
    // file closed.
    close();
    if (name == nullptr || *name == '\0' || mode == nullptr || *mode == '\0' ||
        std::strspn(mode, "rwab+") != std::strlen(mode))
        return false;
    _stream = std::fopen(name, mode);
    return _stream != nullptr;
}

void vlFile::close()
{
    if (_stream != nullptr)
    {
        std::fclose(_stream);
        _stream = nullptr;
    }
}

size_t vlFile::read(void* buffer, size_t elementSize, size_t count)
{
    if (_stream == nullptr || buffer == nullptr || elementSize == 0 ||
        count > std::numeric_limits<size_t>::max() / elementSize)
        return 0;
    return std::fread(buffer, elementSize, count, _stream);
}

size_t vlFile::write(const void* buffer, size_t elementSize, size_t count)
{
    if (_stream == nullptr || buffer == nullptr || elementSize == 0 ||
        count > std::numeric_limits<size_t>::max() / elementSize)
        return 0;
    return std::fwrite(buffer, elementSize, count, _stream);
}

int vlFile::seek(long offset, int origin)
{
    if (_stream == nullptr)
        return -1;
    static const int origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2)
        return -1;
    return std::fseek(_stream, offset, origins[origin]) == 0 ? 0 : -1;
}

long vlFile::tell() const
{
    return _stream != nullptr ? std::ftell(_stream) : -1;
}

// A closed file counts as ended. On an open one, feof turns true after a read has run into the
// end, not when the position merely reaches it.
bool vlFile::isEndOfFile() const
{
    return _stream == nullptr || std::feof(_stream) != 0;
}

bool vlFile::readLine(char* buffer)
{
    if (buffer == nullptr)
        return false;
    buffer[0] = '\0';
    if (_stream == nullptr || std::fgets(buffer, kMaxLineLength + 1, _stream) == nullptr)
        return false;
    size_t length = std::strlen(buffer);
    // The line feed goes first so that a carriage return before it becomes the last character:
    // "abc\r\n" ends as "abc". A blank line yields an empty text with true, unlike the end of the
    // file.
    if (length > 0 && buffer[length - 1] == '\n')
        buffer[--length] = '\0';
    if (length > 0 && buffer[length - 1] == '\r')
        buffer[--length] = '\0';
    return true;
}

} // namespace Vor::Core
