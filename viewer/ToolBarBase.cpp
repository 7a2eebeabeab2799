/*
 * Implements toolbars drawn by the program itself inside wxAUI panes. Image lists, sizes, modes
 * and the register of live bars sit in one shared state, so a change of icon size or editing mode
 * reaches every registered bar. AdjustLayout gives the buttons their rectangles, which painting,
 * hit testing and dropping then read, and has the pane manager update later. A mouse press becomes
 * either an edit handed to the toolbar editor or a menu command sent from the bar. A bar's pane
 * place and buttons are stored as one binary registry record, which is parsed in full before it
 * replaces the current buttons.
 */
#include "viewer/ToolBarBase.h"

#include "foundation/LocalizedString.h"
#include "foundation/StoredGeometry.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CMemFile.h"
#include "lunatra/WxText.h"
#include "platform/win32/DisplayHook.h"
#include "platform/win32/Registry.h"
#include "tools/CommandTable.h"
#include "viewer/CTarvioMenuWin.h"

#include <algorithm>
#include <cstdlib>
#include <wx/aui/aui.h>
#include <wx/aui/framemanager.h>
#include <wx/cursor.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/utils.h>

// SetButtons sends this to the bar's parent after refilling the bar, with the bar's resource id as
// the event's int, so that the parent can put its own buttons in place of plain ones.
wxDEFINE_EVENT(wxEVT_TOOLBAR_RESET, wxCommandEvent);

using orlend::mfc::CArchive;
using orlend::mfc::CArchiveException;

