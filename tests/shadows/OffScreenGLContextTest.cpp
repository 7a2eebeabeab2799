// The off-screen contexts on EGL, with no display: both kinds draw with raw GL and read
// their pictures back; sizes, rounding, resizing, stencil depths and the release rules.

#include "shadows/offscreen/OffScreenGLContext.h"

#include "appearance/CDib.h"
#include "imageutils/ImageRep.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "platform/wgl/OffscreenGL.h"
#include "render/EngineStart.h"
#include "render/RenderSurface.h"
#include "shadows/offscreen/CGLContext.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <cstdlib>
#include <memory>

namespace shadowstest
{

using orlend::imageutils::ImageRep;
using orlend::render::IGLContext;
using orlend::shadows::CGLContext;
using orlend::shadows::CHardwareOffScreenGLContextWin;
using orlend::shadows::CreateOffScreenGLContext;
using orlend::shadows::CSoftwareOffScreenGLContextWin;

std::unique_ptr<CGLContext> Make(bool hardware, int width, int height, int alphaBits = 8,
                                 int stencilBits = 8, int depthBits = 24)
{
    IGLContext* context =
        CreateOffScreenGLContext(hardware, width, height, 24, alphaBits, stencilBits, depthBits);
    return std::unique_ptr<CGLContext>(static_cast<CGLContext*>(context));
}

// Orange background, a blue quad over the top half.
void DrawHalfQuad(int width, int height)
{
    glViewport(0, 0, width, height);
    glClearColor(1.0f, 0.5f, 0.0f, 0.25f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4ub(0, 0, 255, 255);
    glBegin(GL_QUADS);
    glVertex2d(-1, 0);
    glVertex2d(1, 0);
    glVertex2d(1, 1);
    glVertex2d(-1, 1);
    glEnd();
    glFinish();
}

const uint8_t* Pixel(const ImageRep& image, int x, int y)
{
    return image.GetPixels() + y * image.GetRowStride() + x * image.GetBytesPerPixel();
}

// The top rows show the quad (blue first in the pixel), the bottom rows the background.
void ExpectHalfQuad(const ImageRep& image)
{
    const int last = image.GetHeight() - 1;
    const int x = image.GetWidth() / 2;
    const uint8_t* top = Pixel(image, x, 0);
    const uint8_t* bottom = Pixel(image, x, last);
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[1], 0);
    EXPECT_EQ(top[2], 0);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_NEAR(bottom[1], 128, 1);
    EXPECT_EQ(bottom[2], 255);
    if (image.GetBytesPerPixel() == 4)
    {
        EXPECT_EQ(top[3], 255);
        EXPECT_NEAR(bottom[3], 64, 1);
    }
}

struct KindRow
{
    const char* name;
    bool hardware;
    int alphaBits;
    int bytesPerPixel;
};

class OffScreenKind : public testing::TestWithParam<KindRow>
{
};

TEST_P(OffScreenKind, DrawsAndReadsBackTopRowFirstInBlueGreenRedOrder)
{
    const KindRow& row = GetParam();
    auto context = Make(row.hardware, 64, 32, row.alphaBits);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->IsAccelerated(), row.hardware);
    DrawHalfQuad(64, 32);
    std::unique_ptr<ImageRep> image(context->ReadImageRep());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_EQ(image->GetWidth(), 64);
    EXPECT_EQ(image->GetHeight(), 32);
    EXPECT_EQ(image->GetBytesPerPixel(), row.bytesPerPixel);
    ExpectHalfQuad(*image);

    // The picture object holds the same pixels.
    std::unique_ptr<CDib> picture(context->ReadImage());
    ASSERT_NE(picture, nullptr);
    ImageRep* held = picture->GetImageRep();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->IsEqual(image.get()));
}

TEST_P(OffScreenKind, AnswersItsBuffersAndNoNativeHandles)
{
    const KindRow& row = GetParam();
    auto context = Make(row.hardware, 16, 16, row.alphaBits);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetWindow(), nullptr);
    EXPECT_EQ(context->GetDeviceContext(), nullptr);
    EXPECT_EQ(context->GetRenderingContext(), nullptr);
    int x = 0;
    int y = 0;
    context->GetResolution(&x, &y);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, 96);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), context->GetFramebufferName());
    if (row.hardware)
    {
        EXPECT_NE(context->GetFramebufferName(), 0u);
        EXPECT_EQ(context->GetColorReadBuffer(), GL_COLOR_ATTACHMENT0_EXT);
    }
    else
    {
        EXPECT_EQ(context->GetFramebufferName(), 0u);
        EXPECT_EQ(context->GetColorReadBuffer(), GL_BACK);
    }
    int maxWidth = 0;
    int maxHeight = 0;
    EXPECT_TRUE(context->GetMaxSize(&maxWidth, &maxHeight));
    EXPECT_GT(maxWidth, 1024);
    EXPECT_GT(maxHeight, 1024);
}

