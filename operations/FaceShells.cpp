/*
 * Spreads an orientation from face to face across shared edges and numbers the connected groups of
 * faces it reaches. A breadth-first queue drives the pass, and the result map doubles as the
 * record of faces already visited. A separate query gathers the distinct faces along a list of
 * edges, with a set to catch repeats and the caller's vector to keep the order.
 */
#include "operations/FaceShells.h"

#include "components/CComponent.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/FaceEnumerators.h"
#include "kernel/TopologyEnumerators.h"

#include <deque>
#include <memory>

namespace orlend::model
{

namespace
{
constexpr int32_t kMaxRingSteps = 10000;
} // namespace

FaceSides OrientFaces(CComponent& component)
{
    FaceSides sides;
    std::vector<CEntity*> entities;
    component.CollectEntities(entities);
    int32_t shell = 0;
    for (CEntity* entity : entities)
    {
        if (entity->GetEntityType() != etFace || sides.count(static_cast<CFace*>(entity)) != 0)
        {
            continue;
        }
        std::deque<const CFace*> pending{static_cast<const CFace*>(entity)};
        // The entry is made before the face is expanded, so a face enters the queue once and the
        // loop must end.
        sides[pending.front()] = FaceSide{shell, false};
        while (!pending.empty())
        {
            const CFace* face = pending.front();
            pending.pop_front();
            const bool turned = sides[face].turned;
            std::unique_ptr<CEnumEdgeUseFace> uses(face->NewEdgeUseEnumerator());
            CEdgeUse* use = nullptr;
            while (uses != nullptr && uses->NextEdgeUse(use))
            {
                // A damaged ring is walked no further than a sound one could be long.
                int32_t steps = 0;
                for (CEdgeUse* other = use->GetPartner();
                     other != nullptr && other != use && steps < kMaxRingSteps;
                     other = other->GetPartner(), ++steps)
                {
                    const CFace* neighbour = other->GetFace();
                    if (neighbour == nullptr || sides.count(neighbour) != 0)
                    {
                        continue;
                    }
                    // Agreeing faces run along the shared edge in opposite directions.
                    const bool sameDirection = other->IsReversed() == use->IsReversed();
                    // Running the same way along the edge flips the neighbour relative to this
                    // face: turned false with sameDirection true gives true, and turned true with
                    // sameDirection true gives false.
                    sides[neighbour] = FaceSide{shell, turned != sameDirection};
                    pending.push_back(neighbour);
                }
            }
        }
        ++shell;
    }
    return sides;
}

// Null edges are skipped. Faces are appended without clearing the vector, and the answer counts
// only those added by this call.
int32_t FindFacesOfEdges(int32_t count, CEdge* const* edges, std::vector<CFace*>& faces)
{
    CEntitySet seen;
    int32_t found = 0;
    for (int32_t index = 0; index < count; ++index)
    {
        if (edges[index] == nullptr)
        {
            continue;
        }
        std::unique_ptr<CEnumFaceEdge> edgeFaces(edges[index]->NewFaceEnumerator());
        CFace* face = nullptr;
        while (edgeFaces != nullptr && edgeFaces->Next(face))
        {
            if (face != nullptr && seen.Insert(face))
            {
                faces.push_back(face);
                ++found;
            }
        }
    }
    return found;
}

} // namespace orlend::model
