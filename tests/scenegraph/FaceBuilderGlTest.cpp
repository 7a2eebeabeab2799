// A concave face with a hole, built into bulk geometry and drawn flat through the engine,
// covers the pixels that raw GL fills for the same contours by the stencil (even-odd) method
// in the same test: the tessellation leaves no gap, no overlap outside, and nothing in the
// hole. Pixels within one pixel of a contour may differ by the rasterisers' edge rules.

#include "components/CComponent.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/FaceBuilder.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/OglContextTestSupport.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace scenegraph_tests
{
namespace
{

using namespace Vor;
using orlend::geometry::CPoint3d;
using Vor::Core::vlSmartPointer;

using Contour = std::vector<CPoint3d>;

// In window pixels of the 64 x 64 test window: a concave outline with a dent at the top and
// a triangular hole.
const Contour kOuter = {{6, 6, 0}, {58, 8, 0}, {56, 58, 0}, {30, 40, 0}, {8, 56, 0}};
// The hole winds counterclockwise, the same way as the outline. The even-odd reference only counts
// coverings, so the winding does not matter to it.
const Contour kHole = {{16, 14, 0}, {40, 16, 0}, {24, 30, 0}};

// Returns the distance from a point to the nearest spot on the segment a to b. The two ends must
// differ, because their squared distance is the divisor.
double DistanceToSegment(double px, double py, const CPoint3d& a, const CPoint3d& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // t is the foot of the perpendicular as a fraction of the segment, held to 0..1 so that points
    // beyond an end measure to that end. For (10, 14) against (16, 14) to (40, 16) the raw value
    // is -144 / 580, t becomes 0 and the distance is 6.
    const double t =
        std::clamp(((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

bool NearAContour(double px, double py)
{
    for (const Contour* contour : {&kOuter, &kHole})
    {
        for (size_t i = 0; i < contour->size(); ++i)
        {
            // The modulo closes the contour: the outline's last corner (8, 56) is paired with its
            // first, (6, 6).
            if (DistanceToSegment(px, py, (*contour)[i], (*contour)[(i + 1) % contour->size()]) <=
                1.0)
            {
                return true;
            }
        }
    }
    return false;
}

class FaceBuilderPixels : public OglContextTest
{
protected:
    // Reads the current surface as four bytes a pixel. GL delivers the bottom row first, so row y
    // of the image matches y of the contours without a flip.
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
    // Must run before each of the two drawings. They share one surface, and the inverting stencil
    // pass needs every stencil value to start at zero.
    void Clear()
    {
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
};

TEST_F(FaceBuilderPixels, BulkGeometryCoversWhatTheStencilFillsForTheContours)
{
    Vor::libVLSg_arkRegister();
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    if (!context().getCapability(Gfx::VL_GFX_CAPABILITY_FRAMEBUFFER_OBJECT_SUPPORTED))
    {
        GTEST_SKIP() << "the driver has no framebuffer objects for a stencilled surface";
    }
    // Both drawings go to one off-screen surface with a stencil buffer.
    Gfx::vlRenderDestinationFormat format;
    format.type = Gfx::VL_GFX_RENDERDESTINATION_OFFSCREEN;
    format.width = window_.width();
    format.height = window_.height();
    format.alphaBits = 8;
    format.depthBits = 24;
    format.stencilBits = 8;
    const int surface = context().createRenderDestination(&format);
    ASSERT_GE(surface, 0);
    context().setRenderDestination(surface, Gfx::VL_GFX_BUFFER_SELECT_BACK_BUFFER);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    // Without stencil bits GL lets every fragment pass the stencil test, so the final quad would
    // paint the whole window white and the reference would be meaningless.
    ASSERT_GT(stencilBits, 0) << "the raw GL reference needs a stencil buffer";
    const int width = window_.width();
    const int height = window_.height();
    context().setViewport(0, 0, width, height, 0, 1);
    Clear();

    // The engine's drawing of the face's front geometry.
    auto model = std::make_unique<orlend::model::CTarvioModel>();
    orlend::model::SetCurrentModel(model.get());
    {
        // Lives to the end of this block, so building the topology and adding it to the model both
        // happen with undo recording suspended.
        orlend::model::UndoRecordingSuspender noUndo;
        kerneltest::Topology topology;
        orlend::model::CFace* face = kerneltest::BuildPolygonFace(topology, kOuter, {kHole});
        orlend::model::CComponent* root = model->GetRootComponent();
        root->Add(face);
        for (orlend::model::CEdge* edge : topology.edges)
        {
            root->Add(edge);
        }
        // The face and edges have been handed to the root component, so the helper's lists drop
        // them before topology goes out of scope.
        topology.faces.clear();
        topology.edges.clear();

        ::tarvio::graphics::FaceBuilder builder(root);
        builder.AddFace(face);
        vlSmartPointer<Sg::vlNode> built;
        // The smart pointer takes over the node that Build returns. It has to stay in scope while
        // group is used, since group is a plain pointer into that tree.
        built.adopt(builder.Build());
        auto* group =
            Vor::tarvio::FaceGroup::dynamicCast(Sg::vlGroup::dynamicCast(built)->getChild(0));
        ASSERT_NE(group, nullptr);
        ::tarvio::graphics::BuildFaceGroupBulkGeometry(group);
        vlSmartPointer<Sg::vlAttrSet> set(Sg::vlAttrSet::_instantiateRef());
        vlSmartPointer<Attrs::vlColorAttr> white(Attrs::vlColorAttr::_instantiateRef());
        set->appendAttr(white.get());
        set->appendChild(group->getBulkGeometry(Vor::tarvio::FACE_SIDE_FRONT));

        vlSmartPointer<Sg::vlFrustCullTraversal> traversal(
            Sg::vlFrustCullTraversal::_instantiateRef());
        Math::vlMatrix44f projection;
        // One unit is one pixel with the origin at the bottom left, and the face's z of 0 lies
        // inside the depth range. The raw GL pass sets the same projection, so both drawings
        // rasterise the same coordinates.
        projection.makeOrthographicProjection(0, static_cast<float>(width), 0,
                                              static_cast<float>(height), -10, 10);
        traversal->reset();
        traversal->bind(&context());
        traversal->start(0, 0);
        traversal->setProjectionMatrix(projection);
        traversal->setViewMatrix(Math::vlMatrix44f());
        context().setMatrix(Gfx::VL_GFX_MATRIX_STACK_PROJECTION, projection);
        traversal->apply(set.get());
        // Applying the traversal to the set gathers what is to be drawn; the pixels come from
        // applying the resulting display list to the context.
        traversal->getDisplayList()->apply(&context());
        glFinish();
        // The context lets go of the vertex array before the nodes holding it are released at the
        // end of the block and before the immediate-mode drawing below.
        context().setVertexArray(static_cast<Gfx::vlVertexArray*>(nullptr));
        traversal->reset();
    }
    // The block has ended, so the builder and the nodes made from the model's faces are gone
    // before the model is.
    model.reset();
    orlend::model::SetCurrentModel(nullptr);
    // Has to be read here, because the reference pass clears and reuses the same surface.
    const std::vector<unsigned char> engine = Pixels();

    // Raw GL: every contour fanned into the stencil with invert, then white where odd.
    Clear();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_STENCIL_TEST);
    // The fans may only mark the stencil. Any colour they wrote would stay visible in the hole.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 0, 1);
    // Each covering triangle flips the stencil, so bit 0 holds the parity of the coverings. Pixel
    // (26, 20) is covered once by the outline's fan and once by the hole's, ends at 0 and stays
    // black; a pixel covered by the outline alone ends odd.
    glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    for (const Contour* contour : {&kOuter, &kHole})
    {
        glBegin(GL_TRIANGLE_FAN);
        for (const CPoint3d& p : *contour)
        {
            glVertex2d(p.x, p.y);
        }
        glEnd();
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Passes where bit 0 is set, so the window-sized quad below turns exactly the oddly covered
    // pixels white.
    glStencilFunc(GL_NOTEQUAL, 0, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glVertex2d(0, 0);
    glVertex2d(width, 0);
    glVertex2d(width, height);
    glVertex2d(0, height);
    glEnd();
    glDisable(GL_STENCIL_TEST);
    const std::vector<unsigned char> reference = Pixels();

    int compared = 0;
    int lit = 0;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // GL samples a pixel at its centre, hence the added half on both axes.
            if (NearAContour(x + 0.5, y + 0.5))
            {
                continue;
            }
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            const bool drawn = engine[at] > 127;
            const bool filled = reference[at] > 127;
            ++compared;
            lit += filled ? 1 : 0;
            if (drawn != filled)
            {
                ++wrong;
                ADD_FAILURE() << "pixel " << x << ", " << y << ": engine " << drawn << ", stencil "
                              << filled;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // Guards against two blank images that would agree everywhere. The outline's area is 2094 and
    // the hole's 184, so about 1910 of the 4096 pixels should be lit.
    EXPECT_GT(lit, compared / 3) << "the face covers a good part of the window";
    // The hole's inside and the dent stay empty in both.
    EXPECT_LT(reference[(static_cast<size_t>(20) * width + 26) * 4], 128);
    // Only the reference is read here; the loop above has already compared the engine's image with
    // it at these pixels.
    EXPECT_LT(reference[(static_cast<size_t>(50) * width + 30) * 4], 128);
}

} // namespace
} // namespace scenegraph_tests
