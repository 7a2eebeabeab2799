/*
 * Checks how the language follows from the locale variables, an override and the language data on
 * disk, and how it steers the search for catalogs and support files. The fixture gives each test a
 * temporary home, clears the locale variables and drops the shared language record, so a test sets
 * LANG before it first asks for the settings. The LocalizedString tests run without the fixture on
 * the process-wide string table and abbreviations, and put back what they change themselves.
 */
#include "foundation/LanguageSettings.h"

#include "foundation/FileUtils.h"
#include "foundation/LocalizedString.h"
#include "foundation/SupportFiles.h"
#include "foundation/UnitAbbreviations.h"
#include "tests/foundation/TableTest.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

using namespace orlend::utils;

namespace foundation_tests
{

namespace fs = std::filesystem;

// A private home with LANG as the only locale variable; the language record is made anew
// in every test and the locale variables are put back afterwards.
class LanguageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : kLocaleVariables)
        {
            const char* value = std::getenv(name);
            // The value is copied because the text getenv points to may not outlive the unsetenv
            // below. An unset variable is kept apart from an empty one, so that TearDown can
            // restore either.
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        FreeLanguageSettings();
    }
    void TearDown() override
    {
        // Drops the record made under this test's LANG, so that a later test does not inherit its
        // language.
        FreeLanguageSettings();
        // m_saved was filled in the order of kLocaleVariables, so one index serves both.
        for (size_t i = 0; i < m_saved.size(); ++i)
        {
            if (m_saved[i])
            {
                setenv(kLocaleVariables[i], m_saved[i]->c_str(), 1);
            }
            else
            {
                unsetenv(kLocaleVariables[i]);
            }
        }
    }

    // The per-user and all-users product data folders of this home.
    fs::path UserData() const
    {
        return fs::path(m_home.Home()) / ".config" / "Tarvio" / "Tarvio 2016";
    }
    fs::path CommonData() const
    {
        return fs::path(m_home.Home()) / ".local" / "share" / "Tarvio" / "Tarvio 2016";
    }
    // Creates the missing parent folders too. The content is a placeholder, as the tests look at
    // which path is found.
    static void Touch(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "KEY=value\n";
    }
    static orlend_ustring Wide(const fs::path& path) { return orlend_ustring(path.string()); }

    // LC_ALL overrides LC_MESSAGES, which overrides LANG, so the first two must be unset for a
    // test's LANG to count.
    static constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> m_saved;
    // Lives from before SetUp until after TearDown, so the home is still there while the language
    // record is freed.
    tarvio::testing::ScopedTempHome m_home;
};

struct LangRow
{
    const char* name;
    const char* lang;
    const char* language;
};

// The region decides for English, Chinese and Portuguese: en_AU gives en-GB and zh_HK gives zh-TW,
// while fr_CA is plain fr. Some languages answer to another code, such as he to iw and fil to tl,
// and whatever has no match ends at en-US.
const LangRow kLangRows[] = {
    {"French", "fr_FR.UTF-8", "fr"},
    {"FrenchCanada", "fr_CA.UTF-8", "fr"},
    {"German", "de_DE.UTF-8", "de"},
    {"EnglishUs", "en_US.UTF-8", "en-US"},
    {"EnglishAustralia", "en_AU.UTF-8", "en-GB"},
    {"EnglishUk", "en_GB.UTF-8", "en-GB"},
    {"ChineseSingapore", "zh_SG.UTF-8", "zh-CN"},
    {"ChinaMainland", "zh_CN.UTF-8", "zh-CN"},
    {"ChineseHongKong", "zh_HK.UTF-8", "zh-TW"},
    {"ChineseTaiwan", "zh_TW.UTF-8", "zh-TW"},
    {"PortugueseBrazil", "pt_BR.UTF-8", "pt-BR"},
    {"PortuguesePortugal", "pt_PT.UTF-8", "pt-PT"},
    {"SerbianGivesCroatian", "sr_RS.UTF-8", "hr"},
    {"Hebrew", "he_IL.UTF-8", "iw"},
    {"Norwegian", "nb_NO.UTF-8", "no"},
    {"Filipino", "fil_PH", "tl"},
    {"OutsideTheTable", "eu_ES.UTF-8", "en-US"},
    {"UnknownLanguage", "xx_YY", "en-US"},
    {"CLocale", "C", "en-US"},
};

// Takes WithParamInterface and not TestWithParam, because LanguageTest already brings in
// testing::Test and a second copy of that base would be ambiguous.
class LanguageFromLang : public LanguageTest, public testing::WithParamInterface<LangRow>
{
};

