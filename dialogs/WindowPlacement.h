#pragma once

// A window's placement kept in the framework profile, and the desktop rectangle.
//
// The framework profile is the program's key of the current user's registry,
// "Software\Tarvio\Viewer"; a section is a subkey of it. A window's placement is ten int
// values of its section, "wp.showCmd", "wp.flags", "wp.ptMinPosition.x",
// "wp.ptMinPosition.y", "wp.ptMaxPosition.x", "wp.ptMaxPosition.y", "wp.left", "wp.right",
// "wp.top" and "wp.bottom". The main window restores its placement from the section
// "MainFrame" at start-up.
//
// Placements reach windows through IPlacementWindow, so the rules run on a fake window in
// tests; WxPlacementWindow is the adapter of a wx top-level window. Reads never fail (a
// missing value gives the caller's default). Interface thread only.

#include "foundation/orlend_ustring.h"
#include "platform/win32/Gdi.h"

class wxTopLevelWindow;

// Show commands of a placement.
inline constexpr UINT SW_HIDE = 0;
inline constexpr UINT SW_SHOWNORMAL = 1;
inline constexpr UINT SW_SHOWMINIMIZED = 2;
inline constexpr UINT SW_SHOWMAXIMIZED = 3;

struct WINDOWPLACEMENT
{
    UINT length;
    UINT flags;
    UINT showCmd;
    gdi::POINT ptMinPosition;
    gdi::POINT ptMaxPosition;
    gdi::RECT rcNormalPosition;
};

// The key of the framework profile below the current user's hive.
extern const char* const kFrameworkProfileKey;

// An int of the framework profile's section, or the default when it is missing.
int32_t GetProfileInt(const orlend::utils::orlend_ustring& section,
                      const orlend::utils::orlend_ustring& key, int32_t defaultValue);
// Whether the value was stored.
bool WriteProfileInt(const orlend::utils::orlend_ustring& section,
                     const orlend::utils::orlend_ustring& key, int32_t value);

// Length 44, every other field 0.
void InitWindowPlacement(WINDOWPLACEMENT& placement);
// Reads the ten values of the section, each with the structure's value as its default.
void ReadWindowPlacementProfile(WINDOWPLACEMENT& placement,
                                const orlend::utils::orlend_ustring& section);
void WriteWindowPlacementProfile(const WINDOWPLACEMENT& placement,
                                 const orlend::utils::orlend_ustring& section);

// A window whose placement is read and applied.
class IPlacementWindow
{
public:
    virtual ~IPlacementWindow() = default;
    virtual void GetPlacement(WINDOWPLACEMENT& placement) const = 0;
    virtual void SetPlacement(const WINDOWPLACEMENT& placement) = 0;
};

// The placement of a wx top-level window: the normal rectangle starts at the top left corner
// of the window manager's frame and has the window's own size (without that frame), the show
// command maximised, minimised or normal. Setting it again gives the window the same size
// whether or not the manager has told the frame's width yet.
class WxPlacementWindow : public IPlacementWindow
{
public:
    explicit WxPlacementWindow(wxTopLevelWindow* window) : m_window(window) {}
    void GetPlacement(WINDOWPLACEMENT& placement) const override;
    void SetPlacement(const WINDOWPLACEMENT& placement) override;

private:
    wxTopLevelWindow* m_window;
};

// Reads the section's placement; when its normal rectangle meets the desktop, applies it
// (shown maximised when stored so, normally otherwise: never minimised) and answers true.
// A rectangle off the desktop applies nothing and answers false.
bool LoadWindowPlacement(WINDOWPLACEMENT& placement, const orlend::utils::orlend_ustring& section,
                         IPlacementWindow& window);
bool LoadWindowPlacement(WINDOWPLACEMENT& placement, const orlend::utils::orlend_ustring& section,
                         wxTopLevelWindow* window);
// Reads the window's placement into the structure and writes it to the section.
void SaveWindowPlacement(WINDOWPLACEMENT& placement, const orlend::utils::orlend_ustring& section,
                         IPlacementWindow& window);

// The virtual screen of all monitors (the primary screen on NT 4), from the display hook.
// On X11 the screen's origin is always (0, 0).
gdi::RECT GetDesktopRect();
