/*
 * Keeps one drawing style as an archived entity: an id, an extra text, a use count and a Style
 * document that holds the name, description and options. Edits of the name or description mark the
 * entity changed, store the value and then post a notification. That goes through PostOwnChange,
 * which stays silent unless the parent is a style manager, and a flag shared by all styles can
 * mute the posting altogether. Loading resets the document before filling it, and the validity
 * check demands a name.
 */
#include "appearance/CTvoStyle.h"

#include "appearance/CTvoStyleManager.h"
#include "appearance/NPREdge.h"
#include "appearance/StyleNotification.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "model/ArchiveGuid.h"

#include <utility>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CTvoStyle, CEntity, mfc::kSchemaVersionable | 1)

namespace
{
bool g_styleNotificationsSuppressed = false;

utils::GuidValue MakeGuid()
{
    utils::GuidValue guid;
    static_cast<void>(utils::CreateGuid(guid));
    return guid;
}
} // namespace

void PostStyleNotification(int32_t code, CTvoStyle* style)
{
    if (g_styleNotificationsSuppressed)
    {
        return;
    }
    // The data lives on the stack, so observers may use it only during the call.
    StyleNotificationData data{code, style};
    ::GetNotificationCenter().PostNotification(notifications::kStyleNotification, &data);
}

bool SetStyleNotificationsSuppressed(bool suppressed)
{
    // Returns the former state, so that a caller can put it back and nested suppressions do not
    // end each other.
    return std::exchange(g_styleNotificationsSuppressed, suppressed);
}

CTvoStyle::CTvoStyle() : m_guid(MakeGuid())
{
    MarkChanged(true);
}

// The copy keeps the same id, as does a Clone; a style that is to stand on its own needs NewGuid
// afterwards.
CTvoStyle::CTvoStyle(const CTvoStyle& other)
    : CEntity(other), m_guid(other.m_guid), m_auxText(other.m_auxText), m_useCount(other.m_useCount)
{
    m_document = other.m_document;
}

// The CEntity part is left alone, and the entity is neither marked changed nor announced.
CTvoStyle& CTvoStyle::operator=(const CTvoStyle& other)
{
    if (&other != this)
    {
        m_guid = other.m_guid;
        m_auxText = other.m_auxText;
        m_document = other.m_document;
        m_useCount = other.m_useCount;
    }
    return *this;
}

CTvoStyle::~CTvoStyle() = default;

CEntity* CTvoStyle::Clone() const
{
    return new CTvoStyle(*this);
}

void CTvoStyle::PostOwnChange(int32_t code)
{
    if (dynamic_cast<CTvoStyleManager*>(GetParent()) != nullptr)
    {
        PostStyleNotification(code, this);
    }
}

void CTvoStyle::Swap(CEntity* other)
{
    auto* style = dynamic_cast<CTvoStyle*>(other);
    if (style == nullptr)
    {
        return;
    }
    CEntity::Swap(other);
    std::swap(m_guid, style->m_guid);
    std::swap(m_auxText, style->m_auxText);
    std::swap(m_useCount, style->m_useCount);
    // The document is exchanged through a temporary copy, using Style's own copying.
    Style document(m_document);
    m_document = style->m_document;
    style->m_document = document;
    // Only this style is announced, after both sides hold their new values.
    PostOwnChange(kStyleSwapped);
}

void CTvoStyle::SetName(const utils::orlend_ustring& name)
{
    if (name == m_document.GetName())
    {
        return;
    }
    MarkChanged(true);
    m_document.SetName(name);
    PostOwnChange(kStyleChanged);
}

void CTvoStyle::SetDescription(const utils::orlend_ustring& description)
{
    if (description == m_document.GetDescription())
    {
        return;
    }
    MarkChanged(true);
    m_document.SetDescription(description);
    PostOwnChange(kStyleChanged);
}

// The id, extra text and use count stay, so whoever refers to this style by its id still finds it,
// now with the other's look.
void CTvoStyle::ReplaceContent(const CTvoStyle& other)
{
    if (&other == this)
    {
        return;
    }
    m_document.SetDescription(other.GetDescription());
    m_document.SetName(other.GetName());
    m_document.ReplaceOptions(other.m_document);
    PostOwnChange(kStyleChanged);
}

