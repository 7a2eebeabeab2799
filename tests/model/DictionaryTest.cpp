// Attribute dictionaries and attribute containers: the dictionary's byte form from the
// hand-built fixture in both directions, every value type and every save version by round
// trip, key order, the name mapping, shared dictionaries and their use counts, the entity's
// attribute operations, the container's growth and limit, damaged streams, and the validity
// checks in modes 0 and 1.

#include "components/CAttribute.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/CVector3d.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"
#include "tests/model/ModelTestBytes.h"
#include "tests/model/ModelTestEntities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;

// Builds the tag that introduces a class the first time it appears in an archive: 0xFFFF, the
// version and the name length as little-endian 16-bit words, then the name. The high byte of the
// length is fixed at zero, so a name must stay below 256 characters.
Bytes NewClass(const std::string& name, uint16_t version)
{
    return Concat({{0xFF, 0xFF, static_cast<uint8_t>(version), static_cast<uint8_t>(version >> 8),
                    static_cast<uint8_t>(name.size()), 0x00},
                   kerneltest::Ascii(name)});
}

// Writes a 16-bit tag low byte first, so Tag(0x8001) gives 01 80. The tests use it for the null
// tag 0, for references to earlier objects and for references to earlier classes.
Bytes Tag(uint16_t tag)
{
    return {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8)};
}

// Makes the class-version table of a save version the active map for a scope, as while a
// file of that version is read.
class ReadAsSaveVersion
{
public:
    // Copies the entries of the version table into a new map, so the table itself is not what
    // becomes active. The map is handed to SetActiveVersionMap and no pointer to it is kept here.
    explicit ReadAsSaveVersion(int32_t saveVersion)
    {
        auto* map = new CVersionMap;
        for (const auto& [name, version] : SaveVersionTable(saveVersion)->GetEntries())
        {
            map->SetVersion(name, version);
        }
        SetActiveVersionMap(map);
    }
    // Sets the active map to null instead of an earlier map, so an inner scope of this class would
    // end the outer one too. Keep these scopes unnested.
    ~ReadAsSaveVersion() { SetActiveVersionMap(nullptr); }
    ReadAsSaveVersion(const ReadAsSaveVersion&) = delete;
    ReadAsSaveVersion& operator=(const ReadAsSaveVersion&) = delete;
};

// Sees "EntityDeleted" of one entity.
class DeletionWatch : public orlend::IObserver
{
public:
    explicit DeletionWatch(const CEntity* entity) : m_entity(entity)
    {
        GetNotificationCenter().AddObserver(orlend::notifications::kEntityDeleted, this);
    }
    // The notification center was given the address of this object, so it has to be unregistered
    // before that address goes out of use.
    ~DeletionWatch() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* /*name*/, void* data) override
    {
        // Once set, the flag stays set, so later notifications about other entities cannot clear
        // it. Only addresses are compared and the entity is not dereferenced, which matters
        // because the watched entity may be on its way out.
        m_deleted = m_deleted || data == m_entity;
    }
    const CEntity* m_entity;
    bool m_deleted = false;
};

// Gives each test a fresh current model and an empty validity report. The parameterized suites
// below do not derive from it, so they set up undo suspension and the report themselves.
class DictionaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_model = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_model.get());
        ClearValidityReport();
    }
    // The current model is cleared before the model is destroyed, so the global never points at a
    // dead one. The last check fails a test that does not bring the count of shapes back to zero,
    // which is why the tests erase each shape they create.
    void TearDown() override
    {
        SetCurrentModel(nullptr);
        m_model.reset();
        EXPECT_EQ(CTestShape::s_live, 0);
    }

    std::unique_ptr<CTarvioModel> m_model;
    // As a fixture member this is constructed before SetUp and destroyed after TearDown, so
    // recording is suspended for the whole test including both of them.
    UndoRecordingSuspender m_noUndo;
};

// The caller owns the returned dictionary. A load failure passes through as an exception, which
// the tests for damaged streams catch around this call.
CAttributeNamed* ReadDictionary(const Bytes& bytes)
{
    CAttributeNamed* read = nullptr;
    Load(bytes, [&](orlend::mfc::CArchive& archive) { read = ArchiveReadAttributeNamed(archive); });
    return read;
}

// The dictionary of the file layout: "ab", value 0, tags-map word 0, x = int32 5.
const Bytes kAbFixture = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x02, 0x61,
                          0x00, 0x62, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 0x78, 0x00, 0x04, 0x05,
                          0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00};

