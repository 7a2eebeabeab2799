#pragma once

// Image utilities: the abstract converter (created as its OpenGL class) and loaders.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlObject.h"

namespace Vor::Gfx
{

class VL_GFX_API vlImageUtils : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlImageUtils)
};

class VL_GFX_API vlImageConvert : public vlImageUtils
{
    VL_ENGINE_ABSTRACT_CLASS(vlImageConvert)
    VL_ENGINE_CLASS_FIELDS
};

class VL_GFX_API vlImageLoader : public vlImageUtils
{
    VL_ENGINE_ABSTRACT_CLASS(vlImageLoader)
};

} // namespace Vor::Gfx
