// Dimensions and leader texts in whole frames of the view, drawn off screen (EGL, no display)
// with the scene graph on and off: a linear dimension whose feet the active section plane
// keeps stays drawn while section cuts are shown, and one whose foot it cuts away is not,
// also inside a component instance; a view-based leader text is drawn over a face in front
// of its block, a pushpin leader text keeps the depth test; the export and the print draw
// them as the window does.

#include "annotations/CDimensionLinear.h"
#include "annotations/CPointReference.h"
#include "annotations/CText.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CConstructionPoint.h"
#include "components/CDefinitionList.h"
#include "components/CSectionPlane.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "geometry/CTransformation.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/CMorrelView.h"
#include "render/DrawingHelperGL.h"
#include "render/api/IDrawingHelper.h"
#include "shadows/offscreen/CGLContext.h"
#include "shadows/offscreen/RenderBitmapView.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace render_annotation_gl_tests
{
namespace
{

using orlend::annotations::CDimensionLinear;
using orlend::annotations::CPointReference;
using orlend::annotations::CText;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::utils::CColor;

constexpr int kWidth = 240;
constexpr int kHeight = 180;
const CColor kBackground(250, 250, 250, 255);

class AnnotationsGlTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        orlend::prefs::GetPreferences()->SetBool(u"Preferences", u"GfxUseSceneGraphOnScreen",
                                                 GetParam());
        m_model = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(m_model);
        m_model->GetRootComponent();
        auto* context =
            orlend::shadows::CreateOffScreenGLContext(true, kWidth, kHeight, 24, 8, 8, 24);
        ASSERT_NE(context, nullptr);
        m_view = std::make_unique<orlend::render::CMorrelView>();
        m_view->SetModel(m_model);
        m_view->SetGLContext(context);
        m_view->SetDrawingHelper(tarvio::graphics::CreateDrawingHelperGL(context));
        m_view->InitGLState();
        m_view->SetViewportSize(0, 0, kWidth, kHeight);
        orlend::appearance::CRenderingOptions* options = Options();
        options->SetBackgroundColor(kBackground);
        options->SetDrawHorizon(false);
        options->SetDrawGround(false);
        options->SetDisplayFog(false);
        options->SetDisplayMorrelAxes(false);
        options->SetDisplayWatermarks(false);
        options->SetShowViewName(false);
        options->SetRenderMode(2);
        options->SetDisplaySectionPlanes(false);
        m_model->GetShadowInfo()->SetDisplayShadows(false);
        // Looking down onto the plane z = 0 from above.
        orlend::scenes::CCamera camera(CPoint3d(5, -6, 14), CPoint3d(5, 4, 0), CVector3d(0, 0, 1));
        camera.SetPerspective(true);
        camera.SetFieldOfView(45.0);
        m_view->SetCamera(camera, 0.0);
        m_view->ApplyProjection();
    }
    void TearDown() override
    {
        if (m_view != nullptr)
        {
            m_view->SetDrawingHelper(nullptr); // the view leaves its helper to the test
        }
        m_view.reset();
        orlend::model::SetCurrentModel(nullptr);
        m_model->Release();
    }

public:
    orlend::appearance::CRenderingOptions* Options() { return m_model->GetRenderingOptions(); }
    orlend::model::CComponent& Root() { return *m_model->GetRootComponent(); }

    // The active section plane keeps everything below z = 4.
    void AddSectionPlane()
    {
        const orlend::model::UndoRecordingSuspender suspender;
        auto* section = new orlend::model::CSectionPlane;
        section->StorePlane(orlend::geometry::CPlane3d(0, 0, -1, 4));
        Root().Add(section);
        Root().SetActiveSectionPlane(section);
    }
    void AddDimension(const CPoint3d& from, const CPoint3d& to)
    {
        const orlend::model::UndoRecordingSuspender suspender;
        auto* dimension = new CDimensionLinear(CPointReference(from), CPointReference(to));
        dimension->SetOffset(1.0);
        Root().Add(dimension);
    }
    // The frame as the window draws it, or as the export or the print renders the view.
    std::vector<uint8_t> Frame()
    {
        std::vector<uint8_t> bytes(kWidth * kHeight * 4);
        if (m_way != Way::kWindow)
        {
            orlend::shadows::CRenderBitmapView render(true, m_view.get(), 24, 8, true);
            render.SetOffscreenOutput(true);
            const int mode = m_way == Way::kPrint ? orlend::shadows::CRenderBitmapView::kModePrint
                                                  : orlend::shadows::CRenderBitmapView::kModeOpaque;
            EXPECT_TRUE(render.Render(kWidth, kHeight, 4, kWidth * 4, mode,
                                      orlend::render::gl::kBGRA, orlend::render::gl::kUnsignedByte,
                                      false, 72.0f, 1.0f, bytes.data(), 0));
            m_view->MakeCurrent();
            return bytes;
        }
        m_view->Refresh(0, 0, kHeight, kWidth, false);
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    }
    // How many pixels the annotations change: the frame with them against the frame without.
    int AnnotationPixels()
    {
        Options()->SetDisplayDims(false);
        Options()->SetDisplayText(false);
        const std::vector<uint8_t> without = Frame();
        Options()->SetDisplayDims(true);
        Options()->SetDisplayText(true);
        const std::vector<uint8_t> with = Frame();
        int changed = 0;
        for (size_t i = 0; i < with.size(); i += 4)
        {
            changed += (with[i] != without[i] || with[i + 1] != without[i + 1] ||
                        with[i + 2] != without[i + 2])
                           ? 1
                           : 0;
        }
        return changed;
    }

protected:
    enum class Way
    {
        kWindow,
        kExport,
        kPrint
    };
    Way m_way = Way::kWindow;
    tarvio::testing::ScopedTempHome m_home;
    orlend::model::CTarvioModel* m_model = nullptr;
    std::unique_ptr<orlend::render::CMorrelView> m_view;
};

