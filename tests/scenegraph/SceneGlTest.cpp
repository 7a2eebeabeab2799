// Two instances of one box definition, one of them mirrored, drawn through the scene with a
// face shader that draws each group's bulk geometry flat in white (the edges drawn by the
// scene's own edge shader in the colour in force, white as well), give the same pixels, byte
// for byte, as raw GL drawing the box's faces and edges under the two instance matrices.

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "platform/engine/VLAttrs/vlDisplayListAttr.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/EngineConversions.h"
#include "scenegraph/FaceBuilder.h"
#include "scenegraph/Scene.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/OglContextTestSupport.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"

#include <GL/gl.h>
#include <memory>
#include <vector>

namespace scenegraph_tests
{
namespace
{

using namespace Vor;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;
using Vor::Core::vlSmartPointer;

using Contour = std::vector<CPoint3d>;

// The box's six faces in its own frame (window units), each with its outward normal.
struct BoxFace
{
    // Listed counter-clockwise as seen from outside, so the order turns about the outward normal
    // by the right-hand rule.
    Contour corners;
    CVector3d normal;
};

// Quarter fractions keep the box's sides off pixel centres, which lie at halves: placed at x = 4
// the box spans 6.25 to 18.75. A side running through a centre would leave coverage to
// tie-breaking.
const double kX0 = 2.25;
const double kX1 = 14.75;
const double kY0 = 3.25;
const double kY1 = 17.75;
const double kZ0 = 0.0;
const double kZ1 = 5.5;

// The first face runs up y and then along x, clockwise from above, which gives its normal of -z;
// the second runs the other way round for +z.
const std::vector<BoxFace> kBoxFaces = {
    {{{kX0, kY0, kZ0}, {kX0, kY1, kZ0}, {kX1, kY1, kZ0}, {kX1, kY0, kZ0}}, {0, 0, -1}},
    {{{kX0, kY0, kZ1}, {kX1, kY0, kZ1}, {kX1, kY1, kZ1}, {kX0, kY1, kZ1}}, {0, 0, 1}},
    {{{kX0, kY0, kZ0}, {kX1, kY0, kZ0}, {kX1, kY0, kZ1}, {kX0, kY0, kZ1}}, {0, -1, 0}},
    {{{kX0, kY1, kZ0}, {kX0, kY1, kZ1}, {kX1, kY1, kZ1}, {kX1, kY1, kZ0}}, {0, 1, 0}},
    {{{kX0, kY0, kZ0}, {kX0, kY0, kZ1}, {kX0, kY1, kZ1}, {kX0, kY1, kZ0}}, {-1, 0, 0}},
    {{{kX1, kY0, kZ0}, {kX1, kY1, kZ0}, {kX1, kY1, kZ1}, {kX1, kY0, kZ1}}, {1, 0, 0}},
};

// Draws each face group's front bulk geometry in white, building it on first use.
class FlatFaceShader : public Vor::tarvio::FaceShader
{
public:
    // The white is in force only around the dispatch, so it covers this group's geometry and
    // nothing that the traversal visits later.
    Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::FaceGroup* node,
                                  Sg::vlCommonTraversal* traversal) override
    {
        if (!enabled() || node == nullptr || traversal == nullptr)
        {
            return Sg::VL_TRAVERSAL_CONTINUE;
        }
        // Built only when the node has none, so a further visit to the same node dispatches the
        // geometry it already holds.
        if (!node->hasBulkGeometry())
        {
            ::tarvio::graphics::BuildFaceGroupBulkGeometry(node);
        }
        Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
        stacks->fastPushAttr(m_white);
        // A group without front geometry dispatches nothing but still reaches the pop below, which
        // keeps pushes and pops paired.
        if (Sg::vlGeometry* geometry = node->getBulkGeometry(Vor::tarvio::FACE_SIDE_FRONT))
        {
            traversal->dispatch(geometry);
        }
        stacks->fastPopAttr(m_white);
        return Sg::VL_TRAVERSAL_CONTINUE;
    }
    // Keeps a plain pointer: the caller must hold the attribute alive until the traversal is over,
    // and must set it before the first shade, which pushes it unchecked.
    void SetColor(Attrs::vlColorAttr* white) { m_white = white; }

private:
    Attrs::vlColorAttr* m_white = nullptr;
};

// Runs the scene's traversal on the test's engine context and replays what it recorded.
class ContextStage : public ::tarvio::graphics::RenderStage
{
public:
    explicit ContextStage(Gfx::vlVisualContext* context) : m_context(context) {}
    // Takes the traversal through one whole frame: it is reset, bound to the context and started,
    // the scene is traversed into its display list, and that list is then applied to the context.
    void Render(::tarvio::graphics::StageContext& stage) override
    {
        Sg::vlCommonTraversal* traversal = stage.m_traversal;
        if (traversal == nullptr || stage.m_sceneContext == nullptr)
        {
            // Leaves m_ran false, so the test reports a missing traversal or scene context itself,
            // not just a black picture.
            return;
        }
        m_ran = true;
        traversal->reset();
        traversal->bind(m_context);
        traversal->start(0, 0);
        // The camera's two matrices are set on the context directly and have to be there before
        // the display list is applied.
        m_context->setMatrix(Gfx::VL_GFX_MATRIX_STACK_PROJECTION, traversal->getProjectionMatrix());
        m_context->setMatrix(Gfx::VL_GFX_MATRIX_STACK_MODELVIEW, traversal->getViewMatrix());
        stage.m_sceneContext->Traverse(traversal);
        // The list is obtained from the traversal, so it is applied before the reset at the end.
        traversal->getDisplayList()->apply(m_context);
        glFinish();
        m_context->setVertexArray(static_cast<Gfx::vlVertexArray*>(nullptr));
        traversal->reset();
    }