TEST_P(OffScreenKind, ResizesToANewSurfaceThatDraws)
{
    const KindRow& row = GetParam();
    auto context = Make(row.hardware, 64, 32, row.alphaBits);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->Resize(100, 50));
    int width = 0;
    int height = 0;
    context->GetSize(&width, &height);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 50);
    DrawHalfQuad(100, 50);
    std::unique_ptr<ImageRep> image(context->ReadImageRep());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 100);
    EXPECT_EQ(image->GetHeight(), 50);
    ExpectHalfQuad(*image);
}

TEST_P(OffScreenKind, RefusesASizeBeyondTheMaximumOrWithoutRowsAndKeepsTheSurface)
{
    const KindRow& row = GetParam();
    auto context = Make(row.hardware, 64, 32, row.alphaBits);
    ASSERT_NE(context, nullptr);
    int maxWidth = 0;
    int maxHeight = 0;
    ASSERT_TRUE(context->GetMaxSize(&maxWidth, &maxHeight));
    DrawHalfQuad(64, 32);
    EXPECT_FALSE(context->Resize(maxWidth + 1, 32));
    EXPECT_FALSE(context->Resize(64, maxHeight + 1));
    EXPECT_FALSE(context->Resize(64, 0));
    EXPECT_FALSE(context->Resize(-8, 32));
    int width = 0;
    int height = 0;
    context->GetSize(&width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    // The old surface is still there with its picture.
    std::unique_ptr<ImageRep> image(context->ReadImageRep());
    ASSERT_NE(image, nullptr);
    ExpectHalfQuad(*image);
}

TEST_P(OffScreenKind, SurvivesCreateAndDestroyLoops)
{
    const KindRow& row = GetParam();
    for (int i = 0; i < 25; ++i)
    {
        auto context = Make(row.hardware, 32 + i, 16, row.alphaBits);
        ASSERT_NE(context, nullptr) << "round " << i;
        if (i % 5 == 0)
        {
            ASSERT_TRUE(context->Resize(40, 20));
        }
        DrawHalfQuad(16, 16);
        std::unique_ptr<CDib> picture(context->ReadImage());
        ASSERT_NE(picture, nullptr);
    }
    EXPECT_EQ(tarvio::wgl::GetCurrentOffscreenGLContext(), nullptr);
}

const KindRow kKinds[] = {
    {"HardwareRGBA", true, 8, 4},
    {"HardwareRGB", true, 0, 3},
    {"SoftwareRGBA", false, 8, 4},
    {"SoftwareRGB", false, 0, 3},
};

INSTANTIATE_TEST_SUITE_P(Kinds, OffScreenKind, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<KindRow>& row)
                         { return std::string(row.param.name); });

struct WidthRow
{
    int asked;
    int width;
    int imageWidth;
};

class SoftwareWidth : public testing::TestWithParam<WidthRow>
{
};

TEST_P(SoftwareWidth, RoundsTheSurfaceAndReadsTheRequestedWidth)
{
    const WidthRow& row = GetParam();
    auto context = Make(false, row.asked, 8);
    ASSERT_NE(context, nullptr);
    int width = 0;
    int height = 0;
    context->GetSize(&width, &height);
    EXPECT_EQ(width, row.width);
    EXPECT_EQ(height, 8);
    EXPECT_EQ(context->GetRequestedWidth(), row.asked);
    DrawHalfQuad(width, 8);
    std::unique_ptr<ImageRep> image(context->ReadImageRep());
    if (row.imageWidth == 0)
    {
        EXPECT_EQ(image, nullptr);
        return;
    }
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), row.imageWidth);
    ExpectHalfQuad(*image);
}

