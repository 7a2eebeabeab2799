// The build keeps assert() on in every build type the project's scripts run, so a broken
// invariant stops the test run instead of passing silently.

#include <gtest/gtest.h>

#include <cassert>

namespace
{

// Not constant, so the compiler cannot see through the failing assertion.
volatile int g_zero = 0;

TEST(BuildRules, AssertionsAreCompiledIn)
{
#ifdef NDEBUG
    FAIL() << "NDEBUG is defined: the assertions of this build do nothing";
#endif
}

TEST(BuildRulesDeathTest, AFailedAssertionStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(assert(g_zero == 1), "g_zero == 1");
}

} // namespace
