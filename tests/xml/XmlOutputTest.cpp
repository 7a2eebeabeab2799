/*
 * Checks the text the XML writer produces, the namespace prefixes it chooses, and what Save does
 * to the disk when it succeeds or fails. WriteCookieJar and WriteNamespaced make fixed sequences
 * of calls, whose saved files are compared with golden files and, for the namespaced one, with the
 * names an outside parser reports. The stream tests use StreamWriter and compare compact text
 * without needing a save. The save failure tests share a fixture that supplies a temporary folder,
 * a writer holding a long text and a check of the error log.
 */
#include "tests/xml/XmlTestSupport.h"
#include "xml/IXMLOutput.h"
#include "xml/XMLNames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace xml_tests
{
namespace
{

using orlend::IXMLOutput;

const orlend_ustring kDoc = u"http://test.example/doc";
const orlend_ustring kNote = u"http://test.example/note";
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>";

orlend_ustring In(const orlend_ustring& uri, const char16_t* local)
{
    return uri + u":" + local;
}

// A stream writer with the given root; the compact text is compared.
struct StreamWriter
{
    StreamWriter(const orlend_ustring& root, const orlend_ustring& uri,
                 const orlend_ustring& prefix)
        : output(orlend::CreateXMLOutputForStream(stream, root, uri, prefix))
    {
    }
    // Can be called while elements are still open: the text comes back with their end tags in
    // place, and Save can still follow.
    std::string Text() const { return output->GetDocumentText().ToUtf8(); }

    // Must stay declared before output: members are built in this order, so the stream exists when
    // the writer receives it and is destroyed after the writer.
    std::ostringstream stream;
    std::unique_ptr<IXMLOutput> output;
};

std::string Compact(const std::string& body)
{
    return kDeclaration + body;
}

void WriteCookieJar(IXMLOutput& output)
{
    output.BeginElement(u"cookie");
    output.WriteAttribute(u"name", u"session");
    output.WriteElement(u"value", 42);
    // An element written with empty text gets a start and an end tag, while flag below, begun and
    // ended with nothing inside, takes the short form <flag />.
    output.WriteElement(u"empty", u"");
    output.BeginElement(u"flag");
    output.EndElement(u"flag");
    output.EndElement(u"cookie");
}

void WriteNamespaced(IXMLOutput& output)
{
    output.WriteAttribute(In(kDoc, u"version"), 3);
    output.WriteAttribute(orlend_ustring(orlend::kXmlNamespaceUri) + u":lang", u"en");
    output.BeginElement(In(kDoc, u"section"));
    output.WriteElement(In(kNote, u"note"), u"a<b & \"c\" &#x41; \u00e9");
    // The note is already complete, so this attribute goes to section, the innermost element still
    // open. Attributes can be added to an element after its children.
    output.WriteAttribute(In(kNote, u"kind"), u"x");
    output.WriteElement(u"plain", 1.5);
    output.BeginElement(In(kDoc, u"mixed"), u"one");
    output.BeginElement(In(kDoc, u"inner"));
    output.EndElement(In(kDoc, u"inner"));
    // Puts text after a child element, so that mixed has text on both sides of inner.
    output.WriteText(u"two");
    output.EndElement(In(kDoc, u"mixed"));
    output.EndElement(In(kDoc, u"section"));
}

TEST(XmlOutputFileTest, CookieJarMatchesItsGoldenFile)
{
    TempFolder folder;
    std::unique_ptr<IXMLOutput> output(orlend::CreateXMLOutputForFile(
        orlend_ustring(folder.File("jar.xml")), u"CookieJar", u"", u""));
    WriteCookieJar(*output);
    ASSERT_TRUE(output->Save());
    EXPECT_EQ(ReadFile(folder.File("jar.xml")),
              ReadFile(xml_tests::SourceFile("golden/cookie_jar.xml")));
    // Nothing but the document is left in the folder.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"jar.xml"});
}

TEST(XmlOutputFileTest, DocumentWithTheLongestNameSaves)
{
    TempFolder folder;
    // 251 letters and ".xml" make 255 characters, the usual limit for one file name on Linux. A
    // save that built a temporary name by adding to this one would exceed it. The first round
    // creates the file and the second replaces it.
    const std::string name = std::string(251, 'd') + ".xml";
    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<IXMLOutput> output(orlend::CreateXMLOutputForFile(
            orlend_ustring(folder.File(name)), u"CookieJar", u"", u""));
        WriteCookieJar(*output);
        ASSERT_TRUE(output->Save()) << round;
    }
    EXPECT_EQ(ReadFile(folder.File(name)),
              ReadFile(xml_tests::SourceFile("golden/cookie_jar.xml")));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{name});
}

