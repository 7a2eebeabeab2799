// The drawing helper on the render surface of a window of the test display (Mesa's llvmpipe
// under Xvfb): each script is drawn through the helper and again as raw OpenGL in the same
// test, and the two pictures read back from the back buffer must be the same pixels. The
// executable runs twice, once on the driver's own version and once with the version
// overridden to 1.3 (no stencil wrap, no separate stencil).
//
// The raw script runs first, inside a push of all GL state, so the engine context finds the
// state it stored when the helper's script runs after it.

#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "imageutils/ImageRep.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "platform/win32/RegistryTesting.h"
#include "render/CGLWinBaseGLContext.h"
#include "render/DrawingHelperVelmora.h"
#include "render/EngineStart.h"
#include "render/GLConfigUtils.h"
#include "render/GLContextError.h"
#include "render/RenderSurface.h"
#include "render/api/DrawingStateGuards.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace render_tests
{

namespace
{

using namespace orlend::render;
using orlend::imageutils::ImageRep;
using orlend::utils::CColor;
using tarvio::graphics::DrawingHelperVelmora;
using Pixels = std::vector<unsigned char>;

// Side in pixels of the square test window. The viewport and the read-back use the same number, so
// a picture covers the whole window and takes 64 * 64 * 4 = 16384 bytes.
constexpr int kSide = 64;

// Fixture that builds a chain in which each link needs the one before it: window, pixel format,
// context, surface, helper. Tests hand a raw script and a helper script to ExpectSamePicture, or
// call DrawRaw and DrawHelper themselves when they need their own checks on the pictures. The two
// scripts are kept apart by different means: DrawRaw saves and restores the GL state, while
// DrawHelper only sets a common starting state and leaves behind whatever its script changed.
class HelperGlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetStore();
        TARVIO_REQUIRE_DISPLAY(window_.isOpen(), "needs an X display with GLX");
        StartEngine();
        // Set only once StartEngine has returned. GoogleTest calls TearDown even when SetUp stops
        // early, and TearDown must not stop an engine that was not started.
        started_ = true;
        Vor::Core::ArkCore->getRegistry()->setValue(4, "ignoreDriverDatabase", true);
        bool invalid = true;
        const int format = GLConfigUtils::GetActivePixelFormat(window_.dc(), invalid);
        // Pixel format numbers start at 1, so 0 or less means that no format was found and no
        // context can be made.
        ASSERT_GT(format, 0);
        int error = -1;
        context_ =
            CGLWinBaseGLContext::CreateForWindow(std::make_unique<CClientDC>(window_.window()),
                                                 format, window_.width(), window_.height(), error);
        ASSERT_NE(context_, nullptr) << GetGLContextErrorText(error);
        // The surface gets the size and the native handles of the context just made, so the raw GL
        // calls and the helper draw into the same back buffer.
        RenderSurfaceSettings settings;
        context_->GetSize(&settings.width, &settings.height);
        settings.nativeWindow = context_->GetWindow();
        settings.nativeDevice = context_->GetDeviceContext();
        settings.nativeRenderContext = context_->GetRenderingContext();
        surface_ = std::make_unique<RenderSurface>();
        ASSERT_TRUE(surface_->Realize(settings));
        // The unique_ptr takes over the pointer that the factory returns. The helper is built on
        // surface_ and has to be destroyed before it.
        helper_.reset(tarvio::graphics::CreateDrawingHelperVelmora(surface_.get()));
        ASSERT_NE(helper_, nullptr);
        // The frame is opened once for the test, and both the raw and the helper scripts draw
        // within it.
        surface_->BeginFrame();
    }
    void TearDown() override
    {
        // Torn down in the reverse of the order in SetUp: the helper works on the surface, and the
        // surface was realized with the handles of the context. The engine stops only after all
        // three are gone.
        helper_.reset();
        surface_.reset();
        context_.reset();
        wglMakeCurrent(nullptr, nullptr);
        if (started_)
        {
            StopEngine();
        }
        // The pixel format request lives outside the fixture, so it is cleared here or the next
        // test would start with the one left by this test.
        GLConfigUtils::ResetPixelFormatRequest();
        GLConfigUtils::GetActivePixelFormatRequest() = {};
        ResetStore();
    }
    // Called before the engine starts and again after it has stopped, so that preferences stored
    // by one test do not reach the next.
    static void ResetStore()
    {
        delete orlend::prefs::GetPreferencesRegistry();
        orlend::prefs::SetPreferencesWriteThrough(true);
        orlend::prefs::ResetPreferencesForTesting();
        TarvioRegistryForget();
    }
    // Returns RGBA bytes, bottom row first as OpenGL delivers them. The read buffer is left at
    // GL_BACK; inside DrawRaw the attribute pop puts it back, elsewhere it stays.
    static Pixels BackBuffer()
    {
        Pixels pixels(static_cast<size_t>(kSide) * kSide * 4);
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        return pixels;
    }
    // Pixels other than the black of the clear.
    static int Drawn(const Pixels& pixels)
    {
        int drawn = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            // Alpha is left out because the clear colour has alpha 1, so it would make an empty
            // pixel count as drawn. A pixel of (0, 0, 40) gives 40 and counts as 1; (0, 0, 0)
            // counts as 0 whatever its alpha.
            drawn += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
        }
        return drawn;
    }
    // Counts pixels, not bytes: a pixel that differs in two channels adds 1. Only red, green and
    // blue are compared. The loop ends with the shorter picture, so both must have the same size,
    // as two results of BackBuffer do.
    static int Differences(const Pixels& a, const Pixels& b)
    {
        int differ = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); i += 4)
        {
            differ += std::memcmp(&a[i], &b[i], 3) != 0 ? 1 : 0;
        }
        return differ;
    }

    // The raw script from the state the engine left, everything put back afterwards.
    Pixels DrawRaw(const std::function<void()>& raw)
    {
        // The attribute stack saves the enables, the bindings and the matrix mode but not the
        // matrices themselves, which is why the three matrix stacks are pushed separately below.
        // OpenGL guarantees only two levels for the projection and texture stacks, so a raw script
        // should not push those again.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        for (GLenum mode : {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE})
        {
            glMatrixMode(mode);
            glPushMatrix();
            glLoadIdentity();
        }
        glMatrixMode(GL_MODELVIEW);
        // From here to the clear the settings must match those in DrawHelper one for one. A value
        // set on one side only would show up as a picture difference that has nothing to do with
        // the script under test.
        glViewport(0, 0, kSide, kSide);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_FOG);
        glDisable(GL_STENCIL_TEST);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glShadeModel(GL_SMOOTH);
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        // Comes before the clear because glClear obeys the stencil mask: bits masked off would
        // keep their old stencil values.
        glStencilMask(0xFF);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        raw();
        // Read while the raw state is still in force. The pop that follows also undoes the change
        // of read buffer that BackBuffer makes.
        const Pixels pixels = BackBuffer();
        for (GLenum mode : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW})
        {
            glMatrixMode(mode);
            glPopMatrix();
        }
        glPopClientAttrib();
        glPopAttrib();
        return pixels;
    }
    // Brings the helper to the same starting state as DrawRaw and runs the script, with no push
    // around it. Fog, texturing and the stencil test are switched off again by the next call, but
    // XOR mode and texture generation are not, so a script that turns those on must turn them off
    // itself.
    Pixels DrawHelper(const std::function<void(IDrawingHelper&)>& script)
    {
        IDrawingHelper& h = *helper_;
        for (int mode : {gl::kModelView, gl::kProjection, gl::kTexture})
        {
            h.LoadIdentity(mode);
        }
        h.SetViewport(0, 0, kSide, kSide);
        h.SetDepthTestEnabled(false);
        h.SetLightingEnabled(false);
        h.SetCullFace(0);
        h.SetTexture2DEnabled(false);
        h.SetBlendEnabled(false);
        h.SetFogEnabled(false);
        h.SetStencilTestEnabled(false);
        h.SetPolygonMode(gl::kFill);
        h.SetShadeModel(gl::kSmooth);
        h.SetColor(CColor(255, 255, 255, 255));
        h.SetClearColor(0, 0, 0, 1);
        h.SetClearStencil(0);
        h.SetStencilMask(0xFF);
        h.Clear(
            static_cast<int>(gl::kColorBufferBit | gl::kDepthBufferBit | gl::kStencilBufferBit));
        script(h);
        return BackBuffer();
    }
    // Draws both and compares; false when they differ or drew nothing.
    void ExpectSamePicture(const std::function<void()>& raw,
                           const std::function<void(IDrawingHelper&)>& script,
                           bool expectDrawn = true)
    {
        const Pixels expected = DrawRaw(raw);
        const Pixels drawn = DrawHelper(script);
        // Asked once after both scripts, so an error reported here can come from either of them.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Two empty pictures have 0 differences, so without this check a test whose scripts both
        // drew nothing would pass.
        if (expectDrawn)
        {
            EXPECT_GT(Drawn(expected), 0) << "the raw script drew nothing";
        }
        EXPECT_EQ(Differences(expected, drawn), 0)
            << Drawn(expected) << " pixels drawn raw, " << Drawn(drawn) << " through the helper";
    }
    // Compares the major number first and the minor only when the majors are equal. For (1, 4),
    // version 1.3 gives false, while 2.0 gives true although its minor number is smaller.
    bool VersionAtLeast(int major, int minor)
    {
        int a = 0;
        int b = 0;
        helper_->GetGLVersion(&a, &b);
        return a > major || (a == major && b >= minor);
    }

    // Declared first, so it is constructed before the window and destroyed after everything else
    // in the fixture.
    tarvio::testing::ScopedTempHome home_;
    // Opened when the fixture is constructed, which lets SetUp ask whether it is open before it
    // starts the engine.
    GlTestWindow window_{kSide, kSide};
    bool started_ = false;
    // These three are declared in the order they are built, so destruction in reverse member order
    // would also take the helper first and the context last.
    std::unique_ptr<CGLWinBaseGLContext> context_;
    std::unique_ptr<RenderSurface> surface_;
    std::unique_ptr<DrawingHelperVelmora> helper_;
};

