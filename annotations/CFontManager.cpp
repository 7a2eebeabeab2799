/*
 * Keeps a model's fonts in one ordered list, looks them up by description, and saves and loads
 * them. Changes run on two levels: Add and Remove touch only the list and the font's parent, while
 * AddFont and RemoveFont wrap them and also record the change in the open undo operation. Loading
 * goes through AddFont, whereas FindOrCreateFont uses plain Add with recording suspended.
 * Iteration rests on GetFont returning null past the end.
 */
#include "annotations/CFontManager.h"

#include "annotations/CTvFont.h"
#include "annotations/FontReferenceCheck.h"
#include "geometry/Tolerance.h"
#include "kernel/CArchive.h"
#include "model/CTarvioModel.h"
#include "model/CUndoOperation.h"
#include "model/SaveVersion.h"
#include "model/UndoRecording.h"

#include <algorithm>
#include <cmath>

namespace orlend::annotations
{

ORLEND_IMPLEMENT_SERIAL(CFontManager, model::CEntity, mfc::kSchemaVersionable | 0)

namespace
{
// The smallest object reference in the file: a 16-bit tag.
constexpr uint64_t kMinReferenceBytes = 2;

// The open operation while recording is on, the one that keeps the table's moves.
model::CUndoOperation* RecordingOperation(const model::CEntity& entity)
{
    // Null tells the callers to change the list without recording anything.
    return model::IsUndoRecordingOn() ? entity.GetOpenOperation() : nullptr;
}
} // namespace

bool CFontIterator::Next(model::CEntity*& entity)
{
    // The index stays put at the end, so further calls keep returning false. With two fonts the
    // calls give index 0, index 1, then null with the index left at 2.
    CTvFont* font = m_table != nullptr ? m_table->GetFont(m_index) : nullptr;
    entity = font;
    if (font == nullptr)
    {
        return false;
    }
    ++m_index;
    return true;
}

CFontManager::CFontManager(model::CEntity* parent)
{
    model::SetEntityParent(this, parent);
}

void CFontManager::Serialize(mfc::CArchive& archive)
{
    model::CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        // The count comes from the filtered list, not from m_fonts, so that it matches the number
        // of references that follow.
        const std::vector<CTvFont*> fonts = GetFontsToWrite();
        mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(fonts.size()));
        for (const CTvFont* font : fonts)
        {
            mfc::WriteObject(archive, font);
        }
        return;
    }
    const int32_t count = mfc::ArchiveReadInt32(archive);
    m_fonts.clear();
    // This test must precede the cast to unsigned below, where a count of -1 would turn into a
    // huge number.
    if (count <= 0)
    {
        return;
    }
    // A damaged count must not make the table reserve or loop for references the file
    // cannot hold.
    archive.EnsureRemaining(static_cast<uint64_t>(count) * kMinReferenceBytes);
    // The list can end up shorter than the count: null references are skipped, and Add lists a
    // font that was read twice only once.
    for (int32_t index = 0; index < count; ++index)
    {
        CTvFont* font = nullptr;
        ArchiveReadFont(archive, font);
        if (font != nullptr)
        {
            AddFont(font);
        }
    }
}

std::vector<CTvFont*> CFontManager::GetFontsToWrite() const
{
    if (model::IsSaveVersion6000OrLater(model::GetSaveVersion()))
    {
        return m_fonts;
    }
    // Older formats keep only the fonts that their users can still name.
    model::CTarvioModel* owner = GetModel();
    // The current model stands in when the table has no model of its own; with neither there is
    // nothing to count references in, and the whole list is written.
    if (owner == nullptr)
    {
        owner = model::GetCurrentModel();
    }
    if (owner == nullptr)
    {
        return m_fonts;
    }
    FontReferenceMap references;
    CountFontReferences(owner, references, false);
    // Listed fonts first in list order, then the ones only their users know.
    std::vector<CTvFont*> written;
    for (CTvFont* font : m_fonts)
    {
        if (references.GetCount(font) > 0)
        {
            written.push_back(font);
        }
    }
    // With A, B and C listed and references to A, C and D, the first loop writes A and C, and this
    // one appends D. B is dropped because nothing refers to it.
    for (CTvFont* font : references.GetFonts())
    {
        if (!Contains(font))
        {
            written.push_back(font);
        }
    }
    return written;
}

void CFontManager::Erase()
{
    // Looping over a copy keeps the iteration valid even if erasing a font changes m_fonts.
    const std::vector<CTvFont*> fonts = m_fonts;
    for (CTvFont* font : fonts)
    {
        font->Erase();
    }
    model::CEntity::Erase();
}

