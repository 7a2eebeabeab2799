/*
 * Exercises the XML reader on text and files, from well-formed documents to damaged and very deep
 * ones, and ends with a round trip through the writer. A test parses a document, enters an element
 * to move the cursor there, and reads relative to it: ReadElement looks at a child by name,
 * ReadAttribute and ReadText at the current element. Names are given as "uri:local", so the
 * prefixes used in a document do not matter. Reads return whether they succeeded, and many tests
 * preset the output to see that a failed read leaves it alone.
 */
#include "tests/xml/XmlTestSupport.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/XMLNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace xml_tests
{
namespace
{

using orlend::IXMLInput;

const orlend_ustring kDoc = u"http://test.example/doc";

orlend_ustring In(const orlend_ustring& uri, const char16_t* local)
{
    return uri + u":" + local;
}

// Takes ownership of the reader. Damaged text still gives a reader, with the error kept inside it,
// whereas the file function returns null. The text is passed as a C string and so ends at its
// first null byte.
std::unique_ptr<IXMLInput> Parse(const std::string& text)
{
    return std::unique_ptr<IXMLInput>(orlend::CreateXMLInputFromText(text.c_str()));
}

// Reaches the error interface by a cast from the reader. A reader without that interface would
// make the reference cast throw, and the test would fail.
bool HasError(IXMLInput& input)
{
    return dynamic_cast<orlend::IXMLError&>(input).HasError();
}

// Documents that say the same with other prefixes, read by expanded names.
struct PrefixRow
{
    const char* name;
    const char* document;
};

class XmlInputPrefixTest : public testing::TestWithParam<PrefixRow>
{
};

TEST_P(XmlInputPrefixTest, ElementsAndAttributesAreFoundByExpandedName)
{
    auto input = Parse(GetParam().document);
    ASSERT_FALSE(HasError(*input));
    ASSERT_TRUE(input->EnterElement(In(kDoc, u"doc")));
    orlend_ustring title;
    // Reads the child's text and leaves the cursor on "doc", which is why the same title can be
    // entered afterwards.
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"title"), &title));
    EXPECT_EQ(title, u"Hello");
    ASSERT_TRUE(input->EnterElement(In(kDoc, u"title")));
    int size = 0;
    // Asked for with the namespace in all rows, so the row with a bare "size" passes only if the
    // reader also accepts an attribute without a prefix.
    EXPECT_TRUE(input->ReadAttribute(In(kDoc, u"size"), &size));
    EXPECT_EQ(size, 12);
    orlend_ustring name;
    ASSERT_TRUE(input->GetElementName(&name));
    // Reported as written, letter case included.
    EXPECT_EQ(name.CompareNoCase(In(kDoc, u"title")), 0);
}

// The rows vary where and how the URI is bound. In DeclaredOnTheChild the first child lies in
// another namespace and has to be passed over; in PrefixBoundTwice the element uses q and its
// attribute p, and both lead to the same URI.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlInputPrefixTest,
    testing::Values(PrefixRow{"OtherPrefix", "<a:doc xmlns:a='http://test.example/doc'>"
                                             "<a:title a:size='12'>Hello</a:title></a:doc>"},
                    PrefixRow{"DefaultNamespace", "<doc xmlns='http://test.example/doc' "
                                                  "xmlns:s='http://test.example/doc'>"
                                                  "<title s:size='12'>Hello</title></doc>"},
                    PrefixRow{"DeclaredOnTheChild", "<doc xmlns='http://test.example/doc'>"
                                                    "<z:other xmlns:z='urn:other'/>"
                                                    "<b:title xmlns:b='http://test.example/doc' "
                                                    "b:size='12'>Hello</b:title></doc>"},
                    PrefixRow{"PrefixBoundTwice", "<p:doc xmlns:p='http://test.example/doc' "
                                                  "xmlns:q='http://test.example/doc'>"
                                                  "<q:title p:size='12'>Hello</q:title></p:doc>"},
                    PrefixRow{"WriterForm", "<n0:doc xmlns='http://test.example/doc' "
                                            "xmlns:n0='http://test.example/doc'>"
                                            "<n0:title n0:size='12'>Hello</n0:title></n0:doc>"},
                    // The Part's older writer wrote the attributes of a default namespace bare.
                    PrefixRow{"BareAttributeOfOlderWriter", "<doc xmlns='http://test.example/doc'>"
                                                            "<title size='12'>Hello</title></doc>"},
                    PrefixRow{"LetterCaseOfElements", "<DOC xmlns='http://test.example/doc'>"
                                                      "<Title xmlns:k='http://test.example/doc' "
                                                      "k:size='12'>Hello</Title></DOC>"}),
    RowName());

