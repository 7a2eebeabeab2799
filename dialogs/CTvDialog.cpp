/*
 * Gives modeless dialogs a remembered place and size, a minimised state that leaves only the title
 * bar, and dragging in stacks with other dialogs. Create binds the window events and takes the
 * first measurements; the show event leads to OnShowWindow, which restores the saved geometry and
 * switches tracking on. From then on move and size events refresh the stored values, and closing
 * or destroying writes them to the preferences section named by GetPrefsSection. Geometry goes
 * through Window(), so a test can supply its own window position. Stacking is left to the shared
 * sticky drag manager, which must forget a dialog before it goes.
 */
#include "dialogs/CTvDialog.h"

#include "dialogs/CStickyDragManager.h"
#include "foundation/HookSlot.h"
#include "foundation/PreferencesRegistry.h"
#include "foundation/SystemQueries.h"

#include <cstdlib>
#include <wx/settings.h>
#include <wx/textctrl.h>

using orlend::utils::orlend_ustring;

namespace
{

// A function-local static is built on first use, so the hook can be set before this file's other
// globals are initialised.
orlend::utils::HookSlot<DialogKeyHook>& KeyHook()
{
    static orlend::utils::HookSlot<DialogKeyHook> slot;
    return slot;
}

// Asked for anew on each call and dereferenced at once: the preferences must be in place before a
// dialog uses them.
orlend::prefs::IPreferences& Prefs()
{
    return *orlend::prefs::GetPreferences();
}

// Shared by the dialogs that do not override GetPrefsSection; OnInitDialog therefore reads no
// expanded or minimised state from it.
const orlend_ustring kDefaultSection = u"CTvDialog";

// The dialog's own window.
class WxWindowPosition : public IWindowPosition
{
public:
    explicit WxWindowPosition(wxTopLevelWindow* window) : m_window(window) {}

    // Right and bottom lie just outside the window, unlike wxRect's own GetRight and GetBottom.
    // Left 10 and width 200 give right 210, so RectWidth returns 200 again.
    gdi::RECT GetWindowRect() const override
    {
        const wxRect r = m_window->GetRect();
        return {r.GetLeft(), r.GetTop(), r.GetLeft() + r.GetWidth(), r.GetTop() + r.GetHeight()};
    }

    // The flags say what to leave alone: with 0 the window is moved, sized and raised. Arguments
    // excluded by a flag are replaced by the current values, so callers may pass 0 for them.
    void SetWindowPos(int x, int y, int width, int height, unsigned flags) override
    {
        const wxRect r = m_window->GetRect();
        if ((flags & kNoMove) != 0)
        {
            x = r.GetLeft();
            y = r.GetTop();
        }
        if ((flags & kNoSize) != 0)
        {
            width = r.GetWidth();
            height = r.GetHeight();
        }
        if ((flags & (kNoMove | kNoSize)) != (kNoMove | kNoSize))
        {
            // Without wxSIZE_ALLOW_MINUS_ONE wx takes a coordinate of -1 as "keep the present
            // one", though it is a real place just off the left or top edge.
            m_window->SetSize(x, y, width, height, wxSIZE_ALLOW_MINUS_ONE);
        }
        if ((flags & kNoZOrder) == 0)
        {
            m_window->Raise();
        }
    }

private:
    wxTopLevelWindow* m_window;
};

int RectWidth(const gdi::RECT& rect)
{
    return rect.right - rect.left;
}

int RectHeight(const gdi::RECT& rect)
{
    return rect.bottom - rect.top;
}

// Walks the whole tree below the window; the window itself keeps its state.
void EnableTree(wxWindow* window, bool enabled)
{
    for (wxWindow* child : window->GetChildren())
    {
        child->Enable(enabled);
        EnableTree(child, enabled);
    }
}

} // namespace

DialogKeyHook SetDialogKeyHook(DialogKeyHook hook)
{
    return KeyHook().Set(std::move(hook));
}

