#pragma once

// Where the main window and a floating tray go, from the places the settings file keeps.
// The stored numbers are outside input and may hold any int: they are clamped
// (foundation/StoredGeometry.h) before any sum or difference, so every result is a rectangle
// of the window system's 16-bit range. Plain integer rules, so that tests and the settings
// fuzz target reach them without a window.

#include "platform/win32/Gdi.h"

#include <cstdint>

// Left, top, width and height, in screen pixels.
struct ScreenRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A rectangle moved and shrunk to lie on a screen of the size (origin at 0, 0).
ScreenRect KeepRectOnScreen(ScreenRect rect, int32_t screenWidth, int32_t screenHeight);

// The main window's place at start from its stored normal rectangle and show command: none
// (positioned false) when the rectangle's bottom is 0 or it lies off the screen; maximised it
// covers the screen; otherwise the rectangle kept on the screen.
struct StartPlace
{
    bool positioned = false;
    bool maximized = false;
    ScreenRect rect;
};
StartPlace StartPlaceFromStored(const gdi::RECT& stored, uint32_t showCmd, int32_t screenWidth,
                                int32_t screenHeight);

// A tray's stored floating rectangle: false when its size is not one a tray frame has
// (below kMinFloatingSide or beyond the coordinate range). caption is the point near the
// frame's top left that must lie on a display for the frame to be dragged back.
inline constexpr int32_t kMinFloatingSide = 40;
bool FloatingPlaceFromStored(int32_t x, int32_t y, int32_t width, int32_t height, ScreenRect& place,
                             gdi::POINT& caption);
