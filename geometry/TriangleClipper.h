#pragma once

#include "geometry/CBoundingBox2d.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CPoint3d.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orlend::geometry
{

// A plane across one coordinate axis and the side of it that is kept.
struct AxisClipPlane
{
    bool keepAbove = false; // true: coordinate >= value kept; false: coordinate <= value
    double value = 0.0;
    int32_t axis = 0; // 0 x, 1 y, any other value z

    // On the kept side; a point on the plane is inside.
    bool IsInside(const CPoint3d& p) const;
    // The point of the line through a and b on the plane; (+inf, +inf, +inf) when a and b
    // have the same coordinate on the axis.
    CPoint3d Intersect(const CPoint3d& a, const CPoint3d& b) const;
};

// Cuts triangles, given as index triples into a shared point list, by a sequence of axis
// planes and returns the pieces on the kept side of every plane, with the corner order of
// the triangle they came from. Crossing points are appended to the list (repeated points
// and zero-area pieces are not removed). The list is the caller's and must outlive the
// clipper.
class TriangleClipper
{
public:
    // Corners 0, 1, 2.
    using Triangle = std::array<uint32_t, 3>;

    explicit TriangleClipper(std::vector<CPoint3d>& points) : m_points(&points) {}
    TriangleClipper(std::vector<CPoint3d>& points, const std::vector<AxisClipPlane>& planes)
        : m_points(&points), m_planes(planes)
    {
    }
    virtual ~TriangleClipper() = default;

    // Appends the plane; returns its index.
    int AddPlane(const AxisClipPlane& plane);
    // Appends the surviving pieces of triangle to output (its earlier content stays).
    // Throws std::out_of_range when a corner index lies beyond the point list.
    void Clip(const Triangle& triangle, std::vector<Triangle>& output) const;

private:
    void ClipByPlane(const Triangle& triangle, const AxisClipPlane& plane,
                     std::vector<Triangle>& output) const;
    const CPoint3d& Point(uint32_t index) const;
    uint32_t Append(const CPoint3d& p) const;

    std::vector<CPoint3d>* m_points;
    std::vector<AxisClipPlane> m_planes;
};

// Keeps what lies inside a 2D box (x and y; z is not limited).
class TriangleClipper2D : public TriangleClipper
{
public:
    // Planes in this order: y <= ymax, y >= ymin, x <= xmax, x >= xmin.
    TriangleClipper2D(std::vector<CPoint3d>& points, const CBoundingBox2d& box);

private:
    CBoundingBox2d m_box;
    int32_t m_planeIndices[4];
};

// Keeps what lies inside a 3D box.
class TriangleClipper3D : public TriangleClipper
{
public:
    // Planes in this order: y <= ymax, y >= ymin, x <= xmax, x >= xmin, z <= zmax,
    // z >= zmin.
    TriangleClipper3D(std::vector<CPoint3d>& points, const CBoundingBox3d& box);

private:
    CBoundingBox3d m_box;
    int32_t m_planeIndices[6];
};

} // namespace orlend::geometry
