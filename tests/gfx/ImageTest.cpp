// Images in memory: the format table, ownership, copies, alpha scaling, palettes, the image
// utilities and the enumerator lookup.

#include "gfx/vlGfxClasses.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlString.h"
#include "tests/gfx/GfxTables.h"
#include "tests/support/GfxTestSupport.h"
#include "tests/support/TestFiles.h"

#include <cstring>
#include <string>
#include <vector>

using namespace Vor::Core;
using namespace Vor::Gfx;

namespace
{

// Checks images and palettes as holders of memory, together with the helpers around them: file
// names, text lines, enumerator lookup and entry names. One table drives the size and bit-depth
// arithmetic through a parameterised fixture, while the other tests build small images by hand and
// compare exact numbers. The tests share no image; a test makes its own and holds it in smart
// pointers. Several refusals are followed by a look at the object, because a failed call may leave
// it untouched or reset part of it. Within a test the order of statements often matters, since
// later steps go on with what earlier ones changed.
class ImageTest : public GfxTest
{
protected:
    // The new image has no pixels: getData stays null until a buffer is loaded, lent with setData
    // or copied in.
    vlSmartPointer<vlImage> newImage()
    {
        return vlSmartPointer<vlImage>(vlImage::_instantiateRef());
    }
};

// One format at one size, with the numbers expected in both row layouts.
struct SizeRow
{
    // Becomes part of the test name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* label;
    int format, width, height;
    // The Ogl numbers have rows padded to a multiple of four bytes, the Base numbers have tight
    // rows. For L8 at 5x3 a row is 5 bytes tight and 8 padded, giving sizes of 15 and 24.
    int components, rowBytesOgl, sizeOgl, rowBytesBase, sizeBase;
    // Same order as the output arguments of estimateBitDepths, so the test can compare the two by
    // position.
    int bits[7]; // intensity, index, red, green, blue, alpha, depth
};

// GoogleTest finds this overload by argument lookup and prints the label for a failing row;
// without it the report would show the raw bytes of the struct.
void PrintTo(const SizeRow& row, std::ostream* os)
{
    *os << row.label;
}

// Many widths are chosen so that a tight row is not a multiple of four, which makes the two
// layouts differ. Half-byte rows round up to whole bytes first: X4 at 5 pixels takes 3 bytes, then
// 4 with padding. Compressed formats count whole 4x4 blocks, so DXT5 at 2x2 still takes one block
// of 16 bytes. In the compressed and tiled rows both layouts give the same numbers.
const SizeRow kSizeRows[] = {
    {"L8_5x3", 0, 5, 3, 1, 8, 24, 5, 15, {8, 0, 0, 0, 0, 0, 0}},
    {"A8", 1, 4, 2, 1, 4, 8, 4, 8, {0, 0, 0, 0, 0, 8, 0}},
    {"LA44", 2, 5, 1, 2, 8, 8, 5, 5, {4, 0, 0, 0, 0, 4, 0}},
    {"LA88", 3, 3, 2, 2, 8, 16, 6, 12, {8, 0, 0, 0, 0, 8, 0}},
    {"RGB332", 4, 3, 1, 3, 4, 4, 3, 3, {0, 0, 3, 3, 2, 0, 0}},
    {"RGB888_5x3", 5, 5, 3, 3, 16, 48, 15, 45, {0, 0, 8, 8, 8, 0, 0}},
    {"RGBA2222", 6, 2, 2, 4, 4, 8, 2, 4, {0, 0, 2, 2, 2, 2, 0}},
    {"RGBA8888", 7, 3, 2, 4, 12, 24, 12, 24, {0, 0, 8, 8, 8, 8, 0}},
    {"RGBA5551", 8, 3, 1, 4, 8, 8, 6, 6, {0, 0, 5, 5, 5, 1, 0}},
    {"RGBA4444", 9, 1, 1, 4, 4, 4, 2, 2, {0, 0, 4, 4, 4, 4, 0}},
    {"RGB565", 10, 2, 2, 3, 4, 8, 4, 8, {0, 0, 5, 6, 5, 0, 0}},
    {"RGBA3328", 11, 1, 3, 4, 4, 12, 2, 6, {0, 0, 3, 3, 2, 8, 0}},
    {"RGBA5553", 12, 8, 8, 4, 16, 128, 16, 128, {0, 0, 4, 4, 4, 4, 0}},
    {"DXT1_8x4", 13, 8, 4, 3, 16, 16, 16, 16, {0, 0, 1, 2, 1, 0, 0}},
    {"RGBA_DXT1", 14, 4, 4, 4, 8, 8, 8, 8, {0, 0, 1, 1, 1, 1, 0}},
    {"DXT3", 15, 8, 8, 4, 32, 64, 32, 64, {0, 0, 2, 2, 2, 2, 0}},
    {"DXT5_2x2", 16, 2, 2, 4, 16, 16, 16, 16, {0, 0, 2, 2, 2, 2, 0}},
    {"ETC1", 17, 4, 8, 3, 8, 16, 8, 16, {0, 0, 1, 2, 1, 0, 0}},
    {"Z8", 18, 3, 2, 1, 4, 8, 3, 6, {0, 0, 0, 0, 0, 0, 8}},
    {"Z16", 19, 3, 2, 2, 8, 16, 6, 12, {0, 0, 0, 0, 0, 0, 16}},
    {"Z24", 20, 3, 2, 3, 12, 24, 9, 18, {0, 0, 0, 0, 0, 0, 24}},
    {"Z32", 21, 3, 2, 4, 12, 24, 12, 24, {0, 0, 0, 0, 0, 0, 32}},
    {"TiledRGBA5553", 22, 8, 8, 4, 16, 128, 16, 128, {0, 0, 4, 4, 4, 4, 0}},
    {"TiledRGB565", 23, 8, 4, 3, 16, 64, 16, 64, {0, 0, 5, 6, 5, 0, 0}},
    {"TiledL8", 24, 8, 16, 1, 8, 128, 8, 128, {8, 0, 0, 0, 0, 0, 0}},
    {"TiledLA88", 25, 4, 4, 2, 8, 32, 8, 32, {8, 0, 0, 0, 0, 8, 0}},
    {"TiledLA44", 26, 8, 8, 2, 8, 64, 8, 64, {4, 0, 0, 0, 0, 4, 0}},
    {"TiledZ8", 27, 8, 8, 1, 8, 128, 8, 128, {0, 0, 0, 0, 0, 0, 8}},
    {"TiledZ16", 28, 4, 4, 1, 8, 32, 8, 32, {0, 0, 0, 0, 0, 0, 16}},
    {"TiledZ32", 29, 4, 8, 1, 16, 128, 16, 128, {0, 0, 0, 0, 0, 0, 32}},
    {"X8", 0x10000, 3, 2, 1, 4, 8, 3, 6, {0, 8, 0, 0, 0, 0, 0}},
    {"X4_5x2", 0x10001, 5, 2, 1, 4, 8, 3, 6, {0, 4, 0, 0, 0, 0, 0}},
    {"XA88", 0x10002, 3, 1, 2, 8, 8, 6, 6, {0, 8, 0, 0, 0, 8, 0}},
};

class FormatSizes : public ImageTest, public ::testing::WithParamInterface<SizeRow>
{
};

// Asks for the padded layout through the default last argument and for the tight one by passing
// false, then compares the bit counts one by one.
TEST_P(FormatSizes, ComponentsRowBytesSizeAndBits)
{
    const SizeRow& row = GetParam();
    vlSmartPointer<vlImage> image = newImage();
    // Starting at -7, a value no row expects, shows up an output that the call forgot to write.
    int size = -7, components = -7, rowBytes = -7;
    EXPECT_EQ(
        image->estimateImageSize(row.format, row.width, row.height, size, components, rowBytes),
        row.sizeOgl);
    EXPECT_EQ(components, row.components);
    EXPECT_EQ(rowBytes, row.rowBytesOgl);
    EXPECT_EQ(size, row.sizeOgl);
    // Reuses the variables of the padded call, so the row length checked next must have been
    // overwritten. RGB888 at 5x3 goes from 16 to 15 bytes a row and from 48 to 45 in all.
    EXPECT_EQ(vlImage::estimateImageSize(row.format, row.width, row.height, size, components,
                                         rowBytes, false),
              row.sizeBase);
    EXPECT_EQ(rowBytes, row.rowBytesBase);
    int bits[7] = {-1, -1, -1, -1, -1, -1, -1};
    vlImage::estimateBitDepths(row.format, bits[0], bits[1], bits[2], bits[3], bits[4], bits[5],
                               bits[6]);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(bits[i], row.bits[i]) << "bit count " << i;
}

INSTANTIATE_TEST_SUITE_P(All, FormatSizes, ::testing::ValuesIn(kSizeRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.label); });

