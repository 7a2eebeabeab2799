#pragma once

// The records behind the GDI layer's handles, the table of live handles, and the font faces
// the fonts are made of. Internal to the layer.

#include "platform/win32/Gdi.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace gdi
{

enum class ObjectKind
{
    font,
    bitmap,
};

struct GdiObject
{
    explicit GdiObject(ObjectKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    ObjectKind kind;
    bool stock = false;
    int selections = 0; // device contexts it is selected into
};

// A font's face and its metrics in pixels at its em size.
struct FontRecord : GdiObject
{
    FontRecord() : GdiObject(ObjectKind::font) {}
    LOGFONTW logFont{};
    FT_Face face = nullptr; // shared, owned by the face cache
    bool obliqueSynthesis = false;
    double emPixels = 0.0;
    double scale = 0.0; // pixels per font unit
    TEXTMETRICW metrics{};
    OUTLINETEXTMETRICW outlineMetrics{};
};

// 32-bit pixels, blue, green, red, unused; rows top-down and packed.
struct BitmapRecord : GdiObject
{
    BitmapRecord() : GdiObject(ObjectKind::bitmap) {}
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;
    int RowBytes() const { return width * 4; }
};

struct GdiDeviceContext
{
    bool screen = false;
    FontRecord* font = nullptr;
    BitmapRecord* bitmap = nullptr; // null for the screen
    COLORREF textColor = 0x000000;
    COLORREF backgroundColor = 0xFFFFFF;
    int graphicsMode = GM_COMPATIBLE;
    XFORM transform{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
};

// The live handles. Every entry point checks its handles here under the lock.
struct Handles
{
    std::recursive_mutex mutex;
    std::unordered_set<const void*> objects;
    std::unordered_set<const void*> contexts;
};
Handles& handles();

FontRecord* AsFont(HGDIOBJ object);
BitmapRecord* AsBitmap(HGDIOBJ object);
GdiDeviceContext* AsContext(HDC dc);

// The font every context starts with (DejaVu Sans, 16 pixels em), and the 1 x 1 bitmap of
// fresh memory contexts; both are stock objects.
FontRecord* DefaultFont();
BitmapRecord* DefaultBitmap();

// Fills the face and metrics of a font from its LOGFONTW; false when no face can be loaded.
bool ResolveFont(FontRecord& font);

// The unscaled outline of a glyph (font units, y up); false when the glyph cannot be loaded.
// Valid until the next glyph of the face is loaded: hold FaceMutex meanwhile.
bool LoadGlyphUnits(const FontRecord& font, UINT glyphIndex, FT_Outline*& outline);
// A point of such an outline in pixels at the font's em size, slanted when the font's
// oblique is synthesised.
inline void UnitsToPixels(const FontRecord& font, const FT_Vector& units, double& x, double& y)
{
    const double slant = font.obliqueSynthesis ? 0.2 : 0.0;
    x = (double(units.x) + slant * double(units.y)) * font.scale;
    y = double(units.y) * font.scale;
}
// The glyph of a code point; glyph 0 when the face lacks it.
UINT GlyphIndexOf(const FontRecord& font, UINT codePoint);
// The advance of a glyph in whole pixels at the font's em size.
int GlyphAdvance(const FontRecord& font, UINT glyphIndex);
// The FreeType library the faces belong to (null when it could not start).
FT_Library FontLibrary();
// The lock around every use of a face.
std::mutex& FaceMutex();

} // namespace gdi
