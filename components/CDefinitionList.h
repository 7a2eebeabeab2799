#pragma once

// The component definitions of a model, held by its root component. The list is the parent
// of each definition; it keeps names unique, orders the definitions for the file so that a
// reader meets every definition before those that contain it, merges another model's
// definitions by GUID, purges unused ones and checks itself.
//
// File form (class version 0, no entity part): int32 count, then that many definition
// references in dependency order.

#include "foundation/GuidValue.h"
#include "foundation/orlend_ustring.h"
#include "kernel/CEntity.h"
#include "model/IEntityContainer.h"

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace orlend::model
{

class CComponent;
class CComponentDefinition;
class CDefinitionList;
class CInstancePath;

class CDefinitionIterator : public IEntityIterator
{
public:
    explicit CDefinitionIterator(const CDefinitionList* list) : m_list(list) {}
    void Reset() override { m_index = 0; }
    bool Next(CEntity*& entity) override;

private:
    const CDefinitionList* m_list;
    int32_t m_index = 0;
};

class CDefinitionList : public CEntity, public IEntityContainer
{
    ORLEND_DECLARE_SERIAL(CDefinitionList)

public:
    CDefinitionList() = default;
    // The definitions (not copied), the ordering flag and the name index.
    CDefinitionList(const CDefinitionList& other);
    CDefinitionList& operator=(const CDefinitionList&) = delete;
    ~CDefinitionList() override = default;

    void Serialize(mfc::CArchive& archive) override;
    // Erases what no outside instance still places, then the list as an entity.
    void Erase() override;
    // Every definition of the list, when the list's owner failed to read; one made before the
    // read began leaves the list for the read's unheld entities instead.
    void FreeOwnedParts() override;
    CEntity* Clone() const override { return new CDefinitionList(*this); }
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etDefinitionList; }

    int32_t GetCount() const override { return static_cast<int32_t>(m_definitions.size()); }
    bool Contains(const CEntity* entity) const override;
    // Parents, appends and posts kind 0; nothing when already listed.
    bool Add(CEntity* entity) override;
    // Posts kind 1 and clears the parent; false when not listed.
    bool Remove(CEntity* entity) override;
    void RemoveAll() override { m_definitions.clear(); }
    CEntity* GetAt(int32_t index) const override;
    IEntityIterator* CreateIterator() override { return new CDefinitionIterator(this); }

    CComponentDefinition* GetDefinitionAt(int32_t index) const
    {
        return m_definitions[static_cast<size_t>(index)];
    }
    const std::vector<CComponentDefinition*>& GetDefinitions() const { return m_definitions; }

    // With undo records while an operation is open; attach tells the entities that they
    // joined the model.
    void AddDefinition(CComponentDefinition* definition, bool attach);
    bool RemoveDefinition(CComponentDefinition* definition);
    void InsertBefore(CComponentDefinition* definition, CComponentDefinition* other);

    bool IsNameUnique(const utils::orlend_ustring& name,
                      const CComponentDefinition* except = nullptr) const;
    // The name itself when unique (unless forced), else the base followed by "#n" with the
    // first free n.
    utils::orlend_ustring MakeUniqueName(const utils::orlend_ustring& name, bool forceNumbering,
                                         const CComponentDefinition* except = nullptr) const;
    CComponentDefinition* FindByGuid(const utils::GuidValue& guid) const;
    CComponentDefinition* FindByName(const utils::orlend_ustring& name) const;
    CComponentDefinition* FindByExtraText(const utils::orlend_ustring& text) const;
    bool HasUnusedDefinitions() const;
    bool HasExtraTexts() const;
    int32_t CountGroups() const;
    int32_t CountImages() const;
    void InvalidateAllBounds();
    void ReparentAll();

    // Erases definitions without instances (only groups and images when asked) until a pass
    // finds none.
    void PurgeUnused(bool onlyGroupsAndImages);
    // Erases the definition's instances from their components, then the definition.
    void EraseDefinition(CComponentDefinition* definition);
    // Erases empty definitions except those the path's instances place.
    void EraseEmptyDefinitions(const CInstancePath* path);
    void EraseAll(bool emptyAfterwards);
    // Takes the other root's definitions: those with a GUID already here hand their
    // instances over and go; the rest join, renamed unique when asked.
    void MergeFrom(CComponent* otherRoot, bool makeNamesUnique);
    int32_t CheckDuplicateNames(int32_t mode, ValidityResultMap* results);
    // Dependency order: every definition before the definitions that contain its instances.
    // Definitions that never qualify (placed only from outside the list) follow in list
    // order, so every definition is written exactly once.
    static void OrderForFile(const CComponent* root,
                             std::vector<CComponentDefinition*>& definitions);
    void SortOwnOrder();
    bool GetOrdering() const { return m_ordering; }
    void SetOrdering(bool ordering) { m_ordering = ordering; }

    // After a load: a definition that contains itself through a chain of instances cannot be
    // drawn or bounded; the instance closing each cycle is taken out and erased, with a line
    // in the validity report (while a read collects its unheld entities, it joins them and
    // is erased with them, unless a later reference takes it up). Answers how many were
    // dropped.
    int32_t BreakCycles();
    // After a read that the collection watched, once the file holds nothing more that could
    // name them: the definitions that no list holds (the file reached them only through an
    // instance) join this list, the root's, since the model owns every definition its file
    // holds, and the cycles they close are cut; then every other entity still unheld is
    // erased. Nothing when the collection is a nested one.
    void HoldUnheldReadEntities(UnheldReadEntities& collection);
    // After the read of a list that is not the root's: each definition it listed leaves it
    // for the read's collection of unheld entities (nothing without one).
    void HandOverToUnheldReadEntities();

private:
    // The upper-case names of the listed definitions with their counts, kept for the name
    // queries: a call checks that the list still holds the definitions it was made from, in
    // order, and (after any name change in the process) with the same name serials; it
    // enters those appended since, and makes the table anew after any other change. For each
    // upper-case base, the first number of "base#n" that may be free: the numbers below it are
    // taken while names are only added.
    struct NameTable
    {
        uint64_t changesSeen = 0;
        std::vector<const CComponentDefinition*> definitions;
        std::vector<uint64_t> serials;
        std::unordered_map<utils::orlend_ustring, int32_t> counts;
        std::unordered_map<utils::orlend_ustring, int32_t> firstFree;
    };
    void RefreshNameTable() const;
    // The upper-case name is free, the except definition aside; the table is current.
    bool IsUpperNameFree(const utils::orlend_ustring& upper,
                         const CComponentDefinition* except) const;

    std::vector<CComponentDefinition*> m_definitions;
    bool m_ordering = true;
    // The names met so far by the duplicate check, while it runs; and the first numbers
    // that may be free, as in the name table.
    struct NameState
    {
        std::set<utils::orlend_ustring> index;
        std::unordered_map<utils::orlend_ustring, int32_t> indexFirstFree;
        NameTable table;
    };
    // Made on the first name query, so that the many lists that are never asked (those of
    // the definitions nested in others) carry one pointer for them.
    NameState& Names() const;
    mutable std::unique_ptr<NameState> m_nameState;
};

// The definition list of the model's root component; null without model or root.
CDefinitionList* GetModelDefinitionList(const CTarvioModel* model);

} // namespace orlend::model
