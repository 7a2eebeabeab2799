// The window GL context, the pixel-format choice and the render surface on windows of the
// test display (Mesa's llvmpipe under Xvfb). What was drawn is read back from GL and compared
// with what raw GL reads or draws in the same test.

#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "gfx/vlIndexArray.h"
#include "gfx/vlVertexArray.h"
#include "imageutils/ImageRep.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "platform/win32/RegistryTesting.h"
#include "render/CGLWinBaseGLContext.h"
#include "render/EngineStart.h"
#include "render/GLConfigUtils.h"
#include "render/GLContextError.h"
#include "render/RenderSurface.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstring>
#include <vector>

namespace render_tests
{

namespace
{

using namespace orlend::render;
using orlend::imageutils::ImageRep;
using Vor::Core::vlSmartPointer;

// Gives each test its own 48 by 32 window, preference store and started engine. MakeContext picks
// a format and builds context_ on the window, MakeSurface adds surface_ on the handles of that
// context, and BackBuffer reads the result back through plain GL. The format request and the
// preferences are process-wide, so SetUp and TearDown both put state back; otherwise one test's
// choice would leak into the next.
class WindowGlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the engine start and any format choice, so both see default preferences and
        // not those of an earlier test.
        ResetStore();
        TARVIO_REQUIRE_DISPLAY(window_.isOpen(), "needs an X display with GLX");
        // The application's start: the engine core and the classes the viewer uses.
        StartEngine();
        // TearDown also runs when SetUp stops early, so this flag records that there is an engine
        // to stop.
        started_ = true;
        // The driver database would change the context's settings from run to run.
        Vor::Core::ArkCore->getRegistry()->setValue(4, "ignoreDriverDatabase", true);
    }
    void TearDown() override
    {
        // The order matters: the surface works on handles owned by the context, so it goes first,
        // then the context, and the engine stops once neither is left.
        surface_.reset();
        context_.reset();
        wglMakeCurrent(nullptr, nullptr);
        if (started_)
        {
            StopEngine();
        }
        // The getter returns a reference to the shared request, so assigning an empty one here
        // makes the next test build its wishes anew.
        GLConfigUtils::ResetPixelFormatRequest();
        GLConfigUtils::GetActivePixelFormatRequest() = {};
        ResetStore();
    }
    static void ResetStore()
    {
        // Deleting a null pointer does nothing, so this also works when no registry is set.
        delete orlend::prefs::GetPreferencesRegistry();
        orlend::prefs::SetPreferencesWriteThrough(true);
        orlend::prefs::ResetPreferencesForTesting();
        TarvioRegistryForget();
    }

