// The item-id counter on its own: ids only inside a counted pass, from 128 up, and the
// restart of a pass.

#include "render/ItemIdCounter.h"

#include <gtest/gtest.h>

namespace
{

using orlend::render::ItemIdCounter;

TEST(ItemIdCounterTest, CountsFrom128OnlyInsideAPass)
{
    ItemIdCounter ids;
    EXPECT_EQ(ids.Next(), ItemIdCounter::kDefaultId);
    EXPECT_EQ(ids.GetCounter(), 0);
    ids.Restart();
    EXPECT_EQ(ids.Next(), 128);
    EXPECT_EQ(ids.Next(), 129);
    EXPECT_EQ(ids.GetCounter(), 130);
    // A second pass starts again at the first id.
    ids.Restart();
    EXPECT_EQ(ids.Next(), 128);
    ids.Stop();
    EXPECT_EQ(ids.GetCounter(), 0);
    EXPECT_EQ(ids.Next(), ItemIdCounter::kDefaultId);
    EXPECT_EQ(ids.GetCounter(), 0);
}

TEST(ItemIdCounterTest, ColourIdsAreNotCounted)
{
    ItemIdCounter ids;
    ids.SetKind(ItemIdCounter::kColorIds);
    EXPECT_TRUE(ids.EncodesColors());
    ids.Restart();
    EXPECT_EQ(ids.Next(), ItemIdCounter::kDefaultId);
    EXPECT_EQ(ids.GetCounter(), 128);
    ids.SetKind(ItemIdCounter::kCountedIds);
    EXPECT_FALSE(ids.EncodesColors());
    EXPECT_EQ(ids.Next(), 128);
}

} // namespace
