#pragma once

// The "C" locale as a handle, for the number conversions that must not follow the
// process locale (strtod_l, snprintf under uselocale). Library code never calls setlocale.

#include <locale.h>

namespace orlend::utils
{

// Made on first use and kept for the life of the process; never null unless the C
// library cannot make the "C" locale at all.
locale_t CLocale();

} // namespace orlend::utils
