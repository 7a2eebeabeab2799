// The version map: exact bytes, the save-version tables written and read back, legacy names,
// the newer-file test and the loaded schema with and without an active map.

#include "kernel/CArchive.h"
#include "kernel/CRuntimeClass.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "tests/kernel/TestObjects.h"
#include "tests/model/ModelTestBytes.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace modeltest
{
namespace
{

using namespace orlend::mfc;
using namespace orlend::model;
using kerneltest::Ascii;
using kerneltest::Catch;
using kerneltest::Concat;
using kerneltest::Load;
using kerneltest::Store;
using kerneltest::Thrown;

// The new-class tag of "CVersionMap" (schema 0) that stands before every map body.
Bytes MapClassTag()
{
    return Concat({{0xFF, 0xFF, 0x00, 0x00, 0x0B, 0x00}, Ascii("CVersionMap")});
}

Bytes Entry(const std::string& name, uint32_t version)
{
    return Concat({ArchiveText(name), UInt32Bytes(version)});
}

Bytes Terminator()
{
    return Entry("End-Of-Version-Map", 0);
}

std::unique_ptr<CVersionMap> ReadMap(const Bytes& bytes)
{
    std::unique_ptr<CVersionMap> map;
    Load(bytes, [&](CArchive& archive) { map.reset(ArchiveReadVersionMap(archive)); });
    return map;
}

// Undoes an active map on every exit of a test.
struct ActiveMapScope
{
    explicit ActiveMapScope(CVersionMap* map) { SetActiveVersionMap(map); }
    ~ActiveMapScope() { SetActiveVersionMap(nullptr); }
};

TEST(VersionMap, TwoEntriesInHandBuiltBytes)
{
    CVersionMap map;
    map.SetVersion("CTarvioModel", 25);
    map.SetVersion("CEdge", 2);
    const Bytes expected =
        Concat({MapClassTag(), Entry("CEdge", 2), Entry("CTarvioModel", 25), Terminator()});
    EXPECT_EQ(Store([&](CArchive& archive) { WriteObject(archive, &map); }), expected);

    const std::unique_ptr<CVersionMap> read = ReadMap(expected);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetEntries(), map.GetEntries());
}

TEST(VersionMap, EmptyMapIsTheTerminatorAlone)
{
    const std::unique_ptr<CVersionMap> read = ReadMap(Concat({MapClassTag(), Terminator()}));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->GetEntries().empty());
    EXPECT_FALSE(IsNewerVersionMap(read.get()));
}

// Sizes of the ten tables, and each one written by WriteSaveVersionMap and read back whole.
struct TableRow
{
    int32_t saveVersion;
    size_t count;
};

class SaveVersionTables : public ::testing::TestWithParam<TableRow>
{
};

TEST_P(SaveVersionTables, WriteAndReadBack)
{
    const TableRow& row = GetParam();
    const CVersionMap* table = SaveVersionTable(row.saveVersion);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetEntries().size(), row.count);

    const Bytes bytes =
        Store([&](CArchive& archive) { WriteSaveVersionMap(row.saveVersion, archive); });
    const std::unique_ptr<CVersionMap> read = ReadMap(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetEntries(), table->GetEntries());
    // A file written in any supported format is readable by this program.
    EXPECT_FALSE(IsNewerVersionMap(read.get()));
}

INSTANTIATE_TEST_SUITE_P(Ten, SaveVersionTables,
                         ::testing::Values(TableRow{16000, 58}, TableRow{15000, 58},
                                           TableRow{14000, 58}, TableRow{13000, 55},
                                           TableRow{8000, 55}, TableRow{7000, 55},
                                           TableRow{6000, 55}, TableRow{5000, 51},
                                           TableRow{4000, 51}, TableRow{3000, 45}),
                         [](const auto& paramInfo)
                         { return "v" + std::to_string(paramInfo.param.saveVersion); });

TEST(VersionMap, Table8000WrittenInNameOrderEndingWithWatermarkManager)
{
    const Bytes bytes = Store([](CArchive& archive) { WriteSaveVersionMap(8000, archive); });
    const Bytes tail = Concat({Entry("CWatermarkManager", 2), Terminator()});
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - tail.size()));

    const std::unique_ptr<CVersionMap> read = ReadMap(bytes);
    ASSERT_EQ(read->GetEntries().size(), 55u);
    EXPECT_FALSE(read->Contains("CSchemaFile"));
    EXPECT_EQ(read->GetVersion("CArcCurve"), 1u);
    EXPECT_EQ(read->GetVersion("CRenderingOptions"), 36u);
    EXPECT_EQ(read->GetEntries().begin()->first, "CArcCurve");
}

