// Image transforms: scaling, mirroring, quarter turns and halving, each on a plain format
// and on packed formats worked on through their converters; cutting, pasting, padding and
// compressing with padding; the component operations.

#include "gfx/vlGfxClasses.h"
#include "platform/engine/VLUtils/vlHistogram.h"
#include "tests/gfx/CompressionPictures.h"
#include "tests/gfx/ImageTestImages.h"
#include "tests/support/GfxTestSupport.h"

#include <string>
#include <vector>

using namespace Vor::Core;
using namespace Vor::Gfx;
using gfxtest::MakeImage;
using gfxtest::Rows;

namespace
{

// Pixels identified by a number, stored losslessly in each format: RGB_888_24 keeps it in
// red, RGB_565_16 and RGBA_5551_16 in their 16-bit word (which survives unpacking to 8 bits
// and packing back).
struct FormatCase
{
    // Used as the test name suffix, so it may hold only letters, digits and underscores.
    const char* name;
    VL_GFX_TEXTURE_FORMAT format;
    // Also chooses the encoding of the pixel numbers: 3 means the number sits in the red byte,
    // while 2 means it sits in a 16-bit word above bit 0.
    int pixelBytes;
};

// One format handled directly and two that go through converters. Adding a format with two bytes
// works only if its low-order bits survive the way to 8 bits a channel and back.
const FormatCase kFormats[] = {
    {"Rgb888", VL_GFX_TEXTURE_FORMAT_RGB_888_24, 3},
    {"Rgb565", VL_GFX_TEXTURE_FORMAT_RGB_565_16, 2},
    {"Rgba5551", VL_GFX_TEXTURE_FORMAT_RGBA_5551_16, 2},
};

// Gives each pixel a number, so a transform can be checked by listing where the numbers end up,
// with the same expected list for all three formats. numbered writes the encoding and ids reads it
// back; the two must change together.
class Transform : public GfxTest, public ::testing::WithParamInterface<FormatCase>
{
protected:
    // A picture whose pixel (x, y) is numbered id(x, y) (1 to 255).
    vlSmartPointer<vlImage> numbered(int width, int height)
    {
        const FormatCase& c = GetParam();
        std::vector<uint8_t> bytes;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Numbers run row by row from 1, so a zeroed pixel is never mistaken for a valid
                // one. Above 255 the three-byte form would wrap; the largest picture here, 4x4,
                // ends at 16.
                const int id = 1 + y * width + x;
                if (c.pixelBytes == 3)
                    bytes.insert(bytes.end(), {static_cast<uint8_t>(id), 7, 9});
                else
                    // An alpha bit of 1 and the number in the red, green and blue bits.
                    bytes.insert(bytes.end(), {static_cast<uint8_t>(id << 1 | 1),
                                               static_cast<uint8_t>(id >> 7)});
            }
        // The bytes are tight rows; MakeImage adds the row padding. A 3x1 picture in RGB_888_24
        // has 9 bytes here and 12 in the image.
        return MakeImage(c.format, width, height, bytes);
    }
    // The numbers of the image's pixels, row by row.
    std::vector<int> ids(const vlImage& image)
    {
        const FormatCase& c = GetParam();
        std::vector<int> out;
        // Takes only the pixel bytes of each row, since padding would otherwise be decoded as
        // further pixels.
        const std::vector<uint8_t> bytes = Rows(image, image.getWidth() * c.pixelBytes);
        for (size_t i = 0; i < bytes.size(); i += c.pixelBytes)
            out.push_back(c.pixelBytes == 3 ? bytes[i] : (bytes[i] | bytes[i + 1] << 8) >> 1);
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Formats, Transform, ::testing::ValuesIn(kFormats),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Shrinks into a second image and then enlarges in place, where a null source means the image
// itself. Pixels are picked and never mixed, which is why the result holds only numbers from the
// source.
TEST_P(Transform, ScaleSamplesTheNearestPixels)
{
    vlSmartPointer<vlImage> image = numbered(4, 4);
    vlSmartPointer<vlImage> half(vlImage::_instantiateRef());
    half->scale(2, 2, image.get());
    ASSERT_EQ(half->getWidth(), 2);
    EXPECT_EQ(half->getPixelFormat(), GetParam().format);
    // Source pixels (0,0), (2,0), (0,2), (2,2).
    EXPECT_EQ(ids(*half), (std::vector<int>{1, 3, 9, 11}));
    EXPECT_EQ(ids(*image).size(), 16u) << "the source stays";

    vlSmartPointer<vlImage> small = numbered(2, 2);
    small->scale(4, 4, nullptr);
    ASSERT_EQ(small->getWidth(), 4);
    // x * 0.5 + 0.5 truncated: 0, 1, 1, 2 clamped to 1.
    EXPECT_EQ(ids(*small), (std::vector<int>{1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4, 3, 4, 4, 4}));
}

// Covers both ways of calling: null mirrors the image in place, while a given source is left as it
// was. The 3x1 row has padding in all three formats, so mirroring the whole row memory instead of
// its pixels would fail.
TEST_P(Transform, FlipsMirrorRowsAndColumns)
{
    vlSmartPointer<vlImage> row = numbered(3, 1);
    row->flipH(nullptr);
    EXPECT_EQ(ids(*row), (std::vector<int>{3, 2, 1}));
    vlSmartPointer<vlImage> rows = numbered(2, 3);
    vlSmartPointer<vlImage> flipped(vlImage::_instantiateRef());
    flipped->flipV(rows.get());
    EXPECT_EQ(ids(*flipped), (std::vector<int>{5, 6, 3, 4, 1, 2}));
    EXPECT_EQ(ids(*rows), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_P(Transform, RotateTurnsByQuarters)
{
    vlSmartPointer<vlImage> image = numbered(3, 2);
    vlSmartPointer<vlImage> turned(vlImage::_instantiateRef());
    // The source rows are 1 2 3 and 4 5 6. For new row 0, column 0 the rule gives source row 1,
    // column 0, which is 4; column 1 gives source row 0, which is 1.
    turned->rotate(image.get(), 90.0f);
    ASSERT_EQ(turned->getWidth(), 2);
    ASSERT_EQ(turned->getHeight(), 3);
    // New (row r, column c) from source (height - 1 - c, r): clockwise with rows from the
    // bottom of the picture.
    EXPECT_EQ(ids(*turned), (std::vector<int>{4, 1, 5, 2, 6, 3}));
    vlSmartPointer<vlImage> minus(vlImage::_instantiateRef());
    minus->rotate(image.get(), -90.0f);
    vlSmartPointer<vlImage> three(vlImage::_instantiateRef());
    three->rotate(image.get(), 270.0f);
    // A negative angle counts as its positive equivalent, so -90 and 270 must agree pixel for
    // pixel.
    EXPECT_EQ(ids(*minus), ids(*three));
    EXPECT_EQ(ids(*three), (std::vector<int>{3, 6, 2, 5, 1, 4}));
    vlSmartPointer<vlImage> half(vlImage::_instantiateRef());
    half->rotate(image.get(), 180.0f);
    EXPECT_EQ(ids(*half), (std::vector<int>{6, 5, 4, 3, 2, 1}));
    vlSmartPointer<vlImage> slant(vlImage::_instantiateRef());
    slant->rotate(image.get(), 45.0f);
    EXPECT_EQ(ids(*slant), ids(*image)) << "other angles copy";
}

// Sides are halved with the remainder cut: 5 becomes 2 and 3 becomes 1. A side of 1 must not
// become 0, as that would leave an image without pixels.
TEST_P(Transform, ReduceHalvesBothSides)
{
    // Odd last rows and columns are dropped; a single pixel stays as it is.
    vlSmartPointer<vlImage> image = numbered(5, 3);
    image->reduce(nullptr);
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getHeight(), 1);
    vlSmartPointer<vlImage> single = numbered(1, 1);
    single->reduce(nullptr);
    EXPECT_EQ(single->getWidth(), 1);
    EXPECT_EQ(ids(*single), (std::vector<int>{1}));
}

// Halving needs its own fixture because its results depend on the kind of format, so no single
// expected list fits them all.
class Halving : public GfxTest
{
};

// Colour can be averaged, but palette indices cannot: the mean of two indices would name an
// unrelated entry.
TEST_F(Halving, ReduceAveragesRgbAndPointSamplesIndices)
{
    // 5x3: the result is 2x1 from source rows 0 and 1; column 4 and row 2 are dropped.
    std::vector<uint8_t> bytes;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            bytes.insert(bytes.end(), {static_cast<uint8_t>(10 * x + 100 * y), 0, 255});
    vlSmartPointer<vlImage> image = MakeImage(VL_GFX_TEXTURE_FORMAT_RGB_888_24, 5, 3, bytes);
    image->reduce(nullptr);
    ASSERT_EQ(image->getWidth(), 2);
    ASSERT_EQ(image->getHeight(), 1);
    // (0 + 10 + 100 + 110) / 4 = 55, (20 + 30 + 120 + 130) / 4 = 75.
    EXPECT_EQ(Rows(*image, 6), (std::vector<uint8_t>{55, 0, 255, 75, 0, 255}));

    vlSmartPointer<vlImage> indexed =
        MakeImage(VL_GFX_TEXTURE_FORMAT_X_8, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    vlSmartPointer<vlClut> clut(vlClut::_instantiateRef());
    clut->loadBuffer(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 16, nullptr);
    indexed->setClut(clut.get());
    vlSmartPointer<vlImage> half(vlImage::_instantiateRef());
    half->reduce(indexed.get());
    // Each 2x2 group gives its first pixel, columns 0 and 2 of row 0, hence 1 and 3.
    EXPECT_EQ(Rows(*half, 2), (std::vector<uint8_t>{1, 3}));
    // The new image must receive a palette too, or its indices would have no colours to refer to.
    ASSERT_NE(half->getClut(), nullptr);
    EXPECT_EQ(half->getClut()->getNumEntries(), 16u);

    // A packed format with converters averages in its unpacked form: two 565 whites and two
    // blacks give 127 per channel, packed back to 15, 31, 15.
    vlSmartPointer<vlImage> packed =
        MakeImage(VL_GFX_TEXTURE_FORMAT_RGB_565_16, 2, 2, {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0});
    packed->reduce(nullptr);
    ASSERT_EQ(packed->getWidth(), 1);
    // The stored word has its low byte first, so it is put together by hand before comparing the
    // three fields.
    EXPECT_EQ(packed->getData()[0] | packed->getData()[1] << 8, 15 << 11 | 31 << 5 | 15);
}

// Without a converter there is no unpacked form to work on, so each transform must return with
// size, format and bytes unchanged.
TEST_F(Halving, PackedFormatsWithoutConvertersStayAsTheyWere)
{
    for (VL_GFX_TEXTURE_FORMAT format :
         {VL_GFX_TEXTURE_FORMAT_RGB_332_8, VL_GFX_TEXTURE_FORMAT_RGBA_2222_8,
          VL_GFX_TEXTURE_FORMAT_RGBA_3328_16, VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES})
    {
        int size = 0;
        int components = 0;
        int rowBytes = 0;
        // Asking for the padded layout gives the same size as the image's own buffer, so MakeImage
        // copies the bytes in one piece and never splits them into rows, which would be wrong for
        // ETC1 blocks.
        vlImage::estimateImageSize(format, 4, 4, size, components, rowBytes, true);
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + 1);
        vlSmartPointer<vlImage> image = MakeImage(format, 4, 4, bytes);
        ASSERT_NE(image, nullptr);
        const std::vector<uint8_t> before(image->getData(), image->getData() + size);
        // The four calls run one after another on the same image and are checked once at the end.
        image->scale(2, 2, nullptr);
        image->flipH(nullptr);
        image->rotate(nullptr, 90.0f);
        image->reduceAux(nullptr, 0);
        EXPECT_EQ(image->getWidth(), 4) << format;
        EXPECT_EQ(image->getPixelFormat(), format);
        EXPECT_EQ(std::vector<uint8_t>(image->getData(), image->getData() + size), before)
            << format;
    }
}

class Regions : public GfxTest
{
};

// A region is accepted only if it lies wholly inside the source; it is refused, not clipped, when
// it sticks out.
TEST_F(Regions, CopySubImageCutsInsideTheSource)
{
    std::vector<uint8_t> bytes(4 * 3 * 3);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    vlSmartPointer<vlImage> image = MakeImage(VL_GFX_TEXTURE_FORMAT_RGB_888_24, 4, 3, bytes);
    vlSmartPointer<vlImage> part(vlImage::_instantiateRef());
    // Column 2 of row 1 starts at byte 1 * 12 + 2 * 3 = 18 and the next row 12 bytes further on,
    // at 30. The part's own rows hold 6 bytes and are padded to 8, so they are read through Rows.
    ASSERT_TRUE(part->copySubImage(image.get(), 2, 1, 2, 2));
    EXPECT_EQ(Rows(*part, 6),
              (std::vector<uint8_t>{18, 19, 20, 21, 22, 23, 30, 31, 32, 33, 34, 35}));
    // Column 3 plus a width of 2 ends at 5 in a picture 4 wide.
    EXPECT_FALSE(part->copySubImage(image.get(), 3, 0, 2, 1)) << "past the right edge";
    EXPECT_FALSE(part->copySubImage(image.get(), 0, -1, 1, 1)) << "below the picture";
    EXPECT_EQ(part->getWidth(), 2) << "a refused region leaves the image";

    // Packed with converters: cut unpacked, packed again.
    vlSmartPointer<vlImage> packed =
        MakeImage(VL_GFX_TEXTURE_FORMAT_RGB_565_16, 2, 1, {0x34, 0x12, 0x78, 0x56});
    ASSERT_TRUE(part->copySubImage(packed.get(), 1, 0, 1, 1));
    EXPECT_EQ(part->getPixelFormat(), VL_GFX_TEXTURE_FORMAT_RGB_565_16);
    // The second pixel is stored as 0x78, 0x56. Getting 0x5678 back shows that unpacking and
    // packing lose nothing.
    EXPECT_EQ(part->getData()[0] | part->getData()[1] << 8, 0x5678);
}

// Blocks of 4x4 pixels cannot be split without decoding them, so position matters as well as
// bounds.
TEST_F(Regions, CopySubImageOfBlocksCutsWholeBlocks)
{
    const auto pixels = gfxtest::GradientWithNoise(8, 8, 3);
    vlSmartPointer<vlImage> image = MakeImage(VL_GFX_TEXTURE_FORMAT_RGB_888_24, 8, 8, pixels);
    ASSERT_TRUE(image->convert(VL_GFX_TEXTURE_FORMAT_RGB_DXT1));
    vlSmartPointer<vlImage> part(vlImage::_instantiateRef());
    ASSERT_TRUE(part->copySubImage(image.get(), 4, 4, 4, 4));
    EXPECT_EQ(part->getImageSize(), 8);
    // An 8x8 DXT1 picture is four blocks of 8 bytes, two to a row. The block at (4, 4) is the last
    // one, at bytes 24 to 31.
    EXPECT_EQ(std::vector<uint8_t>(part->getData(), part->getData() + 8),
              std::vector<uint8_t>(image->getData() + 24, image->getData() + 32));
    // Off the block grid: the new size with an unfilled buffer.
    EXPECT_FALSE(part->copySubImage(image.get(), 2, 0, 4, 4));
    EXPECT_EQ(part->getWidth(), 4);
    // The block cut before is gone, unlike after the refused region of the uncompressed picture,
    // which left its target alone. After a false result the old contents cannot be counted on.
    EXPECT_EQ(std::vector<uint8_t>(part->getData(), part->getData() + 8),
              std::vector<uint8_t>(8, 0));
}

// The patch is brought to the target's format and the target keeps its own. RGB pixels therefore
// arrive in the RGBA picture with alpha 255, while pixels outside the patch stay 0.
TEST_F(Regions, SetSubRegionPastesInsideTheTarget)
{
    vlSmartPointer<vlImage> target =
        MakeImage(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 3, 2, std::vector<uint8_t>(24, 0));
    vlSmartPointer<vlImage> patch =
        MakeImage(VL_GFX_TEXTURE_FORMAT_RGB_888_24, 2, 1, {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(target->setSubRegion(patch.get(), 1, 1));
    EXPECT_EQ(Rows(*target, 12), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0,   0, 0, 0, 0,
                                                       0, 0, 0, 0, 1, 2, 3, 255, 4, 5, 6, 255}));
    // Column 2 plus a patch 2 wide ends at 4, but the target is 3 wide.
    EXPECT_FALSE(target->setSubRegion(patch.get(), 2, 1)) << "past the right edge";
    EXPECT_FALSE(target->setSubRegion(patch.get(), 0, 2)) << "above the picture";

    // Half-byte indices are pasted through whole bytes.
    vlSmartPointer<vlClut> clut(vlClut::_instantiateRef());
    clut->loadBuffer(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 16, nullptr);
    vlSmartPointer<vlImage> indices = MakeImage(VL_GFX_TEXTURE_FORMAT_X_4, 4, 1, {0x21, 0x43});
    indices->setClut(clut.get());
    vlSmartPointer<vlImage> one = MakeImage(VL_GFX_TEXTURE_FORMAT_X_8, 1, 1, {9});
    ASSERT_TRUE(indices->setSubRegion(one.get(), 2, 0));
    EXPECT_EQ(indices->getPixelFormat(), VL_GFX_TEXTURE_FORMAT_X_4);
    // The pixels are 2, 1, 4 and 3, with the high nibble first. Pixel 2 becomes 9, so the second
    // byte turns from 0x43 into 0x49 and its neighbour 3 survives.
    EXPECT_EQ(Rows(*indices, 2), (std::vector<uint8_t>{0x21, 0x49}));
}

// Goes on with one compressed image, whose size each step builds on. Padding adds whole blocks,
// which is why plain pictures are refused.
TEST_F(Regions, PadAndConvertAndPad)
{
    vlSmartPointer<vlImage> rgb =
        MakeImage(VL_GFX_TEXTURE_FORMAT_RGB_888_24, 6, 5, gfxtest::GradientWithNoise(6, 5, 3));
    EXPECT_FALSE(rgb->pad(8, 8, nullptr)) << "only compressed images pad";
    EXPECT_EQ(rgb->getWidth(), 6);

    vlSmartPointer<vlImage> blocks(vlImage::_instantiateRef());
    ASSERT_TRUE(blocks->convertAndPad(VL_GFX_TEXTURE_FORMAT_RGB_DXT1, 8, 8, rgb.get()));
    EXPECT_EQ(blocks->getWidth(), 8);
    EXPECT_EQ(blocks->getHeight(), 8);
    // At 8x8 there are two rows of two blocks, 8 bytes each: 16 bytes a block row and 32 in all.
    EXPECT_EQ(blocks->getImageSize(), 32);
    EXPECT_EQ(blocks->getBytesPerRow(), 16);
    EXPECT_TRUE(blocks->isCompressed());
    EXPECT_FALSE(blocks->convertAndPad(VL_GFX_TEXTURE_FORMAT_RGBA_DXT5, 8, 8, rgb.get()))
        << "DXT5 needs RGBA_8888_32";
    // The target must be a compressed format. Neither refusal disturbs the DXT1 blocks, which the
    // next step pads.
    EXPECT_FALSE(blocks->convertAndPad(VL_GFX_TEXTURE_FORMAT_RGB_565_16, 8, 8, rgb.get()));

    ASSERT_TRUE(blocks->pad(16, 12, nullptr));
    EXPECT_EQ(blocks->getWidth(), 16);
    EXPECT_EQ(blocks->getHeight(), 12);
    // 16x12 is four blocks across and three down, so 96 bytes, with 32 in a block row.
    EXPECT_EQ(blocks->getImageSize(), 8 * 4 * 3);
    EXPECT_EQ(blocks->getBytesPerRow(), 32);

    // Halving the 16x12 picture (3 block rows) is refused and changes nothing.
    blocks->reduce(nullptr);
    EXPECT_EQ(blocks->getWidth(), 16);
    // With four block rows the count can be halved: 16x16 shrinks to 8x8 and the size from 128 to
    // 32 bytes.
    ASSERT_TRUE(blocks->pad(16, 16, nullptr));
    blocks->reduce(nullptr);
    EXPECT_EQ(blocks->getWidth(), 8);
    EXPECT_EQ(blocks->getImageSize(), 32);
}

// A component travels as a one-byte-per-pixel image of the same size, out of the picture or into
// it.
TEST_F(Regions, ComponentsAreExtractedSetAndCounted)
{
    vlSmartPointer<vlImage> image = MakeImage(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 3, 1,
                                              {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    vlSmartPointer<vlImage> alpha(vlImage::_instantiateRef());
    ASSERT_TRUE(alpha->extractComponent(image.get(), VL_GFX_IMAGE_CMPNT_A));
    EXPECT_EQ(alpha->getPixelFormat(), VL_GFX_TEXTURE_FORMAT_A_8);
    EXPECT_EQ(alpha->getBytesPerRow(), 4);
    // Alpha is the fourth byte of each pixel. Three pixels make 3 bytes a row, padded to 4.
    EXPECT_EQ(Rows(*alpha, 3), (std::vector<uint8_t>{4, 8, 12}));
    EXPECT_FALSE(alpha->extractComponent(image.get(), VL_GFX_IMAGE_CMPNT_L)) << "no luminance";

    vlSmartPointer<vlImage> values = MakeImage(VL_GFX_TEXTURE_FORMAT_L_8, 3, 1, {70, 80, 90});
    ASSERT_TRUE(image->setComponent(values.get(), VL_GFX_IMAGE_CMPNT_G));
    // Only the second byte of each pixel changes, so the other channels show that the write kept
    // to its own.
    EXPECT_EQ(Rows(*image, 12), (std::vector<uint8_t>{1, 70, 3, 4, 5, 80, 7, 8, 9, 90, 11, 12}));

    Vor::Utils::vlIntHistogram histogram;
    ASSERT_TRUE(image->computeHistogram(VL_GFX_IMAGE_CMPNT_G, histogram));
    // The histogram sees the new green values 70, 80 and 90, so it must run after the component
    // was set.
    EXPECT_EQ(histogram.getTotal(), 3u);
    EXPECT_EQ(histogram.getCount(80), 1u);

    // A packed image works through its unpacked form and keeps its format.
    vlSmartPointer<vlImage> packed =
        MakeImage(VL_GFX_TEXTURE_FORMAT_RGB_565_16, 1, 1, {0x00, 0xF8});
    vlSmartPointer<vlImage> red(vlImage::_instantiateRef());
    ASSERT_TRUE(red->extractComponent(packed.get(), VL_GFX_IMAGE_CMPNT_R));
    // The word 0xF800 has all five red bits set; unpacking spreads 31 over the full byte range,
    // giving 255.
    EXPECT_EQ(red->getData()[0], 255);
    vlSmartPointer<vlImage> zero = MakeImage(VL_GFX_TEXTURE_FORMAT_L_8, 1, 1, {0});
    ASSERT_TRUE(packed->setComponent(zero.get(), VL_GFX_IMAGE_CMPNT_R));
    EXPECT_EQ(packed->getPixelFormat(), VL_GFX_TEXTURE_FORMAT_RGB_565_16);
    // Red was the only channel with bits set, so clearing it leaves the whole word 0.
    EXPECT_EQ(packed->getData()[0] | packed->getData()[1] << 8, 0);
}

} // namespace
