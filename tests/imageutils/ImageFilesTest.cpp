/*
 * Runs pictures through the image library and back: type lookup by extension and content, decoding
 * of PNG, BMP and GIF bytes built in memory, saving and reloading, and the record that keeps a
 * file's compressed bytes. Expected pixels come from small arithmetic patterns, so a test can
 * compute the colour at any position instead of storing a reference picture. PNG colour kinds and
 * save formats are tables that feed two parameterised tests. The library is started once before
 * the tests and shut down after them, which is why single tests do not do it.
 */
#include "imageutils/CompressedImage.h"
#include "imageutils/ImageFileType.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"
#include "tests/imageutils/ImageFixtures.h"
#include "tests/imageutils/ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <FreeImage.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace orlend::imageutils;
using namespace orlend::imageutils::testing;
using orlend::utils::orlend_ustring;

namespace
{

// The library is process-wide state, so it is tied to the whole test run and not to a fixture.
// Tests here also call FreeImage directly and need it to be up already.
class ImageLibraryEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { InitImageLibrary(); }
    void TearDown() override { ShutdownImageLibrary(); }
};

// The initialiser registers the environment before main runs. googletest takes ownership of the
// object, so nothing here may delete it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ImageLibraryEnvironment);

// A colour pattern of an image.
CColor PatternColor(int x, int y)
{
    // The casts wrap on large pictures: x = 7 gives 290, stored as 34. At the 5 x 4 size of the
    // round trips nothing wraps, and the last pixel (4, 3) is red 170, green 185, blue 100.
    return CColor(static_cast<uint8_t>(x * 40 + 10), static_cast<uint8_t>(y * 60 + 5),
                  static_cast<uint8_t>(200 - x * 10 - y * 20), 255);
}

// Alpha falls by 30 for each column, from 255 to 135 over five columns, so a four-byte picture has
// a different alpha in each of them and a lost or shifted alpha shows.
void MakeColorImage(ImageRep& image, int width, int height, ImageRep::PixelType type)
{
    image.Create(width, height, type);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            CColor c = PatternColor(x, y);
            c.SetAlpha(static_cast<uint8_t>(255 - x * 30));
            image.SetPixelColor(x, y, c);
        }
    }
}

bool LoadBytes(ImageRep& image, const Bytes& bytes)
{
    return image.LoadFromMemory(bytes.data(), static_cast<int>(bytes.size()));
}

// The bytes are copied out because the record that holds them ends with this function. The check
// is an EXPECT since googletest's ASSERT macros work only in functions that return void.
Bytes EncodeWith(const ImageRep& image, ImageFileType type, int quality)
{
    CompressedImage record;
    EXPECT_TRUE(record.Encode(image, type, quality));
    return Bytes(record.GetBytes(), record.GetBytes() + record.GetLength());
}

} // namespace

// Extensions match in either case, and a path counts only the extension of its last part, so the
// dot in "folder.png/picture" gives no type. Having a type does not mean a file can be written:
// GIF is known but cannot be saved, and PICT has neither an extension to offer nor a library
// format, hence -1.
TEST(ImageFileTypes, Table)
{
    EXPECT_EQ(GetImageFileTypeFromExtension(u"JPEG"), kImageTypeJPEG);
    EXPECT_EQ(GetImageFileTypeFromExtension(u"Tiff"), kImageTypeTIFF);
    EXPECT_EQ(GetImageFileTypeFromExtension(u"pct"), kImageTypePICT);
    EXPECT_EQ(GetImageFileTypeFromExtension(u"jp2"), kImageTypeUnknown);
    EXPECT_EQ(GetImageFileTypeFromPath(u"folder.png/picture.TGA"), kImageTypeTGA);
    EXPECT_EQ(GetImageFileTypeFromPath(u"folder.png/picture"), kImageTypeUnknown);
    EXPECT_EQ(GetImageFileExtension(kImageTypeJPEG), orlend_ustring(u"jpg"));
    EXPECT_TRUE(GetImageFileExtension(kImageTypePICT).empty());
    EXPECT_FALSE(ImageRep::CanSaveExtension(u"GIF"));
    EXPECT_TRUE(ImageRep::CanSaveExtension(u"Tif"));
    EXPECT_EQ(ImageFileTypeFromFormat(13), kImageTypePNG);
    EXPECT_EQ(FormatFromImageFileType(kImageTypePNG), 13);
    EXPECT_EQ(FormatFromImageFileType(kImageTypePICT), -1);
    EXPECT_EQ(ImageFileTypeFromFormat(FIF_ICO), kImageTypeUnknown);
    EXPECT_EQ(JpegQualityFlags(70), JPEG_QUALITYGOOD);
    EXPECT_EQ(JpegQualityFlags(1), JPEG_QUALITYAVERAGE);
    EXPECT_EQ(PngCompressionFlags(4), PNG_Z_DEFAULT_COMPRESSION);
    EXPECT_EQ(PngCompressionFlags(9), PNG_Z_BEST_COMPRESSION);
}

