/*
 * Collects points one at a time until three of them span a plane, with m_state counting the useful
 * ones. Repeated and collinear points are accepted but leave the state alone, and GetPlane fails
 * until state 3 is reached; after that, further points are refused.
 */
#include "geometry/CPlaneBuilder.h"

namespace orlend::geometry
{

bool CPlaneBuilder::AddPoint(const CPoint3d& p)
{
    switch (m_state)
    {
    case 0:
        m_firstPoint = p;
        m_state = 1;
        return true;
    case 1:
        if (p != m_firstPoint)
        {
            m_secondPoint = p;
            m_firstDirection = CUnitVector3d(m_firstPoint, p);
            m_state = 2;
        }
        return true;
    case 2:
    {
        const CVector3d v = p - m_secondPoint;
        // Pythagoras: removing the part along the line leaves the sideways distance, which must
        // exceed 1e-5.
        const double along = v.Dot(m_firstDirection);
        // Squared distance of p from the line of the first two points.
        if (v.LengthSquared() - along * along > 1e-10)
        {
            m_secondDirection = v;
            m_state = 3;
        }
        return true;
    }
    default:
        return false;
    }
}

bool CPlaneBuilder::GetPlane(CPlane3d& plane) const
{
    if (m_state < 3)
    {
        return false;
    }
    const CUnitVector3d normal(m_firstDirection.Cross(m_secondDirection));
    if (!normal.IsNonZero())
    {
        return false;
    }
    plane.Set(m_firstPoint, normal);
    return true;
}

} // namespace orlend::geometry
