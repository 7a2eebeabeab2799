// The pool's two polygon stipples drawn through the traversal on the test display equal the
// 32 x 32 masks of their bytes: a pixel is lit exactly where the mask's bit is set. An image
// with padded rows made into an engine texture draws as the same image given to raw GL.

#include "imageutils/ImageRep.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlTextureAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/EngineTextures.h"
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

// The parameter is the index of the stipple, handed both to GetPolygonStippleAttr and to
// PolygonStipplePattern, so the drawing and the expected mask come from the same pattern.
class PoolStipples : public OglContextTest, public ::testing::WithParamInterface<int>
{
};

// The mask bit of window pixel (x, y): rows from the bottom, the first byte's high bit left.
bool maskBit(const unsigned char* pattern, int x, int y)
{
    // Four bytes make a row and the mask repeats every 32 pixels both ways. Pixel (9, 33) falls in
    // row 1, byte 1 * 4 + 1 = 5, and is tested with 0x80 >> 1 = 0x40. The pattern must hold 128
    // bytes.
    const unsigned char byte = pattern[(y % 32) * 4 + (x % 32) / 8];
    return (byte & (0x80 >> (x % 8))) != 0;
}

// Draws one white quad over the whole window with the stipple switched on, reads the window back
// and checks each pixel against maskBit.
TEST_P(PoolStipples, DrawTheirMasks)
{
    Vor::libVLSg_arkRegister();
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    const int side = window_.width();
    context().setViewport(0, 0, side, window_.height(), 0, 1);
    // Pixels the stipple leaves out keep this black, so the red byte alone tells a lit pixel from
    // an unlit one.
    context().setClearColor(Math::vlVec4f(0, 0, 0, 1));
    context().clearRenderDestination(Gfx::VL_GFX_RENDER_BUFFER_BITS_COLOR |
                                     Gfx::VL_GFX_RENDER_BUFFER_BITS_DEPTH);
    {
        // The block ends the lives of the pool, the nodes and the traversal while the context is
        // still open, before the pixels are read.
        AttributePool pool;
        vlSmartPointer<vlAttrSet> set(vlAttrSet::_instantiateRef());
        // The attribute keeps its default colour. The comparison below relies on that colour
        // drawing red at 255.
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
        // Corners in strip order: lower left, lower right, upper left, upper right. They span the
        // -1 to 1 extents of the projection, and z = -2 lies between its near plane at 1 and far
        // plane at 10.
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
        // The traversal needs the context and both matrices before apply walks the nodes. The
        // result is a display list, which is then applied to the context to draw.
        traversal->bind(&context());
        traversal->start(0, 0);
        traversal->setProjectionMatrix(projection);
        traversal->setViewMatrix(Math::vlMatrix44f());
        // The context gets the projection separately from the traversal, because the display list
        // is applied straight to the context afterwards.
        context().setMatrix(Gfx::VL_GFX_MATRIX_STACK_PROJECTION, projection);
        traversal->apply(set.get());
        traversal->getDisplayList()->apply(&context());
        glFinish();
        // Unbinds the quad's vertex array so that the context does not refer to it once the quad
        // goes out of scope.
        context().setVertexArray(static_cast<Gfx::vlVertexArray*>(nullptr));
    }
    std::vector<unsigned char> image(static_cast<size_t>(side) * window_.height() * 4);
    // Nothing swaps the buffers in between, so the drawing is read from the back buffer.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, side, window_.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    const unsigned char* pattern = AttributePool::PolygonStipplePattern(GetParam());
    int lit = 0;
    int wrong = 0;
    for (int y = 0; y < window_.height(); ++y)
        for (int x = 0; x < side; ++x)
        {
            // glReadPixels gives the bottom row first, which is also how maskBit counts y. Index *
            // 4 picks the red byte of an RGBA pixel.
            const bool on = image[(static_cast<size_t>(y) * side + x) * 4] == 255;
            lit += on ? 1 : 0;
            wrong += on != maskBit(pattern, x, y) ? 1 : 0;
        }
    // Matching the mask is not enough: an all-zero mask and a blank window would match too. The
    // two bounds on lit demand that something is drawn and that less than half the window is
    // covered.
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, side * window_.height() / 2);
}

INSTANTIATE_TEST_SUITE_P(Patterns, PoolStipples, ::testing::Values(0, 1),
                         [](const auto& row) { return row.param == 0 ? "Grid" : "Dots"; });

// Both drawings are read back by the one pixels() method, so their images have the same size and
// layout and can be compared as whole vectors.
class PaddedTexture : public OglContextTest
{
protected:
    std::vector<unsigned char> pixels()
    {
        glFinish();
        std::vector<unsigned char> image(static_cast<size_t>(window_.width()) * window_.height() *
                                         4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, window_.width(), window_.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     image.data());
        return image;
    }
};