// The uninterpreted format returns -1, while an unknown number returns whatever the size argument
// already held. In both cases the three outputs keep the caller's values, so a caller has to start
// them at something recognisable.
TEST_F(ImageTest, UninterpretedAndUnknownFormatsChangeNothing)
{
    vlSmartPointer<vlImage> image = newImage();
    int size = 11, components = 12, rowBytes = 13;
    EXPECT_EQ(image->estimateImageSize(VL_GFX_TEXTURE_FORMAT_UNINTERPRETED, 4, 4, size, components,
                                       rowBytes),
              -1);
    // The result 11 is the size set at the top of the test, which also proves that the
    // uninterpreted call before it wrote nothing there.
    EXPECT_EQ(image->estimateImageSize(12345, 4, 4, size, components, rowBytes), 11);
    EXPECT_EQ(size, 11);
    EXPECT_EQ(components, 12);
    EXPECT_EQ(rowBytes, 13);
    int b[7] = {9, 9, 9, 9, 9, 9, 9};
    // Bit counts behave differently from sizes: for a format without channels the nines are
    // replaced by zeros instead of being left alone.
    vlImage::estimateBitDepths(VL_GFX_TEXTURE_FORMAT_DDS, b[0], b[1], b[2], b[3], b[4], b[5], b[6]);
    EXPECT_EQ(b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6], 0);
}

