/*
 * Keeps the main frame's docking trays, the panel entries they show, the tab groups that docked
 * trays share and the edge strips that hold the tabs of auto-hidden trays. LoadTrays reads the
 * arrangement from the registry and builds each tray through MakeTray, DockTray and AddTray;
 * RestoreTrayPlaces is a second pass that puts them where they were left, and SaveTrays writes the
 * same keys back. AddPanel makes one entry per panel id, and afterwards that entry is moved
 * between trays or left without one, while m_entries keeps it until DestroyAll. Apart from
 * floating, a tray is either a pane of its own, a tab of a group or auto-hidden, and DockTray,
 * Ungroup and SetTrayAutoHide lead from one state to another.
 */
#include "viewer/CDockingTrayManager.h"

#include "foundation/LocalizedString.h"
#include "foundation/StoredGeometry.h"
#include "lunatra/WxText.h"
#include "platform/win32/Registry.h"
#include "viewer/CNewTrayDialog.h"
#include "viewer/CRenameTrayDialog.h"
#include "viewer/DockingTrayAutoHide.h"
#include "viewer/DockingTrayTabs.h"
#include "viewer/StoredPlaces.h"

#include <algorithm>
#include <cstdio>
#include <wx/aui/aui.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

using orlend::utils::orlend_ustring;

namespace
{

// Keys past the new counts that a save removes are looked for up to this index.
constexpr int kStaleKeyLimit = 64;

// The format must hold exactly one %d, which takes the index: "Tray-%d" with 2 gives "Tray-2".
orlend_ustring Numbered(const char* format, int index)
{
    return FromWxString(wxString::Format(format, index));
}

// The slot is a function-local static, made on first use, so one asker serves every manager in the
// process.
CDockingTrayManager::QuestionAsker& AskerSlot()
{
    static CDockingTrayManager::QuestionAsker asker;
    return asker;
}

// An installed asker takes the place of the message box, so a question can be answered without a
// modal window. True means yes.
bool Ask(const wxString& text, wxWindow* parent)
{
    if (AskerSlot())
    {
        return AskerSlot()(text, parent);
    }
    return wxMessageBox(text, "Tarvio Viewer", wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}

// The registry values of the arrangement, under the current user's hive.
class TrayRegistry
{
public:
    // The base is a path below HKEY_CURRENT_USER, without a trailing backslash, because Key adds
    // the separator.
    explicit TrayRegistry(orlend_ustring base) : m_base(std::move(base)) {}

    // An empty sub key means the base key itself, which is where "Count" is kept. With a base
    // ending in "\Trays", the sub key "Tray-0" gives a path ending in "\Trays\Tray-0".
    orlend_ustring Key(const orlend_ustring& sub) const
    {
        return sub.empty() ? m_base : m_base + u"\\" + sub;
    }

    // Leaves the value untouched on failure, so a caller can tell a missing value from a stored
    // one. A missing key, a missing value and a value of another type all count as failure.
    bool TryReadDword(const orlend_ustring& sub, const char16_t* name, int32_t& value) const
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Key(sub).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        {
            return false;
        }
        DWORD type = 0;
        DWORD data = 0;
        DWORD size = sizeof(data);
        // The status is kept rather than tested at once, so that the key is closed on the failing
        // path too.
        const LSTATUS status =
            RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(data))
        {
            return false;
        }
        // The cast brings back the sign that WriteDword stored as an unsigned number: -5 is
        // written as 0xFFFFFFFB and read as -5. Screen positions need this, since a display left
        // of the primary one has negative coordinates.
        value = static_cast<int32_t>(data);
        return true;
    }

    // A stored value equal to the fallback looks the same as a missing one; use TryReadDword where
    // that matters.
    int32_t ReadDword(const orlend_ustring& sub, const char16_t* name, int32_t fallback) const
    {
        int32_t value = fallback;
        return TryReadDword(sub, name, value) ? value : fallback;
    }

    // Asks for the size first, then for the data. Every failure gives an empty string, including a
    // value that grew between the two queries and no longer fits the buffer.
    wxString ReadString(const orlend_ustring& sub, const char16_t* name) const
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Key(sub).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        {
            return wxString();
        }
        DWORD type = 0;
        DWORD size = 0;
        wxString result;
        // The size counts bytes, not characters. The upper bound keeps a damaged value from
        // causing a huge allocation; a value of 64 KB or more reads as empty.
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            type == REG_SZ && size > 0 && size < 64 * 1024)
        {
            // Half the byte count gives the UTF-16 units, and the extra unit leaves room for an
            // odd count. "Tray 1" with its terminator is 14 bytes, so the buffer gets 8 units; 5
            // bytes would get 3 units, which is 6 bytes.
            std::u16string buffer(size / 2 + 1, u'\0');
            DWORD got = size;
            if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()),
                                 &got) == ERROR_SUCCESS)
            {
                buffer.resize(std::min<size_t>(got / 2, buffer.size()));
                // The registry does not guarantee a terminator in a string value, so the text is
                // cut at the first null if there is one and otherwise kept at its read length. For
                // "Tray 1" the 7 units read become 6.
                const size_t end = buffer.find(u'\0');
                if (end != std::u16string::npos)
                {
                    buffer.resize(end);
                }
                orlend_ustring text;
                text.assign(buffer.begin(), buffer.end());
                result = ToWxString(text);
            }
        }
        RegCloseKey(key);
        return result;
    }

    // Creates the key, with its missing parents, when it is not there yet, so callers need not
    // prepare the path. A failure is printed and returned; the save goes on with its next value,
    // because the callers discard the result.
    bool Write(const orlend_ustring& sub, const char16_t* name, DWORD type, const BYTE* data,
               DWORD size) const
    {
        HKEY key = nullptr;
        LSTATUS status =
            RegCreateKeyExW(HKEY_CURRENT_USER, Key(sub).c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr);
        if (status == ERROR_SUCCESS)
        {
            status = RegSetValueExW(key, name, 0, type, data, size);
            RegCloseKey(key);
        }
        if (status != ERROR_SUCCESS)
        {
            std::fprintf(stderr, "Saving the trays: cannot write %s\\%s (error %d)\n",
                         Key(sub).ToUtf8().c_str(), orlend_ustring(name).ToUtf8().c_str(),
                         static_cast<int>(status));
            return false;
        }
        return true;
    }

    bool WriteDword(const orlend_ustring& sub, const char16_t* name, int32_t value) const
    {
        const DWORD data = static_cast<DWORD>(value);
        return Write(sub, name, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
    }

    bool WriteString(const orlend_ustring& sub, const char16_t* name, const wxString& value) const
    {
        // The converted text needs a name of its own: Write gets a bare pointer into it, which
        // must stay valid until the call returns.
        const orlend_ustring text = FromWxString(value);
        // A REG_SZ size is in bytes and includes the terminator: 6 characters give (6 + 1) * 2 =
        // 14.
        return Write(sub, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    }

    // Also false when the key exists but cannot be opened for reading.
    bool KeyExists(const orlend_ustring& sub) const
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Key(sub).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        {
            return false;
        }
        RegCloseKey(key);
        return true;
    }

    void DeleteKey(const orlend_ustring& sub) const
    {
        // Saving asks to delete many keys that were never written. Testing first keeps those from
        // being reported as errors.
        if (!KeyExists(sub))
        {
            return;
        }
        // Deletes the subkeys as well, so removing a tray's key takes its pane keys with it.
        const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, Key(sub).c_str());
        if (status != ERROR_SUCCESS)
        {
            std::fprintf(stderr, "Saving the trays: cannot delete %s (error %d)\n",
                         Key(sub).ToUtf8().c_str(), static_cast<int>(status));
        }
    }

