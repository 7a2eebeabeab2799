/*
 * Checks CTransformation, an affine map held as a 3x3 matrix, a translation and a separate scale
 * factor, with two flags that record an identity and an orthonormal matrix. The first tests use
 * small hand-computed cases for construction, products, inversion, import of values, queries and
 * the mapping of planes, lines and boxes. The property tests at the end draw nested placements
 * from RandomTransformation and check relations between the results, such as a transformation
 * times its inverse. Near compares points and vectors within a tolerance, while EXPECT_EQ on a
 * number demands the exact value.
 */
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

TEST(Transformation, DefaultIsIdentity)
{
    const CTransformation t;
    EXPECT_TRUE(t.HasIdentityFlag());
    EXPECT_TRUE(t.HasOrthonormalFlag());
    EXPECT_TRUE(Near(t * CPoint3d(1, 2, 3), CPoint3d(1, 2, 3), 0));
    double m[16];
    t.ToMatrix4d(m);
    for (int i = 0; i < 16; ++i)
    {
        // The diagonal of a 4x4 matrix stored in one run sits at indices 0, 5, 10 and 15, hence
        // the multiples of 5.
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0) << i;
    }
}

TEST(Transformation, RotationScalingAndProducts)
{
    const CTransformation r = CTransformation::Rotation(CPoint3d(1, 0, 0), kZ, kPi / 2);
    EXPECT_FALSE(r.HasIdentityFlag());
    EXPECT_TRUE(r.HasOrthonormalFlag());
    // The offset from the centre (1, 0, 0) is (1, 0, 0); a quarter turn makes it (0, 1, 0), and
    // adding the centre back gives (1, 1, 0).
    EXPECT_TRUE(Near(r * CPoint3d(2, 0, 0), CPoint3d(1, 1, 0)));
    EXPECT_TRUE(Near(r * CPoint3d(1, 0, 5), CPoint3d(1, 0, 5)));

    // A uniform scale goes into the scale factor and not into the matrix, so the orthonormal flag,
    // which describes the matrix alone, holds even for a scale of 2.
    const CTransformation s = CTransformation::UniformScaling(2);
    EXPECT_TRUE(s.HasOrthonormalFlag());
    EXPECT_TRUE(Near(s * CPoint3d(1, 1, 1), CPoint3d(2, 2, 2)));
    const CTransformation inverse = s.Inverse();
    EXPECT_TRUE(Near(inverse * CPoint3d(2, 2, 2), CPoint3d(1, 1, 1)));
    EXPECT_EQ(inverse.GetScaleFactor(), 0.5);
    EXPECT_TRUE(inverse.IsMatrixIdentity());

    const CTransformation about = CTransformation::ScalingAbout(CPoint3d(1, 1, 1), 3);
    EXPECT_TRUE(Near(about * CPoint3d(1, 1, 1), CPoint3d(1, 1, 1)));
    EXPECT_TRUE(Near(about * CPoint3d(2, 1, 1), CPoint3d(4, 1, 1)));
    // Unequal factors have to go into the matrix, so the flag drops. The offset (1, 1, 1) from the
    // centre becomes (2, 3, 4), and the centre added back gives (3, 4, 5).
    const CTransformation about3 = CTransformation::ScalingAbout(CPoint3d(1, 1, 1), 2, 3, 4);
    EXPECT_TRUE(Near(about3 * CPoint3d(2, 2, 2), CPoint3d(3, 4, 5)));
    EXPECT_FALSE(about3.HasOrthonormalFlag());

    // The right factor acts first: (1, 0, 0) turns to (0, 1, 0) and then moves to (1, 1, 0). A
    // vector takes the turn but not the translation.
    const CTransformation moved =
        CTransformation(CVector3d(1, 0, 0)) * CTransformation::Rotation(CPoint3d(), kZ, kPi / 2);
    EXPECT_TRUE(Near(moved * CPoint3d(1, 0, 0), CPoint3d(1, 1, 0)));
    EXPECT_TRUE(Near(moved * CVector3d(1, 0, 0), CVector3d(0, 1, 0)));

    // An identity left factor copies the right one, flags included.
    const CTransformation copy = CTransformation() * CTransformation::Scaling(1, 2, 3);
    EXPECT_FALSE(copy.HasOrthonormalFlag());
    EXPECT_FALSE(copy.HasIdentityFlag());
    // An identity right factor takes no shortcut: the result loses the identity flag.
    EXPECT_FALSE((s * CTransformation()).HasIdentityFlag());
}

