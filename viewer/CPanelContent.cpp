/*
 * Supplies the shared behaviour of resizable tool panels: remembered height and expanded state,
 * tooltips, key routing, a drag bar and a stack of pages, plus the tinting of images to the system
 * colours. Create makes a hidden window and calls OnInitDialog, which reads the preferences;
 * showing the panel attaches its observers, refreshes the content and applies the remembered
 * height, and hiding detaches them. A drag runs from CPanelResizer through ResizeBy to the panel's
 * size, the size event records the new height, and the destructor stores it. Keys enter at
 * OnCharHook, which leaves them to an editable control or offers them to the one key hook that the
 * panels share.
 */
#include "viewer/CPanelContent.h"

#include "dialogs/CStackedDialog.h"
#include "foundation/HookSlot.h"
#include "foundation/IPreferences.h"
#include "foundation/PreferencesRegistry.h"
#include "imageutils/ImageFilters.h"
#include "lunatra/WxText.h"
#include "platform/win32/DisplayHook.h"
#include "viewer/SvgImages.h"

#include <algorithm>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

namespace
{

orlend::utils::HookSlot<PanelKeyHook>& KeyHookSlot()
{
    static orlend::utils::HookSlot<PanelKeyHook> slot;
    return slot;
}

// Red sits in the lowest byte: 0x00C08040 gives red 0x40, green 0x80 and blue 0xC0. The alpha is
// fixed at 255, so the result is opaque.
orlend::utils::CColor FromColorRef(DWORD colour)
{
    return orlend::utils::CColor(static_cast<int>(colour & 0xFF),
                                 static_cast<int>((colour >> 8) & 0xFF),
                                 static_cast<int>((colour >> 16) & 0xFF), 255);
}

// Asks the display hook and not wx, so the resizer's colours come from the same source as those of
// the tinted images.
wxColour SystemColour(int index)
{
    const DWORD colour = GetDisplayHook().GetSystemColor(index);
    return wxColour(static_cast<unsigned char>(colour & 0xFF),
                    static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

constexpr int kTabKey = 9;

// Lets the key go on to the focused control and the accelerators without offering its hook
// event to the windows above the panel. A hook event that comes back handled ends the key on
// GTK, allowed next event or not: neither the control nor the accelerators would get it.
// Skipped, it goes on as an ordinary key; with its propagation stopped, no hook above sees it.
void PassKeyOnBelowHooks(wxKeyEvent& event)
{
    event.StopPropagation();
    event.Skip();
}

} // namespace

PanelKeyHook SetPanelKeyHook(PanelKeyHook hook)
{
    return KeyHookSlot().Set(std::move(hook));
}

bool HasPanelKeyHook()
{
    return static_cast<bool>(KeyHookSlot().Get());
}

bool OfferPanelKeyToView(const wxKeyEvent& event)
{
    // With no hook set the answer is false, so the key counts as not taken.
    const PanelKeyHook& hook = KeyHookSlot().Get();
    return hook && hook(event);
}

// Leaves the window itself alone and gives every descendant the same state. Enabling therefore
// also turns on a control that had been disabled on its own; EnablePanel calls OnEnabled
// afterwards, where such controls can be set again.
void EnableChildWindows(wxWindow* window, bool enable)
{
    if (window == nullptr)
    {
        return;
    }
    for (wxWindow* child : window->GetChildren())
    {
        child->Enable(enable);
        EnableChildWindows(child, enable);
    }
}

void StretchChildToRight(wxWindow* panel, wxWindow* child, int right)
{
    if (panel == nullptr || child == nullptr)
    {
        return;
    }
    const wxRect rect = child->GetRect();
    // A child at x 10 with right 200 becomes 190 wide; with right 5 it becomes 0. A negative width
    // must not get through, since wx reads -1 as a default size.
    child->SetSize(rect.x, rect.y, std::max(right - rect.x, 0), rect.height);
}

// ---------------------------------------------------------------------------------------
// CPanelContent

CPanelContent::CPanelContent(UINT templateId) : m_templateId(templateId) {}

// Uses the section name saved by OnInitDialog, because a base destructor can no longer reach a
// subclass's GetTitle and would build the name from the base title.
CPanelContent::~CPanelContent()
{
    // The last height is kept for the next run when the window goes.
    if (GetHandle() != nullptr && !m_prefsSection.empty())
    {
        if (orlend::prefs::IPreferences* prefs = orlend::prefs::GetPreferences())
        {
            (void)prefs->SetInt(m_prefsSection, u"height", m_height);
        }
    }
}

bool CPanelContent::Create(wxWindow* parent)
{
    if (parent == nullptr || GetHandle() != nullptr)
    {
        return false;
    }
    if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                         wxTAB_TRAVERSAL | wxNO_BORDER))
    {
        return false;
    }
    // Hidden before the show handler is bound, so this first hide does not run HandleShow and
    // detach observers that were never attached.
    Hide();
    Bind(wxEVT_SHOW, &CPanelContent::OnShowEvent, this);
    Bind(wxEVT_SIZE, &CPanelContent::OnSizeEvent, this);
    Bind(wxEVT_CHAR_HOOK, &CPanelContent::OnCharHook, this);
    return OnInitDialog();
}