// The inner declaration holds only for the element that carries it. The second title sees p bound
// to the outer URI again and is the one to be found.
TEST(XmlInputNamespaceTest, ReboundPrefixDoesNotNameTheOuterUri)
{
    auto input = Parse("<p:doc xmlns:p='http://test.example/doc'>"
                       "<p:title xmlns:p='urn:other'>wrong</p:title>"
                       "<p:title>right</p:title></p:doc>");
    ASSERT_TRUE(input->EnterElement(In(kDoc, u"doc")));
    orlend_ustring text;
    // The first child's written name is the same, but it lies in another namespace.
    ASSERT_TRUE(input->ReadElement(In(kDoc, u"title"), &text));
    EXPECT_EQ(text, u"right");
}

TEST(XmlInputNamespaceTest, ConversionsMapOlderUris)
{
    auto input = Parse("<o:doc xmlns:o='http://old.example/doc'><o:title>T</o:title></o:doc>");
    // Added before the first lookup, because the elements below are entered by the new URI while
    // the document declares the old one.
    input->AddNamespaceConversions({{u"http://old.example/doc", kDoc}});
    // An old URI already present keeps its first conversion.
    input->AddNamespaceConversions({{u"http://old.example/doc", u"urn:ignored"}});
    ASSERT_TRUE(input->EnterElement(In(kDoc, u"doc")));
    ASSERT_TRUE(input->EnterElement(In(kDoc, u"title")));
    orlend_ustring name;
    ASSERT_TRUE(input->GetElementName(&name));
    EXPECT_EQ(name, In(kDoc, u"title"));
    // With false the name comes back as written, prefix included and without any conversion.
    ASSERT_TRUE(input->GetElementName(&name, false));
    EXPECT_EQ(name, u"o:title");
}

TEST(XmlInputNamespaceTest, XmlNamespaceIsKnownByExactPrefixAndUriOnly)
{
    auto input = Parse("<doc xml:lang='en' xmlnsfoo='urn:not-a-declaration'/>");
    ASSERT_TRUE(input->EnterElement(u"doc"));
    const orlend_ustring xmlUri(orlend::kXmlNamespaceUri);
    orlend_ustring lang;
    // The prefix "xml" is bound by the XML standard, so it resolves without a declaration in the
    // document.
    EXPECT_TRUE(input->ReadAttribute(xmlUri + u":lang", &lang));
    EXPECT_EQ(lang, u"en");
    EXPECT_EQ(input->LookupNamespace(u"xml"), xmlUri);
    // An unknown prefix is returned unchanged. "xmlfoo" merely begins like "xml", so a comparison
    // by leading characters would wrongly give the XML URI.
    EXPECT_EQ(input->LookupNamespace(u"xmlfoo"), u"xmlfoo");
    EXPECT_EQ(input->LookupPrefix(xmlUri), u"xml");
    // The same rule the other way round: a longer URI that begins with the XML one is not matched
    // and comes back as given.
    EXPECT_EQ(input->LookupPrefix(xmlUri + u"/more"), xmlUri + u"/more");
    // "xmlnsfoo" is an ordinary attribute, not a default namespace.
    EXPECT_EQ(input->ToExpandedName(u"name"), u"name");
}