namespace
{

// What the bars have in common. It is reached through Shared(), so one setting holds for the whole
// program rather than for a single bar.
struct SharedState
{
    CToolBarImages images;
    CToolBarImages largeImages;
    CToolBarImages disabledImages;
    CToolBarImages largeDisabledImages;
    // From command id to index in the image lists; SetButtons looks images up here when asked to
    // remap them.
    std::map<UINT, int> defaultImages;
    // The framework's sizes before the frame configures them.
    wxSize buttonSize{23, 22};
    wxSize imageSize{16, 15};
    // Large buttons and images are the normal ones times this factor, cut to whole pixels.
    double largeRatio = 2.0;
    bool largeIcons = false;
    bool customizing = false;
    // Lets a press with Alt held start a button drag outside customize mode; see BeginDrag.
    bool altCustomization = false;
    // Not owned. While it is null no drag can start, and a press acts as an ordinary click even in
    // customize mode.
    IToolbarEditor* editor = nullptr;
    // When set, it takes the place of the built-in right-click menu.
    CToolBarBase::ContextMenuHandler contextMenu;
    bool showTooltips = true;
    // Not owned: a bar adds itself in its constructor and takes itself out in its destructor.
    std::vector<CToolBarBase*> toolBars;
};

SharedState& Shared()
{
    // Built at the first call, so a bar or setting used during static initialization finds it
    // ready whatever the order of the source files.
    static SharedState state;
    return state;
}

// Derives the large lists' image size from the normal one. It must run after a change of either
// the image size or the ratio. With 16 by 15 and a ratio of 1.5 the result is 24 by 22, as 22.5 is
// cut down.
void SizeLargeLists()
{
    SharedState& s = Shared();
    const wxSize large(static_cast<int>(s.imageSize.GetWidth() * s.largeRatio),
                       static_cast<int>(s.imageSize.GetHeight() * s.largeRatio));
    s.largeImages.SetImageSize(large);
    s.largeDisabledImages.SetImageSize(large);
}

// Takes the colour from the display hook as a packed DWORD and splits it into the three channels
// wxColour wants.
wxColour SystemColour(int index)
{
    const DWORD colour = GetDisplayHook().GetSystemColor(index);
    return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// Bounds of a toolbar record, which comes from the profile and is outside input.
constexpr uint32_t kMaxButtons = 256;
// Counted in characters of the text, not in bytes, as is the limit on class names below.
constexpr size_t kMaxPaneText = 4096;
constexpr size_t kMaxClassName = 64;
// X11 coordinates are 16-bit.
constexpr int kMaxRowOffset = 32767;
// Checked on the registry value's size before a buffer is made for it, and again in LoadRecord for
// records that come from elsewhere.
constexpr DWORD kMaxRecordBytes = 64 * 1024;
// The smallest stored button: its class name's length byte and three int32.
constexpr uint64_t kMinButtonBytes = 13;

const char16_t* const kProfileRoot = u"Software\\Tarvio\\Viewer\\";

// Reads the string first and checks its length after, so the limit guards what the callers go on
// to parse. A longer text ends the load with an archive exception, which LoadRecord turns into a
// false result.
orlend::utils::orlend_ustring ReadBoundedString(CArchive& archive, size_t limit)
{
    orlend::utils::orlend_ustring text = orlend::mfc::ArchiveReadString(archive);
    if (text.size() > limit)
    {
        orlend::mfc::ThrowArchiveException(CArchiveException::genericException);
    }
    return text;
}

} // namespace

// Returns the new image's index, or -1 for an invalid bitmap, which is not added. Since images are
// appended, the indexes given out earlier stay valid.
int CToolBarImages::AddImage(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
    {
        return -1;
    }
    m_images.push_back(bitmap);
    return static_cast<int>(m_images.size()) - 1;
}

// An index outside the list, such as the -1 of a button without an image, gives wxNullBitmap. The
// reference points into the list, so it must not be kept across an AddImage, which may move the
// bitmaps.
const wxBitmap& CToolBarImages::GetImage(int index) const
{
    if (index < 0 || index >= GetCount())
    {
        return wxNullBitmap;
    }
    return m_images[static_cast<size_t>(index)];
}

CToolBarImages& CToolBarBase::Images()
{
    return Shared().images;
}
CToolBarImages& CToolBarBase::LargeImages()
{
    return Shared().largeImages;
}
CToolBarImages& CToolBarBase::DisabledImages()
{
    return Shared().disabledImages;
}
CToolBarImages& CToolBarBase::LargeDisabledImages()
{
    return Shared().largeDisabledImages;
}
std::map<UINT, int>& CToolBarBase::DefaultImages()
{
    return Shared().defaultImages;
}

// Sets the normal sizes and brings the large lists along. The bars are not laid out again here, so
// a bar that already has buttons needs an AdjustLayout afterwards.
void CToolBarBase::SetSizes(const wxSize& button, const wxSize& image)
{
    SharedState& s = Shared();
    s.buttonSize = button;
    s.imageSize = image;
    s.images.SetImageSize(image);
    s.disabledImages.SetImageSize(image);
    SizeLargeLists();
}

void CToolBarBase::SetLargeImageRatio(double ratio)
{
    // A ratio of zero or less would give empty or negative sizes, so it is ignored and the old one
    // stays.
    if (ratio > 0.0)
    {
        Shared().largeRatio = ratio;
        SizeLargeLists();
    }
}

double CToolBarBase::GetLargeImageRatio()
{
    return Shared().largeRatio;
}

// Switches the icon size for the whole program. The buttons' rectangles depend on it, so every
// registered bar is laid out again.
void CToolBarBase::SetLargeIcons(bool large)
{
    Shared().largeIcons = large;
    for (CToolBarBase* bar : Shared().toolBars)
    {
        bar->AdjustLayout();
    }
}

bool CToolBarBase::IsLargeIcons()
{
    return Shared().largeIcons;
}

// The size of a button without its label, at the current icon size. With 23 by 22 and a ratio of
// 1.5, large buttons are 34 by 33.
wxSize CToolBarBase::GetButtonSize()
{
    const SharedState& s = Shared();
    if (!s.largeIcons)
    {
        return s.buttonSize;
    }
    return wxSize(static_cast<int>(s.buttonSize.GetWidth() * s.largeRatio),
                  static_cast<int>(s.buttonSize.GetHeight() * s.largeRatio));
}

wxSize CToolBarBase::GetImageSize()
{
    return Shared().largeIcons ? Shared().largeImages.GetImageSize() : Shared().imageSize;
}

int CToolBarBase::GetColumnWidth()
{
    return GetButtonSize().GetWidth();
}

void CToolBarBase::SetCustomizeMode(bool customize)
{
    Shared().customizing = customize;
    // The hosted windows (the sliders) take no input while the buttons are being edited.
    for (CToolBarBase* bar : Shared().toolBars)
    {
        // Hosted windows come back enabled only where the button's own style is not disabled, so
        // leaving the mode does not wake a control whose command is off.
        for (const auto& button : bar->m_buttons)
        {
            if (button->GetHwnd() != nullptr)
            {
                button->EnableWindow(!customize && (button->GetStyle() & TBBS_DISABLED) == 0);
            }
        }
        // Leaving the mode in the middle of a drag drops the drag without telling the editor. The
        // index is cleared before the mouse is released, so nothing that follows still sees a
        // drag.
        if (!customize && bar->m_dragIndex >= 0)
        {
            bar->m_dragIndex = -1;
            if (bar->HasCapture())
            {
                bar->ReleaseMouse();
            }
        }
        bar->Refresh(false);
    }
}

void CToolBarBase::SetAltCustomization(bool allowed)
{
    Shared().altCustomization = allowed;
}

bool CToolBarBase::GetAltCustomization()
{
    return Shared().altCustomization;
}

void CToolBarBase::SetEditor(IToolbarEditor* editor)
{
    Shared().editor = editor;
}

IToolbarEditor* CToolBarBase::GetEditor()
{
    return Shared().editor;
}

void CToolBarBase::SetContextMenuHandler(ContextMenuHandler handler)
{
    Shared().contextMenu = std::move(handler);
}

// The live list, not a copy: creating or destroying a bar while walking it changes it underfoot.
const std::vector<CToolBarBase*>& CToolBarBase::AllToolBars()
{
    return Shared().toolBars;
}

bool CToolBarBase::IsCustomizeMode()
{
    return Shared().customizing;
}

void CToolBarBase::SetShowTooltips(bool show)
{
    Shared().showTooltips = show;
}

bool CToolBarBase::GetShowTooltips()
{
    return Shared().showTooltips;
}

// Gathers the command's buttons from every registered bar. The pointers still belong to the bars
// and last only until a bar removes or replaces the button.
std::vector<CToolBarButton*> CToolBarBase::GetCommandButtons(UINT command)
{
    std::vector<CToolBarButton*> found;
    for (CToolBarBase* bar : Shared().toolBars)
    {
        for (const auto& button : bar->m_buttons)
        {
            if (!button->IsSeparator() && button->m_nID == command)
            {
                found.push_back(button.get());
            }
        }
    }
    return found;
}

// Looks the command up in the command table and localizes its texts. An unknown command or a row
// without a text leaves that string empty, which callers take as nothing to show.
CToolBarBase::CommandTexts CToolBarBase::GetCommandTexts(UINT command)
{
    CommandTexts texts;
    if (const orlend::commands::CommandRow* row =
            orlend::commands::FindCommandRow(static_cast<int>(command)))
    {
        if (row->prompt != nullptr)
        {
            texts.prompt = Localized(row->prompt);
        }
        if (row->tip != nullptr)
        {
            texts.tooltip = Localized(row->tip);
        }
    }
    return texts;
}

// Registers the bar even before CreateBar has made its window, so code that walks the list may
// meet a bar without one.
CToolBarBase::CToolBarBase()
{
    Shared().toolBars.push_back(this);
}

CToolBarBase::~CToolBarBase()
{
    auto& bars = Shared().toolBars;
    // The bar leaves the shared list first, so nothing called during the rest of the teardown can
    // reach it through that list.
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    if (HasCapture())
    {
        ReleaseMouse();
    }
    // The buttons are told to let go of the bar while it still exists, and are destroyed after
    // that.
    for (auto& button : m_buttons)
    {
        ReleaseButton(*button);
    }
    m_buttons.clear();
}

// Makes the window and connects its events. On false no handler is bound and the bar has no
// window.
bool CToolBarBase::CreateBar(wxWindow* parent, int id, bool visible)
{
    if (!visible)
    {
        // Hidden before it is created, a wxWidgets window comes up hidden instead of flashing on
        // the screen first.
        Hide();
    }
    // OnPaint uses wxAutoBufferedPaintDC, which needs this style: the handler then paints the
    // whole background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, wxDefaultPosition, wxDefaultSize,
                           wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE))
    {
        return false;
    }
    Bind(wxEVT_PAINT, &CToolBarBase::OnPaint, this);
    Bind(wxEVT_MOTION, &CToolBarBase::OnMouseMove, this);
    Bind(wxEVT_LEAVE_WINDOW, &CToolBarBase::OnMouseLeave, this);
    Bind(wxEVT_LEFT_DOWN, &CToolBarBase::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click, not as a button down. Treated as
    // a press, it makes two fast clicks run the command twice.
    Bind(wxEVT_LEFT_DCLICK, &CToolBarBase::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CToolBarBase::OnLeftUp, this);
    Bind(wxEVT_RIGHT_UP, &CToolBarBase::OnRightUp, this);
    Bind(wxEVT_SIZE, &CToolBarBase::OnSize, this);
    // wxWidgets requires a window that captures the mouse to handle its loss. No button-up will
    // follow, so the drag or press is given up here and no command runs.
    Bind(wxEVT_MOUSE_CAPTURE_LOST,
         [this](wxMouseCaptureLostEvent&)
         {
             m_dragIndex = -1;
             if (CToolBarButton* pressed = GetButton(m_pressed))
             {
                 pressed->SetStyle(pressed->GetStyle() & ~TBBS_PRESSED);
             }
             m_pressed = -1;
             Refresh(false);
         });
    return true;
}

// The button learns its bar before it is told of the new parent window, so its OnChangeParentWnd
// can already rely on the bar.
void CToolBarBase::TakeButton(CToolBarButton& button)
{
    button.AttachTo(this);
    button.OnChangeParentWnd(this);
}

