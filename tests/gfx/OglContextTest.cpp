// The OpenGL context on a window of the test display: opening with a created and an adopted
// GL context, the refusal without a current context, extension flags against the driver's
// own tokens, texture stages and their settings, framebuffer objects without their entry
// points, capabilities, the swap interval, destinations cleared and read back, the clamped
// viewport and scissor, driver identity and the frame-rate text. Drawn results are read back.

#include "gfx/vlImage.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlDriverDatabase.h"
#include "tests/support/OglContextTestSupport.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <sstream>

using namespace Vor::Gfx;
using Vor::Core::kFailure;
using Vor::Core::kSuccess;

namespace
{

// Splitting at whitespace gives whole names, so a lookup cannot mistake a longer name that merely
// contains the one asked for. A context must be current: without one glGetString returns null, and
// the stream's string would be built from a null pointer.
std::set<std::string> glTokens()
{
    std::set<std::string> tokens;
    std::istringstream words(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    for (std::string word; words >> word;)
        tokens.insert(word);
    return tokens;
}

// The format given is only what the image holds before a copy. The first test passes L_8 and finds
// RGB_888_24 afterwards, because the copy sets the format itself.
Vor::Core::vlSmartPointer<vlImage> newImage(VL_GFX_TEXTURE_FORMAT format)
{
    Vor::Core::vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
    image->setPixelFormat(format);
    return image;
}

// The hardware's texture-unit count as open takes it: the larger query, at most 8.
int hardwareStages()
{
    // Both counts start at 1 because a GL query that fails leaves its argument untouched, so a
    // limit the driver does not know counts as one unit.
    GLint image = 1;
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &image);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // With 16 image units and 4 fixed-function units the larger is 16, and the cap makes it 8;
    // with 2 and 4 the result is 4.
    return std::min(std::max(image, units), 8);
}

using OglContext = OglContextTest;

TEST_F(OglContext, CreatedContextOpensAndDrawsIntoTheWindow)
{
    // The assertion ends the test on failure, since the raw GL queries below need the context that
    // open leaves current on this thread.
    ASSERT_EQ(openOnWindow(), kSuccess);
    ASSERT_NE(context().getNativeRenderContextHandle(), nullptr);
    EXPECT_EQ(wglGetCurrentContext(), context().getNativeRenderContextHandle());
    EXPECT_GT(GetPixelFormat(window_.dc()), 0) << "open chose and set the window's format";
    const int window = context().getCurrentRenderDestination();
    // The bound is 15 and not 24 so that a display format with 5 bits for each of red, green and
    // blue passes as well.
    EXPECT_GE(context().getColorBitsPerPixel(window), 15) << "bits read from the set format";

    // GL returns x, y, width and height in this order, so elements 2 and 3 hold the size. No
    // viewport was set by the test; the values are those in force right after open.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], window_.width());
    EXPECT_EQ(viewport[3], window_.height());

    // Pure red shows the channel order in the bytes read back: RGB gives 255 first, while BGR
    // would give 0.
    context().setClearColor(Vor::Math::vlVec4f(1, 0, 0, 1));
    context().clearRenderDestination(VL_GFX_RENDER_BUFFER_BITS_COLOR);
    // The image starts with a one-channel format on purpose, so the RGB format checked below can
    // only have come from the copy.
    auto image = newImage(VL_GFX_TEXTURE_FORMAT_L_8);
    ASSERT_TRUE(context().copyRenderDestinationToMemory(window, image.get(), 0, 0, 4, 2));
    EXPECT_EQ(image->getPixelFormat(), VL_GFX_TEXTURE_FORMAT_RGB_888_24);
    EXPECT_EQ(image->getComponentOrder(), VL_GFX_IMAGE_ORDER_OGL);
    ASSERT_EQ(image->getWidth(), 4);
    const auto* pixels = static_cast<const unsigned char*>(image->getData());
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    // The 4 by 2 rectangle holds eight pixels of three bytes. Pixel 7 starts at byte 21, so this
    // is byte 23, the blue of the last pixel and the end of the 24 bytes.
    EXPECT_EQ(pixels[3 * 7 + 2], 0) << "the last pixel of the tight rows";
    // The rectangle covers columns 60 to 67, so the refusal depends on a test window narrower than
    // 68 pixels. A wider window would need larger numbers here.
    EXPECT_FALSE(context().copyRenderDestinationToMemory(window, image.get(), 60, 0, 8, 1))
        << "a rectangle past the destination";
}

// Walks the whole flag table and compares each named flag with the driver's own list in both
// directions: a flag set without its token fails just as a token without its flag does.
TEST_F(OglContext, ExtensionFlagsAreTheDriversWholeTokens)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    const std::set<std::string> tokens = glTokens();
    const GL_Ext& ext = *context().glExt();
    for (int flag = 0; flag < GL_Ext::kFlagCount; ++flag)
    {
        const char* name = GL_Ext::nameOf(flag);
        // A flag without a name has nothing to look up. The framebuffer object flag is left to the
        // capability check after the loop, since that flag also depends on entry points and not on
        // the token alone.
        if (name == nullptr || flag == GL_Ext::flagOf("GL_EXT_framebuffer_object"))
            continue;
        bool expected = tokens.count(name) != 0;
        // Either of two tokens is enough for buffer objects, so the second name widens the
        // expectation already formed from the first.
        if (flag == GL_Ext::flagOf("GL_ARB_vertex_buffer_object"))
            expected = expected || tokens.count("GL_OES_vertex_buffer_object") != 0;
        // Here the other name replaces the expectation instead of widening it: the flag follows
        // the OES token alone, even if a driver listed the flag's own name.
        if (flag == GL_Ext::flagOf("GL_EXT_texture_compression_etc"))
            expected = tokens.count("GL_OES_compressed_ETC1_RGB8_texture") != 0;
        EXPECT_EQ(ext.has(flag), expected) << name;
    }
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_FRAMEBUFFER_OBJECT_SUPPORTED),
              tokens.count("GL_EXT_framebuffer_object") != 0 ? 1 : 0);
}

