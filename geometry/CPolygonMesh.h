#pragma once

#include "geometry/CPoint3d.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/PointMergeGrid.h"

#include <cstdint>
#include <vector>

namespace orlend::geometry
{

class CTransformation;

// An indexed polygon mesh: distinct points (merged within kLengthTolerance as they are
// added), optional per-point attributes, and polygons stored as runs of signed 1-based
// point indices. A negative index marks that the edge leaving that corner lies inside the
// face the mesh was made from (the tessellation's edge flag was false); the point is the
// index's magnitude.
//
// Attribute lists are indexed like the points (entry k - 1 for point k); Reserve fills
// them ahead with default entries so that the setters can overwrite the entry of each new
// point. Polygon and corner numbers passed to the accessors are 1-based and must lie
// within PolygonCount and PolygonVertexCount.
class CPolygonMesh
{
public:
    // Flag bits: which attribute lists Reserve fills and GetNormal answers from.
    static constexpr int32_t kFrontTextureCoords = 1;
    static constexpr int32_t kBackTextureCoords = 2;
    static constexpr int32_t kNormals = 4;

    explicit CPolygonMesh(int32_t flags);
    virtual ~CPolygonMesh();

    int32_t GetFlags() const { return m_flags; }
    int PointCount() const { return static_cast<int>(m_points.size()); }
    int PolygonCount() const { return static_cast<int>(m_polygonStarts.size()); }

    // Room for points more points, polygons more polygons of three corners; appends
    // points default entries ((0, 0, 0)) to every attribute list whose flag is set.
    void Reserve(int points, int polygons);

    // Number (1-based) of the first point equal to p, 0 when none.
    int FindPoint(const CPoint3d& p) const;
    // The number of an equal point, else appends p and returns the new point count.
    int AddPoint(const CPoint3d& p);

    // A polygon of count signed indices, each non-zero and at most PointCount in
    // magnitude. Returns the new polygon's number, or 0 (mesh unchanged) for fewer than
    // three indices or an invalid one.
    int AddPolygon(int count, const int32_t* indices);
    // A polygon through count points, merged into the point list by AddPoint. Returns the
    // new polygon's number, or 0 for fewer than three points (the points added on the way
    // stay).
    int AddPolygon(int count, const CPoint3d* points);

    // Overwrite the entry of point |index| when it exists, else append the value. The
    // flags are not looked at.
    void SetFrontTextureCoords(int32_t index, const CPoint3d& uvq);
    void SetBackTextureCoords(int32_t index, const CPoint3d& uvq);
    void SetNormal(int32_t index, const CUnitVector3d& normal);

    // The entry of point |index|; (0, 0, 0) when there is none.
    CPoint3d GetFrontTextureCoords(int32_t index) const;
    CPoint3d GetBackTextureCoords(int32_t index) const;
    // (0, 0, 0) as well when the mesh was made without the normals flag.
    CUnitVector3d GetNormal(int32_t index) const;

    int PolygonVertexCount(int polygon) const;
    // The signed index of corner (1-based) of polygon.
    int32_t PolygonIndex(int polygon, int corner) const;
    // The point of that corner, the sign ignored.
    const CPoint3d& PolygonPoint(int polygon, int corner) const;

    // Maps every point by t and every normal as a plane normal (inverse transpose,
    // renormalised); texture coordinates and polygons stay.
    void Transform(const CTransformation& t);

private:
    int32_t m_flags;
    std::vector<CPoint3d> m_points;
    std::vector<CPoint3d> m_frontTextureCoords;
    std::vector<CPoint3d> m_backTextureCoords;
    std::vector<CUnitVector3d> m_normals;
    std::vector<int32_t> m_polygonStarts;
    std::vector<int32_t> m_indices;
    PointMergeGrid m_grid; // finds equal points without a scan of the whole list
};

} // namespace orlend::geometry