// Makes no window yet; that happens in Create, which uses the template id and parent kept here.
CTvDialog::CTvDialog(UINT templateId, wxWindow* parent)
    : m_templateId(templateId), m_createParent(parent)
{
    m_ownPosition = new WxWindowPosition(this);
    m_position = m_ownPosition;
}

CTvDialog::~CTvDialog()
{
    // The manager must never keep a dialog that has gone.
    GetStickyDragManager().Remove(this);
    // Only this class's part is left here: its own DetachObservers.
    m_observing = false;
    // Only the dialog's own position object is deleted; one handed in for testing still belongs to
    // the caller.
    delete m_ownPosition;
}

// IsResizable is asked once, here, for the border; later changes of its answer do not alter the
// frame. Returns false, with nothing bound, when the window cannot be made.
bool CTvDialog::Create(const wxString& title, const wxPoint& position, const wxSize& size)
{
    long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
    if (IsResizable())
    {
        style |= wxRESIZE_BORDER;
    }
    if (!wxDialog::Create(m_createParent, wxID_ANY, title, position, size, style))
    {
        return false;
    }
    // Esc is handled by the dialog's key rules, never by wx's closing of dialogs.
    SetEscapeId(wxID_NONE);
    // Bound only after the window exists, so events sent during its creation do not reach handlers
    // that rely on the measurements of OnInitDialog.
    Bind(wxEVT_SHOW, &CTvDialog::OnShowEvent, this);
    Bind(wxEVT_CLOSE_WINDOW, &CTvDialog::OnCloseEvent, this);
    Bind(wxEVT_MOVE, &CTvDialog::OnMoveEvent, this);
    Bind(wxEVT_SIZE, &CTvDialog::OnSizeEvent, this);
    Bind(wxEVT_ICONIZE, &CTvDialog::OnIconizeEvent, this);
    Bind(wxEVT_CHAR_HOOK, &CTvDialog::OnCharHook, this);
    m_created = true;
    OnInitDialog();
    return true;
}

// An override should create its controls before calling this, because the tooltips go to the
// children present now and the measured size becomes the normal height and the minimum width.
bool CTvDialog::OnInitDialog()
{
    const orlend_ustring section = GetPrefsSection();
    if (section != kDefaultSection)
    {
        m_expanded = Prefs().GetBool(section, "Expand", true);
        m_minimized = Prefs().GetBool(section, "Minimized", false);
    }
    // GTK rarely knows the caption's height; without it the title bar stays 20 pixels.
    const int caption = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, this);
    if (caption > 0)
    {
        const int border = wxSystemSettings::GetMetric(wxSYS_BORDER_X, this);
        // With a caption of 24 and a border of 1 the height is 28; an unknown border, reported as
        // -1, counts as 0.
        m_titleBarHeight = caption + 3 + (border > 0 ? border : 0);
    }
    const gdi::RECT rect = Window().GetWindowRect();
    m_currentHeight = RectHeight(rect);
    m_normalHeight = m_currentHeight;
    m_minWidth = RectWidth(rect);
    ApplyToolTips();
    return true;
}

void CTvDialog::ApplyToolTips()
{
    // The function object holds itself by reference in order to recurse. Child windows that are
    // top-level, such as other dialogs, are skipped with all they contain, since their control ids
    // are their own.
    std::function<void(wxWindow*)> visit = [&](wxWindow* window)
    {
        for (wxWindow* child : window->GetChildren())
        {
            if (child->IsTopLevel())
            {
                continue;
            }
            const wxString text = GetToolTipText(static_cast<UINT>(child->GetId()));
            if (!text.empty())
            {
                child->SetToolTip(text);
            }
            visit(child);
        }
    };
    visit(this);
}

// The dialog's part runs first, while the window can still give its rectangle.
bool CTvDialog::Destroy()
{
    OnDestroyDialog();
    return wxDialog::Destroy();
}