TEST_F(DictionaryTest, ByteFixtureInBothDirections)
{
    // The archive puts this class tag in front of the object because the class is new to the
    // stream. Calling Serialize directly, as later tests do, leaves it out.
    const Bytes tag = NewClass("CAttributeNamed", 1);
    CAttributeNamed written(orlend_ustring("ab"));
    written.SetValue(orlend_ustring("x"), CTypedValue(int32_t{5}));
    const Bytes bytes =
        Store([&](orlend::mfc::CArchive& archive) { archive.WriteObject(&written); });
    EXPECT_EQ(bytes, Concat({tag, kAbFixture}));

    std::unique_ptr<CAttributeNamed> read(ReadDictionary(Concat({tag, kAbFixture})));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName().ToUtf8(), "ab");
    EXPECT_EQ(read->GetValue(), 0);
    EXPECT_EQ(read->GetTagsMapWord(), 0);
    ASSERT_EQ(read->GetDictionary().size(), 1u);
    EXPECT_EQ(read->GetValue(orlend_ustring("x")).AsInt(), 5);
    EXPECT_EQ(read->GetAttributeContainer(), nullptr);

    // A version-0 record ends with the entries; a version-1 record cut before its tags-map
    // word is short.
    {
        // The class tag in these bytes still says version 1. The record is nevertheless read
        // without a tags-map word, so it is the active map for 6000 that decides the layout, not
        // the tag.
        ReadAsSaveVersion reading(6000);
        const Bytes v0 = Prefix(Concat({tag, kAbFixture}), tag.size() + kAbFixture.size() - 4);
        std::unique_ptr<CAttributeNamed> old(ReadDictionary(v0));
        EXPECT_EQ(old->GetValue(orlend_ustring("x")).AsInt(), 5);
    }
    const Thrown cut = Catch(
        [&] {
            // The fixture has 33 bytes and its last 4 are the tags-map word, so keeping 30 leaves
            // one byte of that word. The delete only matters if the read unexpectedly succeeds.
            delete ReadDictionary(Prefix(Concat({tag, kAbFixture}), tag.size() + 30));
        });
    EXPECT_EQ(cut.kind, Thrown::archive);
    // A stream that ends too early gives cause 3. The tests for too many attributes and for a
    // dictionary inside itself expect cause 1, so the two kinds of damage stay distinguishable.
    EXPECT_EQ(cut.cause, 3);
}

TEST_F(DictionaryTest, EmptyDictionaryAndTagsWordBySaveVersion)
{
    CAttributeNamed empty(orlend_ustring("e"));
    // A nonzero word makes its presence visible: with 0 it would look much like the other zero
    // bytes around it.
    empty.SetTagsMapWord(1);
    const auto written = [&](int32_t saveVersion)
    {
        // The scope covers only the write, so one call cannot influence the save version of the
        // next.
        SaveVersionScope scope(saveVersion);
        const Bytes bytes =
            Store([&](orlend::mfc::CArchive& archive) { empty.Serialize(archive); });
        return bytes;
    };
    // Entity part, value word, name, end of entries, then the tags-map word from 7000 on.
    const Bytes head = Concat({Tag(0), UInt32Bytes(0), ArchiveText("e"), ArchiveText("")});
    EXPECT_EQ(written(16000), Concat({head, UInt32Bytes(1)}));
    EXPECT_EQ(written(7000), Concat({head, UInt32Bytes(1)}));
    // The dictionary still holds the word 1 here. It is dropped from the stream because of the
    // save version alone.
    EXPECT_EQ(written(6000), head);
    // Below 4000 only the attribute part: no entity part and no value word either.
    EXPECT_TRUE(written(3000).empty());
}

TEST_F(DictionaryTest, KeysFollowUtf16CodeUnits)
{
    CAttributeNamed dictionary;
    // The keys go in unsorted, so the order read back comes from the dictionary and not from
    // insertion.
    for (const char* key : {"b", "a", "B", "ab", "\xE2\x82\xAC", "\xC3\xA9"})
    {
        dictionary.SetValue(orlend_ustring(key), CTypedValue(true));
    }
    std::vector<std::string> keys;
    for (const auto& [key, value] : dictionary.GetDictionary())
    {
        keys.push_back(key.ToUtf8());
    }
    // Code units are compared one by one: "B" is 0x42 and comes before "a" at 0x61, "ab" comes
    // before "b" because 0x61 is less than 0x62, and the accented letter at 0x00E9 comes before
    // the euro sign at 0x20AC. There is no case folding and no language-dependent sorting.
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "ab", "b", "\xC3\xA9", "\xE2\x82\xAC"}));
}

