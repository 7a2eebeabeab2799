// The validity checks of instances and of the definition list, and the cycle cut that
// follows a load.

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CInstancePath.h"
#include "components/ComponentCheckSteps.h"
#include "kernel/CFace.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace orlend::model
{

using namespace component_checks;

// Checks run from the most basic to the most dependent: definition, its instance list, the
// definition list, transformation, glue plane, relationships. A bad definition or transformation
// ends the check at once; the other problems are repaired or noted in r as kProblemsLeft, and the
// check goes on.
int32_t CComponentInstance::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // The base class check runs through the lambda. A value in ended is the final answer,
            // and none of the steps below run.
            if (const auto ended = BeginValidityCheck(
                    *this, GetThisClass(), u"CComponentInstance", results,
                    [&] { return CDrawingElement::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            // Everything below calls into the definition, so a missing one or one of another class
            // has to stop here. Both the definition and the instance are recorded as not fixable.
            if (m_definition == nullptr ||
                !m_definition->IsKindOf(CComponentDefinition::GetThisClass()))
            {
                AppendLocalizedValidityMessage("The definition for %s is not valid\n",
                                               GetDescription(this).c_str());
                Record(m_definition, kNotFixable, results);
                return RecordValidityResult(kNotFixable, results);
            }
            if (mode == kCheckSkipSome)
            {
                return kValid;
            }
            int32_t r = kValid;
            // The instance's pointer and the definition's list of instances must agree in both
            // directions.
            if (!m_definition->HasInstance(this))
            {
                AppendLocalizedValidityMessage("The entity %s was not found in %s",
                                               GetDescription(this).c_str(),
                                               GetDescription(m_definition).c_str());
                if (EndLine(*this, mode))
                {
                    MarkChanged(true);
                    CComponentDefinition* definition = m_definition;
                    // Cleared so that AddInstance meets an instance that is not yet placed. The
                    // steps below use m_definition again and so rely on AddInstance setting it.
                    m_definition = nullptr;
                    definition->AddInstance(this);
                }
                else
                {
                    r = kProblemsLeft;
                }
            }
            CDefinitionList* list = GetModelDefinitionList(GetModel());
            if (list != nullptr && !list->Contains(m_definition))
            {
                AppendLocalizedValidityMessage(
                    "The definition for %s is not in the definition list\n",
                    GetDescription(this).c_str());
                // This message ends its own line, so the mode is tested directly and not through
                // EndLine as for the messages without a line break.
                if (mode == kCheckAndFix)
                {
                    MarkChanged(true);
                    const utils::orlend_ustring& name = m_definition->GetName();
                    // The list must not get an empty or a duplicate name, so the definition is
                    // renamed before it is added.
                    if (name.empty() || !list->IsNameUnique(name, m_definition))
                    {
                        m_definition->SetName(list->MakeUniqueName(name, false));
                    }
                    list->AddDefinition(m_definition, false);
                    // The definition has only now joined the list, so it is checked here, and its
                    // result becomes the instance's result so far.
                    r = m_definition->CheckValidity(mode, results);
                }
                else
                {
                    r = kProblemsLeft;
                }
            }
            // There is no repair for this: a singular matrix has lost at least one direction.
            // Returning here also keeps the glue repair below from working with unusable axes.
            if (!m_transformation.IsValid() || m_transformation.IsSingular())
            {
                AppendLocalizedValidityMessage("The transformation for %s is not valid\n",
                                               GetDescription(this).c_str());
                return RecordValidityResult(kMustErase, results);
            }
            const CTarvioModel* model = GetModel();
            const CInstancePath* editPath = model != nullptr ? model->FindEditPath() : nullptr;
            geometry::CPlane3d plane;
            CEntity* glued = nullptr;
            // Left out while a component is open for editing, and for instances that are not glued
            // to a face.
            if ((editPath == nullptr || editPath->IsEmpty()) && GetGluePlane(plane, glued) &&
                glued != nullptr && glued->GetEntityType() == etFace)
            {
                const geometry::CPlane3d& facePlane = static_cast<CFace*>(glued)->GetPlane();
                const geometry::CVector3d normal = facePlane.GetNormal();
                const geometry::CVector3d z = m_transformation.ZAxis();
                const geometry::CPoint3d origin = m_transformation.GetOrigin();
                // The z axis may point either way along the normal, but the origin has to lie on
                // the face's plane within the length tolerance.
                if (!normal.IsParallelTo(z) ||
                    facePlane.DistanceTo(origin) >= geometry::kLengthTolerance)
                {
                    AppendLocalizedValidityMessage("Glued %s not on or parallel to glue plane.",
                                                   GetDescription(this).c_str());
                    if (EndLine(*this, mode))
                    {
                        // Saved because the frame built below has axes of unit length and would
                        // otherwise lose the instance's size.
                        const geometry::CVector3d scales = m_transformation.GetScales();
                        const geometry::CPoint3d projected = facePlane.ProjectPoint(origin);
                        // Keeps the instance on the side it already faces: with normal (0,0,1) and
                        // z (0,0,-0.9) the dot product is -0.9, so the new z is (0,0,-1) and the
                        // instance is not turned over.
                        const geometry::CVector3d newZ = normal.Dot(z) > 0.0 ? normal : -normal;
                        geometry::CVector3d cross = newZ.Cross(m_transformation.XAxis());
                        geometry::CVector3d newX;
                        geometry::CVector3d newY;
                        // Keeps the heading of the old x axis as far as the plane allows. With new
                        // z (0,0,1) and old x (1,0,0) the cross product is (0,1,0), which becomes
                        // y, and y cross z gives x = (1,0,0) again.
                        if (cross.IsNonZero())
                        {
                            newY = geometry::CUnitVector3d(cross);
                            newX = newY.Cross(newZ);
                        }
                        else
                        {
                            // The old x axis runs along the new z and gives no heading, so the old
                            // y axis supplies it: y (0,1,0) cross z (0,0,1) gives x = (1,0,0).
                            newX = geometry::CUnitVector3d(m_transformation.YAxis().Cross(newZ));
                            newY = newZ.Cross(newX);
                        }
                        // The scaling is the right-hand factor, so it acts along the instance's
                        // own axes before the frame turns and places it.
                        SetTransformation(
                            geometry::CTransformation(newX, newY, newZ, projected) *
                            geometry::CTransformation::Scaling(scales.x, scales.y, scales.z));
                    }
                    else
                    {
                        r = kProblemsLeft;
                    }
                }
            }
            std::vector<CRelationship*> relationships;
            GetRelationshipsTo(relationships);
            // Starts at 1 because the first relationship is the one that counts; GlueFace reads
            // the same one when the instance is exploded.
            for (size_t index = 1; index < relationships.size(); ++index)
            {
                CRelationship* redundant = relationships[index];
                AppendLocalizedValidityMessage("Detected redundant %s on %s",
                                               GetDescription(redundant).c_str(),
                                               GetDescription(this).c_str());
                if (EndLine(*this, mode))
                {
                    auto* parent = dynamic_cast<CComponent*>(GetParent());
                    CRelationshipMap* map =
                        parent != nullptr ? parent->GetRelationshipMap() : nullptr;
                    // Erased only after the parent's map has let go of it, so the map is not left
                    // pointing at an erased relationship.
                    if (map != nullptr && map->Remove(redundant))
                    {
                        redundant->Erase();
                    }
                }
                else
                {
                    r = kProblemsLeft;
                }
            }
            return r == kValid ? kValid : RecordValidityResult(r, results);
        });
}

// Each entry is proved to be a definition before it is used, and the first that is not ends the
// check as not fixable. Names are compared last, when the whole list has passed that test.
int32_t CDefinitionList::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), u"CDefinitionList", results,
                                       [&] { return CEntity::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            int32_t r = kValid;
            // Walks by index and reads the size anew each round, so the loop holds no iterator
            // that a repair changing the list could invalidate.
            for (size_t index = 0; index < m_definitions.size(); ++index)
            {
                CComponentDefinition* definition = m_definitions[index];
                if (definition == nullptr ||
                    !definition->IsKindOf(CComponentDefinition::GetThisClass()))
                {
                    AppendLocalizedValidityMessage(
                        "Component definition %d for %s is not a CComponentDefinition\n",
                        static_cast<int32_t>(index), GetDescription(this).c_str());
                    Record(definition, kNotFixable, results);
                    return RecordValidityResult(kNotFixable, results);
                }
                // Without a result map the definitions' own checks are skipped, and only the
                // entries' types and names are looked at.
                if (results != nullptr &&
                    HeldCheckEnds(definition->CheckValidity(mode, results), r))
                {
                    return RecordValidityResult(r, results);
                }
            }
            if (CheckDuplicateNames(mode, results) == kProblemsLeft)
            {
                r = kProblemsLeft;
            }
            return r == kValid ? kValid : RecordValidityResult(r, results);
        });
}