// --- every mode, filled and outlined ---

struct Point2
{
    float x;
    float y;
};

// Vertices that make sensible shapes of each mode (convex quads and polygons, strips that
// zigzag), in window-filling coordinates.
std::vector<Point2> VerticesOf(int mode)
{
    switch (mode)
    {
    case gl::kQuads:
        // Eight vertices make two separate quads, so the step from one quad to the next is drawn
        // as well.
        return {{-0.9f, -0.8f}, {-0.2f, -0.7f}, {-0.3f, 0.6f}, {-0.8f, 0.7f},
                {0.1f, -0.6f},  {0.8f, -0.8f},  {0.7f, 0.3f},  {0.2f, 0.9f}};
    case gl::kPolygon:
        return {{-0.7f, -0.8f}, {0.6f, -0.7f}, {0.9f, 0.2f}, {0.1f, 0.85f}, {-0.8f, 0.3f}};
    case gl::kTriangleFan:
        // The first vertex is the hub that the triangles share; the other four make three
        // triangles around it.
        return {{0.0f, 0.0f}, {0.8f, -0.3f}, {0.7f, 0.6f}, {-0.2f, 0.9f}, {-0.8f, 0.2f}};
    default:
        // Nine vertices serve the remaining modes: three separate triangles, or a triangle strip
        // of seven. Separate lines use eight of them for four segments, and a quad strip uses
        // eight for three quads. OpenGL drops the leftover ninth vertex in those two modes, and
        // the helper has to do the same.
        return {{-0.9f, -0.6f}, {-0.8f, 0.7f}, {-0.3f, -0.5f}, {-0.35f, 0.8f}, {0.2f, -0.7f},
                {0.15f, 0.5f},  {0.7f, -0.4f}, {0.8f, 0.6f},   {0.9f, 0.0f}};
    }
}

