#pragma once

// A fresh registry and a fresh preferences store for each test: the store's cache would
// otherwise carry values from one test into the next when the tests share a process.

#include "foundation/PreferenceServices.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "platform/win32/RegistryTesting.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

namespace foundation_tests
{

class PreferencesStoreTest : public testing::Test
{
protected:
    PreferencesStoreTest() { Reset(); }
    ~PreferencesStoreTest() override { Reset(); }

    static void Reset()
    {
        delete orlend::prefs::GetPreferencesRegistry();
        orlend::prefs::SetPreferencesWriteThrough(true);
        orlend::prefs::ResetPreferencesForTesting();
        orlend::prefs::InstallComponentHighlightService({});
        orlend::prefs::InstallTextureSizeService({});
        orlend::prefs::InstallLanguageDataService({});
        TarvioRegistryForget();
    }

    static orlend::prefs::PreferencesRegistry& Store()
    {
        return *orlend::prefs::GetPreferencesRegistry();
    }

    static orlend::utils::orlend_ustring Root() { return Store().GetRoot(); }

    tarvio::testing::ScopedTempHome m_home;
};

} // namespace foundation_tests