// Runs once, however often Destroy is called; wx deletes top-level windows later, so the object
// can still be reached after the first call. The position is read from the window, while the size
// comes from the stored values, which leave out the minimised height.
void CTvDialog::OnDestroyDialog()
{
    if (m_destroyHandled)
    {
        return;
    }
    m_destroyHandled = true;
    const orlend_ustring section = GetPrefsSection();
    const gdi::RECT rect = Window().GetWindowRect();
    m_x = rect.left;
    m_y = rect.top;
    m_positionKnown = true;
    SavePosition(section);
    if (IsResizable())
    {
        SaveSize(section);
    }
    m_created = false;
    GetStickyDragManager().Remove(this);
    OnDialogHidden();
}

IWindowPosition& CTvDialog::Window() const
{
    return *m_position;
}

// Null goes back to the real window. The object must outlive its use here, as only the pointer is
// kept.
void CTvDialog::SetWindowPositionForTesting(IWindowPosition* position)
{
    m_position = position != nullptr ? position : m_ownPosition;
}

orlend_ustring CTvDialog::GetPrefsSection() const
{
    return kDefaultSection;
}

bool CTvDialog::CanStick() const
{
    return true;
}

bool CTvDialog::IsFixedHeight() const
{
    return true;
}

bool CTvDialog::IsFixedWidth() const
{
    return true;
}

// Also the lower bound for stored heights: LoadSize drops a smaller one.
int CTvDialog::GetMinHeight() const
{
    return 100;
}

int CTvDialog::GetMinWidth() const
{
    return m_minWidth;
}

int CTvDialog::GetWindowWidth() const
{
    return RectWidth(Window().GetWindowRect());
}

// Tab stays with the controls so that wx can move the focus. An editable text field claims all
// keys, Esc included, so Esc pressed there does not hide the dialog. Id 0 stands for no focused
// control.
bool CTvDialog::IsKeyForControl(int controlId, int keyCode) const
{
    if (keyCode == WXK_TAB)
    {
        return true;
    }
    if (controlId == 0)
    {
        return false;
    }
    const auto* text = dynamic_cast<const wxTextCtrl*>(FindWindow(controlId));
    return text != nullptr && text->IsEditable();
}

wxString CTvDialog::GetToolTipText(UINT /*controlId*/) const
{
    return wxString();
}

void CTvDialog::OnActivated() {}

void CTvDialog::OnDeactivated() {}

void CTvDialog::ResizeHeight(int height)
{
    const gdi::RECT rect = Window().GetWindowRect();
    Window().SetWindowPos(rect.left, rect.top, RectWidth(rect), height,
                          IWindowPosition::kNoMove | IWindowPosition::kNoZOrder);
}

// The target is the title bar height or the normal height: with 28 and 300, minimising asks for 28
// and restoring for 300. Subclass hooks run after the resize and the saved flag, so they see the
// final state.
void CTvDialog::SetMinimized(bool minimized)
{
    // Set before the resize: OnSizeEvent reads this flag and would otherwise store the title bar's
    // height as the normal one.
    m_minimized = minimized;
    const int target = minimized ? m_titleBarHeight : GetNormalHeight(m_expanded);
    if (target != m_currentHeight)
    {
        ResizeHeight(target);
        m_currentHeight = target;
    }
    (void)Prefs().SetBool(GetPrefsSection(), "Minimized", minimized);
    if (minimized)
    {
        OnDialogMinimized();
    }
    else
    {
        OnDialogRestored();
    }
}

// Showing triggers OnShowWindow, which places the window; joining the sticky dialogs comes after
// that. Hiding does not take the path of OnCloseDialog but still clears the shown and sticky
// marks.
void CTvDialog::ShowDialog(bool show)
{
    const orlend_ustring section = GetPrefsSection();
    if (show)
    {
        Show(true);
        (void)Prefs().SetBool(section, "show", true);
        if (CanStick())
        {
            GetStickyDragManager().Add(this);
        }
        return;
    }
    CStickyDragManager& manager = GetStickyDragManager();
    // Must be asked before Show(false): the hide event makes OnShowWindow remove the dialog from
    // the manager, and the answer would then be false and the gap in the stack would stay.
    const bool wasInStack = manager.IsInStack(this);
    Show(false);
    (void)Prefs().SetBool(section, "show", false);
    (void)Prefs().SetBool(section, "sticky", false);
    if (wasInStack)
    {
        manager.ArrangeStack();
        manager.EvenWidths();
    }
}

