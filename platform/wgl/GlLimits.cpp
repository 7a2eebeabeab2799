#include "platform/wgl/GlLimits.h"

#include <GL/gl.h>

namespace orlend::wgl
{

int QueryMaxTextureSize()
{
    // Without a context glGetError answers GL_INVALID_OPERATION for ever on some drivers;
    // the drain stops after a few.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    GLint size = -1;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    if (glGetError() != GL_NO_ERROR || size <= 0)
    {
        return 0;
    }
    return size;
}

} // namespace orlend::wgl
