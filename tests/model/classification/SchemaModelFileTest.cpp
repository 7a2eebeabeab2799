// Classification schemas in the model file: a schema tree with an import, an include and a
// filter travels in a saved model and reads back with the same types; two stored packages
// of one name leave one schema; the stored schema files of model version 23 are dropped.

#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "model/classification/CSchema.h"
#include "model/classification/CSchemaAttribute.h"
#include "model/classification/CSchemaManager.h"
#include "model/classification/CSchemaType.h"
#include "model/detail/ModelArchive.h"
#include "tests/model/ModelFileSupport.h"
#include "tests/model/classification/SchemaTestSupport.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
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

// The attribute names of every type of the schema's tree, type by type.
std::vector<std::string> Outline(const CSchema& root)
{
    // The result is a list in reading order, so comparing two outlines also compares the order of
    // schemas, types and attributes. A type's own hidden flag is not written, so a change of that
    // flag alone goes unseen here.
    std::vector<std::string> lines;
    std::vector<const CSchema*> schemas = {&root};
    // The root comes first and the schemas loaded for its import and include follow, so the
    // outline covers the whole tree.
    schemas.insert(schemas.end(), root.GetLoadedSchemas().begin(), root.GetLoadedSchemas().end());
    for (const CSchema* schema : schemas)
    {
        for (const CSchemaType* type : schema->GetTypes())
        {
            std::string line = type->GetName().ToUtf8() + ":";
            for (const CSchemaAttribute* attribute : type->GetAttributes())
            {
                // A star marks an attribute that the filter hides. Wall's colour, which the filter
                // below does not list, comes out as "urn:test:colour*", while height has no star.
                line += " " + attribute->GetName().ToUtf8() + (attribute->IsHidden() ? "*" : "");
            }
            lines.push_back(line);
        }
    }
    return lines;
}

// Writes the same source tree into a private home before each test. Tests load it through Walls()
// and may delete the folder afterwards, because the next test writes its own.
class SchemaModelFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializeModelKernel();
        const std::string folder = m_home.Root() + "/src/";
        WriteText(folder + "lib/base.xsd", R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:base">
  <xs:complexType name="Element"><xs:attribute name="guid" type="xs:string"/></xs:complexType>
</xs:schema>
)");
        WriteText(folder + "part.xsd", XsdHead() + "<xs:complexType name=\"Beam\"/>" + XsdTail());
        WriteText(folder + "walls.xsd", XsdHead(" xmlns:b=\"urn:base\"") + R"(
  <xs:import namespace="urn:base" schemaLocation="lib/base.xsd"/>
  <xs:include schemaLocation="part.xsd"/>
  <xs:complexType name="Wall">
    <xs:complexContent><xs:extension base="b:Element">
      <xs:attribute name="height" type="xs:double"/>
      <xs:attribute name="colour" type="xs:string"/>
    </xs:extension></xs:complexContent>
  </xs:complexType>
)" + XsdTail());
        // The filter companion is found by its name, the schema's file name plus ".filter". It
        // lists Wall with height alone, which leaves colour hidden, and Beam without a block.
        WriteText(folder + "walls.xsd.filter", "Wall\n{\nheight\n}\nBeam\n");
        // An empty text means the compiler had no complaint. A fatal failure in SetUp keeps the
        // test body from running, so no test works on a broken tree.
        ASSERT_EQ(XsdCompileErrors(folder + "walls.xsd"), "");
        m_path = folder + "walls.xsd";
    }

    // Every call loads a new schema object from the files on disk, so two calls give two separate
    // schemas of one name. A function that returns a value cannot use ASSERT, so callers check for
    // null themselves.
    CSchema* Walls()
    {
        // The start value of -1 differs from the success value 0, so a load that leaves the status
        // unset is noticed.
        int32_t status = -1;
        CSchema* schema = LoadXsd(m_path, &status);
        EXPECT_EQ(status, 0);
        return schema;
    }

    tarvio::testing::ScopedTempHome m_home;
    std::string m_path;
};

