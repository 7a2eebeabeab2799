#pragma once

// The fixed colours of the axis codes, shared by the rendering options and the model view,
// which each answer the foreground colour for any other code.

#include "appearance/CRenderingOptions.h"
#include "foundation/CColor.h"

#include <cstdint>

namespace orlend::appearance
{

// Red, green and blue for the x, y and z axes, magenta for the magenta codes; false for any
// other code.
inline bool GetFixedAxisColor(int32_t axis, utils::CColor& color)
{
    switch (axis)
    {
    case kAxisX:
        color = utils::CColor(255, 0, 0, 255);
        return true;
    case kAxisY:
        color = utils::CColor(0, 255, 0, 255);
        return true;
    case kAxisZ:
        color = utils::CColor(0, 0, 255, 255);
        return true;
    case kMagentaAxisX:
    case kMagentaAxisY:
    case kMagentaAxisZ:
        color = utils::CColor(255, 0, 255, 255);
        return true;
    default:
        return false;
    }
}

} // namespace orlend::appearance