// Saves everything but does not hide the window; OnCloseEvent does that. OnDialogHidden then runs
// again through the hide event, so overrides of OnDeactivated must stand a second call.
void CTvDialog::OnCloseDialog()
{
    const orlend_ustring section = GetPrefsSection();
    // While shown, every move and size change updates the remembered values; the window
    // manager's notices of the last ones may still be on their way, so the window itself
    // gives them.
    if (m_tracking && !IsIconized())
    {
        const gdi::RECT rect = Window().GetWindowRect();
        m_x = rect.left;
        m_y = rect.top;
        m_positionKnown = true;
        if (IsResizable())
        {
            m_storedWidth = RectWidth(rect);
            // While minimised the window is as tall as its title bar, so the earlier full height
            // is kept.
            if (!m_minimized)
            {
                m_storedHeight = RectHeight(rect);
            }
        }
    }
    SavePosition(section);
    m_tracking = false;
    if (IsResizable())
    {
        SaveSize(section);
    }
    (void)Prefs().SetBool(section, "show", false);
    (void)Prefs().SetBool(section, "sticky", false);
    if (CanStick())
    {
        CStickyDragManager& manager = GetStickyDragManager();
        // Read before Remove, after which the dialog would no longer be found in the stack.
        const bool wasInStack = manager.IsInStack(this);
        manager.Remove(this);
        if (wasInStack)
        {
            manager.ArrangeStack();
        }
        if (!IsFixedWidth())
        {
            manager.EvenWidths();
        }
    }
    OnDialogHidden();
}

// Corrects the proposed rectangle in place while the user drags a border. Edges 1, 4 and 7 move
// the left side, 3, 4 and 5 the top; 4 moves both. A sticky dialog also hands the result to the
// manager.
void CTvDialog::OnSizingDialog(UINT edge, gdi::RECT* rect)
{
    if (rect == nullptr)
    {
        return;
    }
    m_sizing = true;
    const gdi::RECT current = Window().GetWindowRect();
    const bool moveTop = edge == 3 || edge == 4 || edge == 5;
    const bool moveLeft = edge == 1 || edge == 4 || edge == 7;
    if (CanStick())
    {
        CStickyDragManager& manager = GetStickyDragManager();
        if (IsFixedWidth())
        {
            rect->left = current.left;
            rect->right = current.right;
        }
        if (IsFixedHeight())
        {
            rect->top = current.top;
            rect->bottom = current.bottom;
        }
        if (manager.IsInStack(this) && (edge == 1 || edge == 3 || edge == 4))
        {
            // In a stack, dragging these edges does not follow the mouse: the right and bottom
            // sides stay and the others are worked out from the stored size. Right 400 and a
            // stored width of 250 put the left side at 150.
            LoadSize(GetPrefsSection());
            rect->left = rect->right - m_storedWidth;
            rect->top = rect->bottom - m_storedHeight;
            manager.OnSizing(*rect);
            return;
        }
        if (manager.IsInStack(this) && edge == 7)
        {
            rect->left = rect->right - m_storedWidth;
            manager.OnSizing(*rect);
            return;
        }
        // Keeps the side opposite the dragged top. With a minimum of 100, top 50 and bottom 120,
        // edge 3 moves the top to 20; for the other edges the bottom goes to 150.
        if (rect->bottom - rect->top < GetMinHeight())
        {
            if (edge == 3)
            {
                rect->top = rect->bottom - GetMinHeight();
            }
            else
            {
                rect->bottom = rect->top + GetMinHeight();
            }
        }
        if (rect->right - rect->left < GetMinWidth())
        {
            rect->right = rect->left + GetMinWidth();
        }
        manager.OnSizing(*rect);
        return;
    }
    if (!IsFixedHeight() && rect->bottom - rect->top < GetMinHeight())
    {
        if (moveTop)
        {
            rect->top = rect->bottom - GetMinHeight();
        }
        else
        {
            rect->bottom = rect->top + GetMinHeight();
        }
    }
    if (IsFixedWidth())
    {
        return;
    }
    if (rect->right - rect->left < m_minWidth)
    {
        if (moveLeft)
        {
            rect->left = rect->right - m_minWidth;
        }
        else
        {
            rect->right = rect->left + m_minWidth;
        }
    }
}

