// The plain-GL drawing helper on an off-screen context with no display: scenes drawn through
// it and through raw GL give the same bytes; its mapping rules reach GL as they should; its
// cached state and probes are not re-read from GL; the version text and extension lookup.

#include "render/DrawingHelperGL.h"

#include "imageutils/ImageRep.h"
#include "shadows/offscreen/CGLContext.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace rendertest
{

using orlend::imageutils::ImageRep;
using orlend::shadows::CGLContext;
using orlend::utils::CColor;
using tarvio::graphics::DrawingHelperGL;

// Width and height of the off-screen buffers and of the viewport. With identity matrices one pixel
// spans 2/64 of the -1 to 1 range.
constexpr int kSize = 64;

// The caller owns the context. The cast relies on the factory making a CGLContext, and callers
// issue GL calls straight away, so the new context must already be current.
std::unique_ptr<CGLContext> MakeContext(bool hardware)
{
    return std::unique_ptr<CGLContext>(static_cast<CGLContext*>(
        orlend::shadows::CreateOffScreenGLContext(hardware, kSize, kSize, 24, 8, 8, 24)));
}

// Only for states with a single value. GL_POLYGON_MODE writes two integers and would run past this
// variable, so the polygon mode test reads it into an array of its own.
GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Gives each test a fresh context with a helper on it. The parameter chooses the kind of context:
// true for hardware, false for software.
class HelperOnContext : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        context_ = MakeContext(GetParam());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // helper without checking it.
        ASSERT_NE(context_, nullptr);
        helper_.reset(tarvio::graphics::CreateDrawingHelperGL(context_.get()));
        glViewport(0, 0, kSize, kSize);
    }

    std::vector<uint8_t> Read()
    {
        glFinish();
        std::unique_ptr<ImageRep> image(context_->ReadImageRep());
        if (image == nullptr)
        {
            return {};
        }
        const uint8_t* pixels = image->GetPixels();
        return std::vector<uint8_t>(pixels, pixels + image->GetImageSize());
    }

    // Declared before the helper because members are destroyed in reverse order: the helper goes
    // first, while its context still exists.
    std::unique_ptr<CGLContext> context_;
    std::unique_ptr<DrawingHelperGL> helper_;
};

// ---- the same scenes through the helper and through raw GL ----

void HelperQuad(DrawingHelperGL& h, double x0, double y0, double x1, double y1, double z)
{
    // The corner order has to stay the same as in RawQuad. A different order could change the
    // facing or the rasterised edges, and the byte comparison would then fail for reasons
    // unrelated to the helper.
    h.Begin(GL_QUADS);
    h.Vertex3d(x0, y0, z);
    h.Vertex3d(x1, y0, z);
    h.Vertex3d(x1, y1, z);
    h.Vertex3d(x0, y1, z);
    h.End();
}

void RawQuad(double x0, double y0, double x1, double y1, double z)
{
    glBegin(GL_QUADS);
    glVertex3d(x0, y0, z);
    glVertex3d(x1, y0, z);
    glVertex3d(x1, y1, z);
    glVertex3d(x0, y1, z);
    glEnd();
}

// Clears colour, depth and stencil because both versions of a scene run in one context and would
// otherwise see each other's leftovers. Identity matrices make the scene coordinates clip
// coordinates, so -1 to 1 spans the viewport.
void HelperStart(DrawingHelperGL& h)
{
    h.SetClearColor(0.1, 0.2, 0.3, 1.0);
    h.SetClearStencil(0);
    h.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    h.LoadIdentity(GL_PROJECTION);
    h.LoadIdentity(GL_MODELVIEW);
}