// The reverse of TakeButton: the button hears that its parent goes while it is still attached to
// the bar.
void CToolBarBase::ReleaseButton(CToolBarButton& button)
{
    button.OnChangeParentWnd(nullptr);
    button.AttachTo(nullptr);
}

// Replaces the bar's content with plain buttons for the given command ids, lays it out and then
// tells the parent. A null array leaves the bar empty, and the parent is still told.
bool CToolBarBase::SetButtons(const UINT* commands, int count, bool remapImages)
{
    RemoveAllButtons();
    for (int i = 0; i < count && commands != nullptr; ++i)
    {
        const UINT command = commands[i];
        int image = -1;
        // A command of 0 gets no image from the map, and neither does a command the map lacks:
        // both keep -1.
        if (remapImages && command != 0)
        {
            const auto found = DefaultImages().find(command);
            if (found != DefaultImages().end())
            {
                image = found->second;
            }
        }
        InsertButton(std::make_unique<CToolBarButton>(command, image));
    }
    AdjustLayout();
    // Before CreateBar there is no window and no event is sent. ProcessEvent runs the parent's
    // handler at once, so on return the bar may already hold other buttons than the ones inserted
    // above.
    if (GetHandle() != nullptr && GetParent() != nullptr)
    {
        wxCommandEvent reset(wxEVT_TOOLBAR_RESET, GetId());
        reset.SetInt(static_cast<int>(m_resourceId));
        reset.SetEventObject(this);
        GetParent()->GetEventHandler()->ProcessEvent(reset);
    }
    return true;
}

void CToolBarBase::RemoveAllButtons()
{
    for (auto& button : m_buttons)
    {
        ReleaseButton(*button);
    }
    m_buttons.clear();
    // Both are indexes into the list just emptied, and would point at a wrong button once the bar
    // is filled again.
    m_hot = -1;
    m_pressed = -1;
}

// Takes ownership and puts the button before the given index; a negative index, or one at or past
// the end, appends. No layout is done, so a caller can insert several buttons and call
// AdjustLayout once.
void CToolBarBase::InsertButton(std::unique_ptr<CToolBarButton> button, int index)
{
    if (!button)
    {
        return;
    }
    // Moving the unique_ptr moves only the pointer, so this reference to the button stays good
    // once the list owns it.
    CToolBarButton& taken = *button;
    if (index >= 0 && index < GetCount())
    {
        m_buttons.insert(m_buttons.begin() + index, std::move(button));
    }
    else
    {
        m_buttons.push_back(std::move(button));
    }
    TakeButton(taken);
}

// Hands the buttons over without releasing them: they stay attached to this bar until PlaceButtons
// attaches them to one or DiscardButton lets them go. The hover, press and drag indexes are reset,
// as the list they refer to is empty.
std::vector<std::unique_ptr<CToolBarButton>> CToolBarBase::ExtractButtons()
{
    std::vector<std::unique_ptr<CToolBarButton>> taken = std::move(m_buttons);
    m_buttons.clear();
    m_hot = -1;
    m_pressed = -1;
    m_dragIndex = -1;
    return taken;
}

// The counterpart of ExtractButtons: drops what the bar holds, takes the given buttons in order,
// skipping null entries, and lays the bar out.
void CToolBarBase::PlaceButtons(std::vector<std::unique_ptr<CToolBarButton>> buttons)
{
    RemoveAllButtons();
    for (auto& button : buttons)
    {
        if (button)
        {
            CToolBarButton& taken = *button;
            m_buttons.push_back(std::move(button));
            TakeButton(taken);
        }
    }
    AdjustLayout();
    Refresh(false);
}

// Ends a button that was extracted and will not be placed again. It gets the same two calls as in
// ReleaseButton, in the same order, and is destroyed when the parameter goes out of scope.
void CToolBarBase::DiscardButton(std::unique_ptr<CToolBarButton> button)
{
    if (button)
    {
        button->OnChangeParentWnd(nullptr);
        button->AttachTo(nullptr);
    }
}

// Lists the command ids in bar order with 0 for a separator, the same kind of list that SetButtons
// takes. Images and other button settings are not part of it.
std::vector<UINT> CToolBarBase::GetCommands() const
{
    std::vector<UINT> commands;
    for (const auto& button : m_buttons)
    {
        commands.push_back(button->IsSeparator() ? 0 : button->m_nID);
    }
    return commands;
}

// Turns a point in the bar's client coordinates into an insertion index. For two buttons at x 1 to
// 24 and 24 to 47 in a row, the middles are 12 and 35: x 11 gives 0, x 12 gives 1 and x 40 gives
// 2, the end. Hidden buttons are passed over but still counted in the index.
int CToolBarBase::DropIndex(const wxPoint& point) const
{
    // The first button whose middle lies past the point along the bar (and not above its
    // row) takes the dropped one before it.
    for (int i = 0; i < GetCount(); ++i)
    {
        const CToolBarButton& button = *m_buttons[static_cast<size_t>(i)];
        if (button.m_bHidden)
        {
            continue;
        }
        const gdi::RECT& r = button.m_rect;
        if (m_horizontal)
        {
            if (point.y < r.bottom && point.x < (r.left + r.right) / 2)
            {
                return i;
            }
        }
        else if (point.x < r.right && point.y < (r.top + r.bottom) / 2)
        {
            return i;
        }
    }
    return GetCount();
}

// Puts a clone of the given button in the place of each button with the command on this bar, and
// returns how many were replaced. Separators are left alone whatever their id.
int CToolBarBase::ReplaceButton(UINT command, const CToolBarButton& button)
{
    int replaced = 0;
    for (auto& slot : m_buttons)
    {
        if (slot->IsSeparator() || slot->m_nID != command)
        {
            continue;
        }
        std::unique_ptr<CToolBarButton> copy = button.Clone();
        // No layout follows here, so the copy takes over the old rectangle; without it, painting
        // and hit testing would not find the button in its place.
        copy->m_rect = slot->m_rect;
        ReleaseButton(*slot);
        slot = std::move(copy);
        TakeButton(*slot);
        ++replaced;
    }
    return replaced;
}

int CToolBarBase::CommandToIndex(UINT command) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        if (m_buttons[static_cast<size_t>(i)]->m_nID == command)
        {
            return i;
        }
    }
    return -1;
}

// Accepts any index and gives null outside the list. The mouse code relies on this, as -1 stands
// for no hot, pressed or dragged button.
CToolBarButton* CToolBarBase::GetButton(int index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_buttons[static_cast<size_t>(index)].get();
}

void CToolBarBase::SetButtonImage(int index, int image)
{
    if (CToolBarButton* button = GetButton(index))
    {
        button->m_iImage = image;
        Refresh(false);
    }
}

void CToolBarBase::SetHorizontal(bool horizontal)
{
    // The check also ends a loop: a layout makes the manager size the bar, which calls OnSize and
    // so comes back here with the direction unchanged.
    if (m_horizontal != horizontal)
    {
        m_horizontal = horizontal;
        AdjustLayout();
    }
}

