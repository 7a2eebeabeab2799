// Text pictures: sizes, line ends, the reused bitmap and its failures, and the drawn text
// against librsvg's rendering of the same text (rsvg-convert, the Liberation Sans of the
// system): the ink's box within 2 pixels and its sum within 5 %.

#include "annotations/TextToImage.h"

#include "imageutils/ImageRep.h"
#include "platform/win32/GdiTesting.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace orlend::annotations;
using orlend::utils::orlend_ustring;

// Checks how text is fitted, measured and drawn into pictures. The drawing tests give TextToImage
// a receiver that copies each delivered picture, so the results of several calls can be compared
// after the bitmap behind them has been reused. That bitmap and the switch that makes its creation
// fail outlive a single test, so the fixture resets both afterwards. The last test draws the same
// word with rsvg-convert and compares the two results by ink box and total darkness, so it needs
// that program and the font on the machine.
struct Delivered
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int rowBytes = 0;
    double scale = 0.0;
    std::vector<uint8_t> pixels;
};

class RecordingReceiver : public TvFontUtils::TextToImageCallback
{
public:
    bool OnTextImage(int width, int height, uint8_t* pixels, int bitsPerPixel, int rowBytes,
                     double scale) override
    {
        Delivered d{width, height, bitsPerPixel, rowBytes, scale, {}};
        // The pixels are copied because the next text may be drawn into the same memory. Whole
        // rows are taken, as a row can be longer than the picture is wide.
        d.pixels.assign(pixels, pixels + size_t(rowBytes) * height);
        pictures.push_back(std::move(d));
        return true;
    }
    std::vector<Delivered> pictures;
};

FontDescription Font(const char16_t* face, int points, bool italic = false)
{
    FontDescription font;
    font.faceName = face;
    font.size = points;
    font.italic = italic ? 1 : 0;
    return font;
}

class TextToImageTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // This also runs after a failed assertion, so a test that ends early can't leave later
        // ones with failing bitmaps, or with an old bitmap that sets their row length.
        gdi::SetBitmapCreationFailsForTesting(false);
        ReleaseTextImageBitmap();
    }
};

TEST_F(TextToImageTest, PicturesShrinkToTheLargestSide)
{
    struct Case
    {
        int width, height, fittedWidth, fittedHeight;
        double scale;
    };
    // The longer side comes down to 2048 and the other side follows: 3000 x 100 has the factor
    // 2048 / 3000 = 0.6827, and 100 * 0.6827 = 68.27 becomes 68. A picture of exactly 2048 is left
    // alone.
    for (const Case& c :
         {Case{3000, 100, 2048, 68, 2048.0 / 3000}, Case{100, 3000, 68, 2048, 2048.0 / 3000},
          Case{2048, 2048, 2048, 2048, 1.0}, Case{4096, 4096, 2048, 2048, 0.5}})
    {
        // FitTextPicture changes its arguments in place, so it gets copies and the table row stays
        // as it was.
        int w = c.width;
        int h = c.height;
        EXPECT_DOUBLE_EQ(FitTextPicture(w, h), c.scale);
        EXPECT_EQ(w, c.fittedWidth);
        EXPECT_EQ(h, c.fittedHeight);
    }
    // Plain arithmetic: 3000 / 2048 is exactly 1.46484375, the factor that undoes the shrinking of
    // the first two rows.
    EXPECT_DOUBLE_EQ(1.0 / (2048.0 / 3000), 1.46484375);
}

