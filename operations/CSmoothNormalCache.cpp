#include "operations/CSmoothNormalCache.h"

#include "components/CComponent.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"

namespace orlend::model
{

void CSmoothNormalCache::Build(CComponent& component)
{
    if (m_built || m_buildBlocked)
    {
        return;
    }
    m_normals.clear();
    component.ResetVertexNormals();
    m_built = true;
}

void CSmoothNormalCache::Clear()
{
    m_normals.clear();
    m_built = false;
}

geometry::CVector3d CSmoothNormalCache::GetVertexNormal(const CEdgeUse* use) const
{
    if (use == nullptr)
    {
        return geometry::CVector3d(0.0, 0.0, 1.0);
    }
    const int32_t index = use->GetNormalIndex();
    if (index > 0 && static_cast<size_t>(index) <= m_normals.size())
    {
        return m_normals[static_cast<size_t>(index - 1)];
    }
    const CFace* face = use->GetFace();
    return face != nullptr ? face->GetNormal() : geometry::CVector3d(0.0, 0.0, 1.0);
}

geometry::CVector3d
CSmoothNormalCache::GetVertexNormalForSide(const CEdgeUse* use,
                                           const geometry::CVector3d& faceNormal) const
{
    geometry::CVector3d normal = GetVertexNormal(use);
    if (normal.x * faceNormal.x + normal.y * faceNormal.y + normal.z * faceNormal.z < 0.0)
    {
        normal = geometry::CVector3d(-normal.x, -normal.y, -normal.z);
    }
    return normal;
}

} // namespace orlend::model
