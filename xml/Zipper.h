#pragma once

// Writing zip files from files and folders on disk (minizip over zlib). Entries are
// deflated with the library's default level; their names are UTF-8 with "/" separators,
// relative to the base folder when the file lies below it, never with a leading "/". Entries
// are marked as made on Unix with the file's mode (and the DOS read-only bit) in their
// attributes, and non-ASCII names carry the format's UTF-8 flag, so other tools list and
// extract them as they are. An entry carries the file's modification time in local time.
//
// A Zipper holds its zip open from Open to Close (or its destruction, which closes it);
// entries are written one at a time. Failures are reported by results; entries written
// before a failure stay in the zip. The zip is written where it is told: callers that
// replace a file write a temporary one beside it and rename it (DocumentPersister does).

#include "foundation/orlend_ustring.h"

#include <set>

namespace orlend::zip
{

class Zipper
{
public:
    using Exclusions = std::set<utils::orlend_ustring>;

    // Opens the zip as Open does.
    Zipper(const utils::orlend_ustring& zipPath, const utils::orlend_ustring& baseFolder,
           bool append);
    // The same with paths that are never added.
    Zipper(const utils::orlend_ustring& zipPath, const utils::orlend_ustring& baseFolder,
           bool append, const Exclusions& exclusions);
    Zipper(const Zipper&) = delete;
    Zipper& operator=(const Zipper&) = delete;
    virtual ~Zipper();

    // Closes an open zip, then opens the one at the path: extended when append is set and
    // something exists there, else created (replacing a file there). False for an empty path
    // or when the zip cannot be opened.
    [[nodiscard]] bool Open(const utils::orlend_ustring& zipPath,
                            const utils::orlend_ustring& baseFolder, bool append);
    // Writes the central directory and closes the zip; true when none was open.
    [[nodiscard]] bool Close();
    bool IsOpen() const { return m_zip != nullptr; }

    // A file is added with AddFile, a folder with every file below it (false when any of
    // them fails); anything else is ignored with true.
    [[nodiscard]] bool AddPath(const utils::orlend_ustring& path, bool keepFolders);
    // Adds the file as one entry: with keepFolders its path below the base folder (or its
    // whole path without the leading "/" when it does not lie below it; the comparison
    // counts letter case), else its file name alone. An excluded path is skipped with true.
    // False when no zip is open, the file cannot be read or the zip cannot be written.
    [[nodiscard]] bool AddFile(const utils::orlend_ustring& path, bool keepFolders);
    // Whether the exclusions hold the path (compared normalised, ignoring letter case).
    bool IsExcluded(const utils::orlend_ustring& path) const;

private:
    utils::orlend_ustring m_zipPath;
    // Normalised and ending in "/", or empty.
    utils::orlend_ustring m_baseFolder;
    void* m_zip = nullptr;
    Exclusions m_exclusions;
};

// Writes the file or folder at the path into the zip named by the path with ".zip"
// appended; false when the zip cannot be opened, else the result of AddPath.
[[nodiscard]] bool ZipPathToArchive(const utils::orlend_ustring& path,
                                    const utils::orlend_ustring& baseFolder, bool append,
                                    bool keepFolders);

} // namespace orlend::zip