TEST_F(DictionaryTest, EveryValueTypeRoundTrips)
{
    CAttributeNamed dictionary(orlend_ustring("types"));
    const auto set = [&](const char* key, const CTypedValue& value)
    { dictionary.SetValue(orlend_ustring(key), value); };
    set("int", CTypedValue(int32_t{-7}));
    set("double", CTypedValue(2.5));
    set("bool", CTypedValue(true));
    set("color", CTypedValue(orlend::utils::CColor(1, 2, 3, 4)));
    // Time, byte, int16, float and the double with type 12 are set through named setters, which
    // fix the stored type explicitly instead of leaving it to the choice of a constructor.
    CTypedValue time;
    time.SetTime(1700000000);
    set("time", time);
    set("string", CTypedValue("t\xC3\xA9xt"));
    set("point", CTypedValue(orlend::geometry::CPoint3d(1, 2, 3)));
    set("vector", CTypedValue(orlend::geometry::CVector3d(0, -1, 4)));
    set("unit", CTypedValue(orlend::geometry::CUnitVector3d(0, 0, 1)));
    set("transformation", CTypedValue(orlend::geometry::CTransformation()));
    set("array", CTypedValue(std::vector<CTypedValue>{CTypedValue(int32_t{1}), CTypedValue("a")}));
    CTypedValue byte;
    byte.SetByte(200);
    set("byte", byte);
    CTypedValue shortValue;
    shortValue.SetInt16(-300);
    set("int16", shortValue);
    CTypedValue single;
    single.SetFloat(0.5f);
    set("float", single);
    CTypedValue double12;
    double12.SetDoubleOfType(12, 9.0);
    set("double12", double12);

    const auto write = [](const CAttributeNamed& source)
    { return Store([&](orlend::mfc::CArchive& archive) { archive.WriteObject(&source); }); };
    const Bytes bytes = write(dictionary);
    std::unique_ptr<CAttributeNamed> read(ReadDictionary(bytes));
    ASSERT_EQ(read->GetDictionary().size(), dictionary.GetDictionary().size());
    // This loop compares only the types. The point and the string are then checked by value, and
    // the final byte comparison covers the rest, since a value changed in reading would be written
    // differently.
    for (const auto& [key, value] : dictionary.GetDictionary())
    {
        EXPECT_EQ(read->GetValue(key).GetType(), value.GetType()) << key.ToUtf8();
    }
    orlend::geometry::CPoint3d point;
    ASSERT_TRUE(read->GetValue(orlend_ustring("point")).GetPoint(point));
    EXPECT_EQ(point.y, 2.0);
    EXPECT_EQ(read->GetValue(orlend_ustring("string")).AsString().ToUtf8(), "t\xC3\xA9xt");
    // Written again, the dictionary gives the same bytes.
    EXPECT_EQ(write(*read), bytes);
}

// One case of the name mapping. The same text serves as the dictionary's name and as the key of
// its only entry, so one row checks both places; stored is the text expected in the bytes and
// readBack the text expected after loading them.
struct NameRow
{
    const char* name;
    int32_t saveVersion;
    const char* dictionaryName;
    const char* stored;
    const char* readBack;
};

class DictionaryNameTest : public ::testing::TestWithParam<NameRow>
{
};

TEST_P(DictionaryNameTest, NamesAndKeysAreMappedForOlderReaders)
{
    const NameRow& row = GetParam();
    UndoRecordingSuspender noUndo;
    CAttributeNamed dictionary{orlend_ustring(row.dictionaryName)};
    dictionary.SetValue(orlend_ustring(row.dictionaryName), CTypedValue(int32_t{1}));
    Bytes bytes;
    {
        SaveVersionScope scope(row.saveVersion);
        // Serialize is called directly, so no class tag comes first. The 6 bytes skipped by the
        // check are the 2-byte null tag and the 4-byte value word. At the end, the empty text that
        // closes the entries takes 4 bytes, and the tags-map word another 4 from 7000 on.
        bytes = Store([&](orlend::mfc::CArchive& archive) { dictionary.Serialize(archive); });
    }
    // Entity part and value word, the name and the one entry, then the end of the entries
    // and the tags-map word.
    EXPECT_EQ(Bytes(bytes.begin() + 6, bytes.end() - (row.saveVersion >= 7000 ? 8 : 4)),
              Concat({ArchiveText(row.stored), ArchiveText(row.stored), {0x04}, UInt32Bytes(1)}));
    CAttributeNamed read;
    {
        // There is no class tag to carry a version, so the layout has to come from the active map.
        // For the 5000 row the reader must not expect a tags-map word, because none was written.
        ReadAsSaveVersion reading(row.saveVersion);
        Load(bytes, [&](orlend::mfc::CArchive& archive) { read.Serialize(archive); });
    }
    EXPECT_EQ(read.GetName().ToUtf8(), row.readBack);
    // A missing key would give an empty value, so finding type 4, the type byte of an int32, shows
    // that the key was mapped back as well as the name.
    EXPECT_EQ(read.GetValue(orlend_ustring(row.readBack)).GetType(), 4);
}

// Writing replaces the two known names up to 15000 and keeps them at 16000, while reading turns
// the old name into the new one even at 16000. The match is on the whole text and its case:
// "Location" alone and "location terrain" pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Rows, DictionaryNameTest,
    ::testing::Values(NameRow{"TerrainFor15000", 15000, "Location Terrain", "Terravex Terrain",
                              "Location Terrain"},
                      NameRow{"TerrainFor16000", 16000, "Location Terrain", "Location Terrain",
                              "Location Terrain"},
                      NameRow{"SnapshotFor8000", 8000, "Location Snapshot", "Terravex Snapshot",
                              "Location Snapshot"},
                      NameRow{"StoredOldNameReadsNew", 16000, "Terravex Snapshot",
                              "Terravex Snapshot", "Location Snapshot"},
                      NameRow{"OtherNamesStay", 5000, "Location", "Location", "Location"},
                      NameRow{"CaseMatters", 15000, "location terrain", "location terrain",
                              "location terrain"}),
    [](const ::testing::TestParamInfo<NameRow>& row) { return std::string(row.param.name); });