// Both numbers are OpenGL's own enum values. They go unchanged to the raw calls and to the helper,
// so the helper's constants must equal OpenGL's.
struct ModeRow
{
    int mode;
    int polygonMode;
};

class EveryMode : public HelperGlTest, public testing::WithParamInterface<ModeRow>
{
};

// Draws the same vertices in one mode on both sides. The polygon mode only affects filled
// primitives, so for points and lines the outlined row repeats the filled picture. The point size
// of 3 matters only where points are drawn.
TEST_P(EveryMode, DrawsAsRawGl)
{
    const int mode = GetParam().mode;
    const int polygonMode = GetParam().polygonMode;
    const std::vector<Point2> vertices = VerticesOf(mode);
    ExpectSamePicture(
        [&]
        {
            glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode));
            glPointSize(3);
            glColor4ub(200, 120, 40, 255);
            glBegin(static_cast<GLenum>(mode));
            for (const Point2& p : vertices)
            {
                glVertex3f(p.x, p.y, 0);
            }
            glEnd();
        },
        [&](IDrawingHelper& h)
        {
            h.SetPolygonMode(polygonMode);
            h.SetPointSize(3);
            h.SetColor(CColor(200, 120, 40, 255));
            h.Begin(mode);
            for (const Point2& p : vertices)
            {
                // The coordinates are stored as floats and widen to double exactly, so the helper
                // receives the very values that the raw script sends.
                h.Vertex2d(p.x, p.y);
            }
            h.End();
        });
}

// Ten primitive modes, each with both polygon modes, give twenty tests.
INSTANTIATE_TEST_SUITE_P(Modes, EveryMode,
                         testing::Values(ModeRow{0, 6914}, ModeRow{1, 6914}, ModeRow{2, 6914},
                                         ModeRow{3, 6914}, ModeRow{4, 6914}, ModeRow{5, 6914},
                                         ModeRow{6, 6914}, ModeRow{7, 6914}, ModeRow{8, 6914},
                                         ModeRow{9, 6914}, ModeRow{0, 6913}, ModeRow{1, 6913},
                                         ModeRow{2, 6913}, ModeRow{3, 6913}, ModeRow{4, 6913},
                                         ModeRow{5, 6913}, ModeRow{6, 6913}, ModeRow{7, 6913},
                                         ModeRow{8, 6913}, ModeRow{9, 6913}),
                         [](const testing::TestParamInfo<ModeRow>& row)
                         {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores. ModeRow{7, 6913} becomes "Mode7Outlined".
                             return "Mode" + std::to_string(row.param.mode) +
                                    (row.param.polygonMode == 6913 ? "Outlined" : "Filled");
                         });

// --- scripts ---

TEST_F(HelperGlTest, VertexColoursAsRawGl)
{
    // A colour applies to the vertices after it, so the triangle's corners are white, red and
    // blue, and smooth shading blends between them. On the helper's side Color is used between
    // Begin and End, where the other scripts set one colour beforehand with SetColor.
    ExpectSamePicture(
        []
        {
            glBegin(GL_TRIANGLES);
            glVertex2f(-0.9f, -0.9f); // before the first colour: the current white
            glColor4ub(255, 0, 0, 255);
            glVertex2f(0.9f, -0.8f);
            glColor4ub(0, 0, 255, 255);
            glVertex2f(0.0f, 0.9f);
            glEnd();
            glBegin(GL_LINE_STRIP);
            glColor4ub(0, 255, 0, 255);
            glVertex2f(-0.9f, 0.5f);
            glColor4ub(255, 255, 0, 255);
            glVertex2f(0.9f, 0.6f);
            glEnd();
        },
        [](IDrawingHelper& h)
        {
            h.Begin(gl::kTriangles);
            h.Vertex2d(-0.9, -0.9);
            h.Color(CColor(255, 0, 0, 255));
            h.Vertex2d(0.9, -0.8);
            h.Color(CColor(0, 0, 255, 255));
            h.Vertex2d(0.0, 0.9);
            h.End();
            h.Begin(gl::kLineStrip);
            h.Color(CColor(0, 255, 0, 255));
            h.Vertex2d(-0.9, 0.5);
            h.Color(CColor(255, 255, 0, 255));
            h.Vertex2d(0.9, 0.6);
            h.End();
        });
}

