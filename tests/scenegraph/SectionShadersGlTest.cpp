// The section shaders and the picture overlay on the test display: the clip plane the shader
// puts on the context against the eye-space plane OpenGL itself derives with glClipPlane (read
// back with glGetClipPlane), a box cut by its component's active plane drawn through the scene
// against raw GL with glClipPlane of the same plane, its cut line on the projected cut, and the
// picture drawn only where the stencil is marked, veiled by its opacity.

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
#include "platform/engine/VLAttrs/vlDisplayListAttr.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "render/DrawingHelperGL.h"
#include "render/ViewFrustumInfo.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/FaceBuilder.h"
#include "scenegraph/ImageOverlayShader.h"
#include "scenegraph/PassSettings.h"
#include "scenegraph/Scene.h"
#include "scenegraph/SectionShaders.h"
#include "scenegraph/ShaderFactory.h"
#include "scenes/CViewDefinition.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/OglContextTestSupport.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/PlaneNodes.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace scenegraph_tests
{
namespace
{

using namespace Vor;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using Vor::Core::vlSmartPointer;
namespace tg = ::tarvio::graphics;

using FakeModelViewForGl = ::tarvio::testing::FakeModelView;

void RegisterEngine()
{
    Vor::libVLSg_arkRegister();
    tarvio_velmoraext_arkRegister();
    Vor::tarvio::ShaderLibrary::Register();
    Vor::tarvio::PixelSizeScale::Register();
}

class SectionPixels : public OglContextTest
{
protected:
    std::vector<unsigned char> Pixels()
    {
        glFinish();
        std::vector<unsigned char> image(static_cast<size_t>(window_.width()) * window_.height() *
                                         4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, window_.width(), window_.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     image.data());
        return image;
    }
    void Clear(float grey)
    {
        glClearColor(grey, grey, grey, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    const unsigned char* At(const std::vector<unsigned char>& image, int x, int y)
    {
        return &image[(static_cast<size_t>(y) * window_.width() + x) * 4];
    }
};

// --- The eye-space plane --------------------------------------------------------------------

struct EyePlaneRow
{
    const char* name;
    float plane[4];
    // Applied in order (row vectors): scale, rotation about an axis, translation.
    float scale[3];
    float degrees;
    float axis[3];
    float translation[3];
};

class EyePlaneRows : public SectionPixels, public ::testing::WithParamInterface<EyePlaneRow>
{
};

TEST_P(EyePlaneRows, TheShadersClipPlaneIsTheOneGlDerivesFromTheModelPlane)
{
    const EyePlaneRow& row = GetParam();
    RegisterEngine();
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    Math::vlMatrix44f scale;
    scale.makeScale(row.scale[0], row.scale[1], row.scale[2]);
    Math::vlMatrix44f rotation;
    rotation.makeRotation(row.degrees, row.axis[0], row.axis[1], row.axis[2]);
    Math::vlMatrix44f translation;
    translation.makeTranslation(row.translation[0], row.translation[1], row.translation[2]);
    const Math::vlMatrix44f modelView = scale * rotation * translation;

    // OpenGL: the plane given under the model-view is stored in eye coordinates.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView.getValue());
    const double given[4] = {row.plane[0], row.plane[1], row.plane[2], row.plane[3]};
    glClipPlane(GL_CLIP_PLANE0, given);
    double reference[4] = {0, 0, 0, 0};
    glGetClipPlane(GL_CLIP_PLANE0, reference);
    const double length = std::sqrt(reference[0] * reference[0] + reference[1] * reference[1] +
                                    reference[2] * reference[2]);
    ASSERT_GT(length, 0.0);
    glLoadIdentity();

    // The shader: under the same matrix, its plane applied by the context.
    {
        orlend::appearance::CRenderingOptions options;
        options.SetDisplaySectionCuts(true);
        tg::AttributePool pool;
        pool.SetRenderingOptions(&options);
        tg::PassSettings settings;
        settings.options = &options;
        tg::ShaderFactory factory(&pool, &settings);
        Vor::tarvio::ShaderLibrary library;
        library.set_clip_plane_shader(factory.GetShader<tg::ClipPlaneShader>());
        vlSmartPointer<Sg::vlFrustCullTraversal> traversal(
            Sg::vlFrustCullTraversal::_instantiateRef());
        traversal->setCullingEnabled(false);
        Vor::tarvio::ShaderLibrary::SetShaderLibrary(&library, traversal);
        vlSmartPointer<Vor::tarvio::ClipPlane> clip = Vor::tarvio::ClipPlane::_instantiateRef();
        clip->setPlane(Math::vlVec4f(row.plane[0], row.plane[1], row.plane[2], row.plane[3]));
        vlSmartPointer<Sg::vlGeometry> probe = Sg::vlGeometry::_instantiateRef();
        vlSmartPointer<Attrs::vlGeometryAttr> point = Attrs::vlGeometryAttr::_instantiateRef();
        Gfx::vlVertexFormat format;
        format.setHasPositions(true);
        ASSERT_EQ(point->configureVertexArray(format, 1, 0, &context()), 1u);
        point->configurePrimitive(Gfx::VL_GFX_DRAW_POINTS, 1, 0, 0);
        probe->addGeometryAttr(point);
        clip->appendChild(probe);
        traversal->reset();
        traversal->bind(&context());
        traversal->start(0, 0);
        traversal->setViewMatrix(modelView);
        traversal->apply(clip.get());
        // The probe's package alone: the list's tail would put the default plane back.
        Attrs::vlDisplayListAttr* list = traversal->getDisplayList();
        ASSERT_GE(list->getCount(), 3u);
        list->get(0)->apply(&context());
        glFinish();
        double applied[4] = {0, 0, 0, 0};
        glGetClipPlane(GL_CLIP_PLANE0, applied);
        EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(applied[i], reference[i] / length, 1e-5) << i;
        }
        // Moved toward the cut-away side by the shader's tolerance.
        EXPECT_NEAR(applied[3], reference[3] / length - 0.001, 1e-4);
        list->get(list->getCount() - 1)->apply(&context());
        context().setVertexArray(static_cast<Gfx::vlVertexArray*>(nullptr));
        traversal->reset();
    }
    glDisable(GL_CLIP_PLANE0);
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, EyePlaneRows,
    ::testing::Values(
        EyePlaneRow{"Identity", {0, 0, 1, -2}, {1, 1, 1}, 0, {0, 0, 1}, {0, 0, 0}},
        EyePlaneRow{"Moved", {1, 0, 0, -3}, {1, 1, 1}, 0, {0, 0, 1}, {5, -2, -40}},
        EyePlaneRow{"LongNormal", {0, 2, 0, -6}, {1, 1, 1}, 20, {1, 0, 0}, {0, 0, -10}},
        EyePlaneRow{"Turned", {0.6f, 0.8f, 0, 1}, {1, 1, 1}, 35, {1, 2, 3}, {-4, 7, -30}},
        EyePlaneRow{"StretchedAndTurned",
                    {0, 0.6f, -0.8f, 2.5f},
                    {2, 0.5f, 3},
                    -70,
                    {0, 1, 1},
                    {1, 1, -20}}),
    [](const auto& row) { return std::string(row.param.name); });

// --- A box cut through the scene ------------------------------------------------------------

// Draws each face group's front bulk geometry in white, building it on first use.
class FlatFaceShader : public Vor::tarvio::FaceShader
{
public:
    Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::FaceGroup* node,
                                  Sg::vlCommonTraversal* traversal) override
    {
        if (!enabled() || node == nullptr || traversal == nullptr)
        {
            return Sg::VL_TRAVERSAL_CONTINUE;
        }
        if (!node->hasBulkGeometry())
        {
            tg::BuildFaceGroupBulkGeometry(node);
        }
        Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
        stacks->fastPushAttr(m_white);
        if (Sg::vlGeometry* geometry = node->getBulkGeometry(Vor::tarvio::FACE_SIDE_FRONT))
        {
            traversal->dispatch(geometry);
        }
        stacks->fastPopAttr(m_white);
        return Sg::VL_TRAVERSAL_CONTINUE;
    }
    void SetColor(Attrs::vlColorAttr* white) { m_white = white; }

private:
    Attrs::vlColorAttr* m_white = nullptr;
};

// Runs the scene's traversal on the test's engine context and replays what it recorded.
class ContextStage : public tg::RenderStage
{
public:
    explicit ContextStage(Gfx::vlVisualContext* context) : m_context(context) {}
    void Render(tg::StageContext& stage) override
    {
        Sg::vlCommonTraversal* traversal = stage.m_traversal;
        if (traversal == nullptr || stage.m_sceneContext == nullptr)
        {
            return;
        }
        m_ran = true;
        traversal->reset();
        traversal->bind(m_context);
        traversal->start(0, 0);
        m_context->setMatrix(Gfx::VL_GFX_MATRIX_STACK_PROJECTION, traversal->getProjectionMatrix());
        m_context->setMatrix(Gfx::VL_GFX_MATRIX_STACK_MODELVIEW, traversal->getViewMatrix());
        stage.m_sceneContext->Traverse(traversal);
        traversal->getDisplayList()->apply(m_context);
        glFinish();
        m_context->setVertexArray(static_cast<Gfx::vlVertexArray*>(nullptr));
        traversal->reset();
    }

    bool m_ran = false;

private:
    Gfx::vlVisualContext* m_context;
};

// The box, in window units, and the kept side x <= kCut of its plane.
const double kX0 = 20.25;
const double kX1 = 60.75;
const double kY0 = 15.25;
const double kY1 = 45.75;
const double kZ0 = 1.0;
const double kZ1 = 11.0;
const double kCut = 40.5;
const double kPlane[4] = {-1, 0, 0, kCut};

struct BoxFace
{
    std::vector<CPoint3d> corners;
    CVector3d normal;
};

std::vector<BoxFace> BoxFaces()
{
    return {
        {{{kX0, kY0, kZ0}, {kX0, kY1, kZ0}, {kX1, kY1, kZ0}, {kX1, kY0, kZ0}}, {0, 0, -1}},
        {{{kX0, kY0, kZ1}, {kX1, kY0, kZ1}, {kX1, kY1, kZ1}, {kX0, kY1, kZ1}}, {0, 0, 1}},
        {{{kX0, kY0, kZ0}, {kX1, kY0, kZ0}, {kX1, kY0, kZ1}, {kX0, kY0, kZ1}}, {0, -1, 0}},
        {{{kX0, kY1, kZ0}, {kX0, kY1, kZ1}, {kX1, kY1, kZ1}, {kX1, kY1, kZ0}}, {0, 1, 0}},
        {{{kX0, kY0, kZ0}, {kX0, kY0, kZ1}, {kX0, kY1, kZ1}, {kX0, kY1, kZ0}}, {-1, 0, 0}},
        {{{kX1, kY0, kZ0}, {kX1, kY1, kZ0}, {kX1, kY1, kZ1}, {kX1, kY0, kZ1}}, {1, 0, 0}},
    };
}

// A window-unit orthographic camera looking down the z axis.
void WindowOrtho(int width, int height, double ortho[16])
{
    for (int i = 0; i < 16; ++i)
    {
        ortho[i] = 0;
    }
    ortho[0] = 2.0 / width;
    ortho[5] = 2.0 / height;
    ortho[10] = -2.0 / 200.0;
    ortho[12] = -1.0;
    ortho[13] = -1.0;
    ortho[15] = 1.0;
}

TEST_F(SectionPixels, ABoxCutByItsActivePlaneDrawsNoMoreThanGlClipsAndItsCutLineOnTheCut)
{
    RegisterEngine();
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    const int width = window_.width();
    const int height = window_.height();
    context().setViewport(0, 0, width, height, 0, 1);
    double ortho[16];
    WindowOrtho(width, height, ortho);
    float orthoFloats[16];
    for (int i = 0; i < 16; ++i)
    {
        orthoFloats[i] = static_cast<float>(ortho[i]);
    }
    const float background = 0.2f;

    // Raw GL on the context's fresh state: the faces under the clip plane.
    Clear(background);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(orthoFloats);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glClipPlane(GL_CLIP_PLANE0, kPlane);
    glEnable(GL_CLIP_PLANE0);
    glColor4f(1, 1, 1, 1);
    for (const BoxFace& face : BoxFaces())
    {
        glBegin(GL_TRIANGLE_FAN);
        for (const CPoint3d& p : face.corners)
        {
            glVertex3d(p.x, p.y, p.z);
        }
        glEnd();
    }
    glDisable(GL_CLIP_PLANE0);
    const std::vector<unsigned char> reference = Pixels();

    Clear(background);
    auto model = std::make_unique<orlend::model::CTarvioModel>();
    orlend::model::SetCurrentModel(model.get());
    {
        orlend::model::UndoRecordingSuspender noUndo;
        orlend::model::CComponent* root = model->GetRootComponent();
        kerneltest::Topology topology;
        for (const BoxFace& face : BoxFaces())
        {
            const size_t known = topology.edges.size();
            root->Add(kerneltest::BuildPolygonFace(topology, face.corners, {}, face.normal));
            for (size_t i = known; i < topology.edges.size(); ++i)
            {
                root->Add(topology.edges[i]);
            }
        }
        topology.faces.clear();
        topology.edges.clear();
        auto* plane = new orlend::model::CSectionPlane;
        plane->StorePlane(orlend::geometry::CPlane3d(kPlane[0], kPlane[1], kPlane[2], kPlane[3]));
        root->Add(plane);
        root->SetActiveSectionPlane(plane);
        orlend::appearance::CRenderingOptions* options = model->GetRenderingOptions();
        options->SetDisplaySectionCuts(true);
        options->SetSectionCutDrawEdges(true);
        options->SetDisplaySectionPlanes(false);
        options->SetSectionCutWidth(1);
        options->SetSectionDefaultCutColor(orlend::utils::CColor(255, 0, 0, 255));

        tg::Scene scene(model.get());
        const double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        scene.SetProjectionMatrix(ortho);
        scene.SetViewMatrix(view);
        vlSmartPointer<Attrs::vlColorAttr> white(Attrs::vlColorAttr::_instantiateRef());
        white->set(Math::vlVec4f(1, 1, 1, 1));
        FlatFaceShader faces;
        faces.SetColor(white);
        scene.GetContext().GetShaderLibrary().set_face_shader(&faces);
        // The edges are not what is compared here.
        scene.GetContext().GetShaderLibrary().set_edge_shader(nullptr);
        ContextStage stage(&context());
        glDisable(GL_DEPTH_TEST);
        tg::Scene::SetFramesThroughGraph(true);
        scene.RenderWithStage(&stage, nullptr, tg::ViewFrustumInfo());
        tg::Scene::SetFramesThroughGraph(false);
        EXPECT_TRUE(stage.m_ran);
        scene.GetContext().GetShaderLibrary().set_face_shader(nullptr);
    }
    model.reset();
    orlend::model::SetCurrentModel(nullptr);
    const std::vector<unsigned char> engine = Pixels();

    const auto lit = [](const unsigned char* p) { return p[0] > 100 || p[1] > 100; };
    const auto cutColour = [](const unsigned char* p)
    { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
    const auto litNear = [&](const std::vector<unsigned char>& image, int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy)
        {
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int u = x + dx;
                const int v = y + dy;
                if (u >= 0 && v >= 0 && u < width && v < height && lit(At(image, u, v)))
                {
                    return true;
                }
            }
        }
        return false;
    };
    int referenceLit = 0;
    int engineLit = 0;
    int extra = 0;
    int cutPixels = 0;
    int offCut = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            referenceLit += lit(At(reference, x, y)) ? 1 : 0;
            const unsigned char* p = At(engine, x, y);
            if (!lit(p))
            {
                continue;
            }
            ++engineLit;
            if (!litNear(reference, x, y))
            {
                ++extra;
                if (extra < 10)
                {
                    ADD_FAILURE() << "pixel " << x << ", " << y << " drawn beyond the cut";
                }
            }
            if (cutColour(p))
            {
                ++cutPixels;
                // Pixel centres: the cut runs along x = kCut from kY0 to kY1.
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                if (std::fabs(cx - kCut) > 1.0 || cy < kY0 - 1.0 || cy > kY1 + 1.0)
                {
                    ++offCut;
                }
            }
        }
    }
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(offCut, 0);
    // The kept half of the box: 20.25 x 30.5 window units.
    EXPECT_GT(referenceLit, 550);
    EXPECT_GT(engineLit, referenceLit * 9 / 10) << "the kept half is drawn";
    EXPECT_GT(cutPixels, 20) << "the cut line is drawn";
}

