// The camera tools' choice of mode and cursor from the tool, the held keys and buttons, the
// swap preference and the tool stack; the anchor taken again when the mode changes during a
// drag; and the bracket every drag leaves in the camera history with the tool's status text.

#include "foundation/PreferencesRegistry.h"
#include "tests/tools/CameraToolTestSupport.h"
#include "tools/CCameraZoomTool.h"
#include "tools/CameraCommands.h"
#include "tools/CameraTools.h"
#include "tools/CommandIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tools_tests
{
namespace
{

using namespace orlend::render;
using namespace orlend::commands;

// The input sent to the tool manager before the mode and cursor are read. The two presses also
// check the mode at once; hover and the Shift key leave that to the UpdateMode call at the end of
// the test.
enum class Action
{
    LeftPress,
    MiddlePress,
    Hover,
    ShiftKeyDown,
    ShiftKeyUp,
};

struct ModeRow
{
    const char* name;
    // A factory rather than a tool, because the table outlives each test and every run needs a
    // fresh tool to hand to the tool manager.
    std::function<CCameraTool*()> make;
    bool swap;
    // Pushes a pan tool first, so that the tested tool sits on top of it instead of being alone on
    // the stack.
    bool anotherToolBelow;
    Action action;
    // The held buttons and modifier keys, as a mask. The key actions do not pass it to their
    // handlers; there it reaches only UpdateMode.
    int flags;
    int mode;
    int cursor;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing row is reported by its
// name and not as a dump of its bytes.
void PrintTo(const ModeRow& row, std::ostream* out)
{
    *out << row.name;
}

CCameraTool* Orbit()
{
    return new CCameraOrbitTool(false);
}
CCameraTool* OrbitLookingAround()
{
    return new CCameraOrbitTool(true);
}

class CameraModeTest : public CameraToolFixture, public ::testing::WithParamInterface<ModeRow>
{
};

TEST_P(CameraModeTest, ModeAndCursor)
{
    const ModeRow& row = GetParam();
    // Set before the tool is made and pushed, so the row's value holds however early the tool
    // reads it.
    ASSERT_TRUE(
        orlend::prefs::GetPreferences()->SetBool(u"Preferences", u"SwapOrbitAndDolly", row.swap));
    if (row.anotherToolBelow)
    {
        ASSERT_TRUE(tools.PushTool(new CCameraDollyTool(), kPanToolCommand, true));
    }
    CCameraTool* tool = row.make();
    ASSERT_TRUE(tools.PushTool(tool, kOrbitToolCommand, false));
    switch (row.action)
    {
    case Action::LeftPress:
        tools.OnLButtonDown(row.flags, 400, 300, &view);
        // Read before the UpdateMode call below, so this shows that the press itself set the mode.
        EXPECT_EQ(tool->GetCurrentMode(), row.mode);
        break;
    case Action::MiddlePress:
        tools.OnMButtonDown(row.flags, 400, 300, &view);
        EXPECT_EQ(tool->GetCurrentMode(), row.mode);
        break;
    case Action::Hover:
        tools.OnMouseMove(row.flags, 400, 300, &view);
        EXPECT_FALSE(tool->IsDragging());
        break;
    case Action::ShiftKeyDown:
        EXPECT_FALSE(tools.OnKeyDown(16, 1, 0, &view));
        break;
    case Action::ShiftKeyUp:
        // The press comes first so that the row tests a return to the orbit cursor and not merely
        // the cursor the tool started with.
        EXPECT_FALSE(tools.OnKeyDown(16, 1, 0, &view));
        EXPECT_FALSE(tools.OnKeyUp(16, 1, 0, &view));
        break;
    }
    // For the hover and key rows this is the only check of the mode.
    EXPECT_EQ(tool->UpdateMode(row.flags), row.mode);
    EXPECT_EQ(tool->GetCursorId(), row.cursor);
}

constexpr int L = kToolLeftButton;
constexpr int M = kToolMiddleButton;
constexpr int S = kToolShift;
constexpr int C = kToolControl;

// Reading the rows: mode 0 orbits (cursor 419), 1 pans (1003) and 2 looks around (418). Shift and
// the swap preference each exchange orbit and pan, so together they cancel out. Left and middle
// together pan when the orbit tool is alone (mode 1), but orbit over another tool or with the
// preference swapped (mode 0). The pan and zoom tools keep their own mode under Shift.
const ModeRow kModeRows[] = {
    {"OrbitPlainDragOrbits", Orbit, false, false, Action::LeftPress, L, 0, 419},
    {"OrbitShiftDragPans", Orbit, false, false, Action::LeftPress, L | S, 1, 1003},
    {"OrbitCtrlDragStillOrbits", Orbit, false, false, Action::LeftPress, L | C, 0, 419},
    {"SwappedPlainDragPans", Orbit, true, false, Action::LeftPress, L, 1, 1003},
    {"SwappedShiftDragOrbits", Orbit, true, false, Action::LeftPress, L | S, 0, 419},
    {"BothButtonsPanAsTheOnlyTool", Orbit, false, false, Action::MiddlePress, L | M, 1, 1003},
    {"BothButtonsOrbitOverAnotherTool", Orbit, false, true, Action::MiddlePress, L | M, 0, 419},
    {"MiddleAloneOrbitsOverAnotherTool", Orbit, false, true, Action::MiddlePress, M, 0, 419},
    {"SwappedBothButtonsOrbit", Orbit, true, false, Action::MiddlePress, L | M, 0, 419},
    {"MiddleOrbitOverWalkLooksAround", OrbitLookingAround, false, true, Action::MiddlePress, M, 2,
     418},
    {"LookingAroundShiftPans", OrbitLookingAround, false, false, Action::LeftPress, L | S, 1, 1003},
    {"HoverWithShiftShowsThePanCursor", Orbit, false, false, Action::Hover, S, 1, 1003},
    {"ShiftKeyShowsThePanCursor", Orbit, false, false, Action::ShiftKeyDown, S, 1, 1003},
    {"ShiftReleasedShowsTheOrbitCursor", Orbit, false, false, Action::ShiftKeyUp, 0, 0, 419},
    {"PanToolIgnoresShift", [] { return static_cast<CCameraTool*>(new CCameraDollyTool()); }, false,
     false, Action::LeftPress, L | S, 1, 1003},
    {"LookAroundTool", [] { return static_cast<CCameraTool*>(new CCameraPanTool()); }, false, false,
     Action::LeftPress, L, 2, 418},
    {"ZoomTool", [] { return static_cast<CCameraTool*>(new CCameraZoomTool()); }, false, false,
     Action::LeftPress, L | S, 4, 421},
    {"FieldOfViewTool", [] { return static_cast<CCameraTool*>(new CCameraFOVTool()); }, false,
     false, Action::LeftPress, L, 5, 421},
    {"ZoomWindowTool", [] { return static_cast<CCameraTool*>(new CCameraZoomWindowTool()); }, false,
     false, Action::Hover, 0, 6, 422},
};

// GoogleTest allows only letters, digits and underscores in these names and needs them unique in
// the suite, which binds the name field of new rows.
INSTANTIATE_TEST_SUITE_P(Modes, CameraModeTest, ::testing::ValuesIn(kModeRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CursorForModeTest, ShiftSwapsZoomAndFieldOfViewAndUnknownModesOrbit)
{
    // Modes 4 and 5 share cursor 421, so the cursor does not tell zoom from field of view. 7 lies
    // just above the highest mode in the table and -1 below the lowest; both fall back to the
    // orbit cursor.
    EXPECT_EQ(CursorForMode(3, 0), 420);
    EXPECT_EQ(CursorForMode(4, kToolShift), 421);
    EXPECT_EQ(CursorForMode(5, kToolShift), 421);
    EXPECT_EQ(CursorForMode(7, 0), 419);
    EXPECT_EQ(CursorForMode(-1, 0), 419);
}

using CameraDragTest = CameraToolFixture;

TEST_F(CameraDragTest, ShiftDuringAnOrbitPansAnchoredWhereTheSwitchHappened)
{
    auto* tool = new CCameraOrbitTool(false);
    ASSERT_TRUE(tools.PushTool(tool, kOrbitToolCommand, true));
    tools.OnLButtonDown(L, 400, 300, &view);
    tools.OnMouseMove(L, 430, 310, &view);
    ASSERT_EQ(tool->GetCurrentMode(), 0);

    // Picked before the move that brings Shift in, while the camera is still the one the tool sees
    // at the switch. The tool must take its new anchor at (450, 320), not keep the one from the
    // press at (400, 300).
    CPoint3d underSwitch;
    ASSERT_TRUE(finders.PickPoint(view, 450, 320, underSwitch));
    tools.OnMouseMove(L | S, 450, 320, &view);
    EXPECT_EQ(tool->GetCurrentMode(), 1);
    EXPECT_NEAR(tool->GetPickedPoint().Distance(underSwitch), 0.0, 1e-9);

    // From then on the model at the anchor's depth follows the cursor.
    const orlend::geometry::CPlane3d panPlane(tool->GetPickedPoint(),
                                              view.GetViewDefinition()->GetBackAxis());
    CPoint3d underCursor;
    ASSERT_TRUE(
        view.GetViewDefinition()->GetPickRay(450, 320).IntersectPlane(panPlane, underCursor));
    // The point lies on the plane through the anchor facing the camera; in perspective, points at
    // other depths would shift by other amounts. The next move goes from (450, 320) to (480, 345),
    // hence 30 and 25 pixels.
    const std::array<double, 2> before = Project(underCursor);
    tools.OnMouseMove(L | S, 480, 345, &view);
    const std::array<double, 2> after = Project(underCursor);
    EXPECT_NEAR(after[0] - before[0], 30.0, 1e-6);
    EXPECT_NEAR(after[1] - before[1], 25.0, 1e-6);
}

TEST_F(CameraDragTest, WithTheSwapPreferenceAShiftDragOrbitsAndAPlainDragPans)
{
    ASSERT_TRUE(
        orlend::prefs::GetPreferences()->SetBool(u"Preferences", u"SwapOrbitAndDolly", true));
    // Fixes the orbit's pivot at a known point, so that an unchanged eye distance from it,
    // together with a changed direction, proves an orbit.
    finders.viewCentre = CPoint3d(0, 0, 0);
    ASSERT_TRUE(tools.PushTool(new CCameraOrbitTool(false), kOrbitToolCommand, true));
    const CVector3d direction(Camera().GetDirection());
    const double distance = Camera().GetEye().Distance(CPoint3d(0, 0, 0));
    tools.OnLButtonDown(L | S, 400, 300, &view);
    tools.OnMouseMove(L | S, 470, 260, &view);
    EXPECT_NEAR(Camera().GetEye().Distance(CPoint3d(0, 0, 0)), distance, 1e-9 * distance);
    EXPECT_FALSE(CVector3d(Camera().GetDirection()).IsEqual(direction, 1e-3));
    tools.OnLButtonUp(S, 470, 260, &view);

    const CVector3d turned(Camera().GetDirection());
    tools.OnLButtonDown(L, 400, 300, &view);
    tools.OnMouseMove(L, 470, 260, &view);
    // A pan shifts the camera without turning it, so the direction must match the one the orbit
    // left.
    EXPECT_TRUE(CVector3d(Camera().GetDirection()).IsEqual(turned, 1e-12));
}

struct BracketRow
{
    const char* name;
    std::function<CCameraTool*()> make;
    int command;
    int flags;
    // The tag of the history entry, a numbering apart from the modes: pan is mode 1 but tag 2,
    // zoom mode 4 but tag 3.
    int tag;
    const char* status;
};

void PrintTo(const BracketRow& row, std::ostream* out)
{
    *out << row.name;
}

class CameraBracketTest : public CameraToolFixture, public ::testing::WithParamInterface<BracketRow>
{
};

TEST_P(CameraBracketTest, ADragIsOneHistoryEntryWithTheToolsTag)
{
    const BracketRow& row = GetParam();
    CCameraTool* tool = row.make();
    ASSERT_TRUE(tools.PushTool(tool, row.command, true));
    EXPECT_EQ(statusBar.status, row.status);
    const orlend::scenes::CCamera before = Camera();

    tools.OnLButtonDown(row.flags, 400, 300, &view);
    EXPECT_TRUE(tool->IsDragging());
    EXPECT_EQ(view.captures, 1);
    EXPECT_FALSE(view.autopan);
    tools.OnMouseMove(row.flags, 420, 280, &view);
    tools.OnMouseMove(row.flags, 450, 250, &view);
    // At least one redraw for each of the two moves.
    EXPECT_GE(view.invalidations, 2);
    EXPECT_FALSE(Camera().IsEqual(before));
    // The release event no longer reports the left button but keeps a held Ctrl, as in the
    // FreeOrbit row.
    tools.OnLButtonUp(row.flags & ~L, 450, 250, &view);

    EXPECT_FALSE(tool->IsDragging());
    EXPECT_TRUE(view.autopan);
    // Comparing the whole list shows that two moves still make a single entry.
    EXPECT_EQ(view.historyTags, std::vector<int>{row.tag});
    EXPECT_TRUE(view.CanGoPreviousCamera());
    EXPECT_TRUE(model->GetCamera().IsEqual(Camera()));
}

const BracketRow kBracketRows[] = {
    {"Orbit", Orbit, kOrbitToolCommand, L, 1,
     "Drag to orbit. Shift = Pan, Ctrl = suspend gravity."},
    {"FreeOrbit", Orbit, kOrbitToolCommand, L | C, 1,
     "Drag to orbit. Shift = Pan, Ctrl = suspend gravity."},
    {"Pan", [] { return static_cast<CCameraTool*>(new CCameraDollyTool()); }, kPanToolCommand, L, 2,
     "Drag in direction to pan"},
    {"LookAround", [] { return static_cast<CCameraTool*>(new CCameraPanTool()); },
     kLookAroundToolCommand, L, 7, "Drag in direction to turn camera"},
    {"Zoom", [] { return static_cast<CCameraTool*>(new CCameraZoomTool()); }, kZoomToolCommand, L,
     3, "Drag cursor to zoom.  Up is in, down is out. Shift to change Field of View."},
    {"FieldOfView", [] { return static_cast<CCameraTool*>(new CCameraFOVTool()); },
     kFieldOfViewToolCommand, L, 5, "Drag mouse or enter field of view."},
};

INSTANTIATE_TEST_SUITE_P(Tools, CameraBracketTest, ::testing::ValuesIn(kBracketRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CameraDragTest, EscDuringADragPopsTheToolAndTheLowerToolResumes)
{
    ASSERT_TRUE(tools.PushTool(new CCameraDollyTool(), kPanToolCommand, true));
    auto* zoom = new CCameraZoomTool();
    // Pushed with false, which leaves the pan tool below it to come back.
    ASSERT_TRUE(tools.PushTool(zoom, kZoomToolCommand, false));
    tools.OnLButtonDown(L, 400, 300, &view);
    tools.OnMouseMove(L, 400, 340, &view);
    // Cancelled with the button still down: no release ever reaches the zoom tool, so cancelling
    // has to close the drag.
    tools.CancelTool(0, &view);

    EXPECT_TRUE(CToolManager::IsCurrentToolCommand(&tools, kPanToolCommand));
    EXPECT_EQ(statusBar.status, "Drag in direction to pan");
    // The abandoned drag still gave autopan back and left its history entry.
    EXPECT_TRUE(view.autopan);
    EXPECT_EQ(view.historyTags, std::vector<int>{3});
    // Taken after the cancel, so the difference below can come only from the resumed pan tool.
    const orlend::scenes::CCamera before = Camera();
    tools.OnLButtonDown(L, 400, 300, &view);
    tools.OnMouseMove(L, 420, 300, &view);
    EXPECT_FALSE(Camera().IsEqual(before));
}

} // namespace
} // namespace tools_tests
