// The sticky dialog stack on fake windows: a column A, B, C of 200 x 100 windows at x = 100
// (tops 100, 200, 300) is formed by a first drag, then one window is dragged by its caption
// with the cursor 50 right of and 10 below its top-left corner.

#include "dialogs/CStickyDragManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dialogstest
{
namespace
{

using gdi::RECT;

// Stands in for a real window by keeping just its edges. The manager reads and changes the window
// through the interface, and the tests read rect directly. Right and bottom lie one past the
// window, so a 200 wide window at x = 100 has right = 300.
struct FakeWindow : IStickyWindow
{
    // The starting width doubles as the minimum width, and a window is fixed in width unless told
    // otherwise. The fixture's four windows are therefore all fixed with a minimum of 200.
    FakeWindow(int x, int y, int width, int height, bool fixed = true)
        : rect{x, y, x + width, y + height}, fixedWidth(fixed), minWidth(width)
    {
    }

    RECT GetStickyRect() const override { return rect; }
    void ResizeStickyWindow(int width, int height) override
    {
        // Both far edges are measured from the near ones, so a resize leaves the top-left corner
        // where it is.
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
    }
    void MoveStickyWindow(int x, int y) override
    {
        // The size has to be taken before rect is overwritten, since a move must not change it.
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        rect = {x, y, x + width, y + height};
    }
    bool IsFixedWidth() const override { return fixedWidth; }
    int GetMinWidth() const override { return minWidth; }
    int GetWindowWidth() const override { return rect.right - rect.left; }
    void SetSticky(bool value) override { sticky = value; }

    RECT rect;
    bool fixedWidth;
    int minWidth;
    bool sticky = false;
};

// A 1920 x 1200 desktop that carries out a batch of moves at once, so a test can read the windows'
// new edges as soon as the manager's call returns.
struct FakeDesktop : IStickyDesktop
{
    // The rectangle is the same for one monitor and for two. A difference between such rows
    // therefore comes from the monitor count alone.
    RECT GetDesktopRect() const override { return {0, 0, 1920, 1200}; }
    int GetMonitorCount() const override { return monitors; }
    RECT GetMainWindowRect() const override { return main; }
    void ApplyMoves(const std::vector<StickyMove>& moves) override
    {
        ++batches;
        for (const StickyMove& move : moves)
        {
            move.window->MoveStickyWindow(move.topLeft.x, move.topLeft.y);
        }
    }

    int monitors = 1;
    // An empty rectangle means that there is no main window. It is the default, so main window
    // edges play no part unless a test sets one.
    RECT main = {0, 0, 0, 0};
    int batches = 0;
};

constexpr int kOffsetX = 50;
constexpr int kOffsetY = 10;

// Drags the window by its caption so that its top-left corner is proposed at (x, y).
void Drag(CStickyDragManager& manager, FakeWindow& window, int x, int y)
{
    // The window is chosen first, then the drag begins with the cursor on its present position,
    // then a single move is reported. For C at (100, 300) the drag begins with the cursor at (150,
    // 310).
    manager.SetWindow(&window);
    manager.BeginDrag(window.rect.left + kOffsetX, window.rect.top + kOffsetY, kOffsetX, kOffsetY);
    // The proposed rectangle keeps the window's present size and changes only its place. The tests
    // take the outcome from the window's own rect, not from this local.
    RECT proposed = {x, y, x + window.GetWindowWidth(), y + (window.rect.bottom - window.rect.top)};
    manager.OnMoving(x + kOffsetX, y + kOffsetY, proposed);
}

class StickyTest : public ::testing::Test
{
protected:
    StickyTest() : manager(&desktop) {}

    // Registers A, B and C and forms their column by a drag of C that does not move it.
    void FormColumn()
    {
        // D is left out, so a test that needs it adds it once the column exists.
        for (FakeWindow* window : {&a, &b, &c})
        {
            manager.Add(window);
        }
        // The proposed corner is the one C already has. The drag is needed all the same, because
        // the column is formed by a drag and not by adding the windows.
        Drag(manager, c, 100, 300);
        ASSERT_EQ(Stack(), "ABC");
    }

    // Spells the stack from the head down, comparing addresses. Any window other than a, b or c
    // comes out as 'D', so tests with extra windows check the size of the stack instead.
    std::string Stack() const
    {
        std::string names;
        for (const IStickyWindow* window : manager.GetStack())
        {
            names += window == &a ? 'A' : window == &b ? 'B' : window == &c ? 'C' : 'D';
        }
        return names;
    }

    // Declared before the manager, which is given its address on construction and so must not
    // outlive it.
    FakeDesktop desktop;
    CStickyDragManager manager;
    FakeWindow a{100, 100, 200, 100};
    FakeWindow b{100, 200, 200, 100};
    FakeWindow c{100, 300, 200, 100};
    // Far enough from the column that adding D does not append it.
    FakeWindow d{600, 600, 200, 100};
};

struct DragRow
{
    std::string name;
    // Also used as an index, by subtracting 'A', so it has to stay within the four letters.
    char dragged; // 'A' ... 'D'
    int x, y;     // proposed top-left corner
    int monitors;
    // Expected top-left corners of A, B, C, D, the stack and the sticky marks.
    int expected[4][2];
    std::string stack;
    std::string sticky;
};

std::ostream& operator<<(std::ostream& out, const DragRow& row)
{
    return out << row.name;
}

// StickyTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class StickyDragTable : public StickyTest, public ::testing::WithParamInterface<DragRow>
{
};

TEST_P(StickyDragTable, MovesTheColumnAndTheDraggedWindow)
{
    const DragRow& row = GetParam();
    desktop.monitors = row.monitors;
    FormColumn();
    // Added after the column is formed, so D enters the drag as a free window.
    manager.Add(&d);

    FakeWindow* windows[4] = {&a, &b, &c, &d};
    Drag(manager, *windows[row.dragged - 'A'], row.x, row.y);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(windows[i]->rect.left, row.expected[i][0]) << char('A' + i);
        EXPECT_EQ(windows[i]->rect.top, row.expected[i][1]) << char('A' + i);
    }
    EXPECT_EQ(Stack(), row.stack);
    // The marks are gathered from the windows themselves, apart from the stack, so a window that
    // left the stack but kept its mark would show up.
    std::string sticky;
    for (int i = 0; i < 4; ++i)
    {
        if (windows[i]->sticky)
        {
            sticky += char('A' + i);
        }
    }
    EXPECT_EQ(sticky, row.sticky);
}

// Dragging A from x = 100 to 200 shifts the whole column by 100. When B leaves, C rises from 300
// to 200. D at (110, 405) is 10 and 5 away from the free place and lands on (100, 400). Snapping
// needs a distance below 20: 19 goes to 0, 20 stays. With one monitor the left edge stops at 1920
// - 200 = 1720. The top stays between 0 and 1200 - 100 = 1100 even with two monitors.
INSTANTIATE_TEST_SUITE_P(
    Drags, StickyDragTable,
    ::testing::Values(DragRow{"HeadMovesEveryMember",
                              'A',
                              200,
                              100,
                              1,
                              {{200, 100}, {200, 200}, {200, 300}, {600, 600}},
                              "ABC",
                              "ABC"},
                      DragRow{"MemberAwayFromTheLeftEdgeLeavesAndTheRestCloseUp",
                              'B',
                              125,
                              200,
                              1,
                              {{100, 100}, {125, 200}, {100, 200}, {600, 600}},
                              "AC",
                              "AC"},
                      DragRow{"FreeWindowNearTheLastBottomAppends",
                              'D',
                              110,
                              405,
                              1,
                              {{100, 100}, {100, 200}, {100, 300}, {100, 400}},
                              "ABCD",
                              "ABCD"},
                      DragRow{"NineteenFromTheDesktopEdgeSnaps",
                              'D',
                              19,
                              700,
                              1,
                              {{100, 100}, {100, 200}, {100, 300}, {0, 700}},
                              "ABC",
                              "ABC"},
                      DragRow{"TwentyFromTheDesktopEdgeDoesNotSnap",
                              'D',
                              20,
                              700,
                              1,
                              {{100, 100}, {100, 200}, {100, 300}, {20, 700}},
                              "ABC",
                              "ABC"},
                      DragRow{"OneMonitorKeepsTheRightEdgeInside",
                              'D',
                              1800,
                              700,
                              1,
                              {{100, 100}, {100, 200}, {100, 300}, {1720, 700}},
                              "ABC",
                              "ABC"},
                      DragRow{"TwoMonitorsLetTheWindowPastTheRightEdge",
                              'D',
                              1800,
                              700,
                              2,
                              {{100, 100}, {100, 200}, {100, 300}, {1800, 700}},
                              "ABC",
                              "ABC"},
                      DragRow{"NeverAboveTheTop",
                              'D',
                              600,
                              -60,
                              2,
                              {{100, 100}, {100, 200}, {100, 300}, {600, 0}},
                              "ABC",
                              "ABC"},
                      DragRow{"NeverBelowTheBottom",
                              'D',
                              600,
                              1150,
                              2,
                              {{100, 100}, {100, 200}, {100, 300}, {600, 1100}},
                              "ABC",
                              "ABC"}),
    [](const ::testing::TestParamInfo<DragRow>& param) { return param.param.name; });

TEST_F(StickyTest, FirstDragFormsTheColumnFromTheClusterAndMarksItSticky)
{
    FormColumn();
    EXPECT_TRUE(a.sticky && b.sticky && c.sticky);
    EXPECT_FALSE(d.sticky);
}

TEST_F(StickyTest, StartingADragOfTheOnlyMemberEmptiesTheStack)
{
    manager.Add(&a);
    manager.Add(&b);
    Drag(manager, b, 100, 200);
    ASSERT_EQ(Stack(), "AB");
    Drag(manager, b, 400, 600);
    ASSERT_EQ(Stack(), "A");

    // A is now the only member. No move is reported here, so it is BeginDrag itself that empties
    // the stack.
    manager.SetWindow(&a);
    manager.BeginDrag(150, 110, kOffsetX, kOffsetY);
    EXPECT_TRUE(manager.GetStack().empty());
}

TEST_F(StickyTest, WidthsTakeTheWidestUnlessAllAreFixed)
{
    // Neither window is fixed, so the narrower head grows from 200 to 250.
    FakeWindow wide{100, 200, 250, 100, false};
    FakeWindow head{100, 100, 200, 100, false};
    manager.Add(&head);
    manager.Add(&wide);
    Drag(manager, wide, 100, 200);
    ASSERT_EQ(manager.GetStack().size(), 2u);
    manager.EvenWidths();
    EXPECT_EQ(head.GetWindowWidth(), 250);
    EXPECT_EQ(wide.GetWindowWidth(), 250);

    // All fixed: the column takes the head's minimum width, not the widest.
    CStickyDragManager fixedManager(&desktop);
    // The same sizes with both windows fixed. The head's minimum is its starting width of 200, so
    // the lower window shrinks from 250.
    FakeWindow fixedHead{100, 100, 200, 100, true};
    FakeWindow fixedWide{100, 200, 250, 100, true};
    fixedManager.Add(&fixedHead);
    fixedManager.Add(&fixedWide);
    Drag(fixedManager, fixedWide, 100, 200);
    ASSERT_EQ(fixedManager.GetStack().size(), 2u);
    fixedManager.EvenWidths();
    EXPECT_EQ(fixedHead.GetWindowWidth(), 200);
    EXPECT_EQ(fixedWide.GetWindowWidth(), 200);
}

TEST_F(StickyTest, AddingAWindowAtTheColumnBottomAppendsIt)
{
    FormColumn();
    // 5 right of the column and 2 below its bottom at 400. Adding it is enough to pull it into
    // place, without a drag.
    FakeWindow e{105, 402, 200, 100};
    manager.Add(&e);
    ASSERT_EQ(manager.GetStack().size(), 4u);
    EXPECT_EQ(e.rect.left, 100);
    EXPECT_EQ(e.rect.top, 400);
    EXPECT_TRUE(e.sticky);
}

TEST_F(StickyTest, RemovedWindowIsForgottenAndArrangeClosesTheColumn)
{
    FormColumn();
    manager.Remove(&b);
    EXPECT_FALSE(manager.IsRegistered(&b));
    EXPECT_EQ(Stack(), "AC");
    EXPECT_EQ(c.rect.top, 300); // nothing moves on removal
    // The head hangs above the member below it, so the column closes up toward its bottom.
    manager.ArrangeStack();
    // A moves down by 100 and C stays at 300. This is the reverse of dragging a member out, where
    // the head stays and the windows below move up.
    EXPECT_EQ(a.rect.top, 200);
    EXPECT_EQ(a.rect.bottom, c.rect.top);
    EXPECT_EQ(c.rect.left, a.rect.left);
}

TEST_F(StickyTest, MainWindowEdgeSnapsAndNoMainWindowSnapsNothing)
{
    // Two monitors let a window hang over the side of the desktop, which the left edge of -195
    // needs.
    desktop.monitors = 2;
    manager.Add(&d);
    // Without a main window (an empty rectangle) a right edge near the origin stays put.
    Drag(manager, d, -195, 700);
    // The right edge is at -195 + 200 = 5, within snapping distance of 0. Were the empty rectangle
    // taken for a window, the left edge would go to -200.
    EXPECT_EQ(d.rect.left, -195);

    desktop.main = {200, 100, 1000, 900};
    // The left edge is 10 from the main window's right edge at 1000 and snaps to it, while the top
    // has no edge near and stays at 500.
    Drag(manager, d, 1010, 500);
    EXPECT_EQ(d.rect.left, 1000);
    EXPECT_EQ(d.rect.top, 500);
    // The same along the other axis: the top at 890 is 10 from the bottom edge at 900.
    Drag(manager, d, 500, 890);
    EXPECT_EQ(d.rect.top, 900);
}

} // namespace
} // namespace dialogstest
