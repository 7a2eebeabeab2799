// The validity check of loops.

#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/ValidityProtocol.h"
#include "model/IEntityContainer.h"

#include <algorithm>

namespace orlend::model
{

namespace
{

// Folds a child's result: 2 and 3 end the check, 1 is remembered.
bool Ends(int32_t child, int32_t& result)
{
    // Both codes return before result is touched, so the caller must pass on child itself, not
    // result. A valid child leaves result alone too, so a kProblemsLeft from an earlier child is
    // not lost when later ones pass.
    if (child == kMustErase || child == kNotFixable)
    {
        return true;
    }
    if (child == kProblemsLeft)
    {
        result = kProblemsLeft;
    }
    return false;
}

} // namespace

// The tests run from the outside in, because later steps use what earlier ones proved: face, own
// parent, first edge use, edge count, then a walk over the uses. Passing null for results asks for
// a reduced check: the uses' own checks, the closing joint, the area and the second walk over the
// edges are left out. Faults that can be repaired or left standing go into result and the check
// goes on; the others return at once with kMustErase or kNotFixable.
int32_t CLoop::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    // The check itself is a lambda, so each return inside it hands its code to GuardValidityCheck
    // rather than straight to the caller.
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A value from BeginValidityCheck settles the outcome and none of the loop's own tests
            // run.
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), "CLoop", results,
                                       [&] { return CEntity::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            const utils::orlend_ustring self = GetDescription(this);
            // Stores a code for an entity other than this loop; the loop's own code goes through
            // RecordValidityResult.
            auto record = [results](CEntity* entity, int32_t code)
            {
                if (results != nullptr)
                {
                    (*results)[entity] = code;
                }
            };
            // Everything below relies on the face for its description, owner component and normal,
            // so a wrong one cannot be worked around and ends the check.
            if (m_face == nullptr || !m_face->IsKindOf(CFace::GetThisClass()))
            {
                AppendLocalizedValidityMessage("The face for %s is not a CFace\n", self.c_str());
                if (m_face != nullptr)
                {
                    record(m_face, kNotFixable);
                }
                return RecordValidityResult(kNotFixable, results);
            }
            const utils::orlend_ustring face = GetDescription(m_face);
            int32_t result = kValid;
            // A loop is expected to have no parent of its own. When ReportFixed returns true the
            // parent is cleared and result stays as it was; otherwise the fault is remembered and
            // the check continues. The later repairs follow the same pattern.
            if (mode != kCheckSkipSome && GetOwnParent() != nullptr)
            {
                AppendLocalizedValidityMessage("The parent for %s is not NULL", self.c_str());
                if (ReportFixed(mode))
                {
                    MarkChanged(true);
                    SetEntityParent(this, nullptr);
                }
                else
                {
                    result = kProblemsLeft;
                }
            }
            if (m_firstUse == nullptr || !m_firstUse->IsKindOf(CEdgeUse::GetThisClass()))
            {
                AppendLocalizedValidityMessage(
                    "The first edge use pointer for %s is not a CEdgeUse\n", self.c_str());
                record(m_firstUse, kNotFixable);
                return RecordValidityResult(kNotFixable, results);
            }
            // The use is checked with a null map, so the code it returns is recorded here, under
            // the loop.
            if (results != nullptr)
            {
                const int32_t child = m_firstUse->CheckValidity(mode, nullptr);
                if (Ends(child, result))
                {
                    return RecordValidityResult(child, results);
                }
                if (m_firstUse->GetLoop() != this)
                {
                    AppendLocalizedValidityMessage("%s for %s has a bad first EdgeUse\n",
                                                   self.c_str(), face.c_str());
                    return RecordValidityResult(kMustErase, results);
                }
            }
            // May be null. The edges' owners are compared with it further down, and missing edges
            // are added to it.
            CEntity* component = m_face->GetOwnerComponent();
            if (mode != kCheckSkipSome)
            {
                // Without an owner component the limit is the plain 10000.
                int32_t limit = kMinStepLimit;
                if (const auto* container = dynamic_cast<const IEntityContainer*>(component))
                {
                    // The limit follows the size of the component but never drops below 10000:
                    // with 300 entities it is 10000, with 25000 it is 25000. The cast gives null
                    // for a null component, which keeps the minimum.
                    limit = std::max(container->GetCount(), kMinStepLimit);
                }
                const int32_t count = GetEdgeUseCount();
                if (count < 3)
                {
                    AppendLocalizedValidityMessage("%s for %s has too few edges\n", self.c_str(),
                                                   face.c_str());
                    return RecordValidityResult(kMustErase, results);
                }
                // Reaching the limit already counts as too many: at a limit of 10000, 9999 uses
                // pass and 10000 do not. Outside kCheckSkipSome this comes before the walk, which
                // has no step limit of its own.
                if (count >= limit)
                {
                    AppendLocalizedValidityMessage("%s for %s has too many edges\n", self.c_str(),
                                                   face.c_str());
                    AppendLocalizedValidityMessage(
                        "\t This probably indicates a cycle within the list\n");
                    return RecordValidityResult(kMustErase, results);
                }
            }
            CEnumEdgeUseLoop uses(this);
            CEdgeUse* use = nullptr;
            CEdgeUse* previous = nullptr;
            int32_t index = 0;
            while (uses.NextEdgeUse(use))
            {
                if (!use->IsKindOf(CEdgeUse::GetThisClass()))
                {
                    AppendLocalizedValidityMessage("An edge use for %s is not a CEdgeUse\n",
                                                   self.c_str());
                    record(use, kNotFixable);
                    return RecordValidityResult(kNotFixable, results);
                }
                if (results != nullptr)
                {
                    const int32_t child = use->CheckValidity(mode, nullptr);
                    if (Ends(child, result))
                    {
                        record(use, child);
                        return RecordValidityResult(child, results);
                    }
                }
                if (use->GetLoop() != this)
                {
                    AppendLocalizedValidityMessage("%s for %s has bad EdgeUse (%s)\n", self.c_str(),
                                                   face.c_str(), GetDescription(use).c_str());
                    return RecordValidityResult(kMustErase, results);
                }
                // The edge is proved to be a CEdge before its own check and its owner are asked
                // for; index serves only to number it in the message.
                CEdge* edge = use->GetEdge();
                if (edge == nullptr || !edge->IsKindOf(CEdge::GetThisClass()))
                {
                    AppendLocalizedValidityMessage("Edge %d in %s is not a CEdge\n", index,
                                                   self.c_str());
                    record(edge, kNotFixable);
                    return RecordValidityResult(kNotFixable, results);
                }
                // Each use must start where the one before it ended. The first has no predecessor
                // here, so for A-B, B-C, C-A this tests the joints at B and C, and the one at A is
                // left until after the walk.
                if (previous != nullptr && use->GetStartVertex() != previous->GetEndVertex())
                {
                    AppendLocalizedValidityMessage("Edges are not connected in %s for %s\n",
                                                   self.c_str(), face.c_str());
                    return RecordValidityResult(kMustErase, results);
                }
                // Unlike the uses, the edge is given the map.
                const int32_t edgeResult = edge->CheckValidity(mode, results);
                if (Ends(edgeResult, result))
                {
                    return RecordValidityResult(edgeResult, results);
                }
                // An edge has to belong to the same component as the face; the repair moves the
                // edge, not the face.
                if (edge->GetOwnerComponent() != component)
                {
                    AppendLocalizedValidityMessage(
                        "Edge parent for %s does not match Face parent in %s",
                        GetDescription(edge).c_str(), face.c_str());
                    if (ReportFixed(mode))
                    {
                        edge->MarkChanged(true);
                        SetEntityParent(edge, component);
                    }
                    else
                    {
                        result = kProblemsLeft;
                    }
                }
                previous = use;
                ++index;
            }
            // Without a map the check is complete here, with result either kValid or
            // kProblemsLeft.
            if (results == nullptr)
            {
                return FinishValidityCheck(*this, result, results);
            }
            // Tests the joint that the walk could not: the last use must end where the first one
            // starts.
            if (previous != nullptr && m_firstUse->GetStartVertex() != previous->GetEndVertex())
            {
                AppendLocalizedValidityMessage("%s for %s is not closed\n", self.c_str(),
                                               face.c_str());
                return RecordValidityResult(kMustErase, results);
            }
            if (mode != kCheckSkipSome)
            {
                const geometry::CVector3d normal = m_face->GetNormal();
                double area = 0.0;
                if (!HasArea(normal, &area))
                {
                    AppendLocalizedValidityMessage("%s for %s has zero area\n", self.c_str(),
                                                   face.c_str());
                    return RecordValidityResult(kMustErase, results);
                }
                // The sign of the area is taken against the face normal: positive belongs to an
                // outer loop, anything else to an inner one. An area of 4.0 with m_outer false is
                // therefore a mismatch, and so is -4.0 with m_outer true.
                if ((area > 0.0) != m_outer)
                {
                    AppendLocalizedValidityMessage("%s for %s is oriented wrong", self.c_str(),
                                                   face.c_str());
                    if (ReportFixed(mode))
                    {
                        // A face with a single loop has its plane turned, and the order of the
                        // edges is left alone here. With several loops the others depend on the
                        // same normal, so only this loop is reversed.
                        if (m_face->GetLoopCount() == 1)
                        {
                            m_face->ReversePlane();
                        }
                        else
                        {
                            MarkChanged(true);
                            Reverse();
                        }
                    }
                    else
                    {
                        result = kProblemsLeft;
                    }
                }
            }
            // This enumerator is created after a possible Reverse, so it does not carry on from a
            // walk begun in the old order. The index restarts with it for the messages.
            CEnumEdgeLoop edges(this);
            CEdge* edge = nullptr;
            index = 0;
            while (edges.Next(edge))
            {
                if (edge == nullptr || !edge->IsKindOf(CEdge::GetThisClass()))
                {
                    AppendLocalizedValidityMessage("Edge %d in %s is not a CEdge\n", index,
                                                   self.c_str());
                    record(edge, kNotFixable);
                    return RecordValidityResult(kNotFixable, results);
                }
                const int32_t edgeResult = edge->CheckValidity(mode, results);
                if (Ends(edgeResult, result))
                {
                    return RecordValidityResult(edgeResult, results);
                }
                // Having the right owner component is not enough: an edge without a parent is
                // added to the component's container.
                if (mode != kCheckSkipSome && edge->GetParent() == nullptr)
                {
                    AppendLocalizedValidityMessage("%s is missing from this component (%s)",
                                                   GetDescription(edge).c_str(), face.c_str());
                    auto* container = dynamic_cast<IEntityContainer*>(component);
                    // The container is tested first, so ReportFixed is not called when there is
                    // nowhere to add the edge. A non-null container also means that component is
                    // not null.
                    if (container != nullptr && ReportFixed(mode))
                    {
                        component->MarkChanged(true);
                        container->Add(edge);
                    }
                    else
                    {
                        if (container == nullptr)
                        {
                            // The messages that are followed by ReportFixed carry no line break;
                            // as that call was skipped here, the line is ended by hand.
                            AppendLocalizedValidityMessage("\n");
                        }
                        result = kProblemsLeft;
                    }
                }
                ++index;
            }
            return FinishValidityCheck(*this, result, results);
        });
}

} // namespace orlend::model
