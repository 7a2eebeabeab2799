/*
 * Puts process-wide state back to a known start on both sides of a test, since the preferences,
 * the pixel format requests and the log observer outlive a test object. The constructor resets the
 * store before it installs the driver and hooks the log; the destructor unhooks the log and clears
 * the requests before it resets the store again. Lines reach the tests through Record, which
 * appends to the list that Logged and AllLines read.
 */
#pragma once

// Fixture of the GL configuration tests: a private registry and a fresh preferences store,
// the fake driver installed, the process-wide requests at their defaults, and the GL log's
// lines collected.

#include "foundation/PreferenceServices.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "platform/win32/RegistryTesting.h"
#include "render/GLConfigUtils.h"
#include "tests/render/FakeWgl.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace render_tests
{

class GLConfigTest : public testing::Test
{
protected:
    GLConfigTest()
    {
        ResetStore();
        fake_.Install();
        Lines().clear();
        orlend::render::GLConfigUtils::SetGLConfigLogObserver(&Record);
        orlend::render::GLConfigUtils::ResetPixelFormatRequest();
        orlend::render::GLConfigUtils::GetActivePixelFormatRequest() = {};
    }
    ~GLConfigTest() override
    {
        orlend::render::GLConfigUtils::SetGLConfigLogObserver(nullptr);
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

    static std::vector<std::string>& Lines()
    {
        // Static because Record is passed as a plain function pointer and has no fixture object.
        // It survives between tests, hence the clear in the constructor.
        static std::vector<std::string> lines;
        return lines;
    }
    static void Record(const char* line) { Lines().push_back(line); }
    // Compares whole lines, so the expected text must include the trailing newline.
    static bool Logged(const std::string& line)
    {
        for (const std::string& logged : Lines())
        {
            if (logged == line)
            {
                return true;
            }
        }
        return false;
    }
    static std::string AllLines()
    {
        std::string all;
        for (const std::string& line : Lines())
        {
            all += line;
        }
        return all;
    }

    // Declared before fake_, so it is built first and destroyed last.
    tarvio::testing::ScopedTempHome home_;
    FakeWgl fake_;
};

} // namespace render_tests
