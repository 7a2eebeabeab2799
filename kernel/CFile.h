#pragma once

// A file of the object layer over an operating-system file descriptor. Open reports failure
// by its result and an optional exception object; every other operation throws a
// CFileException (as a pointer) with the Windows error code that stands for the system error.
//
// POSIX has no share modes: the sharing bits of the open flags are accepted but other opens
// of the same file are not kept out.

#include "foundation/orlend_ustring.h"
#include "kernel/CObject.h"

#include <cstdint>

namespace orlend::mfc
{

class CFileException;

class CFile : public CObject
{
    ORLEND_DECLARE_DYNAMIC(CFile)

public:
    // Open flags.
    enum OpenFlags : uint32_t
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
    };

    // Seek origins.
    enum SeekPosition : uint32_t
    {
        begin = 0,
        current = 1,
        end = 2,
    };

    // Commands of GetBufferPtr.
    enum BufferCommand : uint32_t
    {
        bufferRead = 0,
        bufferWrite = 1,
        bufferCommit = 2,
        bufferCheck = 3,
    };

    static constexpr int kInvalidHandle = -1;

    CFile() = default;
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual uint64_t GetPosition() const;
    // The file name of the path with its extension, and without it, split as every path of
    // the system is (GetFileNameFromPath).
    virtual utils::orlend_ustring GetFileName() const;
    virtual utils::orlend_ustring GetFileTitle() const;
    virtual utils::orlend_ustring GetFilePath() const;
    virtual void SetFilePath(const utils::orlend_ustring& path);
    // Stores the path, then opens. On failure fills error (when given) and returns false.
    [[nodiscard]] virtual bool Open(const utils::orlend_ustring& path, uint32_t flags,
                                    CFileException* error = nullptr);
    virtual uint64_t Seek(int64_t offset, uint32_t origin);
    // Remembers the position, seeks to the end and back.
    virtual uint64_t GetLength();
    // The number of bytes read: fewer than count only at the end of the file.
    virtual uint32_t Read(void* buffer, uint32_t count);
    virtual void Write(const void* data, uint32_t count);
    // Closes ignoring errors and forgets the path.
    virtual void Abort();
    // Asks the system to write the file's data to the device (write access only).
    virtual void Flush();
    virtual void Close();
    // Lends the file's own memory as an archive buffer; a file on disk answers 0.
    virtual uint32_t GetBufferPtr(uint32_t command, uint32_t count = 0, void** start = nullptr,
                                  void** end = nullptr);

    bool IsOpen() const { return m_hFile != kInvalidHandle; }
    int GetHandle() const { return m_hFile; }

    bool m_bCloseOnDelete = false;
    utils::orlend_ustring m_strFileName;
    int32_t m_openAccess = 0;
    int m_hFile = kInvalidHandle;

protected:
    // Opens the descriptor for path and flags; returns it, or -1 with errno set.
    static int OpenDescriptor(const char* path, uint32_t flags);
    // Fills an optional exception object from an errno value of an open of m_strFileName.
    void ReportOpenError(int errorNumber, CFileException* error) const;
    // Throws the file exception for errno with the file's path.
    [[noreturn]] void ThrowErrno(int errorNumber) const;
};

} // namespace orlend::mfc
