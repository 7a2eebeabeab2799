// The repairs after a read and the model's pictures: sharing equal images among their holders,
// finding an equal picture, loading picture files with sharing, scene pictures whose files
// changed, the geo-location dictionary's missing entries, and the clear of a model.

#include "annotations/CDimension.h"
#include "annotations/CDimensionStyle.h"
#include "appearance/CBackgroundImage.h"
#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CTexture.h"
#include "appearance/CWatermark.h"
#include "appearance/CWatermarkManager.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CDefinitionList.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using orlend::utils::orlend_ustring;

// A picture of the encoded bytes of an 8 x 6 PNG; another seed gives other bytes.
CDib* EncodedDib(int width = 8)
{
    // Only the width changes the bytes: two calls with 8 give equal pictures in separate objects,
    // while 9 gives a picture that must not match them.
    appearancetest::Bytes png =
        appearancetest::EncodedPicture(orlend::imageutils::kImageTypePNG, width, 6);
    auto* dib = new CDib;
    // EXPECT is used because gtest's ASSERT macros need a function returning void; after a failure
    // the caller still gets the object.
    EXPECT_TRUE(dib->SetEncodedBytes(static_cast<int32_t>(png.size()), png.data(), false));
    return dib;
}

// The path of a PNG file of the picture EncodedDib makes, written into the folder.
std::string WritePicture(const tarvio::testing::TempFolder& folder, const std::string& name)
{
    const std::string path = folder.File(name);
    const appearancetest::Bytes png =
        appearancetest::EncodedPicture(orlend::imageutils::kImageTypePNG, 8, 6);
    // The string is built from a range and not from a C string, so the zero bytes inside the PNG
    // do not cut it short.
    tarvio::testing::WriteWholeFile(path, std::string(png.begin(), png.end()));
    return path;
}

// A dimension that remembers the style it was given.
class StyleProbe : public orlend::annotations::CDimension
{
public:
    // The base class is not called: the probe just notes the pointer, so a test can compare it
    // with the model's style. It stays null until a style is applied.
    void ApplyStyle(orlend::annotations::CDimensionStyle* style) override { applied = style; }
    orlend::annotations::CDimensionStyle* applied = nullptr;
};

// Gives each test a current model and its root's material manager. The members are pointers filled
// in SetUp, so that the kernel is initialized before the model is constructed.
class ModelRepairs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeModelKernel();
        m_model = std::make_unique<CTarvioModel>();
        m_current = std::make_unique<CurrentModelScope>(m_model.get());
        m_materials = dynamic_cast<CMaterialManager*>(Root().GetMaterialManager());
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use
        // m_materials without checking it.
        ASSERT_NE(m_materials, nullptr);
    }
    void TearDown() override
    {
        // The scope was built on the model's raw pointer, so it has to end while the model still
        // exists.
        m_current.reset();
        m_model.reset();
    }
    CComponent& Root() { return *m_model->GetRootComponent(); }

    // A material of the root whose texture holds the picture.
    CMaterial* TexturedMaterial(CDib* image)
    {
        // The material, its texture and the picture are handed on as raw pointers, and the tests
        // never delete them. The same picture may be passed twice, which gives two textures
        // holding one object.
        auto* material = new CMaterial;
        material->SetTexture(new CTexture(u"t.png", image, 1.0, 1.0));
        m_materials->Add(material);
        return material;
    }

    CViewPage* SceneWithPicture(CBackgroundImage* picture)
    {
        // The scene joins the model's page list before it gets its picture, so the model can reach
        // the picture through its pages.
        auto* scene = new CViewPage;
        m_model->GetPageList()->InsertPage(scene, -1);
        scene->SetBackgroundImage(picture);
        return scene;
    }

    std::unique_ptr<CTarvioModel> m_model;
    std::unique_ptr<CurrentModelScope> m_current;
    CMaterialManager* m_materials = nullptr;
};

