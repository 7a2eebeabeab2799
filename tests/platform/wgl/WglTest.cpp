// The WGL layer on the test display: pixel formats of a window, contexts drawing into it,
// format queries without a context, pbuffers, sharing, the swap interval, the one display
// mode and window text. What was drawn is checked by reading pixels back.

#include "platform/wgl/OffscreenGL.h"
#include "tests/support/GlTestWindow.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstring>
#include <string>

namespace
{

// Exercises the WGL calls against a live window: a test picks or queries pixel formats, makes
// contexts current, clears to a known colour and reads the pixels back. The framework builds a new
// fixture for each test, so each starts with its own window_, which matters because a window
// accepts a pixel format only once. The order that the drawing tests keep is format, context, make
// current, then release and delete.
class Wgl : public ::testing::Test
{
protected:
    // A skip here keeps the test body from running, so the bodies can use window_.dc() without
    // testing for an open window.
    void SetUp() override
    {
        if (!window_.isOpen())
            GTEST_SKIP() << "no X display (the tests run under xvfb-run)";
    }
    // Runs even when a failed ASSERT has left the body early, so a context still current on the
    // thread does not carry over into the next test. It also comes before window_ is destroyed.
    void TearDown() override { wglMakeCurrent(nullptr, nullptr); }

    // A double-buffered, accelerated format of the window chosen the Windows way.
    int chooseFormat()
    {
        // Fields not set below stay zero and so ask for nothing in particular.
        PIXELFORMATDESCRIPTOR wanted = {};
        wanted.nSize = sizeof(wanted);
        wanted.nVersion = 1;
        wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        wanted.iPixelType = PFD_TYPE_RGBA;
        wanted.cColorBits = 24;
        wanted.cDepthBits = 24;
        // Formats count from 1 and 0 means that nothing was found. Callers that do not check for 0
        // rely on their ASSERT around SetPixelFormat to stop the test.
        return ChoosePixelFormat(window_.dc(), &wanted);
    }

    GlTestWindow window_;
};

TEST_F(Wgl, WindowFormatsAreNumberedFromOneAndDescribed)
{
    // With a null descriptor the call only reports the highest format number, which is also the
    // count because numbering starts at 1.
    const int count = DescribePixelFormat(window_.dc(), 0, 0, nullptr);
    ASSERT_GT(count, 0);
    int doubleBuffered = 0;
    for (int i = 1; i <= count; ++i)
    {
        PIXELFORMATDESCRIPTOR pfd;
        // Success returns the count again, not the index, so the result is compared with count for
        // each i.
        ASSERT_EQ(DescribePixelFormat(window_.dc(), i, sizeof(pfd), &pfd), count);
        EXPECT_TRUE(pfd.dwFlags & PFD_SUPPORT_OPENGL);
        // Alpha bits stay out of the sum: a format with 8 bits each of red, green, blue and alpha
        // reports 24, not 32.
        EXPECT_EQ(pfd.cColorBits, pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits);
        if ((pfd.dwFlags & PFD_DOUBLEBUFFER) && !(pfd.dwFlags & PFD_GENERIC_FORMAT))
            ++doubleBuffered;
    }
    EXPECT_GT(doubleBuffered, 0) << "the software renderer's configs are not slow ones";
    PIXELFORMATDESCRIPTOR pfd;
    // The two numbers just outside the range fail. Index 0 gave the count above only because no
    // descriptor was asked for; with one it is an invalid format.
    EXPECT_EQ(DescribePixelFormat(window_.dc(), count + 1, sizeof(pfd), &pfd), 0);
    EXPECT_EQ(DescribePixelFormat(window_.dc(), 0, sizeof(pfd), &pfd), 0);
}

TEST_F(Wgl, ContextOnTheWindowDrawsAndSwaps)
{
    const int format = chooseFormat();
    ASSERT_GT(format, 0);
    // Zero means that no format is set yet, the state SetPixelFormat needs in order to succeed.
    EXPECT_EQ(GetPixelFormat(window_.dc()), 0);
    ASSERT_TRUE(SetPixelFormat(window_.dc(), format, nullptr));
    EXPECT_FALSE(SetPixelFormat(window_.dc(), format, nullptr)) << "a window's format is set once";
    EXPECT_EQ(GetPixelFormat(window_.dc()), format);
    HGLRC context = wglCreateContext(window_.dc());
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(window_.dc(), context));
    EXPECT_EQ(wglGetCurrentContext(), context);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Read from the GL buffer: on the shared display another test's window may cover the
    // screen's pixels of this one.
    unsigned char pixel[4] = {};
    // Read before the swap, because the back buffer's content is not guaranteed once SwapBuffers
    // has run.
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255) << "the context draws into the window's buffer";
    EXPECT_EQ(pixel[1], 0);
    EXPECT_TRUE(SwapBuffers(window_.dc()));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(wglDeleteContext(context));
    // The handle value is now stale, so both this call and the make-current after it must
    // recognise that and return false.
    EXPECT_FALSE(wglDeleteContext(context)) << "a deleted context is no longer a handle";
    EXPECT_FALSE(wglMakeCurrent(window_.dc(), context));
}

