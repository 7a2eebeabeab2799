#pragma once

// The error codes of OpenGL initialisation and their texts. The GL view keeps the last code
// and shows its text when the set-up fails.

namespace orlend::render
{

enum GLContextError : int
{
    kGLErrorNone = 0,
    kGLErrorNoDC = 1,
    kGLErrorChoosePixelFormat = 2,
    kGLErrorSelectPixelFormat = 3,
    kGLErrorCreateContext = 4,
    kGLErrorMakeCurrent = 5,
    kGLErrorDeleteContext = 6,
    kGLErrorSwapBuffers = 7,
    kGLErrorCreatePalette = 8,
    kGLErrorOther = 9,
};

inline constexpr int kGLContextErrorCount = 10;

// The texts by code.
extern const char* const GLContextErrorText[kGLContextErrorCount];

// The text of a code; a code outside the table reads as the last entry (the empty text).
const char* GetGLContextErrorText(int code);

} // namespace orlend::render
