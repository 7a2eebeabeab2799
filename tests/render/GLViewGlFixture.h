/*
 * Runs a CBaseGLView against a real window and real GL, with its message boxes caught in a list.
 * SetUp clears the stored preferences, starts the engine and hands the view its host; the test
 * then calls SetUpView, and TearDown ends the view before it stops the engine. Preferences, the
 * engine and the pixel format request are shared by the whole process, so they are put back after
 * each test.
 */
#pragma once

// Fixture of the GL view's tests on windows of the test display: a private registry and
// preferences store, the engine started, a recording message box, and the view's window
// host on a test window.

#include "foundation/HookSlot.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "platform/win32/RegistryTesting.h"
#include "render/CBaseGLView.h"
#include "render/EngineStart.h"
#include "render/GLConfigUtils.h"
#include "render/GLContextError.h"
#include "render/MessageBoxHook.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace render_tests
{

class RecordedMessageBoxes : public orlend::render::IMessageBoxHook
{
public:
    // Answers OK whatever kind of box is asked for; the kind is not recorded.
    orlend::render::MessageBoxAnswer Show(const orlend::utils::orlend_ustring& text,
                                          orlend::render::MessageBoxKind) override
    {
        texts.push_back(text.ToUtf8());
        return orlend::render::MessageBoxAnswer::kOk;
    }
    std::vector<std::string> texts;

private:
    // Declared after texts, so the list exists before a message can arrive and outlives the hook.
    orlend::utils::ScopedHook<orlend::render::IMessageBoxHook*> installed_{
        orlend::render::SetMessageBoxHook, this};
};

// A test window as the view's window.
class TestWindowHost : public orlend::render::IGLViewWindow
{
public:
    explicit TestWindowHost(GlTestWindow& window) : window_(window) {}
    HWND GetWindowHandle() override { return window_.window(); }
    unsigned long GetNativeWindow() override { return window_.xWindow(); }
    void GetClientSize(int& width, int& height) override
    {
        width = window_.width();
        height = window_.height();
    }

private:
    // Not owned: the window must outlive this host.
    GlTestWindow& window_;
};

class GLViewGlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetStore();
        TARVIO_REQUIRE_DISPLAY(window_.isOpen(), "needs an X display with GLX");
        orlend::render::StartEngine();
        // TearDown also runs when SetUp ended early for want of a display, and must not stop an
        // engine that was never started.
        started_ = true;
        // The driver database would change the context's settings from run to run.
        Vor::Core::ArkCore->getRegistry()->setValue(4, "ignoreDriverDatabase", true);
        view_.SetWindowHost(&host_);
    }
    void TearDown() override
    {
        // Some tests have already destroyed the view, so this call has to be harmless the second
        // time.
        view_.OnDestroy();
        view_.SetWindowHost(nullptr);
        wglMakeCurrent(nullptr, nullptr);
        if (started_)
        {
            orlend::render::StopEngine();
        }
        orlend::render::GLConfigUtils::ResetPixelFormatRequest();
        orlend::render::GLConfigUtils::GetActivePixelFormatRequest() = {};
        ResetStore();
    }
    static void ResetStore()
    {
        delete orlend::prefs::GetPreferencesRegistry();
        orlend::prefs::SetPreferencesWriteThrough(true);
        orlend::prefs::ResetPreferencesForTesting();
        TarvioRegistryForget();
    }
    static orlend::prefs::IPreferences& Store() { return *orlend::prefs::GetPreferences(); }

    // The view's set-up, which must succeed.
    void SetUpView()
    {
        // ASSERT_TRUE leaves only this function, not the test that called it, so a test goes on
        // after a failed set-up, already marked as failed.
        view_.OnInitialUpdate();
        ASSERT_TRUE(view_.HasOpenGL())
            << "error " << view_.GetOpenGLError() << ": "
            << orlend::render::GetGLContextErrorText(view_.GetOpenGLError());
    }

    // Members are destroyed in reverse order: the view goes before the host, the host before the
    // window it refers to, and the temporary home last.
    tarvio::testing::ScopedTempHome home_;
    RecordedMessageBoxes boxes_;
    GlTestWindow window_{64, 64};
    TestWindowHost host_{window_};
    orlend::render::CBaseGLView view_;
    bool started_ = false;
};

} // namespace render_tests
