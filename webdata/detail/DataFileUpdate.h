#pragma once

// The steps of a data-file update after the download, and the test hooks of the data files'
// paths.

#include "foundation/orlend_ustring.h"

#include <optional>
#include <string>

namespace orlend::webdata::detail
{

// Whether a downloaded body is a data file: UTF-8 text holding "FILE_VERSION=" and
// "[METADATA]", no larger than kMaxDatFileDownloadBytes.
bool IsDatFileBody(const std::string& body);
// Writes the bytes to a new file beside the target and renames it over the target (the
// target's mode is kept); false, with the target as it was, on any failure.
bool ReplaceFileContents(const orlend::utils::orlend_ustring& path, const std::string& bytes);

// Paths that take the place of the searched ones while set (tests); nullopt searches again.
void SetTarvioDatPathOverride(const std::optional<orlend::utils::orlend_ustring>& path);
void SetI18nDatPathOverride(const std::optional<orlend::utils::orlend_ustring>& path);

} // namespace orlend::webdata::detail
