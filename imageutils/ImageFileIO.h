#pragma once

// File helpers of the image code: the extension of a path, whole-file reads with a size cap,
// and whole-file writes that replace the target only once the new bytes are on disk.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <vector>

namespace orlend::imageutils
{

// The text behind the last '.' of the path when it lies in the file name (after the last '/'
// or '\\'); empty otherwise.
orlend::utils::orlend_ustring ImagePathExtension(const orlend::utils::orlend_ustring& path);
bool ImageFileExists(const orlend::utils::orlend_ustring& path);
// False when the file cannot be read or is larger than maxBytes.
bool ReadImageFileBytes(const orlend::utils::orlend_ustring& path, uint64_t maxBytes,
                        std::vector<uint8_t>& bytes);
// Writes a temporary file beside the target, flushes it to disk and renames it over the
// target; on failure the target is left as it was.
bool WriteImageFileBytes(const orlend::utils::orlend_ustring& path, const uint8_t* bytes,
                         size_t length);

} // namespace orlend::imageutils
