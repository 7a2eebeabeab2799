/*
 * Gives the dialog tests a controlled surrounding and a way to see what was drawn. A reset remakes
 * the preferences, a scoped hook stands in for the desktop's size and monitors, PumpEvents runs
 * the event loop by hand, and ScreenShot with ColourNameAt turns a drawn window into colours to
 * compare. A window has to be shown and pumped before its picture means anything.
 */
#include "tests/dialogs/DialogsTestSupport.h"

#include "foundation/Preferences.h"
#include "platform/win32/RegistryTesting.h"
#include "viewer/WxDisplayHook.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/time.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace dialogstest
{

void FreshPreferences::Reset()
{
    delete orlend::prefs::GetPreferencesRegistry();
    orlend::prefs::SetPreferencesWriteThrough(true);
    orlend::prefs::ResetPreferencesForTesting();
    TarvioRegistryForget();
}

ScopedDesktop::ScopedDesktop(int width, int height, int monitors) : m_hook(width, height, monitors)
{
    // The global hook now points into this object, so the destructor has to replace it before
    // m_hook is gone.
    SetDisplayHook(&m_hook);
}

ScopedDesktop::~ScopedDesktop()
{
    if (tarvio::test::WxTestAppRunning())
    {
        InstallWxDisplayHook();
    }
    else
    {
        SetDisplayHook(nullptr);
    }
}

void PumpEvents(int milliseconds)
{
    wxEventLoop loop;
    wxEventLoopActivator activator(&loop);
    const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
    while (wxGetLocalTimeMillis() < end)
    {
        // Waiting events are drained first, then the queued ones and the idle work, in which wx
        // does much of its updating. The short sleep keeps the wait from using a whole processor.
        while (loop.Pending())
        {
            loop.Dispatch();
        }
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxMilliSleep(5);
    }
}

wxImage ScreenShot(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    wxBitmap shot(size.GetWidth(), size.GetHeight(), 24);
    {
        // The inner block ends the memory context before the conversion, as a bitmap should not be
        // read while a context still has it selected.
        wxClientDC screen(window);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.GetWidth(), size.GetHeight(), &screen, 0, 0);
    }
    return shot.ConvertToImage();
}

std::string ColourNameAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))
        .GetAsString(wxC2S_HTML_SYNTAX)
        .ToStdString();
}

} // namespace dialogstest
