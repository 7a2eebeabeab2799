// Device contexts, bitmaps and the object handles of the GDI layer.

#include "platform/win32/DisplayHook.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiTesting.h"
#include "platform/win32/detail/GdiRecords.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace gdi
{
namespace
{

// The largest bitmap block the layer makes (bytes).
constexpr int64_t kMaxBitmapBytes = int64_t(1) << 30;

// Atomic because it is read without the handle lock; while true, CreateCompatibleBitmap returns
// null.
std::atomic<bool> s_bitmapCreationFails{false};

using Lock = std::lock_guard<std::recursive_mutex>;

// Makes a context with the stock font selected and, for a memory context, the stock bitmap. Each
// selection is counted on the object, and FreeContext takes the same counts back.
GdiDeviceContext* NewContext(bool screen)
{
    auto* context = new GdiDeviceContext();
    context->screen = screen;
    context->font = DefaultFont();
    context->font->selections++;
    if (!screen)
    {
        context->bitmap = DefaultBitmap();
        context->bitmap->selections++;
    }
    Lock lock(handles().mutex);
    handles().contexts.insert(context);
    return context;
}

// Gives up the context's selections, which allows DeleteObject to succeed on objects that were
// still selected. Looking the handle up again under the lock makes a second release of the same
// context return FALSE.
BOOL FreeContext(HDC dc)
{
    Lock lock(handles().mutex);
    GdiDeviceContext* context = AsContext(dc);
    if (context == nullptr)
    {
        return FALSE;
    }
    if (context->font != nullptr)
    {
        context->font->selections--;
    }
    if (context->bitmap != nullptr)
    {
        context->bitmap->selections--;
    }
    // Leaves the table before the memory goes, so AsContext no longer accepts the handle.
    handles().contexts.erase(context);
    delete context;
    return TRUE;
}

} // namespace

void SetBitmapCreationFailsForTesting(bool fails)
{
    s_bitmapCreationFails = fails;
}

// The table of live handles and its lock. The mutex is recursive because functions such as
// SelectObject hold it while calling AsFont, AsBitmap or AsContext, which lock it again. The table
// is not deleted, so it outlives static destruction.
Handles& handles()
{
    static Handles* table = new Handles();
    return *table;
}

FontRecord* AsFont(HGDIOBJ object)
{
    Lock lock(handles().mutex);
    // The order matters: a stale handle may point to freed memory, so kind is read only after the
    // table has confirmed the object. The lock ends on return; a caller that needs the record to
    // stay alive must hold the lock itself.
    if (object == nullptr || handles().objects.count(object) == 0 ||
        object->kind != ObjectKind::font)
    {
        return nullptr;
    }
    return static_cast<FontRecord*>(object);
}

BitmapRecord* AsBitmap(HGDIOBJ object)
{
    Lock lock(handles().mutex);
    if (object == nullptr || handles().objects.count(object) == 0 ||
        object->kind != ObjectKind::bitmap)
    {
        return nullptr;
    }
    return static_cast<BitmapRecord*>(object);
}

GdiDeviceContext* AsContext(HDC dc)
{
    Lock lock(handles().mutex);
    // Only the pointer value is looked up, so a dead handle is refused without being read.
    return dc != nullptr && handles().contexts.count(dc) != 0 ? dc : nullptr;
}

// One black pixel shared by all memory contexts until they get a bitmap of their own. As stock it
// may be selected into many contexts at once and cannot be deleted.
BitmapRecord* DefaultBitmap()
{
    static BitmapRecord* bitmap = []
    {
        auto* made = new BitmapRecord();
        made->stock = true;
        made->width = 1;
        made->height = 1;
        made->bits.assign(4, 0);
        Lock lock(handles().mutex);
        handles().objects.insert(made);
        return made;
    }();
    return bitmap;
}

HDC GetDC(HWND window)
{
    // Each call makes a separate context, which lives until ReleaseDC.
    return window == nullptr ? NewContext(true) : nullptr;
}

int ReleaseDC(HWND window, HDC dc)
{
    GdiDeviceContext* context = AsContext(dc);
    // Screen contexts end here and memory contexts in DeleteDC; each function refuses the other's
    // kind.
    if (window != nullptr || context == nullptr || !context->screen)
    {
        return 0;
    }
    return FreeContext(dc);
}

HDC CreateCompatibleDC(HDC dc)
{
    // The source context is only checked, and nothing is copied from it. Null is accepted, but a
    // dead handle is not.
    if (dc != nullptr && AsContext(dc) == nullptr)
    {
        return nullptr;
    }
    return NewContext(false);
}

BOOL DeleteDC(HDC dc)
{
    GdiDeviceContext* context = AsContext(dc);
    if (context == nullptr || context->screen)
    {
        return FALSE;
    }
    return FreeContext(dc);
}

int GetDeviceCaps(HDC dc, int index)
{
    if (AsContext(dc) == nullptr)
    {
        return 0;
    }
    const IDisplayHook& display = GetDisplayHook();
    int horizontal = 96;
    int vertical = 96;
    display.GetLogicalPixelsPerInch(horizontal, vertical);
    int width = 0;
    int height = 0;
    display.GetPrimaryScreenSize(width, height);
    switch (index)
    {
    case LOGPIXELSX:
        return horizontal;
    case LOGPIXELSY:
        return vertical;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case HORZRES:
        return width;
    case VERTRES:
        return height;
    default:
        return 0;
    }
}

int GetMapMode(HDC dc)
{
    return AsContext(dc) != nullptr ? MM_TEXT : 0;
}

int SetGraphicsMode(HDC dc, int mode)
{
    GdiDeviceContext* context = AsContext(dc);
    if (context == nullptr || (mode != GM_COMPATIBLE && mode != GM_ADVANCED))
    {
        return 0;
    }
    const int previous = context->graphicsMode;
    // Only the mode changes; a world transform set earlier stays stored.
    context->graphicsMode = mode;
    return previous;
}

int GetGraphicsMode(HDC dc)
{
    GdiDeviceContext* context = AsContext(dc);
    return context != nullptr ? context->graphicsMode : 0;
}

BOOL SetWorldTransform(HDC dc, const XFORM* transform)
{
    GdiDeviceContext* context = AsContext(dc);
    if (context == nullptr || transform == nullptr || context->graphicsMode != GM_ADVANCED)
    {
        return FALSE;
    }
    context->transform = *transform;
    return TRUE;
}

BOOL GetWorldTransform(HDC dc, XFORM* transform)
{
    GdiDeviceContext* context = AsContext(dc);
    if (context == nullptr || transform == nullptr)
    {
        return FALSE;
    }
    *transform = context->transform;
    return TRUE;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    GdiDeviceContext* context = AsContext(dc);
    if (context == nullptr)
    {
        // This failure value cannot be mistaken for a previous colour set here, because the mask
        // below keeps stored colours to 24 bits.
        return 0xFFFFFFFFu;
    }
    return std::exchange(context->backgroundColor, color & 0xFFFFFF);
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    GdiDeviceContext* context = AsContext(dc);
    if (context == nullptr)
    {
        return 0xFFFFFFFFu;
    }
    return std::exchange(context->textColor, color & 0xFFFFFF);
}

// Puts a font or bitmap into the context and returns the one it replaces, which callers usually
// select back later. The lock is held throughout, so the selection counts and the context's
// pointers change together and DeleteObject cannot run in between.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    Lock lock(handles().mutex);
    GdiDeviceContext* context = AsContext(dc);
    if (context == nullptr)
    {
        return nullptr;
    }
    if (FontRecord* font = AsFont(object))
    {
        FontRecord* previous = context->font;
        // Selecting the font that is already current leaves its count as it was: 1 goes to 0 and
        // back to 1.
        previous->selections--;
        font->selections++;
        context->font = font;
        return previous;
    }
    if (BitmapRecord* bitmap = AsBitmap(object))
    {
        // The screen has no bitmap, and a bitmap is selected into one context at a time.
        if (context->screen ||
            (bitmap->selections > 0 && !bitmap->stock && context->bitmap != bitmap))
        {
            return nullptr;
        }
        BitmapRecord* previous = context->bitmap;
        previous->selections--;
        bitmap->selections++;
        context->bitmap = bitmap;
        return previous;
    }
    return nullptr;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    // The limit itself is allowed: 16384 x 16384 pixels at 4 bytes are exactly 2^30 bytes.
    if (AsContext(dc) == nullptr || width <= 0 || height <= 0 ||
        int64_t(width) * height * 4 > kMaxBitmapBytes || s_bitmapCreationFails)
    {
        return nullptr;
    }
    auto* bitmap = new (std::nothrow) BitmapRecord();
    if (bitmap == nullptr)
    {
        return nullptr;
    }
    try
    {
        // The zero fill makes the bitmap black. The block can be large, so running out of memory
        // here is reported as null rather than thrown to the caller.
        bitmap->bits.assign(size_t(width) * size_t(height) * 4, 0);
    }
    catch (const std::bad_alloc&)
    {
        delete bitmap;
        return nullptr;
    }
    bitmap->width = width;
    bitmap->height = height;
    Lock lock(handles().mutex);
    handles().objects.insert(bitmap);
    return bitmap;
}

