#pragma once

// Fixture of the tests that draw with raw GL in a real window's context on the test display:
// a private registry and a fresh preferences store, a temporary home, a test window of the
// given size with a current context of the active pixel format, and on exit the process-wide
// format requests at their defaults again.

#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "platform/win32/RegistryTesting.h"
#include "render/CClientDC.h"
#include "render/CGLWinBaseGLContext.h"
#include "render/GLConfigUtils.h"
#include "render/GLContextError.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <memory>

namespace render_tests
{

class WindowContextGlTest : public testing::Test
{
protected:
    explicit WindowContextGlTest(int width = 64, int height = 64) : window_(width, height) {}

    void SetUp() override
    {
        ResetStore();
        TARVIO_REQUIRE_DISPLAY(window_.isOpen(), "needs an X display with GLX");
        bool invalid = true;
        const int format =
            orlend::render::GLConfigUtils::GetActivePixelFormat(window_.dc(), invalid);
        ASSERT_GT(format, 0);
        int error = -1;
        context_ = orlend::render::CGLWinBaseGLContext::CreateForWindow(
            std::make_unique<orlend::render::CClientDC>(window_.window()), format, window_.width(),
            window_.height(), error);
        ASSERT_NE(context_, nullptr) << orlend::render::GetGLContextErrorText(error);
        ASSERT_TRUE(context_->MakeCurrent());
        glViewport(0, 0, window_.width(), window_.height());
    }
    void TearDown() override
    {
        context_.reset();
        wglMakeCurrent(nullptr, nullptr);
        orlend::render::GLConfigUtils::ResetPixelFormatRequest();
        orlend::render::GLConfigUtils::GetActivePixelFormatRequest() = {};
        ResetStore();
    }
    // The set-up went through: the display is there and the context is current.
    bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

    static void ResetStore()
    {
        delete orlend::prefs::GetPreferencesRegistry();
        orlend::prefs::SetPreferencesWriteThrough(true);
        orlend::prefs::ResetPreferencesForTesting();
        TarvioRegistryForget();
    }

    tarvio::testing::ScopedTempHome home_;
    GlTestWindow window_;
    std::unique_ptr<orlend::render::CGLWinBaseGLContext> context_;
};

} // namespace render_tests
