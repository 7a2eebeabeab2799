// Textures of the OpenGL context on the test display: what GL holds after the engine's
// creation, sources, definition, regions, binding and deletion, read back from GL.

#include "gfx/vlClut.h"
#include "tests/gfx/OglTextureTestSupport.h"

#include <utility>

using namespace Vor::Gfx;
using namespace texture_test;
using Vor::Core::kSuccess;

namespace
{

class OglTexture : public OglContextTest
{
protected:
    // Runs the shared opening, then makes the viewport cover the window and turns the depth test
    // off so that a quad shows whatever its depth.
    void open()
    {
        ASSERT_EQ(openOnWindow(), kSuccess);
        context().setViewport(0, 0, window_.width(), window_.height(), 0, 1);
        context().setDepthTestState(false);
    }
    // A texture of one image, defined and bound at stage 0.
    int textureOf(vlImage* image, unsigned mode = 0, unsigned levels = 1)
    {
        // Size and format come from the image itself. The checks below use EXPECT because the
        // function returns a handle, and ASSERT works only in functions returning void.
        const int handle =
            context().createTexture(image->getWidth(), image->getHeight(), image->getPixelFormat(),
                                    VL_GFX_TEXTURE_SOURCE_IMAGE, mode, levels);
        EXPECT_TRUE(context().setTextureSource(handle, image));
        // Binding is also what uploads the picture, so the tests can read the level from GL
        // straight after this helper.
        EXPECT_TRUE(context().setTexture(handle, 0));
        return handle;
    }
    // Dereferences without a check, so the handle must belong to a live texture.
    const Texture& record(int handle) { return *context().getTextureRecord(handle); }
};

// Draws the same quad twice, first through the engine's texture and then through one made with
// plain GL calls, and expects the same pixels in the back buffer.
TEST_F(OglTexture, QuadDrawnThroughTheEngineMatchesRawGl)
{
    open();
    auto image = makeImage(64, 64);
    const int handle = textureOf(image.get());
    context().setTextureStageState(0, true);
    context().setTextureStageFunc(0, VL_GFX_TEXTURE_FUNCTION_REPLACE);
    context().clearRenderDestination(VL_GFX_RENDER_BUFFER_BITS_COLOR);
    drawQuad();
    const auto engine = backBuffer(64, 64);

    // Frees stage 0 in the engine before plain GL calls take over its unit.
    context().setTexture(-1, 0);
    GLuint raw = 0;
    glGenTextures(1, &raw);
    glBindTexture(GL_TEXTURE_2D, raw);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, image->getData());
    // The raw texture has one level, and GL's default minification filter wants mipmaps. Without
    // this line the texture would be incomplete and the quad would be drawn untextured.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glClear(GL_COLOR_BUFFER_BIT);
    drawQuad();
    const auto direct = backBuffer(64, 64);
    glDeleteTextures(1, &raw);
    EXPECT_EQ(engine, direct);
    // The picture is the image's, not a blank quad.
    EXPECT_EQ(engine[0], image->getData()[0]);
    context().deleteTexture(handle);
}

// Each side is rounded up by itself: 300 becomes 512 and 200 becomes 256. The picture is stretched
// to the new size and not padded.
TEST_F(OglTexture, SidesBecomePowersOfTwo)
{
    open();
    auto image = makeImage(300, 200);
    const int handle = textureOf(image.get());
    EXPECT_EQ(record(handle).width, 512);
    EXPECT_EQ(record(handle).height, 256);
    int width = 0, height = 0;
    const auto held = levelPixels(GL_TEXTURE_2D, 0, width, height);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 256);
    // The 1 x 1 image only serves as a holder for the result; scale gives it the new size. The
    // expected pixels come from the engine's own scaler, so the test is about the upload and not
    // the quality of the scaling.
    auto scaled = makeImage(1, 1);
    scaled->scale(512, 256, image.get());
    EXPECT_EQ(held, imagePixels(*scaled));
}

