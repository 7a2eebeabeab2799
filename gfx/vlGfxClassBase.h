#pragma once

// What every engine class header of the rendering library needs: the engine core's objects,
// meta fields and class functions, the math types, the library's enumerations and the
// forward declarations of the classes referred to by pointer.

#include "gfx/VLGfxExport.h"
#include "gfx/vlGfxEnums.h"
#include "gfx/vlGfxForward.h"
#include "gfx/vlPlainAllocators.h"
#include "platform/engine/VLCore/vlArrayMetaFields.h"
#include "platform/engine/VLCore/vlClassMacros.h"
#include "platform/engine/VLCore/vlDataList.h"
#include "platform/engine/VLCore/vlObject.h"
#include "platform/engine/VLCore/vlObjectList.h"
#include "platform/engine/VLCore/vlRefMetaFields.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "platform/engine/VLMath/vlMathMetaFields.h"
#include "platform/engine/VLMath/vlMatrix44f.h"

#include <cstdint>

namespace Vor
{
// Registers the eight context extension classes, once; every class of the library calls it
// before its own registration completes.
VL_GFX_API void _libVLGfx_Init();
// Registers every class of the library.
VL_GFX_API void libVLGfx_arkRegister();
} // namespace Vor
