// Particles, point sprites and wide lines drawn through the OpenGL context on the test
// display: the particle array's bytes, life window and strip draws, sprites and a wide line
// against quads drawn by raw GL from corners worked out here, the screen-size projection,
// and the wide-line draws split at the drawer's capacity.

#include "gfx/vlParticleArray.h"
#include "gfx/vlPointSpriteExt.h"
#include "gfx/vlVertexArray.h"
#include "gfx/vlWideLinesDrawer.h"
#include "tests/support/OglContextTestSupport.h"

#include <GL/gl.h>
#include <cmath>
#include <vector>

using namespace Vor;
using namespace Vor::Gfx;

namespace
{

// The projection glFrustum builds, as a row-vector matrix.
Math::vlMatrix44f frustum(float l, float r, float b, float t, float n, float f)
{
    // The -1 in the third row's last column makes w equal to -z, which gives the perspective
    // divide. The planes must differ pairwise, or a divisor is zero. For (-1, 1, -1, 1, 1, 10) the
    // depth terms are -11/9 and -20/9.
    Math::vlMatrix44f m;
    m.set(2 * n / (r - l), 0, 0, 0, 0, 2 * n / (t - b), 0, 0, (r + l) / (r - l), (t + b) / (t - b),
          -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0);
    return m;
}

// Opens the window before each test and offers two ways to check a draw: by pixels, against a
// reference drawn with raw GL, and by the triangles and draw calls the context counted.
class StreamDraw : public OglContextTest
{
protected:
    void SetUp() override
    {
        OglContextTest::SetUp();
        // A skip or fatal failure in the base returns from the base function alone, so it has to
        // be checked here before the context is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(openOnWindow(), Core::kSuccess);
        // The counters are static, so draws from earlier tests would otherwise be included.
        vlOglVisualContext::resetStatistics();
    }
    void TearDown() override
    {
        // There may be no context if setup was skipped or failed. Otherwise the array bindings are
        // dropped while the context still exists, before the base tears it down.
        if (context_.get() != nullptr)
        {
            context().setVertexArray(static_cast<vlVertexArray*>(nullptr));
            context().setIndexArray(nullptr);
        }
        OglContextTest::TearDown();
    }

