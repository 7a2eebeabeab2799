/*
 * Checks XmlVariant, a value of one of sixteen types, in its XML form and as an object in memory.
 * WrittenAsElement and ReadAsElement take a variant through a whole document and the class
 * registry, whereas ReadBody hands the content of a single element straight to ReadXML, which
 * makes damaged input easy to state. The remaining tests cover conversion between numbers, the
 * reference counts of held objects and shared texts, and the rules of equality.
 */
#include "xml/XmlVariant.h"

#include "tests/xml/XmlTestSupport.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/XMLClassRegistration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

namespace xml_tests
{
namespace
{

using orlend::XmlVariant;
namespace geometry = orlend::geometry;

// The variant as an element of its own inside a root, in the compact form.
std::string WrittenAsElement(XmlVariant& variant)
{
    std::ostringstream stream;
    std::unique_ptr<orlend::IXMLOutput> output(
        orlend::CreateXMLOutputForStream(stream, u"root", u"", u""));
    // Only the outer variant is passed here; one it holds is written as part of it.
    EXPECT_TRUE(output->WriteObject(&variant));
    return output->GetDocumentText().ToUtf8();
}

// Reads the first child of the root through the class registry.
std::unique_ptr<XmlVariant> ReadAsElement(const std::string& document, bool* ok)
{
    std::unique_ptr<orlend::IXMLInput> input(orlend::CreateXMLInputFromText(document.c_str()));
    EXPECT_TRUE(input->EnterElement(u"root"));
    orlend::IXMLSerializableObject* object = nullptr;
    *ok = input->ReadAnyObject(&object);
    // Takes ownership before the type is known, so an object of another class is deleted on
    // return.
    std::unique_ptr<orlend::IXMLSerializableObject> owned(object);
    auto* variant = dynamic_cast<XmlVariant*>(object);
    if (variant != nullptr)
    {
        // The same object now belongs to the returned pointer; without the release it would be
        // deleted twice.
        owned.release();
    }
    return std::unique_ptr<XmlVariant>(variant);
}

// One element "v" holding the variant's XML form as given.
bool ReadBody(const std::string& body, XmlVariant& variant)
{
    // The body has to close the start tag itself: "type='4'>x" becomes <v type='4'>x</v>, so a row
    // can spoil attributes as well as content.
    std::string document = "<root><v " + body + "</v></root>";
    std::unique_ptr<orlend::IXMLInput> input(orlend::CreateXMLInputFromText(document.c_str()));
    EXPECT_TRUE(input->EnterElement(u"root"));
    EXPECT_TRUE(input->EnterElement(u"v"));
    return variant.ReadXML(input.get());
}

struct VariantRow
{
    const char* name;
    // Builds the variant while the test runs. The table itself is set up before the test
    // environment starts the XML library.
    std::function<XmlVariant()> make;
    // The number stored in the type attribute, written out as a literal so that a renumbering,
    // which would change the meaning of existing documents, fails the test.
    int32_t type;
};

class XmlVariantRoundTripTest : public testing::TestWithParam<VariantRow>
{
};

TEST_P(XmlVariantRoundTripTest, EveryTypeReadsBackEqual)
{
    XmlVariant written = GetParam().make();
    ASSERT_EQ(written.GetType(), GetParam().type);
    std::string document = WrittenAsElement(written);
    bool ok = false;
    std::unique_ptr<XmlVariant> read = ReadAsElement(document, &ok);
    ASSERT_TRUE(ok) << document;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetType(), written.GetType()) << document;
    if (written.GetType() == XmlVariant::kEmpty)
    {
        // An empty variant has no content, so its element closes itself. It needs its own check
        // because two empty variants do not compare equal.
        EXPECT_NE(document.find("type=\"0\" />"), std::string::npos) << document;
    }
    else if (written.GetType() == XmlVariant::kObject)
    {
        // For a held object the check goes by its content, since reading creates a new object.
        auto* inner = dynamic_cast<XmlVariant*>(read->GetObject());
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->GetString(), u"inner");
        // The holder must have the only reference, so that the object goes away together with it.
        EXPECT_EQ(inner->GetRefCount(), 1);
    }
    else
    {
        EXPECT_TRUE(*read == written) << document;
    }
}

// A new object starts with a count of 0 and the variant adds the first reference, so nothing has
// to be released here.
XmlVariant HoldingObject()
{
    return XmlVariant(new XmlVariant(orlend::utils::orlend_ustring(u"inner")));
}

