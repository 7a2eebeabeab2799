#pragma once

// The translation lookup that every user-visible English text passes through on its way to
// the screen. The translation table stays empty (translated interface texts come from the
// language's resource catalog), so the lookup gives its English input back as UTF-16.

#include "foundation/orlend_ustring.h"

#include <map>

namespace orlend::utils
{

// English text to translated text, ordered by code units.
using LanguageStringTable = std::map<orlend_ustring, orlend_ustring>;
LanguageStringTable& GetLanguageStringTable();

// The translation of the UTF-8 text, else the text itself; text that is not well-formed
// UTF-8 is taken byte by byte. Null gives the empty text.
orlend_ustring GetLocalizedString(const char* utf8);
// The translation of the key, else the fallback.
orlend_ustring GetLocalizedStringOr(const char* key, const char* fallback);
// As GetLocalizedString; whether a translation was found.
[[nodiscard]] bool LookupLocalizedString(const char* utf8, orlend_ustring& text);

// Replaces the unit abbreviations of area and volume labels by their translations ("in",
// "ft", "mm", "cm" and "m" untranslated). Called once by the application's start-up.
void LoadUnitAbbreviations();

} // namespace orlend::utils
