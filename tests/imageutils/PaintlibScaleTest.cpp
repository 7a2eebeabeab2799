/*
 * Checks the weight tables of PaintlibScale and the ImageRep::Resize results expected from them. A
 * table entry belongs to one destination position and gives a range of source positions with
 * integer weights out of 256. Table copies these entries into plain structs, which ExpectTable
 * compares with values worked out by hand. The Resize tests then look at pixels: rounding, alpha,
 * row padding, refused input and very strong reductions.
 */
#include "imageutils/PaintlibScale.h"

#include "tests/imageutils/ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace orlend::imageutils;
using orlend::imageutils::testing::MakePatternImage;
using orlend::imageutils::testing::PixelBytes;

namespace
{

// The source positions left to right, both included, that feed one destination position;
// weights[0] belongs to left, and 256 stands for the whole.
struct Expected
{
    int left;
    int right;
    std::vector<int> weights;
};

// The scale is destination / source, below 1 when reducing. The cast comes before the division, as
// 2 / 3 in integers would give 0.
std::vector<Expected> Table(int destination, int source)
{
    PaintlibScale scaler;
    ScaleContributions table =
        scaler.CalcContributions(destination, source, double(destination) / source);
    std::vector<Expected> entries;
    for (int i = 0; i < table.GetCount(); ++i)
    {
        Expected e{table.GetLeft(i), table.GetRight(i), {}};
        for (int j = e.left; j <= e.right; ++j)
        {
            // The weights are stored from the left end of the range, so source position j is found
            // at j - left.
            e.weights.push_back(table.GetWeights(i)[j - e.left]);
        }
        entries.push_back(e);
    }
    return entries;
}

void ExpectTable(const std::vector<Expected>& actual, const std::vector<Expected>& expected)
{
    // A fatal check, because the loop indexes expected by the size of actual.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_EQ(actual[i].left, expected[i].left) << "entry " << i;
        EXPECT_EQ(actual[i].right, expected[i].right) << "entry " << i;
        EXPECT_EQ(actual[i].weights, expected[i].weights) << "entry " << i;
    }
}

} // namespace

// The values follow 0.64 - |x|, cut off at 0: -0.25 gives 0.39, and from 0.64 on nothing is left.
TEST(BilinearFilter, NarrowTent)
{
    BilinearFilter filter;
    EXPECT_DOUBLE_EQ(filter.Filter(0.0), 0.64);
    EXPECT_DOUBLE_EQ(filter.Filter(-0.25), 0.39);
    EXPECT_EQ(filter.Filter(0.64), 0.0);
    EXPECT_EQ(filter.Filter(1.0), 0.0);
}

// The destination centres fall at -0.25, 0.25, 0.75 and 1.25 in source positions. The nearer
// source is 0.25 away, the other at least 0.75, beyond the tent's 0.64, so it stays in the range
// with weight 0.
TEST(CalcContributions, EnlargingTwoToFourCopiesEachSourceTwice)
{
    ExpectTable(Table(4, 2),
                {{0, 1, {256, 0}}, {0, 1, {256, 0}}, {0, 1, {0, 256}}, {0, 1, {0, 256}}});
}

// At scale 1/2 the tent reaches 1.28 source positions. Centre 0.5 is equally far from sources 0
// and 1, giving 128 each; source 2 is 1.5 away and gets 0.
TEST(CalcContributions, ReducingFourToTwoAveragesPairs)
{
    ExpectTable(Table(2, 4), {{0, 2, {128, 128, 0}}, {1, 3, {0, 128, 128}}});
}

// 80 * 256 / 103 truncates to 198 and 23 * 256 / 103 to 57, together 255. The missing 1 goes to
// the last position: 0 becomes 1 in the first entry, 198 becomes 199 in the second.
TEST(CalcContributions, ReducingThreeToTwoWeighsByDistance)
{
    // Scale 2/3: filter width 0.96, centres at 0.25 and 1.75; raw weights 80 and 23 of a sum of
    // 103, and the last position takes what the truncation left over even where its own raw
    // weight was 0.
    ExpectTable(Table(2, 3), {{0, 2, {198, 57, 1}}, {0, 2, {0, 57, 199}}});
}

class CalcContributionsSum : public ::testing::TestWithParam<std::pair<int, int>>
{
};

// A sum other than 256 would brighten or darken the image, and a range outside the source would
// read beyond its row or column.
TEST_P(CalcContributionsSum, EveryEntryAddsUpTo256)
{
    auto [destination, source] = GetParam();
    for (const Expected& e : Table(destination, source))
    {
        EXPECT_EQ(std::accumulate(e.weights.begin(), e.weights.end(), 0), 256);
        EXPECT_GE(e.left, 0);
        EXPECT_LE(e.right, source - 1);
    }
}

// 1000 to 3 is a reduction by about 333, strong enough for the raw weights to truncate to 0; the
// sum must hold there too.
INSTANTIATE_TEST_SUITE_P(Sizes, CalcContributionsSum,
                         ::testing::Values(std::pair{1, 7}, std::pair{3, 1000}, std::pair{37, 11},
                                           std::pair{1024, 4096}, std::pair{5000, 4096},
                                           std::pair{100, 99}));

