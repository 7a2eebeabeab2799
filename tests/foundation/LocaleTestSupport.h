#pragma once

// The number notation a test run expects: these tests run once in the "C" locale and once
// more with LC_ALL=de_DE.UTF-8, which writes "," as its decimal separator.

#include "foundation/orlend_ustring.h"

#include <cstdlib>
#include <cstring>

namespace foundation_tests
{

inline bool RunsInGermanLocale()
{
    const char* all = std::getenv("LC_ALL");
    return all != nullptr && std::strncmp(all, "de_DE", 5) == 0;
}

inline char16_t ExpectedSeparator()
{
    return RunsInGermanLocale() ? u',' : u'.';
}

// The separator that the locale does not use.
inline char16_t OtherSeparator()
{
    return RunsInGermanLocale() ? u'.' : u',';
}

// The text with every '@' replaced by the expected decimal separator and every '|' by the
// expected list separator, so that one table row serves both runs.
inline orlend::utils::orlend_ustring InLocale(const char* text)
{
    orlend::utils::orlend_ustring result(text);
    for (char16_t& c : result)
    {
        if (c == u'@')
        {
            c = ExpectedSeparator();
        }
        else if (c == u'|')
        {
            c = RunsInGermanLocale() ? u';' : u',';
        }
    }
    return result;
}

} // namespace foundation_tests