// Content wins over the name: PNG bytes in a .jpg file are reported as PNG. Only when there is no
// content to look at, as with the missing file, does the extension decide.
TEST(ImageFileTypes, FormatOfPathByContentThenName)
{
    TempFolder folder;
    ImageRep image;
    MakeColorImage(image, 3, 2, ImageRep::kPixelRGB);
    WriteFile(folder.File("really-png.jpg"), EncodeWith(image, kImageTypePNG, 4));
    EXPECT_EQ(GetImageFormatOfPath(orlend_ustring(folder.File("really-png.jpg"))), FIF_PNG);
    EXPECT_EQ(GetImageFormatOfPath(orlend_ustring(folder.File("missing.bmp"))), FIF_BMP);
}

// PNG files of every colour kind, written byte by byte; each row says which pixel (red, green,
// blue, alpha) the loader must give at (x, y) and whether the image keeps four bytes.
struct PngCase
{
    const char* name;
    PngSpec spec;
    // Gives the raw values stored for one pixel, one per channel and in the file's own units: a
    // palette index for palette pictures, up to 16 bits for deep ones.
    SampleFunction samples;
    std::function<CColor(int, int)> expected;
    bool fourBytes;
};

class PngVariant : public ::testing::TestWithParam<PngCase>
{
};

// Builds the file from the row's samples, loads it and compares each pixel. The sizes are asserted
// first, because the loops run over the size in the spec and must not read outside a smaller
// image.
TEST_P(PngVariant, LoadsPixels)
{
    const PngCase& c = GetParam();
    Bytes png = MakePng(c.spec, c.samples);
    ImageRep image;
    ASSERT_TRUE(LoadBytes(image, png));
    ASSERT_EQ(image.GetWidth(), c.spec.width);
    ASSERT_EQ(image.GetHeight(), c.spec.height);
    EXPECT_EQ(image.GetBytesPerPixel(), c.fourBytes ? 4 : 3);
    for (int y = 0; y < c.spec.height; ++y)
    {
        for (int x = 0; x < c.spec.width; ++x)
        {
            EXPECT_EQ(image.GetPixelColor(x, y), c.expected(x, y)) << x << "," << y;
        }
    }
}

namespace
{

// Four red, green, blue entries. The last one has three different values, so swapped channels show
// there too.
const Bytes kPalette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 99, 199};

CColor PaletteColor(int index, uint8_t alpha = 255)
{
    return CColor(kPalette[index * 3], kPalette[index * 3 + 1], kPalette[index * 3 + 2], alpha);
}

// Row 0 of a five-wide picture reads 0 1 2 3 0 and row 1 reads 2 3 0 1 2. The shift by two means
// that a row read at the wrong height gives wrong colours.
int Index(int x, int y)
{
    return (x + 2 * y) % 4;
}

std::vector<uint16_t> RgbSample(int x, int y)
{
    CColor c = PatternColor(x, y);
    return {c.GetRed(), c.GetGreen(), c.GetBlue()};
}

