#pragma once

// The interface language: a tag such as "en-US", "fr" or "zh-TW", chosen once at start-up
// from the user's locale (or the command line), and the language resources found by it.
//
// A language's resources live in the folder "resources/<language>/" of a support-file
// place (FindSupportFile): its language data file "i18n.dat" and its resource catalog, a
// data file named after the program part ("Viewer" gives "ViewerRc.mo"). Resources are
// data only; nothing is loaded as code by path. A language counts as present only when its
// own folder holds its data file.

#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend::utils
{

class LanguageSettings
{
public:
    // Detects the system language and resolves it (see the .cpp).
    LanguageSettings();

    // The override when it is set, else the resolved language.
    const orlend_ustring& GetLanguage() const;
    // The web culture of the override when it is set, else that of the resolved language.
    orlend_ustring GetWebCulture() const;
    const orlend_ustring& GetSystemLanguage() const { return m_systemLanguage; }
    const orlend_ustring& GetDefaultLanguage() const { return m_defaultLanguage; }
    const orlend_ustring& GetResolvedLanguage() const { return m_resolvedLanguage; }

    // The application stores its "lang" command-line value here (when not empty), before
    // anything asks for the language.
    void SetOverrideLanguage(const orlend_ustring& language) { m_overrideLanguage = language; }
    const orlend_ustring& GetOverrideLanguage() const { return m_overrideLanguage; }

private:
    orlend_ustring m_overrideLanguage;
    orlend_ustring m_defaultLanguage;
    orlend_ustring m_systemLanguage;
    orlend_ustring m_resolvedLanguage;
    orlend_ustring m_webCulture;
};

// The process-wide record, made on the first call; FreeLanguageSettings destroys it (at
// application exit), so that the next call makes a new one.
LanguageSettings& GetLanguageSettings();
void FreeLanguageSettings();

// "en" for "en-US" and "en-GB", the tag itself otherwise.
orlend_ustring GetWebCultureOf(const orlend_ustring& language);
// The language tag of a Windows language identifier (primary language in the low 10 bits,
// sublanguage above): a code, with a country for English, Chinese and Portuguese; "en-US"
// for a language outside the table.
orlend_ustring GetLanguageTagOf(uint16_t languageId);

// The file in the current language's resource folder, else in the "en-US" one; empty when
// neither exists.
orlend_ustring GetLocalizedResourcePath(const orlend_ustring& name);
// The resource catalog of a program part ("Viewer" gives the path of "ViewerRc.mo"); empty
// when there is none, which is no error.
orlend_ustring GetResourceLibraryPath(const orlend_ustring& baseName);

} // namespace orlend::utils
