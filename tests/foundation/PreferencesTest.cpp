/*
 * Checks the settings that Preferences holds for the whole process, and how they move to and from
 * the store. Loading tests plant values through Store(), call a load function and look at the
 * getters; saving tests change settings and look at the registry with Read calls, which do not use
 * the cache. A few settings belong to other owners, reached through installed services that the
 * tests replace with small fakes. The fixture's Reset puts the settings, the services and the
 * store back between tests.
 */
#include "foundation/Preferences.h"

#include "foundation/RegistryAccess.h"
#include "foundation/SceneGraphSuspender.h"
#include "tests/foundation/PreferencesStoreFixture.h"
#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace orlend::prefs;
using orlend::utils::orlend_ustring;

namespace foundation_tests
{

namespace
{

// Rows print as their names (the operator lives in the enclosing namespace).
using foundation_tests::operator<<;

const orlend_ustring kSection = u"Preferences";

// Shows that reading settings leaves no hive file behind.
bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The texture-size owner's rules: -1, 0 and powers of two from 2 up are kept.
struct FakeTextureSizes
{
    // Both fields start at -1, a value that both setters also accept.
    int maxTextureSize = -1;
    int roundDownIfAbove = -1;

    // The lambdas capture this, so the object must stay alive for as long as the service may be
    // called; Reset later installs an empty service in its place.
    void Install()
    {
        InstallTextureSizeService({
            [this](int value)
            {
                // For a power of two, value & (value - 1) clears its only set bit: 512 & 511 is 0,
                // whereas 300 & 299 is 296 and is refused. The value >= 2 test keeps out 1, which
                // would pass the bit test.
                if (value == -1 || value == 0 || (value >= 2 && (value & (value - 1)) == 0))
                {
                    maxTextureSize = value;
                }
            },
            [this] { return maxTextureSize; },
            [this](int value)
            {
                if (value >= -1)
                {
                    roundDownIfAbove = value;
                }
                // Returns the argument whether or not it was kept.
                return value;
            },
        });
    }
};

TEST_F(PreferencesStoreTest, SettingsHoldTheirDefaultsWithoutTouchingTheRegistry)
{
    EXPECT_EQ(Preferences::GetMaxUndo(), 100);
    EXPECT_EQ(Preferences::GetItemBufferMaxSize(), 800);
    EXPECT_EQ(Preferences::GetHLRItemBufferMaxSize(), 8192);
    EXPECT_DOUBLE_EQ(Preferences::GetMaxDrawTime(), 0.1667);
    EXPECT_EQ(Preferences::GetRequiredToolLOD(), 3);
    EXPECT_EQ(Preferences::GetRequiredCameraLOD(), 1);
    // This flag and the inference tips start out opposite to what LoadAll gives for an empty
    // store, so a getter called before loading answers differently from one called after it.
    EXPECT_TRUE(Preferences::GetValidityCheckOff());
    EXPECT_FALSE(Preferences::GetShowInferenceTips());
    EXPECT_EQ(Preferences::GetUseFastFeedback(), 1);
    EXPECT_EQ(Preferences::GetScriptMode(), 2);
    EXPECT_EQ(Preferences::GetDefaultCity(), u"Denver (CO)");
    EXPECT_DOUBLE_EQ(Preferences::GetDefaultLongitude(), -104.990);
    EXPECT_FALSE(FileExists(m_home.UserHive()));
}

// Each call of SetScriptMode in turn, with whether it wrote and what it left.
struct ScriptModeStep
{
    // The steps build on each other: writes tells whether the key must exist after the call, and
    // stored is also the value from which the next step starts.
    int32_t value;
    bool writes;
    int32_t stored;
};

TEST_F(PreferencesStoreTest, ScriptModeWritesOnlyAChangedValueInRange)
{
    // The mode starts at 2. Setting 0 is a change and is written; 7 is out of range and becomes 2,
    // which differs from 0 and so is written too. Then 2, -3 and 9 all come to 2 again and write
    // nothing, until 1 changes the mode.
    const ScriptModeStep steps[] = {
        {0, true, 0}, {7, true, 2}, {2, false, 2}, {-3, false, 2}, {9, false, 2}, {1, true, 1},
    };
    for (const ScriptModeStep& step : steps)
    {
        // With the key removed first, its presence afterwards can only come from this call. The
        // mode held by Preferences is not affected by the deletion.
        Store().DeleteKey(kSection, u"ScriptMode");
        Preferences::SetScriptMode(step.value);
        EXPECT_EQ(Store().KeyExists(kSection, u"ScriptMode"), step.writes) << step.value;
        EXPECT_EQ(Preferences::GetScriptMode(), step.stored) << step.value;
        if (step.writes)
        {
            // The default -1 is outside the range, so it cannot be mistaken for a stored mode.
            EXPECT_EQ(Store().ReadInt(kSection, u"ScriptMode", -1), step.stored) << step.value;
        }
    }
}

TEST_F(PreferencesStoreTest, MaxGLSizeWritesWhatTheOwnerKeeps)
{
    FakeTextureSizes textures;
    textures.Install();
    Preferences::SetMaxGLSize(512);
    EXPECT_EQ(Preferences::GetMaxGLSize(), 512);
    EXPECT_EQ(Store().ReadInt(u"Textures", u"MaxGLSize", 0), 512);
    // The owner refuses 300 and keeps 512, so 512 is what must be in the registry, not the
    // argument.
    Preferences::SetMaxGLSize(300);
    EXPECT_EQ(Preferences::GetMaxGLSize(), 512);
    EXPECT_EQ(Store().ReadInt(u"Textures", u"MaxGLSize", 0), 512);
}

// Both steps are functions because they must run inside the test: store before the reset, holds
// after loading.
struct LoadCase
{
    const char* name;
    std::function<void(PreferencesBase&)> store; // what the registry holds before loading
    std::function<bool()> holds;                 // what the settings say afterwards
};

class LoadAll : public PreferencesStoreTest, public testing::WithParamInterface<LoadCase>
{
};

TEST_P(LoadAll, ReadsTheStore)
{
    // Write-through is on, so the values land in the hive under m_home. Reset does not touch that
    // folder, and they outlive the cache.
    GetParam().store(Store());
    Reset(); // a new run: nothing cached
    Preferences::LoadAll();
    EXPECT_TRUE(GetParam().holds());
}

// The rows call this from inside their lambdas, so the folder is worked out while the test runs
// and not when the table is initialised.
orlend_ustring Home()
{
    return Preferences::GetDefaultBrowserHome();
}

// Rows with an empty store function check what loading gives when nothing is stored. A browser
// home loses a final index.tvl or index.ovd, so /srv/lib/index.tvl becomes /srv/lib/, while
// start.html stays. Loading is laxer than setting for the script mode: a stored 7 loads as 7,
// though SetScriptMode would turn it into 2.
const LoadCase kLoadCases[] = {
    {"FaceShadowsMethodOutOfRangeBecomesZero",
     [](PreferencesBase& s) { s.SetInt(kSection, u"FaceShadowsDrawingMethod", 5); },
     [] { return Preferences::GetFaceShadowsDrawingMethod() == 0; }},
    {"FaceShadowsMethodNegativeBecomesZero",
     [](PreferencesBase& s) { s.SetInt(kSection, u"FaceShadowsDrawingMethod", -1); },
     [] { return Preferences::GetFaceShadowsDrawingMethod() == 0; }},
    {"FaceShadowsMethodThreeIsKept",
     [](PreferencesBase& s) { s.SetInt(kSection, u"FaceShadowsDrawingMethod", 3); },
     [] { return Preferences::GetFaceShadowsDrawingMethod() == 3; }},
    {"EmptyBrowserHomeIsTheComponentsFolder",
     [](PreferencesBase& s) { s.SetString(kSection, u"BrowserHome", u""); },
     [] { return Preferences::GetBrowserHome() == Home(); }},
    {"MissingBrowserHomeIsTheComponentsFolder", [](PreferencesBase&) {},
     [] { return Preferences::GetBrowserHome() == Home(); }},
    {"BrowserHomeOfTheOldStartPageIsTheFolder",
     [](PreferencesBase& s) { s.SetString(kSection, u"BrowserHome", Home() + u"Lib.html"); },
     [] { return Preferences::GetBrowserHome() == Home(); }},
    {"BrowserHomeLosesIndexTvl",
     [](PreferencesBase& s) { s.SetString(kSection, u"BrowserHome", u"/srv/lib/index.tvl"); },
     [] { return Preferences::GetBrowserHome() == u"/srv/lib/"; }},
    {"BrowserHomeLosesIndexOvd",
     [](PreferencesBase& s) { s.SetString(kSection, u"BrowserHome", u"/srv/lib/index.ovd"); },
     [] { return Preferences::GetBrowserHome() == u"/srv/lib/"; }},
    {"OtherBrowserHomeIsKept",
     [](PreferencesBase& s) { s.SetString(kSection, u"BrowserHome", u"/srv/lib/start.html"); },
     [] { return Preferences::GetBrowserHome() == u"/srv/lib/start.html"; }},
    {"DisabledValidityChecksTurnTheFlagOn",
     [](PreferencesBase& s) { s.SetBool(kSection, u"EnableCheckValidity", false); },
     [] { return !Preferences::GetEnableCheckValidity() && Preferences::GetValidityCheckOff(); }},
    {"EnabledValidityChecksTurnTheFlagOff", [](PreferencesBase&) {},
     [] { return Preferences::GetEnableCheckValidity() && !Preferences::GetValidityCheckOff(); }},
    {"InferenceTipsAreOnWithoutAStoredValue", [](PreferencesBase&) {},
     [] { return Preferences::GetShowInferenceTips(); }},
    {"InferenceTipsStoredOff",
     [](PreferencesBase& s) { s.SetBool(kSection, u"ShowInferenceTips", false); },
     [] { return !Preferences::GetShowInferenceTips(); }},
    {"LevelOfDetailFromItsSection",
     [](PreferencesBase& s)
     {
         // Both values differ from the initial 0.1667 and 3, so settings left unloaded would fail
         // the row. The exact comparison with 0.05 works because the registry text keeps every
         // digit.
         s.SetDouble(u"LODPreferences", u"MaxDrawTime", 0.05);
         s.SetInt(u"LODPreferences", u"RequiredToolLOD", 7);
     },
     []
     { return Preferences::GetMaxDrawTime() == 0.05 && Preferences::GetRequiredToolLOD() == 7; }},
    {"FastFeedbackUnderItsVersionedKey",
     [](PreferencesBase& s) { s.SetInt(kSection, u"UseFastFeedback16", 0); },
     [] { return Preferences::GetUseFastFeedback() == 0; }},
    {"ScriptModeIsLoadedWithoutARangeCheck",
     [](PreferencesBase& s) { s.SetInt(kSection, u"ScriptMode", 7); },
     [] { return Preferences::GetScriptMode() == 7; }},
    {"ExportInitialDirectoryIsNeverLoaded",
     [](PreferencesBase& s) { s.SetString(kSection, u"ExportInitialDirectory", u"/tmp"); },
     [] { return Preferences::GetExportInitialDirectory().empty(); }},
};

INSTANTIATE_TEST_SUITE_P(, LoadAll, testing::ValuesIn(kLoadCases), RowName());

TEST_F(PreferencesStoreTest, LoadingHandsHeldSettingsToTheirOwners)
{
    FakeTextureSizes textures;
    // Starts away from -1 so that the check below proves loading really called the owner.
    textures.maxTextureSize = 1024;
    textures.Install();
    bool highlight = false;
    // The assignment is also the return value, so the service reports back the state it has just
    // taken.
    InstallComponentHighlightService({[&](bool value) { return highlight = value; }});
    Store().SetInt(u"Textures", u"RoundDownIfAbove", 256);
    Preferences::LoadAll();
    EXPECT_TRUE(highlight);                    // read with default true
    EXPECT_EQ(textures.maxTextureSize, -1);    // read with default -1
    EXPECT_EQ(textures.roundDownIfAbove, 256); // the stored value
    // This setter does two things at once: it calls the owner and writes the key.
    Preferences::SetUseNewComponentHighlight(false);
    EXPECT_FALSE(highlight);
    EXPECT_FALSE(Store().ReadBool(kSection, u"UseNewComponentHighlight", true));
}

TEST_F(PreferencesStoreTest, FileSettingsNeedThePreferencesSection)
{
    // The section exists elsewhere in the tree only: nothing is read, nothing is made.
    Store().SetBool(u"Other", u"AutoSave", false);
    // This also creates the root. From then on an ordinary Get would create a missing section, so
    // the absence of the section below shows that the loaders stop before reading anything.
    Preferences::LoadFileSettings();
    Preferences::LoadDrawingSettings();
    EXPECT_TRUE(Preferences::GetAutoSave());
    EXPECT_FALSE(Store().SectionExists(kSection));

    // Creates the section, so the case without it had to be tested first.
    Store().SetBool(kSection, u"AutoSave", false);
    Store().SetInt(kSection, u"ClickStyle", 1);
    Store().SetInt(kSection, u"ScriptMode", 0);
    Preferences::LoadFileSettings();
    Preferences::LoadDrawingSettings();
    EXPECT_FALSE(Preferences::GetAutoSave());
    EXPECT_EQ(Preferences::GetClickStyle(), 1);
    EXPECT_EQ(Preferences::GetScriptMode(), 0);
}

TEST_F(PreferencesStoreTest, SavingWritesTheSettings)
{
    Preferences::LoadAll(); // the browser home becomes the components folder
    ASSERT_EQ(Preferences::GetBrowserHome(), Home());
    // A plain setter: the 25 reaches the registry only through SaveAll.
    Preferences::SetMaxUndo(25);
    Preferences::SetNewModelCount(3);
    // 3 plus one gives the 4 expected in the registry.
    Preferences::IncrementNewModelCount();
    Preferences::SaveAll();
    EXPECT_EQ(Store().ReadInt(kSection, u"MaxUndo", 0), 25);
    EXPECT_EQ(Store().ReadInt(kSection, u"NewModelCount", 0), 4);
    // The default browser home is saved as the empty text, which loads as that folder.
    EXPECT_EQ(Store().ReadString(kSection, u"BrowserHome", u"none"), u"");

    // Changed from its initial 1, and read below with default 1, so a 0 can only come from the
    // saved key.
    Preferences::SetUseFastFeedback(0);
    Preferences::SaveFastFeedback();
    EXPECT_EQ(Store().ReadInt(kSection, u"UseFastFeedback16", 1), 0);

    Preferences::SaveDrawingSettings();
    Preferences::SaveFileSettings();
    // The test never sets a click style or AutoSave. The read defaults 0 and false differ from the
    // expected values, so these show that unchanged settings are written too, unlike the script
    // mode.
    EXPECT_EQ(Store().ReadInt(kSection, u"ClickStyle", 0), 2);
    EXPECT_TRUE(Store().ReadBool(kSection, u"AutoSave", false));
    EXPECT_FALSE(Store().KeyExists(kSection, u"ScriptMode")); // unchanged, so not written
}

TEST_F(PreferencesStoreTest, WritingSettersWriteTheirKeyAndPlainOnesDoNot)
{
    Preferences::SetJpgExportQuality(80);
    Preferences::SetGfxUseAccelerationOnScreen(false);
    Preferences::SetExportInitialDirectory(u"/home/ann/export");
    Preferences::SetRequiredCameraLOD(2);
    Preferences::SetMaxUndo(10);
    Preferences::SetGfxUseSceneGraphOnScreen(false);
    // Each read default differs from the value that was set, so a setter that wrote nothing would
    // be noticed.
    EXPECT_EQ(Store().ReadInt(kSection, u"JpgExportQuality", 0), 80);
    EXPECT_FALSE(Store().ReadBool(kSection, u"GfxUseAccelerationOnScreen", true));
    EXPECT_EQ(Store().ReadString(kSection, u"ExportInitialDirectory", u""), u"/home/ann/export");
    EXPECT_EQ(Store().ReadInt(u"LODPreferences", u"RequiredCameraLOD", 0), 2);
    EXPECT_FALSE(Store().KeyExists(kSection, u"MaxUndo"));
    EXPECT_FALSE(Store().KeyExists(kSection, u"GfxUseSceneGraphOnScreen"));
    // The plain setter still took effect in memory, although no key was written.
    EXPECT_EQ(Preferences::GetMaxUndo(), 10);
    // In both calls the result matches the flag read next: true after disabling the checks, false
    // after enabling them.
    EXPECT_TRUE(Preferences::SetEnableCheckValidity(false));
    EXPECT_TRUE(Preferences::GetValidityCheckOff());
    EXPECT_FALSE(Preferences::SetEnableCheckValidity(true));
    EXPECT_FALSE(Preferences::GetValidityCheckOff());
}

TEST_F(PreferencesStoreTest, LocationDefaultsComeFromTheLanguageData)
{
    // Each lookup knows a single key and returns the fallback for the rest, so the longitude and
    // time zone must keep their initial values.
    InstallLanguageDataService({
        [](const orlend_ustring& key, double fallback)
        { return key == u"DEFAULT_LATITUDE" ? 47.37 : fallback; },
        [](const orlend_ustring& key, const orlend_ustring& fallback)
        { return key == u"DEFAULT_CITY" ? orlend_ustring(u"Z\u00fcrich") : fallback; },
    });
    Preferences::LoadLocationDefaults();
    EXPECT_EQ(Preferences::GetDefaultCity(), u"Z\u00fcrich");
    EXPECT_EQ(Preferences::GetDefaultCountry(), u"USA"); // an empty text keeps the country
    EXPECT_DOUBLE_EQ(Preferences::GetDefaultLatitude(), 47.37);
    EXPECT_DOUBLE_EQ(Preferences::GetDefaultLongitude(), -104.990);
    EXPECT_DOUBLE_EQ(Preferences::GetDefaultTimeZoneOffset(), -7.0);
}

TEST_F(PreferencesStoreTest, SceneGraphSuspenderRestoresWhatWasOn)
{
    // One flag on and one off before suspending lets the test tell restoring from simply switching
    // both on.
    Preferences::SetGfxUseSceneGraphOffScreen(false);
    {
        // The first argument stands for on-screen use, the second for off-screen use.
        SceneGraphSuspender suspender(true, true);
        EXPECT_FALSE(Preferences::GetGfxUseSceneGraphOnScreen());
        EXPECT_FALSE(Preferences::GetGfxUseSceneGraphOffScreen());
        suspender.Restore();
        EXPECT_TRUE(Preferences::GetGfxUseSceneGraphOnScreen());
        EXPECT_FALSE(Preferences::GetGfxUseSceneGraphOffScreen()); // was off before
        // Switched off after Restore, so that a second restore at the end of the scope would show.
        Preferences::SetGfxUseSceneGraphOnScreen(false);
    }
    // Restored once already: the end of the scope changes nothing more.
    EXPECT_FALSE(Preferences::GetGfxUseSceneGraphOnScreen());
    {
        SceneGraphSuspender suspender(false, true);
        // Off-screen use was off when the suspender was made, so it has nothing to restore and
        // must leave this change alone.
        Preferences::SetGfxUseSceneGraphOffScreen(true);
    }
    EXPECT_TRUE(Preferences::GetGfxUseSceneGraphOffScreen());
    Preferences::SetGfxUseSceneGraphOnScreen(true);
    {
        // No Restore call this time: the destructor alone has to switch on-screen use back on.
        SceneGraphSuspender suspender(true, false);
        EXPECT_FALSE(Preferences::GetGfxUseSceneGraphOnScreen());
    }
    EXPECT_TRUE(Preferences::GetGfxUseSceneGraphOnScreen());
}

} // namespace

} // namespace foundation_tests
