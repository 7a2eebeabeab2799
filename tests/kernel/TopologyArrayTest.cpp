// The counted arrays of the topology: the growth rule, order-keeping removal and the
// 16-bit count that never wraps.

#include "kernel/CTopologyArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace kerneltest
{
namespace
{

using orlend::model::CTopologyArray;

TEST(TopologyArray, GrowthRule)
{
    // Four at a time below 32 entries, count / 8 from there, 1024 from 8200 entries on.
    EXPECT_EQ(CTopologyArray<int>::GrownCapacity(0, 0), 4u);
    EXPECT_EQ(CTopologyArray<int>::GrownCapacity(28, 28), 32u);
    EXPECT_EQ(CTopologyArray<int>::GrownCapacity(32, 32), 36u);
    EXPECT_EQ(CTopologyArray<int>::GrownCapacity(800, 800), 900u);
    EXPECT_EQ(CTopologyArray<int>::GrownCapacity(8200, 8200), 9224u);
    EXPECT_EQ(CTopologyArray<int>::GrownCapacity(65000, 65000), 65535u);

    std::vector<int> values(40);
    CTopologyArray<int> array;
    for (int i = 0; i < 33; ++i)
    {
        ASSERT_TRUE(array.Append(&values[static_cast<size_t>(i)]));
    }
    EXPECT_EQ(array.GetCount(), 33);
    EXPECT_EQ(array.GetCapacity(), 36);
    array.SetCapacity(0);
    EXPECT_EQ(array.GetCapacity(), 33) << "a capacity below the count keeps the entries";
}

TEST(TopologyArray, RemovalKeepsTheOrderOfTheOthers)
{
    int v[5];
    CTopologyArray<int> array;
    for (int& value : v)
    {
        array.Append(&value);
    }
    array.Append(&v[2]);
    EXPECT_TRUE(array.Remove(&v[2]));
    std::vector<int*> left(array.begin(), array.end());
    EXPECT_EQ(left, (std::vector<int*>{&v[0], &v[1], &v[3], &v[4], &v[2]}));
    int absent = 0;
    EXPECT_FALSE(array.Remove(&absent));
    EXPECT_EQ(array.GetCount(), 5);
    CTopologyArray<int> copy(array);
    array.RemoveAll();
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(copy.GetCount(), 5);
    EXPECT_EQ(copy.GetAt(4), &v[2]);
}

TEST(TopologyArray, TheCountNeverWraps)
{
    int value = 0;
    CTopologyArray<int> array;
    uint32_t appended = 0;
    for (uint32_t i = 0; i < CTopologyArray<int>::kMaxCount; ++i)
    {
        appended += array.Append(&value) ? 1 : 0;
    }
    EXPECT_EQ(appended, CTopologyArray<int>::kMaxCount);
    EXPECT_TRUE(array.IsFull());
    EXPECT_FALSE(array.Append(&value));
    EXPECT_EQ(array.GetCount(), 65535);
}

// Arrays holding their first entries inline: the entries move to the heap past them and back
// when the array shrinks; copies and swaps carry them whichever way they are held.
TEST(TopologyArray, InlineEntriesMoveToTheHeapAndBack)
{
    using InlineArray = CTopologyArray<int, uint16_t, 4>;
    int v[9];
    InlineArray array;
    EXPECT_TRUE(array.IsInline());
    EXPECT_EQ(array.GetCapacity(), 4);
    for (int i = 0; i < 4; ++i)
    {
        array.Append(&v[i]);
    }
    EXPECT_TRUE(array.IsInline());
    InlineArray heap;
    for (int& value : v)
    {
        heap.Append(&value);
    }
    EXPECT_FALSE(heap.IsInline());
    EXPECT_EQ(heap.GetCapacity(), 12);

    array.Swap(heap);
    EXPECT_EQ(array.GetCount(), 9);
    EXPECT_FALSE(array.IsInline());
    EXPECT_EQ(heap.GetCount(), 4);
    EXPECT_TRUE(heap.IsInline());
    EXPECT_EQ(std::vector<int*>(heap.begin(), heap.end()),
              (std::vector<int*>{&v[0], &v[1], &v[2], &v[3]}));

    // Shrinking to four entries or fewer takes them back inline.
    for (int i = 8; i >= 3; --i)
    {
        EXPECT_TRUE(array.Remove(&v[i]));
    }
    array.SetCapacity(0);
    EXPECT_TRUE(array.IsInline());
    EXPECT_EQ(std::vector<int*>(array.begin(), array.end()),
              (std::vector<int*>{&v[0], &v[1], &v[2]}));

    InlineArray copy(heap);
    heap.RemoveAll();
    EXPECT_TRUE(heap.IsEmpty());
    EXPECT_EQ(copy.GetCount(), 4);
    EXPECT_EQ(copy.GetAt(3), &v[3]);
    copy = array;
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.Find(&v[2]), 2);
}

} // namespace
} // namespace kerneltest
