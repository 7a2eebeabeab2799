/*
 * Manages a definition's own data and keeps it consistent with the instances that place it.
 * Changes to the contents flow outwards through m_instances: Transform adjusts every instance in
 * return, and bounds changes climb to the components holding them, level by level.
 * CanContainInstanceOf walks the same links in both directions to refuse placements that would
 * nest a definition in itself. Renames and swaps draw numbers from one process-wide counter, by
 * which name tables notice stale entries, and several changes also post a component notification.
 * Setters mark the entity changed before they write.
 */
#include "components/CComponentDefinition.h"

#include "components/CAttribute.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CEntitySet.h"
#include "components/CGroup.h"
#include "components/CThumbnail.h"
#include "foundation/CNotificationCenter.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "model/ArchiveGuid.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "model/UndoRecording.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <set>
#include <vector>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CComponentDefinition, CComponent, mfc::kSchemaVersionable | 10)

using geometry::CPoint3d;
using geometry::CTransformation;

void PostComponentNotification(int32_t kind, CComponentDefinition* definition, CEntity* value)
{
    // The data lives in this stack frame, so a receiver that needs it after this function returns
    // must copy the fields and not keep the pointer.
    ComponentNotification data{kind, definition, value};
    GetNotificationCenter().PostNotification(kComponentNotification, &data);
}

namespace
{

int64_t Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

bool PointMoves(const CPoint3d& from, const CPoint3d& to)
{
    return !from.IsEqual(to, geometry::kLengthTolerance);
}

std::atomic<uint64_t> s_nameSerials{0};

} // namespace

uint64_t NextDefinitionNameSerial()
{
    // The increment comes before the value is returned, so the first serial is 1 and 0 stays free
    // for a name that never changed in a list.
    return ++s_nameSerials;
}

uint64_t GetDefinitionNameChanges()
{
    return s_nameSerials;
}

CComponentDefinition::CComponentDefinition() : m_saveTime(Now())
{
    m_behavior = new CComponentBehavior(nullptr);
    SetEntityParent(m_behavior, this);
}

// The behaviour, name serial, perimeters and stale flag are left at their defaults. A copy thus
// has a null m_behavior, which is why Erase and SetInsertionPoint test the pointer before using
// it.
CComponentDefinition::CComponentDefinition(const CComponentDefinition& other)
    : CComponent(other), m_guid(other.m_guid), m_name(other.m_name),
      m_description(other.m_description), m_extraText(other.m_extraText),
      m_saveTime(other.m_saveTime), m_edited(other.m_edited),
      m_insertionPoint(other.m_insertionPoint), m_instances(other.m_instances),
      m_kind(other.m_kind), m_thumbnail(other.m_thumbnail)
{
}

CComponentDefinition::CComponentDefinition(CComponent& source)
    : CComponent(source, true), m_saveTime(Now())
{
    m_behavior = new CComponentBehavior(nullptr);
    SetEntityParent(m_behavior, this);
    if (source.GetAttributeContainer() != nullptr)
    {
        TakeOverAttributes(&source);
    }
}

CComponentDefinition* CComponentDefinition::Create(const utils::orlend_ustring& name, int32_t kind)
{
    auto* definition = new CComponentDefinition;
    // For a non-empty name this posts kDefinitionChanged while the kind, GUID and thumbnail are
    // not yet set, so a receiver sees a half-built definition. No name serial is taken, as there
    // is no parent list yet.
    definition->SetName(name);
    definition->SetKind(kind);
    definition->NewGuid();
    definition->SetSaveTime(Now());
    definition->SetThumbnail(new CThumbnail);
    return definition;
}

void CComponentDefinition::FreeOwnedParts()
{
    DeleteOwnedPart(m_behavior, this);
    DeleteOwnedPart(m_thumbnail, this);
    // The pointers are cleared so that nothing run later, the base class part included, can reach
    // the deleted objects.
    m_behavior = nullptr;
    m_thumbnail = nullptr;
    CComponent::FreeOwnedParts();
}

