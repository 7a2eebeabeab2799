#include "operations/CFaceToMesh.h"

#include "components/CComponent.h"
#include "geometry/CPolygonMesh.h"
#include "geometry/CPolygonTesselator.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "kernel/TopologyEnumerators.h"
#include "operations/CSmoothNormalCache.h"
#include "operations/OpeningLoops.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace orlend::model
{

namespace
{

// Gathers each triangle and adds it with a negative index for corners whose leaving edge
// lies inside the face.
class MeshTriangles : public geometry::Tesselator::Callback
{
public:
    MeshTriangles(geometry::CPolygonMesh& mesh, const CFace& face, const CFaceSideMapping& mapping)
        : m_mesh(mesh), m_face(face), m_mapping(mapping)
    {
    }
    void Begin() override {}
    void EdgeFlag(bool onBoundary) override { m_boundary = onBoundary; }
    void Vertex(const geometry::CPoint3d& position) override
    {
        const int before = m_mesh.PointCount();
        const int index = m_mesh.AddPoint(position);
        m_corners[m_count++] = m_boundary ? index : -index;
        if (index > before)
        {
            const int32_t flags = m_mesh.GetFlags();
            if ((flags & geometry::CPolygonMesh::kFrontTextureCoords) != 0)
            {
                m_mesh.SetFrontTextureCoords(index, m_mapping.GetFrontUVQ(position));
            }
            if ((flags & geometry::CPolygonMesh::kBackTextureCoords) != 0)
            {
                m_mesh.SetBackTextureCoords(index, m_mapping.GetBackUVQ(position));
            }
            if ((flags & geometry::CPolygonMesh::kNormals) != 0)
            {
                m_mesh.SetNormal(index, geometry::CUnitVector3d(NormalAt(position)));
            }
        }
        if (m_count == 3)
        {
            m_mesh.AddPolygon(3, m_corners);
            m_count = 0;
        }
    }

private:
    // The face normal, or the smooth normal of the first use starting at the point.
    geometry::CVector3d NormalAt(const geometry::CPoint3d& position) const
    {
        auto* component = dynamic_cast<CComponent*>(m_face.GetParent());
        if (component != nullptr)
        {
            std::unique_ptr<CEnumEdgeUseFace> uses(m_face.NewEdgeUseEnumerator());
            CEdgeUse* use = nullptr;
            while (uses != nullptr && uses->NextEdgeUse(use))
            {
                if (use->GetStartVertex() != nullptr &&
                    use->GetStartVertex()->GetPosition().IsEqual(position,
                                                                 geometry::kLengthTolerance))
                {
                    const geometry::CVector3d smooth =
                        component->GetSmoothNormalCache()->GetVertexNormal(use);
                    if (smooth.IsNonZero())
                    {
                        return smooth;
                    }
                    break;
                }
            }
        }
        return m_face.GetNormal();
    }

    geometry::CPolygonMesh& m_mesh;
    const CFace& m_face;
    const CFaceSideMapping& m_mapping;
    int32_t m_corners[3] = {};
    int m_count = 0;
    bool m_boundary = true;
};

} // namespace

CFaceToMesh::CFaceToMesh(const CFace* face, geometry::CPolygonMesh* mesh, int32_t options)
    : m_face(face), m_mesh(mesh), m_options(options)
{
    if (face == nullptr || mesh == nullptr)
    {
        return;
    }
    // A polygon of n vertices with h holes gives n + 2h - 2 triangles (loops = h + 1).
    const int32_t uses = face->GetEdgeUseCount();
    mesh->Reserve(std::max(uses, 0), std::max(uses + 2 * face->GetLoopCount() - 4, 0));
    for (const bool front : {true, false})
    {
        const int32_t flag = front ? geometry::CPolygonMesh::kFrontTextureCoords
                                   : geometry::CPolygonMesh::kBackTextureCoords;
        if ((mesh->GetFlags() & flag) != 0)
        {
            m_mapping.Set(front, ComputeSideProjection(face, front),
                          ComputeSideTextureMatrix(face, nullptr, front));
        }
    }
}

bool CFaceToMesh::Run(render::IModelView* view, bool withOpenings)
{
    if (m_face == nullptr || m_mesh == nullptr || m_face->GetLoopCount() == 0)
    {
        return false;
    }
    MeshTriangles triangles(*m_mesh, *m_face, m_mapping);
    geometry::CPolygonTesselator tesselator;
    if (!tesselator.BeginPolygon(&triangles))
    {
        return false;
    }
    const geometry::CVector3d normal = m_face->GetNormal();
    tesselator.SetNormal(normal.x, normal.y, normal.z);
    for (int32_t index = 0; index < m_face->GetLoopCount(); ++index)
    {
        std::unique_ptr<CEnumVertex> vertices(m_face->GetLoopAt(index)->NewVertexEnumerator());
        tesselator.BeginContour();
        CVertex* vertex = nullptr;
        while (vertices != nullptr && vertices->Next(vertex))
        {
            tesselator.AddVertex(vertex->GetPosition());
        }
        tesselator.EndContour();
    }
    if (withOpenings)
    {
        std::unique_ptr<CEnumOpeningLoopFace> openings(
            NewOpeningLoopFaceEnumerator(const_cast<CFace*>(m_face), view));
        const COpeningLoop* opening = nullptr;
        std::vector<double> points;
        while (openings != nullptr && openings->Next(opening))
        {
            opening->GetPoints(points, false);
            const std::size_t count = points.size() / 3;
            tesselator.BeginContour();
            for (std::size_t i = 0; i < count; ++i)
            {
                const std::size_t k = 3 * (opening->reversed ? count - 1 - i : i);
                tesselator.AddVertex(geometry::CPoint3d(points[k], points[k + 1], points[k + 2]));
            }
            tesselator.EndContour();
        }
    }
    return tesselator.EndPolygon();
}

} // namespace orlend::model