    // The view's steps: the format, the context on the window's device context, the
    // surface on the context's handles.
    void MakeContext()
    {
        // Starts with the value the test does not want, as error does with -1 below, so the checks
        // pass only if the calls really write their results.
        bool invalid = true;
        format_ = GLConfigUtils::GetActivePixelFormat(window_.dc(), invalid);
        ASSERT_GT(format_, 0);
        EXPECT_FALSE(invalid);
        int error = -1;
        // The context takes ownership of a device context of its own on the same window;
        // window_.dc() stays with the test window.
        context_ =
            CGLWinBaseGLContext::CreateForWindow(std::make_unique<CClientDC>(window_.window()),
                                                 format_, window_.width(), window_.height(), error);
        ASSERT_NE(context_, nullptr) << GetGLContextErrorText(error);
        EXPECT_EQ(error, kGLErrorNone);
    }
    // Needs a non-null context_. Size, window, device and rendering context are all taken from it,
    // so the surface joins the existing GL context.
    RenderSurfaceSettings SettingsOfContext(bool software)
    {
        RenderSurfaceSettings settings;
        settings.softwareRendering = software;
        context_->GetSize(&settings.width, &settings.height);
        settings.nativeWindow = context_->GetWindow();
        settings.nativeDevice = context_->GetDeviceContext();
        settings.nativeRenderContext = context_->GetRenderingContext();
        return settings;
    }
    void MakeSurface(bool software)
    {
        MakeContext();
        // A failed ASSERT inside MakeContext leaves just that helper and not its caller, so the
        // pointer is checked again before SettingsOfContext dereferences it. The tests repeat the
        // check for the same reason.
        ASSERT_NE(context_, nullptr);
        surface_ = std::make_unique<RenderSurface>();
        ASSERT_TRUE(surface_->Realize(SettingsOfContext(software)));
    }
    // Returns the whole window, bottom row first as GL delivers it, with no gaps between rows: 48
    // * 32 * 4 = 6144 bytes for RGBA and 4608 for RGB. A context must be current, and the read has
    // to come before a buffer swap.
    std::vector<unsigned char> BackBuffer(GLenum format, int channels)
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(window_.width()) * window_.height() *
                                          channels);
        glReadBuffer(GL_BACK);
        // The buffer is sized without row padding. With GL's default alignment of 4, an RGB row
        // whose length is no multiple of 4 would be padded and overrun it; 48 * 3 = 144 happens to
        // fit, other widths would not.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, window_.width(), window_.height(), format, GL_UNSIGNED_BYTE,
                     pixels.data());
        // Back to GL's default, so later reads in the same context are not affected by this
        // helper.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        return pixels;
    }

    // Declared first and so destroyed last, after the window and whatever was built on it.
    tarvio::testing::ScopedTempHome home_;
    GlTestWindow window_{48, 32};
    bool started_ = false;
    int format_ = 0;
    std::unique_ptr<CGLWinBaseGLContext> context_;
    std::unique_ptr<RenderSurface> surface_;
};

TEST_F(WindowGlTest, ChoiceAmongTheDriversConfigs)
{
    bool invalid = true;
    const int format = GLConfigUtils::GetActivePixelFormat(window_.dc(), invalid);
    ASSERT_GT(format, 0);
    PixelFormatInfo chosen;
    ASSERT_TRUE(GLConfigUtils::DescribePixelFormatInfo(window_.dc(), format, chosen));
    EXPECT_TRUE(chosen.descriptor.dwFlags & PFD_DOUBLEBUFFER);
    EXPECT_EQ(chosen.descriptor.iPixelType, PFD_TYPE_RGBA);
    EXPECT_TRUE(GLConfigUtils::IsAcceleratedPixelFormat(chosen.descriptor));
    // No compatible config of the window ranks above the choice once equivalent ones are
    // left out (of those the one with fewer alpha bits stays).
    PixelFormatRequest request = GLConfigUtils::GetActivePixelFormatRequest();
    std::vector<PixelFormatInfo> list;
    // Uses a copy of the request taken after the choice, so the list answers the same wishes that
    // led to the chosen format.
    ASSERT_GT(GLConfigUtils::GetCompatibleGLDevCaps(window_.dc(), request, list), 0);
    GLConfigUtils::RemoveEquivalentPixelFormats(list, 0);
    // The choice itself has to survive the removal of equivalents; if it were dropped as a
    // duplicate, the ranking below would compare against a list it does not belong to.
    bool listed = false;
    for (const PixelFormatInfo& candidate : list)
    {
        listed = listed || candidate.pixelFormat == format;
    }
    EXPECT_TRUE(listed);
    for (const PixelFormatInfo& candidate : list)
    {
        // The list contains the choice too, so this also requires a strict ranking: a format must
        // not count as lower than itself.
        EXPECT_FALSE(GLConfigUtils::IsLowerByProperties(chosen, candidate))
            << candidate.pixelFormat << " "
            << GLConfigUtils::FormatPixelFormatDescription(candidate.descriptor).ToUtf8();
    }
    EXPECT_EQ(chosen.descriptor.cStencilBits, 8);
    EXPECT_TRUE(GLConfigUtils::IsHardwareAccelerationAvailable(window_.dc()));
}

