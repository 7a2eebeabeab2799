#pragma once

// Writes a whole file so that it is never seen half-written, through the platform's atomic
// replacement (a private file beside the target, flushed, renamed over it). A replaced file
// keeps its mode; a new one gets the default mode. On failure the target is as it was, the
// temporary file is gone and errno tells why.

#include <string>

namespace orlend::xmldetail
{

[[nodiscard]] bool ReplaceFileContents(const std::string& path, const std::string& bytes);

// The mode a file written at the path gets: that of the file there, else the default.
unsigned ModeForReplacing(const std::string& path);

} // namespace orlend::xmldetail
