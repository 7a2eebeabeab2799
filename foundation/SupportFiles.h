#pragma once

// Where the program's support files are found: beside the program, in the product's
// per-user and all-users data folders, in the folder above the program, and in the
// install location. Searching only looks; it never makes a folder.

#include "foundation/orlend_ustring.h"

namespace orlend::utils
{

// The first existing file or folder among, in this order: for each of the program folder,
// the per-user and the all-users product data folder, folder/name and then (when subfolder
// is not empty) folder/subfolder/name; the same below the program folder's parent; the same
// below the install location when there is one. Empty when none exists.
orlend_ustring FindSupportFile(const orlend_ustring& name, const orlend_ustring& subfolder);

// The relative folder inside the per-user (all-users) product data folder; whether it is an
// existing folder. Nothing is made.
[[nodiscard]] bool GetUserDataSubfolder(const orlend_ustring& relative, orlend_ustring& path);
[[nodiscard]] bool GetCommonDataSubfolder(const orlend_ustring& relative, orlend_ustring& path);
// The relative folder beside the program; whether it is an existing folder.
[[nodiscard]] bool GetProgramSubfolder(const orlend_ustring& relative, orlend_ustring& path);

// The folder of the running program's file; empty when it cannot be had.
orlend_ustring GetProgramFolder();

} // namespace orlend::utils
