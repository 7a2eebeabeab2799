// Relationships and the relationship map: the file form from hand-built bytes (dropped
// entries included) and by round trip, the map's container and lookup operations, erasing
// the relationships of an entity under undo, and the validity checks.

#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/UndoRecording.h"
#include "tests/model/ModelTestBytes.h"
#include "tests/model/ModelTestEntities.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using kerneltest::Bytes;
using kerneltest::Catch;
using kerneltest::Concat;
using kerneltest::Load;
using kerneltest::Store;
using kerneltest::Thrown;

// A new-class tag of a class with version 0: FF FF, the schema word, the name's length and
// its bytes.
Bytes NewClass(const std::string& name)
{
    // The length word is written as one byte and a zero, so this holds for names of up to 255
    // characters. "CRelationship" has 13, which gives 0D 00 before the letters.
    return Concat({{0xFF, 0xFF, 0x00, 0x00, static_cast<uint8_t>(name.size()), 0x00},
                   kerneltest::Ascii(name)});
}

// Low byte first, so 0x8003 becomes 03 80. In the MFC archive format a tag with the high bit set
// starts a new object of the class with that index. A tag without it refers back to an object
// already read, and 0 is a null pointer.
Bytes Tag(uint16_t tag)
{
    return {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8)};
}

// The entity part of an entity without dictionaries: the null tag.
const Bytes kNoAttributes = Tag(0);

// Each test starts with three shapes and an empty map in a model of its own. They are raw pointers
// because they end through Erase rather than through an owner. TearDown expects no live shape at
// all, so a test that loads further shapes has to erase them itself.
class RelationshipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_model = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_model.get());
        // The validity report is reached through free functions and not through the model, so text
        // from an earlier test would still be in it.
        ClearValidityReport();
        m_a = new CTestShape;
        m_b = new CTestShape;
        m_c = new CTestShape;
        m_map = new CRelationshipMap;
    }
    void TearDown() override
    {
        // The undo history goes first, while the entities its operations recorded still exist.
        m_model->GetUndoManager()->Reset();
        {
            // With recording suspended, these erasures are not added to the history that was just
            // reset. The inner block ends the suspension before the model goes.
            UndoRecordingSuspender suspender;
            // The map goes before the shapes, because its relationships point to them.
            m_map->Erase();
            for (CEntity* entity : {m_a, m_b, m_c})
            {
                entity->Erase();
            }
        }
        SetCurrentModel(nullptr);
        m_model.reset();
        EXPECT_EQ(CTestShape::s_live, 0);
    }
    CUndoManager& Undo() { return *m_model->GetUndoManager(); }

    std::unique_ptr<CTarvioModel> m_model;
    // Made in SetUp and erased in TearDown. A test may fill or empty the map, but erasing one of
    // these four itself would make TearDown erase it twice.
    CTestShape* m_a = nullptr;
    CTestShape* m_b = nullptr;
    CTestShape* m_c = nullptr;
    CRelationshipMap* m_map = nullptr;
};

// Five entries go in and one stays. The first is relationship 2, from shape 4 to shape 5. The
// second, Tag(2), is that relationship again. The third is new but runs from shape 4 to itself,
// the fourth is a null pointer, and the fifth is new with both ends null.
TEST_F(RelationshipTest, HandBuiltMapDropsNullSelfAndRepeatedEntries)
{
    // Indexes: 1 the relationship class, 2 the first relationship, 3 the shape class, 4 and
    // 5 its two shapes, 6 a second relationship whose ends are both shape 4.
    const Bytes bytes = Concat({
        UInt32Bytes(5),
        NewClass("CRelationship"),
        kNoAttributes,
        NewClass("CTestShape"),
        kNoAttributes,
        Tag(0x8003),
        kNoAttributes,
        Tag(2),
        Tag(0x8001),
        kNoAttributes,
        Tag(4),
        Tag(4),
        Tag(0),
        Tag(0x8001),
        kNoAttributes,
        Tag(0),
        Tag(0),
    });
    std::vector<CEntity*> shapes;
    UndoRecordingSuspender suspender;
    Load(bytes,
         [&](orlend::mfc::CArchive& archive)
         {
             // The map is read first, since reading is what fills the archive's table of objects.
             // The shapes are fetched inside the callback because the archive is at hand only
             // there.
             m_map->Serialize(archive);
             shapes = {static_cast<CEntity*>(archive.GetLoadedObject(4)),
                       static_cast<CEntity*>(archive.GetLoadedObject(5))};
         });
    ASSERT_EQ(m_map->GetCount(), 1);
    const CRelationship* kept = m_map->GetRelationship(0);
    EXPECT_EQ(kept->GetDriving(), shapes[0]);
    EXPECT_EQ(kept->GetDriven(), shapes[1]);
    // The tag 0x8003 has to make a second shape, not refer back to the first.
    EXPECT_NE(shapes[0], shapes[1]);
    // The two dropped relationships went with the archive; the shapes are the test's.
    for (CEntity* shape : shapes)
    {
        shape->Erase();
    }
}

