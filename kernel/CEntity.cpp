/*
 * Gives model entities their identity, parent, attributes, change reporting and erasure. Most
 * entities carry no attribute container or stored parent, so these links sit in shared locked
 * tables, and bits in the entity say whether an entry exists. Changes and erasures go to the open
 * undo operation when recording is on, and listeners are told through the notification center.
 * Validity checks share a result map so that an entity already judged is not checked again. The
 * end of the file keeps a per-thread list of entities that were read before anything held them,
 * from which a destroyed entity removes itself.
 */
#include "kernel/CEntity.h"

#include "components/CAttribute.h"
#include "components/CDrawingElement.h"
#include "components/CEntitySet.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/LocalizedString.h"
#include "foundation/NotificationNames.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/ValidityReport.h"
#include "model/CAttributeContainer.h"
#include "model/CRelationship.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/CUndoOperation.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "model/UndoRecording.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CEntity, mfc::CObject, mfc::kSchemaVersionable | 3)

// The table pointer, the identifier and the link bits, 3 bytes left for a derived class;
// checked on 64-bit builds, where the layout is planned.
static_assert(sizeof(void*) != 8 || sizeof(CEntity) == 16, "the entity part takes 16 bytes");

namespace
{
// Counting starts at 1 because NegateId marks an entity by changing the sign, which would have no
// effect on 0.
int32_t s_nextIdentifier = 1;

bool IsAttributeContainer(const CEntity* entity)
{
    return entity->IsKindOf(CAttributeContainer::GetThisClass());
}

// The attribute containers and parents that entities keep outside themselves (see CEntity's
// link bits). A model is read on a thread of its own while the interface thread works on
// other entities, so every use of the tables takes the lock; entities without an entry, the
// great majority, never come here. Never destroyed: entities may outlive static destruction.
struct AsideLinks
{
    std::mutex lock;
    std::unordered_map<const CEntity*, CAttributeContainer*> attributes;
    std::unordered_map<const CEntity*, CEntity*> parents;
};

AsideLinks& Aside()
{
    static AsideLinks* links = new AsideLinks;
    return *links;
}

// The address in full, as hexadecimal text.
utils::orlend_ustring AddressText(const void* address)
{
    // A 64-bit address needs at most 16 hexadecimal digits and the terminator, so it fits.
    char text[32];
    std::snprintf(text, sizeof(text), "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
    return utils::orlend_ustring(text);
}
} // namespace

CEntity::CEntity()
{
    // The identifier first, so that listeners hearing of the creation see it.
    m_id = s_nextIdentifier++;
    if (CUndoOperation* operation = GetRecordingOperation())
    {
        operation->RecordCreate(this);
    }
}

CEntity::CEntity(const CEntity& other) : mfc::CObject(other)
{
    // The copy refers to the same container as the source; nothing is duplicated and the
    // container's parent is not changed.
    SetAttributeContainerLink(other.GetAttributeContainer());
}

CAttributeContainer* CEntity::FindAsideAttributes() const
{
    AsideLinks& aside = Aside();
    std::lock_guard<std::mutex> guard(aside.lock);
    const auto found = aside.attributes.find(this);
    return found != aside.attributes.end() ? found->second : nullptr;
}

// Keeps the bit and the table in step: the bit is set exactly when an entry is stored and cleared
// when it is removed. Only the link changes; neither the old nor the new container is erased or
// given a parent.
void CEntity::SetAttributeContainerLink(CAttributeContainer* container)
{
    // Clearing a link that was never set is common, and leaving here spares it the lock.
    if (container == nullptr && (m_links & kAttributesAside) == 0)
    {
        return;
    }
    AsideLinks& aside = Aside();
    std::lock_guard<std::mutex> guard(aside.lock);
    if (container != nullptr)
    {
        aside.attributes[this] = container;
        m_links |= kAttributesAside;
    }
    else
    {
        aside.attributes.erase(this);
        m_links &= static_cast<uint8_t>(~kAttributesAside);
    }
}

// Hands the container to the caller and leaves the entity without one. The container still exists,
// and the caller has to erase it or attach it elsewhere.
CAttributeContainer* CEntity::TakeAttributeContainer()
{
    CAttributeContainer* container = GetAttributeContainer();
    SetAttributeContainerLink(nullptr);
    return container;
}

CEntity* CEntity::GetOwnParent() const
{
    // The cast is unchecked, so this bit may be set only on objects that really are drawing
    // elements; those hold the parent in a field and need no lock.
    if ((m_links & kParentInline) != 0)
    {
        return static_cast<const CDrawingElement*>(this)->m_parent;
    }
    if ((m_links & kParentAside) == 0)
    {
        return nullptr;
    }
    AsideLinks& aside = Aside();
    std::lock_guard<std::mutex> guard(aside.lock);
    const auto found = aside.parents.find(this);
    return found != aside.parents.end() ? found->second : nullptr;
}

// Stores the bare link, without marking the entity changed or telling anyone. Storing null in the
// table case removes the entry, so the table holds no null parents.
void CEntity::StoreOwnParent(CEntity* parent)
{
    if ((m_links & kParentInline) != 0)
    {
        static_cast<CDrawingElement*>(this)->m_parent = parent;
        return;
    }
    if (parent == nullptr && (m_links & kParentAside) == 0)
    {
        return;
    }
    AsideLinks& aside = Aside();
    std::lock_guard<std::mutex> guard(aside.lock);
    if (parent != nullptr)
    {
        aside.parents[this] = parent;
        m_links |= kParentAside;
    }
    else
    {
        aside.parents.erase(this);
        m_links &= static_cast<uint8_t>(~kParentAside);
    }
}

// Existing entities keep their identifiers, so ones created after this can get numbers that are
// already in use.
void ResetEntityIdentifiers()
{
    s_nextIdentifier = 1;
}

int32_t GetNextEntityIdentifier()
{
    return s_nextIdentifier;
}

// Uses the number up, unlike GetNextEntityIdentifier, which only looks: with 8 next, this returns
// 8 and the following entity gets 9.
int32_t TakeNextEntityIdentifier()
{
    return s_nextIdentifier++;
}

void CEntity::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        if (IsSaveVersion4000OrLater(GetSaveVersion()))
        {
            mfc::WriteObject(archive, GetAttributeContainer());
        }
        return;
    }
    const uint32_t version = GetLoadedSchema(GetThisClass());
    // Schema 1 stored one integer here. It is read to move past it in the archive, and its value
    // is dropped.
    if (version == 1)
    {
        mfc::ArchiveReadInt32(archive);
        return;
    }
    // Schemas 0 and 2 have nothing stored for this part, so nothing may be read.
    if (version < 3)
    {
        return;
    }
    CAttributeContainer* container = ArchiveReadAttributeContainer(archive);
    // A container belongs to one entity: one that another entity or the model being read
    // holds already would be erased twice, and one that holds this entity, directly or further
    // down, would make the parent chain a ring.
    const CTarvioModel* model = GetCurrentModel();
    if (container != nullptr && (container->GetParent() != nullptr || IsDescendantOf(container) ||
                                 (model != nullptr && model->GetAttributeContainer() == container)))
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException, archive.GetFileName(),
                                   static_cast<int64_t>(archive.GetStreamPosition()));
    }
    // The link is set only after the ownership test, so a rejected container is never attached to
    // this entity. The next call accepts the null of an entity without attributes.
    SetAttributeContainerLink(container);
    SetEntityParent(container, this);
}