// 65535 x 65535 pixels of four bytes are 17,179,344,900 bytes, far above what a 32-bit int holds.
// The size must come out as -1, because a wrapped number would look like a small, valid buffer.
TEST_F(ImageTest, SizesPastThirtyTwoBitsAreMarkedNotWrapped)
{
    int size = 0, components = 0, rowBytes = 0;
    vlImage::estimateImageSize(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 65535, 65535, size, components,
                               rowBytes, true);
    EXPECT_EQ(size, -1);
}

// The setters accept 0xFFFF at most. Cutting 70000 to sixteen bits would store 4464, so the setter
// has to return false and keep the 100 set before.
TEST_F(ImageTest, SidesAboveSixteenBitsAreRefusedNotCut)
{
    vlSmartPointer<vlImage> image = newImage();
    ASSERT_TRUE(image->setWidth(100));
    EXPECT_FALSE(image->setWidth(70000));
    EXPECT_FALSE(image->setHeight(-1));
    EXPECT_FALSE(image->setNumComponents(65536));
    EXPECT_EQ(image->getWidth(), 100);
    EXPECT_TRUE(image->setWidth(65535));
}

// Allocation has a tighter limit than the setters: a side may be 1 to 16384 here, though setWidth
// takes 65535. The null source asks for a buffer without giving bytes to fill it.
TEST_F(ImageTest, AllocationRefusesSidesOutsideTheLimit)
{
    vlSmartPointer<vlImage> image = newImage();
    EXPECT_FALSE(image->loadBuffer(nullptr, VL_GFX_TEXTURE_FORMAT_L_8, 16385, 1));
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_FALSE(image->loadBuffer(nullptr, VL_GFX_TEXTURE_FORMAT_L_8, 0, 4));
    EXPECT_TRUE(image->loadBuffer(nullptr, VL_GFX_TEXTURE_FORMAT_L_8, 16384, 1));
}

