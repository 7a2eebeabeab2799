/*
 * Checks how POSIX locale names turn into Windows language identifiers, both from a name passed
 * directly and from the environment. The fixture clears the locale variables before a test and
 * restores them afterwards, so the caller's own locale cannot affect a result. The table-driven
 * test builds on that fixture and sets LANG alone, while a separate test sets several variables to
 * check their precedence. The environment belongs to the whole process, so these tests must not
 * run beside threads that use it.
 */
#include "platform/win32/LanguageId.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{

// Sets the three locale variables for one test and puts the old values back after it.
class LocaleVariables : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : kNames)
        {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, which may invalidate the pointer. An empty
            // optional records a variable that was not set, as distinct from one set to an empty
            // string.
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override
    {
        for (size_t i = 0; i < m_saved.size(); ++i)
        {
            if (m_saved[i])
            {
                setenv(kNames[i], m_saved[i]->c_str(), 1);
            }
            else
            {
                unsetenv(kNames[i]);
            }
        }
    }

    // m_saved is filled in this order and restored by index, so the two must stay in step.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> m_saved;
};

struct LangRow
{
    // Becomes the end of the test's name, so it must be unique and use only letters and digits.
    const char* name;
    const char* lang;
    LANGID id;
};

// GoogleTest finds this by argument type and uses it to print the row instead of its raw bytes.
void PrintTo(const LangRow& row, std::ostream* out)
{
    *out << row.name;
}

// The low ten bits are the primary language and the bits above them the sublanguage: 0x0c09 is
// language 9, sublanguage 3.
const LangRow kLangRows[] = {
    {"Unset", "", 0x0409},
    {"C", "C", 0x0409},
    {"CUtf8", "C.UTF-8", 0x0409},
    {"Posix", "POSIX", 0x0409},
    {"EnglishUs", "en_US.UTF-8", 0x0409},
    {"EnglishUk", "en_GB.UTF-8", 0x0809},
    {"EnglishAustralia", "en_AU", 0x0c09},
    {"EnglishIndia", "en_IN.UTF-8", 0x4009},
    {"EnglishBare", "en", 0x0409},
    {"French", "fr_FR.UTF-8", 0x040c},
    {"FrenchCanada", "fr_CA.ISO-8859-1", 0x040c},
    {"German", "de_DE.UTF-8@euro", 0x0407},
    {"ChineseTaiwan", "zh_TW.UTF-8", 0x0404},
    {"ChinaMainland", "zh_CN.GB18030", 0x0804},
    {"ChineseHongKong", "zh_HK.UTF-8", 0x0c04},
    {"ChineseSingapore", "zh_SG", 0x1004},
    {"PortugueseBrazil", "pt_BR.UTF-8", 0x0416},
    {"PortuguesePortugal", "pt_PT.UTF-8", 0x0816},
    {"Croatian", "hr_HR.UTF-8", 0x041a},
    {"SerbianCyrillic", "sr_RS", 0x0c1a},
    {"SerbianLatin", "sr_RS@latin", 0x081a},
    {"Hebrew", "he_IL.UTF-8", 0x040d},
    {"NorwegianBokmal", "nb_NO.UTF-8", 0x0414},
    {"Filipino", "fil_PH", 0x0464},
    {"Basque", "eu_ES.UTF-8", 0x042d},
    {"Unknown", "xx_YY.UTF-8", LOCALE_CUSTOM_UNSPECIFIED},
};

class LangVariable : public LocaleVariables, public testing::WithParamInterface<LangRow>
{
};

TEST_P(LangVariable, GivesTheWindowsIdentifier)
{
    const LangRow& row = GetParam();
    setenv("LANG", row.lang, 1);
    EXPECT_EQ(GetUserDefaultLangID(), row.id);
    EXPECT_EQ(LangIdFromLocaleName(row.lang), row.id);
}

INSTANTIATE_TEST_SUITE_P(Table, LangVariable, testing::ValuesIn(kLangRows),
                         [](const testing::TestParamInfo<LangRow>& paramInfo)
                         { return std::string(paramInfo.param.name); });

TEST_F(LocaleVariables, PrecedenceIsAllThenMessagesThenLang)
{
    setenv("LANG", "fr_FR.UTF-8", 1);
    setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    EXPECT_EQ(GetUserDefaultLangID(), 0x0407);
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(GetUserDefaultLangID(), 0x0411);
    // An empty variable counts as unset.
    setenv("LC_ALL", "", 1);
    EXPECT_EQ(GetUserDefaultLangID(), 0x0407);
}

TEST(LanguageIdMacros, SplitAndJoin)
{
    // The sublanguage is shifted up by ten bits, so 4 becomes 0x1000, and joined with primary
    // language 4 gives 0x1004.
    LANGID id = MAKELANGID(LANG_CHINESE, 4);
    EXPECT_EQ(id, 0x1004);
    EXPECT_EQ(PRIMARYLANGID(id), LANG_CHINESE);
    EXPECT_EQ(SUBLANGID(id), 4);
}

} // namespace