bool CPanelContent::OnInitDialog()
{
    m_prefsSection = PrefsSection();
    const wxSize size = GetSize();
    m_height = size.y;
    m_width = size.x;
    if (orlend::prefs::IPreferences* prefs = orlend::prefs::GetPreferences())
    {
        const int stored = prefs->GetInt(PrefsSection(), u"height", -1);
        // -1 means that nothing is stored; IsValidStoredHeight accepts it, so it is tested
        // separately here. A good value is only remembered for now, and the window takes it in
        // ApplyStoredHeight.
        if (stored != -1 && IsValidStoredHeight(stored))
        {
            m_height = stored;
        }
        m_expanded = prefs->GetBool(PrefsSection(), u"Expand", m_expanded);
    }
    // Reaches only the children that exist by now, so a subclass has to make its controls before
    // calling this method if they are to get tooltips.
    ApplyToolTips(this);
    return true;
}

wxString CPanelContent::GetTitle() const
{
    return "Panel Content";
}

int CPanelContent::GetMinimumHeight() const
{
    return 100;
}

void CPanelContent::Redraw()
{
    Refresh(true);
}

wxString CPanelContent::GetToolTipText(UINT /*controlId*/) const
{
    return wxString();
}

int CPanelContent::GetHeight(bool /*expanded*/) const
{
    return m_height;
}

void CPanelContent::SetExpanded(bool expanded)
{
    if (!CanExpand() || expanded == m_expanded)
    {
        return;
    }
    m_expanded = expanded;
    if (orlend::prefs::IPreferences* prefs = orlend::prefs::GetPreferences())
    {
        (void)prefs->SetBool(PrefsSection(), u"Expand", expanded);
    }
    // The base GetHeight gives the same answer for both states, so a panel that folds to another
    // height needs a GetHeight of its own.
    const int height = GetHeight(expanded);
    if (GetHandle() != nullptr && height != GetSize().y)
    {
        const wxRect rect = GetRect();
        SetSize(rect.x, rect.y, rect.width, height);
    }
    OnExpandedChanged();
    // Told last, when state and size are final, and also when the height did not change.
    if (m_observer != nullptr)
    {
        m_observer->OnPanelResized();
    }
}

bool CPanelContent::WantsKey(int controlId, int virtualKey) const
{
    // Tab is kept for moving the focus between the panel's controls, whatever has the focus.
    if (virtualKey == kTabKey)
    {
        return true;
    }
    if (controlId == 0 || GetHandle() == nullptr)
    {
        return false;
    }
    // An editable box needs the keys for typing. A read-only one gives them up, so they can still
    // be offered to the view while it has the focus.
    const auto* edit = dynamic_cast<const wxTextCtrl*>(FindWindow(controlId));
    return edit != nullptr && edit->IsEditable();
}

