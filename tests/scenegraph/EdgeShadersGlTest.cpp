// A fancy edge bucket drawn through the traversal on the test display equals raw GL lines of
// the same width and colour under the same matrices, byte for byte.

#include "appearance/CRenderingOptions.h"
#include "foundation/CColor.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlSorter.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/EdgeShaders.h"
#include "scenegraph/PassSettings.h"
#include "tests/support/OglContextTestSupport.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/ModelLists.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"

#include <GL/gl.h>
#include <memory>
#include <vector>

namespace scenegraph_tests
{
namespace
{

using orlend::geometry::CPoint3d;
using Vor::Core::vlSmartPointer;
namespace tg = tarvio::graphics;

class FancyEdgesGl : public OglContextTest
{
protected:
    // Reads the back buffer, as nothing here swaps buffers between drawing and reading.
    std::vector<unsigned char> Pixels()
    {
        glFinish();
        std::vector<unsigned char> image(static_cast<size_t>(window_.width()) * window_.height() *
                                         4);
        glReadBuffer(GL_BACK);
        // Rows are packed without padding, which matches the width * height * 4 bytes reserved
        // above.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, window_.width(), window_.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     image.data());
        return image;
    }
    // Called before each of the two drawings, so both start from the same opaque black and nothing
    // of the first image is left in the second.
    void Clear()
    {
        context().setClearColor(Vor::Math::vlVec4f(0, 0, 0, 1));
        context().clearRenderDestination(Vor::Gfx::VL_GFX_RENDER_BUFFER_BITS_COLOR |
                                         Vor::Gfx::VL_GFX_RENDER_BUFFER_BITS_DEPTH);
    }
};

TEST_F(FancyEdgesGl, AProfileBucketOfWidthThreeEqualsRawLines)
{
    // The libraries and the two extension classes are registered before any of their nodes or
    // attributes is created below.
    Vor::libVLSg_arkRegister();
    tarvio_velmoraext_arkRegister();
    Vor::tarvio::ShaderLibrary::Register();
    Vor::tarvio::PixelSizeScale::Register();
    ASSERT_EQ(openOnWindow(), Vor::Core::kSuccess);
    const int width = window_.width();
    const int height = window_.height();
    context().setViewport(0, 0, width, height, 0, 1);

    orlend::model::CTarvioModel model;
    // Lives to the end of the test, so it spans both the making of the edges and their Erase.
    const orlend::model::UndoRecordingSuspender suspender;
    // Three loose edges (profiles), across the window in the plane z = 0.
    std::vector<orlend::model::CEdge*> edges;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The projection below maps one unit to one pixel, so ends given as fractions of the window
    // size stay inside it at any size.
    const CPoint3d ends[3][2] = {{{0.1 * w, 0.2 * h, 0}, {0.9 * w, 0.3 * h, 0}},
                                 {{0.2 * w, 0.9 * h, 0}, {0.3 * w, 0.1 * h, 0}},
                                 {{0.5 * w, 0.5 * h, 0}, {0.8 * w, 0.8 * h, 0}}};
    for (const auto& end : ends)
    {
        edges.push_back(new orlend::model::CEdge(new orlend::model::CVertex(end[0]),
                                                 new orlend::model::CVertex(end[1]), false));
    }
    orlend::appearance::CRenderingOptions options;
    // One colour and a profile width of 3, with every effect that would add, move or widen lines
    // switched off. Each edge then comes out as one plain segment that GL_LINES can repeat.
    options.SetEdgeDisplayMode(1);
    options.SetEdgeColorMode(1);
    options.SetForegroundColor(orlend::utils::CColor(250, 200, 120, 255));
    options.SetDrawSilhouettes(true);
    options.SetSilhouetteWidth(3);
    options.SetDrawDepthQue(false);
    options.SetJitterEdges(false);
    options.SetExtendLines(false);
    options.SetDrawLineEnds(false);
    std::vector<unsigned char> drawn;
    Vor::Math::vlVec4f color;
    float lineWidth = 0;
    Vor::Math::vlMatrix44f projection;
    projection.makeOrthographicProjection(0, w, 0, h, -10, 10);
    {
        // The pool, the shader and the traversal live in this block only. What the raw drawing
        // needs from them, the pixels, the colour and the width, is copied out before they go.
        tg::AttributePool pool;
        pool.SetRenderingOptions(&options);
        tg::PassSettings settings;
        settings.model = &model;
        settings.options = &options;
        tg::EdgeShaderFancy fancy(&pool, &settings);
        Vor::tarvio::ShaderLibrary library;
        library.set_edge_shader(&fancy);

        vlSmartPointer<Vor::tarvio::EdgeList> list = Vor::tarvio::EdgeList::_instantiateRef();
        for (orlend::model::CEdge* edge : edges)
        {
            list->append(edge);
        }
        vlSmartPointer<Vor::tarvio::EdgeGroup> group = Vor::tarvio::EdgeGroup::_instantiateRef();
        group->setEdgeList(list.get());
        vlSmartPointer<Vor::Sg::vlGroup> root = Vor::Sg::vlGroup::_instantiateRef();
        root->appendChild(group.get());

        vlSmartPointer<Vor::Sg::vlFrustCullTraversal> traversal =
            Vor::Sg::vlFrustCullTraversal::_instantiateRef();
        // The group has to find its edge shader through the traversal, so the library is attached
        // before apply.
        Vor::tarvio::ShaderLibrary::SetShaderLibrary(&library, traversal.get());
        traversal->setCullingEnabled(false);
        Clear();
        traversal->reset();
        traversal->bind(&context());
        traversal->start(0, 0);
        traversal->setProjectionMatrix(projection);
        traversal->setViewMatrix(Vor::Math::vlMatrix44f());
        // The projection is set twice: the traversal's copy serves the shader while buckets are
        // made, and the context's copy serves the drawing itself.
        context().setMatrix(Vor::Gfx::VL_GFX_MATRIX_STACK_PROJECTION, projection);
        fancy.PrepareShadersForTraversal();
        traversal->apply(root.get());
        ASSERT_EQ(traversal->getSorter()->getRenderPackageList()->getCount(), 1u)
            << "one bucket, one line list";
        // The traversal has only collected packages so far; the drawing happens here.
        traversal->getDisplayList()->apply(&context());
        // The context lets go of the vertex array before reset and the end of the block drop the
        // drawn geometry.
        context().setVertexArray(static_cast<Vor::Gfx::vlVertexArray*>(nullptr));
        drawn = Pixels();
        // The colour is read back from the pool instead of being converted again from 250, 200,
        // 120, so a rounding difference cannot break the comparison of bytes.
        color = pool.GetColorAttr(tg::kForegroundColor)->get();
        lineWidth = pool.GetLineWidthAttr(3)->getWidth();
        traversal->reset();
    }
    // The raw lines below use a fixed width of 3, so the comparison means something only if the
    // pool gave the same.
    ASSERT_FLOAT_EQ(lineWidth, 3.0f);

    Clear();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.getValue());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // States the first drawing may have left on, and which would change the colour or drop pixels
    // of the raw lines, are switched off.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_BLEND);
    glLineWidth(3.0f);
    glColor4f(color[0], color[1], color[2], color[3]);
    glBegin(GL_LINES);
    // Same order and same direction as the edges. GL may light different end pixels for a line
    // drawn from its other end.
    for (const auto& end : ends)
    {
        glVertex3f(static_cast<float>(end[0].x), static_cast<float>(end[0].y), 0.0f);
        glVertex3f(static_cast<float>(end[1].x), static_cast<float>(end[1].y), 0.0f);
    }
    glEnd();
    glLineWidth(1.0f);
    const std::vector<unsigned char> raw = Pixels();

    int lit = 0;
    for (size_t i = 0; i < raw.size(); i += 4)
    {
        lit += raw[i] != 0 || raw[i + 1] != 0 || raw[i + 2] != 0 ? 1 : 0;
    }
    // Two black images would also be equal, so enough pixels must be lit. The first line alone
    // spans 0.8 of the width at about 3 pixels per column, some 2.4 times the width.
    EXPECT_GT(lit, width);
    EXPECT_TRUE(drawn == raw) << "the bucket differs from raw GL lines";
    for (orlend::model::CEdge* edge : edges)
    {
        // The edges are erased only now, after the edge list that pointed to them has gone.
        edge->Erase();
    }
}

} // namespace
} // namespace scenegraph_tests