// A 37 x 16 RGB image (rows of 111 bytes, no padding) in blue-green-red order, with a pattern
// that shows any row or channel mix-up.
std::unique_ptr<ImageRep> PatternImage()
{
    auto image = std::make_unique<ImageRep>();
    // The callers assert on the null returned here, since neither script can make a texture
    // without the image.
    if (!image->Create(37, 16, ImageRep::kPixelRGB))
    {
        return nullptr;
    }
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 37; ++x)
        {
            uint8_t* pixel = image->GetPixels() + y * image->GetRowStride() + 3 * x;
            // Blue depends only on the column and goes up to 36 * 7 = 252; green depends only on
            // the row and goes up to 15 * 16 = 240. Neither overflows a byte, so no two columns
            // share a blue and no two rows share a green.
            pixel[0] = static_cast<uint8_t>(x * 7);       // blue
            pixel[1] = static_cast<uint8_t>(y * 16);      // green
            // This one does wrap: x = 32 and y = 15 give 47 * 9 = 423, stored as 423 - 256 = 167.
            // That is harmless, as both sides start from the same stored bytes.
            pixel[2] = static_cast<uint8_t>((x ^ y) * 9); // red
        }
    }
    return image;
}

// The image as a GL texture of the raw scripts, nearest and clamped. The render context
// makes its textures' sides powers of two, picking the nearest source texel for each; the
// raw texture is resized the same way, from the image's own rows.
GLuint RawTexture(const ImageRep& image)
{
    // Finds the smallest power of two that is not below the image's side: 37 becomes 64, and 16
    // stays 16.
    int width = 1;
    while (width < image.GetWidth())
    {
        width *= 2;
    }
    int height = 1;
    while (height < image.GetHeight())
    {
        height *= 2;
    }
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 3);
    // Source pixels per texel: 37 / 64 = 0.578125 across and 16 / 16 = 1 down.
    const auto ratioX = static_cast<float>(double(image.GetWidth()) / width);
    const auto ratioY = static_cast<float>(double(image.GetHeight()) / height);
    for (int y = 0; y < height; ++y)
    {
        const int sy = std::min(static_cast<int>(y * ratioY + 0.5f), image.GetHeight() - 1);
        for (int x = 0; x < width; ++x)
        {
            // Adding 0.5 before the cast rounds to the nearest column. Texel 2 gives 1.156 + 0.5 =
            // 1.656, so column 1, which texel 1 takes too; texel 63 gives 36.92, so column 36, the
            // last one. The bound keeps the index inside the image.
            const int sx = std::min(static_cast<int>(x * ratioX + 0.5f), image.GetWidth() - 1);
            // Copies the three bytes in the image's blue-green-red order. The channels are only
            // sorted out at upload, where the source format is GL_BGR.
            std::memcpy(&texels[(static_cast<size_t>(y) * width + x) * 3],
                        image.GetPixels() + sy * image.GetRowStride() + 3 * sx, 3);
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The rows of texels have no padding. With the default alignment of 4, a texture 1 or 2 texels
    // wide, with rows of 3 or 6 bytes, would be read with gaps that are not there.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_BGR, GL_UNSIGNED_BYTE,
                 texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Texturing and the binding stay on for the script that follows, and the attribute pop in
    // DrawRaw undoes them. The texture object itself is not part of that state, so the caller has
    // to delete the returned name.
    glEnable(GL_TEXTURE_2D);
    return name;
}

TEST_F(HelperGlTest, QuadTexturedFromA37PixelWideImageAsRawGl)
{
    const std::unique_ptr<ImageRep> image = PatternImage();
    ASSERT_NE(image, nullptr);
    // 111 is not a multiple of 4, so an upload that expected rows padded to 4 bytes would shift
    // each row against the one before and the pictures would differ.
    ASSERT_EQ(image->GetRowStride(), 111);
    // Kept outside the scripts because the texture is made in the raw one and deleted after the
    // comparison.
    GLuint raw = 0;
    ExpectSamePicture(
        [&]
        {
            raw = RawTexture(*image);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2f(-0.9f, -0.9f);
            glTexCoord2f(1, 0);
            glVertex2f(0.9f, -0.9f);
            glTexCoord2f(1, 1);
            glVertex2f(0.9f, 0.9f);
            glTexCoord2f(0, 1);
            glVertex2f(-0.9f, 0.9f);
            glEnd();
        },
        [&](IDrawingHelper& h)
        {
            const uint32_t name = h.CreateTexture(*image, 0, 0, 0);
            // A failed ASSERT in a lambda leaves only the lambda. The test goes on, and the
            // comparison then fails too because the helper drew no quad.
            ASSERT_NE(name, 0u);
            h.BindTexture(name);
            h.SetTextureReplaceMode(true);
            h.SetTexture2DEnabled(true);
            h.Begin(gl::kQuads);
            h.TexCoord2d(0, 0);
            h.Vertex2d(-0.9, -0.9);
            h.TexCoord2d(1, 0);
            h.Vertex2d(0.9, -0.9);
            h.TexCoord2d(1, 1);
            h.Vertex2d(0.9, 0.9);
            h.TexCoord2d(0, 1);
            h.Vertex2d(-0.9, 0.9);
            h.End();
            // DrawHelper restores nothing, so the script switches texturing off and unbinds the
            // texture before deleting it.
            h.SetTexture2DEnabled(false);
            h.BindTexture(0);
            h.DeleteTexture(name);
        });
    glDeleteTextures(1, &raw);
}

TEST_F(HelperGlTest, TextureGenerationAsRawGl)
{
    const std::unique_ptr<ImageRep> image = PatternImage();
    ASSERT_NE(image, nullptr);
    // Planes and corners whose coordinates are exact in floats, so the helper's coordinates
    // and OpenGL's own generation agree to the last bit.
    const double sPlane[4] = {0.5, 0.125, 0, 0.5};
    // A coordinate is the dot product of the plane and the vertex (x, y, z, 1). The first corner,
    // (-0.875, -0.875), gives s = -0.4375 - 0.109375 + 0.5 = -0.046875 and t = 0.109375 - 0.4375 +
    // 0.5 = 0.171875. The negative s is clamped to the first column.
    const double tPlane[4] = {-0.125, 0.5, 0, 0.5};
    GLuint raw = 0;
    ExpectSamePicture(
        [&]
        {
            raw = RawTexture(*image);
            // Object-linear generation works on the vertex as it was sent, before the model-view
            // matrix, so the script sends no texture coordinates.
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glTexGendv(GL_S, GL_OBJECT_PLANE, sPlane);
            glTexGendv(GL_T, GL_OBJECT_PLANE, tPlane);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            glBegin(GL_TRIANGLES);
            glVertex2f(-0.875f, -0.875f);
            glVertex2f(0.875f, -0.625f);
            glVertex2f(-0.25f, 0.875f);
            glEnd();
        },
        [&](IDrawingHelper& h)
        {
            const uint32_t name = h.CreateTexture(*image, 0, 0, 0);
            ASSERT_NE(name, 0u);
            h.BindTexture(name);
            h.SetTextureReplaceMode(true);
            h.SetTexture2DEnabled(true);
            h.EnableTextureGeneration(sPlane, tPlane);
            h.Begin(gl::kTriangles);
            h.Vertex2d(-0.875, -0.875);
            h.Vertex2d(0.875, -0.625);
            h.Vertex2d(-0.25, 0.875);
            h.End();
            // The starting state of DrawHelper does not cover texture generation, so it has to be
            // ended here.
            h.DisableTextureGeneration();
            h.SetTexture2DEnabled(false);
            h.BindTexture(0);
            h.DeleteTexture(name);
        });
    glDeleteTextures(1, &raw);
}

// Stencil cleared to 255 and incremented where a quad passes: with wrap it becomes 0, and a
// second quad drawn where the stencil is 0 shows; without wrap the increment stops at 255.
TEST_F(HelperGlTest, WrappedStencilIncrementsAsRawGl)
{
    const bool wrap = helper_->SupportsStencilWrap();
    // Wrapping stencil operations became part of core OpenGL in 1.4, so on the run overridden to
    // 1.3 both sides of this comparison must be false.
    EXPECT_EQ(wrap, VersionAtLeast(1, 4));
    const auto rawQuad = [](float size)
    {
        glBegin(GL_QUADS);
        glVertex2f(-size, -size);
        glVertex2f(size, -size);
        glVertex2f(size, size);
        glVertex2f(-size, size);
        glEnd();
    };
    const auto quad = [](IDrawingHelper& h, double size)
    {
        h.Begin(gl::kQuads);
        h.Vertex2d(-size, -size);
        h.Vertex2d(size, -size);
        h.Vertex2d(size, size);
        h.Vertex2d(-size, size);
        h.End();
    };
    // The pictures are drawn and compared here instead of through ExpectSamePicture, because
    // without wrap an empty picture is the right result.
    const Pixels expected = DrawRaw(
        [&]
        {
            glClearStencil(255);
            glClear(GL_STENCIL_BUFFER_BIT);
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_ALWAYS, 0, 0xFF);
            // OpenGL's order: stencil fails, depth fails, depth passes.
            glStencilOp(GL_KEEP, GL_KEEP, wrap ? GL_INCR_WRAP : GL_INCR);
            // With colour writes off, the first quad changes only the stencil. With wrap, the area
            // within 0.6 goes from 255 to 0 while the rest stays 255, so the larger green quad
            // shows only in the inner square.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            rawQuad(0.6f);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilFunc(GL_EQUAL, 0, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            glColor4ub(0, 255, 0, 255);
            rawQuad(0.9f);
        });
    const Pixels drawn = DrawHelper(
        [&](IDrawingHelper& h)
        {
            StencilDepthStateGuard guard(h);
            h.SetClearStencil(255);
            h.Clear(static_cast<int>(gl::kStencilBufferBit));
            h.SetStencilTestEnabled(true);
            h.SetStencilFunc(gl::kAlways, 0, 0xFF);
            // Unlike the raw script, this call is not told whether wrap is available, so the
            // comparison also checks that it settles on the same operation as the raw side.
            SetStencilIncrementWrap(h);
            h.SetColorMask(false, false, false, false);
            quad(h, 0.6);
            h.SetColorMask(true, true, true, true);
            h.SetStencilFunc(gl::kEqual, 0, 0xFF);
            h.SetStencilOp(gl::kKeep, gl::kKeep, gl::kKeep);
            h.SetColor(CColor(0, 255, 0, 255));
            quad(h, 0.9);
        });
    EXPECT_EQ(Differences(expected, drawn), 0);
    EXPECT_EQ(Drawn(drawn) > 0, wrap) << "the green quad shows only where the stencil wrapped";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HelperGlTest, FogAsRawGl)
{
    ExpectSamePicture(
        []
        {
            // The same colour as the bytes given to the helper: 0.2, 0.4 and 0.6 of 255 are 51,
            // 102 and 153.
            const GLfloat colour[4] = {0.2f, 0.4f, 0.6f, 1.0f};
            glEnable(GL_FOG);
            glFogi(GL_FOG_MODE, GL_LINEAR);
            glFogf(GL_FOG_START, 0.0f);
            // Linear fog keeps (end - distance) / (end - start) of the object's colour. Taking the
            // distance as |z|, z = 0 keeps all of it, while z = 0.9 and z = -0.9 keep (2 - 0.9) /
            // 2 = 0.55 and take the other 0.45 from the fog.
            glFogf(GL_FOG_END, 2.0f);
            glFogfv(GL_FOG_COLOR, colour);
            glColor4ub(255, 255, 255, 255);
            glBegin(GL_TRIANGLES);
            glVertex3f(-0.9f, -0.9f, 0.9f);
            glVertex3f(0.9f, -0.9f, 0.0f);
            glVertex3f(0.0f, 0.9f, -0.9f);
            glEnd();
        },
        [](IDrawingHelper& h)
        {
            h.SetFogEnabled(true);
            h.SetFogMode(gl::kLinearFog);
            h.SetFogRange(0.0, 2.0);
            h.SetFogColor(CColor(51, 102, 153, 255));
            h.Begin(gl::kTriangles);
            h.Vertex3d(-0.9, -0.9, 0.9);
            h.Vertex3d(0.9, -0.9, 0.0);
            h.Vertex3d(0.0, 0.9, -0.9);
            h.End();
            h.SetFogEnabled(false);
        });
}

