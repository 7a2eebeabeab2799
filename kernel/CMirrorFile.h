#pragma once

// A file opened for creating that writes into a temporary file beside its target and puts it
// in the target's place only when everything was written and closed without error. A failed
// write, flush or close, an Abort, or destroying the object without Close, removes the
// temporary file and leaves the file that was there before untouched.

#include "kernel/CFile.h"

namespace orlend::mfc
{

class CMirrorFile : public CFile
{
    ORLEND_DECLARE_DYNAMIC(CMirrorFile)

public:
    CMirrorFile() = default;
    ~CMirrorFile() override;

    // With modeCreate the data goes to a new temporary file in the target's folder
    // (OpenTempBeside); GetFilePath still answers the target. Without modeCreate, and for a
    // target that exists and is no regular file (a device, a pipe), it opens the file
    // itself, as CFile does.
    [[nodiscard]] bool Open(const utils::orlend_ustring& path, uint32_t flags,
                            CFileException* error = nullptr) override;
    void Write(const void* data, uint32_t count) override;
    void Flush() override;
    // Flushes and closes the temporary file, then renames it over the target. Any failure
    // throws a CFileException after the temporary file has been removed.
    void Close() override;
    // Closes ignoring errors and removes the temporary file.
    void Abort() override;

    utils::orlend_ustring m_strMirrorName;

private:
    void DiscardMirror();
    void RecordFailure(const CFileException& exception);

    // The first write or flush error, thrown again by Close so that a partial file is never
    // put in the target's place.
    int32_t m_failedCause = 0;
    int32_t m_failedOsError = -1;
};

} // namespace orlend::mfc