// The same height for both states here; a dialog that folds parts away overrides this, and
// SetExpanded and SetMinimized then resize to its answer.
int CTvDialog::GetNormalHeight(bool /*expanded*/) const
{
    return m_normalHeight;
}

// Here only the flag is kept. Together with DetachObservers it makes repeated shows or hides
// harmless, and an override needs the same guard, since hiding can be reported twice.
void CTvDialog::AttachObservers()
{
    if (!m_observing)
    {
        m_observing = true;
    }
}

void CTvDialog::DetachObservers()
{
    if (m_observing)
    {
        m_observing = false;
    }
}

void CTvDialog::OnDialogHidden()
{
    DetachObservers();
    OnDeactivated();
}

void CTvDialog::OnDialogShown()
{
    AttachObservers();
    OnActivated();
}

// With just the title bar left there is nothing to keep up to date, so minimising counts as hiding
// for the observers and OnDeactivated.
void CTvDialog::OnDialogMinimized()
{
    DetachObservers();
    OnDeactivated();
}

void CTvDialog::OnDialogRestored()
{
    AttachObservers();
    OnActivated();
}

// Writes nothing until a position is known, so a dialog that was never placed does not overwrite
// the saved one.
void CTvDialog::SavePosition(const orlend_ustring& section)
{
    if (!m_positionKnown)
    {
        return;
    }
    (void)Prefs().SetInt(section, "x", m_x);
    (void)Prefs().SetInt(section, "y", m_y);
}

// Once known, the position in memory wins over the preferences. The value -1 marks a missing
// entry, so both coordinates must differ from it: x = -1 with y = 200 counts as no position.
void CTvDialog::LoadPosition(const orlend_ustring& section)
{
    if (m_positionKnown)
    {
        return;
    }
    m_x = Prefs().GetInt(section, "x", -1);
    m_y = Prefs().GetInt(section, "y", -1);
    m_positionKnown = m_x != -1 && m_y != -1;
}

// A fixed dimension is never written, so it cannot bring back an old value if the dialog later
// becomes sizable.
void CTvDialog::SaveSize(const orlend_ustring& section)
{
    if (!IsFixedWidth())
    {
        (void)Prefs().SetInt(section, "cx", m_storedWidth);
    }
    if (!IsFixedHeight())
    {
        (void)Prefs().SetInt(section, "cy", m_storedHeight);
    }
}

// After this a stored dimension is usable or -1, meaning none. On a desktop 1920 wide a width of
// 2500 becomes 1920; a height of 60 is below the minimum of 100 and becomes -1. An unknown desktop
// size, 0, sets no upper bound. Fixed dimensions are not touched.
void CTvDialog::LoadSize(const orlend_ustring& section)
{
    int desktopWidth = 0;
    int desktopHeight = 0;
    orlend::utils::GetDesktopSize(desktopWidth, desktopHeight);
    if (!IsFixedWidth())
    {
        m_storedWidth = Prefs().GetInt(section, "cx", -1);
        if (m_storedWidth < 0)
        {
            m_storedWidth = -1;
        }
        else if (desktopWidth > 0 && m_storedWidth > desktopWidth)
        {
            m_storedWidth = desktopWidth;
        }
    }
    if (!IsFixedHeight())
    {
        m_storedHeight = Prefs().GetInt(section, "cy", -1);
        if (m_storedHeight < GetMinHeight())
        {
            m_storedHeight = -1;
        }
        else if (desktopHeight > 0 && m_storedHeight > desktopHeight)
        {
            m_storedHeight = desktopHeight;
        }
    }
}

void CTvDialog::SaveCurrentPage(const orlend_ustring& section)
{
    (void)Prefs().SetInt(section, "curPage", m_currentPage);
}