private:
    orlend_ustring m_base;
};

// The number is the tray's position in the saved list, not its window id, which is stored inside
// the key as "Id".
orlend_ustring TrayKey(int tray)
{
    return Numbered("Tray-%d", tray);
}

// The pane number is the entry's position within the tray, from the top: tray 0, pane 2 gives
// "Tray-0\Pane-2". The panel id is a value inside that key.
orlend_ustring PaneKey(int tray, int pane)
{
    return TrayKey(tray) + u"\\" + Numbered("Pane-%d", pane);
}

// Where a tray with a pane of its own was left: floating (with its frame's screen rectangle)
// or docked (side, layer, row and offset along the row). A tray in auto-hide mode stores the
// place it docks at again with "AutoHide" 1, and comes back there in auto-hide mode. A tray
// inside a tab group stores no place and comes back docked as it is made.
constexpr int32_t kPlaceDocked = 1;
// A third value, 0, is written for a tray without a pane of its own. It matches neither constant,
// so RestorePlace leaves such a tray alone.
constexpr int32_t kPlaceFloating = 2;
// Bounds of a stored place read back: layers and rows as the toolbars' places, offsets and
// sizes within a large desktop.
constexpr int32_t kMaxDockLayer = 10;
constexpr int32_t kMaxDockRow = 10;
constexpr int32_t kMaxPlaceCoordinate = kMaxStoredCoordinate;

// Null for a tray in a tab group or in auto-hide mode, as the dock then holds no pane for that
// window. GetPane answers an unknown window with an invalid info rather than null, hence the IsOk
// test. The info belongs to the AUI manager, so do not keep the pointer while panes are added or
// detached.
wxAuiPaneInfo* OwnPane(CDockingTray* tray)
{
    wxAuiManager* aui = tray->GetAuiManager();
    if (aui == nullptr || tray->GetTabGroup() != nullptr || tray->IsAutoHide())
    {
        return nullptr;
    }
    wxAuiPaneInfo& pane = aui->GetPane(tray);
    return pane.IsOk() ? &pane : nullptr;
}

// Writes just the values of the tray's present case. Those of an earlier case may remain in the
// key, for example "FloatX" after docking again; "Place" decides which ones are read.
void SavePlace(const TrayRegistry& registry, const orlend_ustring& trayKey, CDockingTray* tray)
{
    (void)registry.WriteDword(trayKey, u"AutoHide", tray->IsAutoHide() ? 1 : 0);
    // This case comes before OwnPane, which would give null for an auto-hidden tray and lose the
    // side, layer, row and position it has to return to.
    if (tray->IsAutoHide())
    {
        const CDockingTray::DockPlace& place = tray->GetDockPlace();
        (void)registry.WriteDword(trayKey, u"Place", kPlaceDocked);
        (void)registry.WriteDword(trayKey, u"DockSide", place.side);
        (void)registry.WriteDword(trayKey, u"DockLayer", place.layer);
        (void)registry.WriteDword(trayKey, u"DockRow", place.row);
        (void)registry.WriteDword(trayKey, u"DockOffset", place.position);
        return;
    }
    const wxAuiPaneInfo* pane = OwnPane(tray);
    if (pane == nullptr)
    {
        (void)registry.WriteDword(trayKey, u"Place", 0);
        return;
    }
    if (pane->IsFloating())
    {
        // A floating pane gets its frame when the AUI manager updates. Until then the requested
        // position and size are the best that is known.
        const wxRect rect = pane->frame != nullptr
                                ? pane->frame->GetRect()
                                : wxRect(pane->floating_pos, pane->floating_size);
        (void)registry.WriteDword(trayKey, u"Place", kPlaceFloating);
        (void)registry.WriteDword(trayKey, u"FloatX", rect.x);
        (void)registry.WriteDword(trayKey, u"FloatY", rect.y);
        (void)registry.WriteDword(trayKey, u"FloatWidth", rect.width);
        (void)registry.WriteDword(trayKey, u"FloatHeight", rect.height);
        return;
    }
    (void)registry.WriteDword(trayKey, u"Place", kPlaceDocked);
    (void)registry.WriteDword(trayKey, u"DockSide", pane->dock_direction);
    (void)registry.WriteDword(trayKey, u"DockLayer", pane->dock_layer);
    (void)registry.WriteDword(trayKey, u"DockRow", pane->dock_row);
    (void)registry.WriteDword(trayKey, u"DockOffset", pane->dock_pos);
}

// Puts the tray where it was left; a place out of bounds, or a floating frame that would lie
// off every display, leaves the tray where it was made.
void RestorePlace(const TrayRegistry& registry, const orlend_ustring& trayKey, CDockingTray* tray)
{
    wxAuiPaneInfo* pane = OwnPane(tray);
    const int32_t place = registry.ReadDword(trayKey, u"Place", 0);
    if (pane == nullptr || (place != kPlaceDocked && place != kPlaceFloating))
    {
        return;
    }
    if (place == kPlaceFloating)
    {
        ScreenRect rect;
        gdi::POINT caption{};
        // Missing values read as 0 and go through the same check as damaged ones. The rectangle
        // and caption point are used further on only when this succeeds.
        const bool sized = FloatingPlaceFromStored(
            registry.ReadDword(trayKey, u"FloatX", 0), registry.ReadDword(trayKey, u"FloatY", 0),
            registry.ReadDword(trayKey, u"FloatWidth", 0),
            registry.ReadDword(trayKey, u"FloatHeight", 0), rect, caption);
        // The frame's caption, near its top left, must be on a display to be dragged back.
        if (!sized || !pane->IsFloatable() ||
            wxDisplay::GetFromPoint(wxPoint(caption.x, caption.y)) == wxNOT_FOUND)
        {
            return;
        }
        pane->Float()
            .FloatingPosition(wxPoint(rect.x, rect.y))
            .FloatingSize(wxSize(rect.width, rect.height));
    }
    else
    {
        // The fallback 0 is wxAUI_DOCK_NONE, which matches none of the four sides below. A missing
        // side, or one such as the centre, therefore leaves the tray where it is.
        const int32_t side = registry.ReadDword(trayKey, u"DockSide", 0);
        const bool dockable = (side == wxAUI_DOCK_TOP && pane->IsTopDockable()) ||
                              (side == wxAUI_DOCK_BOTTOM && pane->IsBottomDockable()) ||
                              (side == wxAUI_DOCK_LEFT && pane->IsLeftDockable()) ||
                              (side == wxAUI_DOCK_RIGHT && pane->IsRightDockable());
        if (!dockable)
        {
            return;
        }
        // Numbers out of range are pulled to the nearest bound instead of being refused: a layer
        // of 50 becomes 10, and -3 becomes 0.
        pane->Dock()
            .Direction(side)
            .Layer(
                std::clamp<int32_t>(registry.ReadDword(trayKey, u"DockLayer", 0), 0, kMaxDockLayer))
            .Row(std::clamp<int32_t>(registry.ReadDword(trayKey, u"DockRow", 0), 0, kMaxDockRow))
            .Position(std::clamp<int32_t>(registry.ReadDword(trayKey, u"DockOffset", 0), 0,
                                          kMaxPlaceCoordinate));
    }
    // The calls above change just the pane's description. Update carries it out, making the
    // floating frame or laying out the dock.
    tray->GetAuiManager()->Update();
}

} // namespace

