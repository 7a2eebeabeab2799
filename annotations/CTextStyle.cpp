/*
 * Keeps the default look of texts: one font and colour for leader text, another pair for screen
 * text, and shared values such as arrow, line width and leader type. Fonts come from a font
 * manager and are made on demand by the getters, while loading puts the stored ones in their
 * place. Serialize reads and writes the fields in one fixed order, and older class versions are
 * filled up from the values already read.
 */
#include "annotations/CTextStyle.h"

#include "annotations/CFontManager.h"
#include "annotations/CTvFont.h"
#include "annotations/detail/ChangedAssign.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "model/ValidityCheckStart.h"

namespace orlend::annotations
{

// The 5 is the highest version the reading branch of Serialize tests for; a new stored field needs
// a higher number and its own branch there.
ORLEND_IMPLEMENT_SERIAL(CTextStyle, model::CEntity, mfc::kSchemaVersionable | 5)

using detail::AssignChanged;

namespace
{
const utils::CColor kOpaqueBlack(0, 0, 0, 255);
} // namespace

CTextStyle::CTextStyle() = default;

CTextStyle::CTextStyle(model::CTarvioModel* model) : m_model(model)
{
    CreateDefaultFonts();
}

// The owning model is not copied, so a clone does not take over the source's m_model.
CTextStyle::CTextStyle(const CTextStyle& other)
    : model::CEntity(other), m_leaderFont(other.m_leaderFont), m_screenFont(other.m_screenFont),
      m_values(other.m_values)
{
}

model::CEntity* CTextStyle::Clone() const
{
    return new CTextStyle(*this);
}

void CTextStyle::Swap(model::CEntity* other)
{
    // The base part is exchanged before the type test, so an entity of another class swaps only
    // that part. The owning model stays with each style.
    model::CEntity::Swap(other);
    auto* style = mfc::DynamicDownCast<CTextStyle>(other);
    if (style == nullptr)
    {
        return;
    }
    std::swap(m_leaderFont, style->m_leaderFont);
    std::swap(m_screenFont, style->m_screenFont);
    std::swap(m_values, style->m_values);
}

void CTextStyle::Erase()
{
    MarkChanged(true);
    model::CEntity::Erase();
}

void CTextStyle::CreateDefaultFonts()
{
    // The owning model goes before the current one. With neither, or without a font manager, both
    // fonts stay as they are, possibly null.
    model::CTarvioModel* owner = m_model != nullptr ? m_model : model::GetCurrentModel();
    CFontManager* table = owner != nullptr ? owner->GetFontManager() : nullptr;
    if (table == nullptr)
    {
        return;
    }
    // Leader and screen text start out sharing this one font object.
    CTvFont* font = table->FindOrCreateFont(u"Tahoma", false, false, 12, 0, false, 1.0);
    if (font != m_leaderFont)
    {
        ReplaceFontReference(m_leaderFont, font);
    }
    if (font != m_screenFont)
    {
        ReplaceFontReference(m_screenFont, font);
    }
}

void CTextStyle::EnsureFont()
{
    if (m_leaderFont == nullptr)
    {
        CreateDefaultFonts();
    }
}

// Can still return null when no font manager was available to make the defaults.
CTvFont* CTextStyle::GetFont()
{
    EnsureFont();
    return m_leaderFont;
}

CTvFont* CTextStyle::GetSecondFont()
{
    EnsureFont();
    return m_screenFont;
}

void CTextStyle::SetFont(CTvFont* font, bool markChanged)
{
    detail::AssignFont(*this, m_leaderFont, font, markChanged);
}

void CTextStyle::SetSecondFont(CTvFont* font, bool markChanged)
{
    detail::AssignFont(*this, m_screenFont, font, markChanged);
}

void CTextStyle::SetArrowType(int32_t arrowType)
{
    AssignChanged(*this, m_values.arrowType, arrowType);
}

void CTextStyle::SetLineWidth(int32_t width)
{
    AssignChanged(*this, m_values.lineWidth, width);
}

void CTextStyle::SetHideWhenViewChanges(bool hide)
{
    AssignChanged(*this, m_values.hideWhenViewChanges, hide);
}

void CTextStyle::SetLeaderType(int32_t leaderType)
{
    AssignChanged(*this, m_values.leaderType, leaderType);
}

void CTextStyle::SetOptionFlag(bool flag)
{
    AssignChanged(*this, m_values.optionFlag, flag);
}

void CTextStyle::SetLeaderTextColor(const utils::CColor& color)
{
    AssignChanged(*this, m_values.leaderTextColor, color);
}

void CTextStyle::SetScreenTextColor(const utils::CColor& color)
{
    AssignChanged(*this, m_values.screenTextColor, color);
}

void CTextStyle::ReadLeaderFontDescription(mfc::CArchive& archive)
{
    const utils::orlend_ustring faceName = mfc::ArchiveReadString(archive);
    const int32_t pointSize = mfc::ArchiveReadInt32(archive);
    const bool bold = mfc::ArchiveReadBool(archive);
    const bool italic = mfc::ArchiveReadBool(archive);
    // This string is not used, but it must be read so that the leader type that follows is taken
    // from the right place in the archive.
    mfc::ArchiveReadString(archive);
    // Without a font manager the leader font becomes null, and the getters try the defaults later.
    CFontManager* table = GetCurrentFontManager();
    CTvFont* font = table != nullptr
                        ? table->FindOrCreateFont(faceName, italic, bold, pointSize, 0, false, 1.0)
                        : nullptr;
    if (font != m_leaderFont)
    {
        ReplaceFontReference(m_leaderFont, font);
    }
}

void CTextStyle::Serialize(mfc::CArchive& archive)
{
    model::CEntity::Serialize(archive);
    Values& v = m_values;
    if (archive.IsStoring())
    {
        mfc::WriteObject(archive, m_leaderFont);
        mfc::ArchiveWriteInt32(archive, v.leaderType);
        mfc::ArchiveWriteInt32(archive, v.lineWidth);
        mfc::ArchiveWriteBool(archive, v.hideWhenViewChanges);
        mfc::ArchiveWriteInt32(archive, v.arrowType);
        mfc::ArchiveWriteBool(archive, v.optionFlag);
        mfc::ArchiveWriteColor(archive, v.leaderTextColor);
        // Saves for an older target end after the leader colour, so these two fields must stay
        // last.
        if (model::IsSaveVersion6000OrLater(model::GetSaveVersion()))
        {
            mfc::ArchiveWriteColor(archive, v.screenTextColor);
            mfc::WriteObject(archive, m_screenFont);
        }
        return;
    }
    const uint32_t version = model::GetLoadedSchema(GetThisClass());
    // Only version 3 holds the leader font as a written-out description; versions on either side
    // of it, such as 2 and 4, go through ArchiveReadFont.
    if (version == 3)
    {
        ReadLeaderFontDescription(archive);
    }
    else
    {
        CTvFont* font = nullptr;
        ArchiveReadFont(archive, font);
        if (font != m_leaderFont)
        {
            ReplaceFontReference(m_leaderFont, font);
        }
    }
    v.leaderType = mfc::ArchiveReadInt32(archive);
    v.lineWidth = mfc::ArchiveReadInt32(archive);
    v.hideWhenViewChanges = mfc::ArchiveReadBool(archive);
    v.arrowType = mfc::ArchiveReadInt32(archive);
    v.optionFlag = mfc::ArchiveReadBool(archive);
    if (version >= 2)
    {
        mfc::ArchiveReadColor(archive, v.leaderTextColor);
    }
    else
    {
        v.leaderTextColor = kOpaqueBlack;
    }
    // Needs the leader font and colour read above, as they stand in for the screen values before
    // version 5. A version 4 file gives both kinds of text its leader font and colour; a version 1
    // file also gives both opaque black.
    CTvFont* screenFont = m_leaderFont;
    if (version >= 5)
    {
        mfc::ArchiveReadColor(archive, v.screenTextColor);
        ArchiveReadFont(archive, screenFont);
    }
    else
    {
        v.screenTextColor = v.leaderTextColor;
    }
    if (screenFont != m_screenFont)
    {
        ReplaceFontReference(m_screenFont, screenFont);
    }
}

int32_t CTextStyle::CheckValidity(int32_t mode, model::ValidityResultMap* results)
{
    return model::GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // The style adds no checks of its own: the result starts as valid and only the call
            // below can change it.
            int32_t result = model::kValid;
            model::BeginValidityCheck(*this, GetThisClass(), u"CTextStyle", mode, results, result);
            return result;
        });
}

// Null when there is no current model, so callers must test the result.
CTextStyle* GetCurrentTextStyle()
{
    model::CTarvioModel* model = model::GetCurrentModel();
    return model != nullptr ? model->GetTextStyle() : nullptr;
}

} // namespace orlend::annotations
