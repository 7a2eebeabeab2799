// Data lists and object lists: counts, bounds, growth, sorted and unique forms.

#include "platform/engine/VLCore/vlObjectList.h"
#include "platform/engine/VLCore/vlString.h"
#include "platform/engine/VLMath/vlMathLists.h"
#include "tests/platform/engine/EngineTestSupport.h"
#include "tests/platform/engine/TestClasses.h"

using namespace Vor::Core;

namespace
{

using Lists = EngineTest;

TEST_F(Lists, DataListEditsAndBounds)
{
    vlIntList* list = vlIntList::_instantiate();
    EXPECT_EQ(list->getCount(), 0u);
    EXPECT_EQ(list->get(0), 0) << "out of range reads as zero";
    EXPECT_FALSE(list->set(0, 1)) << "out of range writes are refused";
    // Each value equals its index, so the later checks can tell from a value how far elements have
    // moved.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(list->append(i));
    EXPECT_EQ(list->getCount(), 100u);
    EXPECT_GE(list->getCapacity(), 100u);
    // Inserting at the front moves the rest up by one: the count becomes 101 and the value 99 sits
    // at index 100. Index 102 lies beyond the end, so the next insert is refused.
    EXPECT_TRUE(list->insert(0, -1));
    EXPECT_FALSE(list->insert(102, 5));
    EXPECT_EQ(list->get(0), -1);
    EXPECT_EQ(list->get(100), 99);
    // With the front element gone, values match their indices again, which is why searching for 50
    // gives 50.
    EXPECT_TRUE(list->remove(0));
    EXPECT_EQ(list->find(50), 50);
    EXPECT_EQ(list->getLast(), 99);
    list->removeLast();
    EXPECT_EQ(list->getCount(), 99u);
    // Index 3 held the value 3 before the list shrank to two elements. Reading zero after growing
    // back shows that old contents do not reappear.
    ASSERT_TRUE(list->setCount(2));
    ASSERT_TRUE(list->setCount(4));
    EXPECT_EQ(list->get(3), 0) << "grown elements start at zero";
    list->release();
}

TEST_F(Lists, SortedAndUniqueForms)
{
    // The five inputs leave 1, 3, 4, 5, since the second 1 is dropped. So 4 is at index 2, and the
    // absent 2 gives -1.
    vlIntList* list = vlIntList::_instantiate();
    for (int v : {5, 1, 4, 1, 3})
        list->insertSortedUnique(v);
    ASSERT_EQ(list->getCount(), 4u);
    EXPECT_EQ(list->get(0), 1);
    EXPECT_EQ(list->get(3), 5);
    EXPECT_EQ(list->findSorted(4), 2);
    EXPECT_EQ(list->findSorted(2), -1);
    // Unlike the unique form, this one accepts a duplicate. It returns the index used, 0, which
    // puts the new 1 ahead of the equal one.
    EXPECT_EQ(list->insertSorted(1), 0);
    EXPECT_EQ(list->getCount(), 5u);
    // 3 is already present and is refused. 9 is new and goes to the end, wherever the order would
    // put it.
    EXPECT_FALSE(list->appendUnique(3));
    EXPECT_TRUE(list->appendUnique(9));
    // The comparison says whether a goes before b, so "greater than" sorts in descending order and
    // brings 9 to the front.
    list->sort([](int a, int b) { return a > b; });
    EXPECT_EQ(list->get(0), 9);
    list->release();
}

TEST_F(Lists, TypedMathListsCopyWithTheirElementSize)
{
    auto* list = Vor::Math::vlMatrix44fList::_instantiate();
    Vor::Math::vlMatrix44f m;
    m.makeTranslation(1, 2, 3);
    list->append(m);
    list->append(Vor::Math::vlMatrix44f());
    // createCopy returns a more general type, hence the cast. The copy is a separate object with
    // its own reference, so both lists are released below.
    auto* copy = static_cast<Vor::Math::vlMatrix44fList*>(list->createCopy(1));
    ASSERT_EQ(copy->getCount(), 2u);
    EXPECT_EQ(copy->getElementSize(), sizeof(Vor::Math::vlMatrix44f));
    EXPECT_EQ(copy->get(0), m);
    copy->release();
    list->release();
}

TEST_F(Lists, ObjectListFindsAndRemovesObjects)
{
    vlObjectList* list = vlObjectList::_instantiate();
    // Each object starts with the test's one reference, and the list adds one per entry. Appending
    // `a` twice therefore brings it to 3.
    enginetest::Child* a = enginetest::Child::_instantiate();
    enginetest::Child* b = enginetest::Child::_instantiate();
    list->append(a);
    list->append(b);
    list->append(a);
    EXPECT_EQ(a->getRefCount(), 3u);
    EXPECT_EQ(list->find(b), 1);
    EXPECT_EQ(list->get(2), a);
    EXPECT_EQ(list->get(7), nullptr);
    // Only the first matching entry goes: a, b, a becomes b, a, and the count of `a` falls from 3
    // to 2.
    EXPECT_TRUE(list->removeObject(a));
    EXPECT_EQ(list->get(0), b);
    EXPECT_EQ(a->getRefCount(), 2u);
    // Releasing the list gives up its references to the entries it still holds, leaving the test's
    // own on each object.
    list->release();
    EXPECT_EQ(a->getRefCount(), 1u);
    EXPECT_EQ(b->getRefCount(), 1u);
    a->release();
    b->release();
}

TEST_F(Lists, StringPoolKeepsOneCopy)
{
    vlInternalStringPool* pool = vlInternalStringPool::getDefault();
    // The text sits in a buffer of its own, so getting the same pooled pointer for the literal
    // below shows that strings are matched by content and not by address.
    std::string text = "ImageData";
    const char* pooled = pool->setString(text.c_str());
    EXPECT_NE(pooled, text.c_str());
    EXPECT_EQ(pool->setString("ImageData"), pooled);
    EXPECT_EQ(pool->setString(nullptr), nullptr);
    vlStringRefList* list = vlStringRefList::_instantiate();
    list->appendString("GPSLatitude");
    list->appendString("GPSLongitude");
    EXPECT_EQ(list->findString("GPSLongitude"), 1);
    EXPECT_EQ(list->findString("Make"), -1);
    list->release();
}

} // namespace
