// Particles without a display: the record, the evaluation routines and which attributes each
// rewrites, the capacity of the particle block, the emitters against their formulas from a
// known seed, and the point-sprite extension's storage and corners.

#include "gfx/vlOglVertexArray.h"
#include "gfx/vlParticleArray.h"
#include "gfx/vlPointSpriteExt.h"
#include "platform/win32/CrtRandom.h"
#include "tests/support/GfxTestSupport.h"

#include <cmath>
#include <vector>

using namespace Vor;
using namespace Vor::Gfx;

namespace
{

using Particles = GfxTest;
using Format = vlParticleFormat;

// Calls reset first, so apart from the position a particle starts at zero, with textureCoord1 at
// (1, 1). Tests that later expect a zero velocity or colour rely on that.
vlParticle particleAt(float x, float y, float z)
{
    vlParticle p;
    p.reset();
    p.position[0] = x;
    p.position[1] = y;
    p.position[2] = z;
    return p;
}

// spriteCoords picks the size storage: 0 for none, 1 for a single size, 2 for a width and height
// pair. Positions and colours are present in each case, because the routine tests read both back.
Core::vlSmartPointer<vlVertexArray> arrayOf(unsigned count, unsigned spriteCoords)
{
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasVertexColors(true);
    format.setPointSpriteCoordCount(static_cast<unsigned char>(spriteCoords));
    Core::vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    array->configure(format, count, 0, nullptr);
    return array;
}

TEST_F(Particles, ResetParticleIsZeroWithTheSecondCornerAtOne)
{
    vlParticle p;
    // Fills the record with 9 so that a field reset skipped would show. The cast treats vlParticle
    // as 31 consecutive floats, so a change to its layout must be carried into the counts 31, 29
    // and 27 used in these tests.
    std::fill(reinterpret_cast<float*>(&p), reinterpret_cast<float*>(&p) + 31, 9.0f);
    p.reset();
    const float* floats = reinterpret_cast<const float*>(&p);
    // Floats 0 to 28 must be zero. The two left over are textureCoord1, checked by name below.
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(floats[i], 0.0f) << i;
    EXPECT_EQ(p.textureCoord1[0], 1.0f);
    EXPECT_EQ(p.textureCoord1[1], 1.0f);
    vlParticle copy = p;
    EXPECT_EQ(copy.textureCoord1[1], 1.0f);
}

// The acceleration term is a * t * t, without a factor of one half. At t = 2, velocity 2 gives y =
// 2 * 2 = 4, and acceleration 1 gives z = 1 * 4 = 4 for the quadratic form, while the linear form
// ignores it and leaves z at 0.
TEST_F(Particles, LinearAndQuadraticPositionsAtTimeTwo)
{
    vlParticle p = particleAt(1, 0, 0);
    p.velocity[1] = 2;
    p.acceleration[2] = 1;
    Core::vlSmartPointer<vlVertexArray> array = arrayOf(1, 0);
    struct Row
    {
        Format::VL_GFX_PARTICLE_COORD position;
        Math::vlVec3f expected;
    } rows[] = {{Format::VL_GFX_PARTICLE_COORD_LINEAR, {1, 4, 0}},
                {Format::VL_GFX_PARTICLE_COORD_QUADRATIC, {1, 4, 4}}};
    Core::vlSmartPointer<Format> format(Format::_instantiateRef());
    for (const Row& row : rows)
    {
        format->setParticlePositionCoord(row.position);
        const int entry = vlParticleArray::updateTableEntry(*format, 0);
        // Must stop the test here: -1 means there is no table routine, and the cast to unsigned
        // below would turn it into a huge index.
        ASSERT_GE(entry, 0);
        vlParticleArray::updateRoutine(static_cast<unsigned>(entry))(
            2.0f, 1, 0, reinterpret_cast<const unsigned char*>(&p), sizeof(p), array.get(),
            nullptr);
        Math::vlVec3f at;
        array->getPosition(0, at);
        EXPECT_EQ(at, row.expected) << row.position;
    }
    // A constant position has no routine in the table, so the lookup answers -1 instead of an
    // entry.
    format->setParticlePositionCoord(Format::VL_GFX_PARTICLE_COORD_CONSTANT);
    EXPECT_EQ(vlParticleArray::updateTableEntry(*format, 0), -1) << "the general evaluation";
}

// Every entry of the routine table rewrites exactly what its position in the table says.
TEST_F(Particles, EachRoutineRewritesItsAttributes)
{
    std::vector<vlParticleArray::UpdateFunction> distinct;
    for (unsigned entry = 0; entry < vlParticleArray::kUpdateTableSize; ++entry)
    {
        // The entry number is a mixed-radix code: size pair (2), width (3), colour (3), then
        // position. Entry 23 gives pair 1, width 11 % 3 = 2, colour 3 % 3 = 0 and a quadratic
        // position. Reordering the table means changing these four lines with it.
        const unsigned pair = entry % 2;
        const unsigned width = (entry / 2) % 3;
        const unsigned colour = (entry / 6) % 3;
        const bool quadratic = entry >= 18;
        SCOPED_TRACE(entry);
        vlParticleArray::UpdateFunction routine = vlParticleArray::updateRoutine(entry);
        ASSERT_NE(routine, nullptr);
        // Entries may share a function, so each one is recorded once and the final count is of
        // functions, not of entries.
        if (std::find(distinct.begin(), distinct.end(), routine) == distinct.end())
            distinct.push_back(routine);

        // Particle 1 of 3 at t = 1: start 1, velocity 1, acceleration 1 everywhere.
        std::vector<vlParticle> block(3);
        for (vlParticle& p : block)
            std::fill(reinterpret_cast<float*>(&p), reinterpret_cast<float*>(&p) + 31, 0.0f);
        vlParticle& p = block[1];
        // Only particle 1 gets values; its neighbours stay zero, so reading the wrong record would
        // show. With 0.25 as start, velocity and acceleration, t = 1 gives 0.25 + 0.25 = 0.5 for
        // linear and 0.75 for quadratic. The last four floats, textureCoord1 among them, stay
        // zero.
        std::fill(reinterpret_cast<float*>(&p), reinterpret_cast<float*>(&p) + 27, 0.25f);
        Core::vlSmartPointer<vlVertexArray> array = arrayOf(3, pair == 1 ? 2 : 1);
        const unsigned sentinel = 0x11223344u;
        // Marks colours and positions with values no routine would produce from this block, so an
        // untouched attribute can be told from a rewritten one.
        for (unsigned v = 0; v < 3; ++v)
        {
            array->setColor(v, sentinel);
            array->setPosition(v, Math::vlVec3f(-9, -9, -9));
        }
        // The arguments after the time are the count and the first index: one particle, starting
        // at 1. The source pointer is the start of the block, so the routine itself applies the
        // index to both source and target.
        routine(1.0f, 1, 1, reinterpret_cast<const unsigned char*>(block.data()),
                sizeof(vlParticle), array.get(), nullptr);

        const float linear = 0.5f;
        const float full = 0.75f;
        Math::vlVec3f at;
        array->getPosition(1, at);
        EXPECT_FLOAT_EQ(at[0], quadratic ? full : linear);
        array->getPosition(0, at);
        EXPECT_EQ(at[0], -9.0f) << "only the particles asked for";
        // Colour kind 0 must leave the sentinel in place. The other kinds write white scaled by
        // 0.5 or 0.75, alpha included, since all four components start at 0.25.
        if (colour == 0)
            EXPECT_EQ(array->getColor(1), sentinel);
        else
            EXPECT_EQ(array->getColor(1), Math::vlVec4f(1, 1, 1, 1)
                                              .
                                              operator*(colour == 1 ? linear : full)
                                              .packColor(Math::VL_MATH_COLORSPACE_FORMAT_ABGR8888));
        if (pair == 1)
        {
            Math::vlVec2f size;
            array->getPointSpriteSize(1, size);
            // Width kind 0 expects 0, not the particle's own 0.25: the routine leaves the size
            // alone instead of copying the start value.
            const float expected = width == 0 ? 0.0f : (width == 1 ? linear : full);
            EXPECT_FLOAT_EQ(size[0], expected);
            EXPECT_FLOAT_EQ(size[1], expected);
        }
        else
        {
            EXPECT_FLOAT_EQ(array->getPointSpriteSize(1),
                            width == 0 ? 0.0f : (width == 1 ? linear : full));
        }
    }
    EXPECT_EQ(distinct.size(), 30u);
}

TEST_F(Particles, ParticlesBeyondTheCapacityAreRefused)
{
    Core::vlSmartPointer<vlParticleArray> particles(vlParticleArray::_instantiateRef());
    Core::vlSmartPointer<Format> format(Format::_instantiateRef());
    // Without a context configure reports 0, yet the capacity of 4 is set and the block can be
    // filled, which the rest of this test and the emitter fixture depend on.
    EXPECT_EQ(particles->configure(format.get(), 4, 0.0f, 1.0f, nullptr), 0u)
        << "no context: nothing to draw into";
    EXPECT_EQ(particles->getParticleCount(), 4u);
    vlParticle p = particleAt(1, 2, 3);
    EXPECT_EQ(particles->appendParticle(&p), 0);
    // Writing at index 3 raises the stored count from 1 to 4, although indices 1 and 2 were never
    // set. The array then counts as full, which is why the append below answers -1.
    EXPECT_TRUE(particles->setParticle(&p, 3));
    EXPECT_EQ(particles->getStoredCount(), 4u);
    EXPECT_FALSE(particles->setParticle(&p, 4));
    EXPECT_EQ(particles->appendParticle(&p), -1);
    EXPECT_EQ(particles->getStoredCount(), 4u);
    ASSERT_NE(particles->getEditableParticle(3), nullptr);
    EXPECT_EQ(particles->getEditableParticle(3)->position[2], 3.0f);
    // Index 4 equals the capacity and yields null, so callers must check the index or the pointer
    // before dereferencing.
    EXPECT_EQ(particles->getEditableParticle(4), nullptr);
}

// The emitters, from seed 1, against the formulas worked out here from the same sequence.
class Emitters : public GfxTest
{
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        particles_ = vlParticleArray::_instantiateRef();
        format_ = Format::_instantiateRef();
        particles_->configure(format_.get(), 50, 0.0f, 1.0f, nullptr);
        vlParticle p = particleAt(0, 0, 0);
        // Stores 10 of 50 particles, so an emitter has to handle both existing particles (0 to 9)
        // and ones it appends (10 to 49).
        for (int i = 0; i < 10; ++i)
            particles_->appendParticle(&p);
        helper_ = vlParticleArrayHelper::_instantiateRef();
        helper_->setParticleArray(particles_.get());
        CrtSrand(1);
    }
    void TearDown() override
    {
        // Drops the engine objects before the base TearDown; left to the members' destructors,
        // they would go only after it.
        helper_ = nullptr;
        particles_ = nullptr;
        format_ = nullptr;
        GfxTest::TearDown();
    }
    // One draw from the C runtime sequence, mapped to 0 to 1 with both ends possible. Each call
    // advances the shared generator, so the number and order of calls must match the emitter's.
    static float u() { return static_cast<float>(CrtRand() / 32767.0); }
    Math::vlVec3f position(unsigned i)
    {
        // Not checked for null: i must lie below the stored count, which holds for 0 to 49 once an
        // emitter has filled the array.
        const vlParticle* p = particles_->getEditableParticle(i);
        return {p->position[0], p->position[1], p->position[2]};
    }

