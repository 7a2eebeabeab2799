#pragma once

// Writes a whole file so that it is never seen half-written: the bytes go to a new private
// file beside the target, are flushed to the disk and renamed over the target. On failure the
// target is as it was, the temporary file is gone and errno tells why.

#include <string>

namespace orlend::xmldetail
{

bool ReplaceFileContents(const std::string& path, const std::string& bytes);

} // namespace orlend::xmldetail
