#pragma once

// The library-wide registration of VLAttrs.

#include "platform/engine/VLAttrs/VLAttrsExport.h"

namespace Vor
{
// Called first by the registration of every class of the library: registers the rendering
// library's classes the attributes refer to, once.
VL_ATTRS_API void _libVLAttrs_Init();
// Registers every class of the library; a second call does nothing.
VL_ATTRS_API void libVLAttrs_arkRegister();
} // namespace Vor