    Core::vlSmartPointer<vlParticleArray> particles_;
    Core::vlSmartPointer<Format> format_;
    Core::vlSmartPointer<vlParticleArrayHelper> helper_;
};

TEST_F(Emitters, FillTheArrayToItsCapacity)
{
    helper_->setRandomScale(Math::vlVec4f(0, 0, 0, 0));
    helper_->setParticle(vlParticleArrayHelper::VL_GFX_PARTICLE_ARRAY_HELPER_POSITION,
                         Math::vlVec4f(1, 2, 3, 4));
    EXPECT_EQ(particles_->getStoredCount(), 50u);
    // The cuboid adds to the position already there: (1, 2, 3) + (1, 1, 1) = (2, 3, 4). The size
    // of 5 has no effect, because the random scale is still zero.
    helper_->setParticlePositionCuboid(Math::vlVec3f(1, 1, 1), Math::vlVec3f(5, 5, 5));
    // First and last of the particles stored beforehand, then first and last of the appended ones.
    for (unsigned i : {0u, 9u, 10u, 49u})
        EXPECT_EQ(position(i), Math::vlVec3f(2, 3, 4)) << i;
    const vlParticle* appended = particles_->getEditableParticle(30);
    EXPECT_EQ(appended->textureCoord1[0], 1.0f) << "appended particles are reset";
}