BOOL DeleteObject(HGDIOBJ object)
{
    Lock lock(handles().mutex);
    // A selected object is refused because a context still points to it; the caller has to select
    // something else first. Deleting a font leaves its face in the shared cache for other records.
    if (object == nullptr || handles().objects.count(object) == 0 || object->stock ||
        object->selections > 0)
    {
        return FALSE;
    }
    handles().objects.erase(object);
    delete object;
    return TRUE;
}

// A null record asks for the size needed. A bitmap's record is written whole or not at all, while
// a font's may be cut short: a size of 28 copies everything before lfFaceName.
int GetObjectW(HGDIOBJ object, int size, LPVOID record)
{
    Lock lock(handles().mutex);
    if (BitmapRecord* bitmap = AsBitmap(object))
    {
        if (record == nullptr)
        {
            return sizeof(BITMAP);
        }
        if (size < int(sizeof(BITMAP)))
        {
            return 0;
        }
        BITMAP info{};
        info.bmWidth = bitmap->width;
        info.bmHeight = bitmap->height;
        info.bmWidthBytes = bitmap->RowBytes();
        info.bmPlanes = 1;
        info.bmBitsPixel = 32;
        // Copying from a local record means the caller's buffer needs no particular alignment.
        std::memcpy(record, &info, sizeof info);
        return sizeof(BITMAP);
    }
    if (FontRecord* font = AsFont(object))
    {
        if (record == nullptr)
        {
            return sizeof(LOGFONTW);
        }
        const int count = std::min<int>(size, sizeof(LOGFONTW));
        if (count <= 0)
        {
            return 0;
        }
        std::memcpy(record, &font->logFont, count);
        return count;
    }
    return 0;
}