// Two groups of equal pictures are spread over materials, a layer's material, a watermark and a
// scene. Sharing must leave one object per group, the one met first, and must not mix the 8 wide
// group with the 9 wide one.
TEST_F(ModelRepairs, HoldersOfEqualPicturesShareTheFirst)
{
    UndoRecordingSuspender suspender;
    CDib* first = EncodedDib();
    CDib* other = EncodedDib(9);
    CMaterial* a = TexturedMaterial(first);
    CMaterial* b = TexturedMaterial(EncodedDib());
    CMaterial* c = TexturedMaterial(other);
    // This material holds the very object of the first one, so sharing has nothing to replace here
    // and must not disturb its count.
    CMaterial* d = TexturedMaterial(first);
    auto* layers = dynamic_cast<CLayerManager*>(Root().GetLayerManager());
    ASSERT_NE(layers, nullptr);
    CMaterial* layerMaterial = layers->AddLayer(u"Textured")->GetMaterial();
    ASSERT_NE(layerMaterial, nullptr);
    layerMaterial->SetTexture(new CTexture(u"l.png", EncodedDib(), 1.0, 1.0));
    auto* watermark = new CWatermark;
    watermark->SetImage(EncodedDib());
    m_model->GetWatermarkManager()->Add(watermark);
    auto* picture = new CBackgroundImage;
    picture->SetImage(EncodedDib(9));
    SceneWithPicture(picture);

    m_model->ShareEqualImages();
    EXPECT_EQ(layerMaterial->GetTexture()->GetImage(), first);
    EXPECT_EQ(a->GetTexture()->GetImage(), first);
    EXPECT_EQ(b->GetTexture()->GetImage(), first);
    EXPECT_EQ(d->GetTexture()->GetImage(), first);
    EXPECT_EQ(watermark->GetImage(), first);
    EXPECT_EQ(c->GetTexture()->GetImage(), other);
    EXPECT_EQ(picture->GetImage(), other);
    // The replaced pictures were let go: each shared one counts its holders.
    EXPECT_EQ(first->GetRefCount(), 5);
    EXPECT_EQ(other->GetRefCount(), 2);
}

TEST_F(ModelRepairs, EmptyPicturesAreDroppedBeforeSharing)
{
    UndoRecordingSuspender suspender;
    // A CDib without encoded bytes stands for an empty picture. Its texture must survive and lose
    // just the image, which is why the check below goes through GetTexture().
    CMaterial* empty = TexturedMaterial(new CDib);
    CMaterial* full = TexturedMaterial(EncodedDib());
    m_model->ShareEqualImages();
    EXPECT_EQ(empty->GetTexture()->GetImage(), nullptr);
    EXPECT_NE(full->GetTexture()->GetImage(), nullptr);
}

TEST_F(ModelRepairs, FindEqualImageLooksThroughTheHolders)
{
    UndoRecordingSuspender suspender;
    // The probe is never given to the model, so a match can only be an object that some holder
    // has. The unique_ptr deletes it at the end of the test.
    std::unique_ptr<CDib> probe(EncodedDib());
    EXPECT_EQ(m_model->FindEqualImage(nullptr), nullptr);
    // The model holds no pictures yet, so even a valid probe finds nothing.
    EXPECT_EQ(m_model->FindEqualImage(probe.get()), nullptr);
    auto* watermark = new CWatermark;
    CDib* marked = EncodedDib();
    watermark->SetImage(marked);
    m_model->GetWatermarkManager()->Add(watermark);
    EXPECT_EQ(m_model->FindEqualImage(probe.get()), marked);
    // Materials come before watermarks.
    CDib* textured = EncodedDib();
    TexturedMaterial(textured);
    EXPECT_EQ(m_model->FindEqualImage(probe.get()), textured);
    // Both holders have 8 wide pictures, so a 9 wide probe must match neither of them.
    std::unique_ptr<CDib> different(EncodedDib(9));
    EXPECT_EQ(m_model->FindEqualImage(different.get()), nullptr);
}

