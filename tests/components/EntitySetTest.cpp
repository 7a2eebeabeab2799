// Entity sets: membership, the vector forms, positions in address order, and walks that end
// when the set changes under them.

#include "components/CEntitySet.h"
#include "kernel/CEntity.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using orlend::model::CEntity;
using orlend::model::CEntitySet;
using orlend::model::IEntityIterator;

// Pointers the set orders but never follows: a set does not own or touch its members.
std::vector<CEntity*> Members(int count)
{
    static char storage[16];
    std::vector<CEntity*> members;
    for (int i = 0; i < count; ++i)
    {
        members.push_back(reinterpret_cast<CEntity*>(&storage[i]));
    }
    return members;
}

std::vector<CEntity*> Walk(IEntityIterator& iterator)
{
    std::vector<CEntity*> seen;
    CEntity* entity = nullptr;
    while (iterator.Next(entity))
    {
        seen.push_back(entity);
    }
    EXPECT_EQ(entity, nullptr);
    return seen;
}

TEST(EntitySet, MembershipVectorsAndPositions)
{
    const std::vector<CEntity*> m = Members(4);
    CEntitySet set;
    EXPECT_EQ(set.GetFirst(), nullptr);
    EXPECT_TRUE(set.Insert(m[2]));
    EXPECT_FALSE(set.Insert(m[2]));
    EXPECT_EQ(set.GetCount(), 1);
    EXPECT_FALSE(set.Remove(m[3]));
    EXPECT_EQ(set.GetCount(), 1);

    set.InsertVector({m[3], m[0], m[3]});
    EXPECT_EQ(set.GetCount(), 3);
    EXPECT_EQ(set.GetFirst(), m[0]);
    EXPECT_EQ(set.GetAt(1), m[2]);
    EXPECT_EQ(set.GetAt(3), nullptr);
    EXPECT_EQ(set.GetAt(-1), nullptr);

    std::vector<CEntity*> out = {m[1]};
    EXPECT_EQ(set.CopyToVector(out), 3);
    EXPECT_EQ(out, (std::vector<CEntity*>{m[1], m[0], m[2], m[3]}));

    CEntitySet other;
    other.Insert(m[0]);
    other.Insert(m[1]);
    set.RemoveAll(other);
    EXPECT_EQ(set.GetCount(), 2);
    set.RemoveVector({m[3], m[1]});
    EXPECT_EQ(set.GetCount(), 1);
    set.Assign(other);
    EXPECT_EQ(set.GetCount(), 2);
    EXPECT_TRUE(set.Contains(m[1]));
    EXPECT_FALSE(set.Contains(m[2]));

    const CEntitySet copy(set);
    set.Clear();
    EXPECT_EQ(copy.GetCount(), 2);
}

TEST(EntitySet, CopyToVectorOfAnEmptySetLeavesTheVector)
{
    const std::vector<CEntity*> m = Members(1);
    std::vector<CEntity*> out = {m[0]};
    EXPECT_EQ(CEntitySet().CopyToVector(out), 0);
    EXPECT_EQ(out.size(), 1u);
}

TEST(EntityIterator, WalksInAddressOrderAndResets)
{
    const std::vector<CEntity*> m = Members(3);
    CEntitySet set;
    set.InsertVector({m[2], m[0], m[1]});
    std::unique_ptr<IEntityIterator> iterator(set.CreateIterator());
    EXPECT_EQ(Walk(*iterator), m);
    EXPECT_EQ(Walk(*iterator), std::vector<CEntity*>{});
    iterator->Reset();
    EXPECT_EQ(Walk(*iterator).size(), 3u);
}

TEST(EntityIterator, EndsWhenTheCountChanges)
{
    const std::vector<CEntity*> m = Members(4);
    CEntitySet set;
    set.InsertVector({m[0], m[1], m[2]});
    std::unique_ptr<IEntityIterator> iterator(set.CreateIterator());
    CEntity* entity = nullptr;
    ASSERT_TRUE(iterator->Next(entity));
    set.Remove(m[2]);
    EXPECT_FALSE(iterator->Next(entity));
    EXPECT_EQ(entity, nullptr);

    // A new walk over the changed set starts with a new count.
    iterator->Reset();
    ASSERT_TRUE(iterator->Next(entity));
    set.Insert(m[3]);
    EXPECT_FALSE(iterator->Next(entity));
}

// Removing the member just given and inserting another keeps the count: the walk goes on
// after the removed member, without touching the freed tree node.
TEST(EntityIterator, ARemovalAndAnInsertionKeepTheWalkGoing)
{
    const std::vector<CEntity*> m = Members(4);
    CEntitySet set;
    set.InsertVector({m[0], m[1], m[2]});
    std::unique_ptr<IEntityIterator> iterator(set.CreateIterator());
    CEntity* entity = nullptr;
    ASSERT_TRUE(iterator->Next(entity));
    ASSERT_TRUE(iterator->Next(entity));
    ASSERT_EQ(entity, m[1]);
    set.Remove(m[1]);
    set.Insert(m[3]);
    EXPECT_EQ(Walk(*iterator), (std::vector<CEntity*>{m[2], m[3]}));
}

} // namespace
