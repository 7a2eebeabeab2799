#pragma once

// The image on OpenGL.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlImage.h"

namespace Vor::Gfx
{

#define vlOglImage_FIELDS(X)                                                                       \
    X(ddsHeader, uint8_t[124], Core::vlStructMetaField, f->setStructSize(124);                     \
      f->setPersistent(false))

class VL_GFX_API vlOglImage : public vlMemoryImage
{
    VL_ENGINE_CLASS(vlOglImage)
    VL_ENGINE_CLASS_FIELDS
    VL_ENGINE_CLASS_USER_HOOK

    VL_GFX_FIELD_KEYS(vlOglImage)

    // Start and stop of the image-file libraries the OpenGL images load through; called when
    // the class registers and when the core shuts down.
    static void userArkRegister();
    static void userArkUnRegister();

protected:
    VL_GFX_FIELD_MEMBERS(vlOglImage)

private:
    static void _classDestructor();
};

} // namespace Vor::Gfx
