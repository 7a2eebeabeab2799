#pragma once

// Texture coordinates of model points on each side of a face: a projection takes a model
// point into the side's texture plane (x, y, height), and a 2D matrix takes the plane point
// (x, y, 1) to the texture coordinates (u, v, q), which a reader divides through by q.

#include "geometry/CPlane3d.h"
#include "geometry/CPoint2d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CTransformation2d.h"

namespace orlend::model
{

class CFace;
class CMaterial;
class CTexture;

class CFaceSideMapping
{
public:
    geometry::CTransformation GetProjection(bool front) const
    {
        return front ? frontProjection : backProjection;
    }
    geometry::CTransformation2d GetTextureMatrix(bool front) const
    {
        return front ? frontMatrix : backMatrix;
    }
    void Set(bool front, const geometry::CTransformation& projection,
             const geometry::CTransformation2d& matrix);

    geometry::CPoint3d GetUVQ(bool front, const geometry::CPoint3d& point) const;
    geometry::CPoint3d GetFrontUVQ(const geometry::CPoint3d& point) const
    {
        return GetUVQ(true, point);
    }
    geometry::CPoint3d GetBackUVQ(const geometry::CPoint3d& point) const
    {
        return GetUVQ(false, point);
    }
    geometry::CPoint2d GetUV(bool front, const geometry::CPoint3d& point) const;
    geometry::CPoint3d MapPlanePoint(bool front, double x, double y) const;
    geometry::CPoint2d MapPlanePoint2d(bool front, double x, double y) const;

    // The plane in (u, v, q) space that holds every mapped plane point of the side, worked
    // out on first use and kept.
    geometry::CPlane3d GetTextureSpacePlane(bool front) const;
    // The inverse mapping of a texture coordinate: the (u, v, q) point of that plane
    // above (u, v), or the origin when it cannot be found, and the plane point (x, y, 0)
    // it comes from.
    geometry::CPoint3d GetTextureSpacePoint(bool front, double u, double v) const;
    geometry::CPoint3d GetPlanePointFromUV(bool front, double u, double v) const;

    geometry::CTransformation frontProjection;
    geometry::CTransformation backProjection;
    geometry::CTransformation2d frontMatrix;
    geometry::CTransformation2d backMatrix;
    // Texture-space plane caches; all four values 0 until computed.
    mutable geometry::CPlane3d frontPlane = ZeroPlane();
    mutable geometry::CPlane3d backPlane = ZeroPlane();

private:
    static geometry::CPlane3d ZeroPlane()
    {
        geometry::CPlane3d plane;
        plane.SetCoefficients(0.0, 0.0, 0.0, 0.0);
        return plane;
    }
};

// Model points to the side's texture plane: the inverse of the face-plane frame, or of a
// frame along the projection direction of a projected, textured side.
geometry::CTransformation ComputeSideProjection(const CFace* face, bool front);
// Plane coordinates to texture coordinates for the side (see the definition for the
// fallbacks of a side without material or texture).
geometry::CTransformation2d ComputeSideTextureMatrix(const CFace* face,
                                                     const CMaterial* defaultMaterial, bool front);
// diag(1 / xScale, 1 / yScale, 1); the identity for no texture.
geometry::CTransformation2d GetTextureScaleMatrix(const CTexture* texture);

} // namespace orlend::model