void CComponentDefinition::Erase()
{
    MarkChanged(true);
    // Posted before anything is erased, so that receivers can still read the behaviour and the
    // thumbnail.
    PostComponentNotification(kDefinitionRemoved, this);
    if (m_behavior != nullptr)
    {
        m_behavior->Erase();
    }
    if (m_thumbnail != nullptr)
    {
        m_thumbnail->Erase();
    }
    CComponent::Erase();
}

void CComponentDefinition::Transform(const CTransformation& transformation)
{
    if (transformation.HasIdentityFlag())
    {
        return;
    }
    MarkChanged(true);
    CComponent::Transform(transformation);
    // With a gluing behaviour the moved point is flattened to z = 0, so a transformation that
    // lifts the contents does not lift the insertion point.
    SetInsertionPoint(transformation * m_insertionPoint, true);
    const CTransformation inverse = transformation.Inverse();
    // Multiplying by the inverse on the right cancels the move of the contents, so the geometry
    // stays where it was in each container. Contents moved by 10 along x take a point from 2 to
    // 12, an unrotated instance at 50 goes to 40, and the point still shows at 52. The loop runs
    // over a copy, because a call that changed m_instances would invalidate its iterators.
    for (CComponentInstance* instance : std::vector<CComponentInstance*>(m_instances))
    {
        instance->SetTransformation(instance->GetTransformation() * inverse);
    }
}

void CComponentDefinition::Swap(CEntity* other)
{
    auto* definition = dynamic_cast<CComponentDefinition*>(other);
    // The component part is swapped even when the other entity is not a definition; the fields
    // below need the cast to have worked.
    CComponent::Swap(other);
    if (definition == nullptr)
    {
        return;
    }
    // Taken before the swaps, after which the kinds still differ but the choice of notice should
    // not depend on their order.
    const bool kindsDiffer = m_kind != definition->m_kind;
    std::swap(m_guid, definition->m_guid);
    std::swap(m_extraText, definition->m_extraText);
    std::swap(m_saveTime, definition->m_saveTime);
    std::swap(m_edited, definition->m_edited);
    std::swap(m_instances, definition->m_instances);
    std::swap(m_name, definition->m_name);
    // Both sides take a new serial even when the names are equal, so a name table that knows
    // either one by its old number has to look again. The behaviour is not exchanged: each side
    // keeps its own.
    m_nameSerial = NextDefinitionNameSerial();
    definition->m_nameSerial = NextDefinitionNameSerial();
    std::swap(m_description, definition->m_description);
    std::swap(m_insertionPoint, definition->m_insertionPoint);
    std::swap(m_kind, definition->m_kind);
    std::swap(m_thumbnail, definition->m_thumbnail);
    // One notice at most goes out, and for this side only. A kind change wins; otherwise the GUID
    // just received decides, and a null one means silence.
    if (kindsDiffer)
    {
        PostComponentNotification(kDefinitionKindSwapped, this);
    }
    else if (!m_guid.IsNull())
    {
        PostComponentNotification(kDefinitionChanged, this);
    }
}

