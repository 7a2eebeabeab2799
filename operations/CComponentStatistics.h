#pragma once

// Entity counts of a component for the model-information page: edges, faces, instances and
// the other drawing elements by kind, once for the top level and once for everything inside
// instances and groups (the fully expanded model), the component definitions met with their
// instance counts, and with model totals the definitions in use, layers, materials, styles
// and classifications.
//
// The expanded counts are what a walk through every instance's definition, again for each
// instance, would give; each definition's contents are totalled once and multiplied by the
// number of times it is placed, without recursion, so that any nesting is counted whole and
// the time is in proportion to the entities. A definition that places itself, directly or
// further down (a damaged file), is not expanded again inside itself; counts past the
// largest integer stop there.

#include "foundation/orlend_ustring.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace orlend::model
{

class CAttributeNamed;
class CComponent;
class CComponentDefinition;
class CEntity;
class CTarvioModel;

class CComponentStatistics
{
public:
    static constexpr int32_t kCategoryCount = 17;
    // The categories that exist without model totals.
    static constexpr int32_t kLocalCategoryCount = 13;
    // The categories counted per entity, at the top level and nested.
    static constexpr int32_t kEntityCategoryCount = 11;

    enum Category : int32_t
    {
        kEdges = 0,
        kFaces = 1,
        kComponentInstances = 2,
        kGuides = 3,
        kGuidePoints = 4,
        kGroups = 5,
        kImages = 6,
        kPolylines = 7,
        kSectionPlanes = 8,
        kDimensions = 9,
        kText = 10,
        kClassificationTypes = 11,
        kClassifiedEntities = 12,
        kComponentDefinitions = 13,
        kLayers = 14,
        kMaterials = 15,
        kStyles = 16,
    };

    struct DefinitionEntry
    {
        utils::orlend_ustring name;
        int32_t topLevelInstances = 0;
        int32_t nestedInstances = 0;
    };

    CComponentStatistics();
    CComponentStatistics(const CComponentStatistics&) = delete;
    CComponentStatistics& operator=(const CComponentStatistics&) = delete;
    virtual ~CComponentStatistics();

    // Stores both and computes.
    void Set(CComponent* component, bool modelTotals);
    void Compute();
    void Clear();

    int32_t GetCategoryCount() const;
    // Empty for an index outside the categories.
    utils::orlend_ustring GetCategoryName(int32_t index) const;
    // The top-level count, plus the nested count when asked; 0 outside the categories.
    int32_t GetCount(int32_t index, bool includeNested) const;

    int32_t GetDefinitionCount() const { return static_cast<int32_t>(m_entries.size()); }
    // The entries in ascending order of name; empty text or 0 past the last one.
    utils::orlend_ustring GetDefinitionName(int32_t position) const;
    int32_t GetDefinitionInstanceCount(int32_t position, bool includeNested) const;

private:
    // What one definition holds when fully expanded: its counts by category and how often
    // each definition is placed inside it.
    struct Tally
    {
        std::array<int64_t, kEntityCategoryCount> counts{};
        std::map<const CComponentDefinition*, int64_t> placements;
    };

    void CountEntities(CComponent& component);
    // Counts the drawing elements' own entities into own and the expanded contents of their
    // instances and groups, from the definitions totalled so far, into inside.
    void CountLevel(const std::vector<CEntity*>& elements, Tally& own, Tally& inside) const;
    void MeetDefinition(CComponentDefinition& definition);
    void CountClassifications();

    CComponent* m_component = nullptr;
    bool m_modelTotals = true;
    std::vector<std::unique_ptr<DefinitionEntry>> m_entries;
    std::map<const CComponentDefinition*, DefinitionEntry*> m_entryOf;
    std::map<const CComponentDefinition*, Tally> m_tallies;
    std::array<int64_t, kCategoryCount> m_topLevel{};
    std::array<int64_t, kCategoryCount> m_nested{};
};

// The entity's "AppliedSchemaTypes" dictionary; null for none or no entity.
CAttributeNamed* GetAppliedSchemaTypes(const CEntity* entity);

// The names in order with ", " between them; "Unknown" when that is empty.
utils::orlend_ustring JoinNames(const std::vector<utils::orlend_ustring>* names);
// As JoinNames, but the names that would take the text past the limit (in UTF-16 units)
// are replaced by " + N more.".
utils::orlend_ustring JoinNamesWithLimit(const std::vector<utils::orlend_ustring>* names,
                                         int32_t limit);

// The model's author names joined; empty when there is no model or it keeps no contributors.
utils::orlend_ustring GetModelAuthorsText(const CTarvioModel* model);
utils::orlend_ustring GetModelAuthorsTextLimited(const CTarvioModel* model, int32_t limit);

} // namespace orlend::model