TEST(Transformation, SingularTransformationsStayUnchanged)
{
    // A zero z scale flattens space onto a plane, so no inverse exists. Invert then leaves the
    // object as it was, and InvertMatrix reports the failure by returning false.
    CTransformation flat = CTransformation::Scaling(1, 1, 0);
    EXPECT_FALSE(flat.IsInvertible());
    const CTransformation before = flat;
    flat.Invert();
    EXPECT_TRUE(flat == before);
    EXPECT_FALSE(flat.InvertMatrix());

    // The matrix is the identity here and only the scale factor is too small, so invertibility
    // depends on the factor as well. A plain reciprocal would have given 1e16.
    CTransformation tiny = CTransformation::UniformScaling(1e-16);
    EXPECT_FALSE(tiny.IsInvertible());
    tiny.Invert();
    EXPECT_EQ(tiny.GetScaleFactor(), 1e-16);
}

TEST(Transformation, SetSnapsNearIdentityAndRebuildsFlags)
{
    // Each value is close to its identity counterpart: 0.0005 in the matrix, 0.0009 in the
    // translation, 1.0002 as the scale. Set stores an exact identity for them, so the deviations
    // are gone and not merely covered by the flag.
    const double matrix[9] = {1, 0.0005, 0, 0, 1, 0, 0, 0, 1};
    const double nearZero[3] = {0.0009, 0, 0};
    CTransformation t;
    t.Set(matrix, nearZero, 1.0002);
    EXPECT_TRUE(t.HasIdentityFlag());
    EXPECT_TRUE(t.HasOrthonormalFlag());
    EXPECT_EQ(t.GetTranslation()[0], 0.0);
    EXPECT_EQ(t.GetScaleFactor(), 1.0);
    EXPECT_EQ(t.GetMatrix()[1], 0.0);

    // A translation of 0.002 is too large to snap, so the whole is no identity. The matrix still
    // snaps on its own, while translation and scale keep the exact values passed in.
    const double moved[3] = {0.002, 0, 0};
    t.Set(matrix, moved, 1.0002);
    EXPECT_FALSE(t.HasIdentityFlag());
    EXPECT_TRUE(t.HasOrthonormalFlag());
    EXPECT_EQ(t.GetTranslation()[0], 0.002);
    EXPECT_EQ(t.GetScaleFactor(), 1.0002);
    EXPECT_EQ(t.GetMatrix()[1], 0.0);

    // File order round trip: 13 values in, the same 13 out, flags computed.
    const CTransformation rotation = CTransformation::Rotation(CPoint3d(1, 2, 3), kZ, 0.3);
    double values[CTransformation::kValueCount];
    rotation.GetValues(values);
    CTransformation read;
    read.SetValues(values);
    EXPECT_TRUE(read == rotation);
    EXPECT_TRUE(read.HasOrthonormalFlag());
    EXPECT_FALSE(read.HasIdentityFlag());
    // Nine matrix entries, three of translation, then the scale. An entry of 0.5 is too large to
    // count as noise, so the shear is kept and the flag left from the rotation is cleared.
    const double sheared[13] = {1, 0.5, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    read.SetValues(sheared);
    EXPECT_FALSE(read.HasOrthonormalFlag());
    EXPECT_EQ(read.GetMatrix()[1], 0.5);
}

TEST(Transformation, SetOrthonormalisesNoisyRotations)
{
    CTransformation rotation = CTransformation::Rotation(CPoint3d(), CUnitVector3d(1, 2, 3), 1);
    double values[13];
    rotation.GetValues(values);
    // Entries 0 and 4 lie on the diagonal and belong to the x and y axes, so the noise spoils
    // those two and leaves the z axis as it was.
    values[0] += 0.0002;
    values[4] -= 0.0001;
    CTransformation read;
    read.SetValues(values);
    ASSERT_TRUE(read.HasOrthonormalFlag());
    const CVector3d x = read * CVector3d(1, 0, 0);
    const CVector3d y = read * CVector3d(0, 1, 0);
    const CVector3d z = read * CVector3d(0, 0, 1);
    EXPECT_NEAR(x.Length(), 1.0, 1e-14);
    EXPECT_NEAR(x.Dot(y), 0.0, 1e-14);
    EXPECT_NEAR(y.Dot(z), 0.0, 1e-14);
    // The z axis serves as the reference to which the others are adjusted: it has to match the
    // undisturbed rotation to 1e-14, far below the noise of about 1e-4.
    EXPECT_TRUE(Near(z, rotation * CVector3d(0, 0, 1), 1e-14));
}

// The axes constructors compute the orthonormal flag: a flag set on skewed axes would make
// the inverse a transpose of a matrix that is no rotation.
TEST(Transformation, AxesConstructorComputesOrthonormalFlag)
{
    const CTransformation frame(CVector3d(0, 1, 0), CVector3d(-1, 0, 0), CVector3d(0, 0, 1),
                                CPoint3d(5, 0, 0));
    EXPECT_TRUE(frame.HasOrthonormalFlag());
    EXPECT_FALSE(frame.HasIdentityFlag());

    const CTransformation skewed(CVector3d(2, 0, 0), CVector3d(1, 1, 0), CVector3d(0, 0, 3),
                                 CPoint3d(1, 2, 3));
    EXPECT_FALSE(skewed.HasOrthonormalFlag());
    // The skewed frame maps this point to (1, 2, 3) + 0.5 * (2, 0, 0) - 2 * (1, 1, 0) + 4 * (0, 0,
    // 3) = (0, 0, 15). A true inverse brings it back, a transpose would not.
    const CPoint3d p(0.5, -2, 4);
    EXPECT_TRUE(Near(skewed.Inverse() * (skewed * p), p, 1e-12));
    EXPECT_TRUE((skewed.Inverse() * skewed).IsIdentity());

    const CTransformation normalFrame(CPoint3d(1, 1, 1), CUnitVector3d(1, 1, 0));
    EXPECT_TRUE(normalFrame.HasOrthonormalFlag());
    EXPECT_TRUE(Near(normalFrame.ZAxis(), CUnitVector3d(1, 1, 0)));
    // A zero normal gives no direction to build a frame on, so the flag must stay off.
    const CTransformation zeroNormal(CPoint3d(1, 1, 1), CUnitVector3d(CVector3d()));
    EXPECT_FALSE(zeroNormal.HasOrthonormalFlag());
}

TEST(Transformation, Queries)
{
    const CTransformation r = CTransformation::Rotation(CPoint3d(), kZ, 0.7);
    EXPECT_NEAR(r.RotationAboutZ(), 0.7, 1e-12);
    const CTransformation back = CTransformation::Rotation(CPoint3d(), kZ, -0.7);
    // Angles are reported from 0 up to two pi, so a turn of -0.7 comes back as about 5.583.
    EXPECT_NEAR(back.RotationAboutZ(), kTwoPi - 0.7, 1e-12);
    EXPECT_TRUE(CTransformation::Scaling(-1, 1, 1).IsMirrored());
    EXPECT_FALSE(r.IsMirrored());
    EXPECT_TRUE(CTransformation::Scaling(2, 3, 4).HasPerpendicularAxes());
    EXPECT_DOUBLE_EQ(CTransformation::Scaling(2, 3, 4).Determinant(), 24.0);
    EXPECT_TRUE(Near(CTransformation::Scaling(2, 3, 4).GetScales(), CVector3d(2, 3, 4)));
    EXPECT_DOUBLE_EQ(CTransformation::UniformScaling(2).XScale(), 2.0);
    // SetToUniformScale replaces the whole transformation instead of multiplying it, so the
    // earlier translation must vanish.
    CTransformation scaledMove = CTransformation(CVector3d(1, 2, 3));
    scaledMove.SetToUniformScale(2);
    EXPECT_TRUE(Near(scaledMove.GetOrigin(), CPoint3d()));

    // Equality accepts differences below 0.001: 0.0009 passes, 0.0011 does not. It is therefore
    // not transitive: translations of 0, 0.0009 and 0.0018 are equal in neighbouring pairs, but
    // the first and last differ.
    CTransformation a(CVector3d(1, 0, 0));
    CTransformation b(CVector3d(1.0009, 0, 0));
    EXPECT_TRUE(a == b);
    b = CTransformation(CVector3d(1.0011, 0, 0));
    EXPECT_TRUE(a != b);
    // Exactly the tolerance apart is not equal; the flags are not compared.
    EXPECT_TRUE(CTransformation() != CTransformation(CVector3d(0, 0.001, 0)));
    EXPECT_TRUE(CTransformation() == CTransformation(CVector3d(0, 0, 0)));
    // IsIdentity compares values within the tolerance, while the flag tells only what was
    // recorded. This constructor does not snap a small translation, so the two answers differ.
    EXPECT_TRUE(CTransformation(CVector3d(0.0005, 0, 0)).IsIdentity());
    EXPECT_FALSE(CTransformation(CVector3d(0.0005, 0, 0)).HasIdentityFlag());
    double values[13] = {};
    values[12] = std::nan("");
    a.SetValues(values);
    EXPECT_FALSE(a.IsValid());
}

TEST(Transformation, Matrix4dRoundTrip)
{
    const CTransformation t =
        CTransformation::Rotation(CPoint3d(1, 2, 3), CUnitVector3d(1, 1, 1), 0.5) *
        CTransformation::UniformScaling(2);
    double m[16];
    t.ToMatrix4d(m);
    EXPECT_EQ(m[3], 0.0);
    // The scale factor 2 is written as its reciprocal in the homogeneous corner; dividing by 0.5
    // on use doubles the coordinates.
    EXPECT_EQ(m[15], 0.5);
    CTransformation back;
    back.SetFromMatrix4d(m);
    EXPECT_FALSE(back.HasOrthonormalFlag());
    const CPoint3d p(3, -1, 2);
    EXPECT_TRUE(Near(back * p, t * p, 1e-12));
    float f[16];
    t.ToMatrix4f(f);
    back.SetFromMatrix4f(f);
    EXPECT_TRUE(Near(back * p, t * p, 1e-5));
    back.SetFromRows(m, m + 4, m + 8, m + 12);
    EXPECT_TRUE(Near(back * p, t * p, 1e-12));
}

TEST(Transformation, MapsPlanesLinesAndBoxes)
{
    const CPlane3d z1(0, 0, 1, -1);
    // Both transformations double the coordinates, one through the scale factor and one through
    // the matrix, and both must take z = 1 to z = 2 with a unit normal.
    for (const CTransformation& t :
         {CTransformation::UniformScaling(2), CTransformation::Scaling(2, 2, 2)})
    {
        const CPlane3d mapped = t * z1;
        EXPECT_NEAR(mapped.c(), 1.0, 1e-15);
        EXPECT_NEAR(mapped.d(), -2.0, 1e-15);
    }
    CPlane3d raw = z1;
    // Without normalising, the coefficients depend on where the scale is held. The factor keeps
    // the normal and doubles the distance; the matrix halves the normal instead, and 0.5 z - 1 = 0
    // is still the plane z = 2.
    CTransformation::UniformScaling(2).TransformPlaneUnnormalized(raw);
    EXPECT_DOUBLE_EQ(raw.c(), 1.0);
    EXPECT_DOUBLE_EQ(raw.d(), -2.0);
    raw = z1;
    CTransformation::Scaling(2, 2, 2).TransformPlaneUnnormalized(raw);
    EXPECT_DOUBLE_EQ(raw.c(), 0.5);
    EXPECT_DOUBLE_EQ(raw.d(), -1.0);

    CBoundingBox3d box(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1));
    CTransformation::Rotation(CPoint3d(), kZ, kPi / 4).TransformBox(box);
    // Turned by 45 degrees, the unit square has its corners at (0, 0), (h, h), (-h, h) and (0,
    // 2h), with h about 0.707.
    const double h = std::sqrt(0.5);
    EXPECT_TRUE(Near(box.GetMin(), CPoint3d(-h, 0, 0), 1e-12));
    EXPECT_TRUE(Near(box.GetMax(), CPoint3d(h, 2 * h, 1), 1e-12));
    CBoundingBox3d empty;
    CTransformation::UniformScaling(3).TransformBox(empty);
    EXPECT_TRUE(empty.IsEmpty());
    // A negative factor swaps the ends of an interval: 1 to 2 becomes -2 to -1, so the new minimum
    // comes from the old maximum.
    CBoundingBox3d negative(CPoint3d(1, 1, 1), CPoint3d(2, 2, 2));
    CTransformation::UniformScaling(-1).TransformBox(negative);
    EXPECT_TRUE(Near(negative.GetMin(), CPoint3d(-2, -2, -2)));

    CLine3d line(CPoint3d(1, 0, 0), CUnitVector3d(0, 1, 0));
    // The line is changed in place, and the return value is the growth of lengths along it, which
    // the unit direction cannot carry.
    EXPECT_DOUBLE_EQ(CTransformation::UniformScaling(3).TransformLine(line), 3.0);
    EXPECT_TRUE(Near(line.GetPoint(), CPoint3d(3, 0, 0)));
    EXPECT_TRUE(Near(line.GetDirection(), CVector3d(0, 1, 0)));
    EXPECT_DOUBLE_EQ(CTransformation().TransformLine(line), 1.0);
    CLine3d own(CPoint3d(1, 0, 0), CUnitVector3d(0, 1, 0));
    const CTransformation r = CTransformation::Rotation(CPoint3d(2, 0, 0), kZ, 1.0);
    own.Transform(r);
    const CLine3d mapped = r * CLine3d(CPoint3d(1, 0, 0), CUnitVector3d(0, 1, 0));
    EXPECT_TRUE(Near(own.GetPoint(), mapped.GetPoint(), 1e-12));
    EXPECT_TRUE(Near(own.GetDirection(), mapped.GetDirection(), 1e-12));
    EXPECT_TRUE(Near(r.TransformUnitVector(CUnitVector3d(1, 0, 0)),
                     CVector3d(std::cos(1.0), std::sin(1.0), 0), 1e-12));
}