TEST_F(RelationshipTest, MapCountsAreCheckedAndShortDataFails)
{
    UndoRecordingSuspender suspender;
    // A count that the remaining bytes cannot hold fails before anything is read.
    const Thrown huge = Catch(
        [&] {
            // Only two bytes follow the count. An entry takes at least a two-byte tag, so they
            // could hold one entry at most, far fewer than 0x7FFFFFFF.
            Load(Concat({UInt32Bytes(0x7FFFFFFF), Tag(0)}), [&](auto& a) { m_map->Serialize(a); });
        });
    EXPECT_EQ(huge.kind, Thrown::archive);
    // In MFC's numbering cause 3 is endOfFile. The loop below also accepts 6, which is badClass.
    EXPECT_EQ(huge.cause, 3);

    const Bytes good = Concat({UInt32Bytes(1), NewClass("CRelationship"), kNoAttributes,
                               NewClass("CTestShape"), kNoAttributes, Tag(0x8003), kNoAttributes});
    // The full data has 47 bytes: 4 for the count, 19 and 2 for the relationship, 16 and 2 for the
    // first shape, 2 and 2 for the second. The cuts run 4, 7, 10 and so on to 46. Each prefix
    // keeps the count of 1 whole and leaves its single entry unfinished.
    for (size_t cut = 4; cut < good.size(); cut += 3)
    {
        const Thrown thrown =
            Catch([&] { Load(Prefix(good, cut), [&](auto& a) { m_map->Serialize(a); }); });
        EXPECT_EQ(thrown.kind, Thrown::archive) << cut;
        // The end of the data, or a class name cut short.
        EXPECT_TRUE(thrown.cause == 3 || thrown.cause == 6) << cut;
    }
    // These are the fixture's three shapes. Some cuts fall after the first shape's class name, so
    // a shape made by a failed load must not stay alive.
    EXPECT_EQ(CTestShape::s_live, 3);

    // Zero and negative counts read nothing more.
    for (int32_t count : {0, -1})
    {
        // The data is the count alone, so an attempt to read an entry would throw. As four bytes,
        // -1 is FF FF FF FF and has to be taken as a signed number, not as a huge count.
        Load(UInt32Bytes(static_cast<uint32_t>(count)), [&](auto& a) { m_map->Serialize(a); });
        EXPECT_EQ(m_map->GetCount(), 0);
    }
}

TEST_F(RelationshipTest, MapRoundTripKeepsOrderAndSharedEnds)
{
    UndoRecordingSuspender suspender;
    m_map->AddRelationship(new CRelationship(m_a, m_b));
    m_map->AddRelationship(new CRelationship(m_b, m_c));
    const Bytes bytes = Store([&](orlend::mfc::CArchive& archive) { m_map->Serialize(archive); });
    EXPECT_EQ(Prefix(bytes, 4), UInt32Bytes(2));

    auto* read = new CRelationshipMap;
    Load(bytes, [&](orlend::mfc::CArchive& archive) { read->Serialize(archive); });
    ASSERT_EQ(read->GetCount(), 2);
    const CRelationship* first = read->GetRelationship(0);
    const CRelationship* second = read->GetRelationship(1);
    EXPECT_EQ(first->GetParent(), read);
    // Shape b is the driven end of the first relationship and the driving end of the second. Equal
    // pointers show that it came back as one object and not as two copies.
    EXPECT_EQ(first->GetDriven(), second->GetDriving());
    EXPECT_NE(first->GetDriving(), first->GetDriven());
    // The ends are collected while the relationships can still be read. The shared shape is listed
    // once, so three shapes are erased and none twice.
    std::vector<CEntity*> shapes = {first->GetDriving(), first->GetDriven(), second->GetDriven()};
    read->Erase();
    for (CEntity* shape : shapes)
    {
        shape->Erase();
    }
}