void DeleteOwnedPart(CEntity* part, const CEntity* owner)
{
    // A part that names another parent, or none, is left alone, since deleting it here would take
    // it from whoever holds it.
    if (part != nullptr && part->GetParent() == owner)
    {
        mfc::DeletePartlyRead(part);
    }
}

void CEntity::Erase()
{
    // The container is detached before it is erased, so the entity no longer points to it during
    // the steps that follow.
    if (CAttributeContainer* attributes = TakeAttributeContainer())
    {
        attributes->Erase();
    }
    OnRemove();
    // The entities that refer to this one hear of its erasure while it still exists.
    NotifyBackReferences(this, kBackReferenceErased, nullptr);
    if (IsUndoRecordingOn())
    {
        if (CUndoOperation* operation = GetOpenOperation())
        {
            // The entity object stays in memory, because the operation now refers to it. A caller
            // can't tell this path from the deleting one below and must not use the entity after
            // Erase in either case.
            operation->RecordErase(this);
            return;
        }
    }
    // Without an open operation nothing would ever own the entity: delete it as with
    // recording off.
    ::GetNotificationCenter().PostNotification(notifications::kEntityDeleted, this);
    delete this;
}

CUndoOperation* CEntity::GetOpenOperation() const
{
    CUndoManager* manager = GetCurrentUndoManager();
    return manager != nullptr ? manager->GetOpenOperation() : nullptr;
}

