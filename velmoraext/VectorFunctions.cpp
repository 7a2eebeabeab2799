/*
 * Small stateless helpers that derive directions, projections and rotations from vectors and
 * row-vector matrices. The two rotation makers build a turn about the origin and share aboutCentre
 * to move it to another centre.
 */
#include "velmoraext/VectorFunctions.h"

#include "platform/engine/VLMath/vlScalar.h"

namespace Vor::tarvio
{

using Math::vlMatrix44f;
using Math::vlVec3f;

namespace
{

vlVec3f cross(const vlVec3f& a, const vlVec3f& b)
{
    vlVec3f c;
    c.cross(a, b);
    return c;
}

vlVec3f row(const vlMatrix44f& m, int index)
{
    return {m(index, 0), m(index, 1), m(index, 2)};
}

// T(-c) x R x T(c): move the centre to the origin, rotate, move it back.
vlMatrix44f aboutCentre(const vlMatrix44f& rotation, const vlVec3f& centre)
{
    // The tolerance applies to the squared length, so a centre within about 1e-6 of the origin
    // counts as the origin. Otherwise a half turn about z with centre (1, 0, 0) takes the origin
    // to (-1, 0, 0), then (1, 0, 0), then (2, 0, 0).
    if (Math::vlAlmostEqualf(centre.length2(), 0.0f, kVectorTolerance))
        return rotation;
    vlMatrix44f toOrigin;
    toOrigin.makeTranslation(-centre[0], -centre[1], -centre[2]);
    vlMatrix44f back;
    back.makeTranslation(centre);
    return toOrigin * rotation * back;
}

} // namespace

bool CoincidentVectors(const vlVec3f& a, const vlVec3f& b)
{
    // The cross product grows with both lengths as well as the sine of the angle; for unit vectors
    // the test passes up to about 1e-6 radians.
    return Math::vlAlmostEqualf(cross(a, b).length2(), 0.0f, kVectorTolerance);
}

int GetDominantIndex(const vlVec3f& v)
{
    const float x = Math::vlAbsf(v[0]);
    const float y = Math::vlAbsf(v[1]);
    const float z = Math::vlAbsf(v[2]);
    // Strict comparisons send ties upward: (3, -5, 5) gives 2, and (4, 4, 1) gives 1.
    if (y < x)
        return z < x ? 0 : 2;
    return z < y ? 1 : 2;
}

vlVec3f ProjectVectorOnPlane(const vlVec3f& v, const vlVec3f& normal)
{
    // With normal (0, 0, 1) and v = (1, 2, 3) the inner product is (-2, 1, 0) and the result (1,
    // 2, 0). A normal of length 2 would scale the result by 4.
    return cross(cross(normal, v), normal);
}

vlVec3f ModelSpaceOriginInEyeSpace(const vlMatrix44f& m)
{
    return row(m, 3);
}

vlVec3f ModelSpaceAxisInEyeSpace(CoordinateAxis axis, const vlMatrix44f& m)
{
    vlVec3f direction = row(m, static_cast<int>(axis));
    direction.normalize();
    return direction;
}

vlVec3f ViewDirectionInWorldSpace(const vlMatrix44f& m)
{
    vlVec3f direction = row(m, 2);
    direction.normalize();
    // In an eye-to-world matrix row 2 is the eye's z axis, and the eye looks down the negative
    // one; the identity gives (0, 0, -1).
    direction.negate();
    return direction;
}

vlMatrix44f MakeRotationMatrixByAngle(float radians, const vlVec3f& axis, const vlVec3f& centre)
{
    vlMatrix44f rotation;
    rotation.makeRotationRadians(radians, axis);
    return aboutCentre(rotation, centre);
}

vlMatrix44f MakeRotationMatrixByAxes(const vlVec3f& from, const vlVec3f& to, const vlVec3f& centre)
{
    vlMatrix44f rotation;
    rotation.makeRotation(from, to);
    return aboutCentre(rotation, centre);
}

} // namespace Vor::tarvio