// Two entities sharing one dictionary, each with one of its own; the first holds one more
// that only save versions from 7000 on write.
class SavedEntities
{
public:
    // The shared dictionary is added to the first entity and then to the second, so it has two
    // uses and its parent is the second one's container. Both entities already exist when this
    // body runs, because their member initializers come first.
    SavedEntities()
    {
        m_shared = new CAttributeNamed(orlend_ustring("shared"));
        m_shared->SetValue(orlend_ustring("k"), CTypedValue(int32_t{3}));
        m_first.AddAttribute(m_shared);
        m_second.AddAttribute(m_shared);
        m_first.AddAttribute(new CAttributeNamed(orlend_ustring("Dynamic_Attributes")));
        m_second.AddAttribute(new CAttributeNamed(orlend_ustring("own")));
    }
    // The entities are created with new and end through Erase, not through delete or the end of a
    // scope. The references must not be used afterwards.
    ~SavedEntities()
    {
        m_first.Erase();
        m_second.Erase();
    }
    // Both entities go into one archive. That lets the second refer back to the shared dictionary
    // instead of storing it again, and sharing would be lost with two separate archives.
    Bytes Write() const
    {
        return Store(
            [&](orlend::mfc::CArchive& archive)
            {
                archive.WriteObject(&m_first);
                archive.WriteObject(&m_second);
            });
    }

    CAttributeNamed* m_shared;
    CTestShape& m_first = *new CTestShape;
    CTestShape& m_second = *new CTestShape;
};

// Lists the names in container order and gives an empty list for an entity without a container.
// The cast result is used unchecked, so the containers passed here must hold named attributes
// only.
std::vector<std::string> DictionaryNames(const CEntity* entity)
{
    std::vector<std::string> names;
    const CAttributeContainer* container = entity->GetAttributeContainer();
    for (int32_t index = 0; container != nullptr && index < container->GetCount(); ++index)
    {
        names.push_back(
            DynamicDownCast<CAttributeNamed>(container->GetDictionary(index))->GetName().ToUtf8());
    }
    return names;
}

class SaveVersionTest : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(SaveVersionTest, SharedDictionariesRoundTripInEverySaveVersion)
{
    const int32_t saveVersion = GetParam();
    UndoRecordingSuspender noUndo;
    SavedEntities saved;
    Bytes bytes;
    {
        SaveVersionScope scope(saveVersion);
        bytes = saved.Write();
    }
    std::vector<CEntity*> read;
    {
        // The read has to run under the same save version as the write, because that decides which
        // fields the reader expects.
        ReadAsSaveVersion reading(saveVersion);
        Load(bytes,
             [&](orlend::mfc::CArchive& archive)
             {
                 // Both entities are read from the same archive, so the reference stored with the
                 // second one can resolve to the dictionary loaded with the first.
                 for (int i = 0; i < 2; ++i)
                 {
                     read.push_back(ArchiveReadEntity(archive));
                 }
             });
    }
    const std::vector<std::string> firstNames =
        saveVersion >= 7000 ? std::vector<std::string>{"shared", "Dynamic_Attributes"}
                            : std::vector<std::string>{"shared"};
    EXPECT_EQ(DictionaryNames(read[0]), firstNames);
    EXPECT_EQ(DictionaryNames(read[1]), (std::vector<std::string>{"shared", "own"}));
    // Written once, referred to again: one object held by both, counted by both.
    auto* shared =
        DynamicDownCast<CAttributeNamed>(read[0]->GetAttributeContainer()->GetDictionary(0));
    EXPECT_EQ(read[1]->GetAttributeContainer()->GetDictionary(0), shared);
    EXPECT_EQ(shared->GetReferenceCount(), 2);
    EXPECT_EQ(shared->GetValue(orlend_ustring("k")).AsInt(), 3);
    // The parent is the container that took the dictionary last. The first entity is read first,
    // so the second one's container ends up as the parent.
    EXPECT_EQ(shared->GetParent(), read[1]->GetAttributeContainer());
    EXPECT_EQ(read[0]->GetAttributeContainer()->GetParent(), read[0]);
    for (CEntity* entity : read)
    {
        entity->Erase();
    }
}

// The list starts at 4000 because a 3000 file carries no dictionaries, which leaves nothing to
// compare after reading. That version has its own test below.
INSTANTIATE_TEST_SUITE_P(From4000, SaveVersionTest,
                         ::testing::Values(4000, 5000, 6000, 7000, 8000, 13000, 14000, 15000,
                                           16000));

TEST_F(DictionaryTest, FormatThreeThousandWritesNoDictionaries)
{
    // Declared before the scope, so the entities are built before version 3000 applies and erased
    // after it has ended.
    SavedEntities saved;
    SaveVersionScope scope(3000);
    // The class CTestShape is the first thing the archive numbers, so it has index 1. The second
    // shape names its class as 0x8000 plus that index, giving 0x8001, and neither shape adds data
    // of its own.
    const Bytes bytes = saved.Write();
    // Two class tags and one back reference: neither entity writes any attribute.
    EXPECT_EQ(bytes, Concat({NewClass("CTestShape", 0), Tag(0x8001)}));
}