TEST(XmlInputNamespaceTest, ElementNamesIgnoreCaseAttributeNamesDoNot)
{
    auto input = Parse("<root><title Size='3'/></root>");
    ASSERT_TRUE(input->EnterElement(u"ROOT"));
    ASSERT_TRUE(input->EnterElement(u"Title"));
    int size = 0;
    // The lower-case name misses "Size", although the element names just above were matched
    // without regard to case.
    EXPECT_FALSE(input->ReadAttribute(u"size", &size));
    EXPECT_TRUE(input->ReadAttribute(u"Size", &size));
    EXPECT_EQ(size, 3);
}

// Typed reads of element text.
struct IntTextRow
{
    const char* name;
    const char* text;
    bool reads;
    int expected;
};

class XmlInputValueTest : public testing::TestWithParam<IntTextRow>
{
};

// Reads the same text by two routes, as a child of the root and as the current element's own
// value. Both must agree on success and on the number.
TEST_P(XmlInputValueTest, ElementTextReadsAsInt)
{
    auto input = Parse(std::string("<root><v>") + GetParam().text + "</v></root>");
    ASSERT_TRUE(input->EnterElement(u"root"));
    // No row expects -99, so finding it afterwards shows that a refused read did not touch the
    // output.
    int value = -99;
    EXPECT_EQ(input->ReadElement(u"v", &value), GetParam().reads);
    EXPECT_EQ(value, GetParam().reads ? GetParam().expected : -99);
    ASSERT_TRUE(input->EnterElement(u"v"));
    value = -99;
    EXPECT_EQ(input->ReadValue(&value), GetParam().reads);
    EXPECT_EQ(value, GetParam().reads ? GetParam().expected : -99);
}

// Leading spaces are skipped and reading stops at the first character that is no digit, so "4x"
// gives 4, while "x" has no digit at all and fails. 3000000000 is above the int maximum of
// 2147483647 and is refused. "&#52;" is the digit 4, so "&#52;2" gives 42.
INSTANTIATE_TEST_SUITE_P(Texts, XmlInputValueTest,
                         testing::Values(IntTextRow{"SpacesKept", "  42 ", true, 42},
                                         IntTextRow{"TrailingLetter", "4x", true, 4},
                                         IntTextRow{"Empty", "", false, 0},
                                         IntTextRow{"Letter", "x", false, 0},
                                         IntTextRow{"Overflow", "3000000000", false, 0},
                                         IntTextRow{"Entity", "&#52;2", true, 42}),
                         RowName());

TEST(XmlInputValueTest, OutOfRangeByteIsRefusedNotWrapped)
{
    auto input = Parse("<root n='300' m='200'/>");
    ASSERT_TRUE(input->EnterFirstElement());
    // 300 cut to eight bits would be 44, so the 7 still being there shows that nothing was stored.
    // 200 is above 127 and checks that the full unsigned range is accepted.
    unsigned char byte = 7;
    EXPECT_FALSE(input->ReadAttribute(u"n", &byte));
    EXPECT_EQ(byte, 7);
    EXPECT_TRUE(input->ReadAttribute(u"m", &byte));
    EXPECT_EQ(byte, 200);
}

TEST(XmlInputTextTest, EntitiesAreDecodedOnce)
{
    // "&amp;lt;" must become the four characters "&lt;" and stay so; a second pass would turn them
    // into "<". The attribute makes the same check with "&amp;gt;".
    auto input = Parse("<root a='x &amp;gt; y'>a &amp;lt; b &lt; c &#x41;</root>");
    ASSERT_TRUE(input->EnterElement(u"root"));
    orlend_ustring text;
    ASSERT_TRUE(input->ReadText(&text));
    EXPECT_EQ(text, u"a &lt; b < c A");
    ASSERT_TRUE(input->ReadAttribute(u"a", &text));
    EXPECT_EQ(text, u"x &gt; y");
}

TEST(XmlInputTextTest, WhiteSpaceAndLineBreaksAreKept)
{
    // An XML parser turns the pair \r\n into a single \n, so that is the one difference from the
    // source text. The other spaces, leading and trailing ones included, must come through.
    auto input = Parse("<root><t>  two  spaces\r\nand a line </t><e/></root>");
    ASSERT_TRUE(input->EnterElement(u"root"));
    orlend_ustring text = u"unchanged";
    ASSERT_TRUE(input->ReadElement(u"t", &text));
    EXPECT_EQ(text, u"  two  spaces\nand a line ");
    // An empty element is a successful read of an empty text, and so differs from a missing one,
    // which fails.
    ASSERT_TRUE(input->ReadElement(u"e", &text));
    EXPECT_EQ(text, u"");
    EXPECT_FALSE(input->ReadElement(u"missing", &text));
    EXPECT_EQ(text, u"");
}