INSTANTIATE_TEST_SUITE_P(Widths, SoftwareWidth,
                         testing::Values(WidthRow{1023, 1024, 1023}, WidthRow{1024, 1024, 1024},
                                         WidthRow{1, 4, 1}, WidthRow{0, 4, 0}));

TEST(OffScreenCreate, RefusesSidesWithoutPixels)
{
    for (bool hardware : {true, false})
    {
        EXPECT_EQ(Make(hardware, 16, 0), nullptr);
        EXPECT_EQ(Make(hardware, -4, 16), nullptr);
        EXPECT_EQ(Make(hardware, 16, -1), nullptr);
    }
}

TEST(SoftwareResize, ToTheSameRoundedSizeKeepsTheSurfaceAndChangesOnlyTheRequestedWidth)
{
    auto context = Make(false, 1024, 16);
    ASSERT_NE(context, nullptr);
    DrawHalfQuad(1024, 16);
    ASSERT_TRUE(context->Resize(1022, 16));
    int width = 0;
    int height = 0;
    context->GetSize(&width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(context->GetRequestedWidth(), 1022);
    // Nothing was re-created: the picture drawn before is still there, now 1022 wide.
    std::unique_ptr<ImageRep> image(context->ReadImageRep());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 1022);
    ExpectHalfQuad(*image);
}

struct StencilRow
{
    bool hardware;
    int stencilBits;
    int depthBits;
    int answered;
    bool hasStencil;
};

class StencilDepth : public testing::TestWithParam<StencilRow>
{
};

TEST_P(StencilDepth, HasAStencilBufferOnlyWithExactlyEightBits)
{
    const StencilRow& row = GetParam();
    auto context = Make(row.hardware, 16, 16, 8, row.stencilBits, row.depthBits);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetStencilBits(), row.answered);
    EXPECT_EQ(context->HasStencilBuffer(), row.hasStencil);
    GLint bits = -1;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    EXPECT_EQ(bits, row.hasStencil ? 8 : bits);
    // Depth 0 asks for 24; 32 is offered beside 8 stencil bits by no driver config and
    // by no renderbuffer format of the framebuffer, so it gets 24 as well.
    GLint depth = -1;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_EQ(depth, 24);
}

// The software context answers the stencil depth of the config the driver chose: depth 32
// with stencil 8 is offered by no config, so it gets depth 24 and keeps its 8 stencil bits.
INSTANTIATE_TEST_SUITE_P(
    Depths, StencilDepth,
    testing::Values(StencilRow{true, 8, 24, 8, true}, StencilRow{true, 4, 24, 4, false},
                    StencilRow{true, 8, 32, 8, true}, StencilRow{false, 8, 24, 8, true},
                    StencilRow{false, 8, 32, 8, true}, StencilRow{false, 8, 0, 8, true},
                    StencilRow{false, 0, 24, 0, false}));

TEST(OffScreenRelease, DeletingAHardwareContextLeavesTheCurrentOneDrawing)
{
    auto first = Make(true, 32, 32);
    ASSERT_NE(first, nullptr);
    auto second = Make(true, 32, 32);
    ASSERT_NE(second, nullptr);
    // Each context has its own names, and they are the same numbers.
    ASSERT_EQ(first->GetFramebufferName(), second->GetFramebufferName());
    HOFFSCREENGL current = tarvio::wgl::GetCurrentOffscreenGLContext();
    first.reset();
    EXPECT_EQ(tarvio::wgl::GetCurrentOffscreenGLContext(), current);
    DrawHalfQuad(32, 32);
    std::unique_ptr<ImageRep> image(second->ReadImageRep());
    ASSERT_NE(image, nullptr);
    ExpectHalfQuad(*image);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST(OffScreenRelease, DeletingSoftwareContextsMakesNoStaleContextCurrent)
{
    auto first = Make(false, 32, 32);
    ASSERT_NE(first, nullptr);
    auto second = Make(false, 32, 32);
    ASSERT_NE(second, nullptr);
    // The second was made while the first was current; the first goes first.
    first.reset();
    HOFFSCREENGL current = tarvio::wgl::GetCurrentOffscreenGLContext();
    EXPECT_NE(current, nullptr);
    second.reset();
    EXPECT_EQ(tarvio::wgl::GetCurrentOffscreenGLContext(), nullptr);
    // A stale handle is refused, not followed.
    EXPECT_FALSE(tarvio::wgl::MakeOffscreenGLContextCurrent(current));
}

TEST(OffScreenRelease, NeedsNoDisplay)
{
    // The CTest entry runs without DISPLAY; by hand it may be set, which proves nothing.
    if (std::getenv("DISPLAY") != nullptr)
    {
        GTEST_SKIP() << "DISPLAY is set";
    }
    auto context = Make(true, 8, 8);
    EXPECT_NE(context, nullptr);
}

class SurfaceOnContext : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        orlend::render::StartEngine();
        // The driver database would change the context's settings from run to run.
        Vor::Core::ArkCore->getRegistry()->setValue(4, "ignoreDriverDatabase", true);
    }
    void TearDown() override { orlend::render::StopEngine(); }
};

