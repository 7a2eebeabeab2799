// The GDI stand-in: fonts by face name with their Windows metrics, advances and native
// outlines at an em of 2048 pixels (where pixels are the fonts' own units) against the
// tables read by tests/generators/font_tables.py; bitmaps, device contexts and text layout.

#include "platform/win32/Gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace gdi;

// Equality compares the doubles exactly. No tolerance is needed, because a 16.16 FIXED value fits
// a double without rounding.
struct Point
{
    double x, y;
    bool on;
    bool operator==(const Point&) const = default;
};
using Contour = std::vector<Point>;

struct GlyphTable
{
    int advance = 0;
    std::vector<Contour> contours;
};

struct FontTable
{
    int units = 0;
    int winAscent = 0, winDescent = 0, typoAscender = 0, typoDescender = 0, typoLineGap = 0;
    std::map<unsigned, GlyphTable> glyphs;
};

// Each line starts with a keyword and applies to what came before it: units, os2 and glyph lines
// fill the latest font, contour lines the latest glyph. A font line must therefore precede them.
// With the variable unset or the file unreadable the map comes back empty, and the size check in
// SetUp fails the test.
std::map<std::string, FontTable> ReadFontTables()
{
    std::map<std::string, FontTable> fonts;
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    if (root == nullptr)
    {
        return fonts;
    }
    std::ifstream in(std::string(root) + "/tests/fixtures/fonts/font_tables.txt");
    std::string line;
    // These point into the maps and stay valid while later fonts and glyphs are inserted, since
    // std::map does not move its elements.
    FontTable* font = nullptr;
    GlyphTable* glyph = nullptr;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "font")
        {
            std::string name;
            words >> name;
            font = &fonts[name];
        }
        else if (key == "units")
        {
            words >> font->units;
        }
        else if (key == "os2")
        {
            words >> font->winAscent >> font->winDescent >> font->typoAscender >>
                font->typoDescender >> font->typoLineGap;
        }
        else if (key == "glyph")
        {
            unsigned code = 0;
            words >> code;
            glyph = &font->glyphs[code];
            words >> glyph->advance;
        }
        else if (key == "contour")
        {
            Contour contour;
            std::string point;
            while (words >> point)
            {
                Point p{};
                int on = 0;
                // A point is written as x,y,flag without spaces, so 12,34,0 is an off-curve point
                // at (12, 34).
                std::sscanf(point.c_str(), "%lf,%lf,%d", &p.x, &p.y, &on);
                p.on = on != 0;
                contour.push_back(p);
            }
            glyph->contours.push_back(contour);
        }
    }
    return fonts;
}

// The whole part is signed and the fraction counts upwards from it, so -1.5 is stored as value -2
// and fract 32768: -2 + 0.5.
double FixedValue(const FIXED& fixed)
{
    return fixed.value + fixed.fract / 65536.0;
}

// The contours of a native outline as on- and off-curve points, each from its start point,
// without the repeated start point a closing spline ends on.
std::vector<Contour> DecodeNative(const std::vector<uint8_t>& buffer)
{
    std::vector<Contour> contours;
    size_t at = 0;
    // The buffer is a run of polygons, each a header followed by its curve records. The header's
    // cb counts both, so it gives the end of the records as well as the start of the next polygon.
    while (at + sizeof(TTPOLYGONHEADER) <= buffer.size())
    {
        TTPOLYGONHEADER header;
        std::memcpy(&header, buffer.data() + at, sizeof header);
        EXPECT_EQ(header.dwType, DWORD(TT_POLYGON_TYPE));
        Contour contour{{FixedValue(header.pfxStart.x), FixedValue(header.pfxStart.y), true}};
        size_t curve = at + sizeof header;
        while (curve < at + header.cb)
        {
            // A record is a 2-byte type, a 2-byte count and then count points of 8 bytes. The
            // fields are copied out with memcpy because a byte buffer promises no alignment for
            // them.
            WORD type = 0;
            WORD count = 0;
            std::memcpy(&type, buffer.data() + curve, 2);
            std::memcpy(&count, buffer.data() + curve + 2, 2);
            for (WORD i = 0; i < count; ++i)
            {
                POINTFX point;
                std::memcpy(&point, buffer.data() + curve + 4 + 8 * i, sizeof point);
                // Points of a line record all lie on the curve. In a spline record only the last
                // one does, so a count of 3 decodes as off, off, on. On-curve points implied
                // between two off-curve ones are not added.
                const bool on = type == TT_PRIM_LINE || i + 1 == count;
                contour.push_back({FixedValue(point.x), FixedValue(point.y), on});
            }
            curve += 4 + 8 * size_t(count);
        }
        // The start point is already in the contour from the header, so keeping a closing copy
        // would make the contour one point longer than its table entry.
        if (contour.size() > 1 && contour.back() == contour.front())
        {
            contour.pop_back();
        }
        contours.push_back(contour);
        at += header.cb;
    }
    return contours;
}

