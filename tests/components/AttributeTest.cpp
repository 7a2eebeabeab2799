// Attribute entities: the reference count shared by several containers, copies with and
// without the count, the value word's file form by format, swapping for undo, duplicates
// and the validity check.

#include "components/CAttribute.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/CUndoOperation.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "tests/kernel/TestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

using namespace orlend::mfc;
using namespace orlend::model;
using kerneltest::Bytes;
using kerneltest::Load;
using kerneltest::Store;

// An attribute that counts its live instances, so a test sees when it erased itself.
class CountedAttribute : public CAttribute
{
public:
    CountedAttribute() { ++s_live; }
    ~CountedAttribute() override { --s_live; }
    static int s_live;
};
int CountedAttribute::s_live = 0;

// What an attribute container does with the count: one reference per attribute held.
class Holder
{
public:
    // Puts the pointer in the list and takes one reference, so the count equals the number of
    // holds across all holders.
    void Hold(CAttribute* attribute)
    {
        m_held.push_back(attribute);
        attribute->AddReference();
    }
    // Returns the count left after the release, straight from ReleaseReference. The attribute must
    // be held by this holder: find would otherwise give end(), which erase may not be called with.
    int32_t Let(CAttribute* attribute)
    {
        // The pointer leaves the list before the release, because the last release may delete the
        // attribute and the list must not keep it.
        m_held.erase(std::find(m_held.begin(), m_held.end(), attribute));
        return attribute->ReleaseReference();
    }

private:
    std::vector<CAttribute*> m_held;
};

class AttributeTest : public ::testing::Test
{
protected:
    // The live count is static and shared by the tests, so it starts from zero here whatever an
    // earlier test left behind.
    void SetUp() override
    {
        m_model = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_model.get());
        ClearValidityReport();
        CountedAttribute::s_live = 0;
    }
    // Puts the process-wide settings back here and not in the test bodies, because TearDown also
    // runs after a failed ASSERT has left a body early.
    void TearDown() override
    {
        SetActiveVersionMap(nullptr);
        SetSaveVersion(kCurrentSaveVersion);
        // The current model is a raw pointer, so it is cleared before the model it points to is
        // destroyed.
        SetCurrentModel(nullptr);
        m_model.reset();
    }
    CUndoManager& Undo() { return *m_model->GetUndoManager(); }

    std::unique_ptr<CTarvioModel> m_model;
};

// No undo operation is open, so the last release deletes the attribute at once. After that only
// the static counter is read, as the pointer no longer refers to an object.
TEST_F(AttributeTest, SharedByTwoContainersErasedWithTheLastRelease)
{
    auto* attribute = new CountedAttribute;
    Holder first;
    Holder second;
    first.Hold(attribute);
    second.Hold(attribute);
    EXPECT_EQ(attribute->GetReferenceCount(), 2);

    EXPECT_EQ(first.Let(attribute), 1);
    EXPECT_EQ(CountedAttribute::s_live, 1);
    EXPECT_EQ(second.Let(attribute), 0);
    EXPECT_EQ(CountedAttribute::s_live, 0);
}

// The count starts at zero. A release there answers 0 and not -1, and it still erases the
// attribute.
TEST_F(AttributeTest, ReleaseAtZeroStaysAtZeroAndErases)
{
    auto* attribute = new CountedAttribute;
    EXPECT_EQ(attribute->ReleaseReference(), 0);
    EXPECT_EQ(CountedAttribute::s_live, 0);
}

// Clone and Copy carry the count of 2 over, while the copy constructor starts at 0 and takes just
// the value. The two references on source are not released: the last release would erase an object
// that lives on the stack.
TEST_F(AttributeTest, CloneKeepsTheCountCopyConstructorDoesNot)
{
    CAttribute source;
    source.SetValue(77);
    source.AddReference();
    source.AddReference();

    const std::unique_ptr<CEntity> clone(source.Clone());
    const auto* cloned = DynamicDownCast<CAttribute>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetReferenceCount(), 2);
    EXPECT_EQ(cloned->GetValue(), 77);

    const CAttribute copied(source);
    EXPECT_EQ(copied.GetReferenceCount(), 0);
    EXPECT_EQ(copied.GetValue(), 77);

    const std::unique_ptr<CAttribute> copy(source.Copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetReferenceCount(), 2);
}

TEST_F(AttributeTest, DuplicateIsANewEntityRecordedAsCreated)
{
    CAttribute source;
    source.SetValue(5);
    ASSERT_NE(Undo().StartOperation(0, u"Copy"), nullptr);
    // Read before Duplicate, which uses up this identifier and moves the counter on by one.
    const int32_t next = GetNextEntityIdentifier();
    CAttribute* duplicate = source.Duplicate();
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->GetId(), next);
    EXPECT_EQ(GetNextEntityIdentifier(), next + 1);
    EXPECT_EQ(duplicate->GetValue(), 5);
    EXPECT_TRUE(Undo().GetOpenOperation()->IsCreated(duplicate));
    // Erased inside the operation that made it, the duplicate is deleted at once.
    duplicate->Erase();
    Undo().CommitOperation(0, true);
}

