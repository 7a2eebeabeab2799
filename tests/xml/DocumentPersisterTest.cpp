/*
 * Tests saving a document as a zip package and opening it again, with a small sample document made
 * of a note, pictures and an optional thumbnail. SavePackage and OpenPackage call the overrides of
 * SamplePersister for the content; these write and read pictures through the reference functions,
 * which reach the bitmaps through the image services the fixture registers. Services and current
 * persister are both process-wide, so the tests also check that no persister stays current.
 * Packages come from a save or from HandMade, which zips parts written by hand where a test needs
 * exact content.
 */
#include "xml/DocumentPersister.h"

#include "foundation/FolderUtils.h"
#include "foundation/OrlendNamespaceConversionMap.h"
#include "tests/support/KilledProcess.h"
#include "tests/xml/XmlTestSupport.h"
#include "xml/DocumentImageServices.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/Unzipper.h"
#include "xml/XMLClassRegistration.h"
#include "xml/Zipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The stored bitmap of the tests: its encoded bytes only.
class CDib
{
public:
    explicit CDib(std::string content = {}) : bytes(std::move(content)) {}
    virtual ~CDib() = default;
    std::string bytes;
};

namespace xml_tests
{
namespace
{

using orlend::DocumentPersister;

const orlend_ustring kSample = u"http://test.example/schemas/sample";
const orlend_ustring kProperties = u"http://schemas.tarvio.example/schemas/1.0/documentproperties";

orlend_ustring In(const orlend_ustring& uri, const char16_t* local)
{
    return uri + u":" + local;
}

// Image services over the test bitmaps; the "model" owns a list of images that equal images
// are replaced by.
class TestImageServices : public orlend::IDocumentImageServices
{
public:
    CDib* CreateImage() override { return new CDib; }
    void DeleteImage(CDib* image) override { delete image; }
    bool LoadImage(CDib* image, const orlend_ustring& path) override
    {
        // Counted before the file is looked for, so a failed load counts too.
        ++loads;
        if (!Exists(path.ToUtf8()))
        {
            return false;
        }
        image->bytes = ReadFile(path.ToUtf8());
        return !image->bytes.empty();
    }
    bool SaveImage(CDib* image, const orlend_ustring& path) override
    {
        WriteFile(path.ToUtf8(), image->bytes);
        return true;
    }
    // Equality goes by the bytes, not by the address. The image returned still belongs to the
    // model, so whoever receives it must not delete it.
    CDib* FindEqualImage(CDib* image) override
    {
        for (CDib* owned : modelImages)
        {
            if (image != nullptr && owned->bytes == image->bytes)
            {
                return owned;
            }
        }
        return nullptr;
    }

    // Calls to LoadImage, by which a test can tell that an image was loaded once or not asked for
    // at all.
    int loads = 0;
    std::vector<CDib*> modelImages;
};

// A document with a note and a list of pictures, and an optional thumbnail.
class SamplePersister : public DocumentPersister
{
public:
    // The sample is the root element, document.xml the name of the main part. The s shows up twice
    // in the tests: as the prefix of the written elements and as the first letter of the temporary
    // folder's name.
    SamplePersister()
        : DocumentPersister({u"sample", u"document.xml", u"s", kSample, kSample + u".xsd"})
    {
    }

    void WriteDocumentContent(orlend::IXMLOutput* output) override
    {
        output->WriteTextElement(In(kSample, u"note"), note);
        // The two lists run in parallel: sources needs an entry for each picture, since it is read
        // at the same index without a check.
        for (size_t i = 0; i < pictures.size(); ++i)
        {
            orlend::WriteImageReference(output, In(kSample, u"picture"), pictures[i], sources[i]);
        }
    }
    bool ReadDocumentContent(orlend::IXMLInput* input) override
    {
        // A document without a note is refused, while one without pictures is read and leaves the
        // list empty.
        if (!input->ReadElement(In(kSample, u"note"), &note))
        {
            return false;
        }
        // Emptied first, so that a second opening does not add to the pictures of the first.
        read.clear();
        if (input->EnterElement(In(kSample, u"picture")))
        {
            do
            {
                // A reference that gives no image is kept as null, so the indexes of the list
                // match the order of the picture elements.
                read.push_back(orlend::ReadImageReference(input));
            } while (input->EnterNextElement(In(kSample, u"picture")));
            // One leave for the one enter: the loop moves from sibling to sibling and goes no
            // deeper.
            input->LeaveElement(u"");
        }
        return true;
    }
    bool WriteThumbnail(const orlend_ustring& path) override
    {
        // No thumbnail is not a failure: no file is written and the save goes on.
        if (!thumbnail.empty())
        {
            WriteFile(path.ToUtf8(), thumbnail);
        }
        return true;
    }
    bool ReadThumbnail(const orlend_ustring& path) override
    {
        // An empty text stands for a package without a thumbnail.
        thumbnailRead = Exists(path.ToUtf8()) ? ReadFile(path.ToUtf8()) : "";
        return true;
    }
    bool WriteExtraParts(const orlend_ustring& folder) override
    {
        if (nested != nullptr)
        {
            // Runs a whole second save inside this one. The inner package is put into the outer
            // one's part folder, so it ends up as an entry of the outer package. The current
            // persister is noted right afterwards, while the outer save is still running.
            nestedSaved = nested->SavePackage(folder + u"/nested.pkg");
            currentAfterNested = orlend::GetCurrentDocumentPersister();
        }
        return true;
    }

