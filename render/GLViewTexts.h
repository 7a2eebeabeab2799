#pragma once

// The localised messages of the GL view that other parts of the view show too.

#include "foundation/orlend_ustring.h"

namespace orlend::render
{

// The warning about a display of 16 bits per pixel.
utils::orlend_ustring SixteenBitWarningText();

} // namespace orlend::render