TEST_F(DictionaryTest, ContainerHoldingOneDictionaryTwice)
{
    auto* entity = new CTestShape;
    auto* dictionary = new CAttributeNamed(orlend_ustring("twice"));
    // AddAttribute returns the number of attributes held after the call. A dictionary that is
    // already there is accepted again and counts as a second entry.
    EXPECT_EQ(entity->AddAttribute(dictionary), 1);
    EXPECT_EQ(entity->AddAttribute(dictionary), 2);
    const Bytes bytes = Store([&](orlend::mfc::CArchive& archive) { archive.WriteObject(entity); });
    entity->Erase();

    CEntity* read = nullptr;
    Load(bytes, [&](orlend::mfc::CArchive& archive) { read = ArchiveReadEntity(archive); });
    const CAttributeContainer* container = read->GetAttributeContainer();
    ASSERT_EQ(container->GetCount(), 2);
    EXPECT_EQ(container->GetDictionary(0), container->GetDictionary(1));
    // The count follows entries and not holders: one container with two entries for the dictionary
    // makes two uses.
    EXPECT_EQ(container->GetDictionary(0)->GetReferenceCount(), 2);
    read->Erase();
}

TEST_F(DictionaryTest, UseCountsThroughRemoval)
{
    auto* first = new CTestShape;
    auto* second = new CTestShape;
    auto* dictionary = new CAttributeNamed(orlend_ustring("d"));
    first->AddAttribute(dictionary);
    // With true the dictionary itself is shared, so it gains a use and its parent moves to the
    // second entity's container. EntityAttributeOperations covers false, which makes copies.
    second->CopyAttributes(first, true);
    EXPECT_EQ(dictionary->GetReferenceCount(), 2);
    EXPECT_EQ(dictionary->GetParent(), second->GetAttributeContainer());

    // One of two uses: alive, parent cleared because it was the second's container.
    DeletionWatch watch(dictionary);
    second->RemoveAttribute(dictionary);
    EXPECT_FALSE(watch.m_deleted);
    EXPECT_EQ(dictionary->GetReferenceCount(), 1);
    EXPECT_EQ(dictionary->GetParent(), nullptr);
    // The emptied container went with it.
    EXPECT_EQ(second->GetAttributeContainer(), nullptr);

    // This removes the last use and the dictionary is deleted with it. From here on the pointer is
    // dead, and the test looks only at the watch.
    first->RemoveAttribute(dictionary);
    EXPECT_TRUE(watch.m_deleted);
    EXPECT_EQ(first->GetAttributeContainer(), nullptr);
    first->Erase();
    second->Erase();
}

TEST_F(DictionaryTest, EntityAttributeOperations)
{
    auto* source = new CTestShape;
    auto* geo = new CAttributeNamed(orlend_ustring("GeoReference"));
    auto* other = new CAttributeNamed(orlend_ustring("Other"));
    source->AddAttribute(other);
    source->AddAttribute(geo);
    EXPECT_EQ(source->GetAttributeContainer()->GetParent(), source);
    // A search by type alone returns the first match in container order, which is "Other" because
    // it was added first.
    EXPECT_EQ(source->FindAttributeOfType(etAttributeNamed), other);
    EXPECT_EQ(source->FindAttribute(etAttributeNamed, orlend_ustring("GeoReference")), geo);
    // Names are compared with their case.
    EXPECT_EQ(source->FindAttribute(etAttributeNamed, orlend_ustring("georeference")), nullptr);
    // The type must match exactly: asking for etAttribute does not find an attribute whose type is
    // etAttributeNamed.
    EXPECT_EQ(source->FindAttribute(etAttribute, orlend_ustring("Other")), nullptr);
    EXPECT_EQ(source->GetAttributeContainer()->GetGeoReference(), geo);

    // Copies that are not shared are new dictionaries with one use each.
    auto* copy = new CTestShape;
    copy->CopyAttributes(source, false);
    auto* copied = DynamicDownCast<CAttributeNamed>(copy->FindAttributeOfType(etAttributeNamed));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, other);
    EXPECT_EQ(copied->GetName().ToUtf8(), "Other");
    EXPECT_EQ(copied->GetReferenceCount(), 1);
    // The copy is an entity in its own right with a later id, not a second handle on the source's
    // dictionary.
    EXPECT_GT(copied->GetId(), geo->GetId());

    // Taking over leaves the source's container empty and every use with the new holder.
    auto* heir = new CTestShape;
    heir->TakeOverAttributes(source);
    // The source keeps its container with nothing in it. This differs from RemoveAttribute, where
    // a container that becomes empty disappears, so callers cannot take a present container to
    // mean that there are attributes.
    EXPECT_EQ(source->GetAttributeContainer()->GetCount(), 0);
    EXPECT_EQ(geo->GetReferenceCount(), 1);
    EXPECT_EQ(geo->GetParent(), heir->GetAttributeContainer());
    EXPECT_EQ(other->GetParent(), heir->GetAttributeContainer());
    for (CEntity* entity :
         {static_cast<CEntity*>(source), static_cast<CEntity*>(copy), static_cast<CEntity*>(heir)})
    {
        entity->Erase();
    }
}