TEST_F(SchemaModelFileTest, SchemaTreeTravelsInTheModelFile)
{
    Bytes file;
    std::vector<std::string> outline;
    {
        // The inner block ends the life of the written model, and of the schema added to it,
        // before anything is read back. Just the bytes and the outline leave the block.
        CTarvioModel written;
        CSchema* schema = Walls();
        ASSERT_NE(schema, nullptr);
        outline = Outline(*schema);
        ASSERT_EQ(written.GetSchemaManager()->AddSchema(schema), 0);
        file = modeltest::SaveModel(written);
    }
    // With the sources gone, the second model can take its types from nothing but the saved bytes.
    std::filesystem::remove_all(m_home.Root() + "/src");

    CTarvioModel read;
    modeltest::LoadModel(read, file);
    ASSERT_EQ(read.GetLoadStatus(), CTarvioModel::kLoaded);
    ASSERT_EQ(read.GetSchemaManager()->GetCount(), 1);
    const CSchema* schema = read.GetSchemaManager()->FindSchema(u"walls");
    ASSERT_NE(schema, nullptr);
    EXPECT_TRUE(schema->IsActive());
    EXPECT_EQ(Outline(*schema), outline);
    EXPECT_NE(schema->FindType(u"urn:test:Beam"), nullptr);
    // The three are height and colour of Wall itself and guid, inherited from the imported
    // Element.
    EXPECT_EQ(schema->FindType(u"urn:test:Wall")->GetAttributes().size(), 3u);

    // Read back, the model writes its schema again.
    CTarvioModel reread;
    modeltest::LoadModel(reread, modeltest::SaveModel(read));
    EXPECT_EQ(reread.GetSchemaManager()->GetCount(), 1);
}

TEST_F(SchemaModelFileTest, TwoStoredSchemasOfOneNameLeaveOne)
{
    Bytes file;
    {
        CTarvioModel written;
        // The low-level insertion does not look at names: both are stored.
        ASSERT_TRUE(written.GetSchemaManager()->Add(Walls()));
        ASSERT_TRUE(written.GetSchemaManager()->Add(Walls()));
        ASSERT_EQ(written.GetSchemaManager()->GetCount(), 2);
        file = modeltest::SaveModel(written);
    }
    CTarvioModel read;
    modeltest::LoadModel(read, file);
    ASSERT_EQ(read.GetLoadStatus(), CTarvioModel::kLoaded);
    // The duplicate is dropped while loading without turning the load into a failure, as the
    // status above is still kLoaded.
    EXPECT_EQ(read.GetSchemaManager()->GetCount(), 1);
}

TEST_F(SchemaModelFileTest, StoredSchemaFilesOfVersionTwentyThreeAreDropped)
{
    // Two CSchemaFile objects of class version 1, the second with a filter file; indexes 1
    // the class, 2 the first file, 3 the second, 4 the filter class, 5 the filter.
    const auto fields = [](const Bytes& filter)
    {
        // The order is two texts, the data length 1 with its single byte 9, two nested-file counts
        // of 0, and last the filter part that the caller supplies.
        return Concat({ArchiveText("t"),
                       ArchiveText("u"),
                       UInt32Bytes(1),
                       {9},
                       UInt32Bytes(0),
                       UInt32Bytes(0),
                       filter});
    };
    // The leading 2 is the object count. FF FF opens a new class with version 1 and name length 11
    // for "CSchemaFile". The second file starts with 01 80, the word 0x8001, which refers back to
    // class index 1 instead of repeating the name. Its filter part is a has-filter byte of 1 and a
    // new class of name length 17.
    const Bytes bytes = Concat({
        UInt32Bytes(2),
        {0xFF, 0xFF, 0x01, 0x00, 11, 0x00},
        kerneltest::Ascii("CSchemaFile"),
        fields({0}),
        {0x01, 0x80},
        fields(Concat({{1, 0xFF, 0xFF, 0x00, 0x00, 17, 0x00},
                       kerneltest::Ascii("CSchemaFilterFile"),
                       ArchiveText("f"),
                       UInt32Bytes(0)})),
    });
    CTarvioModel model;
    kerneltest::Load(bytes,
                     [&](orlend::mfc::CArchive& archive)
                     {
                         ReadSchemaPackages(archive, model, 23);
                         // Dropped objects must still be read to their last byte, or whatever
                         // follows them in an archive would be read from the wrong place.
                         EXPECT_EQ(archive.GetBytesRemaining(), 0u);
                     });
    EXPECT_EQ(model.GetSchemaManager()->GetCount(), 0);
    // A count past the data ends the read at once.
    const kerneltest::Thrown thrown = kerneltest::Catch(
        [&]
        {
            kerneltest::Load(UInt32Bytes(0xFFFFFFFFu), [&](orlend::mfc::CArchive& archive)
                             { ReadSchemaPackages(archive, model, 24); });
        });
    EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive);
}

} // namespace
} // namespace classificationtest