// The raw counterpart of HelperStart. It must set the same clear values, and it ends in model-view
// mode, GL's default.
void RawStart()
{
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// A GL stipple is 32 rows of 4 bytes, 128 in all. Rows change every four: row 5 gives 5 / 4 = 1,
// which is odd, so its bytes are 0x0F. That makes squares of 4 by 4 pixels.
const uint8_t* Checkerboard()
{
    static uint8_t pattern[128];
    for (int row = 0; row < 32; ++row)
    {
        for (int byte = 0; byte < 4; ++byte)
        {
            pattern[row * 4 + byte] = (row / 4) % 2 == 0 ? 0xF0 : 0x0F;
        }
    }
    return pattern;
}

// The caller owns the image. Its four pixels are blue, green, red and white in BGR order, all
// different, so a flipped upload or swapped channels would change the picture. The copy relies on
// rows of 2 * 3 = 6 bytes with no padding.
ImageRep* TwoByTwo()
{
    auto* image = new ImageRep();
    if (image->Create(2, 2, ImageRep::kPixelRGB))
    {
        const uint8_t bgr[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        std::memcpy(image->GetPixels(), bgr, sizeof bgr);
    }
    return image;
}

// One scene written twice. Both functions must draw the same picture and turn off the tests and
// modes they enabled, because the second one runs in the state the first one leaves.
struct SceneRow
{
    const char* name;
    std::function<void(DrawingHelperGL&)> helper;
    std::function<void()> raw;
};

// A new scene must leave some pixel that SameBytes samples different from pixel (0, 0), or the
// check that it drew something fails.
const SceneRow kScenes[] = {
    {"Quads",
     [](DrawingHelperGL& h)
     {
         HelperStart(h);
         h.SetColor(CColor(255, 0, 0, 255));
         HelperQuad(h, -0.8, -0.8, 0.0, 0.0, 0.0);
         // Color and SetColor are both used here, and each is matched with glColor4ub in the raw
         // version.
         h.Color(CColor(0, 200, 50, 255));
         HelperQuad(h, 0.1, 0.1, 0.9, 0.7, 0.0);
     },
     []
     {
         RawStart();
         glColor4ub(255, 0, 0, 255);
         RawQuad(-0.8, -0.8, 0.0, 0.0, 0.0);
         glColor4ub(0, 200, 50, 255);
         RawQuad(0.1, 0.1, 0.9, 0.7, 0.0);
     }},
    {"DepthOverlap",
     [](DrawingHelperGL& h)
     {
         HelperStart(h);
         h.SetDepthTestEnabled(true);
         h.SetDepthFunc(GL_LESS);
         h.SetColor(CColor(255, 255, 0, 255));
         // This quad is nearer: z -0.5 gives window depth 0.25, while the blue quad's 0.5 gives
         // 0.75. With GL_LESS the blue one loses where they overlap, so yellow remains there
         // although blue is drawn later.
         HelperQuad(h, -0.5, -0.5, 0.5, 0.5, -0.5);
         h.SetColor(CColor(0, 0, 255, 255));
         HelperQuad(h, -0.9, -0.9, 0.2, 0.2, 0.5);
         h.SetDepthTestEnabled(false);
     },
     []
     {
         RawStart();
         glEnable(GL_DEPTH_TEST);
         glDepthFunc(GL_LESS);
         glColor4ub(255, 255, 0, 255);
         RawQuad(-0.5, -0.5, 0.5, 0.5, -0.5);
         glColor4ub(0, 0, 255, 255);
         RawQuad(-0.9, -0.9, 0.2, 0.2, 0.5);
         glDisable(GL_DEPTH_TEST);
     }},
    {"StencilMask",
     [](DrawingHelperGL& h)
     {
         HelperStart(h);
         h.SetStencilTestEnabled(true);
         h.SetStencilFunc(GL_ALWAYS, 1, 0xFF);
         // The helper takes fail, depth pass, depth fail, whereas glStencilOp takes fail, depth
         // fail, depth pass. GL_REPLACE is therefore second here and last in the raw version. With
         // the depth test off, passing fragments use the depth-pass operation.
         h.SetStencilOp(GL_KEEP, GL_REPLACE, GL_KEEP);
         // With colour writes off, the small quad marks only the stencil. The full-size quad after
         // it then shows only where the mark is 1.
         h.SetColorMask(false, false, false, false);
         HelperQuad(h, -0.3, -0.6, 0.4, 0.2, 0.0);
         h.SetColorMask(true, true, true, true);
         h.SetStencilFunc(GL_EQUAL, 1, 0xFF);
         h.SetStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
         h.SetColor(CColor(250, 120, 10, 255));
         HelperQuad(h, -1, -1, 1, 1, 0.0);
         h.SetStencilTestEnabled(false);
     },
     []
     {
         RawStart();
         glEnable(GL_STENCIL_TEST);
         glStencilFunc(GL_ALWAYS, 1, 0xFF);
         glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
         glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
         RawQuad(-0.3, -0.6, 0.4, 0.2, 0.0);
         glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
         glStencilFunc(GL_EQUAL, 1, 0xFF);
         glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
         glColor4ub(250, 120, 10, 255);
         RawQuad(-1, -1, 1, 1, 0.0);
         glDisable(GL_STENCIL_TEST);
     }},
    {"Stipple",
     [](DrawingHelperGL& h)
     {
         HelperStart(h);
         // One call both loads the pattern and enables stippling, and null disables it. The raw
         // version needs three separate GL calls for this.
         h.SetPolygonStipple(Checkerboard());
         h.SetColor(CColor(200, 0, 200, 255));
         HelperQuad(h, -0.9, -0.9, 0.9, 0.9, 0.0);
         h.SetPolygonStipple(nullptr);
     },
     []
     {
         RawStart();
         glEnable(GL_POLYGON_STIPPLE);
         glPolygonStipple(Checkerboard());
         glColor4ub(200, 0, 200, 255);
         RawQuad(-0.9, -0.9, 0.9, 0.9, 0.0);
         glDisable(GL_POLYGON_STIPPLE);
     }},
    {"Texture",
     [](DrawingHelperGL& h)
     {
         HelperStart(h);
         std::unique_ptr<ImageRep> image(TwoByTwo());
         const uint32_t name = h.CreateTexture(*image, 0, 0, 0);
         h.SetTexture2DEnabled(true);
         h.BindTexture(name);
         // Replace mode takes the colour from the texture alone, so the current colour has no part
         // in the result. The raw version does the same with GL_REPLACE and goes back to
         // GL_MODULATE.
         h.SetTextureReplaceMode(true);
         h.Begin(GL_QUADS);
         h.TexCoord2d(0, 0);
         h.Vertex2d(-1, -1);
         h.TexCoord2d(1, 0);
         h.Vertex2d(1, -1);
         h.TexCoord2d(1, 1);
         h.Vertex2d(1, 1);
         h.TexCoord2d(0, 1);
         h.Vertex2d(-1, 1);
         h.End();
         h.SetTextureReplaceMode(false);
         h.SetTexture2DEnabled(false);
         h.DeleteTexture(name);
     },
     []
     {
         RawStart();
         std::unique_ptr<ImageRep> image(TwoByTwo());
         GLuint name = 0;
         glGenTextures(1, &name);
         glBindTexture(GL_TEXTURE_2D, name);
         // Rows are 6 bytes long. With GL's default alignment of 4, the second row would be read
         // from byte 8 instead of byte 6.
         glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
         glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_BGR, GL_UNSIGNED_BYTE,
                      image->GetPixels());
         glEnable(GL_TEXTURE_2D);
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
         glBegin(GL_QUADS);
         glTexCoord2d(0, 0);
         glVertex2d(-1, -1);
         glTexCoord2d(1, 0);
         glVertex2d(1, -1);
         glTexCoord2d(1, 1);
         glVertex2d(1, 1);
         glTexCoord2d(0, 1);
         glVertex2d(-1, 1);
         glEnd();
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
         glDisable(GL_TEXTURE_2D);
         glDeleteTextures(1, &name);
     }},
};

class SameBytes : public testing::TestWithParam<std::tuple<bool, SceneRow>>
{
};

TEST_P(SameBytes, ThroughTheHelperAndThroughRawGL)
{
    const bool hardware = std::get<0>(GetParam());
    const SceneRow& scene = std::get<1>(GetParam());
    auto context = MakeContext(hardware);
    ASSERT_NE(context, nullptr);
    std::unique_ptr<DrawingHelperGL> helper(tarvio::graphics::CreateDrawingHelperGL(context.get()));
    glViewport(0, 0, kSize, kSize);

    // The raw scene is read back before the helper scene runs, since the latter clears the same
    // buffers.
    scene.raw();
    std::unique_ptr<ImageRep> raw(context->ReadImageRep());
    scene.helper(*helper);
    std::unique_ptr<ImageRep> drawn(context->ReadImageRep());
    ASSERT_NE(raw, nullptr);
    ASSERT_NE(drawn, nullptr);
    // GL keeps an error until it is asked for, so this one check covers both scenes.
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_TRUE(drawn->IsEqual(raw.get()));
    // The scene drew something besides the background.
    const CColor background = raw->GetPixelColor(0, 0);
    bool drewSomething = false;
    // Every third pixel is enough, as the shapes are much larger than that. The texture fills the
    // whole viewport, so there pixel (0, 0) is itself a texture colour, and the other three
    // colours make the check pass.
    for (int y = 0; y < kSize && !drewSomething; y += 3)
    {
        for (int x = 0; x < kSize && !drewSomething; x += 3)
        {
            drewSomething = !(raw->GetPixelColor(x, y) == background);
        }
    }
    EXPECT_TRUE(drewSomething);
}

// Two kinds of context times five scenes give ten tests, with names such as HardwareQuads.
INSTANTIATE_TEST_SUITE_P(Scenes, SameBytes,
                         testing::Combine(testing::Bool(), testing::ValuesIn(kScenes)),
                         [](const testing::TestParamInfo<std::tuple<bool, SceneRow>>& row)
                         {
                             return std::string(std::get<0>(row.param) ? "Hardware" : "Software") +
                                    std::get<1>(row.param).name;
                         });

// ---- mapping rules, read back from GL ----

TEST_P(HelperOnContext, BlendFactorsOutsideTheKnownFourBecomeZero)
{
    helper_->SetBlendFunc(GL_DST_COLOR, GL_ONE);
    EXPECT_EQ(Integer(GL_BLEND_SRC), GL_ZERO);
    EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE);
    // GL_ONE is treated differently on the two sides: asked for as the source alpha it comes back
    // as GL_ZERO, while as the destination alpha it is kept.
    helper_->SetBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    int src = -1;
    int dst = -1;
    int srcAlpha = -1;
    int dstAlpha = -1;
    helper_->GetBlendFuncSeparate(&src, &dst, &srcAlpha, &dstAlpha);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(srcAlpha, GL_ZERO);
    EXPECT_EQ(dstAlpha, GL_ONE);
}