// One row for each code from 0 to 15. 4000000000 does not fit a signed 32-bit int, so the Int row
// shows that the upper half of the unsigned range survives. The text has blanks at both ends,
// markup characters and a non-ASCII letter, all of which must come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Types, XmlVariantRoundTripTest,
    testing::Values(
        VariantRow{"Empty", [] { return XmlVariant(); }, 0},
        VariantRow{"Bool", [] { return XmlVariant(true); }, 1},
        VariantRow{"Char", [] { return XmlVariant(char(-3)); }, 2},
        VariantRow{"Short", [] { return XmlVariant(short(-1234)); }, 3},
        VariantRow{"Int", [] { return XmlVariant(4000000000u); }, 4},
        VariantRow{"Long",
                   []
                   {
                       XmlVariant value;
                       // Set by name to get code 5; the Int64 row shows that a long long argument
                       // gives 15.
                       value.SetLong(-7);
                       return value;
                   },
                   5},
        VariantRow{"Float", [] { return XmlVariant(0.1f); }, 6},
        VariantRow{"Double", [] { return XmlVariant(1.0 / 3.0); }, 7},
        VariantRow{"Text",
                   [] { return XmlVariant(orlend::utils::orlend_ustring(u" a<&> \u00e9 ")); }, 8},
        VariantRow{"Point", [] { return XmlVariant(geometry::CPoint3d(1.0 / 7.0, -2, 3e5)); }, 9},
        VariantRow{"Vector", [] { return XmlVariant(geometry::CVector3d(0.1, 0.2, 0.3)); }, 10},
        VariantRow{"UnitVector", [] { return XmlVariant(geometry::CUnitVector3d(1.0, 2.0, 3.0)); },
                   11},
        VariantRow{"Transformation",
                   [] {
                       return XmlVariant(geometry::CTransformation::ScalingAbout(
                           geometry::CPoint3d(1, 2, 3), 2.5));
                   },
                   12},
        VariantRow{"Object", HoldingObject, 13},
        VariantRow{"Time", [] { return XmlVariant(orlend::utils::DateTime(int64_t(1362143109))); },
                   14},
        VariantRow{"Int64", [] { return XmlVariant(-9000000000000LL); }, 15}),
    RowName());

// A type code of 42 or -1, or no type attribute at all, must return false, so a caller can tell
// damage from a stored empty variant, which is type 0 and reads with true.
TEST(XmlVariantReadTest, CodeOutsideTheTypesIsReportedNotReadAsEmpty)
{
    XmlVariant variant(5);
    EXPECT_FALSE(ReadBody("type='42'>", variant));
    EXPECT_EQ(variant.GetType(), XmlVariant::kEmpty);
    // Given a value again, so that the next read does not start from an empty variant.
    variant = 5;
    EXPECT_FALSE(ReadBody("type='-1'>", variant));
    EXPECT_FALSE(ReadBody("kind='4'>4", variant));
    EXPECT_TRUE(ReadBody("type='0'>", variant));
}

struct DamagedVariantRow
{
    const char* name;
    const char* body;
};

class XmlVariantDamagedTest : public testing::TestWithParam<DamagedVariantRow>
{
};

TEST_P(XmlVariantDamagedTest, FailsAndLeavesTheVariantEmpty)
{
    // Starts with a text, so that being empty afterwards proves the old value was dropped.
    XmlVariant variant(orlend::utils::orlend_ustring(u"old"));
    EXPECT_FALSE(ReadBody(GetParam().body, variant));
    EXPECT_EQ(variant.GetType(), XmlVariant::kEmpty);
}

// Each body has a valid type code, but content that is missing, out of range or not of that type.
// For example, 300 does not fit a char, and a transformation with m15 = 0 is refused.
INSTANTIATE_TEST_SUITE_P(
    Bodies, XmlVariantDamagedTest,
    testing::Values(DamagedVariantRow{"IntNotANumber", "type='4'>x"},
                    DamagedVariantRow{"IntEmpty", "type='4'>"},
                    DamagedVariantRow{"CharTooLarge", "type='2'>300"},
                    DamagedVariantRow{"PointWithoutChild", "type='9'>"},
                    DamagedVariantRow{"TransformWithZeroW",
                                      "type='12'><transform m0='1' m1='0' m2='0' m3='0' m4='0' "
                                      "m5='1' m6='0' m7='0' m8='0' m9='0' m10='1' m11='0' m12='0' "
                                      "m13='0' m14='0' m15='0'/>"},
                    DamagedVariantRow{"ObjectUnregistered", "type='13'><unknown/>"},
                    DamagedVariantRow{"ObjectMissing", "type='13'>"}),
    RowName());

