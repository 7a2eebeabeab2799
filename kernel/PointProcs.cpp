/*
 * Implements the visitors that gather a box, a largest distance or extents along two axes from
 * points handed over one at a time. Each visit answers true, so none of them ends the walk early;
 * results are read after it.
 */
#include "kernel/PointProcs.h"

#include "geometry/CTransformation.h"

#include <cmath>

namespace orlend::model
{

bool CAccumulateExtents::Visit(const geometry::CPoint3d& point)
{
    m_box->Add(m_transformation != nullptr ? *m_transformation * point : point);
    return true;
}

bool CDistanceFromLineProc::Visit(const geometry::CPoint3d& point)
{
    const double distance = point.DistanceToLine(m_line);
    if (distance > m_maxDistance)
    {
        m_maxDistance = distance;
    }
    return true;
}

bool CCornersProc::Visit(const geometry::CPoint3d& point)
{
    if (!m_started)
    {
        m_origin = point;
        m_started = true;
        return true;
    }
    const geometry::CVector3d d = point - m_origin;
    const double along1 = d.Dot(m_axis1);
    const double along2 = d.Dot(m_axis2);
    // Both bounds start at 0, the first point's own value, so min <= 0 <= max holds and one value
    // can't pass both. Values 5 and -2 give an extent of 7.
    if (along1 < m_min1)
    {
        m_min1 = along1;
    }
    else if (along1 > m_max1)
    {
        m_max1 = along1;
    }
    if (along2 < m_min2)
    {
        m_min2 = along2;
    }
    else if (along2 > m_max2)
    {
        m_max2 = along2;
    }
    return true;
}

geometry::CPoint3d CCornersProc::GetMinCorner() const
{
    // Gives a true corner only for perpendicular axes of unit length.
    return m_origin + m_axis1 * m_min1 + m_axis2 * m_min2;
}

geometry::CPoint3d CCornersProc::GetMaxCorner() const
{
    return m_origin + m_axis1 * m_max1 + m_axis2 * m_max2;
}

double CCornersProc::GetExtent1() const
{
    return std::fabs(m_max1 - m_min1);
}

double CCornersProc::GetExtent2() const
{
    return std::fabs(m_max2 - m_min2);
}

} // namespace orlend::model