TEST_F(DictionaryTest, ValuesCopiesSwapAndTransform)
{
    CAttributeNamed dictionary(orlend_ustring("d"));
    dictionary.SetValue(orlend_ustring("p"), CTypedValue(orlend::geometry::CPoint3d(1, 0, 0)));
    dictionary.SetValue(orlend_ustring("n"), CTypedValue(int32_t{4}));
    dictionary.SetTagsMapWord(1);
    EXPECT_EQ(dictionary.RemoveValue(orlend_ustring("n")).AsInt(), 4);
    // Removing a key that is already gone is no error and returns an empty value, just as looking
    // up a missing key does.
    EXPECT_TRUE(dictionary.RemoveValue(orlend_ustring("n")).IsEmpty());
    EXPECT_TRUE(dictionary.GetValue(orlend_ustring("missing")).IsEmpty());

    CAttributeContainer holder;
    // The holder gives the dictionary one use, so the checks below can tell the two ways of
    // copying apart: the clone reports a count of 1, while the copy constructor starts at 0.
    holder.Add(&dictionary);
    std::unique_ptr<CEntity> clone(dictionary.Clone());
    EXPECT_EQ(static_cast<CAttributeNamed*>(clone.get())->GetReferenceCount(), 1);
    const CAttributeNamed copy(dictionary);
    EXPECT_EQ(copy.GetReferenceCount(), 0);
    EXPECT_EQ(copy.GetTagsMapWord(), 1);
    // The dictionary is a local variable and is used again below, so it must leave the holder
    // alive before the holder is destroyed.
    holder.RemoveAt(0);

    CAttributeNamed other(orlend_ustring("o"));
    // Name and entries change places but the tags-map words stay: dictionary keeps its 1 and other
    // its 0. The single entry that moves is "p", since "n" was removed above.
    dictionary.Swap(&other);
    EXPECT_EQ(dictionary.GetName().ToUtf8(), "o");
    EXPECT_TRUE(dictionary.GetDictionary().empty());
    EXPECT_EQ(other.GetDictionary().size(), 1u);
    EXPECT_EQ(dictionary.GetTagsMapWord(), 1);
    EXPECT_EQ(other.GetTagsMapWord(), 0);

    orlend::geometry::CTransformation move;
    move.SetToTranslation(orlend::geometry::CVector3d(0, 5, 0));
    // The transformation reaches points stored as values: (1, 0, 0) moved by (0, 5, 0) becomes (1,
    // 5, 0).
    other.Transform(move);
    orlend::geometry::CPoint3d point;
    ASSERT_TRUE(other.GetValue(orlend_ustring("p")).GetPoint(point));
    EXPECT_EQ(point.y, 5.0);
}

TEST_F(DictionaryTest, ContainerGrowthAndItsLimit)
{
    CAttributeContainer container;
    // One dictionary is added again and again, so the test reaches the limit without creating
    // 65535 objects, and its use count has to reach the same limit.
    auto* dictionary = new CAttributeNamed;
    // Pairs of count and expected capacity. They fit growth by an eighth of the capacity but at
    // least 4: 4 becomes 8, 32 becomes 36, and 40 becomes 45 when the 41st entry arrives. The last
    // pair shows that the capacity does not go past 65535.
    const std::vector<std::pair<int32_t, int32_t>> capacities = {
        {1, 4}, {4, 4}, {5, 8}, {32, 32}, {33, 36}, {41, 45}, {65535, 65535}};
    int32_t added = 0;
    for (const auto& [count, capacity] : capacities)
    {
        while (added < count)
        {
            EXPECT_EQ(container.Add(dictionary), ++added);
        }
        EXPECT_EQ(container.GetCapacity(), capacity) << count;
    }
    // One more would wrap the 16-bit count: refused, nothing taken.
    EXPECT_EQ(container.Add(dictionary), 0);
    // The refused call returned 0, which cannot be mistaken for a new count. Neither the
    // container's count nor the dictionary's use count moved.
    EXPECT_EQ(container.GetCount(), 65535);
    EXPECT_EQ(dictionary->GetReferenceCount(), 65535);
    // Gives back the 65535 uses at once. The dictionary is not touched after this point.
    container.ReleaseAll();
    EXPECT_EQ(container.GetCount(), 0);
}

// A container of count references to one attribute: class 1 the container, object 2, class
// 3 CAttribute, object 4 the attribute, then back references to it and the null tag.
Bytes ContainerOfReferences(int32_t count)
{
    Bytes bytes = Concat({NewClass("CAttributeContainer", 0), Tag(0), NewClass("CAttribute", 0),
                          Tag(0), UInt32Bytes(0)});
    // Starts at 1 because the attribute written in full above is the first entry. For a count of 1
    // the loop adds nothing.
    for (int32_t index = 1; index < count; ++index)
    {
        const Bytes reference = Tag(4);
        bytes.insert(bytes.end(), reference.begin(), reference.end());
    }
    // The stream holds no number of entries; the null tag ends the list. The reader can therefore
    // notice an excess only while it is reading.
    const Bytes end = Tag(0);
    bytes.insert(bytes.end(), end.begin(), end.end());
    return bytes;
}

