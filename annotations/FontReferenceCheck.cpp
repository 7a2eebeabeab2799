// The font reference walk and the font table's validity check, which removes unreferenced
// fonts, repairs wrong counts and lists fonts that users hold but the table lacks.

#include "annotations/FontReferenceCheck.h"

#include "annotations/CDimensionStyle.h"
#include "annotations/CFontManager.h"
#include "annotations/CTextStyle.h"
#include "annotations/CTvFont.h"
#include "annotations/IFontHolder.h"
#include "annotations/ModelComponentHooks.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "model/CUndoOperation.h"
#include "model/IEntityContainer.h"
#include "model/UndoRecording.h"
#include "model/ValidityCheckStart.h"

#include <algorithm>
#include <memory>

namespace orlend::annotations
{

using model::kCheckAndFix;
using model::kNotFixable;
using model::kProblemsLeft;
using model::kValid;

// The slot starts at 0 and is raised at once, so a new font ends at 1. Only a new slot adds to the
// order list, which keeps a font from being listed once per reference.
void FontReferenceMap::Count(CTvFont* font)
{
    if (font == nullptr)
    {
        return;
    }
    const auto [slot, inserted] = m_counts.try_emplace(font, 0);
    ++slot->second;
    if (inserted)
    {
        m_order.push_back(font);
    }
}

int32_t FontReferenceMap::GetCount(const CTvFont* font) const
{
    const auto found = m_counts.find(font);
    return found != m_counts.end() ? found->second : 0;
}

int32_t FontReferenceMap::Take(const CTvFont* font)
{
    // A plain lookup, so that asking about an unknown font does not add it to the map.
    const auto found = m_counts.find(font);
    if (found == m_counts.end())
    {
        return 0;
    }
    const int32_t count = found->second;
    // Only the count goes; the font stays in the order list, and GetFonts filters it out. Finish
    // counting before the first Take: a font counted again afterwards would enter the order list a
    // second time.
    m_counts.erase(found);
    return count;
}

std::vector<CTvFont*> FontReferenceMap::GetFonts() const
{
    std::vector<CTvFont*> fonts;
    for (CTvFont* font : m_order)
    {
        // Fonts already taken are still in the order list but have no count any more, so this test
        // skips them.
        if (m_counts.count(font) != 0)
        {
            fonts.push_back(font);
        }
    }
    return fonts;
}

void CountFontReferencesInContainer(model::IEntityContainer* container, FontReferenceMap& map,
                                    bool full)
{
    if (container == nullptr)
    {
        return;
    }
    // The container hands over a new iterator, which is deleted here on every way out.
    std::unique_ptr<model::IEntityIterator> iterator(container->CreateIterator());
    if (!iterator)
    {
        return;
    }
    model::CEntity* entity = nullptr;
    while (iterator->Next(entity))
    {
        if (entity == nullptr)
        {
            continue;
        }
        const int32_t type = entity->GetEntityType();
        // Texts count in both walks, dimensions only in the full one. A dimension without its own
        // font answers the style's font, so a style font used by three such dimensions gets 1 from
        // the style and 3 from them, 4 in all.
        const bool counted =
            type == model::etText ||
            (full && (type == model::etDimensionLinear || type == model::etDimensionRadial));
        if (!counted)
        {
            continue;
        }
        if (auto* holder = dynamic_cast<IFontHolder*>(entity))
        {
            map.Count(holder->GetFont());
        }
    }
}

// Adds to whatever the map already holds and does not clear it, so a caller that wants the model's
// counts alone passes an empty map.
void CountFontReferences(model::CTarvioModel* model, FontReferenceMap& map, bool full)
{
    if (model == nullptr)
    {
        return;
    }
    // The stored fonts, so that the walk makes no default font as it looks.
    if (CTextStyle* style = model->GetTextStyle())
    {
        map.Count(style->GetStoredFont());
        if (full)
        {
            map.Count(style->GetStoredSecondFont());
        }
    }
    if (CDimensionStyle* style = model->GetDimensionStyle())
    {
        map.Count(style->GetStoredFont());
    }
    std::vector<model::IEntityContainer*> containers;
    ListModelContainers(*model, containers);
    for (model::IEntityContainer* container : containers)
    {
        CountFontReferencesInContainer(container, map, full);
    }
}

namespace
{
// One tally line: the message, then " - fixed" in fix mode or a line end and a problem left.
void ReportTally(const model::CEntity& table, const char* format, int32_t tally, int32_t mode,
                 int32_t& result)
{
    if (tally == 0)
    {
        return;
    }
    model::AppendLocalizedValidityMessage(format, tally);
    // The result is only ever lowered to problems left, never set back, so one tally that was not
    // fixed decides the outcome of all the calls that share it.
    if (!table.ReportFixed(mode))
    {
        model::AppendValidityMessage(u"\n");
        result = kProblemsLeft;
    }
}
} // namespace

// Checks the table in two passes: first that each entry is a font at all, then the stored
// reference counts against a fresh full walk of the model. Taking each table font out of the
// walk's map leaves behind the fonts that are used but not in the table. For example, with A
// stored as 2 but counted 3, B counted 0 and C counted 1 outside the table, each tally is 1; fix
// mode sets A to 3, removes B and adds C with 1.
int32_t CFontManager::CheckValidity(int32_t mode, model::ValidityResultMap* results)
{
    return model::GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            int32_t result = kValid;
            if (model::BeginValidityCheck(*this, GetThisClass(), u"CFontManager", mode, results,
                                          result))
            {
                return result;
            }
            // This pass must finish before the next one, which calls into each font without
            // testing it for null. It runs from the end and stops at the first bad entry, which
            // ends the check as not fixable.
            for (int32_t index = GetCount() - 1; index >= 0; --index)
            {
                CTvFont* font = m_fonts[static_cast<size_t>(index)];
                if (font == nullptr || !font->IsKindOf(CTvFont::GetThisClass()))
                {
                    model::AppendLocalizedValidityMessage("Font %d for %s is not valid\n", index,
                                                          GetDescription(this).c_str());
                    if (results != nullptr)
                    {
                        (*results)[font] = kNotFixable;
                    }
                    return RecordValidityResult(kNotFixable, results);
                }
            }
            model::CTarvioModel* owner = GetModel();
            // Without a model there is nothing to walk, and every font would look unreferenced, so
            // the counts are left alone.
            if (owner == nullptr)
            {
                return kValid;
            }
            const bool fix = mode == kCheckAndFix;
            FontReferenceMap references;
            // The full walk is needed here. The short one leaves out dimensions and the
            // screen-text font, so fonts used only there would be counted 0 and removed in fix
            // mode.
            CountFontReferences(owner, references, true);
            int32_t unreferenced = 0;
            int32_t miscounted = 0;
            // The index is not advanced in the loop header, because a removal shifts the next font
            // into the current place. The size is read again on each turn for the same reason.
            for (size_t index = 0; index < m_fonts.size();)
            {
                CTvFont* font = m_fonts[index];
                const int32_t counted = references.Take(font);
                if (counted == 0)
                {
                    ++unreferenced;
                    if (fix)
                    {
                        // The next font moves into this place.
                        RemoveFont(font);
                        // The font leaves the table before it is erased, so the table holds no
                        // erased entry.
                        font->Erase();
                        continue;
                    }
                }
                else if (font->GetRefCount() != counted)
                {
                    ++miscounted;
                    if (fix)
                    {
                        font->SetRefCount(counted);
                    }
                }
                // Reached by correct and miscounted fonts, and in check mode also by unreferenced
                // ones, which stay in place.
                ++index;
            }
            int32_t missing = 0;
            // What is left in the map was never met in the table. The counts are still there,
            // since only Take removes them.
            for (CTvFont* font : references.GetFonts())
            {
                ++missing;
                if (fix)
                {
                    font->SetRefCount(references.GetCount(font));
                    AddFont(font);
                }
            }
            ReportTally(*this, "Found %d unreferenced fonts", unreferenced, mode, result);
            ReportTally(*this, "Found %d fonts with incorrect reference count", miscounted, mode,
                        result);
            ReportTally(*this, "Found %d missing fonts", missing, mode, result);
            return result != kValid ? RecordValidityResult(result, results) : kValid;
        });
}

} // namespace orlend::annotations
