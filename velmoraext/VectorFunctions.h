#pragma once

// Vector and matrix helpers of the viewer's scene code, on the engine's float vectors and
// row-vector matrices (a point is transformed as point x matrix; row 3 holds the
// translation). Zero tests use the tolerance kVectorTolerance.

#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "velmoraext/VelmoraExtExport.h"

namespace Vor::tarvio
{

// A model axis; the value is the matrix row that holds it.
enum CoordinateAxis
{
    X_AXIS = 0,
    Y_AXIS = 1,
    Z_AXIS = 2
};

// Tolerance of the zero tests below (squared lengths).
constexpr float kVectorTolerance = 1e-12f;

// True when the vectors are parallel or opposite, or one of them is zero.
VL_VELMORAEXT_API bool CoincidentVectors(const Math::vlVec3f& a, const Math::vlVec3f& b);
// The index of the component of largest magnitude; ties go to the higher index.
VL_VELMORAEXT_API int GetDominantIndex(const Math::vlVec3f& v);
// (n x v) x n: for a unit normal, the part of v that lies in the plane.
VL_VELMORAEXT_API Math::vlVec3f ProjectVectorOnPlane(const Math::vlVec3f& v,
                                                     const Math::vlVec3f& normal);
// Row 3 of the matrix: where the model origin lies after it.
VL_VELMORAEXT_API Math::vlVec3f ModelSpaceOriginInEyeSpace(const Math::vlMatrix44f& m);
// Row `axis` of the matrix, normalised: the direction of that model axis after it.
VL_VELMORAEXT_API Math::vlVec3f ModelSpaceAxisInEyeSpace(CoordinateAxis axis,
                                                         const Math::vlMatrix44f& m);
// Row 2 of the matrix, normalised and negated.
VL_VELMORAEXT_API Math::vlVec3f ViewDirectionInWorldSpace(const Math::vlMatrix44f& m);
// The rotation by `radians` about `axis` through `centre`.
VL_VELMORAEXT_API Math::vlMatrix44f
MakeRotationMatrixByAngle(float radians, const Math::vlVec3f& axis, const Math::vlVec3f& centre);
// The rotation turning `from` onto `to` (the engine's rotation between two directions)
// through `centre`.
VL_VELMORAEXT_API Math::vlMatrix44f MakeRotationMatrixByAxes(const Math::vlVec3f& from,
                                                             const Math::vlVec3f& to,
                                                             const Math::vlVec3f& centre);

} // namespace Vor::tarvio
