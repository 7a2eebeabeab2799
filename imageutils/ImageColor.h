#pragma once

// The image code's colour is the program-wide colour type; this name keeps the image code's
// includes and spelling.

#include "foundation/CColor.h"

namespace orlend::imageutils
{

using orlend::utils::CColor;

} // namespace orlend::imageutils
