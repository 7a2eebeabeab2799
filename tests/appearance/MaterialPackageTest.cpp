// A textured material saved in a document package and opened again: the package checked by
// unzip and xmllint, the material read back equal; and texture picture paths of a package
// that would leave its picture folder give no texture.

#include "appearance/AppearanceLibrary.h"
#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "foundation/NamespaceUris.h"
#include "kernel/CTypedValue.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestFiles.h"
#include "xml/DocumentPersister.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace appearancetest
{
namespace
{

using namespace orlend::model;
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;
using tarvio::testing::RunCommand;
using tarvio::testing::ShellQuote;
using tarvio::testing::TempFolder;

const orlend_ustring kMaterialUri(orlend::xmlns::kMaterial);

// A package whose main part holds one material.
class MaterialPersister : public orlend::DocumentPersister
{
public:
    MaterialPersister()
        : DocumentPersister(
              {u"materials", u"material.xml", u"mat", kMaterialUri, kMaterialUri + u".xsd"})
    {
    }
    ~MaterialPersister() override
    {
        if (read != nullptr)
        {
            read->DropTexture(true);
        }
    }

    void WriteDocumentContent(orlend::IXMLOutput* output) override { output->WriteObject(written); }
    bool ReadDocumentContent(orlend::IXMLInput* input) override
    {
        read = std::make_unique<CMaterial>();
        return input->ReadObject(static_cast<orlend::IXMLSerializableObject*>(read.get()));
    }

    CMaterial* written = nullptr;
    std::unique_ptr<CMaterial> read;
};

class MaterialPackage : public ::testing::Test
{
protected:
    void SetUp() override { orlend::appearance::InitializeAppearance(); }
};

TEST_F(MaterialPackage, TexturedMaterialReopensEqual)
{
    TempFolder folder;
    // Loaded from a file as a user's texture is (a file's picture keeps the record's default
    // quality, which equality compares).
    const std::string picture = folder.File("bricks.png");
    const Bytes png = EncodedPicture(orlend::imageutils::kImageTypePNG, 16, 8);
    tarvio::testing::WriteWholeFile(picture, std::string(png.begin(), png.end()));
    CMaterial material;
    material.SetName(u"Bricks");
    ASSERT_TRUE(material.LoadTextureFile(orlend_ustring(picture), 24, 12));
    material.SetType(CMaterial::kColorizedTexture);
    material.SetColor(orlend::utils::CColor(180, 60, 20, 255));
    material.SetAlpha(0.25);
    material.SetUseAlpha(true);
    auto* tags = new CAttributeNamed(orlend_ustring("Tags"));
    tags->SetValue(orlend_ustring("supplier"), CTypedValue("Kiln & Co"));
    material.AddAttribute(tags);

    const std::string package = folder.File("bricks.mat");
    {
        MaterialPersister persister;
        persister.written = &material;
        ASSERT_TRUE(persister.SavePackage(orlend_ustring(package)));
    }

    int status = 0;
    const std::string listing = RunCommand("unzip -l " + ShellQuote(package), status);
    ASSERT_EQ(status, 0) << listing;
    for (const char* entry :
         {"documentProperties.xml", "references.xml", "material.xml", "ref/bricks_"})
    {
        EXPECT_NE(listing.find(entry), std::string::npos) << entry << " in " << listing;
    }
    const std::string part = folder.File("material.xml");
    RunCommand("unzip -p " + ShellQuote(package) + " material.xml > " + ShellQuote(part), status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(tarvio::testing::XmllintMessages(part), "");

    MaterialPersister opened;
    ASSERT_TRUE(opened.OpenPackage(orlend_ustring(package), false));
    ASSERT_NE(opened.read, nullptr);
    const CMaterial& read = *opened.read;
    EXPECT_TRUE(read.IsEquivalent(material));
    ASSERT_NE(read.GetTexture(), nullptr);
    EXPECT_EQ(read.GetTexture()->GetParent(), &read);
    EXPECT_EQ(read.GetTexture()->GetFileName().ToUtf8(), picture);
    ASSERT_NE(read.GetTextureImage(), nullptr);
    EXPECT_NE(read.GetTextureImage(), material.GetTextureImage());
    EXPECT_TRUE(read.GetTextureImage()->IsEqual(material.GetTextureImage()));
    const auto* readTags =
        dynamic_cast<const CAttributeNamed*>(read.FindAttribute(etAttributeNamed, u"Tags"));
    ASSERT_NE(readTags, nullptr);
    EXPECT_EQ(readTags->GetValue(orlend_ustring("supplier")).AsString().ToUtf8(), "Kiln & Co");
    material.DropTexture(true);
}

struct PathRow
{
    const char* name;
    // Where the picture file lies, relative to the package's working folder.
    const char* fileAt;
    // The path the document names; "@" stands for the working folder.
    const char* documentPath;
    bool textured;
};

class MaterialPackagePath : public ::testing::TestWithParam<PathRow>
{
};

TEST_P(MaterialPackagePath, OnlyPicturesInsideTheReferenceFolderAreRead)
{
    orlend::appearance::InitializeAppearance();
    const PathRow& row = GetParam();
    MaterialPersister persister;
    const std::string working = persister.GetTemporaryFolder().ToUtf8();
    ASSERT_FALSE(working.empty());
    persister.GetReferenceFolder();
    const Bytes png = EncodedPicture(orlend::imageutils::kImageTypePNG);
    tarvio::testing::WriteWholeFile(working + "/" + row.fileAt,
                                    std::string(png.begin(), png.end()));
    std::string path = row.documentPath;
    if (path[0] == '@')
    {
        path = working + path.substr(1);
    }

    const std::string document =
        "<root xmlns:m=\"" + kMaterialUri.ToUtf8() +
        "\"><m:material name=\"A\" type=\"1\" colorRed=\"1\" colorGreen=\"2\" colorBlue=\"3\" "
        "colorizeType=\"0\" trans=\"0\" useTrans=\"0\" hasTexture=\"1\"><m:texture "
        "textureFilename=\"x.png\" xScale=\"1\" yScale=\"1\" avgColor=\"0\"><m:images><m:image "
        "id=\"1\" path=\"" +
        path + "\"/></m:images></m:texture></m:material></root>";
    orlend::DocumentPersister* previous = orlend::SetCurrentDocumentPersister(&persister);
    CMaterial material;
    bool complete = false;
    {
        std::unique_ptr<orlend::IXMLInput> input(orlend::CreateXMLInputFromText(document.c_str()));
        ASSERT_TRUE(input->EnterElement(u"root"));
        complete = input->ReadObject(static_cast<orlend::IXMLSerializableObject*>(&material));
    }
    orlend::SetCurrentDocumentPersister(previous);
    EXPECT_EQ(complete, row.textured);
    EXPECT_EQ(material.GetTexture() != nullptr, row.textured);
    material.DropTexture(false);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MaterialPackagePath,
    ::testing::Values(PathRow{"InsideTheReferenceFolder", "ref/x.png", "x.png", true},
                      PathRow{"ParentFolder", "x.png", "../x.png", false},
                      PathRow{"ThroughTheReferenceFolder", "x.png", "ref/../../x.png", false},
                      PathRow{"AbsolutePath", "x.png", "@/x.png", false}),
    [](const ::testing::TestParamInfo<PathRow>& row) { return row.param.name; });

} // namespace
} // namespace appearancetest
