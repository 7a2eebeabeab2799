/*
 * Measures texts with GDI and, when a receiver is given, draws them black on white and hands over
 * the pixels. Both uses run through one routine, which makes the font, measures, pads the width,
 * limits the size and only then draws. Drawing shares a single bitmap and pixel buffer, which are
 * replaced when a text does not fit and live until they are released. Measuring touches neither of
 * them; its results are kept in a locked map, so that a repeated text needs no new font.
 */
#include "annotations/TextToImage.h"

#include "imageutils/ImageRep.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace orlend::annotations
{

using namespace gdi;
using utils::orlend_ustring;

namespace
{

constexpr int kLargestPicture = 2048;
// The shorter side below which a shrunk picture would no longer show its text.
constexpr int kThinnestShrunkSide = 8;

// The one picture bitmap and its pixel buffer, reused by every text that fits.
struct TextBitmapCache
{
    // width and height are the size the bitmap was made with, not that of the latest text;
    // rowBytes and bitsPerPixel are what GDI reports for it.
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    int bitsPerPixel = 0;
    uint8_t* buffer = nullptr;
    size_t capacity = 0;
};

TextBitmapCache s_cache;

// Makes sure the cache bitmap holds a width x height picture; a new bitmap is exactly that
// size. A bitmap that cannot be made leaves no size cached, so the next text tries again.
void EnsureCacheBitmap(HDC screen, int width, int height)
{
    // Both sides must fit. With 400 x 20 cached, a text of 100 x 50 gets a new bitmap of 100 x 50,
    // and the wider one is gone.
    if (width <= s_cache.width && height <= s_cache.height && s_cache.bitmap != nullptr)
    {
        return;
    }
    if (s_cache.bitmap != nullptr)
    {
        DeleteObject(s_cache.bitmap);
        s_cache.bitmap = nullptr;
    }
    s_cache.width = width;
    s_cache.height = height;
    s_cache.bitmap = CreateCompatibleBitmap(screen, width, height);
    BITMAP info{};
    if (s_cache.bitmap == nullptr || GetObjectW(s_cache.bitmap, sizeof info, &info) == 0)
    {
        s_cache.width = 0;
        s_cache.height = 0;
    }
    // The screen decides the pixel depth, so the row length is asked for, not computed. A narrower
    // text drawn later still has its rows this far apart.
    s_cache.rowBytes = info.bmWidthBytes;
    s_cache.bitsPerPixel = info.bmBitsPixel;
    const size_t needed = size_t(s_cache.rowBytes) * size_t(s_cache.height);
    // The buffer only grows; a smaller bitmap keeps using the larger one.
    if (needed > s_cache.capacity)
    {
        std::free(s_cache.buffer);
        s_cache.buffer = nullptr;
        s_cache.capacity = 0;
        s_cache.buffer = static_cast<uint8_t*>(std::malloc(needed));
        if (s_cache.buffer != nullptr)
        {
            s_cache.capacity = needed;
        }
    }
}

// All breaks are first reduced to LF and then expanded, so that an existing CR LF does not end up
// with two carriage returns.
orlend_ustring WithCrLfLineEnds(const orlend_ustring& text)
{
    orlend_ustring lf;
    lf.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n')
        {
            lf.push_back(u'\n');
            ++i;
        }
        else if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        {
            lf.push_back(u'\n');
            ++i;
        }
        else
        {
            lf.push_back(text[i]);
        }
    }
    orlend_ustring crlf;
    crlf.reserve(lf.size() + 8);
    for (char16_t c : lf)
    {
        if (c == u'\n')
        {
            crlf.push_back(u'\r');
        }
        crlf.push_back(c);
    }
    return crlf;
}

UINT FormatOf(int alignment)
{
    const UINT horizontal = alignment == 0 ? DT_LEFT : alignment == 2 ? DT_RIGHT : DT_CENTER;
    // Without DT_NOPREFIX an ampersand would vanish and underline the next character.
    return horizontal | DT_NOPREFIX;
}

// Draws the text into the cache bitmap and hands the picture to the receiver.
bool DrawAndDeliver(HDC screen, HFONT font, const orlend_ustring& lines, UINT format, int width,
                    int height, double scale, TvFontUtils::TextToImageCallback& receiver)
{
    HDC memory = CreateCompatibleDC(screen);
    bool result = true;
    {
        // The inner block makes the scope restore the device context before DeleteDC destroys it.
        WorldScaleScope scope(memory, scale);
        // Takes the screen's context: a new memory context holds a monochrome bitmap, and one
        // compatible with it would be monochrome too.
        EnsureCacheBitmap(screen, width, height);
        HGDIOBJ previousBitmap = SelectObject(memory, s_cache.bitmap);
        // The picture in logical units: the measured size, which the scale maps onto the
        // width x height pixels.
        RECT logical{0, 0, LONG(std::lround(width / scale)), LONG(std::lround(height / scale))};
        SetBkColor(memory, RGB(255, 255, 255));
        // With no text and ETO_OPAQUE this just fills the rectangle with the background colour,
        // wiping what an earlier text left in the shared bitmap.
        ExtTextOutW(memory, 0, 0, ETO_OPAQUE, &logical, nullptr, 0, nullptr);
        SetTextColor(memory, RGB(0, 0, 0));
        HGDIOBJ previousFont = SelectObject(memory, font);
        // DT_NOCLIP lets glyphs reach past the measured rectangle, as slanted ones do.
        DrawTextW(memory, lines.c_str(), int(lines.size()), &logical, format | DT_NOCLIP);
        SelectObject(memory, previousFont);
        if (previousBitmap != nullptr)
        {
            // The bitmap has to leave the context before its bits are read, and before
            // EnsureCacheBitmap may delete it for a later text.
            SelectObject(memory, previousBitmap);
        }

        if (s_cache.bitsPerPixel == 24 || s_cache.bitsPerPixel == 32)
        {
            // Without its buffer the picture cannot be handed over: the call fails.
            if (s_cache.buffer == nullptr)
            {
                result = false;
            }
            else
            {
                // Copies the whole bitmap; the receiver is told the size of the part used and the
                // full row length.
                GetBitmapBits(s_cache.bitmap, LONG(s_cache.rowBytes * s_cache.height),
                              s_cache.buffer);
                receiver.OnTextImage(width, height, s_cache.buffer, s_cache.bitsPerPixel,
                                     s_cache.rowBytes, 1.0 / scale);
            }
        }
        else
        {
            // Other depths, such as 16 bits, are converted by ImageRep, whose own row length then
            // applies.
            imageutils::ImageRep image;
            if (!image.FromHBITMAP(s_cache.bitmap))
            {
                result = false;
            }
            else
            {
                receiver.OnTextImage(width, height, image.GetPixels(), 8 * image.GetBytesPerPixel(),
                                     image.GetBytesPerPixel() * image.GetWidth(), 1.0 / scale);
            }
        }
    }
    DeleteDC(memory);
    return result;
}

} // namespace

