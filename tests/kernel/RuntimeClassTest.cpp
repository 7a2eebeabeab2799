/*
 * Tests two kernel parts: the run-time class records that objects carry, and the map from pointer
 * to pointer. The first group declares a small hierarchy through the serial macros, then looks
 * records up by name, creates objects from them and asks for kinds along the chain of base
 * records. The second group fills maps, looks keys up and walks them with a position object that
 * GetNextAssoc moves on and sets to null at the end. The tests share the class list, so none of
 * them may assume that it holds just the classes declared here.
 */
#include "kernel/CMapPtrToPtr.h"
#include "tests/kernel/TestObjects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace kerneltest
{
namespace
{

using namespace orlend::mfc;

// A small hierarchy: a shape, a polygon derived from it, and a curve beside it.
class TestShape : public CObject
{
    ORLEND_DECLARE_SERIAL(TestShape)
};
class TestPolygon : public TestShape
{
    ORLEND_DECLARE_SERIAL(TestPolygon)
};
class TestCurve : public CObject
{
    ORLEND_DECLARE_SERIAL(TestCurve)
};
// Built on TestShape, but its record names CObject as the base.
class TestDetached : public TestShape
{
    ORLEND_DECLARE_SERIAL(TestDetached)
};

// The schema joins a flag in the high bit with a version in the low bits: TestPolygon's
// kSchemaVersionable | 1 is read back below as 0x80000001. The second argument sets the base
// record, and kind tests follow that rather than the C++ base.
ORLEND_IMPLEMENT_SERIAL(TestShape, CObject, kSchemaVersionable | 2)
ORLEND_IMPLEMENT_SERIAL(TestPolygon, TestShape, kSchemaVersionable | 1)
ORLEND_IMPLEMENT_SERIAL(TestCurve, CObject, kSchemaVersionable | 4)
ORLEND_IMPLEMENT_SERIAL(TestDetached, CObject, kSchemaVersionable | 0)

CObject* ThrowingCreate()
{
    // Serves as the creator of a hand-made record below, to show what CreateObject does when the
    // creation itself fails.
    ThrowArchiveException(CArchiveException::genericException);
}

TEST(RuntimeClass, FromNameFindsRegisteredRecordsByExactName)
{
    EXPECT_EQ(CRuntimeClass::FromName("TestPolygon"), TestPolygon::GetThisClass());
    // The match is on case and full length: neither another case nor a prefix finds the record,
    // and a null name gives null.
    EXPECT_EQ(CRuntimeClass::FromName("testpolygon"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("TestPolygo"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
    // Records of classes that are never written are not in the list.
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), nullptr);
    // TestTransient is implemented with the dynamic macro instead of the serial one, so it has a
    // record that a search by name does not find.
    EXPECT_EQ(CRuntimeClass::FromName("TestTransient"), nullptr);
}

TEST(RuntimeClass, RegisteringTwiceKeepsTheListFinite)
{
    // A record holds its own link to the next one. Putting a listed record in front again would
    // make the links run in a circle, so a repeated registration has to leave the list as it is.
    RegisterRuntimeClass(TestCurve::GetThisClass());
    RegisterRuntimeClass(TestCurve::GetThisClass());
    int seen = 0;
    int steps = 0;
    // The step limit ends the walk even if the links do run in a circle; the test then fails
    // instead of hanging.
    for (const CRuntimeClass* record = CRuntimeClass::GetFirstClass();
         record != nullptr && steps < 100000; record = record->m_nextClass, ++steps)
    {
        seen += record == TestCurve::GetThisClass() ? 1 : 0;
    }
    EXPECT_LT(steps, 100000);
    EXPECT_EQ(seen, 1);
}

TEST(RuntimeClass, RecordsCarryNameSchemaAndBase)
{
    const CRuntimeClass* record = TestPolygon::GetThisClass();
    EXPECT_STREQ(record->m_className, "TestPolygon");
    // The stored schema keeps the flag, while GetVersion gives the version without it: 0x80000001
    // yields 1.
    EXPECT_EQ(record->m_schema, 0x80000001u);
    EXPECT_EQ(record->GetVersion(), 1u);
    EXPECT_TRUE(record->IsVersionable());
    EXPECT_EQ(record->m_baseClass, TestShape::GetThisClass());
    EXPECT_EQ(CObject::GetThisClass()->m_schema, kSchemaNotSerializable);
    // CObject is the root, and its null base is what ends a climb through the base records.
    EXPECT_EQ(CObject::GetThisClass()->m_baseClass, nullptr);
}

TEST(RuntimeClass, CreateObjectMakesTheClassOrNull)
{
    CObject* object = TestPolygon::GetThisClass()->CreateObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetRuntimeClass(), TestPolygon::GetThisClass());
    // CreateObject hands over a new object that the caller must delete.
    delete object;

    EXPECT_EQ(TestTransient::GetThisClass()->CreateObject(), nullptr);
    // This record is local and never registered. Its creator throws, so the null result shows that
    // CreateObject stops the exception instead of passing it to the caller.
    const CRuntimeClass throwing{"Throwing", 8, 1, &ThrowingCreate, CObject::GetThisClass()};
    EXPECT_EQ(throwing.CreateObject(), nullptr);
}

TEST(RuntimeClass, KindTestsFollowTheBaseRecords)
{
    TestPolygon polygon;
    TestCurve curve;
    TestDetached detached;
    // A null object is a valid argument and comes back as null, so callers need no test of their
    // own before the cast.
    EXPECT_EQ(DynamicDownCast(TestShape::GetThisClass(), static_cast<CObject*>(nullptr)), nullptr);
    EXPECT_EQ(DynamicDownCast(TestShape::GetThisClass(), &polygon), &polygon);
    EXPECT_EQ(DynamicDownCast(TestCurve::GetThisClass(), &polygon), nullptr);
    // The template form takes the record from its type argument and returns the pointer in that
    // type.
    EXPECT_EQ(DynamicDownCast<TestShape>(&polygon), &polygon);
    EXPECT_EQ(DynamicDownCast<TestPolygon>(static_cast<CObject*>(&curve)), nullptr);
    EXPECT_TRUE(polygon.IsKindOf(CObject::GetThisClass()));
    // The record decides, not the C++ base.
    EXPECT_FALSE(detached.IsKindOf(TestShape::GetThisClass()));
    EXPECT_TRUE(detached.IsKindOf(CObject::GetThisClass()));
    EXPECT_TRUE(polygon.IsSerializable());
    EXPECT_FALSE(TestTransient().IsSerializable());
}

TEST(RuntimeClass, ClassWithoutOwnRecordAnswersItsBase)
{
    // TestNodeAlias declares no record, so it inherits GetRuntimeClass from TestNode and cannot be
    // told from a TestNode by its record.
    TestNodeAlias alias;
    EXPECT_EQ(alias.GetRuntimeClass(), TestNode::GetThisClass());
}

TEST(MapPtrToPtr, EmptyMapHasNoStartPosition)
{
    CMapPtrToPtr map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(MapPtrToPtr, IteratesInKeyOrderAndEndsWithNullPosition)
{
    int cells[3];
    CMapPtrToPtr map(16);
    map.InitHashTable(137);
    // The keys go in as cells 2, 0, 1, so the ascending order checked below cannot come from the
    // order of insertion.
    map.SetAt(&cells[2], &cells[0]);
    map[&cells[0]] = &cells[1];
    map.SetAt(&cells[1], nullptr);
    // Setting a key that is present replaces its value, here a null one, and adds no entry: four
    // assignments leave a count of 3.
    map.SetAt(&cells[1], &cells[2]);
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(map[&cells[1]], &cells[2]);

    void* value = &cells[0];
    // The address of the local variable serves as a key that is surely absent. A failed lookup
    // must leave the output alone, so value still holds the cell set just before.
    EXPECT_FALSE(map.Lookup(&value, value));
    EXPECT_EQ(value, &cells[0]);
    EXPECT_TRUE(map.Lookup(&cells[2], value));
    EXPECT_EQ(value, &cells[0]);

    std::vector<void*> keys;
    CPositionIterator* position = map.GetStartPosition();
    ASSERT_NE(position, nullptr);
    // The caller receives the position with one reference, which it has to give up by walking to
    // the end or by calling Release.
    EXPECT_EQ(position->m_refCount, 1);
    while (position != nullptr)
    {
        void* key = nullptr;
        // The call returns the current pair and moves on. With the last pair it sets position to
        // null, so a complete walk leaves nothing to release.
        map.GetNextAssoc(position, key, value);
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<void*>{&cells[0], &cells[1], &cells[2]}));

    // A caller that stops early releases the position itself.
    position = map.GetStartPosition();
    void* key = nullptr;
    map.GetNextAssoc(position, key, value);
    // One pair of three has been read, so the position is still live and its reference belongs to
    // the caller.
    ASSERT_NE(position, nullptr);
    position->Release();

    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
}

TEST(MapPtrToPtr, ManyKeysGrowTheTableAndKeepEveryValue)
{
    // Neighbouring addresses (as the archive's objects have) and the null key.
    std::vector<double> cells(20000);
    CMapPtrToPtr map;
    map.SetAt(nullptr, &cells[7]);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        // Values are i + 1, so that a found entry never holds null: cell 0 maps to 1 and cell
        // 19999 to 20000.
        map.SetAt(&cells[i], reinterpret_cast<void*>(i + 1));
    }
    // Overwrites the 6 stored for cell 5 through the index operator; the count below stays at
    // 20000 cells plus the null key.
    map[&cells[5]] = reinterpret_cast<void*>(uintptr_t{99});
    ASSERT_EQ(map.GetCount(), 20001);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        void* value = nullptr;
        ASSERT_TRUE(map.Lookup(&cells[i], value));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(value), i == 5 ? 99 : i + 1);
    }
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup(nullptr, value));
    EXPECT_EQ(value, &cells[7]);
    // The address just past the last cell is next to a real key but was never added.
    EXPECT_FALSE(map.Lookup(&cells.back() + 1, value));

    size_t visited = 0;
    void* previous = nullptr;
    for (CPositionIterator* position = map.GetStartPosition(); position != nullptr;)
    {
        void* key = nullptr;
        map.GetNextAssoc(position, key, value);
        // The null key comes first and each later key must be strictly greater, which rules out
        // repeats as well. std::less is used because it orders pointers totally, which the plain
        // operator need not do.
        EXPECT_TRUE(visited == 0 ? key == nullptr : std::less<void*>()(previous, key));
        previous = key;
        ++visited;
    }
    EXPECT_EQ(visited, 20001u);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_FALSE(map.Lookup(&cells[0], value));
}