TEST(XmlOutputFileTest, NamespacedDocumentMatchesItsGoldenFile)
{
    TempFolder folder;
    std::unique_ptr<IXMLOutput> output(
        orlend::CreateXMLOutputForFile(orlend_ustring(folder.File("doc.xml")), u"doc", kDoc, u"t"));
    WriteNamespaced(*output);
    ASSERT_TRUE(output->Save());
    EXPECT_EQ(ReadFile(folder.File("doc.xml")),
              ReadFile(xml_tests::SourceFile("golden/namespaced.xml")));
}

// Every written document must be well-formed with the names the caller meant, as a
// namespace-aware parser outside this program sees them.
TEST(XmlOutputFileTest, WrittenDocumentsAreValidWithTheIntendedExpandedNames)
{
    TempFolder folder;
    {
        std::unique_ptr<IXMLOutput> output(orlend::CreateXMLOutputForFile(
            orlend_ustring(folder.File("doc.xml")), u"doc", kDoc, u"t"));
        WriteNamespaced(*output);
        ASSERT_TRUE(output->Save());
    }
    // An empty message means that the outside parser had nothing to report. In the list below, E
    // marks an element and A an attribute with its value, both as {URI}local, with attributes
    // following their element.
    EXPECT_EQ(xml_tests::XmllintMessages(folder.File("doc.xml")), "");
    EXPECT_EQ(xml_tests::ExpandedNames(folder.File("doc.xml")),
              "E {http://test.example/doc}doc\n"
              "A {http://test.example/doc}version=3\n"
              "A {http://www.w3.org/XML/1998/namespace}lang=en\n"
              "E {http://test.example/doc}section\n"
              "A {http://test.example/note}kind=x\n"
              "E {http://test.example/note}note\n"
              // A plain name stands in the default namespace in force.
              "E {http://test.example/doc}plain\n"
              "E {http://test.example/doc}mixed\n"
              "E {http://test.example/doc}inner\n");

    {
        // Attributes of a URI that is only the default namespace get a prefix of their own;
        // a prefix bound again further in does not capture names of its outer URI.
        std::unique_ptr<IXMLOutput> output(orlend::CreateXMLOutputForFile(
            orlend_ustring(folder.File("default.xml")), u"root", kDoc, u""));
        output->WriteAttribute(In(kDoc, u"size"), 2);
        output->BeginElement(In(kDoc, u"child"));
        output->BeginElement(u"box");
        // The size attribute on the root needed a generated prefix, and these count from n0.
        // Binding n0 to kNote here hides that prefix, so the kDoc leaf must be written in another
        // way to keep its namespace.
        output->DeclareNamespace(kNote, u"n0");
        output->WriteElement(In(kDoc, u"leaf"), 1);
        output->WriteElement(In(kNote, u"leaf"), 2);
        // An empty name closes the innermost open element, here box and then child. The root is
        // left open for Save.
        output->EndElement(u"");
        output->EndElement(u"");
        ASSERT_TRUE(output->Save());
    }
    EXPECT_EQ(xml_tests::XmllintMessages(folder.File("default.xml")), "");
    EXPECT_EQ(xml_tests::ExpandedNames(folder.File("default.xml")),
              "E {http://test.example/doc}root\n"
              "A {http://test.example/doc}size=2\n"
              "E {http://test.example/doc}child\n"
              "E {http://test.example/doc}box\n"
              "E {http://test.example/doc}leaf\n"
              "E {http://test.example/note}leaf\n");
}

TEST(XmlOutputStreamTest, PrefixedRootDeclaresDefaultThenPrefixAndUsesThePrefix)
{
    const orlend_ustring properties = u"http://test.example/documentproperties";
    StreamWriter writer(u"documentProperties", properties, u"dp");
    writer.output->WriteElement(In(properties, u"title"), u"T");
    EXPECT_EQ(writer.Text(),
              Compact("<dp:documentProperties xmlns=\"http://test.example/documentproperties\" "
                      "xmlns:dp=\"http://test.example/documentproperties\">"
                      "<dp:title>T</dp:title></dp:documentProperties>"));
    // Saving to a stream delivers the same compact text that GetDocumentText returns.
    ASSERT_TRUE(writer.output->Save());
    EXPECT_EQ(writer.stream.str(), writer.Text());
}