// Draws the padded image through the engine, saves the window, then draws the same bytes with raw
// GL and expects the same window byte for byte.
TEST_F(PaddedTexture, DrawsAsRawGlWithTheRowLength)
{
    Vor::libVLSg_arkRegister();
    ASSERT_EQ(openOnWindow(), Core::kSuccess);
    context().setViewport(0, 0, window_.width(), window_.height(), 0, 1);
    context().setClearColor(Math::vlVec4f(0, 0, 0, 1));
    // 32 pixels of three bytes and three bytes of padding per row, so the rows do not start
    // on 4-byte boundaries. (The render context rounds texture sides up to powers of two and
    // resamples, so a side that is one already keeps the comparison texel for texel; the
    // unit tests check 37-pixel rows.)
    constexpr int kWidth = 32;
    constexpr int kHeight = 4;
    // 32 * 3 + 3 = 99 bytes. That is no multiple of 4, yet it is a whole number of 3-byte pixels,
    // which the raw GL row length further down needs.
    constexpr int kStride = kWidth * 3 + 3;
    // Starting from 0xFF leaves that value in the padding, as the loop writes only the first 96
    // bytes of each row. The values wrap at 256: x = 60 in row 0 gives 300, stored as 44.
    std::vector<uint8_t> bytes(static_cast<size_t>(kStride * kHeight), 0xFF);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth * 3; ++x)
            bytes[static_cast<size_t>(y * kStride + x)] = static_cast<uint8_t>(5 * x + 40 * y);
    orlend::imageutils::ImageRep image;
    ASSERT_TRUE(image.CreateFrom(kWidth, kHeight, orlend::imageutils::ImageRep::kPixelRGB, 3,
                                 bytes.data()));
    // CreateFrom is not told the stride of 99, so this confirms that the image lays out its rows
    // as the buffer was filled.
    ASSERT_EQ(image.GetRowStride(), kStride);

    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    context().clearRenderDestination(Gfx::VL_GFX_RENDER_BUFFER_BITS_COLOR |
                                     Gfx::VL_GFX_RENDER_BUFFER_BITS_DEPTH);
    {
        AttributePool pool;
        vlSmartPointer<vlTextureAttr> texture;
        texture.adopt(::tarvio::graphics::MakeTextureAttr(&image, nullptr));
        ASSERT_NE(texture.get(), nullptr);
        // Nearest filtering in both directions keeps texels from being blended. The raw GL half
        // sets the same filters.
        texture->setMinificationFilter(Gfx::VL_GFX_TEXTURE_FILTER_NEAREST);
        texture->setMagnificationFilter(Gfx::VL_GFX_TEXTURE_FILTER_NEAREST);
        vlSmartPointer<vlAttrSet> set(vlAttrSet::_instantiateRef());
        set->appendAttr(pool.GetStateAttr(::tarvio::graphics::kTextureState, true));
        set->appendAttr(texture.get());
        // Replacing makes the texture's colour the final one, whatever the current colour is, and
        // matches GL_REPLACE in the raw half.
        set->appendAttr(pool.GetTextureReplaceAttr());
        vlSmartPointer<vlGeometry> node(vlGeometry::_instantiateRef());
        vlSmartPointer<vlGeometryAttr> quad(vlGeometryAttr::_instantiateRef());
        Gfx::vlVertexFormat format;
        format.setHasPositions(true);
        format.setTextureCoordCount(1);
        ASSERT_EQ(quad->configureVertexArray(format, 4, 0, &context()), 4u);
        for (unsigned v = 0; v < 4; ++v)
        {
            quad->setPosition(v, Math::vlVec3f(corners[v][0], corners[v][1], -2));
            // Maps a corner from -1..1 to 0..1, so the whole texture covers the window once.
            quad->setTextureCoord(0, v,
                                  Math::vlVec2f((corners[v][0] + 1) / 2, (corners[v][1] + 1) / 2));
        }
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
        // The context lets go of the vertex array and the texture before their owners leave this
        // block and before raw GL takes over.
        context().setVertexArray(static_cast<Gfx::vlVertexArray*>(nullptr));
        context().setTexture(-1, 0);
    }
    // The image must be saved here, since the raw half clears and redraws the same back buffer.
    // The error check after it keeps engine errors apart from those of the raw calls.
    const auto engine = pixels();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Raw GL: the padded rows given with their row length, blue first.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // With GL's default alignment of 4 each 99-byte row would be taken as 100 bytes, and row 1
    // would be read one byte late.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The row length counts pixels, not bytes: 99 / 3 = 33, of which 32 are used. It goes back to
    // 0 after the upload so that later uploads take the row length from their width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, kStride / 3);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kWidth, kHeight, 0, GL_BGR, GL_UNSIGNED_BYTE,
                 bytes.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    Math::vlMatrix44f projection;
    projection.makeOrthographicProjection(-1, 1, -1, 1, 1, 10);
    glLoadMatrixf(projection.getValue());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_TRIANGLE_STRIP);
    for (const auto& c : corners)
    {
        glTexCoord2f((c[0] + 1) / 2, (c[1] + 1) / 2);
        glVertex3f(c[0], c[1], -2);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    // Puts back GL's default texture mode after texturing is switched off.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDeleteTextures(1, &name);
    const auto raw = pixels();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(engine, raw);
    // The picture is the texture's, not one colour.
    EXPECT_NE(std::vector<unsigned char>(raw.begin(), raw.begin() + 4),
              std::vector<unsigned char>(raw.end() - 4, raw.end()));
}

} // namespace
} // namespace scenegraph_tests