bool CEntity::CollectDependents(CEntitySet& set)
{
    if (set.Contains(this))
    {
        return false;
    }
    // Listed before its relationships are followed, so that two entities related both ways
    // end the walk.
    set.Insert(this);
    std::vector<CRelationship*> relationships;
    GetRelationshipsFrom(relationships);
    for (CRelationship* relationship : relationships)
    {
        CEntity* dependent = relationship->GetDriven();
        // An entity deeper down is represented by its ancestor beside this entity.
        while (dependent != nullptr && dependent->GetParent() != GetParent())
        {
            dependent = dependent->GetParent();
        }
        // The climb ends at null when no ancestor shares this entity's parent, and at this entity
        // when the dependent lies inside it; neither adds anything. If the dependent is in a group
        // beside this entity, the group is collected.
        if (dependent != nullptr && dependent != this)
        {
            set.Insert(relationship);
            dependent->CollectDependents(set);
        }
    }
    // The entities that refer to this one follow it.
    CTarvioModel* model = GetCurrentModel();
    CBackReferenceMap* references = model != nullptr ? model->FindBackReferences() : nullptr;
    if (std::unique_ptr<CBackReferenceIterator> referrers(
            references != nullptr ? references->NewIterator(this) : nullptr);
        referrers != nullptr)
    {
        // The referrers are gathered before any is followed, so the recursion, which may look in
        // the same map, never runs while this iterator is half way.
        std::vector<CEntity*> found;
        CEntity* referrer = nullptr;
        while (referrers->Next(referrer))
        {
            if (referrer != nullptr)
            {
                found.push_back(referrer);
            }
        }
        for (CEntity* entity : found)
        {
            entity->CollectDependents(set);
        }
    }
    if (CAttributeContainer* attributes = GetAttributeContainer())
    {
        attributes->CollectDependents(set);
    }
    return true;
}

void CEntity::Transform(const geometry::CTransformation& /*transformation*/) {}

// An entity class that can be copied overrides this; callers have to expect null from the others.
CEntity* CEntity::Clone() const
{
    return nullptr;
}

// Exchanges the attribute containers and nothing else: identifiers, parents and the parent stored
// in each container stay as they were. A change is posted for this entity, not for the other.
void CEntity::Swap(CEntity* other)
{
    if (other == nullptr)
    {
        return;
    }
    CAttributeContainer* mine = TakeAttributeContainer();
    SetAttributeContainerLink(other->TakeAttributeContainer());
    other->SetAttributeContainerLink(mine);
    PostEntityChanged(this);
}

utils::orlend_ustring CEntity::GetClassName() const
{
    return utils::orlend_ustring(GetRuntimeClass()->m_className);
}

utils::orlend_ustring CEntity::GetTypeName() const
{
    utils::orlend_ustring name = GetClassName();
    // Drops a leading C, so CEdge becomes Edge; a name that starts otherwise is returned whole.
    if (!name.empty() && name[0] == u'C')
    {
        name.erase(0, 1);
    }
    return name;
}

// The question passes up the chain of stored parents, and an entity at the top without one ends it
// with null.
CTarvioModel* CEntity::GetModel() const
{
    const CEntity* parent = GetOwnParent();
    return parent != nullptr ? parent->GetModel() : nullptr;
}

// Climbs to the nearest component or component definition, however many other parents lie between.
// The entity itself is not considered, even if it is one of these.
CEntity* CEntity::GetOwnerComponent() const
{
    CEntity* parent = GetOwnParent();
    if (parent == nullptr)
    {
        return nullptr;
    }
    const int32_t type = parent->GetEntityType();
    if (type == etComponent || type == etComponentDefinition)
    {
        return parent;
    }
    return parent->GetOwnerComponent();
}

void CEntity::OnBackReferenceEvent(int32_t /*event*/, CEntity* /*referenced*/, void* /*data*/) {}

// Kind 1 restores and kind 2 removes; any other value does nothing. The kind is handed back
// unchanged.
int32_t CEntity::NotifyUndoEvent(int32_t kind)
{
    if (kind == 1)
    {
        OnRestore();
    }
    else if (kind == 2)
    {
        OnRemove();
    }
    return kind;
}