    // Read by the test after RenderWithStage to tell that the stage was reached with something to
    // traverse.
    bool m_ran = false;

private:
    Gfx::vlVisualContext* m_context;
};

class ScenePixels : public OglContextTest
{
protected:
    // Returns tightly packed RGBA rows, bottom row first, as glReadPixels delivers them: pixel (x,
    // y) starts at byte (y * width + x) * 4.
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
    void Clear()
    {
        // Alpha is cleared to 1 because the comparison covers all four channels, the background's
        // alpha included.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

// Both drawings go into the same window one after the other, so each starts from a clear and the
// first is read back before the second begins.
TEST_F(ScenePixels, TwoInstancesOneMirroredMatchRawGlUnderTheirMatrices)
{
    Vor::libVLSg_arkRegister();
    tarvio_velmoraext_arkRegister();
    Vor::tarvio::ShaderLibrary::Register();
    Vor::tarvio::PixelSizeScale::Register();
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    const int width = window_.width();
    const int height = window_.height();
    context().setViewport(0, 0, width, height, 0, 1);
    Clear();

    // The second instance is mirrored in x about its placement.
    const CTransformation placements[2] = {CTransformation(CVector3d(4, 6, 0)),
                                           CTransformation(CVector3d(56, 30, 0)) *
                                               CTransformation::Scaling(-1, 1, 1)};
    // Mirroring maps x to 56 - x, so the second box spans 41.25 to 53.75. The two checks make sure
    // that the test really covers one placement of each kind.
    ASSERT_FALSE(placements[0].IsMirrored());
    ASSERT_TRUE(placements[1].IsMirrored());
    double ortho[16] = {0};
    // Column-major orthographic projection with one unit per pixel and the origin at the lower
    // left: x = 0 goes to -1 and x = width to 1. Depth takes z from -100 to 100, so the box's top
    // at 5.5 lands at -0.055.
    ortho[0] = 2.0 / width;
    ortho[5] = 2.0 / height;
    ortho[10] = -2.0 / 200.0;
    ortho[12] = -1.0;
    ortho[13] = -1.0;
    ortho[15] = 1.0;
    // Seen from above.
    const double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float viewFloats[16];
    float orthoFloats[16];
    for (int i = 0; i < 16; ++i)
    {
        viewFloats[i] = static_cast<float>(view[i]);
        orthoFloats[i] = static_cast<float>(ortho[i]);
    }

    // Raw GL, on the context's fresh state: the same box under each instance's matrix.
    Clear();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(orthoFloats);
    glMatrixMode(GL_MODELVIEW);
    // With depth test and blending off and everything white, the order of edges and faces cannot
    // change the result. Culling must be off as well, since mirroring reverses the winding of the
    // second box.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    for (const CTransformation& placement : placements)
    {
        // The instance's matrix then the camera's, in single precision as the engine has it.
        Math::vlMatrix44f instance;
        ::tarvio::graphics::ConvertTransformation(placement, &instance);
        Math::vlMatrix44f camera;
        camera.set(viewFloats);
        Math::vlMatrix44f modelView;
        modelView.multiply(instance, camera);
        glLoadMatrixf(modelView.getValue());
        // The twelve edges, as the scene's edge shader draws them in the foreground colour.
        glBegin(GL_LINES);
        // Bits 0, 1 and 2 of a corner's number choose the high x, y and z. Corner 5 (binary 101)
        // has only the y bit clear, so it gives the single edge from 5 to 7.
        for (int i = 0; i < 8; ++i)
        {
            for (int axis = 1; axis < 8; axis <<= 1)
            {
                // Going only from a clear bit to a set one draws each edge once: 8 corners times 3
                // axes, halved, makes 12.
                if ((i & axis) == 0)
                {
                    for (const int corner : {i, i | axis})
                    {
                        glVertex3f(static_cast<float>((corner & 1) != 0 ? kX1 : kX0),
                                   static_cast<float>((corner & 2) != 0 ? kY1 : kY0),
                                   static_cast<float>((corner & 4) != 0 ? kZ1 : kZ0));
                    }
                }
            }
        }
        glEnd();
        for (const BoxFace& face : kBoxFaces)
        {
            // A fan suffices because each face is a convex quadrilateral: corners 0, 1, 2 and then
            // 0, 2, 3.
            glBegin(GL_TRIANGLE_FAN);
            for (const CPoint3d& p : face.corners)
            {
                glVertex3f(static_cast<float>(p.x), static_cast<float>(p.y),
                           static_cast<float>(p.z));
            }
            glEnd();
        }
    }
    const std::vector<unsigned char> reference = Pixels();
    Clear();
    auto model = std::make_unique<orlend::model::CTarvioModel>();
    orlend::model::SetCurrentModel(model.get());
    // Plain edges (no profiles) without a material take the foreground colour: white, one
    // pixel wide, as drawn above.
    model->GetRenderingOptions()->SetForegroundColor(orlend::utils::CColor(255, 255, 255, 255));
    // Silhouettes would be extra lines with no counterpart in the raw drawing.
    model->GetRenderingOptions()->SetDrawSilhouettes(false);
    {
        orlend::model::UndoRecordingSuspender noUndo;
        orlend::model::CComponentDefinition* box = orlend::model::CComponentDefinition::Create(
            u"Box", orlend::model::kDefinitionComponent);
        model->GetRootComponent()->GetDefinitionList()->AddDefinition(box, false);
        kerneltest::Topology topology;
        for (const BoxFace& face : kBoxFaces)
        {
            // The topology is carried from face to face, and only the edges appended by the
            // current face are added, so none goes into the definition twice.
            const size_t known = topology.edges.size();
            box->Add(kerneltest::BuildPolygonFace(topology, face.corners, {}, face.normal));
            for (size_t i = known; i < topology.edges.size(); ++i)
            {
                box->Add(topology.edges[i]);
            }
        }
        // The definition has the faces and edges now; the topology drops its pointers to them
        // before it goes out of scope.
        topology.faces.clear();
        topology.edges.clear();
        for (const CTransformation& placement : placements)
        {
            orlend::model::CComponentInstance* instance = box->NewInstance();
            instance->SetTransformation(placement);
            model->GetRootComponent()->Add(instance);
        }

        ::tarvio::graphics::Scene scene(model.get());
        scene.SetProjectionMatrix(ortho);
        scene.SetViewMatrix(view);
        vlSmartPointer<Attrs::vlColorAttr> white(Attrs::vlColorAttr::_instantiateRef());
        white->set(Math::vlVec4f(1, 1, 1, 1));
        FlatFaceShader faces;
        faces.SetColor(white);
        // The library is given the address of a local object, which is destroyed before the scene
        // is, hence the null set after rendering.
        scene.GetContext().GetShaderLibrary().set_face_shader(&faces);
        ContextStage stage(&context());
        glDisable(GL_DEPTH_TEST);
        scene.RenderWithStage(&stage, nullptr, ::tarvio::graphics::ViewFrustumInfo());
        EXPECT_TRUE(stage.m_ran);
        scene.GetContext().GetShaderLibrary().set_face_shader(nullptr);
    }
    // The scene, which was built on this model, has already ended with the block above.
    model.reset();
    orlend::model::SetCurrentModel(nullptr);
    const std::vector<unsigned char> engine = Pixels();

    // wrong counts channels, not pixels: a pixel that differs in all four adds 4.
    int lit = 0;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            // Counted on the red channel of the raw picture, because two black pictures would
            // agree as well.
            lit += reference[at] > 127 ? 1 : 0;
            for (int channel = 0; channel < 4; ++channel)
            {
                if (engine[at + channel] != reference[at + channel])
                {
                    ++wrong;
                    // Details are printed for the first 19 differences only; the total is still
                    // checked below.
                    if (wrong < 20)
                    {
                        ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << channel
                                      << ": engine " << int(engine[at + channel]) << ", raw GL "
                                      << int(reference[at + channel]);
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(lit, 400) << "both boxes are drawn";
}

} // namespace
} // namespace scenegraph_tests
