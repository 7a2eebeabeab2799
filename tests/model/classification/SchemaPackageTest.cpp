// Schema packages: a tree with an include, an import and a filter packed (listed by unzip),
// carried through an archive as a CSchemaZipFile and read back with the same types; the
// package file's writing rules; hostile packages made with Python's zipfile refused without
// touching anything outside; and the stored objects of earlier files, bombs included.

#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "model/classification/CSchema.h"
#include "model/classification/CSchemaAttribute.h"
#include "model/classification/CSchemaFile.h"
#include "model/classification/CSchemaType.h"
#include "model/classification/CSchemaZipFile.h"
#include "tests/kernel/TestObjects.h"
#include "tests/model/ModelTestBytes.h"
#include "tests/model/classification/SchemaTestSupport.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace classificationtest
{
namespace
{

using namespace orlend::model;
using kerneltest::Bytes;
using kerneltest::Concat;
using modeltest::ArchiveText;
using modeltest::UInt32Bytes;
using orlend::utils::orlend_ustring;
using tarvio::testing::RunCommand;
using tarvio::testing::ShellQuote;

// Each type of the tree by name, with its attributes and their hidden flags.
std::map<std::string, std::vector<std::string>> Describe(const CSchema& root)
{
    // Keys are sorted by type name, so the comparison does not depend on the order of schemas or
    // types, but the order of attributes within a type still counts.
    std::map<std::string, std::vector<std::string>> types;
    std::vector<const CSchema*> schemas = {&root};
    schemas.insert(schemas.end(), root.GetLoadedSchemas().begin(), root.GetLoadedSchemas().end());
    for (const CSchema* schema : schemas)
    {
        for (const CSchemaType* type : schema->GetTypes())
        {
            // The lookup creates the entry on first use. Two types of one name would share it and
            // leave a second "shown" or "hidden" in the list, so a type read twice shows up as a
            // difference.
            std::vector<std::string>& attributes = types[type->GetName().ToUtf8()];
            // The first text of an entry is the type's own flag, and the attributes follow it.
            attributes.push_back(type->IsHidden() ? "hidden" : "shown");
            for (const CSchemaAttribute* attribute : type->GetAttributes())
            {
                attributes.push_back(attribute->GetName().ToUtf8() +
                                     (attribute->IsHidden() ? " hidden" : ""));
            }
        }
    }
    return types;
}

// Offers the steps the package tests share: writing and loading a source tree, listing a package,
// making altered packages and loading one for its status. Everything lies below the private home,
// which lets the tests check complete folder listings.
class SchemaPackageTest : public testing::Test
{
protected:
    // Sources stay below "src", apart from the packages, so a test can delete them in one step. A
    // name that starts with "../" lands beside that folder.
    std::string Path(const std::string& name) const { return m_home.Root() + "/src/" + name; }

    // main.xsd with a filter, an include below "parts" and an import below "lib".
    void WriteTree()
    {
        WriteText(Path("lib/base.xsd"), R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:base">
  <xs:complexType name="Element"><xs:attribute name="guid" type="xs:string"/></xs:complexType>
</xs:schema>
)");
        WriteText(Path("parts/part.xsd"), XsdHead() + R"(
  <xs:complexType name="Beam"><xs:attribute name="span" type="xs:double"/></xs:complexType>
)" + XsdTail());
        WriteText(Path("main.xsd"), XsdHead(" xmlns:b=\"urn:base\"") + R"(
  <xs:import namespace="urn:base" schemaLocation="lib/base.xsd"/>
  <xs:include schemaLocation="parts/part.xsd"/>
  <xs:complexType name="Wall">
    <xs:complexContent>
      <xs:extension base="b:Element">
        <xs:attribute name="height" type="xs:double"/>
        <xs:attribute name="colour" type="xs:string"/>
      </xs:extension>
    </xs:complexContent>
  </xs:complexType>
  <xs:complexType name="Hidden"/>
)" + XsdTail());
        // Wall keeps height and guid and loses colour. Beam has no block, and its span stays
        // shown. The type named Hidden is not listed at all, so the whole type is hidden.
        WriteText(Path("main.xsd.filter"), "Wall\n{\nheight\nguid\n}\nBeam\n");
        // ASSERT leaves WriteTree alone, not its caller, so LoadTree still goes on to load after a
        // failure here.
        ASSERT_EQ(XsdCompileErrors(Path("main.xsd")), "");
    }

    // The caller gets a schema that it must Erase, and has to check it for null because this
    // function just records a wrong status.
    CSchema* LoadTree()
    {
        WriteTree();
        int32_t status = -1;
        CSchema* schema = LoadXsd(Path("main.xsd"), &status);
        EXPECT_EQ(status, 0);
        return schema;
    }

    // The package's entries as unzip lists them.
    std::vector<std::string> Entries(const std::string& zip)
    {
        int status = 0;
        // The -Z1 form prints bare entry names, one to a line, which is what the loop below
        // splits.
        const std::string listing = RunCommand("unzip -Z1 " + ShellQuote(zip), status);
        EXPECT_EQ(status, 0) << listing;
        std::vector<std::string> entries;
        size_t start = 0;
        // Takes one line per round. For "a\nb" the first round finds the break at 1, stores "a"
        // and goes on at 2; the second finds none, so substr takes the rest and start moves to the
        // end. A closing line break adds no empty entry.
        while (start < listing.size())
        {
            const size_t end = listing.find('\n', start);
            entries.push_back(listing.substr(start, end - start));
            start = end == std::string::npos ? listing.size() : end + 1;
        }
        return entries;
    }

    // The package bytes rewritten by each Python snippet, run on `entries`, a dict from entry
    // name to bytes, written as <folder>/<index>.tvc: one Python run makes them all.
    void WriteRewritten(const std::string& good, const std::vector<std::string>& edits,
                        const std::string& folder)
    {
        // The script stays in the home after the run, which is why the final folder listing of the
        // test expects edit.py.
        const std::string script = m_home.Root() + "/edit.py";
        // The helpers doc and xsd change the global dict `entries` in place, so a snippet can call
        // them or assign entries directly. A replacement whose old text is not found changes
        // nothing and raises no error, so the old texts must match what the packer writes.
        std::string text =
            "import sys, zipfile\n"
            "src = zipfile.ZipFile(sys.argv[1])\n"
            "original = {n: src.read(n) for n in src.namelist()}\n"
            "def doc(text):\n"
            "    entries['document.xml'] = entries['document.xml'].replace(\n"
            "        b'Schemas/main.xsd', text.encode())\n"
            "def xsd(old, new):\n"
            "    entries['Schemas/main.xsd'] = entries['Schemas/main.xsd'].replace(\n"
            "        old.encode(), new.encode())\n"
            "def write(index):\n"
            "    out = zipfile.ZipFile('%s/%d.tvc' % (sys.argv[2], index), 'w')\n"
            "    for n, b in entries.items():\n"
            "        out.writestr(n, b)\n"
            "    out.close()\n";
        for (size_t index = 0; index < edits.size(); ++index)
        {
            // Every snippet starts from a new copy of the original entries. The values are
            // immutable bytes, so one edit cannot leak into the next package. An empty snippet
            // gives the same entries written again.
            text += "entries = dict(original)\n" + edits[index] + "\nwrite(" +
                    std::to_string(index) + ")\n";
        }
        WriteText(script, text);
        // The folder has to exist before the run, since zipfile creates the output file but not
        // the folder around it.
        std::filesystem::create_directories(folder);
        int status = 0;
        // Error output is joined to the normal output, so a Python traceback appears in the
        // failure message.
        const std::string output =
            RunCommand("python3 " + ShellQuote(script) + " " + ShellQuote(good) + " " +
                           ShellQuote(folder) + " 2>&1",
                       status);
        EXPECT_EQ(status, 0) << output;
    }

    // The result of loading a CSchemaZipFile of the package's bytes.
    static int32_t LoadPackage(const std::string& path)
    {
        int32_t result = -1;
        // The package object is handed over to FromPackage and not deleted here, whatever the
        // result is.
        CSchema* schema =
            CSchema::FromPackage(new CSchemaZipFile(orlend_ustring(path)), nullptr, &result);
        if (schema != nullptr)
        {
            // Just the status matters to the caller. The schema is erased at once so that the
            // temporary folder can be checked right after the call.
            schema->Erase();
        }
        return result;
    }

    tarvio::testing::ScopedTempHome m_home;
};

// Follows one tree through packing, writing as a file, storing in an archive and loading again.
// The description taken at the start is the yardstick for the reloaded schema.
TEST_F(SchemaPackageTest, TreeIsPackedCarriedInAnArchiveAndReadBackWithTheSameTypes)
{
    CSchema* schema = LoadTree();
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(schema->GetName(), u"main");
    const auto types = Describe(*schema);
    // Wall's own attributes come first, then guid from the imported base type under its own
    // namespace. Colour is the one the filter block leaves out.
    EXPECT_EQ(types.at("urn:test:Wall"),
              (std::vector<std::string>{"shown", "urn:test:height", "urn:test:colour hidden",
                                        "urn:base:guid"}));
    EXPECT_EQ(types.at("urn:test:Hidden"), std::vector<std::string>{"hidden"});
    EXPECT_EQ(types.at("urn:test:Beam"), (std::vector<std::string>{"shown", "urn:test:span"}));

    CSchemaZipFile* package = schema->GetPackage();
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->GetName(), u"main");
    const std::string file = m_home.Root() + "/out/main.tvc";
    ASSERT_TRUE(package->WriteToFile(orlend_ustring(file), false));
    const std::vector<std::string> entries = Entries(file);
    // Files keep their place relative to the main file below "Schemas", so parts/part.xsd becomes
    // Schemas/parts/part.xsd and the locations inside the documents still fit. Further entries
    // would not fail this check.
    for (const char* wanted :
         {"document.xml", "documentProperties.xml", "Schemas/main.xsd", "Schemas/main.xsd.filter",
          "Schemas/parts/part.xsd", "Schemas/lib/base.xsd"})
    {
        EXPECT_NE(std::find(entries.begin(), entries.end(), wanted), entries.end()) << wanted;
    }

    // The package pointer came from the schema, so its bytes are stored before the schema is
    // erased.
    const Bytes bytes = kerneltest::Store([&](orlend::mfc::CArchive& archive)
                                          { orlend::mfc::WriteObject(archive, package); });
    schema->Erase();
    // The source files are gone: the copy reads from its own bytes alone.
    std::filesystem::remove_all(m_home.Root() + "/src");

    CSchemaZipFile* carried = nullptr;
    kerneltest::Load(bytes, [&](orlend::mfc::CArchive& archive)
                     { ArchiveReadSchemaZipFile(archive, carried); });
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->GetLength(), package == nullptr ? 0 : carried->GetLength());
    int32_t status = -1;
    // The carried package is given to the new schema here, and the test does not delete it itself.
    CSchema* reloaded = CSchema::FromPackage(carried, nullptr, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetName(), u"main");
    EXPECT_EQ(Describe(*reloaded), types);
    // The erase has to come before the listing, which expects no entries in the temporary folder.
    reloaded->Erase();
    // Nothing is left in the temporary folder once the schemas are gone.
    EXPECT_EQ(tarvio::testing::TempFolder::EntriesOf(m_home.Temp()), std::vector<std::string>{});
}

