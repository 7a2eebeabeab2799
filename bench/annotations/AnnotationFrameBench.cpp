// A frame of 1,000 linear dimensions and 1,000 pushpin leader texts drawn through a view
// into a framebuffer on the display the benchmark is started under (under scripts/test.sh's
// Xvfb: llvmpipe), against the same frame with DisplayDims and DisplayText off, which only
// runs the visibility tests. The text caches are built in a frame before the timed ones.

#define GL_GLEXT_PROTOTYPES 1

#include "annotations/CDimensionLinear.h"
#include "annotations/CText.h"
#include "appearance/CRenderingOptions.h"
#include "model/CTarvioModel.h"
#include "tests/annotations/DefinitionView.h"
#include "tests/support/GlTestContext.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace orlend::annotations;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

constexpr int kEach = 1000;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The model whose styles the annotations use, with a grid of dimensions and texts.
struct Scene
{
    orlend::model::CTarvioModel model;
    std::vector<CDimensionLinear*> dimensions;
    std::vector<std::unique_ptr<CText>> texts;

    Scene()
    {
        orlend::model::SetCurrentModel(&model);
        for (int i = 0; i < kEach; ++i)
        {
            const CPoint3d at((i % 40) * 25.0, (i / 40) * 30.0, 0.0);
            auto* dimension = new CDimensionLinear(CPointReference(at),
                                                   CPointReference(at + CVector3d(20, 0, 0)));
            dimension->SetOffset(4.0);
            dimension->SetArrowType(kArrowClosed);
            dimensions.push_back(dimension);
            const std::string label = "Note " + std::to_string(i);
            texts.push_back(std::make_unique<CText>(
                orlend::utils::orlend_ustring(label.begin(), label.end()), kLeaderPushpin,
                CPointReference(at + CVector3d(0, 15, 0)), CVector3d(5, 5, 0), true));
        }
    }
    ~Scene()
    {
        for (CDimensionLinear* dimension : dimensions)
        {
            dimension->Erase();
        }
        texts.clear();
        orlend::model::SetCurrentModel(nullptr);
    }
};

void BM_AnnotationFrame(benchmark::State& state)
{
    GlTestContext context;
    if (!context.isCurrent())
    {
        state.SkipWithError("needs an X display with GLX");
        return;
    }
    annotationtest::DepthFramebuffer framebuffer(kWidth, kHeight);
    if (!framebuffer.Complete())
    {
        state.SkipWithError("needs framebuffer objects");
        return;
    }
    const bool shown = state.range(0) != 0;
    Scene scene;
    annotationtest::DefinitionView view(kWidth, kHeight);
    view.helper.record = false;
    orlend::appearance::CRenderingOptions options;
    options.SetDisplayDims(shown);
    options.SetDisplayText(shown);
    view.answers.renderingOptions = &options;
    view.definition.SetCameraEyeTargetUp(CPoint3d(500, 350, 1200), CPoint3d(500, 350, 0),
                                         CVector3d(0, 1, 0));
    view.definition.SetClipRange(100.0, 3000.0, true);
    view.answers.pixelSize = 1.0;
    view.LoadProjection();
    const auto drawFrame = [&]
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (CDimensionLinear* dimension : scene.dimensions)
        {
            dimension->Draw(&view);
        }
        for (const auto& text : scene.texts)
        {
            text->Draw(&view);
        }
        glFinish();
        view.ClearCalls();
        view.Helper().ClearCalls();
    };
    drawFrame(); // builds the text caches
    for (auto _ : state)
    {
        drawFrame();
    }
    for (CDimensionLinear* dimension : scene.dimensions)
    {
        dimension->ReleaseGLResources(&view.helper);
    }
    for (const auto& text : scene.texts)
    {
        text->ReleaseGLResources(&view.helper);
    }
}
BENCHMARK(BM_AnnotationFrame)->Arg(1)->Arg(0)->ArgName("shown")->Unit(benchmark::kMillisecond);

} // namespace
