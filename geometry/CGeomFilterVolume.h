#pragma once

#include "geometry/CPlane3d.h"
#include "geometry/IGeomFilter.h"

namespace orlend::geometry
{

// A convex volume bounded by six planes whose normals point out of it, such as the
// frustum picked by a selection rectangle. A point passes when no used plane has it on
// its positive side (points on a plane pass; no tolerance). The sixth plane is inactive,
// and left out of every test, when its d is HUGE_VAL.
class CGeomFilterVolume : public IGeomFilter
{
public:
    // Six copies of the plane z = 0 facing +Z.
    CGeomFilterVolume() = default;
    explicit CGeomFilterVolume(const CPlane3d planes[6]);

    // Shared by both volumes: false when a used plane has the box wholly on its positive
    // side; wholly inside when every used plane has it wholly on its negative side.
    bool TestBox(const CBoundingBox3d& box, bool& whollyInside) const override;
    bool BoxMayPass(const CBoundingBox3d& box) const override;
    bool TestPoint(const CPoint3d& p) const override;
    void Transform(const CTransformation& t) override;
    // Planes 0 to 5; null for other indices.
    const CPlane3d* GetPlane(int index) const override;

protected:
    // The number of planes in use: 5 when the sixth is inactive, else 6.
    int UsedPlaneCount() const;

    CPlane3d m_planes[6];
};

// Window selection: only what lies wholly inside the volume passes a segment test.
class CGeomFilterInsideVolume : public CGeomFilterVolume
{
public:
    using CGeomFilterVolume::CGeomFilterVolume;

    // Both ends pass the point test.
    bool TestSegment(const CPoint3d& a, const CPoint3d& b) const override;
    std::unique_ptr<IGeomFilter> Clone() const override;
};

// Crossing selection: a segment passes when any part of it lies in the volume.
class CGeomFilterCrossingVolume : public CGeomFilterVolume
{
public:
    using CGeomFilterVolume::CGeomFilterVolume;

    // Clips the segment by every used plane in turn; passes when a piece survives.
    bool TestSegment(const CPoint3d& a, const CPoint3d& b) const override;
    std::unique_ptr<IGeomFilter> Clone() const override;
};

} // namespace orlend::geometry