// Compares the reported capabilities with values asked from GL directly, and with constants where
// the context is expected to answer the same number on every driver.
TEST_F(OglContext, CapabilitiesFromTheDriver)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    GLint lights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    GLint planes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_MAX_LIGHTS), lights);
    // The static count is capped at 64 while the capability passes the driver's number on. A
    // driver with 8 lights gives 8 for both; one with 128 would give 128 above and 64 here.
    EXPECT_EQ(Context::getMaxLightCount(), std::min(lights, 64));
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_MAX_CLIP_PLANES), planes);
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES), hardwareStages());
    // This and the three checks after it expect fixed numbers and ask GL nothing, so a different
    // driver or screen must not change them.
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_MAX_SIZE_X), 1600);
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_MAX_DEPTH_BITS), 32);
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_MAX_STENCIL_BITS), 0);
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_MAX_VERTEX_STREAM), 1);
    // Without the extension this query is an error that leaves the variable at 1. The value is
    // therefore used only inside the condition below.
    GLfloat anisotropy = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    if (context().glExt()->has("GL_EXT_texture_filter_anisotropic"))
    {
        // The limit is a float and the capability an integer, rounded to the nearest: 16.0 becomes
        // 16.5 and is cut to 16.
        EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_MAX_ANISOTROPY),
                  static_cast<int>(anisotropy + 0.5f));
    }
    // Both sides are yes or no, so the check holds on drivers with and without multisampling:
    // support must be reported exactly when the highest quality is above zero.
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_MULTI_SAMPLE_ANTIALIASING_SUPPORTED) == 1,
              context().getCapability(VL_GFX_CAPABILITY_MAX_MULTI_SAMPLE_ANTIALIASING_QUALITY) > 0);
}

TEST_F(OglContext, AdoptedContextKeepsTheWindowsFormat)
{
    // The zeroed fields carry meaning too: a pixel type of 0 asks for RGBA colour. Size and
    // version must be filled in for the system to accept the descriptor.
    PIXELFORMATDESCRIPTOR wanted = {};
    wanted.nSize = sizeof(wanted);
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    wanted.cColorBits = 24;
    wanted.cDepthBits = 24;
    const int format = ChoosePixelFormat(window_.dc(), &wanted);
    ASSERT_GT(format, 0);
    // The format has to be set before wglCreateContext, which builds the context for it. Windows
    // lets a window's format be set only once, so open has to work with this one.
    ASSERT_TRUE(SetPixelFormat(window_.dc(), format, nullptr));
    // The system picks the nearest format and may give more or fewer bits than wanted, so the
    // expected numbers below come from this description and not from the request.
    PIXELFORMATDESCRIPTOR chosen = {};
    DescribePixelFormat(window_.dc(), format, sizeof(chosen), &chosen);
    HGLRC own = wglCreateContext(window_.dc());
    ASSERT_NE(own, nullptr);
    // The handle has to be set before open, which then takes this context over instead of creating
    // its own.
    context().setNativeRenderContextHandle(own);

    ASSERT_EQ(openOnWindow(), kSuccess);
    EXPECT_EQ(context().getNativeRenderContextHandle(), own);
    EXPECT_EQ(wglGetCurrentContext(), own);
    EXPECT_EQ(GetPixelFormat(window_.dc()), format);
    const int window = context().getCurrentRenderDestination();
    // The three channels are added up because cColorBits may count alpha as well: 8 + 8 + 8 gives
    // 24 even where cColorBits says 32.
    EXPECT_EQ(context().getColorBitsPerPixel(window),
              chosen.cRedBits + chosen.cGreenBits + chosen.cBlueBits);
    EXPECT_EQ(context().getDepthBitsPerPixel(window), chosen.cDepthBits);
    EXPECT_EQ(context().getStencilBitsPerPixel(window), chosen.cStencilBits);
}

