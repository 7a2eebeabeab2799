// The shadows that fall on faces in the window's own frames, checked pixel by pixel against
// sun rays cast by hand: a GL view on a window of the test display, set up as the program
// sets it up, draws a post beside a low platform seen straight down, through the scene graph
// and through plain GL, at two times of 21 June; every point of the platform's top that a
// ray towards the sun says lies in the post's shadow is drawn darker than the lit top, every
// other one lit. The frame is read from the window's back buffer, which no other window
// covers.

#include "foundation/Preferences.h"
#include "model/CTarvioModel.h"
#include "render/RenderSurface.h"
#include "tests/render/GLViewGlFixture.h"
#include "tests/shadows/FaceShadowScene.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdint>
#include <string>
#include <vector>

namespace scenegraph_tests
{
namespace
{

struct WindowShadowRow
{
    const char* name;
    int hour;
    int minute;
    bool sceneGraph;
};

void ResetPreferenceStore()
{
    delete orlend::prefs::GetPreferencesRegistry();
    orlend::prefs::SetPreferencesWriteThrough(true);
    orlend::prefs::ResetPreferencesForTesting();
    TarvioRegistryForget();
}

class WindowFaceShadows : public testing::TestWithParam<WindowShadowRow>
{
protected:
    void SetUp() override
    {
        ResetPreferenceStore();
        TARVIO_REQUIRE_DISPLAY(window_.isOpen(), "needs an X display with GLX");
        orlend::render::StartEngine();
        m_started = true;
        Vor::Core::ArkCore->getRegistry()->setValue(4, "ignoreDriverDatabase", true);
        orlend::prefs::Preferences::SetGfxUseSceneGraphOnScreen(GetParam().sceneGraph);
        view_.SetWindowHost(&host_);
        orlend::model::InitializeModelKernel();
        m_model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(m_model);
        facescene::BuildScene(*m_model, GetParam().hour, GetParam().minute);
    }
    void TearDown() override
    {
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
        ResetPreferenceStore();
    }

    ::tarvio::testing::ScopedTempHome home_;
    render_tests::RecordedMessageBoxes boxes_;
    GlTestWindow window_{facescene::kSide, facescene::kSide};
    render_tests::TestWindowHost host_{window_};
    orlend::render::CBaseGLView view_;
    orlend::model::CTarvioModel* m_model = nullptr;
    bool m_started = false;
};

TEST_P(WindowFaceShadows, PlatformTopMatchesTheSunRays)
{
    view_.OnInitialUpdate();
    ASSERT_TRUE(view_.HasOpenGL()) << "error " << view_.GetOpenGLError();
    ASSERT_TRUE(view_.HasStencilBuffer()) << "the window's format has a stencil buffer";
    view_.SetModel(m_model);
    view_.SetViewportSize(0, 0, facescene::kSide, facescene::kSide);
    view_.SetCamera(facescene::TopCamera(), 0.0);
    view_.MakeCurrent();
    view_.Refresh(0, 0, facescene::kSide, facescene::kSide, false);
    view_.MakeCurrent();
    glFinish();
    std::vector<uint8_t> shown(static_cast<size_t>(facescene::kSide) * facescene::kSide * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, facescene::kSide, facescene::kSide, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    facescene::ExpectShadowsMatchTheRays(facescene::Picture::FromRgba(shown, false),
                                         m_model->GetShadowInfo(), GetParam().hour,
                                         GetParam().minute);
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowFaceShadows,
                         testing::Values(WindowShadowRow{"SceneGraphAt1630", 16, 30, true},
                                         WindowShadowRow{"SceneGraphAt1500", 15, 0, true},
                                         WindowShadowRow{"PlainGLAt1630", 16, 30, false},
                                         WindowShadowRow{"PlainGLAt1500", 15, 0, false}),
                         [](const testing::TestParamInfo<WindowShadowRow>& row)
                         { return std::string(row.param.name); });

} // namespace
} // namespace scenegraph_tests
