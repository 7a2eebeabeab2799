#pragma once

// The program's toolbar window, the content of one AUI toolbar pane: a row (docked at the
// top or bottom, or floating) or a column (docked at a side) of CToolBarButtons that it owns,
// laid out, painted and clicked by itself, because wx's AUI toolbar has no indeterminate
// state, no column layout and no buttons that host replaceable windows.
//
// Shared by every toolbar of the process: the four image lists (small, large, small
// disabled, large disabled; one index addresses the same picture in each), the button and
// image sizes, the large-image ratio, the large-icons switch and the customisation flag.
//
// A click on an enabled button sends wxEVT_MENU with the button's command (as a wx menu id,
// see CTarvioMenuWin.h) from the toolbar, so the toolbar's own handlers see it first and then
// the frame; at idle time each command is asked for its state with wxEVT_UPDATE_UI (no
// answer disables the button, Check sets the checked look). Setting the buttons of a created
// toolbar tells the parent window with wxEVT_TOOLBAR_RESET (its int is the toolbar's id), so
// that the frame can put special buttons in. The pointer over a button shows the command's
// tooltip and its status-bar prompt (from the command table). Right-clicking the bar shows the
// context menu of the installed handler (the frame's toolbar list and Customize...), or
// without one offers to reset the bar (RestoreOriginalState).
//
// Customising: while the customisation mode is on (the Customize dialog is open), and with
// Alt held at any time when Alt customisation is allowed, a click does not send the command:
// dragging a button hands it to the installed editor (IToolbarEditor) at the drop point, on
// this or another bar or off every bar; a button whose command is protected does not move.
//
// Text labels: a bar may show each plain button's tooltip text under its picture; the
// buttons then grow to hold the label.
//
// State: Serialize writes and reads the toolbar's record (the pane layout, then the buttons
// by class name); SaveState and LoadState keep it as a binary value of the profile section
// "Toolbars", and the bar's text-label switch as a number beside it. A record that cannot be
// read whole changes nothing: that includes a pane layout text that is not one
// (PaneLayoutText.h), which never reaches the toolkit. SaveParameters and LoadParameters keep
// the settings every toolbar shares (the large-icons switch) in the same section. Interface
// thread only.

#include "platform/win32/Gdi.h"
#include "viewer/PaneLayoutText.h"
#include "viewer/ToolBarButton.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/event.h>

namespace orlend::mfc
{
class CArchive;
}

class wxAuiManager;

wxDECLARE_EVENT(wxEVT_TOOLBAR_RESET, wxCommandEvent);

// One of the shared image lists: bitmaps of one size.
class CToolBarBase;

// What a button dragged in customisation mode does where it is dropped (the frame's
// customisation installs one).
class IToolbarEditor
{
public:
    virtual ~IToolbarEditor() = default;
    // The button at index of the source bar dropped at a screen point, which is not over the
    // button itself.
    virtual void DropButton(CToolBarBase& source, int index, const wxPoint& screen) = 0;
    // The button dropped on itself, moved by dx pixels along the bar: a small drag to the
    // right inserts a separator before it, one to the left takes that separator out.
    virtual void NudgeButton(CToolBarBase& bar, int index, int dx) = 0;
    virtual bool IsProtected(UINT command) const = 0;
};

class CToolBarImages
{
public:
    // Adds a bitmap; answers its index, -1 for a bitmap that is not ok.
    int AddImage(const wxBitmap& bitmap);
    int GetCount() const { return static_cast<int>(m_images.size()); }
    // A null bitmap for an index out of range.
    const wxBitmap& GetImage(int index) const;
    wxSize GetImageSize() const { return m_size; }
    void SetImageSize(const wxSize& size) { m_size = size; }
    // The colour the list's pictures stand on (COLORREF).
    gdi::COLORREF GetBackgroundColor() const { return m_background; }
    void SetBackgroundColor(gdi::COLORREF colour) { m_background = colour; }
    void Clear() { m_images.clear(); }

private:
    std::vector<wxBitmap> m_images;
    wxSize m_size{16, 15};
    gdi::COLORREF m_background = 0;
};

