// Picture files whose samples the reader converts: 1-bit, 16-bit grey, palette and 48-bit
// PNG and TIFF files, and a JPEG carrying an EXIF GPS position.

#include "gfx/vlGfxClasses.h"
#include "tests/gfx/ImageFixtures.h"
#include "tests/support/GfxTestSupport.h"
#include "tests/support/TestFiles.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace Vor::Core;
using namespace Vor::Gfx;
using gfx_tests::imageFixture;

namespace
{

// The bits of the two 10-pixel rows of the 1-bit files, top row first.
const char* const kBitRows[2] = {"1010011011", "0101100100"};
// The 16-bit grey samples, top row first.
const int kGrey16[2][3] = {{0x0000, 0x8000, 0xFFFF}, {0x4000, 0xC000, 0x1234}};
// The 48-bit samples' high bytes, top row first.
const int kRgb48High[2][9] = {{0x10, 0x30, 0x50, 0xFF, 0x01, 0x80, 0x00, 0xFF, 0x7F},
                              {0x0A, 0x0C, 0x0E, 0x22, 0x44, 0x66, 0x99, 0xAA, 0xBB}};

// Loads PNG and TIFF fixtures whose samples the reader has to convert and compares the pixels with
// the samples known to be in them, then checks the position and tags of a JPEG with Exif data. One
// parameterised test serves the PNG and TIFF files: a table row names the file, the expected
// format and width, and a kind that selects what the pixels are compared with. The JPEG tests read
// the metadata as a tag list and through a request object, and load damaged blocks, where no
// position may appear.
enum class Kind
{
    OneBit,
    OneBitInverted,
    Grey16,
    Palette,
    Rgb48
};

struct ConvertedRow
{
    const char* file;
    Kind kind;
    // The width is also the loop bound over the sample tables, so it must not exceed their
    // columns: 10 for the 1-bit kinds, 3 pixels for the others.
    int format, width;
    bool transparentPalette;
};

// GoogleTest finds this through the argument's namespace and prints the file name in place of the
// raw bytes of the row.
void PrintTo(const ConvertedRow& row, std::ostream* os)
{
    *os << row.file;
}

class ConvertedFiles : public GfxTest, public ::testing::WithParamInterface<ConvertedRow>
{
};

// Rows are stored bottom row first; the expected values come from the samples written.
TEST_P(ConvertedFiles, LoadAsEightBitFormats)
{
    const ConvertedRow& row = GetParam();
    vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
    ASSERT_TRUE(image->loadFile(imageFixture(row.file).c_str()));
    ASSERT_EQ(image->getPixelFormat(), row.format);
    ASSERT_EQ(image->getWidth(), row.width);
    ASSERT_EQ(image->getHeight(), 2);
    for (int fileRow = 0; fileRow < 2; ++fileRow)
    {
        // File row 0 is the top one and so lies in stored row 1. The step is the image's own row
        // length, which may include padding.
        const unsigned char* pixels = image->getData() + (1 - fileRow) * image->getBytesPerRow();
        for (int x = 0; x < row.width; ++x)
        {
            switch (row.kind)
            {
            case Kind::OneBit:
            case Kind::OneBitInverted:
            {
                const bool set = kBitRows[fileRow][x] == '1';
                const bool white = row.kind == Kind::OneBit ? set : !set;
                EXPECT_EQ(pixels[x], white ? 255 : 0) << "row " << fileRow << " x " << x;
                break;
            }
            case Kind::Grey16:
                // 0x8000 scales to 127.5, so both 127 and 128 pass. Taking just the high byte
                // passes too: 0xC000 gives 192 against 191.25.
                EXPECT_NEAR(pixels[x], kGrey16[fileRow][x] * 255.0 / 65535.0, 1.0)
                    << "row " << fileRow << " x " << x;
                break;
            case Kind::Palette:
                // The top row's indices are 0, 1, 2 and the bottom row's 3, 2, 1, so each of the
                // four file colours is used.
                EXPECT_EQ(pixels[x], fileRow == 0 ? x : 3 - x) << "row " << fileRow;
                break;
            case Kind::Rgb48:
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(pixels[3 * x + c], kRgb48High[fileRow][3 * x + c])
                        << "row " << fileRow << " x " << x << " component " << c;
                break;
            }
        }
    }
    if (row.kind != Kind::Palette)
    {
        EXPECT_EQ(image->getClut(), nullptr);
        return;
    }
    vlClut* clut = image->getClut();
    ASSERT_NE(clut, nullptr);
    const unsigned char colours[4][4] = {
        {255, 0, 0, 0}, {0, 255, 0, 128}, {0, 0, 255, 255}, {9, 99, 199, 255}};
    for (unsigned i = 0; i < 4; ++i)
    {
        const unsigned char* entry = clut->getEntry(i);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(entry[c], colours[i][c]) << "entry " << i;
        // The alpha column applies to the PNG, whose palette carries transparency; the TIFF row
        // has the flag off and expects 255 for each entry.
        EXPECT_EQ(entry[3], row.transparentPalette ? colours[i][3] : 255) << "entry " << i;
    }
    EXPECT_EQ(clut->getEntry(200)[3], 255) << "entries past the file's palette are opaque";
}

const ConvertedRow kConvertedRows[] = {
    {"png_1bit_grey.png", Kind::OneBit, VL_GFX_TEXTURE_FORMAT_L_8, 10, false},
    {"png_16bit_grey.png", Kind::Grey16, VL_GFX_TEXTURE_FORMAT_L_8, 3, false},
    {"png_palette_trns.png", Kind::Palette, VL_GFX_TEXTURE_FORMAT_X_8, 3, true},
    {"png_rgb48.png", Kind::Rgb48, VL_GFX_TEXTURE_FORMAT_RGB_888_24, 3, false},
    {"tif_1bit_minisblack.tif", Kind::OneBit, VL_GFX_TEXTURE_FORMAT_L_8, 10, false},
    {"tif_1bit_miniswhite.tif", Kind::OneBitInverted, VL_GFX_TEXTURE_FORMAT_L_8, 10, false},
    {"tif_16bit_grey.tif", Kind::Grey16, VL_GFX_TEXTURE_FORMAT_L_8, 3, false},
    {"tif_palette.tif", Kind::Palette, VL_GFX_TEXTURE_FORMAT_X_8, 3, false},
    {"tif_rgb48.tif", Kind::Rgb48, VL_GFX_TEXTURE_FORMAT_RGB_888_24, 3, false},
};

INSTANTIATE_TEST_SUITE_P(All, ConvertedFiles, ::testing::ValuesIn(kConvertedRows),
                         [](const auto& paramInfo)
                         {
                             // GoogleTest takes letters, digits and underscores in these names, so
                             // the dots have to go: png_rgb48.png becomes png_rgb48_png.
                             std::string name = paramInfo.param.file;
                             for (char& c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

class JpegGps : public GfxTest
{
};

// 51 degrees 30 minutes north, 0 degrees 7 minutes 39 seconds west.
TEST_F(JpegGps, PositionAndTagsFromTheExifSegment)
{
    vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
    ASSERT_TRUE(image->loadFile(imageFixture("jpeg_gps.jpg").c_str()));
    EXPECT_EQ(image->getPixelFormat(), VL_GFX_TEXTURE_FORMAT_RGB_888_24);
    EXPECT_EQ(image->getWidth(), 8);
    EXPECT_EQ(image->getHeight(), 8);
    EXPECT_NEAR(image->getData()[0], 128, 1);
    // 51 + 30 / 60 = 51.5; the longitude is 7 / 60 + 39 / 3600 = 0.1275, negative because it is
    // west.
    EXPECT_NEAR(image->getEXIFLatitude(), 51.5, 1e-9);
    EXPECT_NEAR(image->getEXIFLongitude(), -0.1275, 1e-9);

    // The caller gets a reference of its own and must release it. The texts are copied out first,
    // and the release comes before the next ASSERT, which could otherwise leave the test with the
    // list still held.
    vlStringRefList* tags = image->getExifTagList();
    ASSERT_NE(tags, nullptr);
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < tags->getCount(); ++i)
        texts.push_back(tags->get(i).get());
    vlObject::release(tags);
    ASSERT_EQ(texts.size() % 2, 0u) << "keys and values";
    // Keys stand at even positions with their value next; stepping by two keeps a value that
    // equals a key from being matched.
    auto valueOf = [&](const std::string& key)
    {
        for (size_t i = 0; i + 1 < texts.size(); i += 2)
            if (texts[i] == key)
                return texts[i + 1];
        return std::string("(absent)");
    };
    EXPECT_EQ(valueOf("GPSLatitudeRef"), "N");
    EXPECT_EQ(valueOf("GPSLongitudeRef"), "W");

    // A metadata request names a tag and receives its raw value.
    vlSmartPointer<vlImageMetaDataList> requests(vlImageMetaDataList::_instantiateRef());
    vlSmartPointer<vlImageMetaData> request(vlImageMetaData::_instantiateRef());
    request->setModel(3); // the GPS model
    request->setFieldName("GPSLatitudeRef");
    // The list has to hold this same object, as the result is read back from request after the
    // load.
    requests->append(request.get());
    vlSmartPointer<vlFile> file(vlFile::_instantiateRef());
    file->setName(imageFixture("jpeg_gps.jpg").c_str());
    ASSERT_TRUE(image->loadFile(file.get(), requests.get()));
    // The raw value is the letter with its terminating zero, hence 2 for both the length and the
    // count.
    ASSERT_EQ(request->getDataBufferLength(), 2u);
    EXPECT_EQ(static_cast<const char*>(request->getDataBuffer())[0], 'N');
    EXPECT_EQ(request->getCount(), 2);
}

} // namespace

namespace
{

// A damaged Exif block (here IFD0's entry count, far past the block) is left out: the picture
// loads with its pixels and without any metadata. The fuzzer-made files load or fail cleanly.
TEST_F(JpegGps, DamagedExifBlockLoadsWithoutMetadata)
{
    tarvio::testing::TempFolder folder;
    std::string bytes = tarvio::testing::ReadWholeFile(imageFixture("jpeg_gps.jpg"));
    // SOI and the JFIF segment take 20 bytes; the APP1 header and "Exif\0\0" 10 more; IFD0
    // starts 8 bytes into the TIFF header.
    ASSERT_EQ(bytes.compare(20, 2, "\xFF\xE1"), 0);
    // In either byte order the count is large, 498 or 61953. At 12 bytes an entry even the smaller
    // one needs 5976 bytes.
    bytes[38] = '\x01';
    bytes[39] = '\xF2';
    const std::string damaged = folder.File("damaged.jpg");
    tarvio::testing::WriteWholeFile(damaged, bytes);

    vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
    ASSERT_TRUE(image->loadFile(damaged.c_str()));
    EXPECT_EQ(image->getWidth(), 8);
    EXPECT_EQ(image->getHeight(), 8);
    EXPECT_NEAR(image->getData()[0], 128, 1);
    // 99999.0 is what the getter returns without a position; it lies outside the range of
    // latitudes, so it cannot be mistaken for one.
    EXPECT_EQ(image->getEXIFLatitude(), 99999.0);
    // Without metadata the list is empty rather than null, and it still has to be released.
    vlStringRefList* tags = image->getExifTagList();
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->getCount(), 0u);
    vlObject::release(tags);

    const struct
    {
        const char* name;
        bool loads;
    } fuzzed[] = {{"jpeg_exif_fuzz_a4b4e2a2.jpg", false},
                  {"jpeg_exif_fuzz_b6b9f44f.jpg", true},
                  {"jpeg_exif_fuzz_bcd25566.jpg", true}};
    for (const auto& f : fuzzed)
    {
        vlSmartPointer<vlImage> loaded(vlImage::_instantiateRef());
        EXPECT_EQ(loaded->loadFile(imageFixture(f.name).c_str()), f.loads) << f.name;
        if (!f.loads)
            continue;
        EXPECT_EQ(loaded->getWidth(), 8) << f.name;
        EXPECT_EQ(loaded->getEXIFLatitude(), 99999.0) << f.name;
    }
}

} // namespace
