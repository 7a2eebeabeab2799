#pragma once

// The check behind the texture decoder's fuzz target and its corpus replay: any bytes taken as
// a model's texture picture (a record of encoded bytes, its type by content) decode or fail
// along every way the program decodes one (whole, fitted into a box, decoded into a box, the
// header read), and a decoded picture has sides within the caps and every pixel readable. The
// image library must be started.

#include <cstddef>
#include <cstdint>

namespace imageutils_tests
{

// False when an invariant broke.
bool CheckTextureInput(const uint8_t* data, size_t size);

} // namespace imageutils_tests