TEST_F(OglContext, DeviceContextWithoutCurrentContextFailsTheOpen)
{
    // A released device context is no longer one of the layer's: no format, no context.
    HDC stale = GetDC(window_.window());
    ReleaseDC(window_.window(), stale);
    // The destination and the window handle are good, which leaves the released device context as
    // the only reason for the open to fail.
    createWindowDestination();
    context().setNativeWindowHandle(window_.window());
    context().setNativeDeviceHandle(stale);
    EXPECT_EQ(context().open(), kFailure);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    // The extension object is missing altogether after this failure, unlike in the next test,
    // where open succeeds without handles and leaves an object with nothing set.
    EXPECT_EQ(context().glExt(), nullptr) << "nothing was read from a context";
}

// Missing handles are not an error, in contrast to a stale device context. The open succeeds on
// fallback values: version 1.0, no extension flags and a single texture stage.
TEST_F(OglContext, WithoutHandlesOpenGoesOnWithNothingDetected)
{
    createWindowDestination();
    EXPECT_EQ(context().open(), kSuccess);
    ASSERT_NE(context().glExt(), nullptr);
    EXPECT_DOUBLE_EQ(context().glExt()->getVersion(), 1.0);
    EXPECT_FALSE(context().glExt()->has(GL_Ext::kVersion1_1));
    EXPECT_FALSE(context().glExt()->has("GL_ARB_multitexture"));
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES), 1);
}

// Both handles are valid here, but no destination was created first, and open refuses on that
// account alone.
TEST_F(OglContext, OpenWithoutDestinationFails)
{
    context().setNativeWindowHandle(window_.window());
    context().setNativeDeviceHandle(window_.dc());
    EXPECT_EQ(context().open(), kFailure);
    // Zero means the window still has no pixel format. This matters because a format can be set
    // only once: a refused open that had set one would bind every later attempt to it.
    EXPECT_EQ(GetPixelFormat(window_.dc()), 0) << "nothing changed";
}

// One refused entry point is enough to switch the whole extension off, whatever the driver's token
// list says. The refusal has to be in place before open, where the entry points are looked up.
TEST_F(OglContext, RefusedGenerateMipmapTurnsFramebufferObjectsOff)
{
    refuseEntryPoints({"glGenerateMipmapEXT"});
    ASSERT_EQ(openOnWindow(), kSuccess);
    EXPECT_FALSE(context().glExt()->has("GL_EXT_framebuffer_object"));
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_FRAMEBUFFER_OBJECT_SUPPORTED), 0);
    // The size is small and the type is the off-screen one, so the missing support is what makes
    // the creation return -1.
    vlRenderDestinationFormat format;
    format.type = VL_GFX_RENDERDESTINATION_OFFSCREEN;
    format.width = 16;
    format.height = 16;
    EXPECT_EQ(context().createRenderDestination(&format), -1);
}

