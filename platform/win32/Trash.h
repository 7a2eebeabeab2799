#pragma once

// Inside the layer only: the freedesktop.org trash and the removal of whole trees.

#include <string>

namespace tarvio::win32
{

// Moves the file, folder or link at path to the trash of its file system: the user's
// trash ($XDG_DATA_HOME/Trash) when it lies on the same one, else the .Trash-<uid> folder
// at the top of its mount. 0, or an errno value.
[[nodiscard]] int MoveToTrash(const std::string& path);

// Deletes path and, when it is a folder, everything below it; symbolic links are removed,
// never followed. 0, or an errno value.
[[nodiscard]] int RemoveTree(const std::string& path);

// Makes the folder and its missing parents (mode 0700 for the ones it makes); true when
// the folder exists afterwards.
[[nodiscard]] bool MakeFolders(const std::string& path, unsigned mode);

} // namespace tarvio::win32