// The contour turned to start at its first on-curve point.
Contour FromFirstOnPoint(Contour contour)
{
    // A contour without an on-curve point leaves the loop unturned and is returned as it came.
    for (size_t i = 0; i < contour.size(); ++i)
    {
        if (contour[i].on)
        {
            std::rotate(contour.begin(), contour.begin() + long(i), contour.end());
            break;
        }
    }
    return contour;
}

// A negative height asks for an em of that many pixels, a positive one for a cell of that height.
// At most LF_FACESIZE - 1 characters are copied, so the zeroed last element still ends the name.
LOGFONTW LogFont(const char16_t* face, LONG height)
{
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    for (int i = 0; face[i] != 0 && i < LF_FACESIZE - 1; ++i)
    {
        font.lfFaceName[i] = face[i];
    }
    return font;
}

// FIXED holds its fraction first, so {0, 1} is 1.0 and {0, 0} is 0. GetGlyphOutlineW takes this
// matrix on every call here, even when nothing is to be transformed.
const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// Holds one selected font at a time. Select overwrites font_ and previous_, so a test that selects
// again must first put previous_ back and delete font_. TearDown does the same for the last font
// and skips it when font_ is null.
class GdiFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tables_ = ReadFontTables();
        ASSERT_EQ(tables_.size(), 3u) << "font tables fixture missing";
        screen_ = GetDC(nullptr);
        ASSERT_NE(screen_, nullptr);
    }
    void TearDown() override
    {
        if (font_ != nullptr)
        {
            // The font has to leave the device context before it is deleted, and the context is
            // released last because this call still uses it.
            SelectObject(screen_, previous_);
            DeleteObject(font_);
        }
        ReleaseDC(nullptr, screen_);
    }
    // A failed ASSERT here only returns from Select; the calling test goes on running.
    void Select(const char16_t* face, LONG height)
    {
        const LOGFONTW logFont = LogFont(face, height);
        font_ = CreateFontIndirectW(&logFont);
        ASSERT_NE(font_, nullptr);
        previous_ = SelectObject(screen_, font_);
    }

    std::map<std::string, FontTable> tables_;
    HDC screen_ = nullptr;
    HFONT font_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

struct FaceCase
{
    const char16_t* face;
    const char* file;
};

// Pairs a requested face name with the fixture font whose numbers it must show. Two names may
// share a font, and a name that is not known falls back to DejaVuSans.
const FaceCase kFaces[] = {
    {u"Arial", "LiberationSans-Regular.ttf"},
    {u"Liberation Sans", "LiberationSans-Regular.ttf"},
    {u"Tahoma", "tahoma.ttf"},
    {u"MS Shell Dlg", "tahoma.ttf"},
    {u"No Such Face Here", "DejaVuSans.ttf"},
    {u"", "DejaVuSans.ttf"},
};

