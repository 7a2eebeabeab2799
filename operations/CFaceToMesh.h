#pragma once

// Fills a polygon mesh with the triangles of a face: its loops are tessellated in the
// face's plane (the outer loop counter-clockwise about the normal, holes clockwise), and an
// edge inside the face gets a negative index in the mesh.
//
// This form tessellates the face's own loops; openings cut by glued instances and texture
// coordinates are not added.

#include <cstdint>

namespace orlend::geometry
{
class CPolygonMesh;
}

namespace orlend::model
{

class CFace;

class CFaceToMesh
{
public:
    // Options are kept for the texture and normal lists the mesh asks for.
    CFaceToMesh(const CFace* face, geometry::CPolygonMesh* mesh, int32_t options = 0);
    virtual ~CFaceToMesh() = default;

    // Adds the face's triangles; false when the tessellation failed or the face has no
    // loop.
    bool Run();

private:
    const CFace* m_face;
    geometry::CPolygonMesh* m_mesh;
    int32_t m_options;

public:
    int32_t GetOptions() const { return m_options; }
};

} // namespace orlend::model