TEST_F(WindowGlTest, SwapCopyWishFindsACopyingConfig)
{
    // A precondition: after the store reset the preference defaults to 1, and that is where the
    // swap-copy wish comes from.
    ASSERT_EQ(orlend::prefs::Preferences::GetUseFastFeedback(), 1);
    bool invalid = true;
    const int format = GLConfigUtils::GetActivePixelFormat(window_.dc(), invalid);
    ASSERT_GT(format, 0);
    PixelFormatInfo chosen;
    ASSERT_TRUE(GLConfigUtils::DescribePixelFormatInfo(window_.dc(), format, chosen));
    // The server tells each config's swap method, and it has copying ones.
    EXPECT_TRUE(chosen.descriptor.dwFlags & PFD_SWAP_COPY);
    // Finding the format must not have turned the wish down, neither in the stored preference nor
    // in the request.
    EXPECT_EQ(orlend::prefs::Preferences::GetUseFastFeedback(), 1);
    EXPECT_EQ(GLConfigUtils::GetActivePixelFormatRequest().swapCopy, 1);
    // Without the wish a format that exchanges is as good.
    orlend::prefs::Preferences::SetUseFastFeedback(0);
    // Emptied so that swapCopy has to come from the changed preference and cannot be left over
    // from the first choice.
    GLConfigUtils::GetActivePixelFormatRequest() = {};
    EXPECT_GT(GLConfigUtils::GetActivePixelFormat(window_.dc(), invalid), 0);
    EXPECT_EQ(GLConfigUtils::GetActivePixelFormatRequest().swapCopy, 0);
}

TEST_F(WindowGlTest, FirstRunRulesPreferSoftwareForTheSoftwareRenderer)
{
    MakeContext();
    ASSERT_NE(context_, nullptr);
    // Makes the active request the current one, which the next line reads.
    GLConfigUtils::CommitActivePixelFormatRequest();
    ASSERT_EQ(GLConfigUtils::GetCurrentPixelFormatRequest().accelerated, 1);
    // The two calls differ only in their order: the first applies the first-run rule and answers
    // false for this renderer, and in doing so uses the rule up, so the second answers true.
    // Swapping them or adding a call before them breaks the test.
    EXPECT_FALSE(GLConfigUtils::UseHWAccelerationFirstTime()) << "llvmpipe";
    EXPECT_TRUE(GLConfigUtils::UseHWAccelerationFirstTime()) << "not the first time any more";
}

TEST_F(WindowGlTest, ContextAnswersAboutItsFormat)
{
    MakeContext();
    ASSERT_NE(context_, nullptr);
    // No MakeCurrent call comes before this: creating the context already leaves it current.
    EXPECT_TRUE(context_->IsCurrent());
    EXPECT_TRUE(context_->IsAccelerated());
    EXPECT_EQ(context_->GetStencilBits(), 8);
    EXPECT_TRUE(context_->HasStencilBuffer());
    int x = 0;
    int y = 0;
    context_->GetResolution(&x, &y);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, 96);
    EXPECT_EQ(context_->GetColorDepth(), 24);
    EXPECT_EQ(context_->GetWindow(), window_.window());
    EXPECT_FALSE(context_->CheckRendererFamily());
    int width = 0;
    int height = 0;
    EXPECT_TRUE(context_->GetMaxSize(&width, &height));
    EXPECT_GE(width, window_.width());
    // One pixel wider than the window, 49 against 48, is refused, and the size read next must
    // still be the old one.
    EXPECT_FALSE(context_->Resize(window_.width() + 1, window_.height()));
    context_->GetSize(&width, &height);
    EXPECT_EQ(width, window_.width());
    // A size within the window is accepted. The viewport is then read from GL itself, which shows
    // that Resize reached the driver and did not just store the numbers.
    EXPECT_TRUE(context_->Resize(20, 10));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 20);
    EXPECT_EQ(viewport[3], 10);
    // The window's format is set once: a second context on it keeps the first one's.
    int error = -1;
    // The index has to differ from the one already set, since asking for the same format again
    // need not fail: with format_ 1 it asks for 2, otherwise for 1. The refusal shows as a null
    // result plus an error code.
    EXPECT_EQ(CGLWinBaseGLContext::CreateForWindow(std::make_unique<CClientDC>(window_.window()),
                                                   format_ == 1 ? 2 : 1, 10, 10, error),
              nullptr);
    EXPECT_EQ(error, kGLErrorSelectPixelFormat);
}