    std::vector<unsigned char> readPixels()
    {
        // Waits for the draws to finish before reading. Four bytes per pixel keep the rows on GL's
        // default 4-byte alignment, so the buffer needs no padding.
        glFinish();
        std::vector<unsigned char> pixels(size_t(window_.width()) * window_.height() * 4);
        // The frame is not swapped, so the picture is still in the back buffer.
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, window_.width(), window_.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        return pixels;
    }
    // Steps one RGBA pixel at a time and looks at red alone, which is enough for white shapes on
    // black.
    static size_t litPixels(const std::vector<unsigned char>& pixels)
    {
        size_t lit = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            lit += pixels[i] > 127 ? 1 : 0;
        return lit;
    }
    // Uses raw GL, so the clear is still limited by the scissor box and colour mask in force.
    void clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Raw GL: white triangles from the corners, with the given projection and model-view.
    void drawReference(const std::vector<Math::vlVec3f>& corners, const Math::vlMatrix44f& proj,
                       const Math::vlMatrix44f& modelview)
    {
        // Clears the frame and changes GL state the engine does not know about, so the engine's
        // picture must be read before this is called. Culling is off, so the winding of the
        // corners does not matter.
        clear();
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(proj.getValue());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(modelview.getValue());
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glColor4f(1, 1, 1, 1);
        glBegin(GL_TRIANGLES);
        for (const Math::vlVec3f& c : corners)
            glVertex3f(c[0], c[1], c[2]);
        glEnd();
    }
    // Triangles and draw calls of the draws since the last call.
    std::pair<float, float> frameCounts()
    {
        // Statistics are averaged over frames, so counting exactly one frame turns the averages
        // into plain totals. Calling this and dropping the result resets the count before a draw.
        vlOglVisualContext::addStatistic(vlOglVisualContext::kCounterFrames, 1);
        context().getStatistic();
        return {context().getStatisticValue(VL_GFX_STATISTIC_TRIANGLE_COUNT),
                context().getStatisticValue(VL_GFX_STATISTIC_DRAW_CALL_COUNT)};
    }
    // Matches the state drawReference sets, unlit white without a depth test, but goes through the
    // context so that its own record agrees with GL.
    void prepareDrawState()
    {
        context().setDepthTestState(false);
        context().setLightingState(false);
        context().setColor(0xFFFFFFFFu);
    }
};

// Particles without sprites use one vertex each. The test walks the life window from dead to not
// yet active to active, then draws the updated ones as a strip.
TEST_F(StreamDraw, ParticleArrayBytesLifeAndStrips)
{
    Core::vlSmartPointer<vlParticleFormat> format(vlParticleFormat::_instantiateRef());
    format->setParticleSpriteType(vlPointSpriteExt::VL_GFX_SPRITE_TYPE_NONE);
    format->setParticlePositionCoord(vlParticleFormat::VL_GFX_PARTICLE_COORD_LINEAR);
    format->setParticlePrimitive(VL_GFX_DRAW_TRIANGLE_STRIP);
    Core::vlSmartPointer<vlParticleArray> particles(vlParticleArray::_instantiateRef());
    // For 100 particles the expected size is 124 bytes each, the vertex array's table, and 12
    // bytes each for a position of three floats.
    EXPECT_EQ(particles->configure(format.get(), 100, 0.0f, 5.0f, &context()),
              12400u + vlVertexArray::kTableBytes + 1200u);
    // x alternates between 0 and 1 while y climbs, giving a zigzag that forms a proper triangle
    // strip.
    for (int i = 0; i < 100; ++i)
    {
        vlParticle p;
        p.reset();
        p.position[0] = static_cast<float>(i % 2);
        p.position[1] = static_cast<float>(i);
        p.velocity[1] = 2;
        particles->appendParticle(&p);
    }
    vlParticleArray::VL_GFX_PARTICLE_ARRAY_LIFE life =
        vlParticleArray::VL_GFX_PARTICLE_ARRAY_ACTIVE;
    // The call returns true even outside the life window; the outcome is in the life argument.
    // Time 6 lies past the window configured from 0 to 5.
    EXPECT_TRUE(particles->updateParticle(6.0f, 10, 0, &life));
    EXPECT_EQ(life, vlParticleArray::VL_GFX_PARTICLE_ARRAY_DEAD);
    Math::vlVec3f at;
    particles->getInternalVertexArray()->getPosition(1, at);
    EXPECT_EQ(at, Math::vlVec3f(0, 0, 0)) << "a dead update changes nothing";
    // Moving the start to 1 makes time 0.5 too early, so the same call now reports the array as
    // not active.
    particles->setParticleArrayLifeStart(1.0f);
    EXPECT_TRUE(particles->updateParticle(0.5f, 10, 0, &life));
    EXPECT_EQ(life, vlParticleArray::VL_GFX_PARTICLE_ARRAY_NOTACTIVE);

    EXPECT_TRUE(particles->updateParticle(2.0f, 10, 0, &life));
    EXPECT_EQ(life, vlParticleArray::VL_GFX_PARTICLE_ARRAY_ACTIVE);
    particles->getInternalVertexArray()->getPosition(1, at);
    // Particle 1 starts at (1, 1, 0) and moves 2 along y per unit of time: 1 + 2 * 2 = 5. The
    // motion uses the time passed in, not the time since the start at 1, which would give 3.
    EXPECT_EQ(at, Math::vlVec3f(1, 5, 0));
    frameCounts();
    // Draws the 10 particles of the last update, not the 100 that were appended.
    particles->renderParticle();
    const auto counts = frameCounts();
    EXPECT_EQ(counts.first, 8.0f) << "10 particles as a strip are 8 triangles";
    EXPECT_EQ(counts.second, 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// With the format's default sprite type the particles are written through a point sprite
// extension, which spreads each one over six vertices.
TEST_F(StreamDraw, SpriteParticlesWriteThroughTheExtension)
{
    Core::vlSmartPointer<vlParticleFormat> format(vlParticleFormat::_instantiateRef());
    format->setParticlePositionCoord(vlParticleFormat::VL_GFX_PARTICLE_COORD_LINEAR);
    format->setParticleColorCoord(vlParticleFormat::VL_GFX_PARTICLE_COORD_CONSTANT);
    format->setParticleWidthCoord(vlParticleFormat::VL_GFX_PARTICLE_COORD_LINEAR);
    Core::vlSmartPointer<vlParticleArray> particles(vlParticleArray::_instantiateRef());
    ASSERT_GT(particles->configure(format.get(), 3, 0.0f, 10.0f, &context()), 0u);
    vlPointSpriteExt* sprites = particles->getPointSpriteInterface();
    ASSERT_NE(sprites, nullptr);
    vlVertexArray* vertices = particles->getInternalVertexArray();
    EXPECT_EQ(vertices->getCount(), 18u) << "six vertices per sprite";
    for (int i = 0; i < 3; ++i)
    {
        vlParticle p;
        p.reset();
        // Sprite 2 at time 2 is expected at (2, 0, -2), from a z velocity of -1, with size 2 + 1 *
        // 2 = 4.
        p.position[0] = static_cast<float>(i);
        p.velocity[2] = -1;
        p.color[0] = p.color[3] = 1;
        p.size[0] = 2;
        p.sizeVelocity[0] = 1;
        particles->appendParticle(&p);
    }
    // Starts as dead, so the active result must have been written by the update.
    vlParticleArray::VL_GFX_PARTICLE_ARRAY_LIFE life = vlParticleArray::VL_GFX_PARTICLE_ARRAY_DEAD;
    ASSERT_TRUE(particles->updateParticle(2.0f, 3, 0, &life));
    EXPECT_EQ(life, vlParticleArray::VL_GFX_PARTICLE_ARRAY_ACTIVE);
    // The extension reads from the array it is pointed at. It counts in sprites, while the vertex
    // array counts in vertices: vertex 17 is the last corner of sprite 2, as 2 * 6 + 5.
    sprites->setVertexArray(vertices);
    Math::vlVec3f centre;
    sprites->getPosition(2, centre);
    EXPECT_EQ(centre, Math::vlVec3f(2, 0, -2));
    EXPECT_EQ(sprites->getPointSpriteSize(2), 4.0f);
    EXPECT_EQ(vertices->getColor(17), 0xFF0000FFu) << "the constant colour on every corner";
    // Releases the array again before the particle array draws through the same extension.
    sprites->setVertexArray(nullptr);

    frameCounts();
    particles->renderParticle();
    EXPECT_EQ(frameCounts().first, 6.0f) << "two triangles per sprite";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Sprites sized in world units must cover exactly the pixels of eye-space quads that face the
// viewer.
TEST_F(StreamDraw, WorldSizedSpritesCoverTheirQuads)
{
    prepareDrawState();
    auto* sprites = vlPointSpriteExt::dynamicCast(context().getExt("vlPointSpriteExt"));
    ASSERT_NE(sprites, nullptr);
    Core::vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setPointSpriteCoordCount(1);
    sprites->setContext(&context());
    // After configure the extension writes into this array, so positions and sizes can follow
    // directly; setting a null array ends the writing.
    ASSERT_GT(sprites->configure(array.get(), format, 2, 0), 0u);
    sprites->setPosition(0, Math::vlVec3f(0, 0, -5));
    sprites->setPosition(1, Math::vlVec3f(2, 1.5f, -6));
    sprites->setPointSpriteSize(0, 2.0f);
    sprites->setPointSpriteSize(1, 1.0f);
    sprites->setVertexArray(nullptr);

    const Math::vlMatrix44f projection = frustum(-1, 1, -1, 1, 1, 10);
    Math::vlMatrix44f modelview;
    modelview.makeTranslation(0.5f, 0, 0);
    clear();
    context().setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, projection);
    context().setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, modelview);
    context().setVertexArray(array.get());
    // The draw must sit between begin and end. Afterwards the model-view has to equal the
    // caller's, whatever was loaded for the sprites.
    sprites->beginSpriteDraw();
    sprites->drawSprites(2, 0);
    sprites->endSpriteDraw();
    Math::vlMatrix44f restored;
    context().getMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, restored);
    EXPECT_EQ(restored, modelview);
    // Read now, because drawReference clears the same buffer.
    const std::vector<unsigned char> drawn = readPixels();

    // Corners in eye space: the centres moved by the model-view, half sizes 1 and 0.5.
    std::vector<Math::vlVec3f> corners;
    const struct
    {
        Math::vlVec3f centre;
        float half;
    } eye[] = {{{0.5f, 0, -5}, 1.0f}, {{2.5f, 1.5f, -6}, 0.5f}};
    for (const auto& sprite : eye)
    {
        const Math::vlVec3f c = sprite.centre;
        const float w = sprite.half;
        // Two triangles sharing the diagonal from bottom left to top right, wound the same way.
        for (const Math::vlVec3f& corner :
             {Math::vlVec3f(c[0] - w, c[1] + w, c[2]), Math::vlVec3f(c[0] - w, c[1] - w, c[2]),
              Math::vlVec3f(c[0] + w, c[1] + w, c[2]), Math::vlVec3f(c[0] + w, c[1] - w, c[2]),
              Math::vlVec3f(c[0] + w, c[1] + w, c[2]), Math::vlVec3f(c[0] - w, c[1] - w, c[2])})
            corners.push_back(corner);
    }
    // The identity model-view is right here because the shift of 0.5 is already in the corners.
    drawReference(corners, projection, Math::vlMatrix44f());
    const std::vector<unsigned char> reference = readPixels();
    // Guards the comparison below: two black frames would be equal as well.
    EXPECT_GT(litPixels(reference), 100u);
    EXPECT_EQ(drawn, reference);
}

// For sizes in pixels, begin swaps in an orthographic projection and end puts the caller's back.
// The swapped-in matrix is kept until the window's size changes.
TEST_F(StreamDraw, ScreenSizedSpritesRebuildTheirProjectionOnlyOnResize)
{
    auto* sprites = vlPointSpriteExt::dynamicCast(context().getExt("vlPointSpriteExt"));
    ASSERT_NE(sprites, nullptr);
    sprites->setContext(&context());
    sprites->setSizeSpace(vlPointSpriteExt::VL_GFX_SPRITE_SIZE_SCREEN_COORDINATE);
    // Half the window on either side of the centre makes one unit equal one pixel. The depth range
    // of 1 to 10 is that of the perspective projection set below.
    const float half = 0.5f * static_cast<float>(window_.width());
    const float halfH = 0.5f * static_cast<float>(window_.height());
    Math::vlMatrix44f expected;
    expected.makeOrthographicProjection(-half, half, -halfH, halfH, 1, 10);

    context().setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, frustum(-1, 1, -1, 1, 1, 10));
    sprites->beginSpriteDraw();
    // Must be read between begin and end, while the replacement is in place.
    Math::vlMatrix44f ortho;
    context().getMatrix(VL_GFX_MATRIX_STACK_PROJECTION, ortho);
    sprites->endSpriteDraw();
    EXPECT_TRUE(ortho.almostEqual(expected, 1e-5f));