TEST(XmlOutputStreamTest, UndeclaredUrisGetCountedPrefixesPerWriter)
{
    StreamWriter first(u"root", u"", u"");
    // A missing declaration is placed on the open parent of the element that needs it: root gets
    // n0 for a, and a gets n1 for b. By the time c is written, kDoc is already in scope, so n0 is
    // used again.
    first.output->BeginElement(In(kDoc, u"a"));
    first.output->WriteElement(In(kNote, u"b"), u"");
    first.output->WriteElement(In(kDoc, u"c"), u"");
    EXPECT_EQ(first.Text(),
              Compact("<root xmlns:n0=\"http://test.example/doc\"><n0:a "
                      "xmlns:n1=\"http://test.example/note\"><n1:b></n1:b><n0:c></n0:c></n0:a>"
                      "</root>"));

    // Counting starts again at n0, so the prefixes in one document do not depend on writers
    // created earlier.
    StreamWriter second(u"root", u"", u"");
    second.output->WriteElement(In(kNote, u"b"), u"");
    EXPECT_EQ(second.Text(),
              Compact("<root xmlns:n0=\"http://test.example/note\"><n0:b></n0:b></root>"));
}

TEST(XmlOutputStreamTest, PrefixedNameIsTakenAsAUri)
{
    StreamWriter writer(u"root", u"", u"");
    // The part before the colon is a namespace URI even when it looks like a prefix, so "dp" ends
    // up as the value of xmlns:n0. To choose a prefix, a caller declares it with DeclareNamespace.
    writer.output->WriteElement(u"dp:title", u"x");
    EXPECT_EQ(writer.Text(), Compact("<root xmlns:n0=\"dp\"><n0:title>x</n0:title></root>"));
}

TEST(XmlOutputStreamTest, GeneratedPrefixNeverTakesOverACallersPrefix)
{
    StreamWriter writer(u"root", u"", u"");
    writer.output->DeclareNamespace(u"urn:mine", u"n0");
    // The caller has bound n0 on the root, so the generated prefix moves on to n1. In the next
    // call "urn:mine:b" splits into the URI "urn:mine" and the local name b, which finds the
    // caller's n0.
    writer.output->WriteElement(In(kDoc, u"a"), u"");
    writer.output->WriteElement(u"urn:mine:b", u"");
    EXPECT_EQ(writer.Text(),
              Compact("<root xmlns:n0=\"urn:mine\" xmlns:n1=\"http://test.example/doc\">"
                      "<n1:a></n1:a><n0:b></n0:b></root>"));
}

TEST(XmlOutputStreamTest, EmptyFormsAttributesAndClosing)
{
    StreamWriter writer(u"root", u"", u"");
    IXMLOutput& output = *writer.output;
    output.BeginElement(u"begun", u"");
    // The name passed to EndElement is not compared with the open element, so begun is closed all
    // the same.
    output.EndElement(u"some other name");
    output.WriteElement(u"leaf", u"");
    output.WriteAttribute(u"first", 1);
    output.WriteAttribute(u"second", 2);
    // Writing an attribute again replaces its value but keeps its place, which gives first="again"
    // before second="2".
    output.WriteAttribute(u"first", u"again");
    output.WriteReferenceAttribute(u"ref", 7);
    output.WriteByteList(u"bytes", {12, 0, 255});
    output.WriteByteList(u"none", {});
    output.WriteElement(u"quote", u"say \"hi\"");
    output.BeginElement(u"values");
    // A char is written as an unsigned number, so -1 becomes 255 whether or not plain char is
    // signed. With the comma and true as 1, the text is "255,1", to which the null string adds
    // nothing.
    output.WriteValue(char(-1));
    output.WriteValue(u",");
    output.WriteValue(true);
    output.WriteValue(static_cast<const char*>(nullptr));
    EXPECT_EQ(writer.Text(), Compact("<root first=\"again\" second=\"2\" ref=\"id7\"><begun />"
                                     "<leaf></leaf><bytes>12,0,255</bytes><none></none>"
                                     "<quote>say &quot;hi&quot;</quote>"
                                     "<values>255,1</values></root>"));
}

