#pragma once

// Screen text as pictures: a text and a font description are measured as a block of lines
// and drawn black on white into a memory bitmap that lives from call to call; the pixels go
// to a receiver (the GL text caches make alpha textures of them). The same routine measures
// a text without drawing it. Interface thread only.
//
// Alignment codes: 0 left, 2 right, anything else centred. Lines break at LF, CR LF and the
// two characters backslash and "n". Pictures are at most 2048 pixels a side: larger texts
// are drawn scaled down and carry the factor that enlarges them back, unless that would leave
// the shorter side under 8 pixels (a line of thousands of characters): such a picture is cut
// at 2048 pixels and drawn at full size.

#include "annotations/FontDescription.h"
#include "foundation/orlend_ustring.h"
#include "platform/win32/Gdi.h"

#include <cstdint>
#include <vector>

namespace orlend::annotations
{

namespace TvFontUtils
{

class TextToImageCallback
{
public:
    virtual ~TextToImageCallback() = default;
    // A picture of width x height pixels, rows top to bottom rowBytes apart, blue, green,
    // red first in each pixel; the receiver may rewrite but not keep the bytes. Drawn at
    // scale times its size it shows the text at its measured size.
    virtual bool OnTextImage(int width, int height, uint8_t* pixels, int bitsPerPixel, int rowBytes,
                             double scale) = 0;
};

} // namespace TvFontUtils

// The GDI font of a description at a vertical resolution: height in points, weight 700 when
// bold, antialiased, the face name cut to 31 units.
gdi::LOGFONTW MakeLogFont(const FontDescription& description, int verticalResolution);

// Holds a device context in advanced graphics mode with a uniform world scale; restores the
// transform, then the mode.
class WorldScaleScope
{
public:
    WorldScaleScope(gdi::HDC dc, double scale);
    ~WorldScaleScope();
    WorldScaleScope(const WorldScaleScope&) = delete;
    WorldScaleScope& operator=(const WorldScaleScope&) = delete;

private:
    gdi::HDC m_dc;
    int m_savedMode;
    gdi::XFORM m_savedTransform{};
};

// Shrinks a picture size to at most 2048 pixels a side, keeping its proportions (the other
// side truncated); the factor it was shrunk by, 1 when it fits.
double FitTextPicture(int& width, int& height);

// Measures the text into the rectangle (when given) and, with a receiver, draws it and
// delivers the picture. False for a height of 0 or less, a font that cannot be made, an
// empty measured side, or a picture that could not be made.
bool RenderTextToBitmap(gdi::RECT* rect, TvFontUtils::TextToImageCallback* receiver,
                        const FontDescription& description, const utils::orlend_ustring& text,
                        int alignment);
bool TextToImage(const utils::orlend_ustring& text, int alignment,
                 const FontDescription& description, TvFontUtils::TextToImageCallback* receiver);
// Zeroes the rectangle, then measures; a measurement is remembered (up to 4,096 of them).
bool MeasureTextWithFont(const utils::orlend_ustring& text, int alignment,
                         const FontDescription& description, gdi::RECT* rect);
// Frees the picture bitmap and its buffer; called once at exit.
void ReleaseTextImageBitmap();

// The texts with one LF between neighbours.
utils::orlend_ustring JoinLines(const std::vector<utils::orlend_ustring>& lines);

} // namespace orlend::annotations
