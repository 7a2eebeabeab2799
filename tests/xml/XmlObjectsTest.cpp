/*
 * Sends serializable objects through the XML writer and reader, with TestRecord as the registered
 * class. Written runs a lambda against a stream writer rooted at r:records and returns the text,
 * while Reader parses a text and returns an input already positioned inside that root. The tests
 * feed Reader with the output of Written or with a literal document, or search the written text
 * directly. Objects made by the reader come back as raw pointers, which the tests put into a
 * unique_ptr.
 */
#include "tests/xml/RegistryTestObjects.h"
#include "tests/xml/XmlTestSupport.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/XMLClassRegistration.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace xml_tests
{
namespace
{

const orlend_ustring kRecords = u"http://test.example/records";

class XmlObjectsTest : public testing::Test
{
protected:
    void SetUp() override { TestRecord::Registration(); }

    // The callback may leave the root open, because GetDocumentText still returns a document that
    // Reader can parse. The text is returned by value and so outlives the local stream and writer.
    static std::string Written(const std::function<void(orlend::IXMLOutput&)>& write)
    {
        std::ostringstream stream;
        std::unique_ptr<orlend::IXMLOutput> output(
            orlend::CreateXMLOutputForStream(stream, u"records", kRecords, u"r"));
        write(*output);
        return output->GetDocumentText().ToUtf8();
    }
    static std::unique_ptr<orlend::IXMLInput> Reader(const std::string& text)
    {
        std::unique_ptr<orlend::IXMLInput> input(orlend::CreateXMLInputFromText(text.c_str()));
        EXPECT_TRUE(input->EnterElement(kRecords + u":records"));
        return input;
    }
};

TEST_F(XmlObjectsTest, ObjectWritesAsItsRegisteredElementAndReadsBack)
{
    TestRecord record(5, u"five");
    std::string text = Written(
        [&](orlend::IXMLOutput& output)
        {
            EXPECT_TRUE(output.WriteObject(&record));
            EXPECT_TRUE(output.WriteObjectAs(&record, kRecords + u":named"));
            EXPECT_TRUE(output.WriteObject(nullptr));
            EXPECT_FALSE(output.WriteObjectAs(nullptr, u""));
        });
    // The declaration for the object's namespace lands on its parent.
    EXPECT_NE(text.find("xmlns:n0=\"http://test.example/schemas/record\"><n0:record "
                        "number=\"5\"><n0:label>five</n0:label></n0:record>"),
              std::string::npos)
        << text;

    auto input = Reader(text);
    orlend::IXMLSerializableObject* any = nullptr;
    ASSERT_TRUE(input->ReadAnyObject(&any));
    // Ownership is taken before the cast and its assertion, so an early return from ASSERT_NE does
    // not leak the object.
    std::unique_ptr<orlend::IXMLSerializableObject> owned(any);
    auto* read = dynamic_cast<TestRecord*>(any);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->number, 5);
    EXPECT_EQ(read->label, u"five");

    TestRecord byName;
    EXPECT_TRUE(input->ReadObjectAs(&byName, kRecords + u":named"));
    EXPECT_EQ(byName.number, 5);

    orlend::IXMLSerializableObject* made = nullptr;
    EXPECT_TRUE(input->ReadObject(&made, &TestRecord::Registration()));
    std::unique_ptr<orlend::IXMLSerializableObject> ownedMade(made);
    EXPECT_NE(dynamic_cast<TestRecord*>(made), nullptr);
}

TEST_F(XmlObjectsTest, WriteResultAndContextDecideWhatIsWritten)
{
    TestRecord failing(1, u"x");
    failing.writeResult = false;
    // The number 2 belongs to this record alone, so finding number="2" in the text would show that
    // it was written in its normal form despite the inline context.
    TestRecord inlined(2, u"inline text");
    std::string text = Written(
        [&](orlend::IXMLOutput& output)
        {
            EXPECT_FALSE(output.WriteObject(&failing));
            // WriteObjectAs does not look at the object's own result.
            EXPECT_TRUE(output.WriteObjectAs(&failing, u""));
            output.SetContext(u"inline");
            EXPECT_TRUE(output.WriteObject(&inlined));
        });
    EXPECT_NE(text.find("<n0:inlined>inline text</n0:inlined>"), std::string::npos) << text;
    EXPECT_EQ(text.find("number=\"2\""), std::string::npos) << text;
}

TEST_F(XmlObjectsTest, UnregisteredElementIsSkippedAndTheReaderStaysPut)
{
    auto input = Reader("<r:records xmlns:r='http://test.example/records'>"
                        "<r:unknown/><r:after>1</r:after></r:records>");
    orlend::IXMLSerializableObject* object = nullptr;
    EXPECT_FALSE(input->ReadAnyObject(&object));
    EXPECT_EQ(object, nullptr);
    int after = 0;
    // The reader is still inside the root after the failed call, and finds r:after although
    // r:unknown stands before it.
    EXPECT_TRUE(input->ReadElement(kRecords + u":after", &after));
    EXPECT_EQ(after, 1);

    auto empty = Reader("<r:records xmlns:r='http://test.example/records'/>");
    EXPECT_FALSE(empty->ReadAnyObject(&object));
}

TEST_F(XmlObjectsTest, ElementInAnyPrefixFindsItsClass)
{
    // The namespace is bound here as the default one, with no prefix, so the class can only be
    // found by URI and local name. The label inherits the same namespace.
    auto input = Reader("<r:records xmlns:r='http://test.example/records'>"
                        "<record xmlns='http://test.example/schemas/record' number='8'>"
                        "<label>eight</label></record></r:records>");
    orlend::IXMLSerializableObject* object = nullptr;
    ASSERT_TRUE(input->ReadAnyObject(&object));
    std::unique_ptr<orlend::IXMLSerializableObject> owned(object);
    EXPECT_EQ(dynamic_cast<TestRecord*>(object)->label, u"eight");
}

TEST_F(XmlObjectsTest, ReadReplacementTakesThePlaceOfTheNewInstance)
{
    auto input = Reader("<r:records xmlns:r='http://test.example/records' "
                        "xmlns:x='http://test.example/schemas/record'>"
                        "<x:record replace='1' number='3'/></r:records>");
    orlend::IXMLSerializableObject* object = nullptr;
    ASSERT_TRUE(input->ReadAnyObject(&object));
    std::unique_ptr<orlend::IXMLSerializableObject> owned(object);
    // The document says number='3', so -1 can only come from the replacement object and not from
    // the instance that was filled from the element.
    EXPECT_EQ(dynamic_cast<TestRecord*>(object)->number, -1);
}

} // namespace
} // namespace xml_tests