TEST(XmlInputTextTest, DateTimeTextsAreCheckedByLength)
{
    // The accepted texts have 10, 19 and 20 characters. The last one, without seconds, has 16 and
    // is refused.
    auto input = Parse("<root><a>2012-01-31</a><b>2012-01-31T10:00:00</b>"
                       "<c>2012-01-31T10:00:00Z</c><d>2012-01-31T10:00</d></root>");
    ASSERT_TRUE(input->EnterElement(u"root"));
    orlend_ustring text = u"unchanged";
    EXPECT_TRUE(input->ReadDateTimeElement(u"a", &text));
    EXPECT_TRUE(input->ReadDateTimeElement(u"b", &text));
    EXPECT_TRUE(input->ReadDateTimeElement(u"c", &text));
    EXPECT_EQ(text, u"2012-01-31T10:00:00Z");
    // The refused read keeps the text of the read before it.
    EXPECT_FALSE(input->ReadDateTimeElement(u"d", &text));
    EXPECT_EQ(text, u"2012-01-31T10:00:00Z");
}

// "expected" lists only what the read should add; the test itself puts the byte that was there
// before in front.
struct ByteListRow
{
    const char* name;
    const char* document;
    bool reads;
    std::vector<unsigned char> expected;
};

class XmlInputByteListTest : public testing::TestWithParam<ByteListRow>
{
};

TEST_P(XmlInputByteListTest, AppendsTheBytes)
{
    auto input = Parse(GetParam().document);
    ASSERT_TRUE(input->EnterElement(u"root"));
    // Starts with one byte so that clearing the vector, instead of appending to it, would be
    // noticed.
    std::vector<unsigned char> bytes{9};
    EXPECT_EQ(input->ReadByteList(u"b", &bytes), GetParam().reads);
    std::vector<unsigned char> expected{9};
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    EXPECT_EQ(bytes, expected);
}

// A bad piece ends the read but does not take back earlier ones: "1,256" fails with 1 already
// added. An empty piece between commas counts as 0, yet a comma at the end adds nothing. A missing
// child is a success that adds no bytes.
INSTANTIATE_TEST_SUITE_P(
    Lists, XmlInputByteListTest,
    testing::Values(ByteListRow{"Plain", "<root><b>1,2,255</b></root>", true, {1, 2, 255}},
                    ByteListRow{"PieceTooLong", "<root><b>1,12345</b></root>", false, {1}},
                    ByteListRow{"AboveAByte", "<root><b>1,256</b></root>", false, {1}},
                    ByteListRow{"Negative", "<root><b>1,-1</b></root>", false, {1}},
                    ByteListRow{"EmptyPieceIsZero", "<root><b>1,,2</b></root>", true, {1, 0, 2}},
                    ByteListRow{"TrailingComma", "<root><b>1,2,</b></root>", true, {1, 2}},
                    ByteListRow{"MissingChild", "<root/>", true, {}}),
    RowName());

TEST(XmlInputAttributeTest, ReferenceAttributes)
{
    // The form is "id" followed by a number. b lacks the letters, c lacks the number, and
    // 99999999999 in d is above the uint32_t maximum of 4294967295.
    auto input = Parse("<root a='id12' b='12' c='id' d='id99999999999'/>");
    ASSERT_TRUE(input->EnterElement(u"root"));
    uint32_t reference = 5;
    EXPECT_TRUE(input->ReadReferenceAttribute(u"a", &reference));
    EXPECT_EQ(reference, 12u);
    EXPECT_FALSE(input->ReadReferenceAttribute(u"b", &reference));
    EXPECT_FALSE(input->ReadReferenceAttribute(u"c", &reference));
    EXPECT_FALSE(input->ReadReferenceAttribute(u"d", &reference));
    EXPECT_FALSE(input->ReadReferenceAttribute(u"missing", &reference));
    // Still the value from a, after four refused reads.
    EXPECT_EQ(reference, 12u);
}