bool CComponentDefinition::CanContainInstanceOf(const CComponent* definition) const
{
    // Placing a definition directly in itself is the shortest cycle, and it is caught here before
    // any search. Example of a longer one: A places B and B places C, and C is asked about A. The
    // downward step adds B to `below`, the upward step from C finds B as a parent, and the answer
    // is false.
    if (definition == nullptr || definition == this)
    {
        return false;
    }
    // An instance of `definition` here closes a cycle when `definition` already places this
    // definition at some depth. Two searches answer it, one step each in turn: down from
    // `definition` through the definitions its content places, and up from this definition
    // through the definitions that place it. They meet when there is such a path; when either
    // runs out first there is none. Taking turns bounds the work by the smaller side, so that
    // a chain of nested groups grows by one level at a constant cost, whether it is built from
    // the outside in or read from the inside out.
    std::set<const CComponent*> below{definition};
    std::set<const CComponent*> above{this};
    std::vector<const CComponent*> down{definition};
    std::vector<const CComponentDefinition*> up{this};
    CEntitySet placed;
    while (!down.empty() && !up.empty())
    {
        const CComponent* lower = down.back();
        down.pop_back();
        placed.Clear();
        // Collects one level only; deeper levels come from later turns of the loop. The cast below
        // relies on the set holding nothing but definitions.
        lower->CollectDefinitions(placed, false);
        for (CEntity* entity : placed)
        {
            const auto* next = static_cast<const CComponentDefinition*>(entity);
            if (above.count(next) != 0)
            {
                return false;
            }
            // Each definition is queued once, however many paths lead to it, so shared parts are
            // not searched again and the loop is bound to end.
            if (below.insert(next).second)
            {
                down.push_back(next);
            }
        }
        // Everything below has been seen without meeting `above`, so no path exists and the upward
        // step can be skipped.
        if (down.empty())
        {
            break;
        }
        const CComponentDefinition* upper = up.back();
        up.pop_back();
        for (const CComponentInstance* instance : upper->m_instances)
        {
            const CEntity* parent = instance->GetParent();
            // Tested before the entity type, because `definition` may be any component, also one
            // that the next test would pass over.
            if (parent == definition)
            {
                return false;
            }
            // A parent that is not a definition cannot itself be placed, so the climb ends there.
            if (parent == nullptr || parent->GetEntityType() != etComponentDefinition)
            {
                continue;
            }
            const auto* next = static_cast<const CComponentDefinition*>(parent);
            if (below.count(next) != 0)
            {
                return false;
            }
            if (above.insert(next).second)
            {
                up.push_back(next);
            }
        }
    }
    return true;
}

bool CComponentDefinition::CanBePlacedIn(const CComponent* component) const
{
    return component != nullptr && component->CanContainInstanceOf(this);
}

void CComponentDefinition::InvalidateBounds()
{
    // Bounds already invalid have been passed on before. Stopping here keeps a series of edits
    // from climbing through all containers each time.
    if (!m_boundsValid)
    {
        return;
    }
    CComponent::InvalidateBounds();
    InvalidateContainerBounds();
}

void CComponentDefinition::ReportBounds(CDrawingElement* entity)
{
    CComponent::ReportBounds(entity);
    // The secondary box is made when asked (GetSecondaryBounds): transforming the entity here
    // would walk the whole content it places, once per level of nesting.
    m_secondaryStale = true;
    // While this definition's own bounds are being computed the containers are left alone, so that
    // the computation does not invalidate them.
    if (!m_computingBounds)
    {
        InvalidateContainerBounds();
    }
}

void CComponentDefinition::InvalidateContainerBounds()
{
    for (CComponentInstance* instance : std::vector<CComponentInstance*>(m_instances))
    {
        if (auto* component = dynamic_cast<CComponent*>(instance->GetParent()))
        {
            // The call is virtual: a container that is itself a definition runs its own override
            // and passes the invalidation on to its containers. An instance without a parent fails
            // the cast and is skipped.
            component->InvalidateBounds();
        }
    }
}

void CComponentDefinition::InvalidateDependents()
{
    // Works on a copy of the list, so an instance may be added or removed during the calls without
    // breaking the loop.
    for (CComponentInstance* instance : std::vector<CComponentInstance*>(m_instances))
    {
        instance->InvalidateDependents();
    }
}

void CComponentDefinition::SetGuid(const utils::GuidValue& guid)
{
    MarkChanged(true);
    m_guid = guid;
}

void CComponentDefinition::NewGuid()
{
    utils::GuidValue guid;
    (void)utils::CreateGuid(guid);
    SetGuid(guid);
}