int32_t CEntity::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    // A result already in the map is final for this run, so entities reached along several paths
    // are not checked twice.
    if (results != nullptr)
    {
        const auto stored = results->find(this);
        if (stored != results->end())
        {
            return stored->second;
        }
    }
    if (!IsKindOf(GetThisClass()))
    {
        AppendLocalizedValidityMessage("This entity (%d) should be a CEntity but it is not\n",
                                       m_id);
        return RecordValidityResult(kNotFixable, results);
    }
    // A lesser problem in the attributes is held back here, so that the identifier test still runs
    // and can return the graver kMustErase.
    int32_t remembered = kValid;
    if (CAttributeContainer* attributes = GetAttributeContainer())
    {
        if (!IsAttributeContainer(attributes))
        {
            AppendLocalizedValidityMessage("The attribute pointer for %s is not valid",
                                           GetDescription(this).c_str());
            if (results != nullptr)
            {
                (*results)[attributes] = kNotFixable;
            }
            return RecordValidityResult(kNotFixable, results);
        }
        // Without a map only the kind of the container is tested, not its contents.
        if (results != nullptr)
        {
            const int32_t result = attributes->CheckValidity(mode, results);
            if (result == kMustErase || result == kNotFixable)
            {
                return RecordValidityResult(result, results);
            }
            if (result == kProblemsLeft)
            {
                remembered = kProblemsLeft;
            }
        }
    }
    if (mode != kCheckSkipSome && m_id < 0)
    {
        // The whole address, so that two entities in one report can be told apart.
        utils::orlend_ustring format =
            utils::GetLocalizedString("The entity at address %x has an invalid id (%d)\n");
        // The address is passed as text, so its conversion has to become %s to match the argument.
        // A localized text that has no %x is used as it stands.
        const size_t conversion = format.find(u"%x");
        if (conversion != utils::orlend_ustring::npos)
        {
            format.replace(conversion, 2, u"%s");
        }
        AppendValidityMessage(format.c_str(), AddressText(this).c_str(), m_id);
        return RecordValidityResult(kMustErase, results);
    }
    if (remembered != kValid)
    {
        return RecordValidityResult(remembered, results);
    }
    // A valid result is not written to the map at this level, because the check of a derived class
    // continues after this one and may still find a problem.
    return kValid;
}

int32_t CEntity::AddAttribute(CAttribute* attribute)
{
    CAttributeContainer* container = GetAttributeContainer();
    if (container == nullptr)
    {
        // Marked before the container is linked, so the undo operation sees the entity as it was.
        // When a container exists already, this entity is not marked here.
        MarkChanged(true);
        container = new CAttributeContainer;
        SetAttributeContainerLink(container);
        SetEntityParent(container, this);
    }
    return container->Add(attribute);
}

CAttribute* CEntity::FindAttributeOfType(int32_t type) const
{
    const CAttributeContainer* container = GetAttributeContainer();
    return container != nullptr ? container->FindAttributeOfType(type) : nullptr;
}

CAttribute* CEntity::FindAttribute(int32_t type, const utils::orlend_ustring& name) const
{
    const CAttributeContainer* container = GetAttributeContainer();
    return container != nullptr ? container->FindDictionary(type, name) : nullptr;
}

void CEntity::RemoveAttribute(CAttribute* attribute)
{
    CAttributeContainer* container = GetAttributeContainer();
    if (container == nullptr)
    {
        return;
    }
    container->RemoveDictionary(attribute);
    // An empty container is not kept. The link is cleared before the erasure, so the entity never
    // points to an erased container.
    if (container->GetCount() == 0)
    {
        MarkChanged(true);
        SetAttributeContainerLink(nullptr);
        container->Erase();
    }
}

// With share set, both containers list the same attribute objects; otherwise each attribute is
// duplicated, and one whose duplicate is null is skipped.
void CEntity::CopyAttributes(const CEntity* source, bool share)
{
    const CAttributeContainer* from = source != nullptr ? source->GetAttributeContainer() : nullptr;
    // Copying from itself would add to the very container the loop is reading.
    if (from == nullptr || source == this)
    {
        return;
    }
    // Adding may grow this entity's container; the source's is read by index.
    for (int32_t index = 0; index < from->GetCount(); ++index)
    {
        CAttribute* attribute = from->GetDictionary(index);
        if (!share)
        {
            attribute = attribute->Duplicate();
        }
        if (attribute != nullptr)
        {
            AddAttribute(attribute);
        }
    }
}