class CToolBarBase : public wxControl
{
public:
    // The shared lists.
    static CToolBarImages& Images();
    static CToolBarImages& LargeImages();
    static CToolBarImages& DisabledImages();
    static CToolBarImages& LargeDisabledImages();
    // The default image of each command (what menus and customisation show).
    static std::map<UINT, int>& DefaultImages();

    // The toolbar-wide sizes: buttons 23 x 22 and images 16 x 15 until set. Setting them (or
    // the ratio) also sizes the large lists: the image size times the ratio, truncated.
    static void SetSizes(const wxSize& button, const wxSize& image);
    static void SetLargeImageRatio(double ratio);
    static double GetLargeImageRatio();
    static void SetLargeIcons(bool large);
    static bool IsLargeIcons();
    // The shared settings in the profile section: stored, and read back (false when none are
    // stored; a value of the wrong kind is left alone).
    static bool SaveParameters(const wxString& profileName);
    static bool LoadParameters(const wxString& profileName);
    // The button size in use: with large icons the button size times the ratio.
    static wxSize GetButtonSize();
    static wxSize GetImageSize();
    // The width of one button column of a bar.
    static int GetColumnWidth();
    // Turning the mode on or off also disables or enables the windows the buttons host.
    static void SetCustomizeMode(bool customize);
    static bool IsCustomizeMode();
    // Whether Alt+drag edits the toolbars outside the customisation mode.
    static void SetAltCustomization(bool allowed);
    static bool GetAltCustomization();
    static void SetEditor(IToolbarEditor* editor);
    static IToolbarEditor* GetEditor();
    // The right-click menu of a bar at a client point; null keeps the reset menu.
    using ContextMenuHandler = std::function<void(CToolBarBase& bar, const wxPoint& point)>;
    static void SetContextMenuHandler(ContextMenuHandler handler);
    // Every toolbar of the process.
    static const std::vector<CToolBarBase*>& AllToolBars();
    static void SetShowTooltips(bool show);
    static bool GetShowTooltips();
    // The buttons of every toolbar of the process that carry the command.
    static std::vector<CToolBarButton*> GetCommandButtons(UINT command);

    // A command's status-bar prompt and tooltip, translated, from the command table; empty
    // for a command without them.
    struct CommandTexts
    {
        wxString prompt;
        wxString tooltip;
    };
    static CommandTexts GetCommandTexts(UINT command);

    CToolBarBase();
    ~CToolBarBase() override;

    // Creates the window as a child of the parent with the control id; hidden when visible is
    // false.
    bool CreateBar(wxWindow* parent, int id, bool visible);
    // The id sent with wxEVT_TOOLBAR_RESET.
    void SetResourceId(UINT id) { m_resourceId = id; }
    UINT GetResourceId() const { return m_resourceId; }

    // Replaces the buttons by one plain button per command (0 a separator), with the default
    // image of the command when remapping is on, and tells the parent (wxEVT_TOOLBAR_RESET).
    bool SetButtons(const UINT* commands, int count, bool remapImages);
    void RemoveAllButtons();
    // Takes the button at the end (or before index when it is in range).
    void InsertButton(std::unique_ptr<CToolBarButton> button, int index = -1);
    // Takes every button off the bar without detaching it (for rearranging), and puts a set
    // of buttons on (each attached to this bar; one that was here keeps its window).
    std::vector<std::unique_ptr<CToolBarButton>> ExtractButtons();
    void PlaceButtons(std::vector<std::unique_ptr<CToolBarButton>> buttons);
    // Detaches a button that no bar will hold again.
    static void DiscardButton(std::unique_ptr<CToolBarButton> button);
    // The commands of the buttons in order, 0 for separators.
    std::vector<UINT> GetCommands() const;
    // Where a button dropped at a client point goes: the index it is put before.
    int DropIndex(const wxPoint& point) const;
    // Whether a drag is going on (customisation).
    bool IsDragging() const { return m_dragIndex >= 0; }
    // Puts a copy of the button in place of every button with the command; answers how many.
    int ReplaceButton(UINT command, const CToolBarButton& button);
    int CommandToIndex(UINT command) const;
    CToolBarButton* GetButton(int index) const;
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    // Sets a button's image (-1 none).
    void SetButtonImage(int index, int image);