TEST_P(HelperOnContext, StencilOperationsSwapTheDepthOrderAndFoldUnknownsToKeep)
{
    // Three different operations are used so that each slot can be told apart. The order is fail,
    // depth pass, depth fail, and the reads below confirm where each one lands.
    helper_->SetStencilOp(GL_REPLACE, GL_INCR, GL_DECR);
    EXPECT_EQ(Integer(GL_STENCIL_FAIL), GL_REPLACE);
    EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_PASS), GL_INCR);
    EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_FAIL), GL_DECR);
    // GL_INVERT and GL_ZERO are not passed on and become GL_KEEP. GL_DECR_WRAP is kept where
    // wrapping is supported and otherwise falls back to GL_DECR.
    helper_->SetStencilOp(GL_INVERT, GL_ZERO, GL_DECR_WRAP);
    int fail = 0;
    int zpass = 0;
    int zfail = 0;
    helper_->GetStencilOp(&fail, &zpass, &zfail);
    EXPECT_EQ(fail, GL_KEEP);
    EXPECT_EQ(zpass, GL_KEEP);
    EXPECT_EQ(zfail, helper_->SupportsStencilWrap() ? GL_DECR_WRAP : GL_DECR);
    // An unknown comparison becomes GL_ALWAYS, but its reference and mask are still applied as
    // given.
    helper_->SetStencilFunc(12345, 3, 0x0F);
    EXPECT_EQ(Integer(GL_STENCIL_FUNC), GL_ALWAYS);
    int func = 0;
    int ref = 0;
    int mask = 0;
    helper_->GetStencilFunc(&func, &ref, &mask);
    EXPECT_EQ(func, GL_ALWAYS);
    EXPECT_EQ(ref, 3);
    EXPECT_EQ(mask, 0x0F);
}

