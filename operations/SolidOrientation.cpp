/*
 * Spreads a consistent orientation through each connected shell and sums a signed volume over the
 * faces. The visited marks serve only the spreading, while the side flags are its result: toggling
 * flips them all, and the volume depends on them, so orientation comes before a meaningful volume.
 */
#include "operations/SolidOrientation.h"

#include "components/CComponent.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/FaceEnumerators.h"
#include "operations/CSolidShell.h"
#include "operations/EdgeImprint.h"

#include <memory>
#include <vector>

namespace orlend::model
{

void OrientShells(CComponent& component)
{
    const std::vector<CFace*> faces = CollectFaces(component);
    for (CFace* face : faces)
    {
        // All marks are cleared before the first seed, since a leftover mark would keep a face out
        // of its shell.
        SetFaceVisited(face, false);
    }
    for (CFace* seed : faces)
    {
        if (IsFaceVisited(seed))
        {
            continue;
        }
        SetFaceVisited(seed, true);
        SetFaceSide(seed, false);
        std::vector<CFace*> shell{seed};
        // The shell grows inside the loop, so it is walked by index; push_back may invalidate
        // iterators.
        for (size_t index = 0; index < shell.size(); ++index)
        {
            CFace* face = shell[index];
            std::unique_ptr<CEnumEdgeFace> edges(face->NewEdgeEnumerator());
            CEdge* edge = nullptr;
            while (edges->Next(edge))
            {
                const CEdgeUse* first = edge->GetFirstEdgeUse();
                const CEdgeUse* partner = first != nullptr ? first->GetPartner() : nullptr;
                if (partner == nullptr || partner == first)
                {
                    continue;
                }
                const CEdgeUse* across = first->GetFace() != face ? first : partner;
                CFace* neighbour = across->GetFace();
                // Compared with this face's own use, so that an edge of more than two
                // faces, whose first two uses may both lie elsewhere, still orients.
                const CEdgeUse* own = edge->FindEdgeUseOnFace(face);
                if (neighbour == nullptr || own == nullptr || IsFaceVisited(neighbour))
                {
                    continue;
                }
                SetFaceVisited(neighbour, true);
                // Equal directions along the edge mean the neighbour needs the opposite flag: with
                // this face's flag false and both uses unreversed, the neighbour gets true.
                // Opposite directions pass the flag on unchanged.
                SetFaceSide(neighbour,
                            face->IsReversedSide() != (own->IsReversed() == across->IsReversed()));
                shell.push_back(neighbour);
            }
        }
    }
}

double ComputeSignedVolume(CComponent& component)
{
    double sum = 0.0;
    for (const CFace* face : CollectFaces(component))
    {
        sum += FaceVolumeTerm(face);
    }
    // For a unit cube centred on the origin, six outward faces of offset -0.5 and area 1 sum to
    // -3, which gives -1.
    return sum / 3.0;
}

void ToggleFaceSides(CComponent& component)
{
    for (CFace* face : CollectFaces(component))
    {
        ToggleFaceSide(face);
    }
}

} // namespace orlend::model
