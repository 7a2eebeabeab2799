#pragma once

// The model's font table: every font that the model's texts, dimensions and styles use,
// each listed once, in one ordered list. The table owns its fonts and is their parent;
// erasing the table erases them. Users never make fonts themselves: FindOrCreateFont hands
// out a listed font with the wanted description, or lists a new one with count 0 for the
// caller's first reference. The model's table is parented to the root component; one made by
// the archive's class factory has no parent until it is attached.
//
// File form after the entity part: int32 count, then that many object references, each a
// CTvFont or null. Save versions 6000 and later write every listed font; older ones write
// only the fonts the model's short reference walk finds (FontReferenceCheck.h).

#include "kernel/CEntity.h"
#include "model/IEntityContainer.h"

#include <cstdint>
#include <vector>

namespace orlend::annotations
{

class CFontManager;
class CTvFont;

// A walk over a table's fonts by index; it reads the table's list as it is at each step.
class CFontIterator : public model::IEntityIterator
{
public:
    explicit CFontIterator(const CFontManager* table) : m_table(table) {}
    void Reset() override { m_index = 0; }
    // The font at the index, advancing; null and false at the end.
    bool Next(model::CEntity*& entity) override;

private:
    const CFontManager* m_table;
    int32_t m_index = 0;
};

class CFontManager : public model::CEntity, public model::IEntityContainer
{
    ORLEND_DECLARE_SERIAL(CFontManager)

public:
    explicit CFontManager(model::CEntity* parent = nullptr);
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;
    ~CFontManager() override = default;

    // Loading empties the list without erasing or releasing, then appends every non-null
    // font read, each recorded as an addition for undo.
    void Serialize(mfc::CArchive& archive) override;
    // Erases every listed font, then the table; the list keeps its pointers so that undoing
    // the erase brings the table back whole.
    void Erase() override;
    int32_t CheckValidity(int32_t mode, model::ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return model::etFontManager; }

    int32_t GetCount() const override { return static_cast<int32_t>(m_fonts.size()); }
    // True for a font in the list.
    bool Contains(const model::CEntity* entity) const override;
    // Parents the font to the table and appends it unless it is listed; false for an entity
    // that is no font.
    bool Add(model::CEntity* entity) override;
    // Takes the font out and clears its parent; false when it is not listed.
    bool Remove(model::CEntity* entity) override;
    // Erases every listed font, then empties the list.
    void RemoveAll() override;
    CEntity* GetAt(int32_t index) const override;
    model::IEntityIterator* CreateIterator() override { return new CFontIterator(this); }

    // The first listed font with the face name (ignoring case), the flags, the point size,
    // the font type and a model height within the length tolerance; else a new font with
    // that description, listed with count 0. Undo recording is off while the font is made.
    CTvFont* FindOrCreateFont(const utils::orlend_ustring& faceName, bool italic, bool bold,
                              int32_t pointSize, int32_t fontType, bool useModelHeight,
                              double modelHeight);
    // FindOrCreateFont with the font's seven values.
    CTvFont* FindOrCreateFontLike(const CTvFont* font);
    // Add, recorded as an addition in the open undo operation; null is ignored.
    void AddFont(CTvFont* font);
    // Remove, recorded as a removal when something was removed.
    bool RemoveFont(CTvFont* font);
    // Empties the list without erasing, releasing or re-parenting the fonts (the model's
    // contents moving to another model).
    void ClearList() { m_fonts.clear(); }
    // Makes the table the parent of every listed font.
    void ReparentFonts();
    CTvFont* GetFont(int32_t index) const;

private:
    // Every listed font from save version 6000 on; below it the fonts of the model's short
    // reference walk, or every listed font when the table belongs to no model.
    std::vector<CTvFont*> GetFontsToWrite() const;

    std::vector<CTvFont*> m_fonts;
};

// The font table of the current model, null without a current model.
CFontManager* GetCurrentFontManager();

} // namespace orlend::annotations
