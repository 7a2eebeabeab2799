// The language catalog read as data: a catalog compiled by msgfmt from a .po file made here
// translates the interface texts until Free; damaged, oversized and misplaced catalogs are
// refused, and only plain language names reach a path.

#include "dialogs/ResourceLoader.h"

#include "foundation/LanguageSettings.h"
#include "foundation/LocalizedString.h"
#include "tests/dialogs/DialogsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace dialogstest
{
namespace
{

using orlend::utils::GetLocalizedString;
using orlend::utils::orlend_ustring;

// The entry with the empty msgid is the gettext header that names the charset. The literal is
// broken after \xA4 because a hex escape takes in every hex digit that follows, and the c of "che"
// is one. "Untranslated" has an empty msgstr, which is how a .po file marks a text without a
// translation.
constexpr const char* kCatalog = "msgid \"\"\n"
                                 "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                 "msgid \"Area\"\n"
                                 "msgstr \"Fl\xC3\xA4"
                                 "che\"\n\n"
                                 "msgid \"Invalid length entered.\"\n"
                                 "msgstr \"Ung\xC3\xBCltige L\xC3\xA4nge.\"\n\n"
                                 "msgid \"Untranslated\"\n"
                                 "msgstr \"\"\n";

class ResourceLoaderTest : public ::testing::Test
{
protected:
    // Compiles the .po text into a catalog file; its path.
    std::string Compile(const std::string& po)
    {
        const std::string source = home.PathTo("ViewerRc.po");
        const std::string target = home.PathTo("ViewerRc.mo");
        tarvio::testing::ScopedTempHome::WriteFile(source, po);
        // The quotes keep a path with spaces in one argument; a path holding a single quote would
        // break the command.
        const std::string command = "msgfmt -o '" + target + "' '" + source + "'";
        // Needs msgfmt on the search path. A failure is recorded but doesn't stop the test, so the
        // path comes back even when no catalog was written.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return target;
    }

    static std::string Utf8(const orlend_ustring& text) { return text.ToUtf8(); }

    tarvio::testing::ScopedTempHome home;
};

TEST_F(ResourceLoaderTest, CatalogTranslatesUntilFreed)
{
    const std::string path = Compile(kCatalog);
    ResourceLoader loader;
    ASSERT_TRUE(loader.Load(orlend_ustring(path)));
    EXPECT_TRUE(loader.IsLoaded());
    // The lookup doesn't go through the loader: Load changes what the global function returns, and
    // Free has to undo that so the English key comes back.
    EXPECT_EQ(Utf8(GetLocalizedString("Area")), "Fl\xC3\xA4"
                                                "che");
    EXPECT_EQ(Utf8(GetLocalizedString("Invalid length entered.")),
              "Ung\xC3\xBCltige L\xC3\xA4nge.");
    EXPECT_EQ(Utf8(GetLocalizedString("Untranslated")), "Untranslated");
    // The catalog stores its header under the empty msgid, so an unguarded lookup of an empty text
    // would return the Content-Type line.
    EXPECT_EQ(Utf8(GetLocalizedString("")), "");

    loader.Free();
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(Utf8(GetLocalizedString("Area")), "Area");
}

TEST_F(ResourceLoaderTest, DestroyingTheLoaderFreesItsTexts)
{
    const std::string path = Compile(kCatalog);
    {
        // The inner scope ends without a call to Free, so the destructor alone has to withdraw the
        // texts.
        ResourceLoader loader;
        ASSERT_TRUE(loader.Load(orlend_ustring(path)));
    }
    EXPECT_EQ(Utf8(GetLocalizedString("Area")), "Area");
}

struct BadCatalogRow
{
    std::string name;
    // Changes the good catalog's bytes.
    void (*damage)(std::string& bytes);
};

// Lets GoogleTest print a row by its name in failure messages instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const BadCatalogRow& row)
{
    return out << row.name;
}

// Overwrites four bytes, lowest byte first, so 0x10000000 is stored as 00 00 00 10. The caller
// must make sure that offset + 3 lies inside the buffer.
void PutWord(std::string& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
    }
}

class BadCatalogTable : public ResourceLoaderTest,
                        public ::testing::WithParamInterface<BadCatalogRow>
{
};

TEST_P(BadCatalogTable, IsRefusedAndLeavesTheEnglishTexts)
{
    std::string bytes = tarvio::testing::ScopedTempHome::ReadFile(Compile(kCatalog));
    // The header of a .mo file is seven 32-bit words, 28 bytes; the rows below patch words in it
    // and in the tables behind it.
    ASSERT_GT(bytes.size(), 28u);
    GetParam().damage(bytes);
    const std::string path = home.PathTo("damaged.mo");
    tarvio::testing::ScopedTempHome::WriteFile(path, bytes);

    ResourceLoader loader;
    EXPECT_FALSE(loader.Load(orlend_ustring(path)));
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(Utf8(GetLocalizedString("Area")), "Area");
}

// In the header the string count is at byte 8, the position of the table of original texts at 12
// and that of the translations at 16. Each table entry is a length followed by an offset. Each row
// spoils one such value or cuts the file, and the rest stays as msgfmt wrote it.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadCatalogTable,
    ::testing::Values(BadCatalogRow{"Truncated",
                                    [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
                      BadCatalogRow{"HeaderOnly", [](std::string& bytes) { bytes.resize(20); }},
                      BadCatalogRow{"WrongMagic", [](std::string& bytes) { bytes[0] = 'x'; }},
                      BadCatalogRow{"CountBeyondTheFile",
                                    [](std::string& bytes) { PutWord(bytes, 8, 0x10000000u); }},
                      BadCatalogRow{"TableOffsetBeyondTheFile",
                                    [](std::string& bytes) { PutWord(bytes, 12, 0xFFFFFFF0u); }},
                      BadCatalogRow{"StringOffsetBeyondTheFile",
                                    [](std::string& bytes)
                                    {
                                        // Puts the table position together from its bytes. The
                                        // cast to uint8_t matters: a signed char above 0x7F would
                                        // be sign-extended and set the higher bits of the word.
                                        uint32_t table = 0;
                                        for (int i = 0; i < 4; ++i)
                                        {
                                            table |= uint32_t(uint8_t(bytes[16 + i])) << (8 * i);
                                        }
                                        // The 4 skips the length of the first entry to reach its
                                        // offset.
                                        PutWord(bytes, table + 4, 0x7FFFFFFFu);
                                    }},
                      BadCatalogRow{"LengthWithoutTerminator",
                                    [](std::string& bytes)
                                    {
                                        uint32_t table = 0;
                                        for (int i = 0; i < 4; ++i)
                                        {
                                            table |= uint32_t(uint8_t(bytes[12 + i])) << (8 * i);
                                        }
                                        // A length equal to the whole file can't fit, because the
                                        // string starts behind the header and so would end past
                                        // the last byte.
                                        PutWord(bytes, table, uint32_t(bytes.size()));
                                    }}),
    [](const ::testing::TestParamInfo<BadCatalogRow>& param) { return param.param.name; });

TEST_F(ResourceLoaderTest, OversizedCatalogIsNotRead)
{
    // Starting from a catalog that is good in itself leaves the size as the only reason for a
    // refusal.
    const std::string good = tarvio::testing::ScopedTempHome::ReadFile(Compile(kCatalog));
    const std::string path = home.PathTo("huge.mo");
    tarvio::testing::ScopedTempHome::WriteFile(path, good);
    // A sound catalog followed by padding up to one byte over the limit.
    ASSERT_EQ(truncate(path.c_str(), off_t(ResourceLoader::kMaxCatalogSize) + 1), 0);
    ResourceLoader loader;
    EXPECT_FALSE(loader.Load(orlend_ustring(path)));
    EXPECT_EQ(Utf8(GetLocalizedString("Area")), "Area");
}

TEST_F(ResourceLoaderTest, EmptyAndMissingPathsLoadNothing)
{
    ResourceLoader loader;
    EXPECT_FALSE(loader.Load(orlend_ustring()));
    EXPECT_FALSE(loader.Load(orlend_ustring(home.PathTo("none.mo"))));
    // A folder: the path exists but can't be read as a catalog file.
    EXPECT_FALSE(loader.Load(orlend_ustring(home.Root())));
    // Free must also be callable when no load has succeeded.
    loader.Free();
    EXPECT_FALSE(loader.IsLoaded());
}

struct LanguageRow
{
    std::string name;
    std::string language;
    bool plain;
};

std::ostream& operator<<(std::ostream& out, const LanguageRow& row)
{
    return out << row.name;
}

class LanguageNameTable : public ::testing::TestWithParam<LanguageRow>
{
protected:
    // The language settings are shared by the whole process; an override left behind by one row
    // would spoil the refused rows, which expect an empty one.
    void TearDown() override { orlend::utils::FreeLanguageSettings(); }
};

TEST_P(LanguageNameTable, OnlyPlainNamesBecomeTheOverride)
{
    const LanguageRow& row = GetParam();
    const orlend_ustring language(row.language);
    EXPECT_EQ(IsPlainLanguageName(language), row.plain);
    EXPECT_EQ(ApplyLanguageOverride(language), row.plain);
    // A refused name leaves the override empty instead of storing any part of the text.
    const orlend_ustring expected = row.plain ? language : orlend_ustring();
    EXPECT_EQ(orlend::utils::GetLanguageSettings().GetOverrideLanguage(), expected);
}

// Length is tested on both sides of the limit: 16 characters pass and 17 don't. Hyphen and
// underscore are accepted, while dots, slashes, blanks and non-ASCII letters are refused. "TRUE"
// passes because the check looks at the characters, not at whether such a language exists.
INSTANTIATE_TEST_SUITE_P(
    Rows, LanguageNameTable,
    ::testing::Values(
        LanguageRow{"Code", "de", true}, LanguageRow{"CodeAndCountry", "pt-BR", true},
        LanguageRow{"Underscore", "zh_TW", true}, LanguageRow{"TrailingSwitchValue", "TRUE", true},
        LanguageRow{"SixteenCharacters", "abcdefghijklmnop", true},
        LanguageRow{"SeventeenCharacters", "abcdefghijklmnopq", false},
        LanguageRow{"ParentFolder", "../x", false}, LanguageRow{"FolderWalk", "de/../../x", false},
        LanguageRow{"AbsolutePath", "/tmp", false}, LanguageRow{"Blank", "de DE", false},
        LanguageRow{"NonAscii", "d\xC3\xA9", false}, LanguageRow{"Empty", "", false}),
    [](const ::testing::TestParamInfo<LanguageRow>& param) { return param.param.name; });

TEST(ViewerCatalogTest, LanguageWithoutACatalogFindsNone)
{
    // Set directly, without the check in ApplyLanguageOverride. The search may come back empty or
    // settle on some other catalog, but the path must not run through a TRUE folder.
    orlend::utils::GetLanguageSettings().SetOverrideLanguage(u"TRUE");
    EXPECT_TRUE(GetViewerCatalogPath().empty() ||
                GetViewerCatalogPath().ToUtf8().find("/TRUE/") == std::string::npos);
    // An override set past the check never reaches a path.
    orlend::utils::GetLanguageSettings().SetOverrideLanguage(u"../../etc");
    EXPECT_TRUE(GetViewerCatalogPath().empty());
    // This test has no fixture to reset the shared settings, so it does so itself.
    orlend::utils::FreeLanguageSettings();
}

} // namespace
} // namespace dialogstest
