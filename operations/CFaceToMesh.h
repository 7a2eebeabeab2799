#pragma once

// Fills a polygon mesh with the triangles of a face: its loops are tessellated in the
// face's plane (the outer loop counter-clockwise about the normal, holes clockwise), and an
// edge inside the face gets a negative index in the mesh. The openings that glued instances
// cut into the face are holes when asked for. With the mesh's normals flag (bit 2) each new
// point gets the face normal, or the smooth vertex normal of the component's cache. With
// the front (bit 0) or back (bit 1) texture flag each new point gets that side's (u, v, q).

#include "operations/CFaceSideMapping.h"

#include <cstdint>

namespace orlend::geometry
{
class CPolygonMesh;
}

namespace orlend::render
{
class IModelView;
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
    // loop. With openings, the openings of the face in the view become holes.
    bool Run(render::IModelView* view = nullptr, bool withOpenings = false);

    const CFaceSideMapping& GetSideMapping() const { return m_mapping; }

private:
    const CFace* m_face;
    geometry::CPolygonMesh* m_mesh;
    int32_t m_options;
    CFaceSideMapping m_mapping;

public:
    int32_t GetOptions() const { return m_options; }
};

} // namespace orlend::model
