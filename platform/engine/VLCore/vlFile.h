#pragma once

// vlFile: a file of the engine, opened by a UTF-8 path with a C mode ("rb", "wb", ...). Reads
// and writes move whole elements and report how many moved; a failed or partial transfer
// shows in that count, never as undefined data.

#include "platform/engine/VLCore/vlObject.h"

#include <cstdio>
#include <string>

namespace Vor::Core
{

class VL_CORE_API vlFile : public vlObject
{
    VL_ENGINE_CLASS(vlFile)

    // Longest line readLine delivers (the rest of a longer line comes with the next call).
    static constexpr int kMaxLineLength = 255;

    ~vlFile() override;

    // Opens (closing what was open); true when opened. The mode is a C mode made of the
    // letters r, w, a, b and +; anything else is refused.
    bool open(const char* name, const char* mode);
    // The file's own name, for callers that open it by the name it carries.
    void setName(const char* name) { _name = name != nullptr ? name : ""; }
    const char* getName() const { return _name.c_str(); }
    bool open(const char* mode) { return open(_name.c_str(), mode); }
    bool isOpen() const { return _stream != nullptr; }
    void close();
    // Pushes buffered writes to the system; false when they could not be written.
    bool flush()
    {
        return _stream != nullptr && std::fflush(_stream) == 0 && !std::ferror(_stream);
    }

    // Elements read or written (0 when the file is not open or the sizes overflow).
    size_t read(void* buffer, size_t elementSize, size_t count);
    size_t write(const void* buffer, size_t elementSize, size_t count);
    // origin 0: from the start, 1: from the current position, 2: from the end; 0 on success.
    int seek(long offset, int origin);
    long tell() const;
    bool isEndOfFile() const;
    // Reads the next line without its line end (CR LF or LF) into buffer, at most
    // kMaxLineLength characters and a terminating zero (buffer holds kMaxLineLength + 1);
    // true while a line was read.
    bool readLine(char* buffer);

private:
    std::FILE* _stream = nullptr;
    std::string _name;
};

} // namespace Vor::Core
