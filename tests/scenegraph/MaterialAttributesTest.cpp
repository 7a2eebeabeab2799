// The pool's material bundles, layer attributes and engine textures: display colours and
// transparency, textured or not by render mode, what retires a bundle, the picture texture's
// sizes and cache, and images with padded rows uploaded without shearing.

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTexture.h"
#include "components/CComponent.h"
#include "gfx/vlCapabilityManager.h"
#include "gfx/vlImage.h"
#include "imageutils/ImageRep.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CTarvioModel.h"
#include "platform/engine/VLAttrs/vlMatrixAttrs.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlTextureAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/EngineTextures.h"
#include "scenes/TextureSettings.h"
#include "tests/support/GfxTestSupport.h"
#include "velmoraext/ViewerAttributes.h"

#include <cstring>
#include <memory>
#include <string>

namespace scenegraph_tests
{
namespace
{

using namespace Vor::Attrs;
using namespace tarvio::graphics;
using orlend::appearance::CRenderingOptions;
using orlend::imageutils::ImageRep;
using orlend::model::CMaterial;
using orlend::utils::CColor;
using Vor::Core::vlSmartPointer;
using Vor::tarvio::MaterialAttr;

// A picture whose pixels differ from each other, with padded rows when asked.
std::unique_ptr<ImageRep> picture(int width, int height, ImageRep::PixelType type, int padding = 0)
{
    // Builds a picture whose byte at column x of row y is (7 * x + 13 * y) mod 256, where x counts
    // bytes and not pixels. A row that is shifted or swapped on its way therefore shows up in a
    // byte comparison. The result is null when CreateFrom refuses the data, so callers test the
    // pointer first.
    auto image = std::make_unique<ImageRep>();
    const int bytes = type == ImageRep::kPixelRGB ? 3 : type == ImageRep::kPixelRGBA ? 4 : 1;
    // One row takes width * bytes + padding bytes. The loops below overwrite just the pixel bytes,
    // so the padding keeps 0xEE. For 37 RGB pixels and a padding of 3 a row is 114 bytes long, 111
    // of them pixels.
    std::vector<uint8_t> source(static_cast<size_t>((width * bytes + padding) * height), 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * bytes; ++x)
            source[static_cast<size_t>(y * (width * bytes + padding) + x)] =
                static_cast<uint8_t>(7 * x + 13 * y);
    if (!image->CreateFrom(width, height, type, padding, source.data()))
        return nullptr;
    return image;
}

// Turns a float alpha back into its byte. The cast truncates, so the small addition keeps a value
// such as 190.99999 from dropping to 190, while 127.5 still gives 127.
int alphaByte(vlColorAttr* color)
{
    return static_cast<int>(color->get()[3] * 255.0f + 1e-3f);
}

// Holds one model, one options object and one pool for each test. The pool and the model get the
// same options, so a setting changed through the raw pointer reaches both, and the fixture itself
// never deletes that pointer.
class MaterialTest : public GfxTest
{
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        model = std::make_unique<orlend::model::CTarvioModel>();
        options = new CRenderingOptions;
        model->SetRenderingOptions(options);
        pool = std::make_unique<AttributePool>();
        pool->SetRenderingOptions(options);
        red.SetColor(CColor(255, 0, 0, 255));
        // An alpha of 0.25 is the see-through share here: the tests expect 191, which is 0.75 *
        // 255 = 191.25 truncated.
        red.SetAlpha(0.25);
        red.SetUseAlpha(true);
    }
    void TearDown() override
    {
        // The pool goes first, while the material, the options and the model it was working with
        // still exist.
        pool.reset();
        // A material's texture ends with the material's erasure, which this one never has.
        red.SetTexture(nullptr);
        model.reset();
        GfxTest::TearDown();
    }
    // A material with a decodable texture picture.
    void giveTexture(CMaterial& material)
    {
        // A failed ASSERT leaves just this helper and not the calling test, which would then run
        // on with a material that has no texture. release() ends the unique_ptr's ownership, so
        // the picture stays with the dib.
        auto* dib = new CDib;
        ASSERT_TRUE(dib->SetImageRep(picture(4, 4, ImageRep::kPixelRGB).release()));
        material.SetTexture(new orlend::model::CTexture(u"t", dib, 0.5, 0.25));
        material.SetType(CMaterial::kTexture);
    }

