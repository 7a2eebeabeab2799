/*
 * Checks the defaults, limits and notifications of the units settings. UnitsRecorder registers
 * itself for three notification names and stores each post's name and data pointer in order of
 * arrival. It has to exist before the setters run, because it sees only what is posted after its
 * construction. The tests then compare the whole lists, so an extra, missing or reordered post
 * fails.
 */
#include "xml/UnitsInfo.h"

#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_tests
{

// A units provider of the tests: precision 3 at most, a value needs 2 places.
class TestUnits : public orlend::utils::UnitsInfo
{
public:
    int32_t GetPrecisionFor(double) const override { return 2; }
    int32_t GetMaximumPrecision() const override { return 3; }
};

// Records the posts of the three units notifications.
class UnitsRecorder : public orlend::IObserver
{
public:
    UnitsRecorder()
    {
        for (const char* name :
             {orlend::utils::UnitsInfo::kFormatChanged, orlend::utils::UnitsInfo::kUnitsChanged,
              orlend::utils::UnitsInfo::kPrecisionChanged})
        {
            GetNotificationCenter().AddObserver(name, this);
        }
    }
    // The centre was given a raw "this", so the recorder has to be taken out before it goes away.
    ~UnitsRecorder() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* name, void* data) override
    {
        posts.push_back(name);
        sources.push_back(data);
    }

    std::vector<std::string> posts;
    std::vector<void*> sources;
};

namespace
{

TEST(UnitsInfoTest, DefaultsAndPrecisionLimits)
{
    TestUnits units;
    EXPECT_EQ(units.GetUnit(), 6);
    EXPECT_EQ(units.GetFormat(), 0);
    EXPECT_EQ(units.GetPrecision(), -1);
    // 7 is above the maximum of 3 and is stored as 3. The effective precision for 1.5 is then 2,
    // what the value needs, not the 3 that is allowed.
    units.SetPrecision(7, false);
    EXPECT_EQ(units.GetPrecision(), 3);
    EXPECT_EQ(units.GetEffectivePrecision(1.5), 2);
    // Only the low byte is kept: 0x1234 becomes 0x34.
    units.SetFurtherFlag(0x1234);
    EXPECT_EQ(units.GetFurtherFlag(), 0x34);
}

TEST(UnitsInfoTest, NotifyingSettersPostOnceAndCopiesPostNothing)
{
    UnitsRecorder recorder;
    TestUnits units;
    // With false as second argument the value changes but nothing is posted.
    units.SetFormat(2, false);
    units.SetUnit(3, false);
    units.SetPrecision(1, false);
    EXPECT_TRUE(recorder.posts.empty());
    EXPECT_EQ(units.GetFormat(), 2);

    units.SetFormat(4);
    units.SetUnit(5);
    units.SetPrecision(2);
    EXPECT_EQ(recorder.posts,
              (std::vector<std::string>{"orlend::utils::UnitsInfo::kFormatChanged",
                                        "orlend::utils::UnitsInfo::kUnitsChanged",
                                        "orlend::utils::UnitsInfo::kPrecisionChanged"}));
    // The data pointer is the units object that changed, the same one for all three posts.
    EXPECT_EQ(recorder.sources, (std::vector<void*>{&units, &units, &units}));

    // Emptied so that a post made by the copy, the assignment or SetShowFraction would stand out.
    recorder.posts.clear();
    TestUnits copy(units);
    TestUnits assigned;
    assigned = units;
    units.SetShowFraction(true);
    EXPECT_TRUE(recorder.posts.empty());
    EXPECT_EQ(copy.GetUnit(), 5);
    EXPECT_EQ(assigned.GetFormat(), 4);
}

} // namespace
} // namespace xml_tests