LONG GetBitmapBits(HBITMAP handle, LONG count, LPVOID bits)
{
    Lock lock(handles().mutex);
    BitmapRecord* bitmap = AsBitmap(handle);
    if (bitmap == nullptr || bits == nullptr || count <= 0)
    {
        return 0;
    }
    // Rows are 4 bytes per pixel without padding, and a count that ends within a row copies just
    // part of it.
    const LONG copied = std::min<LONG>(count, LONG(bitmap->bits.size()));
    std::memcpy(bits, bitmap->bits.data(), copied);
    return copied;
}

// Works in two ways: with null bits it describes the bitmap in the header, otherwise it converts
// rows into the format that the header asks for. The usage argument is ignored.
int GetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, LPVOID bits, LPVOID info, UINT)
{
    Lock lock(handles().mutex);
    BitmapRecord* bitmap = AsBitmap(handle);
    if (AsContext(dc) == nullptr || bitmap == nullptr || info == nullptr)
    {
        return 0;
    }
    DIBHEADER header;
    // The header is read even for a null bits query, so the fields not set below, biSize among
    // them, go back with the caller's values.
    std::memcpy(&header, info, sizeof header);
    if (bits == nullptr)
    {
        header.biWidth = bitmap->width;
        header.biHeight = bitmap->height;
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        header.biSizeImage = DWORD(bitmap->RowBytes() * bitmap->height);
        std::memcpy(info, &header, sizeof header);
        return 1;
    }
    const int bytesPerPixel = header.biBitCount / 8;
    // No scaling is done, so the width must match exactly. The check on start also keeps the
    // subtraction below from wrapping.
    if ((header.biBitCount != 24 && header.biBitCount != 32) || header.biCompression != BI_RGB ||
        header.biWidth != bitmap->width || start >= UINT(bitmap->height))
    {
        return 0;
    }
    // Only the sign of biHeight matters; the row count comes from the bitmap itself.
    const bool bottomUp = header.biHeight > 0;
    const int rows = int(std::min<UINT>(lines, UINT(bitmap->height) - start));
    // Rounds each row up to a multiple of 4: 5 pixels at 24 bits take 15 bytes and become 16.
    const size_t stride = (size_t(bitmap->width) * bytesPerPixel + 3) / 4 * 4;
    auto* out = static_cast<uint8_t*>(bits);
    for (int i = 0; i < rows; ++i)
    {
        // DIB scan line start + i counts from the bottom of a bottom-up bitmap.
        const int scan = int(start) + i;
        const int sourceRow = bottomUp ? bitmap->height - 1 - scan : scan;
        const uint8_t* source = bitmap->bits.data() + size_t(sourceRow) * bitmap->RowBytes();
        // Output starts at the buffer's beginning whatever start is, so the buffer needs room for
        // the copied rows only.
        uint8_t* target = out + size_t(i) * stride;
        for (int x = 0; x < bitmap->width; ++x)
        {
            // Blue, green and red are the first three bytes in both layouts; the unused fourth
            // byte is written as 0 for 32 bits.
            std::memcpy(target + x * bytesPerPixel, source + x * 4, 3);
            if (bytesPerPixel == 4)
            {
                target[x * 4 + 3] = 0;
            }
        }
    }
    return rows;
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
    {
        return -1;
    }
    // Two 32-bit factors give at most 2^62 in size, so the product fits in 64 bits.
    const int64_t product = int64_t(number) * numerator;
    // Adding half the denominator to the magnitude rounds halves away from zero: 7 x 1 / 2 gives
    // (7 + 1) / 2 = 4, and -7 gives -4 once the sign is put back below.
    int64_t result = (std::llabs(product) + std::llabs(int64_t(denominator)) / 2) /
                     std::llabs(int64_t(denominator));
    if ((product < 0) != (denominator < 0))
    {
        result = -result;
    }
    // The failure value is also a possible result, as in -1 x 1 / 1, so a caller cannot tell the
    // two apart by the value alone.
    if (result > INT32_MAX || result < INT32_MIN)
    {
        return -1;
    }
    return int(result);
}

} // namespace gdi