// At an em of 2048 pixels the metrics can be compared with the table's numbers without scaling.
// TEXTMETRICW is checked against the win ascent and descent, OUTLINETEXTMETRICW against the typo
// values.
TEST_F(GdiFontTest, FacesMapToTheirStandInsWithWindowsMetrics)
{
    for (const auto& c : kFaces)
    {
        SCOPED_TRACE(c.file);
        Select(c.face, -2048);
        const FontTable& table = tables_.at(c.file);
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(screen_, &tm));
        EXPECT_EQ(tm.tmAscent, table.winAscent);
        EXPECT_EQ(tm.tmDescent, table.winDescent);
        EXPECT_EQ(tm.tmHeight, table.winAscent + table.winDescent);
        // Internal leading is the part of the cell height that exceeds the em, here 2048 pixels.
        EXPECT_EQ(tm.tmInternalLeading, table.winAscent + table.winDescent - 2048);
        OUTLINETEXTMETRICW otm{};
        // Without a buffer the call returns the size it needs; the next call fills the structure.
        ASSERT_EQ(GetOutlineTextMetricsW(screen_, 0, nullptr), sizeof otm);
        ASSERT_NE(GetOutlineTextMetricsW(screen_, sizeof otm, &otm), 0u);
        EXPECT_EQ(otm.otmEMSquare, UINT(table.units));
        EXPECT_EQ(otm.otmAscent, table.typoAscender);
        EXPECT_EQ(otm.otmDescent, table.typoDescender);
        EXPECT_EQ(otm.otmLineGap, UINT(table.typoLineGap));

        int sum = 0;
        for (const auto& [code, glyph] : table.glyphs)
        {
            GLYPHMETRICS gm{};
            EXPECT_NE(GetGlyphOutlineW(screen_, code, GGO_METRICS, &gm, 0, nullptr, &kIdentity),
                      GDI_ERROR);
            EXPECT_EQ(gm.gmCellIncX, glyph.advance) << code;
            EXPECT_EQ(gm.gmCellIncY, 0);
            sum += glyph.advance;
        }
        // The sum matches because the fixture's glyphs stand for the six characters of this text,
        // each counted once and without kerning. A glyph added to the fixture needs its character
        // added here. The & counts as an ordinary character in this call, unlike in DrawTextW.
        SIZE extent{};
        const char16_t text[] = u"AB go&";
        ASSERT_TRUE(GetTextExtentPoint32W(screen_, text, 6, &extent));
        EXPECT_EQ(extent.cx, sum);
        EXPECT_EQ(extent.cy, tm.tmHeight);
        SelectObject(screen_, previous_);
        DeleteObject(font_);
        // Cleared so that TearDown does not delete the same font again after the last pass.
        font_ = nullptr;
    }
}

// Asks for the size first, then for the data, and compares the decoded contours with the table in
// the same order. Table contours are turned to an on-curve start because a native outline begins
// with one.
TEST_F(GdiFontTest, NativeOutlinesAreTheUnhintedContours)
{
    for (const char* file : {"LiberationSans-Regular.ttf", "tahoma.ttf"})
    {
        SCOPED_TRACE(file);
        Select(std::string(file) == "tahoma.ttf" ? u"Tahoma" : u"Arial", -2048);
        for (const auto& [code, glyph] : tables_.at(file).glyphs)
        {
            GLYPHMETRICS gm{};
            const DWORD size =
                GetGlyphOutlineW(screen_, code, GGO_NATIVE, &gm, 0, nullptr, &kIdentity);
            // Must stop here on failure: GDI_ERROR is the largest DWORD, and the buffer below
            // would be allocated with that size.
            ASSERT_NE(size, GDI_ERROR);
            std::vector<uint8_t> buffer(size);
            // A glyph without contours, such as a space, has size 0. The buffer then stays empty
            // and decodes to no contours.
            if (size > 0)
            {
                ASSERT_EQ(GetGlyphOutlineW(screen_, code, GGO_NATIVE, &gm, size, buffer.data(),
                                           &kIdentity),
                          size);
            }
            const std::vector<Contour> decoded = DecodeNative(buffer);
            ASSERT_EQ(decoded.size(), glyph.contours.size()) << code;
            for (size_t c = 0; c < decoded.size(); ++c)
            {
                EXPECT_EQ(decoded[c], FromFirstOnPoint(glyph.contours[c])) << code << " " << c;
            }
        }
        SelectObject(screen_, previous_);
        DeleteObject(font_);
        font_ = nullptr;
    }
}

TEST_F(GdiFontTest, SmallerHeightsScaleAndPositiveHeightsAreCellHeights)
{
    const FontTable& table = tables_.at("LiberationSans-Regular.ttf");
    Select(u"Arial", -16);
    GLYPHMETRICS gm{};
    GetGlyphOutlineW(screen_, 'A', GGO_METRICS, &gm, 0, nullptr, &kIdentity);
    // Advances scale by 16/2048 and round to whole pixels: one of 1366 units would be 10.67 and
    // give 11.
    EXPECT_EQ(gm.gmCellIncX, std::lround(table.glyphs.at('A').advance * 16.0 / 2048));
    SelectObject(screen_, previous_);
    DeleteObject(font_);

    // The cell height passed here is the one that belongs to an em of 2048, so the internal
    // leading must come out as it does for a height of -2048.
    Select(u"Arial", table.winAscent + table.winDescent);
    TEXTMETRICW tm{};
    GetTextMetricsW(screen_, &tm);
    EXPECT_EQ(tm.tmHeight, table.winAscent + table.winDescent);
    EXPECT_EQ(tm.tmInternalLeading, table.winAscent + table.winDescent - 2048);
}

