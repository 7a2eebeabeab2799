#pragma once

// Tests that need the X display (and GL on it) skip when run by hand without one, but fail
// when scripts/test.sh started the display for them: there a missing display is a fault of
// the run, and a skip would hide that the tests never ran.

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarvio::test
{

// True when the test script started a display for this run (it sets TARVIO_TEST_DISPLAY).
inline bool TestScriptStartedDisplay()
{
    const char* value = std::getenv("TARVIO_TEST_DISPLAY");
    return value != nullptr && *value != '\0' && *value != '0';
}

} // namespace tarvio::test

// In a test body or SetUp: skips, or fails under the test script, unless `available` holds.
#define TARVIO_REQUIRE_DISPLAY(available, what)                                                    \
    do                                                                                             \
    {                                                                                              \
        if (!(available))                                                                          \
        {                                                                                          \
            if (::tarvio::test::TestScriptStartedDisplay())                                        \
            {                                                                                      \
                FAIL() << what << ": the display the test script started cannot be used";          \
            }                                                                                      \
            GTEST_SKIP() << what << " (scripts/test.sh runs one)";                                 \
        }                                                                                          \
    } while (false)