TEST(VersionMap, TablesHoldThePartsValues)
{
    EXPECT_EQ(SaveVersionTable(3000)->GetVersion("CEntity"), 2u);
    EXPECT_FALSE(SaveVersionTable(3000)->Contains("CAttribute"));
    EXPECT_EQ(SaveVersionTable(13000)->GetVersion("CComponentInstance"), 4u);
    EXPECT_EQ(SaveVersionTable(15000)->GetVersion("CTarvioModel"), 24u);
    EXPECT_EQ(SaveVersionTable(7000)->GetVersion("CBackgroundImage"), 9u);
    EXPECT_EQ(SaveVersionTable(9000), nullptr);
}

TEST(VersionMap, NoSaveVersionWritesNothingAndFails)
{
    const Thrown thrown =
        Catch([] { Store([](CArchive& archive) { WriteSaveVersionMap(9000, archive); }); });
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, CArchiveException::genericException);
}

// Legacy names become current ones, and a name read twice keeps the version read last.
TEST(VersionMap, LegacyNamesAndLastDuplicateWins)
{
    const auto read = [](std::initializer_list<Bytes> entries)
    {
        Bytes bytes = MapClassTag();
        for (const Bytes& entry : entries)
        {
            bytes.insert(bytes.end(), entry.begin(), entry.end());
        }
        const Bytes end = Terminator();
        bytes.insert(bytes.end(), end.begin(), end.end());
        return ReadMap(bytes);
    };
    auto map = read({Entry("CEMorrelDoc", 12), Entry("CTarvioModel", 18)});
    EXPECT_EQ(map->GetVersion("CTarvioModel"), 18u);
    EXPECT_FALSE(map->Contains("CEMorrelDoc"));
    map = read({Entry("CTarvioModel", 18), Entry("CEMorrelDoc", 12)});
    EXPECT_EQ(map->GetVersion("CTarvioModel"), 12u);
    map = read({Entry("CEMorrelPage", 1), Entry("CAnnotation", 9)});
    EXPECT_EQ(map->GetVersion("CTarvioPage"), 1u);
    EXPECT_EQ(map->GetVersion("CText"), 9u);
    // The terminator is exact and case-sensitive: a different case is an entry.
    map = read({Entry("end-of-version-map", 3)});
    EXPECT_EQ(map->GetVersion("end-of-version-map"), 3u);
}

TEST(VersionMap, CutShortFailsWithEndOfFile)
{
    const Bytes whole =
        Concat({MapClassTag(), Entry("CEdge", 2), Entry("CTarvioModel", 25), Terminator()});
    // Cuts inside the body; the class tag's own cuts belong to the archive.
    for (size_t length = MapClassTag().size(); length < whole.size(); ++length)
    {
        const Thrown thrown = Catch([&] { ReadMap(Prefix(whole, length)); });
        EXPECT_EQ(thrown.kind, Thrown::archive) << length;
        EXPECT_EQ(thrown.cause, CArchiveException::endOfFile) << length;
    }
}

TEST(VersionMap, AnotherClassWhereTheMapIsExpectedIsBadClass)
{
    const Bytes bytes = Concat(
        {{0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00}, Ascii("CVersionInfo"), ArchiveText("{1.2.3}")});
    const Thrown thrown = Catch([&] { ReadMap(bytes); });
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, CArchiveException::badClass);
}

struct NewerRow
{
    const char* name;
    std::vector<std::pair<std::string, uint32_t>> entries;
    bool newer;
};

class NewerMap : public ::testing::TestWithParam<NewerRow>
{
};