TEST(XmlInputCursorTest, WalksSiblingsAndStaysOnTheLastOne)
{
    auto input = Parse("<root><a/><!-- note --><b/><a/></root>");
    ASSERT_TRUE(input->EnterElement(u"root"));
    ASSERT_TRUE(input->EnterFirstElement());
    // Goes from the first a past the comment and b to the second a.
    ASSERT_TRUE(input->EnterNextElement(u"a"));
    // There is no further sibling, so the move fails and the cursor stays on the second a, as the
    // name read below confirms.
    EXPECT_FALSE(input->EnterNextElement());
    EXPECT_FALSE(input->EnterNextElement(u"a"));
    orlend_ustring name;
    ASSERT_TRUE(input->GetElementName(&name));
    EXPECT_EQ(name, u"a");
    input->LeaveElement(u"a");
    ASSERT_TRUE(input->GetElementName(&name));
    EXPECT_EQ(name, u"root");
    input->LeaveElement(u"root");
    // One call more than there are open elements. The cursor is then outside the root, where name
    // and text reads fail, but the root can be entered again.
    input->LeaveElement(u"root");
    EXPECT_FALSE(input->GetElementName(&name));
    EXPECT_FALSE(input->ReadText(&name));
    EXPECT_TRUE(input->EnterElement(u"root"));
}

TEST(XmlInputErrorTest, ErrorGivesRowAndColumnFromOne)
{
    // The </a> in the third row arrives while b is still open, so the error belongs to that row.
    // The column is checked only to count from 1.
    auto input = Parse("<root>\n  <a>\n  <b></a>\n</root>");
    auto& error = dynamic_cast<orlend::IXMLError&>(*input);
    ASSERT_TRUE(error.HasError());
    orlend_ustring message;
    int row = 0;
    int column = 0;
    error.GetError(&message, &row, &column);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(row, 3);
    EXPECT_GE(column, 1);
    // Without all three outputs nothing is written.
    int untouched = -1;
    // The message pointer is null, so the row must not be written even though its own pointer is
    // valid.
    error.GetError(nullptr, &untouched, &column);
    EXPECT_EQ(untouched, -1);
}

// Builds "depth" elements inside one another. The attribute value contains "/>", so a depth count
// that ignores quotes would take each tag for an empty element and find no nesting.
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
    {
        text += "<e a='/>'>";
    }
    for (int i = 0; i < depth; ++i)
    {
        text += "</e>";
    }
    return text;
}

TEST(XmlInputHostileTest, NestingDeeperThanTheLimitIsRefusedBeforeParsing)
{
    // The limit itself is still allowed and one level more is refused, which fixes the boundary
    // from both sides.
    auto allowed = Parse(Nested(orlend::kMaxXmlNestingDepth));
    EXPECT_FALSE(HasError(*allowed));

    auto refused = Parse(Nested(orlend::kMaxXmlNestingDepth + 1));
    ASSERT_TRUE(HasError(*refused));
    // A refused document offers no root element to enter.
    EXPECT_FALSE(refused->EnterFirstElement());

    // Deep enough to exhaust the stack of a recursive parser.
    auto hostile = Parse(Nested(100000));
    EXPECT_TRUE(HasError(*hostile));

    // Empty elements, comments and CDATA do not nest.
    std::string flat = "<root>";
    for (int i = 0; i < 10000; ++i)
    {
        // The tags inside the comment and the CDATA section have no closing tag, so counting them
        // would raise the depth by two in each round.
        flat += "<e/><!-- <a> --><![CDATA[<b>]]>";
    }
    EXPECT_FALSE(HasError(*Parse(flat + "</root>")));
}

