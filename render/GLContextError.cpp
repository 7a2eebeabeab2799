/*
 * Looks up the text of an OpenGL set-up error in a table whose order must follow the
 * GLContextError values; negative or too large codes share the entry of kGLErrorOther.
 */
#include "render/GLContextError.h"

namespace orlend::render
{

const char* const GLContextErrorText[kGLContextErrorCount] = {
    "No Error",
    "Unable to get a DC",
    "ChoosePixelFormat failed",
    "SelectPixelFormat failed",
    "wglCreateContext failed",
    "wglMakeCurrent failed",
    "wglDeleteContext failed",
    "SwapBuffers failed",
    "CreatePalette failed",
    "",
};

const char* GetGLContextErrorText(int code)
{
    if (code < 0 || code >= kGLContextErrorCount)
    {
        return GLContextErrorText[kGLErrorOther];
    }
    return GLContextErrorText[code];
}

} // namespace orlend::render