wxWindow* CPanelContent::GetInputWindowAt(int /*x*/, int /*y*/, bool /*forward*/)
{
    return nullptr;
}

void CPanelContent::ResizeBy(int dy)
{
    if (dy == 0 || GetHandle() == nullptr)
    {
        return;
    }
    const wxRect rect = GetRect();
    // With a minimum of 100, a panel 150 high asked to change by -80 becomes 100, not 70.
    const int height = std::max(rect.height + dy, GetMinimumHeight());
    SetSize(rect.x, rect.y, rect.width, height);
    Refresh(true);
    if (m_observer != nullptr)
    {
        m_observer->OnPanelResized();
    }
}

bool CPanelContent::IsValidStoredHeight(int height) const
{
    return height == -1 || height >= GetMinimumHeight();
}

void CPanelContent::EnablePanel()
{
    if (m_enabled)
    {
        return;
    }
    m_enabled = true;
    EnableChildWindows(this, true);
    OnEnabled();
}

void CPanelContent::DisablePanel()
{
    if (!m_enabled)
    {
        return;
    }
    m_enabled = false;
    EnableChildWindows(this, false);
}

void CPanelContent::HandleShow(bool shown)
{
    if (shown)
    {
        // Attached before the refresh, so that a change made in between is not missed.
        AttachObservers();
        RefreshContent();
        ApplyStoredHeight();
    }
    else
    {
        DetachObservers();
        OnHide();
    }
}

void CPanelContent::ApplyStoredHeight()
{
    if (m_height >= GetMinimumHeight() && m_height != GetSize().y)
    {
        const wxRect rect = GetRect();
        SetSize(rect.x, rect.y, rect.width, m_height);
    }
}

bool CPanelContent::RouteKey(const wxKeyEvent& event)
{
    const wxWindow* focus = wxWindow::FindFocus();
    // Id 0 means that the focus is outside the panel or on the panel itself; WantsKey then claims
    // only Tab.
    int controlId = 0;
    if (focus != nullptr && focus != this && IsDescendant(const_cast<wxWindow*>(focus)))
    {
        controlId = focus->GetId();
    }
    if (WantsKey(controlId, event.GetKeyCode()))
    {
        return false;
    }
    const PanelKeyHook& hook = KeyHookSlot().Get();
    return hook && hook(event);
}

wxString CPanelContent::ToolTipFor(UINT controlId) const
{
    wxString text = GetToolTipText(controlId);
    if (text.length() > kMaxToolTipLength)
    {
        text.Truncate(kMaxToolTipLength);
    }
    return text;
}

// The bar takes the place and id of the control, or starts as a strip of no width, 4 high, when
// there is none; PlaceResizer sets its top and width later. Once a bar exists, further calls
// change nothing.
void CPanelContent::AttachResizer(int controlId)
{
    wxWindow* control = FindWindow(controlId);
    const wxRect rect = control != nullptr ? control->GetRect() : wxRect(0, 0, 0, 4);
    if (m_resizer == nullptr)
    {
        m_resizer = new CPanelResizer();
        if (!m_resizer->Create(this, controlId, rect, this))
        {
            // After a failed Create the bar is no child of the panel, so nothing else would delete
            // it. Once created, it is destroyed with the panel's other children.
            delete m_resizer;
            m_resizer = nullptr;
        }
    }
}

int CPanelContent::PlaceResizer(int right, int bottom)
{
    if (m_resizer == nullptr)
    {
        return bottom;
    }
    const wxRect rect = m_resizer->GetRect();
    const int top = bottom - rect.height;
    m_resizer->SetSize(rect.x, top, std::max(right - rect.x, 0), rect.height);
    // This is the last row above the bar, where the content can end: a bar 4 high with bottom 200
    // gets top 196, and 195 is returned.
    return top - 1;
}