TEST_F(HelperGlTest, XorTwiceAsRawGl)
{
    const auto rawScene = []
    {
        glColor4ub(90, 160, 30, 255);
        glBegin(GL_TRIANGLES);
        glVertex2f(-0.9f, -0.9f);
        glVertex2f(0.9f, -0.9f);
        glVertex2f(0.0f, 0.9f);
        glEnd();
    };
    const auto scene = [](IDrawingHelper& h)
    {
        h.SetColor(CColor(90, 160, 30, 255));
        h.Begin(gl::kTriangles);
        h.Vertex2d(-0.9, -0.9);
        h.Vertex2d(0.9, -0.9);
        h.Vertex2d(0.0, 0.9);
        h.End();
    };
    ExpectSamePicture(
        [&]
        {
            rawScene();
            glEnable(GL_COLOR_LOGIC_OP);
            // XOR with white turns a channel c into 255 - c, and a second pass turns it back: 90
            // becomes 165, then 90 again.
            glLogicOp(GL_XOR);
            glColor4ub(255, 255, 255, 255);
            for (int pass = 0; pass < 2; ++pass)
            {
                glBegin(GL_QUADS);
                glVertex2f(-0.5f, -0.5f);
                glVertex2f(0.5f, -0.5f);
                glVertex2f(0.5f, 0.5f);
                glVertex2f(-0.5f, 0.5f);
                glEnd();
            }
            glLogicOp(GL_COPY);
            glDisable(GL_COLOR_LOGIC_OP);
        },
        [&](IDrawingHelper& h)
        {
            scene(h);
            // Switched on twice in a row to cover the repeated call: the mode must still read as
            // on, and the picture must still match a raw script that enables it once.
            h.SetXorMode(true);
            h.SetXorMode(true);
            EXPECT_TRUE(h.IsXorMode());
            h.SetColor(CColor(255, 255, 255, 255));
            for (int pass = 0; pass < 2; ++pass)
            {
                h.Begin(gl::kQuads);
                h.Vertex2d(-0.5, -0.5);
                h.Vertex2d(0.5, -0.5);
                h.Vertex2d(0.5, 0.5);
                h.Vertex2d(-0.5, 0.5);
                h.End();
            }
            // XOR mode is not part of the starting state of DrawHelper, so leaving it on would
            // carry it into the second DrawHelper call of this test.
            h.SetXorMode(false);
        });
    // Twice over itself the XOR quad is gone: the picture is the scene alone.
    EXPECT_EQ(Differences(DrawRaw(rawScene), DrawHelper(scene)), 0);
}

