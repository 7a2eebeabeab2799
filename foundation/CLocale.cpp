/*
 * A function-local static makes newlocale run once, even when several threads call first.
 */
#include "foundation/CLocale.h"

namespace orlend::utils
{

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

} // namespace orlend::utils
