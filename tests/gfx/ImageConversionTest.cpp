// Pixel-format conversion: the converter bytes, which conversions exist, whole-image
// conversions with palettes and block formats, the DDS header, and the exchange of the
// component orders.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlImageUtils.h"
#include "gfx/vlOglImage.h"
#include "tests/gfx/CompressionPictures.h"
#include "tests/gfx/ImageTestImages.h"
#include "tests/support/GfxTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

using namespace Vor::Core;
using namespace Vor::Gfx;
using gfxtest::MakeImage;
using gfxtest::Rows;

namespace
{

// Checks pixel-format conversion at two levels: row converters fed with a few hand-written bytes,
// and whole images that are converted, unpacked or have their component order exchanged. The row
// tests go through the fixture's helpers, which look up a converter for a pair of formats and run
// it on a byte vector; a palette or a constant alpha reaches the converter through its untyped
// extra pointer. The image tests build a picture from known bytes, convert it and look at the
// resulting rows, format, palette or header.
class ImageConversion : public GfxTest
{
protected:
    // The vlImageConvert object may go away when this returns, so the row converter handed back
    // has to work without it. The default 4 x 4 size satisfies the block formats, so a null result
    // at that size comes from the pair of formats and not from the sides.
    RowConverter converter(int from, int to, int width = 4, int height = 4,
                           int order = VL_GFX_IMAGE_ORDER_OGL)
    {
        vlSmartPointer<vlImageConvert> convert(vlImageConvert::_instantiateRef());
        return convert->getConverter(order, from, to, width, height);
    }
    // Uses EXPECT because an ASSERT cannot leave a function that returns a value; without a
    // converter the caller gets the 0xEE fill back. The converter is told the pixel count but not
    // the output size, so outBytes must hold count pixels of the target format.
    std::vector<uint8_t> run(int from, int to, std::vector<uint8_t> input, int count,
                             size_t outBytes, void* extra = nullptr)
    {
        RowConverter f = converter(from, to);
        EXPECT_NE(f, nullptr);
        std::vector<uint8_t> out(outBytes, 0xEE);
        if (f != nullptr)
            f(out.data(), input.data(), count, extra);
        return out;
    }
    // Entry i holds the bytes 4i to 4i + 3, so a looked-up colour tells its entry: entry 2 is 8,
    // 9, 10, 11. Beyond 64 entries the bytes wrap at 256 and the colours repeat.
    static vlSmartPointer<vlClut> palette(int entries)
    {
        vlSmartPointer<vlClut> clut(vlClut::_instantiateRef());
        std::vector<uint8_t> bytes(4 * static_cast<size_t>(entries));
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i);
        clut->loadBuffer(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, entries, bytes.data());
        return clut;
    }
};

