#pragma once

// Picture paths as the model file keeps them and as the program holds them. The file keeps
// the Windows text form: a picture inside the model's folder is written as ".\" and the rest
// with backslashes, others as they are. In memory paths are native, with "/".
//
// The path of the model file being read or written (the current archive path) is set by the
// model for the duration of the read or write and is empty otherwise; without it, paths pass
// unchanged both ways.

#include "foundation/orlend_ustring.h"

namespace orlend::appearance
{

const utils::orlend_ustring& GetCurrentArchivePath();
void SetCurrentArchivePath(const utils::orlend_ustring& path);

// Sets the current archive path for its scope and empties it on every exit.
class CurrentArchivePathScope
{
public:
    explicit CurrentArchivePathScope(const utils::orlend_ustring& path)
    {
        SetCurrentArchivePath(path);
    }
    ~CurrentArchivePathScope() { SetCurrentArchivePath({}); }
    CurrentArchivePathScope(const CurrentArchivePathScope&) = delete;
    CurrentArchivePathScope& operator=(const CurrentArchivePathScope&) = delete;
};

// The stored form of a path for a model file at modelFilePath: ".\" and the rest with
// backslashes when the path lies in the model's folder or below it (compared
// case-sensitively, a drive letter in either case), else the path unchanged.
utils::orlend_ustring ToStoredPath(const utils::orlend_ustring& path,
                                   const utils::orlend_ustring& modelFilePath);

// The path a stored path names for a model file at modelFilePath. ".\" paths resolve below
// the model's folder; ".." parts may climb inside the rest but never above that folder.
// Other paths are taken with "/" for their backslashes. False, with path empty, for a path
// that climbs out of the folder or holds a NUL character.
bool FromStoredPath(const utils::orlend_ustring& stored, const utils::orlend_ustring& modelFilePath,
                    utils::orlend_ustring& path);

} // namespace orlend::appearance
