// The readers of the stored picture types (the program's own for BMP and PSD, libpng, libjpeg
// and libtiff called directly for PNG, JPEG and TIFF): a sound file decodes to the pixels the
// image library's own decoders gave it (with the load flags the image code used: fast JPEG
// decoding, PNG gamma ignored) and to the sides its header declares, and a header that
// declares more pixels than its bytes can hold is refused before anything of that size is
// made.

#include "imageutils/CompressedImage.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"
#include "tests/imageutils/ImageFixtures.h"
#include "tests/imageutils/PictureReaderChecks.h"

#include <gtest/gtest.h>

#include <FreeImage.h>
#include <cstdlib>
#include <string>

using namespace orlend::imageutils;
using namespace orlend::imageutils::testing;

namespace stored_formats_test
{
namespace
{

Bytes TextureFixture(const std::string& name)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    return ReadFile(std::string(root != nullptr ? root : ".") +
                    "/tests/fixtures/imageutils/texture/" + name);
}

struct StoredFile
{
    const char* name;
    ImageFileType type;
    // The bits per pixel the header read gives; 0 where not checked.
    unsigned headerBits = 0;
    // Kept beside the other image files rather than in the texture corpus.
    bool imageFiles = false;
};

void PrintTo(const StoredFile& file, std::ostream* out)
{
    *out << file.name;
}

class StoredFormatsTest : public ::testing::TestWithParam<StoredFile>
{
protected:
    void SetUp() override { InitImageLibrary(); }
    void TearDown() override { ShutdownImageLibrary(); }
};

using SoundStoredFile = StoredFormatsTest;

TEST_P(SoundStoredFile, DecodesToTheLibrarysPixels)
{
    const StoredFile& param = GetParam();
    const Bytes file = param.imageFiles ? ImageFixture(param.name) : TextureFixture(param.name);
    ASSERT_FALSE(file.empty());
    int width = 0;
    int height = 0;
    unsigned bits = 0;
    ASSERT_TRUE(ReadImageHeaderSize(file.data(), file.size(), param.type, width, height, bits));
    if (param.headerBits != 0)
    {
        EXPECT_EQ(bits, param.headerBits);
    }
    ImageFileType found = kImageTypeUnknown;
    FIBITMAP* decoded = LoadImageMemory(file.size(), file.data(), found);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(GetBitmapWidth(decoded), width);
    EXPECT_EQ(GetBitmapHeight(decoded), height);
    UnloadBitmap(decoded);
    const int flags = param.type == kImageTypeJPEG  ? JPEG_FAST
                      : param.type == kImageTypePNG ? PNG_IGNOREGAMMA
                                                    : 0;
    ExpectSameAsLibrary(file, param.type, flags);
    ExpectEveryCutRefusedOrDecoded(file);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SoundStoredFile,
                         ::testing::Values(StoredFile{"bmp_rgb24.bmp", kImageTypeBMP, 0, true},
                                           StoredFile{"bmp_pal4.bmp", kImageTypeBMP, 0, true},
                                           StoredFile{"psd_rgb_raw.psd", kImageTypePSD, 24, true},
                                           StoredFile{"psd_rgb_rle.psd", kImageTypePSD, 24, true},
                                           StoredFile{"psd_rgba_rle.psd", kImageTypePSD, 32, true},
                                           StoredFile{"psd_grey_rle.psd", kImageTypePSD, 24, true},
                                           StoredFile{"psd_rgb16_rle.psd", kImageTypePSD, 24, true},
                                           StoredFile{"psd_cmyk_rle.psd", kImageTypePSD, 24, true},
                                           StoredFile{"psd_psb_rgb_rle.psd", kImageTypePSD, 24,
                                                      true},
                                           StoredFile{"png_grey8.png", kImageTypePNG},
                                           StoredFile{"png_grey4.png", kImageTypePNG},
                                           StoredFile{"png_16bit_grey.png", kImageTypePNG},
                                           StoredFile{"png_grey_alpha.png", kImageTypePNG},
                                           StoredFile{"png_palette16.png", kImageTypePNG},
                                           StoredFile{"png_palette_trns.png", kImageTypePNG},
                                           StoredFile{"png_rgb16.png", kImageTypePNG},
                                           StoredFile{"png_rgba8.png", kImageTypePNG},
                                           StoredFile{"png_rgb_interlaced.png", kImageTypePNG},
                                           StoredFile{"jpeg_rgb.jpg", kImageTypeJPEG},
                                           StoredFile{"jpeg_grey.jpg", kImageTypeJPEG},
                                           StoredFile{"jpeg_progressive.jpg", kImageTypeJPEG},
                                           StoredFile{"jpeg_cmyk.jpg", kImageTypeJPEG},
                                           StoredFile{"jpeg_exif_orient6.jpg", kImageTypeJPEG},
                                           StoredFile{"jpeg_gps.jpg", kImageTypeJPEG},
                                           StoredFile{"tif_rgb_strips.tif", kImageTypeTIFF},
                                           StoredFile{"tif_rgb_lzw.tif", kImageTypeTIFF},
                                           StoredFile{"tif_rgb_lzw_rows3.tif", kImageTypeTIFF},
                                           StoredFile{"tif_rgb_tiles_zip.tif", kImageTypeTIFF},
                                           StoredFile{"tif_rgba_lzw.tif", kImageTypeTIFF},
                                           StoredFile{"tif_grey_packbits.tif", kImageTypeTIFF},
                                           StoredFile{"tif_grey16_lzw.tif", kImageTypeTIFF},
                                           StoredFile{"tif_bilevel_g4.tif", kImageTypeTIFF},
                                           StoredFile{"tif_cmyk_lzw.tif", kImageTypeTIFF},
                                           StoredFile{"tif_ycbcr_jpeg.tif", kImageTypeTIFF},
                                           StoredFile{"tif_palette.tif", kImageTypeTIFF},
                                           StoredFile{"tif_rgb48.tif", kImageTypeTIFF}));

using DeclaredBeyondItsBytes = StoredFormatsTest;

// Each declares a picture inside the pixel cap (up to 16000 x 8000) in a few hundred bytes.
TEST_P(DeclaredBeyondItsBytes, IsRefusedBeforeDecoding)
{
    const StoredFile& param = GetParam();
    const Bytes file = TextureFixture(param.name);
    ASSERT_FALSE(file.empty());
    ImageFileType found = kImageTypeUnknown;
    FIBITMAP* loaded = LoadImageMemory(file.size(), file.data(), found);
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(found, param.type);
    UnloadBitmap(loaded);
    ImageRep image;
    EXPECT_FALSE(image.LoadFromMemory(file.data(), static_cast<int>(file.size())));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DeclaredBeyondItsBytes,
                         ::testing::Values(StoredFile{"tif_huge_declared_raw.tif", kImageTypeTIFF},
                                           StoredFile{"tif_huge_declared_lzw.tif", kImageTypeTIFF},
                                           StoredFile{"tif_huge_declared_deflate.tif",
                                                      kImageTypeTIFF},
                                           StoredFile{"png_huge_declared.png", kImageTypePNG},
                                           StoredFile{"jpeg_huge_declared.jpg", kImageTypeJPEG}));

} // namespace
} // namespace stored_formats_test

