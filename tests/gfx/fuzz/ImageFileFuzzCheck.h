#pragma once

// The check behind the image-file reader's fuzz target and its corpus replay: any bytes
// loaded as an image file (by content, and as a TGA file by its name) load or fail; a loaded
// image has sides in range and every byte of its stated size readable, a failed load leaves
// no data, and the level count and level loads of the same bytes behave alike. The engine
// core must be started.

#include <cstddef>
#include <cstdint>

namespace gfx_tests
{

// False when an invariant broke.
bool CheckImageFileInput(const uint8_t* data, size_t size);

} // namespace gfx_tests