PngSpec Spec(int colorType, int depth, bool interlaced = false, Bytes palette = {},
             Bytes transparency = {})
{
    PngSpec spec;
    // PNG interlacing spreads a picture over seven passes on an 8 x 8 grid. At 5 x 3 the third
    // pass, which starts at row 4, would be empty; at 11 x 9 each pass has pixels and the grid
    // repeats in both directions.
    spec.width = interlaced ? 11 : 5;
    spec.height = interlaced ? 9 : 3;
    spec.colorType = colorType;
    spec.bitDepth = depth;
    spec.interlaced = interlaced;
    spec.palette = palette;
    spec.transparency = transparency;
    return spec;
}

} // namespace

// The first number given to Spec is the PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey with
// alpha, 6 RGB with alpha. The lambda at the end makes each row's name part of the test name, so
// names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PngVariant,
    ::testing::Values(
        PngCase{"Rgb8", Spec(2, 8), RgbSample, PatternColor, false},
        PngCase{"Rgba8", Spec(6, 8),
                [](int x, int y)
                {
                    auto s = RgbSample(x, y);
                    // Alpha runs 0, 50, 100, 150, 200. Column 0 is fully transparent and its
                    // colour is still compared, so the loader may neither blank such pixels nor
                    // multiply colour by alpha.
                    s.push_back(static_cast<uint16_t>(x * 50));
                    return s;
                },
                [](int x, int y)
                {
                    CColor c = PatternColor(x, y);
                    c.SetAlpha(static_cast<uint8_t>(x * 50));
                    return c;
                },
                true},
        PngCase{"Palette", Spec(3, 8, false, kPalette),
                [](int x, int y) { return std::vector<uint16_t>{uint16_t(Index(x, y))}; },
                [](int x, int y) { return PaletteColor(Index(x, y)); }, false},
        // tRNS gives entry 1 alpha 0 and entry 2 alpha 128; later entries stay opaque.
        PngCase{"PaletteWithTransparency", Spec(3, 8, false, kPalette, {255, 0, 128}),
                [](int x, int y) { return std::vector<uint16_t>{uint16_t(Index(x, y))}; },
                [](int x, int y)
                {
                    // Pixel (1, 0) has index 1 and so alpha 0, while index 3 lies past the three
                    // tRNS bytes and gets 255.
                    const uint8_t alpha[4] = {255, 0, 128, 255};
                    return PaletteColor(Index(x, y), alpha[Index(x, y)]);
                },
                true},
        PngCase{"Grey8", Spec(0, 8),
                [](int x, int y) { return std::vector<uint16_t>{uint16_t(x * 50 + y)}; },
                [](int x, int y)
                {
                    auto v = static_cast<uint8_t>(x * 50 + y);
                    return CColor(v, v, v, 255);
                },
                false},
        PngCase{"GreyAlpha8", Spec(4, 8),
                [](int x, int y) {
                    // Alpha depends on the row alone, 255, 155, 55, and grey mostly on the column,
                    // so mixing up the two channels cannot go unnoticed.
                    return std::vector<uint16_t>{uint16_t(x * 50 + y), uint16_t(255 - y * 100)};
                },
                [](int x, int y)
                {
                    auto v = static_cast<uint8_t>(x * 50 + y);
                    return CColor(v, v, v, static_cast<uint8_t>(255 - y * 100));
                },
                true},
        // 16-bit samples become their high byte.
        PngCase{"Rgb16", Spec(2, 16),
                [](int x, int y)
                {
                    // The low bytes tell cutting off from rounding. Green 5 is stored as 0x0580
                    // and must come back as 5; adding half a step before the shift would make it
                    // 6.
                    auto s = RgbSample(x, y);
                    return std::vector<uint16_t>{uint16_t(s[0] << 8 | 0x7F),
                                                 uint16_t(s[1] << 8 | 0x80),
                                                 uint16_t(s[2] << 8 | 0x01)};
                },
                PatternColor, false},
        PngCase{"InterlacedRgb", Spec(2, 8, true),
                [](int x, int y) {
                    // Red and green together name the column and row, up to 200 each at 11 x 9, so
                    // a pixel put in the wrong place by an interlace pass is caught.
                    return std::vector<uint16_t>{uint16_t(x * 20), uint16_t(y * 25),
                                                 uint16_t((x * y) & 255)};
                },
                [](int x, int y)
                {
                    return CColor(static_cast<uint8_t>(x * 20), static_cast<uint8_t>(y * 25),
                                  static_cast<uint8_t>((x * y) & 255), 255);
                },
                false}),
    [](const auto& paramInfo) { return paramInfo.param.name; });

