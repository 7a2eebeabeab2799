/*
 * Copies entities by writing them to an archive in memory and reading them back. Store prepares
 * the list, writes it and keeps the archive index of each object; Load reads the file, appends the
 * new entities and turns those indices into the map behind GetCopy. Objects from the shared
 * enumerators, and those that annotations refer to, are registered beforehand and so written as
 * references instead of being duplicated. Store has to come before Load, and Copy runs the two in
 * that order.
 */
#include "operations/CCopier.h"

#include "annotations/CFontManager.h"
#include "annotations/IAnnotationAttachment.h"
#include "components/CComponent.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "kernel/CArchive.h"
#include "kernel/CMemFile.h"
#include "kernel/CurveLoadList.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/CTarvioModel.h"
#include "model/SaveVersion.h"

namespace orlend::model
{

namespace
{

// Copies are written in the current format whatever format the next save asks for.
class CurrentSaveFormat
{
public:
    CurrentSaveFormat() : m_previous(GetSaveVersion()) { SetSaveVersion(kCurrentSaveVersion); }
    // Runs when an exception leaves Store too, so a failed copy does not change the format of the
    // next save.
    ~CurrentSaveFormat() { SetSaveVersion(m_previous); }
    CurrentSaveFormat(const CurrentSaveFormat&) = delete;
    CurrentSaveFormat& operator=(const CurrentSaveFormat&) = delete;

private:
    int32_t m_previous;
};

void AddContainerEnumerator(CCopier& copier, CEntity* manager)
{
    if (auto* container = dynamic_cast<IEntityContainer*>(manager))
    {
        copier.AddSharedEnumerator(container->CreateIterator());
    }
}

} // namespace

CCopier::CCopier(CTarvioModel* model)
{
    // Without a model the copier starts with nothing shared, and the caller adds the enumerators
    // it wants.
    if (model == nullptr)
    {
        return;
    }
    CComponent* root = model->FindRootComponent();
    if (root != nullptr)
    {
        AddContainerEnumerator(*this, root->GetMaterialManager());
        if (root->GetDefinitionList() != nullptr)
        {
            AddSharedEnumerator(root->GetDefinitionList()->CreateIterator());
        }
        AddContainerEnumerator(*this, root->GetLayerManager());
    }
    if (model->GetFontManager() != nullptr)
    {
        AddSharedEnumerator(model->GetFontManager()->CreateIterator());
    }
}

CCopier::~CCopier()
{
    Reset(true);
}

// Takes ownership. The enumerator is walked at every store and load, and is deleted by Reset(true)
// or with the copier.
void CCopier::AddSharedEnumerator(IEntityIterator* enumerator)
{
    if (enumerator != nullptr)
    {
        m_sharedEnumerators.emplace_back(enumerator);
    }
}

// Can lengthen the caller's list. Only the first entity's parent is looked at, so the entities are
// expected to share one component; with an empty list or another kind of parent nothing is added
// or detached.
void CCopier::PrepareList(std::vector<CEntity*>& entities)
{
    CEntitySet set;
    set.InsertVector(entities);
    auto* component =
        entities.empty() ? nullptr : dynamic_cast<CComponent*>(entities.front()->GetParent());
    if (component == nullptr)
    {
        return;
    }
    // Relationships between two listed entities travel with them.
    if (CRelationshipMap* map = component->GetRelationshipMap())
    {
        for (int32_t index = 0; index < map->GetCount(); ++index)
        {
            auto* relationship = dynamic_cast<CRelationship*>(map->GetAt(index));
            if (relationship != nullptr && set.Contains(relationship->GetDriving()) &&
                set.Contains(relationship->GetDriven()))
            {
                // Appended behind the given entities, whose own order is unchanged; CopyEntity
                // relies on this.
                entities.push_back(relationship);
            }
        }
    }
    // From here the set no longer holds the listed entities but what they and the added
    // relationships report as dependents.
    set.Clear();
    for (CEntity* entity : entities)
    {
        entity->CollectDependents(set);
    }
    std::vector<annotations::IAnnotationAttachment*> annotationList;
    annotations::CollectAnnotations(entities, annotationList);
    for (annotations::IAnnotationAttachment* annotation : annotationList)
    {
        annotation->DetachOutside(set);
    }
}

// An object's index in the archive follows from the order of registration, so this walk must give
// the same sequence for a store and its loads. One entity more or less in between would shift the
// later indices and make references lead to wrong objects.
void CCopier::MapSharedObjects(mfc::CArchive& archive)
{
    for (const auto& enumerator : m_sharedEnumerators)
    {
        // The enumerators are used again for each walk and would otherwise go on from where the
        // last one ended.
        enumerator->Reset();
        CEntity* entity = nullptr;
        while (enumerator->Next(entity))
        {
            archive.MapObject(entity);
        }
    }
    for (CEntity* entity : m_referenced)
    {
        archive.MapObject(entity);
    }
}

int32_t CCopier::Store(std::vector<CEntity*>& entities)
{
    PrepareList(entities);
    m_file.reset();
    m_storedCount = 0;
    m_indices.RemoveAll();
    m_copies.RemoveAll();

    // The entities the annotations point at stay shared unless they are copied too. The set
    // is made anew for every store, so that the loads register exactly what this store did
    // and an entity erased since an earlier store is never registered.
    m_referenced.Clear();
    std::vector<CEntity*> annotated;
    // A single component is copied with its contents, so the annotations are looked for among its
    // inner entities; otherwise only the listed entities are searched.
    auto* single = entities.size() == 1 ? dynamic_cast<CComponent*>(entities.front()) : nullptr;
    if (single != nullptr)
    {
        single->CollectEntities(annotated);
    }
    else
    {
        annotated = entities;
    }
    std::vector<annotations::IAnnotationAttachment*> annotationList;
    annotations::CollectAnnotations(annotated, annotationList);
    for (annotations::IAnnotationAttachment* annotation : annotationList)
    {
        annotation->CollectReferences(m_referenced, false);
    }
    // A listed entity registered as shared would be written as a reference and not copied.
    m_referenced.RemoveVector(entities);

    CurrentSaveFormat format;
    m_file = std::make_unique<mfc::CMemFile>(1024);
    mfc::CArchive archive(m_file.get(), mfc::CArchive::store, 4096);
    MapSharedObjects(archive);
    // Taken after PrepareList, so the added relationships are included.
    m_storedCount = static_cast<int32_t>(entities.size());
    archive.WriteValue<int32_t>(m_storedCount);
    for (CEntity* entity : entities)
    {
        archive.WriteObject(entity);
    }
    // The map belongs to the archive, which ends with this function, so Load needs its pairs of
    // object and index kept in m_indices.
    if (const mfc::CMapPtrToPtr* map = archive.GetStoreMap())
    {
        mfc::CPositionIterator* position = map->GetStartPosition();
        while (position != nullptr)
        {
            void* key = nullptr;
            void* value = nullptr;
            map->GetNextAssoc(position, key, value);
            m_indices.SetAt(key, value);
        }
    }
    archive.Close();
    return m_storedCount;
}

int32_t CCopier::Load(std::vector<CEntity*>& entities)
{
    if (m_file == nullptr || m_storedCount == 0)
    {
        return 0;
    }
    // Writing left the position at the end. Rewinding also lets one store be loaded several times,
    // each giving new entities, with m_copies then leading to the latest.
    m_file->Seek(0, mfc::CFile::begin);
    mfc::CArchive archive(m_file.get(), mfc::CArchive::load, 4096);
    MapSharedObjects(archive);
    const auto count = archive.ReadValue<int32_t>();
    // A negative count is taken as 0 here, and the loop below does not run. The check against the
    // remaining data comes before memory is reserved.
    archive.EnsureRemaining(static_cast<uint64_t>(count < 0 ? 0 : count));
    entities.reserve(entities.size() + static_cast<size_t>(count < 0 ? 0 : count));
    int32_t appended = 0;
    for (int32_t index = 0; index < count; ++index)
    {
        CEntity* entity = ArchiveReadEntity(archive);
        if (entity == nullptr)
        {
            continue;
        }
        // Reaches only the entities this loop reads directly. If no GUID can be created, the
        // instance keeps the one it was read with.
        if (auto* instance = dynamic_cast<CComponentInstance*>(entity))
        {
            utils::GuidValue guid;
            if (SUCCEEDED(utils::CreateGuid(guid)))
            {
                instance->SetGuid(guid);
            }
        }
        entities.push_back(entity);
        ++appended;
    }
    mfc::CPositionIterator* position = m_indices.GetStartPosition();
    while (position != nullptr)
    {
        void* source = nullptr;
        void* index = nullptr;
        m_indices.GetNextAssoc(position, source, index);
        // The stored values are indices in pointer form, not addresses, hence the cast back to a
        // number.
        m_copies.SetAt(source, archive.GetLoadedObject(
                                   static_cast<uint32_t>(reinterpret_cast<uintptr_t>(index))));
    }
    archive.Close();
    return appended;
}

int32_t CCopier::Copy(std::vector<CEntity*>& entities)
{
    Store(entities);
    // Load appends, so the sources are removed first and the list ends up with copies only.
    entities.clear();
    // The curve list is not part of the copier: it is emptied before reading and checked once all
    // entities are in. Load does neither by itself.
    CurveLoadList::Clear();
    const int32_t count = Load(entities);
    CurveLoadList::CheckCurves(true);
    return count;
}

CEntity* CCopier::CopyEntity(CEntity* entity)
{
    std::vector<CEntity*> entities{entity};
    Copy(entities);
    // Relationships added by PrepareList stand behind the entity, so the first one read is its
    // copy.
    return entities.empty() ? nullptr : entities.front();
}

// With false the shared enumerators stay for another copy. The copies map goes either way, so
// GetCopy answers null until the next load.
void CCopier::Reset(bool deleteEnumerators)
{
    m_file.reset();
    m_storedCount = 0;
    m_indices.RemoveAll();
    m_copies.RemoveAll();
    if (deleteEnumerators)
    {
        m_sharedEnumerators.clear();
    }
}

CEntity* CCopier::GetCopy(const CEntity* source) const
{
    void* copy = nullptr;
    // The map compares bare addresses and its keys are CObject pointers. The address of a CEntity
    // may differ from that of its CObject part, so the conversion has to come before the lookup.
    auto* key = const_cast<mfc::CObject*>(static_cast<const mfc::CObject*>(source));
    if (!m_copies.Lookup(key, copy))
    {
        return nullptr;
    }
    return dynamic_cast<CEntity*>(static_cast<mfc::CObject*>(copy));
}

} // namespace orlend::model