TEST_P(AnnotationsGlTest, ADimensionWhoseFeetTheSectionKeepsStaysDrawnWhileCutsAreShown)
{
    {
        const orlend::model::UndoRecordingSuspender suspender;
        kerneltest::AddBox(Root(), CPoint3d(0, 0, -1), CPoint3d(10, 10, 0));
        // A block the section cuts through, so that cut faces and lines are drawn too.
        kerneltest::AddBox(Root(), CPoint3d(2, 5, 0), CPoint3d(8, 8, 6));
    }
    AddSectionPlane();
    AddDimension(CPoint3d(1, 2, 0), CPoint3d(9, 2, 0));
    Options()->SetDisplaySectionCuts(false);
    const int uncut = AnnotationPixels();
    EXPECT_GT(uncut, 50);
    Options()->SetDisplaySectionCuts(true);
    const int cut = AnnotationPixels();
    EXPECT_GT(cut, 50);
}

TEST_P(AnnotationsGlTest, ADimensionWithAFootCutAwayIsNotDrawn)
{
    AddSectionPlane();
    // The feet lie in the dimension's own plane, here z = 6, above what the section keeps.
    AddDimension(CPoint3d(1, 2, 6), CPoint3d(9, 2, 6));
    Options()->SetDisplaySectionCuts(false);
    EXPECT_GT(AnnotationPixels(), 50);
    Options()->SetDisplaySectionCuts(true);
    EXPECT_EQ(AnnotationPixels(), 0);
}