void CEntity::TakeOverAttributes(CEntity* source)
{
    if (source == nullptr || source == this)
    {
        return;
    }
    // The order matters: the attributes are listed here first, then the source lets go of them,
    // and last their parent is set to the new container. The last step covers the attributes this
    // entity had before as well.
    CopyAttributes(source, true);
    if (CAttributeContainer* from = source->GetAttributeContainer())
    {
        from->ReleaseShared();
    }
    if (CAttributeContainer* container = GetAttributeContainer())
    {
        for (int32_t index = 0; index < container->GetCount(); ++index)
        {
            SetEntityParent(container->GetDictionary(index), container);
        }
    }
}

// Meant to be called before the fields are written, as the setters of the edge use do, so that
// recording meets the old state. Listeners are told even when nothing is recorded.
void CEntity::MarkChanged(bool takeCopy)
{
    if (IsUndoRecordingOn())
    {
        if (CUndoOperation* operation = GetOpenOperation())
        {
            operation->RecordChange(this, takeCopy);
        }
    }
    PostEntityChanged(this);
}

// Calling it twice restores the identifier: 7 becomes -7 and then 7 again. While it is negative,
// the validity check answers kMustErase unless its mode is kCheckSkipSome.
int32_t CEntity::NegateId()
{
    m_id = -m_id;
    return m_id;
}

// Follows the stored parents, not the overridable GetParent. An entity is not its own descendant,
// and null is nobody's ancestor.
bool CEntity::IsDescendantOf(const CEntity* entity) const
{
    for (const CEntity* ancestor = GetOwnParent(); ancestor != nullptr;
         ancestor = ancestor->GetOwnParent())
    {
        if (ancestor == entity)
        {
            return true;
        }
    }
    return false;
}

bool CEntity::IsAncestorOf(const CEntity* entity) const
{
    return entity != nullptr && entity->IsDescendantOf(this);
}

utils::orlend_ustring CEntity::GetDescription(const CEntity* entity)
{
    if (entity == nullptr)
    {
        return utils::orlend_ustring("(NULL}");
    }
    utils::orlend_ustring text;
    text.Format(u"%s (%d)", entity->GetClassName().c_str(), entity->GetId());
    return text;
}

// The result tells the caller whether the mode allows a repair to be reported; in other modes
// nothing is written.
bool CEntity::ReportFixed(int32_t mode) const
{
    if (mode != kCheckAndFix)
    {
        return false;
    }
    AppendLocalizedValidityMessage(" - fixed\n");
    return true;
}

// Returns the result it was given, so a check can record and return in one statement. An earlier
// entry for the entity is overwritten.
int32_t CEntity::RecordValidityResult(int32_t result, ValidityResultMap* results) const
{
    if (results != nullptr)
    {
        (*results)[this] = result;
    }
    return result;
}

// Stores the parent without marking a change. Giving an edge a parent moves its curve along, but
// clearing an edge's parent leaves the curve's as it is.
void SetEntityParent(CEntity* entity, CEntity* parent)
{
    if (entity == nullptr)
    {
        return;
    }
    entity->StoreOwnParent(parent);
    // An edge's curve lives where its edges live.
    if (parent != nullptr && entity->GetEntityType() == etEdge)
    {
        const CEdge* edge = mfc::DynamicDownCast<CEdge>(entity);
        if (CCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr)
        {
            curve->StoreOwnParent(parent);
        }
    }
}

namespace
{
// A count and not a flag, so that nested quiet scopes work: changes are posted again when the
// outermost ends. Being per thread, it does not silence other threads.
constinit thread_local int32_t t_quietEntityChanges = 0;
// The outermost collection of unheld read entities on the thread, or null.
constinit thread_local UnheldReadEntities* t_unheld = nullptr;
} // namespace

CEntity::~CEntity()
{
    // The bits spare the lock for entities with no entry. An entry left behind would name an
    // address that a later entity may be given.
    if ((m_links & (kAttributesAside | kParentAside)) != 0)
    {
        AsideLinks& aside = Aside();
        std::lock_guard<std::mutex> guard(aside.lock);
        aside.attributes.erase(this);
        aside.parents.erase(this);
    }
    if (t_unheld != nullptr && !t_unheld->m_index.empty())
    {
        const auto found = t_unheld->m_index.find(this);
        if (found != t_unheld->m_index.end())
        {
            // The slot is emptied, not removed, because the index map holds positions and removing
            // one would shift those after it.
            t_unheld->m_entities[found->second] = nullptr;
            t_unheld->m_index.erase(found);
        }
    }
}

