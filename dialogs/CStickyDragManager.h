#pragma once

// The sticky stack of modeless tool dialogs: sticking dialogs hang in one vertical column,
// top to bottom, each below the bottom-left corner of the one above; the first is the head.
// Dragging the head moves the whole column, dragging a member away from the column's left
// edge takes it out, and dropping a dialog near the column's left edge at the right height
// puts it in. While dragged, a dialog snaps to the desktop's edges and to the main window.
// Membership is recorded in each dialog's "sticky" preference (IStickyWindow::SetSticky).
//
// The manager owns no window: it keeps pointers to the registered dialogs, which remove
// themselves (Remove) when they are hidden, closed or destroyed. The moves of one step are
// collected first and applied in one batch through the desktop interface. There is one
// manager per process (GetStickyDragManager); tests make their own on fake windows.
// Interface thread only.

#include "dialogs/StickyWindow.h"

#include <vector>

class CStickyDragManager
{
public:
    // Nears are closer than this many pixels (absolute difference below it).
    static constexpr int kSnapDistance = 20;
    // The margin above the desktop's bottom edge kept for the head.
    static constexpr int kBottomMargin = 40;

    // The desktop is not owned and must outlive the manager; null uses the window system's.
    explicit CStickyDragManager(IStickyDesktop* desktop = nullptr);
    virtual ~CStickyDragManager();
    CStickyDragManager(const CStickyDragManager&) = delete;
    CStickyDragManager& operator=(const CStickyDragManager&) = delete;

    // A sticking dialog was shown: it is registered, and joins the bottom of an existing
    // stack when it sits at the column's left edge at the right height.
    void Add(IStickyWindow* dialog);
    // A sticking dialog was hidden or closed: it leaves the registered dialogs and the
    // stack; nothing moves (ArrangeStack and EvenWidths close the column up).
    void Remove(IStickyWindow* dialog);
    bool IsInStack(const IStickyWindow* dialog) const;
    bool IsRegistered(const IStickyWindow* dialog) const;
    // The dialog being dragged or resized.
    void SetWindow(IStickyWindow* dialog) { m_current = dialog; }
    IStickyWindow* GetWindow() const { return m_current; }

    // The caption press of a drag: the press position and the cursor's offset within the
    // window. A stack of one dialog is emptied.
    void BeginDrag(int pressX, int pressY, int offsetX, int offsetY);
    // A step of the drag with the cursor at (x, y); `rect` is the window's proposed
    // rectangle, which comes back as the window's rectangle after the step's moves.
    void OnMoving(int cursorX, int cursorY, gdi::RECT& rect);
    // Places every member below the one above it and applies the moves.
    void ArrangeStack();
    // Gives the stack one width: the widest, or the head's minimum width when every member
    // has a fixed width.
    void EvenWidths();
    void SetStackWidth(int width);
    // Hangs every member after the dialog below the one above it; `apply` applies the moves.
    void RestackBelow(IStickyWindow* dialog, bool apply);
    // Resizing a stack member changes nothing here.
    void OnSizing(gdi::RECT& rect);

    const std::vector<IStickyWindow*>& GetStack() const { return m_stack; }

private:
    struct PendingMove
    {
        IStickyWindow* window;
        gdi::POINT topLeft;
    };

    IStickyDesktop& Desktop() const;
    static bool IsNear(int difference);
    int IndexInStack(const IStickyWindow* dialog) const;
    const PendingMove* FindPending(const IStickyWindow* dialog) const;
    // The window's rectangle where its pending move puts it.
    gdi::RECT PendingRect(const IStickyWindow* dialog) const;
    gdi::POINT GetPendingBottomLeft(const IStickyWindow* dialog) const;
    void SetPendingMove(IStickyWindow* dialog, int x, int y);
    void ApplyMoves();
    // The proposed top-left corner of the current window: cursor minus drag offset.
    gdi::POINT ProposedTopLeft() const;

    void SnapToDesktop();
    void SnapToMainWindow();
    void TryJoinStack();
    void InsertIntoStack(IStickyWindow* dialog, int index);
    void RemoveFromStack(int index);
    bool PlaceInStack(IStickyWindow* dialog, int index);
    int FindInsertIndex(const IStickyWindow* dialog) const;
    std::vector<IStickyWindow*> CollectCluster() const;
    void FormStack();

    IStickyDesktop* m_desktop;
    IStickyWindow* m_current = nullptr;
    gdi::POINT m_dragOffset = {0, 0};
    gdi::POINT m_press = {0, 0};
    gdi::POINT m_cursor = {0, 0};
    std::vector<IStickyWindow*> m_registered;
    std::vector<IStickyWindow*> m_stack;
    std::vector<PendingMove> m_pending;
};

// The process's one manager, made on first use.
CStickyDragManager& GetStickyDragManager();
