// Reference counts and lifetimes of engine objects: who holds a reference, and when the
// object goes away.

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlObjectList.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "tests/platform/engine/EngineTestSupport.h"
#include "tests/platform/engine/TestClasses.h"

#include <functional>
#include <string>
#include <vector>

using namespace Vor::Core;
using enginetest::Child;
using enginetest::Node;

namespace
{

// One step on a Child under test, with the reference count expected afterwards (0: the
// object is gone).
struct Step
{
    // Gets the child, both kinds of list and the smart pointer, and uses what the step needs. The
    // child pointer is passed by reference.
    std::function<void(Child*&, vlObjectList*, vlNonRefCountedObjectList*, vlSmartPointer<Child>&)>
        action;
    // A zero ends the case, since there is no object left on which a further step could work.
    uint32_t countAfter;
};

// Steps run in order on one new child whose count starts at 1. An empty list of steps checks
// creation alone.
struct LifetimeCase
{
    // Becomes part of the test name, so it must be unique and made of letters, digits and
    // underscores.
    std::string name;
    std::vector<Step> steps;
};

void PrintTo(const LifetimeCase& c, std::ostream* os)
{
    *os << c.name;
}

using Holders = vlSmartPointer<Child>;

// Counts include the creation reference. In SmartPointerAddsAndDrops the child goes from 1 to 2
// when the pointer takes it, to 1 when the creation reference is released and to 0 when the
// pointer is cleared. Adopting differs: the pointer takes over the creation reference, so the
// count stays 1. In the shrink case null sits at index 0 and the child at index 1, so setCount(1)
// drops the child.
const LifetimeCase kCases[] = {
    {"CreationHoldsOne", {}},
    {"ReleaseOfLastReferenceDestroys",
     {{[](Child*& c, auto, auto, Holders&) { c->release(); }, 0}}},
    {"RefThenTwoReleases",
     {{[](Child*& c, auto, auto, Holders&) { vlObject::ref(c); }, 2},
      {[](Child*& c, auto, auto, Holders&) { vlObject::release(c); }, 1},
      {[](Child*& c, auto, auto, Holders&) { vlObject::release(c); }, 0}}},
    {"SmartPointerAddsAndDrops",
     {{[](Child*& c, auto, auto, Holders& h) { h = c; }, 2},
      {[](Child*& c, auto, auto, Holders&) { c->release(); }, 1},
      {[](Child*&, auto, auto, Holders& h) { h = nullptr; }, 0}}},
    {"SmartPointerAdoptTakesTheCreationReference",
     {{[](Child*& c, auto, auto, Holders& h) { h.adopt(c); }, 1},
      {[](Child*&, auto, auto, Holders& h) { h.reset(); }, 0}}},
    {"ObjectListHoldsItsOwn",
     {{[](Child*& c, vlObjectList* l, auto, Holders&) { l->append(c); }, 2},
      {[](Child*& c, auto, auto, Holders&) { c->release(); }, 1},
      {[](Child*&, vlObjectList* l, auto, Holders&) { l->removeAll(); }, 0}}},
    {"ObjectListReplaceReleasesTheOld",
     {{[](Child*& c, vlObjectList* l, auto, Holders&) { l->append(c); }, 2},
      {[](Child*& c, auto, auto, Holders&) { c->release(); }, 1},
      {[](Child*&, vlObjectList* l, auto, Holders&) { l->set(0, nullptr); }, 0}}},
    {"ObjectListShrinkReleasesTheDropped",
     {{[](Child*& c, vlObjectList* l, auto, Holders&) { l->append(nullptr), l->append(c); }, 2},
      {[](Child*& c, auto, auto, Holders&) { c->release(); }, 1},
      {[](Child*&, vlObjectList* l, auto, Holders&) { l->setCount(1); }, 0}}},
    {"NonCountedListHoldsNothing",
     {{[](Child*& c, auto, vlNonRefCountedObjectList* n, Holders&) { n->append(c); }, 1},
      {[](Child*& c, auto, vlNonRefCountedObjectList* n, Holders&)
       {
           // The list holds no reference, so it is emptied first; otherwise it would keep a
           // pointer to a destroyed child.
           n->removeAll();
           c->release();
       },
       0}}},
    {"CopyOfAListHoldsItsOwn",
     {{[](Child*& c, vlObjectList* l, auto, Holders&) { l->append(c); }, 2},
      {[](Child*& c, vlObjectList* l, auto, Holders&)
       {
           // The copied list adds a reference beside those of creation and the first list, which
           // makes 3. Releasing the copy brings the count back to 2.
           vlObject* copy = l->createCopy(0);
           EXPECT_EQ(c->getRefCount(), 3u);
           copy->release();
       },
       2}}},
};

class ObjectLifetime : public EngineTest, public ::testing::WithParamInterface<LifetimeCase>
{
};

TEST_P(ObjectLifetime, CountAfterEachStep)
{
    // The test runs once per case and the counter is static, so each run starts it from zero.
    Child::destroyed = 0;
    vlObjectList* list = vlObjectList::_instantiate();
    vlNonRefCountedObjectList* plain = vlNonRefCountedObjectList::_instantiate();
    {
        // Lives in an inner scope, so the smart pointer is gone before the lists are released.
        vlSmartPointer<Child> holder;
        Child* child = Child::_instantiate();
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->getRefCount(), 1u);
        for (size_t i = 0; i < GetParam().steps.size(); ++i)
        {
            const Step& step = GetParam().steps[i];
            step.action(child, list, plain, holder);
            // The count of a destroyed object must not be read, so the static counter proves the
            // destruction instead.
            if (step.countAfter == 0)
            {
                EXPECT_EQ(Child::destroyed, 1) << "step " << i;
                // Tells the cleanup below that there is no child left to release.
                child = nullptr;
                break;
            }
            // Catches a child that was destroyed too early, which its own count could not show
            // reliably.
            EXPECT_EQ(Child::destroyed, 0) << "step " << i;
            EXPECT_EQ(child->getRefCount(), step.countAfter) << "step " << i;
        }
        // Leave nothing behind: drop whatever the case still holds.
        list->removeAll();
        holder.reset();
        if (child != nullptr)
        {
            // Stops at 1 so that the count is not read after the final release. A case that went
            // as expected is already at 1 here: CopyOfAListHoldsItsOwn ends its steps at 2 and
            // loses one when the list is emptied.
            while (child->getRefCount() > 1)
                child->release();
            child->release();
        }
    }
    list->release();
    plain->release();
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectLifetime, ::testing::ValuesIn(kCases),
                         [](const auto& paramInfo) { return paramInfo.param.name; });