// A window context and an off-screen (EGL) context cannot both be current on a thread: each
// one made current releases the other, and each keeps what it drew.
TEST_F(Wgl, WindowAndOffScreenContextsTakeTurns)
{
    ASSERT_TRUE(SetPixelFormat(window_.dc(), chooseFormat(), nullptr));
    HGLRC context = wglCreateContext(window_.dc());
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(window_.dc(), context));
    // The window is cleared to red and the off-screen buffer to green, so a single pixel tells
    // which of the two a read came from.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    HOFFSCREENGL offscreen = tarvio::wgl::CreatePbufferGLContext(16, 16, 24, 8, 24, 8);
    ASSERT_NE(offscreen, nullptr);
    ASSERT_TRUE(tarvio::wgl::MakeOffscreenGLContextCurrent(offscreen));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    EXPECT_EQ(tarvio::wgl::GetCurrentOffscreenGLContext(), offscreen);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);

    ASSERT_TRUE(wglMakeCurrent(window_.dc(), context));
    EXPECT_EQ(tarvio::wgl::GetCurrentOffscreenGLContext(), nullptr);
    // Nothing was drawn since the switch, so red here must date from the first clear. The point
    // (10, 10) also lies inside the 16 by 16 off-screen buffer, where a wrongly bound read would
    // give red 0 and green 255.
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255) << "the window keeps its own picture";
    EXPECT_EQ(pixel[1], 0);
    EXPECT_TRUE(tarvio::wgl::DeleteOffscreenGLContext(offscreen));
    EXPECT_FALSE(tarvio::wgl::DeleteOffscreenGLContext(offscreen)) << "no longer a handle";
    EXPECT_EQ(wglGetCurrentContext(), context) << "deleting another context leaves this one";
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(wglDeleteContext(context));
}

TEST_F(Wgl, ForeignHandlesAreRefused)
{
    // The address is real memory but not a device context, so this covers more than a null check:
    // the layer has to tell its own handles from other pointers.
    HDC foreign = reinterpret_cast<HDC>(&window_);
    EXPECT_EQ(DescribePixelFormat(foreign, 0, 0, nullptr), 0);
    EXPECT_FALSE(SetPixelFormat(foreign, 1, nullptr));
    EXPECT_EQ(wglCreateContext(foreign), nullptr);
    EXPECT_FALSE(SwapBuffers(nullptr));
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(&window_)), nullptr);
    EXPECT_EQ(wglGetExtensionsStringARB(foreign), nullptr);
}

