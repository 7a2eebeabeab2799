/*
 * Checks the stacks a drawing base keeps while drawing descends into nested coordinates:
 * transformations with their inverses, the eye point and view direction, the geometry filters and
 * the clip planes. A pushed transformation must restate the eye, the direction and the active
 * filter in the new local coordinates, and its pop must bring back what lay below. A small
 * subclass opens the stack depths, and a filter made of a single number shows which
 * transformations reached it. Pushes and pops have to nest, since popping a transformation also
 * takes a filter off the filter stack.
 */
#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CGeomFilterCombined.h"
#include "geometry/CUnitVector3d.h"
#include "render/CDrawingBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace render_view_tests
{

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;
using orlend::geometry::IGeomFilter;
using orlend::render::CDrawingBase;

// A drawing base that shows its stack depths.
class DrawingBase : public CDrawingBase
{
public:
    using CDrawingBase::FilterDepth;
    using CDrawingBase::InverseDepth;
    using CDrawingBase::NormalDepth;
    using CDrawingBase::OriginDepth;
    using CDrawingBase::TransformDepth;
};

// A filter that passes points with x at or above its threshold; the transformations it is
// given move the threshold, so a test can see which one reached it.
class ThresholdFilter : public IGeomFilter
{
public:
    explicit ThresholdFilter(double threshold) : m_threshold(threshold) {}
    bool TestBox(const orlend::geometry::CBoundingBox3d&, bool& whollyInside) const override
    {
        // Never reports a box as wholly inside, so a caller cannot take from it that the points
        // within need no test.
        whollyInside = false;
        return true;
    }
    bool BoxMayPass(const orlend::geometry::CBoundingBox3d&) const override { return true; }
    bool TestSegment(const CPoint3d& a, const CPoint3d& b) const override
    {
        // The filter passes a half space, so a segment has a passing point exactly when one of its
        // ends passes.
        return TestPoint(a) || TestPoint(b);
    }
    bool TestPoint(const CPoint3d& p) const override { return p.x >= m_threshold; }
    std::unique_ptr<IGeomFilter> Clone() const override
    {
        // The copy starts from the current threshold, including earlier moves, and later moves of
        // either one leave the other alone.
        return std::make_unique<ThresholdFilter>(m_threshold);
    }
    void Transform(const CTransformation& t) override
    {
        // Moves the border point on the x axis and keeps only its x. That is exact for
        // translations, the only transformations these tests push over a filter; a turned border
        // could not be held in one number.
        m_threshold = (t * CPoint3d(m_threshold, 0.0, 0.0)).x;
    }
    const orlend::geometry::CPlane3d* GetPlane(int) const override { return nullptr; }
    double Threshold() const { return m_threshold; }

private:
    double m_threshold;
};

CTransformation Translation(double x, double y, double z)
{
    CTransformation t;
    t.SetToTranslation(CVector3d(x, y, z));
    return t;
}

CTransformation TurnAboutZ(double angle)
{
    CTransformation t;
    t.SetToRotation(CPoint3d(0.0, 0.0, 0.0), CUnitVector3d(CVector3d(0.0, 0.0, 1.0)), angle);
    return t;
}

// Points and vectors are separate types, hence two overloads. The tolerance leaves room for the
// rounding of rotations and inverses.
void ExpectNear(const CPoint3d& actual, const CPoint3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

void ExpectNear(const CVector3d& actual, const CVector3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

} // namespace

// A fresh base must answer usable values without any push or reset: identity transformations, the
// eye at the origin, a direction of unit length along z and a clip set that exists.
TEST(DrawingBaseTest, EmptyStacksAnswerTheDefaults)
{
    DrawingBase base;
    EXPECT_FALSE(base.HasTransform());
    EXPECT_TRUE(base.GetTransform().IsIdentity());
    EXPECT_TRUE(base.GetInverseTransform().IsIdentity());
    ExpectNear(base.GetOrigin(), CPoint3d(0.0, 0.0, 0.0));
    ExpectNear(base.GetNormal(), CVector3d(0.0, 0.0, 1.0));
    EXPECT_EQ(base.GetGeometryFilter(), nullptr);
    ASSERT_NE(base.GetClipSet(), nullptr);
    // Popping empty stacks changes nothing.
    base.PopTransform(false);
    base.PopGeometryFilter();
    base.RemoveClipPlane();
    EXPECT_EQ(base.TransformDepth(), 0u);
    EXPECT_EQ(base.FilterDepth(), 0u);
}

TEST(DrawingBaseTest, TwoPushesAndTwoPopsRestoreEveryStack)
{
    DrawingBase base;
    base.ResetOriginAndNormal(CPoint3d(1.0, 2.0, 3.0), CVector3d(0.0, 1.0, 0.0));
    base.PushTransform(Translation(5.0, 0.0, 0.0), false);
    base.PushTransform(TurnAboutZ(0.5), false);
    EXPECT_EQ(base.TransformDepth(), 2u);
    EXPECT_EQ(base.InverseDepth(), 2u);
    // The reset put one entry of its own on the origin and normal stacks, so two pushes make 3
    // there against 2 for the transformations, and 1 remains after the pops.
    EXPECT_EQ(base.OriginDepth(), 3u);
    EXPECT_EQ(base.NormalDepth(), 3u);
    base.PopTransform(false);
    base.PopTransform(false);
    EXPECT_EQ(base.TransformDepth(), 0u);
    EXPECT_EQ(base.InverseDepth(), 0u);
    EXPECT_EQ(base.OriginDepth(), 1u);
    EXPECT_EQ(base.NormalDepth(), 1u);
    EXPECT_TRUE(base.GetTransform().IsIdentity());
    ExpectNear(base.GetOrigin(), CPoint3d(1.0, 2.0, 3.0));
    ExpectNear(base.GetNormal(), CVector3d(0.0, 1.0, 0.0));
}

// The eye point and the view direction in nested local coordinates are those of the
// accumulated transformation's inverse, computed here independently of the stack.
TEST(DrawingBaseTest, OriginAndNormalFollowTheInverseOfTheAccumulatedTransformation)
{
    DrawingBase base;
    const CPoint3d eye(10.0, -4.0, 7.0);
    const CVector3d direction(1.0, 1.0, -1.0);
    base.ResetOriginAndNormal(eye, direction);

    // In a product the right-hand factor acts first, so this turns a point and then shifts it. The
    // same rule makes the accumulated transformation outer * inner * scaled, in the order of the
    // pushes.
    const CTransformation outer = Translation(3.0, 1.0, 0.0) * TurnAboutZ(0.7);
    const CTransformation inner = Translation(0.0, 2.0, -5.0) * TurnAboutZ(-1.9);
    // The uneven scaling changes the length of a direction, so the base has to normalize it again
    // after the push; without this factor a missing normalization would go unnoticed.
    const CTransformation scaled = CTransformation::Scaling(2.0, 1.0, 4.0);
    base.PushTransform(outer, false);
    base.PushTransform(inner, false);
    base.PushTransform(scaled, false);

    const CTransformation accumulated = outer * inner * scaled;
    ASSERT_TRUE(accumulated.IsInvertible());
    const CTransformation inverse = accumulated.Inverse();
    ExpectNear(base.GetOrigin(), inverse * eye);
    // The direction is a vector, so the translation part does not touch it, while the eye above is
    // a point and takes the whole inverse.
    CVector3d expected = inverse * direction;
    expected.Normalize();
    ExpectNear(base.GetNormal(), expected);
    EXPECT_NEAR(base.GetNormal().Length(), 1.0, 1e-12);

    // The inverse on the stack maps the accumulated transformation back.
    const CPoint3d p(1.5, -2.5, 0.25);
    // The round trip alone would also hold for a wrong transformation with its matching inverse,
    // so the next line compares the transformation itself with the product.
    ExpectNear(base.GetInverseTransform() * (base.GetTransform() * p), p);
    ExpectNear(base.GetTransform() * p, accumulated * p);
}

TEST(DrawingBaseTest, ResetKeepsOneUnitNormal)
{
    DrawingBase base;
    base.ResetOriginAndNormal(CPoint3d(0.0, 0.0, 0.0), CVector3d(0.0, 0.0, -8.0));
    // The second reset must replace the first entry and not stack on it. The length of (3, 0, 4)
    // is 5, which gives (0.6, 0, 0.8).
    base.ResetOriginAndNormal(CPoint3d(1.0, 1.0, 1.0), CVector3d(3.0, 0.0, 4.0));
    EXPECT_EQ(base.OriginDepth(), 1u);
    EXPECT_EQ(base.NormalDepth(), 1u);
    ExpectNear(base.GetNormal(), CVector3d(0.6, 0.0, 0.8));
}

TEST(DrawingBaseTest, PushedFilterOnAStackCombinesWithTheActiveOneAndPopRestoresIt)
{
    DrawingBase base;
    auto first = std::make_unique<ThresholdFilter>(1.0);
    // Ownership moves into the base with the push, so the plain pointer is kept only to tell
    // whether the very same object comes back.
    IGeomFilter* firstPointer = first.get();
    base.PushGeometryFilter(std::move(first));
    EXPECT_EQ(base.GetGeometryFilter(), firstPointer);

    base.PushGeometryFilter(std::make_unique<ThresholdFilter>(3.0));
    auto* combined = dynamic_cast<orlend::geometry::CGeomFilterCombined*>(base.GetGeometryFilter());
    ASSERT_NE(combined, nullptr);
    // x = 2 passes the threshold of 1 but not that of 3, so a combined filter must need both; x =
    // 4 passes both.
    EXPECT_FALSE(combined->TestPoint(CPoint3d(2.0, 0.0, 0.0)));
    EXPECT_TRUE(combined->TestPoint(CPoint3d(4.0, 0.0, 0.0)));

    base.PopGeometryFilter();
    // The pop must uncover the first filter itself, so combining may neither consume nor replace
    // it.
    EXPECT_EQ(base.GetGeometryFilter(), firstPointer);
    base.ClearGeometryFilters();
    EXPECT_EQ(base.GetGeometryFilter(), nullptr);
    EXPECT_EQ(base.FilterDepth(), 0u);
}

TEST(DrawingBaseTest, NullFilterHidesTheActiveOneUntilPopped)
{
    DrawingBase base;
    auto first = std::make_unique<ThresholdFilter>(1.0);
    IGeomFilter* firstPointer = first.get();
    base.PushGeometryFilter(std::move(first));
    // The null takes a place on the stack like any filter, which brings the depth to 2. Its own
    // pop then removes just that place and not the filter below.
    base.PushGeometryFilter(nullptr);
    EXPECT_EQ(base.GetGeometryFilter(), nullptr);
    EXPECT_EQ(base.FilterDepth(), 2u);
    base.PopGeometryFilter();
    EXPECT_EQ(base.GetGeometryFilter(), firstPointer);
}

// With no filter active a transformation push pushes none, yet its pop pops one: a filter
// pushed between the two goes with the pop.
TEST(DrawingBaseTest, PopTransformPopsAFilterThatItsPushDidNotPush)
{
    DrawingBase base;
    base.PushTransform(Translation(1.0, 0.0, 0.0), false);
    EXPECT_EQ(base.FilterDepth(), 0u);
    // A filter pushed inside a transformation therefore has to be popped before the transformation
    // is, or a later pop meant for it would take another one.
    base.PushGeometryFilter(std::make_unique<ThresholdFilter>(0.0));
    EXPECT_EQ(base.FilterDepth(), 1u);
    base.PopTransform(false);
    EXPECT_EQ(base.FilterDepth(), 0u);
    EXPECT_EQ(base.GetGeometryFilter(), nullptr);
}

TEST(DrawingBaseTest, TransformPushCarriesACopyOfTheFilterIntoLocalCoordinates)
{
    DrawingBase base;
    auto filter = std::make_unique<ThresholdFilter>(10.0);
    ThresholdFilter* original = filter.get();
    base.PushGeometryFilter(std::move(filter));
    base.PushTransform(Translation(4.0, 0.0, 0.0), false);
    base.PushTransform(Translation(1.0, 0.0, 0.0), false);
    // The local filter must have the type of the original, which a clone keeps, and be a different
    // object, because moving the original would spoil it for the outer coordinates.
    auto* local = dynamic_cast<ThresholdFilter*>(base.GetGeometryFilter());
    ASSERT_NE(local, nullptr);
    EXPECT_NE(local, original);
    // A world threshold of 10 lies at 5 in coordinates translated by 4 and then by 1.
    EXPECT_DOUBLE_EQ(local->Threshold(), 5.0);
    EXPECT_DOUBLE_EQ(original->Threshold(), 10.0);
    base.PopTransform(false);
    base.PopTransform(false);
    // Each of the two pops took off the copy that its push had added, which leaves the untouched
    // original on top.
    EXPECT_EQ(base.GetGeometryFilter(), original);
}

TEST(DrawingBaseTest, ClipSetTakesPlanesTransformationsAndTheSuspension)
{
    DrawingBase base;
    orlend::model::CSectionPlane plane;
    base.AddClipPlane(&plane);
    // The set is fetched once and read through all later calls, so pushes, pops and the suspension
    // must work on this same object.
    orlend::model::CSectionClipPlanes* clip = base.GetClipSet();
    ASSERT_EQ(clip->GetCount(), 1u);
    base.PushTransform(Translation(0.0, 0.0, 2.0), false);
    // The entry gains one plane for the pushed transformation and loses it with the pop; the plane
    // added without any transformation starts with none.
    EXPECT_EQ(clip->GetEntry(0).planes.size(), 1u);
    base.PopTransform(false);
    EXPECT_EQ(clip->GetEntry(0).planes.size(), 0u);
    base.SetClippingSuspended(true);
    EXPECT_TRUE(clip->IsSuspended());
    base.SetClippingSuspended(false);
    EXPECT_FALSE(clip->IsSuspended());
    // The base was given the address of a local plane, so it is removed here while the plane still
    // exists.
    base.RemoveClipPlane();
    EXPECT_TRUE(clip->IsEmpty());
}

} // namespace render_view_tests