TEST_P(LanguageFromLang, DetectsTheSystemLanguage)
{
    setenv("LANG", GetParam().lang, 1);
    EXPECT_EQ(GetLanguageSettings().GetSystemLanguage(), orlend_ustring(GetParam().language));
    EXPECT_EQ(GetLanguageSettings().GetDefaultLanguage(), u"en-US");
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageFromLang, testing::ValuesIn(kLangRows), RowName());

TEST_F(LanguageTest, WithoutLanguageDataTheDefaultIsUsed)
{
    setenv("LANG", "fil_PH", 1);
    LanguageSettings& settings = GetLanguageSettings();
    EXPECT_EQ(settings.GetSystemLanguage(), u"tl");
    // The system language is still recognised as tl, but without data for it the language in use
    // falls back to the default.
    EXPECT_EQ(settings.GetLanguage(), u"en-US");
    EXPECT_EQ(settings.GetWebCulture(), u"en");
}

TEST_F(LanguageTest, LanguageDataInItsFolderResolvesTheLanguage)
{
    setenv("LANG", "fil_PH", 1);
    // One data file in the language's own folder, here the all-users one, is enough to turn the
    // en-US of the test above into tl.
    Touch(CommonData() / "resources" / "tl" / "i18n.dat");
    EXPECT_EQ(GetLanguageSettings().GetLanguage(), u"tl");
    EXPECT_EQ(GetLanguageSettings().GetWebCulture(), u"tl");
}

// A data file outside the language's own folder says nothing about the language.
TEST_F(LanguageTest, LanguageDataElsewhereDoesNotCount)
{
    setenv("LANG", "fil_PH", 1);
    Touch(UserData() / "i18n.dat");
    Touch(UserData() / "resources" / "i18n.dat");
    // The name and place are right here, but a folder must not pass for the data file.
    fs::create_directories(UserData() / "resources" / "tl" / "i18n.dat"); // a folder
    fs::create_directories(CommonData() / "resources" / "tl");
    EXPECT_EQ(GetLanguageSettings().GetLanguage(), u"en-US");
}

TEST_F(LanguageTest, SearchingMakesNoFolders)
{
    setenv("LANG", "fr_FR.UTF-8", 1);
    GetLanguageSettings();
    EXPECT_TRUE(FindSupportFile(u"missing.dat", u"sub").empty());
    EXPECT_TRUE(GetResourceLibraryPath(u"TestPart").empty());
    orlend_ustring path;
    EXPECT_FALSE(GetUserDataSubfolder(u"Classifications", path));
    EXPECT_FALSE(GetCommonDataSubfolder(u"Classifications", path));
    // Looking at the topmost folders also catches an empty product folder that one of the searches
    // above might have left.
    EXPECT_FALSE(fs::exists(fs::path(m_home.Home()) / ".config"));
    EXPECT_FALSE(fs::exists(fs::path(m_home.Home()) / ".local"));
}

TEST_F(LanguageTest, OverrideWins)
{
    setenv("LANG", "fr_FR.UTF-8", 1);
    LanguageSettings& settings = GetLanguageSettings();
    // No German data exists in this home, so an override is taken as given, unlike a detected
    // language.
    settings.SetOverrideLanguage(u"de");
    EXPECT_EQ(settings.GetLanguage(), u"de");
    EXPECT_EQ(settings.GetWebCulture(), u"de");
    settings.SetOverrideLanguage(u"en-GB");
    EXPECT_EQ(settings.GetWebCulture(), u"en");
    // Both English variants shorten to "en", while pt-BR keeps its region.
    EXPECT_EQ(GetWebCultureOf(u"en-US"), u"en");
    EXPECT_EQ(GetWebCultureOf(u"pt-BR"), u"pt-BR");
}

TEST_F(LanguageTest, ResourceCatalogFallsBackToEnglish)
{
    GetLanguageSettings().SetOverrideLanguage(u"fr");
    // The search adds "Rc.mo" to the part's name, so TestPart stands for the file TestPartRc.mo.
    EXPECT_TRUE(GetResourceLibraryPath(u"TestPart").empty());

    const fs::path english = UserData() / "resources" / "en-US" / "TestPartRc.mo";
    Touch(english);
    EXPECT_EQ(GetResourceLibraryPath(u"TestPart"), Wide(english));

    // The English catalog lies in the per-user folder and the French one in the all-users folder,
    // so this shows that the language weighs more than the place.
    const fs::path french = CommonData() / "resources" / "fr" / "TestPartRc.mo";
    Touch(french);
    EXPECT_EQ(GetResourceLibraryPath(u"TestPart"), Wide(french));
    EXPECT_EQ(GetLocalizedResourcePath(u"TestPartRc.mo"), Wide(french));
}