CDockingTrayManager::CDockingTrayManager() = default;

CDockingTrayManager::~CDockingTrayManager()
{
    DestroyAll();
}

// Returns the asker that was set before, so the caller can put it back later. Passing an empty one
// brings the message box back.
CDockingTrayManager::QuestionAsker CDockingTrayManager::SetQuestionAsker(QuestionAsker asker)
{
    QuestionAsker before = std::move(AskerSlot());
    AskerSlot() = std::move(asker);
    return before;
}

// ---------------------------------------------------------------------------------------
// Moving panels

bool CDockingTrayManager::MovePanel(int headerId, wxWindow* target, int x, int y)
{
    // The target arrives as a plain window. Only a tray in this manager's list is accepted, so
    // another kind of window, or a tray of another manager, makes the move fail with nothing
    // changed.
    auto* targetTray = dynamic_cast<CDockingTray*>(target);
    if (targetTray == nullptr ||
        std::find(m_trays.begin(), m_trays.end(), targetTray) == m_trays.end())
    {
        return false;
    }
    // Stays null for a panel that exists but is in no tray at the moment, for example after
    // RemovePanelFromTray. The entry is then simply inserted into the target.
    CDockingTray* source = nullptr;
    for (CDockingTray* tray : m_trays)
    {
        if (tray->HasHeaderId(headerId))
        {
            source = tray;
            break;
        }
    }
    // The point is the tray's; the dialog may sit below an auto-hide caption.
    const wxPoint point = wxPoint(x, y) - targetTray->GetTrayDialog().GetPosition();
    // Within one tray the entry is only reordered; it does not leave the tray's list.
    if (source == targetTray)
    {
        return targetTray->MoveEntryTo(headerId, point);
    }
    TrayPanelEntry* entry = FindEntryByHeaderId(headerId);
    if (entry == nullptr)
    {
        return false;
    }
    // The entry leaves its old tray before it enters the new one, since it can be linked in one
    // tray's list at a time. The old tray is measured again at once, as it has lost a panel.
    if (source != nullptr)
    {
        (void)source->RemoveEntry(entry);
        source->RecalcTraySize();
    }
    (void)targetTray->InsertEntryAt(entry, point);
    targetTray->RecalcTraySize();
    targetTray->Refresh();
    targetTray->GetTrayDialog().Refresh();
    return true;
}

// Ends a header drag. The header's pressed state is reset whether or not the panel moved, so a
// drop outside the trays does not leave it pressed.
bool CDockingTrayManager::DropPanel(int headerId, wxWindow* target, int x, int y)
{
    const bool moved = MovePanel(headerId, target, x, y);
    if (TrayPanelEntry* entry = FindEntryByHeaderId(headerId))
    {
        entry->ResetHeaderPress();
    }
    return moved;
}

// ---------------------------------------------------------------------------------------
// Saving and restoring

orlend_ustring CDockingTrayManager::GetRegistryPath() const
{
    return u"Software\\Tarvio\\Viewer\\Workspace";
}

// Moves the pane button handler to another frame, or cuts it when given null. Returning early for
// the same frame keeps the handler from being bound twice, which would run OnPaneButton twice for
// one click.
void CDockingTrayManager::BindFrame(wxFrame* mainFrame)
{
    if (mainFrame == m_boundFrame)
    {
        return;
    }
    // The handler is never unbound: wx 3.2 asserts when a handler unbound outside its
    // dispatch is still in the table as the frame's handlers dispatch an event that leads to
    // a nested dispatch on them (closing the frame does). The relay is cut instead; its
    // handler then passes the event on.
    if (m_paneButtonRelay)
    {
        // The bound handler holds its own reference to the relay, so the reset below does not free
        // it. Clearing the manager pointer first is what stops the handler from calling a manager
        // that may be gone.
        m_paneButtonRelay->manager = nullptr;
        m_paneButtonRelay.reset();
    }
    m_boundFrame = mainFrame;
    // The frame's AUI manager sits on the frame's stack of event handlers, in front of the
    // frame, and takes the pane buttons in its own table (the pin floats the pane there): the
    // handler goes on the manager itself, whose bound handlers come before its table.
    wxAuiManager* aui = mainFrame != nullptr ? wxAuiManager::GetManager(mainFrame) : nullptr;
    if (aui != nullptr)
    {
        m_paneButtonRelay = std::make_shared<PaneButtonRelay>();
        m_paneButtonRelay->manager = this;
        aui->Bind(wxEVT_AUI_PANE_BUTTON,
                  [relay = m_paneButtonRelay](wxAuiManagerEvent& event)
                  {
                      if (relay->manager != nullptr)
                      {
                          relay->manager->OnPaneButton(event);
                      }
                      else
                      {
                          event.Skip();
                      }
                  });
    }
}

void CDockingTrayManager::OnPaneButton(wxAuiManagerEvent& event)
{
    wxAuiPaneInfo* pane = event.GetPane();
    auto* tray = pane != nullptr ? dynamic_cast<CDockingTray*>(pane->window) : nullptr;
    if (auto* group = pane != nullptr ? dynamic_cast<CTrayTabGroup*>(pane->window) : nullptr)
    {
        // A group's pin hides the tray of the selected tab.
        tray = group->GetSelectedTray();
    }
    // Only the pin of a docked pane that shows one of this manager's trays is handled here.
    // Skipping passes other buttons, and the pin of a floating pane, on to the AUI manager's own
    // handling.
    if (event.GetButton() != wxAUI_BUTTON_PIN || tray == nullptr || pane->IsFloating() ||
        std::find(m_trays.begin(), m_trays.end(), tray) == m_trays.end())
    {
        event.Skip();
        return;
    }
    // The event is not skipped on this path; otherwise the AUI manager would also handle the pin
    // and float the pane.
    SetTrayAutoHide(tray, true);
}