TEST_F(WindowGlTest, SurfaceRealisedOnTheContextsHandles)
{
    MakeSurface(false);
    ASSERT_NE(surface_, nullptr);
    // An opened destination is zero or above; the failed realise in the next test reports -1.
    EXPECT_GE(surface_->GetDestination(), 0);
    EXPECT_NE(surface_->GetRenderContext(), nullptr);
    EXPECT_EQ(surface_->GetStencilBits(), 8);
    EXPECT_TRUE(surface_->HasEightBitStencil());
    float size[2] = {};
    surface_->GetMaxSize(size);
    EXPECT_GE(size[0], static_cast<float>(window_.width()));
    EXPECT_EQ(wglGetCurrentContext(), context_->GetRenderingContext())
        << "the surface draws with the view's own context";
}

TEST_F(WindowGlTest, FailedRealiseLeavesTheViewsContextAlive)
{
    MakeContext();
    ASSERT_NE(context_, nullptr);
    // The rendering context on a device context it cannot draw to: the open fails.
    GlTestWindow other(16, 16);
    ASSERT_TRUE(other.isOpen());
    // Unbound first, so Realize cannot succeed on a binding left over from MakeContext and has to
    // bind the mismatched pair itself.
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    RenderSurfaceSettings settings = SettingsOfContext(false);
    // Window and device are swapped for those of the other window, while the rendering context
    // remains the view's.
    settings.nativeWindow = other.window();
    settings.nativeDevice = other.dc();
    RenderSurface surface;
    EXPECT_FALSE(surface.Realize(settings));
    EXPECT_EQ(surface.GetRenderContext(), nullptr);
    EXPECT_EQ(surface.GetDestination(), -1);
    // The failed engine context did not take the view's rendering context with it.
    ASSERT_TRUE(context_->MakeCurrent());
    // Magenta tells a real clear from leftovers: red must read 255 and green 0, which neither a
    // black nor a white buffer would give.
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(BackBuffer(GL_RGBA, 4)[0], 255);
    EXPECT_EQ(BackBuffer(GL_RGBA, 4)[1], 0);
}

TEST_F(WindowGlTest, SurfaceRealisedOnNoHandlesOpensWithDefaults)
{
    // MakeContext is not called here, so context_ stays null and the surface has to open with
    // nothing but a size.
    RenderSurface surface;
    RenderSurfaceSettings settings;
    settings.width = 16;
    settings.height = 16;
    EXPECT_TRUE(surface.Realize(settings));
    EXPECT_NE(surface.GetRenderContext(), nullptr);
    EXPECT_GE(surface.GetDestination(), 0);
}

class CopyPath : public WindowGlTest, public testing::WithParamInterface<bool>
{
};

// The parameter becomes softwareRendering in the settings, so the same comparison runs once with
// false and once with true.
TEST_P(CopyPath, CopyAfterAClearEqualsReadPixels)
{
    MakeSurface(GetParam());
    ASSERT_NE(surface_, nullptr);
    // Three different channel values, so a copy with swapped channels would show. 0.25 may round
    // either way in 8 bits, which is harmless because both sides read the same buffer.
    surface_->SetClearColor(0.25f, 0.5f, 1.0f, 1.0f);
    surface_->ClearColorAndDepth();
    for (int channels : {3, 4})
    {
        ImageRep image;
        ASSERT_TRUE(image.Create(window_.width(), window_.height(),
                                 channels == 4 ? ImageRep::kPixelRGBA : ImageRep::kPixelRGB));
        const float rect[4] = {0.0f, 0.0f, static_cast<float>(window_.width()),
                               static_cast<float>(window_.height())};
        ASSERT_TRUE(surface_->CopyToImage(rect, &image)) << channels;
        const auto expected = BackBuffer(channels == 4 ? GL_RGBA : GL_RGB, channels);
        // Must hold before memcmp: it proves the image has no row padding, so both buffers have
        // the same layout and length.
        ASSERT_EQ(static_cast<size_t>(image.GetImageSize()), expected.size());
        EXPECT_EQ(std::memcmp(image.GetPixels(), expected.data(), expected.size()), 0);
        // Byte 2 is the blue of the first pixel in RGB and RGBA alike. Without this, two equally
        // blank buffers would pass.
        EXPECT_EQ(image.GetPixels()[2], 255) << "the clear colour is there";
    }
}

