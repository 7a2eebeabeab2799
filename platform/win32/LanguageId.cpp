/*
 * Turns POSIX locale names into Windows language identifiers. GetUserDefaultLangID picks a locale
 * variable and passes its value to LangIdFromLocaleName, which strips the modifier and codeset,
 * splits language from country and looks both up in constant tables. The language decides the
 * primary part; the country, or for Serbian the modifier, can change the sublanguage. Matching is
 * exact and case-sensitive.
 */
#include "platform/win32/LanguageId.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace
{

// Several codes can share one primary identifier, as nb, nn and no do with 0x14; the sublanguage
// then has to tell them apart.
struct LanguageRow
{
    const char* code;
    WORD primary;
};

// ISO 639 codes and their Windows primary language identifiers.
constexpr LanguageRow kLanguages[] = {
    {"af", 0x36}, {"ar", 0x01}, {"be", 0x23}, {"bg", 0x02}, {"bs", 0x1a},  {"ca", 0x03},
    {"cs", 0x05}, {"da", 0x06}, {"de", 0x07}, {"el", 0x08}, {"en", 0x09},  {"es", 0x0a},
    {"et", 0x25}, {"eu", 0x2d}, {"fa", 0x29}, {"fi", 0x0b}, {"fil", 0x64}, {"fr", 0x0c},
    {"gl", 0x56}, {"he", 0x0d}, {"hi", 0x39}, {"hr", 0x1a}, {"hu", 0x0e},  {"hy", 0x2b},
    {"id", 0x21}, {"is", 0x0f}, {"it", 0x10}, {"iw", 0x0d}, {"ja", 0x11},  {"ka", 0x37},
    {"kk", 0x3f}, {"ko", 0x12}, {"lt", 0x27}, {"lv", 0x26}, {"mk", 0x2f},  {"ms", 0x3e},
    {"nb", 0x14}, {"nl", 0x13}, {"nn", 0x14}, {"no", 0x14}, {"pl", 0x15},  {"pt", 0x16},
    {"ro", 0x18}, {"ru", 0x19}, {"sk", 0x1b}, {"sl", 0x24}, {"sq", 0x1c},  {"sr", 0x1a},
    {"sv", 0x1d}, {"sw", 0x41}, {"th", 0x1e}, {"tl", 0x64}, {"tr", 0x1f},  {"uk", 0x22},
    {"ur", 0x20}, {"vi", 0x2a}, {"zh", 0x04},
};

struct CountryRow
{
    const char* language;
    const char* country;
    WORD sub;
};

// Sublanguages where the country changes the identifier that callers look at.
constexpr CountryRow kCountries[] = {
    {"en", "US", 0x01}, {"en", "GB", 0x02}, {"en", "AU", 0x03}, {"en", "CA", 0x04},
    {"en", "NZ", 0x05}, {"en", "IE", 0x06}, {"en", "ZA", 0x07}, {"en", "JM", 0x08},
    {"en", "BZ", 0x0a}, {"en", "TT", 0x0b}, {"en", "ZW", 0x0c}, {"en", "PH", 0x0d},
    {"en", "IN", 0x10}, {"en", "MY", 0x11}, {"en", "SG", 0x12}, {"zh", "TW", 0x01},
    {"zh", "CN", 0x02}, {"zh", "HK", 0x03}, {"zh", "SG", 0x04}, {"zh", "MO", 0x05},
    {"pt", "BR", 0x01}, {"pt", "PT", 0x02}, {"hr", "HR", 0x01}, {"hr", "BA", 0x04},
};

// The sublanguage of a language named without a known country: the one Windows takes
// for the bare language (Chinese is simplified Chinese).
WORD DefaultSublanguage(std::string_view language)
{
    if (language == "zh")
    {
        return SUBLANG_CHINESE_SIMPLIFIED;
    }
    if (language == "nn")
    {
        return 0x02; // Norwegian (Nynorsk)
    }
    if (language == "sr")
    {
        return 0x03; // Serbian (Cyrillic)
    }
    return SUBLANG_DEFAULT;
}

} // namespace

extern "C"
{

    LANGID LangIdFromLocaleName(const char* name)
    {
        const LANGID englishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
        if (name == nullptr || *name == '\0')
        {
            return englishUs;
        }
        std::string_view text(name);
        // The prefix test catches names with a codeset, such as "C.UTF-8".
        if (text == "C" || text == "POSIX" || text.rfind("C.", 0) == 0)
        {
            return englishUs;
        }
        std::string_view modifier;
        // The modifier is cut off before the codeset because it comes last: "sr_RS.UTF-8@latin"
        // gives "latin", then "sr_RS". Cutting at the dot first would lose it.
        if (size_t at = text.find('@'); at != std::string_view::npos)
        {
            modifier = text.substr(at + 1);
            text = text.substr(0, at);
        }
        if (size_t dot = text.find('.'); dot != std::string_view::npos)
        {
            text = text.substr(0, dot);
        }
        std::string_view language = text;
        std::string_view country;
        if (size_t underscore = text.find('_'); underscore != std::string_view::npos)
        {
            language = text.substr(0, underscore);
            country = text.substr(underscore + 1);
        }
        for (const LanguageRow& row : kLanguages)
        {
            if (language != row.code)
            {
                continue;
            }
            // Stays in force when the country is absent or not in the table, so an unlisted
            // country never makes a known language fail.
            WORD sub = DefaultSublanguage(language);
            for (const CountryRow& countryRow : kCountries)
            {
                if (language == countryRow.language && country == countryRow.country)
                {
                    sub = countryRow.sub;
                }
            }
            // Checked after the country search so that the script has the last word.
            if (language == "sr" && modifier == "latin")
            {
                sub = 0x02; // Serbian (Latin)
            }
            // For "en_GB" this is (0x02 << 10) | 0x09 = 0x0809.
            return MAKELANGID(row.primary, sub);
        }
        return LOCALE_CUSTOM_UNSPECIFIED;
    }

    LANGID GetUserDefaultLangID()
    {
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        {
            const char* value = std::getenv(variable);
            // An empty variable counts as unset. The first one with a value decides, even if its
            // language turns out to be unknown; later variables are not tried.
            if (value != nullptr && *value != '\0')
            {
                return LangIdFromLocaleName(value);
            }
        }
        return LangIdFromLocaleName(nullptr);
    }
}
