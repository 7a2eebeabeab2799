#pragma once

// Images on the window system: a four-byte image (CWinBmp, rows bottom-up as device-
// independent bitmaps keep them) turned into wx bitmaps, icons and cursors and drawn into
// device contexts. The rows are flipped where they cross into wx, whose images are top-down.
//
// Raster operation codes of DrawTopDown are the Windows ternary codes: SRCCOPY copies;
// SRCINVERT, SRCAND and SRCPAINT combine the image's colour with what the context holds
// (exclusive or, and, or).

#include "imageutils/CWinBmp.h"
#include "platform/win32/Gdi.h"

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/icon.h>
#include <wx/image.h>

namespace orlend::bmputils
{

using RECT = gdi::RECT;
using COLORREF = gdi::COLORREF;

inline constexpr DWORD kRopSrcCopy = 0x00CC0020;
inline constexpr DWORD kRopSrcPaint = 0x00EE0086;
inline constexpr DWORD kRopSrcAnd = 0x008800C6;
inline constexpr DWORD kRopSrcInvert = 0x00660046;

inline int RectWidth(const RECT& rect)
{
    return rect.right - rect.left;
}
inline int RectHeight(const RECT& rect)
{
    return rect.bottom - rect.top;
}

// A 32-bit bitmap with the image's colours and alpha; not ok for an invalid image.
wxBitmap CreateHBitmap(const CWinBmp& image);

// Draws a four-byte image with bottom-up rows opaque (alpha is not applied) at the
// rectangle's top-left corner: stretched nearest-neighbour to the rectangle when stretch is
// set, else at the image's own size. False for an invalid image.
bool DrawToDC(const imageutils::ImageRep& image, wxDC& dc, const RECT& rect, bool stretch);

// Draws a copy of the image into the rectangle (with keepAspect centred at the image's
// aspect), resampled to the target size, with the image's adjustments in this order: the
// hue-lightness-saturation shift, else a pending recolouring (shown in this one draw), then
// the fade. False for an invalid image.
bool DrawFitted(CWinBmp& image, wxDC& dc, const RECT& rect, bool keepAspect);

// Draws the image's rows top-down (row 0 at the top) stretched to the rectangle with a
// raster operation; a pending recolouring is applied to the image itself first. False for
// an invalid image, an unknown operation code, or a context whose pixels cannot be read for
// a combining operation.
bool DrawTopDown(CWinBmp& image, wxDC& dc, const RECT& rect, DWORD rasterOperation);

// An icon of a four-byte image with top-down rows: each pixel blended over the background
// colour (COLORREF), transparent where alpha is 0. As a cursor, fully transparent pixels are
// black in the colour plane; as an icon they take the background. The mask of the result
// marks the transparent pixels. Not ok for an invalid image.
wxIcon MakeIconFromImage(const imageutils::ImageRep& image, bool cursor, COLORREF background);

// The cursor image of a four-byte image with bottom-up rows: top-down, with its alpha, and
// the hotspot (given in 32nds of the width and height) in its cursor options. Not ok for an
// invalid image.
wxImage MakeCursorImage(const imageutils::ImageRep& image, int hotSpotX, int hotSpotY);
wxCursor MakeCursorFromImage(const imageutils::ImageRep& image, int hotSpotX, int hotSpotY);

wxCursor LoadCursorFromImageFile(const utils::orlend_ustring& path, int hotSpotX, int hotSpotY);
wxCursor LoadCursorFromResource(int id, const utils::orlend_ustring& type, int hotSpotX,
                                int hotSpotY);

// Loads the image from the program's resource store entry (type, id); the image is emptied
// first and stays empty when there is no such entry or it cannot be decoded. Answers whether
// the image is valid.
[[nodiscard]] bool LoadFromResource(imageutils::ImageRep& image, int id,
                                    const utils::orlend_ustring& type);

// Icons over a colour (COLORREF); unless keepTransparency is set the image is first blended
// into the opaque colour, so no pixel stays transparent.
wxIcon MakeIconOverColor(imageutils::ImageRep& image, COLORREF color, bool keepTransparency);
// Over the button-face colour.
wxIcon MakeIconFromImageFile(const utils::orlend_ustring& path, bool keepTransparency);
wxIcon MakeIconFromResource(int id, const utils::orlend_ustring& type, bool keepTransparency);
wxIcon MakeSizedIconFromResource(int id, const utils::orlend_ustring& type, int width, int height,
                                 bool keepTransparency);
// Transparent pixels stay transparent; the background's alpha byte is taken as 255.
wxIcon MakeIconFromResourceOverColor(int id, const utils::orlend_ustring& type,
                                     COLORREF background);

} // namespace orlend::bmputils
