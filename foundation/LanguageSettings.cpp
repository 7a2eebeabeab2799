/*
 * Turns the user's Windows language identifier into a tag, keeps that tag only if its resource
 * folder holds the data file, and otherwise settles on "en-US". The constructor does this once,
 * while an override is consulted on each query and so takes effect without resolving again. The
 * path functions ask the shared record for the language, so the first such call creates it. An
 * override is not tested for a data file; the search for each resource falls back to "en-US" by
 * itself.
 */
#include "foundation/LanguageSettings.h"

#include "foundation/FileUtils.h"
#include "foundation/SupportFiles.h"
#include "platform/win32/LanguageId.h"

#include <memory>

namespace orlend::utils
{

namespace
{

const char16_t kDefaultLanguage[] = u"en-US";
const char16_t kResourceFolder[] = u"resources/";
const char16_t kLanguageDataFile[] = u"i18n.dat";
// The resource catalog of a program part: its base name and this suffix.
const char16_t kResourceCatalogSuffix[] = u"Rc.mo";

struct LanguageCode
{
    uint16_t primary;
    const char* code;
};

// Searched from the top; the first row of an identifier wins, so 26 gives "hr", not "sr".
constexpr LanguageCode kLanguageCodes[] = {
    {1, "ar"},  {2, "bg"},  {3, "ca"},  {4, "zh"},  {26, "hr"},  {5, "cs"},  {6, "da"},  {19, "nl"},
    {9, "en"},  {11, "fi"}, {12, "fr"}, {7, "de"},  {8, "el"},   {13, "iw"}, {57, "hi"}, {14, "hu"},
    {33, "id"}, {16, "it"}, {17, "ja"}, {18, "ko"}, {38, "lv"},  {39, "lt"}, {20, "no"}, {21, "pl"},
    {22, "pt"}, {24, "ro"}, {25, "ru"}, {26, "sr"}, {27, "sk"},  {36, "sl"}, {10, "es"}, {29, "sv"},
    {30, "th"}, {31, "tr"}, {34, "uk"}, {42, "vi"}, {100, "tl"},
};

// Null leaves the tag a bare code. For Chinese, identifier 0x0804 has sublanguage 2 and gives
// "zh-CN", while 0x0404 has sublanguage 1 and gives "zh-TW". Every English sublanguage but the US
// one becomes "GB".
const char* CountryOf(uint16_t primary, uint16_t sub)
{
    switch (primary)
    {
    case LANG_ENGLISH:
        return sub == SUBLANG_ENGLISH_US ? "US" : "GB";
    case LANG_CHINESE:
        return (sub == 2 || sub == 4) ? "CN" : "TW";
    case LANG_PORTUGUESE:
        return sub == SUBLANG_PORTUGUESE ? "PT" : "BR";
    default:
        return nullptr;
    }
}

std::unique_ptr<LanguageSettings>& Instance()
{
    static std::unique_ptr<LanguageSettings> instance;
    return instance;
}

orlend_ustring LanguageFolder(const orlend_ustring& language)
{
    return orlend_ustring(kResourceFolder) + language + u"/";
}

} // namespace

LanguageSettings::LanguageSettings()
    : m_defaultLanguage(kDefaultLanguage),
      m_systemLanguage(GetLanguageTagOf(GetUserDefaultLangID()))
{
    // Only the language's own folder counts: a data file elsewhere (such as one beside the
    // program) says nothing about this language.
    const orlend_ustring data =
        FindSupportFile(LanguageFolder(m_systemLanguage) + kLanguageDataFile, u"");
    const bool present = !data.empty() && IsFile(data);
    m_resolvedLanguage = present ? m_systemLanguage : m_defaultLanguage;
    // Kept for the resolved language only; GetWebCulture works out an override's culture on each
    // call, since the override can be set after construction.
    m_webCulture = GetWebCultureOf(m_resolvedLanguage);
}

const orlend_ustring& LanguageSettings::GetLanguage() const
{
    return m_overrideLanguage.empty() ? m_resolvedLanguage : m_overrideLanguage;
}

orlend_ustring LanguageSettings::GetWebCulture() const
{
    return m_overrideLanguage.empty() ? m_webCulture : GetWebCultureOf(m_overrideLanguage);
}

LanguageSettings& GetLanguageSettings()
{
    std::unique_ptr<LanguageSettings>& instance = Instance();
    if (!instance)
    {
        instance = std::make_unique<LanguageSettings>();
    }
    return *instance;
}

void FreeLanguageSettings()
{
    // References obtained from GetLanguageSettings dangle after this, and the override is lost
    // with the record, because the next call detects the language afresh.
    Instance().reset();
}

orlend_ustring GetWebCultureOf(const orlend_ustring& language)
{
    if (language == u"en-US" || language == u"en-GB")
    {
        return u"en";
    }
    return language;
}

orlend_ustring GetLanguageTagOf(uint16_t languageId)
{
    // For 0x0409 the low 10 bits give primary 9 and the rest gives sublanguage 1, hence "en-US".
    const uint16_t primary = PRIMARYLANGID(languageId);
    const uint16_t sub = SUBLANGID(languageId);
    for (const LanguageCode& row : kLanguageCodes)
    {
        if (row.primary != primary)
        {
            continue;
        }
        orlend_ustring tag(row.code);
        if (const char* country = CountryOf(primary, sub))
        {
            tag += u'-';
            tag += orlend_ustring(country);
        }
        return tag;
    }
    return kDefaultLanguage;
}

orlend_ustring GetLocalizedResourcePath(const orlend_ustring& name)
{
    orlend_ustring path =
        FindSupportFile(LanguageFolder(GetLanguageSettings().GetLanguage()) + name, u"");
    // The fallback is decided for each file, so a language folder that lacks one resource still
    // supplies its others.
    if (path.empty())
    {
        path = FindSupportFile(LanguageFolder(kDefaultLanguage) + name, u"");
    }
    return path;
}

orlend_ustring GetResourceLibraryPath(const orlend_ustring& baseName)
{
    return GetLocalizedResourcePath(baseName + kResourceCatalogSuffix);
}

} // namespace orlend::utils
