// Every operation that reads rows must step by the row stride: an image of width 37 whose rows
// are padded to a multiple of 4 bytes (as image libraries keep them) must give the same result
// as the same pixels without padding. The padding bytes hold 0xEE, so reading them shows.

#include "imageutils/ImageFilters.h"
#include "imageutils/ImageRep.h"
#include "tests/imageutils/ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace orlend::imageutils;
using orlend::imageutils::testing::AlignedPadding;
using orlend::imageutils::testing::MakePatternImage;
using orlend::imageutils::testing::PixelBytes;

namespace
{

// An odd width makes the padding non-zero: 37 RGB pixels take 111 bytes and pad to 112, and 37
// grey pixels take 37 and pad to 40.
constexpr int kWidth = 37;
constexpr int kHeight = 5;

// What an operation leaves: the image's pixels and a summary of any value it returned.
struct Outcome
{
    // Left empty by an operation that just returns values; the test then fills it from the source
    // image.
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    // Success flags, packed colours and counts all go in here as 32-bit numbers, in the order the
    // operation produced them.
    std::vector<uint32_t> values;

    bool operator==(const Outcome&) const = default;
};

using Operation = std::function<void(ImageRep&, Outcome&)>;

// Takes the pixels through PixelBytes and not from the raw buffer, because the two images under
// comparison lay out their rows differently.
void Keep(const ImageRep& image, Outcome& out)
{
    out.pixels = PixelBytes(image);
    out.width = image.GetWidth();
    out.height = image.GetHeight();
}

// Takes ownership of an image returned by pointer and frees it after copying its pixels. A null
// result fails the test and leaves the outcome as it was.
void KeepResult(ImageRep* result, Outcome& out)
{
    std::unique_ptr<ImageRep> owned(result);
    ASSERT_TRUE(owned);
    Keep(*owned, out);
}

// The operation runs twice, first on the padded image and then on the plain one, so it must not
// carry anything over from one run to the next.
struct StrideCase
{
    const char* name;
    ImageRep::PixelType type;
    Operation operation;
};

class Stride : public ::testing::TestWithParam<StrideCase>
{
};

} // namespace

TEST_P(Stride, PaddedRowsGiveSameResult)
{
    const StrideCase& c = GetParam();
    int padding = AlignedPadding(kWidth, PixelTypeBytes(c.type));
    // With no padding the two images would be laid out alike and the comparison would prove
    // nothing.
    ASSERT_GT(padding, 0);
    ImageRep padded;
    ImageRep plain;
    MakePatternImage(padded, kWidth, kHeight, c.type, padding);
    MakePatternImage(plain, kWidth, kHeight, c.type, 0);
    Outcome fromPadded;
    Outcome fromPlain;
    c.operation(padded, fromPadded);
    c.operation(plain, fromPlain);
    // Query operations leave no pixels, so the source images themselves are compared, which also
    // shows whether the query changed one of them differently from the other.
    if (fromPlain.pixels.empty())
    {
        Keep(plain, fromPlain);
        Keep(padded, fromPadded);
    }
    EXPECT_EQ(fromPadded, fromPlain);
}