TEST_F(OglTexture, SidesAboveTheDriversLimitAreReduced)
{
    open();
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    ASSERT_GT(most, 0);
    // Already a power of two, yet twice what the driver takes.
    auto image = makeImage(8, 4);
    // The height stays at 4 to keep memory small: with a limit of 16384 this asks for 32768 x 4
    // and expects 16384 back.
    const int handle = context().createTexture(2 * most, 4, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                               VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
    ASSERT_TRUE(context().setTextureSource(handle, image.get()));
    ASSERT_TRUE(context().setTexture(handle, 0));
    EXPECT_EQ(record(handle).width, most);
    GLint width = 0;
    // Asks GL itself, because the record could hold the reduced width while the upload used
    // another.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, most);
}

// One way for the engine to need mip levels of its own. The disabled key switches off the driver
// feature that would otherwise do the work.
struct MipRow
{
    const char* name;
    const char* disabled;
    unsigned mode;
    unsigned levels;
    int expectedMaxLevel;
    // The first level the engine has to fill; the levels below this number come from the caller.
    int firstMadeLevel;
};

class OglTextureMips : public OglTexture, public ::testing::WithParamInterface<MipRow>
{
};

// Levels made by the engine are halvings of the last level the caller gave.
TEST_P(OglTextureMips, LevelsFollowTheHalvingChain)
{
    // The key is set before open(), so the feature is already off when the context comes up.
    registry()->setValue(4, GetParam().disabled, true);
    open();
    auto base = makeImage(32, 32);
    // This picture is not a halving of the base, so a level 2 made from the base and not from
    // level 1 would be noticed.
    auto level1 = makeImage(16, 16, VL_GFX_TEXTURE_FORMAT_RGB_888_24, 99);
    const int handle =
        context().createTexture(32, 32, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                VL_GFX_TEXTURE_SOURCE_IMAGE, GetParam().mode, GetParam().levels);
    ASSERT_TRUE(context().setTextureSource(handle, base.get(), 0u));
    // A texture created with one level refuses a source for level 1, so the second image is given
    // only in the row that has room for it.
    if (GetParam().levels > 1)
    {
        ASSERT_TRUE(context().setTextureSource(handle, level1.get(), 1u));
    }
    ASSERT_TRUE(context().setTexture(handle, 0));
    EXPECT_EQ(record(handle).maxLevel, GetParam().expectedMaxLevel);

    // Starts from the last picture the caller gave: the base when level 1 is the first one made,
    // otherwise level 1.
    vlSmartPointer<vlImage> chain = GetParam().firstMadeLevel == 1 ? base : level1;
    // 32 halves to 1 after five steps, so level 5 is the last.
    for (int level = GetParam().firstMadeLevel; level <= 5; ++level)
    {
        auto half = makeImage(1, 1);
        half->reduce(chain.get());
        int width = 0, height = 0;
        const auto held = levelPixels(GL_TEXTURE_2D, level, width, height);
        EXPECT_EQ(width, 32 >> level) << level;
        EXPECT_EQ(held, imagePixels(*half)) << level;
        // The next level is reduced from this one. Reducing from the base each time could round
        // differently and would not match.
        chain = half;
    }
}

// The first row gives one picture and asks for generated levels, so 1 to 5 are made. The second
// gives two pictures, but without the lod extension GL cannot be told to stop at level 1, so 2 to
// 5 must be filled to make the texture complete.
const MipRow kMipRows[] = {
    {"SoftwareGeneration", "disable_GL_SGIS_generate_mipmap",
     VL_GFX_TEXTURE_MODE_AUTO_GENERATE_MIPMAPS, 1, 5, 1},
    {"FullPyramidWithoutLod", "disable_GL_SGIS_texture_lod", 0, 2, 5, 2},
};

INSTANTIATE_TEST_SUITE_P(Rows, OglTextureMips, ::testing::ValuesIn(kMipRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Follows the load state from the first source to a changed one. Sources alone send nothing to GL;
// loading or binding does.
TEST_F(OglTexture, LoadStatesAndOnlyTheNewLevelUploadedAgain)
{
    open();
    auto base = makeImage(8, 8);
    auto level1 = makeImage(4, 4, VL_GFX_TEXTURE_FORMAT_RGB_888_24, 5);
    const int handle = context().createTexture(8, 8, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                               VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 2);
    ASSERT_TRUE(context().setTextureSource(handle, base.get(), 0u));
    ASSERT_TRUE(context().setTextureSource(handle, level1.get(), 1u));
    EXPECT_EQ(record(handle).loadState, kTextureNeverDefined);
    // Loading defines the texture without counting as a bind: the state read next differs from the
    // one after setTexture.
    ASSERT_TRUE(context().loadTexture(handle));
    EXPECT_EQ(record(handle).loadState, kTextureLoadedAtStage0);
    ASSERT_TRUE(context().setTexture(handle, 0));
    EXPECT_EQ(record(handle).loadState, kTextureDefinedAndBound);

    // Level 0 changed behind the engine's back stays as GL has it: only level 1 goes up again.
    const std::vector<unsigned char> marker(8 * 8 * 3, 0x5A);
    // The marker's rows are tightly packed, and 4 is restored afterwards as GL's default so that
    // the engine's next upload does not start from a changed setting.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGB, GL_UNSIGNED_BYTE, marker.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    auto newLevel1 = makeImage(4, 4, VL_GFX_TEXTURE_FORMAT_RGB_888_24, 77);
    // One new source marks the whole texture for redefinition, yet level 0 must keep the marker
    // bytes.
    ASSERT_TRUE(context().setTextureSource(handle, newLevel1.get(), 1u));
    EXPECT_EQ(record(handle).loadState, kTextureRedefine);
    ASSERT_TRUE(context().setTexture(handle, 0));
    int width = 0, height = 0;
    EXPECT_EQ(levelPixels(GL_TEXTURE_2D, 0, width, height), marker);
    EXPECT_EQ(levelPixels(GL_TEXTURE_2D, 1, width, height), imagePixels(*newLevel1));
}

TEST_F(OglTexture, UnloadedTextureIsDefinedAgainFromItsSource)
{
    open();
    auto image = makeImage(16, 16);
    const int handle = textureOf(image.get());
    // Unloading gives up the GL texture but keeps the record and its source, which is what lets
    // the next bind build it again under the same handle.
    context().unloadTexture(handle);
    EXPECT_EQ(record(handle).glName, Texture::kNoName);
    ASSERT_TRUE(context().setTexture(handle, 0));
    int width = 0, height = 0;
    EXPECT_EQ(levelPixels(GL_TEXTURE_2D, 0, width, height), imagePixels(*image));
}

// The three region paths give the same texture.
TEST_F(OglTexture, WholePartialAndFullLevelRegionsGiveOneTexture)
{
    auto expected = makeImage(16, 16);
    auto left = makeImage(8, 16);
    auto right = makeImage(8, 16);
    // Cuts the expected picture into columns 0 to 7 and 8 to 15, so the two halves together must
    // give it back exactly.
    left->copySubImage(expected.get(), 0, 0, 8, 16);
    right->copySubImage(expected.get(), 8, 0, 8, 16);
    open();
    // Path 0 sets the whole level at once, path 1 sets two halves, and path 2 sets the same halves
    // with partial updates forbidden, so that the engine must send the full level.
    for (int path = 0; path < 3; ++path)
    {
        if (path == 2)
        {
            // The old context is let go and made not current before the key is set, because the
            // setting has to be in place when the new context is created.
            context_ = nullptr;
            wglMakeCurrent(nullptr, nullptr);
            registry()->setValue(4, "cantTexSubImage", true);
            context_ = Context::_instantiateRef();
            open();
        }
        // The texture has no source and is not bound by the test: the region calls must define it
        // themselves and leave it bound for the read-back.
        const int handle = context().createTexture(16, 16, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                                   VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
        if (path == 0)
            context().setTextureRegion(handle, 0, 0, 16, 16, expected.get());
        else
        {
            context().setTextureRegion(handle, 0, 0, 8, 16, left.get());
            context().setTextureRegion(handle, 8, 0, 8, 16, right.get());
        }
        int width = 0, height = 0;
        EXPECT_EQ(levelPixels(GL_TEXTURE_2D, 0, width, height), imagePixels(*expected))
            << "path " << path;
    }
}

// The region is narrower than its source image. Reading ten pixels per row without skipping the
// other six would shear the picture from the second row on.
TEST_F(OglTexture, RegionOfAWiderImageReadsItsRows)
{
    open();
    auto image = makeImage(16, 4);
    const int handle = context().createTexture(16, 16, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                               VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
    context().setTextureRegion(handle, 0, 0, 16, 16,
                               makeImage(16, 16, VL_GFX_TEXTURE_FORMAT_RGB_888_24, 1).get());
    // Ten columns of the 16-wide image: rows must be read 16 pixels apart.
    context().setTextureRegion(handle, 2, 3, 10, 4, image.get());
    int width = 0, height = 0;
    const auto held = levelPixels(GL_TEXTURE_2D, 0, width, height);
    // Maps each region pixel to the texture, which is 16 wide with three bytes per pixel. The
    // first, at 2, 3, starts at byte (3 x 16 + 2) x 3 = 150. The image side uses its own row
    // length, which may include padding.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(held[((y + 3) * 16 + x + 2) * 3 + c],
                          image->getData()[y * image->getBytesPerRow() + x * 3 + c]);
}

TEST_F(OglTexture, RegionsOutsideTheLevelOrTheImageChangeNothing)
{
    open();
    auto base = makeImage(8, 8);
    const int handle = textureOf(base.get());
    auto small = makeImage(4, 4, VL_GFX_TEXTURE_FORMAT_RGB_888_24, 50);
    // 6 + 4 = 10 goes past a side of 8. The next call fits the level but asks 8 x 8 of a 4 x 4
    // image. Both must be dropped whole and not clipped.
    context().setTextureRegion(handle, 6, 6, 4, 4, small.get()); // past the level
    context().setTextureRegion(handle, 0, 0, 8, 8, small.get()); // larger than the image
    int width = 0, height = 0;
    EXPECT_EQ(levelPixels(GL_TEXTURE_2D, 0, width, height), imagePixels(*base));
}

// A setter to run on a bound texture, the GL parameter to read afterwards and the value it must
// hold. The setter is a function so that one test body can serve filters and wrap modes alike.
struct ParameterRow
{
    const char* name;
    std::function<void(vlOglVisualContext&, int)> set;
    GLenum parameter;
    GLint expected;
};

class OglTextureParameters : public OglTexture, public ::testing::WithParamInterface<ParameterRow>
{
};

TEST_P(OglTextureParameters, GlHoldsTheMappedValue)
{
    open();
    auto image = makeImage(8, 8);
    const int handle = textureOf(image.get());
    // The texture is bound at this point, so the new value must reach GL at once.
    GetParam().set(context(), handle);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GetParam().parameter, &value);
    EXPECT_EQ(value, GetParam().expected);
}

// The wrap rows give S and T different modes, so a swap of the two axes would be caught.
const ParameterRow kParameterRows[] = {
    {"MinLinearMipmapLinear",
     [](auto& c, int h)
     { c.setTextureMinificationFilter(h, VL_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR); },
     GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR},
    {"MinNearestMipmapLinear",
     [](auto& c, int h)
     { c.setTextureMinificationFilter(h, VL_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR); },
     GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR},
    {"MagLinear",
     [](auto& c, int h) { c.setTextureMagnificationFilter(h, VL_GFX_TEXTURE_FILTER_LINEAR); },
     GL_TEXTURE_MAG_FILTER, GL_LINEAR},
    {"MagMipmapIgnored",
     [](auto& c, int h)
     {
         // A plain filter comes first, since GL has no mipmap filters for magnification. The
         // second call must then leave GL_LINEAR in place.
         c.setTextureMagnificationFilter(h, VL_GFX_TEXTURE_FILTER_LINEAR);
         c.setTextureMagnificationFilter(h, VL_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR);
     },
     GL_TEXTURE_MAG_FILTER, GL_LINEAR},
    {"WrapClampS",
     [](auto& c, int h)
     { c.setTextureAddressingMode(h, VL_GFX_TEXTURE_WRAP_CLAMP, VL_GFX_TEXTURE_WRAP_REPEAT); },
     GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
    {"WrapRegionClampT",
     [](auto& c, int h) {
         c.setTextureAddressingMode(h, VL_GFX_TEXTURE_WRAP_REPEAT,
                                    VL_GFX_TEXTURE_WRAP_REGION_CLAMP);
     },
     GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
    {"WrapRepeatS",
     [](auto& c, int h) {
         c.setTextureAddressingMode(h, VL_GFX_TEXTURE_WRAP_REGION_REPEAT,
                                    VL_GFX_TEXTURE_WRAP_CLAMP);
     },
     GL_TEXTURE_WRAP_S, GL_REPEAT},
};

INSTANTIATE_TEST_SUITE_P(Rows, OglTextureParameters, ::testing::ValuesIn(kParameterRows),
                         [](const auto& row) { return std::string(row.param.name); });

// Values are clamped at both ends: 0.5 is raised to 1, and the driver's limit plus 100 is brought
// down to the limit.
TEST_F(OglTexture, AnisotropyIsKeptBetweenOneAndTheDriversMost)
{
    open();
    auto image = makeImage(8, 8);
    const int handle = textureOf(image.get());
    context().setTextureMaxAnisotropy(handle, 0.5f);
    EXPECT_FLOAT_EQ(context().getTextureMaxAnisotropy(handle), 1.0f);
    // Stays 1 when the driver does not know the query, and the expected maximum is then 1 as well.
    GLfloat most = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    context().setTextureMaxAnisotropy(handle, most + 100);
    EXPECT_FLOAT_EQ(context().getTextureMaxAnisotropy(handle), std::max(most, 1.0f));
    // The parameter is read from GL only where the driver offers more than 1, since it may not
    // exist otherwise.
    if (most > 1)
    {
        GLfloat held = 0;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &held);
        EXPECT_FLOAT_EQ(held, most);
    }
}

TEST_F(OglTexture, FilterOfAnUnboundTextureReachesGlWhenItIsBound)
{
    open();
    auto image = makeImage(8, 8);
    const int handle = textureOf(image.get());
    // With the texture off its stage the filter can only be kept in the record; binding it again
    // must send the value to GL.
    context().setTexture(-1, 0);
    context().setTextureMagnificationFilter(handle, VL_GFX_TEXTURE_FILTER_LINEAR);
    context().setTexture(handle, 0);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
}

TEST_F(OglTexture, ComponentSizesChooseTheInternalFormat)
{
    open();
    const int handle = context().createTexture(8, 8, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32,
                                               VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
    // Before any sizes are requested the format alone decides, which gives the unsized GL_RGBA.
    EXPECT_EQ(record(handle).glInternalFormat, static_cast<uint32_t>(GL_RGBA));
    // Four times 8 bits selects GL_RGBA8, the same choice as the Rgba8888 row of the rules test.
    ASSERT_TRUE(context().setTextureComponentSize(handle, 8u, 8u, 8u, 8u, false, false));
    EXPECT_EQ(record(handle).glInternalFormat, static_cast<uint32_t>(GL_RGBA8));
    // A later source keeps the requested form.
    auto image = makeImage(8, 8, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32);
    ASSERT_TRUE(context().setTextureSource(handle, image.get()));
    EXPECT_EQ(record(handle).glInternalFormat, static_cast<uint32_t>(GL_RGBA8));
    unsigned r = 0, g = 0, b = 0, a = 0;
    bool exact = false, apply = false;
    ASSERT_TRUE(context().getTextureComponentSize(handle, r, g, b, a, exact, apply));
    // 8 + 8 + 8 + 8 = 32: the requested sizes come back.
    EXPECT_EQ(r + g + b + a, 32u);
}

TEST_F(OglTexture, MemoryEstimateIsCountedAndGivenBack)
{
    open();
    // The statistics belong to the class and not to one context, so counts left by earlier tests
    // are cleared before anything is measured.
    vlOglVisualContext::resetStatistics();
    auto image = makeImage(64, 32);
    const int handle = textureOf(image.get());
    // GL_RGB counts 24 bits: 3 x 64 x 32.
    EXPECT_EQ(record(handle).sizeInBytes, 6144);
    EXPECT_FLOAT_EQ(context().getStatisticValue(VL_GFX_STATISTIC_TEXTURE_ALLOCATED), 6144.0f);
    // The estimate must be taken off the count when the GL texture goes, although the record and
    // handle remain.
    context().unloadTexture(handle);
    EXPECT_FLOAT_EQ(context().getStatisticValue(VL_GFX_STATISTIC_TEXTURE_ALLOCATED), 0.0f);
}

TEST_F(OglTexture, DiscardedOriginalsStillUpload)
{
    // Writes the context's own field directly, before open(), to turn on the discarding of source
    // images.
    setBoolField(context_.get(), "_discardOriginalTextureImages", true);
    open();
    auto image = makeImage(8, 8);
    const int handle = textureOf(image.get());
    // The source may be dropped only after the upload: the image is gone here, yet the level read
    // below still holds its pixels.
    EXPECT_EQ(context().getTextureImage(handle), nullptr);
    int width = 0, height = 0;
    EXPECT_EQ(levelPixels(GL_TEXTURE_2D, 0, width, height), imagePixels(*image));
}

TEST_F(OglTexture, KeptOriginalIsTheCallersImage)
{
    open();
    auto image = makeImage(8, 8);
    // The same pointer is expected back, so the context keeps the caller's image and not a copy.
    // Later changes to that image can therefore show up when the texture is defined again.
    const int handle = textureOf(image.get());
    EXPECT_EQ(context().getTextureImage(handle), image.get());
}

// Without paletted textures an indexed picture goes up as 8-bit RGBA stored 5-5-5-1, in an
// internal format the driver has (not the colour-index one of the texture's format).
TEST_F(OglTexture, IndexedPictureIsExpandedThroughItsPalette)
{
    open();
    vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
    image->setWidth(4);
    image->setHeight(4);
    image->setPixelFormat(VL_GFX_TEXTURE_FORMAT_X_8);
    image->setComponentOrder(VL_GFX_IMAGE_ORDER_OGL);
    ASSERT_TRUE(image->allocateImageMemory());
    for (int i = 0; i < 16; ++i)
        image->getData()[i] = static_cast<unsigned char>(i % 2);
    // Full red and full blue are chosen because 0 and 255 survive storage in five bits unchanged,
    // which allows exact comparison below.
    const unsigned char colours[2][4] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
    vlSmartPointer<vlClut> clut(vlClut::_instantiateRef());
    ASSERT_TRUE(clut->load(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 2, colours));
    image->setClut(clut.get());
    const int handle =
        context().createTexture(4, 4, VL_GFX_TEXTURE_FORMAT_X_8, VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
    ASSERT_TRUE(context().setTextureSource(handle, image.get()));
    // Setting the source already changes the record from the indexed format to the one that will
    // be stored, before anything is bound.
    EXPECT_EQ(record(handle).format, VL_GFX_TEXTURE_FORMAT_RGBA_5551_16);
    EXPECT_EQ(record(handle).glInternalFormat, static_cast<uint32_t>(GL_RGB5_A1));
    ASSERT_TRUE(context().setTexture(handle, 0));
    int width = 0, height = 0;
    const auto held = levelPixels(GL_TEXTURE_2D, 0, width, height);
    ASSERT_EQ(width, 4);
    // Read back as three bytes per pixel: index 0 gives 255, 0, 0 in bytes 0 to 2, and index 1
    // gives 0, 0, 255 in bytes 3 to 5.
    EXPECT_EQ(held[0], 255);
    EXPECT_EQ(held[2], 0);
    EXPECT_EQ(held[3], 0);
    EXPECT_EQ(held[5], 255);
}

// Blue-first pixels are put into GL's order, and a picture in another format than the
// texture's is described to GL by its own format (so GL reads its bytes and no more).
TEST_F(OglTexture, PicturesAreTakenInTheirOwnOrderAndFormat)
{
    open();
    auto image = makeImage(4, 4);
    auto blueFirst = makeImage(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            unsigned char* pixel = blueFirst->getData() + y * blueFirst->getBytesPerRow() + x * 3;
            // Swapping the first and third byte and then marking the image as
            // VL_GFX_IMAGE_ORDER_DX describes the same picture in another layout, so the texture
            // must equal the unswapped one.
            std::swap(pixel[0], pixel[2]);
        }
    blueFirst->setComponentOrder(VL_GFX_IMAGE_ORDER_DX);
    const int reordered = context().createTexture(4, 4, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                                  VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
    ASSERT_TRUE(context().setTextureSource(reordered, blueFirst.get()));
    ASSERT_TRUE(context().setTexture(reordered, 0));
    int width = 0, height = 0;
    EXPECT_EQ(levelPixels(GL_TEXTURE_2D, 0, width, height), imagePixels(*image));
    // The caller's picture itself is left as it was.
    EXPECT_EQ(blueFirst->getComponentOrder(), VL_GFX_IMAGE_ORDER_DX);

    // An RGB picture for an RGBA texture: the source has 4 x 4 x 3 = 48 bytes, while reading it as
    // RGBA would take 64.
    const int rgba = context().createTexture(4, 4, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32,
                                             VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
    ASSERT_TRUE(context().setTextureSource(rgba, image.get()));
    ASSERT_TRUE(context().setTexture(rgba, 0));
    EXPECT_EQ(levelPixels(GL_TEXTURE_2D, 0, width, height), imagePixels(*image));
}

TEST_F(OglTexture, InvalidHandlesDoNothing)
{
    open();
    // No texture has been created, so these are all invalid whatever their range. The value -1 is
    // left out because setTexture takes it as a request to empty the stage.
    for (const int bad : {-5, 7, 63, 64, 100000})
    {
        // A refused bind must report false and leave the stage as it was, which the last check
        // confirms with -1.
        EXPECT_FALSE(context().setTexture(bad, 0)) << bad;
        EXPECT_FALSE(context().loadTexture(bad)) << bad;
        auto image = makeImage(4, 4);
        EXPECT_FALSE(context().setTextureSource(bad, image.get())) << bad;
        context().setTextureRegion(bad, 0, 0, 4, 4, image.get());
        context().setTextureMinificationFilter(bad, VL_GFX_TEXTURE_FILTER_LINEAR);
        context().unloadTexture(bad);
        context().deleteTexture(bad);
        context().annihilateTexture(bad);
        EXPECT_EQ(context().getTextureImage(bad), nullptr);
    }
    EXPECT_EQ(context().getCurrentTexture(0), -1);
}

TEST_F(OglTexture, SourceForABufferOrBeyondTheLevelsIsRefused)
{
    open();
    auto image = makeImage(8, 8);
    const int buffer = context().createTexture(8, 8, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                               VL_GFX_TEXTURE_SOURCE_BUFFER, 0, 1);
    // A texture created for a buffer is filled by copying from a render destination and takes no
    // image.
    EXPECT_FALSE(context().setTextureSource(buffer, image.get()));
    const int single = context().createTexture(8, 8, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                               VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
    // Levels count from 0, so a texture created with one level has no level 1.
    EXPECT_FALSE(context().setTextureSource(single, image.get(), 1u));
}

TEST_F(OglTexture, DeletedTextureLeavesItsStage)
{
    open();
    auto image = makeImage(8, 8);
    const int handle = textureOf(image.get());
    context().setTextureStageState(0, true);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // The texture is deleted while bound to an enabled stage. The stage must be emptied and
    // texturing switched off in GL, or it would go on with a name that no longer exists.
    context().deleteTexture(handle);
    EXPECT_EQ(context().getCurrentTexture(0), -1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    // Pooling is not switched on here, so the record disappears as well, unlike in the pool tests.
    EXPECT_EQ(context().getTextureRecord(handle), nullptr);
}

TEST_F(OglTexture, CubeMapTakesSixFaces)
{
    open();
    const int handle = context().createTextureCubeEnvMap(8, 8, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                                         VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
    ASSERT_GE(handle, 0);
    // The smart pointers keep the six images alive, while the raw array beside them is the form
    // the call takes.
    vlSmartPointer<vlImage> faces[6];
    vlImage* pointers[6];
    for (int face = 0; face < 6; ++face)
    {
        // Each face gets its own value, from 0 to 200 in steps of 40, so that two exchanged faces
        // would not match.
        faces[face] = makeImage(8, 8, VL_GFX_TEXTURE_FORMAT_RGB_888_24, face * 40);
        pointers[face] = faces[face].get();
    }
    ASSERT_TRUE(context().setTextureSourceCubeEnvMap(handle, pointers, 0));
    ASSERT_TRUE(context().setTexture(handle, 0));
    for (int face = 0; face < 6; ++face)
    {
        int width = 0, height = 0;
        // GL numbers the cube faces consecutively from positive X, so face is a plain offset: +X,
        // -X, +Y, -Y, +Z, -Z.
        EXPECT_EQ(levelPixels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, width, height),
                  imagePixels(*faces[face]))
            << face;
    }
    // A plain texture takes the call as done.
    const int plain = context().createTexture(8, 8, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                              VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
    EXPECT_TRUE(context().setTextureSourceCubeEnvMap(plain, pointers, 0));
}

TEST_F(OglTexture, CopyFromTheWindowIntoABufferTexture)
{
    open();
    const int handle = context().createTexture(16, 16, VL_GFX_TEXTURE_FORMAT_RGB_888_24,
                                               VL_GFX_TEXTURE_SOURCE_BUFFER, 0, 1);
    // Green is full in one channel and zero in the others, so the copy cannot be mistaken for
    // cleared or black memory.
    context().setClearColor(Vor::Math::vlVec4f(0, 1, 0, 1));
    context().clearRenderDestination(VL_GFX_RENDER_BUFFER_BITS_COLOR);
    const int window = context().getCurrentRenderDestination();
    // 60 + 16 = 76 reaches past the window, which the test counts on being smaller; such a copy is
    // refused as a whole before the one that fits is tried.
    EXPECT_FALSE(context().copyRenderDestinationToTexture(window, handle, 60, 60, 16, 16, 0, 0));
    ASSERT_TRUE(context().copyRenderDestinationToTexture(window, handle, 0, 0, 16, 16, 0, 0));
    context().setTexture(handle, 0);
    int width = 0, height = 0;
    const auto held = levelPixels(GL_TEXTURE_2D, 0, width, height);
    EXPECT_EQ(held[0], 0);
    EXPECT_EQ(held[1], 255);
    // An image texture is no copy target.
    auto image = makeImage(16, 16);
    const int imageTexture = textureOf(image.get());
    // The rectangle is the one that worked above, so the refusal can only come from the kind of
    // texture.
    EXPECT_FALSE(
        context().copyRenderDestinationToTexture(window, imageTexture, 0, 0, 16, 16, 0, 0));
}

} // namespace
