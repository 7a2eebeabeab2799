// The ray attribute drawn on a recording render context that answers the test's model-view
// and projection: the points it leaves in its vertex array, read back in clip space, for the
// cases of a ray beside the view, to the far plane, inside the depth range, from the eye and
// along the viewing direction.

#include "velmoraext/Ray.h"

#include "platform/engine/VLCore/vlArkRegister.h"
#include "tests/velmoraext/Projections.h"
#include "tests/velmoraext/VelmoraTestSupport.h"

#include <cfloat>

using namespace Vor;
using namespace Vor::tarvio;
using Math::vlMatrix44f;
using Math::vlVec3f;
using Math::vlVec4f;

namespace velmoraext_test
{

// The recording context answering the test's matrices.
class MatrixContext : public Gfx::test::RecordingVisualContext
{
    // Goes together with the VL_IMPLEMENT_ENGINE_CLASS entry below, whose second argument has to
    // name the same base class as the C++ declaration.
    VL_ENGINE_CLASS(MatrixContext)

    using Gfx::test::RecordingVisualContext::getMatrix;
    // Every stack other than the model-view answers the projection. The using declaration above
    // keeps the base's other getMatrix overloads visible, which this override would otherwise
    // hide.
    void getMatrix(Gfx::VL_GFX_MATRIX_STACK stack, vlMatrix44f& matrix) const override
    {
        matrix = stack == Gfx::VL_GFX_MATRIX_STACK_MODELVIEW ? modelView : projection;
    }

    vlMatrix44f modelView;
    vlMatrix44f projection;
};

// A ray with its protected operations open to the test.
class OpenRay : public Ray
{
    VL_ENGINE_CLASS(OpenRay)

    using Ray::UpdateVertexArray;
};

VL_IMPLEMENT_ENGINE_CLASS(MatrixContext, Gfx::test::RecordingVisualContext, Core::vlNoLibraryInit,
                          nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(OpenRay, Ray, Core::vlNoLibraryInit, nullptr, nullptr, nullptr)

} // namespace velmoraext_test

namespace
{

using velmoraext_test::MatrixContext;

// Each draw makes a new ray and keeps it in ray_, so a test can look at the primitive and the
// model-space points after the call.
class RayTest : public VelmoraTest
{
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        matrices_ = MatrixContext::_instantiateRef();
    }
    void TearDown() override
    {
        // The fixture object outlives TearDown, so both references are dropped here, before the
        // base class takes down what SetUp prepared.
        matrices_ = nullptr;
        ray_ = nullptr;
        VelmoraTest::TearDown();
    }

    // Draws the ray under the matrices; the points it left, in clip space.
    std::vector<vlVec4f> draw(const vlVec3f& start, const vlVec3f& direction,
                              const vlMatrix44f& modelView, const vlMatrix44f& projection)
    {
        // The matrices go in before apply, because the ray asks the context for them while it
        // draws.
        matrices_->modelView = modelView;
        matrices_->projection = projection;
        ray_ = Ray::_instantiateRef();
        EXPECT_TRUE(ray_->Init(start, direction));
        ray_->apply(matrices_);
        std::vector<vlVec4f> points;
        // With no primitive there is no strip 0 whose length could be read, so an undrawn ray
        // gives an empty vector.
        if (ray_->getPrimitiveCount() == 0)
            return points;
        EXPECT_EQ(ray_->getPrimitiveType(), Gfx::VL_GFX_DRAW_LINE_STRIP);
        // Row vectors multiply from the left, so the model-view comes first. The points keep their
        // w undivided; a test that wants depth divides [2] by [3].
        const vlMatrix44f toClip = modelView * projection;
        for (unsigned i = 0; i < ray_->getPrimitiveLength(0); ++i)
        {
            vlVec3f p;
            ray_->getVertexArray()->getPosition(i, p);
            vlVec4f clip;
            clip.transform(vlVec4f(p, 1), toClip);
            points.push_back(clip);
        }
        return points;
    }
    // The same vertices without the transform. It reads strip 0 of ray_, so call it only after a
    // draw that left points.
    std::vector<vlVec3f> modelPoints() const
    {
        std::vector<vlVec3f> points;
        for (unsigned i = 0; i < ray_->getPrimitiveLength(0); ++i)
        {
            vlVec3f p;
            ray_->getVertexArray()->getPosition(i, p);
            points.push_back(p);
        }
        return points;
    }