TEST_F(TextToImageTest, LogFontOfADescription)
{
    FontDescription font = Font(u"Arial", 12);
    font.bold = 1;
    const gdi::LOGFONTW logFont = MakeLogFont(font, 96);
    // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels. The minus sign tells GDI that this is the
    // character height, not the height of the line cell.
    EXPECT_EQ(logFont.lfHeight, -16);
    EXPECT_EQ(logFont.lfWeight, 700);
    EXPECT_EQ(logFont.lfQuality, ANTIALIASED_QUALITY);
    EXPECT_EQ(logFont.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(orlend_ustring(logFont.lfFaceName), u"Arial");
    // Names past 31 units are cut and still end in a zero.
    const gdi::LOGFONTW longName = MakeLogFont(Font(std::u16string(40, u'n').c_str(), 12), 96);
    EXPECT_EQ(orlend_ustring(longName.lfFaceName), orlend_ustring(31, u'n'));
}

TEST_F(TextToImageTest, MeasuresBlocksOfLines)
{
    gdi::RECT one{};
    ASSERT_TRUE(MeasureTextWithFont(u"Ab", 0, Font(u"Arial", 20), &one));
    EXPECT_EQ(one.left, 0);
    EXPECT_EQ(one.top, 0);
    EXPECT_GT(one.right, 10);
    // A backslash followed by the letter n, a line feed, and a carriage return with line feed each
    // count as one break. Every text is therefore two equal lines: twice the height of the single
    // line and the same width.
    for (const char16_t* text : {u"Ab\\nAb", u"Ab\nAb", u"Ab\r\nAb"})
    {
        gdi::RECT two{};
        ASSERT_TRUE(MeasureTextWithFont(text, 1, Font(u"Arial", 20), &two));
        EXPECT_EQ(two.bottom, 2 * one.bottom);
        EXPECT_EQ(two.right, one.right);
    }
    // The rectangle starts with other values, so the zero sum below shows that a failed
    // measurement clears it.
    gdi::RECT rect{1, 2, 3, 4};
    EXPECT_FALSE(MeasureTextWithFont(u"Ab", 0, Font(u"Arial", 0), &rect));
    EXPECT_EQ(rect.left + rect.top + rect.right + rect.bottom, 0);
    EXPECT_FALSE(MeasureTextWithFont(u"", 0, Font(u"Arial", 10), &rect));

    gdi::RECT italic{};
    ASSERT_TRUE(MeasureTextWithFont(u"Ab", 2, Font(u"Arial", 20, true), &italic));
    // The left edge moves below zero while the right edge stays, so the width of such a box is
    // right minus left, not right alone.
    EXPECT_LT(italic.left, 0);
    EXPECT_EQ(italic.right, one.right);
}

TEST_F(TextToImageTest, TheBitmapIsReusedUntilATextNeedsMore)
{
    RecordingReceiver receiver;
    ASSERT_TRUE(TextToImage(u"A wide text", 0, Font(u"Arial", 20), &receiver));
    ASSERT_TRUE(TextToImage(u"A", 0, Font(u"Arial", 20), &receiver));
    ASSERT_TRUE(
        TextToImage(u"A wide text, and a much wider one at that", 0, Font(u"Arial", 8), &receiver));
    ASSERT_EQ(receiver.pictures.size(), 3u);
    const Delivered& first = receiver.pictures[0];
    EXPECT_EQ(first.bitsPerPixel, 32);
    EXPECT_EQ(first.rowBytes, 4 * first.width);
    EXPECT_DOUBLE_EQ(first.scale, 1.0);
    EXPECT_EQ(first.width % 4, 0);
    // The smaller text is delivered in the first text's rows.
    EXPECT_EQ(receiver.pictures[1].rowBytes, first.rowBytes);
    // A wider but lower text makes a bitmap of exactly its own size.
    const Delivered& third = receiver.pictures[2];
    // These two checks guard the premise. If the third text were not both wider and lower, the row
    // length below would say nothing about a bitmap that is large enough one way only.
    ASSERT_GT(third.width, first.width);
    ASSERT_LT(third.height, first.height);
    EXPECT_EQ(third.rowBytes, 4 * third.width);
}

// A line too long to shrink into a picture and stay readable is cut at the largest side and
// drawn at full size, its start in the picture.
TEST_F(TextToImageTest, AVeryLongLineIsCutNotShrunkAway)
{
    RecordingReceiver receiver;
    const orlend_ustring line(1000000, u'W');
    ASSERT_TRUE(TextToImage(line, 0, Font(u"Arial", 20), &receiver));
    ASSERT_EQ(receiver.pictures.size(), 1u);
    // This is a copy, not a reference: the next TextToImage call appends to the vector, which may
    // move its elements.
    const Delivered cut = receiver.pictures[0];
    EXPECT_EQ(cut.width, 2048);
    EXPECT_DOUBLE_EQ(cut.scale, 1.0);
    ASSERT_TRUE(TextToImage(u"W", 0, Font(u"Arial", 20), &receiver));
    ASSERT_EQ(receiver.pictures.size(), 2u);
    EXPECT_EQ(cut.height, receiver.pictures[1].height) << "the line's own height";
    // Ink in the first and the last columns.
    const auto inked = [&](int x)
    {
        for (int y = 0; y < cut.height; ++y)
        {
            // One channel is enough to tell dark text from a light ground. Rows are stepped by
            // rowBytes, not by the width, as they may be longer than the picture.
            if (cut.pixels[size_t(y) * cut.rowBytes + size_t(x) * 4] < 128)
            {
                return true;
            }
        }
        return false;
    };
    bool first = false;
    bool last = false;
    // Sixteen columns at each end are searched, because a single one could fall into the gap
    // beside a letter.
    for (int x = 0; x < 16; ++x)
    {
        first = first || inked(x);
        last = last || inked(cut.width - 1 - x);
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(last);
}

TEST_F(TextToImageTest, AFailedBitmapFailsAndIsTriedAgain)
{
    RecordingReceiver receiver;
    gdi::SetBitmapCreationFailsForTesting(true);
    EXPECT_FALSE(TextToImage(u"Text", 0, Font(u"Arial", 12), &receiver));
    // The second, shorter text shows that the first failure left nothing behind that looks like a
    // bitmap large enough to reuse.
    EXPECT_FALSE(TextToImage(u"Te", 0, Font(u"Arial", 12), &receiver));
    EXPECT_TRUE(receiver.pictures.empty());
    gdi::SetBitmapCreationFailsForTesting(false);
    EXPECT_TRUE(TextToImage(u"Te", 0, Font(u"Arial", 12), &receiver));
    EXPECT_EQ(receiver.pictures.size(), 1u);
}

TEST_F(TextToImageTest, JoinLinesPutsOneLineFeedBetween)
{
    EXPECT_EQ(JoinLines({}), u"");
    EXPECT_EQ(JoinLines({u"a"}), u"a");
    // An empty line keeps its place, so two line feeds meet, and none follows the last line.
    EXPECT_EQ(JoinLines({u"a", u"", u"b"}), u"a\n\nb");
}

// Gathers the box and the total darkness of drawn text. Only pixels darker than 32 of 255 widen
// the box, so faint smoothed edges don't move it, while the sum takes every pixel. Without ink the
// box stays inverted, with right = -1 and left = 1 << 30.
struct Ink
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    double sum = 0;
    void Add(int x, int y, int darkness)
    {
        if (darkness > 32)
        {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        sum += darkness;
    }
};

TEST_F(TextToImageTest, TextMatchesLibrsvgsRendering)
{
    RecordingReceiver receiver;
    // 30 points at 96 dpi: an em of 40 pixels.
    ASSERT_TRUE(TextToImage(u"Hag", 0, Font(u"Arial", 30), &receiver));
    ASSERT_EQ(receiver.pictures.size(), 1u);
    const Delivered& picture = receiver.pictures[0];
    Ink ours;
    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            const uint8_t* pixel = &picture.pixels[size_t(y) * picture.rowBytes + 4 * x];
            // The weights add up to 100, so white gives 255 - 255 = 0 and black gives 255. The
            // reference below uses the same formula, which makes the sums comparable.
            ours.Add(x, y, 255 - (11 * pixel[0] + 59 * pixel[1] + 30 * pixel[2]) / 100);
        }
    }

    tarvio::testing::TempFolder folder;
    const std::string svg = folder.File("text.svg");
    const std::string png = folder.File("text.png");
    // Liberation Sans: winAscent 1854 of 2048 units, so the baseline lies 36 pixels down.
    std::ofstream(svg) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << picture.width
                       << "' height='" << picture.height << "'><rect width='100%' height='100%'"
                       << " fill='white'/><text x='0' y='36' font-family='Liberation Sans'"
                       << " font-size='40px' fill='black'>Hag</text></svg>";
    int status = 0;
    // The temporary stream above closes at the end of its statement, so the file is complete
    // before the program reads it.
    tarvio::testing::RunCommand("rsvg-convert -o " + tarvio::testing::ShellQuote(png) + " " +
                                    tarvio::testing::ShellQuote(svg),
                                status);
    ASSERT_EQ(status, 0) << "rsvg-convert failed";
    orlend::imageutils::ImageRep reference;
    ASSERT_TRUE(reference.Load(orlend_ustring(png)));
    ASSERT_EQ(reference.GetWidth(), picture.width);
    Ink theirs;
    for (int y = 0; y < reference.GetHeight(); ++y)
    {
        const uint8_t* row = reference.GetRowPointer(y);
        for (int x = 0; x < reference.GetWidth(); ++x)
        {
            // The loaded picture may have another pixel size than the four bytes of ours, so the
            // step comes from the image.
            const uint8_t* pixel = row + x * reference.GetBytesPerPixel();
            theirs.Add(x, y, 255 - (11 * pixel[0] + 59 * pixel[1] + 30 * pixel[2]) / 100);
        }
    }
    EXPECT_NEAR(ours.left, theirs.left, 2);
    EXPECT_NEAR(ours.right, theirs.right, 2);
    EXPECT_NEAR(ours.top, theirs.top, 2);
    EXPECT_NEAR(ours.bottom, theirs.bottom, 2);
    EXPECT_NEAR(ours.sum, theirs.sum, 0.05 * theirs.sum);
}

} // namespace