TEST_F(HelperGlTest, ReplayedListAsRawGl)
{
    ExpectSamePicture(
        []
        {
            for (float shift : {-0.4f, 0.4f})
            {
                glPushMatrix();
                glTranslatef(shift, 0.1f, 0);
                glColor4ub(250, 80, 10, 255);
                glBegin(GL_TRIANGLES);
                glVertex2f(-0.4f, -0.4f);
                glVertex2f(0.4f, -0.4f);
                glVertex2f(0.0f, 0.4f);
                glEnd();
                glBegin(GL_LINE_LOOP);
                glVertex2f(-0.5f, -0.5f);
                glVertex2f(0.5f, -0.5f);
                glVertex2f(0.5f, 0.5f);
                glEnd();
                glPopMatrix();
            }
        },
        [](IDrawingHelper& h)
        {
            // Recording must not draw anything itself: an unshifted white copy in the middle of
            // the window would have no counterpart in the raw picture.
            h.BeginList();
            h.Begin(gl::kTriangles);
            h.Vertex2d(-0.4, -0.4);
            h.Vertex2d(0.4, -0.4);
            h.Vertex2d(0.0, 0.4);
            h.End();
            h.Begin(gl::kLineLoop);
            h.Vertex2d(-0.5, -0.5);
            h.Vertex2d(0.5, -0.5);
            h.Vertex2d(0.5, 0.5);
            h.End();
            const DisplayListHandle list = h.EndList();
            // The list was recorded without a colour, so the replays must take the one current
            // when they run. Likewise the matrix at each replay decides where that copy lands.
            h.SetColor(CColor(250, 80, 10, 255));
            for (double shift : {-0.4, 0.4})
            {
                h.PushMatrix(gl::kModelView);
                h.Translate(gl::kModelView, shift, 0.1, 0);
                h.CallList(list);
                h.PopMatrix(gl::kModelView);
            }
            h.DeleteList(list);
        });
}

