#pragma once

// The model's font references counted again by walking the model: the text style, the
// dimension style, then the texts and dimensions of the root component and of every
// component definition. The font table's validity check compares the result with the
// stored counts; the table's writer for save versions below 6000 writes only the fonts the
// short walk finds.
//
// The full walk counts the text style's leader-text and screen-text fonts, the dimension
// style's font, the own font of every text (entity type 36) and the font of every linear or
// radial dimension (13, 14: its own, else the style's). The short walk leaves out the
// screen-text font and the dimensions.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace orlend::model
{
class CTarvioModel;
class IEntityContainer;
} // namespace orlend::model

namespace orlend::annotations
{

class CTvFont;

// A count per font, remembering the order in which fonts were first met.
class FontReferenceMap
{
public:
    // A font met for the first time gets 1, every further reference adds 1; null is skipped.
    void Count(CTvFont* font);
    // 0 for a font that is not in the map.
    int32_t GetCount(const CTvFont* font) const;
    // Takes the font out of the map and answers its count, 0 when it was not there.
    int32_t Take(const CTvFont* font);
    // The fonts in the map, in the order they were first met.
    std::vector<CTvFont*> GetFonts() const;
    bool IsEmpty() const { return m_counts.empty(); }

private:
    std::unordered_map<const CTvFont*, int32_t> m_counts;
    std::vector<CTvFont*> m_order;
};

void CountFontReferences(model::CTarvioModel* model, FontReferenceMap& map, bool full);
// The part of the walk for the entities of one container, in container order.
void CountFontReferencesInContainer(model::IEntityContainer* container, FontReferenceMap& map,
                                    bool full);

} // namespace orlend::annotations
