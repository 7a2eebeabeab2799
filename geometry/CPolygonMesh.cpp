/*
 * Builds a polygon mesh whose polygons share their points. Adding a point first asks a grid for an
 * existing match, and polygons are stored as runs in one flat index list with a separate list of
 * starts. Indices count from 1 and 0 means none; a polygon index may be negative, with its
 * magnitude naming the point. The grid describes the current point positions, so it has to follow
 * each change to them.
 */
#include "geometry/CPolygonMesh.h"

#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"

#include <cassert>
#include <limits>

namespace orlend::geometry
{

namespace
{

// The list position of a signed 1-based index, or -1 when the index names no entry of a
// list of that size. The most negative value has no magnitude and names nothing.
int64_t EntryOf(int32_t index, size_t size)
{
    if (index == 0 || index == std::numeric_limits<int32_t>::min())
    {
        return -1;
    }
    // Widening before negating keeps the arithmetic in range. Both 5 and -5 give position 4, or -1
    // in a list of three.
    const int64_t entry = (index < 0 ? -static_cast<int64_t>(index) : index) - 1;
    return entry < static_cast<int64_t>(size) ? entry : -1;
}

// An index that names no entry appends instead, so the value lands at the next free place: index 7
// on a list of two creates entry 3.
template <typename T, typename V>
void SetEntry(std::vector<T>& list, int32_t index, const V& value)
{
    const int64_t entry = EntryOf(index, list.size());
    if (entry >= 0)
    {
        list[static_cast<size_t>(entry)] = value;
    }
    else
    {
        list.push_back(value);
    }
}

CPoint3d GetEntry(const std::vector<CPoint3d>& list, int32_t index)
{
    const int64_t entry = EntryOf(index, list.size());
    return entry >= 0 ? list[static_cast<size_t>(entry)] : CPoint3d();
}

CUnitVector3d ZeroNormal()
{
    CUnitVector3d n;
    n.Set(0.0, 0.0, 0.0);
    return n;
}

} // namespace

CPolygonMesh::CPolygonMesh(int32_t flags) : m_flags(flags) {}

CPolygonMesh::~CPolygonMesh() = default;

// Points and polygons only get capacity, but the optional lists grow by real entries, so that a
// later set overwrites its place instead of appending. Each call adds that many entries again.
// Three indices per polygon is only an estimate, and larger polygons make the list grow.
void CPolygonMesh::Reserve(int points, int polygons)
{
    const size_t p = points > 0 ? static_cast<size_t>(points) : 0;
    const size_t m = polygons > 0 ? static_cast<size_t>(polygons) : 0;
    m_points.reserve(m_points.size() + p);
    m_grid.Reserve(p);
    m_polygonStarts.reserve(m_polygonStarts.size() + m);
    m_indices.reserve(m_indices.size() + 3 * m);
    if (m_flags & kFrontTextureCoords)
    {
        m_frontTextureCoords.resize(m_frontTextureCoords.size() + p, CPoint3d());
    }
    if (m_flags & kBackTextureCoords)
    {
        m_backTextureCoords.resize(m_backTextureCoords.size() + p, CPoint3d());
    }
    if (m_flags & kNormals)
    {
        m_normals.resize(m_normals.size() + p, ZeroNormal());
    }
}

int CPolygonMesh::FindPoint(const CPoint3d& p) const
{
    // The grid counts positions from 0, so adding 1 turns its -1 for no match into 0.
    return m_grid.Find(m_points, p) + 1;
}

int CPolygonMesh::AddPoint(const CPoint3d& p)
{
    const int found = FindPoint(p);
    if (found != 0)
    {
        return found;
    }
    m_points.push_back(p);
    // The point must be in the list before the grid is given its position.
    m_grid.Insert(m_points, static_cast<int32_t>(m_points.size() - 1));
    return PointCount();
}

// All indices are checked before anything is stored, so a refused polygon leaves the mesh
// unchanged. With four points, 1 to 4 and -1 to -4 are accepted, and the sign is stored too.
int CPolygonMesh::AddPolygon(int count, const int32_t* indices)
{
    if (count < 3 || indices == nullptr)
    {
        return 0;
    }
    const int64_t points = PointCount();
    for (int i = 0; i < count; ++i)
    {
        const int64_t index = indices[i];
        if (index == 0 || index > points || index < -points)
        {
            return 0;
        }
    }
    m_polygonStarts.push_back(static_cast<int32_t>(m_indices.size()));
    m_indices.insert(m_indices.end(), indices, indices + count);
    return PolygonCount();
}

// Points go in as they are read, and matching ones share an index. With fewer than three, the
// indices are taken back but the points stay in the mesh.
int CPolygonMesh::AddPolygon(int count, const CPoint3d* points)
{
    if (count <= 0 || points == nullptr)
    {
        return 0;
    }
    const size_t start = m_indices.size();
    for (int i = 0; i < count; ++i)
    {
        m_indices.push_back(AddPoint(points[i]));
    }
    if (count < 3)
    {
        m_indices.resize(start);
        return 0;
    }
    m_polygonStarts.push_back(static_cast<int32_t>(start));
    return PolygonCount();
}

void CPolygonMesh::SetFrontTextureCoords(int32_t index, const CPoint3d& uvq)
{
    SetEntry(m_frontTextureCoords, index, uvq);
}

void CPolygonMesh::SetBackTextureCoords(int32_t index, const CPoint3d& uvq)
{
    SetEntry(m_backTextureCoords, index, uvq);
}

void CPolygonMesh::SetNormal(int32_t index, const CUnitVector3d& normal)
{
    SetEntry(m_normals, index, normal);
}

CPoint3d CPolygonMesh::GetFrontTextureCoords(int32_t index) const
{
    return GetEntry(m_frontTextureCoords, index);
}

CPoint3d CPolygonMesh::GetBackTextureCoords(int32_t index) const
{
    return GetEntry(m_backTextureCoords, index);
}

CUnitVector3d CPolygonMesh::GetNormal(int32_t index) const
{
    const int64_t entry = EntryOf(index, m_normals.size());
    if ((m_flags & kNormals) == 0 || entry < 0)
    {
        return ZeroNormal();
    }
    return m_normals[static_cast<size_t>(entry)];
}

// A polygon ends where the next one starts, and the last ends with the index list: starts 0 and 3
// with seven indices give 3 and 4 corners.
int CPolygonMesh::PolygonVertexCount(int polygon) const
{
    assert(polygon >= 1 && polygon <= PolygonCount());
    const size_t n = static_cast<size_t>(polygon);
    const size_t end = n < m_polygonStarts.size() ? m_polygonStarts[n] : m_indices.size();
    return static_cast<int>(end - m_polygonStarts[n - 1]);
}

// The index comes back with its sign, so callers must take the magnitude before using it as a
// point number.
int32_t CPolygonMesh::PolygonIndex(int polygon, int corner) const
{
    assert(corner >= 1 && corner <= PolygonVertexCount(polygon));
    return m_indices[m_polygonStarts[polygon - 1] + corner - 1];
}

// The reference lasts only until the point list next reallocates, which adding a point can cause.
const CPoint3d& CPolygonMesh::PolygonPoint(int polygon, int corner) const
{
    const int32_t index = PolygonIndex(polygon, corner);
    return m_points[(index < 0 ? -index : index) - 1];
}

void CPolygonMesh::Transform(const CTransformation& t)
{
    for (CPoint3d& p : m_points)
    {
        p = t.TransformPoint(p);
    }
    for (CUnitVector3d& n : m_normals)
    {
        // A normal does not follow its surface if mapped like a direction. Stretching x by 2 turns
        // the plane x + y = 0 into x / 2 + y = 0, whose normal runs along (1, 2, 0), not (2, 1,
        // 0). So each normal is carried by a plane through the origin.
        CPlane3d plane(CPoint3d(), n);
        t.TransformPlane(plane);
        const CVector3d mapped = plane.GetNormal();
        n.Set(mapped.x, mapped.y, mapped.z);
    }
    // The points moved: their cells with them.
    m_grid.Rebuild(m_points);
}

} // namespace orlend::geometry
