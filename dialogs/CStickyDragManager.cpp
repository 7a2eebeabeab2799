/*
 * Makes dialogs snap to the screen, to the main window and to each other, and keeps those that
 * join in a vertical stack that moves with its top member. BeginDrag notes where the dialog was
 * gripped; each OnMoving then works out the new places as pending moves, applies them together and
 * hands back the rectangle that resulted. Within a step, positions are read through PendingRect,
 * so later decisions build on moves not yet made. m_registered holds every known dialog, m_stack
 * the joined ones from top to bottom, and m_current the one being dragged.
 */
#include "dialogs/CStickyDragManager.h"

#include "dialogs/WindowPlacement.h"
#include "foundation/SystemQueries.h"

#include <algorithm>
#include <cstdlib>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/window.h>

namespace
{

using gdi::POINT;
using gdi::RECT;

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

bool Intersects(const RECT& a, const RECT& b)
{
    // Right and bottom edges are exclusive, so rectangles that merely touch do not intersect.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The screen of the window system: the virtual screen, the application's top window, and
// moves made one after the other (wx has no deferred window positioning).
class WxStickyDesktop : public IStickyDesktop
{
public:
    RECT GetDesktopRect() const override { return ::GetDesktopRect(); }
    int GetMonitorCount() const override { return orlend::utils::GetMonitorCount(); }
    RECT GetMainWindowRect() const override
    {
        // The main window is the application's frame, never one of the dialogs.
        const wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
        const auto* main = dynamic_cast<const wxFrame*>(top);
        if (main == nullptr || !main->IsShown())
        {
            // An empty rectangle stands for no main window; SnapToMainWindow tests for it.
            return {0, 0, 0, 0};
        }
        const wxRect r = main->GetScreenRect();
        return {r.GetLeft(), r.GetTop(), r.GetLeft() + r.GetWidth(), r.GetTop() + r.GetHeight()};
    }
    void ApplyMoves(const std::vector<StickyMove>& moves) override
    {
        for (const StickyMove& move : moves)
        {
            move.window->MoveStickyWindow(move.topLeft.x, move.topLeft.y);
        }
    }
};

} // namespace

CStickyDragManager::CStickyDragManager(IStickyDesktop* desktop) : m_desktop(desktop) {}

CStickyDragManager::~CStickyDragManager() = default;

IStickyDesktop& CStickyDragManager::Desktop() const
{
    // Holds no state, so one object can serve every manager that was given no desktop of its own.
    static WxStickyDesktop windowSystem;
    return m_desktop != nullptr ? *m_desktop : windowSystem;
}

bool CStickyDragManager::IsNear(int difference)
{
    // Strictly less: a difference of exactly kSnapDistance no longer snaps.
    return std::abs(difference) < kSnapDistance;
}

int CStickyDragManager::IndexInStack(const IStickyWindow* dialog) const
{
    const auto found = std::find(m_stack.begin(), m_stack.end(), dialog);
    return found == m_stack.end() ? -1 : static_cast<int>(found - m_stack.begin());
}

bool CStickyDragManager::IsInStack(const IStickyWindow* dialog) const
{
    return IndexInStack(dialog) >= 0;
}

bool CStickyDragManager::IsRegistered(const IStickyWindow* dialog) const
{
    return std::find(m_registered.begin(), m_registered.end(), dialog) != m_registered.end();
}

void CStickyDragManager::Add(IStickyWindow* dialog)
{
    if (dialog == nullptr || IsRegistered(dialog))
    {
        return;
    }
    // FindInsertIndex serves only as a test of nearness here; the new dialog joins at the bottom
    // whatever index it answers. With an empty stack the dialog is just registered, and a stack
    // can form at the next drag.
    if (!m_stack.empty() && FindInsertIndex(dialog) >= 0)
    {
        InsertIntoStack(dialog, static_cast<int>(m_stack.size()));
        ApplyMoves();
        EvenWidths();
    }
    m_registered.push_back(dialog);
}

void CStickyDragManager::Remove(IStickyWindow* dialog)
{
    std::erase(m_registered, dialog);
    std::erase(m_stack, dialog);
    std::erase_if(m_pending, [dialog](const PendingMove& move) { return move.window == dialog; });
    // The manager must never reach a dialog that has gone.
    if (m_current == dialog)
    {
        m_current = nullptr;
    }
}

void CStickyDragManager::BeginDrag(int pressX, int pressY, int offsetX, int offsetY)
{
    m_dragOffset = {offsetX, offsetY};
    m_press = {pressX, pressY};
    // A stack of one is no stack. Emptying it makes the next OnMoving go through FormStack and
    // look for neighbours afresh.
    if (m_stack.size() == 1)
    {
        m_stack.clear();
    }
}

const CStickyDragManager::PendingMove*
CStickyDragManager::FindPending(const IStickyWindow* dialog) const
{
    for (const PendingMove& move : m_pending)
    {
        if (move.window == dialog)
        {
            return &move;
        }
    }
    return nullptr;
}

RECT CStickyDragManager::PendingRect(const IStickyWindow* dialog) const
{
    RECT rect = dialog->GetStickyRect();
    if (const PendingMove* move = FindPending(dialog))
    {
        const int width = Width(rect);
        const int height = Height(rect);
        // The pending corner with the present size: a window of 200 x 100 with a pending move to
        // (50, 60) answers (50, 60, 250, 160).
        rect = {move->topLeft.x, move->topLeft.y, move->topLeft.x + width,
                move->topLeft.y + height};
    }
    return rect;
}

POINT CStickyDragManager::GetPendingBottomLeft(const IStickyWindow* dialog) const
{
    const RECT rect = PendingRect(dialog);
    return {rect.left, rect.bottom};
}

void CStickyDragManager::SetPendingMove(IStickyWindow* dialog, int x, int y)
{
    // Keeps at most one pending move for each window. The last one set wins, which is how a snap
    // overrides the plain move queued at the start of OnMoving.
    std::erase_if(m_pending, [dialog](const PendingMove& move) { return move.window == dialog; });
    m_pending.push_back({dialog, {x, y}});
}

void CStickyDragManager::ApplyMoves()
{
    if (m_pending.empty())
    {
        return;
    }
    std::vector<StickyMove> moves;
    moves.reserve(m_pending.size());
    for (const PendingMove& move : m_pending)
    {
        moves.push_back({move.window, move.topLeft});
    }
    // Emptied before the windows move, so a call back into the manager during the moves does not
    // find them still pending.
    m_pending.clear();
    Desktop().ApplyMoves(moves);
}

POINT CStickyDragManager::ProposedTopLeft() const
{
    // Worked out from the cursor, not from the window, which may be held at a snapped place. With
    // the cursor at x = 500 and a grip offset of 40 this is 460 wherever the window stands, so the
    // dialog comes free once the cursor has gone far enough.
    return {m_cursor.x - m_dragOffset.x, m_cursor.y - m_dragOffset.y};
}

void CStickyDragManager::OnMoving(int cursorX, int cursorY, RECT& rect)
{
    if (m_current == nullptr)
    {
        return;
    }
    const RECT proposed = rect;
    m_cursor = {cursorX, cursorY};
    m_pending.clear();

    const POINT p = ProposedTopLeft();
    // The unsnapped move is queued first; the cases below replace it only where they find
    // something to snap to.
    SetPendingMove(m_current, p.x, p.y);

    const int index = IndexInStack(m_current);
    if (m_stack.empty())
    {
        FormStack();
    }
    else if (index == 0)
    {
        SnapToDesktop();
        SnapToMainWindow();
        // The top member takes the others along. This follows the snapping, so they line up under
        // its final place; the moves are left pending to be applied with its own.
        RestackBelow(m_current, false);
    }
    else if (index > 0)
    {
        // A lower member stays in the stack while its left edge is near that of the top one,
        // whatever its height on the screen. Dragged sideways beyond that it leaves, and those
        // below close up: when B leaves A, B, C, then C moves to index 1 under A.
        if (IsNear(proposed.left - PendingRect(m_stack.front()).left))
        {
            TryJoinStack();
        }
        else
        {
            RemoveFromStack(index);
            for (int i = index; i < static_cast<int>(m_stack.size()); ++i)
            {
                PlaceInStack(m_stack[i], i);
            }
        }
    }
    else
    {
        TryJoinStack();
        // A dialog that has just become the top keeps the place above the old top that the stack
        // gave it.
        if (IndexInStack(m_current) != 0)
        {
            SnapToDesktop();
            SnapToMainWindow();
        }
    }

    ApplyMoves();
    // Tested again because Remove clears m_current, which can happen if a window goes away during
    // the moves. The rectangle handed back is where the window really ended, so the caller does
    // not go on with the unsnapped one.
    if (m_current != nullptr)
    {
        rect = m_current->GetStickyRect();
    }
}

void CStickyDragManager::SnapToDesktop()
{
    const POINT p = ProposedTopLeft();
    const RECT window = m_current->GetStickyRect();
    const int w = Width(window);
    const int h = Height(window);
    const RECT desktop = Desktop().GetDesktopRect();

    int x = p.x;
    if (IsNear(p.x - desktop.left))
    {
        x = desktop.left;
    }
    // Tested after the left edge, so the right edge wins when both are near.
    if (IsNear(p.x + w - desktop.right))
    {
        x = desktop.right - w;
    }
    int y = IsNear(p.y - desktop.top) ? desktop.top : p.y;

    if (Desktop().GetMonitorCount() == 1)
    {
        // Only with a single monitor is the dialog kept inside sideways. On a desktop from 0 to
        // 1920 a dialog 300 wide proposed at 1700 is held at 1620. The outer max makes the left
        // edge win for a dialog wider than the desktop; the line for y does the same with the top.
        x = std::max<int>(desktop.left, std::min<int>(x, desktop.right - w));
    }
    y = std::max<int>(desktop.top, std::min<int>(y, desktop.bottom - h));
    if (x != p.x || y != p.y)
    {
        SetPendingMove(m_current, x, y);
    }
}

void CStickyDragManager::SnapToMainWindow()
{
    const RECT main = Desktop().GetMainWindowRect();
    // Without a main window there is nothing to snap to (an empty rectangle at the origin
    // would otherwise pull dialogs off the screen's left edge).
    if (main.right <= main.left || main.bottom <= main.top)
    {
        return;
    }
    // Starts again from the cursor's point, not from the result of SnapToDesktop. Called after it,
    // so the main window wins where both find an edge.
    const POINT p = ProposedTopLeft();
    const int w = m_current->GetWindowWidth();

    int x = p.x;
    if (IsNear(p.x - main.right))
    {
        x = main.right;
    }
    if (IsNear(p.x + w - main.left))
    {
        x = main.left - w;
    }
    const int y = IsNear(p.y - main.bottom) ? main.bottom : p.y;
    if (x != p.x || y != p.y)
    {
        SetPendingMove(m_current, x, y);
    }
}

void CStickyDragManager::TryJoinStack()
{
    const POINT p = ProposedTopLeft();
    const RECT window = m_current->GetStickyRect();
    const int bottom = p.y + Height(window);
    // The stack must not be empty here; OnMoving deals with that case first.
    const RECT head = PendingRect(m_stack.front());

    if (!IsNear(p.x - head.left))
    {
        return;
    }
    // The bottom end is tried first, then the top end, and only then the places between. This lets
    // a dialog already in the stack move to either end before the test below puts it back in its
    // slot.
    if (IsNear(p.y - GetPendingBottomLeft(m_stack.back()).y))
    {
        InsertIntoStack(m_current, static_cast<int>(m_stack.size()));
        return;
    }
    if (IsNear(bottom - head.top))
    {
        InsertIntoStack(m_current, 0);
        return;
    }
    const int index = IndexInStack(m_current);
    if (index >= 0)
    {
        PlaceInStack(m_current, index);
        return;
    }
    for (int i = 1; i < static_cast<int>(m_stack.size()); ++i)
    {
        // Looks for the pair of members whose tops lie on either side of the dialog's top. With
        // tops at 100, 200 and 300 a dialog at 150 goes in at index 1, before the member at 200.
        if (PendingRect(m_stack[i - 1]).top < p.y && PendingRect(m_stack[i]).top >= p.y)
        {
            InsertIntoStack(m_current, i);
            return;
        }
    }
}

void CStickyDragManager::InsertIntoStack(IStickyWindow* dialog, int index)
{
    // FindInsertIndex answers -1 for a dialog that does not fit, and FormStack passes that on
    // unchecked.
    if (index < 0)
    {
        return;
    }
    if (m_stack.empty())
    {
        // The first member is not moved; the others are placed by it.
        dialog->SetSticky(true);
        m_stack.push_back(dialog);
        return;
    }
    // Already there: no change of order, only of places. The top member draws the others under it,
    // while a lower one goes back under the member above.
    if (index < static_cast<int>(m_stack.size()) && m_stack[index] == dialog)
    {
        if (index == 0)
        {
            for (int i = 1; i < static_cast<int>(m_stack.size()); ++i)
            {
                PlaceInStack(m_stack[i], i);
            }
        }
        else
        {
            PlaceInStack(dialog, index);
        }
        return;
    }

    const int old = IndexInStack(dialog);
    if (old >= 0)
    {
        RemoveFromStack(old);
        // The insertion index counted the dialog itself: keep the place before the member
        // that was at the index.
        if (old < index)
        {
            // Moving B to index 3 in A, B, C, D means before D. Once B is out the list is A, C, D
            // and D has index 2, so B goes in there and gives A, C, B, D. The loop below first
            // moves C up into the place B left.
            --index;
        }
        for (int i = old; i < std::min<int>(index, static_cast<int>(m_stack.size())); ++i)
        {
            PlaceInStack(m_stack[i], i);
        }
    }
    dialog->SetSticky(true);
    if (index >= static_cast<int>(m_stack.size()))
    {
        m_stack.push_back(dialog);
        PlaceInStack(dialog, static_cast<int>(m_stack.size()) - 1);
        return;
    }
    m_stack.insert(m_stack.begin() + index, dialog);
    for (int i = index; i < static_cast<int>(m_stack.size()); ++i)
    {
        PlaceInStack(m_stack[i], i);
    }
}

void CStickyDragManager::RemoveFromStack(int index)
{
    if (index < 0 || index >= static_cast<int>(m_stack.size()))
    {
        return;
    }
    // Changes only the flag and the list. Closing the gap is left to the caller, which knows where
    // the dialog goes next.
    m_stack[index]->SetSticky(false);
    m_stack.erase(m_stack.begin() + index);
}

bool CStickyDragManager::PlaceInStack(IStickyWindow* dialog, int index)
{
    // Queues the move that brings a member to its slot and answers whether one was needed. Members
    // must be placed from the top down, since each takes its place from the pending position of
    // the one above.
    const RECT pending = PendingRect(dialog);
    const POINT q = {pending.left, pending.top};
    const int height = Height(pending);

    POINT t;
    if (index > 0)
    {
        t = GetPendingBottomLeft(m_stack[index - 1]);
    }
    else
    {
        const RECT desktop = Desktop().GetDesktopRect();
        const int desktopHeight = Height(desktop);
        // A top member too close to the bottom of the desktop is lifted until it fits in whole;
        // this comes before lining it up with the second member.
        if (q.y + kBottomMargin > desktopHeight)
        {
            t = {q.x, desktopHeight - height};
        }
        else if (m_stack.size() < 2)
        {
            return false;
        }
        else
        {
            const RECT second = PendingRect(m_stack[1]);
            // A new top goes above the member that is now second, so the rest of the stack need
            // not move: with the second at y = 300 and a height of 120 it lands at 180.
            t = {second.left, second.top - height};
        }
    }

    POINT target = q;
    // A difference of one pixel is left alone, in either direction: at x = 100 a slot at 101
    // causes no move, one at 102 does.
    if (std::abs(t.x - q.x) > 1)
    {
        target.x = t.x;
    }
    if (std::abs(t.y - q.y) > 1)
    {
        target.y = t.y;
    }
    // A dialog of variable width that is wider than its minimum gets the exact x, without the
    // one-pixel tolerance.
    if (!dialog->IsFixedWidth() && dialog->GetWindowWidth() != dialog->GetMinWidth())
    {
        target.x = t.x;
    }
    if (target.x == q.x && target.y == q.y)
    {
        return false;
    }
    SetPendingMove(dialog, target.x, target.y);
    return true;
}

int CStickyDragManager::FindInsertIndex(const IStickyWindow* dialog) const
{
    if (m_stack.empty())
    {
        return 0;
    }
    const RECT rect = PendingRect(dialog);
    const RECT head = PendingRect(m_stack.front());
    // Only the left edge of the top member decides whether the dialog is in line with the stack;
    // -1 means it does not belong.
    if (!IsNear(rect.left - head.left))
    {
        return -1;
    }
    const int count = static_cast<int>(m_stack.size());
    const int lastBottom = GetPendingBottomLeft(m_stack.back()).y;
    int result = -1;
    for (int i = 0; i < count; ++i)
    {
        if (m_stack[i] == dialog)
        {
            continue;
        }
        const int top = PendingRect(m_stack[i]).top;
        if (IsNear(rect.top - top))
        {
            // Nearness to a member's top overrides any earlier result, so the last such member
            // decides. If member 1 has its top at 200 and is near, a dialog at 198 goes before it
            // (1) and one at 202 after it (2).
            result = rect.top <= top ? i : i + 1;
        }
        else if (result < 0)
        {
            if (IsNear(rect.bottom - head.top))
            {
                result = 0;
            }
            else if (IsNear(rect.top - lastBottom))
            {
                result = count;
            }
        }
    }
    return result;
}

std::vector<IStickyWindow*> CStickyDragManager::CollectCluster() const
{
    // Breadth first from the current window; each dialog is expanded once.
    std::vector<IStickyWindow*> cluster;
    std::vector<IStickyWindow*> queue = {m_current};
    std::vector<bool> taken(m_registered.size(), false);
    // Goes by index because push_back may move the queue's storage while it is being read. The
    // queue grows during the loop, so dialogs reached only through another one are found too.
    for (size_t next = 0; next < queue.size(); ++next)
    {
        const RECT node = PendingRect(queue[next]);
        // Each half is rounded down first, so an odd distance d widens the area by d - 1.
        const int inflate = kSnapDistance / 2 + kSnapDistance / 2;
        const RECT area = {node.left - inflate, node.top - inflate, node.right + inflate,
                           node.bottom + inflate};
        for (size_t i = 0; i < m_registered.size(); ++i)
        {
            IStickyWindow* other = m_registered[i];
            if (taken[i] || other == m_current)
            {
                continue;
            }
            const RECT rect = PendingRect(other);
            // The left edge is compared with the dialog reached last, not with the dragged one, so
            // it can drift along a chain. FormStack sorts out the rest through FindInsertIndex.
            if (Intersects(area, rect) && IsNear(rect.left - node.left))
            {
                taken[i] = true;
                cluster.push_back(other);
                queue.push_back(other);
            }
        }
    }
    return cluster;
}

void CStickyDragManager::FormStack()
{
    const std::vector<IStickyWindow*> cluster = CollectCluster();
    if (!cluster.empty())
    {
        // The first dialog starts the stack where it stands and the others are fitted around it.
        // The dragged one comes last, so the resting dialogs set the place and it moves to them.
        // Without neighbours the stack stays empty and the next move tries again.
        for (IStickyWindow* dialog : cluster)
        {
            const int index = FindInsertIndex(dialog);
            if (index >= 0)
            {
                InsertIntoStack(dialog, index);
            }
        }
        InsertIntoStack(m_current, FindInsertIndex(m_current));
    }
    SnapToDesktop();
    SnapToMainWindow();
}

void CStickyDragManager::ArrangeStack()
{
    // From the top down, so each member sees the pending place of the one above it.
    for (int i = 0; i < static_cast<int>(m_stack.size()); ++i)
    {
        PlaceInStack(m_stack[i], i);
    }
    ApplyMoves();
}

void CStickyDragManager::EvenWidths()
{
    if (m_stack.empty())
    {
        return;
    }
    int widest = 0;
    bool allEqual = true;
    bool allFixed = true;
    const int first = m_stack.front()->GetWindowWidth();
    for (const IStickyWindow* member : m_stack)
    {
        const int width = member->GetWindowWidth();
        widest = std::max(widest, width);
        allEqual = allEqual && width == first;
        allFixed = allFixed && member->IsFixedWidth();
    }
    const int headMinimum = m_stack.front()->GetMinWidth();
    // If all members have fixed widths, the top one's minimum is the measure; otherwise the widest
    // member is. Widths of 200, 240 and 220 become 240, but with all three fixed and a top minimum
    // of 200 they become 200.
    if (allFixed && headMinimum != widest)
    {
        SetStackWidth(headMinimum);
    }
    else if (!allEqual)
    {
        SetStackWidth(widest);
    }
}

void CStickyDragManager::SetStackWidth(int width)
{
    for (IStickyWindow* member : m_stack)
    {
        if (member->GetWindowWidth() != width)
        {
            member->ResizeStickyWindow(width, Height(member->GetStickyRect()));
        }
    }
}

void CStickyDragManager::RestackBelow(IStickyWindow* dialog, bool apply)
{
    const int index = IndexInStack(dialog);
    if (index < 0)
    {
        return;
    }
    for (int i = index + 1; i < static_cast<int>(m_stack.size()); ++i)
    {
        const POINT corner = GetPendingBottomLeft(m_stack[i - 1]);
        // Sets the corner exactly, without the one-pixel tolerance of PlaceInStack. A top member
        // pending at (50, 60) and 100 tall puts the next at (50, 160), and that one's bottom
        // places the third.
        SetPendingMove(m_stack[i], corner.x, corner.y);
    }
    if (apply)
    {
        ApplyMoves();
    }
}

void CStickyDragManager::OnSizing(RECT& /*rect*/) {}

CStickyDragManager& GetStickyDragManager()
{
    // Made at the first call and then shared by all callers, so dialogs that register through here
    // can find each other.
    static CStickyDragManager manager;
    return manager;
}