// Fills the whole name array and leaves no terminator. The font must keep LF_FACESIZE - 1
// characters and end with a zero.
TEST_F(GdiFontTest, LongFaceNamesAreCut)
{
    LOGFONTW logFont{};
    logFont.lfHeight = -12;
    for (int i = 0; i < LF_FACESIZE; ++i)
    {
        logFont.lfFaceName[i] = u'x';
    }
    HFONT font = CreateFontIndirectW(&logFont);
    ASSERT_NE(font, nullptr);
    LOGFONTW back{};
    EXPECT_EQ(GetObjectW(font, sizeof back, &back), int(sizeof back));
    EXPECT_EQ(back.lfFaceName[LF_FACESIZE - 2], u'x');
    EXPECT_EQ(back.lfFaceName[LF_FACESIZE - 1], 0);
    EXPECT_TRUE(DeleteObject(font));
    // The first call ended the handle's life, so deleting it again must report failure.
    EXPECT_FALSE(DeleteObject(font));
}

// The height is the number of lines times tmHeight and the width that of the widest line. A CR LF
// pair makes one break, while a lone LF or CR makes one too, so A, BB, A gives three lines. A
// single & is a prefix and adds no width.
TEST_F(GdiFontTest, DrawTextMeasuresLinesAtLineEnds)
{
    Select(u"Arial", -20);
    TEXTMETRICW tm{};
    GetTextMetricsW(screen_, &tm);
    SIZE a{};
    SIZE bb{};
    GetTextExtentPoint32W(screen_, u"A", 1, &a);
    GetTextExtentPoint32W(screen_, u"BB", 2, &bb);
    struct Case
    {
        std::u16string text;
        int lines;
        LONG width;
    };
    const Case cases[] = {
        {u"A", 1, a.cx},
        {u"A\r\nBB", 2, bb.cx},
        {u"A\nBB\rA", 3, bb.cx},
        {u"&A", 1, a.cx},
    };
    for (const auto& c : cases)
    {
        RECT rect{0, 0, 0, 0};
        const int height =
            DrawTextW(screen_, c.text.c_str(), int(c.text.size()), &rect, DT_CALCRECT | DT_CENTER);
        EXPECT_EQ(height, c.lines * tm.tmHeight);
        EXPECT_EQ(rect.bottom, height);
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.right, c.width);
    }
    RECT rect{0, 0, 0, 0};
    // With DT_NOPREFIX both characters are measured. Without it the pair stands for one literal
    // ampersand, so the text gets narrower.
    DrawTextW(screen_, u"&&", 2, &rect, DT_CALCRECT | DT_NOPREFIX);
    const LONG twoAmpersands = rect.right;
    DrawTextW(screen_, u"&&", 2, &rect, DT_CALCRECT);
    EXPECT_LT(rect.right, twoAmpersands);
}