void CDockingTrayManager::SetTrayAutoHide(CDockingTray* tray, bool autoHide)
{
    if (tray == nullptr || std::find(m_trays.begin(), m_trays.end(), tray) == m_trays.end())
    {
        return;
    }
    // Leaving the group first gives the tray a pane of its own at the group's place, so it goes
    // into hiding alone while the other tabs stay in the dock.
    if (autoHide)
    {
        Ungroup(tray);
    }
    tray->SetAutoHide(autoHide);
    // Comes after the switch, because the strips choose their trays by IsAutoHide and by the side
    // of the dock place.
    UpdateAutoHideStrip();
    // A focus left in a window that has gone from the screen (the tray leaving, the caption
    // whose pin docked it) goes to the view, so that the keys still go somewhere.
    const wxWindow* focus = wxWindow::FindFocus();
    if (m_mainFrame != nullptr && (focus == nullptr || !focus->IsShownOnScreen()))
    {
        FocusView(m_mainFrame);
    }
    // The layout changed twice (the tray, then the strip): everything is drawn again at its
    // last size, the view too, where the slid-out tray lay over it.
    if (m_mainFrame != nullptr)
    {
        m_mainFrame->Refresh();
        for (wxWindow* child : m_mainFrame->GetChildren())
        {
            if (child->IsShown() && child != tray)
            {
                child->Refresh();
            }
        }
    }
}

// Null until a tray has been hidden on that side, as UpdateAutoHideStrip makes a strip only when
// it is first needed.
CTrayAutoHideStrip* CDockingTrayManager::GetAutoHideStrip(int side) const
{
    const auto found = m_strips.find(side);
    return found != m_strips.end() ? found->second : nullptr;
}

// Brings the strips of the four edges in line with the trays' present state, so it can be called
// after any change to them. An edge that has had a strip keeps it, hidden while it has no tabs,
// until DestroyAll.
void CDockingTrayManager::UpdateAutoHideStrip()
{
    wxAuiManager* aui = m_mainFrame != nullptr ? wxAuiManager::GetManager(m_mainFrame) : nullptr;
    if (aui == nullptr)
    {
        return;
    }
    for (const int side : {wxAUI_DOCK_TOP, wxAUI_DOCK_RIGHT, wxAUI_DOCK_BOTTOM, wxAUI_DOCK_LEFT})
    {
        // The trays are collected in the order of m_trays, and the strip receives them in that
        // order.
        std::vector<CDockingTray*> hidden;
        for (CDockingTray* tray : m_trays)
        {
            if (tray->IsAutoHide() && tray->GetDockPlace().side == side)
            {
                hidden.push_back(tray);
            }
        }
        CTrayAutoHideStrip* strip = GetAutoHideStrip(side);
        if (strip == nullptr && !hidden.empty())
        {
            strip = new CTrayAutoHideStrip();
            if (!strip->Create(m_mainFrame, side))
            {
                delete strip;
                continue;
            }
            const int thickness = strip->GetStripWidth();
            const bool vertical = strip->IsVertical();
            wxAuiPaneInfo info;
            // In wxAUI a higher layer lies further from the centre, so layer 10 puts the strip at
            // the frame's edge, outside trays docked at lower layers. The sizes fix the thickness
            // across the edge and leave the length free to grow: with a thickness of 24, a left
            // strip asks for at least 24 x 40 and a top strip for 40 x 24.
            info.Name(CTrayAutoHideStrip::PaneName(side))
                .Direction(side)
                .Layer(10)
                .CaptionVisible(false)
                .Gripper(false)
                .Floatable(false)
                .Movable(false)
                .CloseButton(false)
                .PaneBorder(false)
                .Resizable(false)
                .MinSize(vertical ? wxSize(thickness, 40) : wxSize(40, thickness))
                .BestSize(vertical ? wxSize(thickness, 200) : wxSize(200, thickness));
            (void)aui->AddPane(strip, info);
            m_strips[side] = strip;
        }
        if (strip == nullptr)
        {
            continue;
        }
        strip->SetTrays(hidden);
        aui->GetPane(strip).Show(!hidden.empty());
    }
    // One update after all four edges lays the frame out once.
    aui->Update();
}

void CDockingTrayManager::LoadTrays(wxFrame* mainFrame)
{
    m_mainFrame = mainFrame;
    BindFrame(mainFrame);
    const TrayRegistry registry(GetRegistryPath() + u"\\Trays");
    // No count, or one that no save writes (below one, above the trays the manager allows),
    // gives the default trays.
    const int32_t count = registry.ReadDword(orlend_ustring(), u"Count", 0);
    if (count < 1 || count > GetMaxTrays())
    {
        CreateDefaultTrays(mainFrame);
        return;
    }
    // A tray that cannot be made is passed over and the rest still load. The trays are docked in
    // their default way here; their saved places wait in m_placesToRestore for RestoreTrayPlaces.
    for (int i = 0; i < count; ++i)
    {
        (void)RestoreTray(mainFrame, i);
    }
}

void CDockingTrayManager::RestoreTrayPlaces()
{
    const TrayRegistry registry(GetRegistryPath() + u"\\Trays");
    // Taken first: auto-hide changes the list of trays' panes.
    const std::vector<std::pair<CDockingTray*, int>> places = std::move(m_placesToRestore);
    // A vector that has been moved from may still hold elements. Clearing it makes a second call
    // do nothing.
    m_placesToRestore.clear();
    for (const auto& [tray, index] : places)
    {
        // The index names the registry key, which can differ from the tray's position in m_trays
        // when an earlier key gave no tray.
        RestorePlace(registry, TrayKey(index), tray);
        // Auto-hide from where it was docked; a floating tray (a damaged record) stays so.
        if (registry.ReadDword(TrayKey(index), u"AutoHide", 0) == 1 && !tray->IsFloating())
        {
            SetTrayAutoHide(tray, true);
        }
    }
}

bool CDockingTrayManager::RestoreTray(wxFrame* mainFrame, int index)
{
    if (static_cast<int>(m_trays.size()) >= GetMaxTrays())
    {
        return false;
    }
    const TrayRegistry registry(GetRegistryPath() + u"\\Trays");
    const orlend_ustring trayKey = TrayKey(index);
    // A missing name reads as empty, fails the validation below and is replaced by a default name
    // as well.
    wxString name = registry.ReadString(trayKey, u"Name");
    wxString error;
    if (!ValidateTrayName(name, error))
    {
        // A name that could not be typed (or one that clashes) becomes a default one.
        name = GetDefaultTrayName();
    }
    int id = registry.ReadDword(trayKey, u"Id", 0);
    // Ids must be unique, because the AUI pane name is made from them. A stored id is kept only
    // when it is the default tray's or in the user range and no loaded tray has it; otherwise the
    // lowest free one is taken.
    const bool knownId = id == kDefaultTrayId || (id >= kFirstUserTrayId && id <= kLastUserTrayId);
    const bool used = std::any_of(m_trays.begin(), m_trays.end(),
                                  [id](const CDockingTray* tray) { return tray->GetId() == id; });
    if (!knownId || used)
    {
        id = NextTrayId();
    }
    CDockingTray* tray = MakeTray(name, id, mainFrame);
    if (tray == nullptr)
    {
        return false;
    }
    DockTray(tray, mainFrame);
    (void)AddTray(tray);
    m_placesToRestore.emplace_back(tray, index);
    const int panes =
        std::clamp<int32_t>(registry.ReadDword(trayKey, u"PaneCount", 0), 0, kPanelKinds);
    // Arranging is held back while the panels come in, so they are laid out together at the end.
    // The loop leaves a bad pane with continue rather than return, so that ResumeArrange below is
    // reached.
    tray->SuspendArrange();
    for (int j = 0; j < panes; ++j)
    {
        const orlend_ustring paneKey = PaneKey(index, j);
        int32_t panelId = -1;
        // The id has no sensible fallback, so a pane without one is skipped. The two flags do have
        // one: a pane without them comes back neither minimized nor collapsed inside, that is,
        // expanded.
        if (!registry.TryReadDword(paneKey, u"PaneId", panelId))
        {
            continue;
        }
        const bool minimized = registry.ReadDword(paneKey, u"Minimized", 0) != 0;
        // Null when no content can be made for the panel id, as with an id this program does not
        // know. The other panes still load.
        TrayPanelEntry* entry = AddPanel(tray, panelId, minimized);
        if (entry == nullptr)
        {
            continue;
        }
        const bool expanded = registry.ReadDword(paneKey, u"Expanded", 1) != 0;
        if (entry->content != nullptr)
        {
            entry->content->SetExpanded(expanded);
        }
    }
    tray->ResumeArrange();
    return true;
}