TEST_F(HelperGlTest, DirectPrimitivesAsRawGl)
{
    ExpectSamePicture(
        []
        {
            glBegin(GL_LINES);
            glColor4ub(255, 0, 255, 255);
            glVertex2f(-0.9f, -0.8f);
            glVertex2f(0.9f, 0.7f);
            glEnd();
            glColor4ub(0, 200, 200, 255);
            glBegin(GL_TRIANGLE_FAN);
            glVertex2f(0.0f, 0.0f);
            glVertex2f(0.8f, -0.2f);
            glVertex2f(0.5f, 0.6f);
            glVertex2f(-0.3f, 0.7f);
            glEnd();
        },
        [](IDrawingHelper& h)
        {
            h.BeginImmediate(gl::kLines);
            h.Color(CColor(255, 0, 255, 255));
            h.TexCoord2d(0.5, 0.5); // never sent directly
            h.Vertex2d(-0.9, -0.8);
            h.Vertex2d(0.9, 0.7);
            h.End();
            h.SetColor(CColor(0, 200, 200, 255));
            h.BeginImmediate(gl::kTriangleFan);
            // The fan mixes the three ways of giving a vertex. The z values are 0 throughout, so
            // they must match the two-coordinate vertices of the raw script.
            h.Vertex(orlend::geometry::CPoint3d(0.0, 0.0, 0.0));
            h.Vertex2d(0.8, -0.2);
            h.Vertex2d(0.5, 0.6);
            h.Vertex3d(-0.3, 0.7, 0.0);
            h.End();
        });
}

TEST_F(HelperGlTest, MatricesAsRawGl)
{
    ExpectSamePicture(
        []
        {
            glMatrixMode(GL_PROJECTION);
            // Multiplies the identity that DrawRaw loaded. 64 units across 64 pixels make one unit
            // one pixel.
            glOrtho(0, 64, 0, 64, -1, 1);
            glMatrixMode(GL_MODELVIEW);
            // The call made last acts on the vertex first: (2, 3) is scaled to (4, 4.5) and then
            // moved to (12, 8.5). With the two calls swapped, x would come out as (2 + 8) * 2 =
            // 20.
            glTranslated(8, 4, 0);
            glScaled(2, 1.5, 1);
            glBegin(GL_TRIANGLES);
            glVertex2i(2, 3);
            glVertex2i(24, 5);
            glVertex2i(10, 30);
            glEnd();
        },
        [](IDrawingHelper& h)
        {
            h.Ortho(gl::kProjection, 0, 64, 0, 64, -1, 1);
            h.Translate(gl::kModelView, 8, 4, 0);
            h.Scale(gl::kModelView, 2, 1.5, 1);
            h.Begin(gl::kTriangles);
            h.Vertex2i(2, 3);
            h.Vertex2i(24, 5);
            h.Vertex2i(10, 30);
            h.End();
        });
    // The matrices read back are OpenGL's.
    double helperMatrix[16] = {};
    // DrawHelper leaves its matrices in place, so the projection set by the script can still be
    // read here.
    helper_->GetMatrix(gl::kProjection, helperMatrix);
    glMatrixMode(GL_PROJECTION);
    // The reference matrix is built on a pushed level, so the projection in use is intact after
    // the pop.
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 64, 0, 64, -1, 1);
    double rawMatrix[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, rawMatrix);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < 16; ++i)
    {
        // Also checks the layout: in OpenGL's column order the x scale 2 / 64 = 0.03125 is element
        // 0 and the x shift of -1 is element 12. A transposed matrix would have the shift at
        // element 3.
        EXPECT_NEAR(helperMatrix[i], rawMatrix[i], 1e-6) << i;
    }
}

TEST_F(HelperGlTest, ArraysAsRawGl)
{
    const float vertices[] = {-0.9f, -0.9f, 0.8f, -0.6f, 0.1f, 0.9f, -0.5f, 0.5f};
    // Two triangles that share the edge between points 1 and 3.
    const uint32_t indices[] = {0, 1, 3, 1, 2, 3};
    ExpectSamePicture(
        [&]
        {
            glEnableClientState(GL_VERTEX_ARRAY);
            // Two floats per vertex, and a stride of 0 means tightly packed. OpenGL keeps only the
            // pointer and reads the array at the draw call, so the array must live until then.
            glVertexPointer(2, GL_FLOAT, 0, vertices);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, indices);
            glDrawArrays(GL_LINE_LOOP, 0, 4);
            glDisableClientState(GL_VERTEX_ARRAY);
        },
        [&](IDrawingHelper& h)
        {
            // A null array and a count of 0 must both draw nothing and raise no GL error; the raw
            // script has no counterpart to these two calls.
            h.DrawArrays(gl::kPoints, nullptr, 2, 4);
            h.DrawArrays(gl::kPoints, vertices, 2, 0);
            h.DrawElements(gl::kTriangles, vertices, 2, indices, 6);
            h.DrawArrays(gl::kLineLoop, vertices, 2, 4);
        });
}

