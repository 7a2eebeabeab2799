// The component's face-level caches and marks.

#include "components/CComponent.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "operations/CSmoothNormalCache.h"

namespace orlend::model
{

// Creates the smooth-normal cache on first request and, in a separate pass over the entities,
// clears the faces' normal marks while finding out whether an edge is smooth.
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
                // Once one smooth edge is found the others are no longer asked, but the walk goes
                // on, because the faces after it still need their reset.
                smooth = smooth || static_cast<CEdge*>(entity)->IsSmooth();
                return;
            }
            if (entity->GetEntityType() != etFace)
            {
                return;
            }
            auto* face = static_cast<CFace*>(entity);
            face->SetWorkFlag13(false);
            // Loop by loop on the stack: a model's every face passes here before its first
            // frame.
            for (int32_t i = 0; i < face->GetLoopCount(); ++i)
            {
                CEnumEdgeUseLoop uses(face->GetLoopAt(i));
                CEdgeUse* use = nullptr;
                while (uses.NextEdgeUse(use))
                {
                    use->SetNormalIndex(0);
                }
            }
        });
    // False for a component without edges too; only edges held directly count, since instances are
    // skipped above.
    return smooth;
}

} // namespace orlend::model