TEST_F(DictionaryTest, ReadingMoreThan65535AttributesFails)
{
    // Returns the container and the caught failure together. The pointer stays null when the read
    // throws, so the caller can check that no half-filled container is handed out.
    const auto read = [](const Bytes& bytes)
    {
        CAttributeContainer* container = nullptr;
        const Thrown thrown = Catch(
            [&]
            {
                Load(bytes, [&](orlend::mfc::CArchive& archive)
                     { container = ArchiveReadAttributeContainer(archive); });
            });
        return std::make_pair(container, thrown);
    };
    auto [full, fine] = read(ContainerOfReferences(65535));
    EXPECT_EQ(fine.kind, Thrown::nothing);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetCount(), 65535);
    EXPECT_EQ(full->GetDictionary(0)->GetReferenceCount(), 65535);
    full->Erase();

    // One reference more than the limit. The failure carries the limit itself, 65535, as the first
    // of its values.
    auto [none, thrown] = read(ContainerOfReferences(65536));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, 1);
    ASSERT_TRUE(thrown.values.has_value());
    EXPECT_EQ(thrown.values->first, 65535);
}

// The archive numbers the dictionary's class 1 and the dictionary 2 before its content is read, so
// Tag(2) inside its own container already resolves. The rest of the record is complete, which
// leaves the ring as the reason for the failure.
TEST_F(DictionaryTest, ADictionaryHoldingItselfFailsToLoad)
{
    // The dictionary's own container names the dictionary: its parent chain would be a ring.
    const Bytes bytes =
        Concat({NewClass("CAttributeNamed", 1), NewClass("CAttributeContainer", 0), Tag(0), Tag(2),
                Tag(0), UInt32Bytes(0), ArchiveText("d"), ArchiveText(""), UInt32Bytes(0)});
    CAttributeNamed* read = nullptr;
    const Thrown thrown = Catch([&] { read = ReadDictionary(bytes); });
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, 1);
}

// One case of the dictionary check. The messages are templates in which <key> and <description>
// are filled in by the test, and entriesLeft counts the valid "good" entry too: 2 means nothing
// was removed, 1 that the tested entry was.
struct ValidityRow
{
    const char* name;
    const char* key;
    double value;
    int32_t tagsWord;
    int32_t mode;
    int32_t expected;
    std::vector<const char*> messages;
    size_t entriesLeft;
    int32_t tagsWordAfter;
};

class DictionaryValidityTest : public ::testing::TestWithParam<ValidityRow>
{
};

TEST_P(DictionaryValidityTest, ReportsAndFixes)
{
    const ValidityRow& row = GetParam();
    SkipValidityChecksScope checks(true);
    UndoRecordingSuspender noUndo;
    ClearValidityReport();
    CAttributeNamed dictionary(orlend_ustring("dict"));
    dictionary.SetValue(orlend_ustring("good"), CTypedValue(int32_t{1}));
    dictionary.SetValue(orlend_ustring(row.key), CTypedValue(row.value));
    dictionary.SetTagsMapWord(row.tagsWord);
    ValidityResultMap results;
    EXPECT_EQ(dictionary.CheckValidity(row.mode, &results), row.expected);
    if (row.expected != kValid)
    {
        // Looks the result up with at, so a problem that was returned but not recorded fails the
        // test too.
        EXPECT_EQ(results.at(&dictionary), row.expected);
    }
    std::string expected;
    // The description is asked of the object at run time, so the expected text does not depend on
    // how it is worded.
    const std::string description = CEntity::GetDescription(&dictionary).ToUtf8();
    for (const char* message : row.messages)
    {
        std::string line = message;
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"<key>", row.key},
                                       {"<description>", description}})
        {
            // The search starts again at the beginning after each replacement. A row's key must
            // therefore not contain the placeholder <key>, or the loop would not end.
            for (size_t at = line.find(from); at != std::string::npos; at = line.find(from))
            {
                line.replace(at, from.size(), to);
            }
        }
        expected += line;
    }
    // The whole report is compared, so an extra message or a different order fails as well.
    EXPECT_EQ(GetValidityReport().ToUtf8(), expected);
    EXPECT_EQ(dictionary.GetDictionary().size(), row.entriesLeft);
    EXPECT_EQ(dictionary.GetTagsMapWord(), row.tagsWordAfter);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr const char* kKeyMessage =
    "The key (<key>) in named attribute dict (<description>) is not valid.\n";
constexpr const char* kValueMessage =
    "The value for key (<key>) in named attribute dict (<description>) is not valid.\n";
constexpr const char* kTagsMessage = "The tags map for <description> is not valid.\n";
// Each message already ends its line, so this note appears on a line of its own below the problem
// it belongs to.
constexpr const char* kFixed = " - fixed\n";

