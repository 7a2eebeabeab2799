// Registered fields: the defaults every new object gets, and how copies and comparisons
// treat each kind of field.

#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlMetaObject.h"
#include "tests/platform/engine/EngineTestSupport.h"
#include "tests/platform/engine/TestClasses.h"

#include <string>

using namespace Vor::Core;
using enginetest::Child;
using enginetest::Node;

namespace
{

// Pairs a registered field name of Node with the text getValueAsString must give for it on a new
// object.
struct DefaultCase
{
    // Holds the registered name with its leading underscore, because it is passed to getMetaField
    // as it stands.
    const char* field;
    const char* text;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the field name in
// failures instead of the raw bytes of the struct.
void PrintTo(const DefaultCase& c, std::ostream* os)
{
    *os << c.field;
}

// Mirrors the field table in Node::arkRegisterInitialize, so a changed default there needs a
// change here. 65535 is the 0xFFFF set on _pattern and 4294967295 the 0xFFFFFFFF set on _mask,
// while _byte and _time are registered without a default and must read 0.
const DefaultCase kDefaults[] = {
    {"_name", "null"},
    {"_flag", "true"},
    {"_byte", "0"},
    {"_pattern", "65535"},
    {"_index", "-1"},
    {"_mask", "4294967295"},
    {"_time", "0"},
    {"_size", "1.5"},
    {"_latitude", "-99999"},
    // Two names share the value 1: the first one answers.
    {"_mode", "MODE_ON"},
    {"_label", "\"\""},
    {"_raw", "null"},
    {"_header", "12 zero bytes"},
    {"_color", "1 1 1 1"},
    {"_matrix", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
    {"_data", "null"},
    {"_owned", "Child"},
    {"_shared", "null"},
    {"_back", "null"},
    {"_stages", "true true true true"},
    {"_pair", "Child Child"},
};

class FieldDefaults : public EngineTest, public ::testing::WithParamInterface<DefaultCase>
{
};

TEST_P(FieldDefaults, NewObjectHoldsTheDefault)
{
    // The object comes first because creating it registers Node; before that getClassMeta has no
    // class to look the field up in.
    Node* node = Node::_instantiate();
    vlMetaField* field = Node::getClassMeta()->getMetaField(GetParam().field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getValueAsString(node), GetParam().text);
    node->release();
}

// The name generator skips the underscore, so "_flag" runs as
// Node/FieldDefaults.NewObjectHoldsTheDefault/flag.
INSTANTIATE_TEST_SUITE_P(Node, FieldDefaults, ::testing::ValuesIn(kDefaults),
                         [](const auto& paramInfo)
                         { return std::string(paramInfo.param.field + 1); });

using FieldCopies = EngineTest;

TEST_F(FieldCopies, DeepCopyDuplicatesOwnedObjectsAndMemory)
{
    Node* node = Node::_instantiate();
    Child* shared = Child::_instantiate();
    Node::k_shared->assign(node, shared);
    // Reserves three elements, which are floats because _data is registered with the float field
    // as its element type.
    ASSERT_TRUE(Node::k_data->allocate(node, 3));
    static_cast<float*>(node->_data.data)[1] = 2.5f;
    node->_owned->_value = 42;
    node->setName("first");

    // The argument picks the depth: 1 copies owned objects, 0 in the next test shares them.
    auto* copy = static_cast<Node*>(node->createCopy(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->_owned, node->_owned) << "created with the owner: copied";
    EXPECT_EQ(copy->_owned->_value, 42);
    EXPECT_EQ(copy->_shared, shared) << "only referenced: shared";
    // The three references are the one from creation, the one in node and the one in copy.
    EXPECT_EQ(shared->getRefCount(), 3u);
    EXPECT_NE(copy->_data.data, node->_data.data);
    EXPECT_EQ(copy->_data.count, 3u);
    EXPECT_EQ(static_cast<float*>(copy->_data.data)[1], 2.5f);
    EXPECT_STREQ(copy->getName(), "first");
    EXPECT_TRUE(copy->isAlike(node, true));
    EXPECT_FALSE(copy->isAlike(node, false)) << "distinct owned children differ shallowly";

    // Changes one element in the copy alone, which shows that a deep comparison looks at the
    // contents of the block and not just its size.
    static_cast<float*>(copy->_data.data)[1] = 3.0f;
    EXPECT_FALSE(copy->isAlike(node, true));

    copy->release();
    node->release();
    EXPECT_EQ(shared->getRefCount(), 1u);
    shared->release();
}

TEST_F(FieldCopies, ShallowCopySharesObjectsButNeverMemory)
{
    Node* node = Node::_instantiate();
    ASSERT_TRUE(Node::k_data->allocate(node, 2));
    auto* copy = static_cast<Node*>(node->createCopy(0));
    EXPECT_EQ(copy->_owned, node->_owned);
    // Node and its shallow copy each hold a reference to the same child, so releasing one of them
    // leaves the child to the other.
    EXPECT_EQ(node->_owned->getRefCount(), 2u);
    // Sharing the block would free it twice.
    EXPECT_NE(copy->_data.data, node->_data.data);
    EXPECT_TRUE(copy->isAlike(node, false));
    copy->release();
    node->release();
}

TEST_F(FieldCopies, ResetReturnsEveryFieldToItsDefault)
{
    // The counter is static and carries over from earlier tests, so it is cleared before it is
    // measured.
    Child::destroyed = 0;
    Node* node = Node::_instantiate();
    node->_index = 12;
    node->_stages[2] = false;
    Child* first = node->_owned;
    node->resetFields();
    EXPECT_EQ(node->_index, -1);
    EXPECT_TRUE(node->_stages[2]);
    // _owned is created with the object, so a reset gives it a new child instead of null. The old
    // child loses its last reference, and the check asks for at least one destruction because the
    // two children of _pair may be replaced as well.
    EXPECT_NE(node->_owned, nullptr);
    EXPECT_GE(Child::destroyed, 1);
    (void)first;
    node->release();
}

TEST_F(FieldCopies, NestedBlocksAreCopiedAndFreedWithTheirOwner)
{
    // A block of blocks (one per vertex component).
    vlMemoryRefMetaField* blocks = vlMemoryRefMetaField::_instantiate();
    // Makes the element type a memory reference itself, so copying and releasing have to descend
    // into each element.
    blocks->setMemTypeRef(vlMemoryRefMetaField::_MetaField);
    EXPECT_EQ(blocks->getElementSize(), sizeof(vlMemoryRef));
    Child* owner = Child::_instantiate();
    vlMemoryRef outer;
    outer.data = vlMemory::vlMallocFromPool(2 * sizeof(vlMemoryRef), owner->getMemoryPool());
    outer.count = 2;
    auto* inner = static_cast<vlMemoryRef*>(outer.data);
    inner[0].data = vlMemory::vlMalloc(16);
    inner[0].count = 4;
    // The pool hands out raw memory, so the second entry gets a definite empty value before
    // copyValue and releaseValue read it.
    inner[1] = vlMemoryRef();
    vlMemoryRef copy;
    blocks->copyValue(owner, &copy, &outer, true);
    auto* copied = static_cast<vlMemoryRef*>(copy.data);
    EXPECT_NE(copied[0].data, inner[0].data);
    EXPECT_EQ(copied[0].count, 4u);
    // Copy and original are released separately; this works only if the copy got an inner block of
    // its own, as checked above.
    blocks->releaseValue(owner, &copy);
    blocks->releaseValue(owner, &outer);
    EXPECT_EQ(outer.data, nullptr);
    owner->release();
    blocks->release();
}

TEST_F(FieldCopies, RunTimeFieldExistsOnEveryObjectOfTheClass)
{
    // Created before the field exists, to show that objects already alive answer with its default.
    Node* before = Node::_instantiate();
    vlFloatMetaField* scale = vlFloatMetaField::_instantiate();
    scale->setFieldName("_pixelScale");
    scale->setDefault(2.0f);
    ASSERT_TRUE(vlNamedObject::getClassMeta()->appendRunTimeFieldAndValidate(scale));
    EXPECT_EQ(Node::getClassMeta()->getMetaField("_pixelScale"), scale)
        << "a registered subclass carries the field too";
    EXPECT_EQ(scale->getValue(before), 2.0f);
    Node* after = Node::_instantiate();
    // Sets the value on one object only; the other must go on reading 2.
    scale->setValue(after, 7.0f);
    EXPECT_EQ(scale->getValue(after), 7.0f);
    EXPECT_EQ(scale->getValue(before), 2.0f);
    before->release();
    after->release();
    scale->release();
}

} // namespace