// Answers how many instances were removed. If A places B and B places A, the walk from A marks
// both 1, finds A again through B's instance and removes that instance: the result is 1, and A
// still places B. The list's order therefore decides which instance of a cycle goes. A definition
// that places itself is caught the same way.
int32_t CDefinitionList::BreakCycles()
{
    // A depth-first walk with an explicit stack: 1 marks definitions on the current chain,
    // 2 those finished. An instance whose definition is on the chain closes a cycle.
    std::unordered_map<const CComponentDefinition*, int8_t> state;
    state.reserve(m_definitions.size());
    struct Frame
    {
        CComponentDefinition* definition;
        std::vector<CComponentInstance*> instances;
        // Index of the next instance to follow, so that the frame resumes where it stopped once a
        // nested definition is finished.
        size_t next = 0;
    };
    const auto instancesOf = [](CComponentDefinition* definition)
    {
        // A separate list, because removing an instance changes the entity set while the frame is
        // still being walked.
        std::vector<CComponentInstance*> instances;
        for (CDrawingElement* element : definition->GetEntitySet().Items())
        {
            if (CInstancePath::IsInstanceType(element->GetEntityType()))
            {
                instances.push_back(static_cast<CComponentInstance*>(element));
            }
        }
        return instances;
    };
    int32_t dropped = 0;
    // The removals leave no undo steps, so undo cannot bring a cycle back.
    UndoRecordingSuspender suspender;
    for (CComponentDefinition* start : std::vector<CComponentDefinition*>(m_definitions))
    {
        if (state[start] != 0)
        {
            continue;
        }
        std::vector<Frame> stack;
        stack.push_back({start, instancesOf(start)});
        state[start] = 1;
        while (!stack.empty())
        {
            Frame& frame = stack.back();
            if (frame.next == frame.instances.size())
            {
                state[frame.definition] = 2;
                stack.pop_back();
                continue;
            }
            CComponentInstance* instance = frame.instances[frame.next++];
            CComponentDefinition* placed = instance->GetDefinition();
            // A finished definition has no cycle left beneath it and is not walked again. Two
            // definitions placing the same third one is sharing, not a cycle.
            if (placed == nullptr || state[placed] == 2)
            {
                continue;
            }
            if (state[placed] == 1)
            {
                AppendLocalizedValidityMessage(
                    "%s places %s, which contains it; the instance was removed\n",
                    GetDescription(frame.definition).c_str(), GetDescription(placed).c_str());
                frame.definition->Remove(instance);
                // During a file's read the archive still names the instance, and a later
                // reference may take it up: it goes with the read's unheld entities instead.
                if (!NoteUnheldReadEntity(instance))
                {
                    instance->Erase();
                }
                ++dropped;
                continue;
            }
            state[placed] = 1;
            // May move the stack's storage and leave the reference frame dangling, so frame must
            // not be used after this line.
            stack.push_back({placed, instancesOf(placed)});
        }
    }
    return dropped;
}

} // namespace orlend::model