double FitTextPicture(int& width, int& height)
{
    if (width <= kLargestPicture && height <= kLargestPicture)
    {
        return 1.0;
    }
    // The longer side is set to the limit exactly and the other is truncated: 5000 x 100 gives a
    // scale of 0.4096 and 2048 x 40.
    double scale = 1.0;
    if (width > height)
    {
        scale = double(kLargestPicture) / width;
        width = kLargestPicture;
        height = int(height * scale);
    }
    else
    {
        scale = double(kLargestPicture) / height;
        height = kLargestPicture;
        width = int(width * scale);
    }
    return scale;
}

LOGFONTW MakeLogFont(const FontDescription& description, int verticalResolution)
{
    LOGFONTW font{};
    // A negative height asks GDI for the character height without internal leading: 12 points at
    // 96 dpi give -16.
    font.lfHeight = -MulDiv(description.size, verticalResolution, 72);
    font.lfWeight = description.bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = description.italic ? 1 : 0;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = ANTIALIASED_QUALITY;
    // The record holds 31 units of name and the terminating zero; longer names are cut.
    const size_t length = std::min<size_t>(description.faceName.size(), LF_FACESIZE - 1);
    std::copy_n(description.faceName.data(), length, font.lfFaceName);
    font.lfFaceName[length] = 0;
    return font;
}

WorldScaleScope::WorldScaleScope(HDC dc, double scale) : m_dc(dc)
{
    m_savedMode = GetGraphicsMode(dc);
    GetWorldTransform(dc, &m_savedTransform);
    // A world transform can only be set in advanced mode, so the mode changes first.
    SetGraphicsMode(dc, GM_ADVANCED);
    const XFORM transform{float(scale), 0.0f, 0.0f, float(scale), 0.0f, 0.0f};
    SetWorldTransform(dc, &transform);
}

WorldScaleScope::~WorldScaleScope()
{
    // GDI refuses to leave advanced mode while the transform is not the identity, so the transform
    // goes back first.
    SetWorldTransform(m_dc, &m_savedTransform);
    SetGraphicsMode(m_dc, m_savedMode);
}

