/*
 * Tests geometry against one plane, either for lying on it or for lying on or above it. Box tests
 * classify the box against a copy of the plane shifted by the tolerance, where ClassifyBox answers
 * 1 for wholly above and 2 for wholly below; segment tests compare the signed distances of the two
 * ends. The second filter inherits the plane and its transformation but replaces the tests.
 */
#include "geometry/CGeomFilterPlane.h"

#include "geometry/CBoundingBox3d.h"
#include "geometry/CTransformation.h"

#include <cmath>

namespace orlend::geometry
{

namespace
{

// The plane moved by distance along its normal.
CPlane3d Shifted(const CPlane3d& plane, double distance)
{
    CPlane3d shifted(plane);
    shifted.Offset(distance);
    return shifted;
}

// Some point of the box lies above -kLengthTolerance: the box is not wholly below the
// plane moved down by the tolerance.
bool ReachesAbove(const CPlane3d& plane, const CBoundingBox3d& box)
{
    return Shifted(plane, -kLengthTolerance).ClassifyBox(box) != 2;
}

// Some point of the box lies below +kLengthTolerance.
bool ReachesBelow(const CPlane3d& plane, const CBoundingBox3d& box)
{
    return Shifted(plane, kLengthTolerance).ClassifyBox(box) != 1;
}

} // namespace

bool CGeomFilterPlane::TestBox(const CBoundingBox3d& box, bool& whollyInside) const
{
    whollyInside = false;
    return BoxMayPass(box);
}

bool CGeomFilterPlane::BoxMayPass(const CBoundingBox3d& box) const
{
    return ReachesAbove(m_plane, box) && ReachesBelow(m_plane, box);
}

bool CGeomFilterPlane::TestSegment(const CPoint3d& a, const CPoint3d& b) const
{
    const double e = m_plane.Evaluate(a);
    const double f = m_plane.Evaluate(b);
    // This has to come before the sign test: ends at half the tolerance and at 5 have equal signs,
    // yet the first one is on the plane.
    if (std::fabs(e) < kLengthTolerance || std::fabs(f) < kLengthTolerance)
    {
        return true;
    }
    return (e >= 0.0 && f < 0.0) || (f >= 0.0 && e < 0.0);
}

bool CGeomFilterPlane::TestPoint(const CPoint3d& p) const
{
    return p.IsOnPlane(m_plane);
}

std::unique_ptr<IGeomFilter> CGeomFilterPlane::Clone() const
{
    return std::make_unique<CGeomFilterPlane>(*this);
}

void CGeomFilterPlane::Transform(const CTransformation& t)
{
    t.TransformPlane(m_plane);
}

const CPlane3d* CGeomFilterPlane::GetPlane(int /*index*/) const
{
    return nullptr;
}

bool CGeomFilterAbovePlane::TestBox(const CBoundingBox3d& box, bool& whollyInside) const
{
    whollyInside = false;
    if (!ReachesAbove(m_plane, box))
    {
        return false;
    }
    // The unshifted plane is used here, so a box dipping below it by less than the tolerance
    // passes without being reported as wholly inside.
    whollyInside = m_plane.ClassifyBox(box) == 1;
    return true;
}

bool CGeomFilterAbovePlane::BoxMayPass(const CBoundingBox3d& box) const
{
    return ReachesAbove(m_plane, box);
}

bool CGeomFilterAbovePlane::TestSegment(const CPoint3d& a, const CPoint3d& b) const
{
    // Signed distance changes linearly along a segment, so its highest point is an end and no
    // inner point needs testing.
    return TestPoint(a) || TestPoint(b);
}

bool CGeomFilterAbovePlane::TestPoint(const CPoint3d& p) const
{
    return m_plane.Evaluate(p) > -kLengthTolerance;
}

// The inherited Clone would build a CGeomFilterPlane, whose tests differ.
std::unique_ptr<IGeomFilter> CGeomFilterAbovePlane::Clone() const
{
    return std::make_unique<CGeomFilterAbovePlane>(*this);
}

} // namespace orlend::geometry
