/*
 * Turns stored window geometry into places that can be used on screen. The main window's rectangle
 * is clamped, tested for overlap with the screen and then fitted into it; a floating frame is
 * accepted or refused by its size, and its position is only clamped.
 */
#include "viewer/StoredPlaces.h"

#include "foundation/StoredGeometry.h"

#include <algorithm>

ScreenRect KeepRectOnScreen(ScreenRect rect, int32_t screenWidth, int32_t screenHeight)
{
    // The screen too is a size of the window system; a rectangle on it then sums in range.
    screenWidth = std::clamp(screenWidth, 0, kMaxStoredCoordinate);
    screenHeight = std::clamp(screenHeight, 0, kMaxStoredCoordinate);
    rect.x = ClampStoredCoordinate(rect.x);
    rect.y = ClampStoredCoordinate(rect.y);
    rect.width = std::clamp(rect.width, 0, screenWidth);
    rect.height = std::clamp(rect.height, 0, screenHeight);
    // The width was already cut to the screen, so the new x is not negative: x 1800 with width 400
    // on a 1920 pixel screen becomes 1520.
    if (rect.x + rect.width > screenWidth)
    {
        rect.x = screenWidth - rect.width;
    }
    if (rect.y + rect.height > screenHeight)
    {
        rect.y = screenHeight - rect.height;
    }
    rect.x = std::max(rect.x, 0);
    rect.y = std::max(rect.y, 0);
    return rect;
}

StartPlace StartPlaceFromStored(const gdi::RECT& stored, uint32_t showCmd, int32_t screenWidth,
                                int32_t screenHeight)
{
    // The show command of a maximised window.
    constexpr uint32_t kShowMaximized = 3;
    StartPlace place;
    const gdi::RECT r = ClampStoredRect(stored);
    // One pixel of overlap is enough. A right edge of exactly 0 or a left edge equal to the screen
    // width is off the screen, and empty or inverted rectangles are refused.
    const bool onScreen = r.left < screenWidth && r.right > 0 && r.top < screenHeight &&
                          r.bottom > 0 && r.right > r.left && r.bottom > r.top;
    if (r.bottom == 0 || !onScreen)
    {
        return place;
    }
    place.positioned = true;
    // Tested after the overlap, so a maximised window with an off-screen stored rectangle gets no
    // place either.
    if (showCmd == kShowMaximized)
    {
        place.maximized = true;
        place.rect = {0, 0, screenWidth, screenHeight};
        return place;
    }
    place.rect = KeepRectOnScreen({r.left, r.top, r.right - r.left, r.bottom - r.top}, screenWidth,
                                  screenHeight);
    return place;
}

bool FloatingPlaceFromStored(int32_t x, int32_t y, int32_t width, int32_t height, ScreenRect& place,
                             gdi::POINT& caption)
{
    // The raw size is tested, not a clamped one, so an oversized frame is refused instead of cut
    // down; the outputs then stay untouched.
    if (width < kMinFloatingSide || height < kMinFloatingSide || width > kMaxStoredCoordinate ||
        height > kMaxStoredCoordinate)
    {
        return false;
    }
    place = {ClampStoredCoordinate(x), ClampStoredCoordinate(y), width, height};
    // This point lies 20 pixels in from the corner, inside even the smallest accepted frame: a
    // frame at 100, 50 gives 120, 70.
    caption = {place.x + kMinFloatingSide / 2, place.y + kMinFloatingSide / 2};
    return true;
}