TEST(MapPtrToPtr, SizedFromTheHintGrowsPastItAndServesAgainAfterRemoveAll)
{
    std::vector<int> cells(3000);
    CMapPtrToPtr map;
    map.InitHashTable(100);
    // Ten times the hinted number of entries, each mapped to the following cell; the second half
    // maps to the preceding cell, so the check can tell which loop stored a value.
    for (size_t i = 0; i < 1000; ++i)
    {
        map.SetAt(&cells[i], &cells[i + 1]);
    }
    // A hint given to a filled map keeps its entries; a wild one is capped, not refused.
    map.InitHashTable(UINT32_MAX);
    for (size_t i = 1000; i < cells.size(); ++i)
    {
        map[&cells[i]] = &cells[i - 1];
    }
    ASSERT_EQ(map.GetCount(), 3000);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        void* value = nullptr;
        ASSERT_TRUE(map.Lookup(&cells[i], value));
        EXPECT_EQ(value, i < 1000 ? &cells[i + 1] : &cells[i - 1]);
    }

    // Keys added after a position was handed out are not visited; all keys gone are skipped.
    CPositionIterator* position = map.GetStartPosition();
    int later = 0;
    map.SetAt(&later, &later);
    void* key = nullptr;
    void* value = nullptr;
    map.GetNextAssoc(position, key, value);
    EXPECT_EQ(key, &cells[0]);
    map.RemoveAll();
    // Only cell 0 has been visited, but the other keys the position had before it are gone. The
    // call skips them and reports the end with a null position and a null key, so a caller must
    // check the key after removing entries during a walk.
    map.GetNextAssoc(position, key, value);
    EXPECT_EQ(position, nullptr);
    EXPECT_EQ(key, nullptr);

    map.SetAt(&later, &cells[0]);
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_TRUE(map.Lookup(&later, value));
    EXPECT_EQ(value, &cells[0]);
    EXPECT_FALSE(map.Lookup(&cells[0], value));
}

TEST(MapPtrToPtr, SingleEntryYieldsOnePair)
{
    int key = 0;
    int value = 0;
    CMapPtrToPtr map;
    map.SetAt(&key, &value);
    // With one entry, the first call both delivers the pair and ends the walk.
    CPositionIterator* position = map.GetStartPosition();
    void* gotKey = nullptr;
    void* gotValue = nullptr;
    map.GetNextAssoc(position, gotKey, gotValue);
    EXPECT_EQ(gotKey, &key);
    EXPECT_EQ(gotValue, &value);
    EXPECT_EQ(position, nullptr);
}

} // namespace
} // namespace kerneltest
