// The archive forms of colours, times, geometry and typed values: bytes written out by hand
// from the file layout, each also read back whole and cut short at every byte.

#include "kernel/ArchiveValues.h"

#include "geometry/CArc3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CLineInterval.h"
#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "kernel/CTypedValue.h"
#include "tests/kernel/AllocationProbe.h"
#include "tests/kernel/TestObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace kerneltest
{
namespace
{

using namespace orlend::mfc;
using namespace orlend::utils;
using namespace orlend::geometry;

// Copies the exact bit pattern of each double, so stored values such as 1.0000001 or 1e-11 are
// compared bit for bit and not as rounded text.
Bytes DoubleBytes(std::initializer_list<double> values)
{
    Bytes bytes;
    for (double value : values)
    {
        uint8_t raw[8];
        std::memcpy(raw, &value, 8);
        bytes.insert(bytes.end(), raw, raw + 8);
    }
    return bytes;
}

// A row: what the writer is given, the bytes it must produce, and what reading those bytes
// gives, described as text.
struct FormRow
{
    const char* name;
    // Writer and reader are functions because each test run opens an archive of its own, and the
    // cut test calls the reader once per length.
    std::function<void(CArchive&)> write;
    Bytes bytes;
    std::function<std::string(CArchive&)> read;
    // Results are compared as text so that one table can hold rows for unrelated types.
    std::string readBack;
};

class ValueForm : public ::testing::TestWithParam<FormRow>
{
};

// The reader gets the bytes written out by hand, not the writer's output, so the same mistake in
// both cannot cancel out.
TEST_P(ValueForm, WritesTheBytesAndReadsBack)
{
    const FormRow& row = GetParam();
    EXPECT_EQ(Store(row.write), row.bytes);
    std::string read;
    Load(row.bytes, [&](CArchive& archive) { read = row.read(archive); });
    EXPECT_EQ(read, row.readBack);
}

TEST_P(ValueForm, EveryCutFailsWithEndOfFile)
{
    const FormRow& row = GetParam();
    // Each length from 0 to one byte short of the whole must fail. A row's bytes therefore must
    // not contain anything the reader leaves unread, or the longest cuts would succeed.
    for (size_t length = 0; length < row.bytes.size(); ++length)
    {
        const Thrown thrown = Catch(
            [&]
            {
                Load(Bytes(row.bytes.begin(), row.bytes.begin() + static_cast<ptrdiff_t>(length)),
                     [&](CArchive& archive) { row.read(archive); });
            });
        EXPECT_EQ(thrown.kind, Thrown::archive) << length;
        EXPECT_EQ(thrown.cause, CArchiveException::endOfFile) << length;
    }
}

// Turns a value into its type number followed by whatever content it yields. Nested arrays are
// described by recursion: an array holding the integer 1 becomes 11[4:1;].
std::string Describe(const CTypedValue& value)
{
    std::string text = std::to_string(value.GetType());
    orlend_ustring shown;
    int64_t seconds = 0;
    // A time's text depends on the zone: its count of seconds stands in.
    if (value.GetTime(seconds))
    {
        text += ":" + std::to_string(seconds);
    }
    else if (value.ToString(shown))
    {
        text += ":" + shown.ToUtf8();
    }
    CColor color;
    // The packed number holds the first component in its lowest byte: the colour (1, 2, 3, 4) is
    // 0x04030201, shown as 67305985.
    if (value.GetType() == tvColor && value.GetColor(color))
    {
        text += ":" + std::to_string(color.GetPacked());
    }
    if (const CTypedValue::Array* array = value.PeekArray())
    {
        text += "[";
        for (const CTypedValue& item : array->m_items)
        {
            text += Describe(item) + ";";
        }
        text += "]";
    }
    double d[3];
    CPoint3d point;
    CVector3d vector;
    CUnitVector3d unit;
    // The chain stops at the first getter that succeeds, so the later variables keep their
    // defaults. The choice by type below has to pick the variable that was filled.
    if (value.GetPoint(point) || value.GetVector(vector) || value.GetUnitVector(unit))
    {
        const CVector3d v = value.GetType() == tvPoint    ? CVector3d(point.x, point.y, point.z)
                            : value.GetType() == tvVector ? vector
                                                          : unit;
        d[0] = v.x, d[1] = v.y, d[2] = v.z;
        char buffer[96];
        std::snprintf(buffer, sizeof(buffer), "(%g,%g,%g)", d[0], d[1], d[2]);
        text += buffer;
    }
    CTransformation transformation;
    if (value.GetTransformation(transformation))
    {
        text += transformation.IsIdentity() ? "(identity)" : "(moved)";
    }
    return text;
}

std::string ReadPlaneText(CArchive& archive)
{
    CPlane3d p;
    ArchiveReadPlane(archive, p);
    char text[64];
    // With %g a small leftover would show up as 1e-11 and not be rounded to 0, so the text 0 0 0 4
    // proves that the short normal was replaced by zeros. In the other row the normal has length
    // 2, and dividing all four numbers by it turns 0 0 2 4 into 0 0 1 2.
    std::snprintf(text, sizeof(text), "%g %g %g %g", p.a(), p.b(), p.c(), p.d());
    return text;
}

// Builds a row whose writer and reader go through the typed value functions: one byte for the
// type, then the payload if the type has one.
FormRow TypedRow(const char* name, std::function<CTypedValue()> make, Bytes bytes,
                 std::string readBack)
{
    return FormRow{name, [make](CArchive& archive) { ArchiveWriteTypedValue(archive, make()); },
                   std::move(bytes),
                   [](CArchive& archive)
                   {
                       // Starts with a string in it, so a reader that leaves old content in place
                       // would be noticed, above all for types without a payload.
                       CTypedValue value("old");
                       ArchiveReadTypedValue(archive, value);
                       return Describe(value);
                   },
                   std::move(readBack)};
}

// Makes a value with a given type code. The number must fit the target type, since converting an
// out-of-range double to an integer is undefined.
CTypedValue OfType(int32_t code, double d = 0)
{
    CTypedValue value;
    // The codes 12 to 16 share the eight-byte double payload with tvDouble but keep their own
    // code: 14 with 0.25 is written as 0E and the double. Codes not handled by these branches,
    // such as 0xC8, carry no payload and take a single byte.
    if (code == tvByte)
    {
        value.SetByte(static_cast<uint8_t>(d));
    }
    else if (code == tvInt16)
    {
        value.SetInt16(static_cast<int16_t>(d));
    }
    else if (code == tvFloat)
    {
        value.SetFloat(static_cast<float>(d));
    }
    else if (code == tvDouble || (code >= 12 && code <= 16))
    {
        value.SetDoubleOfType(code, d);
    }
    else
    {
        value.SetTypeWithoutPayload(code);
    }
    return value;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ValueForm,
    ::testing::Values(
        FormRow{"Color",
                [](CArchive& a) { ArchiveWriteColor(a, CColor(255, 128, 0, 255)); },
                {0xFF, 0x80, 0x00, 0xFF},
                [](CArchive& a)
                {
                    // The stream holds the components in the order they were given, FF 80 00 FF,
                    // while the packed number has the first one lowest, which gives 0xFF0080FF.
                    CColor c;
                    ArchiveReadColor(a, c);
                    return std::to_string(c.GetPacked());
                },
                std::to_string(0xFF0080FFu)},
        FormRow{"TimeKeepsLow32Bits",
                [](CArchive& a) { ArchiveWriteTime(a, (int64_t(1) << 32) + 5); },
                {0x05, 0x00, 0x00, 0x00},
                [](CArchive& a)
                {
                    // The value written is 2^32 + 5; only the lower four bytes reach the stream,
                    // so 5 comes back.
                    int64_t seconds = 0;
                    ArchiveReadTime(a, seconds);
                    return std::to_string(seconds);
                },
                "5"},
        // Past 2038 the stored int32 wraps and reads back negative.
        FormRow{"TimeAfter2038Wraps",
                [](CArchive& a) { ArchiveWriteTime(a, 2147483658LL); },
                {0x0A, 0x00, 0x00, 0x80},
                [](CArchive& a)
                {
                    // 2147483658 is 2^31 + 10, stored as 0x8000000A. Read as a signed number this
                    // is -2^31 + 10, or -2147483638.
                    int64_t seconds = 0;
                    ArchiveReadTime(a, seconds);
                    return std::to_string(seconds);
                },
                "-2147483638"},
        FormRow{"UnitVectorNormalised",
                [](CArchive& a) { ArchiveWriteVector3d(a, CVector3d(0, 0, 2)); },
                DoubleBytes({0, 0, 2}),
                [](CArchive& a)
                {
                    // The writer stores the vector with its length of 2 untouched; it is the
                    // reader that scales it to length 1.
                    CUnitVector3d u;
                    ArchiveReadUnitVector3d(a, u);
                    return std::to_string(u.z);
                },
                "1.000000"},
        FormRow{"PlaneNormalised",
                [](CArchive& a)
                {
                    CPlane3d plane;
                    plane.SetCoefficients(0, 0, 2, 4);
                    ArchiveWritePlane(a, plane);
                },
                DoubleBytes({0, 0, 2, 4}), ReadPlaneText, "0 0 1 2"},
        FormRow{"PlaneWithoutNormalKeepsD",
                [](CArchive& a)
                {
                    // The normal is too short to give a direction, so the reader must not divide
                    // by its length, which would blow up the fourth number. That number stays 4.
                    CPlane3d plane;
                    plane.SetCoefficients(0, 1e-11, 0, 4);
                    ArchiveWritePlane(a, plane);
                },
                DoubleBytes({0, 1e-11, 0, 4}), ReadPlaneText, "0 0 0 4"},
        FormRow{"TransformationNearIdentitySnaps",
                [](CArchive& a)
                {
                    const double m[9] = {1.0000001, 0, 0, 0, 1, 0, 0, 0, 1};
                    // The null object puts two bytes in front, so the doubles start at offset 2
                    // and not on a multiple of eight. The reader below has to skip it first.
                    WriteObject(a, nullptr);
                    ArchiveWriteMatrix3x3(a, m);
                    for (double v : {0.0, 0.0, 0.0001, 1.0})
                    {
                        ArchiveWriteDouble(a, v);
                    }
                },
                Concat({{0x00, 0x00},
                        DoubleBytes({1.0000001, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.0001, 1})}),
                [](CArchive& a)
                {
                    ReadObject(a, nullptr);
                    // Starts far from the identity, so a read that changes nothing cannot pass.
                    // The exact test of the first matrix element shows that 1.0000001 was replaced
                    // by 1 and not merely tolerated by the comparison.
                    CTransformation read = CTransformation::UniformScaling(3);
                    ArchiveReadTransformation(a, read);
                    return std::string(read.IsIdentity() && read == CTransformation() &&
                                               read.GetMatrix()[0] == 1.0
                                           ? "identity"
                                           : "not");
                },
                "identity"},
        FormRow{"LineWithRange",
                [](CArchive& a)
                {
                    // The start is infinite and the end is not. In the stream the infinite start
                    // is written as -1e30, after the point and the direction, and the finite end
                    // as 1.
                    CLineInterval line;
                    line.InitFromLine(CLine3d(CPoint3d(1, 2, 3), CUnitVector3d(0, 1, 0)), true,
                                      false);
                    ArchiveWriteLineWithRange(a, line);
                },
                DoubleBytes({1, 2, 3, 0, 1, 0, -1e30, 1}),
                [](CArchive& a)
                {
                    CLineInterval line;
                    ArchiveReadLineWithRange(a, line);
                    char text[96];
                    // Shows the y coordinate of the point, the end and whether -1e30 was
                    // recognised again as an infinite start, hence 2 1 1.
                    std::snprintf(text, sizeof(text), "%g %g %d", line.GetLine().GetPoint().y,
                                  line.GetEnd(), line.IsStartInfinite() ? 1 : 0);
                    return std::string(text);
                },
                "2 1 1"},
        TypedRow(
            "Int32", [] { return CTypedValue(7); }, {0x04, 0x07, 0x00, 0x00, 0x00}, "4:7"),
        TypedRow(
            "BoolTrue", [] { return CTypedValue(true); }, {0x07, 0x01}, "7:true"),
        TypedRow(
            "Empty", [] { return CTypedValue(); }, {0x00}, "0"),
        TypedRow(
            "StringAb", [] { return CTypedValue("ab"); },
            {0x0A, 0xFF, 0xFE, 0xFF, 0x02, 0x61, 0x00, 0x62, 0x00}, "10:ab"),
        TypedRow(
            "EmptyArrayReadsEmpty", [] { return CTypedValue(std::vector<CTypedValue>{}); },
            {0x0B, 0x00, 0x00, 0x00, 0x00}, "0"),
        TypedRow(
            "Byte", [] { return OfType(tvByte, 200); }, {0x02, 0xC8}, "2:200"),
        TypedRow(
            "Int16", [] { return OfType(tvInt16, -2); }, {0x03, 0xFE, 0xFF}, "3:-2"),
        TypedRow(
            "Float", [] { return OfType(tvFloat, 0.5); }, {0x05, 0x00, 0x00, 0x00, 0x3F}, "5:0.5"),
        TypedRow(
            "Double14", [] { return OfType(14, 0.25); }, Concat({{0x0E}, DoubleBytes({0.25})}),
            "14:0.25"),
        TypedRow(
            "TypedColor", [] { return CTypedValue(CColor(1, 2, 3, 4)); },
            {0x08, 0x01, 0x02, 0x03, 0x04}, "8:67305985"),
        TypedRow(
            "TypedTime",
            []
            {
                CTypedValue v;
                // Set through SetTime because a plain integer given to the constructor makes an
                // Int32 value of type 4.
                v.SetTime(-1);
                return v;
            },
            {0x09, 0xFF, 0xFF, 0xFF, 0xFF}, "9:-1"),
        TypedRow(
            "NestedArray",
            []
            {
                return CTypedValue(std::vector<CTypedValue>{
                    CTypedValue(1), CTypedValue(std::vector<CTypedValue>{CTypedValue(false)})});
            },
            {0x0B, 0x02, 0x00, 0x00, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00, 0x0B, 0x01, 0x00, 0x00,
             0x00, 0x07, 0x00},
            "11[4:1;11[7:false;];]"),
        TypedRow(
            "Point", [] { return CTypedValue(CPoint3d(1, 2, 3)); },
            Concat({{0x11}, DoubleBytes({1, 2, 3})}), "17(1,2,3)"),
        TypedRow(
            "Vector", [] { return CTypedValue(CVector3d(0, -1, 0)); },
            Concat({{0x12}, DoubleBytes({0, -1, 0})}), "18(0,-1,0)"),
        TypedRow(
            "UnitVector", [] { return CTypedValue(CUnitVector3d(0, 0, 3)); },
            Concat({{0x13}, DoubleBytes({0, 0, 1})}), "19(0,0,1)"),
        TypedRow(
            "Transformation", [] { return CTypedValue(CTransformation(CVector3d(1, 0, 0))); },
            Concat({{0x14}, DoubleBytes({1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1})}), "20(moved)"),
        TypedRow(
            "UnknownCodeHasNoPayload", [] { return OfType(0xC8); }, {0xC8}, "200"),
        TypedRow(
            "UnusedCode", [] { return OfType(1); }, {0x01}, "1")),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Reads one typed value from the bytes. A failure leaves as the archive's exception, which the
// callers that expect it take with Catch.
CTypedValue ReadValue(const Bytes& bytes)
{
    CTypedValue value;
    Load(bytes, [&](CArchive& archive) { ArchiveReadTypedValue(archive, value); });
    return value;
}

TEST(ArchiveValues, AnyNonZeroBoolByteIsTrue)
{
    EXPECT_TRUE(ReadValue({0x07, 0x02}).AsBool());
    EXPECT_FALSE(ReadValue({0x07, 0x00}).AsBool());
}

TEST(ArchiveValues, NegativeArrayCountReadsEmpty)
{
    // The count is -1 and the byte after it would start an Int32 without its payload. The read
    // succeeds only if no item is attempted.
    const CTypedValue value = ReadValue({0x0B, 0xFF, 0xFF, 0xFF, 0xFF, 0x04});
    EXPECT_TRUE(value.IsEmpty());
}

// Each level costs five bytes: the array type and a count of 1. The innermost value is the integer
// 7, so 200000 levels make an input of 1000005 bytes.
Bytes NestedArrays(int depth)
{
    Bytes bytes;
    for (int i = 0; i < depth; ++i)
    {
        bytes.insert(bytes.end(), {0x0B, 0x01, 0x00, 0x00, 0x00});
    }
    bytes.insert(bytes.end(), {0x04, 0x07, 0x00, 0x00, 0x00});
    return bytes;
}

TEST(ArchiveValues, NestingIsLimited)
{
    // The limit itself is still allowed: kMaxTypedValueDepth arrays around a plain integer must
    // read completely.
    CTypedValue deepest = ReadValue(NestedArrays(kMaxTypedValueDepth));
    for (int i = 0; i < kMaxTypedValueDepth; ++i)
    {
        ASSERT_EQ(deepest.GetType(), tvArray) << i;
        // The item lives inside the array that deepest holds. It is copied out first, because
        // assigning it directly could release the array while it is still being read.
        const CTypedValue inner = deepest.PeekArray()->m_items[0];
        deepest = inner;
    }
    EXPECT_EQ(deepest.AsInt(), 7);

    // One array more than the limit is refused. The bytes are complete, so the cause is the
    // generic one and not the end of the file.
    const Thrown thrown = Catch([] { ReadValue(NestedArrays(kMaxTypedValueDepth + 1)); });
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, CArchiveException::genericException);
    // Far deeper input fails the same way instead of exhausting the stack.
    EXPECT_EQ(Catch([] { ReadValue(NestedArrays(200000)); }).cause,
              CArchiveException::genericException);
}

TEST(ArchiveValues, CountBeyondTheBytesLeftIsRefusedBeforeReserving)
{
    ResetLargestAllocation();
    // The count claims 0x7FFFFFFF items while a single byte is left. An item needs at least its
    // type byte, so the claim can be refused before room is made for the items.
    const Thrown thrown = Catch([] { ReadValue({0x0B, 0xFF, 0xFF, 0xFF, 0x7F, 0x04}); });
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, CArchiveException::endOfFile);
    EXPECT_LT(LargestAllocation(), 1u << 20);
}

TEST(ArchiveValues, CircleWithAndWithoutYAxis)
{
    CArc3d arc(CPoint3d(1, 2, 3), CVector3d(2, 0, 0), CUnitVector3d(0, 0, 1), 0.5, 2.0);
    const Bytes bytes = Store([&](CArchive& a) { ArchiveSerializeCircle(a, arc, true); });
    // Fourteen doubles: centre, normal and x axis with three each, the two angles, and the y axis
    // with three.
    ASSERT_EQ(bytes.size(), 14u * 8u);
    // The y axis is the normal crossed with the x axis: (0, 0, 1) x (2, 0, 0) = (0, 2, 0), so it
    // has the length of the radius.
    EXPECT_EQ(bytes, DoubleBytes({1, 2, 3, 0, 0, 1, 2, 0, 0, 0.5, 2.0, 0, 2, 0}));

    // Without the flag only the first 88 bytes are read and the y axis is normal x x axis.
    Bytes shortForm = DoubleBytes({1, 2, 3, 0, 0, 5, 0, 3, 0, 0.25, 1.0});
    CArc3d read;
    Load(shortForm, [&](CArchive& a) { ArchiveSerializeCircle(a, read, false); });
    // The radius is the length of the x axis (0, 3, 0). The normal (0, 0, 5) is brought to length
    // 1 before the cross product, which gives a y axis of (-3, 0, 0); with the raw normal it would
    // be -15.
    EXPECT_DOUBLE_EQ(read.GetRadius(), 3.0);
    EXPECT_DOUBLE_EQ(read.GetYAxis().x, -3.0);
    EXPECT_DOUBLE_EQ(read.GetYAxis().y, 0.0);
    EXPECT_DOUBLE_EQ(read.GetNormal().z, 1.0);
    EXPECT_DOUBLE_EQ(read.GetStartAngle(), 0.25);
    // The plane is re-anchored at the centre.
    EXPECT_DOUBLE_EQ(read.GetPlane().d(), -3.0);

    // With the flag the stored y axis is kept as it was written.
    Bytes full = DoubleBytes({0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 7, 0});
    CArc3d withAxis;
    Load(full, [&](CArchive& a) { ArchiveSerializeCircle(a, withAxis, true); });
    // Calculated from the normal and the x axis, the y axis would have length 1, so the 7 can only
    // come from the stream.
    EXPECT_DOUBLE_EQ(withAxis.GetYAxis().y, 7.0);
    // One of the cuts falls at 88 bytes, where the short form would be complete. With the flag set
    // it must still fail, not fall back to a calculated y axis.
    for (size_t length = 0; length < full.size(); ++length)
    {
        EXPECT_EQ(Catch(
                      [&]
                      {
                          CArc3d partial;
                          Load(Bytes(full.begin(), full.begin() + static_cast<ptrdiff_t>(length)),
                               [&](CArchive& a) { ArchiveSerializeCircle(a, partial, true); });
                      })
                      .cause,
                  CArchiveException::endOfFile);
    }
}

TEST(ArchiveValues, LineReadNormalisesTheDirection)
{
    CLine3d line;
    Load(DoubleBytes({1, 1, 1, 0, 4, 0}), [&](CArchive& a) { ArchiveReadLine(a, line); });
    EXPECT_DOUBLE_EQ(line.GetDirection().y, 1.0);
    // The direction was stored as (0, 4, 0) and is written back as (0, 1, 0): the line keeps the
    // scaled direction, not the bytes it came from.
    EXPECT_EQ(Store([&](CArchive& a) { ArchiveWriteLine(a, line); }),
              DoubleBytes({1, 1, 1, 0, 1, 0}));
}

} // namespace
} // namespace kerneltest