TEST_F(ImageConversion, ConverterBytes)
{
    // 0x0843: red, green and blue 1 and the alpha bit; 5 bits expand as (v << 3) | (v >> 2).
    EXPECT_EQ(run(VL_GFX_TEXTURE_FORMAT_RGBA_5551_16, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32,
                  {0x43, 0x08}, 1, 4),
              (std::vector<uint8_t>{8, 8, 8, 255}));
    EXPECT_EQ(
        run(VL_GFX_TEXTURE_FORMAT_RGB_565_16, VL_GFX_TEXTURE_FORMAT_RGB_888_24, {0xFF, 0xFF}, 1, 3),
        (std::vector<uint8_t>{255, 255, 255}));
    // The word is 0x124F, low byte first: nibbles 1, 2, 4 and 15 are each multiplied by 17, which
    // takes 15 to 255.
    EXPECT_EQ(run(VL_GFX_TEXTURE_FORMAT_RGBA_4444_16, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32,
                  {0x4F, 0x12}, 1, 4),
              (std::vector<uint8_t>{17, 34, 68, 255}));
    // Colour is cut to its top five bits: 255, 8, 7 become 31, 1, 0, and alpha 128 sets the alpha
    // bit. Packed, that is 0xF800 | 0x40 | 0 | 1 = 0xF841, low byte first.
    EXPECT_EQ(run(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, VL_GFX_TEXTURE_FORMAT_RGBA_5551_16,
                  {255, 8, 7, 128}, 1, 2),
              (std::vector<uint8_t>{0x41, 0xF8}));
    EXPECT_EQ(run(VL_GFX_TEXTURE_FORMAT_RGB_888_24, VL_GFX_TEXTURE_FORMAT_RGB_565_16,
                  {255, 255, 255}, 1, 2),
              (std::vector<uint8_t>{0xFF, 0xFF}));
    // Luminance is the high nibble and alpha the low one: 3 * 17 = 51 and 12 * 17 = 204. The way
    // back keeps the high nibble of each byte, so 0x3F gives 3.
    EXPECT_EQ(run(VL_GFX_TEXTURE_FORMAT_LA_44_8, VL_GFX_TEXTURE_FORMAT_LA_88_16, {0x3C}, 1, 2),
              (std::vector<uint8_t>{51, 204}));
    EXPECT_EQ(
        run(VL_GFX_TEXTURE_FORMAT_LA_88_16, VL_GFX_TEXTURE_FORMAT_LA_44_8, {0x3F, 0xC0}, 1, 1),
        (std::vector<uint8_t>{0x3C}));
    // Alpha from the byte the extra pointer addresses, opaque without one.
    EXPECT_EQ(
        run(VL_GFX_TEXTURE_FORMAT_RGB_888_24, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, {1, 2, 3}, 1, 4),
        (std::vector<uint8_t>{1, 2, 3, 255}));
    uint8_t alpha = 0x40;
    EXPECT_EQ(run(VL_GFX_TEXTURE_FORMAT_RGB_888_24, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, {1, 2, 3},
                  1, 4, &alpha),
              (std::vector<uint8_t>{1, 2, 3, 0x40}));
    EXPECT_EQ(
        run(VL_GFX_TEXTURE_FORMAT_RGB_888_24, VL_GFX_TEXTURE_FORMAT_RGBA_5551_16, {0, 0, 0}, 1, 2),
        (std::vector<uint8_t>{0x01, 0x00}));
    // Indices: 1, 2, 3 pack into 0x21 and 0x30 and come back.
    EXPECT_EQ(run(VL_GFX_TEXTURE_FORMAT_X_8, VL_GFX_TEXTURE_FORMAT_X_4, {1, 2, 3}, 3, 2),
              (std::vector<uint8_t>{0x21, 0x30}));
    // In a full pair the first index is the low nibble, as 1 in 0x21, but the last index of an odd
    // count sits in the high nibble: 3 comes from 0x30. The count must therefore be that of the
    // indices, not of the bytes.
    EXPECT_EQ(run(VL_GFX_TEXTURE_FORMAT_X_4, VL_GFX_TEXTURE_FORMAT_X_8, {0x21, 0x30}, 3, 3),
              (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(run(VL_GFX_TEXTURE_FORMAT_X_4, VL_GFX_TEXTURE_FORMAT_X_8, {0x21, 0x43}, 4, 4),
              (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(ImageConversion, PaletteIndicesPastTheLastEntryTakeIt)
{
    vlSmartPointer<vlClut> clut = palette(2);
    // With two entries the highest valid index is 1. Indices 2 and 200 are held at 1 and both give
    // 4, 5, 6, 7 in place of a read past the palette.
    EXPECT_EQ(run(VL_GFX_TEXTURE_FORMAT_X_8, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, {0, 1, 2, 200}, 4,
                  16, clut.get()),
              (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7}));
    EXPECT_TRUE(clut->getClutDirty()) << "read through the writable data access";
}

TEST_F(ImageConversion, WhichConversionsExist)
{
    vlSmartPointer<vlImage> indexed = MakeImage(VL_GFX_TEXTURE_FORMAT_X_8, 2, 2, {0, 1, 2, 3});
    // X_8 to X_4 needs a palette of at most 16 entries; to RGBA one of 4-byte entries.
    EXPECT_FALSE(indexed->canConvert(VL_GFX_TEXTURE_FORMAT_X_4));
    EXPECT_FALSE(indexed->canConvert(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32));
    // The temporary smart pointer lets go at the end of this statement, so the test relies on the
    // image keeping hold of the palette itself.
    indexed->setClut(palette(256).get());
    EXPECT_FALSE(indexed->canConvert(VL_GFX_TEXTURE_FORMAT_X_4));
    EXPECT_TRUE(indexed->canConvert(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32));
    indexed->setClut(palette(16).get());
    EXPECT_TRUE(indexed->canConvert(VL_GFX_TEXTURE_FORMAT_X_4));
    vlSmartPointer<vlClut> rgb(vlClut::_instantiateRef());
    rgb->loadBuffer(VL_GFX_TEXTURE_FORMAT_RGB_888_24, 4, nullptr);
    indexed->setClut(rgb.get());
    EXPECT_FALSE(indexed->canConvert(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32)) << "3-byte entries";
    EXPECT_TRUE(indexed->canConvert(VL_GFX_TEXTURE_FORMAT_X_8)) << "its own format";

    // Block formats: sides below 4 or multiples of 4 only.
    const int rgb888 = VL_GFX_TEXTURE_FORMAT_RGB_888_24;
    const int dxt1 = VL_GFX_TEXTURE_FORMAT_RGB_DXT1;
    EXPECT_EQ(converter(rgb888, dxt1, 6, 6), nullptr);
    EXPECT_EQ(converter(dxt1, rgb888, 6, 6), nullptr);
    // Each side is judged by itself: 2 passes as a side below 4, and 8 as a multiple of 4.
    EXPECT_NE(converter(rgb888, dxt1, 2, 8), nullptr);
    EXPECT_NE(converter(dxt1, rgb888, 8, 8), nullptr);
    // The sides are 4 x 4 again from here on, so these refusals belong to the format pairs: DXT1
    // and ETC1 convert to RGB but not to RGBA.
    EXPECT_EQ(converter(dxt1, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32), nullptr);
    EXPECT_EQ(converter(VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32),
              nullptr);
    EXPECT_NE(converter(VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES, rgb888), nullptr);
    EXPECT_EQ(converter(VL_GFX_TEXTURE_FORMAT_RGB_332_8, rgb888), nullptr);
}

TEST_F(ImageConversion, PackConverters)
{
    vlSmartPointer<vlImageConvert> convert(vlImageConvert::_instantiateRef());
    const int ogl = VL_GFX_IMAGE_ORDER_OGL;
    for (int format : {VL_GFX_TEXTURE_FORMAT_LA_44_8, VL_GFX_TEXTURE_FORMAT_RGBA_5551_16,
                       VL_GFX_TEXTURE_FORMAT_RGBA_4444_16, VL_GFX_TEXTURE_FORMAT_RGB_565_16,
                       VL_GFX_TEXTURE_FORMAT_X_4, VL_GFX_TEXTURE_FORMAT_RGB_DXT1,
                       VL_GFX_TEXTURE_FORMAT_RGBA_DXT5})
    {
        EXPECT_NE(convert->getPackConverter(ogl, format, true), nullptr) << format;
        EXPECT_NE(convert->getPackConverter(ogl, format, false), nullptr) << format;
        EXPECT_NE(convert->getPackConverter(ogl, format, true),
                  convert->getPackConverter(ogl, format, false))
            << format << ": unpacking and packing are different converters";
    }
    for (int format : {VL_GFX_TEXTURE_FORMAT_RGB_332_8, VL_GFX_TEXTURE_FORMAT_RGBA_3328_16,
                       VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES, VL_GFX_TEXTURE_FORMAT_RGB_888_24})
        EXPECT_EQ(convert->getPackConverter(ogl, format, true), nullptr) << format;
    EXPECT_EQ(vlImageConvert::estimateUnpackedFormat(VL_GFX_TEXTURE_FORMAT_RGBA_5553_16),
              VL_GFX_TEXTURE_FORMAT_RGBA_8888_32);
    EXPECT_EQ(vlImageConvert::estimateUnpackedFormat(VL_GFX_TEXTURE_FORMAT_X_4),
              VL_GFX_TEXTURE_FORMAT_X_8);
    // A block format is its own answer although getPackConverter has a converter for it, so
    // getting the same format back does not mean that there is nothing to unpack.
    EXPECT_EQ(vlImageConvert::estimateUnpackedFormat(VL_GFX_TEXTURE_FORMAT_RGB_DXT1),
              VL_GFX_TEXTURE_FORMAT_RGB_DXT1);
    EXPECT_EQ(
        vlImageConvert::estimateUnpackedFormat(VL_GFX_TEXTURE_FORMAT_TILED_RGB_565_16_GAMECUBE),
        VL_GFX_TEXTURE_FORMAT_INVALID);
    EXPECT_EQ(vlImageConvert::estimateUnpackedFormat(VL_GFX_TEXTURE_FORMAT_L_8),
              VL_GFX_TEXTURE_FORMAT_L_8);
}

TEST_F(ImageConversion, RgbToRgbaAndBackOverPaddedRows)
{
    // 5 pixels a row: 15 bytes raised to 16 in the RGB image, 20 in the RGBA one.
    std::vector<uint8_t> pixels(5 * 3 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i + 1);
    vlSmartPointer<vlImage> image = MakeImage(VL_GFX_TEXTURE_FORMAT_RGB_888_24, 5, 3, pixels);
    vlSmartPointer<vlImage> rgba(vlImage::_instantiateRef());
    ASSERT_TRUE(rgba->convert(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, image.get()));
    EXPECT_EQ(rgba->getBytesPerRow(), 20);
    const std::vector<uint8_t> four = Rows(*rgba, 20);
    // Pixel 5 opens the second row, and its red must be pixels[15] = 16. A converter run straight
    // through the RGB buffer would read the padding byte at offset 15 there instead.
    for (int i = 0; i < 15; ++i)
    {
        EXPECT_EQ(four[4 * i + 3], 255) << "pixel " << i;
        EXPECT_EQ(four[4 * i], pixels[3 * i]) << "pixel " << i;
    }
    ASSERT_TRUE(rgba->convert(VL_GFX_TEXTURE_FORMAT_RGB_888_24));
    EXPECT_EQ(rgba->getBytesPerRow(), 16);
    EXPECT_EQ(Rows(*rgba, 15), pixels);
}

TEST_F(ImageConversion, ConvertToItsOwnFormatMakesAPrivateCopy)
{
    // Declared before the image so that it is destroyed after it: the image points into this
    // memory until the conversion.
    std::vector<uint8_t> borrowed(16, 7);
    vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
    image->loadBuffer(nullptr, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 2, 2);
    image->setData(borrowed.data(), 16);
    ASSERT_FALSE(image->isLocalImage());
    // The format is the same, yet the conversion is not skipped: afterwards the image owns its
    // pixels and no longer depends on the borrowed buffer.
    EXPECT_TRUE(image->convert(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32));
    EXPECT_TRUE(image->isLocalImage());
    EXPECT_NE(image->getData(), borrowed.data());
    EXPECT_EQ(image->getData()[15], 7);
}

TEST_F(ImageConversion, IndexedImagesKeepOrDropTheirPalette)
{
    vlSmartPointer<vlImage> image = MakeImage(VL_GFX_TEXTURE_FORMAT_X_8, 3, 1, {1, 2, 3});
    image->setClut(palette(16).get());
    vlSmartPointer<vlImage> packed(vlImage::_instantiateRef());
    ASSERT_TRUE(packed->convert(VL_GFX_TEXTURE_FORMAT_X_4, image.get()));
    ASSERT_NE(packed->getClut(), nullptr);
    EXPECT_NE(packed->getClut(), image->getClut()) << "a deep copy";
    EXPECT_EQ(packed->getData()[0], 0x21);
    EXPECT_EQ(packed->getData()[1], 0x30);
    ASSERT_TRUE(packed->unpack());
    EXPECT_EQ(packed->getPixelFormat(), VL_GFX_TEXTURE_FORMAT_X_8);
    EXPECT_EQ(Rows(*packed, 3), (std::vector<uint8_t>{1, 2, 3}));
    // Indices 1, 2 and 3 become entries 1 to 3, which are the bytes 4 to 15. The colours now stand
    // in the pixels, so the palette is dropped.
    ASSERT_TRUE(packed->convert(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32));
    EXPECT_EQ(packed->getClut(), nullptr);
    EXPECT_EQ(Rows(*packed, 12), (std::vector<uint8_t>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(ImageConversion, BlockFormatsRoundTripInBothOrders)
{
    struct Case
    {
        VL_GFX_TEXTURE_FORMAT plain;
        VL_GFX_TEXTURE_FORMAT blocks;
        int pixelBytes;
    };
    const Case cases[] = {
        {VL_GFX_TEXTURE_FORMAT_RGB_888_24, VL_GFX_TEXTURE_FORMAT_RGB_DXT1, 3},
        {VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, VL_GFX_TEXTURE_FORMAT_RGBA_DXT5, 4},
        {VL_GFX_TEXTURE_FORMAT_RGB_888_24, VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES, 3},
    };
    for (const Case& c : cases)
        for (VL_GFX_IMAGE_ORDER order : {VL_GFX_IMAGE_ORDER_OGL, VL_GFX_IMAGE_ORDER_DX})
        {
            const auto pixels = gfxtest::GradientWithNoise(64, 64, c.pixelBytes);
            vlSmartPointer<vlImage> image = MakeImage(c.plain, 64, 64, pixels);
            image->setComponentOrder(order);
            ASSERT_TRUE(image->convert(c.blocks)) << c.blocks;
            // 64 / 4 = 16 blocks each way: 8 * 256 = 2048 bytes for DXT1 and ETC1, 16 * 256 = 4096
            // for DXT5.
            EXPECT_EQ(image->getImageSize(), (c.pixelBytes == 4 ? 16 : 8) * 16 * 16);
            EXPECT_TRUE(image->isCompressed());
            ASSERT_TRUE(image->convert(c.plain)) << c.blocks;
            EXPECT_EQ(image->getComponentOrder(), order);
            // Blue-first data stays blue first: the codec swaps on the way in and out. The
            // floor is the compressors' own on this picture (above 28 dB) less a margin.
            EXPECT_GT(gfxtest::Psnr(Rows(*image, 64 * c.pixelBytes), pixels), 27.0)
                << c.blocks << " order " << order;
        }
    // No converter for a 6x6 picture.
    vlSmartPointer<vlImage> odd =
        MakeImage(VL_GFX_TEXTURE_FORMAT_RGB_888_24, 6, 6, std::vector<uint8_t>(108, 9));
    EXPECT_FALSE(odd->convert(VL_GFX_TEXTURE_FORMAT_RGB_DXT1));
    EXPECT_EQ(odd->getPixelFormat(), VL_GFX_TEXTURE_FORMAT_RGB_888_24);
}

TEST_F(ImageConversion, DxtConversionPreparesTheDdsHeader)
{
    vlSmartPointer<vlImage> image =
        MakeImage(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 8, 12, std::vector<uint8_t>(384, 200));
    ASSERT_TRUE(image->convert(VL_GFX_TEXTURE_FORMAT_RGBA_DXT5));
    auto* ogl = vlOglImage::dynamicCast(image.get());
    ASSERT_NE(ogl, nullptr);
    const uint8_t* h = ogl->getDdsHeader();
    // Assembles a little-endian word byte by byte, whatever the host's order. The uint32_t casts
    // keep a byte of 0x80 or more from being shifted into the sign bit of an int.
    const auto word = [h](int offset)
    {
        return uint32_t{h[offset]} | uint32_t{h[offset + 1]} << 8 | uint32_t{h[offset + 2]} << 16 |
               uint32_t{h[offset + 3]} << 24;
    };
    // Offset 0 holds the header's own size, so the buffer starts after the four magic bytes of a
    // DDS file.
    EXPECT_EQ(word(0), 124u);
    EXPECT_EQ(word(4), 0x81007u);
    EXPECT_EQ(word(8), 12u);
    EXPECT_EQ(word(12), 8u);
    // 8 x 12 pixels are 2 x 3 blocks of 16 bytes, 96 bytes together.
    EXPECT_EQ(word(16), 2u * 3u * 16u);
    EXPECT_EQ(word(24), 1u);
    // The pixel-format part starts at offset 72 with its own size of 32; its flag 4 says that the
    // four-character code at offset 80 is valid.
    EXPECT_EQ(word(72), 32u);
    EXPECT_EQ(word(76), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + 80), 4), "DXT5");
}

TEST_F(ImageConversion, SwapComponentOrderTwiceRestoresDataAndOrder)
{
    vlSmartPointer<vlImage> image =
        MakeImage(VL_GFX_TEXTURE_FORMAT_RGBA_5551_16, 3, 1, {0x43, 0x08, 0x01, 0xF8, 0xFE, 0x07});
    const std::vector<uint8_t> before = Rows(*image, 6);
    ASSERT_TRUE(image->swapComponentOrder());
    EXPECT_EQ(image->getComponentOrder(), VL_GFX_IMAGE_ORDER_DX);
    // Rotated right by one bit: the alpha bit moves to the top.
    EXPECT_EQ(image->getData()[0], 0x21);
    // Pixel 0 is 0x0843: shifted right it is 0x0421, and its low bit comes back at the top as
    // 0x8000, giving 0x8421 with the low byte stored first.
    EXPECT_EQ(image->getData()[1], 0x84);
    ASSERT_TRUE(image->swapComponentOrder());
    EXPECT_EQ(image->getComponentOrder(), VL_GFX_IMAGE_ORDER_OGL);
    EXPECT_EQ(Rows(*image, 6), before);

    vlSmartPointer<vlImage> rgb =
        MakeImage(VL_GFX_TEXTURE_FORMAT_RGB_888_24, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    ASSERT_TRUE(rgb->swapComponentOrder());
    EXPECT_EQ(Rows(*rgb, 6), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
    vlSmartPointer<vlImage> la = MakeImage(VL_GFX_TEXTURE_FORMAT_LA_44_8, 1, 1, {0x3C});
    ASSERT_TRUE(la->swapComponentOrder());
    EXPECT_EQ(la->getData()[0], 0xC3);
    // Starts in the DX order, so this one swap covers the way back to OGL; the test looks at the
    // reported order and not at the bytes.
    vlSmartPointer<vlImage> tiled =
        MakeImage(VL_GFX_TEXTURE_FORMAT_RGBA_5553_16, 4, 4, std::vector<uint8_t>(32, 1));
    tiled->setComponentOrder(VL_GFX_IMAGE_ORDER_DX);
    EXPECT_TRUE(tiled->swapComponentOrder());
    EXPECT_EQ(tiled->getComponentOrder(), VL_GFX_IMAGE_ORDER_OGL);
    vlSmartPointer<vlImage> empty(vlImage::_instantiateRef());
    EXPECT_FALSE(empty->swapComponentOrder()) << "no data";
}

} // namespace
