// Engine maths without OpenGL: the row-vector order, inverses, projections read back,
// rotations, colours, boxes, blending and matrix stacks.

#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLMath/vlVectorBlending.h"
#include "platform/engine/VLMath/vlVolume.h"
#include "platform/engine/VLUtils/vlHistogram.h"
#include "platform/engine/VLUtils/vlMatrixStack.h"
#include "tests/platform/engine/EngineTestSupport.h"

#include <random>

using namespace Vor::Math;
using Vor::Core::kFailure;
using Vor::Core::kSuccess;

namespace
{

// Float products of a few unit-sized terms stay within a few ulps of 1.
constexpr float kTolerance = 1e-5f;

// Returns the matrix by value so that the tests can write products as single expressions.
vlMatrix44f translation(float x, float y, float z)
{
    vlMatrix44f m;
    m.makeTranslation(x, y, z);
    return m;
}

vlMatrix44f rotation(float degrees, float x, float y, float z)
{
    vlMatrix44f m;
    m.makeRotation(degrees, x, y, z);
    return m;
}

TEST(RowVectorOrder, TranslationLiesInRowThreeAndAppliesToPointsOnly)
{
    vlMatrix44f t = translation(1, 2, 3);
    // A point is a row multiplied from the left, so the offsets sit in the last row: elements 12,
    // 13 and 14 of the sixteen.
    EXPECT_EQ(t.getValue()[12], 1.0f);
    EXPECT_EQ(t.getValue()[14], 3.0f);
    vlVec3f p;
    // A point counts as having a fourth component of 1 and picks up the translation row. A vector
    // counts as having 0 there, so the same matrix leaves it unchanged.
    p.transformPoint(vlVec3f(1, 1, 1), t);
    EXPECT_TRUE(p.almostEqual(vlVec3f(2, 3, 4), kTolerance));
    vlVec3f v;
    v.transformVector(vlVec3f(1, 1, 1), t);
    EXPECT_TRUE(v.almostEqual(vlVec3f(1, 1, 1), kTolerance));
}

TEST(RowVectorOrder, ProductAppliesTheLeftMatrixFirst)
{
    // Rotate a quarter turn about z, then move by (10, 0, 0): (1, 0, 0) -> (0, 1, 0) -> (10, 1, 0).
    vlMatrix44f product;
    product.multiply(rotation(90, 0, 0, 1), translation(10, 0, 0));
    vlVec3f p;
    p.transformPoint(vlVec3f(1, 0, 0), product);
    EXPECT_TRUE(p.almostEqual(vlVec3f(10, 1, 0), kTolerance));
    // The other order moves first: (11, 0, 0) turned to (0, 11, 0).
    vlMatrix44f other = translation(10, 0, 0) * rotation(90, 0, 0, 1);
    p.transformPoint(vlVec3f(1, 0, 0), other);
    EXPECT_TRUE(p.almostEqual(vlVec3f(0, 11, 0), kTolerance));

    vlMatrix44f pre = translation(10, 0, 0);
    // preMultiply puts its argument on the left, where it applies first, and postMultiply puts it
    // on the right. Starting from opposite factors, both arrive at rotation times translation.
    pre.preMultiply(rotation(90, 0, 0, 1));
    EXPECT_TRUE(pre.almostEqual(product, kTolerance));
    vlMatrix44f post = rotation(90, 0, 0, 1);
    post.postMultiply(translation(10, 0, 0));
    EXPECT_TRUE(post.almostEqual(product, kTolerance));
}

TEST(RowVectorOrder, Vec4TransformUsesAllFourComponents)
{
    vlMatrix44f m = translation(1, 2, 3);
    vlVec4f r;
    // The fourth component scales the translation: 1 + 2*1 = 3, 1 + 2*2 = 5, 1 + 2*3 = 7, and the
    // 2 itself is kept. transformVector takes it as 0 instead, and returns 0 there.
    r.transform(vlVec4f(1, 1, 1, 2), m);
    EXPECT_TRUE(r.almostEqual(vlVec4f(3, 5, 7, 2), kTolerance));
    r.transformVector(vlVec4f(1, 1, 1, 2), m);
    EXPECT_TRUE(r.almostEqual(vlVec4f(1, 1, 1, 0), kTolerance));
}

TEST(Inverse, RandomWellConditionedMatricesInvert)
{
    // The fixed seed repeats the same matrices from run to run, so a failing index can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    std::uniform_real_distribution<float> offset(-1000.0f, 1000.0f);
    // The range stays away from zero, because a zero scale would make the matrix singular.
    std::uniform_real_distribution<float> scale(0.1f, 10.0f);
    for (int i = 0; i < 50; ++i)
    {
        // C++ does not fix the order in which the arguments are evaluated, so compilers may assign
        // the drawn numbers to the axes differently. The check holds for any assignment.
        vlMatrix44f m = rotation(angle(random), 1, 2, 3) *
                        translation(offset(random), offset(random), offset(random));
        m.postScale(scale(random), scale(random), scale(random));
        vlMatrix44f inverse;
        ASSERT_EQ(inverse.invert(m), kSuccess);
        vlMatrix44f product = m * inverse;
        // Translations of 1000 and scales of 10 leave about 1e-4 of rounding.
        EXPECT_TRUE(product.almostEqual(vlMatrix44f(), 2e-3f)) << i;
    }
}

TEST(Inverse, SingularMatrixFailsAndStaysAsItWas)
{
    vlMatrix44f flat;
    // A zero scale in y flattens space and makes the determinant 0. The in-place form has to find
    // this out before it overwrites its own input.
    flat.makeScale(1, 0, 1);
    vlMatrix44f copy = flat;
    EXPECT_EQ(flat.invert(), kFailure);
    EXPECT_EQ(flat, copy);
    vlMatrix44f twin = translation(1, 2, 3);
    // Two equal rows also make the determinant 0, this time without a zero row. The target must
    // keep its earlier translation when inverting another matrix fails.
    twin.setRow(1, twin.getRow(0));
    vlMatrix44f target = translation(5, 5, 5);
    EXPECT_EQ(target.invert(twin), kFailure);
    EXPECT_EQ(target, translation(5, 5, 5));
    // Large translations do not make a good matrix look singular.
    vlMatrix44f far = translation(1e6f, -1e6f, 1e6f);
    EXPECT_EQ(far.invert(), kSuccess);
}

TEST(Inverse, TransposeAndAdjoint)
{
    vlMatrix44f m = rotation(30, 0, 1, 0) * translation(1, 2, 3);
    vlMatrix44f t;
    t.transpose(m);
    EXPECT_EQ(t(3, 0), m(0, 3));
    EXPECT_EQ(t(0, 3), m(3, 0));
    vlMatrix44f adj;
    adj.adjoint(m);
    // A matrix times its adjoint is the determinant times the identity. A rotation with a
    // translation has determinant 1, so the product here is the identity itself.
    vlMatrix44f product = m * adj;
    const float det = m.determinant();
    EXPECT_NEAR(det, 1.0f, kTolerance);
    EXPECT_TRUE(product.almostEqual(vlMatrix44f(), kTolerance * 10));
}

TEST(Projection, OrthographicParametersReadBack)
{
    vlMatrix44f ortho;
    ortho.makeOrthographicProjection(-320, 320, -240, 240, 0.5f, 100);
    float l, r, b, t, n, f;
    ASSERT_EQ(ortho.getFrustumParameters(l, r, b, t, n, f), kSuccess);
    EXPECT_NEAR(l, -320, 1e-3);
    EXPECT_NEAR(t, 240, 1e-3);
    EXPECT_NEAR(n, 0.5, 1e-4);
    EXPECT_NEAR(f, 100, 1e-3);
    vlMatrix44f zero;
    // A zero matrix describes no frustum, so the call must report failure. The outputs are not
    // looked at afterwards.
    zero.makeZero();
    EXPECT_EQ(zero.getFrustumParameters(l, r, b, t, n, f), kFailure);
}

TEST(Rotation, FromOneDirectionOntoAnother)
{
    // Includes lengths other than 1, opposite directions and equal directions. In the last two the
    // cross product is zero, so it cannot supply the rotation axis.
    const vlVec3f cases[][2] = {
        {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 2}, {0, 3, 0}},  {{1, 1, 0}, {-1, -1, 0}},
        {{0, 0, 1}, {0, 0, 5}}, {{1, 2, 3}, {-3, 1, 2}},
    };
    for (const auto& c : cases)
    {
        vlMatrix44f m;
        m.makeRotation(c[0], c[1]);
        vlVec3f turned;
        turned.transformVector(c[0], m);
        // A rotation keeps the length of its input, while the two directions may differ in length,
        // so both sides are normalized before comparing.
        vlVec3f want = c[1];
        want.normalize();
        turned.normalize();
        EXPECT_TRUE(turned.almostEqual(want, kTolerance));
        // Determinant 1 rules out a reflection, which could also carry a direction onto its
        // opposite.
        EXPECT_NEAR(m.determinant(), 1.0f, kTolerance);
    }
}

