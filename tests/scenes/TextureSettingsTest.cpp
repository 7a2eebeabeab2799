// The texture size settings and the sizing rule; textures made from images on a GLX context
// of the test display, read back with glGetTexImage.

#include "scenes/TextureSettings.h"

#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "foundation/PreferenceServices.h"
#include "imageutils/ImageRep.h"
#include "tests/support/GlTestSuite.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <vector>

namespace
{

using namespace orlend::scenes;
using orlend::imageutils::ImageRep;

class CountingObserver : public orlend::IObserver
{
public:
    // Registration lasts exactly as long as the object, so the notification center is not left
    // with a pointer to a destroyed observer.
    CountingObserver()
    {
        ::GetNotificationCenter().AddObserver(orlend::notifications::kMaxTextureSizeChanged, this);
    }
    ~CountingObserver() override { ::GetNotificationCenter().RemoveObserver(this); }
    // The name is not checked because the observer registers for one notification only.
    void OnNotification(const char*, void*) override { ++count; }
    int count = 0;
};

class TextureSettingsTest : public ::testing::Test
{
protected:
    // The settings outlive a test, so both go back to -1; otherwise the expected sizes of the next
    // test would depend on the order of running.
    void TearDown() override
    {
        SetMaxTextureSize(-1);
        SetTextureRoundDownLimit(-1);
    }
};

struct SizeCase
{
    int width, height;
    int expectedWidth, expectedHeight;
    // The expected return value of ComputeTextureSize, which is not always the same as needing a
    // power of two.
    bool changed;
};

void ExpectSizes(const std::vector<SizeCase>& cases)
{
    for (const auto& c : cases)
    {
        // ComputeTextureSize overwrites its arguments, so it works on copies and the case stays
        // intact for the messages.
        int32_t w = c.width;
        int32_t h = c.height;
        EXPECT_EQ(ComputeTextureSize(w, h), c.changed) << c.width << "x" << c.height;
        EXPECT_EQ(w, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.expectedHeight) << c.width << "x" << c.height;
    }
}

// Sides are rounded up to powers of two, then halved together until the larger fits. 5000 x 100
// becomes 8192 x 128, and three halvings give 1024 x 16. A side of 0 comes out as 2.
TEST_F(TextureSettingsTest, SizesRoundUpWithinTheDefaultMaximum)
{
    EXPECT_EQ(GetEffectiveMaxTextureSize(), 1024);
    ExpectSizes({
        {300, 200, 512, 256, true},
        {256, 256, 256, 256, false},
        {1, 1, 1, 1, false},
        {0, 3, 2, 4, true},
        {5000, 100, 1024, 16, true},
        {2048, 3, 1024, 2, true},
    });
}

TEST_F(TextureSettingsTest, RoundDownHalvesOnceAndStopsAtOne)
{
    SetTextureRoundDownLimit(1000);
    // 600 x 300 rounds up to 1024 x 512. As 1024 is above the limit of 1000, both sides are halved
    // once. 512 x 256 is below the limit and stays.
    ExpectSizes({{600, 300, 512, 256, true}, {512, 256, 512, 256, false}});
    SetTextureRoundDownLimit(0);
    // Reported as a change even for a size that was already a texture size.
    ExpectSizes({{256, 256, 128, 128, true}, {1, 1, 1, 1, false}, {2, 1, 1, 1, true}});
    // Other negative values are not kept: -5 reads back as 0, the limit that halves any size.
    SetTextureRoundDownLimit(-5);
    EXPECT_EQ(GetTextureRoundDownLimit(), 0);
}

TEST_F(TextureSettingsTest, OnlyValidMaximumsAreStoredAndAnnounced)
{
    CountingObserver observer;
    // 3 and 1000 are not powers of two, and 1 is refused although it is one. Refused values
    // neither change the setting nor send a notification.
    for (int ignored : {1, 3, -2, 1000})
    {
        SetMaxTextureSize(ignored);
    }
    EXPECT_EQ(observer.count, 0);
    EXPECT_EQ(GetMaxTextureSizeSetting(), -1);
    SetMaxTextureSize(2048);
    SetMaxTextureSize(2048);
    // Setting the same value again is announced too: observers hear of each accepted call, not
    // only of changes.
    EXPECT_EQ(observer.count, 2);
    EXPECT_EQ(GetMaxTextureSizeSetting(), 2048);
    {
        // The scope lowers the setting to 1024 and puts 2048 back at its end. The count stays at
        // 2, so observers are told of neither step.
        TextureSizeLimitScope scope;
        EXPECT_EQ(GetMaxTextureSizeSetting(), 1024);
    }
    EXPECT_EQ(GetMaxTextureSizeSetting(), 2048);
    EXPECT_EQ(observer.count, 2);
}

TEST_F(TextureSettingsTest, InstalledAsTheFoundationService)
{
    // Before this call the foundation functions are not tied to these settings. Afterwards values
    // set through them can be read back here directly, which shows that both sides share one
    // store.
    InstallTextureSettings();
    orlend::prefs::CallSetMaxTextureSize(512);
    EXPECT_EQ(GetMaxTextureSizeSetting(), 512);
    EXPECT_EQ(orlend::prefs::CallGetMaxTextureSize(), 512);
    EXPECT_EQ(orlend::prefs::CallSetRoundDownIfAbove(300), 300);
    EXPECT_EQ(GetTextureRoundDownLimit(), 300);
}

TEST_F(TextureSettingsTest, ResizesImagesInPlace)
{
    ImageRep image;
    ASSERT_TRUE(image.Create(300, 200, ImageRep::kPixelRGB));
    EXPECT_TRUE(NeedsTextureResize(&image));
    // The image itself is replaced by its resized form, 300 x 200 to 512 x 256, so asking again
    // finds nothing to do.
    ResizeImageForTexture(&image);
    EXPECT_EQ(image.GetWidth(), 512);
    EXPECT_EQ(image.GetHeight(), 256);
    EXPECT_FALSE(NeedsTextureResize(&image));
    EXPECT_FALSE(NeedsTextureResize(nullptr));
    ResizeImageForTexture(nullptr);
    // Null and empty images give the texture name 0, which GL never uses for a created texture.
    EXPECT_EQ(CreateGLTextureFromImage(nullptr, false, false, false), 0u);
    ImageRep empty;
    EXPECT_EQ(CreateGLTextureFromImage(&empty, false, false, false), 0u);
}

class TextureUploadTest : public GlTestSuite
{
protected:
    void TearDown() override { SetMaxTextureSize(-1); }
};

TEST_F(TextureUploadTest, CardLimitBoundsTheSetting)
{
    GLint card = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &card);
    SetMaxTextureSize(0);
    // A setting of 0 hands the choice to the card, kept between 1024 and 4096: a card that reports
    // 16384 gives 4096.
    EXPECT_EQ(GetEffectiveMaxTextureSize(), std::clamp(card, 1024, 4096));
    SetMaxTextureSize(16);
    EXPECT_EQ(GetEffectiveMaxTextureSize(), 16);
    int32_t w = 2048;
    int32_t h = 3;
    EXPECT_TRUE(ComputeTextureSize(w, h));
    // Halving stops when the shorter side reaches 1, even above the maximum: 2048 x 3 rounds up to
    // 2048 x 4, then goes to 1024 x 2 and 512 x 1, though the maximum is 16.
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 1);
}