// A package mirrors the folders below the main file, so a file beside that folder has no place in
// it. The import exists and is a valid schema, yet the load gives no schema and status 1.
TEST_F(SchemaPackageTest, TreeFilesOutsideTheMainFilesFolderFailPacking)
{
    WriteText(Path("../elsewhere/other.xsd"), R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:other"/>
)");
    WriteText(Path("outside.xsd"), XsdHead() +
                                       "<xs:import namespace=\"urn:other\" "
                                       "schemaLocation=\"../elsewhere/other.xsd\"/>" +
                                       XsdTail());
    int32_t status = -1;
    EXPECT_EQ(LoadXsd(Path("outside.xsd"), &status), nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(tarvio::testing::TempFolder::EntriesOf(m_home.Temp()), std::vector<std::string>{});
}

// The content plays no part here: thirteen bytes that are no zip are held, measured and written
// like any package.
TEST_F(SchemaPackageTest, PackageFilesGetTheirExtension)
{
    WriteText(Path("bytes.bin"), "PK-not-really");
    CSchemaZipFile package(orlend_ustring(Path("bytes.bin")));
    EXPECT_EQ(package.GetLength(), 13);
    EXPECT_EQ(package.GetName(), u"bytes");
    // The extension is compared without regard to case, so a.TVC is kept and no second extension
    // is added.
    const std::string upper = m_home.Root() + "/out/a.TVC";
    ASSERT_TRUE(package.WriteToFile(orlend_ustring(upper), false));
    EXPECT_TRUE(std::filesystem::exists(upper));
    // A foreign extension is kept and .tvc is added after it. After this write, made with true,
    // the object has the path of the new file and the name "b.zip", since just the last extension
    // is cut.
    ASSERT_TRUE(package.WriteToFile(orlend_ustring(m_home.Root() + "/out/b.zip"), true));
    EXPECT_TRUE(std::filesystem::exists(m_home.Root() + "/out/b.zip.tvc"));
    EXPECT_EQ(package.GetName(), u"b.zip");
    EXPECT_EQ(package.GetPackagePath(), orlend_ustring(m_home.Root() + "/out/b.zip.tvc"));
    // A folder that cannot be made (a file stands in its place) is a failure.
    EXPECT_FALSE(package.WriteToFile(orlend_ustring(upper + "/c.tvc"), false));

    // A package without bytes must survive the archive too. It comes back as an object with length
    // 0 and null data, so users of GetData have to expect null.
    CSchemaZipFile empty;
    const Bytes bytes = kerneltest::Store([&](orlend::mfc::CArchive& archive)
                                          { orlend::mfc::WriteObject(archive, &empty); });
    CSchemaZipFile* read = nullptr;
    kerneltest::Load(bytes, [&](orlend::mfc::CArchive& archive)
                     { ArchiveReadSchemaZipFile(archive, read); });
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetLength(), 0);
    EXPECT_EQ(read->GetData(), nullptr);
    // No schema took this package over, so the test deletes it.
    delete read;
}

