#pragma once

// Conversions of the model's double-precision geometry and byte colours into the engine's
// single-precision values, and the keeping of node bounds when nodes are replaced.

#include "foundation/CColor.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLMath/vlVec4f.h"
#include "platform/engine/VLMath/vlVolume.h"

namespace Vor::Sg
{
class vlNode;
} // namespace Vor::Sg

namespace tarvio::graphics
{

// Each byte / 255, in the order red, green, blue, alpha.
Vor::Math::vlVec4f ColorToVec4f(const orlend::utils::CColor& color);
// Each value narrowed to float, in order.
Vor::Math::vlVec4f Vec4dToVec4f(double a, double b, double c, double d);
Vor::Math::vlVec3f PointToVec3f(const orlend::geometry::CPoint3d& point);
// Empties the engine box, then extends it by the box's minimum and maximum corners (an empty
// box gives the corners (1e30, 1e30, 1e30) and (-1e30, -1e30, -1e30)). A null box does
// nothing.
void BoxToAABox(const orlend::geometry::CBoundingBox3d& box, Vor::Math::vlAABox* out);
// The transformation's 16 floats in OpenGL order; a null matrix does nothing.
void ConvertTransformation(const orlend::geometry::CTransformation& transformation,
                           Vor::Math::vlMatrix44f* out);
// The reverse; a null transformation does nothing.
void MatrixToTransformation(const Vor::Math::vlMatrix44f& matrix,
                            orlend::geometry::CTransformation* out);
// The normal times the transpose of the matrix's adjoint (the inverse transpose up to the
// determinant), not normalised.
Vor::Math::vlVec3f TransformNormal(const Vor::Math::vlVec3f& normal,
                                   const Vor::Math::vlMatrix44f& matrix);
// The plane (a, b, c, d) under the matrix: its normal as TransformNormal, normalised, through
// its point nearest the origin placed by the matrix.
Vor::Math::vlVec4f TransformPlane(const Vor::Math::vlVec4f& plane,
                                  const Vor::Math::vlMatrix44f& matrix);
// Clears the bound of the node and of every node above it (nothing for null).
void InvalidateBoundsUpward(Vor::Sg::vlNode* node);
// Removes the node from each of its parents, last parent first, and appends the replacement
// (when given) as the last child of each of them; bounds above are cleared first.
void ReplaceNodeInParents(Vor::Sg::vlNode* node, Vor::Sg::vlNode* replacement);

} // namespace tarvio::graphics
