/*
 * Turns pixel images held in memory as blue, green, red and optional alpha bytes into wx images,
 * bitmaps, icons and cursors, and draws them into device contexts. Drawing, bitmaps and cursors go
 * through ToWxImage, whose bottomUp flag decides which memory row ends on top; icons are built
 * pixel by pixel in MakeIconFromImage as a colour plane with a mask. The loaders fill a CWinBmp
 * from a file or the resource store and pass it to these builders, so the row order must be
 * settled before that step. Failure comes back as false or as a wx object that is not ok.
 */
#include "viewer/WinBmpWx.h"

#include "foundation/FileUtils.h"
#include "foundation/NumberTolerance.h"
#include "imageutils/PixelBufferColor.h"
#include "platform/win32/DisplayHook.h"
#include "viewer/ResourceStore.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <wx/dcmemory.h>
#include <wx/rawbmp.h>

namespace orlend::bmputils
{

using imageutils::ImageRep;

namespace
{

// Guards the builders that rely on an alpha byte: MakeIconFromImage steps four bytes a pixel and
// reads source[3], which would run past the rows of a three-byte image.
bool IsFourByte(const ImageRep& image)
{
    return image.IsValid() && image.GetBytesPerPixel() == 4;
}

// The image as a wx image, the memory row order given: bottomUp takes memory row 0 as the
// picture's bottom. With alpha the image keeps the pixels' alpha, else it is opaque.
wxImage ToWxImage(const ImageRep& image, bool bottomUp, bool withAlpha)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int bytesPerPixel = image.GetBytesPerPixel();
    // The false skips clearing the new image, as the loop below writes every pixel.
    wxImage result(width, height, false);
    if (withAlpha)
        result.InitAlpha();
    unsigned char* rgb = result.GetData();
    unsigned char* alpha = withAlpha ? result.GetAlpha() : nullptr;
    const uint8_t* pixels = image.GetPixels();
    for (int y = 0; y < height; ++y)
    {
        // With a height of 4 and bottomUp set, picture row 0 is read from memory row 3.
        const int row = bottomUp ? height - 1 - y : y;
        // Rows are found by the stride, since they may be padded beyond width times bytes per
        // pixel. The cast makes the product size_t, so large images don't overflow an int.
        const uint8_t* source = pixels + static_cast<size_t>(row) * image.GetRowStride();
        for (int x = 0; x < width; ++x, source += bytesPerPixel)
        {
            // wx keeps its pixels packed without row padding: in an image 10 wide, pixel (2, 1)
            // has index 12 and its colour starts at byte 36.
            const size_t at = static_cast<size_t>(y) * width + x;
            // Memory holds blue first, wx wants red first.
            rgb[at * 3 + 0] = source[2];
            rgb[at * 3 + 1] = source[1];
            rgb[at * 3 + 2] = source[0];
            if (alpha != nullptr)
                alpha[at] = bytesPerPixel == 4 ? source[3] : 255;
        }
    }
    return result;
}

// Nearest-neighbour stretch (the colour-on-colour stretch mode); the same size is a copy.
wxImage Stretch(const wxImage& image, int width, int height)
{
    if (width == image.GetWidth() && height == image.GetHeight())
        return image;
    return image.Scale(width, height, wxIMAGE_QUALITY_NEAREST);
}

// What the context holds in the rectangle, or a not-ok image when it cannot be read. Only
// memory contexts keep pixels that can be read back; they are copied out through a second
// memory context, which leaves the selected bitmap untouched.
wxImage ReadContext(wxDC& dc, const wxRect& area)
{
    // Any other kind of context gives the not-ok image, which makes DrawTopDown fail for the
    // combining operations.
    auto* memory = dynamic_cast<wxMemoryDC*>(&dc);
    if (memory == nullptr || !memory->GetSelectedBitmap().IsOk())
        return wxImage();
    const wxSize size = memory->GetSize();
    // A rectangle that reaches past the edge is refused whole, not clipped: in a context 100 wide,
    // 20 pixels from x = 90 can't be read. Callers can thus count on getting the full area.
    if (!wxRect(0, 0, size.GetWidth(), size.GetHeight()).Contains(area))
        return wxImage();
    wxBitmap copy(area.GetWidth(), area.GetHeight(), 24);
    {
        wxMemoryDC reader(copy);
        if (!reader.Blit(0, 0, area.GetWidth(), area.GetHeight(), memory, area.GetX(), area.GetY()))
            return wxImage();
        // The bitmap must be released from the context before it is converted, as wx doesn't allow
        // other use of a bitmap while it is selected.
        reader.SelectObject(wxNullBitmap);
    }
    return copy.ConvertToImage();
}

wxIcon IconOverButtonFace(CWinBmp& image, bool keepTransparency)
{
    return MakeIconOverColor(image, GetDisplayHook().GetSystemColor(COLOR_BTNFACE),
                             keepTransparency);
}

// The resource's image with top-down rows.
bool LoadResourceTopDown(CWinBmp& image, int id, const utils::orlend_ustring& type)
{
    // The flip runs only after a successful load, and its own failure counts as a failed load.
    return LoadFromResource(image, id, type) && image.FlipVertical();
}

} // namespace

