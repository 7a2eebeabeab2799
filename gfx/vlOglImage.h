#pragma once

// The image on OpenGL.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlImage.h"

namespace Vor::Gfx
{

class VL_GFX_API vlOglImage : public vlMemoryImage
{
    VL_ENGINE_CLASS(vlOglImage)
    VL_ENGINE_CLASS_FIELDS
    VL_ENGINE_CLASS_USER_HOOK

    static Core::vlStructMetaField* k_ddsHeader;

    // Start and stop of the image-file libraries the OpenGL images load through; called when
    // the class registers and when the core shuts down.
    static void userArkRegister();
    static void userArkUnRegister();

protected:
    uint8_t _ddsHeader[124];

private:
    static void _classDestructor();
};

} // namespace Vor::Gfx
