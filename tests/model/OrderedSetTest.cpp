// The ordered entity set: insertion order, empty slots, compaction thresholds with and
// without a walk in progress, the exchange of two sets, and its pointer index against a
// reference set over long runs of inserts and erases.

#include "model/OrderedSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <unordered_set>
#include <vector>

namespace modeltest
{
namespace
{

using orlend::model::CEntity;
using orlend::model::OrderedSet;

// Distinct fake pointers: the set never dereferences its entries.
CEntity* Fake(size_t i)
{
    return reinterpret_cast<CEntity*>(static_cast<uintptr_t>(0x1000 + 16 * i));
}

std::vector<CEntity*> Walk(OrderedSet<CEntity*>& set)
{
    std::vector<CEntity*> seen;
    std::unique_ptr<orlend::model::IEntityIterator> iterator(set.CreateIterator());
    CEntity* entity = nullptr;
    while (iterator->Next(entity))
    {
        seen.push_back(entity);
    }
    EXPECT_EQ(entity, nullptr);
    return seen;
}

TEST(OrderedSet, InsertOnceEraseLastOrLeaveASlot)
{
    OrderedSet<CEntity*> set;
    EXPECT_TRUE(set.Insert(Fake(1)));
    EXPECT_FALSE(set.Insert(Fake(1)));
    EXPECT_TRUE(set.Insert(Fake(2)));
    EXPECT_TRUE(set.Insert(Fake(3)));
    EXPECT_EQ(set.GetSlotCount(), 3u);

    EXPECT_TRUE(set.Erase(Fake(3)));
    EXPECT_EQ(set.GetSlotCount(), 2u);
    EXPECT_TRUE(set.Erase(Fake(1)));
    EXPECT_FALSE(set.Erase(Fake(1)));
    EXPECT_EQ(set.GetSlotCount(), 2u);
    EXPECT_EQ(set.GetCount(), 1u);
    EXPECT_EQ(Walk(set), std::vector<CEntity*>{Fake(2)});
    EXPECT_FALSE(set.Contains(Fake(1)));
    EXPECT_TRUE(set.Contains(Fake(2)));
}

// Erasing the first entities (never the last) of a set of the given size.
struct CompactionRow
{
    const char* name;
    size_t size;
    size_t erased;
    uint32_t slots; // slot count afterwards
};

class Compaction : public ::testing::TestWithParam<CompactionRow>
{
};

TEST_P(Compaction, RunsOnlyWhenManySlotsAreEmpty)
{
    const CompactionRow& row = GetParam();
    OrderedSet<CEntity*> set;
    for (size_t i = 0; i < row.size; ++i)
    {
        set.Insert(Fake(i));
    }
    for (size_t i = 0; i < row.erased; ++i)
    {
        set.Erase(Fake(i));
    }
    EXPECT_EQ(set.GetCount(), row.size - row.erased);
    EXPECT_EQ(set.GetSlotCount(), row.slots);
    std::vector<CEntity*> expected;
    for (size_t i = row.erased; i < row.size; ++i)
    {
        expected.push_back(Fake(i));
    }
    EXPECT_EQ(Walk(set), expected);
    // The index follows compacted slots: erasing the last entity shrinks the slots.
    set.Erase(Fake(row.size - 1));
    EXPECT_EQ(set.GetSlotCount(), row.slots - 1);
}

INSTANTIATE_TEST_SUITE_P(Table, Compaction,
                         ::testing::Values(CompactionRow{"Keep101In150", 150, 49, 150},
                                           CompactionRow{"Keep76In150", 150, 74, 150},
                                           CompactionRow{"Keep125In250", 250, 125, 250},
                                           CompactionRow{"Compact124Of250", 250, 126, 124}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(OrderedSet, WalkDefersCompactionUntilTheIteratorGoes)
{
    OrderedSet<CEntity*> set;
    for (size_t i = 0; i < 250; ++i)
    {
        set.Insert(Fake(i));
    }
    std::unique_ptr<orlend::model::IEntityIterator> iterator(set.CreateIterator());
    CEntity* first = nullptr;
    ASSERT_TRUE(iterator->Next(first));
    for (size_t i = 1; i < 127; ++i)
    {
        set.Erase(Fake(i));
    }
    EXPECT_EQ(set.GetSlotCount(), 250u);
    // The walk goes on where it was, over the empty slots.
    CEntity* next = nullptr;
    ASSERT_TRUE(iterator->Next(next));
    EXPECT_EQ(next, Fake(127));
    iterator.reset();
    EXPECT_EQ(set.GetSlotCount(), 124u);
    EXPECT_EQ(set.GetCount(), 124u);
}

TEST(OrderedSet, InternalWalkSeesAppendedEntities)
{
    OrderedSet<CEntity*> set;
    set.Insert(Fake(1));
    std::vector<CEntity*> seen;
    set.ForEach(
        [&](CEntity* entity)
        {
            seen.push_back(entity);
            if (entity == Fake(1))
            {
                set.Insert(Fake(2));
            }
        });
    EXPECT_EQ(seen, (std::vector<CEntity*>{Fake(1), Fake(2)}));
    EXPECT_FALSE(set.IsWalking());
}

TEST(OrderedSet, SwapContentsExchangesInOrder)
{
    OrderedSet<CEntity*> first;
    OrderedSet<CEntity*> second;
    first.Insert(Fake(1));
    first.Insert(Fake(9));
    first.Insert(Fake(2));
    first.Erase(Fake(9));
    second.Insert(Fake(3));
    first.SwapContents(second);
    EXPECT_EQ(first.Items(), std::vector<CEntity*>{Fake(3)});
    EXPECT_EQ(second.Items(), (std::vector<CEntity*>{Fake(1), Fake(2)}));
    EXPECT_EQ(second.GetSlotCount(), 2u);
}

// Random inserts, appends of new entities and erases, in bursts that grow the index, empty it
// nearly and compact the slots, agree with a reference set at every step; the walk keeps
// insertion order.
TEST(OrderedSet, LongRunsOfInsertsAndErasesAgreeWithAReferenceSet)
{
    OrderedSet<CEntity*> set;
    std::unordered_set<CEntity*> reference;
    std::vector<CEntity*> order;
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round)
    {
        const bool growing = round % 4 != 3;
        for (int step = 0; step < 500; ++step)
        {
            CEntity* entity = Fake(random() % 3000);
            const bool insert = growing ? random() % 3 != 0 : random() % 5 == 0;
            if (insert && reference.count(entity) == 0 && random() % 2 == 0)
            {
                // A reader's append of an entity known to be new.
                reference.insert(entity);
                set.AppendNew(entity);
                order.push_back(entity);
            }
            else if (insert)
            {
                const bool added = reference.insert(entity).second;
                ASSERT_EQ(set.Insert(entity), added);
                if (added)
                {
                    order.push_back(entity);
                }
            }
            else
            {
                const bool erased = reference.erase(entity) != 0;
                ASSERT_EQ(set.Erase(entity), erased);
                if (erased)
                {
                    order.erase(std::find(order.begin(), order.end(), entity));
                }
            }
            ASSERT_EQ(set.GetCount(), reference.size());
        }
        for (size_t i = 0; i < 3000; ++i)
        {
            ASSERT_EQ(set.Contains(Fake(i)), reference.count(Fake(i)) != 0) << i;
        }
        ASSERT_EQ(set.Items(), order);
    }
}

} // namespace
} // namespace modeltest