int CToolBarBase::GetRowHeight() const
{
    return GetButtonSize().GetHeight() + LabelHeight();
}

void CToolBarBase::SetTextLabels(bool shown)
{
    if (shown == m_textLabels)
    {
        return;
    }
    m_textLabels = shown;
    AdjustLayout();
}

wxString CToolBarBase::ButtonLabel(const CToolBarButton& button)
{
    if (button.IsSeparator())
    {
        return wxString();
    }
    // The label is the command's tooltip text, so a command without a tooltip has a button without
    // a label.
    return GetCommandTexts(button.m_nID).tooltip;
}

int CToolBarBase::LabelHeight() const
{
    if (!m_textLabels)
    {
        return 0;
    }
    // A line of the bar's font and a pixel of space above and below it.
    return GetCharHeight() + 2;
}

// The size of one button along with its label. CalcSize and AdjustLocations both go through here,
// so the pane's size and the buttons' rectangles agree.
wxSize CToolBarBase::ButtonSizeOf(CToolBarButton& button, const wxSize& buttonSize, bool horizontal)
{
    if (!m_textLabels)
    {
        return button.OnCalculateSize(buttonSize, horizontal);
    }
    const wxSize tall(buttonSize.GetWidth(), buttonSize.GetHeight() + LabelHeight());
    // Separators and buttons that host a window carry no label. They are offered the taller row
    // and work out their own size from it.
    if (button.IsSeparator() || button.GetHwnd() != nullptr)
    {
        return button.OnCalculateSize(tall, horizontal);
    }
    const wxString label = ButtonLabel(button);
    // Six pixels more than the text keep neighbouring labels apart. A 40 pixel label makes a
    // button 46 wide, while one of 10 pixels leaves it at the normal width.
    const int labelWidth = label.empty() ? 0 : GetTextExtent(label).GetWidth() + 6;
    return wxSize(std::max(tall.GetWidth(), labelWidth), tall.GetHeight());
}

// Adds up the visible buttons along the bar and takes the largest extent across it. Three buttons
// of 23 by 22 in a row give 71 by 24 with the border.
wxSize CToolBarBase::CalcSize(bool vertical)
{
    const wxSize buttonSize = GetButtonSize();
    int along = 0;
    int across = vertical ? buttonSize.GetWidth() : GetRowHeight();
    for (const auto& button : m_buttons)
    {
        if (button->m_bHidden)
        {
            continue;
        }
        const wxSize size = ButtonSizeOf(*button, buttonSize, !vertical);
        along += vertical ? size.GetHeight() : size.GetWidth();
        across = std::max(across, vertical ? size.GetWidth() : size.GetHeight());
    }
    // An empty bar keeps the size of one button, so there is still something to see and to drop a
    // button on.
    if (m_buttons.empty())
    {
        return buttonSize;
    }
    // One pixel of border on each side.
    return vertical ? wxSize(across + 2, along + 2) : wxSize(along + 2, across + 2);
}

// Sets the visible buttons one after another, starting inside the one pixel border. A hidden
// button keeps its old rectangle, which is why code that reads rectangles has to check m_bHidden
// first.
void CToolBarBase::AdjustLocations()
{
    const wxSize buttonSize = GetButtonSize();
    int x = 1;
    int y = 1;
    for (auto& button : m_buttons)
    {
        if (button->m_bHidden)
        {
            continue;
        }
        const wxSize size = ButtonSizeOf(*button, buttonSize, m_horizontal);
        button->m_rect = gdi::RECT{x, y, x + size.GetWidth(), y + size.GetHeight()};
        // Called after the rectangle is set, so that a button can bring what depends on it, such
        // as a hosted window, to the new place.
        button->OnMove();
        if (m_horizontal)
        {
            x += size.GetWidth();
        }
        else
        {
            y += size.GetHeight();
        }
    }
    Refresh(false);
}

// To be called after any change to the buttons, their sizes or the bar's direction. It works out
// the rectangles, then gives the new size to the bar's pane; a bar that no manager holds stops
// after the first part.
void CToolBarBase::AdjustLayout()
{
    AdjustLocations();
    InvalidateBestSize();
    wxAuiManager* manager = GetPaneManager();
    if (manager == nullptr)
    {
        return;
    }
    wxAuiPaneInfo& pane = manager->GetPane(this);
    if (!pane.IsOk())
    {
        return;
    }
    const wxSize size = CalcSize(!m_horizontal);
    pane.BestSize(size);
    if (pane.frame != nullptr)
    {
        // A floating bar's frame keeps fitting it: the bar and its gripper inside the
        // frame's caption and borders.
        wxSize inside = size;
        if (pane.HasGripper())
        {
            const int gripper = manager->GetArtProvider()->GetMetric(wxAUI_DOCKART_GRIPPER_SIZE);
            (pane.HasGripperTop() ? inside.y : inside.x) += gripper;
        }
        pane.FloatingSize(pane.frame->ClientToWindowSize(inside));
    }
    else
    {
        // No frame yet: the manager makes it to fit the bar's best size and gripper, whose
        // caption and borders only the frame knows. A size stored from an earlier layout,
        // or a guess at them, would not fit the bar.
        pane.FloatingSize(wxDefaultSize);
    }
    if (!m_layoutPending)
    {
        // The manager lays the frame out once after this round of changes.
        m_layoutPending = true;
        CallAfter(
            [this]
            {
                // Cleared before the update, so a layout change made while the manager works can
                // ask for another one.
                m_layoutPending = false;
                if (wxAuiManager* current = GetPaneManager())
                {
                    current->Update();
                }
            });
    }
}

wxSize CToolBarBase::DoGetBestSize() const
{
    // CalcSize is not const because the buttons are asked for their sizes through non-const
    // references; the bar's own fields are not changed by it.
    return const_cast<CToolBarBase*>(this)->CalcSize(!m_horizontal);
}

wxAuiManager* CToolBarBase::GetPaneManager() const
{
    return wxAuiManager::GetManager(const_cast<CToolBarBase*>(this));
}

