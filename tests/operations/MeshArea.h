#pragma once

// The area of a mesh of triangles in a plane of constant z, and a walk over its corners.

#include "geometry/CPolygonMesh.h"

#include <cmath>
#include <cstdlib>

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

// Calls check(point number, position) for every corner of every polygon of the mesh.
template <typename Check>
void ForEachCorner(const orlend::geometry::CPolygonMesh& mesh, Check check)
{
    for (int polygon = 1; polygon <= mesh.PolygonCount(); ++polygon)
    {
        for (int corner = 1; corner <= mesh.PolygonVertexCount(polygon); ++corner)
        {
            check(std::abs(mesh.PolygonIndex(polygon, corner)), mesh.PolygonPoint(polygon, corner));
        }
    }
}

} // namespace operationstest