TEST(LoadImage, Bmp32WithZeroAlphaDropsAlphaButPngKeepsIt)
{
    Bytes pixels;
    for (int i = 0; i < 6; ++i)
    {
        CColor c = PatternColor(i % 3, i / 3);
        // Stored blue first, with a fourth byte of zero in all six pixels. Taken as alpha, that
        // would make the whole picture invisible, so the loader is expected to give a three-byte
        // image.
        pixels.insert(pixels.end(), {c.GetBlue(), c.GetGreen(), c.GetRed(), 0});
    }
    ImageRep bmp;
    ASSERT_TRUE(LoadBytes(bmp, MakeBmp(3, 2, 32, pixels)));
    EXPECT_EQ(bmp.GetPixelType(), ImageRep::kPixelRGB);
    EXPECT_EQ(bmp.GetPixelColor(2, 1), PatternColor(2, 1));

    // The same picture with alpha zero everywhere, now as PNG: here the transparency is meant and
    // must survive.
    PngSpec spec = Spec(6, 8);
    spec.width = 3;
    spec.height = 2;
    ImageRep png;
    ASSERT_TRUE(LoadBytes(png, MakePng(spec,
                                       [](int x, int y)
                                       {
                                           auto s = RgbSample(x, y);
                                           s.push_back(0);
                                           return s;
                                       })));
    EXPECT_EQ(png.GetPixelType(), ImageRep::kPixelRGBA);
    EXPECT_EQ(png.GetPixelColor(2, 1).GetAlpha(), 0);

    Bytes rgb;
    for (int i = 0; i < 6; ++i)
    {
        CColor c = PatternColor(i % 3, i / 3);
        rgb.insert(rgb.end(), {c.GetBlue(), c.GetGreen(), c.GetRed()});
    }
    ImageRep bmp24;
    ASSERT_TRUE(LoadBytes(bmp24, MakeBmp(3, 2, 24, rgb)));
    // The first pixel of the second row is the first to move if the row padding is misjudged:
    // three pixels take 9 bytes, and BMP rows are filled up to 12.
    EXPECT_EQ(bmp24.GetPixelColor(0, 1), PatternColor(0, 1));
}

// The indices are listed row by row, so pixel (1, 1) is number 1 + 1 x 4 = 5 in the list, which
// holds index 2.
TEST(LoadImage, GifPalette)
{
    Bytes indices = {0, 1, 2, 3, 3, 2, 1, 0};
    ImageRep image;
    ASSERT_TRUE(LoadBytes(image, MakeGif(4, 2, kPalette, indices)));
    EXPECT_EQ(image.GetPixelType(), ImageRep::kPixelRGB);
    EXPECT_EQ(image.GetPixelColor(3, 0), PaletteColor(3));
    EXPECT_EQ(image.GetPixelColor(1, 1), PaletteColor(2));
}

struct RoundTripCase
{
    const char* name;
    // The extension alone picks the format to write; the upper-case ones in the table show that
    // case does not matter.
    const char* file;
    ImageRep::PixelType saved;
    // Bytes per pixel after reloading. It is below the saved image's count where the format's
    // round trip loses alpha, and alpha is then not compared.
    int bytesAfter;
    // The largest difference allowed in a colour channel; 0 demands exact pixels and suits the
    // lossless formats.
    int tolerance;
};