UnheldReadEntities::UnheldReadEntities() : m_previous(t_unheld)
{
    // Only the outermost collection on a thread is registered. A nested one stays empty, and what
    // is noted during its life goes to the outer one.
    if (m_previous == nullptr)
    {
        t_unheld = this;
    }
}

UnheldReadEntities::~UnheldReadEntities()
{
    if (m_previous == nullptr)
    {
        t_unheld = nullptr;
    }
}

// Lists what is still waiting without taking it; slots emptied by destruction or by
// ForgetUnheldReadEntity are passed over.
std::vector<CEntity*> UnheldReadEntities::GetAlive() const
{
    std::vector<CEntity*> alive;
    for (size_t index = m_next; index < m_entities.size(); ++index)
    {
        if (m_entities[index] != nullptr)
        {
            alive.push_back(m_entities[index]);
        }
    }
    return alive;
}

CEntity* UnheldReadEntities::TakeNext()
{
    while (m_next < m_entities.size())
    {
        CEntity* entity = m_entities[m_next++];
        if (entity != nullptr)
        {
            // Once taken, the entity is no longer tracked, so destroying it later does not touch
            // the list.
            m_index.erase(entity);
            return entity;
        }
    }
    // Every position has been passed, so the numbering can start again at 0 for entities noted
    // later.
    m_entities.clear();
    m_next = 0;
    return nullptr;
}

// Returns false when nothing is collecting, the entity is null or it has a parent already. An
// entity noted twice is listed once, and the second call still returns true.
bool NoteUnheldReadEntity(CEntity* entity)
{
    UnheldReadEntities* collection = t_unheld;
    if (collection == nullptr || entity == nullptr || entity->GetParent() != nullptr)
    {
        return false;
    }
    if (collection->m_index.emplace(entity, collection->m_entities.size()).second)
    {
        collection->m_entities.push_back(entity);
    }
    return true;
}

void ForgetUnheldReadEntity(const CEntity* entity)
{
    UnheldReadEntities* collection = t_unheld;
    if (collection == nullptr || entity == nullptr)
    {
        return;
    }
    const auto found = collection->m_index.find(entity);
    if (found != collection->m_index.end())
    {
        collection->m_entities[found->second] = nullptr;
        collection->m_index.erase(found);
    }
}

QuietEntityChanges::QuietEntityChanges()
{
    ++t_quietEntityChanges;
}

QuietEntityChanges::~QuietEntityChanges()
{
    --t_quietEntityChanges;
}

void PostEntityChanged(CEntity* entity)
{
    // Posting is held back by the thread's quiet count or by the current model's own setting;
    // either is enough.
    if (t_quietEntityChanges != 0)
    {
        return;
    }
    const CTarvioModel* model = GetCurrentModel();
    if (model != nullptr && model->GetSuppressChangeNotifications())
    {
        return;
    }
    ::GetNotificationCenter().PostNotification(notifications::kEntityChanged, entity);
}

// Stays silent while undo recording is on, when an erased entity may live on in an operation.
void PostEntityDeleted(CEntity* entity)
{
    if (!IsUndoRecordingOn())
    {
        ::GetNotificationCenter().PostNotification(notifications::kEntityDeleted, entity);
    }
}

int32_t CheckValidityOf(CEntity* entity, int32_t mode, ValidityResultMap* results)
{
    if (entity == nullptr)
    {
        AppendLocalizedValidityMessage("NULL pointer to a CEntity\n");
        if (results != nullptr)
        {
            (*results)[nullptr] = kNotFixable;
        }
        return kNotFixable;
    }
    // An exception from one entity's check is turned into a kNotFixable result for it, so the
    // caller can go on with the rest.
    try
    {
        return entity->CheckValidity(mode, results);
    }
    catch (...)
    {
        AppendLocalizedValidityMessage("Unknown Error while validating %s\n",
                                       CEntity::GetDescription(entity).c_str());
        return entity->RecordValidityResult(kNotFixable, results);
    }
}

CEntity* ArchiveReadEntity(mfc::CArchive& archive)
{
    return static_cast<CEntity*>(mfc::ReadObject(archive, CEntity::GetThisClass()));
}

} // namespace orlend::model