void CTvDialog::LoadCurrentPage(const orlend_ustring& section)
{
    m_currentPage = Prefs().GetInt(section, "curPage", -1);
}

void CTvDialog::SaveWidth(const orlend_ustring& section)
{
    if (!IsFixedWidth())
    {
        (void)Prefs().SetInt(section, "cx", m_storedWidth);
    }
}

bool CTvDialog::WasShown() const
{
    return Prefs().GetBool(GetPrefsSection(), "show", false);
}

bool CTvDialog::IsSticky() const
{
    return Prefs().GetBool(GetPrefsSection(), "sticky", false);
}

void CTvDialog::SetSticky(bool sticky)
{
    (void)Prefs().SetBool(GetPrefsSection(), "sticky", sticky);
}

bool CTvDialog::HasStoredPosition() const
{
    return Prefs().GetInt(GetPrefsSection(), "x", -1) != -1;
}

void CTvDialog::SetExpanded(bool expanded)
{
    m_expanded = expanded;
    (void)Prefs().SetBool(GetPrefsSection(), "Expand", expanded);
    const int height = GetNormalHeight(expanded);
    if (height != m_currentHeight)
    {
        ResizeHeight(height);
        m_currentHeight = height;
    }
}

// Acts only on a change. Enabling switches on all controls below the dialog; which of them were
// disabled one by one before is not remembered.
void CTvDialog::SetChildrenEnabled(bool enabled)
{
    if (enabled == m_childrenEnabled)
    {
        return;
    }
    m_childrenEnabled = enabled;
    EnableTree(this, enabled);
}

// The move comes while the dialog is still shown, so the move event can still record the origin as
// its place.
void CTvDialog::MoveToOriginAndHide()
{
    Window().SetWindowPos(0, 0, 0, 0, IWindowPosition::kNoSize | IWindowPosition::kNoZOrder);
    ShowDialog(false);
}

// Sets only the dialog's own flag, which marks a press on the caption; the system's mouse capture
// is not taken.
void CTvDialog::CaptureMouse()
{
    if (CanStick() && !m_mouseCaptured)
    {
        m_mouseCaptured = true;
    }
}

void CTvDialog::ReleaseMouse()
{
    m_mouseCaptured = false;
}

// On hiding, tracking stops first, so late move events leave the stored position alone. On
// showing, the saved geometry is fitted to the desktop and applied before tracking starts. An
// empty section name means the dialog is neither restored nor tracked.
void CTvDialog::OnShowWindow(bool show)
{
    if (!show)
    {
        m_tracking = false;
        if (CanStick())
        {
            GetStickyDragManager().Remove(this);
        }
        OnDialogHidden();
        return;
    }
    const orlend_ustring section = GetPrefsSection();
    if (section.empty())
    {
        return;
    }
    const gdi::RECT rect = Window().GetWindowRect();
    int width = RectWidth(rect);
    int height = RectHeight(rect);
    LoadPosition(section);
    LoadSize(section);

    // The test for -1 is needed besides the flag: a first showing without a saved position sets
    // m_positionKnown below while m_x and m_y may still be -1.
    if (m_positionKnown && m_x != -1 && m_y != -1)
    {
        int desktopWidth = 0;
        int desktopHeight = 0;
        orlend::utils::GetDesktopSize(desktopWidth, desktopHeight);
        if (orlend::utils::GetMonitorCount() == 1)
        {
            // Places on a monitor left of or above the main one are negative. With a single
            // monitor left they are mirrored back onto it: -300 becomes 300.
            m_x = std::abs(m_x);
            m_y = std::abs(m_y);
        }
        // At least 40 pixels must remain below the top edge, or the dialog is pulled up. On a
        // desktop 1080 high, y = 1050 gives 1090, so a dialog 300 high goes to 780. The width is
        // treated alike with 20 pixels.
        if (m_y + 40 > desktopHeight)
        {
            m_y = desktopHeight - height;
        }
        if (m_x + 20 > desktopWidth)
        {
            m_x = desktopWidth - width;
        }
        const bool widthApplies = !IsFixedWidth() && m_storedWidth != -1;
        const bool heightApplies = !IsFixedHeight() && m_storedHeight != -1;
        if (widthApplies || heightApplies)
        {
            if (widthApplies)
            {
                width = m_storedWidth;
            }
            if (heightApplies)
            {
                height = m_storedHeight;
            }
            Window().SetWindowPos(m_x, m_y, width, height, 0);
        }
        else
        {
            Window().SetWindowPos(m_x, m_y, 0, 0, IWindowPosition::kNoSize);
        }
        // Shrinks only after placing, because the stored height is the full one that the dialog
        // returns to.
        if (m_minimized)
        {
            SetMinimized(true);
        }
    }
    else
    {
        // Moves and sizes nothing; with both flags set, the call just raises the window.
        Window().SetWindowPos(0, 0, 0, 0, IWindowPosition::kNoMove | IWindowPosition::kNoSize);
    }

    m_tracking = true;
    // The size now in force becomes the stored one, so a dialog shown for the first time has a
    // saved size from here on.
    m_storedWidth = width;
    m_storedHeight = height;
    SaveSize(section);
    m_positionKnown = true;
    if (!IsFixedHeight())
    {
        m_normalHeight = height;
    }
    // A dialog that comes up minimised stays deactivated until SetMinimized restores it.
    if (!m_minimized)
    {
        OnDialogShown();
    }
}