TEST_F(OglContext, DisabledMultitextureLeavesOneStageAndUnitZero)
{
    // The setting must be stored before open, which reads it while detecting extensions.
    registry()->setValue(4, "disable_GL_ARB_multitexture", true);
    ASSERT_EQ(openOnWindow(), kSuccess);
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES), 1);
    const GL_Proc& procs = *context().glProc();
    // The two unit selectors become null, so callers must test them first, while the coordinate
    // function stays callable and takes over the choice of unit itself.
    EXPECT_EQ(procs.entries[GL_Proc::kActiveTexture], nullptr);
    EXPECT_EQ(procs.entries[GL_Proc::kClientActiveTexture], nullptr);
    using MultiTexCoord = void (*)(GLenum, const GLfloat*);
    auto multiTexCoord = reinterpret_cast<MultiTexCoord>(procs.entries[GL_Proc::kMultiTexCoord2fv]);
    ASSERT_NE(multiTexCoord, nullptr);
    const GLfloat first[2] = {0.25f, 0.5f};
    const GLfloat second[2] = {0.75f, 1.0f};
    multiTexCoord(GL_TEXTURE0, first);
    // This call must leave no trace. Passed on without looking at the unit, it would replace the
    // first pair, and the query below would return 0.75 and 1.0.
    multiTexCoord(GL_TEXTURE0 + 1, second);
    GLfloat current[4] = {};
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, current);
    EXPECT_FLOAT_EQ(current[0], 0.25f) << "unit 1 is ignored";
    EXPECT_FLOAT_EQ(current[1], 0.5f);
}

class TextureStageSetting : public OglContextTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(TextureStageSetting, CapsTheHardwareCountOnly)
{
    registry()->setValue(4, "maxTexStages", GetParam());
    ASSERT_EQ(openOnWindow(), kSuccess);
    const int hardware = hardwareStages();
    // With 8 hardware stages the settings 2, 6 and 9 give 2, 6 and 8; with 4 they give 2, 4 and 4.
    // A setting of zero or less would count as no limit.
    const int expected = GetParam() > 0 && GetParam() < hardware ? GetParam() : hardware;
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES), expected);
}

// The 9 lies above the cap of 8 in hardwareStages, so it can never take effect, whatever the
// driver reports.
INSTANTIATE_TEST_SUITE_P(Settings, TextureStageSetting, ::testing::Values(2, 6, 9));

TEST_F(OglContext, SwapIntervalStoredBeforeOpenAppliedByIt)
{
    // No driver can be asked yet, so the call stores the value and reports success. Whether it can
    // be honoured is decided in open.
    EXPECT_EQ(context().setSwapInterval(1), kSuccess);
    EXPECT_EQ(context().getSwapInterval(), 1);
    ASSERT_EQ(openOnWindow(), kSuccess);
    const bool swapControl = context().glWindowExt()->has("WGL_EXT_swap_control");
    // Without swap control the stored 1 is dropped and reads back as 0, so the getter tells what
    // is in force and not what was asked for.
    EXPECT_EQ(context().getSwapInterval(), swapControl ? 1 : 0);
    // After open the same setter reports the driver's answer: it fails without the extension, and
    // the interval then stays 0, as the video mode shows below.
    EXPECT_EQ(context().setSwapInterval(2), swapControl ? kSuccess : kFailure);
    vlVideoFormat mode;
    context().getVideoMode(&mode);
    EXPECT_EQ(mode.swapInterval, swapControl ? 2 : 0);
    EXPECT_FALSE(mode.fullScreen);
}

TEST_F(OglContext, FullScreenOnlyInTheScreensOwnMode)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    DEVMODEA screen = {};
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &screen));
    vlVideoFormat mode;
    mode.fullScreen = true;
    // The window's own size is not a mode of the screen: the nearest mode is the screen's.
    EXPECT_EQ(context().setVideoMode(&mode), kSuccess);
    int width = 0;
    int height = 0;
    // The destination must have taken the screen's size. It is compared with the mode the system
    // reports, so the test does not depend on one particular resolution.
    context().getRenderDestinationSize(context().getCurrentRenderDestination(), &width, &height);
    EXPECT_EQ(width, static_cast<int>(screen.dmPelsWidth));
    EXPECT_EQ(height, static_cast<int>(screen.dmPelsHeight));
    EXPECT_EQ(context().setVideoMode(nullptr), kFailure);
}

