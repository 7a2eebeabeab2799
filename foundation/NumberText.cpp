/*
 * Reads and writes number texts in the user's notation, with the parsing itself left to
 * ParseLocaleDouble. Both separators are function-local statics and the list separator is derived
 * from the cached decimal one, so the pair always agrees.
 */
#include "foundation/NumberText.h"

#include "foundation/LocaleNumbers.h"

namespace orlend::utils
{

char16_t GetCachedDecimalSeparator()
{
    static const char16_t separator = GetDecimalSeparator();
    return separator;
}

char16_t GetListSeparator()
{
    static const char16_t separator = GetCachedDecimalSeparator() == u',' ? u';' : u',';
    return separator;
}

double ToLocaleDouble(const orlend_ustring& text)
{
    double value = 0.0;
    // The parse result is dropped, so a caller cannot tell "0" from a text without a number;
    // ParseLocaleNumber reports that.
    static_cast<void>(ParseLocaleDouble(text, value));
    return value;
}

bool ParseLocaleNumber(const orlend_ustring& text, double& value)
{
    if (!text.empty() && text[0] == u'~')
    {
        // Only one mark is removed: "~~5" reaches the parser as "~5".
        return ParseLocaleDouble(text.Mid(1), value);
    }
    return ParseLocaleDouble(text, value);
}

void ReplaceChar(orlend_ustring& text, char16_t from, char16_t to)
{
    if (from != to)
    {
        text.Replace(orlend_ustring(1, from), orlend_ustring(1, to));
    }
}

int32_t FindChar(const orlend_ustring& text, char16_t c)
{
    size_t at = text.find(c);
    return at == orlend_ustring::npos ? -1 : static_cast<int32_t>(at);
}

orlend_ustring ToUserNotation(orlend_ustring text)
{
    ReplaceChar(text, u'.', GetCachedDecimalSeparator());
    return text;
}

} // namespace orlend::utils