    std::unique_ptr<orlend::model::CTarvioModel> model;
    CRenderingOptions* options = nullptr;
    std::unique_ptr<AttributePool> pool;
    CMaterial red;
};

TEST_F(MaterialTest, MaterialTransparencyMakesATranslucentBundle)
{
    // Options are set before the first GetMaterialAttr, because the bundle is built from the
    // options in force at that moment and then cached.
    options->SetModelTransparency(false);
    options->SetMaterialTransparency(true);
    MaterialAttr* bundle = pool->GetMaterialAttr(&red);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(pool->GetMaterialAttr(&red), bundle) << "one object";
    EXPECT_EQ(alphaByte(bundle->getColor()), 191);
    EXPECT_EQ(static_cast<int>(bundle->getMaterial()->getDiffuse()[3] * 255 + 1e-3f), 191);
    EXPECT_EQ(bundle->getMaterial()->getAmbient(), bundle->getMaterial()->getDiffuse());
    // The pool returns one shared object per state kind and value, so comparing pointers is enough
    // to check both the kind and the value of a state.
    EXPECT_EQ(bundle->getBlendState(), pool->GetStateAttr(kBlendState, true));
    EXPECT_EQ(bundle->getAlphaState(), nullptr);
    EXPECT_EQ(bundle->getAlphaFunction(), nullptr);
    // Depth writing is switched off for a translucent surface so that it does not hide what is
    // drawn behind it later.
    EXPECT_EQ(bundle->getDepthWriteState(), pool->GetStateAttr(kDepthWriteState, false));
    EXPECT_EQ(bundle->getStencilState(), pool->GetStateAttr(kStencilState, false));
    EXPECT_EQ(bundle->getTextureState(), nullptr);
    EXPECT_EQ(pool->GetMaterialAttr(nullptr), nullptr);
}

TEST_F(MaterialTest, WithoutMaterialTransparencyTheColourKeepsItsAlpha)
{
    options->SetModelTransparency(false);
    options->SetMaterialTransparency(false);
    MaterialAttr* bundle = pool->GetMaterialAttr(&red);
    EXPECT_EQ(alphaByte(bundle->getColor()), 255);
    // An opaque bundle carries no blend, depth write or stencil state at all. The test expects
    // null pointers and not attributes holding a default value.
    EXPECT_EQ(bundle->getBlendState(), nullptr);
    EXPECT_EQ(bundle->getDepthWriteState(), nullptr);
    EXPECT_EQ(bundle->getStencilState(), nullptr);
}

TEST_F(MaterialTest, ModelTransparencyBlendsEveryBundle)
{
    options->SetModelTransparency(true);
    options->SetTransparencyFactor(0.5);
    CMaterial opaque;
    opaque.SetColor(CColor(0, 0, 255, 255));
    // The transparency factor scales the alpha each material already has: 255 * 0.5 = 127.5 gives
    // 127 for the opaque blue, and red's 191 halved is 95.5, which gives 95.
    EXPECT_EQ(alphaByte(pool->GetMaterialAttr(&opaque)->getColor()), 127);
    EXPECT_EQ(alphaByte(pool->GetMaterialAttr(&red)->getColor()), 95);
    for (MaterialAttr* bundle : {pool->GetMaterialAttr(&opaque), pool->GetMaterialAttr(&red),
                                 pool->GetDefaultMaterialAttr(1)})
    {
        EXPECT_NE(bundle->getBlendState(), nullptr);
        EXPECT_NE(bundle->getDepthWriteState(), nullptr);
        EXPECT_NE(bundle->getStencilState(), nullptr);
    }
    // The default bundle has no material to take an alpha from, so it starts opaque and ends at
    // 127 like the blue one.
    EXPECT_EQ(alphaByte(pool->GetDefaultMaterialAttr(1)->getColor()), 127);
}

TEST_F(MaterialTest, RenderModeOneDrawsInTheBackgroundColour)
{
    giveTexture(red);
    options->SetRenderMode(1);
    options->SetTexture(true);
    options->SetMaterialTransparency(true);
    options->SetModelTransparency(false);
    options->SetBackgroundColor(CColor(0, 255, 0, 255));
    // The material does have a texture and the texture option is on, so the render mode alone is
    // what rules the texture out here.
    ASSERT_FALSE(IsMaterialTextured(*options, red));
    MaterialAttr* bundle = pool->GetMaterialAttr(&red);
    EXPECT_EQ(bundle->getTextureBind(), nullptr) << "no texture in render mode 1";
    const Vor::Math::vlVec4f& material = bundle->getMaterial()->getDiffuse();
    // Red has no green of its own, so a green component of 1 can come only from the background
    // colour (0, 255, 0).
    EXPECT_EQ(material[1], 1.0f) << "the background colour";
    EXPECT_EQ(static_cast<int>(material[3] * 255 + 1e-3f), 191) << "with the display alpha";
    // The colour attribute is compared with MaterialDisplayColor for the same options, so the
    // bundle and that function have to keep following one rule.
    EXPECT_EQ(bundle->getColor()->get(), MaterialDisplayColor(red, *options));
    // The default bundles take the background colour too.
    EXPECT_EQ(pool->GetDefaultMaterialAttr(0)->getColor()->get()[1], 1.0f);
}

TEST_F(MaterialTest, TexturedByModeAndOption)
{
    giveTexture(red);
    options->SetMaterialTransparency(false);
    options->SetModelTransparency(false);
    options->SetTexture(true);
    options->SetRenderMode(2);
    ASSERT_TRUE(IsMaterialTextured(*options, red));
    MaterialAttr* bundle = pool->GetMaterialAttr(&red);
    // A textured bundle gets a white, opaque diffuse colour, since a red one would tint the
    // picture when the two are multiplied.
    EXPECT_EQ(bundle->getMaterial()->getDiffuse(), Vor::Math::vlVec4f(1, 1, 1, 1));
    EXPECT_EQ(bundle->getTextureState(), pool->GetStateAttr(kTextureState, true));
    ASSERT_NE(bundle->getTextureBind(), nullptr);
    ASSERT_NE(bundle->getTextureBind()->getTexture(), nullptr);
    EXPECT_EQ(bundle->getTextureBind()->getTexture()->getImage()->getWidth(), 4);
    EXPECT_EQ(bundle->getTextureMatrixState(), pool->GetStateAttr(kTextureMatrixState, true));
    const Vor::Math::vlMatrix44f& placement = bundle->getTextureMatrix()->getMatrix();
    // The texture was made with the sizes 0.5 and 0.25, and the matrix scales by their
    // reciprocals: 1 / 0.5 = 2 across and 1 / 0.25 = 4 up, negated so that the picture's vertical
    // direction is turned round.
    EXPECT_FLOAT_EQ(placement(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(placement(1, 1), -4.0f);
    EXPECT_FLOAT_EQ(placement(2, 2), 1.0f);
    // The texture option is still on in this loop, so each of these modes switches the texture off
    // by itself. Below, mode 2 is restored before the option is cleared, which tests the option
    // alone.
    for (int mode : {0, 1, 5})
    {
        options->SetRenderMode(mode);
        EXPECT_FALSE(IsMaterialTextured(*options, red)) << mode;
    }
    options->SetRenderMode(2);
    options->SetTexture(false);
    EXPECT_FALSE(IsMaterialTextured(*options, red));
    CMaterial plain;
    EXPECT_FALSE(IsMaterialTextured(*options, plain));
}

TEST_F(MaterialTest, WhatRetiresABundle)
{
    // Comparing old and new pointers proves a rebuild because a retired bundle stays alive until
    // the next BeginFrame. Its address cannot be handed to a new bundle in the meantime.
    MaterialAttr* bundle = pool->GetMaterialAttr(&red);
    MaterialAttr* front = pool->GetDefaultMaterialAttr(1);
    MaterialAttr* back = pool->GetDefaultMaterialAttr(0);
    pool->OnMaterialNotification(6, &red);
    EXPECT_EQ(pool->GetMaterialAttr(&red), bundle) << "a use count change keeps it";
    pool->OnRenderingOptionsChange(37);
    EXPECT_EQ(pool->GetMaterialAttr(&red), bundle) << "face colours retire only the defaults";
    EXPECT_NE(pool->GetDefaultMaterialAttr(1), front);
    EXPECT_NE(pool->GetDefaultMaterialAttr(0), back);
    // Each round fetches the current bundle first, since the round before has already retired the
    // earlier one. The fetch after the notification builds the replacement.
    for (int kind : {1, 2, 4})
    {
        MaterialAttr* before = pool->GetMaterialAttr(&red);
        pool->OnMaterialNotification(kind, &red);
        EXPECT_NE(pool->GetMaterialAttr(&red), before) << kind;
    }
    for (int code : {1, 3, 39, 40})
    {
        MaterialAttr* before = pool->GetMaterialAttr(&red);
        MaterialAttr* defaults = pool->GetDefaultMaterialAttr(1);
        pool->OnRenderingOptionsChange(code);
        EXPECT_NE(pool->GetMaterialAttr(&red), before) << code;
        EXPECT_NE(pool->GetDefaultMaterialAttr(1), defaults) << code;
    }
    // Background colour: the bundles only in render mode 1.
    MaterialAttr* before = pool->GetMaterialAttr(&red);
    // The mode is set before code 12 is reported, because the pool's answer to that code depends
    // on the mode in force when it arrives.
    options->SetRenderMode(2);
    pool->OnRenderingOptionsChange(12);
    EXPECT_EQ(pool->GetMaterialAttr(&red), before);
    options->SetRenderMode(1);
    pool->OnRenderingOptionsChange(12);
    EXPECT_NE(pool->GetMaterialAttr(&red), before);
    // A layer change retires the bundle of the layer's colour.
    auto* layers =
        dynamic_cast<orlend::model::CLayerManager*>(model->GetRootComponent()->GetLayerManager());
    ASSERT_NE(layers, nullptr);
    orlend::model::CLayer* layer = layers->AddLayer(u"Walls");
    // Two calls for one layer have to give the same object, so the bundle is cached per layer. A
    // null layer gives null, and OnLayerChanged has to accept null as well.
    EXPECT_EQ(pool->GetLayerAttr(layer), pool->GetLayerAttr(layer));
    EXPECT_EQ(pool->GetLayerAttr(layer)->getLayer(), layer);
    EXPECT_EQ(pool->GetLayerAttr(nullptr), nullptr);
    pool->OnLayerChanged(1, layer);
    pool->OnLayerChanged(1, nullptr);
    // Retired bundles stay alive until the frame begins.
    EXPECT_GT(pool->GetRetiredCount(), 0u);
    pool->BeginFrame(model.get(), nullptr);
    EXPECT_EQ(pool->GetRetiredCount(), 0u);
}

struct PowerRow
{
    int size;
    int power;
};

class PowersOfTwo : public ::testing::TestWithParam<PowerRow>
{
};

TEST_P(PowersOfTwo, Nearest)
{
    // The nearest power wins and a tie goes up: 3 lies halfway between 2 and 4 and gives 4, and
    // 384 gives 512. 383 is 127 away from 256 but 129 away from 512, so it gives 256. The smallest
    // result is 2, even for a size of 1.
    EXPECT_EQ(NearestPowerOfTwo(GetParam().size), GetParam().power);
}

INSTANTIATE_TEST_SUITE_P(Rows, PowersOfTwo,
                         ::testing::Values(PowerRow{1, 2}, PowerRow{2, 2}, PowerRow{3, 4},
                                           PowerRow{5, 4}, PowerRow{6, 8}, PowerRow{300, 256},
                                           PowerRow{384, 512}, PowerRow{383, 256}));

struct SizeRow
{
    int width, height, limit, textureWidth, textureHeight;
};

class PictureSizes : public ::testing::TestWithParam<SizeRow>
{
};

TEST_P(PictureSizes, WithinTheLimit)
{
    int w = 0;
    int h = 0;
    // Each side is rounded on its own and then held to the limit, so the aspect ratio may change.
    // 5000 x 3000 rounds to 4096 x 2048, and with a limit of 1024 both sides end at 1024. 300 x
    // 200 becomes a square of 256, as 200 is nearer to 256 than to 128.
    PictureTextureSize(GetParam().width, GetParam().height, GetParam().limit, w, h);
    EXPECT_EQ(w, GetParam().textureWidth);
    EXPECT_EQ(h, GetParam().textureHeight);
}

INSTANTIATE_TEST_SUITE_P(Rows, PictureSizes,
                         ::testing::Values(SizeRow{300, 200, 1024, 256, 256},
                                           SizeRow{5000, 3000, 4096, 4096, 2048},
                                           SizeRow{5000, 3000, 1024, 1024, 1024},
                                           SizeRow{512, 256, 16384, 512, 256}));

using TextureTest = MaterialTest;

TEST_F(TextureTest, PictureTextureIsCachedPerImage)
{
    auto* dib = new CDib;
    ASSERT_TRUE(dib->SetImageRep(picture(300, 200, ImageRep::kPixelRGB).release()));
    // Mipmapping is turned off on the model to show that the picture texture does not follow that
    // setting.
    model->SetMipmapping(false);
    vlTextureBindAttr* bind = pool->GetPictureTextureBind(dib);
    ASSERT_NE(bind, nullptr);
    EXPECT_EQ(pool->GetPictureTextureBind(dib), bind);
    vlTextureAttr* texture = bind->getTexture();
    EXPECT_EQ(texture->getImage()->getWidth(), 256);
    EXPECT_EQ(texture->getImage()->getHeight(), 256);
    EXPECT_EQ(texture->getWrapS(), Vor::Gfx::VL_GFX_TEXTURE_WRAP_CLAMP);
    EXPECT_EQ(texture->getWrapT(), Vor::Gfx::VL_GFX_TEXTURE_WRAP_CLAMP);
    EXPECT_EQ(texture->getMipMapMode(), vlTextureAttr::kMipMapAutomatic) << "always mipmapped";
    EXPECT_EQ(texture->getMinificationFilter(), Vor::Gfx::VL_GFX_TEXTURE_FILTER_LINEAR);

    // Another picture: the first bind is let go (at the next frame), a 512 x 256 one is used
    // as it is.
    auto* exact = new CDib;
    ASSERT_TRUE(exact->SetImageRep(picture(512, 256, ImageRep::kPixelRGB).release()));
    vlTextureBindAttr* other = pool->GetPictureTextureBind(exact);
    EXPECT_NE(other, bind);
    // The pool keeps one picture bind at a time: asking for a second dib retires the first bind,
    // and the repeated request above retired nothing.
    EXPECT_EQ(pool->GetRetiredCount(), 1u);
    const Vor::Gfx::vlImage* image = other->getTexture()->getImage();
    EXPECT_EQ(image->getWidth(), 512);
    EXPECT_EQ(image->getHeight(), 256);
    const ImageRep* source = exact->GetImageRep();
    // Each side is addressed by its own row size, and just the 512 * 3 pixel bytes are compared,
    // so different padding does not matter. A row well inside the picture would also reveal an
    // error that adds up from row to row.
    EXPECT_EQ(std::memcmp(image->getData() + image->getBytesPerRow() * 100,
                          source->GetRowPointer(100), 512 * 3),
              0)
        << "the pixels as they are";
    EXPECT_EQ(pool->GetPictureTextureBind(nullptr), nullptr);
    // A dib that was never given an image yields null, just as a null dib does.
    auto* empty = new CDib;
    EXPECT_EQ(pool->GetPictureTextureBind(empty), nullptr);
    // Beginning a frame lets go of the retired bind while the dibs still exist. No material or
    // model took these dibs over, so the test deletes them itself.
    pool->BeginFrame(model.get(), nullptr);
    delete dib;
    delete exact;
    delete empty;
}

namespace
{
// A card whose largest texture side is 4096.
class CardOf4096 : public Vor::Gfx::vlGenericCapabilityManager
{
public:
    // Answers 1 for every other capability, so a pool that asked for the wrong one would get a
    // limit that fails the test.
    int getCapability(Vor::Gfx::VL_GFX_CAPABILITY capability) const override
    {
        return capability == Vor::Gfx::VL_GFX_CAPABILITY_MAX_TEXTURE_SIZE ? 4096 : 1;
    }
};
} // namespace

// Only the card's limit sizes the picture: the material-texture setting (1024 by default)
// leaves a 2400 x 1200 picture at 2048 x 1024 on a card of 4096.
TEST_F(TextureTest, PictureTextureIgnoresTheMaterialTextureSetting)
{
    const orlend::scenes::TextureSizeLimitScope materialTextures;
    // Confirms that the smaller material setting really is in force. Without this check a width of
    // 2048 would not show that the setting is ignored.
    ASSERT_EQ(orlend::scenes::GetEffectiveMaxTextureSize(), 1024);
    CardOf4096 card;
    // The pool takes its size limit from the card when a frame begins, so this has to come before
    // the bind is asked for.
    pool->BeginFrame(model.get(), &card);
    ASSERT_EQ(pool->GetTextureSizeLimit(), 4096);
    auto* dib = new CDib;
    ASSERT_TRUE(dib->SetImageRep(picture(2400, 1200, ImageRep::kPixelRGB).release()));
    vlTextureBindAttr* bind = pool->GetPictureTextureBind(dib);
    ASSERT_NE(bind, nullptr);
    // 2400 is nearer to 2048 than to 4096, and 1200 is nearer to 1024 than to 2048. Had the limit
    // of 1024 applied, the width would have been 1024 too.
    EXPECT_EQ(bind->getTexture()->getImage()->getWidth(), 2048);
    EXPECT_EQ(bind->getTexture()->getImage()->getHeight(), 1024);
    EXPECT_EQ(pool->GetPictureTextureBind(nullptr), nullptr);
    // The card is a local object and the pool outlives it, so the last frame is begun without a
    // card.
    pool->BeginFrame(model.get(), nullptr);
    delete dib;
}

TEST_F(TextureTest, PaddedRowsAreUploadedUnsheared)
{
    for (auto type : {ImageRep::kPixelRGB, ImageRep::kPixelRGBA, ImageRep::kPixelGray})
    {
        // With 3 padding bytes, reading the rows as if they were packed would shift row y by 3 * y
        // bytes. In row 4 that is 12 bytes, or four RGB pixels.
        auto image = picture(37, 5, type, 3);
        ASSERT_NE(image, nullptr);
        ASSERT_GT(image->GetRowPadding(), 0);
        vlSmartPointer<vlTextureAttr> texture;
        texture.adopt(MakeTextureAttr(image.get(), options));
        ASSERT_NE(texture.get(), nullptr);
        const Vor::Gfx::vlImage* uploaded = texture->getImage();
        // 37 is not a power of two, so this also shows that MakeTextureAttr keeps the picture's
        // size, unlike the picture texture of the pool.
        EXPECT_EQ(uploaded->getWidth(), 37);
        EXPECT_EQ(uploaded->getComponentOrder(), Vor::Gfx::VL_GFX_IMAGE_ORDER_DX);
        const size_t row = static_cast<size_t>(37 * image->GetBytesPerPixel());
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(std::memcmp(uploaded->getData() + uploaded->getBytesPerRow() * y,
                                  image->GetRowPointer(y), row),
                      0)
                << "row " << y;
    }
    EXPECT_EQ(MakeTextureAttr(nullptr, options), nullptr);
    auto grey = picture(2, 2, ImageRep::kPixelGray);
    // The switch is made on the model while MakeTextureAttr is given just the image and the
    // options. The setting is read when the texture is made, so a second texture has to be made
    // after the switch.
    model->SetMipmapping(false);
    vlSmartPointer<vlTextureAttr> texture;
    texture.adopt(MakeTextureAttr(grey.get(), options));
    EXPECT_EQ(texture->getImage()->getPixelFormat(), Vor::Gfx::VL_GFX_TEXTURE_FORMAT_L_8);
    EXPECT_EQ(texture->getMipMapMode(), vlTextureAttr::kMipMapOff) << "mipmapping off";
    model->SetMipmapping(true);
    texture.adopt(MakeTextureAttr(grey.get(), options));
    EXPECT_EQ(texture->getMipMapMode(), vlTextureAttr::kMipMapAutomatic);
    EXPECT_EQ(texture->getMinificationFilter(),
              Vor::Gfx::VL_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR);
    // A material's picture repeats across a face, whereas the pool's picture texture is clamped at
    // its edges.
    EXPECT_EQ(texture->getWrapS(), Vor::Gfx::VL_GFX_TEXTURE_WRAP_REPEAT);
}

} // namespace
} // namespace scenegraph_tests