// Paints one button from its style bits: first the face and edges, then the picture, then the
// label. A button that hosts a window gets no face, edges or label here, just its own OnDraw.
void CToolBarBase::DrawButton(wxDC& dc, CToolBarButton& button, bool hot)
{
    const gdi::RECT& r = button.m_rect;
    const wxColour shadow = SystemColour(COLOR_BTNSHADOW);
    const wxColour highlight = SystemColour(COLOR_BTNHIGHLIGHT);
    if (button.IsSeparator())
    {
        // A separator's line runs along its longer side.
        if (r.bottom - r.top >= r.right - r.left)
        {
            // Two lines side by side, dark then light, look like a groove. In a separator from x
            // 24 to 32 they are drawn at 27 and 28.
            const int x = (r.left + r.right) / 2 - 1;
            dc.SetPen(wxPen(shadow));
            dc.DrawLine(x, r.top + 2, x, r.bottom - 2);
            dc.SetPen(wxPen(highlight));
            dc.DrawLine(x + 1, r.top + 2, x + 1, r.bottom - 2);
        }
        else
        {
            const int y = (r.top + r.bottom) / 2 - 1;
            dc.SetPen(wxPen(shadow));
            dc.DrawLine(r.left + 2, y, r.right - 2, y);
            dc.SetPen(wxPen(highlight));
            dc.DrawLine(r.left + 2, y + 1, r.right - 2, y + 1);
        }
        return;
    }
    const UINT style = button.GetStyle();
    const bool disabled = (style & TBBS_DISABLED) != 0;
    const bool checked = (style & TBBS_CHECKED) != 0;
    const bool indeterminate = (style & TBBS_INDETERMINATE) != 0;
    const bool pressed = (style & TBBS_PRESSED) != 0;
    const wxRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (button.GetHwnd() == nullptr)
    {
        const wxColour face = SystemColour(COLOR_BTNFACE);
        dc.SetPen(*wxTRANSPARENT_PEN);
        if (indeterminate)
        {
            // Neither on nor off: a hatched face.
            dc.SetBrush(wxBrush(face));
            dc.DrawRectangle(rect);
            dc.SetBrush(wxBrush(shadow, wxBRUSHSTYLE_BDIAGONAL_HATCH));
            dc.DrawRectangle(wxRect(rect).Deflate(2));
        }
        else if (checked && !hot)
        {
            // A checked button's face is lighter than the bar's.
            dc.SetBrush(wxBrush(wxColour((face.Red() + 255) / 2, (face.Green() + 255) / 2,
                                         (face.Blue() + 255) / 2)));
            dc.DrawRectangle(rect);
        }
        const bool sunken = pressed || checked || indeterminate;
        const bool raised = !sunken && hot && !disabled && button.HaveHotBorder();
        if (sunken || raised)
        {
            // Light seems to come from the top left, so a dark upper edge looks pressed in and a
            // light one looks raised. Swapping the two colours is the whole difference.
            const wxColour& topLeft = sunken ? shadow : highlight;
            const wxColour& bottomRight = sunken ? highlight : shadow;
            dc.SetPen(wxPen(topLeft));
            dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetLeft(), rect.GetTop());
            dc.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetTop());
            dc.SetPen(wxPen(bottomRight));
            dc.DrawLine(rect.GetRight(), rect.GetTop(), rect.GetRight(), rect.GetBottom());
            // DrawLine leaves out its end point, so the line runs one pixel past the left edge to
            // fill the corner.
            dc.DrawLine(rect.GetRight(), rect.GetBottom(), rect.GetLeft() - 1, rect.GetBottom());
        }
    }
    const int labelHeight = button.GetHwnd() == nullptr ? LabelHeight() : 0;
    if (labelHeight == 0)
    {
        button.OnDraw(dc, r, m_horizontal, hot, IsLargeIcons());
        return;
    }
    // The picture in the button's upper part, the label centred under it.
    const gdi::RECT picture{r.left, r.top, r.right, r.bottom - labelHeight};
    button.OnDraw(dc, picture, m_horizontal, hot, IsLargeIcons());
    const wxString label = ButtonLabel(button);
    if (!label.empty())
    {
        dc.SetFont(GetFont());
        dc.SetTextForeground(SystemColour(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        const wxSize extent = dc.GetTextExtent(label);
        // The label moves a pixel right and down with a pressed or checked button, to go with the
        // sunken edge.
        const int shift = pressed || checked ? 1 : 0;
        dc.DrawText(label, r.left + (r.right - r.left - extent.GetWidth()) / 2 + shift,
                    r.bottom - labelHeight + 1 + shift);
    }
}

// The base class keeps no original state to go back to, so it changes nothing and returns false.
bool CToolBarBase::RestoreOriginalState()
{
    return false;
}

void CToolBarBase::OnPaint(wxPaintEvent& /*event*/)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(SystemColour(COLOR_BTNFACE)));
    dc.Clear();
    for (int i = 0; i < GetCount(); ++i)
    {
        CToolBarButton& button = *m_buttons[static_cast<size_t>(i)];
        if (!button.m_bHidden)
        {
            // While a button is dragged none is drawn as hot, so the frame below is the one mark
            // on the bar.
            DrawButton(dc, button, i == m_hot && m_dragIndex < 0);
        }
    }
    // The button being dragged is framed, as the one the edit is about.
    if (const CToolBarButton* dragged = GetButton(m_dragIndex))
    {
        const gdi::RECT& r = dragged->m_rect;
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(*wxBLACK, 2));
        dc.DrawRectangle(r.left + 1, r.top + 1, r.right - r.left - 1, r.bottom - r.top - 1);
    }
}

// Returns the visible button under a client point, or -1. The right and bottom edges are left out,
// so of two buttons at x 1 to 24 and 24 to 47 the pixel 24 belongs to the second.
int CToolBarBase::HitTest(const wxPoint& point) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        const CToolBarButton& button = *m_buttons[static_cast<size_t>(i)];
        const gdi::RECT& r = button.m_rect;
        if (!button.m_bHidden && point.x >= r.left && point.x < r.right && point.y >= r.top &&
            point.y < r.bottom)
        {
            return i;
        }
    }
    return -1;
}

// Moves the highlight, and with it the tooltip and the status bar prompt. An unchanged index
// returns at once, so mouse moves within one button cause no repaint. Pass -1 to clear all three.
void CToolBarBase::SetHot(int index)
{
    if (index == m_hot)
    {
        return;
    }
    m_hot = index;
    Refresh(false);
    CToolBarButton* button = GetButton(index);
    if (button == nullptr || button->IsSeparator())
    {
        UnsetToolTip();
        ShowPrompt(0);
        return;
    }
    if (!GetShowTooltips())
    {
        UnsetToolTip();
    }
    else if (!button->OnUpdateToolTip(this))
    {
        const wxString tip = GetCommandTexts(button->m_nID).tooltip;
        if (tip.empty())
        {
            UnsetToolTip();
        }
        else
        {
            SetToolTip(tip);
        }
    }
    ShowPrompt(button->m_nID);
}

// Writes the command's prompt to the first status bar field of the frame the bar is in, and 0
// clears it. A floating bar's own top-level window may have no status bar, and then nothing
// happens.
void CToolBarBase::ShowPrompt(UINT command)
{
    auto* frame = wxDynamicCast(wxGetTopLevelParent(this), wxFrame);
    if (frame == nullptr || frame->GetStatusBar() == nullptr)
    {
        return;
    }
    frame->SetStatusText(command == 0 ? wxString() : GetCommandTexts(command).prompt, 0);
}

