// The text of a time value: the local ctime form with its line feed, checked in each zone
// the executable is registered under (TZ set by the test registration).

#include "kernel/CTypedValue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace kerneltest
{
namespace
{

using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;

struct ZoneTexts
{
    const char* epoch;
    const char* november2023;
    const char* july2024;
};

// Computed once with date(1) for each zone.
const std::map<std::string, ZoneTexts> kTexts = {
    {"UTC",
     {"Thu Jan  1 00:00:00 1970\n", "Tue Nov 14 22:13:20 2023\n", "Wed Jul  3 09:46:40 2024\n"}},
    {"Europe/Berlin",
     {"Thu Jan  1 01:00:00 1970\n", "Tue Nov 14 23:13:20 2023\n", "Wed Jul  3 11:46:40 2024\n"}},
    {"Australia/Adelaide",
     {"Thu Jan  1 09:30:00 1970\n", "Wed Nov 15 08:43:20 2023\n", "Wed Jul  3 19:16:40 2024\n"}},
};

std::string TextOf(int64_t seconds)
{
    CTypedValue value;
    value.SetTime(seconds);
    orlend_ustring text;
    EXPECT_TRUE(value.ToString(text));
    EXPECT_EQ(value.AsString(), text);
    return text.ToUtf8();
}

TEST(TypedValueTime, ToStringIsLocalCtimeText)
{
    const char* zone = std::getenv("TZ");
    const auto found = kTexts.find(zone == nullptr ? "" : zone);
    if (found == kTexts.end())
    {
        GTEST_SKIP() << "registered per zone: TZ must be one of the zones of the table";
    }
    EXPECT_EQ(TextOf(0), found->second.epoch);
    EXPECT_EQ(TextOf(1700000000), found->second.november2023);
    EXPECT_EQ(TextOf(1720000000), found->second.july2024);
}

} // namespace
} // namespace kerneltest