void CDockingTrayManager::SaveTrays()
{
    const TrayRegistry registry(GetRegistryPath() + u"\\Trays");
    // What the last save left, so the keys past the new counts can go afterwards.
    const int32_t oldCount =
        std::clamp<int32_t>(registry.ReadDword(orlend_ustring(), u"Count", 0), 0, kStaleKeyLimit);
    // Read before the loop below overwrites each "PaneCount"; afterwards the old counts would be
    // lost and leftover pane keys could not be found. Looking at GetMaxTrays keys at least also
    // catches tray keys beyond the old "Count".
    std::vector<int32_t> oldPanes;
    for (int i = 0; i < std::max<int32_t>(oldCount, GetMaxTrays()); ++i)
    {
        oldPanes.push_back(std::clamp<int32_t>(registry.ReadDword(TrayKey(i), u"PaneCount", 0), 0,
                                               kStaleKeyLimit));
    }
    const int count = static_cast<int>(m_trays.size());
    for (int i = 0; i < count; ++i)
    {
        CDockingTray* tray = m_trays[static_cast<size_t>(i)];
        const orlend_ustring trayKey = TrayKey(i);
        (void)registry.WriteString(trayKey, u"Name", tray->GetTrayName());
        (void)registry.WriteDword(trayKey, u"Id", tray->GetId());
        SavePlace(registry, trayKey, tray);
        const int panes = tray->GetEntryCount();
        (void)registry.WriteDword(trayKey, u"PaneCount", panes);
        for (int j = 0; j < panes; ++j)
        {
            const TrayPanelEntry* entry = tray->GetEntryAt(j);
            const orlend_ustring paneKey = PaneKey(i, j);
            (void)registry.WriteDword(paneKey, u"PaneId", entry->panelId);
            (void)registry.WriteDword(paneKey, u"Minimized", entry->collapsed ? 1 : 0);
            // An entry without content is stored as not expanded.
            const bool expanded = entry->content != nullptr && entry->content->IsExpanded();
            (void)registry.WriteDword(paneKey, u"Expanded", expanded ? 1 : 0);
        }
        // Clears up to the larger of the old count and the number of panel kinds. If 12 panes were
        // stored, 2 are left and there are fewer than 12 kinds, Pane-2 to Pane-11 are deleted.
        const int stalePanes =
            i < static_cast<int>(oldPanes.size())
                ? std::max<int32_t>(oldPanes[static_cast<size_t>(i)], kPanelKinds)
                : kPanelKinds;
        for (int j = panes; j < stalePanes; ++j)
        {
            registry.DeleteKey(PaneKey(i, j));
        }
    }
    (void)registry.WriteDword(orlend_ustring(), u"Count", count);
    // With three trays stored last time and one now, Tray-1 and Tray-2 go here, together with
    // their panes.
    for (int i = count; i < static_cast<int>(oldPanes.size()); ++i)
    {
        registry.DeleteKey(TrayKey(i));
    }
}

// ---------------------------------------------------------------------------------------
// Trays

void CDockingTrayManager::DestroyAll()
{
    // These records point to the trays destroyed below.
    m_placesToRestore.clear();
    for (CTrayTabGroup* group : m_groups)
    {
        for (CDockingTray* tray : group->GetTrays())
        {
            // Destroying a window destroys its children too, so the trays leave the group before
            // it goes; they are still needed in the next loop.
            group->RemoveTray(tray);
            tray->SetTabGroup(nullptr);
        }
        // The notebook has a manager of its own inside: ask the frame for the frame's.
        if (wxAuiManager* aui =
                m_mainFrame != nullptr ? wxAuiManager::GetManager(m_mainFrame) : nullptr)
        {
            (void)aui->DetachPane(group);
        }
        group->Destroy();
    }
    m_groups.clear();
    for (CDockingTray* tray : m_trays)
    {
        // The entries come out first because they are not the tray's to destroy: the manager
        // destroys and deletes them itself in the loop after this one.
        tray->DetachAllEntries();
        if (wxAuiManager* aui = tray->GetAuiManager())
        {
            (void)aui->DetachPane(tray);
        }
        tray->Destroy();
    }
    m_trays.clear();
    for (TrayPanelEntry* entry : m_entries)
    {
        entry->Destroy();
        delete entry;
    }
    m_entries.clear();
    for (const auto& [side, strip] : m_strips)
    {
        // Each pane is detached before its window is destroyed, so the AUI manager is not left
        // with a pane for a window that has gone.
        if (wxAuiManager* aui =
                m_mainFrame != nullptr ? wxAuiManager::GetManager(m_mainFrame) : nullptr)
        {
            (void)aui->DetachPane(strip);
        }
        strip->Destroy();
    }
    m_strips.clear();
    // Also forgets the bound frame, so loading again into the same frame binds a new handler
    // instead of returning early.
    BindFrame(nullptr);
}

wxString CDockingTrayManager::GetTrayName(int tray) const
{
    const CDockingTray* found = GetTray(tray);
    return found != nullptr ? found->GetTrayName() : wxString();
}

bool CDockingTrayManager::IsTrayVisible(int tray) const
{
    const CDockingTray* found = GetTray(tray);
    return found != nullptr && found->IsPaneShown();
}

bool CDockingTrayManager::IsTrayAutoHide(int tray) const
{
    const CDockingTray* found = GetTray(tray);
    return found != nullptr && found->IsAutoHide();
}

void CDockingTrayManager::ToggleTrayVisible(int tray)
{
    CDockingTray* found = GetTray(tray);
    // A hidden tray has no pane to show or close; its window comes and goes by sliding.
    if (found == nullptr || found->IsAutoHide())
    {
        return;
    }
    const bool shown = found->IsPaneShown();
    found->ShowPane(!shown);
    // Focus goes to the tray only when this call has just shown it.
    if (!shown)
    {
        found->SetFocus();
    }
}