// With an operation open, the last release does not destroy the attribute: it stays in memory with
// a negative identifier so that undo can bring it back. Compare the first test, where the same
// release without an operation deletes it.
TEST_F(AttributeTest, UndoOfTheLastReleaseBringsTheAttributeBackWithItsCount)
{
    auto* attribute = new CountedAttribute;
    attribute->AddReference();
    ASSERT_NE(Undo().StartOperation(0, u"Remove"), nullptr);
    EXPECT_EQ(attribute->ReleaseReference(), 0);
    Undo().CommitOperation(0, true);
    EXPECT_EQ(CountedAttribute::s_live, 1);
    EXPECT_LT(attribute->GetId(), 0);

    Undo().Undo();
    EXPECT_GT(attribute->GetId(), 0);
    // The release had brought the count down to 0. Undo gives back the 1 from before the
    // operation, so the attribute needs one more release.
    EXPECT_EQ(attribute->GetReferenceCount(), 1);
    attribute->ReleaseReference();
}

// The count travels with the value: left goes from value 1, count 0 to value 2, count 1, and right
// the other way.
TEST_F(AttributeTest, SwapExchangesValuesAndCounts)
{
    CAttribute left;
    CAttribute right;
    left.SetValue(1);
    right.SetValue(2);
    right.AddReference();
    left.Swap(&right);
    EXPECT_EQ(left.GetValue(), 2);
    EXPECT_EQ(left.GetReferenceCount(), 1);
    EXPECT_EQ(right.GetValue(), 1);
    EXPECT_EQ(right.GetReferenceCount(), 0);
}

// The entity part at format 4000 and later is a null container object (two zero bytes).
struct FormatRow
{
    const char* name;
    int32_t saveVersion;
    // The whole stream that the attribute writes, entity part included. It is empty where the
    // format stores nothing of an attribute.
    Bytes bytes;
};

class AttributeFormat : public AttributeTest, public ::testing::WithParamInterface<FormatRow>
{
};

TEST_P(AttributeFormat, WritesAndReadsTheValueWordByFormat)
{
    const FormatRow& row = GetParam();
    CAttribute written;
    // Four different bytes make the byte order visible: the word is stored low byte first, as 04
    // 03 02 01.
    written.SetValue(0x01020304);
    SetSaveVersion(row.saveVersion);
    const Bytes bytes = Store([&](CArchive& archive) { written.Serialize(archive); });
    // Back to the current version before reading, so the read depends on the version map alone and
    // not on the save version.
    SetSaveVersion(kCurrentSaveVersion);
    EXPECT_EQ(bytes, row.bytes);

    // Read back as a file of that format: its version map is active.
    auto* map = new CVersionMap;
    for (const auto& [name, version] : SaveVersionTable(row.saveVersion)->GetEntries())
    {
        map->SetVersion(name, version);
    }
    SetActiveVersionMap(map);
    CAttribute read;
    // A mark that shows whether the read assigned the value: at format 3000 the stream is empty
    // and -1 must survive.
    read.SetValue(-1);
    Load(bytes,
         [&](CArchive& archive)
         {
             read.Serialize(archive);
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    EXPECT_EQ(read.GetValue(), row.saveVersion >= 4000 ? 0x01020304 : -1);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, AttributeFormat,
    ::testing::Values(FormatRow{"f3000", 3000, {}},
                      FormatRow{"f4000", 4000, {0x00, 0x00, 0x04, 0x03, 0x02, 0x01}},
                      FormatRow{"f8000", 8000, {0x00, 0x00, 0x04, 0x03, 0x02, 0x01}},
                      FormatRow{"f16000", 16000, {0x00, 0x00, 0x04, 0x03, 0x02, 0x01}}),
    [](const ::testing::TestParamInfo<FormatRow>& rowInfo)
    { return std::string(rowInfo.param.name); });

// The first two bytes are a complete entity part, and 04 03 is half of the four-byte value word.
// The read must end in an archive exception instead of accepting a partial value.
TEST_F(AttributeTest, CutValueWordFailsTheRead)
{
    const Bytes bytes = {0x00, 0x00, 0x04, 0x03};
    CAttribute read;
    const kerneltest::Thrown thrown =
        kerneltest::Catch([&] { Load(bytes, [&](CArchive& a) { read.Serialize(a); }); });
    EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive);
}

TEST_F(AttributeTest, ValidityCheck)
{
    // Despite the name of the scope, true makes the checks run, and false, further down, makes
    // CheckValidity answer kValid without looking.
    SkipValidityChecksScope checksOn(true);
    CAttribute attribute;
    ValidityResultMap results;
    EXPECT_EQ(attribute.CheckValidity(kCheckOnly, &results), kValid);
    // A valid result is not entered in the map; only the finding below is.
    EXPECT_EQ(results.count(&attribute), 0u);

    // A negative identifier is what marks an entity as erased, and the check answers it with
    // kMustErase.
    attribute.NegateId();
    EXPECT_EQ(attribute.CheckValidity(kCheckOnly, &results), kMustErase);
    EXPECT_EQ(results[&attribute], kMustErase);
    {
        SkipValidityChecksScope checksOff(false);
        // A fresh map is needed, because the kMustErase stored in results could answer in place of
        // the switched-off check.
        ValidityResultMap none;
        EXPECT_EQ(attribute.CheckValidity(kCheckOnly, &none), kValid);
    }
    // A stored result answers without a new check.
    results[&attribute] = kProblemsLeft;
    // The attribute still has its negative identifier, so a new check would give kMustErase.
    // Getting kProblemsLeft proves that the answer came from the map.
    EXPECT_EQ(attribute.CheckValidity(kCheckOnly, &results), kProblemsLeft);
}

} // namespace
