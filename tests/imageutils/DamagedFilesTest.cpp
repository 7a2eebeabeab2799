// Damaged and truncated files of every type are refused or decoded, never a crash (run these
// under the address sanitizer too); a file cut inside its header is always refused.

#include "imageutils/CompressedImage.h"
#include "imageutils/ImageRep.h"
#include "imageutils/SvgRaster.h"
#include "tests/imageutils/ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orlend::imageutils;
using namespace orlend::imageutils::testing;

namespace
{

Bytes Encoded(ImageFileType type)
{
    ImageRep image;
    image.Create(23, 17, type == kImageTypeJPEG ? ImageRep::kPixelRGB : ImageRep::kPixelRGBA);
    for (int y = 0; y < 17; ++y)
    {
        for (int x = 0; x < 23; ++x)
        {
            image.SetPixelColor(x, y,
                                CColor(static_cast<uint8_t>(x * 11), static_cast<uint8_t>(y * 15),
                                       static_cast<uint8_t>(x * y), static_cast<uint8_t>(x * 9)));
        }
    }
    if (type == kImageTypeGIF)
    {
        Bytes indices(23 * 17);
        for (size_t i = 0; i < indices.size(); ++i)
        {
            indices[i] = static_cast<uint8_t>(i % 4);
        }
        return MakeGif(23, 17, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}, indices);
    }
    CompressedImage record;
    EXPECT_TRUE(record.Encode(image, type, 80));
    return Bytes(record.GetBytes(), record.GetBytes() + record.GetLength());
}

struct DamagedCase
{
    const char* name;
    ImageFileType type;
    size_t headerBytes;
};

class DamagedFile : public ::testing::TestWithParam<DamagedCase>
{
};

} // namespace

TEST_P(DamagedFile, TruncatedAndPatchedNeverCrash)
{
    const DamagedCase& c = GetParam();
    Bytes good = Encoded(c.type);
    ASSERT_GT(good.size(), c.headerBytes);
    ImageRep image;
    ASSERT_TRUE(image.LoadFromMemory(good.data(), static_cast<int>(good.size())));

    std::vector<size_t> cuts = {
        1, c.headerBytes / 2, c.headerBytes - 1, good.size() / 3, good.size() / 2, good.size() - 2};
    for (size_t cut : cuts)
    {
        Bytes cutBytes(good.begin(), good.begin() + cut);
        bool loaded = image.LoadFromMemory(cutBytes.data(), static_cast<int>(cutBytes.size()));
        if (cut < c.headerBytes)
        {
            EXPECT_FALSE(loaded) << "cut at " << cut;
        }
        EXPECT_EQ(loaded, image.IsValid());
        CompressedImage record;
        record.SetBytes(static_cast<int>(cutBytes.size()), cutBytes.data(), false, 70);
        int width = 0;
        int height = 0;
        bool decoded = image.DecodeIntoBox(record, 8, 8, true, width, height);
        EXPECT_EQ(decoded, image.IsValid());
        if (c.type == kImageTypeJPEG)
        {
            // The direct decoder reports a file that ends early as an error.
            EXPECT_FALSE(image.DecodeJpegMemory(record, 0, 0, false, false, width, height));
            EXPECT_FALSE(image.IsValid());
        }
    }
    // Bytes overwritten throughout the file, one position at a time.
    for (size_t position = 0; position < good.size(); position += 1 + good.size() / 97)
    {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(good[position] ^ 0x5A)})
        {
            Bytes patched = good;
            patched[position] = value;
            bool loaded = image.LoadFromMemory(patched.data(), static_cast<int>(patched.size()));
            EXPECT_EQ(loaded, image.IsValid());
            if (loaded)
            {
                EXPECT_LE(image.GetWidth() * static_cast<int64_t>(image.GetHeight()), int64_t(1)
                                                                                          << 27);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, DamagedFile,
                         ::testing::Values(DamagedCase{"Png", kImageTypePNG, 33},
                                           DamagedCase{"Jpeg", kImageTypeJPEG, 20},
                                           DamagedCase{"Bmp", kImageTypeBMP, 54},
                                           DamagedCase{"Tiff", kImageTypeTIFF, 8},
                                           DamagedCase{"Gif", kImageTypeGIF, 13},
                                           DamagedCase{"Targa", kImageTypeTGA, 18}),
                         [](const auto& info) { return info.param.name; });

TEST(DamagedSvg, MalformedTextGivesFalse)
{
    std::string good = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                       "<rect width='10' height='10' fill='red'/></svg>";
    ImageRep image;
    image.Create(8, 8, ImageRep::kPixelRGBA);
    for (size_t cut : {size_t(0), size_t(5), size_t(30), good.size() / 2})
    {
        std::string text = good.substr(0, cut);
        EXPECT_FALSE(RasterizeSvgText(text.data(), 96.0f, image)) << cut;
    }
    std::string nonsense = "<svg width='10' height='10'><rect width=";
    EXPECT_FALSE(RasterizeSvgText(nonsense.data(), 96.0f, image));
}