class SaveAndReload : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(SaveAndReload, KeepsPixels)
{
    const RoundTripCase& c = GetParam();
    TempFolder folder;
    ImageRep image;
    MakeColorImage(image, 5, 4, c.saved);
    orlend_ustring path(folder.File(c.file));
    ASSERT_TRUE(image.SaveWithDefaultQuality(path));
    ImageRep loaded;
    ASSERT_TRUE(loaded.Load(path));
    ASSERT_EQ(loaded.GetWidth(), 5);
    ASSERT_EQ(loaded.GetHeight(), 4);
    EXPECT_EQ(loaded.GetBytesPerPixel(), c.bytesAfter);
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 5; ++x)
        {
            CColor a = image.GetPixelColor(x, y);
            CColor b = loaded.GetPixelColor(x, y);
            EXPECT_NEAR(a.GetRed(), b.GetRed(), c.tolerance) << x << "," << y;
            EXPECT_NEAR(a.GetGreen(), b.GetGreen(), c.tolerance) << x << "," << y;
            EXPECT_NEAR(a.GetBlue(), b.GetBlue(), c.tolerance) << x << "," << y;
            if (c.bytesAfter == 4)
            {
                EXPECT_EQ(a.GetAlpha(), b.GetAlpha());
            }
        }
    }
    // Saved files carry 96 dots per inch (Targa files store no resolution).
    FIBITMAP* bitmap =
        FreeImage_Load(FreeImage_GetFileType(path.ToUtf8().c_str(), 0), path.ToUtf8().c_str(), 0);
    // The file is opened a second time with FreeImage itself, since the resolution is read from
    // its bitmap. This assert returns early only when there is no bitmap, so the unload below is
    // not skipped for a real one.
    ASSERT_NE(bitmap, nullptr);
    if (std::string(c.name) != "Targa")
    {
        // 96 dots per inch divided by 0.0254 metres per inch is 3779.5, stored as 3780 dots per
        // metre.
        EXPECT_EQ(FreeImage_GetDotsPerMeterX(bitmap), 3780u);
        EXPECT_EQ(FreeImage_GetDotsPerMeterY(bitmap), 3780u);
    }
    FreeImage_Unload(bitmap);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SaveAndReload,
    ::testing::Values(RoundTripCase{"PngRgba", "a.png", ImageRep::kPixelRGBA, 4, 0},
                      RoundTripCase{"PngRgb", "a.PNG", ImageRep::kPixelRGB, 3, 0},
                      RoundTripCase{"BmpDropsAlpha", "a.bmp", ImageRep::kPixelRGBA, 3, 0},
                      RoundTripCase{"TiffRgba", "a.tif", ImageRep::kPixelRGBA, 4, 0},
                      RoundTripCase{"Targa", "a.tga", ImageRep::kPixelRGB, 3, 0},
                      // Lossy: quality 70 with 2 x 2 chroma subsampling of a pattern whose
                      // colour changes at every pixel moves single channels by up to a quarter.
                      RoundTripCase{"Jpeg", "a.JPG", ImageRep::kPixelRGBA, 3, 64}),
    [](const auto& paramInfo) { return paramInfo.param.name; });

// Three ways for a save to fail: an extension without a format, a folder that cannot exist because
// a file has its name, and an image without pixels.
TEST(SaveImage, UnknownExtensionWritesNothing)
{
    TempFolder folder;
    ImageRep image;
    MakeColorImage(image, 2, 2, ImageRep::kPixelRGB);
    EXPECT_FALSE(image.Save(orlend_ustring(folder.File("a.xyz")), 0));
    EXPECT_TRUE(ReadFile(folder.File("a.xyz")).empty());
    // A target folder that is a file: the save fails and the file stays as it was.
    WriteFile(folder.File("file"), {1, 2, 3});
    EXPECT_FALSE(image.Save(orlend_ustring(folder.File("file/a.png")), 4));
    EXPECT_EQ(ReadFile(folder.File("file")), (Bytes{1, 2, 3}));
    ImageRep empty;
    EXPECT_FALSE(empty.Save(orlend_ustring(folder.File("b.png")), 4));
}

