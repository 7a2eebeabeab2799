#pragma once

// The table of the 140 named colours: the CSS colour keywords, one entry per colour, names in
// upper camel case, sorted alphabetically ignoring case. The grey entries are spelt "Gray",
// except "LightGrey".

#include <cstdint>

namespace orlend::utils
{

struct NamedColor
{
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    const char* name;
};

inline constexpr int kNamedColorCount = 140;
extern const NamedColor kNamedColors[kNamedColorCount];

// 140.
int GetNamedColorCount();
// The name at the index; null when the index is above 139.
const char* GetNamedColorName(unsigned index);

} // namespace orlend::utils