bool RenderTextToBitmap(RECT* rect, TvFontUtils::TextToImageCallback* receiver,
                        const FontDescription& description, const orlend_ustring& text,
                        int alignment)
{
    // A font height of 0 would make GDI choose a default size. The rectangle is left untouched
    // here.
    if (description.size <= 0)
    {
        return false;
    }
    HDC screen = GetDC(nullptr);
    const LOGFONTW logFont = MakeLogFont(description, GetDeviceCaps(screen, LOGPIXELSY));
    HFONT font = CreateFontIndirectW(&logFont);
    if (font == nullptr)
    {
        ReleaseDC(nullptr, screen);
        return false;
    }
    const UINT format = FormatOf(alignment);
    HGDIOBJ previous = SelectObject(screen, font);
    const orlend_ustring lines = WithCrLfLineEnds(text);
    RECT measured{0, 0, 0, 0};
    DrawTextW(screen, lines.c_str(), int(lines.size()), &measured, format | DT_CALCRECT);
    SelectObject(screen, previous);

    int height = measured.bottom - measured.top;
    const int measuredWidth = measured.right - measured.left;
    // Rounds up to a multiple of 4, so 101 becomes 104.
    int width = (measuredWidth + 3) / 4 * 4;
    if (logFont.lfItalic)
    {
        // Slanted glyphs lean out of the measured width, so half the font height is added: with
        // height -16 and width 104 the result is 112.
        width = (std::abs(logFont.lfHeight) / 2 + width + 3) / 4 * 4;
        if (alignment == 2)
        {
            // The extra width goes to the left and the right edge stays: for a measured 101 and a
            // padded 112 the rectangle runs from -11 to 101.
            measured = RECT{-(width - measuredWidth), 0, measuredWidth, height};
        }
    }
    if (rect != nullptr)
    {
        *rect = measured;
    }
    // A picture that shrinking would leave too thin to read (a line of many thousand
    // characters, or as many lines) is cut at the largest side instead, drawn at full size:
    // its start shows, and the rest lies far outside any view.
    double scale = 1.0;
    // The test asks whether the sides differ by more than 256 to 1, in 64 bits so that the
    // products cannot overflow. A text of 20000 x 16 is cut to 2048 x 16; a small one such as 1000
    // x 3 also passes the test, but the cut leaves it as it is.
    const int shorter = std::min(width, height);
    const int longer = std::max(width, height);
    if (shorter > 0 && int64_t{shorter} * kLargestPicture < int64_t{kThinnestShrunkSide} * longer)
    {
        width = std::min(width, kLargestPicture);
        height = std::min(height, kLargestPicture);
    }
    else
    {
        scale = FitTextPicture(width, height);
    }
    bool result = width != 0 && height != 0;
    // Without a receiver the result only says whether both sides are non-zero.
    if (result && receiver != nullptr)
    {
        result = DrawAndDeliver(screen, font, lines, format, width, height, scale, *receiver);
    }
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return result;
}

bool TextToImage(const orlend_ustring& text, int alignment, const FontDescription& description,
                 TvFontUtils::TextToImageCallback* receiver)
{
    return RenderTextToBitmap(nullptr, receiver, description, text, alignment);
}

namespace
{

// Measurements already taken: dimensions and texts measure their text at every draw, and a
// measurement makes a font each time. The answer depends only on the key (and the screen's
// resolution, part of it), so a remembered one is the same.
struct Measurement
{
    bool result = false;
    RECT rect{0, 0, 0, 0};
};

using MeasurementKey = std::tuple<orlend_ustring, int, orlend_ustring, int, int, int32_t, int>;

constexpr size_t kMaxMeasurements = 4096;

std::mutex s_measurementsLock;
std::map<MeasurementKey, Measurement> s_measurements;

} // namespace

// The resolution is read at every call as part of the key, so a changed screen resolution leads to
// a new measurement. Failures are remembered like successes, with a zero rectangle if nothing was
// measured.
bool MeasureTextWithFont(const orlend_ustring& text, int alignment,
                         const FontDescription& description, RECT* rect)
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const MeasurementKey key{text,
                             alignment,
                             description.faceName,
                             description.bold,
                             description.italic,
                             description.size,
                             dpi};
    {
        // The lock is not held while measuring. Two threads may then measure the same text;
        // emplace keeps the first entry, and both are equal.
        std::lock_guard<std::mutex> lock(s_measurementsLock);
        const auto found = s_measurements.find(key);
        if (found != s_measurements.end())
        {
            if (rect != nullptr)
            {
                *rect = found->second.rect;
            }
            return found->second.result;
        }
    }
    Measurement measurement;
    measurement.result =
        RenderTextToBitmap(&measurement.rect, nullptr, description, text, alignment);
    if (rect != nullptr)
    {
        *rect = measurement.rect;
    }
    std::lock_guard<std::mutex> lock(s_measurementsLock);
    // A full map is emptied as a whole, which needs no record of use; texts still shown are simply
    // measured once more.
    if (s_measurements.size() >= kMaxMeasurements)
    {
        s_measurements.clear();
    }
    s_measurements.emplace(key, measurement);
    return measurement.result;
}

// Zeroing the pointers and sizes makes a later drawing start afresh with a new bitmap. Remembered
// measurements stay.
void ReleaseTextImageBitmap()
{
    std::free(s_cache.buffer);
    s_cache.buffer = nullptr;
    s_cache.capacity = 0;
    if (s_cache.bitmap != nullptr)
    {
        DeleteObject(s_cache.bitmap);
        s_cache.bitmap = nullptr;
    }
    s_cache.width = 0;
    s_cache.height = 0;
}

// Undoes SplitTextLines, except that breaks written as backslash and n come back as newlines. No
// lines give an empty text.
orlend_ustring JoinLines(const std::vector<orlend_ustring>& lines)
{
    orlend_ustring joined;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (i != 0)
        {
            joined.push_back(u'\n');
        }
        joined += lines[i];
    }
    return joined;
}

} // namespace orlend::annotations
