/*
 * Reads numbers written in the user's notation without touching the process locale. The user's
 * separator is fetched on each call, the number at the start of the text is copied out with "." in
 * its place, and the copy is converted under the C locale. The scan decides what counts as a
 * number, so the conversion sees only a sign, digits, a point and an exponent.
 */
#include "foundation/LocaleNumbers.h"

#include "foundation/CLocale.h"

#include <cmath>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace orlend::utils
{

namespace
{

// The decimal point of the user's locale as UTF-8; "." when it cannot be had.
std::string UserRadix()
{
    locale_t user = newlocale(LC_NUMERIC_MASK, "", locale_t(0));
    if (user == locale_t(0))
    {
        return ".";
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    // Copied before freelocale, because the returned text belongs to the locale object.
    std::string result = (radix != nullptr && *radix != '\0') ? radix : ".";
    freelocale(user);
    return result;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number at the start of the UTF-8 text in the given notation, rewritten with "."; empty
// when no digit stands where a number can.
std::string NumberPrefix(const std::string& text, const std::string& radix)
{
    // With "," as separator, "1,5e3 kg" becomes "1.5e3" and the rest is ignored.
    size_t i = 0;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        number += text[i++];
    }
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]))
    {
        number += text[i++];
        ++digits;
    }
    if (text.compare(i, radix.size(), radix) == 0)
    {
        size_t after = i + radix.size();
        size_t fraction = 0;
        while (after + fraction < text.size() && IsDigit(text[after + fraction]))
        {
            ++fraction;
        }
        // A separator needs a digit on at least one side: ",5" gives ".5" and "5," gives "5.", but
        // a lone "," is no number.
        if (digits + fraction > 0)
        {
            number += '.';
            number.append(text, after, fraction);
            digits += fraction;
            i = after + fraction;
        }
    }
    if (digits == 0)
    {
        return {};
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        // The exponent is taken only if a digit follows, so "2em" yields "2".
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
        {
            ++j;
        }
        if (j < text.size() && IsDigit(text[j]))
        {
            while (j < text.size() && IsDigit(text[j]))
            {
                ++j;
            }
            number.append(text, i, j - i);
        }
    }
    return number;
}

} // namespace

char16_t GetDecimalSeparator()
{
    orlend_ustring separator(UserRadix());
    return separator.empty() ? u'.' : separator[0];
}

bool ParseLocaleDouble(const orlend_ustring& text, double& value)
{
    value = 0.0;
    size_t start = text.find_first_not_of(u" \t");
    if (start == orlend_ustring::npos)
    {
        return false;
    }
    // Remembered because a zero result is accepted only when the text begins with '0'.
    const char16_t first = text[start];
    // The wide reader skips any further white space before the number itself.
    size_t numberStart = text.find_first_not_of(u" \t\n\v\f\r", start);
    if (numberStart == orlend_ustring::npos)
    {
        return false;
    }
    std::string utf8 = orlend_ustring(text.substr(numberStart)).ToUtf8();
    std::string number = NumberPrefix(utf8, UserRadix());
    if (!number.empty())
    {
        double parsed = strtod_l(number.c_str(), nullptr, CLocale());
        // "1e999" overflows to infinity, so value stays 0 and the call returns false.
        if (std::isfinite(parsed))
        {
            value = parsed;
        }
    }
    return value != 0.0 || first == u'0';
}

} // namespace orlend::utils