// Random placements built from rotations, scalings (uniform and per axis), translations
// and general axes, as components nest them.
CTransformation RandomTransformation(std::mt19937& rng)
{
    std::uniform_real_distribution<double> coordinate(-10, 10);
    std::uniform_real_distribution<double> angle(-kPi, kPi);
    std::uniform_real_distribution<double> scale(0.2, 5);
    std::uniform_int_distribution<int> kind(0, 4);
    CTransformation t;
    // Each step is multiplied on the left and so acts after the earlier ones. The point is drawn
    // even when the chosen kind ignores it.
    for (int i = 0; i < 3; ++i)
    {
        const CPoint3d point(coordinate(rng), coordinate(rng), coordinate(rng));
        switch (kind(rng))
        {
        case 0:
            t = CTransformation::Rotation(
                    point, CUnitVector3d(coordinate(rng), coordinate(rng), coordinate(rng)),
                    angle(rng)) *
                t;
            break;
        case 1:
            t = CTransformation::UniformScaling(scale(rng)) * t;
            break;
        case 2:
            // The minus sign mirrors z, so the property tests also meet negative determinants.
            t = CTransformation::ScalingAbout(point, scale(rng), scale(rng), -scale(rng)) * t;
            break;
        case 3:
            t = CTransformation(point - CPoint3d()) * t;
            break;
        default:
            t = CTransformation(CVector3d(scale(rng), coordinate(rng) / 10, 0),
                                CVector3d(0, scale(rng), coordinate(rng) / 10),
                                CVector3d(coordinate(rng) / 10, 0, scale(rng)), point) *
                t;
            break;
        }
    }
    return t;
}