// The title is part of the key, so a panel whose title changes no longer finds the settings stored
// under the old one.
orlend::utils::orlend_ustring CPanelContent::PrefsSection() const
{
    orlend::utils::orlend_ustring section = FromWxString(kPrefsSection);
    section += u"\\";
    section += FromWxString(GetTitle());
    return section;
}

void CPanelContent::ApplyToolTips(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        const wxString text = ToolTipFor(static_cast<UINT>(child->GetId()));
        if (!text.empty())
        {
            child->SetToolTip(text);
        }
        ApplyToolTips(child);
    }
}

void CPanelContent::OnShowEvent(wxShowEvent& event)
{
    if (event.GetEventObject() == this)
    {
        HandleShow(event.IsShown());
    }
    event.Skip();
}

void CPanelContent::OnSizeEvent(wxSizeEvent& event)
{
    event.Skip();
    // Resizes by drag, by expanding or by the surrounding layout all arrive here, so the
    // destructor stores the height last in use and not the one first loaded.
    m_height = event.GetSize().y;
}

// wx sends the char hook before the ordinary key event, which lets the panel decide first.
// Returning without Skip ends the key, and that happens only when RouteKey reports that the hook
// took it.
void CPanelContent::OnCharHook(wxKeyEvent& event)
{
    const wxWindow* focus = wxWindow::FindFocus();
    int controlId = 0;
    if (focus != nullptr && focus != this && IsDescendant(const_cast<wxWindow*>(focus)))
    {
        controlId = focus->GetId();
    }
    if (WantsKey(controlId, event.GetKeyCode()))
    {
        // The control takes it; the frame's key hook does not see it.
        PassKeyOnBelowHooks(event);
        return;
    }
    if (!KeyHookSlot().Get())
    {
        // Up to the frame, whose key hook offers it to the view.
        event.Skip();
        return;
    }
    if (RouteKey(event))
    {
        return;
    }
    // Not the view's: on to the focused control and the frame's accelerators.
    PassKeyOnBelowHooks(event);
}

// ---------------------------------------------------------------------------------------
// CPanelResizer

namespace
{

// Made at first use, because a cursor needs wx to be initialised and a namespace-level object
// would be built before that.
const wxCursor& SizingCursor()
{
    static const wxCursor cursor(wxCURSOR_SIZENS);
    return cursor;
}

} // namespace

bool CPanelResizer::Create(wxWindow* parent, int controlId, const wxRect& rect,
                           IPanelResizee* resizee)
{
    if (!wxPanel::Create(parent, controlId, rect.GetPosition(), rect.GetSize(), wxNO_BORDER))
    {
        return false;
    }
    m_resizee = resizee;
    SetCursor(SizingCursor());
    Bind(wxEVT_PAINT, &CPanelResizer::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CPanelResizer::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CPanelResizer::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CPanelResizer::OnLeave, this);
    Bind(wxEVT_LEFT_UP, &CPanelResizer::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CPanelResizer::OnCaptureLost, this);
    return true;
}

void CPanelResizer::OnPress()
{
    m_dragging = true;
    const wxRect rect = GetScreenRect();
    // Kept in screen coordinates, because the bar itself moves during the drag.
    m_lastY = rect.y + rect.height / 2;
}

void CPanelResizer::OnDragMove(int screenY)
{
    if (!m_hovering)
    {
        m_hovering = true;
        Refresh();
    }
    if (!m_dragging || m_resizee == nullptr)
    {
        return;
    }
    if (m_lastY == -1)
    {
        m_lastY = screenY;
    }
    // When the bar moves under a still mouse, another motion event can arrive with the same screen
    // position; it must not resize again.
    if (screenY != m_lastY)
    {
        m_lastY = screenY;
        // Measured from the bar's present top, not from the last position. With the bar at 500, a
        // pointer at 507 asks for 7 more; if the layout then puts the bar at 507, a pointer at 510
        // asks for 3. While the minimum height holds the bar at 500, going from 480 to 490 still
        // asks for -10, so the panel grows only once the pointer is below the bar's top.
        const int clientY = screenY - GetScreenRect().y;
        if (clientY != 0)
        {
            m_resizee->ResizeBy(clientY);
        }
    }
}