TEST_F(Emitters, CuboidAddsScaledRandomOffsets)
{
    helper_->setParticlePositionCuboid(Math::vlVec3f(1, 2, 3), Math::vlVec3f(10, 20, 30));
    // Rewinds to the seed SetUp used, so the loop replays the numbers the emitter consumed.
    CrtSrand(1);
    for (unsigned i = 0; i < 50; ++i)
    {
        // Separate declarators are evaluated left to right, which fixes the draw order. Calls to
        // u() placed directly in the constructor's argument list would have no guaranteed order.
        const float x = u(), y = u(), z = u();
        // The emitter draws four numbers per particle even for a position. Without this call each
        // later particle would be compared with shifted numbers.
        u(); // the w component
        EXPECT_EQ(position(i), Math::vlVec3f(x * 10 + 1, y * 20 + 2, z * 30 + 3)) << i;
    }
}

TEST_F(Emitters, GlobalRandomNumberScalesAllComponentsAlike)
{
    helper_->setRandomScale(Math::vlVec4f(1, 2, 3, 4));
    helper_->setGlobalRandomNumber(true);
    helper_->setParticle(vlParticleArrayHelper::VL_GFX_PARTICLE_ARRAY_HELPER_COLOR,
                         Math::vlVec4f(0, 0, 0, 0));
    CrtSrand(1);
    for (unsigned i = 0; i < 50; ++i)
    {
        // A single draw per particle instead of four, multiplied by each component's scale: r =
        // 0.5 gives 0.5 in the first component and 2 in the last.
        const float r = u();
        const float* c = particles_->getEditableParticle(i)->color;
        EXPECT_FLOAT_EQ(c[0], r);
        EXPECT_FLOAT_EQ(c[3], 4 * r);
    }
}

