/*
 * Starts one wxWidgets application for the whole test run and shuts it down afterwards. GoogleTest
 * calls the environment's set-up before the first test and its tear-down after the last; a shared
 * flag records whether the start succeeded, so that tests can ask and tear-down knows if there is
 * anything to undo.
 */
#include "tests/support/WxTestApp.h"

#include "platform/win32/DisplayHook.h"
#include "viewer/WxDisplayHook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

namespace tarvio::test
{

namespace
{

bool g_running = false;

class WxTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            return;
        // Must come before wxEntryStart, which otherwise creates an application object of its own.
        wxApp::SetInstance(new wxApp);
        int argc = 1;
        char name[] = "tarvio-gui-test";
        char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv))
            return;
        if (!wxTheApp->CallOnInit())
        {
            wxEntryCleanup();
            return;
        }
        wxInitAllImageHandlers();
        InstallWxDisplayHook();
        g_running = true;
    }

    void TearDown() override
    {
        if (!g_running)
            return;
        // The hook goes first, while wxWidgets is still up.
        SetDisplayHook(nullptr);
        wxTheApp->OnExit();
        wxEntryCleanup();
        g_running = false;
    }
};

// Registered before main runs, so every test executable linking this object has it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new WxTestEnvironment);

} // namespace

bool WxTestAppRunning()
{
    return g_running;
}

} // namespace tarvio::test
