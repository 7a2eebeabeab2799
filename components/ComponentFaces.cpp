// The component's face-level caches and marks.

#include "components/CComponent.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/FaceEnumerators.h"
#include "operations/CSmoothNormalCache.h"

#include <memory>

namespace orlend::model
{

CSmoothNormalCache* CComponent::GetSmoothNormalCache()
{
    if (m_smoothNormals == nullptr)
    {
        m_smoothNormals = new CSmoothNormalCache;
    }
    return m_smoothNormals;
}

bool CComponent::ResetVertexNormals()
{
    bool smooth = false;
    m_entities.ForEach(
        [&smooth](CDrawingElement* entity)
        {
            if (entity->GetEntityType() == etEdge)
            {
                smooth = smooth || static_cast<CEdge*>(entity)->IsSmooth();
                return;
            }
            if (entity->GetEntityType() != etFace)
            {
                return;
            }
            auto* face = static_cast<CFace*>(entity);
            face->SetWorkFlag13(false);
            std::unique_ptr<CEnumEdgeUseFace> uses(face->NewEdgeUseEnumerator());
            CEdgeUse* use = nullptr;
            while (uses != nullptr && uses->NextEdgeUse(use))
            {
                use->SetNormalIndex(0);
            }
        });
    return smooth;
}

} // namespace orlend::model