bool CFontManager::Contains(const model::CEntity* entity) const
{
    const auto* font = mfc::DynamicDownCast<CTvFont>(entity);
    return font != nullptr && std::find(m_fonts.begin(), m_fonts.end(), font) != m_fonts.end();
}

bool CFontManager::Add(model::CEntity* entity)
{
    auto* font = mfc::DynamicDownCast<CTvFont>(entity);
    if (font == nullptr)
    {
        return false;
    }
    // The parent is set before the duplicate test, so adding a listed font again still re-parents
    // it but leaves its place in the list alone.
    model::SetEntityParent(font, this);
    if (!Contains(font))
    {
        m_fonts.push_back(font);
    }
    return true;
}

bool CFontManager::Remove(model::CEntity* entity)
{
    auto* font = mfc::DynamicDownCast<CTvFont>(entity);
    const auto found = std::find(m_fonts.begin(), m_fonts.end(), font);
    if (font == nullptr || found == m_fonts.end())
    {
        return false;
    }
    // Later fonts move down one index. Removing B from A, B, C puts C at index 1, so an iterator
    // that has just handed out B would pass over C.
    m_fonts.erase(found);
    model::SetEntityParent(font, nullptr);
    return true;
}

void CFontManager::RemoveAll()
{
    // Unlike Erase, this leaves the table itself alive and the list empty, so the pointers are not
    // kept for a later undo.
    const std::vector<CTvFont*> fonts = m_fonts;
    for (CTvFont* font : fonts)
    {
        font->Erase();
    }
    m_fonts.clear();
}

model::CEntity* CFontManager::GetAt(int32_t index) const
{
    return GetFont(index);
}

CTvFont* CFontManager::GetFont(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_fonts[static_cast<size_t>(index)];
}

CTvFont* CFontManager::FindOrCreateFont(const utils::orlend_ustring& faceName, bool italic,
                                        bool bold, int32_t pointSize, int32_t fontType,
                                        bool useModelHeight, double modelHeight)
{
    // The first match in list order wins. The model height is compared even when useModelHeight is
    // false, so two fonts that differ only in that unused height remain separate entries.
    for (CTvFont* font : m_fonts)
    {
        if (utils::CompareNoCase(font->GetFaceName(), faceName) == 0 &&
            font->IsItalic() == italic && font->IsBold() == bold &&
            font->GetPointSize() == pointSize && font->GetFontType() == fontType &&
            font->GetUseModelHeight() == useModelHeight &&
            std::fabs(font->GetModelHeight() - modelHeight) < geometry::kLengthTolerance)
        {
            return font;
        }
    }
    // The new font is part of whatever its first user does; it reaches no undo operation.
    model::UndoRecordingSuspender suspender;
    auto* font = new CTvFont;
    font->SetDescription(FontDescription{faceName, static_cast<uint8_t>(bold ? 1 : 0),
                                         static_cast<uint8_t>(italic ? 1 : 0), pointSize},
                         useModelHeight, modelHeight);
    font->SetFontType(fontType);
    // The font is fully described before it is listed, so a later search with the same values
    // finds it.
    Add(font);
    return font;
}

CTvFont* CFontManager::FindOrCreateFontLike(const CTvFont* font)
{
    if (font == nullptr)
    {
        return nullptr;
    }
    // A font from another table thus yields its equal in this one, while this table's own font
    // yields the first listed match.
    return FindOrCreateFont(font->GetFaceName(), font->IsItalic(), font->IsBold(),
                            font->GetPointSize(), font->GetFontType(), font->GetUseModelHeight(),
                            font->GetModelHeight());
}

void CFontManager::AddFont(CTvFont* font)
{
    if (font == nullptr)
    {
        return;
    }
    if (model::CUndoOperation* operation = RecordingOperation(*this))
    {
        operation->RecordAdd(font, this);
    }
    Add(font);
}

bool CFontManager::RemoveFont(CTvFont* font)
{
    // Removal comes first so that a font that was not listed leaves no undo record. The font's
    // parent is already cleared by then, so the table is passed to the operation explicitly.
    if (!Remove(font))
    {
        return false;
    }
    if (model::CUndoOperation* operation = RecordingOperation(*this))
    {
        operation->RecordRemove(font, this);
    }
    return true;
}

void CFontManager::ReparentFonts()
{
    // Changes only the parents; the list and its order stay as they are, and nothing is recorded
    // here.
    for (CTvFont* font : m_fonts)
    {
        model::SetEntityParent(font, this);
    }
}

CFontManager* GetCurrentFontManager()
{
    model::CTarvioModel* model = model::GetCurrentModel();
    return model != nullptr ? model->GetFontManager() : nullptr;
}

} // namespace orlend::annotations
