#pragma once

// A font as the text-drawing and measuring code passes it around in place of a font entity:
// face name, weight, slant and size in points.

#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend::annotations
{

struct FontDescription
{
    utils::orlend_ustring faceName;
    uint8_t bold = 0;
    uint8_t italic = 0;
    // In typographic points; the drawing code puts the render size here.
    int32_t size = 0;

    bool operator==(const FontDescription& other) const = default;
};

} // namespace orlend::annotations
