// Re-examines what is glued to a face after part of it has gone to another face.

#include "geometry/CBoundingBox3d.h"
#include "geometry/CPolygon2d.h"
#include "geometry/SegmentTests.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "model/CRelationship.h"
#include "operations/OpeningLoops.h"

#include <vector>

namespace orlend::model
{

namespace
{

// Whether the centre of the element's bounds, taken into the plane, lies inside the polygon.
bool CentreLiesInside(CDrawingElement* element, const geometry::CPlane3d& plane,
                      const geometry::CPolygon2d& polygon)
{
    geometry::CBoundingBox3d box;
    element->GetBoundingBox(box);
    if (box.IsEmpty())
    {
        return false;
    }
    return polygon.Classify(plane.ToPlaneCoordinates(box.GetCenter())) == geometry::kPointInside;
}

} // namespace

void CFace::ReattachGluedRelationships(CFace* other)
{
    std::vector<CRelationship*> relationships;
    GetRelationshipsFrom(relationships);
    const CLoop* outer = GetOuterLoop();
    const CLoop* otherOuter = other != nullptr ? other->GetOuterLoop() : nullptr;
    if (relationships.empty() || other == this || outer == nullptr || otherOuter == nullptr)
    {
        return;
    }
    geometry::CPolygon2d own;
    geometry::CPolygon2d others;
    outer->ToPolygon2d(m_plane, own);
    otherOuter->ToPolygon2d(m_plane, others);
    const bool ownHoldsOther = own.ContainsPolygon(others, false);
    for (CRelationship* relationship : relationships)
    {
        auto* element = dynamic_cast<CDrawingElement*>(relationship->GetDriven());
        if (relationship->GetDriving() != this || element == nullptr)
        {
            continue;
        }
        bool moves = false;
        COpening opening;
        if (opening.Init(relationship, nullptr))
        {
            // An opening stays with the face whose outline holds it; one that neither
            // outline holds follows the centre of its instance.
            const bool insideOwn = opening.IsInside(own);
            if (insideOwn && !ownHoldsOther)
            {
                moves = false;
            }
            else if (opening.IsInside(others))
            {
                moves = true;
            }
            else
            {
                moves = !insideOwn && CentreLiesInside(element, m_plane, others);
            }
        }
        else
        {
            moves = CentreLiesInside(element, m_plane, others);
        }
        if (moves)
        {
            relationship->SetDriving(other);
        }
    }
}

} // namespace orlend::model
