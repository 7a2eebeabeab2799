#pragma once

// Number texts in the user's notation, shared by the length, area, volume and angle texts.

#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend::utils
{

// The user's decimal separator (GetDecimalSeparator), asked on the first call and kept for
// the life of the process.
char16_t GetCachedDecimalSeparator();
// ";" when the decimal separator is ",", else ","; worked out once.
char16_t GetListSeparator();
// The number at the start of the text in the user's notation; 0 when there is none.
double ToLocaleDouble(const orlend_ustring& text);
// ParseLocaleDouble after removing one leading "~".
[[nodiscard]] bool ParseLocaleNumber(const orlend_ustring& text, double& value);

// Every occurrence of one character replaced by another.
void ReplaceChar(orlend_ustring& text, char16_t from, char16_t to);
// The index of the first occurrence, -1 when absent.
int32_t FindChar(const orlend_ustring& text, char16_t c);

// Every "." of a text written in the "C" notation becomes the user's decimal separator.
orlend_ustring ToUserNotation(orlend_ustring text);

} // namespace orlend::utils