// The colour is packed with red in the lowest byte and alpha in the highest: 10 + 20 * 256 + 30 *
// 65536 + 255 * 16777216 = 4280161290. As a signed 32-bit number that is 4280161290 - 4294967296 =
// -14806006, and reading must turn it back into the same four parts.
TEST(XmlVariantValueTest, OpaqueColourIsANegativeNumberAndReadsBack)
{
    XmlVariant colour(orlend::utils::CColor(10, 20, 30, 255));
    EXPECT_EQ(colour.GetType(), XmlVariant::kInt);
    std::string document = WrittenAsElement(colour);
    EXPECT_NE(document.find(">-14806006</"), std::string::npos) << document;
    bool ok = false;
    auto read = ReadAsElement(document, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(read->GetColor(), orlend::utils::CColor(10, 20, 30, 255));
}

TEST(XmlVariantValueTest, GettersConvertBetweenNumbers)
{
    XmlVariant wide(0x123456789LL);
    // GetLong does not convert from a 64-bit value and gives 0, while GetInt keeps the low 32 bits
    // and drops the leading 1.
    EXPECT_EQ(wide.GetLong(), 0);
    EXPECT_EQ(wide.GetInt(), 0x23456789);
    EXPECT_EQ(wide.GetDouble(), double(0x123456789LL));

    XmlVariant byte((unsigned char)200);
    EXPECT_EQ(byte.GetShort(), 200);
    EXPECT_EQ(byte.GetInt64(), 200);
    XmlVariant negative(short(-5));
    EXPECT_EQ(negative.GetInt(), -5);
    EXPECT_EQ(negative.GetUInt64(), uint64_t(-5));
    // Narrowing keeps the low byte: 256 - 5 = 251.
    EXPECT_EQ(negative.GetUChar(), 251);

    XmlVariant fraction(-3.9);
    // Fractions are cut toward zero, so -3.9 gives -3 and not -4.
    EXPECT_EQ(fraction.GetInt(), -3);
    EXPECT_EQ(fraction.GetFloat(), -3.9f);
    XmlVariant huge(1e300);
    // A double beyond the 64-bit range stops at the limit; a plain C++ cast would be undefined
    // there.
    EXPECT_EQ(huge.GetInt64(), INT64_MAX);
    XmlVariant notANumber(std::nan(""));
    // NaN is not equal to zero and so counts as true, although it converts to the integer 0.
    EXPECT_TRUE(notANumber.GetBool());
    EXPECT_EQ(notANumber.GetInt(), 0);

    XmlVariant text(orlend::utils::orlend_ustring(u"12"));
    // Text is not parsed as a number: "12" gives 0. In the other direction, a getter for a type
    // not held returns an empty string or a null pointer.
    EXPECT_EQ(text.GetInt(), 0);
    EXPECT_FALSE(text.GetBool());
    EXPECT_EQ(XmlVariant(5).GetString(), u"");
    EXPECT_EQ(XmlVariant(5).GetPoint(), nullptr);
}

TEST(XmlVariantValueTest, HeldObjectStaysAliveWhileHeld)
{
    auto* object = new XmlVariant(7);
    // The test's own reference, which keeps the object readable after both variants are gone.
    object->AddRef();
    {
        XmlVariant holder(object);
        EXPECT_EQ(object->GetRefCount(), 2);
        XmlVariant copy(holder);
        EXPECT_EQ(object->GetRefCount(), 3);
        // Assigning another type gives up the copy's reference, from 3 to 2.
        copy = 1.5;
        EXPECT_EQ(object->GetRefCount(), 2);
        // Setting the object already held must leave the count unchanged.
        holder.SetObject(object);
        EXPECT_EQ(object->GetRefCount(), 2);
    }
    EXPECT_EQ(object->GetRefCount(), 1);
    // Gives back the last reference; the object must not be used after this.
    object->Release();
}

TEST(XmlVariantValueTest, CopiesShareOneTextAndShareTheRecordGiven)
{
    XmlVariant text(orlend::utils::orlend_ustring(u"shared"));
    XmlVariant copy(text);
    // One record behind both: the same text object.
    EXPECT_EQ(&copy.GetString(), &text.GetString());
    // Assigning a variant to itself must not release the text before it is taken again.
    copy = copy;
    EXPECT_EQ(copy.GetString(), u"shared");

    orlend::utils::SharedString* record = orlend::utils::CreateSharedString(u"given");
    {
        XmlVariant holder;
        holder.SetSharedString(record);
        // Creating the record gave the test one reference, and the holder adds its own instead of
        // taking that one over.
        EXPECT_EQ(record->count, 2);
        XmlVariant second(holder);
        EXPECT_EQ(record->count, 3);
        // Setting the same record again must not count it twice.
        holder.SetSharedString(record);
        EXPECT_EQ(record->count, 3);
    }
    // Both variants have released theirs, and the test's reference is the one left to release.
    EXPECT_EQ(record->count, 1);
    orlend::utils::ReleaseSharedString(record);
}

TEST(XmlVariantValueTest, EqualityRules)
{
    // Empty equals nothing, not even another empty variant.
    EXPECT_FALSE(XmlVariant() == XmlVariant());
    // Points are compared with a tolerance: a difference of 0.0004 counts as equal, one of 0.01
    // does not.
    EXPECT_TRUE(XmlVariant(geometry::CPoint3d(1, 2, 3)) ==
                XmlVariant(geometry::CPoint3d(1.0004, 2, 3)));
    EXPECT_FALSE(XmlVariant(geometry::CPoint3d(1, 2, 3)) ==
                 XmlVariant(geometry::CPoint3d(1.01, 2, 3)));
    // The same number given as an int and as a long is unequal, because the stored type counts
    // too.
    EXPECT_FALSE(XmlVariant(1) == XmlVariant(1L));
    EXPECT_FALSE(XmlVariant(orlend::utils::orlend_ustring(u"a")) ==
                 XmlVariant(orlend::utils::orlend_ustring(u"A")));
    EXPECT_TRUE(XmlVariant(0.5f) == XmlVariant(0.5f));
}

} // namespace
} // namespace xml_tests