TEST(TransformationProperties, InverseTimesTransformationIsIdentity)
{
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    for (int i = 0; i < 500; ++i)
    {
        const CTransformation t = RandomTransformation(rng);
        ASSERT_TRUE(t.IsInvertible());
        const CTransformation inverse = t.Inverse();
        // Both orders are checked, within the tolerance of IsIdentity; the point comparison below
        // is much tighter at 1e-8.
        EXPECT_TRUE((inverse * t).IsIdentity()) << "sample " << i;
        EXPECT_TRUE((t * inverse).IsIdentity()) << "sample " << i;
        const CPoint3d p(coordinate(rng), coordinate(rng), coordinate(rng));
        EXPECT_TRUE(Near(inverse * (t * p), p, 1e-8)) << "sample " << i;
    }
}

TEST(TransformationProperties, TransformedBoxContainsTransformedCorners)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> coordinate(-50, 50);
    std::uniform_real_distribution<double> fraction(0, 1);
    for (int i = 0; i < 500; ++i)
    {
        const CTransformation t = RandomTransformation(rng);
        CBoundingBox3d box;
        box.Add(CPoint3d(coordinate(rng), coordinate(rng), coordinate(rng)));
        box.Add(CPoint3d(coordinate(rng), coordinate(rng), coordinate(rng)));
        const CBoundingBox3d mapped = t * box;
        CBoundingBox3d corners;
        for (int c = 0; c < 8; ++c)
        {
            const CPoint3d corner = t * box.GetCorner(c);
            EXPECT_TRUE(mapped.Contains(corner)) << "sample " << i << " corner " << c;
            corners.Add(corner);
        }
        // For an affine map the box of the corners is the smallest one.
        EXPECT_TRUE(Near(mapped.GetMin(), corners.GetMin(), 1e-9)) << "sample " << i;
        EXPECT_TRUE(Near(mapped.GetMax(), corners.GetMax(), 1e-9)) << "sample " << i;
        CPoint3d inside;
        inside.Set(box.x.GetMin() + fraction(rng) * box.x.Length(),
                   box.y.GetMin() + fraction(rng) * box.y.Length(),
                   box.z.GetMin() + fraction(rng) * box.z.Length());
        // An affine map keeps a point of the box within the hull of the mapped corners, so the
        // mapped box has to contain it.
        EXPECT_TRUE(mapped.Contains(t * inside)) << "sample " << i;
    }
}

TEST(TransformationProperties, PlaneMapsWithItsPoints)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    for (int i = 0; i < 200; ++i)
    {
        const CTransformation t = RandomTransformation(rng);
        const CPoint3d a(coordinate(rng), coordinate(rng), coordinate(rng));
        const CPoint3d b(coordinate(rng), coordinate(rng), coordinate(rng));
        const CPoint3d c(coordinate(rng), coordinate(rng), coordinate(rng));
        // The plane is mapped by its coefficients and the points one by one. Turning the normal
        // like an ordinary vector would fail for skewed or unequally scaled draws, where a normal
        // needs the inverse transpose.
        const CPlane3d mapped = t * CPlane3d(a, b, c);
        for (const CPoint3d& p : {a, b, c})
        {
            EXPECT_NEAR(mapped.Evaluate(t * p), 0.0, 1e-8) << "sample " << i;
        }
    }
}

} // namespace
} // namespace orlend::geometry