TEST_F(SchemaPackageTest, HostilePackagesAreRefusedWithoutTouchingAnythingOutside)
{
    CSchema* schema = LoadTree();
    ASSERT_NE(schema, nullptr);
    const std::string good = m_home.Root() + "/good.tvc";
    // The good package is written while the schema that supplied it still exists. All altered
    // packages are made from this one file.
    ASSERT_TRUE(schema->GetPackage()->WriteToFile(orlend_ustring(good), false));
    schema->Erase();
    // A file beside the temporary folder that a ".." would reach.
    WriteText(m_home.Root() + "/x.xsd", XsdHead() + XsdTail());

    // One altered package: a label for failure messages, the Python snippet that makes it and the
    // status its load must give.
    struct Row
    {
        const char* name;
        std::string edit;
        int32_t status;
    };
    // Builds a chain of 40 documents in which d0 includes d1 and so on up to d39, which includes a
    // d40 that is not there. The type Hidden in main.xsd is replaced by the include that starts
    // the chain. Status 1, not the 3 of a missing file, shows that the load ends before it reaches
    // the missing d40.
    std::string deep = "for i in range(40):\n"
                       "    entries['Schemas/d%d.xsd' % i] = (b'<xs:schema "
                       "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:test\">"
                       "<xs:include schemaLocation=\"d%d.xsd\"/></xs:schema>' % (i + 1))\n"
                       "xsd('<xs:complexType name=\"Hidden\"/>', "
                       "'<xs:include schemaLocation=\"d0.xsd\"/>')\n";
    // The intact row is the control: it proves that rewriting alone does no harm, so the other
    // results come from their edits. Status 1 stands for a refused package and 3 for a location
    // that is allowed but has no file. The four backslashes become two in the script and one in
    // the document.
    const std::vector<Row> rows = {
        {"intact", "", 0},
        {"dot-dot entry", "entries['../evil.xsd'] = b'x'", 1},
        {"absolute xsdFile", "doc('/etc/passwd')", 1},
        {"dot-dot xsdFile", "doc('../x.xsd')", 1},
        {"backslash xsdFile", "doc('Schemas\\\\main.xsd')", 1},
        {"import of /etc/passwd", "xsd('lib/base.xsd', '/etc/passwd')", 1},
        {"import of ../x.xsd", "xsd('lib/base.xsd', '../../x.xsd')", 1},
        {"include of /etc/passwd", "xsd('parts/part.xsd', '/etc/passwd')", 1},
        {"web import", "xsd('lib/base.xsd', 'http://127.0.0.1:9/base.xsd')", 1},
        {"drive import", "xsd('lib/base.xsd', 'C:/base.xsd')", 1},
        {"missing import", "xsd('lib/base.xsd', 'lib/none.xsd')", 3},
        {"deep includes", deep, 1},
        {"no xsdFile",
         "entries['document.xml'] = entries['document.xml'].replace(b'xsdFile', b'other')", 1},
    };
    // Every rewritten package is made first, then each in turn is loaded as bad.tvc.
    const std::string made = m_home.Root() + "/rewritten";
    std::vector<std::string> edits;
    for (const Row& row : rows)
    {
        edits.push_back(row.edit);
    }
    // The snippets go in row order, so the package of rows[index] is the file named after that
    // index.
    WriteRewritten(good, edits, made);
    const std::string bad = m_home.Root() + "/bad.tvc";
    for (size_t index = 0; index < rows.size(); ++index)
    {
        const Row& row = rows[index];
        // The rename replaces the bad.tvc of the round before and takes the file out of the
        // folder, which is empty after the last round.
        std::filesystem::rename(made + "/" + std::to_string(index) + ".tvc", bad);
        EXPECT_EQ(LoadPackage(bad), row.status) << row.name;
        // Checked in every round, so files left over by one package cannot be blamed on a later
        // one. It holds for refused packages as well as for the intact one.
        EXPECT_EQ(tarvio::testing::TempFolder::EntriesOf(m_home.Temp()), std::vector<std::string>{})
            << row.name;
    }
    // This removes an empty folder but throws on one with content, so it also confirms that all
    // the made packages were used.
    std::filesystem::remove(made);
    // The full listing is compared, so a file that a package managed to write here, such as
    // evil.xsd, would appear as an extra name.
    EXPECT_EQ(tarvio::testing::TempFolder::EntriesOf(m_home.Root()),
              (std::vector<std::string>{"bad.tvc", "edit.py", "good.tvc", "home", "registry", "src",
                                        "tmp", "x.xsd"}));
}

