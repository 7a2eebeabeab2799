#pragma once

// Files: tests and times, deleting, moving, copying, reading and writing whole files,
// streams, and the parts of a path.
//
// Paths are texts with either separator. Results built here are in the normal form of
// NormalizePath. Failures are reported by the result (false, null, an empty text or a
// Windows error code); nothing throws. The read-only state of a file is its owner-write
// bit, whoever runs the program.
//
// Replacing a file never loses it: WriteWholeFile, MoveFileReplacing and the copies write
// or move into place in one rename, so on failure the old file is still there.

#include "foundation/DateTime.h"
#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <cstdio>

namespace orlend::utils
{

// Whether the path names anything (following links); false for an empty path.
bool FileExists(const orlend_ustring& path);
bool IsFile(const orlend_ustring& path);
bool IsDirectory(const orlend_ustring& path);
// The owner-read and owner-write bits.
bool IsReadable(const orlend_ustring& path);
bool IsWritable(const orlend_ustring& path);
// The current time when the path is empty or cannot be examined.
DateTime GetFileModificationTime(const orlend_ustring& path);
// The file system's birth time where it keeps one, else the last status change.
DateTime GetFileCreationTime(const orlend_ustring& path);

// False when the path is not an existing file; else clears (or sets) the read-only state.
[[nodiscard]] bool MakeWritable(const orlend_ustring& path);
[[nodiscard]] bool MakeReadOnly(const orlend_ustring& path);
// Deletes a file (or a symbolic link, never what it points to), clearing its read-only
// state first. 0 when no file is left, else the Windows error code.
int DeleteFileAt(const orlend_ustring& path);
// Moves a file or folder to the trash; 0 or an error code.
int MoveToRecycleBin(const orlend_ustring& path);
// Moves an existing file over the destination (across file systems by copy and delete).
// True on success; on failure both files stay as they were.
[[nodiscard]] bool MoveFileReplacing(const orlend_ustring& source,
                                     const orlend_ustring& destination);
// Moves the file to the same name with the given extension ("." added unless given).
[[nodiscard]] bool ChangeFileExtension(const orlend_ustring& path, const orlend_ustring& extension);
// Copies a file, first making the destination's folder chain when it is missing.
[[nodiscard]] bool CopyFileCreatingFolder(const orlend_ustring& source,
                                          const orlend_ustring& destination, bool failIfExists);

// Replaces the file with the bytes: written to a temporary file in the same folder,
// flushed and renamed over it (a read-only file is replaced too). A device or other
// non-regular file is written in place. True when every byte reached the file; on failure
// the old file is untouched.
[[nodiscard]] bool WriteWholeFile(const void* bytes, uint32_t count, const orlend_ustring& path);
// The whole file in an array from new[] (free with delete[]), with a zero byte after the
// data; byteCount receives the size. Null when the file cannot be opened or read.
uint8_t* ReadWholeFile(const orlend_ustring& path, uint32_t* byteCount = nullptr);
// A runtime-library stream ("rb", "wb", "rt"...; reading without 'b' drops the carriage
// return before each line feed); null when either text is empty or the open fails.
FILE* OpenFileStream(const orlend_ustring& path, const orlend_ustring& mode);
// The UTF-8 form into the buffer: its length when it fits with its terminator, else the
// first size - 1 bytes are stored, terminated, and the negated full length returned.
int CopyToUtf8Buffer(const orlend_ustring& text, char* buffer, int size);

// Parts of a path, split like the runtime library's path splitter; a part longer than
// 255 units (2 for the drive) makes every part empty.
orlend_ustring GetPathDrive(const orlend_ustring& path);
orlend_ustring GetPathDirectory(const orlend_ustring& path);
// Drive and folder part: "C:/a/b.txt" gives "C:/a", "C:/b.txt" gives "C:/", "b.txt" "".
orlend_ustring GetFolderFromPath(const orlend_ustring& path);
orlend_ustring GetFileNameFromPath(const orlend_ustring& path, bool withExtension);
// The extension with its dot (".txt"); empty when there is none.
orlend_ustring GetPathExtension(const orlend_ustring& path);

} // namespace orlend::utils