void CComponentDefinition::SetName(const utils::orlend_ustring& name)
{
    if (name == m_name)
    {
        return;
    }
    MarkChanged(true);
    m_name = name;
    // A definition outside every list is in no name table.
    if (GetParent() != nullptr)
    {
        m_nameSerial = NextDefinitionNameSerial();
    }
    // Sent after the name is stored, so receivers read the new one, and sent for unlisted
    // definitions too.
    PostComponentNotification(kDefinitionChanged, this);
}

void CComponentDefinition::SetDescription(const utils::orlend_ustring& description)
{
    if (description == m_description)
    {
        return;
    }
    MarkChanged(true);
    m_description = description;
}

void CComponentDefinition::SetExtraText(const utils::orlend_ustring& text)
{
    if (text.CompareNoCase(m_extraText) == 0)
    {
        return;
    }
    MarkChanged(true);
    m_extraText = text;
}

void CComponentDefinition::SetSaveTime(int64_t seconds)
{
    // Marks even when the time is the same, unlike SetEdited and SetKind, which return early on an
    // equal value.
    MarkChanged(true);
    m_saveTime = seconds;
}

void CComponentDefinition::UpdateSaveTime()
{
    SetSaveTime(Now());
}

void CComponentDefinition::SetEdited(bool edited)
{
    if (edited == m_edited)
    {
        return;
    }
    MarkChanged(true);
    m_edited = edited;
}

void CComponentDefinition::SetKind(int32_t kind)
{
    if (kind == m_kind)
    {
        return;
    }
    MarkChanged(true);
    m_kind = kind;
}

void CComponentDefinition::SetInsertionPoint(const CPoint3d& point, bool flatten)
{
    // Flattening comes before the comparison. With a gluing behaviour and (1, 2, 0) stored, a
    // request for (1, 2, 5) becomes (1, 2, 0) and marks nothing.
    CPoint3d stored = point;
    if (flatten && m_behavior != nullptr && m_behavior->IsGlued())
    {
        stored.z = 0.0;
    }
    if (!PointMoves(m_insertionPoint, stored))
    {
        return;
    }
    MarkChanged(true);
    m_insertionPoint = stored;
}

void CComponentDefinition::ResetInsertionPoint()
{
    SetInsertionPoint(CPoint3d(0.0, 0.0, 0.0), false);
}

void CComponentDefinition::CenterInsertionPoint()
{
    CPoint3d center = GetBoundsCenter();
    // The height is dropped whether or not the behaviour glues: a bounds centre of (4, 6, 3) gives
    // (4, 6, 0).
    center.z = 0.0;
    SetInsertionPoint(center, false);
}

void CComponentDefinition::SetThumbnail(CThumbnail* thumbnail)
{
    // This test is more than a shortcut: without it, setting the present thumbnail again would
    // erase the very object about to be kept.
    if (thumbnail == m_thumbnail)
    {
        return;
    }
    MarkChanged(true);
    if (m_thumbnail != nullptr)
    {
        m_thumbnail->Erase();
    }
    // Null is accepted and leaves the definition without a thumbnail. Otherwise the new one gets
    // this definition as its parent.
    m_thumbnail = thumbnail;
    if (m_thumbnail != nullptr)
    {
        SetEntityParent(m_thumbnail, this);
    }
}

void CComponentDefinition::ResetThumbnail()
{
    if (m_thumbnail == nullptr)
    {
        return;
    }
    m_thumbnail->SetCamera(m_thumbnail->GetCamera());
    m_thumbnail->SetBitmap(nullptr);
}

CDefinitionList* CComponentDefinition::GetDefinitionList() const
{
    // The cast of a null parent gives null, so a definition outside every list goes on to the
    // lookup through its model.
    if (auto* list = dynamic_cast<CDefinitionList*>(GetParent()))
    {
        return list;
    }
    return GetModelDefinitionList(GetModel());
}

} // namespace orlend::model