TEST_P(HelperOnContext, SeparateStencilOperationsReachOneFaceUnmapped)
{
    if (!helper_->SupportsTwoSidedStencil())
    {
        // Before OpenGL 2.0 both faces get the mapped operations.
        helper_->SetStencilOpSeparate(GL_BACK, GL_REPLACE, GL_INCR_WRAP, GL_INVERT);
        EXPECT_EQ(Integer(GL_STENCIL_FAIL), GL_REPLACE);
        // Expecting GL_INCR supposes that wrapping is missing too. That holds for version 1.3 but
        // not for 1.5, which has wrapping without two-sided stencil.
        EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_PASS), GL_INCR);
        EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_FAIL), GL_KEEP);
        return;
    }
    // The face comes first, then fail, depth pass and depth fail. The wrapping operations must
    // arrive unchanged, and the front face must still have GL's initial GL_KEEP.
    helper_->SetStencilOpSeparate(GL_BACK, GL_REPLACE, GL_INCR_WRAP, GL_DECR_WRAP);
    EXPECT_EQ(Integer(GL_STENCIL_BACK_FAIL), GL_REPLACE);
    EXPECT_EQ(Integer(GL_STENCIL_BACK_PASS_DEPTH_PASS), GL_INCR_WRAP);
    EXPECT_EQ(Integer(GL_STENCIL_BACK_PASS_DEPTH_FAIL), GL_DECR_WRAP);
    EXPECT_EQ(Integer(GL_STENCIL_FAIL), GL_KEEP);
    int fail = 0;
    int zpass = 0;
    int zfail = 0;
    helper_->GetStencilOpSeparate(GL_BACK, &fail, &zpass, &zfail);
    EXPECT_EQ(fail, GL_REPLACE);
    EXPECT_EQ(zpass, GL_INCR_WRAP);
    EXPECT_EQ(zfail, GL_DECR_WRAP);
}

