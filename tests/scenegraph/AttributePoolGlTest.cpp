// The pool's two polygon stipples drawn through the traversal on the test display equal the
// 32 x 32 masks of their bytes: a pixel is lit exactly where the mask's bit is set.

#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/AttributePool.h"
#include "tests/support/OglContextTestSupport.h"

#include <GL/gl.h>
#include <string>
#include <vector>

namespace scenegraph_tests
{
namespace
{

using namespace Vor;
using namespace Vor::Attrs;
using namespace Vor::Sg;
using ::tarvio::graphics::AttributePool;
using Vor::Core::vlSmartPointer;

class PoolStipples : public OglContextTest, public ::testing::WithParamInterface<int>
{
};

// The mask bit of window pixel (x, y): rows from the bottom, the first byte's high bit left.
bool maskBit(const unsigned char* pattern, int x, int y)
{
    const unsigned char byte = pattern[(y % 32) * 4 + (x % 32) / 8];
    return (byte & (0x80 >> (x % 8))) != 0;
}

TEST_P(PoolStipples, DrawTheirMasks)
{
    Vor::libVLSg_arkRegister();
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    const int side = window_.width();
    context().setViewport(0, 0, side, window_.height(), 0, 1);
    context().setClearColor(Math::vlVec4f(0, 0, 0, 1));
    context().clearRenderDestination(Gfx::VL_GFX_RENDER_BUFFER_BITS_COLOR |
                                     Gfx::VL_GFX_RENDER_BUFFER_BITS_DEPTH);
    {
        AttributePool pool;
        vlSmartPointer<vlAttrSet> set(vlAttrSet::_instantiateRef());
        vlSmartPointer<vlColorAttr> white(vlColorAttr::_instantiateRef());
        set->appendAttr(white.get());
        set->appendAttr(pool.GetStateAttr(::tarvio::graphics::kPolygonStippleState, true));
        set->appendAttr(pool.GetPolygonStippleAttr(GetParam()));
        // A quad over the whole window.
        vlSmartPointer<vlGeometry> node(vlGeometry::_instantiateRef());
        vlSmartPointer<vlGeometryAttr> quad(vlGeometryAttr::_instantiateRef());
        Gfx::vlVertexFormat format;
        format.setHasPositions(true);
        ASSERT_EQ(quad->configureVertexArray(format, 4, 0, &context()), 4u);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (unsigned v = 0; v < 4; ++v)
            quad->setPosition(v, Math::vlVec3f(corners[v][0], corners[v][1], -2));
        ASSERT_TRUE(quad->configurePrimitive(Gfx::VL_GFX_DRAW_TRIANGLE_STRIP, 1, 0, 0));
        quad->setPrimitiveLength(0, 4);
        node->addGeometryAttr(quad.get());
        set->appendChild(node.get());

        vlSmartPointer<vlFrustCullTraversal> traversal(vlFrustCullTraversal::_instantiateRef());
        Math::vlMatrix44f projection;
        projection.makeOrthographicProjection(-1, 1, -1, 1, 1, 10);
        traversal->reset();
        traversal->bind(&context());
        traversal->start(0, 0);
        traversal->setProjectionMatrix(projection);
        traversal->setViewMatrix(Math::vlMatrix44f());
        context().setMatrix(Gfx::VL_GFX_MATRIX_STACK_PROJECTION, projection);
        traversal->apply(set.get());
        traversal->getDisplayList()->apply(&context());
        glFinish();
        context().setVertexArray(static_cast<Gfx::vlVertexArray*>(nullptr));
    }
    std::vector<unsigned char> image(static_cast<size_t>(side) * window_.height() * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, side, window_.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    const unsigned char* pattern = AttributePool::PolygonStipplePattern(GetParam());
    int lit = 0;
    int wrong = 0;
    for (int y = 0; y < window_.height(); ++y)
        for (int x = 0; x < side; ++x)
        {
            const bool on = image[(static_cast<size_t>(y) * side + x) * 4] == 255;
            lit += on ? 1 : 0;
            wrong += on != maskBit(pattern, x, y) ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, side * window_.height() / 2);
}

INSTANTIATE_TEST_SUITE_P(Patterns, PoolStipples, ::testing::Values(0, 1),
                         [](const auto& row) { return row.param == 0 ? "Grid" : "Dots"; });

} // namespace
} // namespace scenegraph_tests