TEST(XmlInputHostileTest, FileThatIsTooDeepOrDamagedGivesNoReader)
{
    // Unlike the text function, the file function returns null for a document with an error. A
    // missing file and a path that is a folder give the same result.
    xml_tests::TempFolder folder;
    xml_tests::WriteFile(folder.File("deep.xml"), Nested(100000));
    xml_tests::WriteFile(folder.File("cut.xml"), "<root><a>");
    xml_tests::WriteFile(folder.File("good.xml"), "<root/>");
    EXPECT_EQ(orlend::CreateXMLInputFromFile(orlend_ustring(folder.File("deep.xml"))), nullptr);
    EXPECT_EQ(orlend::CreateXMLInputFromFile(orlend_ustring(folder.File("cut.xml"))), nullptr);
    EXPECT_EQ(orlend::CreateXMLInputFromFile(orlend_ustring(folder.File("missing.xml"))), nullptr);
    EXPECT_EQ(orlend::CreateXMLInputFromFile(orlend_ustring(folder.Path())), nullptr);
    // Held in a unique_ptr because this is the call expected to return a reader, which the caller
    // has to delete.
    std::unique_ptr<IXMLInput> good(
        orlend::CreateXMLInputFromFile(orlend_ustring(folder.File("good.xml"))));
    EXPECT_NE(good, nullptr);
}

struct DamagedRow
{
    const char* name;
    std::string text;
};

class XmlInputDamagedTest : public testing::TestWithParam<DamagedRow>
{
};

// The error has to be reported in each row. The walk afterwards is there to run the reads on
// whatever the parser kept.
TEST_P(XmlInputDamagedTest, GivesAnErrorAndReadsNothing)
{
    auto input = Parse(GetParam().text);
    EXPECT_TRUE(HasError(*input));
    orlend_ustring text;
    int value = 0;
    // Reads on a damaged document fail quietly.
    if (input->EnterFirstElement())
    {
        // The results are ignored on purpose: how much of a damaged document can be entered is not
        // laid down, only that the calls return.
        input->ReadText(&text);
        input->ReadAttribute(u"a", &value);
    }
}

// In the last rows \xf0 opens a sequence of four bytes and \xe2\x82 is two bytes out of three, so
// a decoder that trusts the lead byte would read past the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlInputDamagedTest,
    testing::Values(DamagedRow{"Empty", ""}, DamagedRow{"Unclosed", "<root><a>"},
                    DamagedRow{"Mismatched", "<root></toor>"},
                    DamagedRow{"BrokenAttribute", "<root a='1></root>"},
                    DamagedRow{"UnterminatedComment", "<root><!-- </root>"},
                    DamagedRow{"Binary", std::string("<r\x01\xff\xfe", 5)},
                    DamagedRow{"OnlyText", "just text"},
                    // Multi-byte sequences cut off by the end of the text.
                    DamagedRow{"CutSequenceInName", "<?xml version='1.0' encoding='UTF-8'?><r\xf0"},
                    DamagedRow{"CutSequenceInText", "<root>\xe2\x82"}),
    RowName());

// Every cut of a good document parses or fails, and never crashes a reader walking it.
TEST(XmlInputDamagedTest, EveryPrefixOfAGoodDocumentIsHandled)
{
    const std::string good = "<?xml version='1.0'?><n:doc xmlns:n='urn:x' n:a='1'>"
                             "<n:t>text &amp; more</n:t><!-- c --><e><![CDATA[x]]></e></n:doc>";
    // Runs from the empty text up to and including the full length, so the complete document is
    // covered too.
    for (size_t length = 0; length <= good.size(); ++length)
    {
        auto input = Parse(good.substr(0, length));
        int value = 0;
        orlend_ustring text;
        if (input->EnterElement(u"urn:x:doc"))
        {
            input->ReadAttribute(u"urn:x:a", &value);
            input->ReadElement(u"urn:x:t", &text);
        }
        // Only the full length may be free of errors; even the text that lacks just the final ">"
        // has to report one.
        EXPECT_EQ(HasError(*input), length != good.size()) << good.substr(0, length);
    }
}