// The engine's render surface opened on an off-screen context (no native handles) adopts the
// current context and clears into the context's own buffers, its framebuffer left bound.
TEST_P(SurfaceOnContext, AdoptsTheCurrentContextAndDrawsIntoItsBuffers)
{
    auto context = Make(GetParam(), 48, 24);
    ASSERT_NE(context, nullptr);
    {
        orlend::render::RenderSurface surface;
        orlend::render::RenderSurfaceSettings settings;
        settings.softwareRendering = !context->IsAccelerated();
        context->GetSize(&settings.width, &settings.height);
        settings.nativeWindow = context->GetWindow();
        settings.nativeDevice = context->GetDeviceContext();
        settings.nativeRenderContext = context->GetRenderingContext();
        ASSERT_TRUE(surface.Realize(settings));
        surface.MakeCurrent();
        surface.SetClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        surface.ClearColorAndDepth();
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
        EXPECT_EQ(static_cast<unsigned>(bound), context->GetFramebufferName());
        // It draws into the context's buffers, so it has their depths.
        EXPECT_EQ(surface.GetStencilBits(), context->GetStencilBits());
        EXPECT_EQ(surface.GetStencilBits(), 8);
        EXPECT_TRUE(surface.HasEightBitStencil());
    }
    std::unique_ptr<ImageRep> image(context->ReadImageRep());
    ASSERT_NE(image, nullptr);
    const uint8_t* pixel = Pixel(*image, 10, 10);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// A surface on an off-screen context copies what was drawn into an image: from the
// framebuffer's colour attachment on the hardware kind, from the pbuffer's back buffer on
// the software kind, and answers true without leaving a GL error.
TEST_P(SurfaceOnContext, CopiesWhatWasDrawnIntoAnImage)
{
    auto context = Make(GetParam(), 48, 24);
    ASSERT_NE(context, nullptr);
    orlend::render::RenderSurface surface;
    orlend::render::RenderSurfaceSettings settings;
    settings.softwareRendering = !context->IsAccelerated();
    context->GetSize(&settings.width, &settings.height);
    ASSERT_TRUE(surface.Realize(settings));
    surface.MakeCurrent();
    surface.SetClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    surface.ClearColorAndDepth();
    ImageRep image;
    ASSERT_TRUE(image.Create(48, 24, ImageRep::kPixelRGBA));
    const float rect[4] = {0.0f, 0.0f, 48.0f, 24.0f};
    EXPECT_TRUE(surface.CopyToImage(rect, &image));
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    const uint8_t* pixel = image.GetPixels() + 4 * (5 * 48 + 7);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 255) << "the clear colour, red green blue";
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), context->GetFramebufferName()) << "still bound";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SurfaceOnContext, testing::Bool());

// Runs in its own CTest entry with the framebuffer extension hidden from the driver.
TEST(FramebufferHidden, HardwarePreferredGivesSoftware)
{
    const char* hidden = std::getenv("MESA_EXTENSION_OVERRIDE");
    if (hidden == nullptr ||
        std::string(hidden).find("-GL_EXT_framebuffer_object") == std::string::npos)
    {
        GTEST_SKIP() << "needs MESA_EXTENSION_OVERRIDE=-GL_EXT_framebuffer_object";
    }
    auto context = Make(true, 64, 32);
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(context->IsAccelerated());
    EXPECT_FALSE(CHardwareOffScreenGLContextWin::HasFramebufferExtension());
    DrawHalfQuad(64, 32);
    std::unique_ptr<ImageRep> image(context->ReadImageRep());
    ASSERT_NE(image, nullptr);
    ExpectHalfQuad(*image);
}

} // namespace shadowstest