    // Labels under the buttons' pictures; the bar is laid out again when it changes.
    void SetTextLabels(bool shown);
    bool GetTextLabels() const { return m_textLabels; }
    // The label a plain button shows: its command's tooltip.
    static wxString ButtonLabel(const CToolBarButton& button);

    bool IsHorizontal() const { return m_horizontal; }
    void SetHorizontal(bool horizontal);
    // The height of a row of buttons.
    int GetRowHeight() const;

    // Lays the buttons out again and brings the AUI pane's size up to date.
    void AdjustLayout();

    // The overridable parts.
    virtual wxSize CalcSize(bool vertical);
    virtual void AdjustLocations();
    virtual void DrawButton(wxDC& dc, CToolBarButton& button, bool hot);
    virtual bool RestoreOriginalState();
    virtual void Serialize(orlend::mfc::CArchive& archive);
    // The record kept under the value name of the profile section "Toolbars"; false when
    // there is none or it cannot be read (nothing changes then).
    virtual bool LoadState(const wxString& profileName, int index, UINT id);
    virtual bool SaveState(const wxString& profileName, int index, UINT id);

    // The bytes of the record, and a record applied (false for one that cannot be read).
    std::vector<uint8_t> StoreRecord();
    bool LoadRecord(const std::vector<uint8_t>& record);
    // The value name of a toolbar's record, and of its text-label switch.
    static wxString StateValueName(const wxString& profileName, int index, UINT id);
    static wxString TextLabelsValueName(const wxString& profileName, int index, UINT id);

    // The button under a client point, or -1.
    int HitTest(const wxPoint& point) const;
    // What a click on a button does: the command is sent (wxEVT_MENU).
    void ClickButton(int index);
    // The idle-time state update of every button.
    void UpdateButtonStates();
    void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;

    // The AUI manager of the frame that holds the pane, or null.
    wxAuiManager* GetPaneManager() const;

protected:
    wxSize DoGetBestSize() const override;
    // The buttons in order.
    const std::vector<std::unique_ptr<CToolBarButton>>& Buttons() const { return m_buttons; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    // The drag of customisation: started by a press, ended by the release.
    bool BeginDrag(const wxMouseEvent& event, int index);
    void EndDrag(const wxMouseEvent& event);
    void SetHot(int index);
    void ShowPrompt(UINT command);
    void TakeButton(CToolBarButton& button);
    void ReleaseButton(CToolBarButton& button);
    // Where a loaded record put the bar (docked side, row, position, floating, shown).
    void ApplyLoadedPane(const PaneLayout& layout);
    // The size a button takes on this bar: with text labels a plain button grows to hold its
    // label under the picture, the others span the taller row.
    wxSize ButtonSizeOf(CToolBarButton& button, const wxSize& buttonSize, bool horizontal);
    // The height of a label line, 0 without text labels.
    int LabelHeight() const;

    std::vector<std::unique_ptr<CToolBarButton>> m_buttons;
    UINT m_resourceId = 0;
    bool m_horizontal = true;
    bool m_textLabels = false;
    int m_hot = -1;
    int m_pressed = -1;
    int m_dragIndex = -1;
    wxPoint m_dragStart;
    bool m_dragMoved = false;
    bool m_layoutPending = false;
    // What Serialize read, applied only once the whole record has been read.
    bool m_recordLoaded = false;
    // The record's pane layout; none for a record without one.
    bool m_hasLoadedPane = false;
    PaneLayout m_loadedPane;
    std::vector<std::unique_ptr<CToolBarButton>> m_loadedButtons;
};
