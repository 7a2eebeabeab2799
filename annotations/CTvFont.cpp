/*
 * Keeps a shared font's description and reference count, and stores, checks and repairs them.
 * Holders exchange their pointers through ReplaceFontReference, which drives AddRef and Release;
 * the Release that drops the last reference takes the font out of the parent table and erases it.
 * Clone and Swap carry the count together with the description, so a state swapped back brings its
 * matching count. Loading restores the description but not the count, which holders have to build
 * up again. Functions that change state call MarkChanged themselves or go through AssignChanged.
 */
#include "annotations/CTvFont.h"

#include "annotations/CFontManager.h"
#include "annotations/detail/ChangedAssign.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "model/ValidityCheckStart.h"

namespace orlend::annotations
{

// The 1 is the class version that Serialize compares on loading; a new stored field needs a higher
// number and its own version test there.
ORLEND_IMPLEMENT_SERIAL(CTvFont, model::CEntity, mfc::kSchemaVersionable | 1)

using model::kCheckSkipSome;
using model::kMustErase;
using model::kNotFixable;
using model::kProblemsLeft;
using model::kValid;

CTvFont::CTvFont(const CTvFont& other)
    : model::CEntity(other), m_faceName(other.m_faceName), m_bold(other.m_bold),
      m_italic(other.m_italic), m_pointSize(other.m_pointSize),
      m_useModelHeight(other.m_useModelHeight), m_modelHeight(other.m_modelHeight),
      m_refCount(other.m_refCount)
{
}

model::CEntity* CTvFont::Clone() const
{
    return new CTvFont(*this);
}

// The entity part is exchanged before the class test, so an object of another class still swaps
// that part and nothing more.
void CTvFont::Swap(model::CEntity* other)
{
    model::CEntity::Swap(other);
    auto* font = mfc::DynamicDownCast<CTvFont>(other);
    if (font == nullptr)
    {
        return;
    }
    std::swap(m_faceName, font->m_faceName);
    std::swap(m_bold, font->m_bold);
    std::swap(m_italic, font->m_italic);
    std::swap(m_pointSize, font->m_pointSize);
    std::swap(m_useModelHeight, font->m_useModelHeight);
    std::swap(m_modelHeight, font->m_modelHeight);
    std::swap(m_refCount, font->m_refCount);
}

void CTvFont::Serialize(mfc::CArchive& archive)
{
    model::CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteString(archive, m_faceName);
        // The stored order is italic before bold.
        mfc::ArchiveWriteBool(archive, m_italic);
        mfc::ArchiveWriteBool(archive, m_bold);
        mfc::ArchiveWriteInt32(archive, m_pointSize);
        // Both fields go out together or not at all, matching the single version test on the
        // reading side.
        if (model::IsSaveVersion6000OrLater(model::GetSaveVersion()))
        {
            mfc::ArchiveWriteBool(archive, m_useModelHeight);
            archive.WriteDouble(m_modelHeight);
        }
        return;
    }
    const uint32_t version = model::GetLoadedSchema(GetThisClass());
    mfc::ArchiveReadString(archive, m_faceName);
    m_italic = mfc::ArchiveReadBool(archive);
    m_bold = mfc::ArchiveReadBool(archive);
    m_pointSize = mfc::ArchiveReadInt32(archive);
    // A font of class version 0 has no such bytes in the file; reading them would eat into the
    // next object. The members keep their values, false and 10.0 in a newly made font.
    if (version >= 1)
    {
        m_useModelHeight = mfc::ArchiveReadBool(archive);
        m_modelHeight = archive.ReadDouble();
    }
}

void CTvFont::Erase()
{
    MarkChanged(true);
    model::CEntity::Erase();
}

void CTvFont::AddRef()
{
    MarkChanged(true);
    ++m_refCount;
}

// Tests the count from before the decrement: 2 becomes 1 and the font stays, 1 becomes 0 and it
// goes. A count already at 0 turns to -1 without erasing, which CheckValidity later answers with
// kMustErase.
void CTvFont::Release()
{
    MarkChanged(true);
    const int32_t before = m_refCount--;
    if (before != 1)
    {
        return;
    }
    // The table drops its entry before the font is erased, so it doesn't list an erased font. A
    // font whose parent is no CFontManager is just erased.
    if (auto* table = mfc::DynamicDownCast<CFontManager>(GetParent()))
    {
        table->RemoveFont(this);
    }
    Erase();
}

