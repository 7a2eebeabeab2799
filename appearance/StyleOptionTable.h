#pragma once

// The style items that mirror a rendering option: for each option id its value kind, how the
// value is taken from a set of rendering options and how it is handed back. Defaults, styles
// built from options, applying a style and tracking option changes all go through this one
// table, in ascending id.

#include "xml/XmlVariant.h"

#include <cstdint>
#include <span>

namespace orlend::appearance
{
class CRenderingOptions;
}

namespace orlend
{

// Option ids of the items without a rendering option.
inline constexpr int32_t kStyleNPREdge = 1013;
inline constexpr int32_t kStyleWatermarkList = 5001;
inline constexpr int32_t kStyleDrawSilhouettes = 1006;
inline constexpr int32_t kStyleEdgeDisplayMode = 1000;
inline constexpr int32_t kStyleEdgeType = 1001;
inline constexpr int32_t kStyleDisplayWatermarks = 5000;

// The thousands digit of an id: 1 edges, 2 faces, 4 background, 5 watermarks, 7 modelling
// colours and sections, 8 the pictures behind and in front of the model.
int32_t StyleOptionGroup(int32_t id);
bool IsStyleOptionInGroup(int32_t id, int32_t group);

struct StyleOptionEntry
{
    enum Kind
    {
        kBool,
        kInt,
        kColor,
        kDouble,
    };
    int32_t id;
    Kind kind;
    // The option's current value in the item's type.
    XmlVariant (*read)(const appearance::CRenderingOptions& options);
    // Hands the item's value (read by the kind) to the option's setter.
    void (*apply)(appearance::CRenderingOptions& options, const XmlVariant& value);
};

// The 46 items that mirror an option, in ascending id.
std::span<const StyleOptionEntry> GetStyleOptionTable();
// The entry of the id, null for 1013, 5001 and any id outside the table.
const StyleOptionEntry* FindStyleOption(int32_t id);

} // namespace orlend
