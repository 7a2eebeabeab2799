// The view's primitives, lights, fog and frame grab drawn on a window GL context of the
// test display through a drawing helper that passes its calls on to GL, compared pixel by
// pixel with the same pictures drawn with raw GL in the same test.

#include "appearance/CRenderingOptions.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "geometry/CBoundingBox3d.h"
#include "imageutils/ImageRep.h"
#include "model/CTarvioModel.h"
#include "platform/win32/RegistryTesting.h"
#include "render/CGLWinBaseGLContext.h"
#include "render/CMorrelView.h"
#include "render/GLConfigUtils.h"
#include "render/GLContextError.h"
#include "tests/render/WindowContextGlFixture.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/RecordingDrawingHelper.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace render_tests
{

namespace
{

using namespace orlend::render;
using orlend::geometry::CPoint3d;
using orlend::utils::CColor;

// The calls the view's services make, passed on to GL as well as recorded.
class GlPassHelper : public tarvio::testing::RecordingDrawingHelper
{
public:
    // Like the other overrides, records the call through the base class first and then makes the
    // matching GL call, so a test gets real pixels from what the view asks of its helper.
    void SetColor(CColor color) override
    {
        RecordingDrawingHelper::SetColor(color);
        glColor4ub(color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha());
    }
    void SetLineWidth(double width) override
    {
        RecordingDrawingHelper::SetLineWidth(width);
        glLineWidth(static_cast<GLfloat>(width));
    }
    void SetLineStipple(uint16_t pattern) override
    {
        RecordingDrawingHelper::SetLineStipple(pattern);
        // Zero stands for a solid line. Passed on as a pattern it would have no bit set and the
        // line would vanish, so stippling is switched off instead.
        if (pattern == 0)
        {
            glDisable(GL_LINE_STIPPLE);
            return;
        }
        // With a factor of 1 each bit of the pattern covers one pixel along the line.
        glLineStipple(1, pattern);
        glEnable(GL_LINE_STIPPLE);
    }
    void SetPointSize(double size) override
    {
        RecordingDrawingHelper::SetPointSize(size);
        glPointSize(static_cast<GLfloat>(size));
    }
    // Switches lighting as a whole; light 0 has its own switch, which this helper never touches.
    void SetLightingEnabled(bool enabled) override
    {
        RecordingDrawingHelper::SetLightingEnabled(enabled);
        enabled ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
    }
    void SetLightAmbient(const float rgba[4]) override
    {
        RecordingDrawingHelper::SetLightAmbient(rgba);
        glLightfv(GL_LIGHT0, GL_AMBIENT, rgba);
    }
    void SetLightDiffuse(const float rgba[4]) override
    {
        RecordingDrawingHelper::SetLightDiffuse(rgba);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, rgba);
    }
    void SetLightDirection(const float xyz[3]) override
    {
        RecordingDrawingHelper::SetLightDirection(xyz);
        // A fourth component of 0 makes the light directional, with the vector pointing toward it.
        // GL transforms it by the modelview matrix current at the call, so the matrix has to be
        // set before.
        const GLfloat position[4] = {xyz[0], xyz[1], xyz[2], 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
    }
    void SetAmbientLight(const float rgba[4]) override
    {
        RecordingDrawingHelper::SetAmbientLight(rgba);
        // The scene's global ambient light, which GL adds to the ambient part of light 0.
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, rgba);
    }
    void SetFogEnabled(bool enabled) override
    {
        RecordingDrawingHelper::SetFogEnabled(enabled);
        enabled ? glEnable(GL_FOG) : glDisable(GL_FOG);
    }
    void SetFogMode(int mode) override
    {
        RecordingDrawingHelper::SetFogMode(mode);
        // The mode is passed on unchanged, so the caller must give a GL fog mode value.
        glFogi(GL_FOG_MODE, mode);
    }
    void SetFogColor(CColor color) override
    {
        RecordingDrawingHelper::SetFogColor(color);
        // GL takes the fog colour as floats from 0 to 1, so a green of 128 becomes 128 / 255,
        // about 0.502.
        const GLfloat rgba[4] = {color.GetRed() / 255.0f, color.GetGreen() / 255.0f,
                                 color.GetBlue() / 255.0f, color.GetAlpha() / 255.0f};
        glFogfv(GL_FOG_COLOR, rgba);
    }
    void SetFogRange(double start, double end) override
    {
        RecordingDrawingHelper::SetFogRange(start, end);
        glFogf(GL_FOG_START, static_cast<GLfloat>(start));
        glFogf(GL_FOG_END, static_cast<GLfloat>(end));
    }
    void SetFogHint(int hint) override
    {
        RecordingDrawingHelper::SetFogHint(hint);
        // 1 asks for the fastest fog and 2 for the nicest; any other value leaves the choice to
        // GL.
        glHint(GL_FOG_HINT, hint == 1 ? GL_FASTEST : hint == 2 ? GL_NICEST : GL_DONT_CARE);
    }
    void Begin(int mode) override
    {
        RecordingDrawingHelper::Begin(mode);
        // Until End, GL accepts little more than vertex data: a line width or stipple set in
        // between would raise an error, so such calls must come before.
        glBegin(static_cast<GLenum>(mode));
    }
    void End() override
    {
        RecordingDrawingHelper::End();
        glEnd();
    }
    void Vertex3d(double x, double y, double z) override
    {
        RecordingDrawingHelper::Vertex3d(x, y, z);
        glVertex3d(x, y, z);
    }
    void SetPackAlignment(int alignment) override
    {
        RecordingDrawingHelper::SetPackAlignment(alignment);
        // Pack settings stay in the context after the read, which is why Pixels sets its own.
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    }
    void SetPackRowLength(int length) override
    {
        RecordingDrawingHelper::SetPackRowLength(length);
        glPixelStorei(GL_PACK_ROW_LENGTH, length);
    }
    void ReadPixels(int buffer, int x, int y, int width, int height, int format, int type,
                    void* data) override
    {
        RecordingDrawingHelper::ReadPixels(buffer, x, y, width, height, format, type, data);
        // Runs after the recording, so what GL reads is what stays in the caller's buffer.
        glReadBuffer(static_cast<GLenum>(buffer));
        glReadPixels(x, y, width, height, static_cast<GLenum>(format), static_cast<GLenum>(type),
                     data);
    }
};

class ViewServicesGlTest : public render_tests::WindowContextGlTest
{
protected:
    // The 200 pixel width is built into the pixel indices of the tests: column c of row r starts
    // at (r * 200 + c) * 4.
    ViewServicesGlTest() : WindowContextGlTest(200, 200) {}
    void SetUp() override
    {
        WindowContextGlTest::SetUp();
        // Leaves the model and the view null when there is no usable context; TearDown checks both
        // for that reason.
        if (!Ready())
        {
            return;
        }
        model_ = new orlend::model::CTarvioModel();
        view_ = std::make_unique<CMorrelView>();
        view_->SetModel(model_);
        view_->GetViewDefinition()->SetViewportSize(window_.width(), window_.height());
        view_->SetDrawingHelper(new GlPassHelper());
    }
    void TearDown() override
    {
        if (view_ != nullptr)
        {
            // The view lets go of the model before the test releases its own reference below.
            view_->SetModel(nullptr);
            view_->SetDrawingHelper(nullptr); // the view leaves its helper to the test
            view_.reset();
        }
        if (model_ != nullptr)
        {
            model_->Release();
        }
        // The base class comes last, the reverse of SetUp, so the context is still there while the
        // view goes.
        WindowContextGlTest::TearDown();
    }
    // A fresh frame with a pixel-sized orthographic projection, in GL defaults.
    void Start()
    {
        // Both pictures of a test share one context, so each starts by undoing what the one before
        // left behind. White is the background CountNotWhite measures against. Colour material,
        // light 0 and the light values are not reset here.
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        glDisable(GL_LINE_STIPPLE);
        glDisable(GL_DEPTH_TEST);
        glLineWidth(1.0f);
        glPointSize(1.0f);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel with the origin at the lower left, so coordinates ending in .5 lie
        // on pixel centres. Depths from z 100 down to -100 are visible.
        glOrtho(0.0, window_.width(), 0.0, window_.height(), -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        // With an identity modelview, z values are eye coordinates, which fog distances and light
        // directions depend on.
        glLoadIdentity();
    }
    std::vector<unsigned char> Pixels()
    {
        glFinish();
        // The cast comes first so that the product is computed as size_t: 200 * 200 * 4 gives
        // 160000 bytes.
        std::vector<unsigned char> pixels(static_cast<size_t>(window_.width()) * window_.height() *
                                          4);
        // The picture is never swapped to the front, so it has to be read from the back buffer.
        glReadBuffer(GL_BACK);
        // Set explicitly because a frame grab may have changed them. A row of 800 bytes is a
        // multiple of 4, so no padding gets in.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(0, 0, window_.width(), window_.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        return pixels;
    }
    static int CountNotWhite(const std::vector<unsigned char>& pixels)
    {
        int count = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        {
            // Alpha is left out: a pixel counts as soon as red, green or blue differs from 255.
            count += pixels[i] != 255 || pixels[i + 1] != 255 || pixels[i + 2] != 255 ? 1 : 0;
        }
        return count;
    }
    orlend::appearance::CRenderingOptions& Options() { return *model_->GetRenderingOptions(); }
    // A unit sphere of quads with normals, scaled to the radius at the centre.
    static void RawSphere(double cx, double cy, double radius)
    {
        constexpr int kStacks = 24;
        constexpr int kSlices = 32;
        const double pi = std::acos(-1.0);
        glBegin(GL_QUADS);
        for (int i = 0; i < kStacks; ++i)
        {
            for (int j = 0; j < kSlices; ++j)
            {
                for (int k = 0; k < 4; ++k)
                {
                    // The four values of k go round one quad: (i, j), (i, j + 1), (i + 1, j + 1),
                    // (i + 1, j).
                    const int a = i + (k == 2 || k == 3 ? 1 : 0);
                    const int b = j + (k == 1 || k == 2 ? 1 : 0);
                    // Theta runs from the pole facing the viewer at positive z to the far one, phi
                    // once around the z axis.
                    const double theta = pi * a / kStacks;
                    const double phi = 2.0 * pi * b / kSlices;
                    const double nx = std::sin(theta) * std::cos(phi);
                    const double ny = std::sin(theta) * std::sin(phi);
                    const double nz = std::cos(theta);
                    // The normal comes first because glVertex takes the one current at its call.
                    glNormal3d(nx, ny, nz);
                    glVertex3d(cx + radius * nx, cy + radius * ny, radius * nz);
                }
            }
        }
        glEnd();
    }

    orlend::model::CTarvioModel* model_ = nullptr;
    std::unique_ptr<CMorrelView> view_;
};

} // namespace

TEST_F(ViewServicesGlTest, StyledLineAndPointMatchRawGL)
{
    Start();
    view_->DrawStyledLine(CPoint3d(20.5, 30.5, 0.0), CPoint3d(180.5, 150.5, 0.0),
                          CColor(200, 0, 0, 255), 3.0, 0x0F0F);
    // Takes no colour, so the point is expected in the colour of the line before it; the raw
    // picture likewise sets none in between.
    view_->DrawPoint(CPoint3d(100.5, 40.5, 0.0), 6.0);
    const std::vector<unsigned char> drawn = Pixels();

    Start();
    glColor4ub(200, 0, 0, 255);
    glLineStipple(1, 0x0F0F);
    glEnable(GL_LINE_STIPPLE);
    glLineWidth(3.0f);
    glBegin(GL_LINES);
    glVertex3d(20.5, 30.5, 0.0);
    glVertex3d(180.5, 150.5, 0.0);
    glEnd();
    glPointSize(6.0f);
    glBegin(GL_POINTS);
    glVertex3d(100.5, 40.5, 0.0);
    glEnd();
    const std::vector<unsigned char> raw = Pixels();

    // Guards against two blank pictures passing as equal.
    EXPECT_GT(CountNotWhite(raw), 100);
    EXPECT_TRUE(drawn == raw);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ViewServicesGlTest, BoxFacesBySideMatchRawGL)
{
    orlend::geometry::CBoundingBox3d box;
    box.Add(CPoint3d(40.5, 40.5, -20.0));
    box.Add(CPoint3d(160.5, 140.5, 20.0));
    // Seen from the left the left face is toward the eye.
    const CPoint3d eye(-500.0, 90.0, 0.0);
    Start();
    // The eye is level with the box in y and z, so only the left face looks toward it and gets the
    // first colour. The final 0 asks for solid lines.
    view_->DrawBoxFaces(box, eye, CColor(255, 0, 0, 255), CColor(0, 0, 255, 255), 1.0, 0);
    const std::vector<unsigned char> drawn = Pixels();

    Start();
    glLineWidth(1.0f);
    // Corner numbers per face, in order around its outline. Face 0 has the even corners, the left
    // side, and face 1 the odd ones, the right side.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (int f = 0; f < 6; ++f)
    {
        // Neighbouring faces share edges and the depth test is off, so a later line covers an
        // earlier one. The faces must therefore be drawn in the same order as the view draws them.
        f == 0 ? glColor4ub(255, 0, 0, 255) : glColor4ub(0, 0, 255, 255);
        for (int i = 0; i < 4; ++i)
        {
            const CPoint3d a = box.GetCorner(faces[f][i]);
            // The remainder closes the outline: after corner 3 comes corner 0 again.
            const CPoint3d b = box.GetCorner(faces[f][(i + 1) % 4]);
            glBegin(GL_LINES);
            glVertex3d(a.x, a.y, a.z);
            glVertex3d(b.x, b.y, b.z);
            glEnd();
        }
    }
    const std::vector<unsigned char> raw = Pixels();
    EXPECT_TRUE(drawn == raw);
    // The outline seen from the front is 120 by 100 pixels, about 440 in all, so 200 is a
    // comfortable lower bound.
    EXPECT_GT(CountNotWhite(raw), 200);
}

TEST_F(ViewServicesGlTest, FoggedQuadMatchesRawGL)
{
    Options().SetFogColor(CColor(0, 128, 255, 255));
    Options().SetFogStartDist(10.0);
    Options().SetFogEndDist(90.0);
    // This mode must lead to the nicest fog hint, the one the raw picture sets.
    Options().SetQualityMode(2);
    // Both pictures use this one quad, so a difference can come only from the fog settings.
    const auto quad = []
    {
        glColor4ub(255, 0, 0, 255);
        glBegin(GL_QUADS);
        // Eye distances from 0 to 100 across the window (the ortho eye looks along -z).
        glVertex3d(0.0, 0.0, 0.0);
        // -99 keeps the far edge inside the clipping depth of 100. At column 195 the distance is
        // about 97, past the fog end of 90, so no red should be left there.
        glVertex3d(200.0, 0.0, -99.0);
        glVertex3d(200.0, 200.0, -99.0);
        glVertex3d(0.0, 200.0, 0.0);
        glEnd();
    };
    Start();
    view_->ApplyFog(true);
    quad();
    view_->ApplyFog(false);
    const std::vector<unsigned char> drawn = Pixels();

    Start();
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    const GLfloat fog[4] = {0.0f, 128.0f / 255.0f, 1.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, fog);
    // Linear fog keeps (90 - distance) / 80 of the quad's colour: all of it up to 10, half at 50
    // and none from 90 on.
    glFogf(GL_FOG_START, 10.0f);
    glFogf(GL_FOG_END, 90.0f);
    glHint(GL_FOG_HINT, GL_NICEST);
    quad();
    glDisable(GL_FOG);
    const std::vector<unsigned char> raw = Pixels();
    EXPECT_TRUE(drawn == raw);
    // The far side takes the fog colour.
    EXPECT_LT(raw[(100 * 200 + 195) * 4], 30);
}

TEST_F(ViewServicesGlTest, SphereLitBySetupLightsMatchesRawGL)
{
    Options().SetRenderMode(2);
    // The helper can set the values of light 0 but not switch it on, so the test does. It stays on
    // for the second picture.
    glEnable(GL_LIGHT0);
    Start();
    // The sphere's far half is drawn last, so without the depth test it would cover the near half.
    // Start has switched the test off, hence the order.
    glEnable(GL_DEPTH_TEST);
    // Called after Start, so the light direction is transformed by the identity matrix, as in the
    // raw picture.
    view_->SetupLights(false);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    // Makes the current colour the material's ambient and diffuse colour; otherwise lighting would
    // ignore the glColor call. The mode is chosen before enabling, because enabling applies it at
    // once.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glColor4ub(200, 160, 40, 255);
    RawSphere(100.0, 100.0, 70.0);
    glDisable(GL_LIGHTING);
    const std::vector<unsigned char> drawn = Pixels();

    Start();
    glEnable(GL_DEPTH_TEST);
    // The light SetupLights must produce here: 0.2 ambient, 0.8 diffuse, shining from the viewer's
    // side along z.
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const GLfloat position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    // Global and light ambient add up to 0.4. Facing the viewer the diffuse part adds 0.8, so a
    // red of 200 becomes about 240; at column 35 the surface is tilted away and red falls to about
    // 142.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_LIGHTING);
    glColor4ub(200, 160, 40, 255);
    RawSphere(100.0, 100.0, 70.0);
    glDisable(GL_LIGHTING);
    // Start does not reset this, so it is switched off by hand once both spheres are drawn.
    glDisable(GL_COLOR_MATERIAL);
    const std::vector<unsigned char> raw = Pixels();
    EXPECT_TRUE(drawn == raw);
    // Lit in the middle, darker toward the rim.
    EXPECT_GT(raw[(100 * 200 + 100) * 4], raw[(100 * 200 + 35) * 4]);
}

TEST_F(ViewServicesGlTest, GrabbedFrameEqualsReadPixels)
{
    Start();
    view_->DrawStyledLine(CPoint3d(10.5, 10.5, 0.0), CPoint3d(190.5, 120.5, 0.0),
                          CColor(10, 200, 30, 255), 2.0, 0);
    glFinish();
    orlend::imageutils::ImageRep image;
    ASSERT_TRUE(
        image.Create(window_.width(), window_.height(), orlend::imageutils::ImageRep::kPixelRGBA));
    ASSERT_TRUE(view_->GrabImage(image));
    std::vector<unsigned char> raw(static_cast<size_t>(window_.width()) * window_.height() * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The grabbed image must hold its bytes in blue, green, red, alpha order with the bottom row
    // first, as this read delivers them.
    glReadPixels(0, 0, window_.width(), window_.height(), GL_BGRA, GL_UNSIGNED_BYTE, raw.data());
    EXPECT_EQ(std::memcmp(image.GetPixels(), raw.data(), raw.size()), 0);
    // The line is in the picture.
    int green = 0;
    for (size_t i = 0; i < raw.size(); i += 4)
    {
        // Green is the second byte of a pixel. The background has 255 there, so 200 marks the
        // line.
        green += raw[i + 1] == 200 ? 1 : 0;
    }
    // The line spans 180 columns at a width of 2, roughly 360 pixels.
    EXPECT_GT(green, 100);
}

} // namespace render_tests