void CDockingTrayManager::DeleteTrayWithPrompt(int tray)
{
    (void)DeleteTrayAt(tray);
}

bool CDockingTrayManager::DeleteTrayAt(int tray)
{
    CDockingTray* found = GetTray(tray);
    if (found == nullptr)
    {
        return false;
    }
    const wxString question =
        wxString::Format(Localized("Do you want to delete %s?"), found->GetTrayName());
    if (!Ask(question, m_mainFrame))
    {
        return false;
    }
    return DeleteTray(found);
}

void CDockingTrayManager::RenameTray(int tray, const wxString& name)
{
    (void)RenameTrayAt(tray, name);
}

bool CDockingTrayManager::RenameTrayAt(int tray, const wxString& name)
{
    CDockingTray* found = GetTray(tray);
    if (found == nullptr)
    {
        return false;
    }
    // The name is set as it comes. The rules for names are in ValidateTrayName, which is a
    // separate call.
    found->SetTrayName(name);
    return true;
}

bool CDockingTrayManager::CanCreateTray() const
{
    return static_cast<int>(m_trays.size()) < GetMaxTrays();
}

int CDockingTrayManager::CreateTray(const wxString& name)
{
    return CreateTray(name, m_mainFrame, {});
}

int CDockingTrayManager::CreateTray(const wxString& name, wxFrame* mainFrame,
                                    const std::vector<int>& panelIds)
{
    // The result is the new tray's index in m_trays, or -1 when the list is full, the name is
    // taken or the window cannot be made.
    if (!CanCreateTray() || FindTrayByName(name) != nullptr)
    {
        return -1;
    }
    // A frame given here becomes the manager's frame for later calls as well; null keeps the one
    // it has.
    if (mainFrame != nullptr)
    {
        m_mainFrame = mainFrame;
    }
    CDockingTray* tray = MakeTray(name, NextTrayId(), m_mainFrame);
    if (tray == nullptr)
    {
        return -1;
    }
    DockTray(tray, m_mainFrame);
    const int index = AddTray(tray);
    for (int panelId : panelIds)
    {
        (void)AddPanel(tray, panelId, false);
    }
    return index;
}

CDockingTray* CDockingTrayManager::MakeTray(const wxString& name, int id, wxFrame* mainFrame)
{
    auto* tray = new CDockingTray(this);
    if (!tray->CreateTrayWindow(name, id, mainFrame))
    {
        // Once a native window exists, wx must take the object down through Destroy. Before that
        // there is only the C++ object, which is deleted directly.
        if (tray->GetHandle() != nullptr)
        {
            tray->Destroy();
        }
        else
        {
            delete tray;
        }
        return nullptr;
    }
    return tray;
}

// Ends in one of three ways: the tray becomes a tab beside the first visible docked tray, is shown
// in the group it already belongs to, or gets a pane of its own. The list is searched for a
// neighbour, so whether the tray itself is in it yet makes no difference.
void CDockingTrayManager::DockTray(CDockingTray* tray, wxFrame* /*mainFrame*/)
{
    if (tray == nullptr)
    {
        return;
    }
    wxAuiManager* aui = tray->GetAuiManager();
    if (aui == nullptr)
    {
        tray->Show();
        return;
    }
    // This description is used only when the tray gets a new pane of its own; as a tab it takes
    // the group's place instead. DestroyOnClose(false) makes the close button hide the window, so
    // ToggleTrayVisible can show it again. The pin button is the one OnPaneButton answers.
    wxAuiPaneInfo info;
    info.Name(CDockingTray::PaneName(tray->GetId()))
        .Caption(tray->GetTrayName())
        .BestSize(CDockingTray::kDefaultWidth, CDockingTray::kDefaultHeight)
        .MinSize(tray->GetTrayDialog().GetMinimumSize())
        .Floatable(true)
        .Dockable(true)
        .CloseButton(true)
        .DestroyOnClose(false)
        .PinButton(true)
        .Right();
    if (tray->HasDockPlace())
    {
        // Back where it was docked before auto-hide, at its size there.
        const CDockingTray::DockPlace& place = tray->GetDockPlace();
        info.Direction(place.side).Layer(place.layer).Row(place.row).Position(place.position);
        info.BestSize(tray->GetDockedWidth(), tray->GetDockedHeight());
    }
    // A later tray joins the first visible docked tray as a tab of its group.
    CDockingTray* joined = nullptr;
    for (CDockingTray* other : m_trays)
    {
        if (other != tray && !other->IsFloating() && !other->IsAutoHide() && other->IsPaneShown() &&
            aui->GetPane(other->GetPaneWindow()).IsOk())
        {
            joined = other;
            break;
        }
    }
    if (joined != nullptr && tray->GetTabGroup() == nullptr)
    {
        // The tray cannot be a pane and a tab at once, so its own pane goes first. If no group can
        // be made after that, the code at the end finds no pane and adds one again.
        if (aui->GetPane(tray).IsOk())
        {
            (void)aui->DetachPane(tray);
        }
        CTrayTabGroup* group = joined->GetTabGroup();
        if (group == nullptr)
        {
            // The running number sets each group apart from earlier ones. When the group cannot be
            // created, the tray falls through to a pane of its own.
            group = new CTrayTabGroup();
            if (!group->Create(tray->GetParent(), ++m_groupNumber))
            {
                delete group;
                group = nullptr;
            }
        }
        if (group != nullptr && joined->GetTabGroup() == nullptr)
        {
            // The group takes the joined tray's place in the dock.
            wxAuiPaneInfo place = aui->GetPane(joined);
            place.window = group;
            place.Name(group->GetPaneName()).Caption(joined->GetTrayName());
            (void)aui->DetachPane(joined);
            (void)aui->AddPane(group, place);
            group->AddTray(joined);
            joined->SetTabGroup(group);
            // Keeps the pane's caption equal to the name of the selected tab. The event is skipped
            // so that other handlers still see the page change.
            group->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED,
                        [group, aui](wxAuiNotebookEvent& event)
                        {
                            event.Skip();
                            if (const CDockingTray* selected = group->GetSelectedTray())
                            {
                                aui->GetPane(group).Caption(selected->GetTrayName());
                                aui->Update();
                            }
                        });
            m_groups.push_back(group);
        }
        if (group != nullptr)
        {
            group->AddTray(tray);
            tray->SetTabGroup(group);
            aui->GetPane(group).Caption(tray->GetTrayName()).Show(true);
            aui->Update();
            tray->Refresh();
            tray->GetTrayDialog().Refresh();
            return;
        }
    }
    if (tray->GetTabGroup() != nullptr)
    {
        tray->ShowPane(true);
        return;
    }
    // A tray that still has its pane, for example one that was closed, is just shown again and
    // keeps that pane's settings.
    if (!aui->GetPane(tray).IsOk())
    {
        (void)aui->AddPane(tray, info);
    }
    aui->GetPane(tray).Show(true);
    aui->Update();
    tray->Refresh();
    tray->GetTrayDialog().Refresh();
}