TEST_F(ModelRepairs, LoadImageFileSharesAnEqualPicture)
{
    UndoRecordingSuspender suspender;
    tarvio::testing::TempFolder folder;
    const std::string path = WritePicture(folder, "picture.png");

    // An empty path and a path without a file both give null and raise no error that the caller
    // has to handle.
    EXPECT_EQ(m_model->LoadImageFile(orlend_ustring(), true), nullptr);
    EXPECT_EQ(m_model->LoadImageFile(orlend_ustring(folder.File("missing.png").c_str()), true),
              nullptr);
    // Nothing in the model equals the file's picture yet, so even with sharing the result is a new
    // object that belongs to the caller.
    std::unique_ptr<CDib> fresh(m_model->LoadImageFile(orlend_ustring(path.c_str()), true));
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->HasImageData());
    // A material holds a picture of the same file: loading with sharing answers it.
    CDib* held = fresh.release();
    // The release above ended the test's ownership; from here on the texture holds the picture.
    TexturedMaterial(held);
    // The result is compared as a raw pointer and not put into a unique_ptr, which would delete a
    // picture the material still holds. A caller that shares must tell a new picture from a held
    // one.
    EXPECT_EQ(m_model->LoadImageFile(orlend_ustring(path.c_str()), true), held);
    // Without sharing the file is read into a separate object although an equal one is held, and
    // the caller has to delete it.
    std::unique_ptr<CDib> unshared(m_model->LoadImageFile(orlend_ustring(path.c_str()), false));
    ASSERT_NE(unshared, nullptr);
    EXPECT_NE(unshared.get(), held);
}

TEST_F(ModelRepairs, ScenePicturesFollowTheirFiles)
{
    UndoRecordingSuspender suspender;
    tarvio::testing::TempFolder folder;
    const std::string path = WritePicture(folder, "linked.png");

    auto* linked = new CBackgroundImage;
    // Only the path is given and the image is null, so an image found after the refresh must have
    // been read from the file.
    linked->SetFile(orlend_ustring(path.c_str()), nullptr, 2);
    ASSERT_FALSE(linked->IsShown());
    SceneWithPicture(linked);
    auto* gone = new CBackgroundImage;
    CDib* kept = EncodedDib();
    gone->SetFile(orlend_ustring(folder.File("gone.png").c_str()), kept, 2);
    // A time other than 0 is needed here: the refresh then has a change to record when it finds no
    // file.
    gone->SetFileTime(1234);
    SceneWithPicture(gone);

    // True means that at least one picture changed. Here both do: the linked one gains a time and
    // an image, and the time of the missing one goes from 1234 to 0. The second call finds the
    // same times and returns false.
    EXPECT_TRUE(m_model->RefreshBackgroundPictures());
    EXPECT_GT(linked->GetFileTime(), 0);
    ASSERT_NE(linked->GetImage(), nullptr);
    EXPECT_TRUE(linked->GetImage()->HasImageData());
    // A missing file records time 0 and leaves the image.
    EXPECT_EQ(gone->GetFileTime(), 0);
    EXPECT_EQ(gone->GetImage(), kept);
    // Nothing changed since.
    EXPECT_FALSE(m_model->RefreshBackgroundPictures());
}

