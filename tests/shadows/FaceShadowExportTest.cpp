// The shadows that fall on faces in exported and printed pictures, checked pixel by pixel
// against sun rays cast by hand: a post stands beside a low platform, the picture looks
// straight down on the platform's top, and every top point that a ray towards the sun says
// lies in the post's shadow must be drawn darker than the lit top, every other one lit.
// Both drawing paths (the scene graph and plain GL), two sun positions, the export and the
// print mode.

#include "foundation/Preferences.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/EngineStart.h"
#include "render/api/IDrawingHelper.h"
#include "shadows/offscreen/RenderBitmapView.h"
#include "tests/shadows/FaceShadowScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace exporttest
{
namespace
{

using orlend::shadows::CRenderBitmapView;
namespace gl = orlend::render::gl;

struct ShadowRow
{
    const char* name;
    int hour;
    int minute;
    bool sceneGraph;
    int mode;
};

class FaceShadowExport : public testing::TestWithParam<ShadowRow>
{
protected:
    void SetUp() override
    {
        orlend::model::InitializeModelKernel();
        orlend::render::StartEngine();
        m_savedSceneGraph = orlend::prefs::Preferences::GetGfxUseSceneGraphOffScreen();
        m_model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(m_model);
        facescene::BuildScene(*m_model, GetParam().hour, GetParam().minute);
        m_source = std::make_unique<orlend::render::CMorrelView>();
        m_source->SetModel(m_model);
        m_source->SetViewportSize(0, 0, facescene::kSide, facescene::kSide);
        m_source->SetCamera(facescene::TopCamera(), 0.0);
    }
    void TearDown() override
    {
        orlend::prefs::Preferences::SetGfxUseSceneGraphOffScreen(m_savedSceneGraph);
        m_source.reset();
        orlend::model::SetCurrentModel(nullptr);
        m_model->Release();
        orlend::render::StopEngine();
    }

    bool m_savedSceneGraph = true;
    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<orlend::render::CMorrelView> m_source;
};

TEST_P(FaceShadowExport, PlatformTopMatchesTheSunRays)
{
    const ShadowRow& row = GetParam();
    orlend::prefs::Preferences::SetGfxUseSceneGraphOffScreen(row.sceneGraph);
    std::vector<uint8_t> pixels(static_cast<size_t>(facescene::kSide) * facescene::kSide * 4, 0);
    {
        CRenderBitmapView view(true, m_source.get(), 24, 8, false);
        ASSERT_TRUE(view.Render(facescene::kSide, facescene::kSide, 4, facescene::kSide * 4,
                                row.mode, gl::kBGRA, gl::kUnsignedByte, false, 72.0f, 1.0f,
                                pixels.data(), 0));
    }
    // Top row first (unflipped), blue, green, red, alpha.
    const facescene::Picture picture = facescene::Picture::FromBgra(pixels, true);
    facescene::ExpectShadowsMatchTheRays(picture, m_model->GetShadowInfo(), row.hour, row.minute);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FaceShadowExport,
    testing::Values(ShadowRow{"SceneGraphAt1630", 16, 30, true, CRenderBitmapView::kModeOpaque},
                    ShadowRow{"SceneGraphAt1500", 15, 0, true, CRenderBitmapView::kModeOpaque},
                    ShadowRow{"PlainGLAt1630", 16, 30, false, CRenderBitmapView::kModeOpaque},
                    ShadowRow{"PlainGLAt1500", 15, 0, false, CRenderBitmapView::kModeOpaque},
                    ShadowRow{"PrintSceneGraphAt1630", 16, 30, true, CRenderBitmapView::kModePrint},
                    ShadowRow{"PrintSceneGraphAt1500", 15, 0, true, CRenderBitmapView::kModePrint},
                    ShadowRow{"PrintPlainGLAt1630", 16, 30, false, CRenderBitmapView::kModePrint},
                    ShadowRow{"PrintPlainGLAt1500", 15, 0, false, CRenderBitmapView::kModePrint}),
    [](const testing::TestParamInfo<ShadowRow>& row) { return std::string(row.param.name); });

} // namespace
} // namespace exporttest