TEST_F(OglContext, OffScreenDestinationDrawsApartFromTheWindow)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    // A missing driver feature skips the test instead of failing it; the assertion on the new
    // handle below would fail otherwise.
    if (!context().getCapability(VL_GFX_CAPABILITY_FRAMEBUFFER_OBJECT_SUPPORTED))
        GTEST_SKIP() << "the driver has no framebuffer objects";
    const int window = context().getCurrentRenderDestination();
    vlRenderDestinationFormat format;
    format.type = VL_GFX_RENDERDESTINATION_OFFSCREEN;
    format.width = 32;
    format.height = 16;
    format.alphaBits = 8;
    format.depthBits = 24;
    format.stencilBits = 8;
    const int offscreen = context().createRenderDestination(&format);
    ASSERT_GE(offscreen, 0);
    EXPECT_EQ(context().getCurrentRenderDestination(), window) << "the window stays current";
    // Colour bits leave alpha out: the 8 bits asked for as alpha are reported on their own, so the
    // 32-bit pixel counts as 24 here.
    EXPECT_EQ(context().getColorBitsPerPixel(offscreen), 24);
    EXPECT_EQ(context().getAlphaBitsPerPixel(offscreen), 8);
    EXPECT_EQ(context().getDepthBitsPerPixel(offscreen), 24);
    EXPECT_EQ(context().getStencilBitsPerPixel(offscreen), 8);

    // The window is painted red before the switch, so the read at the end can show that the green
    // clear went only to the off-screen destination.
    context().setClearColor(Vor::Math::vlVec4f(1, 0, 0, 1));
    context().clearRenderDestination(VL_GFX_RENDER_BUFFER_BITS_COLOR);
    context().setRenderDestination(offscreen, VL_GFX_BUFFER_SELECT_BACK_BUFFER);
    EXPECT_EQ(context().getCurrentRenderDestination(), offscreen);
    // The request is larger than the 32 by 16 destination in both directions, so width and height
    // are both clamped.
    context().setViewport(0, 0, 64, 64, 0, 1);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32) << "clamped to the off-screen size";
    EXPECT_EQ(viewport[3], 16);
    context().setClearColor(Vor::Math::vlVec4f(0, 1, 0, 1));
    context().clearRenderDestination(VL_GFX_RENDER_BUFFER_BITS_COLOR);

    auto image = newImage(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32);
    ASSERT_TRUE(context().copyRenderDestinationToMemory(offscreen, image.get(), 0, 0, 32, 16));
    const auto* green = static_cast<const unsigned char*>(image->getData());
    EXPECT_EQ(green[0], 0);
    EXPECT_EQ(green[1], 255);
    // The last of the 512 pixels starts at byte 511 * 4 = 2044, and its green follows at 2045.
    // Together with the first pixel it shows that the clear reached the far corner.
    EXPECT_EQ(green[(32 * 16 - 1) * 4 + 1], 255);

    context().setRenderDestination(window, VL_GFX_BUFFER_SELECT_BACK_BUFFER);
    EXPECT_EQ(context().getCurrentRenderDestination(), window);
    // The renderer's surfaces pass the colour attachment for the window too: its back buffer.
    ASSERT_TRUE(context().copyRenderDestinationToMemoryEx(window, image.get(), 0, 0, 2, 2,
                                                          GL_COLOR_ATTACHMENT0_EXT));
    // The pointer is fetched again because the second copy may have changed the image's format and
    // storage. Red comes first in RGB and RGBA alike, so these two bytes hold for either.
    const auto* red = static_cast<const unsigned char*>(image->getData());
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[1], 0);

    // The window was made current again first, so the destination deleted here is not the one
    // being drawn into.
    context().deleteRenderDestination(offscreen);
    EXPECT_EQ(context().getRenderDestinationType(offscreen), -1);
    EXPECT_FALSE(context().copyRenderDestinationToMemory(offscreen, image.get(), 0, 0, 1, 1));
}

TEST_F(OglContext, ViewportAndScissorClampedToTheDestination)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    const int window = context().getCurrentRenderDestination();
    // The clamping works against the stored size, so 640 by 480 is set here to get fixed numbers
    // that do not depend on the real window. Only GL state is read, no pixels.
    ASSERT_TRUE(context().setRenderDestinationSize(window, 640, 480));
    // The type is set before the viewport so that the viewport call writes the scissor box as
    // well.
    context().setScissorType(VL_GFX_SCISSOR_TYPE_EQUALS_VIEWPORT);
    // Starting at 100, a width of 800 would end at 900, past 640, so 640 - 100 = 540 columns
    // remain; in height 480 - 100 = 380 rows remain.
    context().setViewport(100, 100, 800, 600, 0.25f, 0.75f);
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{100, 100, 540, 380}));
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{100, 100, 540, 380}));
    GLfloat range[2] = {};
    glGetFloatv(GL_DEPTH_RANGE, range);
    EXPECT_FLOAT_EQ(range[0], 0.25f);
    int x = 0, y = 0, w = 0, h = 0;
    context().getViewport(x, y, w, h);
    EXPECT_EQ(w, 800) << "the stored viewport is the one asked for";

    // The box is stored but not sent while the scissor follows the viewport, which is why GL still
    // shows the old 100 for x.
    context().setScissor(700, 0, 100, 100);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 100) << "an independent scissor waits for its type";
    context().setScissorType(VL_GFX_SCISSOR_TYPE_INDEPENDENT);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // The left edge 700 lies beyond the 640 columns and moves to the last one, 639, leaving a
    // width of 1. The height of 100 fits and stays.
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{639, 0, 1, 100}));
}

