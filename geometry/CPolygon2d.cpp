/*
 * Answers containment, equality and area questions about a closed ring of 2D vertices. Point tests
 * try the box first and walk the vertices only for points within it, and the polygon containment
 * test is built on those point tests. The box grows as vertices are added and is reset together
 * with them, so it has to stay in step with the list.
 */
#include "geometry/CPolygon2d.h"

#include "geometry/SegmentTests.h"

#include <algorithm>

namespace orlend::geometry
{

void CPolygon2d::Clear()
{
    m_vertices.clear();
    m_box = CBoundingBox2d();
    m_userPointer = nullptr;
}

int32_t CPolygon2d::Classify(const CPoint2d& point) const
{
    if (!m_box.Contains(point))
    {
        return kPointOutside;
    }
    return ClassifyPointInPolygon2d(point, m_vertices.data(), static_cast<int>(m_vertices.size()));
}

bool CPolygon2d::ContainsPolygon(const CPolygon2d& other, bool allowBoundary) const
{
    if (!m_box.Intersects(other.m_box))
    {
        return false;
    }
    // The classification codes are separate bits, so one mask can accept several of them.
    const int32_t accepted =
        allowBoundary ? (kPointInside | kPointOnEdge | kPointOnVertex) : kPointInside;
    for (const CPoint2d& vertex : other.m_vertices)
    {
        if ((Classify(vertex) & accepted) == 0)
        {
            return false;
        }
    }
    // A notch of this polygon can reach into other although all of other's vertices are inside. In
    // the L (0,0) (4,0) (4,2) (2,2) (2,4) (0,4), the triangle (1,1) (3.5,1) (1,3.5) covers the
    // corner (2,2).
    for (const CPoint2d& vertex : m_vertices)
    {
        if (other.Classify(vertex) == kPointInside)
        {
            return false;
        }
    }
    return true;
}

bool CPolygon2d::operator==(const CPolygon2d& other) const
{
    const std::size_t n = m_vertices.size();
    if (n != other.m_vertices.size() || n == 0)
    {
        return false;
    }
    const auto first = std::find(other.m_vertices.begin(), other.m_vertices.end(), m_vertices[0]);
    if (first == other.m_vertices.end())
    {
        return false;
    }
    // A, B, C against C, A, B gives offset 1, and the modulo wraps the comparison past the end.
    const std::size_t offset = static_cast<std::size_t>(first - other.m_vertices.begin());
    for (std::size_t i = 1; i < n; ++i)
    {
        if (m_vertices[i] != other.m_vertices[(offset + i) % n])
        {
            return false;
        }
    }
    return true;
}

// Sums width times mean height under each edge. The square (0,0) (1,0) (1,1) (0,1) gets -1 from
// its top edge and 0 from the others, so the negated sum is 1.
double CPolygon2d::SignedArea() const
{
    const std::size_t n = m_vertices.size();
    if (n < 2)
    {
        return 0.0;
    }
    // Extended precision: long thin polygons far from the origin cancel heavily.
    long double sum = 0.0L;
    for (std::size_t i = 0; i < n; ++i)
    {
        const CPoint2d& a = m_vertices[i];
        const CPoint2d& b = m_vertices[(i + 1) % n];
        sum += (static_cast<long double>(b.x) - a.x) *
               (static_cast<long double>(a.y) + (static_cast<long double>(b.y) - a.y) * 0.5L);
    }
    return static_cast<double>(-sum);
}

// Flips the sign of SignedArea; the box stays valid because the points are the same.
void CPolygon2d::Reverse()
{
    std::reverse(m_vertices.begin(), m_vertices.end());
}

} // namespace orlend::geometry