    // The same size with other planes keeps the projection built before.
    context().setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, frustum(-1, 1, -1, 1, 2, 20));
    sprites->beginSpriteDraw();
    context().getMatrix(VL_GFX_MATRIX_STACK_PROJECTION, ortho);
    sprites->endSpriteDraw();
    EXPECT_TRUE(ortho.almostEqual(expected, 1e-5f));
    // The caller's new projection, with planes 2 and 20, must return even though the kept
    // orthographic one still uses 1 and 10.
    Math::vlMatrix44f restored;
    context().getMatrix(VL_GFX_MATRIX_STACK_PROJECTION, restored);
    EXPECT_EQ(restored, frustum(-1, 1, -1, 1, 2, 20));
}

// Adds a drawer bound to the context and a vertex array holding the line points.
class WideLineDraw : public StreamDraw
{
protected:
    void SetUp() override
    {
        StreamDraw::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        drawer_ = vlWideLinesDrawer::_instantiateRef();
        drawer_->initialize(&context());
    }
    void TearDown() override
    {
        // The drawer and the source array are released before the base teardown, while the context
        // still exists.
        drawer_ = nullptr;
        source_ = nullptr;
        StreamDraw::TearDown();
    }
    // Builds a new array holding positions alone and binds it as the context's vertex source. The
    // fixture keeps the reference, so the array outlives this call.
    void setSource(const std::vector<Math::vlVec3f>& points)
    {
        vlVertexFormat format;
        format.setHasPositions(true);
        source_ = vlVertexArray::_instantiateRef();
        source_->configure(format, static_cast<unsigned>(points.size()), 0, nullptr);
        for (unsigned i = 0; i < points.size(); ++i)
            source_->setPosition(i, points[i]);
        context().setVertexArray(source_.get());
    }

