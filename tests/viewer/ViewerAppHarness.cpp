/*
 * Runs a viewer application inside a test process that keeps its own wx application. Construction
 * prepares preferences, temporary folders and the message box hook. Start and Stop then drive
 * InitInstance and ExitInstance, and destruction stops the viewer before putting the hook back.
 * The pumping functions run a temporary event loop, so a test decides when queued work happens.
 */
#include "tests/viewer/ViewerAppHarness.h"

#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "platform/win32/RegistryTesting.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

namespace viewertest
{

namespace
{

void ResetPreferences()
{
    delete orlend::prefs::GetPreferencesRegistry();
    orlend::prefs::SetPreferencesWriteThrough(true);
    orlend::prefs::ResetPreferencesForTesting();
    TarvioRegistryForget();
}

} // namespace

ViewerAppHarness::ViewerAppHarness()
{
    ResetPreferences();
    // GTK keeps its list of recent files there.
    std::filesystem::create_directories(m_home.Home() + "/.local/share");
    tarvio::testing::WriteWholeFile(m_folder.File("eula.html"), "<html><body>EULA</body></html>");
    // A wx application registers itself as the process's one; the test's stays that.
    wxAppConsole* testApp = wxAppConsole::GetInstance();
    m_app = std::make_unique<TestViewerApp>();
    wxAppConsole::SetInstance(testApp);
    m_app->SetProgramFolder(m_folder.Path());
    m_app->SetStepRecorder([this](const std::string& step) { steps.push_back(step); });
    m_previousHook = orlend::render::SetMessageBoxHook(&messages);
}

ViewerAppHarness::~ViewerAppHarness()
{
    Stop();
    wxAppConsole* testApp = wxAppConsole::GetInstance();
    m_app.reset();
    wxAppConsole::SetInstance(testApp);
    // Work left over from the viewer runs while the recording hook is still installed, so a
    // message box it raises is recorded.
    PumpFor(20);
    orlend::render::SetMessageBoxHook(m_previousHook);
    ResetPreferences();
}

void ViewerAppHarness::RemoveEula()
{
    std::remove(m_folder.File("eula.html").c_str());
}

bool ViewerAppHarness::Start(const std::vector<std::string>& arguments)
{
    m_app->SetArguments(arguments);
    // Set before InitInstance, because Stop does nothing but answer the status unless this is
    // true, and a failed start-up needs the real shutdown.
    m_started = true;
    const bool started = m_app->InitInstance();
    if (!started)
    {
        // As the application's OnInit does after a failed start-up.
        Stop();
    }
    return started;
}

int ViewerAppHarness::Stop()
{
    // ExitInstance runs once at most: the destructor calls Stop again after a failed Start or a
    // test's own Stop.
    if (!m_started || m_stopped)
    {
        return m_app->GetExitStatus();
    }
    m_stopped = true;
    return m_app->ExitInstance();
}

bool PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    wxEventLoop loop;
    wxEventLoopActivator activator(&loop);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        while (loop.Pending())
        {
            loop.Dispatch();
        }
        if (wxTheApp != nullptr)
        {
            wxTheApp->ProcessPendingEvents();
        }
        if (done())
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Catches a condition that came true during the last sleep, and a limit of 0, where the loop
    // body never runs.
    return done();
}

void PumpFor(int milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

} // namespace viewertest