// Pins the values that mean "not set": a size of -2 before there is a buffer and -99999 for a
// latitude that was never read. Code that tests for these numbers breaks if the defaults change.
TEST_F(ImageTest, NewImageDefaultsAndGuesses)
{
    vlSmartPointer<vlImage> image = newImage();
    EXPECT_EQ(image->getPixelFormat(), VL_GFX_TEXTURE_FORMAT_RGBA_8888_32);
    EXPECT_EQ(image->getComponentOrder(), VL_GFX_IMAGE_ORDER_OGL);
    EXPECT_EQ(image->getImageSize(), -2);
    EXPECT_EQ(image->getEXIFLatitude(), -99999.0);
    EXPECT_EQ(vlImage::guessPixelFormatFromNumComponents(5), VL_GFX_TEXTURE_FORMAT_INVALID);
    EXPECT_EQ(vlImage::guessPixelFormatFromNumComponents(2), VL_GFX_TEXTURE_FORMAT_LA_88_16);
}

// Packed covers half-byte indices and compressed blocks but not tiled one-byte formats. An
// alpha-only format counts as neither gray nor colour with luminance.
TEST_F(ImageTest, FormatClassesAndOrders)
{
    EXPECT_TRUE(vlImage::isPacked(VL_GFX_TEXTURE_FORMAT_X_4));
    EXPECT_TRUE(vlImage::isPacked(VL_GFX_TEXTURE_FORMAT_RGBA_DXT5));
    EXPECT_FALSE(vlImage::isPacked(VL_GFX_TEXTURE_FORMAT_TILED_L_8_GAMECUBE));
    EXPECT_TRUE(vlImage::hasAlpha(VL_GFX_TEXTURE_FORMAT_TILED_LA_44_8_GAMECUBE));
    EXPECT_FALSE(vlImage::hasAlpha(VL_GFX_TEXTURE_FORMAT_RGB_DXT1));
    EXPECT_TRUE(vlImage::hasRGB(VL_GFX_TEXTURE_FORMAT_TILED_RGB_565_16_GAMECUBE));
    EXPECT_FALSE(vlImage::hasGray(VL_GFX_TEXTURE_FORMAT_A_8));
    int r, g, b, a;
    vlImage::getIndexFromComponentOrder(VL_GFX_IMAGE_ORDER_GAMECUBE, r, g, b, a);
    // The four positions are read as decimal digits in the order r, g, b, a, so one comparison
    // checks all of them. 1230 means red at byte 1, green at 2, blue at 3 and alpha at 0.
    EXPECT_EQ(r * 1000 + g * 100 + b * 10 + a, 1230);
    vlImage::getIndexFromComponentOrder(VL_GFX_IMAGE_ORDER_DX, r, g, b, a);
    // 2103 puts blue first: red at byte 2, green at 1, blue at 0 and alpha still at 3.
    EXPECT_EQ(r * 1000 + g * 100 + b * 10 + a, 2103);
    EXPECT_FALSE(vlImage::validateOrder(VL_GFX_IMAGE_ORDER_BGRA));
    EXPECT_TRUE(vlImage::validateOrder(VL_GFX_IMAGE_ORDER_GAMECUBE));
}