TEST_P(HelperOnContext, StencilWrapPassesWhereTheVersionHasIt)
{
    int major = 0;
    int minor = 0;
    helper_->GetGLVersion(&major, &minor);
    // Mesa reports the version named in this variable instead of its own. The test is written for
    // a forced 1.3 and fails on any other forced value.
    if (const char* forced = std::getenv("MESA_GL_VERSION_OVERRIDE"))
    {
        ASSERT_STREQ(forced, "1.3");
        EXPECT_EQ(major, 1);
        EXPECT_EQ(minor, 3);
    }
    helper_->SetStencilOp(GL_KEEP, GL_INCR_WRAP, GL_KEEP);
    // Wrapping counts as present from 1.4 on: 1.3 gives false, 1.4 passes on the minor number, and
    // 2.0 passes on the major number alone.
    const bool wrap = major > 1 || minor > 3;
    EXPECT_EQ(helper_->SupportsStencilWrap(), wrap);
    EXPECT_EQ(Integer(GL_STENCIL_PASS_DEPTH_PASS), wrap ? GL_INCR_WRAP : GL_INCR);
}

TEST_P(HelperOnContext, PointModeFillsAndIsAnsweredAsAsked)
{
    // GL answers this state with two values, front and back.
    GLint modes[2] = {0, 0};
    helper_->SetPolygonMode(GL_POINT);
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    // GL holds GL_FILL while the helper answers GL_POINT, so the getter must give the mode that
    // was asked for and not read it back from GL.
    EXPECT_EQ(helper_->GetPolygonMode(), GL_POINT);
    helper_->SetPolygonMode(GL_LINE);
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_LINE);
}