TEST_F(RelationshipTest, ContainerOperationsAndLookups)
{
    UndoRecordingSuspender suspender;
    auto* ab = new CRelationship(m_a, m_b);
    m_map->AddRelationship(ab);
    auto* twin = new CRelationship(m_a, m_b);
    // The twin has the same two ends as ab, so the map leaves it out and the count stays 1. The
    // test still has to erase it.
    m_map->AddRelationship(twin);
    EXPECT_EQ(m_map->GetCount(), 1);
    twin->Erase();
    auto* cb = new CRelationship(m_c, m_b);
    m_map->AddRelationship(cb);
    EXPECT_EQ(ab->GetParent(), m_map);
    EXPECT_TRUE(m_map->Contains(cb));
    EXPECT_FALSE(m_map->Contains(m_a));
    // A shape is an entity but not a relationship, and the map refuses it.
    EXPECT_FALSE(m_map->Add(m_a));
    EXPECT_EQ(m_map->GetAt(2), nullptr);
    EXPECT_EQ(m_map->GetAt(-1), nullptr);

    std::vector<CRelationship*> found;
    EXPECT_EQ(m_map->FindByDriving(m_b, found), 0);
    EXPECT_TRUE(found.empty());
    // The result is the number of matches, and they come in the order of the map's list.
    EXPECT_EQ(m_map->FindByDriven(m_b, found), 2);
    EXPECT_EQ(found, (std::vector<CRelationship*>{ab, cb}));

    std::unique_ptr<orlend::model::IEntityIterator> walk(m_map->CreateIterator());
    std::vector<CEntity*> walked;
    CEntity* entity = nullptr;
    // The end of the walk is reported by false, and the entity pointer is then null.
    while (walk->Next(entity))
    {
        walked.push_back(entity);
    }
    EXPECT_EQ(walked, (std::vector<CEntity*>{ab, cb}));
    EXPECT_EQ(entity, nullptr);

    // Both relationships had m_b as their driven end. This turns ab into a relationship from m_a
    // to itself, which reading a file would drop but replacing keeps in the map.
    m_map->ReplaceEntity(m_b, m_a);
    EXPECT_EQ(ab->GetDriven(), m_a);
    EXPECT_EQ(cb->GetDriven(), m_a);

    // Emptying the list leaves the relationships alive and their parents as they were.
    m_map->RemoveAll();
    EXPECT_TRUE(m_map->IsEmpty());
    EXPECT_EQ(ab->GetParent(), m_map);
    EXPECT_EQ(ab->GetDriving(), m_a);
    EXPECT_FALSE(m_map->Remove(ab));
    // The emptied map no longer lists these two, so the test ends them itself.
    ab->Erase();
    cb->Erase();
}

TEST_F(RelationshipTest, CloneAndSwap)
{
    UndoRecordingSuspender suspender;
    CRelationship first(m_a, m_b);
    CRelationship second(m_c, nullptr);
    std::unique_ptr<CEntity> clone(first.Clone());
    const auto* copy = DynamicDownCast<CRelationship>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDriving(), m_a);
    EXPECT_EQ(copy->GetDriven(), m_b);
    EXPECT_EQ(copy->GetId(), 0);
    // The ends change places, a null one included: first ran from a to b and now runs from c to
    // null, and second has b as its driven end.
    first.Swap(&second);
    EXPECT_EQ(first.GetDriving(), m_c);
    EXPECT_EQ(first.GetDriven(), nullptr);
    EXPECT_EQ(second.GetDriven(), m_b);
}

