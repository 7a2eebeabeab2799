#pragma once

// The GDI calls the program draws and measures text with, on FreeType and fontconfig.
//
// Device contexts are the screen's (GetDC with no window; nothing drawn on it is kept) and
// memory contexts with a 32-bit bitmap selected (blue, green, red, unused; rows top-down).
// Fonts come from a LOGFONTW: "Arial" is Liberation Sans (Arial's metrics), "Tahoma" and
// "MS Shell Dlg" the Tahoma of the Wine fonts, a face the system knows is itself, anything
// else DejaVu Sans. A negative lfHeight is the em height in pixels, a positive one the cell
// height (winAscent + winDescent). Glyphs are unhinted; text is taken by code point
// (surrogate pairs joined). Text draws antialiased in the text colour; the world transform
// of an advanced-mode context scales positions and glyphs.
//
// Handles are checked: a call with a handle that is not a live object of the right kind
// fails as the Windows call would (0, null or GDI_ERROR).
//
// Everything is in the namespace gdi: the WGL layer has device contexts of its own for GL
// windows and pbuffers (with their own GetDC and SetTextColor), and the two never meet.

#include "platform/win32/Win32Export.h"
#include "platform/win32/WinTypes.h"

#ifndef RGB
#define RGB(r, g, b) ((DWORD)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#endif

#define LF_FACESIZE 32
#define GDI_ERROR 0xFFFFFFFFu

// Weights, character sets, qualities.
#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4

// GetDeviceCaps indices.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// Mapping and graphics modes.
#define MM_TEXT 1
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2

// ExtTextOutW options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// DrawTextW format flags.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_SINGLELINE 0x00000020
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800

// GetGlyphOutlineW formats and the native outline's record types.
#define GGO_METRICS 0
#define GGO_NATIVE 2
#define GGO_GLYPH_INDEX 0x0080
#define GGO_UNHINTED 0x0100
#define TT_POLYGON_TYPE 24
#define TT_PRIM_LINE 1
#define TT_PRIM_QSPLINE 2

// DIB colour usage.
#define DIB_RGB_COLORS 0
#define BI_RGB 0

namespace gdi
{

struct GdiObject;
struct GdiDeviceContext;
typedef GdiObject* HGDIOBJ;
typedef GdiObject* HFONT;
typedef GdiObject* HBITMAP;
typedef GdiDeviceContext* HDC;
typedef void* HWND;
typedef DWORD COLORREF;

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct POINT
{
    LONG x;
    LONG y;
};

struct SIZE
{
    LONG cx;
    LONG cy;
};

struct LOGFONTW
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};

struct BITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// The leading part of a device-independent bitmap's description (40 bytes); GetDIBits
// reads and fills it at the start of the info block it is given.
struct DIBHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct XFORM
{
    FLOAT eM11;
    FLOAT eM12;
    FLOAT eM21;
    FLOAT eM22;
    FLOAT eDx;
    FLOAT eDy;
};

struct TEXTMETRICW
{
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

// The outline metrics this layer reports (a subset of the Windows record, same meanings).
struct OUTLINETEXTMETRICW
{
    UINT otmSize;
    TEXTMETRICW otmTextMetrics;
    UINT otmEMSquare;
    INT otmAscent;
    INT otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;
    INT otmMacAscent;
    INT otmMacDescent;
    UINT otmMacLineGap;
};

struct FIXED
{
    WORD fract;
    SHORT value;
};

struct POINTFX
{
    FIXED x;
    FIXED y;
};

struct MAT2
{
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};

struct GLYPHMETRICS
{
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    SHORT gmCellIncX;
    SHORT gmCellIncY;
};

// Records of a native glyph outline: a polygon header, then curve records up to cb bytes.
struct TTPOLYGONHEADER
{
    DWORD cb;
    DWORD dwType;
    POINTFX pfxStart;
};

struct TTPOLYCURVE
{
    WORD wType;
    WORD cpfx;
    POINTFX apfx[1];
};

// Device contexts. GetDC(nullptr) is the screen's; no other window has one here.
TARVIO_WIN32_API HDC GetDC(HWND window);
TARVIO_WIN32_API int ReleaseDC(HWND window, HDC dc);
TARVIO_WIN32_API HDC CreateCompatibleDC(HDC dc);
TARVIO_WIN32_API BOOL DeleteDC(HDC dc);
TARVIO_WIN32_API int GetDeviceCaps(HDC dc, int index);
TARVIO_WIN32_API int GetMapMode(HDC dc);
TARVIO_WIN32_API int SetGraphicsMode(HDC dc, int mode);
TARVIO_WIN32_API int GetGraphicsMode(HDC dc);
// Only in GM_ADVANCED.
TARVIO_WIN32_API BOOL SetWorldTransform(HDC dc, const XFORM* transform);
TARVIO_WIN32_API BOOL GetWorldTransform(HDC dc, XFORM* transform);
TARVIO_WIN32_API COLORREF SetBkColor(HDC dc, COLORREF color);
TARVIO_WIN32_API COLORREF SetTextColor(HDC dc, COLORREF color);
TARVIO_WIN32_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// Objects.
TARVIO_WIN32_API HFONT CreateFontIndirectW(const LOGFONTW* font);
// A 32-bit bitmap, cleared to black; null for a side below 1 or too large a block.
TARVIO_WIN32_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Fails for stock objects and objects selected into a context.
TARVIO_WIN32_API BOOL DeleteObject(HGDIOBJ object);
// The object's BITMAP or LOGFONTW record; the bytes written, 0 on failure.
TARVIO_WIN32_API int GetObjectW(HGDIOBJ object, int size, LPVOID record);
// The bitmap's rows top-down, bmWidthBytes each; the bytes copied.
TARVIO_WIN32_API LONG GetBitmapBits(HBITMAP bitmap, LONG count, LPVOID bits);
// Rows of a bitmap as a device-independent bitmap of the info's bit count (24 or 32),
// bottom-up for a positive height, rows padded to 4 bytes. With null bits only the header is
// filled. The rows copied, 0 on failure.
TARVIO_WIN32_API int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                               LPVOID info, UINT usage);

// Text.
TARVIO_WIN32_API BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// sizeof(OUTLINETEXTMETRICW) for null metrics; 0 when the font has no outlines.
TARVIO_WIN32_API UINT GetOutlineTextMetricsW(HDC dc, UINT size, OUTLINETEXTMETRICW* metrics);
TARVIO_WIN32_API BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
TARVIO_WIN32_API BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect,
                                  LPCWSTR text, UINT count, const INT* dx);
// Lines break at CR LF, CR or LF; each is one cell height (winAscent + winDescent) below the
// last. A count of -1 means a zero-terminated text. The height of the text, 0 on failure.
TARVIO_WIN32_API int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
// The glyph's metrics and, for GGO_NATIVE, its unhinted outline in 16.16 pixels (y up from
// the baseline). The bytes needed when the buffer is null or its size 0; GDI_ERROR on failure.
TARVIO_WIN32_API DWORD GetGlyphOutlineW(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics,
                                        DWORD size, LPVOID buffer, const MAT2* matrix);

// number x numerator / denominator in 64 bits, rounded half away from zero; -1 for a
// denominator of 0 or a result beyond 32 bits.
TARVIO_WIN32_API int MulDiv(int number, int numerator, int denominator);

} // namespace gdi
