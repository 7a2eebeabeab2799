// The section shaders on the test display: the clip plane the shader puts on the context
// against the eye-space plane OpenGL itself derives with glClipPlane (read back with
// glGetClipPlane), mirroring matrices included; and a box cut by its component's active plane
// drawn through the scene, faces and edges of every edge pass, against raw GL with glClipPlane
// of the same plane, with its cut line on the projected cut.

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CSectionPlane.h"
#include "geometry/CPlane3d.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/PassSettings.h"
#include "scenegraph/Scene.h"
#include "scenegraph/SectionShaders.h"
#include "scenegraph/ShaderFactory.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/scenegraph/SectionPixelSupport.h"
#include "velmoraext/PlaneNodes.h"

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

// --- The eye-space plane --------------------------------------------------------------------

struct EyePlaneRow
{
    const char* name;
    // The factors a, b, c, d of ax + by + cz + d, which OpenGL keeps where the sum is zero or
    // more. The normal (a, b, c) may have a length other than 1, as in the LongNormal row.
    float plane[4];
    // Applied in order (row vectors): scale, rotation about an axis, translation.
    float scale[3];
    float degrees;
    float axis[3];
    float translation[3];
};

class EyePlaneRows : public PixelTest, public ::testing::WithParamInterface<EyePlaneRow>
{
};

TEST_P(EyePlaneRows, TheShadersClipPlaneIsTheOneGlDerivesFromTheModelPlane)
{
    const EyePlaneRow& row = GetParam();
    RegisterSceneEngine();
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
    // A row-vector matrix laid out row by row has the same sixteen floats in the same order as the
    // column-vector matrix OpenGL reads column by column, so it is loaded without a transpose.
    glLoadMatrixf(modelView.getValue());
    const double given[4] = {row.plane[0], row.plane[1], row.plane[2], row.plane[3]};
    // glClipPlane takes the plane through the inverse of the model-view current at the call, so
    // the matrix must be loaded first. For the Moved row, x - 3 with x moved by 5 becomes (1, 0,
    // 0, -8).
    glClipPlane(GL_CLIP_PLANE0, given);
    double reference[4] = {0, 0, 0, 0};
    glGetClipPlane(GL_CLIP_PLANE0, reference);
    // OpenGL does not normalize the stored plane, and a long normal or a stretching matrix changes
    // its length. The shader's plane is compared as one with a unit normal, so the reference is
    // divided by this length.
    const double length = std::sqrt(reference[0] * reference[0] + reference[1] * reference[1] +
                                    reference[2] * reference[2]);
    ASSERT_GT(length, 0.0);
    // A later glClipPlane would be taken through the matrix left here. Under the identity an
    // eye-space plane is stored as it was given.
    glLoadIdentity();

    // The shader: under the same matrix, its plane applied by the context.
    {
        // These objects are handed pointers to one another: the options to pool and settings,
        // those two to the factory, the library to the traversal. Declared in this order, they are
        // destroyed users first.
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
        // No frustum is set up for the traversal, so culling could drop the probe and leave the
        // list without its package.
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
        // No transform lies between the clip node and the probe, so the view matrix alone plays
        // the part of the model-view used for the reference.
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
            // For the Moved row the reference is (1, 0, 0, -8) and the applied plane (1, 0, 0,
            // -8.001). The margin of the last term, 1e-4, is a tenth of the 0.001 offset, so a
            // plane without the offset would fail.
            EXPECT_NEAR(applied[i], reference[i] / length, 1e-5) << i;
        }
        // Moved toward the cut-away side by the shader's tolerance.
        EXPECT_NEAR(applied[3], reference[3] / length - 0.001, 1e-4);
        // The last entry is applied to put the default state back, and the vertex array is unbound
        // while the probe's geometry attribute still exists.
        list->get(list->getCount() - 1)->apply(&context());
        context().setVertexArray(static_cast<Gfx::vlVertexArray*>(nullptr));
        traversal->reset();
    }
    glDisable(GL_CLIP_PLANE0);
}

// LongNormal has a normal of length 2. StretchedAndTurned scales the axes unequally, so the normal
// cannot be carried over like a direction and needs the inverse matrix. Mirrored has one negative
// scale and so a negative determinant; MirroredTwice has two, whose signs cancel.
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
                    {1, 1, -20}},
        // A mirroring matrix: the plane keeps the images of the points it kept.
        EyePlaneRow{"Mirrored", {0.6f, 0, 0.8f, -1}, {-1, 1, 1}, 25, {0, 1, 0}, {3, 0, -15}},
        EyePlaneRow{"MirroredTwice", {0, 1, 0, 2}, {-1, -2, 1}, 10, {0, 0, 1}, {0, 4, -8}}),
    [](const auto& row) { return std::string(row.param.name); });

// --- A box cut through the scene ------------------------------------------------------------