TEST_P(HelperOnContext, EndListAnswersTheOpenListOnceAndThenNone)
{
    helper_->BeginList();
    helper_->SetColor(CColor(0, 255, 0, 255));
    HelperQuad(*helper_, -1, -1, 1, 1, 0);
    const auto list = helper_->EndList();
    EXPECT_NE(list, 0u);
    // With no list open the helper answers 0 and must not call glEndList, which would raise an
    // error; the next check would catch that.
    EXPECT_EQ(helper_->EndList(), 0u);
    EXPECT_EQ(helper_->GetError(), 0);
    // The list draws what it recorded.
    helper_->SetClearColor(0, 0, 0, 1);
    helper_->Clear(GL_COLOR_BUFFER_BIT);
    // The clear to black has wiped anything drawn earlier, so the green read at the centre can
    // only come from this call. The list must be deleted after it, not before.
    helper_->CallList(list);
    helper_->DeleteList(list);
    std::unique_ptr<ImageRep> image(context_->ReadImageRep());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixelColor(kSize / 2, kSize / 2).GetGreen(), 255);
}

TEST_P(HelperOnContext, FogModeIsLinearOnly)
{
    // Set behind the helper's back: the getter still answers GL_LINEAR, so it does not repeat what
    // GL holds. The next SetFogMode then has to reach GL, and the GL_EXP2 after it must not.
    glFogi(GL_FOG_MODE, GL_EXP);
    EXPECT_EQ(helper_->GetFogMode(), GL_LINEAR);
    helper_->SetFogMode(GL_LINEAR);
    helper_->SetFogMode(GL_EXP2);
    EXPECT_EQ(Integer(GL_FOG_MODE), GL_LINEAR);
    helper_->SetFogHint(2);
    EXPECT_EQ(helper_->GetFogHint(), 2);
    // A hint outside the known values must not disturb GL: the state read back is GL_NICEST and
    // not a lower quality.
    helper_->SetFogHint(7);
    EXPECT_EQ(Integer(GL_FOG_HINT), GL_NICEST);
}