// Inside a component instance the section keeps or cuts the feet where the instance puts
// them in the model, not where they lie in the definition.
TEST_P(AnnotationsGlTest, ADimensionInAnInstanceIsCutWhereTheInstancePutsIt)
{
    AddSectionPlane();
    Options()->SetDisplaySectionCuts(true);
    orlend::model::CComponentInstance* instance = nullptr;
    {
        const orlend::model::UndoRecordingSuspender suspender;
        auto* definition = orlend::model::CComponentDefinition::Create(
            u"Measured", orlend::model::kDefinitionComponent);
        Root().GetDefinitionList()->AddDefinition(definition, false);
        auto* dimension = new CDimensionLinear(CPointReference(CPoint3d(1, 2, 0)),
                                               CPointReference(CPoint3d(9, 2, 0)));
        dimension->SetOffset(1.0);
        definition->Add(dimension);
        instance = definition->NewInstance();
        Root().Add(instance);
    }
    struct Row
    {
        const char* name;
        double lift;
        bool drawn;
    };
    const Row rows[] = {{"kept below the section", 2.0, true}, {"lifted above it", 5.0, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        instance->SetTransformation(orlend::geometry::CTransformation(CVector3d(0, 0, row.lift)));
        const int pixels = AnnotationPixels();
        if (row.drawn)
        {
            EXPECT_GT(pixels, 50);
        }
        else
        {
            EXPECT_EQ(pixels, 0);
        }
    }
}

// A leader text attached at a point in plain sight, its block behind a slab that floats
// between the camera and the block: how many pixels the text changes with the slab there,
// against how many it changes without.
struct Coverage
{
    int open;
    int behindTheSlab;
};

Coverage LeaderTextCoverage(AnnotationsGlTest& test, int leaderType, const CVector3d& leader)
{
    orlend::model::CConstructionPoint point{CPoint3d(5, 2, 0)};
    {
        const orlend::model::UndoRecordingSuspender suspender;
        test.Root().Add(new CText(u"WWWWWW", leaderType, CPointReference(&point), leader, true));
    }
    Coverage coverage{};
    coverage.open = test.AnnotationPixels();
    {
        const orlend::model::UndoRecordingSuspender suspender;
        kerneltest::AddBox(test.Root(), CPoint3d(0, 2.5, 3.5), CPoint3d(10, 3.0, 6.0));
    }
    coverage.behindTheSlab = test.AnnotationPixels();
    const orlend::model::UndoRecordingSuspender suspender;
    test.Root().EraseAllEntities();
    return coverage;
}

TEST_P(AnnotationsGlTest, AViewBasedLeaderTextIsDrawnOverAFaceInFrontOfIt)
{
    const Coverage coverage =
        LeaderTextCoverage(*this, orlend::annotations::kLeaderViewBased, CVector3d(0, 4, 0));
    EXPECT_GT(coverage.open, 50);
    EXPECT_GT(coverage.behindTheSlab, coverage.open * 3 / 4);
}

TEST_P(AnnotationsGlTest, APushpinLeaderTextKeepsTheDepthTest)
{
    const Coverage coverage =
        LeaderTextCoverage(*this, orlend::annotations::kLeaderPushpin, CVector3d(0, 3.2, 2.3));
    EXPECT_GT(coverage.open, 50);
    EXPECT_LT(coverage.behindTheSlab, coverage.open / 2);
}

// The export and the print draw the view's annotations as the window does: the dimension
// while the section cuts the model, and the view-based leader text over the slab.
TEST_P(AnnotationsGlTest, TheExportAndThePrintDrawTheAnnotationsAsTheWindowDoes)
{
    orlend::model::CConstructionPoint point{CPoint3d(5, 2, 0)};
    {
        const orlend::model::UndoRecordingSuspender suspender;
        kerneltest::AddBox(Root(), CPoint3d(2, 5, 0), CPoint3d(8, 8, 6));
        kerneltest::AddBox(Root(), CPoint3d(0, 2.5, 3.5), CPoint3d(10, 3.0, 3.9));
        Root().Add(new CText(u"WWWWWW", orlend::annotations::kLeaderViewBased,
                             CPointReference(&point), CVector3d(0, 4, 0), true));
    }
    AddSectionPlane();
    AddDimension(CPoint3d(1, 1, 0), CPoint3d(9, 1, 0));
    Options()->SetDisplaySectionCuts(true);
    const int window = AnnotationPixels();
    EXPECT_GT(window, 100);
    for (const Way way : {Way::kExport, Way::kPrint})
    {
        SCOPED_TRACE(way == Way::kExport ? "export" : "print");
        m_way = way;
        const int rendered = AnnotationPixels();
        EXPECT_GT(rendered, window * 3 / 4);
        EXPECT_LT(rendered, window * 5 / 4);
    }
    const orlend::model::UndoRecordingSuspender suspender;
    Root().EraseAllEntities();
}

INSTANTIATE_TEST_SUITE_P(SceneGraph, AnnotationsGlTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param)
                         { return param.param ? "SceneGraph" : "Legacy"; });

} // namespace
} // namespace render_annotation_gl_tests
