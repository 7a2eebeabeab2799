// Image files: .vqm in both versions, DDS levels and flips, the TGA cases, files through
// FreeImage, damaged files and failed saves.

#include "gfx/vlGfxClasses.h"
#include "tests/gfx/ImageFixtures.h"
#include "tests/gfx/fuzz/ImageFileFuzzCheck.h"
#include "tests/support/GfxTestSupport.h"
#include "tests/support/TestFiles.h"

#include <cstring>
#include <string>
#include <vector>

using namespace Vor::Core;
using namespace Vor::Gfx;
using tarvio::testing::ReadWholeFile;
using tarvio::testing::TempFolder;
using tarvio::testing::WriteWholeFile;

namespace
{

// Loads and saves pictures in the library's own formats and through FreeImage, and checks pixels,
// reported formats and the outcome for files that are damaged, cut short or cannot be written.
// Files that a test alters or saves go to a temporary folder of its own, so the fixtures stay
// unchanged. Two rules return in several tests: a failed load leaves the image without data, even
// if it held a picture before, and a failed save leaves the old file's content in place. The
// fixture folder's listing drives the cut and corpus tests, so a new fixture joins them by being
// there.
std::string fixture(const std::string& name)
{
    return gfx_tests::imageFixture(name);
}

std::vector<std::string> fixtureNames()
{
    return TempFolder::EntriesOf(fixture(""));
}

class ImageFileTest : public GfxTest
{
protected:
    vlSmartPointer<vlImage> newImage()
    {
        return vlSmartPointer<vlImage>(vlImage::_instantiateRef());
    }
    // Takes the buffer as stored, any row padding included, and needs an image that has data. The
    // explicit length matters because pixel bytes may be zero.
    std::string bytes(const vlImage& image)
    {
        return std::string(reinterpret_cast<const char*>(image.getData()), image.getImageSize());
    }
};

TEST_F(ImageFileTest, VqmRoundTripAndNames)
{
    TempFolder folder;
    vlSmartPointer<vlImage> image = newImage();
    unsigned char pixels[24];
    for (int i = 0; i < 24; ++i)
        pixels[i] = static_cast<unsigned char>(i * 9);
    ASSERT_TRUE(image->loadBuffer(pixels, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 3, 2));
    // A name is kept as it is when it ends in lower-case .vqm; the other two get the extension
    // added, so c.Vqm turns into c.Vqm.vqm.
    ASSERT_TRUE(image->saveAsVQM(folder.File("a.png").c_str()));
    ASSERT_TRUE(image->saveAsVQM(folder.File("b.vqm").c_str()));
    ASSERT_TRUE(image->saveAsVQM(folder.File("c.Vqm").c_str()));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.png.vqm", "b.vqm", "c.Vqm.vqm"}));
    vlSmartPointer<vlImage> back = newImage();
    ASSERT_TRUE(back->loadFile(folder.File("b.vqm").c_str()));
    EXPECT_EQ(back->getPixelFormat(), VL_GFX_TEXTURE_FORMAT_RGBA_8888_32);
    EXPECT_EQ(back->getWidth(), 3);
    EXPECT_EQ(bytes(*back), bytes(*image));
    EXPECT_STREQ(back->getName(), folder.File("b.vqm").c_str());
    EXPECT_FALSE(image->saveAsVQM((folder.Path() + "/" + std::string(1100, 'n')).c_str()));
}

TEST_F(ImageFileTest, VqmVersionsAndRowPadding)
{
    vlSmartPointer<vlImage> image = newImage();
    ASSERT_TRUE(image->loadFile(fixture("vqm_old_five.vqm").c_str()));
    EXPECT_EQ(image->getPixelFormat(), VL_GFX_TEXTURE_FORMAT_RGB_888_24);
    EXPECT_EQ(image->getNumComponents(), 3);
    ASSERT_TRUE(image->loadFile(fixture("vqm_old_rgba.vqm").c_str()));
    EXPECT_EQ(image->getPixelFormat(), VL_GFX_TEXTURE_FORMAT_RGBA_8888_32);
    EXPECT_EQ(image->getData()[23], 23);
    // Unpadded rows of 9 bytes are re-laid at 12 bytes; padded ones read as they are.
    ASSERT_TRUE(image->loadFile(fixture("vqm_new_rgb_unpadded.vqm").c_str()));
    EXPECT_EQ(image->getBytesPerRow(), 12);
    // Byte 12 opens the second stored row. The value 9 shows that the file's second row was moved
    // behind three bytes of padding; in the padded file the same place holds 12.
    EXPECT_EQ(image->getData()[12], 9);
    ASSERT_TRUE(image->loadFile(fixture("vqm_new_rgb_padded.vqm").c_str()));
    EXPECT_EQ(image->getData()[12], 12);
}

TEST_F(ImageFileTest, DdsLevelsFormatsAndRefusals)
{
    EXPECT_EQ(vlImage::getNumberOfLevelsInFile(fixture("dds_dxt1_9levels.dds").c_str()), 9);
    EXPECT_EQ(vlImage::getNumberOfLevelsInFile(fixture("vqm_old_rgba.vqm").c_str()), 1);
    EXPECT_EQ(vlImage::getNumberOfLevelsInFile(fixture("missing.dds").c_str()), 0);
    vlSmartPointer<vlImage> image = newImage();
    // Levels count from 0, so 8 is the last of nine and 9 is refused.
    ASSERT_TRUE(image->loadLevelFromFile(fixture("dds_dxt1_9levels.dds").c_str(), 8));
    EXPECT_EQ(image->getWidth(), 1);
    // A level one pixel wide still fills a whole DXT1 block, so both the size and the row length
    // are 8 bytes.
    EXPECT_EQ(image->getImageSize(), 8);
    EXPECT_EQ(image->getBytesPerRow(), 8);
    EXPECT_EQ(image->getData()[0], 8) << "the level's own block";
    EXPECT_FALSE(image->loadLevelFromFile(fixture("dds_dxt1_9levels.dds").c_str(), 9));
    for (const char* refused : {"dds_cubemap.dds", "dds_volume.dds", "dds_too_many_levels.dds"})
        EXPECT_FALSE(image->loadFile(fixture(refused).c_str())) << refused;
    // Counts past the pyramid (4 levels of a 4 x 4 file, or one past 2^31) give no level.
    EXPECT_EQ(vlImage::getNumberOfLevelsInFile(fixture("dds_too_many_levels.dds").c_str()), 0);
    TempFolder folder;
    std::string huge = ReadWholeFile(fixture("dds_too_many_levels.dds"));
    // Offset 28 is the level count: 4 magic bytes plus offset 24 of the header. The new value is
    // 0xFFFFFF03, or -253 as a signed 32-bit number, so a check against an upper limit alone would
    // let it pass.
    huge.replace(28, 4, "\x03\xFF\xFF\xFF", 4);
    WriteWholeFile(folder.File("huge.dds"), huge);
    EXPECT_EQ(vlImage::getNumberOfLevelsInFile(folder.File("huge.dds").c_str()), 0);
    EXPECT_FALSE(image->loadFile(folder.File("huge.dds").c_str()));
}

TEST_F(ImageFileTest, DdsFlipsBlockRowsAndBlocks)
{
    const std::string raw = ReadWholeFile(fixture("dds_dxt5_8x12.dds"));
    vlSmartPointer<vlImage> image = newImage();
    ASSERT_TRUE(image->loadFile(fixture("dds_dxt5_8x12.dds").c_str()));
    EXPECT_EQ(image->getPixelFormat(), VL_GFX_TEXTURE_FORMAT_RGBA_DXT5);
    EXPECT_EQ(image->getComponentOrder(), VL_GFX_IMAGE_ORDER_DX);
    // 8 x 12 pixels are 2 x 3 blocks of 16 bytes. A block row takes 32 bytes, so the last one, the
    // bottom of the picture, starts at 64 and must come out first.
    ASSERT_EQ(image->getImageSize(), 96);
    // The blocks follow 4 magic bytes and the 124-byte header.
    const auto* file = reinterpret_cast<const unsigned char*>(raw.data()) + 128;
    // Block row 2 comes first; within each block the alpha rows and colour rows reverse.
    const unsigned char* src = file + 2 * 32;
    const unsigned char* out = image->getData();
    EXPECT_EQ(out[0], src[0]);
    EXPECT_EQ(out[1], src[1]);
    // Bytes 2 to 7 of a DXT5 block hold 16 alpha indices of 3 bits. Gathered into one 48-bit
    // number, low byte first, each row of four pixels is 12 bits.
    uint64_t in = 0, got = 0;
    for (int i = 0; i < 6; ++i)
        in |= uint64_t{src[2 + i]} << (8 * i), got |= uint64_t{out[2 + i]} << (8 * i);
    // Row 0 of the result must equal row 3 of the file, bits 0 to 11 against bits 36 to 47. Rows
    // cross byte borders, so reversing whole bytes would not do.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ((got >> (12 * row)) & 0xFFF, (in >> (12 * (3 - row))) & 0xFFF);
    // Colour indices take 2 bits a pixel and so one byte a row; here the flip is a plain reversal
    // of bytes 12 to 15.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[12 + i], src[15 - i]);
    EXPECT_EQ(std::memcmp(out + 8, src + 8, 4), 0) << "colour endpoints unchanged";

    vlSmartPointer<vlImage> swapped = newImage();
    ASSERT_TRUE(swapped->loadFile(fixture("dds_dxt5_8x12_swapped.dds").c_str()));
    EXPECT_EQ(bytes(*swapped), bytes(*image));

    vlSmartPointer<vlImage> small = newImage();
    ASSERT_TRUE(small->loadFile(fixture("dds_dxt1_4x4.dds").c_str()));
    const auto* one = reinterpret_cast<const unsigned char*>(raw.data());
    (void)one;
    const std::string rawSmall = ReadWholeFile(fixture("dds_dxt1_4x4.dds"));
    // A DXT1 block has no alpha part: its index rows are bytes 4 to 7, so the first stored row is
    // the file's last.
    EXPECT_EQ(small->getData()[4], static_cast<unsigned char>(rawSmall[128 + 7]));
}

struct TgaRow
{
    const char* name;
    int format;
};

class TgaCases : public ImageFileTest, public ::testing::WithParamInterface<TgaRow>
{
};

TEST_P(TgaCases, BothOriginsGiveTheSamePixels)
{
    const std::string name = GetParam().name;
    vlSmartPointer<vlImage> bottom = newImage();
    vlSmartPointer<vlImage> top = newImage();
    ASSERT_TRUE(bottom->loadFile(fixture("tga_" + name + "_bottom.tga").c_str()));
    ASSERT_TRUE(top->loadFile(fixture("tga_" + name + "_top.tga").c_str()));
    EXPECT_EQ(bottom->getPixelFormat(), GetParam().format);
    EXPECT_EQ(bytes(*bottom), bytes(*top));
    EXPECT_EQ(bottom->getWidth(), 3);
    // TGA pictures are named by the bare file name, whereas a .vqm picture carries the path it was
    // loaded from.
    EXPECT_STREQ(bottom->getName(), ("tga_" + name + "_bottom.tga").c_str());
    EXPECT_EQ(bottom->getClut() != nullptr, GetParam().format == VL_GFX_TEXTURE_FORMAT_X_8);
}

const TgaRow kTgaRows[] = {
    {"1_cmap8", VL_GFX_TEXTURE_FORMAT_X_8},
    {"2_cmap16", VL_GFX_TEXTURE_FORMAT_X_8},
    {"3_rgb16", VL_GFX_TEXTURE_FORMAT_RGBA_5551_16},
    {"4_rgb24", VL_GFX_TEXTURE_FORMAT_RGB_888_24},
    {"5_rgb32", VL_GFX_TEXTURE_FORMAT_RGBA_8888_32},
    {"6_grey", VL_GFX_TEXTURE_FORMAT_L_8},
    {"7_rle_cmap8", VL_GFX_TEXTURE_FORMAT_X_8},
    {"8_rle_cmap16", VL_GFX_TEXTURE_FORMAT_X_8},
    {"9_rle_rgb16", VL_GFX_TEXTURE_FORMAT_RGBA_5551_16},
    {"10_rle_rgb24", VL_GFX_TEXTURE_FORMAT_RGB_888_24},
    {"11_rle_rgb32", VL_GFX_TEXTURE_FORMAT_RGBA_8888_32},
    {"12_rle_grey", VL_GFX_TEXTURE_FORMAT_L_8},
};

INSTANTIATE_TEST_SUITE_P(All, TgaCases, ::testing::ValuesIn(kTgaRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(ImageFileTest, TgaPixelValues)
{
    vlSmartPointer<vlImage> image = newImage();
    ASSERT_TRUE(image->loadFile(fixture("tga_4_rgb24_bottom.tga").c_str()));
    // First stored pixel bytes 1, 4, 7 (blue, green, red) become red 7, green 4, blue 1.
    EXPECT_EQ(image->getData()[0], 7);
    EXPECT_EQ(image->getData()[2], 1);
    ASSERT_TRUE(image->loadFile(fixture("tga_2_cmap16_bottom.tga").c_str()));
    ASSERT_NE(image->getClut(), nullptr);
    EXPECT_EQ(image->getClut()->getNumEntries(), 256u);
    // Entry 1 is 37: red 0, green 1, blue 5 in five bits.
    EXPECT_EQ(image->getClut()->getEntry(1)[2], 5 * 255 / 31);
    // Blue above is 1275 / 31 = 41 and green here 255 / 31 = 8, both cut by integer division; blue
    // is component 2 because entries are stored red first.
    EXPECT_EQ(image->getClut()->getEntry(1)[1], 255 / 31);

    TempFolder folder;
    std::string tga = ReadWholeFile(fixture("tga_3_rgb16_bottom.tga"));
    // Pixels start at offset 18, right behind the header, low byte first: the two words are 0x7FFF
    // and 0xFFFF.
    tga[18] = '\xFF', tga[19] = '\x7F'; // attribute 0 with all colour bits
    tga[20] = '\xFF', tga[21] = '\xFF';
    WriteWholeFile(folder.File("p.tga"), tga);
    ASSERT_TRUE(image->loadFile(folder.File("p.tga").c_str()));
    // The attribute bit moves from the top to bit 0 and is inverted: 0x7FFF becomes 0xFFFF,
    // opaque, and 0xFFFF becomes 0xFFFE, transparent.
    EXPECT_EQ(image->getData()[0] | image->getData()[1] << 8, 0xFFFF);
    EXPECT_EQ(image->getData()[2] | image->getData()[3] << 8, 0xFFFE);

    // A colour map of zero-bit entries takes no bytes: a true-colour picture loads without it.
    std::string emptyMap = ReadWholeFile(fixture("tga_4_rgb24_bottom.tga"));
    // Declares a colour map of 3 entries at 0 bits each, so the pixels still start straight after
    // the header.
    emptyMap[1] = 1, emptyMap[5] = 3, emptyMap[6] = 0, emptyMap[7] = 0;
    WriteWholeFile(folder.File("emptymap.tga"), emptyMap);
    vlSmartPointer<vlImage> plain = newImage();
    ASSERT_TRUE(plain->loadFile(fixture("tga_4_rgb24_bottom.tga").c_str()));
    ASSERT_TRUE(image->loadFile(folder.File("emptymap.tga").c_str()));
    EXPECT_EQ(image->diff(plain.get(), 0), 0);

    std::string noMap = ReadWholeFile(fixture("tga_1_cmap8_bottom.tga"));
    // An indexed picture without its colour map is refused, and the picture that image still held
    // from the loads above is gone afterwards.
    noMap[1] = 0;
    WriteWholeFile(folder.File("nomap.tga"), noMap);
    EXPECT_FALSE(image->loadFile(folder.File("nomap.tga").c_str()));
    EXPECT_EQ(image->getData(), nullptr);
}

// A TGA header of the image type, sides and depth, then `dataBytes` bytes of run-length
// packets that each repeat one pixel 128 times, or of raw pixels.
std::string tgaFile(int imageType, int width, int height, int bits, size_t dataBytes)
{
    std::string file(18 + dataBytes, '\0');
    file[2] = char(imageType);
    file[12] = char(width & 0xFF), file[13] = char(width >> 8);
    file[14] = char(height & 0xFF), file[15] = char(height >> 8);
    file[16] = char(bits);
    // 0xFF marks a packet that repeats its one pixel 127 + 1 = 128 times. A marker is written just
    // where a whole packet still fits; a last packet cut short keeps its zeros.
    if (imageType >= 9)
        for (size_t at = 18; at + 1 + bits / 8 <= file.size(); at += 1 + bits / 8)
            file[at] = '\xFF';
    return file;
}

// The pixels a header declares must fit in the bytes that follow it, raw or run-length at its
// densest, before the picture is allocated; the densest file that holds them loads.
TEST_F(ImageFileTest, TgaDeclaredPixelsMustFitTheFile)
{
    TempFolder folder;
    struct Case
    {
        int imageType, width, height, bits;
        size_t dataBytes;
        bool loads;
    };
    // 1024 pixels need 1024 / 128 = 8 run-length packets of a count byte and a pixel: 16 bytes at
    // 8 bits, 32 at 24 bits, and 31 is one short. Raw rows have no padding in the file, so 5 x 3
    // at 24 bits takes 45. The 9766 x 9766 cases declare up to 381 million bytes of pixels on the
    // strength of at most 152.
    const Case cases[] = {
        {2, 9766, 9766, 24, 22, false}, {10, 9766, 9766, 32, 152, false},
        {3, 9766, 9766, 8, 100, false}, {11, 256, 4, 8, 8 * 2, true},
        {10, 256, 4, 24, 8 * 4, true},  {10, 256, 4, 24, 8 * 4 - 1, false},
        {2, 5, 3, 24, 5 * 3 * 3, true}, {2, 5, 3, 24, 5 * 3 * 3 - 1, false},
    };
    for (const Case& c : cases)
    {
        const std::string path = folder.File("declared.tga");
        WriteWholeFile(path, tgaFile(c.imageType, c.width, c.height, c.bits, c.dataBytes));
        vlSmartPointer<vlImage> image = newImage();
        EXPECT_EQ(image->loadFile(path.c_str()), c.loads)
            << c.width << " x " << c.height << " in " << c.dataBytes << " bytes";
        if (c.loads)
        {
            EXPECT_EQ(image->getWidth(), c.width);
        }
        else
        {
            EXPECT_EQ(image->getData(), nullptr);
        }
    }
}

// Every cut of the library's own formats fails cleanly and leaves no data.
TEST_F(ImageFileTest, CutOwnFormatFilesFail)
{
    TempFolder folder;
    for (const std::string& name : fixtureNames())
    {
        // Other formats are left to CorpusReplays, which accepts a cut file that still loads.
        if (name.find("dds_") != 0 && name.find("vqm_") != 0 && name.find("tga_") != 0)
            continue;
        const std::string whole = ReadWholeFile(fixture(name));
        const std::string ext = name.substr(name.rfind('.'));
        // The full length is left out, as a whole file may load. Small files are cut at each byte,
        // so a new fixture with one of these prefixes must need its very last byte; above 2000
        // bytes, steps of 97 keep the number of loads down.
        for (size_t length = 0; length < whole.size(); length += (whole.size() > 2000 ? 97 : 1))
        {
            WriteWholeFile(folder.File("cut" + ext), whole.substr(0, length));
            vlSmartPointer<vlImage> image = newImage();
            EXPECT_FALSE(image->loadFile(folder.File("cut" + ext).c_str()))
                << name << " cut at " << length;
            EXPECT_EQ(image->getData(), nullptr);
        }
    }
}

// The kept corpus of the file readers' fuzz target, whole and cut, through the target's own
// check: each input loads or fails cleanly.
TEST_F(ImageFileTest, CorpusReplays)
{
    const std::vector<std::string> names = fixtureNames();
    // Without this an empty listing would let the loop pass without a single check.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
    {
        const std::string whole = ReadWholeFile(fixture(name));
        const auto* bytes = reinterpret_cast<const uint8_t*>(whole.data());
        EXPECT_TRUE(gfx_tests::CheckImageFileInput(bytes, whole.size())) << name;
        const size_t step = whole.size() > 2000 ? 211 : 7;
        for (size_t cut = 0; cut < whole.size(); cut += step)
            EXPECT_TRUE(gfx_tests::CheckImageFileInput(bytes, cut)) << name << " cut at " << cut;
    }
}

TEST_F(ImageFileTest, FreeImageRoundTripAndRefusals)
{
    TempFolder folder;
    vlSmartPointer<vlImage> image = newImage();
    unsigned char pixels[4 * 3 * 2];
    for (int i = 0; i < 24; ++i)
        pixels[i] = static_cast<unsigned char>(i * 10);
    ASSERT_TRUE(image->loadBuffer(pixels, VL_GFX_TEXTURE_FORMAT_RGB_888_24, 3, 2));
    const std::string png = folder.File("p.png");
    ASSERT_TRUE(image->saveToFile(png.c_str(), VL_GFX_IMAGE_FILE_FORMAT_PNG, 0));
    vlSmartPointer<vlImage> back = newImage();
    ASSERT_TRUE(back->loadFile(png.c_str()));
    EXPECT_EQ(back->getPixelFormat(), VL_GFX_TEXTURE_FORMAT_RGB_888_24);
    // Compared row by row over the 3 * 3 = 9 colour bytes: padding is not picture content and need
    // not survive the file.
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(back->getData() + y * back->getBytesPerRow(),
                              image->getData() + y * image->getBytesPerRow(), 9),
                  0)
            << "row " << y;
    EXPECT_EQ(back->getEXIFLatitude(), 99999.0) << "no GPS data";

    // An L_8 image is not written and leaves the existing file as it was.
    WriteWholeFile(folder.File("keep.png"), "old");
    vlSmartPointer<vlImage> grey = newImage();
    ASSERT_TRUE(grey->loadBuffer(pixels, VL_GFX_TEXTURE_FORMAT_L_8, 3, 2));
    EXPECT_FALSE(
        grey->saveToFile(folder.File("keep.png").c_str(), VL_GFX_IMAGE_FILE_FORMAT_PNG, 0));
    EXPECT_EQ(ReadWholeFile(folder.File("keep.png")), "old");

    WriteWholeFile(folder.File("junk.png"), std::string(40, 'x'));
    EXPECT_FALSE(back->loadFile(folder.File("junk.png").c_str()));
    // back held the picture loaded above, so the null pointer shows that a failed load drops it.
    EXPECT_EQ(back->getData(), nullptr);
}

TEST_F(ImageFileTest, FailedSavesKeepTheOldFile)
{
    TempFolder folder;
    vlSmartPointer<vlImage> image = newImage();
    std::vector<unsigned char> pixels(64 * 64 * 4, 0x5A);
    ASSERT_TRUE(image->loadBuffer(pixels.data(), VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 64, 64));
    // A regular file where the next path needs a folder, so file/a.vqm cannot be created.
    WriteWholeFile(folder.File("file"), "x");
    EXPECT_FALSE(image->saveAsVQM(folder.File("file/a.vqm").c_str()));
    // A target that is no regular file is never replaced.
    EXPECT_FALSE(image->saveToFile("/dev/full", VL_GFX_IMAGE_FILE_FORMAT_BMP, 0));
    WriteWholeFile(folder.File("old.vqm"), "old");
    {
        // The limit is meant to hold while this object lives, so the inner scope ends it before
        // the folder is checked. The pixels take 64 * 64 * 4 = 16384 bytes, so neither save can
        // write its file whole.
        tarvio::testing::FileSizeLimit limit(1000);
        EXPECT_FALSE(image->saveAsVQM(folder.File("old.vqm").c_str()));
        EXPECT_FALSE(
            image->saveToFile(folder.File("old.vqm").c_str(), VL_GFX_IMAGE_FILE_FORMAT_BMP, 0));
    }
    EXPECT_EQ(ReadWholeFile(folder.File("old.vqm")), "old");
    // No partial or temporary file may be left beside the old one.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"file", "old.vqm"}));
}

} // namespace