namespace
{

// Turns an in-place step into an operation. The step's success flag is recorded beside the pixels,
// so a step that succeeds for one layout and fails for the other is caught even if the pixels
// agree. The step is captured by value because the returned operation outlives this call.
Operation Mutate(std::function<bool(ImageRep&)> step)
{
    return [step](ImageRep& image, Outcome& out)
    {
        out.values.push_back(step(image));
        Keep(image, out);
    };
}

// Each case starts from the pixel type its operation needs, such as grey for the conversion to
// RGB. The resize cases change both sides, then the height alone at width 37, then the width alone
// at height 5, so a path that handles one axis is compared separately.
const StrideCase kCases[] = {
    {"RemoveRowPadding", ImageRep::kPixelRGB,
     Mutate([](ImageRep& i) { return i.RemoveRowPadding(); })},
    {"FlipVertical", ImageRep::kPixelRGB, Mutate([](ImageRep& i) { return i.FlipVertical(); })},
    {"ConvertToRGBA", ImageRep::kPixelRGB, Mutate([](ImageRep& i) { return i.ConvertToRGBA(); })},
    {"ConvertToRGB", ImageRep::kPixelGray, Mutate([](ImageRep& i) { return i.ConvertToRGB(); })},
    {"ConvertToGray", ImageRep::kPixelRGB, Mutate([](ImageRep& i) { return i.ConvertToGray(); })},
    {"CopyFrom", ImageRep::kPixelRGB,
     [](ImageRep& i, Outcome& out)
     {
         // The copy is what gets compared, since the source still has its own layout.
         ImageRep copy;
         out.values.push_back(copy.CopyFrom(i));
         Keep(copy, out);
     }},
    {"ResizeBoth", ImageRep::kPixelRGB, Mutate([](ImageRep& i) { return i.Resize(20, 9); })},
    {"ResizeHeight", ImageRep::kPixelRGB, Mutate([](ImageRep& i) { return i.Resize(kWidth, 3); })},
    {"ResizeWidth", ImageRep::kPixelRGB, Mutate([](ImageRep& i) { return i.Resize(50, kHeight); })},
    {"ResizeBySampling", ImageRep::kPixelRGB,
     Mutate([](ImageRep& i) { return i.ResizeBySampling(11, 4); })},
    {"SwapRedAndBlue", ImageRep::kPixelRGB,
     Mutate(
         [](ImageRep& i)
         {
             // Made inside the step, so both runs start with a fresh filter.
             SwapRedAndBlue filter;
             return i.ApplyFilter(filter);
         })},
    {"AdjustHLS", ImageRep::kPixelRGB,
     Mutate([](ImageRep& i) { return i.AdjustHLS(40, 0.1, -0.2, true); })},
    {"Crop", ImageRep::kPixelRGB, Mutate([](ImageRep& i) { return i.Crop(3, 1, 30, 4); })},
    {"CopySubImage", ImageRep::kPixelRGB,
     [](ImageRep& i, Outcome& out) { KeepResult(i.CopySubImage(33, 4, 2, 1), out); }},
    {"XorImage", ImageRep::kPixelRGB,
     [](ImageRep& i, Outcome& out)
     {
         // The second operand has no padding, so the padded run walks two images with different
         // strides at once. Flipping it pairs row 0 with the pattern's row 4 instead of with
         // itself.
         ImageRep other;
         MakePatternImage(other, kWidth, kHeight, ImageRep::kPixelRGB, 0);
         EXPECT_TRUE(other.FlipVertical());
         KeepResult(i.XorImage(other), out);
     }},
    {"DifferenceImage", ImageRep::kPixelRGB,
     [](ImageRep& i, Outcome& out)
     {
         ImageRep other;
         MakePatternImage(other, kWidth, kHeight, ImageRep::kPixelRGB, 0);
         EXPECT_TRUE(other.FlipVertical());
         KeepResult(i.DifferenceImage(other), out);
     }},
    {"QueriesGray", ImageRep::kPixelGray,
     [](ImageRep& i, Outcome& out)
     {
         // Pixel (36, 4) is the last of the last row, where a stride error has added up most: in
         // the grey image row 4 starts at byte 160 with padding and at byte 148 without.
         out.values = {i.GetPixelColor(36, 4).GetPacked(), i.GetAverageColor().GetPacked(),
                       i.Sample(0.99, 0.9, true, false).GetPacked()};
     }},
    {"Queries", ImageRep::kPixelRGB,
     [](ImageRep& i, Outcome& out)
     {
         int opaque = 0;
         int transparent = 0;
         int partial = 0;
         i.GetAlphaStatistics(opaque, transparent, partial);
         out.values = {i.GetPixelColor(36, 4).GetPacked(),
                       i.GetAverageColor().GetPacked(),
                       i.GetAverageColor(30, 1, 36, 3).GetPacked(),
                       i.GetAverageColorAlongLine(0, 4, 36, 0).GetPacked(),
                       i.Sample(0.99, 0.9, true, false).GetPacked(),
                       static_cast<uint32_t>(opaque)};
     }},
    {"PasteFrom", ImageRep::kPixelRGB,
     [](ImageRep& i, Outcome& out)
     {
         // The pasted image fits whole: 2 + 37 is 39 of 40 columns and 1 + 5 is all 6 rows, so
         // clipping plays no part.
         ImageRep destination;
         EXPECT_TRUE(destination.Create(40, 6, ImageRep::kPixelRGB));
         out.values.push_back(destination.Paste(&i, 2, 1, true));
         Keep(destination, out);
     }},
    {"DrawImageAt", ImageRep::kPixelRGB,
     [](ImageRep& i, Outcome& out)
     {
         ImageRep destination;
         // A solid opaque background gives both runs the same starting pixels. At (1, 1) the image
         // ends at column 38 and row 6, inside the destination.
         EXPECT_TRUE(destination.CreateSolid(40, 6, 0xFF336699u));
         out.values.push_back(destination.DrawImageAt(&i, 1, 1));
         Keep(destination, out);
     }},
    {"IsEqual", ImageRep::kPixelRGB,
     [](ImageRep& i, Outcome& out)
     {
         // Compares against an unpadded copy of the pattern, so in the padded run equal pixels sit
         // at different byte offsets.
         ImageRep other;
         MakePatternImage(other, kWidth, kHeight, ImageRep::kPixelRGB, 0);
         out.values.push_back(i.IsEqual(&other));
     }},
};

} // namespace

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Operations, Stride, ::testing::ValuesIn(kCases),
                         [](const auto& paramInfo) { return paramInfo.param.name; });

