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
#include <ctime>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CComponentDefinition, CComponent, mfc::kSchemaVersionable | 10)

using geometry::CPoint3d;
using geometry::CTransformation;

void PostComponentNotification(int32_t kind, CComponentDefinition* definition, CEntity* value)
{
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

} // namespace

CComponentDefinition::CComponentDefinition() : m_saveTime(Now())
{
    m_behavior = new CComponentBehavior(nullptr);
    SetEntityParent(m_behavior, this);
}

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
    definition->SetName(name);
    definition->SetKind(kind);
    definition->NewGuid();
    definition->SetSaveTime(Now());
    definition->SetThumbnail(new CThumbnail);
    return definition;
}

void CComponentDefinition::Erase()
{
    MarkChanged(true);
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
    SetInsertionPoint(transformation * m_insertionPoint, true);
    const CTransformation inverse = transformation.Inverse();
    for (CComponentInstance* instance : std::vector<CComponentInstance*>(m_instances))
    {
        instance->SetTransformation(instance->GetTransformation() * inverse);
    }
}

void CComponentDefinition::Swap(CEntity* other)
{
    auto* definition = dynamic_cast<CComponentDefinition*>(other);
    CComponent::Swap(other);
    if (definition == nullptr)
    {
        return;
    }
    const bool kindsDiffer = m_kind != definition->m_kind;
    std::swap(m_guid, definition->m_guid);
    std::swap(m_extraText, definition->m_extraText);
    std::swap(m_saveTime, definition->m_saveTime);
    std::swap(m_edited, definition->m_edited);
    std::swap(m_instances, definition->m_instances);
    std::swap(m_name, definition->m_name);
    std::swap(m_description, definition->m_description);
    std::swap(m_insertionPoint, definition->m_insertionPoint);
    std::swap(m_kind, definition->m_kind);
    std::swap(m_thumbnail, definition->m_thumbnail);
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
    if (definition == nullptr || definition == this)
    {
        return false;
    }
    CEntitySet inside;
    inside.Insert(const_cast<CComponent*>(definition));
    definition->CollectDefinitions(inside, true);
    CEntitySet containers;
    CollectContainers(containers, true);
    for (CEntity* container : containers)
    {
        if (inside.Contains(container))
        {
            return false;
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
    if (!m_boundsValid)
    {
        return;
    }
    CComponent::InvalidateBounds();
    InvalidateContainerBounds();
}

void CComponentDefinition::ReportBounds(CComponentElement* entity)
{
    CComponent::ReportBounds(entity);
    entity->GetTransformedBounds(m_editTransformation.Inverse(), m_secondaryBounds);
    InvalidateContainerBounds();
}

void CComponentDefinition::InvalidateContainerBounds()
{
    for (CComponentInstance* instance : std::vector<CComponentInstance*>(m_instances))
    {
        if (auto* component = dynamic_cast<CComponent*>(instance->GetParent()))
        {
            component->InvalidateBounds();
        }
    }
}

void CComponentDefinition::InvalidateDependents()
{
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
    center.z = 0.0;
    SetInsertionPoint(center, false);
}

void CComponentDefinition::SetThumbnail(CThumbnail* thumbnail)
{
    if (thumbnail == m_thumbnail)
    {
        return;
    }
    MarkChanged(true);
    if (m_thumbnail != nullptr)
    {
        m_thumbnail->Erase();
    }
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
    if (auto* list = dynamic_cast<CDefinitionList*>(GetParent()))
    {
        return list;
    }
    return GetModelDefinitionList(GetModel());
}

CComponentInstance* CComponentDefinition::NewInstance()
{
    CComponentInstance* instance = nullptr;
    switch (m_kind)
    {
    case kDefinitionComponent:
        instance = new CComponentInstance;
        break;
    case kDefinitionGroup:
        instance = new CGroup;
        break;
    default:
        // Images are placed by their own class, which the image code provides; a kind that
        // no validity repair has mended yet places nothing.
        return nullptr;
    }
    MarkChanged(true);
    m_instances.push_back(instance);
    instance->SetDefinition(this);
    PostComponentNotification(kInstanceAdded, this, instance);
    return instance;
}

void CComponentDefinition::AddInstance(CComponentInstance* instance)
{
    MarkChanged(true);
    m_instances.push_back(instance);
    instance->SetDefinition(this);
    PostComponentNotification(kInstanceAdded, this, instance);
}

void CComponentDefinition::RemoveInstance(CComponentInstance* instance)
{
    MarkChanged(true);
    const auto found = std::find(m_instances.begin(), m_instances.end(), instance);
    if (found == m_instances.end())
    {
        return;
    }
    m_instances.erase(found);
    instance->SetDefinition(nullptr);
    PostComponentNotification(kInstanceRemoved, this, instance);
}

void CComponentDefinition::RemoveAllInstances()
{
    MarkChanged(true);
    for (CComponentInstance* instance : m_instances)
    {
        instance->SetDefinition(nullptr);
    }
    m_instances.clear();
}

void CComponentDefinition::MoveInstancesTo(CComponentDefinition* other)
{
    MarkChanged(true);
    for (CComponentInstance* instance : m_instances)
    {
        instance->SetDefinition(nullptr);
        other->MarkChanged(true);
        other->m_instances.push_back(instance);
        instance->SetDefinition(other);
        PostComponentNotification(kInstanceAdded, other, instance);
    }
    m_instances.clear();
    other->InvalidateDependents();
}

bool CComponentDefinition::HasInstance(const CComponentInstance* instance) const
{
    return std::find(m_instances.begin(), m_instances.end(), instance) != m_instances.end();
}

int32_t CComponentDefinition::CountInstancesIn(const CComponent* component) const
{
    return static_cast<int32_t>(std::count_if(m_instances.begin(), m_instances.end(),
                                              [&](const CComponentInstance* instance)
                                              { return instance->GetParent() == component; }));
}

int32_t CComponentDefinition::CountPlacements() const
{
    std::vector<const CComponentDefinition*> active;
    return CountPlacementsGuarded(active);
}

// A definition already being counted (a cycle in a damaged model) adds nothing.
int32_t
CComponentDefinition::CountPlacementsGuarded(std::vector<const CComponentDefinition*>& active) const
{
    if (std::find(active.begin(), active.end(), this) != active.end())
    {
        return 0;
    }
    active.push_back(this);
    int32_t count = 0;
    for (const CComponentInstance* instance : m_instances)
    {
        CEntity* parent = instance->GetParent();
        if (parent == nullptr)
        {
            continue;
        }
        if (parent->GetEntityType() == etComponentDefinition)
        {
            count +=
                static_cast<const CComponentDefinition*>(parent)->CountPlacementsGuarded(active);
        }
        else if (parent->GetEntityType() == etComponent)
        {
            ++count;
        }
    }
    active.pop_back();
    return count;
}

void CComponentDefinition::CollectContainers(CEntitySet& set, bool recursive) const
{
    // A work list instead of recursion; each container is expanded once.
    std::vector<const CComponentDefinition*> pending{this};
    CEntitySet expanded;
    while (!pending.empty())
    {
        const CComponentDefinition* definition = pending.back();
        pending.pop_back();
        for (const CComponentInstance* instance : definition->m_instances)
        {
            auto* parent = dynamic_cast<CComponent*>(instance->GetParent());
            set.Insert(parent);
            if (recursive && parent != nullptr &&
                parent->GetEntityType() == etComponentDefinition && expanded.Insert(parent))
            {
                pending.push_back(static_cast<const CComponentDefinition*>(parent));
            }
        }
    }
}

bool CComponentDefinition::IsUsedIn(const CComponent* component, bool recursive) const
{
    CEntitySet visited;
    std::vector<const CComponentDefinition*> pending{this};
    while (!pending.empty())
    {
        const CComponentDefinition* definition = pending.back();
        pending.pop_back();
        CEntitySet parents;
        for (const CComponentInstance* instance : definition->m_instances)
        {
            if (instance->GetParent() == component)
            {
                return true;
            }
            parents.Insert(instance->GetParent());
        }
        if (!recursive)
        {
            continue;
        }
        // Asked in the set's address order: the last pushed is asked first.
        std::vector<const CComponentDefinition*> next;
        for (CEntity* parent : parents)
        {
            if (parent != nullptr && parent->GetEntityType() == etComponentDefinition &&
                visited.Insert(parent))
            {
                next.push_back(static_cast<const CComponentDefinition*>(parent));
            }
        }
        pending.insert(pending.end(), next.rbegin(), next.rend());
    }
    return false;
}

bool CComponentDefinition::IsEnclosedByExtraText() const
{
    std::vector<const CComponentDefinition*> active;
    return IsEnclosedGuarded(active);
}

bool CComponentDefinition::IsEnclosedGuarded(std::vector<const CComponentDefinition*>& active) const
{
    if (m_instances.empty() || std::find(active.begin(), active.end(), this) != active.end())
    {
        return false;
    }
    active.push_back(this);
    bool enclosed = true;
    for (const CComponentInstance* instance : m_instances)
    {
        CEntity* parent = instance->GetParent();
        if (parent == nullptr || parent->GetEntityType() != etComponentDefinition)
        {
            enclosed = false;
            break;
        }
        const auto* container = static_cast<const CComponentDefinition*>(parent);
        if (container->m_extraText.empty() && !container->IsEnclosedGuarded(active))
        {
            enclosed = false;
            break;
        }
    }
    active.pop_back();
    return enclosed;
}

void CComponentDefinition::HideSchemaAttributes(std::vector<CAttribute*>& hidden)
{
    CAttribute* types = FindAttribute(etAttributeNamed, u"AppliedSchemaTypes");
    if (types == nullptr)
    {
        return;
    }
    UndoRecordingSuspender suspender;
    std::vector<CAttribute*> taken;
    if (auto* named = dynamic_cast<CAttributeNamed*>(types))
    {
        for (const auto& [key, value] : named->GetDictionary())
        {
            if (CAttribute* schema = FindAttribute(etAttributeNamed, key))
            {
                taken.push_back(schema);
            }
        }
    }
    taken.push_back(types);
    for (CAttribute* attribute : taken)
    {
        attribute->AddReference();
        RemoveAttribute(attribute);
        hidden.push_back(attribute);
    }
}

void CComponentDefinition::RestoreAttributes(std::vector<CAttribute*>& hidden)
{
    UndoRecordingSuspender suspender;
    for (CAttribute* attribute : hidden)
    {
        AddAttribute(attribute);
        attribute->ReleaseReference();
    }
    hidden.clear();
}

void CComponentDefinition::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        std::vector<CAttribute*> hidden;
        if (!IsSaveVersion14000OrLater(GetSaveVersion()))
        {
            HideSchemaAttributes(hidden);
        }
        try
        {
            CComponent::Serialize(archive);
        }
        catch (...)
        {
            RestoreAttributes(hidden);
            throw;
        }
        RestoreAttributes(hidden);
        WriteOwnFields(archive);
        return;
    }
    CComponent::Serialize(archive);
    ReadOwnFields(archive, GetLoadedSchema(GetThisClass()));
}

