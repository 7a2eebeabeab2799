#pragma once

// The small window interfaces of the sticky dialog stack: what the sticky drag manager asks
// of a dialog (its screen rectangle, its width rules, a resize and its "sticky" preference)
// and of the screen around it (the desktop, the main window, and a batch of moves applied
// at once). The dialogs implement them on wx; tests implement them on plain rectangles, so
// the manager runs without any window.
//
// All coordinates are screen pixels; rectangles are Windows-style (right and bottom are
// one past the last pixel). Interface thread only.

#include "platform/win32/Gdi.h"

#include <vector>

class IStickyWindow
{
public:
    virtual ~IStickyWindow() = default;

    // The window's rectangle on the screen.
    virtual gdi::RECT GetStickyRect() const = 0;
    // Resizes the window to the width and height, keeping its top-left corner, without
    // activating it or changing its z-order.
    virtual void ResizeStickyWindow(int width, int height) = 0;
    // Moves the window's top-left corner, keeping its size, without activating it.
    virtual void MoveStickyWindow(int x, int y) = 0;

    virtual bool IsFixedWidth() const = 0;
    virtual int GetMinWidth() const = 0;
    // The width of the window rectangle.
    virtual int GetWindowWidth() const = 0;
    // Records whether the window is a member of the stack.
    virtual void SetSticky(bool sticky) = 0;
};

// One move of a batch: the window's new top-left corner.
struct StickyMove
{
    IStickyWindow* window;
    gdi::POINT topLeft;
};

class IStickyDesktop
{
public:
    virtual ~IStickyDesktop() = default;

    // The rectangle of the desktop window (the screen covering all monitors).
    virtual gdi::RECT GetDesktopRect() const = 0;
    virtual int GetMonitorCount() const = 0;
    // The main window's rectangle; an empty rectangle when there is no main window.
    virtual gdi::RECT GetMainWindowRect() const = 0;
    // Applies every move of the batch.
    virtual void ApplyMoves(const std::vector<StickyMove>& moves) = 0;
};