// The inner scope ends the image's life while the vector is still alive. An image that freed
// borrowed memory would release the vector's block, which the vector releases again later.
TEST_F(ImageTest, BorrowedDataIsNeverFreedAndLoadTakesOverItsOwnBlock)
{
    std::vector<unsigned char> borrowed(16, 7);
    {
        vlSmartPointer<vlImage> image = newImage();
        image->setWidth(2);
        image->setHeight(2);
        // Width and height are set by hand because setData only attaches memory. With the default
        // four-byte format, 2x2 pixels make exactly the 16 bytes passed.
        image->setData(borrowed.data(), 16);
        EXPECT_FALSE(image->isLocalImage());
        EXPECT_EQ(image->getData(), borrowed.data());
        // A deep self-copy makes a private owned copy.
        EXPECT_TRUE(image->copy(image.get(), true));
        // Source and target are the same object here, so the old pixels must be read before the
        // image lets go of its pointer to them.
        EXPECT_TRUE(image->isLocalImage());
        EXPECT_NE(image->getData(), borrowed.data());
        EXPECT_EQ(image->getData()[3], 7);
    }
    EXPECT_EQ(borrowed[0], 7);
}

// A shallow copy takes the layout, such as the row length, but neither pixels nor palette. A deep
// copy duplicates both, so the two images can be edited apart.
TEST_F(ImageTest, CopiesShallowAndDeepWithAnIndependentPalette)
{
    vlSmartPointer<vlImage> source = newImage();
    // Two one-byte pixels a row are padded to four, so the 2x2 image takes 8 bytes from this array
    // and not 4. A shorter array would be read past its end.
    unsigned char pixels[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(source->loadBuffer(pixels, VL_GFX_TEXTURE_FORMAT_X_8, 2, 2));
    vlSmartPointer<vlClut> clut(vlClut::_instantiateRef());
    ASSERT_TRUE(clut->loadBuffer(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 4, nullptr));
    source->setClut(clut.get());

    vlSmartPointer<vlImage> shallow = newImage();
    ASSERT_TRUE(shallow->copy(source.get(), false));
    EXPECT_EQ(shallow->getData(), nullptr);
    EXPECT_EQ(shallow->getClut(), nullptr);
    EXPECT_EQ(shallow->getBytesPerRow(), 4);

    vlSmartPointer<vlImage> deep = newImage();
    ASSERT_TRUE(deep->copy(source.get(), true));
    ASSERT_NE(deep->getClut(), nullptr);
    EXPECT_NE(deep->getClut(), source->getClut());
    // Writing into the copy's palette and finding 0 in the original proves that the entries were
    // duplicated, beyond the two pointers being different. A palette loaded from null starts with
    // zeros here.
    deep->getClut()->getData()[0] = 99;
    EXPECT_EQ(clut->getData()[0], 0);
    EXPECT_EQ(std::memcmp(deep->getData(), source->getData(), 8), 0);
}

// Works on a raw buffer first and then on an image, checking both directions of the conversion
// between alpha ranges of 0 to 255 and 0 to 128.
TEST_F(ImageTest, AlphaScalingAndDiff)
{
    vlSmartPointer<vlImage> image = newImage();
    unsigned char pixels[20] = {};
    const unsigned char alphas[5] = {0, 64, 127, 128, 200};
    for (int i = 0; i < 5; ++i)
        pixels[4 * i + 3] = alphas[i];
    vlImage::unScaleAlpha(pixels, 5, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32);
    // Up to 127 the value doubles, as in 64 to 128. The two expected values from 128 on follow 510
    // - 2a: 128 gives 254 and 200 gives 110.
    const unsigned char unscaled[5] = {0, 128, 254, 254, 110};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pixels[4 * i + 3], unscaled[i]);
    unsigned char four[16] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 254, 0, 0, 0, 255};
    ASSERT_TRUE(image->loadBuffer(four, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 4, 1));
    EXPECT_TRUE(image->scaleAlpha());
    EXPECT_EQ(image->getData()[7], 1);
    // The expected values match (a + 1) / 2 cut to a whole number: 1 stays 1, 254 becomes 127 and
    // 255 becomes 128, so the faintest alpha does not vanish.
    EXPECT_EQ(image->getData()[11], 127);
    EXPECT_EQ(image->getData()[15], 128);

    vlSmartPointer<vlImage> other = newImage();
    ASSERT_TRUE(other->copy(image.get(), true));
    // The difference is written into the image diff is called on: its last alpha goes from 128 to
    // 0. It has to be the last step, because the pixels are gone afterwards.
    EXPECT_EQ(image->diff(other.get(), 0), 0);
    EXPECT_EQ(image->getData()[15], 0);
}

