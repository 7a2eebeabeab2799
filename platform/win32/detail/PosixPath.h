#pragma once

// Inside the layer only: the POSIX path of a wide Windows path. Backslashes become
// forward slashes, so Windows-style separators keep working.

#include "platform/win32/WideText.h"

#include <algorithm>
#include <string>

namespace tarvio::win32
{

inline std::string PosixPath(const WCHAR* name)
{
    std::string path = WideToUtf8(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace tarvio::win32