TEST(LoadImage, LoadToFitAndRescale)
{
    ImageRep image;
    MakeColorImage(image, 640, 480, ImageRep::kPixelRGB);
    TempFolder folder;
    orlend_ustring path(folder.File("photo.png"));
    ASSERT_TRUE(image.Save(path, 1));
    ImageRep fitted;
    ASSERT_TRUE(fitted.LoadToFit(path, 64, 64));
    // The smaller of 64/640 and 64/480 is 0.1, which gives 64 x 48 and keeps the proportions.
    EXPECT_EQ(fitted.GetWidth(), 64);
    EXPECT_EQ(fitted.GetHeight(), 48);
    ImageRep small;
    MakeColorImage(small, 100, 50, ImageRep::kPixelRGB);
    ASSERT_TRUE(small.RescaleBilinear(50, 25));
    EXPECT_EQ(small.GetWidth(), 50);
    // 50 pixels of 3 bytes take 150, and the rescaled image rounds its rows up to a multiple of
    // four.
    EXPECT_EQ(small.GetRowStride(), 152);
    ASSERT_TRUE(small.RescaleBox(10, 5));
    EXPECT_EQ(small.GetHeight(), 5);
}

// Content that the image library would decode but that is no type of the table (a PPM, an
// icon) never reaches a decoder.
TEST(LoadImage, RefusesFormatsOutsideTheTable)
{
    Bytes ppm = {'P', '6', '\n', '2', ' ', '1', '\n', '2', '5', '5', '\n', 1, 2, 3, 4, 5, 6};
    ImageRep image;
    EXPECT_FALSE(LoadBytes(image, ppm));
    EXPECT_FALSE(image.IsValid());
    CompressedImage record;
    // The record accepts bytes it cannot identify and marks them as unknown; it is reading the
    // header that fails.
    EXPECT_TRUE(record.SetBytes(static_cast<int>(ppm.size()), ppm.data(), false, 70));
    EXPECT_EQ(record.GetType(), kImageTypeUnknown);
    EXPECT_FALSE(record.ReadHeader());
}