// Kept apart from the table because 37 four-byte pixels take 148 bytes, already a multiple of 4.
// Aligned padding would be zero there, so 12 bytes are given by hand.
TEST(StrideRgba, FourBytePixelsWithPadding)
{
    // Rows of 37 four-byte pixels padded to 160 bytes; filters and compositing step by stride.
    ImageRep padded;
    ImageRep plain;
    MakePatternImage(padded, kWidth, kHeight, ImageRep::kPixelRGBA, 12);
    MakePatternImage(plain, kWidth, kHeight, ImageRep::kPixelRGBA, 0);
    // Both images go through the same steps in the same order, and the later checks build on what
    // these leave behind.
    for (ImageRep* image : {&padded, &plain})
    {
        ScaleAlpha filter(0.5);
        ASSERT_TRUE(image->ApplyFilter(filter));
        image->Fade(0.5);
    }
    EXPECT_EQ(PixelBytes(padded), PixelBytes(plain));
    // Two identical opaque greys, so a difference between the results can come just from how the
    // source rows were read.
    ImageRep a;
    ImageRep b;
    EXPECT_TRUE(a.CreateSolid(kWidth, kHeight, 0xFF808080u));
    EXPECT_TRUE(b.CreateSolid(kWidth, kHeight, 0xFF808080u));
    ASSERT_TRUE(a.DrawImage(&padded));
    ASSERT_TRUE(b.DrawImage(&plain));
    EXPECT_EQ(PixelBytes(a), PixelBytes(b));
    // Works on the already faded images, so the alpha they hold is no longer that of the original
    // pattern.
    ASSERT_TRUE(padded.MakeAlphaMask());
    ASSERT_TRUE(plain.MakeAlphaMask());
    EXPECT_EQ(PixelBytes(padded), PixelBytes(plain));
    // Shrinks the width from 37 to 12 and grows the height from 5 to 17, covering both directions
    // in one call.
    ASSERT_TRUE(padded.Resize(12, 17));
    ASSERT_TRUE(plain.Resize(12, 17));
    EXPECT_EQ(PixelBytes(padded), PixelBytes(plain));
}