namespace stored_formats_test
{
namespace
{

// Every scan of a progressive file passes over the whole picture: a small file of 610 scans
// (its last refinement scan repeated) could keep the decoder busy far beyond its size, and is
// refused by the whole decode and by the decode into a box alike.
class JpegScansTest : public ::testing::Test
{
protected:
    void SetUp() override { InitImageLibrary(); }
    void TearDown() override { ShutdownImageLibrary(); }
};

TEST_F(JpegScansTest, AProgressiveFileOfTooManyScansIsRefused)
{
    Bytes file = TextureFixture("jpeg_progressive_600_scans.jpg");
    ASSERT_FALSE(file.empty());
    ImageFileType found = kImageTypeUnknown;
    FIBITMAP* loaded = LoadImageMemory(file.size(), file.data(), found);
    EXPECT_EQ(loaded, nullptr);
    UnloadBitmap(loaded);
    CompressedImage record;
    ImageRep boxed;
    int width = 0;
    int height = 0;
    if (record.SetBytes(static_cast<int>(file.size()), file.data(), false, 70))
    {
        EXPECT_FALSE(boxed.DecodeIntoBox(record, 16, 16, true, width, height));
    }
    // The same picture with its own ten scans decodes.
    const Bytes sound = TextureFixture("jpeg_progressive.jpg");
    loaded = LoadImageMemory(sound.size(), sound.data(), found);
    EXPECT_NE(loaded, nullptr);
    UnloadBitmap(loaded);
}

} // namespace
} // namespace stored_formats_test
