// The rendering options and materials together: the one-shot switches of the first
// transparent and the first textured material, and the options a textured material's
// drawing reads from its model's set.

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTexture.h"
#include "foundation/NotificationNames.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "tests/appearance/NotificationRecorder.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace appearancetest
{
namespace
{

using namespace orlend::model;
using orlend::appearance::CRenderingOptions;
using orlend::imageutils::ImageRep;
using orlend::utils::CColor;
using Codes = std::vector<int32_t>;
using Lines = std::vector<std::string>;

// A textured material whose picture has the alpha.
void GiveTexture(CMaterial& material, uint8_t alpha)
{
    // The dib goes to the texture and the texture to the material, while release passes the image
    // on to the dib. The helper returns void because gtest's ASSERT macros need that.
    auto* dib = new CDib;
    ASSERT_TRUE(dib->SetImageRep(MakeImage(2, 2, ImageRep::kPixelRGBA, alpha).release()));
    material.SetTexture(new CTexture(u"t", dib, 1, 1));
    material.SetType(CMaterial::kTexture);
}

// Gives each test a fresh model with its own option set. Only a raw pointer to the set is kept, so
// a test changes the very set that drawing finds through the model.
class OptionsOfAModel : public ::testing::Test
{
protected:
    OptionsOfAModel() : options(new CRenderingOptions) { model.SetRenderingOptions(options); }

    CTarvioModel model;
    CRenderingOptions* options;
};

TEST_F(OptionsOfAModel, FirstTransparentMaterialTurnsMaterialTransparencyOnOnce)
{
    // Set before the recorder exists, so this change stays out of the list and the one-shot has an
    // option to switch on.
    options->SetMaterialTransparency(false);
    NotificationRecorder posts(orlend::notifications::kRenderingOptionsChange);
    // Neither a null nor an opaque material uses up the one-shot, and neither posts anything.
    options->OnTransparentMaterialUsed(nullptr);
    CMaterial opaque;
    options->OnTransparentMaterialUsed(&opaque);
    EXPECT_TRUE(options->IsAwaitingTransparentMaterial());
    EXPECT_TRUE(posts.codes.empty());

    CMaterial clear;
    clear.SetAlpha(0.4);
    clear.SetUseAlpha(true);
    options->OnTransparentMaterialUsed(&clear);
    EXPECT_TRUE(options->GetMaterialTransparency());
    EXPECT_FALSE(options->IsAwaitingTransparentMaterial());
    EXPECT_EQ(posts.codes, (Codes{40}));
    // Once only: switched off again, it stays off.
    options->SetMaterialTransparency(false);
    // The waiting flag is already down, so the same transparent material changes nothing now.
    options->OnTransparentMaterialUsed(&clear);
    EXPECT_FALSE(options->GetMaterialTransparency());
}

TEST_F(OptionsOfAModel, APartlyClearTextureCountsAsTransparent)
{
    CMaterial textured;
    // The material's own alpha stays at its default; the picture's 100 out of 255 is enough to
    // make it count.
    GiveTexture(textured, 100);
    options->OnTransparentMaterialUsed(&textured);
    EXPECT_FALSE(options->IsAwaitingTransparentMaterial());
    textured.DropTexture(false);
}

TEST_F(OptionsOfAModel, FirstTexturedMaterialSwitchesToTexturedShading)
{
    // Both start values differ from the expected end, mode 2 with textures on, so that each switch
    // shows up as a post. Mode 1 also leaves the edge display at 1.
    options->SetRenderMode(1);
    options->SetTexture(false);
    NotificationRecorder posts(orlend::notifications::kRenderingOptionsChange);
    CMaterial plain;
    options->OnTexturedMaterialUsed(&plain, false);
    options->OnTexturedMaterialUsed(nullptr, false);
    EXPECT_TRUE(options->IsAwaitingTexturedMaterial());
    EXPECT_TRUE(posts.codes.empty());

    CMaterial textured;
    GiveTexture(textured, 255);
    options->OnTexturedMaterialUsed(&textured, false);
    EXPECT_EQ(options->GetRenderMode(), 2);
    // Hidden line forced the edges on; they stay as they were.
    EXPECT_EQ(options->GetEdgeDisplayMode(), 1);
    EXPECT_TRUE(options->GetTexture());
    EXPECT_FALSE(options->IsAwaitingTexturedMaterial());
    // Code 1 is the render mode going from 1 to 2 and code 3 the texture option, so the mode is
    // switched first.
    EXPECT_EQ(posts.codes, (Codes{1, 3}));
    textured.DropTexture(false);
}

TEST(RenderingOptionsMaterial, ForcedWithoutAMaterial)
{
    CRenderingOptions options;
    options.SetRenderMode(0);
    // With true as the second argument a null material still triggers the switch; with false, as
    // in the test above, it does nothing.
    options.OnTexturedMaterialUsed(nullptr, true);
    EXPECT_EQ(options.GetRenderMode(), 2);
    EXPECT_FALSE(options.IsAwaitingTexturedMaterial());
}

TEST_F(OptionsOfAModel, TexturedDrawingReadsTheModelsTransparencyOptions)
{
    tarvio::testing::FakeModelView view;
    view.answers.model = &model;
    CMaterial material;
    material.SetColor(CColor(100, 110, 120, 255));
    material.SetAlpha(0.25);
    material.SetUseAlpha(true);
    GiveTexture(material, 255);
    // An alpha of 0.25 takes a quarter off the opacity: 0.75 x 255 = 191.25, which becomes 191.
    ASSERT_EQ(material.GetTexture()->GetAlphaByte(), 191);
    // Material transparency off: the texture is uploaded opaque.
    options->SetMaterialTransparency(false);
    material.ApplyToView(view);
    EXPECT_EQ(view.Helper().Take().front(), "CreateTexture(2x2 alpha 255, 1, 1, 1)");
    // Model transparency scales the material's opacity by the factor (0.5 by default).
    material.GetTexture()->ReleaseGLTexture(&view.Helper());
    // The release above makes the next drawing upload the texture again. Taking the log here
    // discards earlier calls, so that front is that new upload.
    view.Helper().Take();
    options->SetModelTransparency(true);
    material.ApplyToView(view);
    // 0.75 x 0.5 x 255 = 95.6, cut to 95. The material's own opacity counts here although material
    // transparency is still off.
    EXPECT_EQ(view.Helper().Take().front(), "CreateTexture(2x2 alpha 95, 1, 1, 1)");
    material.DropTexture(false);
}

TEST_F(OptionsOfAModel, TextureQualityChangesReloadTheListedTextures)
{
    UndoRecordingSuspender noUndo;
    tarvio::testing::FakeModelView view;
    view.answers.model = &model;
    auto* materials = new CMaterialManager;
    auto* listed = new CMaterial;
    GiveTexture(*listed, 255);
    materials->AddMaterialRecorded(listed);
    auto* layers = new CLayerManager;
    CLayer* layer = layers->CreateDefaultLayer();
    GiveTexture(*layer->GetMaterial(), 255);
    // Drawing once gives both materials a GL texture. Checking that no deletion is pending yet
    // ties the later flag to the option change.
    for (CMaterial* material : {listed, layer->GetMaterial()})
    {
        material->ApplyToView(view);
        ASSERT_NE(material->GetTexture()->GetGLTexture(), 0U);
        EXPECT_FALSE(material->GetTexture()->IsDeletionPending());
    }
    // Code 40 (material transparency) makes both managers drop their GL textures.
    options->SetMaterialTransparency(false);
    // The setter is given no view, so the textures are expected to be marked for deletion, not
    // already gone.
    EXPECT_TRUE(listed->GetTexture()->IsDeletionPending());
    EXPECT_TRUE(layer->GetMaterial()->GetTexture()->IsDeletionPending());
    materials->Erase();
    layers->Erase();
}

} // namespace
} // namespace appearancetest