TEST_F(Wgl, ExtensionStringAndEntryPoints)
{
    const char* extensions = wglGetExtensionsStringARB(window_.dc());
    ASSERT_NE(extensions, nullptr);
    const std::string text = extensions;
    // The trailing space makes the search match a whole name, not the start of a longer one. It
    // works for the last name too because the string must end in a space, as checked below.
    EXPECT_NE(text.find("WGL_ARB_pixel_format "), std::string::npos);
    EXPECT_NE(text.find("WGL_ARB_pbuffer "), std::string::npos);
    EXPECT_EQ(text.find("WGL_ARB_render_texture"), std::string::npos);
    EXPECT_EQ(text.back(), ' ');
    EXPECT_NE(wglGetProcAddress("wglChoosePixelFormatARB"), nullptr);
    EXPECT_EQ(wglGetProcAddress("wglBindTexImageARB"), nullptr) << "no render-to-texture";
    EXPECT_EQ(wglGetProcAddress("wglNoSuchFunction"), nullptr);
    // Swap control depends on the server, so the test does not demand it; it demands that the
    // extension string and the entry point agree.
    const bool swapControl = text.find("WGL_EXT_swap_control ") != std::string::npos;
    EXPECT_EQ(wglGetProcAddress("wglSwapIntervalEXT") != nullptr, swapControl);
}

TEST_F(Wgl, FormatQueriesNeedNoContext)
{
    ASSERT_EQ(wglGetCurrentContext(), nullptr);
    // Attribute and value pairs, closed by a 0. The depth value is a minimum, so 24 bits also
    // satisfies 16, while the two flags must match exactly; the checks in the loop differ
    // accordingly.
    const int wanted[] = {
        WGL_DRAW_TO_WINDOW_ARB, 1, WGL_DOUBLE_BUFFER_ARB, 1, WGL_DEPTH_BITS_ARB, 16, 0};
    int formats[64];
    UINT count = 0;
    ASSERT_TRUE(wglChoosePixelFormatARB(window_.dc(), wanted, nullptr, 64, formats, &count));
    ASSERT_GT(count, 0u);
    for (UINT i = 0; i < count; ++i)
    {
        const int asked[] = {WGL_DOUBLE_BUFFER_ARB, WGL_DEPTH_BITS_ARB, WGL_DRAW_TO_WINDOW_ARB};
        int values[3] = {};
        ASSERT_TRUE(wglGetPixelFormatAttribivARB(window_.dc(), formats[i], 0, 3, asked, values));
        EXPECT_EQ(values[0], 1);
        EXPECT_GE(values[1], 16);
        EXPECT_EQ(values[2], 1);
    }
    const int numberOf = WGL_NUMBER_PIXEL_FORMATS_ARB;
    int number = 0;
    // The number of formats belongs to no single format, so format 0 is accepted for this
    // attribute.
    ASSERT_TRUE(wglGetPixelFormatAttribivARB(window_.dc(), 0, 0, 1, &numberOf, &number));
    EXPECT_EQ(number, DescribePixelFormat(window_.dc(), 0, 0, nullptr));
    UINT one = 0;
    // The same search with room for one result reports 1 even if more formats match. The loop
    // above depends on the same limit to stay within its 64 entries.
    ASSERT_TRUE(wglChoosePixelFormatARB(window_.dc(), wanted, nullptr, 1, formats, &one));
    EXPECT_EQ(one, 1u) << "at most the asked number of formats";
}

