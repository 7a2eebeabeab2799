#pragma once

// The library-wide registration of VLSg.

#include "platform/engine/VLSg/VLSgExport.h"

namespace Vor
{
// Called first by the registration of every class of the library: registers the attribute
// library, once.
VL_SG_API void _libVLSg_Init();
// Registers every class of the library; a second call does nothing.
VL_SG_API void libVLSg_arkRegister();
} // namespace Vor