void CTvDialog::OnShowEvent(wxShowEvent& event)
{
    // Only the dialog's own showing counts, not that of a child window.
    if (event.GetEventObject() == this)
    {
        OnShowWindow(event.IsShown());
    }
    event.Skip();
}

// The state is saved in both cases. If the close cannot be refused, the dialog is really
// destroyed.
void CTvDialog::OnCloseEvent(wxCloseEvent& event)
{
    OnCloseDialog();
    if (!event.CanVeto())
    {
        Destroy();
        return;
    }
    // A closed modeless dialog is only hidden.
    event.Veto();
    Show(false);
}

// An iconised window has no meaningful place of its own, so its moves are ignored.
void CTvDialog::OnMoveEvent(wxMoveEvent& event)
{
    event.Skip();
    if (!IsIconized() && m_tracking)
    {
        const gdi::RECT rect = Window().GetWindowRect();
        m_x = rect.left;
        m_y = rect.top;
        m_positionKnown = true;
    }
}

// Restacks the dialogs below, refreshes the heights and saves the size. A height of -1 means not
// yet measured, and such a dialog takes no part in stacking.
void CTvDialog::OnSizeEvent(wxSizeEvent& event)
{
    event.Skip();
    CStickyDragManager& manager = GetStickyDragManager();
    if (m_currentHeight != -1 && CanStick())
    {
        manager.SetWindow(this);
        manager.RestackBelow(this, true);
    }
    const gdi::RECT rect = Window().GetWindowRect();
    m_currentHeight = RectHeight(rect);
    if (IsResizable() && m_positionKnown)
    {
        m_storedWidth = RectWidth(rect);
        if (!m_minimized)
        {
            m_storedHeight = RectHeight(rect);
            m_normalHeight = m_storedHeight;
        }
        SaveSize(GetPrefsSection());
    }
    if (m_sizing && manager.IsInStack(this))
    {
        // SetStackWidth can resize this dialog too and so lead back here. The cleared flag stops
        // that inner call from setting the width again; it is set once more because the drag goes
        // on until OnNcLeftUp.
        m_sizing = false;
        manager.SetStackWidth(RectWidth(rect));
        m_sizing = true;
    }
}

void CTvDialog::OnIconizeEvent(wxIconizeEvent& event)
{
    event.Skip();
    if (event.IsIconized() && !m_minimized)
    {
        m_minimized = true;
        (void)Prefs().SetBool(GetPrefsSection(), "Minimized", true);
    }
}

// Returns true when the key is used up. The focused control has first claim, then Esc hides the
// dialog, and only then is the application's hook asked.
bool CTvDialog::HandleDialogKey(int focusId, const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (IsKeyForControl(focusId, key))
    {
        return false;
    }
    if (key == WXK_ESCAPE)
    {
        ShowDialog(false);
        return true;
    }
    const DialogKeyHook& hook = KeyHook().Get();
    return hook && hook(event);
}