TEST_F(RelationshipTest, EraseRelationshipsOfUnderUndoUndoneAndRedone)
{
    auto* ab = new CRelationship(m_a, m_b);
    auto* ca = new CRelationship(m_c, m_a);
    auto* bc = new CRelationship(m_b, m_c);
    auto* aa = new CRelationship(m_a, m_a);
    {
        // The additions stay out of the history, so the one undo below reverses the erasing alone.
        // The block has to close before StartOperation, or the erasing would not be recorded
        // either.
        UndoRecordingSuspender suspender;
        m_map->AddRelationship(ab);
        m_map->AddRelationship(ca);
        m_map->AddRelationship(bc);
        m_map->Add(aa);
    }
    // Taken beforehand, because erasing turns the id negative.
    const int32_t abId = ab->GetId();
    ASSERT_NE(Undo().StartOperation(1, u"Erase"), nullptr);
    // Three of the four touch m_a: ab as driving, ca as driven and aa at both ends. Only bc is
    // left.
    m_map->EraseRelationshipsOf(m_a);
    Undo().CommitOperation();
    ASSERT_EQ(m_map->GetCount(), 1);
    EXPECT_EQ(m_map->GetRelationship(0), bc);
    // Kept by the operation, marked erased.
    EXPECT_EQ(ab->GetId(), -abId);
    EXPECT_EQ(ab->GetParent(), nullptr);

    Undo().Undo();
    // The count of 4 also shows that aa, which matches m_a twice, was put back just once.
    EXPECT_EQ(m_map->GetCount(), 4);
    for (CRelationship* relationship : {ab, ca, aa})
    {
        EXPECT_TRUE(m_map->Contains(relationship));
        EXPECT_GT(relationship->GetId(), 0);
        EXPECT_EQ(relationship->GetParent(), m_map);
    }

    Undo().Redo();
    ASSERT_EQ(m_map->GetCount(), 1);
    EXPECT_EQ(ab->GetId(), -abId);
    EXPECT_FALSE(m_map->Contains(aa));
}

TEST_F(RelationshipTest, AddAndRemoveAreRecordedForUndo)
{
    auto* ab = new CRelationship(m_a, m_b);
    ASSERT_NE(Undo().StartOperation(1, u"Add"), nullptr);
    m_map->AddRelationship(ab);
    Undo().CommitOperation();
    Undo().Undo();
    EXPECT_FALSE(m_map->Contains(ab));
    Undo().Redo();
    EXPECT_TRUE(m_map->Contains(ab));

    ASSERT_NE(Undo().StartOperation(2, u"Remove"), nullptr);
    EXPECT_TRUE(m_map->RemoveRecorded(ab));
    // The first call already took ab out, so this one finds nothing to remove, and a single undo
    // brings ab back.
    EXPECT_FALSE(m_map->RemoveRecorded(ab));
    Undo().CommitOperation();
    Undo().Undo();
    EXPECT_TRUE(m_map->Contains(ab));
}

TEST_F(RelationshipTest, ValidityOfRelationshipsAndTheMap)
{
    // An argument of true lets the checks run. The scope with false at the end of the test turns
    // them off.
    SkipValidityChecksScope checks(true);
    UndoRecordingSuspender suspender;
    auto* good = new CRelationship(m_a, m_b);
    m_map->Add(good);
    ValidityResultMap results;
    EXPECT_EQ(m_map->CheckValidity(kCheckOnly, &results), kValid);
    EXPECT_FALSE(HasValidityMessages());

    struct Row
    {
        CEntity* driving;
        CEntity* driven;
        const char* message;
    };
    for (const Row& row : {Row{nullptr, m_b, "The driving pointer for "},
                           Row{m_a, nullptr, "The driven pointer for "}})
    {
        // The report is compared as a whole below, so text from the previous row must not remain.
        ClearValidityReport();
        CRelationship broken(row.driving, row.driven);
        ValidityResultMap own;
        EXPECT_EQ(broken.CheckValidity(kCheckOnly, &own), kNotFixable);
        // The result is entered under the relationship and also under the null key.
        EXPECT_EQ(own.at(&broken), kNotFixable);
        EXPECT_EQ(own.at(nullptr), kNotFixable);
        EXPECT_EQ(GetValidityReport().ToUtf8(),
                  row.message + CEntity::GetDescription(&broken).ToUtf8() + " is not valid\n");
    }

    // A broken relationship ends the map's check with its result, recorded for both.
    ClearValidityReport();
    // Add accepts a relationship with a null end, which is how the map comes to hold a broken one.
    auto* broken = new CRelationship(m_a, nullptr);
    m_map->Add(broken);
    results.clear();
    EXPECT_EQ(m_map->CheckValidity(kCheckOnly, &results), kNotFixable);
    EXPECT_EQ(results.at(broken), kNotFixable);
    EXPECT_EQ(results.at(m_map), kNotFixable);
    // Without a results map the relationships are not checked.
    EXPECT_EQ(m_map->CheckValidity(kCheckOnly, nullptr), kValid);

    // With checks off, the same broken relationship that gave kNotFixable above now answers
    // kValid.
    SkipValidityChecksScope skipped(false);
    results.clear();
    EXPECT_EQ(broken->CheckValidity(kCheckOnly, &results), kValid);
}

} // namespace
} // namespace modeltest