INSTANTIATE_TEST_SUITE_P(SoftwareAndHardware, CopyPath, testing::Bool());

TEST_F(WindowGlTest, CopyIntoAWiderBufferKeepsItsStride)
{
    MakeSurface(false);
    ASSERT_NE(surface_, nullptr);
    surface_->SetClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    surface_->ClearColorAndDepth();
    // A buffer wider than the rect, its rows padded: the copy lands at the buffer's stride.
    ImageRep image;
    const int width = window_.width() + 5;
    // Each row takes 53 * 3 + 2 = 161 bytes, 5152 for 32 rows. The filler 7 is neither 0 nor 255,
    // so a byte overwritten with the red clear colour stands out.
    std::vector<uint8_t> filler(static_cast<size_t>(width * 3 + 2) * window_.height(), 7);
    ASSERT_TRUE(image.CreateFrom(width, window_.height(), ImageRep::kPixelRGB, 2, filler.data()));
    const float rect[4] = {0.0f, 0.0f, 10.0f, 4.0f};
    ASSERT_TRUE(surface_->CopyToImage(rect, &image));
    const int stride = image.GetRowStride();
    // Checks the whole image, not just the rect: rows 0 to 3 and columns 0 to 9 turn red, and the
    // rest must still hold 7. A copy that used the rect's width as stride would put red pixels
    // outside that block.
    for (int row = 0; row < window_.height(); ++row)
    {
        const uint8_t* pixels = image.GetPixels() + row * stride;
        for (int column = 0; column < width; ++column)
        {
            const bool copied = row < 4 && column < 10;
            EXPECT_EQ(pixels[3 * column], copied ? 255 : 7) << row << " " << column;
            EXPECT_EQ(pixels[3 * column + 1], copied ? 0 : 7) << row << " " << column;
        }
        // Byte 159 is the first one after the 53 pixels of the row.
        EXPECT_EQ(pixels[3 * width], 7) << "padding untouched";
    }
}

TEST_F(WindowGlTest, RefusedCopiesCopyNothing)
{
    MakeSurface(false);
    ASSERT_NE(surface_, nullptr);
    // White, so a pixel written by a copy that should be refused would read 255 where the fresh
    // image holds 0.
    surface_->SetClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    surface_->ClearColorAndDepth();
    ImageRep gray;
    ASSERT_TRUE(gray.Create(window_.width(), window_.height(), ImageRep::kPixelGray));
    const float whole[4] = {0.0f, 0.0f, static_cast<float>(window_.width()),
                            static_cast<float>(window_.height())};
    EXPECT_FALSE(surface_->CopyToImage(whole, &gray)) << "one channel";
    EXPECT_EQ(gray.GetPixels()[0], 0);
    ImageRep rgba;
    ASSERT_TRUE(rgba.Create(window_.width(), window_.height(), ImageRep::kPixelRGBA));
    // 58 pixels are asked of a 48 pixel wide image. The first byte staying 0 shows that the
    // refusal comes before anything is written there.
    const float wider[4] = {0.0f, 0.0f, static_cast<float>(window_.width() + 10),
                            static_cast<float>(window_.height())};
    EXPECT_FALSE(surface_->CopyToImage(wider, &rgba)) << "10 pixels wider than the image";
    EXPECT_EQ(rgba.GetPixels()[0], 0);
    // Zero width with a valid height: one empty side is enough for a refusal.
    const float empty[4] = {0.0f, 0.0f, 0.0f, 4.0f};
    EXPECT_FALSE(surface_->CopyToImage(empty, &rgba));
    EXPECT_FALSE(surface_->CopyToImage(whole, nullptr));
}

