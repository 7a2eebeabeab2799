#pragma once

// The library object and the library-wide registration of VLGfx.
//
// createLibraryObject is the entry point the engine core's library loader looks up by its
// plain name: it hands out a vlLibrary whose registration callback registers every class of
// the library.

#include "gfx/VLGfxExport.h"
#include "platform/engine/VLCore/vlLibrary.h"
#include "platform/engine/VLCore/vlSmartPointer.h"

namespace Vor
{
VL_GFX_API void _libVLGfx_Init();
VL_GFX_API void libVLGfx_arkRegister();
} // namespace Vor

namespace Vor::Gfx
{
// Registers the core's and the math library's classes for engine files, then this library's.
VL_GFX_API void vlArkRegisterForVLBFiles();
} // namespace Vor::Gfx

extern "C" VL_GFX_API void
createLibraryObject(Vor::Core::vlSmartPointer<Vor::Core::vlLibrary>& library);