// The high nibble comes first, so the pixels are 2, 1, 0, 3 and 5. With six palette entries the
// largest valid index is 5; changing the last pixel to 6 must make the check fail.
TEST_F(ImageTest, IndicesAreCheckedAgainstShortPalettes)
{
    vlSmartPointer<vlImage> image = newImage();
    // X_4, 5 pixels: the last pixel is the third byte's high nibble; rows are padded to four
    // bytes, and the image copies the padding too.
    unsigned char nibbles[4] = {0x21, 0x03, 0x50, 0x00};
    ASSERT_TRUE(image->loadBuffer(nibbles, VL_GFX_TEXTURE_FORMAT_X_4, 5, 1));
    vlSmartPointer<vlClut> clut(vlClut::_instantiateRef());
    ASSERT_TRUE(clut->loadBuffer(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 6, nullptr));
    image->setClut(clut.get());
    EXPECT_TRUE(image->validateIndicesForClut());
    image->getData()[2] = 0x60;
    EXPECT_FALSE(image->validateIndicesForClut());
}

// Follows one palette through loading, refusal, file reading and saving. Each stage replaces the
// contents, so the checks belong to the load just before them.
TEST_F(ImageTest, PalettesSizesActFilesAndAlpha)
{
    vlSmartPointer<vlClut> clut(vlClut::_instantiateRef());
    ASSERT_TRUE(clut->loadBuffer(VL_GFX_TEXTURE_FORMAT_RGB_888_24, 10, nullptr));
    EXPECT_EQ(clut->getSize(), 30);
    EXPECT_EQ(clut->getStride(), 3);
    // Asking for the number of entries already there returns 0.
    EXPECT_EQ(clut->resize(10), 0);
    EXPECT_FALSE(clut->loadBuffer(VL_GFX_TEXTURE_FORMAT_RGBA_DXT1, 4, nullptr));
    // A compressed format cannot describe single palette entries. The refused load does not keep
    // the old stride of 3 but leaves -2, so the palette must be loaded again before use.
    EXPECT_EQ(clut->getStride(), -2);

    tarvio::testing::TempFolder folder;
    // 256 colours of three bytes take 768 bytes; the other four are a tail after the colours.
    // Counting modulo 251 gives neighbouring entries different bytes, so a shifted read shows.
    std::string act(772, '\0');
    for (int i = 0; i < 768; ++i)
        act[i] = static_cast<char>(i % 251);
    tarvio::testing::WriteWholeFile(folder.File("palette.ACT"), act);
    tarvio::testing::WriteWholeFile(folder.File("palette.Act"), act);
    // Both files hold the same bytes, so only the spelling of the extension decides: mixed case is
    // not recognised, all capitals are.
    EXPECT_FALSE(clut->load(folder.File("palette.Act").c_str()));
    ASSERT_TRUE(clut->load(folder.File("palette.ACT").c_str()));
    EXPECT_EQ(clut->getNumEntries(), 256u);
    // The third byte of entry 255 is byte 255 * 3 + 2 = 767 of the file, which holds 14. The
    // fourth is filled in as 255, since the file stores no alpha.
    EXPECT_EQ(clut->getEntry(255)[2], 767 % 251);
    EXPECT_EQ(clut->getEntry(255)[3], 255);
    EXPECT_FALSE(clut->hasAlpha());
    EXPECT_TRUE(clut->scaleAlpha());
    // Scaling lowers the stored alpha of an opaque palette, but this must not make it count as
    // having alpha.
    EXPECT_FALSE(clut->hasAlpha());
    EXPECT_TRUE(clut->unScaleAlpha());

    ASSERT_TRUE(clut->loadBuffer(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 16, nullptr));
    clut->getData()[0] = 5;
    ASSERT_TRUE(clut->saveAsACT(folder.File("small.act").c_str()));
    const std::string written = tarvio::testing::ReadWholeFile(folder.File("small.act"));
    // Sixteen entries are only 48 bytes of colour; the file is filled up to the full 256 entries,
    // 768 bytes.
    EXPECT_EQ(written.size(), 768u);
    EXPECT_EQ(written[0], 5);
    ASSERT_TRUE(clut->loadBuffer(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 300, nullptr));
    ASSERT_TRUE(clut->saveAsACT(folder.File("large.act").c_str()));
    // Above 256 entries nothing is cut off: 300 entries of three bytes make 900.
    EXPECT_EQ(tarvio::testing::ReadWholeFile(folder.File("large.act")).size(), 900u);
}