wxBitmap CreateHBitmap(const CWinBmp& image)
{
    if (!IsFourByte(image))
        return wxBitmap();
    // wx images are top-down, so the bottom-up rows are turned here; the depth of 32 keeps the
    // alpha channel in the bitmap.
    return wxBitmap(ToWxImage(image, true, true), 32);
}

bool DrawToDC(const ImageRep& image, wxDC& dc, const RECT& rect, bool stretch)
{
    if (!image.IsValid())
        return false;
    try
    {
        // Without stretch only the rectangle's left and top count; its right and bottom are
        // ignored.
        const int width = stretch ? RectWidth(rect) : image.GetWidth();
        const int height = stretch ? RectHeight(rect) : image.GetHeight();
        if (width <= 0 || height <= 0)
            return true; // nothing to draw, as a zero-sized stretch draws nothing
        const wxImage shown = Stretch(ToWxImage(image, true, false), width, height);
        dc.DrawBitmap(wxBitmap(shown), rect.left, rect.top, false);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Resampling and colour changes are made on a copy, so the image's own pixels stay as they are.
// The adjustment settings are read from the image itself, and its pending recolouring is the one
// thing this call changes there.
bool DrawFitted(CWinBmp& image, wxDC& dc, const RECT& rect, bool keepAspect)
{
    if (!image.IsValid())
        return false;
    RECT target = rect;
    if (keepAspect)
    {
        const double width = image.GetWidth();
        const double height = image.GetHeight();
        if (width < height)
        {
            // Upright images take the rectangle's full height: 50 by 100 in a rectangle of 80 by
            // 80 gives a width of 40, set in by (80 - 40) / 2 = 20 on the left.
            const int targetWidth = static_cast<int>(std::trunc(width / height * RectHeight(rect)));
            target.left = rect.left + (RectWidth(rect) - targetWidth) / 2;
            target.right = target.left + targetWidth;
        }
        else
        {
            // Square and wide images take the full width: 100 by 50 in 80 by 80 gives a height of
            // 40, starting 20 below the top.
            const int targetHeight = static_cast<int>(std::trunc(height / width * RectWidth(rect)));
            target.top = rect.top + (RectHeight(rect) - targetHeight) / 2;
            target.bottom = target.top + targetHeight;
        }
    }
    CWinBmp copy;
    if (!copy.CopyFrom(image))
        return false;
    // A copy that already has the target size isn't resampled. The size tests come before Resize,
    // so it is never asked for an empty or negative size.
    if ((RectWidth(target) != copy.GetWidth() || RectHeight(target) != copy.GetHeight()) &&
        (RectWidth(target) <= 0 || RectHeight(target) <= 0 ||
         !copy.Resize(RectWidth(target), RectHeight(target))))
        return false;
    // The shift and the recolouring exclude each other: while any shift is set, a pending
    // recolouring isn't applied and stays pending.
    const bool shifted = !utils::IsNearlyEqual(image.GetHueShift(), 0.0) ||
                         !utils::IsNearlyEqual(image.GetLightnessShift(), 0.0) ||
                         !utils::IsNearlyEqual(image.GetSaturationShift(), 0.0);
    if (shifted)
    {
        (void)imageutils::AdjustPixelBufferHLS(copy.GetPixels(), copy.GetWidth(), copy.GetHeight(),
                                               image.GetBitsPerPixel(), 0, image.GetHueShift(),
                                               image.GetLightnessShift(),
                                               image.GetSaturationShift(), image.IsRelativeHue());
    }
    else if (image.IsRecolorPending())
    {
        (void)imageutils::RecolorPixelBuffer(copy.GetPixels(), copy.GetWidth(), copy.GetHeight(),
                                             copy.GetBitsPerPixel(), 0, image.GetRecolorKey(),
                                             image.GetRecolorMatch(), image.GetRecolorOther());
        // Cleared on the image although just the copy was recoloured, so the next draw shows the
        // original colours again.
        image.ClearRecolorPending();
    }
    if (image.GetFadeAmount() != 0)
    {
        (void)copy.ConvertToRGBA();
        ImageRep::FadeDiagonal(copy, image.GetFadeAmount());
    }
    // No stretch is needed, as the copy already has the target's size.
    return DrawToDC(copy, dc, target, false);
}

bool DrawTopDown(CWinBmp& image, wxDC& dc, const RECT& rect, DWORD rasterOperation)
{
    if (!image.IsValid())
        return false;
    // Checked before the recolouring below, so a call with an unknown code leaves the image and
    // its pending state untouched.
    if (rasterOperation != kRopSrcCopy && rasterOperation != kRopSrcInvert &&
        rasterOperation != kRopSrcAnd && rasterOperation != kRopSrcPaint)
        return false;
    if (image.IsRecolorPending())
    {
        (void)imageutils::RecolorPixelBuffer(image.GetPixels(), image.GetWidth(), image.GetHeight(),
                                             image.GetBitsPerPixel(), 0, image.GetRecolorKey(),
                                             image.GetRecolorMatch(), image.GetRecolorOther());
        // The new colours are now in the image's own pixels, so the request must go, or the next
        // draw would recolour them a second time.
        image.ClearRecolorPending();
    }
    const int width = RectWidth(rect);
    const int height = RectHeight(rect);
    // An empty rectangle counts as failure here, while DrawToDC answers true for it.
    if (width <= 0 || height <= 0)
        return false; // no scan line drawn
    try
    {
        // Copies of a wxImage share their pixels. The source here is a temporary, so the loop
        // below can write into this one without changing another image.
        wxImage shown = Stretch(ToWxImage(image, false, false), width, height);
        if (rasterOperation != kRopSrcCopy)
        {
            // Read at the stretched size, so that both buffers hold width times height packed
            // pixels and can be walked with one index.
            const wxImage held = ReadContext(dc, wxRect(rect.left, rect.top, width, height));
            if (!held.IsOk())
                return false;
            unsigned char* out = shown.GetData();
            const unsigned char* in = held.GetData();
            const size_t bytes = static_cast<size_t>(width) * height * 3;
            for (size_t i = 0; i < bytes; ++i)
            {
                // The channels are combined byte by byte. With 0xF0 in the context and 0x3C in the
                // image, exclusive or gives 0xCC, and gives 0x30, or gives 0xFC.
                if (rasterOperation == kRopSrcInvert)
                    out[i] = static_cast<unsigned char>(in[i] ^ out[i]);
                else if (rasterOperation == kRopSrcAnd)
                    out[i] = static_cast<unsigned char>(in[i] & out[i]);
                else
                    out[i] = static_cast<unsigned char>(in[i] | out[i]);
            }
        }
        // The combining is already done in the pixels, so a plain opaque draw puts the result in
        // place.
        dc.DrawBitmap(wxBitmap(shown), rect.left, rect.top, false);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

wxIcon MakeIconFromImage(const ImageRep& image, bool cursor, COLORREF background)
{
    if (!IsFourByte(image))
        return wxIcon();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    wxImage colour(width, height, false);
    wxImage mask(width, height, true); // black: transparent
    bool anyTransparent = false;
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* source = image.GetPixels() + static_cast<size_t>(y) * image.GetRowStride();
        for (int x = 0; x < width; ++x, source += 4)
        {
            const uint8_t alpha = source[3];
            // The mask starts black, so skipping the rest leaves this pixel transparent.
            if (cursor && alpha == 0)
            {
                colour.SetRGB(x, y, 0, 0, 0);
                anyTransparent = true;
                continue;
            }
            // Partial alpha is settled here, because the mask can only show or hide: a pixel with
            // alpha 128 becomes a mix with the background and is then fully shown. The result
            // carries red in its low byte, as a COLORREF does.
            const uint32_t blended = imageutils::BlendPixelOverColorref(
                source[2], source[1], source[0], alpha, background);
            colour.SetRGB(x, y, blended & 0xFF, (blended >> 8) & 0xFF, (blended >> 16) & 0xFF);
            if (alpha != 0)
                mask.SetRGB(x, y, 255, 255, 255);
            else
                anyTransparent = true;
        }
    }
    wxBitmap planes(colour);
    // The mask is attached only when some pixel needs it; the bitmap takes ownership of it. Black
    // in the mask bitmap marks what is transparent.
    if (anyTransparent)
        planes.SetMask(new wxMask(wxBitmap(mask), *wxBLACK));
    wxIcon icon;
    icon.CopyFromBitmap(planes);
    return icon;
}

wxImage MakeCursorImage(const ImageRep& image, int hotSpotX, int hotSpotY)
{
    if (!IsFourByte(image))
        return wxImage();
    // The factor 0.03125 is 1/32: a hotspot of 16 in an image 48 wide lands on pixel 24. Fractions
    // are cut off, not rounded.
    const int x = static_cast<int>(std::trunc(
        image.GetWidth() * static_cast<double>(static_cast<unsigned>(hotSpotX)) * 0.03125));
    const int y = static_cast<int>(std::trunc(
        image.GetHeight() * static_cast<double>(static_cast<unsigned>(hotSpotY)) * 0.03125));
    wxImage result = ToWxImage(image, true, true);
    // wxCursor takes the hotspot from these options when it is built from the image, so they must
    // be set before that.
    result.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, x);
    result.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, y);
    return result;
}

wxCursor MakeCursorFromImage(const ImageRep& image, int hotSpotX, int hotSpotY)
{
    const wxImage cursorImage = MakeCursorImage(image, hotSpotX, hotSpotY);
    if (!cursorImage.IsOk())
        return wxCursor();
    return wxCursor(cursorImage);
}

wxCursor LoadCursorFromImageFile(const utils::orlend_ustring& path, int hotSpotX, int hotSpotY)
{
    CWinBmp image;
    if (!image.Load(path) || !image.FlipVertical())
        return wxCursor();
    return MakeCursorFromImage(image, hotSpotX, hotSpotY);
}

wxCursor LoadCursorFromResource(int id, const utils::orlend_ustring& type, int hotSpotX,
                                int hotSpotY)
{
    CWinBmp image;
    if (!LoadFromResource(image, id, type))
        return wxCursor();
    return MakeCursorFromImage(image, hotSpotX, hotSpotY);
}

bool LoadFromResource(ImageRep& image, int id, const utils::orlend_ustring& type)
{
    image.FreePixels();
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    // LoadFromMemory takes its size as an int, so anything larger than an int can hold is refused
    // before the cast.
    if (!FindResourceBytes(type, id, bytes, size) || size > 0x7FFFFFFF)
        return false;
    try
    {
        (void)image.LoadFromMemory(bytes, static_cast<int>(size));
    }
    catch (const std::exception&)
    {
        // A decoder that throws may leave pixels behind; freeing them makes the IsValid test below
        // answer false. That test alone decides the result, which is why the return value of
        // LoadFromMemory is dropped.
        image.FreePixels();
    }
    return image.IsValid();
}

wxIcon MakeIconOverColor(ImageRep& image, COLORREF color, bool keepTransparency)
{
    if (!keepTransparency)
    {
        // A COLORREF has red in its low byte: 0x00336699 is red 0x99, green 0x66, blue 0x33. The
        // blend changes the caller's image, not a copy.
        const utils::CColor opaque(static_cast<int>(color & 0xFF),
                                   static_cast<int>((color >> 8) & 0xFF),
                                   static_cast<int>((color >> 16) & 0xFF), 255);
        (void)image.ApplyBlendIntoBackground(opaque);
    }
    return MakeIconFromImage(image, false, color);
}

wxIcon MakeIconFromImageFile(const utils::orlend_ustring& path, bool keepTransparency)
{
    CWinBmp image;
    if (!image.Load(path))
        return wxIcon();
    return IconOverButtonFace(image, keepTransparency);
}

wxIcon MakeIconFromResource(int id, const utils::orlend_ustring& type, bool keepTransparency)
{
    CWinBmp image;
    if (!LoadResourceTopDown(image, id, type))
        return wxIcon();
    return IconOverButtonFace(image, keepTransparency);
}

wxIcon MakeSizedIconFromResource(int id, const utils::orlend_ustring& type, int width, int height,
                                 bool keepTransparency)
{
    CWinBmp image;
    // Resized before the icon step, so the resampling still works on the image's own alpha and not
    // on colours already blended with the button face.
    if (!LoadResourceTopDown(image, id, type) || !image.Resize(width, height))
        return wxIcon();
    return IconOverButtonFace(image, keepTransparency);
}

wxIcon MakeIconFromResourceOverColor(int id, const utils::orlend_ustring& type, COLORREF background)
{
    CWinBmp image;
    if (!LoadResourceTopDown(image, id, type))
        return wxIcon();
    // Goes straight to MakeIconFromImage without blending the image first, so pixels with alpha 0
    // still end up in the mask.
    return MakeIconFromImage(image, false, background | 0xFF000000u);
}

} // namespace orlend::bmputils
