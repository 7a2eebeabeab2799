#pragma once

// The limits of the card behind the current GL context, asked in one place: the texture code
// of the model kernel and the view's drawing helper both take the card's texture size from
// here.

#include "platform/wgl/WglExport.h"

namespace orlend::wgl
{

// GL_MAX_TEXTURE_SIZE of the current context; 0 when the query fails (no context, a GL
// error, no positive answer). Errors pending before the query are cleared first, so that
// they are not taken for its own.
TARVIO_WGL_API int QueryMaxTextureSize();

} // namespace orlend::wgl