// The returned index is good until an earlier tray is deleted, which moves the later ones down by
// one.
int CDockingTrayManager::AddTray(CDockingTray* tray)
{
    m_trays.push_back(tray);
    return static_cast<int>(m_trays.size()) - 1;
}

bool CDockingTrayManager::DeleteTray(CDockingTray* tray)
{
    // The pointer is only compared until it is found in the list, so null or a tray of another
    // manager is refused.
    const auto found = std::find(m_trays.begin(), m_trays.end(), tray);
    if (tray == nullptr || found == m_trays.end())
    {
        return false;
    }
    // After this a grouped tray has its own pane, which the DetachPane call below can take out,
    // and a group left with a single tab is dissolved.
    Ungroup(tray);
    // The panels outlive the tray: their entries stay in m_entries, and AddPanel can put them into
    // another tray.
    tray->DetachAllEntries();
    tray->Hide();
    // Fetched now because it is needed after the tray has been destroyed.
    wxAuiManager* aui = tray->GetAuiManager();
    if (aui != nullptr)
    {
        (void)aui->DetachPane(tray);
    }
    m_trays.erase(found);
    std::erase_if(m_placesToRestore, [tray](const auto& place) { return place.first == tray; });
    tray->Destroy();
    // By now the tray is out of m_trays, so the strips are rebuilt without its tab.
    if (!m_strips.empty())
    {
        UpdateAutoHideStrip();
    }
    if (aui != nullptr)
    {
        aui->Update();
    }
    return true;
}

void CDockingTrayManager::Ungroup(CDockingTray* tray)
{
    CTrayTabGroup* group = tray != nullptr ? tray->GetTabGroup() : nullptr;
    wxAuiManager* aui = tray != nullptr ? tray->GetAuiManager() : nullptr;
    if (group == nullptr || aui == nullptr)
    {
        return;
    }
    // A copy, since it serves as the pattern for the new panes while panes are added and the
    // group's own may be detached.
    const wxAuiPaneInfo place = aui->GetPane(group);
    // Gives a member a pane at the group's place. The shift sets neighbours apart: with the group
    // at position 2, the leaving tray goes to 3, while a last remaining tray takes over 2.
    const auto giveOwnPane = [aui, &place](CDockingTray* member, int positionShift)
    {
        wxAuiPaneInfo info = place;
        // AddPane refuses an info whose window it manages already (the group's).
        info.window = member;
        info.Name(CDockingTray::PaneName(member->GetId()))
            .Caption(member->GetTrayName())
            .Position(place.dock_pos + positionShift);
        (void)aui->AddPane(member, info);
        aui->GetPane(member).Show(true);
    };
    group->RemoveTray(tray);
    tray->SetTabGroup(nullptr);
    giveOwnPane(tray, 1);
    // Copied because RemoveTray changes the group's list during the loop below.
    const std::vector<CDockingTray*> left = group->GetTrays();
    // A group is worth keeping from two tabs up. Of three trays, one leaving keeps the group with
    // two; of two, the other gets its own pane back and the group is destroyed.
    if (left.size() <= 1)
    {
        for (CDockingTray* last : left)
        {
            group->RemoveTray(last);
            last->SetTabGroup(nullptr);
            giveOwnPane(last, 0);
        }
        (void)aui->DetachPane(group);
        m_groups.erase(std::remove(m_groups.begin(), m_groups.end(), group), m_groups.end());
        group->Destroy();
    }
    aui->Update();
}

void CDockingTrayManager::RecalcAllTraySizes()
{
    for (CDockingTray* tray : m_trays)
    {
        tray->RecalcTraySize();
    }
}

wxString CDockingTrayManager::GetDefaultTrayName() const
{
    const wxString base = Localized("Tray");
    // Takes the lowest free number: with "Tray 1" and "Tray 3" present the result is "Tray 2". The
    // loop ends because the list of trays is finite.
    for (int n = 1;; ++n)
    {
        const wxString name = wxString::Format("%s %d", base, n);
        if (FindTrayByName(name) == nullptr)
        {
            return name;
        }
    }
}

bool CDockingTrayManager::ValidateTrayName(const wxString& name, wxString& error) const
{
    wxString stripped = name;
    // The spaces are dropped for this test only, so that a name made of spaces counts as blank.
    // The name itself is not changed.
    stripped.Replace(" ", "");
    // A name is also a key and section name, so it holds no key separator either.
    if (stripped.empty() || stripped.find_first_of("\"'&\\") != wxString::npos)
    {
        error = Localized("Tray name is invalid.  Tray names can not be blank or contain ") +
                "\", ', &.";
        return false;
    }
    // Names are compared exactly, with case and spaces: "tray 1" and "Tray 1" count as different.
    if (FindTrayByName(name) != nullptr)
    {
        error = Localized("Tray name is invalid.  Tray names must be unique.");
        return false;
    }
    return true;
}

CDockingTray* CDockingTrayManager::FindTrayByName(const wxString& name) const
{
    const int index = FindTrayIndexByName(name);
    return index >= 0 ? m_trays[static_cast<size_t>(index)] : nullptr;
}