// What the writer writes, the reader reads back: every value type through a file.
TEST(XmlRoundTripTest, TypedValuesSurviveAFile)
{
    xml_tests::TempFolder folder;
    orlend_ustring path(folder.File("values.xml"));
    {
        // The writer lives in an inner block, so it is saved and destroyed before the same file is
        // opened for reading.
        std::unique_ptr<orlend::IXMLOutput> output(
            orlend::CreateXMLOutputForFile(path, u"values", kDoc, u"v"));
        output->WriteElement(In(kDoc, u"b"), true);
        // The cast is repeated in the comparison below, so the check holds whether plain char is
        // signed or not.
        output->WriteElement(In(kDoc, u"c"), char(-5));
        output->WriteElement(In(kDoc, u"uc"), (unsigned char)250);
        output->WriteElement(In(kDoc, u"s"), short(-300));
        output->WriteElement(In(kDoc, u"us"), (unsigned short)60000);
        output->WriteElement(In(kDoc, u"i"), -123456);
        // Above the int maximum, so it survives only if written and read as unsigned. INT64_MIN
        // and UINT64_MAX below test the ends of the 64-bit ranges in the same way.
        output->WriteElement(In(kDoc, u"ui"), 4000000000u);
        output->WriteElement(In(kDoc, u"l"), -5L);
        output->WriteElement(In(kDoc, u"ul"), 7UL);
        output->WriteElement(In(kDoc, u"ll"), INT64_MIN);
        output->WriteElement(In(kDoc, u"ull"), UINT64_MAX);
        // Neither 0.1f nor 1.0 / 3.0 has a short exact decimal form. As they are compared for
        // equality later, the writer has to put out enough digits to restore the same bits.
        output->WriteElement(In(kDoc, u"f"), 0.1f);
        output->WriteElement(In(kDoc, u"d"), 1.0 / 3.0);
        // A parser turns a raw tab or line break in an attribute into a space, so both have to be
        // written as character references to come back. The call follows child elements, yet the
        // attribute is read from the root.
        output->WriteAttribute(In(kDoc, u"text"), u"<\"'&\u00e9\t\n>");
        // "&#x41;" is meant as six literal characters. The ampersand has to be escaped, or the
        // text would come back with an "A" in it.
        output->WriteTextElement(In(kDoc, u"t"), u" spaced  &#x41; \n line ");
        ASSERT_TRUE(output->Save());
    }
    std::unique_ptr<IXMLInput> input(orlend::CreateXMLInputFromFile(path));
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(input->EnterElement(In(kDoc, u"values")));
    // The starting values differ from the ones written, so a read that reports success without
    // storing anything is caught by the comparisons.
    bool b = false;
    char c = 0;
    unsigned char uc = 0;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int ui = 0;
    long l = 0;
    unsigned long ul = 0;
    long long ll = 0;
    unsigned long long ull = 0;
    float f = 0;
    double d = 0;
    orlend_ustring text;
    orlend_ustring t;
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"b"), &b));
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"c"), &c));
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"uc"), &uc));
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"s"), &s));
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"us"), &us));
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"i"), &i));
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"ui"), &ui));
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"l"), &l));
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"ul"), &ul));
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"ll"), &ll));
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"ull"), &ull));
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"f"), &f));
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"d"), &d));
    EXPECT_TRUE(input->ReadAttribute(In(kDoc, u"text"), &text));
    EXPECT_TRUE(input->ReadElement(In(kDoc, u"t"), &t));
    EXPECT_TRUE(b);
    EXPECT_EQ(c, char(-5));
    EXPECT_EQ(uc, 250);
    EXPECT_EQ(s, -300);
    EXPECT_EQ(us, 60000);
    EXPECT_EQ(i, -123456);
    EXPECT_EQ(ui, 4000000000u);
    EXPECT_EQ(l, -5L);
    EXPECT_EQ(ul, 7UL);
    EXPECT_EQ(ll, INT64_MIN);
    EXPECT_EQ(ull, UINT64_MAX);
    EXPECT_EQ(f, 0.1f);
    EXPECT_EQ(d, 1.0 / 3.0);
    EXPECT_EQ(text, u"<\"'&\u00e9\t\n>");
    EXPECT_EQ(t, u" spaced  &#x41; \n line ");
}

} // namespace
} // namespace xml_tests
