#pragma once

// Readers of the head of a model file that build no model: the file's GUID, its thumbnail
// with the description, a summary (name, description, tags, length unit and the second
// picture) and the ModelMetadata record. They read the file's top level in the model's own
// order and stop once they have what they need; they share the process-wide active version
// map with the model's read and leave it null.
//
// Results (int32):
//   ReadFileGuid: 0 read; 2 not a model file. The FromFile form also: 1 the file does not
//     open; 3 the read failed (the GUID is then null).
//   ReadThumbnail: 0 read; 2 not a model file, a newer version map, or a thumbnail without
//     image data; 3 the file has no thumbnail (model version below 4). ReadFileSummary: 0
//     read; 2 as for the thumbnail, a model version below 21, or a second picture without
//     image data. The FromFile forms also: 1 the file does not open; 4 the read failed (no
//     picture is returned).
// Pictures handed back belong to the caller.

#include "foundation/GuidValue.h"
#include "foundation/orlend_ustring.h"
#include "model/ModelMetadata.h"

#include <cstdint>
#include <memory>

class CDib;

namespace orlend::mfc
{
class CArchive;
}

namespace orlend::model
{

int32_t ReadFileGuid(mfc::CArchive& archive, utils::GuidValue& guid);
int32_t ReadFileGuidFromFile(const utils::orlend_ustring& path, utils::GuidValue& guid);

int32_t ReadThumbnail(mfc::CArchive& archive, CDib*& picture, utils::orlend_ustring& description);
int32_t ReadThumbnailFromFile(const utils::orlend_ustring& path, CDib*& picture,
                              utils::orlend_ustring& description);

// The length unit is "Inches", "Feet", "Millimeter", "Centimeter" or "Meter" (untranslated)
// and stays as it was for another unit value; texts the file lacks stay as they were.
int32_t ReadFileSummary(mfc::CArchive& archive, CDib*& picture, utils::orlend_ustring& name,
                        utils::orlend_ustring& description, utils::orlend_ustring& tags,
                        utils::orlend_ustring& lengthUnit);
int32_t ReadFileSummaryFromFile(const utils::orlend_ustring& path, CDib*& picture,
                                utils::orlend_ustring& name, utils::orlend_ustring& description,
                                utils::orlend_ustring& tags, utils::orlend_ustring& lengthUnit);

// Null for a file that is not a model, has a newer version map, does not open or fails to
// read.
std::unique_ptr<ModelMetadata> ReadModelMetadata(mfc::CArchive& archive);
std::unique_ptr<ModelMetadata> ReadModelMetadataFromFile(const utils::orlend_ustring& path);

} // namespace orlend::model
