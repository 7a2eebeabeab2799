/*
 * Checks that dates, geometry, point lists, GUIDs and unit settings survive being written as XML
 * and read back, and that damaged or incomplete text is handled as agreed. Written runs a callback
 * on a stream writer and returns the document; Reader opens such a text, already inside its root,
 * for the matching read calls. Round-trip tests chain the two, while the tests of bad input give
 * Reader a handwritten document. The date tests also hold a TimeZone, which changes the zone of
 * the whole process and so has to live until their last conversion.
 */
#include "xml/XMLValueFormat.h"

#include "tests/xml/XmlTestSupport.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/UnitsInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>

namespace xml_tests
{
namespace
{

using orlend::utils::DateTime;

// Writes into the root of a fresh stream writer and returns the compact document.
std::string Written(const std::function<void(orlend::IXMLOutput*)>& write)
{
    // Declared before the writer that refers to it, since locals are destroyed in reverse order
    // and the stream has to outlive the writer.
    std::ostringstream stream;
    std::unique_ptr<orlend::IXMLOutput> output(
        orlend::CreateXMLOutputForStream(stream, u"root", u"", u""));
    // The callback runs to its end here, so the tests can capture their locals by reference.
    write(output.get());
    // The text comes back with the root closed, although nothing in this helper closes it.
    return output->GetDocumentText().ToUtf8();
}

// A reader entered into the root of the document.
std::unique_ptr<orlend::IXMLInput> Reader(const std::string& document)
{
    std::unique_ptr<orlend::IXMLInput> input(orlend::CreateXMLInputFromText(document.c_str()));
    // A fatal ASSERT cannot be used in a function that returns a value, so a failure is only
    // recorded, with the document, and the reader is returned all the same.
    EXPECT_TRUE(input->EnterElement(u"root")) << document;
    return input;
}

// Drops what stands before the root, so that comparisons do not depend on the XML declaration.
// Text without a root comes back whole, which puts it in the failure message.
std::string Body(const std::string& document)
{
    size_t start = document.find("<root");
    return start == std::string::npos ? document : document.substr(start);
}

// Sets the process's time zone for the scope.
class TimeZone
{
public:
    explicit TimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        // An unset TZ and an empty one mean different zones, so the text alone would not be enough
        // to restore the old state.
        m_hadOld = old != nullptr;
        // Copied now, because the pointer from getenv may no longer be valid after the setenv
        // below.
        m_old = m_hadOld ? old : "";
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Puts back the old value, or removes TZ if there was none, and calls tzset so that the C
    // library takes up the change.
    ~TimeZone()
    {
        if (m_hadOld)
        {
            ::setenv("TZ", m_old.c_str(), 1);
        }
        else
        {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    bool m_hadOld = false;
    std::string m_old;
};

TEST(XmlDateTimeTest, UtcFormIsWrittenAndReadBackInAZoneEastOfUtc)
{
    // POSIX zone strings count hours west of UTC, so -1 is one hour east: 14:05:09 here is
    // 13:05:09 in UTC.
    TimeZone zone("XET-1");
    // Months count from 0, so 2 is March, as the expected text below shows.
    DateTime created(2013, 2, 1, 14, 5, 9, -1);
    std::string document = Written(
        [&](orlend::IXMLOutput* output)
        {
            EXPECT_TRUE(orlend::WriteXMLDateTimeElement(output, u"created", created, true));
            EXPECT_TRUE(orlend::WriteXMLDateTimeAttribute(output, u"local", created, false));
        });
    // The attribute is written after the child element and must still land in the root's start
    // tag. The UTC form is shifted by an hour and ends in Z; the local form keeps the clock time
    // and has no suffix.
    EXPECT_EQ(Body(document),
              "<root local=\"2013-03-01T14:05:09\"><created>2013-03-01T13:05:09Z</created></root>");
    auto input = Reader(document);
    // Starts at 0, so a read that reports success without storing anything is noticed.
    DateTime read(int64_t(0));
    ASSERT_TRUE(orlend::ReadXMLDateTimeElement(input.get(), u"created", &read));
    EXPECT_EQ(read.GetTime(), created.GetTime());
    DateTime local(int64_t(0));
    ASSERT_TRUE(orlend::ReadXMLDateTimeAttribute(input.get(), u"local", &local));
    // Text without Z is taken as local time, so this holds only while the zone used for writing is
    // still set.
    EXPECT_EQ(local.GetTime(), created.GetTime());
}

struct DateTextRow
{
    const char* name;
    const char16_t* text;
    bool parses;
    // Seconds since 1970 in UTC; not looked at when parses is false.
    int64_t expected;
};

class XmlDateParseTest : public testing::TestWithParam<DateTextRow>
{
};

TEST_P(XmlDateParseTest, ParsesOnlyWholeDates)
{
    // With local time equal to UTC, the rows with and without Z must give the same number.
    TimeZone zone("UTC0");
    DateTime time(int64_t(777));
    EXPECT_EQ(orlend::ParseXMLDateTime(GetParam().text, &time), GetParam().parses);
    // 777 is a marker: a refused text must leave the caller's time as it was.
    EXPECT_EQ(time.GetTime(), GetParam().parses ? GetParam().expected : 777);
}

// 1362143109 is midnight of 1 March 2013, 1362096000, plus 47109 seconds for 13:05:09. A date
// without its time, or a time without its seconds, is refused and not filled up with zeros.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlDateParseTest,
    testing::Values(DateTextRow{"Utc", u"2013-03-01T13:05:09Z", true, 1362143109},
                    DateTextRow{"Local", u"2013-03-01T13:05:09", true, 1362143109},
                    DateTextRow{"Empty", u"", false, 0},
                    DateTextRow{"NoSeconds", u"2013-03-01T13:05", false, 0},
                    DateTextRow{"DateOnly", u"2013-03-01", false, 0},
                    DateTextRow{"Garbage", u"yesterday", false, 0},
                    DateTextRow{"BeforeTheRange", u"1900-01-01T00:00:00Z", false, 0}),
    RowName());

TEST(XmlGeometryFormatTest, PointsVectorsAndTransformationsRoundTrip)
{
    // One third has no finite decimal form, so it comes back exactly only if enough digits are
    // written.
    orlend::geometry::CPoint3d point(1.0 / 3.0, -2.5, 1e10);
    orlend::geometry::CUnitVector3d direction(1.0, 1.0, 0.0);
    orlend::geometry::CTransformation transformation = orlend::geometry::CTransformation::Rotation(
        orlend::geometry::CPoint3d(1, 2, 3), orlend::geometry::CUnitVector3d(0, 0, 1), 0.3);
    std::string document = Written(
        [&](orlend::IXMLOutput* output)
        {
            EXPECT_TRUE(orlend::WritePoint3dElement(output, u"p", point));
            EXPECT_TRUE(orlend::WriteUnitVector3dElement(output, u"u", direction));
            EXPECT_TRUE(orlend::WriteTransformElement(output, u"t", transformation));
            EXPECT_TRUE(orlend::WritePoint2fElement(output, u"f", 0.1f, 2.0f));
            EXPECT_TRUE(orlend::WritePoint2dElement(output, u"d", 0.1, 2.0));
        });
    // Doubles are written with up to 17 significant digits and floats with up to 9, enough to
    // restore the same value; trailing zeros are left out, hence -2.5 and 10000000000.
    EXPECT_NE(document.find("<p x=\"0.33333333333333331\" y=\"-2.5\" z=\"10000000000\" />"),
              std::string::npos)
        << document;
    EXPECT_NE(document.find("<f x=\"0.100000001\" y=\"2\" />"), std::string::npos) << document;

    auto input = Reader(document);
    orlend::geometry::CPoint3d readPoint;
    orlend::geometry::CUnitVector3d readDirection;
    orlend::geometry::CTransformation readTransformation;
    float fx = 0;
    float fy = 0;
    double dx = 0;
    double dy = 0;
    ASSERT_TRUE(orlend::ReadPoint3dElement(input.get(), u"p", &readPoint));
    ASSERT_TRUE(orlend::ReadUnitVector3dElement(input.get(), u"u", &readDirection));
    ASSERT_TRUE(orlend::ReadTransformElement(input.get(), u"t", &readTransformation));
    ASSERT_TRUE(orlend::ReadPoint2fElement(input.get(), u"f", &fx, &fy));
    ASSERT_TRUE(orlend::ReadPoint2dElement(input.get(), u"d", &dx, &dy));
    EXPECT_EQ(readPoint.x, point.x);
    EXPECT_EQ(readPoint.z, point.z);
    // The direction may differ by the few last-place units that EXPECT_DOUBLE_EQ allows, while the
    // point and the matrix have to match exactly.
    EXPECT_DOUBLE_EQ(readDirection.x, direction.x);
    double written[16];
    double read[16];
    transformation.ToMatrix4d(written);
    readTransformation.ToMatrix4d(read);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(read[i], written[i]) << i;
    }
    EXPECT_EQ(fx, 0.1f);
    EXPECT_EQ(dx, 0.1);
    // An element that is not there makes the read return false.
    EXPECT_FALSE(orlend::ReadPoint3dElement(input.get(), u"missing", &readPoint));
}

TEST(XmlGeometryFormatTest, DamagedTransformationsAreRefused)
{
    // Holds every matrix entry but m7 and m15, which each element below adds, leaves out or spoils
    // for itself.
    const std::string all = "m0='1' m1='0' m2='0' m3='0' m4='0' m5='1' m6='0' m8='0' m9='0' "
                            "m10='1' m11='0' m12='5' m13='6' m14='7'";
    auto input = Reader("<root><noM7 " + all + " m15='1'/><zeroW " + all +
                        " m7='0' m15='0'/>"
                        "<infinite " +
                        all + " m7='0' m15='1e999'/><good " + all + " m7='0' m15='0.5'/></root>");
    orlend::geometry::CTransformation transformation;
    EXPECT_FALSE(orlend::ReadTransformElement(input.get(), u"noM7", &transformation));
    EXPECT_FALSE(orlend::ReadTransformElement(input.get(), u"zeroW", &transformation));
    EXPECT_FALSE(orlend::ReadTransformElement(input.get(), u"infinite", &transformation));
    // The three refused reads must not have changed the target, not even in part.
    EXPECT_TRUE(transformation.IsIdentity());
    ASSERT_TRUE(orlend::ReadTransformElement(input.get(), u"good", &transformation));
    // m15 divides the rest: with 0.5, the unit diagonal becomes a scale of 1 / 0.5 = 2, and m12 =
    // 5 becomes an origin x of 10. A zero m15 could not be divided by, which is why zeroW is
    // refused.
    EXPECT_EQ(transformation.GetScaleFactor(), 2.0);
    EXPECT_EQ(transformation.GetOrigin().x, 10.0);
}

// Unlike a transformation, a point is read coordinate by coordinate: one that is missing or
// unreadable keeps the caller's value, and the read still succeeds. So (7, 8, 9) with only x='4'
// becomes (4, 8, 9).
TEST(XmlGeometryFormatTest, MissingCoordinateKeepsItsValue)
{
    auto input = Reader("<root><p x='4'/><q x='1' y='oops'/></root>");
    orlend::geometry::CPoint3d point(7, 8, 9);
    ASSERT_TRUE(orlend::ReadPoint3dElement(input.get(), u"p", &point));
    EXPECT_EQ(point, orlend::geometry::CPoint3d(4, 8, 9));
    double x = 0;
    double y = 3;
    ASSERT_TRUE(orlend::ReadPoint2dElement(input.get(), u"q", &x, &y));
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 3.0);
}

struct PointListRow
{
    const char* name;
    const char* text;
    bool reads;
    // The pairs the read adds, including those taken before a failure.
    orlend::XmlPointList expected;
};

class XmlPointListTest : public testing::TestWithParam<PointListRow>
{
};

TEST_P(XmlPointListTest, ReadsPairs)
{
    auto input = Reader(std::string("<root><list>") + GetParam().text + "</list></root>");
    // A pair already in the list shows that the reader appends and does not clear first.
    orlend::XmlPointList points{{9.0f, 9.0f}};
    EXPECT_EQ(orlend::ReadPointListElement(input.get(), u"list", &points), GetParam().reads);
    orlend::XmlPointList expected{{9.0f, 9.0f}};
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    EXPECT_EQ(points, expected);
}

// The text is taken two numbers at a time. "1,2,3" gives (1, 2), then fails on the lone 3 but
// keeps the first pair. In "1 ,2" the blank does not match the comma, so the second number stays
// 0, while a blank before a number is skipped. 1e39 exceeds the largest float, about 3.4e38, and
// fails the read.
INSTANTIATE_TEST_SUITE_P(
    Lists, XmlPointListTest,
    testing::Values(PointListRow{"TwoPairs", "1,2,3,4", true, {{1, 2}, {3, 4}}},
                    PointListRow{"OddCount", "1,2,3", false, {{1, 2}}},
                    PointListRow{"Empty", "", true, {}},
                    // Each piece reads as "%g,%g": the scan stops at the first item that
                    // does not read, and what it did not read is 0.
                    PointListRow{"UnreadableStopsThePair", "x,2", true, {{0, 0}}},
                    PointListRow{"MissingFirstNumber", ",5,6", false, {{0, 0}}},
                    PointListRow{"BlankBeforeComma", "1 ,2", true, {{1, 0}}},
                    PointListRow{"BlankAfterComma", "1, 2", true, {{1, 2}}},
                    PointListRow{"TrailingTextInPiece", "1,2x,3,4", true, {{1, 2}, {3, 4}}},
                    PointListRow{"BeyondAFloat", "1,2,1e39,4", false, {{1, 2}}}),
    RowName());

TEST(XmlPointListTest, WrittenListReadsBackExactly)
{
    // The values include one close to the largest float, which must not be taken for an overflow.
    orlend::XmlPointList points{{0.1f, -2.5f}, {1e-7f, 3.4e38f}};
    std::string document = Written(
        [&](orlend::IXMLOutput* output)
        {
            orlend::WritePointListElement(output, u"list", points);
            orlend::WritePointListElement(output, u"empty", {});
        });
    EXPECT_NE(document.find("<list>0.100000001,-2.5,"), std::string::npos) << document;
    // An empty list still writes its element, so it can be told from a missing one.
    EXPECT_NE(document.find("<empty></empty>"), std::string::npos) << document;
    auto input = Reader(document);
    orlend::XmlPointList read;
    ASSERT_TRUE(orlend::ReadPointListElement(input.get(), u"list", &read));
    EXPECT_EQ(read, points);
}

TEST(XmlGuidFormatTest, GuidsRoundTripAndBadTextFails)
{
    orlend::utils::GuidValue guid;
    ASSERT_TRUE(orlend::utils::ParseGuid("a1b2c3d4-e5f6-a7b8-c9d0-e1f2a3b4c5d6", guid));
    std::string document = Written(
        [&](orlend::IXMLOutput* output)
        {
            orlend::WriteGuidElement(output, u"id", guid);
            orlend::WriteGuidAttribute(output, u"ref", guid);
            output->WriteElement(u"bad", u"not a guid");
            output->WriteElement(u"empty", u"");
        });
    auto input = Reader(document);
    orlend::utils::GuidValue read;
    ASSERT_TRUE(orlend::ReadGuidElement(input.get(), u"id", &read));
    EXPECT_EQ(read, guid);
    // Cleared so that the attribute read cannot pass on the value left by the element read.
    read = orlend::utils::GuidValue();
    ASSERT_TRUE(orlend::ReadGuidAttribute(input.get(), u"ref", &read));
    EXPECT_EQ(read, guid);
    EXPECT_FALSE(orlend::ReadGuidElement(input.get(), u"bad", &read));
    EXPECT_FALSE(orlend::ReadGuidElement(input.get(), u"empty", &read));
    EXPECT_FALSE(orlend::ReadGuidElement(input.get(), u"missing", &read));
}

// Unit settings with constant answers, so the expected text follows from the test alone. The
// maximum of 4 is the limit that the test below exceeds.
class FixedUnits : public orlend::utils::UnitsInfo
{
public:
    int32_t GetPrecisionFor(double) const override { return 2; }
    int32_t GetMaximumPrecision() const override { return 4; }
};

TEST(XmlUnitsFormatTest, UnitsRoundTripAndMissingDashesFlagIsTrue)
{
    FixedUnits units;
    units.SetFormat(1, false);
    units.SetUnit(3, false);
    units.SetPrecision(9, false);
    units.SetForceInchDisplay(true);
    std::string document =
        Written([&](orlend::IXMLOutput* output)
                { EXPECT_TRUE(orlend::WriteUnitsElement(output, u"units", units)); });
    // The precision was set to 9 but appears as 4, the maximum that FixedUnits gives.
    EXPECT_NE(document.find("<units format=\"1\" unit=\"3\" precision=\"4\" "
                            "suppressUnitDisplay=\"0\" suppressDashesDisplay=\"0\" "
                            "forceInchDisplay=\"1\" showFraction=\"0\" />"),
              std::string::npos)
        << document;
    FixedUnits read;
    auto input = Reader(document);
    ASSERT_TRUE(orlend::ReadUnitsElement(input.get(), u"units", &read));
    EXPECT_EQ(read.GetUnit(), 3);
    EXPECT_EQ(read.GetPrecision(), 4);
    EXPECT_TRUE(read.GetForceInchDisplay());

    // This element has no suppressDashesDisplay attribute. Its absence must read as true and not
    // fail the element, although the writer above puts out an explicit 0 for false.
    auto older = Reader("<root><units format='2' unit='1' precision='3' suppressUnitDisplay='1' "
                        "forceInchDisplay='0' showFraction='1'/></root>");
    FixedUnits old;
    ASSERT_TRUE(orlend::ReadUnitsElement(older.get(), u"units", &old));
    EXPECT_TRUE(old.GetSuppressDashesDisplay());
    EXPECT_TRUE(old.GetShowFraction());

    auto broken = Reader("<root><units unit='x' precision='3'/></root>");
    FixedUnits partial;
    // A unit that is not a number fails the read, yet the valid precision of 3 is still taken
    // over, so after a failure the object can be partly filled.
    EXPECT_FALSE(orlend::ReadUnitsElement(broken.get(), u"units", &partial));
    EXPECT_EQ(partial.GetUnit(), 6);
    EXPECT_EQ(partial.GetPrecision(), 3);
    EXPECT_FALSE(orlend::ReadUnitsElement(broken.get(), u"missing", &partial));
}

} // namespace
} // namespace xml_tests
