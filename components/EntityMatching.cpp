/*
 * Tells whether two entities of the same class lie in the same place, without changing either of
 * them. The null and class-name check comes first, then a switch on the type of the first entity
 * picks the geometric test. The casts in each case depend on that order, since only the name check
 * vouches for the second entity.
 */
#include "components/EntityMatching.h"

#include "components/CComponentInstance.h"
#include "components/CConstructionLine.h"
#include "components/CConstructionPoint.h"
#include "components/CSectionPlane.h"
#include "geometry/Tolerance.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"

namespace orlend::model
{

namespace
{

using geometry::kLengthTolerance;

// A missing vertex matches nothing, not even another missing one, so an edge lacking an end does
// not match itself.
bool SamePosition(const CVertex* a, const CVertex* b)
{
    return a != nullptr && b != nullptr &&
           a->GetPosition().IsEqual(b->GetPosition(), kLengthTolerance);
}

} // namespace

bool EntitiesMatch(const CEntity* a, const CEntity* b)
{
    if (a == nullptr || b == nullptr || a->GetTypeName() != b->GetTypeName())
    {
        return false;
    }
    switch (a->GetEntityType())
    {
    case etVertex:
        return SamePosition(static_cast<const CVertex*>(a), static_cast<const CVertex*>(b));
    case etEdge:
    {
        const auto* first = static_cast<const CEdge*>(a);
        const auto* second = static_cast<const CEdge*>(b);
        // Direction counts: an edge from (0,0,0) to (1,0,0) does not match one from (1,0,0) to
        // (0,0,0).
        return SamePosition(first->GetStartVertex(), second->GetStartVertex()) &&
               SamePosition(first->GetEndVertex(), second->GetEndVertex());
    }
    case etFace:
        // Only the planes are compared, not the outlines, so two separate faces lying in one plane
        // match.
        return static_cast<const CFace*>(a)->GetPlane().IsEqual(
            static_cast<const CFace*>(b)->GetPlane(), false, kLengthTolerance);
    case etSectionPlane:
        return static_cast<const CSectionPlane*>(a)->GetPlane().IsEqual(
            static_cast<const CSectionPlane*>(b)->GetPlane(), false, kLengthTolerance);
    case etComponentInstance:
    case etGroup:
    case etImage:
    {
        const auto* first = static_cast<const CComponentInstance*>(a);
        const auto* second = static_cast<const CComponentInstance*>(b);
        // Equal placements cancel out to the identity. The definitions are not compared here.
        return (first->GetTransformation().Inverse() * second->GetTransformation()).IsIdentity();
    }
    case etConstructionLine:
    {
        const geometry::CLine3d first = static_cast<const CConstructionLine*>(a)->GetLine();
        const geometry::CLine3d second = static_cast<const CConstructionLine*>(b)->GetLine();
        // The stored points must agree too, so guide lines running along the same line from
        // different points do not match.
        return first.GetPoint().IsEqual(second.GetPoint(), kLengthTolerance) &&
               geometry::CVector3d(first.GetDirection())
                   .IsEqual(geometry::CVector3d(second.GetDirection()), kLengthTolerance);
    }
    case etConstructionPoint:
        return static_cast<const CConstructionPoint*>(a)->GetPosition().IsEqual(
            static_cast<const CConstructionPoint*>(b)->GetPosition(), kLengthTolerance);
    default:
        return false;
    }
}

} // namespace orlend::model