TEST(Colour, PackedRedInTheLowByte)
{
    // 0.5 * 255 = 127.5 becomes 128 (0x80) and 0.25 * 255 = 63.75 becomes 64 (0x40), so channels
    // are rounded, not cut off. The format names list the bytes from the highest down.
    vlVec4f colour(1.0f, 0.5f, 0.0f, 0.25f);
    EXPECT_EQ(colour.packColor(VL_MATH_COLORSPACE_FORMAT_ABGR8888), 0x400080FFu);
    EXPECT_EQ(colour.packColor(VL_MATH_COLORSPACE_FORMAT_ARGB8888), 0x40FF8000u);
    // Values above 1 pack as 255, and both negative values and NaN pack as 0.
    vlVec4f clamped(2.0f, -1.0f, std::nanf(""), 1.0f);
    EXPECT_EQ(clamped.packColor(VL_MATH_COLORSPACE_FORMAT_ABGR8888), 0xFF0000FFu);
    vlVec4f back;
    // Unpacking divides by 255, so the green that went in as 0.5 comes back as 128/255. Hence the
    // expected values are written as fractions.
    back.unpackColor(VL_MATH_COLORSPACE_FORMAT_ABGR8888, 0x400080FFu);
    EXPECT_TRUE(back.almostEqual(vlVec4f(1.0f, 128.0f / 255, 0.0f, 64.0f / 255), 1e-6f));
}

