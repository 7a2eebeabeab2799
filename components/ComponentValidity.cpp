// The validity checks of components and definitions. A message that the check leaves without
// line end is completed with " - fixed\n" when repaired, else with "\n", so that every report
// line ends.

#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CInstancePath.h"
#include "components/CThumbnail.h"
#include "components/ComponentCheckSteps.h"
#include "foundation/LocalizedString.h"
#include "kernel/CFace.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"

#include <memory>
#include <vector>

namespace orlend::model
{

using namespace component_checks;

// Checks the base element first, then the active section plane, the held entities and the
// definition list. A repaired problem leaves the result at kValid and an unrepaired one turns it
// into kProblemsLeft while the check goes on; kNotFixable ends the check at once.
int32_t CComponent::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // The base class check is handed over as a callback. If a value comes back, the check
            // is already decided and that value is the answer; otherwise the component's own
            // checks follow.
            if (const auto ended = BeginValidityCheck(
                    *this, GetThisClass(), u"CComponent", results,
                    [&] { return CDrawingElement::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            int32_t result = kValid;
            // No active section plane is fine, but one that is set must be among this component's
            // own contents.
            if (m_activeSectionPlane != nullptr && !Contains(m_activeSectionPlane))
            {
                AppendLocalizedValidityMessage("The active section plane for %s is not valid\n",
                                               GetDescription(this).c_str());
                if (ReportFixed(mode))
                {
                    // The member is cleared before the plane is erased, so the component never
                    // points at an erased entity; the local pointer keeps the plane reachable for
                    // the erase.
                    CDrawingElement* plane = m_activeSectionPlane;
                    m_activeSectionPlane = nullptr;
                    plane->Erase();
                }
                else
                {
                    result = kProblemsLeft;
                }
            }
            std::unique_ptr<IEntityIterator> iterator(CreateIterator());
            // Edges are checked first, then faces, then everything else. Contents are gathered
            // anew for each pass, so an entity erased in an earlier pass no longer turns up: with
            // edge E, face F and instance I, the passes handle [E], [F] and [I].
            for (const int32_t pass : {0, 1, 2})
            {
                // The pass works on a copied list, because EraseEntity below changes the contents
                // that the iterator walks.
                std::vector<CEntity*> entities;
                iterator->Reset();
                CEntity* entity = nullptr;
                while (iterator->Next(entity))
                {
                    const int32_t type = entity->GetEntityType();
                    if ((pass == 0 && type == etEdge) || (pass == 1 && type == etFace) ||
                        (pass == 2 && type != etEdge && type != etFace))
                    {
                        entities.push_back(entity);
                    }
                }
                for (CEntity* held : entities)
                {
                    // Both the entity's own answer and its real C++ type must say drawing element.
                    // If either disagrees there is no repair, and the failure is recorded for the
                    // entity and for this component.
                    if (!held->IsDrawingElement() ||
                        dynamic_cast<CDrawingElement*>(held) == nullptr)
                    {
                        AppendLocalizedValidityMessage("Entity %s should be a %s but it is not\n",
                                                       GetDescription(held).c_str(),
                                                       u"CDrawingElement");
                        Record(held, kNotFixable, results);
                        return RecordValidityResult(kNotFixable, results);
                    }
                    // Without a result map only the type test above is made; the entities' own
                    // checks are skipped.
                    if (results == nullptr)
                    {
                        continue;
                    }
                    const int32_t own = CheckValidityOf(held, mode, results);
                    if (own == kNotFixable)
                    {
                        return RecordValidityResult(kNotFixable, results);
                    }
                    // The entity cannot be kept, and it is this component that erases it. The
                    // message is left open so that it can end in \" - done\" or a bare line end.
                    // After an erase the result stays as it was; otherwise the problem counts as
                    // left.
                    if (own == kMustErase)
                    {
                        AppendLocalizedValidityMessage("Entity %s should be erased",
                                                       GetDescription(held).c_str());
                        if (mode == kCheckAndFix)
                        {
                            AppendLocalizedValidityMessage(" - done\n");
                            EraseEntity(held);
                        }
                        else
                        {
                            AppendValidityMessage(u"\n");
                            result = kProblemsLeft;
                        }
                    }
                    else if (own == kProblemsLeft)
                    {
                        result = kProblemsLeft;
                    }
                }
            }
            // A component may have no definition list, but an object of another class in its place
            // ends the check.
            if (m_definitionList != nullptr &&
                !m_definitionList->IsKindOf(CDefinitionList::GetThisClass()))
            {
                AppendLocalizedValidityMessage(
                    "The definition list for %s is not a CDefinitionList\n",
                    GetDescription(this).c_str());
                Record(m_definitionList, kNotFixable, results);
                return RecordValidityResult(kNotFixable, results);
            }
            return result == kValid ? kValid : RecordValidityResult(result, results);
        });
}

// Runs the whole component check as its base step, then looks at what a definition adds: name,
// insertion point, instances, behavior, kind, thumbnail, and the material and layer it must not
// hold. Later steps rely on earlier ones: instances are proved to be real instances before a
// material or layer is passed on to them. Mode kCheckSkipSome leaves out the tests of name,
// insertion point and kind.
int32_t CComponentDefinition::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), u"CComponentDefinition", results,
                                       [&] { return CComponent::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            int32_t r = kValid;
            if (mode != kCheckSkipSome && m_name.empty())
            {
                AppendLocalizedValidityMessage("The name for %s is not valid",
                                               CEntity::GetDescription(this).c_str());
                CDefinitionList* list = GetDefinitionList();
                // EndLine finishes the open message, and its answer chooses between repairing and
                // reporting the problem as left. The same pattern is used for the other repairs
                // below.
                if (EndLine(*this, mode))
                {
                    MarkChanged(true);
                    const utils::orlend_ustring base = utils::GetLocalizedString("Component");
                    // The list supplies a name that is unique among its definitions. Without a
                    // list there is nothing to compare with, so the base simply gets a fixed
                    // ending: \"Component\" becomes \"Component#1\".
                    SetName(list != nullptr ? list->MakeUniqueName(base, true, this)
                                            : base + u"#1");
                }
                else
                {
                    r = kProblemsLeft;
                }
            }
            // An invalid insertion point is not repaired. The verdict kMustErase leaves the
            // erasing to the caller and ends the check before any instance is looked at.
            if (mode != kCheckSkipSome && !m_insertionPoint.IsValid())
            {
                AppendLocalizedValidityMessage("The insertion point for %s is not valid\n",
                                               CEntity::GetDescription(this).c_str());
                return RecordValidityResult(kMustErase, results);
            }
            // Counts down because erasing an instance can shorten m_instances; going upwards, the
            // entry that moved into the freed place would be missed.
            for (int32_t index = GetInstanceCount(); index-- > 0;)
            {
                // One erase may take out more than one instance. If five shrink to two after index
                // 4, indexes 3 and 2 are skipped and the loop goes on at 1, instead of reading
                // past the end.
                if (index >= GetInstanceCount())
                {
                    continue;
                }
                CComponentInstance* instance = m_instances[static_cast<size_t>(index)];
                // A null or foreign entry ends the check, since the calls below and the later
                // loops over m_instances use each entry without testing it.
                if (instance == nullptr || !instance->IsKindOf(CComponentInstance::GetThisClass()))
                {
                    AppendLocalizedValidityMessage("Instance %d of %s is not valid\n", index,
                                                   CEntity::GetDescription(this).c_str());
                    Record(instance, kNotFixable, results);
                    return RecordValidityResult(kNotFixable, results);
                }
                // An instance must sit inside a component, and another definition counts as one.
                // An instance without such a parent is placed nowhere, so the repair erases it.
                if (dynamic_cast<CComponent*>(instance->GetParent()) == nullptr)
                {
                    AppendLocalizedValidityMessage("Found dangling %s",
                                                   CEntity::GetDescription(instance).c_str());
                    if (EndLine(*this, mode))
                    {
                        MarkChanged(true);
                        instance->Erase();
                    }
                    else
                    {
                        r = kProblemsLeft;
                    }
                }
            }
            // The behavior is required, so null fails here just as a wrong class does, whereas a
            // missing thumbnail further down is accepted.
            if (m_behavior == nullptr || !m_behavior->IsKindOf(CComponentBehavior::GetThisClass()))
            {
                AppendLocalizedValidityMessage("The behavior for %s is not a CComponentBehavior\n",
                                               CEntity::GetDescription(this).c_str());
                Record(m_behavior, kNotFixable, results);
                return RecordValidityResult(kNotFixable, results);
            }
            // The behavior's own check runs only when the caller passed a result map, yet it gets
            // null in place of that map. HeldCheckEnds weighs its outcome together with r, and a
            // true answer stops the check with r as the result.
            if (results != nullptr && HeldCheckEnds(m_behavior->CheckValidity(mode, nullptr), r))
            {
                return RecordValidityResult(r, results);
            }
            // Valid kinds run from kDefinitionComponent to kDefinitionImage, both included. A
            // value outside that range is set back to kDefinitionComponent, the plain case.
            if (mode != kCheckSkipSome &&
                (m_kind < kDefinitionComponent || m_kind > kDefinitionImage))
            {
                AppendLocalizedValidityMessage("The type for %s is not valid",
                                               CEntity::GetDescription(this).c_str());
                if (EndLine(*this, mode))
                {
                    MarkChanged(true);
                    m_kind = kDefinitionComponent;
                }
                else
                {
                    r = kProblemsLeft;
                }
            }
            if (m_thumbnail != nullptr)
            {
                if (!m_thumbnail->IsKindOf(CThumbnail::GetThisClass()))
                {
                    AppendLocalizedValidityMessage("The thumbnail for %s is not valid\n",
                                                   CEntity::GetDescription(this).c_str());
                    Record(m_thumbnail, kNotFixable, results);
                    return RecordValidityResult(kNotFixable, results);
                }
                if (results != nullptr &&
                    HeldCheckEnds(m_thumbnail->CheckValidity(mode, nullptr), r))
                {
                    return RecordValidityResult(r, results);
                }
            }
            // A definition keeps no material or layer of its own: its instances take them.
            if (m_material != nullptr)
            {
                AppendLocalizedValidityMessage("Non-default material found for %s",
                                               CEntity::GetDescription(this).c_str());
                if (EndLine(*this, mode))
                {
                    // The instances take the material before the definition drops it. In the
                    // opposite order m_material would already be null and the instances would be
                    // given nothing.
                    for (CComponentInstance* instance : m_instances)
                    {
                        instance->SetMaterial(m_material);
                    }
                    SetMaterial(nullptr);
                }
                else
                {
                    r = kProblemsLeft;
                }
            }
            if (m_layer != nullptr)
            {
                AppendLocalizedValidityMessage("Non-default layer found for %s",
                                               CEntity::GetDescription(this).c_str());
                if (EndLine(*this, mode))
                {
                    // The same order holds for the layer: it is passed to every instance first and
                    // cleared on the definition last.
                    for (CComponentInstance* instance : m_instances)
                    {
                        instance->SetLayer(m_layer);
                    }
                    SetLayer(nullptr);
                }
                else
                {
                    r = kProblemsLeft;
                }
            }
            // Problems repaired on the way do not show in r. An empty name, for instance, gives
            // kProblemsLeft when only reported, but leaves r untouched when a new name was set.
            return r == kValid ? kValid : RecordValidityResult(r, results);
        });
}

} // namespace orlend::model
