// The window's own view draws its frames through the scene graph: a GL view on a window of
// the test display, set up as the program sets it up (pixel format, window context, render
// surface, engine drawing helper), draws a model's frame through its scene's traversal on the
// surface's engine context, and the frame it leaves in the window's back buffer agrees with
// the off-screen export of the same view (drawn through the scene as well) within 2 per
// channel on 99.5 % of the pixels, a one-pixel band along edges left out; after the camera
// moves, the next frame of the same scene agrees with the export of the new camera.

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "foundation/Preferences.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/RenderSurface.h"
#include "render/api/IDrawingHelper.h"
#include "scenegraph/Scene.h"
#include "scenes/CCamera.h"
#include "shadows/offscreen/RenderBitmapView.h"
#include "tests/render/GLViewGlFixture.h"
#include "tests/scenegraph/ModelPictureSupport.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdint>
#include <vector>

namespace scenegraph_tests
{
namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::utils::CColor;
namespace gl = orlend::render::gl;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A private preferences store and registry, as the GL view's own tests keep them.
void ResetStore()
{
    delete orlend::prefs::GetPreferencesRegistry();
    orlend::prefs::SetPreferencesWriteThrough(true);
    orlend::prefs::ResetPreferencesForTesting();
    TarvioRegistryForget();
}

// The GL view's set-up of its own tests (tests/render) on a window of the picture's size.
class WindowView : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetStore();
        TARVIO_REQUIRE_DISPLAY(window_.isOpen(), "needs an X display with GLX");
        orlend::render::StartEngine();
        m_started = true;
        // The driver database would change the context's settings from run to run.
        Vor::Core::ArkCore->getRegistry()->setValue(4, "ignoreDriverDatabase", true);
        orlend::prefs::Preferences::SetGfxUseSceneGraphOffScreen(true);
        view_.SetWindowHost(&host_);

        orlend::model::InitializeModelKernel();
        m_model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(m_model);
        {
            const orlend::model::UndoRecordingSuspender suspender;
            orlend::model::CComponent& root = *m_model->GetRootComponent();
            AddBox(root, CPoint3d(-4, -4, -1), CPoint3d(4, 4, 0));
            AddBox(root, CPoint3d(-2, -1, 0), CPoint3d(1, 2, 3));
        }
        orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
        options->SetBackgroundColor(CColor(235, 240, 250, 255));
        options->SetDrawHorizon(false);
        options->SetDrawGround(false);
        options->SetDisplayFog(false);
        options->SetDisplayWatermarks(false);
        options->SetShowViewName(false);
        options->SetDisplayMorrelAxes(false);
        options->SetRenderMode(2);
        m_model->GetShadowInfo()->SetDisplayShadows(false);
    }
    void TearDown() override
    {
        // The view lets its scene go with its GL objects, before the model.
        view_.OnDestroy();
        view_.SetWindowHost(nullptr);
        view_.SetModel(nullptr);
        wglMakeCurrent(nullptr, nullptr);
        if (m_model != nullptr)
        {
            orlend::model::SetCurrentModel(nullptr);
            m_model->Release();
        }
        if (m_started)
        {
            orlend::render::StopEngine();
        }
        orlend::render::GLConfigUtils::ResetPixelFormatRequest();
        orlend::render::GLConfigUtils::GetActivePixelFormatRequest() = {};
        ResetStore();
    }
    // The view's model and camera on the window's whole client area.
    void ShowModel()
    {
        view_.SetModel(m_model);
        view_.SetViewportSize(0, 0, kWidth, kHeight);
        Look(CPoint3d(-7, -11, 9));
    }
    void Look(const CPoint3d& eye)
    {
        orlend::scenes::CCamera camera(eye, CPoint3d(0, 0, 1), CVector3d(0, 0, 1));
        camera.SetPerspective(true);
        camera.SetFieldOfView(45.0);
        view_.SetCamera(camera, 0.0);
    }
    // A frame as the window's paint draws it, read from the back buffer it is left in.
    std::vector<uint8_t> DrawFrame()
    {
        view_.MakeCurrent();
        view_.Refresh(0, 0, kHeight, kWidth, false);
        std::vector<uint8_t> shown(static_cast<size_t>(kWidth) * kHeight * 4);
        view_.MakeCurrent();
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        return shown;
    }
    void ExpectLikeTheExport(const std::vector<uint8_t>& shown)
    {
        const std::vector<uint8_t> exported = Export();
        const PictureComparison comparison(shown, exported, kWidth, kHeight);
        int drawn = 0;
        for (size_t at = 0; at < shown.size(); at += 4)
        {
            drawn += std::abs(int(shown[at]) - 235) + std::abs(int(shown[at + 2]) - 250) > 16;
        }
        const int compared = comparison.Compared();
        const int beyond = comparison.Beyond(2);
        EXPECT_GT(drawn, kWidth * kHeight / 5) << "the model covers a good part of the window";
        EXPECT_GT(compared, kWidth * kHeight * 3 / 4);
        EXPECT_LE(beyond, compared / 200)
            << beyond << " of " << compared << " pixels differ from the export by more than 2";
    }
    std::vector<uint8_t> Export()
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
        orlend::shadows::CRenderBitmapView bitmap(true, &view_, 24, 8, false);
        bitmap.SetUseBorder(false);
        EXPECT_TRUE(bitmap.Render(kWidth, kHeight, 4, 0, 0, gl::kRGBA, gl::kUnsignedByte, true,
                                  72.0f, 1.0f, pixels.data(), 0));
        return pixels;
    }

    tarvio::testing::ScopedTempHome home_;
    render_tests::RecordedMessageBoxes boxes_;
    GlTestWindow window_{kWidth, kHeight};
    render_tests::TestWindowHost host_{window_};
    orlend::render::CBaseGLView view_;
    orlend::model::CTarvioModel* m_model = nullptr;
    bool m_started = false;
};

TEST_F(WindowView, DrawsItsFramesThroughTheSceneOnItsRenderSurface)
{
    view_.OnInitialUpdate();
    ASSERT_TRUE(view_.HasOpenGL()) << "error " << view_.GetOpenGLError();
    ASSERT_NE(view_.GetRenderSurface(), nullptr);
    EXPECT_EQ(view_.GetAttachedRenderSurface(), view_.GetRenderSurface())
        << "the model view draws on the surface the GL view realised";
    ShowModel();

    const std::vector<uint8_t> first = DrawFrame();
    tarvio::graphics::Scene* scene = view_.GetScene();
    ASSERT_NE(scene, nullptr);
    const int32_t frames = scene->GetContext().GetPassSettings().frameCounter;
    EXPECT_GT(frames, 0) << "the frame went through the scene's traversal";
    ExpectLikeTheExport(first);

    // The camera moves: the same scene draws the next frame under the new camera.
    Look(CPoint3d(9, -8, 6));
    const std::vector<uint8_t> second = DrawFrame();
    EXPECT_EQ(view_.GetScene(), scene);
    EXPECT_GT(scene->GetContext().GetPassSettings().frameCounter, frames);
    EXPECT_NE(first, second);
    ExpectLikeTheExport(second);
}

} // namespace
} // namespace scenegraph_tests
