// The archive's byte layout, row by row: what a writer produces, and what the same bytes read
// back as. The expected bytes are written out from the file layout by hand, so a fault that
// reader and writer share still shows.

#include "tests/kernel/TestObjects.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace kerneltest
{
namespace
{

using namespace orlend::mfc;
using orlend::utils::orlend_ustring;

// A stand-in with the attribute container's record (schema 0x80000000), not registered.
class TestAttributeContainer : public CObject
{
public:
    // The name's 19 characters show up as 0x13 0x00 in the AttributeContainerHeader row. The
    // schema word in that row is 0, because the low 16 bits of 0x80000000 are all zero.
    static constexpr CRuntimeClass s_record{"CAttributeContainer", 8, kSchemaVersionable, nullptr,
                                            &CObject::s_runtimeClass};
    const CRuntimeClass* GetRuntimeClass() const override { return &s_record; }
    // Writes whichever way the archive runs, so this class fits a storing archive; its row has no
    // read function.
    void Serialize(CArchive& archive) override { ArchiveWriteInt32(archive, 7); }
};

// Spells out count UTF-16 units low byte first: Units(2, 0xAC, 0x20) gives AC 20 AC 20, two euro
// signs. It is the byte-side counterpart of Repeat.
Bytes Units(size_t count, uint8_t low, uint8_t high)
{
    Bytes bytes;
    bytes.reserve(count * 2);
    for (size_t i = 0; i < count; ++i)
    {
        bytes.push_back(low);
        bytes.push_back(high);
    }
    return bytes;
}

std::u16string Repeat(size_t count, char16_t unit)
{
    return std::u16string(count, unit);
}

// Objects that take up indexes through MapObject, so that tags near the big-tag limit can be
// reached; both sides map the same number.
std::vector<TestFixed>& Fillers()
{
    // Built once, on the first call, and not resized afterwards, so the element addresses given to
    // MapObject stay valid. 0x7FFE is the largest count a row maps; a row that maps more needs a
    // larger vector here, since MapFillers does not check its count.
    static std::vector<TestFixed> fillers(0x7FFE);
    return fillers;
}

// Takes indexes 1 to count without adding bytes to the file, so a row's expected bytes still begin
// with its first object. Both the write and the read function call it before their first object,
// or the tags would not match.
void MapFillers(CArchive& archive, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        archive.MapObject(&Fillers()[i]);
    }
}

struct ByteCase
{
    // Also becomes the end of the test's name, so it has to be unique and made of characters
    // GoogleTest accepts there.
    const char* name;
    // Writes the row's values; null for rows that only read.
    std::function<void(CArchive&)> write;
    // The whole content of the archive: the writer's output must equal it, and read must use it up
    // to the last byte.
    Bytes bytes;
    // Reads the bytes and checks the values.
    std::function<void(CArchive&)> read;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ByteCase's namespace.
// Without it a failing row would be shown as a dump of the struct's raw bytes.
void PrintTo(const ByteCase& row, std::ostream* out)
{
    *out << row.name;
}

std::u16string ReadText(CArchive& archive)
{
    return ArchiveReadString(archive);
}

void ExpectFixed(CObject* object, int32_t value)
{
    auto* fixed = DynamicDownCast<TestFixed>(object);
    // Leaves this helper before the null pointer is used; the caller carries on. ASSERT macros
    // need a function that returns void.
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->m_value, value);
}

std::vector<ByteCase> ByteCases()
{
    std::vector<ByteCase> rows;
    // Opens a string of 2-byte units; the length follows, counted in units. The Legacy rows lack
    // it and hold one byte per character.
    const Bytes mark = {0xFF, 0xFE, 0xFF};
    rows.push_back({"EmptyString",
                    [](CArchive& a) { ArchiveWriteString(a, orlend_ustring()); },
                    {0xFF, 0xFE, 0xFF, 0x00},
                    [](CArchive& a) { EXPECT_EQ(ReadText(a), u""); }});
    // 254 (0xFE) is the longest length that fits in the single length byte, because 0xFF there
    // announces a longer form.
    rows.push_back({"String254Units",
                    [](CArchive& a) { ArchiveWriteString(a, orlend_ustring(Repeat(254, u'a'))); },
                    Concat({mark, {0xFE}, Units(254, 0x61, 0x00)}),
                    [](CArchive& a) { EXPECT_EQ(ReadText(a), Repeat(254, u'a')); }});
    // One unit more moves the length into a word: the byte 0xFF, then 0x00FF as FF 00.
    rows.push_back({"String255Units",
                    [](CArchive& a) { ArchiveWriteString(a, orlend_ustring(Repeat(255, u'b'))); },
                    Concat({mark, {0xFF, 0xFF, 0x00}, Units(255, 0x62, 0x00)}),
                    [](CArchive& a) { EXPECT_EQ(ReadText(a), Repeat(255, u'b')); }});
    // The longest length the word form can hold: 0xFFFE after the byte 0xFF is already the mark
    // (FF, then FE FF).
    rows.push_back({"String0xFFFDUnits",
                    [](CArchive& a)
                    { ArchiveWriteString(a, orlend_ustring(Repeat(0xFFFD, u'c'))); },
                    Concat({mark, {0xFF, 0xFD, 0xFF}, Units(0xFFFD, 0x63, 0x00)}),
                    [](CArchive& a) { EXPECT_EQ(ReadText(a), Repeat(0xFFFD, u'c')); }});
    // The length moves on to a dword: the byte 0xFF, the word 0xFFFF, then 0x0000FFFE as FE FF 00
    // 00. Both bytes of the euro sign are nonzero, so a swapped or dropped byte shows.
    rows.push_back(
        {"String0xFFFEUnits",
         [](CArchive& a) { ArchiveWriteString(a, orlend_ustring(Repeat(0xFFFE, u'\u20ac'))); },
         Concat({mark, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}, Units(0xFFFE, 0xAC, 0x20)}),
         [](CArchive& a) { EXPECT_EQ(ReadText(a), Repeat(0xFFFE, u'\u20ac')); }});
    // 0xD83D is the first half of a surrogate pair with no second half. It must pass through as
    // the plain unit 3D D8, which a conversion that insists on valid UTF-16 would not allow.
    rows.push_back({"StringKeepsLoneSurrogate",
                    [](CArchive& a)
                    { ArchiveWriteString(a, orlend_ustring(std::u16string(u"\u00e9\xD83D"))); },
                    {0xFF, 0xFE, 0xFF, 0x02, 0xE9, 0x00, 0x3D, 0xD8},
                    [](CArchive& a) { EXPECT_EQ(ReadText(a), std::u16string(u"\u00e9\xD83D")); }});
    rows.push_back({"LegacyByteString", nullptr, {0x03, 0x61, 0x62, 0x63}, [](CArchive& a) {
                        EXPECT_EQ(ReadText(a), u"abc");
                    }});
    rows.push_back(
        {"LegacyWordLength", nullptr, {0xFF, 0x03, 0x00, 0x61, 0x62, 0x63}, [](CArchive& a) {
             EXPECT_EQ(ReadText(a), u"abc");
         }});
    rows.push_back({"LegacyDwordLength",
                    nullptr,
                    {0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 0x61, 0x62},
                    [](CArchive& a) { EXPECT_EQ(ReadText(a), u"ab"); }});
    // The text ends at the zero byte, but all three counted bytes are consumed: the test also
    // checks that nothing remains unread.
    rows.push_back({"LegacyStopsAtZeroByte", nullptr, {0x03, 0x61, 0x00, 0x63}, [](CArchive& a) {
                        EXPECT_EQ(ReadText(a), u"a");
                    }});
    // Each byte becomes the unit of the same value. Widening through a signed char would turn 0xE9
    // into 0xFFE9.
    rows.push_back({"LegacyHighBytesKeepTheirValue", nullptr, {0x02, 0xE9, 0xFF}, [](CArchive& a) {
                        EXPECT_EQ(ReadText(a), u"\u00e9\u00ff");
                    }});
    // The values follow one another without padding, low byte first: 1 + 1 + 2 + 4 + 8 + 8 + 4 + 8
    // = 36 bytes.
    rows.push_back({"Primitives",
                    [](CArchive& a)
                    {
                        ArchiveWriteByte(a, 0xAB);
                        ArchiveWriteBool(a, true);
                        ArchiveWriteWord(a, 0x1234);
                        ArchiveWriteInt32(a, -2);
                        ArchiveWriteInt64(a, 0x0102030405060708);
                        // The two-argument form takes the low dword, then the high one: 05 00 00
                        // 00 FF FF FF FF.
                        ArchiveWriteInt64(a, 5, -1);
                        // 1.5f is 0x3FC00000 and -0.5 below is 0xBFE0000000000000, both stored low
                        // byte first.
                        a.WriteFloat(1.5f);
                        a.WriteDouble(-0.5);
                    },
                    {0xAB, 0x01, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05,
                     0x04, 0x03, 0x02, 0x01, 0x05, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                     0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0xBF},
                    [](CArchive& a)
                    {
                        EXPECT_EQ(ArchiveReadByte(a), 0xAB);
                        EXPECT_TRUE(ArchiveReadBool(a));
                        EXPECT_EQ(ArchiveReadWord(a), 0x1234);
                        EXPECT_EQ(ArchiveReadInt32(a), -2);
                        EXPECT_EQ(ArchiveReadInt64(a), 0x0102030405060708);
                        // The halves 5 and -1 join to -4294967291, that is 0xFFFFFFFF00000005.
                        EXPECT_EQ(ArchiveReadInt64(a), int64_t{-1} * (int64_t{1} << 32) + 5);
                        EXPECT_EQ(a.ReadFloat(), 1.5f);
                        EXPECT_EQ(a.ReadDouble(), -0.5);
                    }});
    // Read-only, because the writer stores true as 1, as the Primitives row shows.
    rows.push_back({"AnyNonZeroByteIsTrue",
                    nullptr,
                    {0x02, 0x00, 0xFF},
                    [](CArchive& a)
                    {
                        EXPECT_TRUE(ArchiveReadBool(a));
                        EXPECT_FALSE(ArchiveReadBool(a));
                        EXPECT_TRUE(ArchiveReadBool(a));
                    }});
    rows.push_back({"NullObject",
                    [](CArchive& a) { a.WriteObject(nullptr); },
                    {0x00, 0x00},
                    [](CArchive& a) { EXPECT_EQ(a.ReadObject(nullptr), nullptr); }});
    // First object: new class (index 1) and object (index 2); its second reference is the
    // word 2; the next object of the class starts with the class tag 0x8001.
    rows.push_back(
        {"NewClassThenReferences",
         [](CArchive& a)
         {
             TestFixed first;
             first.m_value = 0x11;
             TestFixed second;
             second.m_value = 0x22;
             // Writes the new-class tag 0xFFFF, schema 0, the name's length 9 and the name, then
             // the value.
             a.WriteObject(&first);
             a.WriteObject(&first);
             a.WriteObject(&second);
         },
         Concat({{0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00},
                 Ascii("TestFixed"),
                 {0x11, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x80, 0x22, 0x00, 0x00, 0x00}}),
         [](CArchive& a)
         {
             CObject* first = a.ReadObject(TestFixed::GetThisClass());
             // A reference yields the very object read before, so first is deleted once below
             // although it was read twice.
             EXPECT_EQ(a.ReadObject(TestFixed::GetThisClass()), first);
             CObject* second = a.ReadObject(TestFixed::GetThisClass());
             ExpectFixed(first, 0x11);
             ExpectFixed(second, 0x22);
             delete first;
             delete second;
         }});
    // Indexes 1..0x7FFC are mapped; the class gets 0x7FFD and the objects 0x7FFE, 0x7FFF
    // and 0x8000: the last two are referred to with the big tag.
    rows.push_back({"ObjectTagsAroundTheBigTag",
                    [](CArchive& a)
                    {
                        MapFillers(a, 0x7FFC);
                        // The three objects stay alive together until the last write: the archive
                        // knows objects by address, so a reused address would pass for an object
                        // already written.
                        TestFixed objects[3];
                        // The second and third object start with the class tag 0x8000 | 0x7FFD =
                        // 0xFFFD, stored as FD FF.
                        for (TestFixed& object : objects)
                        {
                            a.WriteObject(&object);
                        }
                        // 0x7FFE still fits a plain word. The word 0x7FFF is itself the big tag,
                        // so index 0x7FFF is written as FF 7F followed by the dword FF 7F 00 00,
                        // and 0x8000 as FF 7F followed by 00 80 00 00.
                        for (TestFixed& object : objects)
                        {
                            a.WriteObject(&object);
                        }
                    },
                    Concat({{0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00},
                            Ascii("TestFixed"),
                            {0x00, 0x00, 0x00, 0x00, 0xFD, 0xFF, 0x00, 0x00, 0x00, 0x00,
                             0xFD, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFE, 0x7F, 0xFF, 0x7F,
                             0xFF, 0x7F, 0x00, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}}),
                    [](CArchive& a)
                    {
                        MapFillers(a, 0x7FFC);
                        CObject* objects[3];
                        for (CObject*& object : objects)
                        {
                            object = a.ReadObject(TestFixed::GetThisClass());
                        }
                        for (CObject* object : objects)
                        {
                            EXPECT_EQ(a.ReadObject(TestFixed::GetThisClass()), object);
                        }
                        // Confirms the count of indexes: 0x7FFC fillers, one class and three
                        // objects end at 0x8000.
                        EXPECT_EQ(a.GetLoadedObject(0x8000), objects[2]);
                        for (CObject* object : objects)
                        {
                            delete object;
                        }
                    }});
    // Indexes 1..0x7FFE are mapped, so the class gets index 0x7FFF: its second use is the big
    // tag with the dword 0x80007FFF.
    rows.push_back({"BigClassTag",
                    [](CArchive& a)
                    {
                        // With class index 0x7FFF the short class tag would be 0x8000 | 0x7FFF =
                        // 0xFFFF, which already means a new class; hence the big tag.
                        MapFillers(a, 0x7FFE);
                        TestFixed first;
                        TestFixed second;
                        second.m_value = 9;
                        a.WriteObject(&first);
                        a.WriteObject(&second);
                    },
                    Concat({{0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00},
                            Ascii("TestFixed"),
                            {0x00, 0x00, 0x00, 0x00, 0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80, 0x09, 0x00,
                             0x00, 0x00}}),
                    [](CArchive& a)
                    {
                        MapFillers(a, 0x7FFE);
                        CObject* first = a.ReadObject(TestFixed::GetThisClass());
                        CObject* second = a.ReadObject(TestFixed::GetThisClass());
                        ExpectFixed(second, 9);
                        delete first;
                        delete second;
                    }});
    rows.push_back({"AttributeContainerHeader",
                    [](CArchive& a)
                    {
                        TestAttributeContainer container;
                        a.WriteObject(&container);
                    },
                    Concat({{0xFF, 0xFF, 0x00, 0x00, 0x13, 0x00},
                            Ascii("CAttributeContainer"),
                            {0x07, 0x00, 0x00, 0x00}}),
                    nullptr});
    return rows;
}