    Core::vlSmartPointer<MatrixContext> matrices_;
    Core::vlSmartPointer<Ray> ray_;
};

// The near plane is at 1 with half-width 1, so the view reaches |x| = depth: at z = -5 it spans x
// from -5 to 5.
const vlMatrix44f kPerspective = velmoraext_test::frustum(-1, 1, -1, 1, 1, 100);
// Near is -10, so the origin lies inside the depth range and a ray can start at the eye itself.
const vlMatrix44f kOrtho = velmoraext_test::ortho(-1, 1, -1, 1, -10, 10);

TEST_F(RayTest, BesideTheViewVolumeNothingIsDrawn)
{
    // Start and direction both lie beyond the right side plane.
    EXPECT_TRUE(draw({20, 0, -5}, {2, 0, -1}, {}, kPerspective).empty());
    EXPECT_EQ(ray_->getPrimitiveCount(), 0u);
}

// The direction as a point at infinity projects to z / w = 101 / 99, about 1.02, which lies beyond
// the far limit of 0.9999. The ray is therefore cut there, while the start, at a depth of about
// 0.62, stays.
TEST_F(RayTest, ARayToInfinityEndsOnTheFarPlane)
{
    const std::vector<vlVec4f> points = draw({0, 0, -5}, {0.1f, 0, -1}, {}, kPerspective);
    ASSERT_EQ(points.size(), 3u) << "start, the far-plane crossing and the end";
    EXPECT_NEAR(points.back()[2] / points.back()[3], 0.9999f, 1e-4f);
    EXPECT_NEAR(points[1][2] / points[1][3], 0.9999f, 1e-4f);
    // The start is where it was.
    EXPECT_NEAR(modelPoints()[0][2], -5.0f, 1e-3f);
    EXPECT_NEAR(modelPoints()[0][0], 0.0f, 1e-4f);
}

TEST_F(RayTest, ARayWhollyInsideTheDepthRangeIsTwoUnclampedPoints)
{
    // It leaves the view through the right side plane (x = -z at depth 5).
    const std::vector<vlVec4f> points = draw({0, 0, -5}, {1, 0, 0}, {}, kPerspective);
    // Taking the direction as an end with w = 0, the distances to x <= w are 5 at the start and -1
    // at the end, so t = 5/6. The blend (5/6, 0, -5/6, 1/6) divides to (5, 0, -5). Depth is the
    // same all along, so no extra point appears.
    ASSERT_EQ(points.size(), 2u);
    const std::vector<vlVec3f> model = modelPoints();
    EXPECT_NEAR(model[0][0], 0.0f, 1e-4f);
    EXPECT_NEAR(model[1][0], 5.0f, 1e-3f);
    EXPECT_NEAR(model[1][2], -5.0f, 1e-3f);
}

TEST_F(RayTest, ARayFromTheEyeStartsJustAheadOfIt)
{
    const std::vector<vlVec4f> points = draw({0, 0, 0}, {1, 0, 0}, {}, kOrtho);
    ASSERT_EQ(points.size(), 2u);
    // The start is moved 0.0001 along the direction; the tolerance of 1e-6 is tight enough to tell
    // that from a start left at 0. The other end is the right side plane at x = 1.
    EXPECT_NEAR(modelPoints()[0][0], 0.0001f, 1e-6f);
    EXPECT_NEAR(modelPoints()[1][0], 1.0f, 1e-5f);
}

// The end projects to x = y = w = 0, which lies on all four side planes, so clipping does not
// shorten the ray and the end cannot be divided by w.
TEST_F(RayTest, ARayWhoseEndHasNoProjectionDrawsNothing)
{
    // Along the viewing direction of a parallel projection: the end's w is 0.
    EXPECT_TRUE(draw({0, 0, 0}, {0, 0, -1}, {}, kOrtho).empty());
}

TEST_F(RayTest, ACameraMoveMovesTheEnds)
{
    // The origin is now 20 in front of the camera, inside the depth range. The turned direction
    // stays within the side planes, since sin 0.3 is less than cos 0.3, so the ray again ends at
    // the far limit.
    const vlMatrix44f view = velmoraext_test::orbitView(0.3f, 20);
    const std::vector<vlVec4f> points = draw({0, 0, 0}, {0, 0, -1}, view, kPerspective);
    ASSERT_GE(points.size(), 2u);
    EXPECT_NEAR(points.back()[2] / points.back()[3], 0.9999f, 1e-4f);
    for (const vlVec4f& p : points)
    {
        // The factor leaves room for rounding in points that lie on a side plane.
        EXPECT_LE(std::fabs(p[0]), p[3] * 1.0001f);
        EXPECT_LE(std::fabs(p[1]), p[3] * 1.0001f);
    }
}

// A second Init replaces start and direction but keeps the vertex array. The bound starts at the
// start point and reaches FLT_MAX along x, where the direction is positive; y, with a direction of
// 0, stays at 5.
TEST_F(RayTest, InitMakesFourPositionsOnceAndTheBoundReachesFar)
{
    ray_ = Ray::_instantiateRef();
    ASSERT_TRUE(ray_->Init({1, 2, 3}, {0, 0, -1}));
    Gfx::vlVertexArray* array = ray_->getVertexArray();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->getCount(), 4u);
    ASSERT_TRUE(ray_->Init({4, 5, 6}, {1, 0, 0}));
    EXPECT_EQ(ray_->getVertexArray(), array) << "the array is made once";
    EXPECT_EQ(ray_->start(), vlVec3f(4, 5, 6));
    EXPECT_EQ(ray_->direction(), vlVec3f(1, 0, 0));
    vlVec3f min, max;
    ray_->computeBound(&min, &max);
    EXPECT_EQ(min, vlVec3f(4, 5, 6));
    EXPECT_EQ(max[0], FLT_MAX);
    EXPECT_EQ(max[1], 5.0f);
}

