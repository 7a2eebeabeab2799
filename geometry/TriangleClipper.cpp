/*
 * Cuts index triangles by axis-aligned planes one after another, the pieces left by one plane
 * being the input of the next. Clip runs that loop, and ClipByPlane counts the corners of a piece
 * on the kept side to drop it, pass it on or split it. New corners go to the end of the caller's
 * shared point list and pieces refer to them by index, so existing indices stay valid. The box
 * clippers merely add their bounds as planes.
 */
#include "geometry/TriangleClipper.h"

#include <limits>
#include <stdexcept>

namespace orlend::geometry
{

namespace
{

double Coordinate(const CPoint3d& p, int32_t axis)
{
    return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
}

} // namespace

bool AxisClipPlane::IsInside(const CPoint3d& p) const
{
    const double c = Coordinate(p, axis);
    return keepAbove ? c >= value : c <= value;
}

CPoint3d AxisClipPlane::Intersect(const CPoint3d& a, const CPoint3d& b) const
{
    const double ca = Coordinate(a, axis);
    const double cb = Coordinate(b, axis);
    // Without this test equal coordinates would divide by zero below. ClipByPlane calls this only
    // for corners on opposite sides, whose coordinates differ.
    if (ca == cb)
    {
        const double inf = std::numeric_limits<double>::infinity();
        return {inf, inf, inf};
    }
    // With value 5, ca 2 and cb 8, t is 0.5, the midpoint. t is not clamped, so a plane beyond b
    // gives t above 1.
    const double t = (value - ca) / (cb - ca);
    return a.Offset(t, b - a);
}

int TriangleClipper::AddPlane(const AxisClipPlane& plane)
{
    m_planes.push_back(plane);
    return static_cast<int>(m_planes.size() - 1);
}

const CPoint3d& TriangleClipper::Point(uint32_t index) const
{
    if (index >= m_points->size())
    {
        throw std::out_of_range("invalid vector<T> subscript");
    }
    return (*m_points)[index];
}

uint32_t TriangleClipper::Append(const CPoint3d& p) const
{
    m_points->push_back(p);
    return static_cast<uint32_t>(m_points->size() - 1);
}

void TriangleClipper::Clip(const Triangle& triangle, std::vector<Triangle>& output) const
{
    std::vector<Triangle> work{triangle};
    std::vector<Triangle> next;
    for (const AxisClipPlane& plane : m_planes)
    {
        if (work.empty())
        {
            break;
        }
        next.clear();
        for (const Triangle& t : work)
        {
            ClipByPlane(t, plane, next);
        }
        work.swap(next);
    }
    output.insert(output.end(), work.begin(), work.end());
}

void TriangleClipper::ClipByPlane(const Triangle& triangle, const AxisClipPlane& plane,
                                  std::vector<Triangle>& output) const
{
    // Copies: appending crossing points may move the list.
    const CPoint3d p[3] = {Point(triangle[0]), Point(triangle[1]), Point(triangle[2])};
    const bool inside[3] = {plane.IsInside(p[0]), plane.IsInside(p[1]), plane.IsInside(p[2])};
    const int count = inside[0] + inside[1] + inside[2];
    if (count == 0)
    {
        return;
    }
    if (count == 3)
    {
        output.push_back(triangle);
        return;
    }
    // k is the one corner that differs from the other two.
    const bool odd = count == 1;
    // Two inside corners leave one outside, so odd is false then. With a count of 1 or 2 a match
    // exists, which ends the loop before k reaches 3.
    int k = 0;
    while (inside[k] != odd)
    {
        ++k;
    }
    const int before = (k + 2) % 3;
    const int after = (k + 1) % 3;
    const CPoint3d x1 = plane.Intersect(p[before], p[k]);
    const CPoint3d x2 = plane.Intersect(p[k], p[after]);
    if (count == 1)
    {
        // m + 1 is the index of x1 because the two appends follow each other. Corner k, then x2 on
        // the edge leaving it, then x1 on the edge entering it keeps the winding.
        const uint32_t m = Append(x2);
        Append(x1);
        output.push_back({triangle[k], m, m + 1});
        return;
    }
    // What remains is the quad before, x1, x2, after, split along the diagonal from before to x2.
    const uint32_t m = Append(x1);
    Append(x2);
    output.push_back({triangle[before], m, m + 1});
    const uint32_t repeated = Append(x2);
    output.push_back({triangle[after], triangle[before], repeated});
}

TriangleClipper2D::TriangleClipper2D(std::vector<CPoint3d>& points, const CBoundingBox2d& box)
    : TriangleClipper(points), m_box(box)
{
    m_planeIndices[0] = AddPlane({false, box.y.GetMax(), 1});
    m_planeIndices[1] = AddPlane({true, box.y.GetMin(), 1});
    m_planeIndices[2] = AddPlane({false, box.x.GetMax(), 0});
    m_planeIndices[3] = AddPlane({true, box.x.GetMin(), 0});
}

TriangleClipper3D::TriangleClipper3D(std::vector<CPoint3d>& points, const CBoundingBox3d& box)
    : TriangleClipper(points), m_box(box)
{
    m_planeIndices[0] = AddPlane({false, box.y.GetMax(), 1});
    m_planeIndices[1] = AddPlane({true, box.y.GetMin(), 1});
    m_planeIndices[2] = AddPlane({false, box.x.GetMax(), 0});
    m_planeIndices[3] = AddPlane({true, box.x.GetMin(), 0});
    m_planeIndices[4] = AddPlane({false, box.z.GetMax(), 2});
    m_planeIndices[5] = AddPlane({true, box.z.GetMin(), 2});
}

} // namespace orlend::geometry