TEST_F(ImageTest, UtilitiesNamesAndTextLines)
{
    // The extension starts at the dot even when that dot belongs to a folder, so callers should
    // strip the folder first. A name without a dot gives null, not an empty string.
    EXPECT_STREQ(vlImageUtils::getExt("dir.v2/file"), ".v2/file");
    EXPECT_EQ(vlImageUtils::getExt("file"), nullptr);
    EXPECT_STREQ(vlImageUtils::getFileName("C:\\a\\b.tga"), "b.tga");
    EXPECT_STREQ(vlImageUtils::getFileName("b.tga"), "b.tga");

    tarvio::testing::TempFolder folder;
    tarvio::testing::WriteWholeFile(folder.File("lines.txt"), "  # note\n\n  alpha  \nEND\nbeta\n");
    vlSmartPointer<vlFile> file(vlFile::_instantiateRef());
    ASSERT_TRUE(file->open(folder.File("lines.txt").c_str(), "rb"));
    vlSmartPointer<vlObjectList> list(vlObjectList::_instantiateRef());
    // The comment is recognised behind its leading blanks, the empty line is skipped and alpha
    // loses its blanks on both sides. END stops the reading, so beta is not counted.
    EXPECT_EQ(vlImageUtils::parseTextFile(file.get(), list.get()), 1);
    ASSERT_EQ(list->getCount(), 1u);
    EXPECT_STREQ(static_cast<vlStringObj*>(list->get(0))->getString(), "alpha");
}

// The enumerations the lookup holds, in its order; every name of them is checked against the
// independent name and value table of the enumeration tests.
const char* const kHelperGroups[] = {
    "vlParticleFormat_VL_GFX_PARTICLE_COORD",
    "vlParticleArray_VL_GFX_PARTICLE_ARRAY_LIFE",
    "vlPointSpriteExt_VL_GFX_SPRITE_TYPE",
    "VL_GFX_CAPABILITY",
    "VL_GFX_STATISTIC",
    "VL_GFX_RENDERDESTINATION_TYPE",
    "VL_GFX_BUFFER_SELECT",
    "VL_GFX_DRAW",
    "VL_GFX_LIGHT_TYPE",
    "VL_GFX_LIGHT_ATTENUATION",
    "VL_GFX_MATERIAL_SIDE",
    "VL_GFX_MATERIAL_COMPONENT",
    "VL_GFX_IMAGE_ORDER",
    "VL_GFX_TEXTURE_FORMAT",
    "VL_GFX_IMAGE_CMPNT",
    "VL_GFX_TEXTURE_FILTER",
    "VL_GFX_TEXTURE_WRAP",
    "VL_GFX_TEXTURE_SOURCE",
    "VL_GFX_TEXTURE_MEMORY",
    "VL_GFX_TEXTURE_MODE",
    "VL_GFX_TEXTURE_FUNCTION",
    "VL_GFX_TEXTURE_COORD_SOURCE",
    "VL_GFX_COLOR_TABLE_FORMAT",
    "VL_GFX_BLENDING_FUNCTION",
    "VL_GFX_RENDER_BUFFER_BITS",
    "VL_GFX_MATRIX_STACK",
    "VL_GFX_DEFAULT_STATE",
    "VL_GFX_ALPHA_FUNCTION",
    "VL_GFX_SHADING_MODE",
    "VL_GFX_CULL_FACE_MODE",
    "VL_GFX_DEPTH_TEST_FUNCTION",
    "VL_GFX_RENDER_MODE",
    "VL_GFX_RENDER_SIDE",
    "VL_GFX_FOG_MODE",
    "VL_GFX_STENCIL_FUNCTION",
    "VL_GFX_STENCIL_OPERATION",
    "VL_GFX_VIDEO_MODE",
    "VL_GFX_VERTEX_FIELDS",
    "VL_GFX_USAGE_FLAGS",
    "VL_GFX_VERTEX_COMPONENT",
    "VL_GFX_EDIT_FLAGS",
    "VL_GFX_COMMIT_FLAGS",
    "VL_GFX_INDEX_DATA_SIZE",
};