using OwnedFields = EngineTest;

TEST_F(OwnedFields, FieldsCreatedWithTheOwnerGoWithIt)
{
    // Both counters are cleared before the node exists, because its children are built inside
    // _instantiate.
    Child::constructed = 0;
    Child::destroyed = 0;
    Node* node = Node::_instantiate();
    // _owned and the two elements of _pair are created with the node.
    EXPECT_EQ(Child::constructed, 3);
    ASSERT_NE(node->_owned, nullptr);
    EXPECT_EQ(node->_owned->getRefCount(), 1u);
    node->release();
    EXPECT_EQ(Child::destroyed, 3);
}

TEST_F(OwnedFields, CountedAndWeakReferences)
{
    Node* node = Node::_instantiate();
    Child* child = Child::_instantiate();
    // Assigning to a counted field adds a reference to the one from creation, so the count becomes
    // 2.
    Node::k_shared->assign(node, child);
    EXPECT_EQ(child->getRefCount(), 2u);
    Node* other = Node::_instantiate();
    Node::k_back->assign(node, other);
    EXPECT_EQ(other->getRefCount(), 1u) << "a weak field holds no reference";
    // The node goes first while the test still holds both other objects, so their counts can be
    // read afterwards. Had the node released its weak field too, other would already be gone.
    node->release();
    EXPECT_EQ(child->getRefCount(), 1u) << "the owner's death released its counted field";
    EXPECT_EQ(other->getRefCount(), 1u);
    child->release();
    other->release();
}

// Passes null to the static reference functions, the smart pointer and the cast; each has to
// accept it without touching an object.
TEST_F(OwnedFields, NullIsSafeEverywhere)
{
    vlObject::ref(nullptr);
    vlObject::release(nullptr);
    vlSmartPointer<Child> empty;
    EXPECT_TRUE(empty.isNull());
    empty = nullptr;
    EXPECT_EQ(Child::dynamicCast(static_cast<vlObject*>(nullptr)), nullptr);
}

} // namespace

namespace enginetest
{

// A release reaching back into the object while it is destroyed must not destroy it twice.
class SelfReleasing : public vlObject
{
    VL_ENGINE_CLASS(SelfReleasing)
    void userDestruct() override
    {
        // Takes and drops a reference while destruction is under way. The release then meets a
        // last reference again, and must not start a second destruction from there.
        ref();
        release();
        vlObject::userDestruct();
    }
};

// Passes no initialise function and no dependencies, as the class registers no fields.
VL_IMPLEMENT_ENGINE_CLASS(SelfReleasing, vlObject, vlNoLibraryInit, nullptr, nullptr, nullptr)

} // namespace enginetest

namespace
{

using enginetest::SelfReleasing;

// After the release there is no object left to examine, so the test passes by reaching its end.
TEST_F(OwnedFields, ReleaseDuringDestructionDoesNotDestroyTwice)
{
    SelfReleasing* object = SelfReleasing::_instantiate();
    object->release();
    SUCCEED() << "the address sanitizer build would catch a second free";
}

TEST_F(OwnedFields, TypeWrapperCreatesAndAdopts)
{
    Child::destroyed = 0;
    {
        // The returned pointer owns the creation reference, so the count is 1; assigning a raw
        // pointer to a smart pointer would give 2.
        vlSmartPointer<Child> child = Child::_instantiateRef();
        ASSERT_FALSE(child.isNull());
        EXPECT_EQ(child->getRefCount(), 1u);
        vlSmartPointer<Child> pooled = Child::_instantiateRefFromPool(nullptr);
        EXPECT_EQ(pooled->getRefCount(), 1u);
    }
    // Both smart pointers ended with the inner scope, and each took its child along.
    EXPECT_EQ(Child::destroyed, 2);
}

} // namespace
