// Fonts of the GDI layer: a LOGFONTW's face name becomes a font file through the layer's
// own fontconfig set-up (the system's fonts plus the Wine fonts), loaded by FreeType; the
// metrics are the Windows ones computed from the font's tables.

#include "platform/win32/Gdi.h"
#include "platform/win32/WideText.h"
#include "platform/win32/detail/GdiRecords.h"

#include <fontconfig/fontconfig.h>
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <strings.h>
#include <utility>

namespace gdi
{
namespace
{

constexpr char kWineFontFolder[] = "/usr/share/wine/fonts";
constexpr char kFallbackFamily[] = "DejaVu Sans";

// The process-wide FreeType library, fontconfig set-up and face cache. Faces are keyed by file
// path and face index, so font records that resolve to the same file share one FT_Face and none of
// them owns it.
struct FontSystem
{
    FT_Library library = nullptr;
    FcConfig* config = nullptr;
    std::map<std::pair<std::string, int>, FT_Face> faces;
};

// The static initialiser runs once, even when several threads arrive together. The object is not
// deleted, so cached faces stay valid until the process ends.
FontSystem& fontSystem()
{
    static FontSystem* system = []
    {
        auto* made = new FontSystem();
        if (FT_Init_FreeType(&made->library) != 0)
        {
            // LoadFace tests for this null, so a failed FreeType start makes font loading fail
            // instead of crashing.
            made->library = nullptr;
        }
        made->config = FcInitLoadConfigAndFonts();
        if (made->config != nullptr)
        {
            // The folder is added to this configuration alone; the process's current fontconfig
            // set-up is left unchanged.
            FcConfigAppFontAddDir(made->config, reinterpret_cast<const FcChar8*>(kWineFontFolder));
        }
        return made;
    }();
    return *system;
}

// The family a Windows face name stands for.
std::string MappedFamily(const std::string& faceName)
{
    if (strcasecmp(faceName.c_str(), "Arial") == 0)
    {
        return "Liberation Sans";
    }
    if (strcasecmp(faceName.c_str(), "Tahoma") == 0 ||
        strcasecmp(faceName.c_str(), "MS Shell Dlg") == 0 ||
        strcasecmp(faceName.c_str(), "MS Shell Dlg 2") == 0)
    {
        return "Tahoma";
    }
    return faceName;
}

// Whether one of the pattern's family names is the family (ignoring case).
bool HasFamily(FcPattern* pattern, const std::string& family)
{
    FcChar8* name = nullptr;
    // A pattern can hold several family names, for instance localised ones; the loop ends when
    // fontconfig has no entry at index i. The strings belong to the pattern.
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    {
        if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0)
        {
            return true;
        }
    }
    return false;
}

// The file and face index of the best match of a family at the weight and slant; with
// exact, only a font of that family.
bool MatchFile(const std::string& family, bool bold, bool italic, bool exact, std::string& file,
               int& index, bool& isItalic)
{
    FontSystem& system = fontSystem();
    if (system.config == nullptr)
    {
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Asks for outline fonts, since LoadFace rejects a face that cannot be scaled.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Fontconfig needs both substitutions before a match: first the configuration's rules, then
    // defaults for whatever is still unset.
    FcConfigSubstitute(system.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(system.config, pattern, &result);
    FcPatternDestroy(pattern);
    bool found = false;
    if (match != nullptr)
    {
        FcChar8* path = nullptr;
        int slant = FC_SLANT_ROMAN;
        if ((!exact || HasFamily(match, family)) &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        {
            // The path belongs to the match pattern, so it is copied before the pattern is
            // destroyed below.
            file = reinterpret_cast<const char*>(path);
            index = 0;
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            // Oblique counts as italic too; only a roman slant leaves the flag false.
            isItalic = slant != FC_SLANT_ROMAN;
            found = true;
        }
        FcPatternDestroy(match);
    }
    return found;
}

// Returns a cached or newly opened face, or null. It reads and changes the shared cache without
// locking, so the caller must hold FaceMutex, as ResolveFont does. Failures are not cached, and a
// later request tries the file again.
FT_Face LoadFace(const std::string& file, int index)
{
    FontSystem& system = fontSystem();
    auto key = std::make_pair(file, index);
    auto found = system.faces.find(key);
    if (found != system.faces.end())
    {
        return found->second;
    }
    FT_Face face = nullptr;
    if (system.library == nullptr || FT_New_Face(system.library, file.c_str(), index, &face) != 0 ||
        !FT_IS_SCALABLE(face))
    {
        // A face that opened but is not scalable must still be released.
        if (face != nullptr)
        {
            FT_Done_Face(face);
        }
        return nullptr;
    }
    system.faces.emplace(key, face);
    return face;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
LONG Round(double value)
{
    return static_cast<LONG>(std::lround(value));
}

// Fills the scale and both metrics records from font.face and font.logFont, which must be set
// first. All table values are in font units and become pixels through font.scale, so the em size
// has to be settled before any metric.
void ComputeMetrics(FontRecord& font)
{
    FT_Face face = font.face;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const double unitsPerEm = face->units_per_EM;
    double winAscent = face->ascender;
    // FreeType gives the descender as a negative number. The Windows descent is positive and needs
    // the sign turned; the typographic descent below keeps it.
    double winDescent = -face->descender;
    double typoAscent = face->ascender;
    double typoDescent = face->descender;
    double typoGap = face->height - (face->ascender - face->descender);
    double averageWidth = face->max_advance_width / 2.0;
    // FreeType marks a missing OS/2 table with version 0xFFFF; the values taken from the face
    // above then stand.
    if (os2 != nullptr && os2->version != 0xFFFFu)
    {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
        typoAscent = os2->sTypoAscender;
        typoDescent = os2->sTypoDescender;
        typoGap = os2->sTypoLineGap;
        averageWidth = os2->xAvgCharWidth;
    }
    const LONG height = font.logFont.lfHeight;
    if (height < 0)
    {
        font.emPixels = -double(height);
    }
    else
    {
        // A positive height is the cell height; 0 asks for the default size.
        const double cell = height == 0 ? 16.0 * (winAscent + winDescent) / unitsPerEm : height;
        // With 1000 units per em and winAscent + winDescent of 1250, a height of 20 gives 20 *
        // 1000 / 1250 = 16 em pixels. A height of 0 makes the cell 16 * 1250 / 1000 = 20, which
        // again comes to 16.
        font.emPixels = cell * unitsPerEm / (winAscent + winDescent);
    }
    font.scale = font.emPixels / unitsPerEm;
    const double scale = font.scale;

    TEXTMETRICW& tm = font.metrics;
    tm = TEXTMETRICW{};
    tm.tmAscent = Round(winAscent * scale);
    tm.tmDescent = Round(winDescent * scale);
    // The sum of the two rounded parts, so ascent and descent fill the cell exactly. It can differ
    // from the requested height: 15.5 and 4.5 round to 16 and 5, giving 21 for a cell of 20.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - Round(font.emPixels));
    if (hhea != nullptr)
    {
        const double hheaHeight = hhea->Ascender - hhea->Descender;
        // The line gap counts only as far as the Windows cell has not already used it. With a gap
        // of 67 units and a cell 100 units taller than the hhea height, the result is negative and
        // becomes 0.
        tm.tmExternalLeading = std::max<LONG>(
            0, Round((hhea->Line_Gap - ((winAscent + winDescent) - hheaHeight)) * scale));
    }
    tm.tmAveCharWidth = Round(averageWidth * scale);
    tm.tmMaxCharWidth = Round(face->max_advance_width * scale);
    tm.tmWeight = font.logFont.lfWeight == 0 ? FW_NORMAL : font.logFont.lfWeight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = font.logFont.lfItalic ? 1 : 0;
    tm.tmCharSet = font.logFont.lfCharSet;

    OUTLINETEXTMETRICW& otm = font.outlineMetrics;
    otm = OUTLINETEXTMETRICW{};
    otm.otmSize = sizeof(OUTLINETEXTMETRICW);
    // This is a copy, so every field of tm must be final by now.
    otm.otmTextMetrics = tm;
    otm.otmEMSquare = face->units_per_EM;
    otm.otmAscent = Round(typoAscent * scale);
    otm.otmDescent = Round(typoDescent * scale);
    otm.otmLineGap = static_cast<UINT>(std::max<LONG>(0, Round(typoGap * scale)));
    otm.otmMacAscent = Round(face->ascender * scale);
    otm.otmMacDescent = Round(face->descender * scale);
    otm.otmMacLineGap = static_cast<UINT>(
        std::max<LONG>(0, Round((face->height - (face->ascender - face->descender)) * scale)));
    // Font coordinates grow upwards, so top takes yMax and bottom yMin.
    otm.otmrcFontBox = RECT{Round(face->bbox.xMin * scale), Round(face->bbox.yMax * scale),
                            Round(face->bbox.xMax * scale), Round(face->bbox.yMin * scale)};
    // Capital and x heights exist in the OS/2 table only from version 2; for older tables both
    // fields stay 0 from the reset above.
    if (os2 != nullptr && os2->version >= 2 && os2->version != 0xFFFFu)
    {
        otm.otmsCapEmHeight = static_cast<UINT>(Round(os2->sCapHeight * scale));
        otm.otmsXHeight = static_cast<UINT>(Round(os2->sxHeight * scale));
    }
}

} // namespace

FT_Library FontLibrary()
{
    return fontSystem().library;
}

// Guards the face cache and the shared faces. FreeType keeps one glyph slot per face, so two
// threads must not work on the same face at once.
std::mutex& FaceMutex()
{
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

// Turns the record's logFont into a face, scale and metrics; false means that neither the wanted
// family nor the fallback gave a usable file. It takes FaceMutex itself, and that mutex is not
// recursive, so a caller must not already hold it.
bool ResolveFont(FontRecord& font)
{
    std::lock_guard<std::mutex> lock(FaceMutex());
    const LOGFONTW& lf = font.logFont;
    size_t length = 0;
    // The bound also ends the scan for a name that fills all 32 units without a zero.
    while (length < LF_FACESIZE && lf.lfFaceName[length] != 0)
    {
        ++length;
    }
    const std::string faceName = tarvio::win32::WideToUtf8(lf.lfFaceName, length);
    // Weights collapse to two: 599 asks for regular, 600 for bold.
    const bool bold = lf.lfWeight >= 600;
    const bool italic = lf.lfItalic != 0;
    std::string file;
    int index = 0;
    bool fileItalic = false;
    const std::string family = MappedFamily(faceName);
    if (family.empty() || !MatchFile(family, bold, italic, true, file, index, fileItalic))
    {
        if (!MatchFile(kFallbackFamily, bold, italic, false, file, index, fileItalic))
        {
            return false;
        }
    }
    font.face = LoadFace(file, index);
    if (font.face == nullptr)
    {
        return false;
    }
    // Set only when italic was asked for and the matched file is upright, so a true italic face is
    // not slanted a second time.
    font.obliqueSynthesis = italic && !fileItalic;
    ComputeMetrics(font);
    return true;
}

// Gives 0, the missing-glyph index, when the face has no glyph for the code point.
UINT GlyphIndexOf(const FontRecord& font, UINT codePoint)
{
    return FT_Get_Char_Index(font.face, codePoint);
}

// Gives the glyph's outline in font units, unscaled and unhinted. The pointer leads into the
// face's own glyph slot: the next glyph loaded on that face overwrites it, even through another
// font record that shares the face. The caller should hold FaceMutex until it has finished with
// the outline.
bool LoadGlyphUnits(const FontRecord& font, UINT glyphIndex, FT_Outline*& outline)
{
    if (FT_Load_Glyph(font.face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
        font.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    {
        return false;
    }
    outline = &font.face->glyph->outline;
    return true;
}

int GlyphAdvance(const FontRecord& font, UINT glyphIndex)
{
    FT_Fixed advance = 0;
    if (FT_Get_Advance(font.face, glyphIndex, FT_LOAD_NO_SCALE, &advance) != 0)
    {
        return 0;
    }
    // Each advance is rounded to whole pixels on its own: 1139 units at 16 pixels per 2048-unit em
    // are 8.9, so 9.
    return static_cast<int>(std::lround(double(advance) * font.scale));
}

// The stock font that NewContext selects into each new context. The stock flag makes DeleteObject
// refuse it.
FontRecord* DefaultFont()
{
    static FontRecord* font = []
    {
        auto* made = new FontRecord();
        made->stock = true;
        made->logFont.lfHeight = -16;
        made->logFont.lfWeight = FW_NORMAL;
        const char16_t name[] = u"DejaVu Sans";
        // The array's end includes the terminating zero, so 12 units are copied.
        std::copy(std::begin(name), std::end(name), made->logFont.lfFaceName);
        ResolveFont(*made);
        std::lock_guard<std::recursive_mutex> lock(handles().mutex);
        handles().objects.insert(made);
        return made;
    }();
    return font;
}

HFONT CreateFontIndirectW(const LOGFONTW* logFont)
{
    if (logFont == nullptr)
    {
        return nullptr;
    }
    auto* font = new FontRecord();
    font->logFont = *logFont;
    // A face name fills at most 31 units and always ends in a zero.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    // The record enters the handle table only after it resolves, so a failed font can be deleted
    // here without any handle to it existing.
    if (!ResolveFont(*font))
    {
        delete font;
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(handles().mutex);
    handles().objects.insert(font);
    return font;
}

} // namespace gdi