void CTvDialog::OnCharHook(wxKeyEvent& event)
{
    wxWindow* focus = wxWindow::FindFocus();
    // A focus on the dialog itself or outside it is passed as 0, so no control claims the key.
    const int focusId =
        focus != nullptr && focus != this && IsDescendant(focus) ? focus->GetId() : 0;
    if (!HandleDialogKey(focusId, event))
    {
        event.Skip();
    }
}

// Only a press on the caption of a sticky dialog starts a possible drag. The offset is the
// pointer's distance from the top left corner: a press at x = 130 on a window at 100 gives 30.
void CTvDialog::OnNcLeftDown(int x, int y, int hitTest)
{
    m_buttonDownX = x;
    m_buttonDownY = y;
    if (!CanStick() || hitTest != HTCAPTION)
    {
        return;
    }
    CaptureMouse();
    const gdi::RECT rect = Window().GetWindowRect();
    m_dragOffsetX = x - rect.left;
    m_dragOffsetY = y - rect.top;
    CStickyDragManager& manager = GetStickyDragManager();
    manager.SetWindow(this);
    manager.BeginDrag(x, y, m_dragOffsetX, m_dragOffsetY);
}

void CTvDialog::OnNcMouseMove(int x, int y, bool leftDown)
{
    if (!CanStick())
    {
        return;
    }
    // More than 2 pixels are needed, so a slightly unsteady click stays a click: pressed at x =
    // 100, the pointer starts a drag at 103 but not at 102.
    if (m_mouseCaptured && !m_dragging && leftDown &&
        (std::abs(x - m_buttonDownX) > 2 || std::abs(y - m_buttonDownY) > 2))
    {
        m_dragging = true;
    }
    if (m_dragging && leftDown)
    {
        gdi::RECT rect = Window().GetWindowRect();
        CStickyDragManager& manager = GetStickyDragManager();
        manager.SetWindow(this);
        manager.OnMoving(x, y, rect);
    }
}

void CTvDialog::OnNcLeftUp()
{
    if (!CanStick())
    {
        return;
    }
    CStickyDragManager& manager = GetStickyDragManager();
    if (m_dragging)
    {
        m_dragging = false;
        // Clears the flag so that the click branch below is skipped; otherwise each drag would
        // also minimise or restore the dialog.
        ReleaseMouse();
        if (manager.IsInStack(this) || !IsFixedWidth())
        {
            manager.EvenWidths();
        }
        else if (GetWindowWidth() != GetMinWidth())
        {
            const gdi::RECT rect = Window().GetWindowRect();
            Window().SetWindowPos(rect.left, rect.top, GetMinWidth(),
                                  m_minimized ? m_titleBarHeight : GetNormalHeight(m_expanded),
                                  IWindowPosition::kNoMove | IWindowPosition::kNoZOrder);
        }
    }
    // Still set here means that the caption was pressed and released without a drag, which counts
    // as a click and toggles the minimised state.
    if (m_mouseCaptured)
    {
        SetMinimized(!m_minimized);
        ReleaseMouse();
    }
    m_sizing = false;
}

void CTvDialog::OnNcDoubleClick()
{
    if (CanStick())
    {
        SetMinimized(!m_minimized);
    }
}

gdi::RECT CTvDialog::GetStickyRect() const
{
    return Window().GetWindowRect();
}

// Called with sizes worked out for the stack. Without kNoZOrder, SetWindowPos would raise the
// dialog at each adjustment.
void CTvDialog::ResizeStickyWindow(int width, int height)
{
    Window().SetWindowPos(0, 0, width, height,
                          IWindowPosition::kNoMove | IWindowPosition::kNoZOrder);
}

void CTvDialog::MoveStickyWindow(int x, int y)
{
    Window().SetWindowPos(x, y, 0, 0, IWindowPosition::kNoSize | IWindowPosition::kNoZOrder);
}