using Volumes = EngineTest;

TEST_F(Volumes, BoxStartsEmptyAndGrows)
{
    vlAABox* box = vlAABox::_instantiate();
    EXPECT_TRUE(box->isEmpty());
    // The first point becomes both corners. If the empty box counted as holding the origin, the
    // minimum would be (0, 0, 0).
    box->extendBy(vlVec3f(1, 2, 3));
    EXPECT_FALSE(box->isEmpty());
    EXPECT_EQ(box->getMin(), vlVec3f(1, 2, 3));
    // The box now runs from (-1, 2, 3) to (1, 4, 3). It has no depth in z, yet points in that
    // plane are inside, while y = 5 is above the maximum of 4.
    box->extendBy(vlVec3f(-1, 4, 3));
    EXPECT_TRUE(box->getCenter().almostEqual(vlVec3f(0, 3, 3), kTolerance));
    EXPECT_TRUE(box->contains(vlVec3f(0, 3, 3)));
    EXPECT_FALSE(box->contains(vlVec3f(0, 5, 3)));
    box->empty();
    EXPECT_TRUE(box->isEmpty());
    box->release();
}

TEST(Blending, WeightedSumOfPaletteTransforms)
{
    const vlMatrix44f palette[2] = {translation(1, 0, 0), translation(0, 2, 0)};
    const vlVec3f in[2] = {{0, 0, 0}, {1, 1, 1}};
    // Two weights and two indices belong to each point. The first takes half of each translation,
    // giving (0.5, 1, 0). The second takes all of palette entry 1, and its other index, 9, lies
    // outside the palette.
    const float weights[4] = {0.5f, 0.5f, 1.0f, 0.0f};
    const uint8_t indices[4] = {0, 1, 1, 9};
    vlVec3f out[2];
    vlVectorBlending::blendVectors(out, in, 2, weights, indices, 2, palette, 2, true);
    EXPECT_TRUE(out[0].almostEqual(vlVec3f(0.5f, 1.0f, 0), kTolerance));
    EXPECT_TRUE(out[1].almostEqual(vlVec3f(1, 3, 1), kTolerance)) << "index 9 is ignored";
    vlVectorBlending::blendVectors(out, in, 2, weights, indices, 2, palette, 2, false);
    EXPECT_TRUE(out[1].almostEqual(vlVec3f(1, 1, 1), kTolerance)) << "vectors ignore translation";
    // One index per point and no weights: the first point uses entry 1 and moves by (0, 2, 0).
    const uint8_t one[2] = {1, 0};
    vlVectorBlending::blendVectorsOneWeight(out, in, 2, one, palette, 2, true);
    EXPECT_TRUE(out[0].almostEqual(vlVec3f(0, 2, 0), kTolerance));
}

