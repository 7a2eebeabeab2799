#include "operations/CFaceToMesh.h"

#include "geometry/CPolygonMesh.h"
#include "geometry/CPolygonTesselator.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/TopologyEnumerators.h"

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
    explicit MeshTriangles(geometry::CPolygonMesh& mesh) : m_mesh(mesh) {}
    void Begin() override {}
    void EdgeFlag(bool onBoundary) override { m_boundary = onBoundary; }
    void Vertex(const geometry::CPoint3d& position) override
    {
        const int index = m_mesh.AddPoint(position);
        m_corners[m_count++] = m_boundary ? index : -index;
        if (m_count == 3)
        {
            m_mesh.AddPolygon(3, m_corners);
            m_count = 0;
        }
    }

private:
    geometry::CPolygonMesh& m_mesh;
    int32_t m_corners[3] = {};
    int m_count = 0;
    bool m_boundary = true;
};

} // namespace

CFaceToMesh::CFaceToMesh(const CFace* face, geometry::CPolygonMesh* mesh, int32_t options)
    : m_face(face), m_mesh(mesh), m_options(options)
{
}

bool CFaceToMesh::Run()
{
    if (m_face == nullptr || m_mesh == nullptr || m_face->GetLoopCount() == 0)
    {
        return false;
    }
    MeshTriangles triangles(*m_mesh);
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
    return tesselator.EndPolygon();
}

} // namespace orlend::model