TEST_F(LanguageTest, SupportFileSearchOrder)
{
    Touch(UserData() / "both.dat");
    Touch(CommonData() / "both.dat");
    // With the same name in both places, the per-user file wins.
    EXPECT_EQ(FindSupportFile(u"both.dat", u""), Wide(UserData() / "both.dat"));

    // The plain name comes before the name in the subfolder, place by place.
    Touch(CommonData() / "sub" / "nested.dat");
    EXPECT_EQ(FindSupportFile(u"nested.dat", u"sub"), Wide(CommonData() / "sub" / "nested.dat"));
    EXPECT_TRUE(FindSupportFile(u"nested.dat", u"").empty());

    // The program folder and its parent are searched too: the test program finds itself
    // and the folder it lies in.
    const orlend_ustring program = GetProgramFolder();
    ASSERT_FALSE(program.empty());
    // On Linux /proc/self/exe links to the running executable, which gives the expected folder
    // independently of GetProgramFolder.
    EXPECT_EQ(orlend_ustring(fs::read_symlink("/proc/self/exe").parent_path().string()), program);
    const std::string self = fs::read_symlink("/proc/self/exe").filename().string();
    EXPECT_EQ(FindSupportFile(orlend_ustring(self), u""), program + u"/" + orlend_ustring(self));
    const std::string folderName = fs::path(program.ToUtf8()).filename().string();
    // The folder's own name can be found only from its parent, and the hit is a folder, so the
    // search accepts more than plain files.
    EXPECT_EQ(FindSupportFile(orlend_ustring(folderName), u""), program);

    orlend_ustring path;
    EXPECT_FALSE(GetProgramSubfolder(u"no such folder", path));
    fs::create_directories(UserData() / "Classifications");
    EXPECT_TRUE(GetUserDataSubfolder(u"Classifications", path));
    EXPECT_EQ(path, Wide(UserData() / "Classifications"));
}

TEST(LocalizedString, GivesItsInputBack)
{
    EXPECT_EQ(GetLocalizedString("Unexpected file format."), u"Unexpected file format.");
    // The literal is split because "e" is a hex digit and would otherwise extend the \x9f escape.
    EXPECT_EQ(GetLocalizedString("Gr\xc3\xb6\xc3\x9f"
                                 "e"),
              u"Gr\u00f6\u00dfe");
    // Not UTF-8: each byte is its own unit.
    EXPECT_EQ(GetLocalizedString("\xff\xfe"), u"\u00ff\u00fe");
    EXPECT_EQ(GetLocalizedString(nullptr), u"");
    EXPECT_EQ(GetLocalizedStringOr("Abreviation for inch", "in"), u"in");
    orlend_ustring text;
    // A failed lookup still fills the output with its input, so a caller can use the text either
    // way.
    EXPECT_FALSE(LookupLocalizedString("mm", text));
    EXPECT_EQ(text, u"mm");
}

TEST(LocalizedString, UsesTheTableWhenItHasEntries)
{
    LanguageStringTable& table = GetLanguageStringTable();
    table[u"Abreviation for inch"] = u"po";
    orlend_ustring text;
    EXPECT_TRUE(LookupLocalizedString("Abreviation for inch", text));
    EXPECT_EQ(text, u"po");
    // A table entry wins over the alternative text, which counts only when the key is missing.
    EXPECT_EQ(GetLocalizedStringOr("Abreviation for inch", "in"), u"po");
    EXPECT_EQ(GetLocalizedString("Abreviation for feet"), u"Abreviation for feet");
    // The table outlives the test, and other tests expect it empty. The checks above do not stop
    // the test when they fail, so this line is still reached.
    table.clear();
}

TEST(LocalizedString, LoadsTheUnitAbbreviations)
{
    EXPECT_EQ(InchAbbreviation, u"Inches");
    EXPECT_EQ(MeterAbbreviation, u"Meters");
    LoadUnitAbbreviations();
    EXPECT_EQ(InchAbbreviation, u"in");
    EXPECT_EQ(FootAbbreviation, u"ft");
    EXPECT_EQ(MillimeterAbbreviation, u"mm");
    EXPECT_EQ(CentimeterAbbreviation, u"cm");
    EXPECT_EQ(MeterAbbreviation, u"m");
    // Puts the starting values back, since the first checks of this test would otherwise fail when
    // it is repeated in one process.
    InchAbbreviation = u"Inches";
    FootAbbreviation = u"Feet";
    MillimeterAbbreviation = u"Millimeters";
    CentimeterAbbreviation = u"Centimeters";
    MeterAbbreviation = u"Meters";
}

} // namespace foundation_tests