using MatrixStacks = EngineTest;

TEST_F(MatrixStacks, PushPopAndMultiplyOrders)
{
    Vor::Utils::vlMatrixStack* stack = Vor::Utils::vlMatrixStack::_instantiate();
    EXPECT_EQ(stack->getDepth(), 1u);
    EXPECT_EQ(stack->getTop(), vlMatrix44f());
    EXPECT_FALSE(stack->pop()) << "the last matrix stays";
    // load replaces the top matrix without adding a level, so this is the matrix the two pops
    // below must bring back.
    stack->load(translation(10, 0, 0));
    // Copies the top to a new level and multiplies there, with the argument on the left. The
    // loaded matrix below is untouched.
    stack->pushPreMultiply(rotation(90, 0, 0, 1));
    EXPECT_TRUE(
        stack->getTop().almostEqual(rotation(90, 0, 0, 1) * translation(10, 0, 0), kTolerance));
    stack->push();
    stack->postMultiply(translation(0, 0, 5));
    EXPECT_EQ(stack->getDepth(), 3u);
    EXPECT_TRUE(stack->getTop().almostEqual(
        rotation(90, 0, 0, 1) * translation(10, 0, 0) * translation(0, 0, 5), kTolerance));
    EXPECT_TRUE(stack->pop());
    EXPECT_TRUE(stack->pop());
    // Exact comparison is right here, because the matrix was stored and never recomputed.
    EXPECT_EQ(stack->getTop(), translation(10, 0, 0));
    stack->pushPostMultiply(translation(1, 1, 1));
    EXPECT_EQ(stack->getTop(), translation(11, 1, 1));
    stack->release();
}

TEST(Histogram, CountsSamples)
{
    // The histogram is an ordinary local object, so this test does without the fixture and a
    // started core.
    Vor::Utils::vlIntHistogram histogram;
    for (int v : {3, 1, 3, 3})
        histogram.addSample(v);
    EXPECT_EQ(histogram.getCount(3), 3u);
    // 2 lies between sampled values but was never added, so it must count as zero.
    EXPECT_EQ(histogram.getCount(2), 0u);
    EXPECT_EQ(histogram.getTotal(), 4u);
}

} // namespace
