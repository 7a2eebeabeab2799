/*
 * Implements the plain toolbar button and a registry that turns a class name into a new button. A
 * button is made by constructor, by name or by cloning; its toolbar then asks its size, draws it
 * and tells it of changes through virtual hooks. Those hooks do nothing here or pass the change to
 * a hosted window, so a plain button needs none of them. Pictures come from the image lists all
 * toolbars share, chosen by the button's style bits.
 */
#include "viewer/ToolBarButton.h"

#include "kernel/CArchive.h"
#include "platform/win32/DisplayHook.h"
#include "viewer/ToolBarBase.h"

#include <map>
#include <wx/dc.h>
#include <wx/window.h>

namespace
{

// The map is built on first call, so a class may register itself during static initialisation,
// whatever order the source files are initialised in.
std::map<std::string, CToolBarButton::Maker>& Makers()
{
    static std::map<std::string, CToolBarButton::Maker> makers;
    return makers;
}

// The style bits a record may bring back; the states (checked, disabled...) come from the
// commands' update handlers.
constexpr UINT kStoredStyleBits = TBBS_SEPARATOR | TBBS_CHECKBOX;

} // namespace

CToolBarButton::CToolBarButton(UINT command, int image) : m_nID(command), m_iImage(image)
{
    // Command 0 makes a separator and drops the image passed in, so the index stays -1.
    if (command == 0)
    {
        m_nStyle = TBBS_SEPARATOR;
        m_iImage = -1;
    }
}

CToolBarButton::~CToolBarButton() = default;

void CToolBarButton::Register(const std::string& className, Maker maker)
{
    // Registering a name again replaces its earlier maker.
    Makers()[className] = std::move(maker);
}

std::unique_ptr<CToolBarButton> CToolBarButton::Create(const std::string& className)
{
    // The plain class is handled before the map, so it needs no registration and a maker under its
    // name is never used.
    if (className == kClassName)
    {
        return std::make_unique<CToolBarButton>();
    }
    const auto found = Makers().find(className);
    if (found == Makers().end())
    {
        return nullptr;
    }
    return found->second();
}

std::unique_ptr<CToolBarButton> CToolBarButton::Clone() const
{
    std::unique_ptr<CToolBarButton> copy = Create(GetClassName());
    if (!copy)
    {
        // An unregistered class yields a plain button, so the caller never gets null.
        copy = std::make_unique<CToolBarButton>();
    }
    copy->CopyFrom(*this);
    return copy;
}

std::vector<UINT>& CToolBarButton::GetProtectedCommands()
{
    static std::vector<UINT> commands;
    return commands;
}

// Reading must keep the order of writing: command, image, style. The mask applies both ways: a
// disabled check box, 0x0402, is stored as 0x0002.
void CToolBarButton::Serialize(orlend::mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        orlend::mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(m_nID));
        orlend::mfc::ArchiveWriteInt32(archive, m_iImage);
        orlend::mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(m_nStyle & kStoredStyleBits));
        return;
    }
    m_nID = static_cast<UINT>(orlend::mfc::ArchiveReadInt32(archive));
    m_iImage = orlend::mfc::ArchiveReadInt32(archive);
    m_nStyle = static_cast<UINT>(orlend::mfc::ArchiveReadInt32(archive)) & kStoredStyleBits;
    if (m_nID == 0)
    {
        m_nStyle |= TBBS_SEPARATOR;
    }
}

// The rectangle and the parent toolbar are not copied; the toolbar that takes the copy sets them.
void CToolBarButton::CopyFrom(const CToolBarButton& other)
{
    m_nID = other.m_nID;
    m_iImage = other.m_iImage;
    m_nStyle = other.m_nStyle;
    m_bHidden = other.m_bHidden;
}

void CToolBarButton::OnDraw(wxDC& dc, const gdi::RECT& rect, bool /*horizontal*/, bool /*hot*/,
                            bool large)
{
    if (IsSeparator() || m_iImage < 0)
    {
        return;
    }
    const bool disabled = (m_nStyle & TBBS_DISABLED) != 0;
    const CToolBarImages& list =
        large ? (disabled ? CToolBarBase::LargeDisabledImages() : CToolBarBase::LargeImages())
              : (disabled ? CToolBarBase::DisabledImages() : CToolBarBase::Images());
    const wxBitmap& image = list.GetImage(m_iImage);
    if (!image.IsOk())
    {
        return;
    }
    // A pressed or checked button shows its picture one pixel down and to the right.
    const int shift = (m_nStyle & (TBBS_PRESSED | TBBS_CHECKED | TBBS_INDETERMINATE)) != 0 ? 1 : 0;
    // A 16 pixel image in a 23 pixel button starts 3 pixels in, or 4 when checked.
    const int x = rect.left + (rect.right - rect.left - image.GetWidth()) / 2 + shift;
    const int y = rect.top + (rect.bottom - rect.top - image.GetHeight()) / 2 + shift;
    dc.DrawBitmap(image, x, y, true);
}

wxSize CToolBarButton::OnCalculateSize(const wxSize& defaultSize, bool horizontal)
{
    if (IsSeparator())
    {
        // Separators are thin across the bar's direction.
        return horizontal ? wxSize(8, defaultSize.GetHeight()) : wxSize(defaultSize.GetWidth(), 8);
    }
    return defaultSize;
}

void CToolBarButton::OnChangeParentWnd(wxWindow* /*parent*/) {}

void CToolBarButton::OnMove() {}

void CToolBarButton::OnSize(int /*size*/) {}

void CToolBarButton::OnAddToCustomizePage() {}

gdi::COLORREF CToolBarButton::OnCtlColor() const
{
    return GetDisplayHook().GetSystemColor(COLOR_BTNFACE);
}

void CToolBarButton::EnableWindow(bool enable)
{
    if (wxWindow* window = GetHwnd())
    {
        window->Enable(enable);
    }
}

bool CToolBarButton::OnUpdateToolTip(wxWindow* /*toolBar*/)
{
    return false;
}

void CToolBarButton::OnShow(bool show)
{
    if (wxWindow* window = GetHwnd())
    {
        window->Show(show);
    }
}