// Headers that declare more pixels than may be decoded are refused before decoding.
TEST(LoadImage, RefusesOversizedHeaders)
{
    PngSpec spec = Spec(2, 8);
    Bytes png = MakePng(spec, RgbSample);
    // IHDR width and height at bytes 16 and 20, big-endian; the CRC must be fixed too.
    auto patch = [](Bytes bytes, uint32_t width, uint32_t height)
    {
        for (int i = 0; i < 4; ++i)
        {
            bytes[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
            bytes[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
        }
        return bytes;
    };
    ImageRep image;
    EXPECT_FALSE(LoadBytes(image, patch(png, 100000, 100000)));
    EXPECT_FALSE(LoadBytes(image, patch(png, 0x7FFFFFFF, 2)));

    Bytes bmp = MakeBmp(2, 2, 24, Bytes(12, 7));
    // BMP keeps its width at byte 18 and its height at byte 22, low byte first. FF FF 00 00 makes
    // each side 65535, over four thousand million pixels.
    bmp[18] = 0xFF;
    bmp[19] = 0xFF;
    bmp[20] = 0x00;
    bmp[22] = 0xFF;
    bmp[23] = 0xFF;
    EXPECT_FALSE(LoadBytes(image, bmp));

    Bytes gif = MakeGif(4, 2, kPalette, Bytes(8, 1));
    // These four bytes are the GIF's logical screen size, two 16-bit numbers, now 65535 x 65535.
    // The size of the picture inside is not touched.
    gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;
    EXPECT_FALSE(LoadBytes(image, gif));
}

TEST(CompressedImageRecord, NewRecord)
{
    CompressedImage record;
    EXPECT_FALSE(record.HasBytes());
    EXPECT_FALSE(record.ReadHeader());
    EXPECT_EQ(record.GetWidth(), 0);
    EXPECT_EQ(record.GetQuality(), 70);
}

// A loaded file is kept as it was read, not decoded and encoded again. The header is parsed only
// on demand: GetWidth triggers it, as the two IsHeaderRead checks show.
TEST(CompressedImageRecord, BytesWrittenBackUnchanged)
{
    TempFolder folder;
    ImageRep image;
    MakeColorImage(image, 7, 3, ImageRep::kPixelRGB);
    ASSERT_TRUE(image.Save(orlend_ustring(folder.File("in.jpg")), 90));
    Bytes original = ReadFile(folder.File("in.jpg"));
    // A trailing byte that no re-encoding would produce: the record keeps it.
    original.push_back(0x42);
    WriteFile(folder.File("in.jpg"), original);

    CompressedImage record;
    ASSERT_TRUE(record.LoadFile(orlend_ustring(folder.File("in.jpg"))));
    EXPECT_EQ(record.GetType(), kImageTypeJPEG);
    EXPECT_FALSE(record.IsHeaderRead());
    EXPECT_EQ(record.GetWidth(), 7);
    EXPECT_TRUE(record.IsHeaderRead());
    EXPECT_EQ(record.GetBytesPerPixel(), 3);

    // An extension of the same type, or none, is accepted. A .png name for JPEG bytes is refused,
    // because writing never converts.
    EXPECT_TRUE(record.WriteToFile(orlend_ustring(folder.File("out.jpeg"))));
    EXPECT_EQ(ReadFile(folder.File("out.jpeg")), original);
    EXPECT_TRUE(record.WriteToFile(orlend_ustring(folder.File("noextension"))));
    EXPECT_EQ(ReadFile(folder.File("noextension")), original);
    EXPECT_FALSE(record.WriteToFile(orlend_ustring(folder.File("out.png"))));
    EXPECT_TRUE(ReadFile(folder.File("out.png")).empty());

    CompressedImage copy;
    EXPECT_TRUE(copy = record);
    EXPECT_TRUE(copy.IsEqual(&record));
    EXPECT_TRUE(copy = copy);
    CompressedImage other;
    // Same bytes but quality 80, and the records differ; with 70 they are equal. The file was
    // saved at 90, so the record's 70 is its own default and not read from the JPEG.
    ASSERT_TRUE(
        other.SetBytes(record.GetLength(), const_cast<uint8_t*>(record.GetBytes()), false, 80));
    EXPECT_FALSE(other.IsEqual(&record));
    ASSERT_TRUE(
        other.SetBytes(record.GetLength(), const_cast<uint8_t*>(record.GetBytes()), false, 70));
    EXPECT_TRUE(other.IsEqual(&record));
}

TEST(CompressedImageRecord, Encode)
{
    ImageRep image;
    MakeColorImage(image, 4, 4, ImageRep::kPixelRGBA);
    CompressedImage record;
    ASSERT_TRUE(record.Encode(image, kImageTypePNG, 4));
    EXPECT_EQ(record.GetType(), kImageTypePNG);
    EXPECT_TRUE(record.IsHeaderRead());
    EXPECT_EQ(record.GetBytesPerPixel(), 4);
    // The 4 passed to Encode is a PNG compression level and does not replace the record's quality.
    EXPECT_EQ(record.GetQuality(), 70);
    ImageRep decoded;
    ASSERT_TRUE(decoded.LoadCompressed(record));
    EXPECT_TRUE(decoded.IsEqual(&image));
    // A failed Encode also drops the PNG bytes held from before, so callers cannot go on using the
    // old content.
    EXPECT_FALSE(record.Encode(image, kImageTypePICT, 70));
    EXPECT_FALSE(record.HasBytes());
    EXPECT_FALSE(record.Encode(image, kImageTypeUnknown, 70));
    Bytes garbage = {1, 2, 3, 4, 5};
    EXPECT_TRUE(record.SetBytes(5, garbage.data(), false, 70));
    EXPECT_EQ(record.GetType(), kImageTypeUnknown);
}
