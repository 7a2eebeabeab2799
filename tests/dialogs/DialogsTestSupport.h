#pragma once

// Helpers of the dialog tests: a private registry and a fresh preferences store per test,
// a display hook whose desktop size and monitor count a test chooses, and the pictures of
// shown windows read back from the display.

#include "foundation/PreferencesRegistry.h"
#include "platform/win32/DisplayHook.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/support/WxTestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <wx/image.h>

class wxWindow;

#define DIALOGS_REQUIRE_WX() TARVIO_REQUIRE_DISPLAY(::tarvio::test::WxTestAppRunning(), "wx")

namespace dialogstest
{

// The preferences store made afresh on a temporary registry, and dropped again at the end.
class FreshPreferences
{
public:
    FreshPreferences() { Reset(); }
    ~FreshPreferences() { Reset(); }
    FreshPreferences(const FreshPreferences&) = delete;
    FreshPreferences& operator=(const FreshPreferences&) = delete;

    static orlend::prefs::IPreferences& Store() { return *orlend::prefs::GetPreferences(); }
    // As a new run of the program: the store is made again from the same temporary home.
    static void Restart() { Reset(); }
    const tarvio::testing::ScopedTempHome& Home() const { return m_home; }

private:
    static void Reset();

    tarvio::testing::ScopedTempHome m_home;
};

class DesktopHook : public IDisplayHook
{
public:
    DesktopHook(int width, int height, int monitors)
        : m_width(width), m_height(height), m_monitors(monitors)
    {
    }
    void GetLogicalPixelsPerInch(int& horizontal, int& vertical) const override
    {
        horizontal = vertical = 96;
    }
    void GetVirtualScreenSize(int& width, int& height) const override
    {
        width = m_width;
        height = m_height;
    }
    void GetPrimaryScreenSize(int& width, int& height) const override
    {
        width = m_width;
        height = m_height;
    }
    int GetMonitorCount() const override { return m_monitors; }
    DWORD GetSystemColor(int /*index*/) const override { return 0; }

private:
    int m_width;
    int m_height;
    int m_monitors;
};

// Installs the hook for the scope, then gives wx's answers back (or the headless ones
// without wx).
class ScopedDesktop
{
public:
    ScopedDesktop(int width, int height, int monitors);
    ~ScopedDesktop();
    ScopedDesktop(const ScopedDesktop&) = delete;
    ScopedDesktop& operator=(const ScopedDesktop&) = delete;

private:
    DesktopHook m_hook;
};

// Runs the event loop for the time, so that shown windows are laid out and drawn.
void PumpEvents(int milliseconds = 300);

// The window's client area as the display shows it, read back once it has drawn (a blit
// from the screen's context gives what an earlier read found).
wxImage ScreenShot(wxWindow* window);

// The colour of the picture's pixel as "#RRGGBB", so that a failed comparison names both.
std::string ColourNameAt(const wxImage& image, int x, int y);

} // namespace dialogstest
