/*
 * Converts points between a face and the texture coordinates of either of its sides. Going
 * forward, the side's projection brings a model point into the texture plane, MapPlanePoint
 * applies the side's matrix to (x, y, 1), and the 2D variants then divide by q. Going back, a
 * texture coordinate is lifted onto the cached texture-space plane and sent through the inverse
 * matrix. The free functions at the end derive a side's projection and matrix from its face and
 * materials, ready to be passed to Set.
 */
#include "operations/CFaceSideMapping.h"

#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "geometry/CLine3d.h"
#include "kernel/CFace.h"
#include "kernel/CFaceTextureCoords.h"

namespace orlend::model
{

namespace
{

CMaterial* SideMaterial(const CFace& face, bool front)
{
    return front ? face.GetMaterial() : face.GetBackMaterial();
}

const TextureSide* SideCoords(const CFace& face, bool front)
{
    const CFaceTextureCoords* coords = face.GetTextureCoords();
    // Null for a face without texture coordinates, so callers test the result before reading its
    // flags.
    return coords != nullptr ? &coords->GetSide(front) : nullptr;
}

} // namespace

void CFaceSideMapping::Set(bool front, const geometry::CTransformation& projection,
                           const geometry::CTransformation2d& matrix)
{
    (front ? frontProjection : backProjection) = projection;
    (front ? frontMatrix : backMatrix) = matrix;
}

geometry::CPoint3d CFaceSideMapping::GetUVQ(bool front, const geometry::CPoint3d& point) const
{
    const geometry::CPoint3d plane = GetProjection(front) * point;
    return MapPlanePoint(front, plane.x, plane.y);
}

geometry::CPoint2d CFaceSideMapping::GetUV(bool front, const geometry::CPoint3d& point) const
{
    const geometry::CPoint3d plane = GetProjection(front) * point;
    return MapPlanePoint2d(front, plane.x, plane.y);
}

geometry::CPoint3d CFaceSideMapping::MapPlanePoint(bool front, double x, double y) const
{
    // The third component of 1 lets the translation part of the matrix take effect.
    geometry::CPoint3d uvq(x, y, 1.0);
    (front ? frontMatrix : backMatrix).TransformPoint(uvq);
    return uvq;
}

geometry::CPoint2d CFaceSideMapping::MapPlanePoint2d(bool front, double x, double y) const
{
    const geometry::CPoint3d uvq = MapPlanePoint(front, x, y);
    return geometry::CPoint2d(uvq.x / uvq.z, uvq.y / uvq.z);
}

geometry::CPlane3d CFaceSideMapping::GetTextureSpacePlane(bool front) const
{
    geometry::CPlane3d& cached = front ? frontPlane : backPlane;
    // A computed plane has a unit normal or the fallback (0, 0, 1), so three zero coefficients can
    // only mean that nothing is cached yet.
    if (cached.a() == 0.0 && cached.b() == 0.0 && cached.c() == 0.0)
    {
        const geometry::CPoint3d q0 = MapPlanePoint(front, 0.0, 0.0);
        // The images of (0, 0), (1, 0) and (1, 1) span the plane. With the identity matrix the
        // differences are (1, 0, 0) and (1, 1, 0), the normal is (0, 0, 1), and the result is the
        // plane q = 1.
        const geometry::CVector3d n =
            (MapPlanePoint(front, 1.0, 0.0) - q0).Cross(MapPlanePoint(front, 1.0, 1.0) - q0);
        const double length = n.Length();
        if (length >= 1e-20)
        {
            const geometry::CVector3d unit = n * (1.0 / length);
            cached.SetCoefficients(unit.x, unit.y, unit.z,
                                   -(unit.x * q0.x + unit.y * q0.y + unit.z * q0.z));
        }
        else
        {
            // The three images fall on one line, so there is no normal to scale; the plane q = 0
            // is cached instead.
            cached.SetCoefficients(0.0, 0.0, 1.0, 0.0);
        }
    }
    return cached;
}

geometry::CPoint3d CFaceSideMapping::GetTextureSpacePoint(bool front, double u, double v) const
{
    const geometry::CPlane3d plane = GetTextureSpacePlane(front);
    geometry::CPlane3d atU;
    // This is the plane x = u, and the next one is y = v. Each cuts the texture-space plane in a
    // line, and the two lines cross at the wanted point: (2, 3) on the plane q = 1 gives (2, 3,
    // 1).
    atU.SetCoefficients(-1.0, 0.0, 0.0, u);
    geometry::CPlane3d atV;
    atV.SetCoefficients(0.0, -1.0, 0.0, v);
    geometry::CLine3d alongU;
    geometry::CLine3d alongV;
    geometry::CPoint3d point;
    if (!atU.Intersect(plane, alongU) || !atV.Intersect(plane, alongV) ||
        alongU.Intersect(alongV, point) == 0)
    {
        return geometry::CPoint3d(0.0, 0.0, 0.0);
    }
    return point;
}

geometry::CPoint3d CFaceSideMapping::GetPlanePointFromUV(bool front, double u, double v) const
{
    geometry::CPoint3d point = GetTextureSpacePoint(front, u, v);
    (front ? frontMatrix : backMatrix).Inverse().TransformPoint(point);
    // Dividing by z is impossible here. The origin that GetTextureSpacePoint returns on failure
    // also ends up in this branch, since the inverse matrix leaves it at the origin.
    if (point.z == 0.0)
    {
        return geometry::CPoint3d(0.0, 0.0, 0.0);
    }
    return geometry::CPoint3d(point.x / point.z, point.y / point.z, 0.0);
}

geometry::CTransformation ComputeSideProjection(const CFace* face, bool front)
{
    if (face == nullptr)
    {
        return geometry::CTransformation();
    }
    const geometry::CPlane3d& plane = face->GetPlane();
    geometry::CTransformation frame(plane.GetPointOnPlane(),
                                    geometry::CUnitVector3d(plane.GetNormal()));
    const CMaterial* material = SideMaterial(*face, front);
    const TextureSide* side = SideCoords(*face, front);
    if (material != nullptr && material->GetTexture() != nullptr && side != nullptr &&
        (side->flags & TextureSide::kHasDirection) != 0 && side->direction.IsNonZero())
    {
        // The frame depends on the direction alone and starts at the model origin, so faces
        // sharing a direction share one coordinate system and the texture runs on across them.
        frame = geometry::CTransformation(geometry::CPoint3d(0.0, 0.0, 0.0),
                                          geometry::CUnitVector3d(side->direction));
    }
    // Both frames lead from the plane to the model, while the mapping needs the opposite way.
    frame.Invert();
    return frame;
}

geometry::CTransformation2d ComputeSideTextureMatrix(const CFace* face,
                                                     const CMaterial* defaultMaterial, bool front)
{
    if (face == nullptr)
    {
        return geometry::CTransformation2d();
    }
    const CMaterial* material = SideMaterial(*face, front);
    if (material == nullptr)
    {
        return GetTextureScaleMatrix(defaultMaterial != nullptr ? defaultMaterial->GetTexture()
                                                                : nullptr);
    }
    if (material->GetTexture() == nullptr)
    {
        // A material without texture gives the identity; the default material is consulted only
        // when the side has no material.
        return geometry::CTransformation2d();
    }
    geometry::CTransformation2d placement;
    const TextureSide* side = SideCoords(*face, front);
    if (side != nullptr && (side->flags & TextureSide::kHasTransformation) != 0)
    {
        placement = side->inverse;
    }
    return placement * GetTextureScaleMatrix(material->GetTexture());
}

geometry::CTransformation2d GetTextureScaleMatrix(const CTexture* texture)
{
    if (texture == nullptr)
    {
        return geometry::CTransformation2d();
    }
    // With an x scale of 10, a plane x of 25 becomes a u of 2.5.
    return geometry::CTransformation2d::Scaling(1.0 / texture->GetXScale(),
                                                1.0 / texture->GetYScale());
}

} // namespace orlend::model