TEST_P(NewerMap, Answers)
{
    CVersionMap map;
    for (const auto& [name, version] : GetParam().entries)
    {
        map.SetVersion(name, version);
    }
    EXPECT_EQ(IsNewerVersionMap(&map), GetParam().newer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NewerMap,
    ::testing::Values(
        NewerRow{"Current", {{"CTarvioModel", 25}, {"CEdge", 2}}, false},
        NewerRow{"NewerModel", {{"CTarvioModel", 26}}, true},
        NewerRow{"OlderModel", {{"CTarvioModel", 10}, {"CRenderingOptions", 22}}, false},
        NewerRow{"Retired", {{"CHiddenEntities", 999}, {"CExportOptions", 7}, {"CEdge", 2}}, false},
        NewerRow{"RetiredWrongCase", {{"CHiddenentities", 0}}, true},
        NewerRow{"Unknown", {{"CEdge", 2}, {"CWidget", 0}}, true},
        NewerRow{"CircularArcIgnored", {{"CCircularArc", 99}}, false},
        NewerRow{"TopBitIsUnsigned", {{"CVertex", 2147483648u}}, true},
        NewerRow{"MaxUnsigned", {{"CEdge", 4294967295u}}, true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(VersionMap, NullIsNotNewer)
{
    EXPECT_FALSE(IsNewerVersionMap(nullptr));
}

// A stand-in record for a class with a current version of 25.
constexpr CRuntimeClass kModelRecord{"CTarvioModel", 8, kSchemaVersionable | 25, nullptr,
                                     &CObject::s_runtimeClass};

TEST(LoadedSchema, FromTheActiveMapOrTheCurrentVersion)
{
    EXPECT_EQ(GetLoadedSchema(&kModelRecord), 25u);
    {
        auto* map = new CVersionMap;
        map->SetVersion("CTarvioModel", 18);
        ActiveMapScope scope(map);
        EXPECT_EQ(GetActiveVersionMap(), map);
        EXPECT_EQ(GetLoadedSchema(&kModelRecord), 18u);
        // A class the file's map does not name reads as version 0.
        EXPECT_EQ(GetLoadedSchema(CRuntimeClass::FromName("CVersionInfo")), 0u);
    }
    {
        // A file older than the map is read with an empty one: every class is version 0.
        ActiveMapScope scope(new CVersionMap);
        EXPECT_EQ(GetLoadedSchema(&kModelRecord), 0u);
    }
    EXPECT_EQ(GetActiveVersionMap(), nullptr);
    EXPECT_EQ(GetLoadedSchema(&kModelRecord), 25u);
}

// An answer already given follows a later change of the active map's entries, and a map
// made active in place of another one.
TEST(LoadedSchema, FollowsChangesOfTheActiveMap)
{
    auto* map = new CVersionMap;
    map->SetVersion("CTarvioModel", 18);
    ActiveMapScope scope(map);
    EXPECT_EQ(GetLoadedSchema(&kModelRecord), 18u);
    EXPECT_EQ(GetLoadedSchema(&kModelRecord), 18u);
    map->SetVersion("CTarvioModel", 21);
    EXPECT_EQ(GetLoadedSchema(&kModelRecord), 21u);
    auto* other = new CVersionMap;
    other->SetVersion("CTarvioModel", 7);
    SetActiveVersionMap(other);
    EXPECT_EQ(GetLoadedSchema(&kModelRecord), 7u);
}

// Every registered class that the tables name has its 16000 entry as its schema.
TEST(LoadedSchema, RegisteredClassesMatchThe16000Table)
{
    const CVersionMap* current = SaveVersionTable(16000);
    int checked = 0;
    for (const CRuntimeClass* record = CRuntimeClass::GetFirstClass(); record != nullptr;
         record = record->m_nextClass)
    {
        if (current->Contains(record->m_className))
        {
            EXPECT_EQ(record->GetVersion(), current->GetVersion(record->m_className))
                << record->m_className;
            EXPECT_EQ(GetLoadedSchema(record), current->GetVersion(record->m_className));
            ++checked;
        }
    }
    RecordProperty("checked", checked);
}

// Far more records than the map keeps answers for, lying side by side so that many share a
// slot, asked alternately in pairs and in rounds: every answer is the map's, also after an entry
// changes.
TEST(VersionMap, RecordsAskedInTurnGetTheirOwnVersions)
{
    constexpr int kRecords = 300;
    std::vector<std::string> names;
    for (int i = 0; i < kRecords; ++i)
    {
        names.push_back("CAskedInTurn" + std::to_string(i));
    }
    std::deque<CRuntimeClass> records;
    CVersionMap map;
    for (int i = 0; i < kRecords; ++i)
    {
        records.emplace_back(names[static_cast<size_t>(i)].c_str(), 8, kSchemaVersionable | 1u,
                             nullptr, &CObject::s_runtimeClass);
        map.SetVersion(names[static_cast<size_t>(i)], static_cast<uint32_t>(i + 2));
    }
    const auto expectAll = [&](uint32_t offset)
    {
        for (int round = 0; round < 3; ++round)
        {
            for (int i = 0; i < kRecords; ++i)
            {
                const int other = (i * 7 + round) % kRecords;
                for (int turn = 0; turn < 4; ++turn)
                {
                    ASSERT_EQ(map.GetVersion(&records[static_cast<size_t>(i)]),
                              static_cast<uint32_t>(i) + offset);
                    ASSERT_EQ(map.GetVersion(&records[static_cast<size_t>(other)]),
                              static_cast<uint32_t>(other) + offset);
                }
            }
        }
    };
    expectAll(2);
    for (int i = 0; i < kRecords; ++i)
    {
        map.SetVersion(names[static_cast<size_t>(i)], static_cast<uint32_t>(i + 5));
    }
    expectAll(5);
}

TEST(VersionMap, ReleaseAndRebuild)
{
    const size_t count = SaveVersionTable(5000)->GetEntries().size();
    ReleaseSaveVersionMaps();
    ASSERT_NE(SaveVersionTable(5000), nullptr);
    EXPECT_EQ(SaveVersionTable(5000)->GetEntries().size(), count);
}

} // namespace
} // namespace modeltest
