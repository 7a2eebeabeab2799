/*
 * Checks the huge-page start-up on two levels. The functions that extend the tunables text and
 * read the kernel's mode are called directly. The restart acts on a whole process, so it is
 * watched from outside: RunProbe starts the probe program with a chosen environment, and its
 * printed report is compared as one text.
 */
#include "foundation/MallocHugePages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

using orlend::utils::TransparentHugePagesAllowed;
using orlend::utils::TunablesWithMallocHugePages;

struct TunablesCase
{
    const char* name;
    const char* given;    // null: unset
    const char* expected; // null: left as it is, no restart
};

// Settings are joined with a colon, and the new one goes to the end. Only the full name followed
// by a value counts as the user's choice, wherever it stands in the list.
const TunablesCase kTunablesCases[] = {
    {"Unset", nullptr, "glibc.malloc.hugetlb=1"},
    {"Empty", "", "glibc.malloc.hugetlb=1"},
    {"OtherTunable", "glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
    {"UsersChoiceFirst", "glibc.malloc.hugetlb=0:glibc.malloc.arena_max=2", nullptr},
    {"UsersChoiceLast", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", nullptr},
    // A longer name that begins like ours is another tunable.
    {"LongerName", "glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
    {"NameWithoutValue", "glibc.malloc.hugetlb", "glibc.malloc.hugetlb:glibc.malloc.hugetlb=1"},
};

class TunablesTest : public testing::TestWithParam<TunablesCase>
{
};

TEST_P(TunablesTest, AddsTheSettingUnlessTheUserChoseOne)
{
    const TunablesCase& row = GetParam();
    const auto result = TunablesWithMallocHugePages(row.given);
    if (row.expected == nullptr)
    {
        EXPECT_FALSE(result.has_value());
    }
    else
    {
        // Has to stop the test on failure, because the next line reads the optional's value.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, row.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(MallocHugePages, TunablesTest, testing::ValuesIn(kTunablesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MallocHugePages, ReadsTheKernelsSelectedMode)
{
    // The kernel lists all modes and brackets the selected one, so the word "never" alone says
    // nothing.
    EXPECT_TRUE(TransparentHugePagesAllowed("always [madvise] never\n"));
    EXPECT_TRUE(TransparentHugePagesAllowed("[always] madvise never\n"));
    EXPECT_FALSE(TransparentHugePagesAllowed("always madvise [never]\n"));
    EXPECT_FALSE(TransparentHugePagesAllowed(""));
}

// If the file cannot be opened the result is empty, which TransparentHugePagesAllowed answers with
// false, so the restart tests are skipped.
std::string KernelMode()
{
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The probe's report when started with the given environment prefix (env arguments).
std::string RunProbe(const std::string& environment)
{
    // Both variables are removed before the row's own settings apply, so the environment of the
    // test run cannot leak in. Error output joins the report and so shows up in a failed
    // comparison.
    const std::string command = "env -u GLIBC_TUNABLES -u TARVIO_MALLOC_TUNABLES " + environment +
                                " " + MALLOC_HUGE_PAGES_PROBE + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 256> buffer{};
        // A line longer than the buffer arrives in pieces, and appending them joins it again.
        while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        {
            output += buffer.data();
        }
        pclose(pipe);
    }
    return output;
}

struct ProcessCase
{
    const char* name;
    const char* environment;
    const char* seen; // GLIBC_TUNABLES in the program and in the programs it starts
    int advised;      // 1 when the restart asked for huge pages
};

// The first row expects "(unset)" together with advice for huge pages: the setting has to work in
// the restarted program and yet be gone from the environment it shows and hands on.
const ProcessCase kProcessCases[] = {
    {"Unset", "", "(unset)", 1},
    {"OtherTunable", "GLIBC_TUNABLES=glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2", 1},
    {"UsersChoiceStays", "GLIBC_TUNABLES=glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=0", 0},
    // A marker the program did not write neither stops the restart nor reaches a child.
    {"StrangeMarker", "TARVIO_MALLOC_TUNABLES=x", "(unset)", 1},
};

class RestartTest : public testing::TestWithParam<ProcessCase>
{
};

TEST_P(RestartTest, RunsWithHugePagesAndHandsOnTheUsersEnvironment)
{
    if (!TransparentHugePagesAllowed(KernelMode()))
    {
        GTEST_SKIP() << "the kernel's transparent huge pages are off: nothing to restart for";
    }
    const ProcessCase& row = GetParam();
    const std::string seen = row.seen;
    // Follows the order in which the probe prints. The first row gives "tunables (unset)", "marker
    // (unset)", "advised 1" and "child (unset)", each on its own line.
    const std::string expected = "tunables " + seen + "\nmarker (unset)\nadvised " +
                                 std::to_string(row.advised) + "\nchild " + seen + "\n";
    EXPECT_EQ(RunProbe(row.environment), expected);
}

INSTANTIATE_TEST_SUITE_P(MallocHugePages, RestartTest, testing::ValuesIn(kProcessCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