TEST(GdiBitmapTest, MemoryBitmapsHoldTheDrawing)
{
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetMapMode(screen), MM_TEXT);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 5, 3);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 5);
    // Five pixels of 4 bytes make a row of 20 bytes, and three rows the 60 bytes read below.
    EXPECT_EQ(info.bmWidthBytes, 20);
    EXPECT_EQ(info.bmBitsPixel, 32);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    ASSERT_NE(previous, nullptr);
    EXPECT_FALSE(DeleteObject(bitmap)); // selected

    SetBkColor(memory, RGB(10, 20, 30));
    // Right and bottom are exclusive, so the fill covers pixels 1 and 2 of row 1. Its first byte
    // is 1 * 20 + 1 * 4 = 24, and the bytes run blue, green, red: 30, 20, 10. Byte 20 is the pixel
    // to the left, which stays 0.
    const RECT rect{1, 1, 3, 2};
    EXPECT_TRUE(ExtTextOutW(memory, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr));
    // Starts at 99 so that the zero expected at byte 20 can only come from the bitmap.
    std::vector<uint8_t> bits(60, 99);
    EXPECT_EQ(GetBitmapBits(bitmap, 60, bits.data()), 60);
    EXPECT_EQ((std::vector<int>{bits[24], bits[25], bits[26]}), (std::vector<int>{30, 20, 10}));
    EXPECT_EQ(bits[20], 0);

    // A 24-bit bottom-up DIB of the same rows: the top row comes last.
    DIBHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 5;
    header.biHeight = 3;
    header.biPlanes = 1;
    header.biBitCount = 24;
    // Rows of a DIB are padded to a multiple of 4 bytes: 5 * 3 = 15 becomes 16. The blue byte of
    // pixel 1 in the middle row is therefore at 16 + 3.
    std::vector<uint8_t> dib(3 * 16, 0);
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, 3, dib.data(), &header, DIB_RGB_COLORS), 3);
    EXPECT_EQ(dib[16 + 3], 30);
    EXPECT_EQ(dib[3], 0);

    // The world transform scales what is drawn in advanced mode only.
    EXPECT_FALSE(SetWorldTransform(memory, nullptr));
    const XFORM doubled{2, 0, 0, 2, 0, 0};
    EXPECT_FALSE(SetWorldTransform(memory, &doubled));
    // Returns the mode that was set before, which shows the context started out as GM_COMPATIBLE.
    EXPECT_EQ(SetGraphicsMode(memory, GM_ADVANCED), GM_COMPATIBLE);
    EXPECT_TRUE(SetWorldTransform(memory, &doubled));
    SetBkColor(memory, RGB(255, 255, 255));
    // Doubled, this one-pixel square covers 2 by 2 pixels. Bytes 4 and 24 belong to pixel 1 of
    // rows 0 and 1 and turn white; byte 8 is pixel 2 and lies outside.
    const RECT one{0, 0, 1, 1};
    ExtTextOutW(memory, 0, 0, ETO_OPAQUE, &one, nullptr, 0, nullptr);
    GetBitmapBits(bitmap, 60, bits.data());
    EXPECT_EQ(bits[4], 255);
    EXPECT_EQ(bits[20 + 4], 255);
    EXPECT_NE(bits[8], 255);

    // Selecting the old bitmap frees this one for deletion, which was refused while it was
    // selected.
    SelectObject(memory, previous);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(GetObjectW(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(CreateCompatibleBitmap(screen, 0, 4), nullptr);
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_FALSE(DeleteDC(memory));
    // A context from GetDC is given back with ReleaseDC; DeleteDC refuses it.
    EXPECT_FALSE(DeleteDC(screen));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST(GdiBitmapTest, TextDrawsDarkOnLight)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 30);
    HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
    const LOGFONTW logFont = LogFont(u"Arial", -24);
    HFONT font = CreateFontIndirectW(&logFont);
    HGDIOBJ previousFont = SelectObject(memory, font);
    SetBkColor(memory, RGB(255, 255, 255));
    const RECT all{0, 0, 40, 30};
    // The white fill has to come before the text: new bitmap memory reads as 0, and each untouched
    // pixel would count as dark.
    ExtTextOutW(memory, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    SetTextColor(memory, RGB(0, 0, 0));
    RECT rect = all;
    EXPECT_GT(DrawTextW(memory, u"H", 1, &rect, DT_LEFT | DT_NOCLIP), 0);
    std::vector<uint8_t> bits(40 * 30 * 4);
    GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
    int dark = 0;
    for (size_t i = 0; i < bits.size(); i += 4)
    {
        // One channel is enough, since black text on white gives only greys. Smoothed edge pixels
        // count when they are darker than half.
        dark += bits[i] < 128 ? 1 : 0;
    }
    // An H of 24 pixels: two stems and a bar of about 2.5 pixels' weight.
    EXPECT_GT(dark, 60);
    EXPECT_LT(dark, 200);
    SelectObject(memory, previousFont);
    SelectObject(memory, previousBitmap);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// The product is divided and rounded to the nearest integer: 10 * 96 / 72 is 13.33 and gives 13,
// with the sign kept for -10. A zero divisor returns -1.
TEST(GdiMulDivTest, RoundsAndRefusesZero)
{
    EXPECT_EQ(MulDiv(10, 96, 72), 13);
    EXPECT_EQ(MulDiv(-10, 96, 72), -13);
    EXPECT_EQ(MulDiv(9, 96, 72), 12);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

} // namespace
