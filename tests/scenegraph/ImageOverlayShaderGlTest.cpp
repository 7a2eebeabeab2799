// The picture in front on the test display, through the scene's picture overlay pass: a
// triangle face marks the stencil, and the picture, its veil and its frame show exactly over the
// triangle's pixels, nowhere over the empty background, in the picture's colour blended with the
// background by the opacity; the frame equals the one the component's own picture-in-front
// drawing gives for the same model; and a selected face of a sectioned component takes the
// picture and its highlight over its kept part.

#include "appearance/CBackgroundImage.h"
#include "appearance/CDib.h"
#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CSectionPlane.h"
#include "geometry/CPlane3d.h"
#include "imageutils/ImageRep.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/DrawingHelperGL.h"
#include "render/ViewFrustumInfo.h"
#include "scenegraph/ImageOverlayShader.h"
#include "scenegraph/Scene.h"
#include "scenegraph/ShaderFactory.h"
#include "scenes/CViewDefinition.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/scenegraph/SectionPixelSupport.h"
#include "tests/support/FakeModelView.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace scenegraph_tests
{
namespace
{

using namespace Vor;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
namespace tg = ::tarvio::graphics;

// A 2:1 picture of one colour in front of a model of one triangle, in a square view: the
// picture spans the whole width and the middle half of the height.
class PictureInFront : public PixelTest
{
protected:
    static constexpr float kBackground = 0.2f;
    static constexpr double kOpacity = 0.75;
    const unsigned char m_colour[3] = {200, 120, 40};
    // The triangle, in window units.
    const std::vector<CPoint3d> m_triangle = {{4, 4, 0}, {60, 10, 0}, {22, 58, 0}};

    void TearDown() override
    {
        if (m_model != nullptr)
        {
            m_model->SetBackgroundImage(nullptr);
            m_model.reset();
            orlend::model::SetCurrentModel(nullptr);
        }
        PixelTest::TearDown();
    }
    // An off-screen surface with a stencil buffer; false (the test skipped) without one.
    bool OpenStencilSurface()
    {
        if (!context().getCapability(Gfx::VL_GFX_CAPABILITY_FRAMEBUFFER_OBJECT_SUPPORTED))
        {
            return false;
        }
        Gfx::vlRenderDestinationFormat format;
        format.type = Gfx::VL_GFX_RENDERDESTINATION_OFFSCREEN;
        format.width = window_.width();
        format.height = window_.height();
        format.alphaBits = 8;
        format.depthBits = 24;
        format.stencilBits = 8;
        const int surface = context().createRenderDestination(&format);
        EXPECT_GE(surface, 0);
        context().setRenderDestination(surface, Gfx::VL_GFX_BUFFER_SELECT_BACK_BUFFER);
        GLint stencilBits = 0;
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        EXPECT_GT(stencilBits, 0);
        context().setViewport(0, 0, window_.width(), window_.height(), 0, 1);
        m_definition.SetViewportSize(window_.width(), window_.height());
        WindowOrtho(window_.width(), window_.height(), m_ortho);
        return stencilBits > 0;
    }
    // The model of one face, the triangle unless another contour is given.
    void MakeModel(const std::vector<CPoint3d>* contour = nullptr)
    {
        m_model = std::make_unique<orlend::model::CTarvioModel>();
        orlend::model::SetCurrentModel(m_model.get());
        {
            orlend::model::UndoRecordingSuspender noUndo;
            kerneltest::Topology topology;
            orlend::model::CComponent* root = m_model->GetRootComponent();
            m_face = kerneltest::BuildPolygonFace(
                topology, contour != nullptr ? *contour : m_triangle, {}, CVector3d(0, 0, 1));
            root->Add(m_face);
            for (orlend::model::CEdge* edge : topology.edges)
            {
                root->Add(edge);
            }
            topology.faces.clear();
            topology.edges.clear();
        }
        auto image = std::make_unique<orlend::imageutils::ImageRep>();
        ASSERT_TRUE(image->Create(64, 32, orlend::imageutils::ImageRep::kPixelRGB));
        for (int y = 0; y < 32; ++y)
        {
            uint8_t* row = image->GetRowPointer(y);
            for (int x = 0; x < 64; ++x)
            {
                // Stored blue, green, red.
                for (int c = 0; c < 3; ++c)
                {
                    row[x * 3 + c] = m_colour[2 - c];
                }
            }
        }
        auto* dib = new CDib;
        ASSERT_TRUE(dib->SetImageRep(image.release()));
        m_picture = new orlend::model::CBackgroundImage;
        m_picture->SetImage(dib);
        m_model->SetBackgroundImage(m_picture);
        orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
        options->SetPictureInFrontOpacity(kOpacity);
        options->SetDisplayFog(false);
        // The faces alone: edges would be drawn over the picture.
        options->SetEdgeDisplayMode(0);
        options->SetDrawSilhouettes(false);
        const int byte = Background();
        options->SetBackgroundColor(orlend::utils::CColor(byte, byte, byte, 255));
    }
    static int Background() { return static_cast<int>(kBackground * 255.0f + 0.5f); }

    // A frame of the model through the scene, the picture in front shown or not; the faces
    // flat white, or by the scene's own face shader.
    std::vector<unsigned char> DrawScene(bool pictureInFront, bool flatFaces = true)
    {
        Clear(kBackground);
        m_model->GetRenderingOptions()->SetPictureInFrontShown(pictureInFront);
        {
            tg::Scene scene(m_model.get());
            const double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            scene.SetProjectionMatrix(m_ortho);
            scene.SetViewMatrix(view);
            FlatFaceShader faces(&scene.GetContext().GetAttributePool(),
                                 &scene.GetContext().GetPassSettings(), 1, 1, 1);
            faces.SetMarksStencil(true);
            if (flatFaces)
            {
                scene.GetContext().GetShaderLibrary().set_face_shader(&faces);
            }
            ContextStage stage(&context());
            tg::ViewFrustumInfo frustum;
            frustum.Set(m_definition);
            tg::Scene::SetFramesThroughGraph(true);
            scene.RenderWithStage(&stage, nullptr, frustum);
            tg::Scene::SetFramesThroughGraph(false);
            EXPECT_TRUE(stage.m_ran);
            // The frame's picture, veil and frame geometry live until the next traversal.
            tg::ImageOverlayShader* shader =
                scene.GetContext().GetShaderFactory().GetShader<tg::ImageOverlayShader>();
            EXPECT_EQ(shader->GetKeptCount(), pictureInFront ? 3u : 0u);
            shader->PrepareShadersForTraversal();
            EXPECT_EQ(shader->GetKeptCount(), 0u);
            if (flatFaces)
            {
                scene.GetContext().GetShaderLibrary().set_face_shader(nullptr);
            }
        }
        return Pixels();
    }

    // The same frame drawn the component's way: the triangle in white, then the root
    // component's picture in front through a plain-GL drawing helper.
    std::vector<unsigned char> DrawLegacy()
    {
        Clear(kBackground);
        m_model->GetRenderingOptions()->SetPictureInFrontShown(true);
        float ortho[16];
        for (int i = 0; i < 16; ++i)
        {
            ortho[i] = static_cast<float>(m_ortho[i]);
        }
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(ortho);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        glBegin(GL_TRIANGLES);
        for (const CPoint3d& p : m_triangle)
        {
            glVertex3d(p.x, p.y, p.z);
        }
        glEnd();
        ::tarvio::testing::FakeModelView view;
        view.answers.renderingOptions = m_model->GetRenderingOptions();
        view.answers.model = m_model.get();
        view.answers.viewDefinition = &m_definition;
        tg::DrawingHelperGL helper(nullptr, reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                                   reinterpret_cast<const char*>(glGetString(GL_VENDOR)),
                                   reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                                   reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
        view.SetDrawingHelper(&helper);
        m_model->GetRootComponent()->DrawPictureInFront(&view);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_DEPTH_TEST);
        std::vector<unsigned char> pixels = Pixels();
        m_picture->ReleaseTextures(&helper);
        return pixels;
    }

    // Whether the pixel lies within `band` pixels of the picture's frame.
    bool NearFrame(int x, int y, int band) const
    {
        const int top = window_.height() * 3 / 4;
        const int bottom = window_.height() / 4;
        const int right = window_.width();
        const bool nearRows = std::abs(y - top) <= band || std::abs(y - bottom) <= band;
        const bool nearColumns = x <= band || std::abs(x - right) <= band;
        return nearRows || nearColumns;
    }
    bool InPicture(int y) const { return y > window_.height() / 4 && y < window_.height() * 3 / 4; }

    std::unique_ptr<orlend::model::CTarvioModel> m_model;
    orlend::model::CFace* m_face = nullptr;
    orlend::model::CBackgroundImage* m_picture = nullptr;
    orlend::scenes::CViewDefinition m_definition;
    double m_ortho[16] = {};
};

TEST_F(PictureInFront, ThePictureShowsExactlyOverTheFacePixelsVeiledByItsOpacity)
{
    RegisterSceneEngine();
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    if (!OpenStencilSurface())
    {
        GTEST_SKIP() << "the driver has no framebuffer objects for a stencilled surface";
    }
    MakeModel();
    const std::vector<unsigned char> faces = DrawScene(false);
    const std::vector<unsigned char> overlay = DrawScene(true);
    const int bg = Background();
    int onFaces = 0;
    int onBackground = 0;
    int wrong = 0;
    for (int y = 0; y < window_.height(); ++y)
    {
        for (int x = 0; x < window_.width(); ++x)
        {
            const bool face = At(faces, x, y)[0] > 200;
            int expected[3] = {bg, bg, bg};
            if (face)
            {
                // Picture, veil and frame only over the face; its frame's own band is left out.
                if (NearFrame(x, y, 2))
                {
                    continue;
                }
                for (int c = 0; c < 3; ++c)
                {
                    expected[c] = InPicture(y)
                                      ? static_cast<int>(std::lround(m_colour[c] * kOpacity +
                                                                     bg * (1.0 - kOpacity)))
                                      : 255;
                }
                onFaces += InPicture(y) ? 1 : 0;
            }
            else
            {
                ++onBackground;
            }
            const unsigned char* p = At(overlay, x, y);
            for (int c = 0; c < 3; ++c)
            {
                if (std::abs(p[c] - expected[c]) > 2 && ++wrong < 10)
                {
                    ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": "
                                  << int(p[c]) << ", expected " << expected[c]
                                  << (face ? " (face)" : " (background)");
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(onFaces, 500) << "the picture is seen over the face";
    EXPECT_GT(onBackground, 1000);
}

TEST_F(PictureInFront, TheOverlayMatchesTheComponentsOwnPictureInFront)
{
    RegisterSceneEngine();
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    if (!OpenStencilSurface())
    {
        GTEST_SKIP() << "the driver has no framebuffer objects for a stencilled surface";
    }
    MakeModel();
    const std::vector<unsigned char> legacy = DrawLegacy();
    const std::vector<unsigned char> overlay = DrawScene(true);
    int compared = 0;
    int differing = 0;
    for (int y = 0; y < window_.height(); ++y)
    {
        for (int x = 0; x < window_.width(); ++x)
        {
            // The frame lines' widths are each drawing's own: their band is left out.
            if (NearFrame(x, y, 2))
            {
                continue;
            }
            ++compared;
            const unsigned char* a = At(legacy, x, y);
            const unsigned char* b = At(overlay, x, y);
            for (int c = 0; c < 3; ++c)
            {
                if (std::abs(a[c] - b[c]) > 2 && ++differing < 10)
                {
                    ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": legacy "
                                  << int(a[c]) << ", overlay " << int(b[c]);
                }
            }
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(compared, 2000);
    // The picture is there in both.
    const unsigned char* inside = At(legacy, 20, window_.height() / 2);
    EXPECT_GT(inside[0], Background() + 50);
}

// A sectioned component with the picture in front: the root's square face, selected, under
// the root's active section plane, drawn by the scene's own shaders. Over the kept part of the
// face the highlight pass draws the highlight stipple and the overlay pass the picture between
// its dots; beyond the plane nothing is drawn (with the cuts shown), and with the cuts hidden
// the whole face is kept.
class SectionedPictureInFront : public PictureInFront, public ::testing::WithParamInterface<bool>
{
protected:
    static constexpr double kLeft = 8.25;
    static constexpr double kRight = 55.75;
    static constexpr double kBottom = 8.25;
    static constexpr double kTop = 55.75;
    // The kept side x <= kCut of the plane.
    static constexpr double kCut = 36.5;
};

TEST_P(SectionedPictureInFront, FacesOfTheSectionedComponentTakeThePictureAndTheirHighlight)
{
    const bool cutsShown = GetParam();
    RegisterSceneEngine();
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    if (!OpenStencilSurface())
    {
        GTEST_SKIP() << "the driver has no framebuffer objects for a stencilled surface";
    }
    const std::vector<CPoint3d> square = {
        {kLeft, kBottom, 0}, {kRight, kBottom, 0}, {kRight, kTop, 0}, {kLeft, kTop, 0}};
    MakeModel(&square);
    {
        orlend::model::UndoRecordingSuspender noUndo;
        auto* plane = new orlend::model::CSectionPlane;
        plane->StorePlane(orlend::geometry::CPlane3d(-1, 0, 0, kCut));
        m_model->GetRootComponent()->Add(plane);
        m_model->GetRootComponent()->SetActiveSectionPlane(plane);
    }
    m_face->SetSelected(true);
    orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
    options->SetDisplaySectionCuts(cutsShown);
    options->SetDisplaySectionPlanes(false);
    options->SetSectionCutWidth(1);
    options->SetHighlightColor(orlend::utils::CColor(0, 200, 255, 255));
    const std::vector<unsigned char> image = DrawScene(true, false);

    const int bg = Background();
    int highlighted = 0;
    int pictured = 0;
    int wrong = 0;
    for (int y = 0; y < window_.height(); ++y)
    {
        for (int x = 0; x < window_.width(); ++x)
        {
            const double cx = x + 0.5;
            const double cy = y + 0.5;
            // The face's border, the cut and the picture's frame are lines of their own.
            const bool inside = cx > kLeft + 1 && cx < kRight - 1 && cy > kBottom + 1 &&
                                cy < kTop - 1 && std::abs(cx - kCut) > 1.5 && !NearFrame(x, y, 2);
            if (!inside)
            {
                continue;
            }
            const unsigned char* p = At(image, x, y);
            int expected[3] = {-1, -1, -1};
            if (cutsShown && cx > kCut)
            {
                expected[0] = expected[1] = expected[2] = bg;
            }
            else if (HighlightMaskBit(x, y))
            {
                expected[0] = 0;
                expected[1] = 200;
                expected[2] = 255;
                ++highlighted;
            }
            else if (InPicture(y))
            {
                for (int c = 0; c < 3; ++c)
                {
                    expected[c] = static_cast<int>(
                        std::lround(m_colour[c] * kOpacity + bg * (1.0 - kOpacity)));
                }
                ++pictured;
            }
            if (expected[0] < 0)
            {
                // The face's own shading, which this test does not look at.
                continue;
            }
            for (int c = 0; c < 3; ++c)
            {
                if (std::abs(p[c] - expected[c]) > 2 && ++wrong < 10)
                {
                    ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": "
                                  << int(p[c]) << ", expected " << expected[c];
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(highlighted, 50) << "the highlight is drawn";
    EXPECT_GT(pictured, 300) << "the picture covers the face";
}

INSTANTIATE_TEST_SUITE_P(Cuts, SectionedPictureInFront, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "Shown" : "Hidden"; });

} // namespace
} // namespace scenegraph_tests