// Calls the protected step directly, without a context. One point and five points are both
// refused, the array holding four positions; two are accepted and become one strip of length 2.
TEST_F(RayTest, UpdateVertexArrayNeedsTwoPoints)
{
    Core::vlSmartPointer<velmoraext_test::OpenRay> ray =
        velmoraext_test::OpenRay::_instantiateRef();
    ASSERT_TRUE(ray->Init({0, 0, 0}, {1, 0, 0}));
    const vlVec4f points[5] = {{1, 2, 3, 1}, {4, 5, 6, 1}, {}, {}, {}};
    EXPECT_FALSE(ray->UpdateVertexArray(points, 1));
    EXPECT_EQ(ray->getPrimitiveCount(), 0u);
    EXPECT_FALSE(ray->UpdateVertexArray(points, 5)) << "more points than the array holds";
    EXPECT_TRUE(ray->UpdateVertexArray(points, 2));
    EXPECT_EQ(ray->getPrimitiveLength(0), 2u);
    vlVec3f p;
    ray->getVertexArray()->getPosition(1, p);
    EXPECT_EQ(p, vlVec3f(4, 5, 6));
}

TEST_F(RayTest, ThePolytopesExistOnceTheClassIsRegistered)
{
    Ray::arkRegister();
    ASSERT_NE(Ray::side_planes_, nullptr);
    ASSERT_NE(Ray::near_far_planes_, nullptr);
    EXPECT_EQ(Ray::side_planes_->getPlaneCount(), 4);
    EXPECT_EQ(Ray::near_far_planes_->getPlaneCount(), 2);
    // A point is inside when 0.9999 * w - z is not negative. At z = w the result is -0.0001 * w,
    // so the limit lies slightly before the true far plane.
    EXPECT_EQ(Ray::near_far_planes_->getPlane(1), vlVec4f(0, 0, -1, 0.9999f));
}

} // namespace