void CPanelResizer::OnRelease()
{
    m_dragging = false;
}

void CPanelResizer::OnPaint(wxPaintEvent& /*event*/)
{
    wxPaintDC dc(this);
    dc.SetPen(wxPen(SystemColour(COLOR_BTNSHADOW), 1));
    dc.SetBrush(wxBrush(SystemColour(m_hovering ? COLOR_3DDKSHADOW : COLOR_BTNFACE)));
    dc.DrawRectangle(GetClientRect());
}

void CPanelResizer::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    OnPress();
    // Capture keeps the motion and release events coming when the pointer leaves the thin bar. The
    // test is there because wx does not allow a window to capture twice.
    if (!HasCapture())
    {
        CaptureMouse();
    }
}

void CPanelResizer::OnMotion(wxMouseEvent& event)
{
    OnDragMove(ClientToScreen(event.GetPosition()).y);
    event.Skip();
}

void CPanelResizer::OnLeave(wxMouseEvent& event)
{
    // Only the highlight ends here; a drag goes on until the button is released or the capture is
    // lost.
    if (m_hovering)
    {
        m_hovering = false;
        Refresh();
    }
    event.Skip();
}

void CPanelResizer::OnLeftUp(wxMouseEvent& event)
{
    OnRelease();
    event.Skip();
    if (HasCapture())
    {
        ReleaseMouse();
    }
}

// wx expects a window that captures the mouse to handle this event. The capture is already gone,
// so ReleaseMouse must not be called here.
void CPanelResizer::OnCaptureLost(wxMouseCaptureLostEvent& /*event*/)
{
    m_dragging = false;
}

// ---------------------------------------------------------------------------------------
// CPanelContentStacked

CPanelContentStacked::CPanelContentStacked(int placeholderId, UINT templateId)
    : CPanelContent(templateId), m_placeholderId(placeholderId)
{
}

CPanelContentStacked::~CPanelContentStacked()
{
    // The vector holds plain pointers, so clearing it destroys no page.
    m_pages.clear();
    m_currentPage = nullptr;
}

bool CPanelContentStacked::OnInitDialog()
{
    const bool result = CPanelContent::OnInitDialog();
    // Bound here, so a subclass with its own OnInitDialog must call this one, or its pages never
    // get OnParentShow.
    Bind(wxEVT_SHOW, &CPanelContentStacked::OnStackShow, this);
    return result;
}

bool CPanelContentStacked::WantsKey(int controlId, int virtualKey) const
{
    if (CPanelContent::WantsKey(controlId, virtualKey))
    {
        return true;
    }
    // The base has already judged an id that the panel can find; the current page is asked only
    // about the others.
    if (m_currentPage == nullptr || controlId == 0 || FindWindow(controlId) != nullptr)
    {
        return false;
    }
    const auto* edit = dynamic_cast<const wxTextCtrl*>(m_currentPage->FindWindow(controlId));
    return edit != nullptr && edit->IsEditable();
}

int CPanelContentStacked::AddPage(CStackedPage* page)
{
    if (page == nullptr || !page->Create(this))
    {
        return -1;
    }
    m_pages.push_back(page);
    const wxWindow* placeholder = FindWindow(m_placeholderId);
    // Only the position comes from the placeholder; the size is left alone. The page becomes
    // current only when its returned index is given to ShowPage.
    page->Move(placeholder != nullptr ? placeholder->GetPosition() : wxPoint(0, 0));
    page->Enable(true);
    return static_cast<int>(m_pages.size()) - 1;
}

