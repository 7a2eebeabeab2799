/*
 * Carries a window's position, size and show state between the registry and a live window. Saving
 * asks the window for its placement and writes ten integers under the section; loading reads them
 * back, clamps them, checks the rectangle against the desktop and only then hands them to the
 * window. One table of value names and one index-to-field mapping serve both directions, so the
 * two have to stay in step. The caller's structure supplies the defaults for a load and has to be
 * filled before it.
 */
#include "dialogs/WindowPlacement.h"

#include "foundation/RegistryAccess.h"
#include "foundation/StoredGeometry.h"
#include "foundation/SystemQueries.h"

#include <algorithm>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

using orlend::utils::orlend_ustring;

const char* const kFrameworkProfileKey = "Software\\Tarvio\\Viewer";

int32_t GetProfileInt(const orlend_ustring& section, const orlend_ustring& key,
                      int32_t defaultValue)
{
    return orlend::prefs::ReadRegistryDword(HKEY_CURRENT_USER, orlend_ustring(kFrameworkProfileKey),
                                            section, key, defaultValue);
}

bool WriteProfileInt(const orlend_ustring& section, const orlend_ustring& key, int32_t value)
{
    return orlend::prefs::WriteRegistryDword(
        HKEY_CURRENT_USER, orlend_ustring(kFrameworkProfileKey), section, key, value);
}

void InitWindowPlacement(WINDOWPLACEMENT& placement)
{
    placement = WINDOWPLACEMENT{};
    // Eleven four-byte fields make up the structure: three unsigned values, two points of two and
    // a rectangle of four, so 11 * 4 = 44. The length is not among the stored values.
    placement.length = 44;
}

