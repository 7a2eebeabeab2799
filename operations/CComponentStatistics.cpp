/*
 * Counts what a component holds, directly and through nested instances and groups, and joins
 * author names into one text. Compute starts from zero, lets CountEntities total the definitions
 * from the innermost outwards, and adds the model-wide totals only when asked. The getters read
 * stored numbers, so after a change to the model Compute has to run again. Sums are kept in 64
 * bits, stop at the maximum and are narrowed to 32 bits for the getters.
 */
#include "operations/CComponentStatistics.h"

#include "appearance/CTvoStyleManager.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "foundation/LocalizedString.h"
#include "model/CAttributeNamed.h"
#include "model/CContributorManager.h"
#include "model/CTarvioModel.h"
#include "model/IEntityContainer.h"

#include <algorithm>
#include <limits>
#include <set>

namespace orlend::model
{

namespace
{

using utils::orlend_ustring;

// Indexed by Category, so the order must match the enum, and the 13 names that exist without model
// totals must come first. GetCategoryName uses them as keys for the localized text.
constexpr const char* kCategoryNames[CComponentStatistics::kCategoryCount] = {
    "Edges",
    "Faces",
    "Component Instances",
    "Guides",
    "Guide Points",
    "Groups",
    "Images",
    "3d Polylines",
    "Section Planes",
    "Dimensions",
    "Text",
    "Classification Types",
    "Classified Entities",
    "Component Definitions",
    "Layers",
    "Materials",
    "Styles",
};

// The category an entity of this type code counts in by itself; -1 for none. Groups and
// instances have their categories too but are handled apart.
int32_t SimpleCategoryOf(int32_t type)
{
    switch (type)
    {
    case etEdge:
        return CComponentStatistics::kEdges;
    case etFace:
        return CComponentStatistics::kFaces;
    case etConstructionLine:
        return CComponentStatistics::kGuides;
    case etConstructionPoint:
        return CComponentStatistics::kGuidePoints;
    case etImage:
        return CComponentStatistics::kImages;
    case etPolyline3d:
        return CComponentStatistics::kPolylines;
    case etSectionPlane:
        return CComponentStatistics::kSectionPlanes;
    // The three dimension types fall into one category.
    case etDimension:
    case etDimensionLinear:
    case etDimensionRadial:
        return CComponentStatistics::kDimensions;
    case etText:
        return CComponentStatistics::kText;
    default:
        return -1;
    }
}

// Clamps only the upper end, which is enough for counts: 3,000,000,000 becomes 2,147,483,647.
int32_t Saturated(int64_t value)
{
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

// Counts of a model expanded path by path can pass any integer: they stop at the largest.
int64_t SaturatedSum(int64_t a, int64_t b)
{
    // Both values must be zero or more. Then max - b cannot overflow, and the test is made without
    // forming the sum that might.
    return a > std::numeric_limits<int64_t>::max() - b ? std::numeric_limits<int64_t>::max()
                                                       : a + b;
}

int64_t SaturatedProduct(int64_t a, int64_t b)
{
    // Also keeps the division below from dividing by zero.
    if (a == 0 || b == 0)
    {
        return 0;
    }
    // With whole-number division, a > max / b holds exactly when a * b would pass the maximum.
    return a > std::numeric_limits<int64_t>::max() / b ? std::numeric_limits<int64_t>::max()
                                                       : a * b;
}

// Null, or a manager that is no container, counts as 0.
int32_t CountOf(CEntity* manager)
{
    auto* container = dynamic_cast<IEntityContainer*>(manager);
    return container != nullptr ? container->GetCount() : 0;
}

// The drawing elements of the component, in the component's order.
std::vector<CEntity*> DrawingElements(CComponent& component)
{
    // The list is a snapshot of plain pointers, so the component's entities must not be deleted
    // while a count is under way.
    std::vector<CEntity*> elements;
    std::unique_ptr<IEntityIterator> iterator(component.CreateIterator());
    CEntity* entity = nullptr;
    while (iterator->Next(entity))
    {
        if (entity != nullptr && entity->IsDrawingElement())
        {
            elements.push_back(entity);
        }
    }
    return elements;
}

// The text a classification entry counts under: its key followed by its value's text; a
// value without a text form reads as "?".
orlend_ustring ClassificationText(const orlend_ustring& key, const utils::CTypedValue& value)
{
    try
    {
        // Only a failed conversion turns into "?"; any other exception goes on to the caller.
        return key + value.AsString();
    }
    catch (const utils::CConversionError&)
    {
        return key + u"?";
    }
}

} // namespace

CComponentStatistics::CComponentStatistics()
{
    Clear();
}

CComponentStatistics::~CComponentStatistics()
{
    Clear();
}

void CComponentStatistics::Set(CComponent* component, bool modelTotals)
{
    // The pointer is kept for later calls of Compute, so the component has to be alive whenever
    // that runs. Null gives zeros throughout.
    m_component = component;
    m_modelTotals = modelTotals;
    Compute();
}

void CComponentStatistics::Clear()
{
    m_topLevel.fill(0);
    m_nested.fill(0);
    // These pointers lead into m_entries, so the two must be emptied together.
    m_entryOf.clear();
    m_entries.clear();
    m_tallies.clear();
}

void CComponentStatistics::Compute()
{
    Clear();
    if (m_component == nullptr)
    {
        return;
    }
    CountEntities(*m_component);
    // The tallies serve only the walk; nothing below reads them.
    m_tallies.clear();
    // Without totals, the categories from kClassificationTypes on keep the zeros that Clear gave
    // them.
    if (!m_modelTotals)
    {
        return;
    }
    if (CDefinitionList* list = m_component->GetDefinitionList())
    {
        std::unique_ptr<IEntityIterator> iterator(list->CreateIterator());
        CEntity* entity = nullptr;
        while (iterator->Next(entity))
        {
            auto* definition =
                mfc::DynamicDownCast<CComponentDefinition>(static_cast<mfc::CObject*>(entity));
            // Definitions of another kind and those without an instance are left out, so the
            // result can be smaller than the list.
            if (definition != nullptr && definition->GetKind() == kDefinitionComponent &&
                definition->GetInstanceCount() > 0)
            {
                ++m_topLevel[kComponentDefinitions];
            }
        }
    }
    // Totals go into the top-level counts alone. Their nested counts stay 0, so GetCount answers
    // the same with or without nesting.
    m_topLevel[kMaterials] = CountOf(m_component->GetMaterialManager());
    m_topLevel[kLayers] = CountOf(m_component->GetLayerManager());
    // The styles come from the active manager, not from the component; without a manager the count
    // stays 0.
    if (CTvoStyleManager* styles = GetActiveStyleManager())
    {
        m_topLevel[kStyles] = styles->GetCount();
    }
    CountClassifications();
}

// Files a definition under its name when it is first met. The search stops at the first entry
// whose name is not smaller, which is both the place to insert and the only place where an equal
// name can stand, because the entries are kept sorted.
void CComponentStatistics::MeetDefinition(CComponentDefinition& definition)
{
    if (m_entryOf.count(&definition) != 0)
    {
        return;
    }
    const orlend_ustring& name = definition.GetName();
    auto place = std::find_if(m_entries.begin(), m_entries.end(),
                              [&name](const auto& entry) { return name <= entry->name; });
    // A second definition of an equal name gets no entry of its own.
    if (place != m_entries.end() && (*place)->name == name)
    {
        return;
    }
    // Entries are held by pointer so that the addresses in m_entryOf stay valid when an insert
    // shifts the vector.
    auto entry = std::make_unique<DefinitionEntry>();
    entry->name = name;
    m_entryOf[&definition] = entry.get();
    m_entries.insert(place, std::move(entry));
}

void CComponentStatistics::CountEntities(CComponent& component)
{
    // Depth first without recursion, each definition's contents once: a definition is
    // totalled when every definition its instances place is, except one on the current chain
    // of definitions (a definition that places itself), which is not expanded there.
    struct Frame
    {
        CComponent* component;
        std::vector<CEntity*> elements;
        size_t next = 0;
    };
    // The component itself starts the chain, so a definition further down that places it does not
    // expand it again.
    std::set<const CComponent*> onChain{&component};
    std::vector<Frame> stack;
    stack.push_back({&component, DrawingElements(component)});
    while (true)
    {
        // This reference dies when push_back grows the stack. The branch that pushes goes straight
        // to the next round, which fetches it anew.
        Frame& frame = stack.back();
        if (frame.next < frame.elements.size())
        {
            CEntity& entity = *frame.elements[frame.next++];
            const int32_t type = entity.GetEntityType();
            // Other elements lead nowhere, so the walk passes over them; CountLevel counts them by
            // type.
            if (type != etGroup && type != etComponentInstance)
            {
                continue;
            }
            CComponentDefinition* definition =
                static_cast<CComponentInstance&>(entity).GetDefinition();
            if (definition == nullptr)
            {
                continue;
            }
            // Groups place definitions too, but only those of component instances get an entry by
            // name.
            if (type == etComponentInstance)
            {
                MeetDefinition(*definition);
            }
            // A definition with a tally is not walked again, and insert answers false for one on
            // the chain, which stops an endless descent. The tally test must come first: a
            // totalled definition put on the chain would never be taken off.
            if (m_tallies.count(definition) == 0 && onChain.insert(definition).second)
            {
                stack.push_back({definition, DrawingElements(*definition)});
            }
            continue;
        }
        // The component's own frame stays on the stack, because its elements are counted below
        // into two separate tallies.
        if (stack.size() == 1)
        {
            break;
        }
        // One tally passed as both own and inside merges the levels into a full total. A
        // definition with 4 edges and two instances of another with 12 edges gets 4 + 2 * 12 = 28
        // edges and 2 instances.
        Tally tally;
        CountLevel(frame.elements, tally, tally);
        CComponent* finished = frame.component;
        onChain.erase(finished);
        m_tallies.emplace(static_cast<const CComponentDefinition*>(finished), std::move(tally));
        stack.pop_back();
    }
    // Here the levels stay apart. A component holding just three instances of that 28-edge
    // definition has 3 instances and no edges at the top level, and 84 edges and 6 instances
    // nested.
    Tally own;
    Tally inside;
    CountLevel(stack.back().elements, own, inside);
    for (int32_t index = 0; index < kEntityCategoryCount; ++index)
    {
        m_topLevel[index] = own.counts[index];
        m_nested[index] = inside.counts[index];
    }
    // Placements are complete only after the whole walk, so the entries get their numbers here; a
    // level that does not place the definition gives 0.
    for (const auto& [entry, placed] : m_entryOf)
    {
        auto top = own.placements.find(entry);
        auto nested = inside.placements.find(entry);
        placed->topLevelInstances = Saturated(top != own.placements.end() ? top->second : 0);
        placed->nestedInstances = Saturated(nested != inside.placements.end() ? nested->second : 0);
    }
}

void CComponentStatistics::CountLevel(const std::vector<CEntity*>& elements, Tally& own,
                                      Tally& inside) const
{
    // How many instances and groups place each definition totalled already; one whose
    // total is missing is on the chain being counted and adds nothing.
    std::map<const CComponentDefinition*, int64_t> expanded;
    for (CEntity* entity : elements)
    {
        const int32_t type = entity->GetEntityType();
        if (type == etGroup || type == etComponentInstance)
        {
            ++own.counts[type == etGroup ? kGroups : kComponentInstances];
            const CComponentDefinition* definition =
                static_cast<CComponentInstance*>(entity)->GetDefinition();
            // An instance without a definition has counted itself above but has nothing to expand.
            if (definition == nullptr)
            {
                continue;
            }
            if (type == etComponentInstance)
            {
                ++own.placements[definition];
            }
            // Groups are included here: their contents are expanded like those of an instance.
            // Gathering the number of placements first means each definition is multiplied once
            // below, however often it occurs.
            if (m_tallies.count(definition) != 0)
            {
                ++expanded[definition];
            }
        }
        else if (const int32_t category = SimpleCategoryOf(type); category >= 0)
        {
            ++own.counts[category];
        }
    }
    for (const auto& [definition, times] : expanded)
    {
        // The lookup cannot fail, as expanded takes only definitions that have a tally. That tally
        // is a different object from own and inside, so adding to inside does not disturb the loop
        // over inner.placements.
        const Tally& inner = m_tallies.at(definition);
        for (int32_t index = 0; index < kEntityCategoryCount; ++index)
        {
            inside.counts[index] =
                SaturatedSum(inside.counts[index], SaturatedProduct(inner.counts[index], times));
        }
        for (const auto& [placed, count] : inner.placements)
        {
            // A definition not yet placed on this level starts at 0.
            int64_t& total = inside.placements[placed];
            total = SaturatedSum(total, SaturatedProduct(count, times));
        }
    }
}

// Counts instances on one side and distinct types on the other. Two definitions with the same
// single entry, placed 3 and 2 times, give 5 classified entities and 1 type. A definition with
// several entries still adds its instances once.
void CComponentStatistics::CountClassifications()
{
    CDefinitionList* list = m_component->GetDefinitionList();
    if (list == nullptr)
    {
        return;
    }
    int64_t classified = 0;
    std::set<orlend_ustring> texts;
    std::unique_ptr<IEntityIterator> iterator(list->CreateIterator());
    CEntity* entity = nullptr;
    while (iterator->Next(entity))
    {
        // The type test also makes the static_cast further down valid.
        if (entity == nullptr || entity->GetEntityType() != etComponentDefinition)
        {
            continue;
        }
        const CAttributeNamed* types = GetAppliedSchemaTypes(entity);
        if (types == nullptr)
        {
            continue;
        }
        const int32_t instances = static_cast<CComponentDefinition*>(entity)->GetInstanceCount();
        if (!types->GetDictionary().empty())
        {
            classified += instances;
        }
        // Types found only on definitions without an instance are not counted.
        if (instances > 0)
        {
            for (const auto& [key, value] : types->GetDictionary())
            {
                texts.insert(ClassificationText(key, value));
            }
        }
    }
    m_topLevel[kClassificationTypes] = static_cast<int64_t>(texts.size());
    m_topLevel[kClassifiedEntities] = classified;
}

int32_t CComponentStatistics::GetCategoryCount() const
{
    return m_modelTotals ? kCategoryCount : kLocalCategoryCount;
}

orlend_ustring CComponentStatistics::GetCategoryName(int32_t index) const
{
    // The bound depends on the mode, so the categories from kComponentDefinitions on are out of
    // range without model totals.
    if (index < 0 || index >= GetCategoryCount())
    {
        return {};
    }
    return utils::GetLocalizedString(kCategoryNames[index]);
}

int32_t CComponentStatistics::GetCount(int32_t index, bool includeNested) const
{
    if (index < 0 || index >= GetCategoryCount())
    {
        return 0;
    }
    // The sum is made in 64 bits and clamped before narrowing, so a huge count reads as
    // 2,147,483,647 instead of wrapping round.
    return Saturated(SaturatedSum(m_topLevel[index], includeNested ? m_nested[index] : 0));
}

orlend_ustring CComponentStatistics::GetDefinitionName(int32_t position) const
{
    if (position < 0 || position >= GetDefinitionCount())
    {
        return {};
    }
    return m_entries[position]->name;
}

int32_t CComponentStatistics::GetDefinitionInstanceCount(int32_t position, bool includeNested) const
{
    if (position < 0 || position >= GetDefinitionCount())
    {
        return 0;
    }
    const DefinitionEntry& entry = *m_entries[position];
    // Each part can be the largest 32-bit value, so they are widened before the addition.
    return Saturated(int64_t{entry.topLevelInstances} +
                     (includeNested ? entry.nestedInstances : 0));
}

CAttributeNamed* GetAppliedSchemaTypes(const CEntity* entity)
{
    if (entity == nullptr)
    {
        return nullptr;
    }
    // An attribute of that name but of another class gives null as well.
    return dynamic_cast<CAttributeNamed*>(
        entity->FindAttribute(etAttributeNamed, orlend_ustring(u"AppliedSchemaTypes")));
}

orlend_ustring JoinNames(const std::vector<orlend_ustring>* names)
{
    orlend_ustring result;
    if (names != nullptr)
    {
        const orlend_ustring separator = utils::GetLocalizedString(", ");
        for (size_t index = 0; index < names->size(); ++index)
        {
            // Empty names keep their place and separator here: an empty name followed by "A" joins
            // to ", A".
            if (index > 0)
            {
                result += separator;
            }
            result += (*names)[index];
        }
    }
    // Only empty names join into separators alone; that is no author either.
    const bool onlyEmpty =
        names == nullptr || std::all_of(names->begin(), names->end(),
                                        [](const orlend_ustring& name) { return name.empty(); });
    // The test is also true for a list without names, so that reads as "Unknown" too.
    return onlyEmpty ? utils::GetLocalizedString("Unknown") : result;
}

// Adds names while the overflow text would still fit behind them. With the English texts, three
// names of 4 units and a limit of 20, the second gives 4 + 6 = 10 units, just within 20 - 10; the
// third would give 16, so " + 1 more." is added and the text ends at exactly 20.
orlend_ustring JoinNamesWithLimit(const std::vector<orlend_ustring>* names, int32_t limit)
{
    orlend_ustring result;
    if (names != nullptr)
    {
        const orlend_ustring separator = utils::GetLocalizedString(", ");
        // The translated text serves as a format string, so it has to keep its one integer
        // placeholder.
        const orlend_ustring overflowFormat = utils::GetLocalizedString(" + %d more.");
        const auto count = static_cast<int32_t>(names->size());
        for (int32_t index = 0; index < count; ++index)
        {
            orlend_ustring overflow;
            // The number covers this name and all after it, which is what is left out if this one
            // does not fit.
            overflow.Format(overflowFormat.c_str(), count - index);
            const orlend_ustring& name = (*names)[index];
            // The first non-empty name is taken without the length test. Empty names before it
            // leave nothing behind, not even a separator.
            if (result.empty())
            {
                result = name;
                continue;
            }
            const orlend_ustring candidate = separator + name;
            // Signed arithmetic matters here: a limit of 5 and an overflow text of 10 units give
            // -5, where unsigned values would wrap to a huge allowance.
            if (static_cast<int64_t>(result.size() + candidate.size()) >
                int64_t{limit} - static_cast<int64_t>(overflow.size()))
            {
                result += overflow;
                break;
            }
            result += candidate;
        }
    }
    return result.empty() ? utils::GetLocalizedString("Unknown") : result;
}

namespace
{

// The author names the model records; false without a model or contributor manager.
bool CollectAuthorNames(const CTarvioModel* model, std::vector<orlend_ustring>& names)
{
    const CContributorManager* manager =
        model != nullptr ? model->GetContributorManager() : nullptr;
    if (manager == nullptr)
    {
        return false;
    }
    manager->GetAuthorNames(names);
    return true;
}

} // namespace

orlend_ustring GetModelAuthorsText(const CTarvioModel* model)
{
    std::vector<orlend_ustring> names;
    // No model or no manager gives empty text, while a manager that supplies no names gives
    // "Unknown" through JoinNames.
    return CollectAuthorNames(model, names) ? JoinNames(&names) : orlend_ustring();
}

orlend_ustring GetModelAuthorsTextLimited(const CTarvioModel* model, int32_t limit)
{
    std::vector<orlend_ustring> names;
    return CollectAuthorNames(model, names) ? JoinNamesWithLimit(&names, limit) : orlend_ustring();
}

} // namespace orlend::model
