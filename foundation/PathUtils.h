#pragma once

// Paths and URLs as text: the normal form, joins, extensions, comparison, unique and
// temporary names, and copying a folder's files.
//
// The normal form has forward slashes, no doubled separators in the body and no trailing
// slash (except directly behind a colon, as in "C:/", and the root "/" itself); characters
// that Windows forbids in names become '_'. Windows-style paths with drive letters and
// backslashes stay understood, since stored model files carry them. URLs (http, https,
// file, smb) keep their body as it is. The operations return texts and never fail; a
// path that cannot be built is the empty text.

#include "foundation/orlend_ustring.h"

struct _stat64i32;

namespace orlend::utils
{

orlend_ustring NormalizePath(const orlend_ustring& path);
// Folder and relative path joined with exactly one slash, normalised; an empty folder
// gives the relative path.
orlend_ustring AppendPathComponent(const orlend_ustring& folder, const orlend_ustring& relative);
// The path, "." unless the extension starts with one, and the extension; an empty
// extension changes nothing.
orlend_ustring AddFileExtension(const orlend_ustring& path, const orlend_ustring& extension);
// The text behind the last '.' of the file name (of the normal form); empty when none.
orlend_ustring GetFileExtension(const orlend_ustring& path);
// The path cut before the last '.' of its file name; unchanged when there is none or the
// path ends in a separator.
orlend_ustring RemoveFileExtension(const orlend_ustring& path);
// CompareNoCase of the two normal forms: -1, 0 or 1.
int ComparePathsNoCase(const orlend_ustring& left, const orlend_ustring& right);
// False for a path from the root ("/..."), with a drive (":/" or ":\") or a network share
// ("\\").
bool IsRelativePath(const orlend_ustring& path);
orlend_ustring ToWindowsSeparators(const orlend_ustring& path);
// The runtime library's status of the path; false for an empty path or a failed call.
[[nodiscard]] bool StatPath(const orlend_ustring& path, struct _stat64i32& status);

// A path in the folder that does not exist yet: name.ext, else name(2).ext, name(3).ext
// and so on. Nothing is created, so use it only where nobody else can make files (a
// private folder); temporary files come from MakeTempFilePath.
orlend_ustring MakeUniquePath(const orlend_ustring& folder, const orlend_ustring& name,
                              const orlend_ustring& extension);
// Creates a new, empty, private (mode 0600) file in the user's temporary folder, named
// from the name, six random characters and the extension, and returns its path; the
// caller writes or replaces it. Empty when no file could be made.
orlend_ustring MakeTempFilePath(const orlend_ustring& name, const orlend_ustring& extension);

// Copies every file below the source folder (into subfolders too with recursive) to the
// same relative place below the destination, making folders as needed. True when every
// copy succeeded; a failed copy does not stop the others.
[[nodiscard]] bool CopyFolderFiles(const orlend_ustring& source, const orlend_ustring& destination,
                                   bool failIfExists, bool recursive);

} // namespace orlend::utils
