// Class registration: once per class, base first, dependencies, cycles, platform classes,
// the dynamic cast, and the shutdown that forgets every class.

#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "platform/engine/VLCore/vlMetaObject.h"
#include "platform/engine/VLCore/vlTimer.h"
#include "tests/platform/engine/EngineTestSupport.h"
#include "tests/platform/engine/TestClasses.h"

using namespace Vor::Core;
using namespace enginetest;

namespace
{

// Gives the position of a class in the engine's list, or -1 if it is not there. Classes are listed
// in the order they were registered, which is what the base-first test compares.
int indexOf(const vlMetaObject* meta)
{
    for (uint32_t i = 0; i < vlArkCore::getClassCount(); ++i)
        if (vlArkCore::getClass(i) == meta)
            return static_cast<int>(i);
    return -1;
}

using Registration = EngineTest;

TEST_F(Registration, LazyMetaIsFilledByTheLaterRegistration)
{
    // The test needs a start at which Child has not been registered yet.
    ASSERT_EQ(Child::getClassMeta(), nullptr);
    // Creates the meta object without registering the class. Node's field table depends on this to
    // name Child, and even Node itself, as a referenced class.
    vlMetaObject* lazy = Child::getClassTypeLazy();
    ASSERT_NE(lazy, nullptr);
    EXPECT_FALSE(lazy->isRegistered());
    // Registration must fill the same meta object rather than make a new one, or pointers handed
    // out earlier would go stale.
    EXPECT_EQ(Child::getClassTypeSafe(), lazy);
    EXPECT_TRUE(lazy->isRegistered());
    EXPECT_STREQ(lazy->getName(), "Child");
    EXPECT_EQ(lazy->getInstanceSize(), sizeof(Child));
    EXPECT_EQ(lazy->getBase(), vlObject::getClassMeta());
}

TEST_F(Registration, RegistersOnceAndBaseFirst)
{
    Node::arkRegister();
    // Taken after the first registration, so the base classes and the Child dependency are already
    // counted.
    const uint32_t count = vlArkCore::getClassCount();
    vlMetaObject* meta = Node::getClassMeta();
    // Tries three further ways into registration: the direct call, the safe getter and creating an
    // object. None may add a class or replace the meta object.
    Node::arkRegister();
    Node::getClassMetaSafe();
    Node* node = Node::_instantiate();
    node->release();
    EXPECT_EQ(vlArkCore::getClassCount(), count);
    EXPECT_EQ(Node::getClassMeta(), meta);
    EXPECT_LT(indexOf(vlNamedObject::getClassMeta()), indexOf(meta));
    EXPECT_LT(indexOf(vlObject::getClassMeta()), indexOf(vlNamedObject::getClassMeta()));
    // The dependency came along.
    EXPECT_TRUE(Child::getClassMeta() != nullptr && Child::getClassMeta()->isRegistered());
    // Inherited fields come first.
    EXPECT_STREQ(meta->getIndexedMetaField(0)->getFieldName(), "_name");
    // _flag is the first entry of Node's own table, so it follows directly after the one field
    // inherited from vlNamedObject.
    EXPECT_STREQ(meta->getIndexedMetaField(1)->getFieldName(), "_flag");
    EXPECT_EQ(meta->getMetaField("_index"), Node::k_index);
    EXPECT_TRUE(meta->hasValidFields());
}

TEST_F(Registration, DependencyCycleRegistersBoth)
{
    // Left lists Right as a dependency and Right lists Left. Registering Left leads to Right and
    // back to Left, which must be recognised as already in progress or the calls would never end.
    Left::arkRegister();
    ASSERT_NE(Left::getClassMeta(), nullptr);
    ASSERT_NE(Right::getClassMeta(), nullptr);
    EXPECT_TRUE(Left::getClassMeta()->isRegistered());
    EXPECT_TRUE(Right::getClassMeta()->isRegistered());
}

TEST_F(Registration, AbstractClassCreatesItsPlatformClass)
{
    // Shape is abstract, so the request goes to the platform class its getter names, and a Square
    // comes back.
    Shape* shape = Shape::_instantiate();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getMeta(), Square::getClassMeta());
    EXPECT_EQ(shape->corners(), 4);
    // The first pair of parentheses fetches the stored getter and the second calls it.
    EXPECT_EQ(Square::getClassMeta()->getAbstractBaseGetter()(), Shape::getClassMeta());
    EXPECT_EQ(Shape::getClassMeta()->getVTablePointer(), nullptr);
    // The object's dispatch table is the one the class reported.
    void* table = nullptr;
    // Reads the first pointer in the object, where the common ABIs place the dispatch table
    // pointer of such a class. The C++ standard does not promise this layout. Copying the bytes
    // avoids reading the object through an unrelated type.
    std::memcpy(&table, shape, sizeof(table));
    EXPECT_EQ(table, Square::getClassMeta()->getVTablePointer());
    shape->release();
    EXPECT_EQ(Orphan::_instantiate(), nullptr) << "an abstract class without platform class";
}