    Core::vlSmartPointer<vlWideLinesDrawer> drawer_;
    Core::vlSmartPointer<vlVertexArray> source_;
};

// Compares a wide line with the quad it should become. Both matrices are the identity, so the
// points are already in clip space, from -1 to 1 across the window.
TEST_F(WideLineDraw, FourPixelLineCoversItsQuad)
{
    prepareDrawState();
    context().setLineWidth(4.0f);
    const Math::vlVec3f a(-0.6f, -0.3f, 0), b(0.5f, 0.4f, 0);
    setSource({a, b});
    clear();
    context().setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, Math::vlMatrix44f());
    context().setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, Math::vlMatrix44f());
    // The drawer works from cached matrices, so it is told of the change and refreshed before it
    // draws.
    drawer_->notifyMatrixChange();
    drawer_->updateCachedMatrices();
    drawer_->draw(vlWideLinesDrawer::DRAW_LINES, 1, false, 0);
    EXPECT_FALSE(context().getCullFaceState()) << "the cull state is restored";
    const std::vector<unsigned char> drawn = readPixels();

    // Half of 4 pixels is 2, and a pixel spans 2 / width in clip space, so the offset is 4 /
    // width; a window 400 wide would give 0.01.
    const float hx = 4.0f / static_cast<float>(window_.width());
    const float hy = 4.0f / static_cast<float>(window_.height());
    const float dx = b[0] - a[0], dy = b[1] - a[1];
    const float length = std::sqrt(dx * dx + dy * dy);
    // The line's normal, (-dy, dx) over its length, scaled by the half width of each axis. With dx
    // = 1.1 and dy = 0.7 the length is about 1.304 and the normal about (-0.537, 0.844).
    const float ox = -(dy / length) * hx, oy = (dx / length) * hy;
    const Math::vlVec3f q[4] = {{a[0] + ox, a[1] + oy, 0},
                                {a[0] - ox, a[1] - oy, 0},
                                {b[0] + ox, b[1] + oy, 0},
                                {b[0] - ox, b[1] - oy, 0}};
    // The two triangles share the edge from q[1] to q[2], so together they fill the quad without a
    // gap.
    drawReference({q[0], q[1], q[2], q[1], q[3], q[2]}, Math::vlMatrix44f(), Math::vlMatrix44f());
    const std::vector<unsigned char> reference = readPixels();
    EXPECT_GT(litPixels(reference), 50u);
    EXPECT_EQ(drawn, reference);
}