TEST_F(WindowGlTest, ContextDrawsOnceItsSurfaceIsGone)
{
    MakeSurface(false);
    ASSERT_NE(surface_, nullptr);
    // The surface used the context's own handles, so its destruction must leave the rendering
    // context usable. MakeCurrent follows because the test does not count on a binding surviving
    // the surface.
    surface_.reset();
    ASSERT_TRUE(context_->MakeCurrent());
    glViewport(0, 0, window_.width(), window_.height());
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const auto pixels = BackBuffer(GL_RGBA, 4);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 255);
    EXPECT_EQ(pixels[2], 0);
    // Comes last, as the back buffer's content can no longer be relied on after a swap.
    context_->SwapBuffers();
}

TEST_F(WindowGlTest, TriangleThroughTheSurfaceEqualsRawGl)
{
    using namespace Vor::Gfx;
    MakeSurface(false);
    ASSERT_NE(surface_, nullptr);
    vlVisualContext& engine = *surface_->GetRenderContext();
    const float positions[3][2] = {{-0.8f, -0.9f}, {0.9f, -0.5f}, {-0.1f, 0.85f}};
    // Packed with red in the lowest byte: on a little-endian machine 0xFF0000FF lies in memory as
    // FF 00 00 FF, opaque red, followed by green and blue. The raw draw below passes these same
    // bytes to glColor4ubv.
    const uint32_t colours[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};

    surface_->BeginFrame();
    // These states also hold for the raw draw, which sets none itself. Depth testing has to be
    // off: the second clear leaves the depth buffer alone, and under GL's default less-than test a
    // triangle at the same depth would be rejected.
    engine.setDepthTestState(false);
    engine.setLightingState(false);
    engine.setCullFaceState(false);
    surface_->SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    surface_->ClearColorAndDepth();
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasVertexColors(true);
    vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    array->configure(format, 3, 0, &engine);
    vlSmartPointer<vlIndexArray> indices(vlIndexArray::_instantiateRef());
    indices->configure(3, 0, VL_GFX_INDEX_SIZE_16_BIT, &engine);
    for (unsigned v = 0; v < 3; ++v)
    {
        array->setPosition(v, Vor::Math::vlVec3f(positions[v][0], positions[v][1], 0.0f));
        array->setColor(v, colours[v]);
        indices->setIndex(v, v);
    }
    engine.setVertexArray(array.get());
    engine.setIndexArray(indices.get());
    engine.draw(VL_GFX_DRAW_TRIANGLES, 1, 0);
    // Detached before raw GL draws and before the local smart pointers release the arrays.
    engine.setVertexArray(nullptr);
    engine.setIndexArray(nullptr);
    // Has to be read now, since the clear below wipes the engine's triangle.
    const auto drawn = BackBuffer(GL_RGBA, 4);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    for (int v = 0; v < 3; ++v)
    {
        glColor4ubv(reinterpret_cast<const GLubyte*>(&colours[v]));
        glVertex2fv(positions[v]);
    }
    glEnd();
    const auto raw = BackBuffer(GL_RGBA, 4);
    // Compares all bytes, interpolated colours and edge pixels included, with no tolerance; that
    // works because both triangles go through the same context and driver.
    EXPECT_EQ(drawn, raw);
    long lit = 0;
    for (size_t i = 0; i < raw.size(); i += 4)
    {
        // Adds 1 for a pixel with any colour in it. Alpha is left out because the cleared
        // background already has it at full.
        lit += raw[i] != 0 || raw[i + 1] != 0 || raw[i + 2] != 0;
    }
    // Guards against two equally empty or equally filled pictures. The triangle spans about a
    // third of the -1 to 1 square, so roughly 500 of the 1536 pixels are expected, well inside
    // both limits.
    EXPECT_GT(lit, 100) << "the triangle covers part of the window";
    EXPECT_LT(lit, static_cast<long>(raw.size() / 4));
    // Closes the frame opened before the engine's draw; the raw drawing and both reads happen
    // inside it.
    surface_->EndFrame();
}

} // namespace

} // namespace render_tests