// Sets the number only: a count of 0 given here neither leaves the table nor erases the font, as
// that happens only in Release.
void CTvFont::SetRefCount(int32_t count)
{
    MarkChanged(true);
    m_refCount = count;
}

void CTvFont::SetFaceName(const utils::orlend_ustring& faceName)
{
    detail::AssignChanged(*this, m_faceName, faceName);
}

void CTvFont::SetPointSize(int32_t pointSize)
{
    detail::AssignChanged(*this, m_pointSize, pointSize);
}

void CTvFont::SetBold(bool bold)
{
    detail::AssignChanged(*this, m_bold, bold);
}

void CTvFont::SetItalic(bool italic)
{
    detail::AssignChanged(*this, m_italic, italic);
}

void CTvFont::SetUseModelHeight(bool use)
{
    detail::AssignChanged(*this, m_useModelHeight, use);
}

void CTvFont::SetModelHeight(double height)
{
    detail::AssignChanged(*this, m_modelHeight, height);
}

void CTvFont::SetDescription(const FontDescription& description, bool useModelHeight,
                             double modelHeight)
{
    MarkChanged(true);
    // Any nonzero byte counts as set, so a description with bold 2 equals a font that is already
    // bold.
    const bool bold = description.bold != 0;
    const bool italic = description.italic != 0;
    if (description.faceName == m_faceName && bold == m_bold && italic == m_italic &&
        description.size == m_pointSize && useModelHeight == m_useModelHeight &&
        modelHeight == m_modelHeight)
    {
        return;
    }
    MarkChanged(true);
    m_faceName = description.faceName;
    m_bold = bold;
    m_italic = italic;
    m_pointSize = description.size;
    m_useModelHeight = useModelHeight;
    m_modelHeight = modelHeight;
}

FontDescription CTvFont::GetFontDescription() const
{
    return FontDescription{m_faceName, static_cast<uint8_t>(m_bold ? 1 : 0),
                           static_cast<uint8_t>(m_italic ? 1 : 0), m_pointSize};
}

// The face name and point size are repaired when ReportFixed allows it, otherwise they leave
// kProblemsLeft. The checks run on after a problem, so one pass can report both.
int32_t CTvFont::CheckValidity(int32_t mode, model::ValidityResultMap* results)
{
    return model::GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            int32_t result = kValid;
            if (model::BeginValidityCheck(*this, GetThisClass(), u"CTvFont", mode, results, result))
            {
                return result;
            }
            if (mode == kCheckSkipSome)
            {
                return kValid;
            }
            const utils::orlend_ustring description = GetDescription(this);
            if (m_faceName.empty())
            {
                model::AppendLocalizedValidityMessage("The font face for %s is not valid",
                                                      description.c_str());
                if (ReportFixed(mode))
                {
                    MarkChanged(true);
                    m_faceName = u"Tahoma";
                }
                else
                {
                    model::AppendValidityMessage(u"\n");
                    result = kProblemsLeft;
                }
            }
            // Accepts 1 to 1000, ends included. A default-constructed font has size 0 and fails
            // until it is read or set; the repair gives 10.
            if (m_pointSize < 1 || m_pointSize > 1000)
            {
                model::AppendLocalizedValidityMessage("The point size for %s is not valid",
                                                      description.c_str());
                if (ReportFixed(mode))
                {
                    MarkChanged(true);
                    m_pointSize = 10;
                }
                else
                {
                    model::AppendValidityMessage(u"\n");
                    result = kProblemsLeft;
                }
            }
            // A negative count has no repair value here, so it overrides any earlier result in
            // every mode that gets this far.
            if (m_refCount < 0)
            {
                model::AppendLocalizedValidityMessage("The reference count for %s is not valid\n",
                                                      description.c_str());
                return RecordValidityResult(kMustErase, results);
            }
            return result != kValid ? RecordValidityResult(result, results) : kValid;
        });
}

// With a slot holding its own font at count 1, the count runs 1, 2, 1; releasing first would reach
// 0 and erase the font about to be stored.
void ReplaceFontReference(CTvFont*& slot, CTvFont* font)
{
    // The new reference first, so that a slot given its own font never sees it erased.
    if (font != nullptr)
    {
        font->AddRef();
    }
    CTvFont* old = slot;
    slot = font;
    if (old != nullptr)
    {
        old->Release();
    }
}

// Takes no reference; the holder that reads the pointer has to account for it.
void ArchiveReadFont(mfc::CArchive& archive, CTvFont*& font)
{
    font = static_cast<CTvFont*>(mfc::ReadObject(archive, CTvFont::GetThisClass()));
}

} // namespace orlend::annotations