TEST_F(Wgl, SwapMethodIsDescribedAndSearched)
{
    // The descriptor's swap flags and the ARB attribute tell the same method, and a search
    // for a method finds only formats of that method.
    const int count = DescribePixelFormat(window_.dc(), 0, 0, nullptr);
    int copying = 0;
    for (int i = 1; i <= count; ++i)
    {
        PIXELFORMATDESCRIPTOR pfd;
        ASSERT_NE(DescribePixelFormat(window_.dc(), i, sizeof(pfd), &pfd), 0);
        const int asked = WGL_SWAP_METHOD_ARB;
        int method = 0;
        ASSERT_TRUE(wglGetPixelFormatAttribivARB(window_.dc(), i, 0, 1, &asked, &method));
        // Both comparisons work in two directions: the flag is set exactly when the method
        // matches. For an undefined method both sides are false, so neither flag may be set.
        EXPECT_EQ((pfd.dwFlags & PFD_SWAP_COPY) != 0, method == WGL_SWAP_COPY_ARB) << i;
        EXPECT_EQ((pfd.dwFlags & PFD_SWAP_EXCHANGE) != 0, method == WGL_SWAP_EXCHANGE_ARB) << i;
        EXPECT_FALSE((pfd.dwFlags & PFD_SWAP_COPY) && (pfd.dwFlags & PFD_SWAP_EXCHANGE));
        copying += method == WGL_SWAP_COPY_ARB;
    }
    EXPECT_GT(copying, 0) << "the server offers copying configs (GLX_OML_swap_method)";
    for (int method : {WGL_SWAP_COPY_ARB, WGL_SWAP_EXCHANGE_ARB, WGL_SWAP_UNDEFINED_ARB})
    {
        const int wanted[] = {WGL_DRAW_TO_WINDOW_ARB, 1, WGL_SWAP_METHOD_ARB, method, 0};
        int formats[512];
        UINT found = 0;
        // The search must succeed even if no format has the method; found is then 0 and the loop
        // checks nothing.
        ASSERT_TRUE(wglChoosePixelFormatARB(window_.dc(), wanted, nullptr, 512, formats, &found));
        for (UINT i = 0; i < found; ++i)
        {
            const int asked = WGL_SWAP_METHOD_ARB;
            int value = 0;
            ASSERT_TRUE(
                wglGetPixelFormatAttribivARB(window_.dc(), formats[i], 0, 1, &asked, &value));
            EXPECT_EQ(value, method);
        }
    }
}

TEST_F(Wgl, DeviceCapsOfAWindow)
{
    EXPECT_EQ(GetDeviceCaps(window_.dc(), BITSPIXEL), 24) << "the depth of the window's visual";
    EXPECT_EQ(GetDeviceCaps(window_.dc(), LOGPIXELSX), 96) << "the headless display hook";
    EXPECT_EQ(GetDeviceCaps(window_.dc(), LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(window_.dc(), 0), 0);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
    // Gives an address that is not null and not a device context, the case that the null check
    // above does not cover.
    static char foreign;
    EXPECT_EQ(GetDeviceCaps(reinterpret_cast<HDC>(&foreign), LOGPIXELSX), 0);
}

TEST_F(Wgl, PbufferDrawsOffScreen)
{
    // Asks for a single-buffered format, so the clear and the read below use the same buffer
    // without a swap.
    const int wanted[] = {
        WGL_DRAW_TO_PBUFFER_ARB, 1, WGL_RED_BITS_ARB, 8, WGL_DOUBLE_BUFFER_ARB, 0, 0};
    int format = 0;
    UINT count = 0;
    ASSERT_TRUE(wglChoosePixelFormatARB(window_.dc(), wanted, nullptr, 1, &format, &count));
    ASSERT_EQ(count, 1u);
    HPBUFFERARB pbuffer = wglCreatePbufferARB(window_.dc(), format, 16, 8, nullptr);
    ASSERT_NE(pbuffer, nullptr);
    // The start values differ from the expected 16, 8 and 0, so a query that returned true without
    // writing its result would still fail the test.
    int width = 0, height = 0, lost = 1;
    EXPECT_TRUE(wglQueryPbufferARB(pbuffer, WGL_PBUFFER_WIDTH_ARB, &width));
    EXPECT_TRUE(wglQueryPbufferARB(pbuffer, WGL_PBUFFER_HEIGHT_ARB, &height));
    EXPECT_TRUE(wglQueryPbufferARB(pbuffer, WGL_PBUFFER_LOST_ARB, &lost));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 8);
    EXPECT_EQ(lost, 0);
    HDC dc = wglGetPbufferDCARB(pbuffer);
    ASSERT_NE(dc, nullptr);
    // The pbuffer's device context already carries the format given at creation, which is why
    // wglCreateContext follows without a SetPixelFormat.
    EXPECT_EQ(GetPixelFormat(dc), format);
    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    // Taken down in reverse order of creation: the context is released and deleted, then the
    // device context is given back, and the pbuffer goes last.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    EXPECT_EQ(wglReleasePbufferDCARB(pbuffer, dc), 1);
    EXPECT_TRUE(wglDestroyPbufferARB(pbuffer));
    EXPECT_FALSE(wglDestroyPbufferARB(pbuffer));
}