TEST_F(WideLineDraw, LongDrawsAreSplitAndStripsJoinTheirQuads)
{
    std::vector<Math::vlVec3f> points(40000);
    // The integer division gives both ends of a line the same y, so the 40000 points form 20000
    // horizontal lines stacked from -0.9 to just below 0.9.
    for (unsigned i = 0; i < points.size(); ++i)
        points[i] = Math::vlVec3f(i % 2 == 0 ? -0.5f : 0.5f, -0.9f + 1.8f * (i / 2) / 20000.0f, 0);
    setSource(points);
    drawer_->updateCachedMatrices();
    frameCounts();
    drawer_->draw(vlWideLinesDrawer::DRAW_LINES, 20000, false, 0);
    auto counts = frameCounts();
    // Two triangles per line, and splitting must not lose or repeat a line: 16383 + 3617 = 20000.
    EXPECT_EQ(counts.first, 40000.0f);
    EXPECT_EQ(counts.second, 2.0f) << "16383 and 3617 lines";

    setSource({{-0.5f, 0, 0}, {0, 0.5f, 0}, {0.5f, 0, 0}, {0.5f, -0.5f, 0}});
    drawer_->draw(vlWideLinesDrawer::DRAW_LINE_STRIP, 3, false, 0);
    counts = frameCounts();
    // Three quads have 12 vertices, and a strip of 12 makes 10 triangles: 6 for the quads and 2
    // for each of the two joins.
    EXPECT_EQ(counts.first, 10.0f) << "three quads as one strip";
    EXPECT_EQ(counts.second, 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