TEST_P(HelperOnContext, ReadPixelsReadsTheDrawnBufferWhateverItIsAskedAndRestoresTheReadBuffer)
{
    helper_->SetClearColor(0, 1, 0, 1);
    helper_->Clear(GL_COLOR_BUFFER_BIT);
    const GLint before = Integer(GL_READ_BUFFER);
    // No single context accepts all of these as read buffers: GL_BACK is wrong for a framebuffer
    // object and GL_COLOR_ATTACHMENT0 for a pbuffer. The helper must choose the buffer really
    // drawn to, without raising an error.
    for (int buffer : {GL_FRONT, GL_BACK, GL_COLOR_ATTACHMENT0, 0})
    {
        if (!GetParam() && buffer == GL_FRONT)
        {
            continue; // a pbuffer is drawn in its back buffer
        }
        // Zeroed on each pass, so a read that does nothing cannot pass on the green left by the
        // one before.
        uint8_t rgba[4] = {0, 0, 0, 0};
        helper_->ReadPixels(buffer, 1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        EXPECT_EQ(helper_->GetError(), 0) << buffer;
        EXPECT_EQ(rgba[1], 255) << buffer;
        EXPECT_EQ(Integer(GL_READ_BUFFER), before);
    }
}

TEST_P(HelperOnContext, AnswersErrorsAndUnknownStacks)
{
    EXPECT_EQ(helper_->GetMatrixStackDepth(12345), 0);
    EXPECT_EQ(helper_->GetMatrixStackDepth(GL_MODELVIEW), 1);
    helper_->PushMatrix(GL_PROJECTION);
    EXPECT_EQ(helper_->GetMatrixStackDepth(GL_PROJECTION), 2);
    helper_->PopMatrix(GL_PROJECTION);
    // 0x1234 is not a capability, so GL records GL_INVALID_ENUM, which is 1280.
    glEnable(0x1234);
    EXPECT_EQ(helper_->GetError(), 1280);
    // The model-view stack holds one matrix, and popping the last one is a stack underflow, 1284.
    // Reading an error clears it, so the final GetError answers 0.
    helper_->PopMatrix(GL_MODELVIEW);
    EXPECT_EQ(helper_->GetError(), 1284);
    EXPECT_EQ(helper_->GetError(), 0);
}

// ---- cached state: GL changed behind the helper's back stays changed ----

TEST_P(HelperOnContext, CachedStateSkipsRepeatedCalls)
{
    helper_->SetCullFace(GL_BACK);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // The pattern used throughout this test: change GL directly, then repeat the helper call. If
    // GL keeps the direct change, the helper skipped the call because its remembered value was the
    // same.
    glDisable(GL_CULL_FACE);
    helper_->SetCullFace(GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    helper_->SetCullFace(GL_FRONT);
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_FRONT);

    helper_->SetXorMode(true);
    EXPECT_EQ(Integer(GL_LOGIC_OP_MODE), GL_XOR);
    glDisable(GL_COLOR_LOGIC_OP);
    helper_->SetXorMode(true);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_LOGIC_OP));
    helper_->SetXorMode(false);
    EXPECT_EQ(Integer(GL_LOGIC_OP_MODE), GL_COPY);

    helper_->SetAlphaFunc(GL_GREATER, 0.5f);
    glDisable(GL_ALPHA_TEST);
    // Going from one function to another sends the new function but not the enable, since the
    // helper believes the test is already on.
    helper_->SetAlphaFunc(GL_LESS, 0.25f);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_LESS);
    // Function 0 means off, yet the reference given with it is still remembered and answered.
    helper_->SetAlphaFunc(0, 0.75f);
    int func = -1;
    float ref = 0;
    helper_->GetAlphaFunc(&func, &ref);
    EXPECT_EQ(func, 0);
    EXPECT_FLOAT_EQ(ref, 0.75f);

    helper_->SetLineStipple(0x00FF);
    glLineStipple(1, 0x0F0F);
    // The line stipple is only partly cached: a repeated call sends the pattern again, replacing
    // 0x0F0F, but the enable is not repeated, as the check after glDisable shows.
    helper_->SetLineStipple(0x00FF);
    EXPECT_EQ(Integer(GL_LINE_STIPPLE_PATTERN), 0x00FF);
    glDisable(GL_LINE_STIPPLE);
    helper_->SetLineStipple(0x00FF);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST(HelperDrawBuffer, FirstCallReachesGLAndRepeatsAreSkipped)
{
    auto context = MakeContext(false);
    ASSERT_NE(context, nullptr);
    std::unique_ptr<DrawingHelperGL> helper(tarvio::graphics::CreateDrawingHelperGL(context.get()));
    // Before the first SetDrawBuffer the helper answers 0, whatever GL itself is using.
    EXPECT_EQ(helper->GetDrawBuffer(), 0);
    // Moves GL away from GL_BACK so that the next call has a visible effect. On this software
    // context GL_COLOR_ATTACHMENT0 is mapped to GL_BACK.
    glDrawBuffer(GL_FRONT);
    helper->SetDrawBuffer(GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), GL_BACK);
    helper->SetDrawBuffer(GL_FRONT);
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), GL_FRONT);
    glDrawBuffer(GL_BACK);
    // Same buffer as last time, so nothing is sent and GL stays on GL_BACK, while the helper goes
    // on answering GL_FRONT.
    helper->SetDrawBuffer(GL_FRONT);
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), GL_BACK);
    EXPECT_EQ(helper->GetDrawBuffer(), GL_FRONT);
}