void CTvoStyle::Reset()
{
    m_useCount = 0;
    m_document.ResetToDefaults();
    m_auxText.clear();
    // A reset style gets a new id and so no longer matches references to the old one. No
    // notification is posted.
    m_guid = MakeGuid();
    MarkChanged(true);
}

void CTvoStyle::SetGuid(const utils::GuidValue& guid)
{
    MarkChanged(true);
    m_guid = guid;
}

void CTvoStyle::NewGuid()
{
    SetGuid(MakeGuid());
}

void CTvoStyle::SetAuxText(const utils::orlend_ustring& text)
{
    // Texts that differ only in letter case count as equal, so setting "wood" over "Wood" keeps
    // the old spelling.
    if (text.CompareNoCase(m_auxText) == 0 && text.size() == m_auxText.size())
    {
        return;
    }
    MarkChanged(true);
    m_auxText = text;
}

void CTvoStyle::AddUse(bool notify)
{
    MarkChanged(true);
    ++m_useCount;
    if (notify)
    {
        PostOwnChange(kStyleUseCountChanged);
    }
}

void CTvoStyle::ReleaseUse(bool notify)
{
    MarkChanged(true);
    // The count stops at 0, yet a surplus release still marks the style changed and notifies when
    // asked to.
    if (m_useCount > 0)
    {
        --m_useCount;
    }
    if (notify)
    {
        PostOwnChange(kStyleUseCountChanged);
    }
}

bool CTvoStyle::IsMarkedName() const
{
    const utils::orlend_ustring& name = GetName();
    // The test for an empty name has to come first, as there is no first character to look at
    // otherwise.
    return !name.empty() && name[0] == u'*';
}

utils::orlend_ustring CTvoStyle::GetFileName() const
{
    utils::orlend_ustring name;
    // Square brackets are dropped: "[Pen]Lines" gives "PenLines.style", while "Pen.STYLE" stays as
    // it is because the extension is compared without case.
    for (char16_t c : GetName())
    {
        if (c != u'[' && c != u']')
        {
            name.push_back(c);
        }
    }
    const utils::orlend_ustring extension(u".style");
    // The length is tested first, since the unsigned subtraction below would wrap for a name
    // shorter than the extension.
    if (name.size() < extension.size() ||
        utils::orlend_ustring(name.substr(name.size() - extension.size()))
                .CompareNoCase(extension) != 0)
    {
        name += extension;
    }
    return name;
}

void CTvoStyle::Serialize(mfc::CArchive& archive)
{
    // Entity part, id, extra text, document: reading and writing share this order, and a change to
    // it breaks stored files.
    CEntity::Serialize(archive);
    ArchiveSerializeGuid(m_guid, archive);
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteString(archive, m_auxText);
    }
    else
    {
        // Ids the file lacks keep their defaults.
        m_document.ResetToDefaults();
        mfc::ArchiveReadString(archive, m_auxText);
    }
    ArchiveSerializeStyleDocument(archive, m_document);
}

int32_t CTvoStyle::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            int32_t ended = kValid;
            // True means the check is over, with its result in ended.
            if (BeginValidityCheck(*this, GetThisClass(), u"CTvoStyle", mode, results, ended))
            {
                return ended;
            }
            if (GetName().empty())
            {
                // The base class is named because CTvoStyle's own GetDescription returns the
                // style's description text instead.
                AppendLocalizedValidityMessage("The name for %s is not valid.\n",
                                               CEntity::GetDescription(this).c_str());
                // A missing name is not repaired in any mode; the result asks for the style to be
                // erased.
                return RecordValidityResult(kMustErase, results);
            }
            return kValid;
        });
}

void ArchiveReadStyle(mfc::CArchive& archive, CTvoStyle*& style)
{
    style = static_cast<CTvoStyle*>(mfc::ReadObject(archive, CTvoStyle::GetThisClass()));
}

} // namespace orlend::model
