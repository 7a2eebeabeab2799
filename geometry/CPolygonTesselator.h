#pragma once

#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orlend::geometry
{

namespace Tesselator
{

// Receives the triangles of a tessellated polygon. Every three Vertex calls between Begin
// and End form one independent triangle (never fans or strips).
class Callback
{
public:
    virtual ~Callback() = default;

    // A run of triangles starts.
    virtual void Begin() = 0;
    // The next corner of the current triangle.
    virtual void Vertex(const CPoint3d& position) = 0;
    // The normal of the corner whose Vertex call follows; only for polygons begun with
    // normals.
    virtual void Normal(const CVector3d& /*normal*/) {}
    // Whether the edges that start at the following corners lie on the polygon's boundary
    // (true) or inside it (false). Called before a corner whenever the state changes, and
    // before the first corner.
    virtual void EdgeFlag(bool /*onBoundary*/) {}
    // The run of triangles ends.
    virtual void End() {}
};

} // namespace Tesselator

// Turns a planar polygon of one or more closed contours (outer boundaries, holes,
// overlapping or self-crossing loops) into independent triangles. Areas of positive
// winding number are filled: seen from the tip of the normal, counter-clockwise contours
// add +1 and clockwise ones -1, so an outer boundary counter-clockwise with clockwise holes
// gives a face with holes and a polygon wound clockwise gives nothing.
//
// Calling order: BeginPolygon, optionally SetNormal, then per contour BeginContour,
// AddVertex..., EndContour, and finally EndPolygon, during which every callback call
// happens. The callback is not owned, must outlive EndPolygon and must not throw (it is
// called from inside the C tessellator). One polygon at a time;
// the object can be reused. Errors of the underlying tessellator are kept in GetError and
// make EndPolygon return false; triangles already delivered stay delivered.
class CPolygonTesselator
{
public:
    CPolygonTesselator();
    // Discards an open polygon without delivering triangles.
    ~CPolygonTesselator();
    CPolygonTesselator(const CPolygonTesselator&) = delete;
    CPolygonTesselator& operator=(const CPolygonTesselator&) = delete;

    // False when a polygon is already open (which stays open, unchanged) or no
    // tessellator can be made. With normals, vertices are added with the normal form of
    // AddVertex and the callback's Normal precedes each Vertex.
    bool BeginPolygon(Tesselator::Callback* callback, bool withNormals = false);
    // The polygon's normal; when never set it is fitted to the vertices.
    void SetNormal(double x, double y, double z);
    // Fills the areas of odd winding number instead for the open polygon (glyph outlines,
    // whose holes may run either way).
    void SetOddWinding();
    // Nothing when no polygon is open or a contour is already open.
    void BeginContour();
    // Adds a vertex to the open contour (opening one when needed). Ignored when no polygon
    // is open or when the form does not match the polygon's with-normals flag.
    void AddVertex(const CPoint3d& position);
    void AddVertex(const CPoint3d& position, const CVector3d& normal);
    void EndContour();
    // Tessellates and delivers the triangles. False when no polygon was open or an error
    // was reported for this polygon.
    bool EndPolygon();

    // The last error code of the open or the last polygon (GLU's numbers), 0 for none.
    int32_t GetError() const;
    // The text of GetError's code.
    std::string ErrorText() const;
    // The text of any error code: "Unknown error: <code>" for codes without a text of
    // their own.
    static std::string ErrorText(int32_t code);

    struct Impl;

private:
    // Copies the vertex into a record of the polygon's form and hands it to GLU.
    void AddRecord(const CPoint3d& position, const CVector3d* normal);

    std::unique_ptr<Impl> m_impl;
};

} // namespace orlend::geometry