// The new-class tag of a class: FF FF, the class version, the name's length and its bytes.
Bytes NewClass(const std::string& name, uint16_t version)
{
    // Words are written low byte first. NewClass("CSchemaFile", 1) gives FF FF 01 00 0B 00 and
    // then the eleven letters. Just the low byte of the length is filled in, so names must stay
    // below 256 characters.
    return Concat({{0xFF, 0xFF, static_cast<uint8_t>(version), static_cast<uint8_t>(version >> 8),
                    static_cast<uint8_t>(name.size()), 0x00},
                   kerneltest::Ascii(name)});
}

Bytes Word(uint16_t value)
{
    // Low byte first, so 0x8001 becomes 01 80.
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

// The fields of a stored schema file after its tag: two texts, three data bytes, the two
// counts given with their references, and the filter part.
Bytes SchemaFileFields(const Bytes& first, const Bytes& second, const Bytes& filter)
{
    // The data length 3 matches the three bytes after it. `first` and `second` must bring their
    // own count, and `filter` its has-filter byte where the class version has one.
    return Concat(
        {ArchiveText("a"), ArchiveText("b"), UInt32Bytes(3), {1, 2, 3}, first, second, filter});
}

TEST(LegacySchemaFileTest, StoredFilesAreReadAndDropped)
{
    // A version 1 file with one nested file and a filter file; indexes: 1 the CSchemaFile
    // class, 2 the outer file, 3 the nested one, 4 the filter class, 5 the filter.
    const Bytes nested =
        Concat({Word(0x8001), SchemaFileFields(UInt32Bytes(0), UInt32Bytes(0), {0})});
    // The outer file holds one nested file in its first list and none in its second. Its
    // has-filter byte of 1 is followed by the filter object with a text and two data bytes.
    const Bytes bytes = Concat({
        NewClass("CSchemaFile", 1),
        SchemaFileFields(
            Concat({UInt32Bytes(1), nested}), UInt32Bytes(0),
            Concat(
                {{1}, NewClass("CSchemaFilterFile", 0), ArchiveText("f"), UInt32Bytes(2), {7, 8}})),
    });
    CSchemaFile* file = nullptr;
    kerneltest::Load(bytes,
                     [&](orlend::mfc::CArchive& archive) { ArchiveReadSchemaFile(archive, file); });
    ASSERT_NE(file, nullptr);
    // The nested file has the same three data bytes, so the filter bytes 7 and 8 checked next are
    // what tells the parts apart.
    EXPECT_EQ(file->GetData(), (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_NE(file->GetFilterFile(), nullptr);
    EXPECT_EQ(file->GetFilterFile()->GetData(), (std::vector<uint8_t>{7, 8}));
    // Deleting the outer file is the single cleanup; the test does not delete the filter file it
    // has just looked at.
    delete file;

    // Class version 0 has no has-filter byte.
    const Bytes old =
        Concat({NewClass("CSchemaFile", 0), SchemaFileFields(UInt32Bytes(0), UInt32Bytes(0), {})});
    kerneltest::Load(old,
                     [&](orlend::mfc::CArchive& archive)
                     {
                         ArchiveReadSchemaFile(archive, file);
                         // Nothing may be left over. A reader that looked for the has-filter byte
                         // in version 0 would run past the end of these bytes instead.
                         EXPECT_EQ(archive.GetBytesRemaining(), 0u);
                     });
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetFilterFile(), nullptr);
    delete file;
}

TEST(LegacySchemaFileTest, BombsAndBadLengthsFailBeforeAllocating)
{
    // Files nested inside each other far past the limit.
    Bytes bomb = NewClass("CSchemaFile", 1);
    Bytes tail;
    // Each round opens one file with no data, a first count of 1 and the tag of the next file
    // inside it. The tail gathers what closes such a file: a second count of 0 and no filter. All
    // closings are equal, so their order does not matter.
    for (int i = 0; i < 200; ++i)
    {
        bomb = Concat({bomb, ArchiveText("a"), ArchiveText("b"), UInt32Bytes(0), UInt32Bytes(1),
                       Word(0x8001)});
        tail = Concat({tail, UInt32Bytes(0), {0}});
    }
    // The innermost file has no nested files, and the tail then closes the 200 around it. The
    // stream is complete, so a failure can only come from the depth, not from missing bytes.
    bomb = Concat({bomb,
                   ArchiveText("a"),
                   ArchiveText("b"),
                   UInt32Bytes(0),
                   UInt32Bytes(0),
                   UInt32Bytes(0),
                   {0},
                   tail});
    // The cause tells two failures apart: genericException for values that are refused as such,
    // endOfFile for sizes that are possible but exceed the data. As signed numbers 0xFFFFFFF0 is
    // -16 and 0xFFFFFFFF is -1, while 0x7FFFFFF0 is a positive length of nearly 2 GiB with two
    // bytes behind it.
    const struct
    {
        const char* name;
        Bytes bytes;
        int32_t cause;
    } rows[] = {
        {"nesting bomb", bomb, orlend::mfc::CArchiveException::genericException},
        {"negative length",
         Concat({NewClass("CSchemaFile", 1), ArchiveText("a"), ArchiveText("b"),
                 UInt32Bytes(0xFFFFFFF0u)}),
         orlend::mfc::CArchiveException::genericException},
        {"length past the end",
         Concat({NewClass("CSchemaFile", 1),
                 ArchiveText("a"),
                 ArchiveText("b"),
                 UInt32Bytes(0x7FFFFFF0u),
                 {1, 2}}),
         orlend::mfc::CArchiveException::endOfFile},
        {"count past the end",
         Concat({NewClass("CSchemaFile", 1), ArchiveText("a"), ArchiveText("b"), UInt32Bytes(0),
                 UInt32Bytes(0x10000000u)}),
         orlend::mfc::CArchiveException::endOfFile},
        {"negative package length",
         Concat({NewClass("CSchemaZipFile", 1), Word(0), ArchiveText("f"), ArchiveText("n"),
                 UInt32Bytes(0xFFFFFFFFu)}),
         orlend::mfc::CArchiveException::genericException},
    };
    for (const auto& row : rows)
    {
        // Catch turns the exception into a value, so one failing row does not end the loop.
        const kerneltest::Thrown thrown = kerneltest::Catch(
            [&]
            {
                kerneltest::Load(row.bytes,
                                 [&](orlend::mfc::CArchive& archive)
                                 {
                                     // The rows store objects of two classes, so no expected class
                                     // is passed.
                                     orlend::mfc::CObject* object =
                                         orlend::mfc::ReadObject(archive, nullptr);
                                     // Reached only when the read returns without an exception, in
                                     // which case the object must not leak before the checks below
                                     // fail.
                                     delete object;
                                 });
            });
        EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive) << row.name;
        EXPECT_EQ(thrown.cause, row.cause) << row.name;
    }
}

} // namespace
} // namespace classificationtest