    orlend_ustring note;
    // This class deletes neither these images nor the ones in read. The fixture deletes those it
    // made; loaded ones are left to the test.
    std::vector<CDib*> pictures;
    std::vector<orlend_ustring> sources;
    std::vector<CDib*> read;
    std::string thumbnail;
    std::string thumbnailRead;
    DocumentPersister* nested = nullptr;
    bool nestedSaved = false;
    DocumentPersister* currentAfterNested = nullptr;
};

// Bytes that do not deflate.
std::string Noise(size_t count)
{
    // The fixed seed gives the same bytes in each run, so the size of a package made from them
    // does not vary.
    std::mt19937 random(7);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
    {
        byte = char(random());
    }
    return bytes;
}

class DocumentPersisterTest : public testing::Test
{
protected:
    // Registered for the length of one test, since saving and opening reach the bitmaps only
    // through these services.
    DocumentPersisterTest() { orlend::SetDocumentImageServices(&services); }
    ~DocumentPersisterTest() override
    {
        // Taken back while the services member still exists, so no pointer to a destroyed object
        // stays registered for the next test.
        orlend::SetDocumentImageServices(nullptr);
        for (CDib* image : created)
        {
            delete image;
        }
    }
    // The fixture keeps ownership and deletes the image at the end, so a test must not delete what
    // it gets from here.
    CDib* Image(const std::string& bytes)
    {
        created.push_back(new CDib(bytes));
        return created.back();
    }
    // One part of a package as text.
    static std::string Part(const std::string& package, const char16_t* name)
    {
        std::ostringstream stream;
        orlend::zip::Unzipper unzipper{orlend_ustring(package)};
        // An entry that is not there marks the test as failed without stopping it; the caller goes
        // on with the text that was read.
        EXPECT_TRUE(unzipper.ExtractEntryToStream(name, stream)) << package;
        return stream.str();
    }
    // A package zipped from the files given by name and text.
    std::string HandMade(const std::vector<std::pair<std::string, std::string>>& files)
    {
        // The counter gives each package its own folder, hand1, hand2 and so on, so files of one
        // do not slip into the next.
        std::string folder = work.File("hand" + std::to_string(++handMade));
        ::mkdir(folder.c_str(), 0755);
        ::mkdir((folder + "/ref").c_str(), 0755);
        for (const auto& [name, text] : files)
        {
            // Only the folder itself and ref exist, so a name is either plain or starts with
            // "ref/".
            WriteFile(folder + "/" + name, text);
        }
        // Placed beside the folder and not inside it, where the package would become a part of
        // itself.
        std::string package = folder + ".pkg";
        orlend::zip::Zipper zipper{orlend_ustring(package), orlend_ustring(folder), false};
        EXPECT_TRUE(zipper.AddPath(orlend_ustring(folder), true));
        return package;
    }
    // The properties hold revision 4 and a created time but no modified time, which one test
    // relies on. The extra text goes in last, inside the root element; it is where the tests put
    // the generator.
    static std::string Properties(const std::string& uri, const std::string& extra = "")
    {
        return "<?xml version='1.0'?><p:documentProperties xmlns:p='" + uri +
               "'><p:title>Old</p:title><p:description/><p:creator>c</p:creator>"
               "<p:keywords/><p:lastModifiedBy/><p:revision>4</p:revision>"
               "<p:created>2012-01-31T10:00:00Z</p:created><p:thumbnail>doc_thumbnail.png"
               "</p:thumbnail>" +
               extra + "</p:documentProperties>";
    }
    // The attributes carry the prefix as well as the element. The default p is the one that
    // Properties binds to its namespace.
    static std::string Generator(const std::string& prefix = "p")
    {
        return "<" + prefix + ":generator " + prefix + ":name='hand' " + prefix +
               ":version='1.5'/>";
    }
    static std::string References()
    {
        return "<references xmlns='http://schemas.tarvio.example/schemas/1.0/references'/>";
    }
    // The default namespace also covers the elements passed in, so pictures can be written without
    // a prefix.
    static std::string Document(const std::string& pictures = "")
    {
        return "<sample xmlns='http://test.example/schemas/sample'><note>hand</note>" + pictures +
               "</sample>";
    }