TEST_F(Emitters, SphereRadii)
{
    const Math::vlVec3f centre(1, 1, 1);
    // The x scale governs the radius: at 0 the particles sit on the surface at the full radius 2,
    // at 1 the radius becomes 2 * u().
    helper_->setRandomScale(Math::vlVec4f(0, 1, 1, 1));
    helper_->setParticlePositionSphere(centre, 2.0f);
    for (unsigned i = 0; i < 50; ++i)
        EXPECT_NEAR(position(i).distance(centre), 2.0f, 1e-5f) << i;

    CrtSrand(7);
    helper_->setRandomScale(Math::vlVec4f(1, 1, 1, 1));
    // Unlike the cuboid, the sphere replaces the position: the particles were already moved by the
    // first call, and the expected values below hold no trace of that.
    helper_->setParticlePositionSphere(centre, 2.0f);
    CrtSrand(7);
    for (unsigned i = 0; i < 50; ++i)
    {
        // Three draws per particle, in the order radius, theta, phi. For r = 2 and phi at 60
        // degrees, z = 1 and rho = sqrt(4 - 1), about 1.732.
        const float r = 2.0f * u();
        const float theta = u() * 6.2831855f;
        const float phi = u() * 6.2831855f;
        const float z = std::cos(phi) * r;
        // Rounding can make r * r - z * z slightly negative; the clamp keeps the square root from
        // giving NaN.
        const float rho = std::sqrt(std::fmax(r * r - z * z, 0.0f));
        const Math::vlVec3f expected(1 + std::cos(theta) * rho, 1 + std::sin(theta) * rho, 1 + z);
        EXPECT_NEAR(position(i).distance(expected), 0.0f, 1e-5f) << i;
        EXPECT_LE(position(i).distance(centre), 2.0f + 1e-5f);
    }
}