void CToolBarBase::OnMouseMove(wxMouseEvent& event)
{
    if (m_dragIndex >= 0)
    {
        const wxPoint moved = event.GetPosition() - m_dragStart;
        // More than three pixels in either direction make it a move: 3 is still a click, 4 is a
        // drag. Once set, the mark stays even if the pointer comes back.
        if (std::abs(moved.x) > 3 || std::abs(moved.y) > 3)
        {
            m_dragMoved = true;
        }
        // Off every bar the button would be removed.
        wxWindow* under = wxFindWindowAtPoint(ClientToScreen(event.GetPosition()));
        bool overBar = false;
        // The parents are walked because the window under the pointer may be a control hosted
        // inside a bar.
        for (wxWindow* w = under; w != nullptr && !overBar; w = w->GetParent())
        {
            overBar = dynamic_cast<CToolBarBase*>(w) != nullptr;
        }
        SetCursor(wxCursor(overBar ? wxCURSOR_HAND : wxCURSOR_NO_ENTRY));
        return;
    }
    const int index = HitTest(event.GetPosition());
    // The pressed look follows the pointer: it goes when the mouse slides off the button and
    // returns when it comes back, which shows whether a release would run the command.
    if (CToolBarButton* pressed = GetButton(m_pressed))
    {
        const UINT style = pressed->GetStyle();
        const UINT wanted = index == m_pressed ? (style | TBBS_PRESSED) : (style & ~TBBS_PRESSED);
        if (wanted != style)
        {
            pressed->SetStyle(wanted);
            Refresh(false);
        }
    }
    SetHot(index);
}

void CToolBarBase::OnMouseLeave(wxMouseEvent& /*event*/)
{
    // With a button held down the highlight stays, as the captured mouse still reports its moves
    // to the bar.
    if (m_pressed < 0)
    {
        SetHot(-1);
    }
}

// Returns true when the press belongs to editing, whether or not a drag starts, and OnLeftDown
// then does nothing more. False means an ordinary click. m_dragIndex at zero or above is what
// marks a drag under way.
bool CToolBarBase::BeginDrag(const wxMouseEvent& event, int index)
{
    IToolbarEditor* editor = GetEditor();
    const bool editing = IsCustomizeMode() || (GetAltCustomization() && event.AltDown());
    if (!editing || editor == nullptr)
    {
        return false;
    }
    CToolBarButton* button = GetButton(index);
    // While editing a click never runs a command, even where nothing can move.
    if (button == nullptr || button->IsSeparator() || editor->IsProtected(button->m_nID))
    {
        return true;
    }
    m_dragIndex = index;
    m_dragStart = event.GetPosition();
    m_dragMoved = false;
    // Capture lets the release reach this bar even when the pointer is over another bar or outside
    // the frame.
    if (!HasCapture() && IsShownOnScreen())
    {
        CaptureMouse();
    }
    Refresh(false);
    return true;
}

// Ends the drag and passes the outcome to the editor: a release on the button itself is a nudge,
// one elsewhere is a drop at a screen position.
void CToolBarBase::EndDrag(const wxMouseEvent& event)
{
    const int index = m_dragIndex;
    // The drag state is cleared first, so releasing the mouse and whatever the editor does meet a
    // bar that is no longer dragging.
    m_dragIndex = -1;
    if (HasCapture())
    {
        ReleaseMouse();
    }
    SetCursor(wxNullCursor);
    Refresh(false);
    IToolbarEditor* editor = GetEditor();
    CToolBarButton* button = GetButton(index);
    if (editor == nullptr || button == nullptr)
    {
        return;
    }
    const wxPoint point = event.GetPosition();
    const gdi::RECT& r = button->m_rect;
    const bool onItself =
        point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
    if (onItself)
    {
        if (m_dragMoved)
        {
            const wxPoint moved = point - m_dragStart;
            // Only the movement along the bar counts, positive to the right or down. A release
            // without a real move, a plain click, changes nothing.
            editor->NudgeButton(*this, index, m_horizontal ? moved.x : moved.y);
        }
        return;
    }
    // Screen coordinates, because the target may be another bar. Nothing of this bar is used after
    // the call, as the editor may rearrange its buttons.
    editor->DropButton(*this, index, ClientToScreen(point));
}

// Editing has the first say on a press. Otherwise an enabled command button becomes the pressed
// one, and OnLeftUp decides whether the command runs.
void CToolBarBase::OnLeftDown(wxMouseEvent& event)
{
    const int index = HitTest(event.GetPosition());
    if (BeginDrag(event, index))
    {
        return;
    }
    CToolBarButton* button = GetButton(index);
    if (button == nullptr || button->IsSeparator() || button->GetHwnd() != nullptr ||
        (button->GetStyle() & TBBS_DISABLED) != 0)
    {
        event.Skip();
        return;
    }
    m_pressed = index;
    button->SetStyle(button->GetStyle() | TBBS_PRESSED);
    if (!HasCapture() && IsShownOnScreen())
    {
        CaptureMouse();
    }
    Refresh(false);
}

void CToolBarBase::OnLeftUp(wxMouseEvent& event)
{
    if (m_dragIndex >= 0)
    {
        EndDrag(event);
        return;
    }
    // The press is taken out of the field before the mouse is released and before a command runs,
    // so neither of them can find an old press.
    const int pressed = m_pressed;
    m_pressed = -1;
    if (HasCapture())
    {
        ReleaseMouse();
    }
    CToolBarButton* button = GetButton(pressed);
    if (button == nullptr)
    {
        event.Skip();
        return;
    }
    button->SetStyle(button->GetStyle() & ~TBBS_PRESSED);
    Refresh(false);
    // The command runs only if the mouse is let go over the button it was pressed on. It comes
    // last because the handler may change the bar's buttons.
    if (HitTest(event.GetPosition()) == pressed)
    {
        ClickButton(pressed);
    }
}

void CToolBarBase::OnRightUp(wxMouseEvent& event)
{
    if (Shared().contextMenu)
    {
        // The handler may destroy bars; it gets a copy of itself to run.
        const ContextMenuHandler handler = Shared().contextMenu;
        handler(*this, event.GetPosition());
        return;
    }
    wxMenu menu;
    // A reserved id cannot clash with a program command. It has to be given back below, after the
    // menu has been used.
    const int resetId = wxWindow::NewControlId();
    menu.Append(resetId, ToWxString(orlend::utils::GetLocalizedString("Reset Toolbar")));
    if (GetPopupMenuSelectionFromUser(menu) == resetId)
    {
        RestoreOriginalState();
    }
    wxWindow::UnreserveControlId(resetId);
}

void CToolBarBase::OnSize(wxSizeEvent& event)
{
    // Skipped first, so the control's default size handling also runs on the early returns below.
    event.Skip();
    wxAuiManager* manager = GetPaneManager();
    if (manager == nullptr)
    {
        return;
    }
    const wxAuiPaneInfo& pane = manager->GetPane(this);
    if (!pane.IsOk())
    {
        return;
    }
    // Docked at a side the bar is a column; at the top, the bottom or floating a row.
    const bool side = !pane.IsFloating() && (pane.dock_direction == wxAUI_DOCK_LEFT ||
                                             pane.dock_direction == wxAUI_DOCK_RIGHT);
    SetHorizontal(!side);
}