void CPanelContentStacked::ShowPage(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
    {
        return;
    }
    CStackedPage* page = m_pages[static_cast<size_t>(index)];
    if (page == m_currentPage)
    {
        return;
    }
    if (CStackedPage* old = m_currentPage)
    {
        // The old page is told before it is hidden, while it is still the current one.
        old->OnHidePage();
        old->Hide();
        OnPageChanged(old, false);
        // Stays null until the new page has been shown and announced, so OnShowPage and the second
        // OnPageChanged run without a current page.
        m_currentPage = nullptr;
    }
    page->Show();
    page->Refresh(true);
    page->Update();
    page->OnShowPage();
    OnPageChanged(page, true);
    m_currentPage = page;
}

void CPanelContentStacked::OnStackShow(wxShowEvent& event)
{
    // Bound after the base's handler, so it runs first and does the base's part itself.
    if (event.GetEventObject() != this)
    {
        event.Skip();
        return;
    }
    // The panel's own event is not skipped afterwards, as the base handler would then run
    // HandleShow a second time.
    HandleShow(event.IsShown());
    for (CStackedPage* page : m_pages)
    {
        page->OnParentShow(event.IsShown());
    }
}

// ---------------------------------------------------------------------------------------
// ReplaceFGColor and the tinted images

ReplaceFGColor::ReplaceFGColor(const orlend::utils::CColor& from, const orlend::utils::CColor& to)
    : m_fromRed(from.GetRed()), m_fromGreen(from.GetGreen()), m_fromBlue(from.GetBlue()),
      m_toRed(to.GetRed()), m_toGreen(to.GetGreen()), m_toBlue(to.GetBlue())
{
}

void ReplaceFGColor::ApplyRGBA(orlend::imageutils::PixelRGBA& pixel)
{
    // The colour must match exactly, but any alpha other than 0 will do, so soft edges drawn in
    // partly transparent black are recoloured too.
    if (pixel.GetRed() == m_fromRed && pixel.GetGreen() == m_fromGreen &&
        pixel.GetBlue() == m_fromBlue && pixel.GetAlpha() != 0)
    {
        pixel.SetRGB(m_toRed, m_toGreen, m_toBlue);
    }
}

bool LoadTintedSvgImage(const orlend::utils::orlend_ustring& name, int width, int height,
                        orlend::imageutils::ImageRep& image)
{
    return LoadTintedSvgImage(name, width, height, image,
                              FromColorRef(GetDisplayHook().GetSystemColor(COLOR_BTNTEXT)),
                              FromColorRef(GetDisplayHook().GetSystemColor(COLOR_BTNFACE)));
}

bool LoadTintedSvgImage(const orlend::utils::orlend_ustring& name, int width, int height,
                        orlend::imageutils::ImageRep& image, const orlend::utils::CColor& text,
                        const orlend::utils::CColor& face)
{
    if (!orlend::bmputils::LoadSvgImage(name, width, height, &image))
    {
        return false;
    }
    const orlend::utils::CColor black(0, 0, 0, 255);
    // Both sides of the comparison below have alpha 255, so it depends on the colour alone; black
    // text needs no tint.
    const orlend::utils::CColor opaqueText(text.GetRed(), text.GetGreen(), text.GetBlue(), 255);
    if (opaqueText.GetPacked() != black.GetPacked())
    {
        // The tint has to come before the blend: once mixed with the face colour, soft edges are
        // no longer exact black and the filter would miss them.
        ReplaceFGColor tint(black, opaqueText);
        (void)image.ApplyFilter(tint);
    }
    const orlend::utils::CColor opaqueFace(face.GetRed(), face.GetGreen(), face.GetBlue(), 255);
    (void)image.ApplyBlendIntoBackground(opaqueFace);
    // True says that the image was loaded; the results of the tint and the blend are not reported.
    return true;
}
