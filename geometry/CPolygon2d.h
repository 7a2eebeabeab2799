#pragma once

#include "geometry/CBoundingBox2d.h"
#include "geometry/CPoint2d.h"

#include <cstdint>
#include <vector>

namespace orlend::geometry
{

// A closed polygon in a plane: vertices in order (the closing edge runs from the last back
// to the first, which is not repeated) with the box of every vertex added since it was
// last cleared. Points classify as PointInPolygon codes (SegmentTests.h): 1 inside, 2 on
// an edge, 4 on a vertex, 8 outside.
class CPolygon2d
{
public:
    CPolygon2d() = default;
    CPolygon2d(const CPolygon2d&) = default;
    CPolygon2d& operator=(const CPolygon2d&) = default;
    virtual ~CPolygon2d() = default;

    void AddVertex(const CPoint2d& vertex)
    {
        m_vertices.push_back(vertex);
        m_box.Add(vertex);
    }
    // Empties the vertices (keeping their storage), the box and the user pointer.
    void Clear();

    const std::vector<CPoint2d>& GetVertices() const { return m_vertices; }
    const CBoundingBox2d& GetBox() const { return m_box; }
    // A caller's pointer carried with the polygon; not owned and not read here.
    void* GetUserPointer() const { return m_userPointer; }
    void SetUserPointer(void* pointer) { m_userPointer = pointer; }

    // 8 outside the box, else ClassifyPointInPolygon2d of the vertices.
    int32_t Classify(const CPoint2d& point) const;
    // By vertices alone: every vertex of other inside this polygon (or on its boundary with
    // the flag), and no vertex of this polygon strictly inside other.
    bool ContainsPolygon(const CPolygon2d& other, bool allowBoundary) const;
    // The same cycle of vertices, possibly starting elsewhere; not the reversed cycle.
    // Polygons without vertices are never equal.
    bool operator==(const CPolygon2d& other) const;
    bool operator!=(const CPolygon2d& other) const { return !(*this == other); }
    // Positive for counter-clockwise vertices (x right, y up).
    double SignedArea() const;
    void Reverse();

private:
    std::vector<CPoint2d> m_vertices;
    CBoundingBox2d m_box;
    void* m_userPointer = nullptr;
};

} // namespace orlend::geometry