TEST_F(Emitters, ConeWithoutTurnStaysInOneHalfPlane)
{
    helper_->setRandomScale(Math::vlVec4f(0, 1, 1, 1));
    // Along z the orientation is the identity: every particle has y = 0 and x >= 0.
    helper_->setParticlePositionCone(Math::vlVec3f(0, 0, 0), Math::vlVec3f(0, 0, 1), 30.0f);
    CrtSrand(1);
    for (unsigned i = 0; i < 50; ++i)
    {
        // The turn around the axis is still drawn although its scale is 0, so its number has to be
        // skipped.
        u();
        const float h = u();
        const float alpha = static_cast<float>(u() * (30.0 * 0.017453292));
        // Equals h * tan(alpha), the distance from the axis at height h. With h = 0.5 and alpha at
        // 30 degrees it is about 0.289.
        const float rho =
            static_cast<float>(std::sin(alpha) * (double(h) / std::cos(double(alpha))));
        EXPECT_NEAR(position(i)[1], 0.0f, 1e-6f);
        EXPECT_NEAR(position(i)[0], rho, 1e-5f) << i;
        EXPECT_NEAR(position(i)[2], h, 1e-6f);
    }
}

TEST_F(Emitters, VelocitySphereLeavesParticlesOutsideTheRadius)
{
    helper_->setRandomScale(Math::vlVec4f(0, 0, 0, 0));
    vlParticle near = particleAt(1, 0, 0);
    vlParticle far = particleAt(5, 0, 0);
    particles_->setParticle(&near, 0);
    particles_->setParticle(&far, 1);
    // The speed is the radius minus the distance: the particle at 1 gets 3 - 1 = 2 along x, while
    // the one at 5 lies outside and keeps the zero velocity from reset.
    helper_->setParticleVelocitySphere(Math::vlVec3f(0, 0, 0), 3.0f);
    const float* inside = particles_->getEditableParticle(0)->velocity;
    EXPECT_FLOAT_EQ(inside[0], 2.0f) << "away from the centre by the radius left";
    const float* outside = particles_->getEditableParticle(1)->velocity;
    EXPECT_EQ(outside[0], 0.0f);
    EXPECT_EQ(particles_->getStoredCount(), 50u);
}

using PointSprites = GfxTest;

