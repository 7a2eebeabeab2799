/*
 * Checks quaternions against rotations: conversion from and to axis and angle, conversion from and
 * to a matrix, spherical interpolation, and the interpolation of whole transformations.
 * Hand-computed cases pin signs and special branches, while seeded random samples cover general
 * rotations. Since q and -q describe the same rotation, the tests either state which sign they
 * expect or compare the effect on a point.
 */
#include "geometry/CQuaternion.h"
#include "geometry/CTransformation.h"
#include "tests/geometry/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace orlend::geometry
{
namespace
{

using testing::Near;

const CUnitVector3d kZ(0, 0, 1);
// Sine and cosine of 45 degrees, so (0, 0, kH, kH) is a quarter turn about z.
const double kH = std::sqrt(0.5);

::testing::AssertionResult QuaternionIs(const CQuaternion& q, double x, double y, double z,
                                        double w, double tolerance = 1e-4)
{
    // Compares component by component, so q and -q count as different and callers must expect the
    // right sign. The bounds are inclusive, which lets a tolerance of 0 demand exact equality, and
    // a NaN component fails.
    if (std::fabs(q.x - x) <= tolerance && std::fabs(q.y - y) <= tolerance &&
        std::fabs(q.z - z) <= tolerance && std::fabs(q.w - w) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

TEST(Quaternion, AxisAngleAndMatrix)
{
    const CQuaternion q = CQuaternion::FromAxisAngle(kPi / 2, kZ);
    // A quaternion stores the half angle: sin 45° and cos 45° are 0.70711, within the default 1e-4
    // of the four digits written here.
    EXPECT_TRUE(QuaternionIs(q, 0, 0, 0.7071, 0.7071));
    CTransformation t;
    q.ToRotation(t);
    // The flags have to follow the new matrix: a quarter turn is not the identity but is
    // orthonormal.
    EXPECT_FALSE(t.HasIdentityFlag());
    EXPECT_TRUE(t.HasOrthonormalFlag());
    EXPECT_TRUE(Near(t * CPoint3d(1, 0, 0), CPoint3d(0, 1, 0), 1e-12));
    CUnitVector3d axis;
    double angle = 0;
    q.ToAxisAngle(axis, angle);
    EXPECT_NEAR(angle, kPi / 2, 1e-12);
    EXPECT_TRUE(Near(axis, kZ, 1e-12));

    // A non-unit axis still gives a unit quaternion.
    EXPECT_NEAR(CQuaternion::FromAxisAngle(1.0, CVector3d(0, 0, 3)).Norm(), 1.0, 1e-15);

    // No rotation: the angle is 0 and the axis a unit vector, without dividing by zero.
    CQuaternion().ToAxisAngle(axis, angle);
    // The variable still holds the quarter turn from the earlier call, so this also shows that the
    // output is written.
    EXPECT_EQ(angle, 0.0);
    EXPECT_TRUE(axis.IsValid());
}

TEST(Quaternion, FromRotationBranches)
{
    // Tolerance 0: the identity must come out exactly, without rounding.
    EXPECT_TRUE(QuaternionIs(CQuaternion::FromRotation(CTransformation()), 0, 0, 0, 1, 0));
    // Half turns make the trace test fail; the largest diagonal element picks the branch.
    EXPECT_TRUE(QuaternionIs(CQuaternion::FromRotation(CTransformation::Scaling(1, -1, -1)), 1, 0,
                             0, 0, 1e-15));
    // Negating x and z is a half turn about y. The trace is -1 and w is 0, so y has to be found
    // from its own diagonal element.
    EXPECT_TRUE(QuaternionIs(CQuaternion::FromRotation(CTransformation::Scaling(-1, 1, -1)), 0, 1,
                             0, 0, 1e-15));
    EXPECT_TRUE(QuaternionIs(CQuaternion::FromRotation(CTransformation::Scaling(-1, -1, 1)), 0, 0,
                             1, 0, 1e-15));

    // A fixed seed repeats the same samples on each run, so a reported sample number can be
    // reproduced.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    std::uniform_real_distribution<double> angle(-kPi, kPi);
    for (int i = 0; i < 200; ++i)
    {
        const CTransformation r = CTransformation::Rotation(
            CPoint3d(), CUnitVector3d(coordinate(rng), coordinate(rng), coordinate(rng)),
            angle(rng));
        CTransformation back;
        CQuaternion::FromRotation(r).ToRotation(back);
        const CPoint3d p(1, 2, 3);
        // Compares where a point lands rather than the quaternions, since either sign is a correct
        // answer.
        EXPECT_TRUE(Near(back * p, r * p, 1e-9)) << "sample " << i;
    }
}

TEST(Quaternion, Slerp)
{
    const CQuaternion identity;
    const CQuaternion quarter(0, 0, kH, kH);
    // Halfway to a quarter turn is 45 degrees, with half angle 22.5: sine 0.3827, cosine 0.9239.
    EXPECT_TRUE(QuaternionIs(CQuaternion::Slerp(identity, quarter, 0.5), 0, 0, 0.3827, 0.9239));
    // q and -q: after the sign flip they are equal and the linear weights give q2.
    CQuaternion negated = quarter;
    negated.Negate();
    for (double t : {0.0, 0.3, 1.0})
    {
        // The first input is the one flipped, so the result has the sign of the second for each t.
        // At t = 0.3 the weights 0.7 and 0.3 add up to 1 times q2.
        EXPECT_TRUE(QuaternionIs(CQuaternion::Slerp(quarter, negated, t), 0, 0, -kH, -kH, 1e-15));
    }
}

TEST(QuaternionProperties, SlerpEndPointsAreTheInputRotations)
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> coordinate(-1, 1);
    std::uniform_real_distribution<double> angle(-kPi, kPi);
    for (int i = 0; i < 300; ++i)
    {
        // The random axes are not unit length; this leans on FromAxisAngle normalising them.
        const CQuaternion q1 = CQuaternion::FromAxisAngle(
            angle(rng), CVector3d(coordinate(rng), coordinate(rng), coordinate(rng)));
        const CQuaternion q2 = CQuaternion::FromAxisAngle(
            angle(rng), CVector3d(coordinate(rng), coordinate(rng), coordinate(rng)));
        const CQuaternion start = CQuaternion::Slerp(q1, q2, 0);
        const CQuaternion end = CQuaternion::Slerp(q1, q2, 1);
        // The start may be -q1 (shorter arc): the same rotation.
        const double sign = start.Dot(q1) < 0 ? -1 : 1;
        EXPECT_TRUE(QuaternionIs(start, sign * q1.x, sign * q1.y, sign * q1.z, sign * q1.w, 1e-12))
            << "sample " << i;
        // No sign correction here: the second input is never negated, so the end must match q2
        // itself.
        EXPECT_TRUE(QuaternionIs(end, q2.x, q2.y, q2.z, q2.w, 1e-12)) << "sample " << i;
        EXPECT_NEAR(CQuaternion::Slerp(q1, q2, 0.37).Norm(), 1.0, 1e-9) << "sample " << i;
    }
}

TEST(InterpolateTransformations, EndsAndMiddle)
{
    const CTransformation a;
    CTransformation b = CTransformation::Rotation(CPoint3d(), kZ, kPi / 2);
    // The right factor applies first: b rotates about the origin, then moves by 2 along x, taking
    // (1, 0, 0) to (2, 1, 0).
    b = CTransformation(CVector3d(2, 0, 0)) * b;
    const CTransformation nearStart = InterpolateTransformations(a, b, 0.0005);
    // At 0.0005 the result is still the start with its identity flag, not a slightly turned
    // matrix.
    EXPECT_TRUE(nearStart.HasIdentityFlag());
    const CTransformation nearEnd = InterpolateTransformations(a, b, 0.9995);
    double got[13];
    double want[13];
    nearEnd.GetValues(got);
    b.GetValues(want);
    for (int i = 0; i < 13; ++i)
    {
        // Exact comparison on purpose: this close to 1 the result is b itself, with no rounding
        // from interpolation.
        EXPECT_EQ(got[i], want[i]) << i;
    }

    const CTransformation middle = InterpolateTransformations(a, b, 0.5);
    // Translation and rotation are halved separately: 2 becomes 1 and 90 degrees becomes 45.
    const CTransformation expected =
        CTransformation(CVector3d(1, 0, 0)) * CTransformation::Rotation(CPoint3d(), kZ, kPi / 4);
    EXPECT_TRUE(middle == expected);
    EXPECT_TRUE(Near(middle * CPoint3d(1, 0, 0), expected * CPoint3d(1, 0, 0), 1e-12));

    // The identity flag is cleared even when b is the identity.
    const CTransformation toIdentity = InterpolateTransformations(b, CTransformation(), 0.5);
    EXPECT_FALSE(toIdentity.HasIdentityFlag());
    // The origin goes to (2, 0, 0) under b and stays put under the identity, so halfway it lands
    // at x = 1.
    EXPECT_TRUE(Near(toIdentity * CPoint3d(), CPoint3d(1, 0, 0), 1e-12));
}

} // namespace
} // namespace orlend::geometry