// Sends the button's command as a menu event, so the handlers of the menu items serve the toolbar
// as well. The disabled state is checked here again, since it may have changed between press and
// release.
void CToolBarBase::ClickButton(int index)
{
    CToolBarButton* button = GetButton(index);
    if (button == nullptr || button->IsSeparator() || (button->GetStyle() & TBBS_DISABLED) != 0)
    {
        return;
    }
    wxCommandEvent command(wxEVT_MENU, orlend::viewer::ToWxMenuId(static_cast<int>(button->m_nID)));
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

// Asks the command handlers, through the usual wxWidgets update events, how each button should
// look. Only what a handler has set is taken over; a checked mark, for example, stays when the
// handler speaks only of enabling.
void CToolBarBase::UpdateButtonStates()
{
    bool changed = false;
    // A button may be replaced by a handler; the loop goes by index.
    for (int i = 0; i < GetCount(); ++i)
    {
        CToolBarButton* button = GetButton(i);
        if (button->IsSeparator())
        {
            continue;
        }
        wxUpdateUIEvent update(orlend::viewer::ToWxMenuId(static_cast<int>(button->m_nID)));
        update.SetEventObject(this);
        if (!ProcessWindowEvent(update))
        {
            // No rule for the command: the button keeps its state.
            continue;
        }
        // Fetched again because the handler may have replaced or removed the button, which would
        // leave the earlier pointer dangling.
        button = GetButton(i);
        if (button == nullptr)
        {
            break;
        }
        UINT style = button->GetStyle();
        if (update.GetSetEnabled())
        {
            style = update.GetEnabled() ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED);
        }
        if (update.GetSetChecked())
        {
            style = update.GetChecked() ? (style | TBBS_CHECKED) : (style & ~TBBS_CHECKED);
        }
        // The style is written once, and only when it differs. Frequent update rounds would
        // otherwise repaint the bar without need.
        if (style != button->GetStyle())
        {
            button->SetStyle(style);
            changed = true;
        }
    }
    if (changed)
    {
        Refresh(false);
    }
}

// Ties the buttons to the regular wxWidgets update round, after the control's own update.
void CToolBarBase::UpdateWindowUI(long flags)
{
    wxControl::UpdateWindowUI(flags);
    UpdateButtonStates();
}

// Writes or reads the record: pane text, button count, then for each button its class name and its
// own data. Reading must keep this order. It fills m_loadedPane and m_loadedButtons but leaves the
// bar's buttons and pane alone, and throws on bad data.
void CToolBarBase::Serialize(CArchive& archive)
{
    wxAuiManager* manager = GetPaneManager();
    if (archive.IsStoring())
    {
        wxString pane;
        if (manager != nullptr && manager->GetPane(this).IsOk())
        {
            pane = manager->SavePaneInfo(manager->GetPane(this));
        }
        orlend::mfc::ArchiveWriteString(archive, FromWxString(pane));
        orlend::mfc::ArchiveWriteInt32(archive, GetCount());
        for (const auto& button : m_buttons)
        {
            orlend::mfc::ArchiveWriteString(archive,
                                            orlend::utils::orlend_ustring(button->GetClassName()));
            button->Serialize(archive);
        }
        return;
    }
    const orlend::utils::orlend_ustring paneText = ReadBoundedString(archive, kMaxPaneText);
    // A bar that had no pane when stored wrote an empty text. That is valid and means the place is
    // left as it is.
    m_hasLoadedPane = !paneText.empty();
    if (m_hasLoadedPane && !ParsePaneLayoutText(paneText, m_loadedPane))
    {
        orlend::mfc::ThrowArchiveException(CArchiveException::genericException);
    }
    // Read as unsigned, a negative count becomes a huge one and fails the same check: -1 turns
    // into 4294967295.
    const uint32_t count = orlend::mfc::ArchiveReadUInt32(archive);
    if (count > kMaxButtons)
    {
        orlend::mfc::ThrowArchiveException(CArchiveException::genericException);
    }
    // Checks the count against the data that is left before any button is made: 10 buttons need at
    // least 130 bytes.
    archive.EnsureRemaining(uint64_t{count} * kMinButtonBytes);
    m_loadedButtons.clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        const std::string name = ReadBoundedString(archive, kMaxClassName).ToUtf8();
        std::unique_ptr<CToolBarButton> button = CToolBarButton::Create(name);
        if (!button)
        {
            // The name has to match a button class that CToolBarButton can create; an unknown one
            // fails the whole record, since the length of its data is not known and the next
            // button could not be found.
            orlend::mfc::ThrowArchiveException(CArchiveException::badClass);
        }
        button->Serialize(archive);
        m_loadedButtons.push_back(std::move(button));
    }
    // Set as the very last step, so LoadRecord can tell a record read to its end from one that was
    // not.
    m_recordLoaded = true;
}

std::vector<uint8_t> CToolBarBase::StoreRecord()
{
    orlend::mfc::CMemFile file;
    {
        // The archive has its own scope and is closed inside it, so that what it buffers is in the
        // file before the length is taken.
        CArchive archive(&file, CArchive::store);
        Serialize(archive);
        archive.Close();
    }
    const uint64_t length = file.GetLength();
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    file.Seek(0, 0);
    if (length != 0)
    {
        file.Read(bytes.data(), static_cast<uint32_t>(length));
    }
    return bytes;
}

// Parses the whole record first and changes the bar only after that. An empty, oversized or
// malformed record returns false with the bar's buttons and pane as they were.
bool CToolBarBase::LoadRecord(const std::vector<uint8_t>& record)
{
    if (record.empty() || record.size() > kMaxRecordBytes)
    {
        return false;
    }
    // The memory file works on a writable buffer, and the caller's record is const.
    std::vector<uint8_t> copy = record;
    m_recordLoaded = false;
    m_loadedButtons.clear();
    try
    {
        orlend::mfc::CMemFile file(copy.data(), static_cast<uint32_t>(copy.size()));
        CArchive archive(&file, CArchive::load);
        Serialize(archive);
        archive.Close();
    }
    catch (orlend::mfc::CException* exception)
    {
        // Archive exceptions are thrown as pointers in the MFC manner, so whoever catches one must
        // delete it. Buttons read before the failure are dropped as well.
        exception->Delete();
        m_loadedButtons.clear();
        m_recordLoaded = false;
        return false;
    }
    if (!m_recordLoaded)
    {
        return false;
    }
    m_recordLoaded = false;
    if (m_hasLoadedPane)
    {
        // The pane comes before the buttons because it decides whether the bar is a row or a
        // column, which the AdjustLayout below needs to know.
        ApplyLoadedPane(m_loadedPane);
    }
    RemoveAllButtons();
    for (auto& button : m_loadedButtons)
    {
        InsertButton(std::move(button));
    }
    m_loadedButtons.clear();
    AdjustLayout();
    return true;
}