TEST(Resize, ReducingRowAveragesPairsWithRounding)
{
    ImageRep image;
    std::vector<uint8_t> row = {10, 10, 10, 11, 11, 11, 200, 200, 200, 0, 0, 0};
    ASSERT_TRUE(image.CreateFrom(4, 1, ImageRep::kPixelRGB, 0, row.data()));
    ASSERT_TRUE(image.Resize(2, 1));
    // (10 + 11) / 2 rounds to 11; (200 + 0) / 2 is 100.
    EXPECT_EQ(PixelBytes(image), (std::vector<uint8_t>{11, 11, 11, 100, 100, 100}));
}

// Both directions change: the two rows are averaged, (0 * 128 + 255 * 128 + 128) / 256 = 128, and
// the one column is doubled. Colour is not weighted by alpha, or the transparent black pixel would
// leave the colour at 255.
TEST(Resize, AlphaUsesTheColourWeights)
{
    ImageRep image;
    std::vector<uint8_t> row = {0, 0, 0, 0, 255, 255, 255, 255};
    ASSERT_TRUE(image.CreateFrom(1, 2, ImageRep::kPixelRGBA, 0, row.data()));
    ASSERT_TRUE(image.Resize(2, 1));
    EXPECT_EQ(PixelBytes(image), (std::vector<uint8_t>{128, 128, 128, 128, 128, 128, 128, 128}));
}

TEST(Resize, HeightOnlyDropsPaddingAndKeepsColumns)
{
    ImageRep image;
    MakePatternImage(image, 3, 4, ImageRep::kPixelRGB, 3);
    // Resize replaces the pixels in place, so the source rows are kept in a copy for the
    // comparison.
    ImageRep copy;
    EXPECT_TRUE(copy.CopyFrom(image));
    ASSERT_TRUE(image.Resize(3, 2));
    EXPECT_EQ(image.GetRowPadding(), 0);
    EXPECT_EQ(image.GetRowStride(), 9);
    // Rows 0 and 1 averaged, like the horizontal case; never a padding byte mixed in.
    for (int x = 0; x < 3; ++x)
    {
        for (int k = 0; k < 3; ++k)
        {
            int a = copy.GetRowPointer(0)[x * 3 + k];
            int b = copy.GetRowPointer(1)[x * 3 + k];
            EXPECT_EQ(image.GetRowPointer(0)[x * 3 + k], (a * 128 + b * 128 + 128) / 256);
        }
    }
}

// A grey image is refused with its pixels untouched. Resizing to the present size succeeds without
// doing anything: the pixel pointer and even the row padding stay, although a real resize drops
// the padding.
TEST(Resize, RefusesGreyAndKeepsSameSize)
{
    ImageRep grey;
    MakePatternImage(grey, 4, 4, ImageRep::kPixelGray);
    std::vector<uint8_t> before = PixelBytes(grey);
    EXPECT_FALSE(grey.Resize(2, 2));
    EXPECT_EQ(PixelBytes(grey), before);

    ImageRep image;
    MakePatternImage(image, 4, 4, ImageRep::kPixelRGB, 2);
    uint8_t* pixels = image.GetPixels();
    EXPECT_TRUE(image.Resize(4, 4));
    EXPECT_EQ(image.GetPixels(), pixels);
    EXPECT_EQ(image.GetRowPadding(), 2);
}

// Unlike the refused grey image, a zero width fails and also leaves the image invalid, so its old
// pixels are gone.
TEST(Resize, ZeroSizeEmptiesImage)
{
    ImageRep image;
    MakePatternImage(image, 4, 4, ImageRep::kPixelRGBA);
    EXPECT_FALSE(image.Resize(0, 3));
    EXPECT_FALSE(image.IsValid());
}

TEST(Resize, StrongReductionKeepsColour)
{
    // Reducing by more than about 164 truncates every fixed-point weight to 0.
    ImageRep image;
    ASSERT_TRUE(image.CreateSolid(1000, 2, 0xFF4080C0u));
    // A raw weight is at most 0.64 * 256 = 163.84 divided by the reduction, here 1000 / 3, so
    // below 1. The colour must survive although no raw weight does.
    ASSERT_TRUE(image.Resize(3, 1));
    EXPECT_EQ(image.GetPixelColor(1, 0).GetPacked(), 0xFF4080C0u);
}

// Enlarges the width and reduces the height in one call. With weights adding up to 256, a channel
// of 64 gives (64 * 256 + 128) / 256 = 64 again, so not even a rounding step may show.
TEST(Resize, UniformImageStaysUniform)
{
    ImageRep image;
    ASSERT_TRUE(image.CreateSolid(37, 23, 0xFF4080C0u));
    ASSERT_TRUE(image.Resize(101, 7));
    for (int y = 0; y < 7; ++y)
    {
        for (int x = 0; x < 101; ++x)
        {
            ASSERT_EQ(image.GetPixelColor(x, y).GetPacked(), 0xFF4080C0u) << x << "," << y;
        }
    }
}
