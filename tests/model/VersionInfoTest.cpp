// The version record: defaults per save version, the record text in both directions, the
// combined version, the save-version predicates and the GUID form.

#include "kernel/CArchive.h"
#include "model/ArchiveGuid.h"
#include "model/CVersionInfo.h"
#include "model/SaveVersion.h"
#include "tests/kernel/TestObjects.h"
#include "tests/model/ModelTestBytes.h"

#include <gtest/gtest.h>

namespace modeltest
{
namespace
{

using namespace orlend::mfc;
using namespace orlend::model;
using kerneltest::Catch;
using kerneltest::Load;
using kerneltest::Store;
using kerneltest::Thrown;

// The text is the record without its braces; the archived form adds them.
struct DefaultRow
{
    int32_t saveVersion;
    const char* text;
    uint32_t combined;
};

class DefaultRecord : public ::testing::TestWithParam<DefaultRow>
{
};

TEST_P(DefaultRecord, FollowsTheSaveVersionAndRoundTrips)
{
    const DefaultRow& row = GetParam();
    // The save version must be set before the record is constructed, because the defaults are
    // those of the version then in force.
    SaveVersionScope scope(row.saveVersion);
    CVersionInfo record;
    EXPECT_EQ(record.ToString().ToUtf8(), std::string(row.text));
    EXPECT_EQ(record.GetCombinedVersion(), row.combined);

    const Bytes bytes = Store([&](CArchive& archive) { record.Serialize(archive); });
    EXPECT_EQ(bytes, ArchiveText("{" + std::string(row.text) + "}"));
    CVersionInfo read;
    // No row contains -7, so a field that the read failed to set would show up in the text.
    read.m_major = read.m_minor = read.m_build = -7;
    Load(bytes, [&](CArchive& archive) { read.Serialize(archive); });
    EXPECT_EQ(read.ToString().ToUtf8(), std::string(row.text));
}

// Only 16000 has a minor version and a build above 1. Its combined number also uses wider steps:
// 16.1.1450 gives 1600000000 + 10000000 + 1450, while 15.0.1 gives 15000000 + 1.
INSTANTIATE_TEST_SUITE_P(
    SaveVersions, DefaultRecord,
    ::testing::Values(DefaultRow{16000, "16.1.1450", 1610001450u},
                      DefaultRow{15000, "15.0.1", 15000001u},
                      DefaultRow{14000, "14.0.1", 14000001u},
                      DefaultRow{13000, "13.0.1", 13000001u}, DefaultRow{8000, "8.0.1", 8000001u},
                      DefaultRow{7000, "7.0.1", 7000001u}, DefaultRow{6000, "6.0.1", 6000001u},
                      DefaultRow{5000, "5.0.1", 5000001u}, DefaultRow{4000, "4.0.1", 4000001u},
                      DefaultRow{3000, "3.0.1", 3000001u}),
    [](const auto& paramInfo) { return "v" + std::to_string(paramInfo.param.saveVersion); });

TEST(VersionInfo, AssignCopiesTheThreeFields)
{
    CVersionInfo source;
    source.m_major = 7;
    source.m_minor = 8;
    source.m_build = 9;
    // The target starts with the defaults, 16.1.1450, which differ from the source in all three
    // fields, so a field not copied would be seen.
    CVersionInfo target;
    target.Assign(source);
    EXPECT_EQ(target.ToString().ToUtf8(), "7.8.9");
}

TEST(VersionInfo, RecordIsPersistentWithSchemaZero)
{
    const CRuntimeClass* record = CRuntimeClass::FromName("CVersionInfo");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_schema, 0u);
    // The object is created through its class record on the heap and belongs to the caller, hence
    // the delete at the end.
    CObject* created = record->CreateObject();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(static_cast<CVersionInfo*>(created)->ToString().ToUtf8(), "16.1.1450");
    delete created;
}

struct CombineRow
{
    int32_t major, minor, build;
    uint32_t combined;
};

class Combine : public ::testing::TestWithParam<CombineRow>
{
};

TEST_P(Combine, CapsEachFieldAsUnsigned)
{
    const CombineRow& row = GetParam();
    EXPECT_EQ(CombineVersion(row.major, row.minor, row.build), row.combined);
}

// Below major 16 the number is major * 1000000 + minor * 1000 + build, with minor and build capped
// at 999: 15.3.12345 gives 15003999. From 16 on it is major * 100000000 + minor * 10000000 +
// build, with caps of 41, 9 and 9999999. A major of 41 is the largest for which full minor and
// build fields still fit in 32 bits. Negative input counts as a huge unsigned value, so -1 is
// capped to 41.
INSTANTIATE_TEST_SUITE_P(
    Table, Combine,
    ::testing::Values(CombineRow{8, 0, 1, 8000001u}, CombineRow{16, 1, 1450, 1610001450u},
                      CombineRow{15, 3, 12345, 15003999u}, CombineRow{16, 10, 1, 1690000001u},
                      CombineRow{42, 12, 10000000, 4199999999u},
                      CombineRow{41, 9, 9999999, 4199999999u}, CombineRow{-1, 0, 0, 4100000000u},
                      CombineRow{0, 1, 46, 1046u}, CombineRow{0, 1, 22, 1022u},
                      CombineRow{15, 1000, 1000, 15999999u}));

// A record text read back: the fields, or the cause it fails with.
struct TextRow
{
    const char* name;
    std::string text;
    int32_t cause; // 0 when the read succeeds
    // For a failing row these are what the read leaves behind: the converted numbers, then -7 for
    // each field not reached.
    int32_t major, minor, build;
};

class RecordText : public ::testing::TestWithParam<TextRow>
{
};

TEST_P(RecordText, ReadsToValuesOrCause)
{
    const TextRow& row = GetParam();
    CVersionInfo read;
    // Starting values that no row reads from its text, so an untouched field can be told from a
    // converted one.
    read.m_major = read.m_minor = read.m_build = -7;
    const Thrown thrown =
        Catch([&] { Load(ArchiveText(row.text), [&](CArchive& a) { read.Serialize(a); }); });
    if (row.cause == 0)
    {
        EXPECT_EQ(thrown.kind, Thrown::nothing);
    }
    else
    {
        EXPECT_EQ(thrown.kind, Thrown::archive);
        EXPECT_EQ(thrown.cause, row.cause);
    }
    // Fields converted before a failure keep their new values.
    EXPECT_EQ(read.m_major, row.major);
    EXPECT_EQ(read.m_minor, row.minor);
    EXPECT_EQ(read.m_build, row.build);
}

// Reading needs an opening brace as the first character and three numbers that fit int32. Blanks
// and a plus sign before a number are accepted, and whatever follows the third number is ignored,
// a missing brace included. In {16.1} the values 16 and 1 are stored before the third number
// fails, so the build stays -7. The value 2147483648 is one past the limit and fails at the first
// field.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordText,
    ::testing::Values(TextRow{"Plain", "{16.1.1450}", 0, 16, 1, 1450},
                      TextRow{"TrailingText", "{16.1.1450.7}", 0, 16, 1, 1450},
                      TextRow{"NoClosingBrace", "{8.0.1", 0, 8, 0, 1},
                      TextRow{"BlankBeforeNumber", "{ 8. 0.+1}", 0, 8, 0, 1},
                      TextRow{"Negative", "{-1.0.0}", 0, -1, 0, 0},
                      TextRow{"Int32Limits", "{2147483647.-2147483648.0}", 0, 2147483647,
                              -2147483647 - 1, 0},
                      TextRow{"LeadingBlank", " {16.1.1450}", 1, -7, -7, -7},
                      TextRow{"TwoNumbers", "{16.1}", 1, 16, 1, -7},
                      TextRow{"Empty", "", 1, -7, -7, -7},
                      TextRow{"NoBrace", "16.1.1450", 1, -7, -7, -7},
                      TextRow{"MajorOverflow", "{2147483648.1.1}", 1, -7, -7, -7},
                      TextRow{"BuildOverflow", "{16.1.99999999999999999999}", 1, 16, 1, -7},
                      TextRow{"SignOnly", "{16.-.1}", 1, 16, -7, -7}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(VersionInfo, RecordCutShortFailsWithEndOfFile)
{
    const Bytes whole = ArchiveText("{16.1.1450}");
    // This cuts the archived bytes, not the text, from no bytes to one short of the whole. A
    // complete string with bad contents fails with cause 1 instead, as in the table above.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        CVersionInfo read;
        const Thrown thrown =
            Catch([&] { Load(Prefix(whole, length), [&](CArchive& a) { read.Serialize(a); }); });
        EXPECT_EQ(thrown.kind, Thrown::archive) << length;
        EXPECT_EQ(thrown.cause, CArchiveException::endOfFile) << length;
    }
}

// Which save versions each predicate accepts; 9000 and the other gaps by none.
TEST(SaveVersionPredicates, AcceptTheirTailOfTheTen)
{
    using Predicate = bool (*)(int32_t);
    const struct
    {
        const char* name;
        Predicate predicate;
        // The lowest version accepted. The row for validity starts at 3000 and so accepts all ten.
        int32_t oldest;
    } predicates[] = {
        {"16000", IsSaveVersion16000, 16000},        {"15000", IsSaveVersion15000OrLater, 15000},
        {"14000", IsSaveVersion14000OrLater, 14000}, {"13000", IsSaveVersion13000OrLater, 13000},
        {"8000", IsSaveVersion8000OrLater, 8000},    {"7000", IsSaveVersion7000OrLater, 7000},
        {"6000", IsSaveVersion6000OrLater, 6000},    {"5000", IsSaveVersion5000OrLater, 5000},
        {"4000", IsSaveVersion4000OrLater, 4000},    {"valid", IsValidSaveVersion, 3000},
    };
    for (const auto& entry : predicates)
    {
        for (int32_t version : kSaveVersions)
        {
            // For example, the 13000 predicate must accept 13000 to 16000 and refuse 8000 and
            // below.
            EXPECT_EQ(entry.predicate(version), version >= entry.oldest)
                << entry.name << " " << version;
        }
        // A plain comparison would let 9000 pass as 8000 or later, and 17000 pass everywhere. The
        // predicates must therefore accept only the listed versions, and 2999 and 16001 test the
        // values right beside the two ends.
        for (int32_t other : {9000, 10000, 11000, 12000, 17000, 0, -16000, 2999, 16001})
        {
            EXPECT_FALSE(entry.predicate(other)) << entry.name << " " << other;
        }
    }
}

TEST(SaveVersion, StartsAt16000)
{
    // This holds in any test order only if each SaveVersionScope puts the earlier version back.
    EXPECT_EQ(GetSaveVersion(), 16000);
}

TEST(ArchiveGuid, BytesMatchTheHandBuiltRow)
{
    orlend::utils::GuidValue guid;
    guid.Data1 = 0x12345678;
    guid.Data2 = 0x9ABC;
    guid.Data3 = 0xDEF0;
    const uint8_t data4[8] = {1, 2, 3, 4, 5, 6, 7, 0xFF};
    std::copy(std::begin(data4), std::end(data4), guid.Data4);
    // The first three fields are stored with the low byte first, so 0x12345678 becomes 78 56 34
    // 12. The last eight bytes keep their order, which makes 16 bytes in all.
    const Bytes expected = {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE,
                            1,    2,    3,    4,    5,    6,    7,    0xFF};
    EXPECT_EQ(Store([&](CArchive& a) { ArchiveSerializeGuid(guid, a); }), expected);

    orlend::utils::GuidValue read;
    Load(expected, [&](CArchive& a) { ArchiveSerializeGuid(read, a); });
    EXPECT_TRUE(read == guid);

    // Tries each cut from 0 to 15 bytes, so the data ends inside every field as well as between
    // fields.
    for (size_t length = 0; length < expected.size(); ++length)
    {
        orlend::utils::GuidValue partial;
        const Thrown thrown = Catch(
            [&] {
                Load(Prefix(expected, length),
                     [&](CArchive& a) { ArchiveSerializeGuid(partial, a); });
            });
        EXPECT_EQ(thrown.cause, CArchiveException::endOfFile) << length;
        // A failed read leaves a null GUID even when 15 bytes were there, unlike the version
        // record, which keeps the fields it had already converted.
        EXPECT_TRUE(partial.IsNull()) << length;
    }
}

} // namespace
} // namespace modeltest