class ArchiveBytes : public ::testing::TestWithParam<ByteCase>
{
};

TEST_P(ArchiveBytes, WriterProducesTheBytes)
{
    const ByteCase& row = GetParam();
    if (!row.write)
    {
        GTEST_SKIP() << "a layout that only older files hold; nothing writes it";
    }
    // The bytes must not depend on where the buffer fills up. The 254-unit string overruns 128
    // bytes but fits in 4096; the 0xFFFD-unit one overruns both.
    for (int32_t bufferSize : {128, 4096})
    {
        EXPECT_EQ(Store(row.write, bufferSize), row.bytes) << "buffer " << bufferSize;
    }
}

TEST_P(ArchiveBytes, BytesReadBackAsTheValues)
{
    const ByteCase& row = GetParam();
    if (!row.read)
    {
        GTEST_SKIP() << "the record of this row is not registered, so it cannot be read";
    }
    for (int32_t bufferSize : {128, 4096})
    {
        Load(
            row.bytes,
            [&](CArchive& archive)
            {
                row.read(archive);
                // Catches a reader that returns the right values but leaves bytes behind, which
                // would put whatever follows out of step.
                EXPECT_EQ(archive.GetBytesRemaining(), 0u);
            },
            bufferSize);
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, ArchiveBytes, ::testing::ValuesIn(ByteCases()),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Old 1-byte strings convert as in the "C" locale whatever the process's locale is.
TEST(ArchiveLegacyString, ConversionIgnoresTheProcessLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // A null result leaves the locale as it was, so skipping here needs no restore.
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr)
    {
        GTEST_SKIP() << "the C.UTF-8 locale is not installed";
    }
    // In UTF-8, E9 opens a three-byte sequence that 41 cannot finish, so a conversion using the
    // process's locale would fail here instead of giving three units.
    Load({0x03, 0xE9, 0x80, 0x41},
         [](CArchive& archive) { EXPECT_EQ(ArchiveReadString(archive), u"\u00e9\u0080A"); });
    // The locale belongs to the whole process, so tests that run later would otherwise inherit
    // C.UTF-8.
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
} // namespace kerneltest
