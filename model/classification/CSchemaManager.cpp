/*
 * Keeps the set of schemas of one model and ties each change of the set to its side effects:
 * parent links, notifications, undo records and the classification dictionaries on component
 * definitions. ImportSchema and CopySchemasFrom build schemas and pass them to AddSchema, which
 * settles name clashes and undo before Add changes the set. RemoveSchema goes through Remove,
 * which first strips the definitions by way of RemoveClassificationsOf. Add and Remove themselves
 * record nothing for undo.
 */
#include "model/classification/CSchemaManager.h"

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CDefinitionList.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "foundation/PathUtils.h"
#include "model/CAttributeNamed.h"
#include "model/CTarvioModel.h"
#include "model/CUndoOperation.h"
#include "model/UndoRecording.h"
#include "model/classification/CSchema.h"
#include "model/classification/CSchemaZipFile.h"

namespace orlend::model
{

using utils::orlend_ustring;

namespace
{

constexpr char16_t kAppliedSchemaTypes[] = u"AppliedSchemaTypes";

CAttributeNamed* FindDictionary(const CEntity* entity, const orlend_ustring& name)
{
    return dynamic_cast<CAttributeNamed*>(entity->FindAttribute(etAttributeNamed, name));
}

} // namespace

CSchemaIterator::CSchemaIterator(const CSchemaManager* manager)
    : m_manager(manager), m_position(manager->Begin())
{
}

void CSchemaIterator::Reset()
{
    m_position = m_manager->Begin();
}

bool CSchemaIterator::Next(CEntity*& entity)
{
    if (m_position == m_manager->End())
    {
        entity = nullptr;
        return false;
    }
    // The position moves on before the schema is handed out, so the caller may remove that schema
    // from the set and go on walking. Removing the schema that comes next would invalidate the
    // position.
    entity = *m_position++;
    return true;
}

CSchemaManager::CSchemaManager(CTarvioModel* model) : m_model(model) {}

CSchemaManager::CSchemaManager(const CSchemaManager& other)
    : CEntity(other), IEntityContainer(other), m_schemas(other.m_schemas), m_model(other.m_model)
{
}

void CSchemaManager::Erase()
{
    RemoveAll();
    CEntity::Erase();
}

CEntity* CSchemaManager::Clone() const
{
    return new CSchemaManager(*this);
}

void CSchemaManager::Swap(CEntity* other)
{
    if (auto* manager = dynamic_cast<CSchemaManager*>(other); manager != nullptr && manager != this)
    {
        // Only the sets change places; the model pointers and the parents of the schemas stay as
        // they are.
        m_schemas.swap(manager->m_schemas);
    }
}

bool CSchemaManager::Contains(const CEntity* entity) const
{
    auto* schema = dynamic_cast<const CSchema*>(entity);
    return schema != nullptr && m_schemas.count(const_cast<CSchema*>(schema)) != 0;
}

bool CSchemaManager::Add(CEntity* entity)
{
    auto* schema = dynamic_cast<CSchema*>(entity);
    if (schema == nullptr)
    {
        return false;
    }
    SetEntityParent(schema, this);
    if (!m_schemas.insert(schema).second)
    {
        return true;
    }
    if (!schema->IsActive())
    {
        // Activation comes before the post of 2, so whoever receives that one finds the schema
        // active already.
        schema->SetActive(true);
        PostSchemaChanged(0, schema);
    }
    PostSchemaChanged(2, schema);
    return true;
}

bool CSchemaManager::Remove(CEntity* entity)
{
    auto* schema = dynamic_cast<CSchema*>(entity);
    if (schema == nullptr || m_schemas.count(schema) == 0)
    {
        return false;
    }
    // The dictionaries are found by the schema's key, so this runs while the schema is still a
    // member with its parent set. The schema is not erased here: after Remove the caller has to
    // keep it or erase it.
    RemoveClassificationsOf(schema);
    m_schemas.erase(schema);
    SetEntityParent(schema, nullptr);
    PostSchemaChanged(3, schema);
    return true;
}

void CSchemaManager::RemoveAll()
{
    Schemas schemas;
    // The set is emptied before the first Erase, so code reached from an Erase sees no half-erased
    // members and cannot disturb this loop.
    schemas.swap(m_schemas);
    for (CSchema* schema : schemas)
    {
        schema->Erase();
    }
}

CEntity* CSchemaManager::GetAt(int32_t /*index*/) const
{
    return nullptr;
}

CSchema* CSchemaManager::FindSchema(const orlend_ustring& name) const
{
    for (CSchema* schema : m_schemas)
    {
        if (schema->GetName() == name)
        {
            return schema;
        }
    }
    return nullptr;
}

int32_t CSchemaManager::AddSchema(CSchema* schema)
{
    if (CSchema* existing = FindSchema(schema->GetName()))
    {
        existing->SetActive(true);
        // Adding a schema that is already here finds itself under its own name; without this test
        // it would be erased while still in the set.
        if (existing != schema)
        {
            schema->Erase();
        }
        return kSchemaNameTaken;
    }
    if (IsUndoRecordingOn())
    {
        if (CUndoOperation* operation = GetOpenOperation())
        {
            operation->RecordAdd(schema, this);
        }
    }
    Add(schema);
    return kSchemaLoaded;
}

bool CSchemaManager::RemoveSchema(const orlend_ustring& name)
{
    CSchema* schema = FindSchema(name);
    if (schema == nullptr || !Remove(schema))
    {
        return false;
    }
    // An undo record refers to the schema, so it is erased only when recording is off.
    if (IsUndoRecordingOn())
    {
        if (CUndoOperation* operation = GetOpenOperation())
        {
            operation->RecordRemove(schema, this);
        }
    }
    else
    {
        schema->Erase();
    }
    return true;
}

void CSchemaManager::RemoveClassificationsOf(const CSchema* schema)
{
    CComponent* root = m_model != nullptr ? m_model->GetRootComponent() : nullptr;
    CDefinitionList* list = root != nullptr ? root->GetDefinitionList() : nullptr;
    if (schema == nullptr || list == nullptr)
    {
        return;
    }
    const orlend_ustring key = schema->GetKey();
    for (int32_t index = 0; index < list->GetCount(); ++index)
    {
        CComponentDefinition* definition = list->GetDefinitionAt(index);
        CAttributeNamed* classification = FindDictionary(definition, key);
        CAttributeNamed* applied = FindDictionary(definition, kAppliedSchemaTypes);
        // A definition is touched only if it has the schema's own dictionary and also lists the
        // key among the applied types. With keys A and B applied, removing A leaves the applied
        // dictionary with B; removing B then empties it and takes it off as well.
        if (classification == nullptr || applied == nullptr ||
            applied->GetDictionary().count(key) == 0)
        {
            continue;
        }
        definition->RemoveAttribute(classification);
        applied->RemoveValue(key);
        if (applied->GetDictionary().empty())
        {
            definition->RemoveAttribute(applied);
        }
        // Both posts are made for each changed definition, not once per schema. The pointer is to
        // a local variable and is valid only during the call.
        int32_t removed = 1;
        ::GetNotificationCenter().PostNotification(notifications::kClassificationChanged, &removed);
        PostComponentNotification(2, definition, nullptr);
    }
}

void CSchemaManager::CollectSchemasToSave(std::vector<CSchema*>& schemas) const
{
    schemas.clear();
    for (CSchema* schema : m_schemas)
    {
        if (schema->IsActive() && schema->GetSaveWithModel())
        {
            schemas.push_back(schema);
        }
    }
}

CSchema* CSchemaManager::ImportSchema(const orlend_ustring& path, int32_t* status,
                                      IImportProgress* progress)
{
    // The caller's status is also an input: its value stands when a loader sets none, and the
    // early return for an empty package leaves it untouched.
    int32_t result = status != nullptr ? *status : kSchemaFailed;
    CSchema* schema = nullptr;
    if (utils::GetFileExtension(path) == u"xsd")
    {
        schema = CSchema::FromXsdFile(path, nullptr, progress, &result);
    }
    else
    {
        auto* package = new CSchemaZipFile(path);
        if (package->GetLength() == 0)
        {
            package->Erase();
            return nullptr;
        }
        schema = CSchema::FromPackage(package, progress, &result);
    }
    if (schema != nullptr)
    {
        // The outcome of adding replaces the loader's status, so a schema that loaded well can
        // still end as kSchemaNameTaken.
        result = AddSchema(schema);
        if (result == kSchemaNameTaken)
        {
            // The new schema has been erased: no pointer to it is handed out.
            schema = nullptr;
        }
    }
    if (status != nullptr)
    {
        *status = result;
    }
    return schema;
}

bool CSchemaManager::CopySchemasFrom(const CTarvioModel* other)
{
    if (other == nullptr || other == m_model || other->GetSchemaManager() == nullptr)
    {
        return false;
    }
    for (const CSchema* schema : other->GetSchemaManager()->m_schemas)
    {
        // Copies are built by loading a copy of the package, so a schema without one is passed
        // over. Whether the schema is active does not matter here, unlike in CollectSchemasToSave.
        if (!schema->GetSaveWithModel() || schema->GetPackage() == nullptr)
        {
            continue;
        }
        if (CSchema* copy =
                CSchema::FromPackage(new CSchemaZipFile(*schema->GetPackage()), nullptr, nullptr))
        {
            // If the name exists here already, AddSchema activates that schema and erases the
            // copy. The result is true even when nothing was copied.
            AddSchema(copy);
        }
    }
    return true;
}

} // namespace orlend::model
