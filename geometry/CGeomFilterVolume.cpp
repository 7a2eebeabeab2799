/*
 * Tests geometry against a convex volume by the sign of its distance to each used plane, positive
 * meaning outside. Point, box and transformation code is shared; the two derived filters differ in
 * whether a segment must lie inside or merely cross. UsedPlaneCount bounds the loops, so an
 * inactive sixth plane takes no part in them.
 */
#include "geometry/CGeomFilterVolume.h"

#include "geometry/CTransformation.h"

#include <cmath>

namespace orlend::geometry
{

CGeomFilterVolume::CGeomFilterVolume(const CPlane3d planes[6])
{
    for (int i = 0; i < 6; ++i)
    {
        m_planes[i] = planes[i];
    }
}

int CGeomFilterVolume::UsedPlaneCount() const
{
    return m_planes[5].d() == HUGE_VAL ? 5 : 6;
}

bool CGeomFilterVolume::TestPoint(const CPoint3d& p) const
{
    const int used = UsedPlaneCount();
    for (int i = 0; i < used; ++i)
    {
        if (m_planes[i].Evaluate(p) > 0.0)
        {
            return false;
        }
    }
    return true;
}

void CGeomFilterVolume::Transform(const CTransformation& t)
{
    // Skipping the inactive plane keeps its HUGE_VAL marker intact.
    const int used = UsedPlaneCount();
    for (int i = 0; i < used; ++i)
    {
        t.TransformPlane(m_planes[i]);
    }
}

const CPlane3d* CGeomFilterVolume::GetPlane(int index) const
{
    // The sixth plane is returned even when inactive, so a caller has to look at its d.
    return index >= 0 && index < 6 ? &m_planes[index] : nullptr;
}

bool CGeomFilterVolume::TestBox(const CBoundingBox3d& box, bool& whollyInside) const
{
    whollyInside = false;
    bool allBehind = true;
    const int used = UsedPlaneCount();
    for (int i = 0; i < used; ++i)
    {
        const int side = m_planes[i].ClassifyBox(box);
        // Only a single plane with the whole box outside it refuses; a box near an edge of the
        // volume can pass without touching it.
        if (side == 1)
        {
            return false;
        }
        allBehind = allBehind && side == 2;
    }
    whollyInside = allBehind;
    return true;
}

bool CGeomFilterVolume::BoxMayPass(const CBoundingBox3d& box) const
{
    bool whollyInside = false;
    return CGeomFilterVolume::TestBox(box, whollyInside);
}

bool CGeomFilterInsideVolume::TestSegment(const CPoint3d& a, const CPoint3d& b) const
{
    // The volume is convex, so two ends inside put the whole segment inside.
    return TestPoint(a) && TestPoint(b);
}

std::unique_ptr<IGeomFilter> CGeomFilterInsideVolume::Clone() const
{
    return std::make_unique<CGeomFilterInsideVolume>(*this);
}

bool CGeomFilterCrossingVolume::TestSegment(const CPoint3d& a, const CPoint3d& b) const
{
    CPoint3d p = a;
    CPoint3d q = b;
    const int used = UsedPlaneCount();
    for (int i = 0; i < used; ++i)
    {
        const double e = m_planes[i].Evaluate(p);
        const double f = m_planes[i].Evaluate(q);
        if (e > 0.0 && f > 0.0)
        {
            return false;
        }
        if (e <= 0.0 && f <= 0.0)
        {
            continue;
        }
        const double sum = std::fabs(e) + std::fabs(f);
        // Both ends practically on the plane: nothing to cut off.
        if (sum < 1e-10)
        {
            continue;
        }
        CPoint3d crossing;
        // One end is outside and the other is not, so these weights put the crossing on the plane:
        // e = 3 and f = -1 give a quarter of p and three quarters of q. It replaces the outer end,
        // so later planes judge only the shortened piece.
        crossing.Blend(std::fabs(f) / sum, p, std::fabs(e) / sum, q);
        (e > 0.0 ? p : q) = crossing;
    }
    return true;
}

std::unique_ptr<IGeomFilter> CGeomFilterCrossingVolume::Clone() const
{
    return std::make_unique<CGeomFilterCrossingVolume>(*this);
}

} // namespace orlend::geometry