TEST_F(Wgl, SharingJoinsOnlyAContextNeverCurrent)
{
    ASSERT_TRUE(SetPixelFormat(window_.dc(), chooseFormat(), nullptr));
    HGLRC main = wglCreateContext(window_.dc());
    HGLRC joined = wglCreateContext(window_.dc());
    HGLRC late = wglCreateContext(window_.dc());
    ASSERT_TRUE(main && joined && late);
    // Neither context has been current yet, which is what lets the second one join.
    EXPECT_TRUE(wglShareLists(main, joined));
    ASSERT_TRUE(wglMakeCurrent(window_.dc(), main));
    // The list is made after the sharing call, so the test shows that later objects are shared as
    // well, not just those that existed at the time.
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glEndList();
    ASSERT_TRUE(wglMakeCurrent(window_.dc(), joined));
    EXPECT_TRUE(glIsList(list)) << "the display list is shared";
    // Being made current once is all that sets this context apart from the joined one, so it alone
    // explains the refusal below.
    ASSERT_TRUE(wglMakeCurrent(window_.dc(), late));
    EXPECT_FALSE(wglShareLists(main, late)) << "a context that was current cannot join";
    wglMakeCurrent(nullptr, nullptr);
    for (HGLRC context : {main, joined, late})
        wglDeleteContext(context);
}

TEST_F(Wgl, SwapIntervalFollowsTheServersSwapControl)
{
    ASSERT_TRUE(SetPixelFormat(window_.dc(), chooseFormat(), nullptr));
    HGLRC context = wglCreateContext(window_.dc());
    ASSERT_TRUE(wglMakeCurrent(window_.dc(), context));
    const bool swapControl = std::strstr(wglGetExtensionsStringEXT(), "WGL_EXT_swap_control ");
    // An interval of 1 is accepted exactly when the extension is listed, while a negative one is
    // refused either way.
    EXPECT_EQ(wglSwapIntervalEXT(1) == TRUE, swapControl);
    EXPECT_FALSE(wglSwapIntervalEXT(-1));
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
}

TEST_F(Wgl, OneDisplayModeAndChangesRefused)
{
    DEVMODEA mode = {};
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    DEVMODEA first = {};
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 0, &first));
    EXPECT_EQ(first.dmPelsWidth, mode.dmPelsWidth);
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 1, &first)) << "there is one mode";
    EXPECT_GT(mode.dmPelsWidth, 0u);
    EXPECT_GT(mode.dmBitsPerPel, 0u);
    // Asking for the mode already in force changes nothing and so succeeds. Half its width, for
    // example 640 for 1280, is not the one mode on offer and is refused.
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    DEVMODEA other = mode;
    other.dmPelsWidth = mode.dmPelsWidth / 2;
    EXPECT_EQ(ChangeDisplaySettingsA(&other, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    // A null mode asks for the default settings, which are still in force.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
}

// The text is read back from the shared screen: no other test's window may cover it, so
// this suite takes the display's lock with the other tests that show windows.
using WglScreen = Wgl;

TEST_F(WglScreen, WindowTextInYellow)
{
    // The pixels come from the screen and not from a GL buffer, so the window has to lie on top.
    window_.raise();
    // A COLORREF holds blue, green, red from high byte to low, so 0x0000FFFF is full red and
    // green: yellow. The same colour is 0xFFFF00 in the red-first order that pixelAt is compared
    // with. The call returns the previous colour, here black.
    EXPECT_EQ(SetTextColor(window_.dc(), 0x0000FFFF), 0u);
    EXPECT_EQ(SetBkMode(window_.dc(), TRANSPARENT), OPAQUE);
    const char text[] = "##########";
    ASSERT_TRUE(ExtTextOutA(window_.dc(), 0, 0, 0, nullptr, text, 10, nullptr));
    // Counts exact yellow in a 60 by 16 area, 960 pixels. The low threshold of 20 leaves room for
    // differences in font and glyph shape.
    int yellow = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x)
            yellow += window_.pixelAt(x, y) == 0xFFFF00ul;
    EXPECT_GT(yellow, 20) << "the text's pixels";
}

} // namespace
