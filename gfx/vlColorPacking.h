#pragma once

// Packed colours of the render context: red in the low byte, then green, blue, and alpha in
// the high byte; float colours hold the same components in [0, 1].

#include "platform/engine/VLMath/vlVec4f.h"

#include <algorithm>
#include <cstdint>

namespace Vor::Gfx
{

inline uint32_t vlPackColor(const Math::vlVec4f& color)
{
    // Rounded to the nearest byte, so a packed colour unpacks and packs to itself.
    const auto byte = [](float value)
    { return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(color[0]) | byte(color[1]) << 8 | byte(color[2]) << 16 | byte(color[3]) << 24;
}

inline Math::vlVec4f vlUnpackColor(uint32_t color)
{
    return Math::vlVec4f(static_cast<float>(color & 0xFF) / 255.0f,
                         static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                         static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                         static_cast<float>(color >> 24) / 255.0f);
}

} // namespace Vor::Gfx
