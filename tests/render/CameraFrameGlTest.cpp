// The camera frame's bars drawn by the view on a window GL context of the test display,
// compared pixel by pixel with the same bands drawn with raw GL in the same test.

#include "appearance/CRenderingOptions.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "model/CTarvioModel.h"
#include "platform/win32/RegistryTesting.h"
#include "render/CGLWinBaseGLContext.h"
#include "render/CMorrelView.h"
#include "render/GLConfigUtils.h"
#include "render/GLContextError.h"
#include "scenes/CCamera.h"
#include "tests/render/WindowContextGlFixture.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/RecordingDrawingHelper.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <memory>
#include <vector>

namespace render_tests
{

namespace
{

using namespace orlend::render;
using orlend::utils::CColor;

// The drawing calls the bars make, passed on to GL as well as recorded.
class GlBarsHelper : public tarvio::testing::RecordingDrawingHelper
{
public:
    // As in the other overrides, the call is recorded first and then made in GL. The matrix calls
    // select their stack first, because GL pushes, pops and loads on whichever mode is current;
    // that mode stays selected afterwards.
    void PushMatrix(int mode) override
    {
        RecordingDrawingHelper::PushMatrix(mode);
        glMatrixMode(static_cast<GLenum>(mode));
        glPushMatrix();
    }
    void PopMatrix(int mode) override
    {
        RecordingDrawingHelper::PopMatrix(mode);
        glMatrixMode(static_cast<GLenum>(mode));
        glPopMatrix();
    }
    void LoadIdentity(int mode) override
    {
        RecordingDrawingHelper::LoadIdentity(mode);
        glMatrixMode(static_cast<GLenum>(mode));
        glLoadIdentity();
    }
    // glOrtho multiplies the current matrix instead of replacing it, so the result is a plain
    // projection only after LoadIdentity on the same mode.
    void Ortho(int mode, double left, double right, double bottom, double top, double nearValue,
               double farValue) override
    {
        RecordingDrawingHelper::Ortho(mode, left, right, bottom, top, nearValue, farValue);
        glMatrixMode(static_cast<GLenum>(mode));
        glOrtho(left, right, bottom, top, nearValue, farValue);
    }
    void SetColor(CColor color) override
    {
        RecordingDrawingHelper::SetColor(color);
        // The alpha is passed on too; blending uses it to decide how far the band darkens what
        // lies below.
        glColor4ub(color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha());
    }
    void SetBlendEnabled(bool enabled) override
    {
        RecordingDrawingHelper::SetBlendEnabled(enabled);
        enabled ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    }
    void SetBlendFunc(int source, int destination) override
    {
        RecordingDrawingHelper::SetBlendFunc(source, destination);
        glBlendFunc(static_cast<GLenum>(source), static_cast<GLenum>(destination));
    }
    void SetDepthMask(bool writes) override
    {
        RecordingDrawingHelper::SetDepthMask(writes);
        glDepthMask(writes ? GL_TRUE : GL_FALSE);
    }
    void SetLightingEnabled(bool enabled) override
    {
        RecordingDrawingHelper::SetLightingEnabled(enabled);
        enabled ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
    }
    void Begin(int mode) override
    {
        RecordingDrawingHelper::Begin(mode);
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
};

// Works on a 400 x 400 window, the size on which the coordinates in the test are based, and reads
// the drawn picture back as bytes.
class CameraFrameGlTest : public render_tests::WindowContextGlTest
{
protected:
    CameraFrameGlTest() : WindowContextGlTest(400, 400) {}
    static void Clear()
    {
        // White gives a red value of 255 everywhere, so a pixel below 255 has been drawn on.
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Returns four bytes a pixel, 400 x 400 x 4 = 640000 in all, with the bottom row first as GL
    // delivers it.
    std::vector<unsigned char> Pixels()
    {
        glFinish();
        std::vector<unsigned char> pixels(static_cast<size_t>(window_.width()) * window_.height() *
                                          4);
        // The picture is read from the back buffer, where it was drawn; the buffers are not
        // swapped in this test.
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, window_.width(), window_.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        return pixels;
    }
    // The y counts from the bottom. Pixel (200, 50) is at (50 * 400 + 200) * 4 = 80800.
    unsigned char RedAt(const std::vector<unsigned char>& pixels, int x, int y) const
    {
        return pixels[(static_cast<size_t>(y) * window_.width() + x) * 4];
    }
};

} // namespace

// With ratio 2 the frame in a 400 x 400 viewport is 400 / 2 = 200 high, which leaves (400 - 200) /
// 2 = 100 above and below. The view draws these bands first, then raw GL draws them on a freshly
// cleared window, and the two pictures must agree byte for byte.
TEST_F(CameraFrameGlTest, BarsOfRatio2MatchRawGLQuads)
{
    auto* model = new orlend::model::CTarvioModel();
    {
        CMorrelView view;
        view.SetModel(model);
        view.GetViewDefinition()->SetViewportSize(window_.width(), window_.height());
        // A local copy: the new ratio has no effect on the view until SetCamera hands it back.
        orlend::scenes::CCamera camera = view.GetViewDefinition()->GetCamera();
        camera.SetAspectRatio(2.0);
        view.SetCamera(camera, 0.0);
        view.SetDrawingHelper(new GlBarsHelper());

        Clear();
        view.DrawCameraFrame();
        const std::vector<unsigned char> drawn = Pixels();

        // Without a second clear the raw bands would blend over those of the view and come out
        // darker.
        Clear();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // One unit is one pixel, with y upwards from the bottom edge. The depth -0.1 used below
        // lies inside the range from -1 to 1, so the quads are not clipped.
        glOrtho(0.0, 400.0, 0.0, 400.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Taken from the model's options, as the comparison needs the view's own band colour
        // whatever its default may be.
        const CColor band = model->GetRenderingOptions()->GetBandColor();
        glColor4ub(band.GetRed(), band.GetGreen(), band.GetBlue(), band.GetAlpha());
        glBegin(GL_QUADS);
        glVertex3d(0.0, 0.0, -0.1);
        glVertex3d(400.0, 0.0, -0.1);
        glVertex3d(400.0, 100.0, -0.1);
        glVertex3d(0.0, 100.0, -0.1);
        glVertex3d(0.0, 300.0, -0.1);
        glVertex3d(400.0, 300.0, -0.1);
        glVertex3d(400.0, 400.0, -0.1);
        glVertex3d(0.0, 400.0, -0.1);
        glEnd();
        // Blending and both matrix stacks are put back in reverse order, and the model-view mode
        // is left selected.
        glDisable(GL_BLEND);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        const std::vector<unsigned char> raw = Pixels();

        // Compared as one truth value, so a failure does not print the pixel data.
        EXPECT_TRUE(drawn == raw);
        // The bands darken the top and bottom quarters only.
        EXPECT_LT(RedAt(drawn, 200, 50), 255);
        EXPECT_LT(RedAt(drawn, 200, 350), 255);
        EXPECT_EQ(RedAt(drawn, 200, 200), 255);
        // Covers the view's drawing and the raw drawing alike, since GL keeps an error until it is
        // asked for.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The view lets go of the model while both still exist; the test gives up its own hold
        // after the view is gone.
        view.SetModel(nullptr);
        view.SetDrawingHelper(nullptr); // the view leaves its helper to the test
    }
    model->Release();
}

} // namespace render_tests