// Compares the text, because equal labels in the two tables need not share an address.
bool isHelperGroup(const char* label)
{
    for (const char* group : kHelperGroups)
        if (std::strcmp(group, label) == 0)
            return true;
    return false;
}

// Every name of the held enumerations gives its value; compressed, depth and tiled texture
// formats (13 to 29) are not held and give 0, like names of other enumerations.
TEST_F(ImageTest, EnumeratorLookupMatchesTheEnumerations)
{
    // Counts the names that should be in the lookup. A missing name gives 0, just like a held name
    // whose value is 0, so comparing values alone would not notice that loss; the count does.
    size_t held = 0;
    for (size_t i = 0; i < kEnumValueRowCount; ++i)
    {
        const EnumValueRow& row = kEnumValueRows[i];
        if (!isHelperGroup(row.label))
            continue;
        // The range applies to texture formats alone; other enumerations also use numbers from 13
        // to 29, and those names are held.
        const bool absentFormat = std::strcmp(row.label, "VL_GFX_TEXTURE_FORMAT") == 0 &&
                                  row.value >= 13 && row.value <= 29;
        EXPECT_EQ(vlEnumHelper::getEnumFromString(row.name), absentFormat ? 0 : row.value)
            << row.label << " " << row.name;
        held += absentFormat ? 0 : 1;
    }
    EXPECT_EQ(held, vlEnumHelper::getTableSize()) << "the table holds names of no other kind";
    EXPECT_EQ(vlEnumHelper::getEnumFromString("VL_GFX_TEXTURE_FORMAT_RGBA_DXT5"), 0);
    EXPECT_EQ(vlEnumHelper::getEnumFromString("VL_GFX_STATE_MATERIAL_AMBIENT"), 0) << "not held";
    EXPECT_EQ(vlEnumHelper::getEnumFromString("no such name"), 0);
    EXPECT_EQ(vlEnumHelper::getEnumFromString(""), 0);
    EXPECT_EQ(vlEnumHelper::getEnumFromString(nullptr), 0);
}

// Two dots are refused as a path step but accepted inside a name such as a..b.png. Backslashes and
// drive prefixes are refused as well, so a name is judged alike on systems that treat them as path
// syntax and on those that do not.
TEST_F(ImageTest, ExternalEntriesStayInsideTheirFolder)
{
    EXPECT_TRUE(vlExternalImageEntry::isSafeEntryName("textures/wood.png"));
    EXPECT_TRUE(vlExternalImageEntry::isSafeEntryName("a..b.png"));
    EXPECT_FALSE(vlExternalImageEntry::isSafeEntryName("/etc/passwd"));
    EXPECT_FALSE(vlExternalImageEntry::isSafeEntryName("../secret.png"));
    EXPECT_FALSE(vlExternalImageEntry::isSafeEntryName("a/../../b.png"));
    EXPECT_FALSE(vlExternalImageEntry::isSafeEntryName("a\\b.png"));
    EXPECT_FALSE(vlExternalImageEntry::isSafeEntryName("C:x.png"));
}

} // namespace
