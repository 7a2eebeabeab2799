#pragma once

// Folders: creating chains, deleting and moving trees, walking, unique and temporary
// names, the special folders, the product's own folders and the install location.
//
// Walks and deletes examine entries without following symbolic links: a link is an
// entry of its own (deleted as a link, listed but never descended into), so they never
// leave the tree they were given and never loop. Special folders follow the XDG base
// directories (platform/win32/WinShell.h). Results are in the normal form of
// NormalizePath; failures are reported by the result.

#include "foundation/orlend_ustring.h"

#include <list>

namespace orlend::utils
{

// Makes the folder and every missing parent, outermost first. False for an empty path, a
// single relative name (it has no parent) or a chain that cannot be made.
[[nodiscard]] bool CreateDirectoryPath(const orlend_ustring& path);
// Deletes the folder; with recursive first everything inside it (read-only files too). A
// symbolic link given as the folder is removed as a link. True when no folder is left.
[[nodiscard]] bool DeleteFolder(const orlend_ustring& folder, bool recursive);
// Moves the folder to the destination, replacing a folder there. True when the source now
// stands at the destination; on failure an old destination folder is kept.
[[nodiscard]] bool MoveFolderReplacing(const orlend_ustring& source,
                                       const orlend_ustring& destination);
// Appends the folder's entries to the list in the file system's order. With recursive,
// subfolders are descended into (and not listed themselves).
void ListFolderEntries(const orlend_ustring& folder, std::list<orlend_ustring>& entries,
                       bool recursive);
// The first path, depth first, of an entry with the name in the folder or below it.
bool FindFileInFolderTree(const orlend_ustring& folder, const orlend_ustring& name,
                          orlend_ustring& found);
// The first existing path of a mount point of a network or CD file system followed by
// the relative path; empty when there is none.
orlend_ustring FindOnNetworkOrCdDrives(const orlend_ustring& relative);
// Makes a new folder named prefix + the local time ("%d%d%d%d%d%d" of year, month, day,
// hour, minute, second) in the parent; when that name is taken, digits 0, 1, 2... are
// appended in turn. The folder is made exclusively (a name that appears in the meantime
// is skipped, never reused). The prefix receives the path; true when it is a folder.
[[nodiscard]] bool CreateUniqueFolder(const orlend_ustring& parent, orlend_ustring& prefix);
// The user's temporary folder ($TMPDIR, default /tmp).
void GetTempFolderPath(orlend_ustring& folder);
// Creates a new, empty, private file in the folder, named from the first three units of
// the prefix and random characters, and replaces the prefix by its path (empty on failure).
void MakeTempFileName(const orlend_ustring& folder, orlend_ustring& prefix);

orlend_ustring GetUserProfileFolder();
orlend_ustring GetDocumentsFolder();
// Not normalised (the platform's own form).
orlend_ustring GetPicturesFolder();
orlend_ustring GetAppDataFolder();
orlend_ustring GetCommonAppDataFolder();
orlend_ustring GetFontsFolder();
// The program's folder "tarvio" below the user's state folder ($XDG_STATE_HOME when it is an
// absolute path, else ~/.local/state), made when missing; empty when it cannot be made.
orlend_ustring GetUserStateFolder();

// The product's folder "Tarvio/Tarvio 2016" below the application data (or the common
// application data), then the sub-path; made when missing. The path is returned even
// when making it fails.
orlend_ustring GetProductAppDataFolder(const orlend_ustring& subPath);
orlend_ustring GetProductCommonAppDataFolder(const orlend_ustring& subPath);
// The same paths without making anything (for searches that must not leave folders
// behind); empty when the base folder is unknown.
orlend_ustring GetProductAppDataPath(const orlend_ustring& subPath);
orlend_ustring GetProductCommonAppDataPath(const orlend_ustring& subPath);
// The install folder from the machine registry hive (which the build writes beside the
// program with the program's folder); empty without the key.
orlend_ustring GetInstallLocation();
// The "Sheetor" folder of the install location; empty without one.
orlend_ustring GetSheetorFolder();
// The absolute target of a shortcut (a symbolic link); empty when the path is none.
orlend_ustring ResolveShortcut(const orlend_ustring& path);

} // namespace orlend::utils
