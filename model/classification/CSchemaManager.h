#pragma once

// The classification schemas applied to one model: a set of root schemas, owned, ordered by
// identity (no caller relies on the order). The manager is made with its model and never
// written to the model file itself; the model writes the packages of the schemas it
// collects here and hands the packages it reads to FromPackage and AddSchema.
//
// Adding, removing and selecting post "Schema Changed" (SchemaChangedData); removing the
// classifications of a schema from definitions posts "Classification Changed" (an int32 1).

#include "kernel/CEntity.h"
#include "model/IEntityContainer.h"

#include <set>
#include <vector>

namespace orlend::model
{

class CSchema;
class CSchemaManager;
class IImportProgress;

// A walk over a manager's schemas in the set's order.
class CSchemaIterator : public IEntityIterator
{
public:
    explicit CSchemaIterator(const CSchemaManager* manager);
    void Reset() override;
    bool Next(CEntity*& entity) override;

private:
    const CSchemaManager* m_manager;
    std::set<CSchema*>::const_iterator m_position;
};

class CSchemaManager : public CEntity, public IEntityContainer
{
public:
    using Schemas = std::set<CSchema*>;

    explicit CSchemaManager(CTarvioModel* model);
    // The same schema references and model (undo's state copy).
    CSchemaManager(const CSchemaManager& other);
    ~CSchemaManager() override = default;

    // Erases every schema, then the manager.
    void Erase() override;
    CEntity* Clone() const override;
    // Exchanges the two sets.
    void Swap(CEntity* other) override;
    CTarvioModel* GetModel() const override { return m_model; }

    int32_t GetCount() const override { return static_cast<int32_t>(m_schemas.size()); }
    bool Contains(const CEntity* entity) const override;
    // Parents the schema and inserts it, activating it ("Schema Changed" 0) and posting 2;
    // a schema already in the set is only parented again.
    bool Add(CEntity* entity) override;
    // Takes the schema out with its classifications, clears its parent and posts 3; false
    // for anything that is no schema of the set.
    bool Remove(CEntity* entity) override;
    // Erases every schema and empties the set, without notifications.
    void RemoveAll() override;
    // Always null: the set has no positions.
    CEntity* GetAt(int32_t index) const override;
    IEntityIterator* CreateIterator() override { return new CSchemaIterator(this); }

    Schemas::const_iterator Begin() const { return m_schemas.begin(); }
    Schemas::const_iterator End() const { return m_schemas.end(); }

    // The first schema whose name equals the name exactly.
    CSchema* FindSchema(const utils::orlend_ustring& name) const;
    // 0 when added (recorded for undo); 5 when the name is taken: the schema there is made
    // active and the new one erased.
    int32_t AddSchema(CSchema* schema);
    // Removes the schema of the name and hands it to undo, or erases it; false when none.
    bool RemoveSchema(const utils::orlend_ustring& name);
    // Removes the schema's dictionaries from every definition of the model.
    void RemoveClassificationsOf(const CSchema* schema);
    // The active schemas that are saved with the model, in the set's order.
    void CollectSchemasToSave(std::vector<CSchema*>& schemas) const;
    // Loads an XSD file ("xsd" extension, exactly) or a package file and adds the schema.
    CSchema* ImportSchema(const utils::orlend_ustring& path, int32_t* status,
                          IImportProgress* progress);
    // Adds copies of the other model's schemas that are saved with it; false for a null
    // model or this manager's own.
    bool CopySchemasFrom(const CTarvioModel* other);

private:
    Schemas m_schemas;
    CTarvioModel* m_model;
};

} // namespace orlend::model