TEST_F(ModelRepairs, GeoReferenceGetsItsMissingEntries)
{
    UndoRecordingSuspender suspender;
    // No dictionary: nothing is made.
    m_model->CompleteGeoReference();
    EXPECT_EQ(Root().GetAttributeContainer(), nullptr);

    auto* geo = new CAttributeNamed(u"GeoReference");
    geo->SetValue(u"LocationSource", orlend::utils::CTypedValue(u"Manual"));
    // The root takes the dictionary, and the test keeps the pointer to read the entries that are
    // filled in later.
    Root().AddAttribute(geo);
    // The missing coordinates are taken from the shadow settings. Two clearly different numbers
    // are used, so that swapped longitude and latitude would show.
    m_model->GetShadowInfo()->SetLongitude(-105.25);
    m_model->GetShadowInfo()->SetLatitude(40.0);
    m_model->CompleteGeoReference();
    // An entry that already has a value is kept; only the absent ones are filled in.
    EXPECT_EQ(geo->GetValue(u"LocationSource").AsString(), u"Manual");
    EXPECT_TRUE(geo->GetValue(u"UsesGeoReferencing").AsBool());
    EXPECT_DOUBLE_EQ(geo->GetValue(u"Longitude").AsDouble(), -105.25);
    EXPECT_DOUBLE_EQ(geo->GetValue(u"Latitude").AsDouble(), 40.0);

    // An entry that exists but holds an empty value counts as missing, so the next call writes the
    // default source over it.
    geo->SetValue(u"LocationSource", orlend::utils::CTypedValue());
    m_model->CompleteGeoReference();
    EXPECT_EQ(geo->GetValue(u"LocationSource").AsString(), u"Terravex");
}

TEST_F(ModelRepairs, DimensionsOfTheRootAndTheDefinitionsGetTheModelsStyle)
{
    UndoRecordingSuspender suspender;
    auto* top = new StyleProbe;
    Root().Add(top);
    auto* definition = new CComponentDefinition;
    // No instance of the definition is placed, so the inner dimension can be reached only through
    // the definition list and not by walking down from the root.
    Root().GetDefinitionList()->AddDefinition(definition, false);
    auto* inner = new StyleProbe;
    definition->Add(inner);
    m_model->ApplyDimensionStyle();
    // The probes start with null, so without this check a missing style would compare equal to a
    // probe that was never visited.
    ASSERT_NE(m_model->GetDimensionStyle(), nullptr);
    EXPECT_EQ(top->applied, m_model->GetDimensionStyle());
    EXPECT_EQ(inner->applied, m_model->GetDimensionStyle());
}

TEST_F(ModelRepairs, ClearEmptiesTheModelAndKeepsItsMembers)
{
    // Every setting below is moved away from its cleared state first, so that the checks after
    // Clear cannot pass by chance.
    orlend::utils::GuidValue guid;
    guid.Data1 = 7;
    m_model->SetGuid(guid);
    m_model->SetThumbnail(EncodedDib());
    // Called for its effect alone, so that there are back references for Clear to drop.
    m_model->GetBackReferences();
    m_model->GetCamera().SetFieldOfView(60.0);
    m_model->GetShadowInfo()->SetLatitude(12.0);
    {
        // The suspension covers only the adding of the material; the inner braces end it, so Clear
        // itself runs outside it.
        UndoRecordingSuspender suspender;
        TexturedMaterial(EncodedDib());
    }
    auto* container = new CAttributeContainer;
    container->Add(new CAttributeNamed(u"ModelProperties"));
    m_model->SetAttributeContainer(container);

    m_model->Clear();
    EXPECT_TRUE(m_model->GetGuid().IsNull());
    EXPECT_EQ(m_model->GetThumbnail(), nullptr);
    EXPECT_EQ(m_model->FindBackReferences(), nullptr);
    EXPECT_DOUBLE_EQ(m_model->GetCamera().GetFieldOfView(), 30.0);
    EXPECT_DOUBLE_EQ(m_model->GetShadowInfo()->GetLatitude(),
                     orlend::appearance::CShadowInfo::GetDefaultLatitude());
    // The manager pointer was fetched in SetUp and is used again here: Clear empties the manager
    // and does not replace it.
    EXPECT_EQ(m_materials->GetCount(), 0);
    // The attribute container is likewise the same object as before, with its dictionary gone.
    EXPECT_EQ(m_model->GetAttributeContainer(), container);
    EXPECT_EQ(container->GetCount(), 0);
    EXPECT_NE(m_model->GetRootComponent(), nullptr);
    EXPECT_NE(m_model->GetStyleManager(), nullptr);
}

} // namespace
} // namespace modeltest