// The box, in window units, and the kept side x <= kCut of its plane.
const double kX0 = 20.25;
// Pixel centres lie at halves, so sides at quarters pass between them and no side runs exactly
// through a centre: column 20, with its centre at 20.5, is inside kX0 = 20.25, and column 60 is
// inside kX1.
const double kX1 = 60.75;
const double kY0 = 15.25;
const double kY1 = 45.75;
const double kZ0 = 1.0;
const double kZ1 = 11.0;
const double kCut = 40.5;
// Gives kCut - x, which is zero or more on the kept side: 20.25 at kX0 and -20.25 at kX1, so the
// plane halves the box.
const double kPlane[4] = {-1, 0, 0, kCut};
const float kBackground = 0.2f;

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

// kNone sets edge display mode 0, the other two set mode 1, and kProfiles turns silhouettes on as
// well. The raw drawing has edges for kPlain alone.
enum class Edges
{
    kNone,
    kPlain,
    kProfiles
};

struct BoxRow
{
    const char* name;
    Edges edges;
    bool backEdges;
};

class BoxCutRows : public PixelTest, public ::testing::WithParamInterface<BoxRow>
{
protected:
    // Raw GL on the context's fresh state: the white faces and, with plain edges, the twelve
    // white edges one pixel wide, all under the clip plane.
    std::vector<unsigned char> DrawReference(const double ortho[16], bool edges)
    {
        Clear(kBackground);
        float orthoFloats[16];
        for (int i = 0; i < 16; ++i)
        {
            orthoFloats[i] = static_cast<float>(ortho[i]);
        }
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(orthoFloats);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Without depth test, lighting, texture or blending, a fragment that survives the clip
        // plane lands as plain white, so the image shows coverage and the order of the faces does
        // not matter.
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
        if (edges)
        {
            glLineWidth(1);
            glBegin(GL_LINES);
            // Bit 0 of a corner's number selects x, bit 1 y and bit 2 z. An edge joins corners
            // that differ in one bit and is drawn from the end where that bit is 0, so the twelve
            // come once each: corner 1 starts 1-3 and 1-5 but not 1-0.
            for (int i = 0; i < 8; ++i)
            {
                for (int axis = 1; axis < 8; axis <<= 1)
                {
                    if ((i & axis) == 0)
                    {
                        for (const int corner : {i, i | axis})
                        {
                            glVertex3d((corner & 1) != 0 ? kX1 : kX0, (corner & 2) != 0 ? kY1 : kY0,
                                       (corner & 4) != 0 ? kZ1 : kZ0);
                        }
                    }
                }
            }
            glEnd();
        }
        glDisable(GL_CLIP_PLANE0);
        return Pixels();
    }