TEST_F(OglContext, DriverPropertiesWithAndWithoutContext)
{
    Vor::Core::vlDriverDatabase* database = Vor::Core::ArkCore->getDriverDatabase();
    ASSERT_NE(database, nullptr);
    // The call must work before open too: the renderer name is known without a context, and the
    // three texts that come from GL are filled with a fixed word.
    context().detectDriverDatabaseProperties(database);
    EXPECT_STREQ(database->getProperty(2), "ogl");
    EXPECT_STREQ(database->getProperty(3), "UNKNOWN");
    EXPECT_STREQ(database->getProperty(4), "UNKNOWN");
    EXPECT_STREQ(database->getProperty(5), "UNKNOWN");

    ASSERT_EQ(openOnWindow(), kSuccess);
    // The second call replaces the placeholders, so the properties have to be detected again once
    // a context exists.
    context().detectDriverDatabaseProperties(database);
    EXPECT_STREQ(database->getProperty(3), reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    EXPECT_STREQ(database->getProperty(4), reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    const char* driver = database->getProperty(6);
    ASSERT_NE(driver, nullptr) << "Mesa names its version";
    EXPECT_NE(std::string(driver), "0.0.0.0");
}

// Reaches the protected text output, as the frame-rate display does.
struct TextOutput : vlOglVisualContext
{
    using vlOglVisualContext::outputText;
};

// Read back from the shared screen: the suite takes the display's lock with the other tests
// that show windows, so none of their windows covers this one.
using OglContextScreen = OglContextTest;

TEST_F(OglContextScreen, FrameRateTextIsYellowOnTheWindow)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    // A using declaration does not make the function a member of the derived struct, so the
    // pointer has the type of a vlOglVisualContext member. It can be applied to the test's context
    // without a cast.
    const auto output = &TextOutput::outputText;
    // The pixels come from the screen and not from the back buffer, so the window has to be in
    // front before the text is drawn.
    window_.raise();
    (context().*output)(0, 0, "##########");
    int yellow = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x)
            yellow += window_.pixelAt(x, y) == 0xFFFF00ul;
    // The block holds 60 * 16 = 960 pixels. The low bound asks only that text is there and leaves
    // room for different glyph shapes.
    EXPECT_GT(yellow, 20);
}

// No open is called: the table of destinations works without a GL context. Each call with a bad
// handle must return its refusal or do nothing at all.
TEST_F(OglContext, InvalidDestinationHandlesChangeNothing)
{
    const int window = createWindowDestination();
    EXPECT_EQ(window, 3) << "handles come from the top of a table of four";
    EXPECT_EQ(context().getCurrentRenderDestination(), window);
    // The handles cover each kind of miss: -1 and 1000 are far outside, 4 is one past the last
    // slot, and 2 is a slot in the table that is still empty.
    for (int handle : {-1, 2, 4, 1000})
    {
        EXPECT_EQ(context().getColorBitsPerPixel(handle), 0);
        EXPECT_FALSE(context().setRenderDestinationSize(handle, 10, 10));
        context().setRenderDestination(handle, VL_GFX_BUFFER_SELECT_BACK_BUFFER);
        context().deleteRenderDestination(handle);
    }
    EXPECT_EQ(context().getCurrentRenderDestination(), window);
    vlRenderDestinationFormat texture;
    texture.type = VL_GFX_RENDERDESTINATION_TEXTURE;
    EXPECT_EQ(context().createRenderDestination(&texture), -1);
    EXPECT_EQ(context().createRenderDestination(nullptr), -1);
    // The next free handle below 3 is 2. Had one of the two refused creations kept its slot, the
    // result would be lower.
    EXPECT_EQ(createWindowDestination(VL_GFX_RENDERDESTINATION_SINGLE_BUFFERED_VISUAL), 2)
        << "the refused slot was given back";
}

} // namespace