// Moves the bar's pane to the stored place as far as the pane's own rules allow. The caller has to
// call AdjustLayout afterwards; this method neither places the buttons nor updates the manager.
void CToolBarBase::ApplyLoadedPane(const PaneLayout& stored)
{
    wxAuiManager* manager = GetPaneManager();
    if (manager == nullptr)
    {
        return;
    }
    wxAuiPaneInfo& pane = manager->GetPane(this);
    if (!pane.IsOk())
    {
        return;
    }
    // Only where the bar was is taken: its name, caption (in the current language), kind
    // and docking rules stay the program's.
    const int direction = stored.direction;
    // The direction must be one of the four sides and allowed for this pane. With any other value
    // the bar keeps its present place, and only its visibility is taken from the record.
    const bool dockable = (direction == wxAUI_DOCK_TOP && pane.IsTopDockable()) ||
                          (direction == wxAUI_DOCK_BOTTOM && pane.IsBottomDockable()) ||
                          (direction == wxAUI_DOCK_LEFT && pane.IsLeftDockable()) ||
                          (direction == wxAUI_DOCK_RIGHT && pane.IsRightDockable());
    if (stored.IsFloating() && pane.IsFloatable())
    {
        pane.Float();
        // A pair of -1 and -1 means that no floating position was stored, and the choice is left
        // to the manager.
        if (stored.floatX != -1 || stored.floatY != -1)
        {
            pane.FloatingPosition(wxPoint(ClampStoredCoordinate(stored.floatX),
                                          ClampStoredCoordinate(stored.floatY)));
        }
    }
    else if (dockable)
    {
        // A bar's place along its row is stored as the layout's offset in pixels, not as a
        // count of bars: it is bounded by the largest X coordinate, so that the order of
        // the bars in a row comes back as it was.
        pane.Dock()
            .Direction(direction)
            .Layer(std::clamp(stored.layer, 0, 10))
            .Row(std::clamp(stored.row, 0, 10))
            .Position(std::clamp(stored.position, 0, kMaxRowOffset));
    }
    pane.Show(stored.IsShown());
    const bool side = !pane.IsFloating() && (pane.dock_direction == wxAUI_DOCK_LEFT ||
                                             pane.dock_direction == wxAUI_DOCK_RIGHT);
    // Set directly rather than through SetHorizontal, which would lay out the old buttons just
    // before LoadRecord replaces them.
    m_horizontal = !side;
}

// The profile name is already part of the registry path, so it is not repeated here. Index 2 and
// id 100 give "ToolBar2-100".
wxString CToolBarBase::StateValueName(const wxString& /*profileName*/, int index, UINT id)
{
    return wxString::Format("ToolBar%d-%u", index, id);
}

// A separate value beside the record, for example "ToolBar2-100-TextLabels", so the record's
// format does not have to carry the label setting.
wxString CToolBarBase::TextLabelsValueName(const wxString& profileName, int index, UINT id)
{
    return StateValueName(profileName, index, id) + "-TextLabels";
}

namespace
{
constexpr char16_t kLargeIconsValue[] = u"LargeIcons";

bool WriteNumber(HKEY key, const orlend::utils::orlend_ustring& name, DWORD value)
{
    return RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value) == ERROR_SUCCESS;
}

// False, leaving the value alone, when there is no number of that name.
bool ReadNumber(HKEY key, const orlend::utils::orlend_ustring& name, DWORD& value)
{
    DWORD type = 0;
    DWORD number = 0;
    DWORD size = sizeof number;
    // A value of another type or size counts as missing. The number is read into a local, so a
    // failed read cannot leave half a result with the caller.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&number),
                         &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof number)
    {
        return false;
    }
    value = number;
    return true;
}
} // namespace

// Stores the setting shared by the bars, the icon size. The bars' own records are written by
// SaveState. The key is created if the profile does not have one yet.
bool CToolBarBase::SaveParameters(const wxString& profileName)
{
    const orlend::utils::orlend_ustring path =
        orlend::utils::orlend_ustring(kProfileRoot) + FromWxString(profileName);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    {
        return false;
    }
    const bool written = WriteNumber(key, kLargeIconsValue, IsLargeIcons() ? 1 : 0);
    RegCloseKey(key);
    return written;
}

bool CToolBarBase::LoadParameters(const wxString& profileName)
{
    const orlend::utils::orlend_ustring path =
        orlend::utils::orlend_ustring(kProfileRoot) + FromWxString(profileName);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    {
        return false;
    }
    DWORD large = 0;
    const bool read = ReadNumber(key, kLargeIconsValue, large);
    RegCloseKey(key);
    if (read)
    {
        // Goes through the setter, so bars that already exist are laid out for the loaded size.
        // With no stored value the current setting stays.
        SetLargeIcons(large != 0);
    }
    return read;
}

// Writes the bar's record and its label setting as two values under the profile's key. The second
// is tried even if the first fails, and the result is true only when both were written.
bool CToolBarBase::SaveState(const wxString& profileName, int index, UINT id)
{
    const std::vector<uint8_t> record = StoreRecord();
    const orlend::utils::orlend_ustring path =
        orlend::utils::orlend_ustring(kProfileRoot) + FromWxString(profileName);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    {
        return false;
    }
    const orlend::utils::orlend_ustring name = FromWxString(StateValueName(profileName, index, id));
    const LSTATUS status = RegSetValueExW(key, name.c_str(), 0, REG_BINARY, record.data(),
                                          static_cast<DWORD>(record.size()));
    const bool labels = WriteNumber(key, FromWxString(TextLabelsValueName(profileName, index, id)),
                                    m_textLabels ? 1 : 0);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && labels;
}

// Reads back what SaveState wrote. The result tells whether the record was applied; the label
// setting is separate and takes effect even when the record is missing or bad.
bool CToolBarBase::LoadState(const wxString& profileName, int index, UINT id)
{
    const orlend::utils::orlend_ustring path =
        orlend::utils::orlend_ustring(kProfileRoot) + FromWxString(profileName);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    {
        return false;
    }
    const orlend::utils::orlend_ustring name = FromWxString(StateValueName(profileName, index, id));
    DWORD type = 0;
    DWORD size = 0;
    std::vector<uint8_t> record;
    // A first query without a buffer gives type and size, so a value of the wrong kind or too
    // large is turned down before memory is set aside. The record then stays empty, which
    // LoadRecord answers with false.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_BINARY && size > 0 && size <= kMaxRecordBytes)
    {
        record.resize(size);
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, record.data(), &size) !=
            ERROR_SUCCESS)
        {
            record.clear();
        }
        // The second query reports how many bytes it really wrote; if the value has become shorter
        // since the first, the unused tail is cut off.
        record.resize(std::min<size_t>(record.size(), size));
    }
    DWORD labels = 0;
    const bool labelsStored =
        ReadNumber(key, FromWxString(TextLabelsValueName(profileName, index, id)), labels);
    RegCloseKey(key);
    const bool loaded = LoadRecord(record);
    if (labelsStored)
    {
        SetTextLabels(labels != 0);
    }
    return loaded;
}