    // The box with its active plane through the scene: faces flat white, edges white in the
    // foreground colour, the cut red.
    std::vector<unsigned char> DrawScene(const double ortho[16], const BoxRow& row)
    {
        Clear(kBackground);
        auto model = std::make_unique<orlend::model::CTarvioModel>();
        orlend::model::SetCurrentModel(model.get());
        {
            orlend::model::UndoRecordingSuspender noUndo;
            orlend::model::CComponent* root = model->GetRootComponent();
            kerneltest::Topology topology;
            for (const BoxFace& face : BoxFaces())
            {
                // The faces share one topology, so its edge list grows from face to face. Adding
                // from the earlier count on gives the root the new edges and no list entry twice.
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
            plane->StorePlane(
                orlend::geometry::CPlane3d(kPlane[0], kPlane[1], kPlane[2], kPlane[3]));
            root->Add(plane);
            root->SetActiveSectionPlane(plane);
            orlend::appearance::CRenderingOptions* options = model->GetRenderingOptions();
            options->SetDisplaySectionCuts(true);
            options->SetSectionCutDrawEdges(true);
            options->SetDisplaySectionPlanes(false);
            options->SetSectionCutWidth(1);
            options->SetSectionDefaultCutColor(orlend::utils::CColor(255, 0, 0, 255));
            options->SetForegroundColor(orlend::utils::CColor(255, 255, 255, 255));
            options->SetEdgeDisplayMode(row.edges == Edges::kNone ? 0 : 1);
            options->SetDrawSilhouettes(row.edges == Edges::kProfiles);
            options->SetDrawBackEdges(row.backEdges);

            // Lives inside this block so that the scene is gone before the model it was built from
            // is reset below.
            tg::Scene scene(model.get());
            const double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            scene.SetProjectionMatrix(ortho);
            scene.SetViewMatrix(view);
            // Made after the scene, so it is destroyed before it. The library must let go of it
            // first, which the set_face_shader call with null at the end of the block does.
            FlatFaceShader faces(&scene.GetContext().GetAttributePool(),
                                 &scene.GetContext().GetPassSettings(), 1, 1, 1);
            scene.GetContext().GetShaderLibrary().set_face_shader(&faces);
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
        return Pixels();
    }

    // The background is grey 51, below the limit of 100. White and the red of the cut are both
    // above it, so cut pixels count as drawn.
    static bool Lit(const unsigned char* p) { return p[0] > 100 || p[1] > 100 || p[2] > 100; }
    static bool Background(const unsigned char* p)
    {
        const int grey = static_cast<int>(kBackground * 255.0f + 0.5f);
        return std::abs(p[0] - grey) <= 3 && std::abs(p[1] - grey) <= 3 &&
               std::abs(p[2] - grey) <= 3;
    }
    static bool CutColour(const unsigned char* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
    // A lit pixel of the image within one pixel of (x, y).
    bool LitNear(const std::vector<unsigned char>& image, int x, int y) const
    {
        // Two rasterizations of one edge may differ by a pixel, so the 3 x 3 block around the
        // pixel is searched. Neighbours outside the window are skipped before At reads the image.
        for (int dy = -1; dy <= 1; ++dy)
        {
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int u = x + dx;
                const int v = y + dy;
                if (u >= 0 && v >= 0 && u < window_.width() && v < window_.height() &&
                    Lit(At(image, u, v)))
                {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_P(BoxCutRows, DrawsNoMoreThanGlClipsAndItsCutLineOnTheCut)
{
    const BoxRow& row = GetParam();
    RegisterSceneEngine();
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    const int width = window_.width();
    const int height = window_.height();
    context().setViewport(0, 0, width, height, 0, 1);
    double ortho[16];
    WindowOrtho(width, height, ortho);
    // Edges with effects are wider than raw GL's: the scene is compared with the faces alone,
    // and its edges only where the plane cuts them.
    const bool plainEdges = row.edges == Edges::kPlain;
    const std::vector<unsigned char> reference = DrawReference(ortho, plainEdges);
    const std::vector<unsigned char> engine = DrawScene(ortho, row);

    int referenceLit = 0;
    int extra = 0;
    int missing = 0;
    int beyond = 0;
    int cutPixels = 0;
    int offCut = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // kCut + 1 is 41.5. Column 41 has its centre exactly there and is let through; from
            // column 42 on a pixel must show the background.
            const unsigned char* p = At(engine, x, y);
            // Pixel centres: nothing of the box is drawn a pixel beyond the plane, whatever
            // pass drew it.
            if (x + 0.5 > kCut + 1.0 && !Background(p))
            {
                // Stops the messages after nine but goes on counting; the missing and extra
                // counters do likewise.
                if (++beyond < 10)
                {
                    ADD_FAILURE() << "pixel " << x << ", " << y
                                  << " beyond the plane: " << int(p[0]) << " " << int(p[1]) << " "
                                  << int(p[2]);
                }
            }
            if (Lit(At(reference, x, y)))
            {
                ++referenceLit;
                if (!LitNear(engine, x, y) && ++missing < 10)
                {
                    ADD_FAILURE() << "pixel " << x << ", " << y << " of the kept part not drawn";
                }
            }
            // Profile edges are wider than the reference allows for, so that row is left out. Cut
            // pixels are lit too, but on the cut they lie within a pixel of the last kept column
            // and do not count as extra.
            if (row.edges != Edges::kProfiles && Lit(p) && !LitNear(reference, x, y) &&
                ++extra < 10)
            {
                ADD_FAILURE() << "pixel " << x << ", " << y << " drawn where raw GL draws none";
            }
            if (CutColour(p))
            {
                ++cutPixels;
                // The cut runs along x = kCut from kY0 to kY1.
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                // Allows columns 39 to 41 and rows 14 to 46: their centres lie within a pixel of x
                // = 40.5 and of the span 15.25 to 45.75.
                if (std::fabs(cx - kCut) > 1.0 || cy < kY0 - 1.0 || cy > kY1 + 1.0)
                {
                    ++offCut;
                }
            }
        }
    }
    EXPECT_EQ(beyond, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(offCut, 0);
    // The kept part of the box: 20.25 x 30.5 window units.
    EXPECT_GT(referenceLit, 550);
    // A cut that was not drawn would leave offCut at 0 as well, so a least count is asked for. The
    // cut is 30.5 units long and its width is set to 1, so 20 leaves room for gaps.
    EXPECT_GT(cutPixels, 20) << "the cut line is drawn";
}

INSTANTIATE_TEST_SUITE_P(Edges, BoxCutRows,
                         ::testing::Values(BoxRow{"FacesOnly", Edges::kNone, false},
                                           BoxRow{"PlainEdges", Edges::kPlain, false},
                                           BoxRow{"Profiles", Edges::kProfiles, false},
                                           BoxRow{"BackEdges", Edges::kPlain, true}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace scenegraph_tests
