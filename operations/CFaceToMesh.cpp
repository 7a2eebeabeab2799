/*
 * Builds mesh points, triangles, normals and texture coordinates from the corner stream of a face
 * tessellation. Construction reserves room in the mesh and settles the mapping of the sides.
 * During the tessellation EdgeFlag has to precede the Vertex call it applies to, because Vertex
 * reads the stored flag, and every third corner closes a triangle. Attributes are written only for
 * points that are new to the mesh.
 */
#include "operations/CFaceToMesh.h"

#include "components/CComponent.h"
#include "geometry/CPolygonMesh.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "operations/CSmoothNormalCache.h"
#include "operations/CTextureFileTable.h"

#include <algorithm>
#include <memory>

namespace orlend::model
{

namespace
{

constexpr int32_t SideFlag(bool front)
{
    return front ? geometry::CPolygonMesh::kFrontTextureCoords
                 : geometry::CPolygonMesh::kBackTextureCoords;
}

// The mapping of one side through a texture file table.
geometry::CTransformation2d TableSideMatrix(const CFace* face, const CTextureFileTable* table,
                                            int32_t textureIndex, bool front)
{
    // An index of 0 stands for no table or no entry. An entry with an affine placement goes on to
    // the side's own mapping at the end.
    const int32_t index = table != nullptr ? table->FindForFace(face, front) : 0;
    if (index > 0 && !table->IsAffine(index))
    {
        // Texture coordinates address the rectified image written for the entry.
        return table->GetNormalizingMatrix(index);
    }
    // Without a table, a non-zero textureIndex finds no texture and so gives the identity.
    if (index == 0 && textureIndex != 0)
    {
        return GetTextureScaleMatrix(table != nullptr ? table->GetTexture(textureIndex) : nullptr);
    }
    return ComputeSideTextureMatrix(face, nullptr, front);
}

} // namespace

template <typename Matrix>
void CFaceToMesh::FillSides(Matrix matrix)
{
    if (!ReserveMesh())
    {
        return;
    }
    for (const bool front : {true, false})
    {
        // Only sides whose flag is set at this moment get a mapping, so the mesh flags must be in
        // place before the converter is constructed; Vertex reads them again later.
        if ((m_mesh->GetFlags() & SideFlag(front)) != 0)
        {
            m_mapping.Set(front, ComputeSideProjection(m_face, front), matrix(front));
        }
    }
}

CFaceToMesh::CFaceToMesh(const CFace* face, geometry::CPolygonMesh* mesh,
                         const CTextureFileTable* table, int32_t textureIndex)
    : CFaceTesselator(face), m_mesh(mesh)
{
    FillSides([&](bool front) { return TableSideMatrix(face, table, textureIndex, front); });
}

CFaceToMesh::CFaceToMesh(const CFace* face, geometry::CPolygonMesh* mesh,
                         const CMaterial* defaultMaterial)
    : CFaceTesselator(face), m_mesh(mesh)
{
    FillSides([&](bool front) { return ComputeSideTextureMatrix(face, defaultMaterial, front); });
}

CFaceToMesh::CFaceToMesh(const CFace* face, geometry::CPolygonMesh* mesh,
                         const CFaceSideMapping& mapping)
    : CFaceTesselator(face), m_mesh(mesh), m_mapping(mapping)
{
    // The given mapping is taken over unchanged for both sides, so only the reservation is left to
    // do.
    ReserveMesh();
}

bool CFaceToMesh::ReserveMesh()
{
    if (m_face == nullptr || m_mesh == nullptr)
    {
        return false;
    }
    // A polygon of n vertices with h holes gives n + 2h - 2 triangles (loops = h + 1).
    const int32_t uses = m_face->GetEdgeUseCount();
    // A square with a triangular hole has 7 uses and 2 loops: 7 + 4 - 4 = 7 triangles. A face
    // without loops would come out at -4, which the lower bound turns into 0.
    m_mesh->Reserve(std::max(uses, 0), std::max(uses + 2 * m_face->GetLoopCount() - 4, 0));
    return true;
}

void CFaceToMesh::Vertex(const geometry::CPoint3d& position)
{
    if (m_mesh == nullptr)
    {
        return;
    }
    // Point indices start at 1, so a new point gets an index above the old count. With 4 points
    // present, 5 is new while 1 to 4 refer to a merged point. Starting at 1 also lets the sign
    // carry the edge information, as 0 has none.
    const int before = m_mesh->PointCount();
    const int index = m_mesh->AddPoint(position);
    const int32_t corner = m_boundary ? index : -index;
    m_corners[m_count++] = corner;
    if (m_count == 3)
    {
        m_mesh->AddPolygon(3, m_corners);
        m_count = 0;
    }
    // Tested only after the corner was stored, since a merged point still belongs to its triangle.
    if (index <= before)
    {
        return; // a merged point keeps the values of its first occurrence
    }
    const int32_t flags = m_mesh->GetFlags();
    if ((flags & geometry::CPolygonMesh::kFrontTextureCoords) != 0)
    {
        m_mesh->SetFrontTextureCoords(corner, m_mapping.GetFrontUVQ(position));
    }
    if ((flags & geometry::CPolygonMesh::kBackTextureCoords) != 0)
    {
        m_mesh->SetBackTextureCoords(corner, m_mapping.GetBackUVQ(position));
    }
    if ((flags & geometry::CPolygonMesh::kNormals) != 0)
    {
        m_mesh->SetNormal(corner, geometry::CUnitVector3d(NormalAt(position)));
    }
}

geometry::CVector3d CFaceToMesh::NormalAt(const geometry::CPoint3d& position) const
{
    // Smooth normals come from the cache of the component that holds the face; with another kind
    // of parent, or none, the face normal is used.
    auto* component = dynamic_cast<CComponent*>(m_face->GetParent());
    if (component != nullptr)
    {
        std::unique_ptr<CEnumEdgeUseFace> uses(m_face->NewEdgeUseEnumerator());
        CEdgeUse* use = nullptr;
        // A position that matches no start vertex of the face, such as a corner of a cut opening,
        // runs through the loop and gets the face normal.
        while (uses != nullptr && uses->NextEdgeUse(use))
        {
            if (use->GetStartVertex() != nullptr &&
                use->GetStartVertex()->GetPosition().IsEqual(position, geometry::kLengthTolerance))
            {
                const geometry::CVector3d smooth =
                    component->GetSmoothNormalCache()->GetVertexNormal(use);
                if (smooth.IsNonZero())
                {
                    return smooth;
                }
                // Only the first matching use is asked; a zero smooth normal falls back to the
                // face normal.
                break;
            }
        }
    }
    return m_face->GetNormal();
}

} // namespace orlend::model
