#pragma once

// Fills a polygon mesh with the triangles of a face. The converter is a tessellation
// callback: the face driver (CFaceTesselator::Tesselate) feeds it the triangles of the
// face's loops, and of the openings glued instances cut into it when asked; a corner whose
// leaving edge lies inside the face gets a negative index in the mesh. With the mesh's
// normals flag (bit 2) each new point gets the face normal, or the smooth vertex normal of
// the component's cache. With the front (bit 0) or back (bit 1) texture flag each new point
// gets that side's (u, v, q).

#include "kernel/FaceTesselator.h"
#include "operations/CFaceSideMapping.h"

#include <cstdint>

namespace orlend::geometry
{
class CPolygonMesh;
}

namespace orlend::model
{

class CFace;
class CMaterial;
class CTextureFileTable;

class CFaceToMesh : public CFaceTesselator
{
public:
    // Side mappings from the table's entries for the face (normalised over the entry's
    // bounds for a distorting placement); without a table, the sides' own mappings, or the
    // scale of the table's texture at textureIndex when that is non-zero.
    CFaceToMesh(const CFace* face, geometry::CPolygonMesh* mesh,
                const CTextureFileTable* table = nullptr, int32_t textureIndex = 0);
    // The sides' own mappings, defaultMaterial standing in for a side without material.
    CFaceToMesh(const CFace* face, geometry::CPolygonMesh* mesh, const CMaterial* defaultMaterial);
    // A prepared mapping.
    CFaceToMesh(const CFace* face, geometry::CPolygonMesh* mesh, const CFaceSideMapping& mapping);
    ~CFaceToMesh() override = default;

    void Begin() override { m_count = 0; }
    void Vertex(const geometry::CPoint3d& position) override;
    void Normal(const geometry::CVector3d& /*normal*/) override {}
    void EdgeFlag(bool onBoundary) override { m_boundary = onBoundary; }
    void End() override {}

    const CFaceSideMapping& GetSideMapping() const { return m_mapping; }

private:
    bool ReserveMesh();
    // Reserves the mesh and fills the requested sides: the projection of each side and
    // the texture matrix matrix(front) gives.
    template <typename Matrix>
    void FillSides(Matrix matrix);
    // The face normal, or the smooth normal of the first use starting at the point.
    geometry::CVector3d NormalAt(const geometry::CPoint3d& position) const;

    geometry::CPolygonMesh* m_mesh;
    int m_count = 0;
    int32_t m_corners[3] = {};
    bool m_boundary = true;
    CFaceSideMapping m_mapping;
};

} // namespace orlend::model
