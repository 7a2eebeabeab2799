#pragma once

// The user's number notation: the decimal separator of the user's locale and the reading
// of numbers written with it.
//
// The user's locale is looked up per call (from LC_ALL, LC_NUMERIC and LANG, as the C
// library does for the empty locale name) without changing the process locale, which
// stays "C" for the rest of the program. An unknown or broken locale reads as "C".

#include "foundation/orlend_ustring.h"

namespace orlend::utils
{

// The first character of the user's decimal separator; '.' when it has none.
char16_t GetDecimalSeparator();

// Reads the number at the start of the text in the user's notation: blanks and tabs are
// skipped, then an optional sign, digits, the user's separator with more digits and an
// exponent. The text after the number is not examined. True when the value is not zero
// or the text (after the blanks) begins with '0'; so "-0" and "abc" are false, with 0.
// Hexadecimal numbers, infinities, NaN and values beyond the range of a double are not
// numbers here (false, 0).
[[nodiscard]] bool ParseLocaleDouble(const orlend_ustring& text, double& value);

} // namespace orlend::utils
