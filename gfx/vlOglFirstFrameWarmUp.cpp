#include "gfx/vlOglFirstFrameWarmUp.h"

#include <GL/gl.h>
#include <array>
#include <cstddef>
#include <cstdint>

namespace Vor::Gfx
{

namespace
{

// The corner drawn in and cleared, in pixels: big enough for every triangle and line to cover
// pixels.
constexpr GLsizei kCornerPixels = 8;
// The viewport of the draws lies this far inside the corner: the thick lines, centred on the
// viewport's edges, reach beyond it by half their width, and in a multisampled buffer their
// samples were seen in the row past the scissor box, which the clear of the corner does not
// reach.
constexpr GLint kViewportInset = 2;

// A square of two triangles over the corner, in clip coordinates under identity matrices, and
// then its normals: the engine hands a face group's positions and normals as two tightly
// packed arrays of three floats in one block, positions first, and the driver's compiled
// vertex fetch depends on that layout.
struct Square
{
    std::array<float, 24> block = {
        -1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f, 0.0f, // positions
        0.0f,  0.0f,  1.0f, 0.0f, 0.0f,  1.0f, 0.0f, 0.0f, 1.0f, 0.0f,  0.0f, 1.0f, // normals
    };
    const float* positions() const { return block.data(); }
    const float* normals() const { return block.data() + 12; }
};

constexpr std::array<uint16_t, 6> kShortIndices = {0, 1, 2, 0, 2, 3};
constexpr std::array<uint32_t, 6> kWideIndices = {0, 1, 2, 0, 2, 3};
// The square's outline as separate lines.
constexpr std::array<uint16_t, 8> kLineIndices = {0, 1, 1, 2, 2, 3, 3, 0};

// The triangles once culling the front faces and once the back ones (the two sides of a face
// are drawn in two passes), with both index sizes the engine draws with.
void DrawFaces()
{
    for (const GLenum culled : {GL_FRONT, GL_BACK})
    {
        glCullFace(culled);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(kShortIndices.size()), GL_UNSIGNED_SHORT,
                       kShortIndices.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(kWideIndices.size()), GL_UNSIGNED_INT,
                       kWideIndices.data());
    }
}

// Unlit lines: the edges as separate lines at the thin and the thick width, and a strip.
void DrawLines(const Square& square)
{
    std::array<float, 24> lines{};
    for (std::size_t i = 0; i < kLineIndices.size(); ++i)
    {
        for (std::size_t axis = 0; axis < 3; ++axis)
        {
            lines[i * 3 + axis] = square.positions()[kLineIndices[i] * 3 + axis];
        }
    }
    glVertexPointer(3, GL_FLOAT, 0, lines.data());
    for (const float width : {1.0f, 3.0f})
    {
        glLineWidth(width);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(kLineIndices.size()));
    }
    glLineWidth(1.0f);
    glDrawArrays(GL_LINE_STRIP, 0, 2);
}

} // namespace

bool vlWarmUpFirstFrameDraws()
{
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    GLint drawBuffer = GL_NONE;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    // Drawing into a front buffer would show.
    if (doubleBuffered != GL_TRUE || (drawBuffer != GL_BACK && drawBuffer != GL_BACK_LEFT))
    {
        return false;
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // What every draw of the first frame has on: the depth test and write, an alpha test that
    // passes everything, the scissor, culling and the headlight (the first light at its
    // default place, straight ahead of the eye); no blending, no stencil test nor writes.
    glViewport(kViewportInset, kViewportInset, kCornerPixels - 2 * kViewportInset,
               kCornerPixels - 2 * kViewportInset);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kCornerPixels, kCornerPixels);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_ALWAYS, 0.0f);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHT0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    const Square square;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, square.positions());

    // The faces: lit, pushed back by the depth offset the edges are drawn in front of.
    glEnable(GL_LIGHTING);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(1.0f, 1.0f);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, square.normals());
    DrawFaces();

    // The edges: unlit lines without the offset.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisable(GL_LIGHTING);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(0.0f, 0.0f);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    DrawLines(square);

    // Nothing drawn stays: the corner gets the clear values the context had (the stencil
    // buffer was never written).
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    return true;
}

} // namespace Vor::Gfx