// Modes 0 and 2 report and leave the data alone; mode 1 repairs and then returns kValid although
// the report is not empty. A bad entry is removed, while a tags-map word of 2 is set to 1. An
// entry with a blank key and a NaN gives two messages in mode 0 but one in mode 1, because it is
// already removed for its key.
INSTANTIATE_TEST_SUITE_P(
    Rows, DictionaryValidityTest,
    ::testing::Values(
        ValidityRow{"Valid", "key", 1.0, 1, 0, kValid, {}, 2, 1},
        ValidityRow{"BlankKeyReported", "   ", 1.0, 0, 0, kProblemsLeft, {kKeyMessage}, 2, 0},
        ValidityRow{"BlankKeyRemoved", "   ", 1.0, 0, 1, kValid, {kKeyMessage, kFixed}, 1, 0},
        ValidityRow{"TabsAndSpaces", " \t", 1.0, 0, 1, kValid, {kKeyMessage, kFixed}, 1, 0},
        ValidityRow{"EmptyKeyRemoved", "", 1.0, 0, 1, kValid, {kKeyMessage, kFixed}, 1, 0},
        ValidityRow{"NaNReported", "n", kNaN, 0, 0, kProblemsLeft, {kValueMessage}, 2, 0},
        ValidityRow{"NaNRemoved", "n", kNaN, 0, 1, kValid, {kValueMessage, kFixed}, 1, 0},
        ValidityRow{"InfinityRemoved", "n", HUGE_VAL, 0, 1, kValid, {kValueMessage, kFixed}, 1, 0},
        ValidityRow{"BlankKeyAndNaNBothReported",
                    " ",
                    kNaN,
                    0,
                    0,
                    kProblemsLeft,
                    {kKeyMessage, kValueMessage},
                    2,
                    0},
        ValidityRow{
            "BlankKeyWithNaNRemovedOnce", " ", kNaN, 0, 1, kValid, {kKeyMessage, kFixed}, 1, 0},
        ValidityRow{"TagsWordReported", "key", 1.0, 2, 0, kProblemsLeft, {kTagsMessage}, 2, 2},
        ValidityRow{"TagsWordFixed", "key", 1.0, 2, 1, kValid, {kTagsMessage, kFixed}, 2, 1},
        ValidityRow{"ModeTwoReportsToo",
                    "n",
                    kNaN,
                    -1,
                    2,
                    kProblemsLeft,
                    {kValueMessage, kTagsMessage},
                    2,
                    -1}),
    [](const ::testing::TestParamInfo<ValidityRow>& row) { return std::string(row.param.name); });

TEST_F(DictionaryTest, ContainerValidity)
{
    SkipValidityChecksScope checks(true);
    auto* entity = new CTestShape;
    auto* good = new CAttributeNamed(orlend_ustring("good"));
    auto* broken = new CAttributeNamed(orlend_ustring("broken"));
    broken->SetTagsMapWord(5);
    entity->AddAttribute(good);
    entity->AddAttribute(broken);
    CAttributeContainer* container = entity->GetAttributeContainer();

    // Without a results map the attributes are not checked.
    EXPECT_EQ(container->CheckValidity(kCheckOnly, nullptr), kValid);
    ValidityResultMap results;
    // The check runs from the entity through its container to the attributes, and one bad tags-map
    // word makes the levels above it report problems too.
    EXPECT_EQ(entity->CheckValidity(kCheckOnly, &results), kProblemsLeft);
    EXPECT_EQ(results.at(broken), kProblemsLeft);
    EXPECT_EQ(results.at(container), kProblemsLeft);

    // An attribute with no use left is reported, and removed in mode 1.
    CAttributeNamed unused;
    // Swap also exchanges the use counts. The good dictionary is left with 0 uses while the
    // container still points to it, which is the state to be detected; the local variable holds
    // its count of 1 meanwhile.
    good->Swap(&unused);
    ClearValidityReport();
    results.clear();
    // Repairs the other dictionary first, so that the report below contains the use count problem
    // alone.
    broken->SetTagsMapWord(0);
    EXPECT_EQ(container->CheckValidity(kCheckOnly, &results), kProblemsLeft);
    const std::string expected = "Reference count for attribute 0 (" +
                                 CEntity::GetDescription(good).ToUtf8() + ") in " +
                                 CEntity::GetDescription(container).ToUtf8() + " is invalid.\n";
    EXPECT_EQ(GetValidityReport().ToUtf8(), expected);
    ClearValidityReport();
    results.clear();
    EXPECT_EQ(container->CheckValidity(kCheckAndFix, &results), kValid);
    EXPECT_EQ(GetValidityReport().ToUtf8(), expected + " - fixed\n");
    // Only the entry in the container is removed. The dictionary object survives, and the next
    // lines still use it.
    EXPECT_EQ(container->GetCount(), 1);
    // Swapping back returns the count of 1 and the contents to the heap object and leaves the
    // local variable with no use before it is destroyed. The container has dropped the entry, so
    // the test must give up that use itself with ReleaseReference.
    good->Swap(&unused);
    good->ReleaseReference();
    entity->Erase();
}

} // namespace
} // namespace modeltest