// --- getters on the real context, and the pixel reads ---

TEST_F(HelperGlTest, GettersAnswerWhatWasSet)
{
    // The vector has length 1 (0.36 + 0.64), so the values read back are the same whether or not
    // they are normalised on the way.
    const float towards[3] = {0.0f, 0.6f, 0.8f};
    helper_->SetLightDirection(towards);
    float read[3] = {};
    helper_->GetLightDirection(read);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(read[i], towards[i]) << i;
    }
    helper_->SetDepthFunc(519);
    EXPECT_EQ(helper_->GetDepthFunc(), 519);
    helper_->SetDepthFunc(0);
    // A depth function of 0 is expected to read back as 513, not as the 519 set before. The
    // unknown fog hint further down behaves differently: there the earlier value stays.
    EXPECT_EQ(helper_->GetDepthFunc(), 513);
    helper_->SetFrontFace(gl::kCW);
    EXPECT_EQ(helper_->GetFrontFace(), gl::kCW);
    helper_->SetFrontFace(gl::kCCW);
    helper_->SetFogColor(CColor(10, 20, 30, 255));
    EXPECT_EQ(helper_->GetFogColor().GetGreen(), 20);
    helper_->SetFogHint(2);
    EXPECT_EQ(helper_->GetFogHint(), 2);
    helper_->SetFogHint(7);
    EXPECT_EQ(helper_->GetFogHint(), 2) << "an unknown hint is ignored";
    const float ambient[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    helper_->SetMaterialAmbient(gl::kFront, ambient);
    float material[4] = {};
    helper_->GetMaterialAmbient(gl::kFront, material);
    EXPECT_FLOAT_EQ(material[1], 0.5f);
    helper_->SetPackAlignment(1);
    EXPECT_EQ(helper_->GetPackAlignment(), 1);
    // Put back to 4, the OpenGL default, which BackBuffer also restores after its own read.
    helper_->SetPackAlignment(4);
    helper_->SetTwoSidedLighting(true);
    EXPECT_TRUE(helper_->IsTwoSidedLighting());
    helper_->SetTwoSidedLighting(false);
    EXPECT_GE(helper_->GetMaxTextureSize(), 1024);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HelperGlTest, VersionFactsOfTheContext)
{
    int major = 0;
    int minor = 0;
    helper_->GetGLVersion(&major, &minor);
    EXPECT_EQ(helper_->GetGLVersionString().ToUtf8(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    EXPECT_GE(major, 1);
    // Separate stencil state for front and back faces came into core OpenGL with 2.0, so the major
    // number alone decides.
    EXPECT_EQ(helper_->SupportsTwoSidedStencil(), major >= 2);
    // Tells the two runs of the executable apart. The exact version is checked only in the
    // overridden run, since otherwise it depends on the driver.
    const char* override = std::getenv("MESA_GL_VERSION_OVERRIDE");
    if (override != nullptr && std::string(override) == "1.3")
    {
        EXPECT_EQ(major, 1);
        EXPECT_EQ(minor, 3);
        EXPECT_FALSE(helper_->SupportsStencilWrap());
    }
    EXPECT_FALSE(helper_->GetGLRenderer().empty());
    EXPECT_TRUE(helper_->HasExtension("GL_ARB_multitexture"));
}

TEST_F(HelperGlTest, ReadPixelsOfTheWindowReadTheBackBuffer)
{
    // Green instead of the usual black, so the bytes expected below are not all zero.
    helper_->SetClearColor(0.0, 1.0, 0.0, 1.0);
    helper_->Clear(static_cast<int>(gl::kColorBufferBit));
    glFinish();
    const Pixels expected = BackBuffer();
    // Both the back buffer's constant and 0 must deliver the back buffer.
    for (int buffer : {gl::kBack, 0})
    {
        // Filled with 7, a value that the cleared picture of 0 and 255 does not contain, so a read
        // that wrote nothing cannot pass as equal.
        Pixels read(expected.size(), 7);
        helper_->SetPackAlignment(1);
        helper_->ReadPixels(buffer, 0, 0, kSide, kSide, gl::kRGBA, gl::kUnsignedByte, read.data());
        helper_->SetPackAlignment(4);
        EXPECT_EQ(read, expected) << "buffer " << buffer;
    }
    GLint readBuffer = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    // BackBuffer left the read buffer at GL_BACK before the loop, so this is the value the
    // helper's reads have to return to.
    EXPECT_EQ(readBuffer, GL_BACK) << "the read buffer is put back";
    // Room for 2 * 2 pixels of 4 bytes. The sevens must survive the call with the unknown format,
    // and the last check requires that the call raises no GL error either.
    Pixels untouched(16, 7);
    helper_->ReadPixels(gl::kBack, 0, 0, 2, 2, 1234, gl::kUnsignedByte, untouched.data());
    EXPECT_EQ(untouched, Pixels(16, 7)) << "an unknown format reads nothing";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace render_tests
