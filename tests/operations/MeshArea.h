#pragma once

// The area of a mesh of triangles in a plane of constant z.

#include "geometry/CPolygonMesh.h"

#include <cmath>

namespace operationstest
{

inline double MeshAreaZ(const orlend::geometry::CPolygonMesh& mesh)
{
    double area = 0.0;
    for (int polygon = 1; polygon <= mesh.PolygonCount(); ++polygon)
    {
        const orlend::geometry::CPoint3d& a = mesh.PolygonPoint(polygon, 1);
        const orlend::geometry::CPoint3d& b = mesh.PolygonPoint(polygon, 2);
        const orlend::geometry::CPoint3d& c = mesh.PolygonPoint(polygon, 3);
        area += 0.5 * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    return area;
}

} // namespace operationstest