    TestImageServices services;
    std::vector<CDib*> created;
    TempFolder work;
    int handMade = 0;
};

TEST_F(DocumentPersisterTest, PackageRoundTripKeepsPropertiesAndImageParts)
{
    SamplePersister saved;
    auto& properties = saved.GetDocumentProperties();
    properties.SetTitle(u"A <title> & more");
    properties.SetDescription(u"d\u00e9scription");
    properties.SetCreator(u"creator");
    properties.SetKeywords(u"k1, k2");
    properties.SetLastModifiedBy(u"me");
    properties.SetGeneratorName(u"tests");
    // 2.5 has an exact binary form, so it can be compared with == after its way through text.
    properties.SetGeneratorVersion(2.5f);
    properties.SetCreated(orlend::utils::DateTime(int64_t(1362143109)));
    saved.note = u"the note";
    CDib* bricks = Image("bricks bytes");
    CDib* stone = Image("stone bytes");
    // Three references to two images: the parts are numbered by image, so bricks gets 1 for both
    // of its references and stone gets 2, not 3.
    saved.pictures = {bricks, bricks, stone};
    saved.sources = {u"/textures/bricks.jpg", u"/textures/bricks.jpg", u"/textures/stone.png"};
    saved.thumbnail = "thumbnail bytes";
    std::string package = work.File("sample.pkg");
    ASSERT_TRUE(saved.SavePackage(orlend_ustring(package)));
    EXPECT_EQ(orlend::GetCurrentDocumentPersister(), nullptr);
    // Saving raises the number in memory from 0 to 1, but the package holds the number from
    // before, which is why the opened document shows 0 below.
    EXPECT_EQ(properties.GetRevision(), 1);

    int status = 0;
    // unzip and zipinfo read the package without the project's own zip code, so a mistake shared
    // by its writer and its reader would still show.
    RunCommand("unzip -tq " + ShellQuote(package), status);
    EXPECT_EQ(status, 0);
    std::string listing = RunCommand("zipinfo -1 " + ShellQuote(package) + " | sort", status);
    EXPECT_EQ(listing, "doc_thumbnail.png\ndocument.xml\ndocumentProperties.xml\n"
                       "ref/bricks_1.jpg\nref/stone_2.png\nreferences.xml\n");
    // The two references to bricks follow each other directly, so the text searched for spans both
    // and shows the same id and path in each.
    std::string document = Part(package, u"document.xml");
    EXPECT_NE(document.find("id=\"1\" path=\"bricks_1.jpg\" /><s:picture id=\"1\" "
                            "path=\"bricks_1.jpg\" />"),
              std::string::npos)
        << document;
    EXPECT_EQ(Part(package, u"ref/bricks_1.jpg"), "bricks bytes");
    // No temporary folder or file is left behind.
    EXPECT_EQ(work.Entries(), std::vector<std::string>{"sample.pkg"});

    SamplePersister opened;
    ASSERT_TRUE(opened.OpenPackage(orlend_ustring(package), false));
    const auto& read = opened.GetDocumentProperties();
    EXPECT_EQ(read.GetTitle(), properties.GetTitle());
    EXPECT_EQ(read.GetDescription(), properties.GetDescription());
    EXPECT_EQ(read.GetCreator(), u"creator");
    EXPECT_EQ(read.GetKeywords(), u"k1, k2");
    EXPECT_EQ(read.GetLastModifiedBy(), u"me");
    EXPECT_EQ(read.GetGeneratorName(), u"tests");
    EXPECT_EQ(read.GetGeneratorVersion(), 2.5f);
    EXPECT_EQ(read.GetRevision(), 0);
    EXPECT_EQ(read.GetCreated().GetTime(), 1362143109);
    EXPECT_EQ(read.GetModified().GetTime(), properties.GetModified().GetTime());
    EXPECT_EQ(opened.note, u"the note");
    EXPECT_EQ(opened.thumbnailRead, "thumbnail bytes");
    EXPECT_EQ(opened.GetPackagePath(), orlend_ustring(package));
    ASSERT_EQ(opened.read.size(), 3u);
    ASSERT_NE(opened.read[0], nullptr);
    // One image per part number, loaded once.
    EXPECT_EQ(opened.read[0], opened.read[1]);
    EXPECT_EQ(services.loads, 2);
    EXPECT_EQ(opened.read[0]->bytes, "bricks bytes");
    EXPECT_EQ(opened.read[2]->bytes, "stone bytes");
    // The second entry is the same pointer as the first, so deleting it too would free the image
    // twice.
    delete opened.read[0];
    delete opened.read[2];
}

TEST_F(DocumentPersisterTest, RevisionAndTimesOfSuccessiveSaves)
{
    SamplePersister persister;
    // 1300000000 seconds are 2011-03-13 07:06:40 UTC, the text searched for in the second package.
    orlend::utils::DateTime createdAt(int64_t(1300000000));
    persister.GetDocumentProperties().SetCreated(createdAt);
    std::string package = work.File("rev.pkg");
    // The current time as a lower bound: the modified time of the last save must lie between this
    // moment and the one taken in the final check.
    orlend::utils::DateTime before;
    ASSERT_TRUE(persister.SavePackage(orlend_ustring(package)));
    EXPECT_NE(Part(package, u"documentProperties.xml").find("<dp:revision>0</dp:revision>"),
              std::string::npos);
    ASSERT_TRUE(persister.SavePackage(orlend_ustring(package)));
    std::string properties = Part(package, u"documentProperties.xml");
    // The second save writes the number that the first one left in memory, so the same path now
    // says 1 where it said 0.
    EXPECT_NE(properties.find("<dp:revision>1</dp:revision>"), std::string::npos) << properties;
    EXPECT_NE(properties.find("<dp:created>2011-03-13T07:06:40Z</dp:created>"), std::string::npos)
        << properties;
    EXPECT_GE(persister.GetDocumentProperties().GetModified().GetTime(), before.GetTime());
    EXPECT_LE(persister.GetDocumentProperties().GetModified().GetTime(),
              orlend::utils::DateTime().GetTime());
}

TEST_F(DocumentPersisterTest, OlderNamespaceOpensThroughTheConversionTable)
{
    std::string package =
        HandMade({{"documentProperties.xml",
                   Properties("http://www.tarvio-viewer.example/schemas/1.0/documentproperties",
                              Generator())},
                  {"references.xml", References()},
                  {"document.xml", Document()}});
    // The same package is tried without the table first, to show that it is the table that makes
    // the older namespace readable.
    SamplePersister without;
    EXPECT_FALSE(without.OpenPackage(orlend_ustring(package), false));

    SamplePersister with;
    // The conversions belong to the one persister and have to be set before it opens the package.
    with.GetNamespaceConversions() = orlend::OrlendNamespaceConversionMap::Instance();
    ASSERT_TRUE(with.OpenPackage(orlend_ustring(package), false));
    EXPECT_EQ(with.GetDocumentProperties().GetTitle(), u"Old");
    EXPECT_EQ(with.GetDocumentProperties().GetRevision(), 4);
    // A missing modified element takes the created time.
    EXPECT_EQ(with.GetDocumentProperties().GetModified().GetTime(),
              with.GetDocumentProperties().GetCreated().GetTime());
    EXPECT_EQ(with.note, u"hand");
}

// The parts of one package that must not open, as pairs of file name and text for HandMade.
struct BrokenPackageRow
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
};

class DocumentPersisterBrokenTest : public DocumentPersisterTest,
                                    public testing::WithParamInterface<BrokenPackageRow>
{
};

TEST_P(DocumentPersisterBrokenTest, FailsToOpen)
{
    SamplePersister persister;
    EXPECT_FALSE(persister.OpenPackage(orlend_ustring(HandMade(GetParam().files)), false));
    // The persister ends with this test, so a failed opening that left it current would leave a
    // dangling pointer behind.
    EXPECT_EQ(orlend::GetCurrentDocumentPersister(), nullptr);
}

// The namespace that is read without a conversion table, unlike the older one in the test above.
const std::string kCurrentProperties =
    "http://schemas.tarvio.example/schemas/1.0/documentproperties";

// The rows break the package in different places: properties without a generator, a thumbnail path
// that climbs out of the folder, no references.xml at all, and a main part that ends inside its
// note.
INSTANTIATE_TEST_SUITE_P(
    Packages, DocumentPersisterBrokenTest,
    testing::Values(
        BrokenPackageRow{
            "NoGenerator",
            {{"documentProperties.xml",
              "<?xml version='1.0'?><p:documentProperties xmlns:p='" + kCurrentProperties +
                  "'><p:title/><p:description/><p:creator/><p:keywords/>"
                  "<p:lastModifiedBy/><p:revision>0</p:revision>"
                  "<p:thumbnail>t.png</p:thumbnail></p:documentProperties>"},
             {"references.xml", "<references xmlns='http://schemas.tarvio.example/"
                                "schemas/1.0/references'/>"},
             {"document.xml", "<sample xmlns='http://test.example/schemas/sample'>"
                              "<note/></sample>"}}},
        BrokenPackageRow{"ThumbnailOutside",
                         {{"documentProperties.xml",
                           "<p:documentProperties xmlns:p='" + kCurrentProperties +
                               "'><p:title/><p:description/><p:creator/><p:keywords/>"
                               "<p:lastModifiedBy/><p:revision>0</p:revision>"
                               "<p:thumbnail>../../secret</p:thumbnail><p:generator p:name='x' "
                               "p:version='1'/></p:documentProperties>"},
                          {"references.xml", "<references xmlns='http://schemas.tarvio.example/"
                                             "schemas/1.0/references'/>"},
                          {"document.xml", "<sample xmlns='http://test.example/schemas/sample'>"
                                           "<note/></sample>"}}},
        BrokenPackageRow{"NoReferences",
                         {{"documentProperties.xml",
                           "<p:documentProperties xmlns:p='" + kCurrentProperties +
                               "'><p:title/><p:description/><p:creator/><p:keywords/>"
                               "<p:lastModifiedBy/><p:revision>0</p:revision>"
                               "<p:thumbnail>t.png</p:thumbnail><p:generator p:name='x' "
                               "p:version='1'/></p:documentProperties>"},
                          {"document.xml", "<sample xmlns='http://test.example/schemas/sample'>"
                                           "<note/></sample>"}}},
        BrokenPackageRow{"DamagedMainPart",
                         {{"documentProperties.xml",
                           "<p:documentProperties xmlns:p='" + kCurrentProperties +
                               "'><p:title/><p:description/><p:creator/><p:keywords/>"
                               "<p:lastModifiedBy/><p:revision>0</p:revision>"
                               "<p:thumbnail>t.png</p:thumbnail><p:generator p:name='x' "
                               "p:version='1'/></p:documentProperties>"},
                          {"references.xml", "<references xmlns='http://schemas.tarvio.example/"
                                             "schemas/1.0/references'/>"},
                          {"document.xml", "<sample xmlns='http://test.example/schemas/sample'>"
                                           "<note>"}}}),
    RowName());

TEST_F(DocumentPersisterTest, ImagePathOutsideTheReferenceFolderGivesNoImage)
{
    WriteFile(work.File("outside.png"), "secret");
    std::string package =
        HandMade({{"documentProperties.xml", Properties(kCurrentProperties, Generator())},
                  {"references.xml", References()},
                  {"document.xml", Document("<picture id='1' path='../../outside.png'/>"
                                            "<picture id='2' path='/etc/passwd'/>"
                                            "<picture id='3' path='good.png'/>")},
                  {"ref/good.png", "good"}});
    SamplePersister persister;
    // A refused image path costs only that image: the document still opens, with null at the first
    // two places and the third picture loaded.
    ASSERT_TRUE(persister.OpenPackage(orlend_ustring(package), false));
    ASSERT_EQ(persister.read.size(), 3u);
    EXPECT_EQ(persister.read[0], nullptr);
    EXPECT_EQ(persister.read[1], nullptr);
    ASSERT_NE(persister.read[2], nullptr);
    EXPECT_EQ(persister.read[2]->bytes, "good");
    // LoadImage counts failed calls too, so 1 shows that the two outside paths were turned down
    // before it was asked to load them.
    EXPECT_EQ(services.loads, 1);
    delete persister.read[2];
}

TEST_F(DocumentPersisterTest, EqualImageOfTheModelIsUsedInstead)
{
    // Has the same bytes as ref/good.png below, which is all that FindEqualImage looks at.
    CDib* owned = Image("good");
    services.modelImages.push_back(owned);
    std::string package =
        HandMade({{"documentProperties.xml", Properties(kCurrentProperties, Generator())},
                  {"references.xml", References()},
                  {"document.xml", Document("<picture id='1' path='good.png'/>")},
                  {"ref/good.png", "good"}});
    SamplePersister persister;
    ASSERT_TRUE(persister.OpenPackage(orlend_ustring(package), false));
    ASSERT_EQ(persister.read.size(), 1u);
    // The answer is the model's own object and not a loaded copy. The fixture deletes it, so there
    // is no delete here.
    EXPECT_EQ(persister.read[0], owned);
}

TEST_F(DocumentPersisterTest, PackageWithAnEscapingEntryFailsToOpen)
{
    int status = 0;
    std::string package = work.File("evil.pkg");
    // Python's zipfile stores the entry name as given, with its step to the parent folder.
    // HandMade could not produce such a name, since it zips what lies inside a folder.
    RunCommand("python3 -c \"import zipfile; z = zipfile.ZipFile('" + package +
                   "', 'w'); z.writestr('../escaped.xml', 'x'); z.close()\"",
               status);
    ASSERT_EQ(status, 0);
    SamplePersister persister;
    EXPECT_FALSE(persister.OpenPackage(orlend_ustring(package), false));
    EXPECT_FALSE(Exists(work.File("escaped.xml")));
}

TEST_F(DocumentPersisterTest, KeptTemporaryFolderIsPrivateAndGoesWithReset)
{
    SamplePersister saved;
    std::string package = work.File("keep.pkg");
    ASSERT_TRUE(saved.SavePackage(orlend_ustring(package)));
    SamplePersister opened;
    // With true the unpacked parts stay on disk after the opening, until Reset removes them.
    ASSERT_TRUE(opened.OpenPackage(orlend_ustring(package), true));
    std::string folder = opened.GetTemporaryFolder().ToUtf8();
    std::string name = folder.substr(folder.rfind('/') + 1);
    // The name starts with the document's own s, followed by the digits of a time, which begin
    // with 20 in this century.
    EXPECT_EQ(name.substr(0, 3), "s20") << name;
    EXPECT_TRUE(Exists(folder + "/document.xml"));
    struct stat status;
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    // The mask leaves the permission bits; 0700 means that other users can neither list nor enter
    // the folder with the unpacked document.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    opened.Reset();
    EXPECT_FALSE(Exists(folder));
}

TEST_F(DocumentPersisterTest, PackageWithTheLongestNamesSavesAndOpens)
{
    // 255 bytes is the longest file name on the usual Linux file systems. A temporary name made by
    // adding to the package's name would go past that at these lengths, so this shows that saving
    // copes without one.
    for (size_t length : {size_t(248), size_t(250), size_t(255)})
    {
        // The letters and the 4 characters of ".pkg" together make exactly the wanted length: 244
        // and 4 for 248.
        std::string package = work.File(std::string(length - 4, 'p') + ".pkg");
        SamplePersister saved;
        saved.note = u"long";
        ASSERT_TRUE(saved.SavePackage(orlend_ustring(package))) << length;
        SamplePersister opened;
        ASSERT_TRUE(opened.OpenPackage(orlend_ustring(package), false)) << length;
        EXPECT_EQ(opened.note, u"long");
        ::unlink(package.c_str());
    }
    // Each package is removed at the end of its round, so anything still here would be a temporary
    // file left by a save.
    EXPECT_TRUE(work.Entries().empty());
}

// The names of part folders in the temporary folder, sorted.
std::vector<std::string> PartFolders(const std::string& parent)
{
    std::vector<std::string> names;
    for (const std::string& name : TempFolder::EntriesOf(parent))
    {
        // Only the first letter is looked at, so names of other programs can be in the list as
        // well. The test therefore compares with a list taken beforehand and does not expect fixed
        // content.
        if (name[0] == 's' || name[0] == 'x')
        {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(DocumentPersisterTest, PartFoldersOfKilledProcessesGoWithTheNextSave)
{
    orlend_ustring parent16;
    orlend::utils::GetTempFolderPath(parent16);
    const std::string parent = parent16.ToUtf8();
    // The temporary folder of the system is shared and may already hold matching names.
    const std::vector<std::string> before = PartFolders(parent);
    // A process killed with its part folder filled.
    const pid_t killed = tarvio::testing::RunThenKill(
        []
        {
            // Kept, as in a save under way: the child is killed before it would delete it.
            auto* persister = new SamplePersister;
            // Asking for the folder is enough to have one on disk; the child needs no real save.
            WriteFile(persister->GetTemporaryFolder().ToUtf8() + "/document.xml", "<partial/>");
        });
    ASSERT_GT(killed, 0);
    std::vector<std::string> withKilled = PartFolders(parent);
    ASSERT_EQ(withKilled.size(), before.size() + 1);
    // Its folder tells its process.
    const std::string pid = "-" + std::to_string(killed) + "-";
    // The hyphens on both sides keep the number whole: "-42-" does not match the folder of process
    // 142 or 421.
    EXPECT_EQ(std::count_if(withKilled.begin(), withKilled.end(),
                            [&](const std::string& name)
                            { return name.find(pid) != std::string::npos; }),
              1);

    // Folders and files that must stay.
    const std::string ended = "-" + std::to_string(tarvio::testing::EndedProcessId()) + "-";
    // Each name misses one condition for being cleaned up. The first three carry the id of a
    // process that has ended, so it is the name alone that keeps them; the last has a proper name
    // but belongs to process 1, which runs as long as the system does.
    const std::vector<std::string> keptFolders = {
        "s20260101" + ended + "abcdef.old", // more behind the name
        "s" + ended + "abcdef",             // no time digits
        "x20260101" + ended + "abcdef",     // another kind of document
        "s20260101-1-abcdef",               // a running process
    };
    for (const std::string& name : keptFolders)
    {
        ASSERT_EQ(::mkdir((parent + "/" + name).c_str(), 0700), 0);
        WriteFile(parent + "/" + name + "/keep", "keep");
    }
    // The name fits in full, but this is a plain file and only folders may go.
    WriteFile(parent + "/s20260101" + ended + "abcdeg", "a file");
    // The name fits here too, but it is a link to the x folder above. A clean-up that followed it
    // would delete the keep file there, which is read again at the end.
    ASSERT_EQ(::symlink((parent + "/x20260101" + ended + "abcdef").c_str(),
                        (parent + "/s20260101" + ended + "linked").c_str()),
              0);
    // A folder of this process in use meanwhile.
    SamplePersister open;
    // Its name fits the pattern as well; what keeps it is that its process, this one, is still
    // running.
    const std::string openFolder = open.GetTemporaryFolder().ToUtf8();

    SamplePersister saving;
    // The save does the cleaning up. It also removes its own part folder when it is done, so that
    // one is not expected in the list afterwards.
    ASSERT_TRUE(saving.SavePackage(orlend_ustring(work.File("next.pkg"))));
    std::vector<std::string> after = PartFolders(parent);
    // Built from the list before the kill plus what the test added since, so the folder of the
    // killed process is the one name left out.
    std::vector<std::string> expected = before;
    expected.insert(expected.end(), keptFolders.begin(), keptFolders.end());
    expected.push_back("s20260101" + ended + "abcdeg");
    expected.push_back("s20260101" + ended + "linked");
    expected.push_back(openFolder.substr(openFolder.rfind('/') + 1));
    // PartFolders gives sorted names, so the expected ones need the same order for the comparison.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
    for (const std::string& name : keptFolders)
    {
        // The content is checked besides the name, since a folder could have been emptied and
        // still be listed.
        EXPECT_EQ(ReadFile(parent + "/" + name + "/keep"), "keep");
        ::unlink((parent + "/" + name + "/keep").c_str());
        ::rmdir((parent + "/" + name).c_str());
    }
    ::unlink((parent + "/s20260101" + ended + "abcdeg").c_str());
    ::unlink((parent + "/s20260101" + ended + "linked").c_str());
}

TEST_F(DocumentPersisterTest, ImageListInTheClassNamespace)
{
    // No factory is needed: the image list takes its namespace from the registration, and no Thing
    // is created.
    orlend::XMLClassRegistration registration("Thing", "thing", "http://test.example/thing", 0, 0,
                                              nullptr);
    SamplePersister persister;
    // Set by hand because the list functions are called outside a save or an opening, and they
    // need a current persister to number the image and to keep its file.
    orlend::SetCurrentDocumentPersister(&persister);
    std::ostringstream stream;
    std::unique_ptr<orlend::IXMLOutput> output(
        orlend::CreateXMLOutputForStream(stream, u"root", u"", u""));
    CDib* image = Image("listed");
    EXPECT_TRUE(orlend::WriteImageList(output.get(), &registration, image, u"/x/pic.png"));
    std::string text = output->GetDocumentText().ToUtf8();
    // The writer makes up the prefix n0, since the root element declares nothing for the namespace
    // of the class. The file name comes from the source path, pic.png with the image's number 1.
    EXPECT_NE(text.find("<n0:images><n0:image id=\"1\" path=\"pic_1.png\" /></n0:images>"),
              std::string::npos)
        << text;

    std::unique_ptr<orlend::IXMLInput> input(orlend::CreateXMLInputFromText(text.c_str()));
    ASSERT_TRUE(input->EnterElement(u"root"));
    // The same persister is still current, so the path leads to the file that the writing above
    // stored. The model list is empty, so a new image comes back, which the test has to delete.
    CDib* read = orlend::ReadImageList(input.get(), &registration);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->bytes, "listed");
    delete read;

    std::unique_ptr<orlend::IXMLInput> empty(orlend::CreateXMLInputFromText("<root><x/></root>"));
    ASSERT_TRUE(empty->EnterElement(u"root"));
    // Without a list the answer is null and the reader must still stand on root. Otherwise a
    // caller reading on after an absent list would start from the wrong element.
    EXPECT_EQ(orlend::ReadImageList(empty.get(), &registration), nullptr);
    orlend_ustring name;
    ASSERT_TRUE(empty->GetElementName(&name));
    EXPECT_EQ(name, u"root");
    // The persister is a local object, so it must not stay current after the test.
    orlend::SetCurrentDocumentPersister(nullptr);
}

TEST_F(DocumentPersisterTest, NestedSaveRestoresTheCurrentPersister)
{
    SamplePersister inner;
    SamplePersister outer;
    outer.nested = &inner;
    ASSERT_TRUE(outer.SavePackage(orlend_ustring(work.File("outer.pkg"))));
    EXPECT_TRUE(outer.nestedSaved);
    // The inner save makes its own persister current for a while and has to put the outer one
    // back, not null, because the outer save is not finished yet.
    EXPECT_EQ(outer.currentAfterNested, &outer);
    EXPECT_NE(Part(work.File("outer.pkg"), u"nested.pkg"), "");
    EXPECT_EQ(orlend::GetCurrentDocumentPersister(), nullptr);
}

class DocumentPersisterSaveFailureTest : public DocumentPersisterTest
{
protected:
    // A package saved once, whose bytes a failed save must leave as they are.
    std::string SavedPackage()
    {
        // The first persister ends with this method; the tests save over its package with another
        // one, which shares nothing with it but the path.
        SamplePersister first;
        first.note = u"first";
        std::string package = work.File("old.pkg");
        EXPECT_TRUE(first.SavePackage(orlend_ustring(package)));
        return package;
    }
};

TEST_F(DocumentPersisterSaveFailureTest, FolderThatIsAFile)
{
    WriteFile(work.File("plain"), "file");
    SamplePersister persister;
    // The path needs a folder where a plain file stands. The save has to fail and must not replace
    // that file to make room.
    EXPECT_FALSE(persister.SavePackage(orlend_ustring(work.File("plain/doc.pkg"))));
    EXPECT_EQ(ReadFile(work.File("plain")), "file");
    EXPECT_EQ(orlend::GetCurrentDocumentPersister(), nullptr);
}

TEST_F(DocumentPersisterSaveFailureTest, FullDiskLeavesTheOldPackage)
{
    std::string package = SavedPackage();
    std::string old = ReadFile(package);
    SamplePersister persister;
    // 300000 bytes that do not shrink are three times the limit set below, so neither the image
    // part nor the finished zip can be written whole.
    persister.pictures = {Image(Noise(300000))};
    persister.sources = {u"/x/noise.bin"};
    bool saved = true;
    {
        // The limit ends with this block, so that the checks afterwards can read and unpack
        // without it.
        FileSizeLimit limit(100000);
        saved = persister.SavePackage(orlend_ustring(package));
    }
    EXPECT_FALSE(saved);
    // Compared inside EXPECT_TRUE, so that a failure does not print two whole binary packages.
    EXPECT_TRUE(ReadFile(package) == old);
    // A failed save may leave no half-written file beside the old package either.
    EXPECT_EQ(work.Entries(), std::vector<std::string>{"old.pkg"});
    SamplePersister reopened;
    // Opening it again shows that the old package can still be used and holds the first note, not
    // the empty one of the failed save.
    ASSERT_TRUE(reopened.OpenPackage(orlend_ustring(package), false));
    EXPECT_EQ(reopened.note, u"first");
}

} // namespace
} // namespace xml_tests