TEST(HelperDrawBuffer, DrawsIntoTheBoundFramebuffer)
{
    auto context = MakeContext(true);
    ASSERT_NE(context, nullptr);
    std::unique_ptr<DrawingHelperGL> helper(tarvio::graphics::CreateDrawingHelperGL(context.get()));
    // The hardware context draws into a framebuffer object, where GL_BACK is not a valid draw
    // buffer. The helper has to turn it into the colour attachment, or GL would raise an error.
    helper->SetDrawBuffer(GL_BACK);
    EXPECT_EQ(helper->GetError(), 0);
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), GL_COLOR_ATTACHMENT0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HelperOnContext, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& row)
                         { return std::string(row.param ? "Hardware" : "Software"); });

// ---- the GL facts ----

struct VersionRow
{
    // The text as glGetString(GL_VERSION) would give it; the other fields are what the helper must
    // work out from it.
    const char* text;
    int major;
    int minor;
    bool wrap;
    bool twoSided;
};

class VersionText : public testing::TestWithParam<VersionRow>
{
};

TEST_P(VersionText, GivesTheVersionAndTheProbes)
{
    const VersionRow& row = GetParam();
    // Built from texts with a null context, so the version and both probes must come from the text
    // alone, with no GL calls.
    DrawingHelperGL helper(nullptr, row.text, "Vendor", "Renderer", "");
    int major = -1;
    int minor = -1;
    helper.GetGLVersion(&major, &minor);
    EXPECT_EQ(major, row.major);
    EXPECT_EQ(minor, row.minor);
    EXPECT_EQ(helper.SupportsStencilWrap(), row.wrap);
    EXPECT_EQ(helper.SupportsTwoSidedStencil(), row.twoSided);
    // Answered once: the same again.
    EXPECT_EQ(helper.SupportsTwoSidedStencil(), row.twoSided);
    EXPECT_EQ(helper.GetGLVersionString(), orlend::utils::orlend_ustring(row.text));
}

// Wrapping starts at 1.4 and two-sided stencil at 2.0, so 1.5 has the first without the second.
// Text after the numbers is ignored. A text without a minor part, such as "4", counts as 1.0 and
// not 4.0.
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionText,
    testing::Values(VersionRow{"2.1.2 Vendor 9", 2, 1, true, true},
                    VersionRow{"1.5", 1, 5, true, false}, VersionRow{"1.3", 1, 3, false, false},
                    VersionRow{"4", 1, 0, false, false}, VersionRow{"", 1, 0, false, false},
                    VersionRow{"4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5, true, true}));

TEST(HelperFacts, ExtensionsAreWholeCaseSensitiveWords)
{
    // The doubled and trailing spaces must not produce an empty word that an empty name could
    // match. The null vendor has to become an empty text.
    DrawingHelperGL helper(nullptr, "1.5", nullptr, nullptr,
                           "GL_ARB_multitexture  GL_EXT_texture GL_EXT_texture3D ");
    // GL_EXT_texture is also the start of GL_EXT_texture3D, so a plain substring search would
    // confuse them. GL_EXT_tex checks the same from the other side: part of a word is no match.
    EXPECT_TRUE(helper.HasExtension(u"GL_EXT_texture"));
    EXPECT_TRUE(helper.HasExtension(u"GL_EXT_texture3D"));
    EXPECT_TRUE(helper.HasExtension(u"GL_ARB_multitexture"));
    EXPECT_FALSE(helper.HasExtension(u"GL_EXT_tex"));
    EXPECT_FALSE(helper.HasExtension(u"gl_ext_texture"));
    EXPECT_FALSE(helper.HasExtension(u""));
    EXPECT_TRUE(helper.GetGLVendor().empty());
}

TEST(HelperFacts, ReadsTheContextsTexts)
{
    auto context = MakeContext(true);
    ASSERT_NE(context, nullptr);
    std::unique_ptr<DrawingHelperGL> helper(tarvio::graphics::CreateDrawingHelperGL(context.get()));
    // The context is still current here, so glGetString answers for the same context the helper
    // was made on.
    EXPECT_EQ(helper->GetGLVersionString().ToUtf8(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    EXPECT_FALSE(helper->GetGLRenderer().empty());
    EXPECT_TRUE(helper->HasExtension(u"GL_EXT_framebuffer_object"));
}

} // namespace rendertest