TEST_F(PointSprites, ConfigureGivesSpritesCornersAndPerSpriteStorage)
{
    Core::vlSmartPointer<vlPointSpriteExt> sprites(vlPointSpriteExt::_instantiateRef());
    Core::vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    vlVertexFormat positions;
    positions.setHasPositions(true);
    const unsigned bytes = sprites->configure(array.get(), positions, 10, 0);
    EXPECT_EQ(array->getCount(), 60u);
    EXPECT_EQ(array->getVertexFormat().getTextureCoordCount(), 1u);
    // Ten sprites take six vertices each. Beside the table that is 720 bytes of positions, 480 of
    // corner coordinates and 120 for one centre per sprite. The coordinate set is added by the
    // extension; the format passed in has none.
    EXPECT_EQ(bytes, vlVertexArray::kTableBytes + 60 * 12 + 60 * 8 + 10 * 12);
    for (unsigned sprite : {0u, 9u})
    {
        Math::vlVec2f corner;
        sprites->getTextureCoord(0, sprite, corner);
        EXPECT_EQ(corner, Math::vlVec2f(0, 0));
        sprites->getTextureCoord(1, sprite, corner);
        EXPECT_EQ(corner, Math::vlVec2f(1, 1));
        Math::vlVec2f lowerLeft;
        // Vertex 1 of a sprite is its lower left corner and vertex 4 its upper right, so v grows
        // downwards. For sprite 9 these are vertices 55 and 58.
        array->getTextureCoord(0, 6 * sprite + 1, lowerLeft);
        EXPECT_EQ(lowerLeft, Math::vlVec2f(0, 1));
        array->getTextureCoord(0, 6 * sprite + 4, lowerLeft);
        EXPECT_EQ(lowerLeft, Math::vlVec2f(1, 0));
    }
    sprites->setPosition(9, Math::vlVec3f(1, 2, 3));
    Math::vlVec3f centre;
    sprites->getPosition(9, centre);
    EXPECT_EQ(centre, Math::vlVec3f(1, 2, 3));
    sprites->setColor(2, 0xFF00FF00u);
    // Vertex 12 is the first of sprite 2. Setting a colour the format has no room for is ignored
    // and reads back as 0.
    EXPECT_EQ(array->getColor(12), 0u) << "no colours in the format";
    EXPECT_FALSE(sprites->isHardwareSpriteSupported(positions));

    Core::vlSmartPointer<vlVertexArray> sized(vlVertexArray::_instantiateRef());
    vlVertexFormat pairs = positions;
    pairs.setPointSpriteCoordCount(2);
    pairs.setHasVertexColors(true);
    const unsigned sizedBytes = sprites->configure(sized.get(), pairs, 4, 0);
    // 24 vertices of 24 bytes, plus 48 bytes of centres and 32 of size pairs, make 656 beside the
    // table. From this call on, the extension writes to the second array.
    EXPECT_EQ(sizedBytes, vlVertexArray::kTableBytes + 24 * (12 + 4 + 8) + 4 * 12 + 4 * 8)
        << "sizes are kept per sprite";
    sprites->setPointSpriteSize(3, Math::vlVec2f(4, 6));
    Math::vlVec2f size;
    sprites->getPointSpriteSize(3, size);
    EXPECT_EQ(size, Math::vlVec2f(4, 6));
    sprites->setColor(3, 0xFF00FF00u);
    // Sprite 3 owns vertices 18 to 23; vertex 17, the last of sprite 2, must stay untouched.
    for (unsigned v = 18; v < 24; ++v)
        EXPECT_EQ(sized->getColor(v), 0xFF00FF00u);
    EXPECT_EQ(sized->getColor(17), 0u);
    // Detaches the array while both objects are alive; the local pointer to it is destroyed before
    // the one to the extension.
    sprites->setVertexArray(nullptr);
}

TEST_F(PointSprites, CornersAroundTheCentre)
{
    Math::vlVec3f corners[6];
    // The two 1.0 arguments act as half extents, so the sprite spans -1 to 1 on both axes at the
    // centre's depth. The six corners form two triangles with the same winding, sharing the
    // diagonal from upper right to lower left.
    vlPointSpriteExt::spriteCorners(Math::vlVec3f(0, 0, -5), 1.0f, 1.0f, corners);
    const Math::vlVec3f expected[6] = {{-1, 1, -5}, {-1, -1, -5}, {1, 1, -5},
                                       {1, -1, -5}, {1, 1, -5},   {-1, -1, -5}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(corners[i], expected[i]) << i;
}

} // namespace
