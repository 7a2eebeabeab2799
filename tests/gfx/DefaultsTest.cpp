// The value every registered field of every class holds in a new object: one table (see
// GfxTables.cpp), read through the core's field descriptions at the fields' offsets.

#include "tests/gfx/GfxTables.h"
#include "tests/support/GfxTestSupport.h"

#include <string>

using namespace Vor::Core;

namespace
{

class Defaults : public GfxTest, public ::testing::WithParamInterface<DefaultRow>
{
};

TEST_P(Defaults, NewObjectHoldsTheValue)
{
    const DefaultRow& row = GetParam();
    Vor::libVLGfx_arkRegister();
    vlMetaObject* meta = vlArkCore::findClass(row.className);
    ASSERT_NE(meta, nullptr) << row.className;
    vlObject* object = meta->createInstance();
    ASSERT_NE(object, nullptr) << row.className;
    EXPECT_STREQ(object->getMeta()->getName(), row.className);
    vlMetaField* field = meta->getMetaField(row.field);
    ASSERT_NE(field, nullptr) << row.field;
    EXPECT_EQ(field->getValueAsString(object), row.text);
    object->release();
}

std::string rowName(const ::testing::TestParamInfo<DefaultRow>& info)
{
    return std::string(info.param.className) + "_" + (info.param.field + 1);
}

INSTANTIATE_TEST_SUITE_P(Fields, Defaults,
                         ::testing::ValuesIn(kDefaultRows, kDefaultRows + kDefaultRowCount),
                         rowName);

using Lifetimes = GfxTest;

// Creating and releasing each class leaves nothing behind: what a class creates with itself
// (matrix stacks, lists, pools' images) goes with it.
TEST_F(Lifetimes, EveryConcreteClassCreatesAndReleasesCleanly)
{
    Vor::libVLGfx_arkRegister();
    const long before = vlGetLiveObjectCount();
    int created = 0;
    for (const char* name : kLibraryClasses)
    {
        vlMetaObject* meta = vlArkCore::findClass(name);
        vlObject* object = meta->createInstance();
        if (object == nullptr)
            continue;
        ++created;
        EXPECT_EQ(object->getRefCount(), 1u) << name;
        object->release();
        EXPECT_EQ(vlGetLiveObjectCount(), before) << name;
    }
    // 82 classes less the 9 abstract ones without a platform class.
    EXPECT_EQ(created, 73);
}

} // namespace