// --- The picture in front -------------------------------------------------------------------

// A 2:1 picture of one colour in front of a model whose faces are "visible" over the left half
// of a 64 x 64 view: the stencil there is marked as the overlay pass's face drawing leaves it.
class PictureInFront : public SectionPixels
{
protected:
    static constexpr float kBackground = 0.2f;
    static constexpr double kOpacity = 0.75;
    const unsigned char m_colour[3] = {200, 120, 40};

    void TearDown() override
    {
        if (m_model != nullptr)
        {
            m_model->SetBackgroundImage(nullptr);
            m_model.reset();
            orlend::model::SetCurrentModel(nullptr);
        }
        SectionPixels::TearDown();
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
        return stencilBits > 0;
    }
    void MakeModel()
    {
        m_model = std::make_unique<orlend::model::CTarvioModel>();
        orlend::model::SetCurrentModel(m_model.get());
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
        options->SetPictureInFrontShown(true);
        options->SetPictureInFrontOpacity(kOpacity);
        options->SetDisplayFog(false);
        const int byte = Background();
        options->SetBackgroundColor(orlend::utils::CColor(byte, byte, byte, 255));
    }
    static int Background() { return static_cast<int>(kBackground * 255.0f + 0.5f); }
    // Clears and marks the stencil over the left half of the view.
    void MarkLeftHalf()
    {
        Clear(kBackground);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glBegin(GL_QUADS);
        glVertex2f(-1, -1);
        glVertex2f(0, -1);
        glVertex2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glDisable(GL_STENCIL_TEST);
    }
    // The overlay shader's drawing of the picture, as the overlay pass reaches it.
    void DrawOverlay()
    {
        orlend::appearance::CRenderingOptions* options = m_model->GetRenderingOptions();
        auto pool = std::make_unique<tg::AttributePool>();
        pool->SetRenderingOptions(options);
        tg::PassSettings settings;
        settings.model = m_model.get();
        settings.options = options;
        settings.frustum.Set(m_definition);
        auto factory = std::make_unique<tg::ShaderFactory>(pool.get(), &settings);
        Vor::tarvio::ShaderLibrary library;
        tg::ImageOverlayShader* shader = factory->GetShader<tg::ImageOverlayShader>();
        library.set_image_overlay_shader(shader);
        vlSmartPointer<Sg::vlFrustCullTraversal> traversal(
            Sg::vlFrustCullTraversal::_instantiateRef());
        // Culled as the scene culls: by the matrices in force.
        Vor::tarvio::ShaderLibrary::SetShaderLibrary(&library, traversal);
        vlSmartPointer<Vor::tarvio::ImageOverlay> overlay =
            Vor::tarvio::ImageOverlay::_instantiateRef();
        pool->BeginFrame(m_model.get(), nullptr);
        shader->PrepareShadersForTraversal();
        traversal->reset();
        traversal->bind(&context());
        traversal->start(0, 0);
        traversal->apply(overlay.get());
        EXPECT_EQ(shader->GetKeptCount(), 3u) << "picture, veil and frame";
        traversal->getDisplayList()->apply(&context());
        glFinish();
        context().setVertexArray(static_cast<Gfx::vlVertexArray*>(nullptr));
        traversal->reset();
        shader->PrepareShadersForTraversal();
        EXPECT_EQ(shader->GetKeptCount(), 0u);
    }
    // The picture step of the component's own picture-in-front drawing: the picture drawn
    // where the stencil equals 1, through a plain-GL drawing helper.
    void DrawLegacy()
    {
        FakeModelViewForGl view;
        view.answers.renderingOptions = m_model->GetRenderingOptions();
        view.answers.model = m_model.get();
        view.answers.viewDefinition = &m_definition;
        tg::DrawingHelperGL helper(nullptr, reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                                   reinterpret_cast<const char*>(glGetString(GL_VENDOR)),
                                   reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                                   reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
        view.SetDrawingHelper(&helper);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 1, 1);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        m_picture->Draw(view, true, false, true);
        glDisable(GL_STENCIL_TEST);
        glFinish();
        m_picture->ReleaseTextures(&helper);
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

    std::unique_ptr<orlend::model::CTarvioModel> m_model;
    orlend::model::CBackgroundImage* m_picture = nullptr;
    orlend::scenes::CViewDefinition m_definition;
};

TEST_F(PictureInFront, ThePictureShowsOnlyOverTheMarkedStencilVeiledByItsOpacity)
{
    RegisterEngine();
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    if (!OpenStencilSurface())
    {
        GTEST_SKIP() << "the driver has no framebuffer objects for a stencilled surface";
    }
    MakeModel();
    MarkLeftHalf();
    DrawOverlay();
    const std::vector<unsigned char> image = Pixels();
    const int width = window_.width();
    const int height = window_.height();

    // The 2:1 picture in the square view spans the whole width and the middle half of the
    // height; away from its red frame it shows over the marked left half only.
    const int bg = Background();
    int checked = 0;
    for (int y = height / 4 + 4; y < height * 3 / 4 - 4; y += 3)
    {
        for (int x = 4; x < width - 4; x += 3)
        {
            if (std::abs(x - width / 2) < 3)
            {
                continue;
            }
            const unsigned char* p = At(image, x, y);
            for (int c = 0; c < 3; ++c)
            {
                const int expected =
                    x < width / 2 ? static_cast<int>(
                                        std::lround(m_colour[c] * kOpacity + bg * (1.0 - kOpacity)))
                                  : bg;
                if (std::abs(p[c] - expected) > 2)
                {
                    ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": "
                                  << int(p[c]) << ", expected " << expected;
                    return;
                }
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
    // Above and below the picture nothing is drawn, even over the marked half.
    for (const int y : {height / 8, height * 7 / 8})
    {
        const unsigned char* p = At(image, width / 4, y);
        EXPECT_EQ(p[0], bg);
        EXPECT_EQ(p[1], bg);
    }
}

TEST_F(PictureInFront, TheOverlayMatchesTheComponentsOwnPictureInFront)
{
    RegisterEngine();
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    if (!OpenStencilSurface())
    {
        GTEST_SKIP() << "the driver has no framebuffer objects for a stencilled surface";
    }
    MakeModel();
    MarkLeftHalf();
    DrawLegacy();
    const std::vector<unsigned char> legacy = Pixels();
    MarkLeftHalf();
    DrawOverlay();
    const std::vector<unsigned char> overlay = Pixels();
    int compared = 0;
    int differing = 0;
    for (int y = 0; y < window_.height(); ++y)
    {
        for (int x = 0; x < window_.width(); ++x)
        {
            // The frame lines' widths are the drawing's own: their band is left out.
            if (NearFrame(x, y, 2))
            {
                continue;
            }
            ++compared;
            const unsigned char* a = At(legacy, x, y);
            const unsigned char* b = At(overlay, x, y);
            for (int c = 0; c < 3; ++c)
            {
                if (std::abs(a[c] - b[c]) > 2)
                {
                    ++differing;
                    if (differing < 10)
                    {
                        ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c
                                      << ": legacy " << int(a[c]) << ", overlay " << int(b[c]);
                    }
                }
            }
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(compared, 2000);
    // The picture is there in both.
    const unsigned char* inside = At(legacy, window_.width() / 4, window_.height() / 2);
    EXPECT_GT(inside[0], Background() + 50);
}

} // namespace
} // namespace scenegraph_tests