TEST(XmlOutputStreamTest, NothingIsWrittenOnceTheRootIsClosed)
{
    StreamWriter writer(u"root", u"", u"");
    IXMLOutput& output = *writer.output;
    EXPECT_TRUE(output.EndElement(u"root"));
    EXPECT_FALSE(output.BeginElement(u"late"));
    EXPECT_FALSE(output.WriteText(u"late"));
    EXPECT_FALSE(output.WriteElement(u"late", 1));
    EXPECT_FALSE(output.WriteAttribute(u"late", 1));
    EXPECT_FALSE(output.EndElement(u"root"));
    // DeclareNamespace returns the prefix as text, so an empty string is its sign of refusal where
    // the other calls return false.
    EXPECT_EQ(output.DeclareNamespace(kDoc, u"p"), u"");
    EXPECT_EQ(writer.Text(), Compact("<root />"));
    EXPECT_FALSE(output.BeginElement(u"x", static_cast<const char*>(nullptr)));
}

TEST(XmlOutputStreamTest, StreamThatFailsMakesSaveFail)
{
    // On Linux this device opens normally but refuses every write for lack of space, so the
    // failure appears only when data reaches it. The long text exceeds a usual stream buffer,
    // which forces data out during the save.
    std::ofstream full("/dev/full");
    ASSERT_TRUE(full.is_open());
    std::unique_ptr<IXMLOutput> output(orlend::CreateXMLOutputForStream(full, u"root", u"", u""));
    output->WriteElement(u"text", std::u16string(100000, u'x'));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(output->Save());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Unable to write file\n");
}

class XmlOutputSaveFailureTest : public testing::Test
{
protected:
    // A writer on the path with one long text, so it outgrows a small size limit.
    static std::unique_ptr<IXMLOutput> Writer(const std::string& path)
    {
        std::unique_ptr<IXMLOutput> output(
            orlend::CreateXMLOutputForFile(orlend_ustring(path), u"root", u"", u""));
        output->WriteElement(u"text", std::u16string(20000, u'y'));
        return output;
    }
    // Besides keeping expected errors out of the test output, this ties the log to the result: one
    // exact line on failure and nothing on success.
    static bool SaveQuietly(IXMLOutput& output)
    {
        testing::internal::CaptureStderr();
        bool saved = output.Save();
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log, saved ? "" : "Error: Unable to write file\n");
        return saved;
    }

    TempFolder folder;
};

TEST_F(XmlOutputSaveFailureTest, MissingFolderFailsAndMakesNoFile)
{
    // Creating a writer on an impossible path is not an error in itself. The problem is reported
    // by Save, which does not create the missing folder.
    auto output = Writer(folder.File("missing/doc.xml"));
    EXPECT_FALSE(SaveQuietly(*output));
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(XmlOutputSaveFailureTest, FolderThatIsAFileFails)
{
    xml_tests::WriteFile(folder.File("plain"), "a file");
    auto output = Writer(folder.File("plain/doc.xml"));
    EXPECT_FALSE(SaveQuietly(*output));
    EXPECT_EQ(ReadFile(folder.File("plain")), "a file");
}

TEST_F(XmlOutputSaveFailureTest, FullDiskLeavesTheOldFileAsItWas)
{
    std::string path = folder.File("doc.xml");
    xml_tests::WriteFile(path, "old contents");
    auto output = Writer(path);
    {
        // The limit of 4096 bytes is far below the 20000 characters of text, so the save breaks
        // off partway. It ends with this block, which gives the later save its room.
        xml_tests::FileSizeLimit limit(4096);
        EXPECT_FALSE(SaveQuietly(*output));
    }
    EXPECT_EQ(ReadFile(path), "old contents");
    // A failed save must also leave no partly written file beside the old one.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"doc.xml"});
    // Once there is room the same writer saves.
    EXPECT_TRUE(SaveQuietly(*output));
    EXPECT_NE(ReadFile(path).find(std::string(20000, 'y')), std::string::npos);
}

TEST_F(XmlOutputSaveFailureTest, DestroyingAnUnsavedWriterWritesNothing)
{
    // The reset destroys the writer at once, before the folder is examined. Only Save puts the
    // document on disk, and the destructor does not do it instead.
    Writer(folder.File("doc.xml")).reset();
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(XmlOutputSaveFailureTest, ReplacedFileKeepsItsMode)
{
    std::string path = folder.File("doc.xml");
    xml_tests::WriteFile(path, "old");
    ::chmod(path.c_str(), 0640);
    auto output = Writer(path);
    ASSERT_TRUE(SaveQuietly(*output));
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask drops the file type bits and leaves the permissions. A new file under the common
    // umask 022 would have 0644, so 0640 shows that the mode was carried over from the replaced
    // file.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

} // namespace
} // namespace xml_tests
