// The shadow panel's time-zone list: its 48 items name the offsets the shadow settings use
// for their index, and every offset but two is one that a zone of the tz database has kept.

#include "dialogs/TimeZoneList.h"

#include "appearance/CShadowInfo.h"
#include "viewer/ResourceStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace dialogstest
{
namespace
{

std::vector<std::string> ListItems()
{
    std::vector<std::string> items;
    std::istringstream text(TimeZoneListText());
    std::string item;
    while (std::getline(text, item, ';'))
    {
        items.push_back(item);
    }
    return items;
}

// tests/fixtures/dialogs/zone_offsets.txt, embedded among the test's resources.
constexpr int kZoneOffsetsResource = 113;

// Minutes east of universal time, with a zone that kept the offset.
std::map<int, std::string> ZoneOffsets()
{
    std::map<int, std::string> offsets;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!orlend::bmputils::FindResourceBytes(u"TEXT", kZoneOffsetsResource, bytes, size))
    {
        return offsets;
    }
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), size));
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        std::istringstream fields(line);
        int minutes = 0;
        std::string zone;
        if (fields >> minutes >> zone)
        {
            offsets[minutes] = zone;
        }
    }
    return offsets;
}

TEST(TimeZoneListTest, ItemsNameTheOffsetsOfTheSettingsIndex)
{
    const std::vector<std::string> items = ListItems();
    ASSERT_EQ(items.size(), static_cast<size_t>(kTimeZoneCount));
    EXPECT_EQ(items[17], "UTC\xC2\xB1"
                         "0");
    for (int index = 0; index < kTimeZoneCount; ++index)
    {
        int minutes = 0;
        ASSERT_TRUE(ParseTimeZoneLabel(items[index], minutes)) << items[index];
        EXPECT_DOUBLE_EQ(minutes / 60.0, orlend::appearance::TimeZoneOffsetFromIndex(index))
            << items[index];
        if (index > 0)
        {
            int before = 0;
            ASSERT_TRUE(ParseTimeZoneLabel(items[index - 1], before));
            EXPECT_LT(before, minutes) << "the list runs west to east";
        }
    }
}

TEST(TimeZoneListTest, EveryOffsetButTwoIsARealZones)
{
    const std::map<int, std::string> offsets = ZoneOffsets();
    ASSERT_GT(offsets.size(), 40u) << "tests/fixtures/dialogs/zone_offsets.txt not found";
    const std::vector<std::string> items = ListItems();
    for (int index = 0; index < kTimeZoneCount; ++index)
    {
        int minutes = 0;
        ASSERT_TRUE(ParseTimeZoneLabel(items[index], minutes));
        // UTC+06:45 and UTC+15:00 are no zone's offset; they stay for the indexes that
        // stored models hold.
        const bool kept = index == 29 || index == 47;
        EXPECT_EQ(offsets.count(minutes) == 0, kept) << items[index];
    }
}

struct LabelCase
{
    const char* text;
    bool valid;
    int minutes;
};

class TimeZoneLabelTest : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P(TimeZoneLabelTest, ReadsOnlyTheListsForm)
{
    const LabelCase& row = GetParam();
    int minutes = 12345;
    EXPECT_EQ(ParseTimeZoneLabel(row.text, minutes), row.valid) << row.text;
    EXPECT_EQ(minutes, row.valid ? row.minutes : 12345) << row.text;
}

INSTANTIATE_TEST_SUITE_P(
    Labels, TimeZoneLabelTest,
    ::testing::Values(LabelCase{"UTC-09:30", true, -570}, LabelCase{"UTC+05:45", true, 345},
                      LabelCase{"UTC\xC2\xB1"
                                "0",
                                true, 0},
                      LabelCase{"UTC+0", false, 0}, LabelCase{"UTC+05:60", false, 0},
                      LabelCase{"GMT+01:00", false, 0}, LabelCase{"UTC*01:00", false, 0},
                      LabelCase{"UTC+1a:00", false, 0}, LabelCase{"", false, 0}));

} // namespace
} // namespace dialogstest
