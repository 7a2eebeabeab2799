/*
 * Looks up English texts in one shared table and falls back to the text itself or to a given
 * substitute. The table's keys are UTF-16, so each text is converted before the search.
 */
#include "foundation/LocalizedString.h"

#include "foundation/UnitAbbreviations.h"

namespace orlend::utils
{

namespace
{

orlend_ustring Converted(const char* utf8)
{
    orlend_ustring text(utf8);
    if (text.empty() && utf8 != nullptr)
    {
        text.AssignAnsi(utf8);
    }
    return text;
}

} // namespace

LanguageStringTable& GetLanguageStringTable()
{
    static LanguageStringTable table;
    return table;
}

// On a miss, text still holds the converted input, which GetLocalizedString relies on when it
// ignores the result.
bool LookupLocalizedString(const char* utf8, orlend_ustring& text)
{
    text = Converted(utf8);
    const LanguageStringTable& table = GetLanguageStringTable();
    if (text.empty() || table.empty())
    {
        return false;
    }
    auto found = table.find(text);
    if (found == table.end())
    {
        return false;
    }
    text = found->second;
    return true;
}

orlend_ustring GetLocalizedString(const char* utf8)
{
    orlend_ustring text;
    static_cast<void>(LookupLocalizedString(utf8, text));
    return text;
}

orlend_ustring GetLocalizedStringOr(const char* key, const char* fallback)
{
    orlend_ustring text;
    // On a miss, text holds the key, which is not meant for display, so the fallback is converted
    // instead.
    return LookupLocalizedString(key, text) ? text : Converted(fallback);
}

void LoadUnitAbbreviations()
{
    InchAbbreviation = GetLocalizedStringOr("Abreviation for inch", "in");
    FootAbbreviation = GetLocalizedStringOr("Abreviation for feet", "ft");
    MillimeterAbbreviation = GetLocalizedString("mm");
    CentimeterAbbreviation = GetLocalizedString("cm");
    MeterAbbreviation = GetLocalizedString("m");
}

} // namespace orlend::utils
