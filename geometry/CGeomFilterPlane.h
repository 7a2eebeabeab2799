#pragma once

#include "geometry/CPlane3d.h"
#include "geometry/IGeomFilter.h"

namespace orlend::geometry
{

// What lies on a plane, within kLengthTolerance: section slicing. A segment passes when
// an end is on the plane or the ends lie on opposite sides. The box tests use the same
// tolerance as the point test, so a box is refused only when no point in it can pass.
class CGeomFilterPlane : public IGeomFilter
{
public:
    // The plane z = 0 facing +Z.
    CGeomFilterPlane() = default;
    explicit CGeomFilterPlane(const CPlane3d& plane) : m_plane(plane) {}

    // The answer of BoxMayPass; never wholly inside.
    bool TestBox(const CBoundingBox3d& box, bool& whollyInside) const override;
    // True when the box reaches within the tolerance of the plane.
    bool BoxMayPass(const CBoundingBox3d& box) const override;
    bool TestSegment(const CPoint3d& a, const CPoint3d& b) const override;
    bool TestPoint(const CPoint3d& p) const override;
    std::unique_ptr<IGeomFilter> Clone() const override;
    void Transform(const CTransformation& t) override;
    // Always null: the plane is not one of a volume's.
    const CPlane3d* GetPlane(int index) const override;

protected:
    CPlane3d m_plane;
};

// What lies on or above a plane: a signed distance above -kLengthTolerance.
class CGeomFilterAbovePlane : public CGeomFilterPlane
{
public:
    using CGeomFilterPlane::CGeomFilterPlane;

    // Refused when the box lies wholly below the plane by more than the tolerance;
    // wholly inside when it lies wholly above the plane.
    bool TestBox(const CBoundingBox3d& box, bool& whollyInside) const override;
    bool BoxMayPass(const CBoundingBox3d& box) const override;
    // Either end passes.
    bool TestSegment(const CPoint3d& a, const CPoint3d& b) const override;
    bool TestPoint(const CPoint3d& p) const override;
    std::unique_ptr<IGeomFilter> Clone() const override;
};

} // namespace orlend::geometry
