// Typed values: the conversion matrix (type x getter), the throwing family, payload sharing
// with observed reference counts, validity, geometry and Transform.

#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "kernel/CTypedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace kerneltest
{
namespace
{

using namespace orlend::utils;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;

// Builds typed values and checks what they convert to, how they share payloads and how they
// transform. Small builders pick the stored type through a named setter, so a literal can't choose
// another constructor. Getter wrappers turn an answer, a failure or a thrown code into text, which
// lets one parameterized test compare every row of the table with a plain string. The separate
// tests after the table observe reference counts through raw payload pointers, so the order of
// their copies, clears and releases matters.
CTypedValue Byte(uint8_t b)
{
    CTypedValue v;
    v.SetByte(b);
    return v;
}
CTypedValue Int16(int16_t i)
{
    CTypedValue v;
    v.SetInt16(i);
    return v;
}
CTypedValue Float(float f)
{
    CTypedValue v;
    v.SetFloat(f);
    return v;
}
// The tests pass codes 13 to 16 here. Values under these codes are expected to convert like a
// plain double: code 14 with 0.0 reads as false, and code 13 with 1e20 prints as 1e+20.
CTypedValue DoubleOf(int32_t code, double d)
{
    CTypedValue v;
    v.SetDoubleOfType(code, d);
    return v;
}
CTypedValue Time(int64_t t)
{
    CTypedValue v;
    v.SetTime(t);
    return v;
}
CTypedValue Array(std::vector<CTypedValue> items)
{
    return CTypedValue(items);
}

// One getter's answer rendered as text: "fail", or the value.
using Getter = std::function<std::string(const CTypedValue&)>;

// Renders a numeric getter's result and also checks its failure contract. The callers preset the
// output to 7, so a failing getter yields "fail" only if it reset the output to zero; an untouched
// 7 shows up as "fail-nonzero" and matches no row.
template <class T>
std::string Number(bool ok, T value)
{
    if (!ok)
    {
        return value == T(0) ? "fail" : "fail-nonzero";
    }
    if constexpr (std::is_floating_point_v<T>)
    {
        char text[64];
        // Nine significant digits are enough to tell any two floats apart, so rounding to float
        // stays visible: 1e38 read as a float prints 9.99999968e+37, not 1e+38.
        std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
        return text;
    }
    else
    {
        return std::to_string(value);
    }
}

// The output starts as true so that a failing getter which leaves it alone is reported as
// "fail-nonzero". Text is not parsed for its meaning: the string "false" is expected to read as
// true.
const Getter kGetBool = [](const CTypedValue& v)
{
    bool b = true;
    const bool ok = v.GetBool(b);
    return ok ? std::string(b ? "true" : "false") : (b ? "fail-nonzero" : "fail");
};
// The rows expect truncation toward zero and then the low 16 bits, without a range failure: 70000
// - 65536 gives 4464, and -70000.9 becomes -70000, then -4464.
const Getter kGetInt16 = [](const CTypedValue& v)
{
    int16_t i = 7;
    const bool ok = v.GetInt16(i);
    return Number(ok, i);
};
// A double loses its fraction toward zero, so -2.7 gives -2. NaN and values outside the 32-bit
// range still succeed and give -2147483648, whatever their sign: 1e300 and -3e9 both end there.
const Getter kGetInt = [](const CTypedValue& v)
{
    int32_t i = 7;
    const bool ok = v.GetInt(i);
    return Number(ok, i);
};
// Unlike the integer getters, this conversion refuses what it can't represent: 1e39 lies above the
// largest float (about 3.4e38) and must fail instead of becoming infinity, and NaN fails too.
const Getter kGetFloat = [](const CTypedValue& v)
{
    float f = 7;
    const bool ok = v.GetFloat(f);
    return Number(ok, f);
};
const Getter kGetDouble = [](const CTypedValue& v)
{
    double d = 7;
    const bool ok = v.GetDouble(d);
    return Number(ok, d);
};
// Only success is rendered with its channels; on failure the content of the colour is not
// examined. Four channels of at most three digits plus three commas fit easily in the buffer.
const Getter kGetColor = [](const CTypedValue& v)
{
    CColor c(1, 2, 3, 4);
    if (!v.GetColor(c))
    {
        return std::string("fail");
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%d,%d,%d,%d", c.GetRed(), c.GetGreen(), c.GetBlue(),
                  c.GetAlpha());
    return std::string(text);
};
// ToString reports success separately from the text, so an unsupported type gives "fail" here. The
// text for a float is shorter than the nine digits used by Number: 0.1f is expected as 0.1.
const Getter kToString = [](const CTypedValue& v)
{
    orlend_ustring text;
    return v.ToString(text) ? text.ToUtf8() : std::string("fail");
};
// The throwing family: the value, or "throw N" with the code carried.
Getter Throwing(std::function<std::string(const CTypedValue&)> call)
{
    return [call](const CTypedValue& v)
    {
        try
        {
            return call(v);
        }
        catch (const CConversionError& error)
        {
            return "throw " + std::to_string(error.GetCode());
        }
    };
}
const Getter kAsByte = Throwing([](const CTypedValue& v) { return std::to_string(v.AsByte()); });
const Getter kAsInt16 = Throwing([](const CTypedValue& v) { return std::to_string(v.AsInt16()); });
const Getter kAsInt = Throwing([](const CTypedValue& v) { return std::to_string(v.AsInt()); });
const Getter kAsFloat = Throwing([](const CTypedValue& v) { return Number(true, v.AsFloat()); });
const Getter kAsDouble = Throwing([](const CTypedValue& v) { return Number(true, v.AsDouble()); });
const Getter kAsBool =
    Throwing([](const CTypedValue& v) { return std::string(v.AsBool() ? "true" : "false"); });
const Getter kAsColor =
    Throwing([](const CTypedValue& v) { return std::to_string(v.AsColor().GetPacked()); });
const Getter kAsString = Throwing([](const CTypedValue& v) { return v.AsString().ToUtf8(); });
// AsArray hands the caller a reference of its own, which must be given back with Release. The size
// is read first, since the pointer must not be used once that reference is gone. When AsArray
// throws, no reference was obtained and the lines after it are skipped.
const Getter kAsArray = Throwing(
    [](const CTypedValue& v)
    {
        CTypedValue::Array* array = v.AsArray();
        const std::string size = std::to_string(array->m_items.size());
        array->Release();
        return size;
    });

// One cell of the conversion matrix. The value is made by a function, so it is built when the test
// runs and not while the table is set up. The getter is held by address, which stays valid because
// the getters are namespace-scope constants.
struct ConversionRow
{
    // Becomes the last part of the test name, so it must be unique in the table and use only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::function<CTypedValue()> make;
    const Getter* getter;
    std::string expected;
};

class Conversion : public ::testing::TestWithParam<ConversionRow>
{
};

TEST_P(Conversion, GivesValueFailureOrThrow)
{
    const ConversionRow& row = GetParam();
    const CTypedValue value = row.make();
    // Taken before the getter runs, to be compared again afterwards, also for rows that expect a
    // failure or a throw.
    const int32_t type = value.GetType();
    EXPECT_EQ((*row.getter)(value), row.expected);
    // A failed conversion never changes the value.
    EXPECT_EQ(value.GetType(), type);
}

// Kept at namespace scope so that the captureless lambdas of the table can use it. NaN has a
// different outcome per getter: true as a bool, -2147483648 as an int, and a failure as a float or
// as a colour channel.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Expected values worked out by hand: CColor(1, 2, 3, 4) packs with red in the lowest byte and
// alpha in the highest, so it reads as 0x04030201, which is 67305985, and the same integer turns
// back into 1,2,3,4. AsByte keeps the low eight bits: 0x1FF gives 255, and 258.9 is cut to 258,
// which gives 2.
INSTANTIATE_TEST_SUITE_P(
    Matrix, Conversion,
    ::testing::Values(
        // GetBool
        ConversionRow{"BoolOfByte", [] { return Byte(0); }, &kGetBool, "false"},
        ConversionRow{"BoolOfNaN", [] { return CTypedValue(kNaN); }, &kGetBool, "true"},
        ConversionRow{"BoolOfStringFalse", [] { return CTypedValue("false"); }, &kGetBool, "true"},
        ConversionRow{"BoolOfDouble14", [] { return DoubleOf(14, 0.0); }, &kGetBool, "false"},
        ConversionRow{"BoolOfColor", [] { return CTypedValue(CColor(1, 2, 3, 4)); }, &kGetBool,
                      "fail"},
        ConversionRow{"BoolOfTime", [] { return Time(5); }, &kGetBool, "fail"},
        ConversionRow{"BoolOfEmpty", [] { return CTypedValue(); }, &kGetBool, "fail"},
        // GetInt16
        ConversionRow{"Int16OfInt70000", [] { return CTypedValue(70000); }, &kGetInt16, "4464"},
        ConversionRow{"Int16OfDouble", [] { return CTypedValue(-70000.9); }, &kGetInt16, "-4464"},
        ConversionRow{"Int16OfBool", [] { return CTypedValue(true); }, &kGetInt16, "1"},
        ConversionRow{"Int16OfByte", [] { return Byte(200); }, &kGetInt16, "200"},
        ConversionRow{"Int16OfColor", [] { return CTypedValue(CColor(1, 2, 3, 4)); }, &kGetInt16,
                      "fail"},
        ConversionRow{"Int16OfString", [] { return CTypedValue("5"); }, &kGetInt16, "fail"},
        // GetInt
        ConversionRow{"IntOfDoubleNeg", [] { return CTypedValue(-2.7); }, &kGetInt, "-2"},
        ConversionRow{"IntOfInt16", [] { return Int16(-5); }, &kGetInt, "-5"},
        ConversionRow{"IntOfColor", [] { return CTypedValue(CColor(1, 2, 3, 4)); }, &kGetInt,
                      "67305985"},
        ConversionRow{"IntOfFloat", [] { return Float(3.9f); }, &kGetInt, "3"},
        ConversionRow{"IntOfNaN", [] { return CTypedValue(kNaN); }, &kGetInt, "-2147483648"},
        ConversionRow{"IntOfHuge", [] { return CTypedValue(1e300); }, &kGetInt, "-2147483648"},
        ConversionRow{"IntOfMinusHuge", [] { return DoubleOf(16, -3e9); }, &kGetInt, "-2147483648"},
        ConversionRow{"IntOfTime", [] { return Time(5); }, &kGetInt, "fail"},
        ConversionRow{"IntOfPoint", [] { return CTypedValue(CPoint3d(1, 2, 3)); }, &kGetInt,
                      "fail"},
        // GetFloat
        ConversionRow{"FloatOf1e39", [] { return CTypedValue(1e39); }, &kGetFloat, "fail"},
        ConversionRow{"FloatOf1e38", [] { return CTypedValue(1e38); }, &kGetFloat,
                      "9.99999968e+37"},
        ConversionRow{"FloatOfNaN", [] { return CTypedValue(kNaN); }, &kGetFloat, "fail"},
        ConversionRow{"FloatOfBool", [] { return CTypedValue(true); }, &kGetFloat, "1"},
        ConversionRow{"FloatOfInt", [] { return CTypedValue(3); }, &kGetFloat, "3"},
        // GetDouble
        ConversionRow{"DoubleOfFloat", [] { return Float(0.5f); }, &kGetDouble, "0.5"},
        ConversionRow{"DoubleOfBool", [] { return CTypedValue(false); }, &kGetDouble, "0"},
        ConversionRow{"DoubleOfString", [] { return CTypedValue("1.5"); }, &kGetDouble, "fail"},
        // GetColor
        ConversionRow{"ColorOfInt", [] { return CTypedValue(0x04030201); }, &kGetColor, "1,2,3,4"},
        ConversionRow{"ColorOfArrayDoubles",
                      [] {
                          // Doubles are read as fractions of 255 and truncated: 0.5 gives 127.5
                          // and so 127. With three entries the alpha defaults to 255.
                          return Array({CTypedValue(1.0), CTypedValue(0.5), CTypedValue(0.0)});
                      },
                      &kGetColor, "255,127,0,255"},
        ConversionRow{"ColorOfArrayFour",
                      [] {
                          // Integer entries are channel values as they stand, clamped to 0..255
                          // and not wrapped: 300 becomes 255 and -4 becomes 0. The fourth entry
                          // sets alpha, and the integer types may be mixed.
                          return Array({Byte(9), CTypedValue(300), Int16(-4), CTypedValue(7)});
                      },
                      &kGetColor, "9,255,0,7"},
        ConversionRow{"ColorOfArrayTwo",
                      [] {
                          // Two entries are too few for a colour; red, green and blue are the
                          // minimum.
                          return Array({CTypedValue(1), CTypedValue(2)});
                      },
                      &kGetColor, "fail"},
        ConversionRow{"ColorOfArrayWithString",
                      [] {
                          // One entry that is no number makes the whole conversion fail, even
                          // though the entries before it are usable.
                          return Array({CTypedValue(1), CTypedValue(2), CTypedValue("x")});
                      },
                      &kGetColor, "fail"},
        ConversionRow{"ColorOfArrayWithNaN",
                      [] {
                          // A NaN channel is refused, not clamped or turned into zero.
                          return Array({CTypedValue(1), CTypedValue(2), CTypedValue(kNaN)});
                      },
                      &kGetColor, "fail"},
        ConversionRow{"ColorOfBadString", [] { return CTypedValue("no colour here"); }, &kGetColor,
                      "fail"},
        ConversionRow{"ColorOfDouble", [] { return CTypedValue(1.0); }, &kGetColor, "fail"},
        // ToString
        ConversionRow{"StringOfByte200", [] { return Byte(200); }, &kToString, "200"},
        ConversionRow{"StringOfFloat", [] { return Float(0.1f); }, &kToString, "0.1"},
        ConversionRow{"StringOfDouble13", [] { return DoubleOf(13, 1e20); }, &kToString, "1e+20"},
        ConversionRow{"StringOfBool", [] { return CTypedValue(true); }, &kToString, "true"},
        ConversionRow{"StringOfText", [] { return CTypedValue(u"\u00e9t\u00e9"); }, &kToString,
                      "\xc3\xa9t\xc3\xa9"},
        ConversionRow{"StringOfColor", [] { return CTypedValue(CColor(1, 2, 3, 4)); }, &kToString,
                      "fail"},
        ConversionRow{"StringOfArray", [] { return Array({CTypedValue(1)}); }, &kToString, "fail"},
        // The throwing family
        ConversionRow{"AsIntOfDouble", [] { return CTypedValue(-2.7); }, &kAsInt, "-2"},
        ConversionRow{"AsIntOfBool", [] { return CTypedValue(true); }, &kAsInt, "1"},
        ConversionRow{"AsIntOfString", [] { return CTypedValue("5"); }, &kAsInt, "throw 4"},
        ConversionRow{"AsByteOfInt", [] { return CTypedValue(0x1FF); }, &kAsByte, "255"},
        ConversionRow{"AsByteOfDouble", [] { return CTypedValue(258.9); }, &kAsByte, "2"},
        ConversionRow{"AsByteOfColor", [] { return CTypedValue(CColor(1, 2, 3, 4)); }, &kAsByte,
                      "throw 2"},
        ConversionRow{"AsInt16OfTime", [] { return Time(1); }, &kAsInt16, "throw 3"},
        ConversionRow{"AsFloatOfHuge", [] { return CTypedValue(1e39); }, &kAsFloat, "throw 5"},
        ConversionRow{"AsDoubleOfEmpty", [] { return CTypedValue(); }, &kAsDouble, "throw 6"},
        ConversionRow{"AsBoolOfColor", [] { return CTypedValue(CColor(1, 2, 3, 4)); }, &kAsBool,
                      "throw 7"},
        ConversionRow{"AsColorOfBool", [] { return CTypedValue(true); }, &kAsColor, "throw 8"},
        ConversionRow{"AsStringOfPoint", [] { return CTypedValue(CPoint3d(1, 2, 3)); }, &kAsString,
                      "throw 10"},
        ConversionRow{"AsStringOfInt", [] { return CTypedValue(-3); }, &kAsString, "-3"},
        ConversionRow{"AsArrayOfArray",
                      [] {
                          return Array({CTypedValue(1), CTypedValue(2)});
                      },
                      &kAsArray, "2"},
        ConversionRow{"AsArrayOfInt", [] { return CTypedValue(1); }, &kAsArray, "throw 11"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(TypedValue, StringWithoutPayloadIsNullAndNoColor)
{
    CTypedValue value;
    // Gives the value a type with no payload behind it, a state each getter has to survive. As a
    // string it still converts, to the text NULL, but that text is not accepted as a colour.
    value.SetTypeWithoutPayload(tvString);
    orlend_ustring text;
    EXPECT_TRUE(value.ToString(text));
    EXPECT_EQ(text.ToUtf8(), "NULL");
    CColor color;
    EXPECT_FALSE(value.GetColor(color));
    CTypedValue point;
    point.SetTypeWithoutPayload(tvPoint);
    CPoint3d p;
    // The type matches, but there are no coordinates to read, so the getter must report failure.
    EXPECT_FALSE(point.GetPoint(p));
    EXPECT_THROW(point.AsArray(), CConversionError);
}

TEST(TypedValue, GeometryGettersMatchTheirType)
{
    // The input has length 2, and the unit vector is expected to normalize it, hence z reads back
    // as 1.
    const CTypedValue unit(CUnitVector3d(CVector3d(0, 0, 2)));
    CUnitVector3d read;
    ASSERT_TRUE(unit.GetUnitVector(read));
    EXPECT_DOUBLE_EQ(read.z, 1.0);
    CVector3d vector;
    // The geometry getters do not convert between related types: a unit vector is not handed out
    // as a plain vector.
    EXPECT_FALSE(unit.GetVector(vector));

    const CTransformation move(CVector3d(1, 2, 3));
    const CTypedValue transformation(move);
    CTransformation back;
    ASSERT_TRUE(transformation.GetTransformation(back));
    EXPECT_EQ(back, move);
}

// Copies share the payload; the last value to let go frees it.
TEST(TypedValue, CopiesShareOnePayload)
{
    CTypedValue first("shared text");
    // A borrowed pointer that adds no reference, as the count of 1 below confirms. It may be read
    // only while at least one value still holds the payload, which is why a holder remains at
    // every later step.
    const CRefCountBase* payload = first.GetPayload();
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->GetRefCount(), 1);
    CTypedValue copy(first);
    EXPECT_EQ(copy.GetPayload(), payload);
    EXPECT_EQ(payload->GetRefCount(), 2);
    CTypedValue assigned;
    assigned = copy;
    EXPECT_EQ(payload->GetRefCount(), 3);
    // Self-assignment must neither leak a reference nor drop the payload while it is being copied;
    // the three holders first, copy and assigned stay as they were.
    assigned = assigned;
    EXPECT_EQ(payload->GetRefCount(), 3);
    first.Clear();
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(payload->GetRefCount(), 2);
    EXPECT_EQ(copy.AsString().ToUtf8(), "shared text");
    // Storing a number in place of the text must give up the reference, which leaves copy as the
    // only holder.
    assigned.InitInt(3);
    EXPECT_EQ(payload->GetRefCount(), 1);

    // An array's elements share their payloads with the values they were made from.
    const CTypedValue array({copy, copy});
    // One reference from copy and one from each of the two elements. The temporaries that built
    // the array have already released theirs.
    EXPECT_EQ(payload->GetRefCount(), 3);
    CTypedValue::Array* items = array.AsArray();
    // One reference belongs to the array value and one to this caller, so the Release below is
    // needed to bring the count back to 1.
    EXPECT_EQ(items->GetRefCount(), 2);
    items->Release();
    EXPECT_EQ(array.GetPayload()->GetRefCount(), 1);
}

// Transform must detach a shared array before changing it. The array mixes a point, a plain number
// and a nested array, so both the skipping of non-geometry and the nesting are exercised.
TEST(TypedValue, TransformOfSharedArrayLeavesTheOtherValue)
{
    const CTypedValue original(std::vector<CTypedValue>{
        CTypedValue(CPoint3d(1, 0, 0)), CTypedValue(5),
        CTypedValue(std::vector<CTypedValue>{CTypedValue(CVector3d(0, 1, 0))})});
    CTypedValue moved(original);
    const CRefCountBase* shared = original.GetPayload();
    EXPECT_EQ(shared->GetRefCount(), 2);

    // The result is true although the number 5 can't be transformed: geometry among the elements
    // is enough.
    EXPECT_TRUE(moved.Transform(CTransformation(CVector3d(10, 0, 0))));
    EXPECT_NE(moved.GetPayload(), shared);
    // The transformed value let go of the old array, so the original is its only holder again.
    EXPECT_EQ(shared->GetRefCount(), 1);

    CPoint3d point;
    // PeekArray lends the array without a reference to give back, unlike AsArray, so no Release
    // follows.
    ASSERT_TRUE(original.PeekArray()->m_items[0].GetPoint(point));
    EXPECT_DOUBLE_EQ(point.x, 1.0);
    ASSERT_TRUE(moved.PeekArray()->m_items[0].GetPoint(point));
    EXPECT_DOUBLE_EQ(point.x, 11.0);
    // A vector ignores the translation.
    CVector3d vector;
    ASSERT_TRUE(moved.PeekArray()->m_items[2].PeekArray()->m_items[0].GetVector(vector));
    EXPECT_DOUBLE_EQ(vector.y, 1.0);
    EXPECT_DOUBLE_EQ(vector.x, 0.0);

    CTypedValue numbers(std::vector<CTypedValue>{CTypedValue(1), CTypedValue("a")});
    // With no geometry among the elements there is nothing to transform, and the call reports
    // false, as it does for a plain number below.
    EXPECT_FALSE(numbers.Transform(CTransformation(CVector3d(1, 0, 0))));
    CTypedValue plain(3.0);
    EXPECT_FALSE(plain.Transform(CTransformation(CVector3d(1, 0, 0))));
}

// The order shows in the numbers: if the scale came first, the origin would stay at 0 and the move
// would then give x = 1, not 2.
TEST(TypedValue, TransformComposesWithTheStoredTransformationFirst)
{
    const CTransformation scale = CTransformation::UniformScaling(2.0);
    const CTransformation move(CVector3d(1, 0, 0));
    CTypedValue value(move);
    ASSERT_TRUE(value.Transform(scale));
    CTransformation result;
    ASSERT_TRUE(value.GetTransformation(result));
    // The stored move applies first, then the scale: (0,0,0) -> (1,0,0) -> (2,0,0).
    const CPoint3d moved = result.TransformPoint(CPoint3d(0, 0, 0));
    EXPECT_NEAR(moved.x, 2.0, 1e-12);

    CTypedValue unit(CUnitVector3d(1, 0, 0));
    // A non-uniform scale does not keep lengths: the 45 degree direction (0.707, 0.707, 0) with y
    // stretched by 5 is about 3.6 long. The stored result must still be a unit vector.
    ASSERT_TRUE(unit.Transform(
        CTransformation::Scaling(1, 5, 1) *
        CTransformation::Rotation(CPoint3d(0, 0, 0), CUnitVector3d(0, 0, 1), M_PI / 4)));
    CUnitVector3d direction;
    ASSERT_TRUE(unit.GetUnitVector(direction));
    EXPECT_NEAR(direction.Length(), 1.0, 1e-12);
}

TEST(TypedValue, ValidityAndGeometry)
{
    EXPECT_TRUE(CTypedValue(1.0).IsValid());
    EXPECT_FALSE(CTypedValue(kNaN).IsValid());
    EXPECT_FALSE(DoubleOf(15, INFINITY).IsValid());
    EXPECT_FALSE(Float(INFINITY).IsValid());
    CTypedValue unknown;
    // Type 21 is expected to be rejected as invalid, whereas the empty value below counts as
    // valid: having no content is not an error.
    unknown.SetTypeWithoutPayload(21);
    EXPECT_FALSE(unknown.IsValid());
    EXPECT_TRUE(CTypedValue().IsValid());

    EXPECT_TRUE(CTypedValue(CPoint3d(1, 2, 3)).ContainsGeometry());
    EXPECT_TRUE(CTypedValue(CTransformation()).ContainsGeometry());
    EXPECT_FALSE(CTypedValue(1).ContainsGeometry());
    // The vector sits one level down, so the search has to go into nested arrays and not stop at
    // the outer elements.
    EXPECT_TRUE(
        Array({CTypedValue(1), Array({CTypedValue(CVector3d(1, 0, 0))})}).ContainsGeometry());
    EXPECT_FALSE(Array({CTypedValue(1), CTypedValue("p")}).ContainsGeometry());
}

TEST(TypedValue, MoveLeavesTheSourceEmpty)
{
    CTypedValue source("moved");
    const CRefCountBase* payload = source.GetPayload();
    CTypedValue target(std::move(source));
    EXPECT_EQ(target.GetPayload(), payload);
    // A count of 1 shows that the reference was handed over: a copy would have raised it to 2
    // while source still held the payload.
    EXPECT_EQ(payload->GetRefCount(), 1);
    EXPECT_EQ(source.GetType(), tvEmpty); // NOLINT(bugprone-use-after-move)
}

} // namespace
} // namespace kerneltest