namespace
{

int32_t& Field(WINDOWPLACEMENT& placement, int index)
{
    // The index is the position in kPlacementKeys, and the last entry, 9, is reached through the
    // default branch. Right comes before top here, unlike the left, top, right, bottom order in
    // which GetPlacement fills the rectangle. The unsigned fields are viewed as int32_t so that
    // one reference type serves all ten.
    switch (index)
    {
    case 0:
        return reinterpret_cast<int32_t&>(placement.showCmd);
    case 1:
        return reinterpret_cast<int32_t&>(placement.flags);
    case 2:
        return placement.ptMinPosition.x;
    case 3:
        return placement.ptMinPosition.y;
    case 4:
        return placement.ptMaxPosition.x;
    case 5:
        return placement.ptMaxPosition.y;
    case 6:
        return placement.rcNormalPosition.left;
    case 7:
        return placement.rcNormalPosition.right;
    case 8:
        return placement.rcNormalPosition.top;
    default:
        return placement.rcNormalPosition.bottom;
    }
}

// The order has to match the cases of Field. Moving an entry in only one of the two would load
// stored values into the wrong fields.
const char* const kPlacementKeys[10] = {"wp.showCmd",
                                        "wp.flags",
                                        "wp.ptMinPosition.x",
                                        "wp.ptMinPosition.y",
                                        "wp.ptMaxPosition.x",
                                        "wp.ptMaxPosition.y",
                                        "wp.left",
                                        "wp.right",
                                        "wp.top",
                                        "wp.bottom"};

// The window's own size, without the frame a window manager draws around it. wx counts that
// frame in a top-level window's size once the manager has told it how wide it is, and not
// before: a size stored with the frame and set again before the manager answers would be
// taken as the size without it, and the window would grow by the frame at every start.
wxSize InnerSize(const wxTopLevelWindow* window)
{
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    // Without a GTK window behind the handle the wx size stands in. SetPlacement then finds equal
    // outer and inner sizes and adds no frame.
    if (widget == nullptr || !GTK_IS_WINDOW(widget))
    {
        return window->GetSize();
    }
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
    return wxSize(width, height);
}

// The comparisons are strict, so rectangles that merely share an edge do not meet: with a desktop
// 1920 wide, a window whose left is 1920 fails at 1920 < 1920. One pixel of overlap in both
// directions is enough.
bool Intersects(const gdi::RECT& a, const gdi::RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

void ReadWindowPlacementProfile(WINDOWPLACEMENT& placement, const orlend_ustring& section)
{
    for (int i = 0; i < 10; ++i)
    {
        int32_t& field = Field(placement, i);
        // The field's present value goes in as the default, so a missing entry leaves it as the
        // caller had it.
        field = GetProfileInt(section, orlend_ustring(kPlacementKeys[i]), field);
    }
    // Clamping waits until the loop is done because a point or rectangle is complete only after
    // all its values are read.
    placement.ptMinPosition = ClampStoredPoint(placement.ptMinPosition);
    placement.ptMaxPosition = ClampStoredPoint(placement.ptMaxPosition);
    placement.rcNormalPosition = ClampStoredRect(placement.rcNormalPosition);
}

void WriteWindowPlacementProfile(const WINDOWPLACEMENT& placement, const orlend_ustring& section)
{
    // Field hands out a mutable reference, so the constant argument is copied to be walked through
    // it.
    WINDOWPLACEMENT copy = placement;
    for (int i = 0; i < 10; ++i)
    {
        WriteProfileInt(section, orlend_ustring(kPlacementKeys[i]), Field(copy, i));
    }
}

void WxPlacementWindow::GetPlacement(WINDOWPLACEMENT& placement) const
{
    // Clears the flags and the minimised and maximised points, which are not queried below and are
    // therefore saved as 0.
    InitWindowPlacement(placement);
    // The frame's top left corner, where a move puts it again, and the window's own size.
    const wxPoint corner = m_window->GetScreenPosition();
    const wxSize size = InnerSize(m_window);
    placement.rcNormalPosition = {corner.x, corner.y, corner.x + size.GetWidth(),
                                  corner.y + size.GetHeight()};
    // Maximised is tested first and wins for a window that reports both states.
    placement.showCmd = m_window->IsMaximized()  ? SW_SHOWMAXIMIZED
                        : m_window->IsIconized() ? SW_SHOWMINIMIZED
                                                 : SW_SHOWNORMAL;
}

void WxPlacementWindow::SetPlacement(const WINDOWPLACEMENT& placement)
{
    const gdi::RECT& r = placement.rcNormalPosition;
    // A maximised window is restored before it is sized, so that the rectangle applies to its
    // normal state. It stays maximised when the placement asks for that anyway.
    if (m_window->IsMaximized() && placement.showCmd != SW_SHOWMAXIMIZED)
    {
        m_window->Maximize(false);
    }
    // The size wx sets holds the manager's frame as far as wx knows it yet.
    const wxSize outer = m_window->GetSize();
    const wxSize inner = InnerSize(m_window);
    // The stored size excludes the frame while SetSize includes it, so the difference is added
    // back. With an outer width of 810 and an inner width of 800, a stored width of 800 is set as
    // 810; while wx knows no frame yet, both are 800 and 800 is set. The lower bound of 0 keeps
    // the window from shrinking if the inner size reads larger.
    const int frameWidth = std::max(outer.GetWidth() - inner.GetWidth(), 0);
    const int frameHeight = std::max(outer.GetHeight() - inner.GetHeight(), 0);
    m_window->SetSize(r.left, r.top, r.right - r.left + frameWidth, r.bottom - r.top + frameHeight);
    // Maximising follows the sizing, so the window has its normal rectangle before it is enlarged.
    if (placement.showCmd == SW_SHOWMAXIMIZED)
    {
        m_window->Maximize(true);
    }
    if (placement.showCmd != SW_HIDE)
    {
        m_window->Show(true);
    }
}

bool LoadWindowPlacement(WINDOWPLACEMENT& placement, const orlend_ustring& section,
                         IPlacementWindow& window)
{
    ReadWindowPlacementProfile(placement, section);
    // The structure already holds the values read from the section at this point, even when the
    // answer is false.
    if (!Intersects(placement.rcNormalPosition, GetDesktopRect()))
    {
        return false;
    }
    if (placement.showCmd != SW_SHOWMAXIMIZED)
    {
        placement.showCmd = SW_SHOWNORMAL;
    }
    window.SetPlacement(placement);
    return true;
}

bool LoadWindowPlacement(WINDOWPLACEMENT& placement, const orlend_ustring& section,
                         wxTopLevelWindow* window)
{
    // A null window is refused before anything is read, so the structure keeps its contents.
    if (window == nullptr)
    {
        return false;
    }
    WxPlacementWindow adapter(window);
    return LoadWindowPlacement(placement, section, adapter);
}

void SaveWindowPlacement(WINDOWPLACEMENT& placement, const orlend_ustring& section,
                         IPlacementWindow& window)
{
    window.GetPlacement(placement);
    WriteWindowPlacementProfile(placement, section);
}

gdi::RECT GetDesktopRect()
{
    int width = 0;
    int height = 0;
    orlend::utils::GetDesktopSize(width, height);
    // The right and bottom edges are exclusive: a window starting exactly at the width or height
    // lies off the desktop for Intersects.
    return {0, 0, width, height};
}