void CComponentDefinition::WriteOwnFields(mfc::CArchive& archive)
{
    ArchiveSerializeGuid(m_guid, archive);
    mfc::ArchiveWriteString(archive, m_name);
    mfc::ArchiveWriteString(archive, m_description);
    mfc::ArchiveWriteString(archive, m_extraText);
    mfc::ArchiveWriteTime(archive, m_saveTime);
    mfc::ArchiveWriteByte(archive, m_edited ? 1 : 0);
    mfc::ArchiveWritePoint3d(archive, m_insertionPoint);
    m_behavior->Serialize(archive);
    mfc::ArchiveWriteInt32(archive, m_kind);
    mfc::WriteObject(archive, m_thumbnail);
}

void CComponentDefinition::ReadOwnFields(mfc::CArchive& archive, uint32_t version)
{
    ArchiveSerializeGuid(m_guid, archive);
    if (version >= 3)
    {
        mfc::ArchiveReadString(archive, m_name);
        mfc::ArchiveReadString(archive, m_description);
    }
    if (version >= 4)
    {
        mfc::ArchiveReadString(archive, m_extraText);
    }
    else
    {
        const int32_t count = mfc::ArchiveReadInt32(archive);
        for (int32_t index = 0; index < count; ++index)
        {
            // Every string takes at least its length byte.
            archive.EnsureRemaining(1);
            mfc::ArchiveReadString(archive, m_extraText);
        }
    }
    mfc::ArchiveReadTime(archive, m_saveTime);
    if (version >= 9)
    {
        m_edited = mfc::ArchiveReadByte(archive) != 0;
    }
    if (version >= 5)
    {
        mfc::ArchiveReadPoint3d(archive, m_insertionPoint);
    }
    if (version < 6)
    {
        m_instances.clear();
        const int32_t count = mfc::ArchiveReadInt32(archive);
        for (int32_t index = 0; index < count; ++index)
        {
            // Object references take at least two bytes each.
            archive.EnsureRemaining(2);
            // Dropped: instances list themselves when they are read.
            (void)mfc::ReadObject(archive, CComponentInstance::GetThisClass());
        }
    }
    if (version >= 2)
    {
        m_behavior->Serialize(archive);
    }
    if (version >= 8)
    {
        m_kind = mfc::ArchiveReadInt32(archive);
    }
    if (version >= 10)
    {
        if (m_thumbnail != nullptr)
        {
            delete m_thumbnail;
            m_thumbnail = nullptr;
        }
        auto* thumbnail =
            static_cast<CThumbnail*>(mfc::ReadObject(archive, CThumbnail::GetThisClass()));
        if (thumbnail != nullptr && thumbnail->GetParent() != nullptr &&
            thumbnail->GetParent() != this)
        {
            // A back-reference to a thumbnail another definition owns: owning it twice
            // would free it twice.
            mfc::ThrowArchiveException(mfc::CArchiveException::badIndex, archive.GetFileName());
        }
        m_thumbnail = thumbnail;
    }
    if (m_thumbnail == nullptr)
    {
        m_thumbnail = new CThumbnail;
    }
    SetEntityParent(m_thumbnail, this);
}

} // namespace orlend::model
