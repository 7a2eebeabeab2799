#pragma once

// Whole-file reads of the image code with a size cap: image and SVG files come from model
// packages and other untrusted places, so a file is refused before anything is allocated
// when it is larger than the caller allows. Everything else about image files (extensions,
// existence, saving) goes through the foundation's path and file helpers.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <vector>

namespace orlend::imageutils
{

// The whole regular file in bytes. False (and bytes empty) when the file cannot be opened
// or read, is not a regular file, or is larger than maxBytes.
[[nodiscard]] bool ReadImageFileBytes(const orlend::utils::orlend_ustring& path, uint64_t maxBytes,
                                      std::vector<uint8_t>& bytes);

} // namespace orlend::imageutils
