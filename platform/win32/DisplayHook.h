#pragma once

// What the window system knows about the screens: pixel density, sizes, the number of
// monitors and the system colours.
//
// The screen queries of the foundation library ask through this hook. Without a window
// system it gives the headless answers (96 pixels per inch, one 1280 x 1024 monitor, the
// Windows Standard colour scheme); the window layer installs its real answers when the
// window system starts. The installed pointer lives here, in the shared library, so that
// every library of the process sees the same one.

#include "platform/win32/Win32Export.h"
#include "platform/win32/WinTypes.h"

// System colour indices (GetSysColor).
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30

class IDisplayHook
{
public:
    virtual ~IDisplayHook() = default;

    // Logical pixels per inch of the screen, horizontally and vertically.
    virtual void GetLogicalPixelsPerInch(int& horizontal, int& vertical) const = 0;
    // The rectangle that covers all monitors.
    virtual void GetVirtualScreenSize(int& width, int& height) const = 0;
    virtual void GetPrimaryScreenSize(int& width, int& height) const = 0;
    virtual int GetMonitorCount() const = 0;
    // The colour of a COLOR_ index as a COLORREF (0x00BBGGRR); 0 for an unknown index.
    virtual DWORD GetSystemColor(int index) const = 0;
};

// Installs the hook (not owned; it must outlive its use); null restores the headless
// answers.
TARVIO_WIN32_API void SetDisplayHook(const IDisplayHook* hook);
// The installed hook, or the headless one.
TARVIO_WIN32_API const IDisplayHook& GetDisplayHook();