TEST_F(TextureUploadTest, OddWidthsUploadWithAlignmentOneAndRestoreIt)
{
    ImageRep image;
    ASSERT_TRUE(image.Create(101, 2, ImageRep::kPixelRGB));
    for (int x = 0; x < 101; ++x)
    {
        image.GetRowPointer(1)[3 * x] = uint8_t(x); // blue of the second row
    }
    // A value other than GL's default of 4, so the check below can tell restoring the caller's
    // setting from resetting it to the default.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    SetMaxTextureSize(0);
    // 101 is not a texture size: the upload works on a copy resized to 128.
    const uint32_t name = CreateGLTextureFromImage(&image, false, false, false);
    ASSERT_NE(name, 0u);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);
    // The caller's image keeps its width, unlike with ResizeImageForTexture.
    EXPECT_EQ(image.GetWidth(), 101);
    glBindTexture(GL_TEXTURE_2D, name);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 128);
    DeleteGLTexture(name);
    // Pixel store state belongs to the context, so the default is put back for later tests.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// A row of two RGB pixels takes 6 bytes. With an unpack alignment of 4, GL would step 8 bytes per
// row and read the second row 2 bytes too late.
TEST_F(TextureUploadTest, RowsOfSixBytesUploadUnpadded)
{
    ImageRep image;
    ASSERT_TRUE(image.Create(2, 2, ImageRep::kPixelRGB));
    image.GetRowPointer(1)[3] = 77; // blue of the second row's second pixel
    const uint32_t name = CreateGLTextureFromImage(&image, false, false, false);
    ASSERT_NE(name, 0u);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
    glBindTexture(GL_TEXTURE_2D, name);
    std::vector<uint8_t> rgb(12, 0);
    // Reading back needs tight rows as well: with padding GL would write 8 + 6 = 14 bytes into a
    // buffer of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The second row starts at byte 6 and its second pixel at byte 9. Blue comes last in RGB,
    // hence + 2, while the image stores it first.
    EXPECT_EQ(rgb[9 + 2], 77);
    DeleteGLTexture(name);
}

TEST_F(TextureUploadTest, OneRowImagesBecomeTwoDimensionalTextures)
{
    ImageRep image;
    ASSERT_TRUE(image.Create(4, 1, ImageRep::kPixelRGBA));
    uint8_t* pixels = image.GetPixels();
    for (int x = 0; x < 4; ++x)
    {
        pixels[4 * x + 0] = 10;              // blue
        pixels[4 * x + 1] = 20;              // green
        pixels[4 * x + 2] = uint8_t(60 * x); // red
        pixels[4 * x + 3] = 255;
    }
    const uint32_t name = CreateGLTextureFromImage(&image, true, true, true);
    ASSERT_NE(name, 0u);
    glBindTexture(GL_TEXTURE_2D, name);
    std::vector<uint8_t> rgba(16, 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Bytes 12 to 15 are the last pixel. Its red is 60 * 3 = 180, and the image's blue, green,
    // red, alpha order has to come back as red, green, blue, alpha.
    EXPECT_EQ((std::vector<int>{rgba[12], rgba[13], rgba[14], rgba[15]}),
              (std::vector<int>{180, 20, 10, 255}));
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);
    DeleteGLTexture(name);
}

TEST_F(TextureUploadTest, AlphaImagesBecomeAlphaTextures)
{
    ImageRep image;
    ASSERT_TRUE(image.Create(3, 3, ImageRep::kPixelGray));
    image.GetPixels()[4] = 200;
    const uint32_t name = CreateGLTextureFromImage(&image, false, false, false);
    ASSERT_NE(name, 0u);
    glBindTexture(GL_TEXTURE_2D, name);
    GLint alphaBits = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
    // A texture stored without an alpha channel would report 0 bits, so this shows that the gray
    // values did not go into color channels only.
    EXPECT_GT(alphaBits, 0);
    DeleteGLTexture(name);
}

} // namespace