TEST_F(Registration, DynamicCastMatrix)
{
    Square* square = Square::_instantiate();
    Child* child = Child::_instantiate();
    // No Orphan can be created, so it is registered by hand; otherwise the cast below would be
    // tested against an unregistered class.
    Orphan::arkRegister();
    EXPECT_EQ(Shape::dynamicCast(square), square);
    EXPECT_EQ(Square::dynamicCast(square), square);
    EXPECT_EQ(vlObject::dynamicCast(square), square);
    // Square and Child have only vlObject in common, so a cast between the two branches gives
    // null.
    EXPECT_EQ(Child::dynamicCast(square), nullptr);
    EXPECT_EQ(Shape::dynamicCast(child), nullptr);
    EXPECT_EQ(Orphan::dynamicCast(square), nullptr);
    const vlObject* constant = child;
    EXPECT_EQ(Child::dynamicCast(constant), child);
    square->release();
    child->release();
}

TEST_F(Registration, DynamicCastNeverRegisters)
{
    Child* child = Child::_instantiate();
    ASSERT_EQ(Left::getClassMeta(), nullptr);
    // No object of an unregistered class can exist, so null is the right answer, and finding it
    // must not register Left as a side effect.
    EXPECT_EQ(Left::dynamicCast(child), nullptr);
    EXPECT_EQ(Left::getClassMeta(), nullptr);
    child->release();
}

TEST_F(Registration, FieldThatDoesNotFitItsMemberIsReported)
{
    // Capturing starts before registration because the message is written while the fields are
    // registered.
    testing::internal::CaptureStderr();
    Misfit::arkRegister();
    const std::string errors = testing::internal::GetCapturedStderr();
    // The class still gets its meta object; the misfit shows in this flag and in the message.
    EXPECT_FALSE(Misfit::getClassMeta()->hasValidFields());
    EXPECT_NE(errors.find("_small"), std::string::npos) << errors;
}

TEST_F(Registration, ResultListsWhatTheCallRegistered)
{
    auto result = Child::arkRegisterInternal();
    ASSERT_FALSE(result.isNull());
    // Bases are registered before the class that asks for them, so the requested class is the last
    // entry.
    EXPECT_EQ(result->get(result->getCount() - 1), Child::getClassMeta());
    auto again = Child::arkRegisterInternal();
    EXPECT_TRUE(again.isNull()) << "a registered class registers nothing";
}

// Shutdown and restart run without the fixture: they are the fixture's own subject.
TEST(EngineStart, ShutdownForgetsClassesAndKeys)
{
    // Start and stop work on state shared by the whole process, so the test requires that no
    // earlier start is still open.
    ASSERT_FALSE(vlArkCore::isStarted());
    EXPECT_EQ(ArkCore, nullptr);
    vlRefVelmora(3710);
    ASSERT_NE(ArkCore, nullptr);
    EXPECT_EQ(ArkCore->getVersion(), 3710);
    EXPECT_NE(ArkCore->getRegistry(), nullptr);
    Node* node = Node::_instantiate();
    node->release();
    EXPECT_NE(Node::k_index, nullptr);
    // Makes a second start, so the first release below leaves the engine running and only the
    // second one stops it.
    vlRefVelmora(3710);
    vlReleaseVelmora();
    EXPECT_TRUE(vlArkCore::isStarted()) << "starts are counted";
    vlReleaseVelmora();
    EXPECT_FALSE(vlArkCore::isStarted());
    EXPECT_EQ(ArkCore, nullptr);
    EXPECT_EQ(Node::getClassMeta(), nullptr);
    // The static field pointers are cleared along with the classes, so they must not be kept
    // across a stop.
    EXPECT_EQ(Node::k_index, nullptr);
    EXPECT_EQ(vlArkCore::getClassCount(), 0u);

    // A new start registers again, with the same defaults.
    vlRefVelmora(3710);
    node = Node::_instantiate();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->_index, -1);
    EXPECT_NE(Node::k_index, nullptr);
    node->release();
    vlReleaseVelmora();
    vlReleaseVelmora(); // without a start: nothing happens
    EXPECT_FALSE(vlArkCore::isStarted());
}

TEST(EngineStart, ShutdownWithLiveObjectsKeepsTheirClasses)
{
    vlRefVelmora(3710);
    Node* survivor = Node::_instantiate();
    // Capturing surrounds only the stop, so the text must come from the shutdown with a live
    // object.
    testing::internal::CaptureStderr();
    vlReleaseVelmora();
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("still alive"), std::string::npos);
    // The surviving object still needs its class to be read and released, so the stop keeps it
    // registered.
    ASSERT_NE(Node::getClassMeta(), nullptr);
    EXPECT_EQ(survivor->_index, -1);
    survivor->release();
    // With nothing alive the next start and stop shut down for real.
    vlRefVelmora(3710);
    vlReleaseVelmora();
    EXPECT_EQ(Node::getClassMeta(), nullptr);
}

TEST(EngineStart, UnknownDefaultPoolClassFallsBack)
{
    // Set before the start, because the default pool is chosen while the engine starts.
    vlSetDefaultMemoryPoolClassName("NoSuchPool");
    testing::internal::CaptureStderr();
    vlRefVelmora(3710);
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("NoSuchPool"), std::string::npos);
    EXPECT_EQ(vlArkCore::getDefaultMemoryPool()->getMeta(), vlMallocMemoryPool::getClassMeta());
    vlReleaseVelmora();
    // The name outlives the stop, so it is put back for the tests that follow.
    vlSetDefaultMemoryPoolClassName("vlMallocMemoryPool");
}

} // namespace
