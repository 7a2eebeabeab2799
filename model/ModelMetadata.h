#pragma once

// What a model file tells about itself without loading the model: its two stored pictures
// and the texts and flags of its "ModelProperties" dictionary, with the translated name of
// its length unit. Read by ReadModelMetadata; the record owns its pictures.

#include "foundation/orlend_ustring.h"
#include "imageutils/ImageRep.h"

#include <memory>

namespace orlend::model
{

class ModelMetadata
{
public:
    ModelMetadata() = default;
    ModelMetadata(const ModelMetadata&) = delete;
    ModelMetadata& operator=(const ModelMetadata&) = delete;
    virtual ~ModelMetadata() = default;

    // The first stored picture, and the second one (files of model version 21 and later);
    // null when the file holds none with image data.
    std::unique_ptr<imageutils::ImageRep> m_thumbnail;
    std::unique_ptr<imageutils::ImageRep> m_secondPicture;
    utils::orlend_ustring m_name;
    utils::orlend_ustring m_description;
    // "Inches", "Feet", "Millimeters", "Centimeters" or "Meters", translated.
    utils::orlend_ustring m_units;
    utils::orlend_ustring m_tags;
    // The contributors, last first, joined by the translation of " }, ".
    utils::orlend_ustring m_contributors;
    bool m_isDynamic = false;
    bool m_isClassified = false;
};

} // namespace orlend::model