int CDockingTrayManager::FindTrayIndexByName(const wxString& name) const
{
    for (size_t i = 0; i < m_trays.size(); ++i)
    {
        if (m_trays[i]->GetTrayName() == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CDockingTray* CDockingTrayManager::GetTray(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_trays.size()))
    {
        return nullptr;
    }
    return m_trays[static_cast<size_t>(index)];
}

// Also finds a panel that is in no tray at the moment, because the manager's list is searched and
// not the trays.
TrayPanelEntry* CDockingTrayManager::FindEntry(int panelId) const
{
    for (TrayPanelEntry* entry : m_entries)
    {
        if (entry->panelId == panelId)
        {
            return entry;
        }
    }
    return nullptr;
}

TrayPanelEntry* CDockingTrayManager::FindEntryByHeaderId(int headerId) const
{
    for (TrayPanelEntry* entry : m_entries)
    {
        if (entry->HasHeaderId(headerId))
        {
            return entry;
        }
    }
    return nullptr;
}

// Gives the lowest free id, so the ids of deleted trays are used again. When the whole range is
// taken, the result lies one past its end.
int CDockingTrayManager::NextTrayId() const
{
    for (int id = kFirstUserTrayId; id <= kLastUserTrayId; ++id)
    {
        if (std::none_of(m_trays.begin(), m_trays.end(),
                         [id](const CDockingTray* tray) { return tray->GetId() == id; }))
        {
            return id;
        }
    }
    return kLastUserTrayId + 1;
}

// Works like NextTrayId, over the header ids of all entries, including those in no tray. MovePanel
// finds a dragged panel by this id, so it has to be unique.
int CDockingTrayManager::NextHeaderId() const
{
    for (int id = kFirstHeaderId; id <= kLastHeaderId; ++id)
    {
        if (FindEntryByHeaderId(id) == nullptr)
        {
            return id;
        }
    }
    return kLastHeaderId + 1;
}

// ---------------------------------------------------------------------------------------
// Panels

bool CDockingTrayManager::TrayHasPanel(int tray, int panelKind) const
{
    const CDockingTray* found = GetTray(tray);
    return found != nullptr && found->HasPanel(panelKind);
}

void CDockingTrayManager::AddPanelToTray(int tray, int panelKind)
{
    (void)AddPanel(GetTray(tray), panelKind, false);
}

void CDockingTrayManager::RemovePanelFromTray(int tray, int panelKind)
{
    CDockingTray* found = GetTray(tray);
    TrayPanelEntry* entry = FindEntry(panelKind);
    // The entry is just taken out of this tray, not destroyed, so the same panel window can be
    // added again later. When the panel is in another tray, RemoveEntry gives false and nothing
    // changes.
    if (found != nullptr && entry != nullptr && found->RemoveEntry(entry))
    {
        found->RecalcTraySize();
    }
}

TrayPanelEntry* CDockingTrayManager::AddPanel(CDockingTray* tray, int panelId, bool collapsed)
{
    if (tray == nullptr)
    {
        return nullptr;
    }
    TrayPanelEntry* entry = FindEntry(panelId);
    // A panel already in this tray is returned as it stands; the collapsed argument has no effect
    // on it.
    if (entry != nullptr && tray->HasPanel(panelId))
    {
        return entry;
    }
    if (entry != nullptr)
    {
        // An entry sits in one tray at most, so the search stops at the first that gives it up.
        // That tray is measured again without the panel.
        for (CDockingTray* other : m_trays)
        {
            if (other->RemoveEntry(entry))
            {
                other->RecalcTraySize();
                break;
            }
        }
    }
    else
    {
        CPanelContent* content = CreatePanelContent(panelId);
        if (content == nullptr)
        {
            return nullptr;
        }
        entry = new TrayPanelEntry(panelId);
        // Until Attach succeeds, content and entry are separate objects, and both are deleted
        // here. Afterwards the entry joins m_entries, where DestroyAll finds it.
        if (!entry->Attach(NextHeaderId(), content))
        {
            delete content;
            delete entry;
            return nullptr;
        }
        m_entries.push_back(entry);
    }
    // Set before the entry joins the tray, so that it comes in already collapsed or open.
    entry->SetCollapsed(collapsed);
    (void)tray->AddEntry(entry);
    return entry;
}

void CDockingTrayManager::ShowPanel(int panelKind, wxWindow* focus)
{
    CDockingTray* chosen = nullptr;
    for (CDockingTray* tray : m_trays)
    {
        if (tray->HasPanel(panelKind))
        {
            chosen = tray;
            break;
        }
    }
    // A panel that no tray shows is first added to the first tray; without trays nothing happens.
    if (chosen == nullptr && !m_trays.empty())
    {
        chosen = m_trays.front();
        (void)AddPanel(chosen, panelKind, false);
    }
    if (chosen == nullptr)
    {
        return;
    }
    chosen->ShowPanel(panelKind);
    // The focus goes back to where the caller wants it, except with an auto-hidden tray: focus
    // returning to the view would make it slide in again through OnViewFocus.
    if (!chosen->IsAutoHide() && focus != nullptr)
    {
        focus->SetFocus();
    }
}

wxWindow* CDockingTrayManager::GetWheelTarget(const wxPoint& screenPoint, bool positiveDelta)
{
    wxWindow* under = wxFindWindowAtPoint(screenPoint);
    for (CDockingTray* tray : m_trays)
    {
        // The rectangle alone is not enough, as another window may lie over the tray at that
        // point. The window actually under the pointer must belong to the tray too. Null means the
        // wheel is not meant for a tray.
        if (tray->IsShownOnScreen() && tray->GetScreenRect().Contains(screenPoint) &&
            tray->Contains(under))
        {
            return tray->GetWheelTarget(screenPoint.x, screenPoint.y, positiveDelta);
        }
    }
    return nullptr;
}

bool CDockingTrayManager::BuildTrayMenu(wxMenu* /*menu*/)
{
    return false;
}

bool CDockingTrayManager::PanelKeepsFocus(const wxWindow* focus) const
{
    // Ids that wx assigns by itself are negative, so just windows given a positive id can keep the
    // focus.
    if (focus == nullptr || focus->GetId() <= 0)
    {
        return false;
    }
    for (const TrayPanelEntry* entry : m_entries)
    {
        // The focused window must lie inside an open panel, and the panel itself must want keys
        // for that window. A collapsed panel does not count.
        if (!entry->collapsed && entry->content != nullptr &&
            entry->content->GetHandle() != nullptr &&
            entry->content->IsDescendant(const_cast<wxWindow*>(focus)) &&
            entry->content->WantsKey(focus->GetId(), 0))
        {
            return true;
        }
    }
    return false;
}

void CDockingTrayManager::OnViewFocus(wxWindow* focus)
{
    // While a panel still wants the keys, for example during typing, a slid-out tray stays open.
    if (PanelKeepsFocus(focus))
    {
        return;
    }
    // Slides in the first tray found out over the view and stops there. If the focus was inside
    // that tray it would be left in a hidden window, so it is handed to the view.
    for (CDockingTray* tray : m_trays)
    {
        if (tray->IsAutoHide() && tray->IsShown())
        {
            tray->SlideIn();
            // The frame's focus is its view's.
            if (m_mainFrame != nullptr && (focus == nullptr || tray->IsDescendant(focus)))
            {
                FocusView(m_mainFrame);
            }
            return;
        }
    }
}

int CDockingTrayManager::GetMaxTrays() const
{
    // With a limit of 1, CanCreateTray is true only while there is no tray, and LoadTrays accepts
    // no stored count but 1.
    return 1;
}

void CDockingTrayManager::CreateDefaultTrays(wxFrame* /*mainFrame*/) {}

CPanelContent* CDockingTrayManager::CreatePanelContent(int /*panelId*/)
{
    // With null here, AddPanel makes no entry and returns null for a panel id it does not have
    // yet.
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// The two dialogs

bool CDockingTrayManager::RunNewTrayDialog(wxWindow* parent, NewTrayChoice& choice)
{
    CNewTrayDialog dialog(this);
    // A dialog that cannot be created counts as cancelled. The choice is filled in only after OK,
    // so the caller's values stay as they were otherwise.
    if (!dialog.Create(parent) || dialog.ShowModal() != wxID_OK)
    {
        return false;
    }
    choice.name = dialog.GetChosenName();
    choice.displaySettings = dialog.GetAddDisplaySettings();
    choice.shadowSettings = dialog.GetAddShadowSettings();
    return true;
}

bool CDockingTrayManager::RunRenameTrayDialog(wxWindow* parent, const wxString& oldName,
                                              wxString& newName)
{
    // The old name goes in with the manager. The result is only handed over here; renaming the
    // tray is a separate call to RenameTray.
    CRenameTrayDialog dialog(this, oldName);
    if (!dialog.Create(parent) || dialog.ShowModal() != wxID_OK)
    {
        return false;
    }
    newName = dialog.GetNewName();
    return true;
}
