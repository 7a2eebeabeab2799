// The zoom, field-of-view and zoom-window tools: typed fields of view in degrees and
// millimetres with the value box's label and text, the stored display mode, the dolly zoom
// that keeps the picked point's size on screen (against the GL projection), the zoom window
// that pops itself; and the camera commands and context menu.

#include "appearance/CRenderingOptions.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/HookSlot.h"
#include "foundation/NotificationNames.h"
#include "foundation/PreferencesRegistry.h"
#include "render/ViewAnimations.h"
#include "tests/support/RecordingDrawingHelper.h"
#include "tests/tools/CameraToolTestSupport.h"
#include "tools/CCameraZoomTool.h"
#include "tools/CTarvioMenu.h"
#include "tools/CameraCommands.h"
#include "tools/CameraTools.h"
#include "tools/CommandIds.h"
#include "tools/RubberBand.h"
#include "tools/TarvioMenuHelper.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tools_tests
{
namespace
{

using namespace orlend::render;
using namespace orlend::commands;
using orlend::utils::orlend_ustring;

// The flags word of a plain left drag. Releases in these tests pass 0 instead, because the button
// is no longer down by then.
constexpr int L = kToolLeftButton;

// EXPECT is used because an ASSERT cannot return from a function with a result. A text that fails
// to convert is reported and the test goes on with whatever the string holds.
orlend_ustring U(const char* utf8)
{
    orlend_ustring text;
    EXPECT_TRUE(text.AssignUtf8(utf8, static_cast<int32_t>(std::strlen(utf8))));
    return text;
}

// Switches LC_ALL for the scope.
class ScopedLocale
{
public:
    // A null second argument only asks for the current locale. The answer is copied into a string
    // because a later setlocale call may overwrite the buffer it points to.
    explicit ScopedLocale(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        // A null name leaves the locale alone and counts as set. A locale that is not installed
        // makes setlocale return null and change nothing, so the caller can skip the test.
        m_set = name == nullptr || std::setlocale(LC_ALL, name) != nullptr;
    }
    // Runs on every way out of the test body, a skip or a failed ASSERT included, so a German
    // locale cannot leak into the tests that follow.
    ~ScopedLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool IsSet() const { return m_set; }

private:
    std::string m_previous;
    bool m_set = false;
};

// One case: the texts are entered in order, and the camera, label and value are checked once after
// the last of them.
struct TypedRow
{
    const char* name;
    bool fovTool;
    // More than one text shows what is remembered between entries: after "35mm", a bare "60" is
    // read as 60 mm and not as 60 degrees.
    std::vector<const char*> typed;
    // Degrees, or a focal length in mm when focalLength is set.
    double expected;
    bool focalLength;
    const char* label;
    const char* value;
    const char* locale = nullptr;
};

// GoogleTest finds this by argument lookup and prints the row's name in failures. Without it the
// row would be dumped as raw bytes.
void PrintTo(const TypedRow& row, std::ostream* out)
{
    *out << row.name;
}

// The fixture is already a test class, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class TypedValueTest : public CameraToolFixture, public ::testing::WithParamInterface<TypedRow>
{
};

TEST_P(TypedValueTest, SetsTheFieldOfViewAndShowsItInTheUnitTyped)
{
    const TypedRow& row = GetParam();
    ScopedLocale locale(row.locale);
    if (!locale.IsSet())
    {
        GTEST_SKIP() << row.locale << " is not installed";
    }
    // Both branches fit one pointer because the field-of-view tool derives from the zoom tool. The
    // pushed tool is never deleted by the test.
    CCameraZoomTool* tool = row.fovTool ? new CCameraFOVTool() : new CCameraZoomTool();
    ASSERT_TRUE(
        tools.PushTool(tool, row.fovTool ? kFieldOfViewToolCommand : kZoomToolCommand, true));
    EXPECT_TRUE(statusBar.editing);
    EXPECT_EQ(statusBar.label, "Field of View");
    // The 35 degrees every row starts from. The rows with ignored text expect exactly this value
    // back.
    EXPECT_EQ(statusBar.value, "35.00 deg.");
    for (const char* text : row.typed)
    {
        tools.OnValueEntered(U(text), &view);
    }
    // A focal length is turned into degrees by the camera itself, so the row checks how the tool
    // reads the unit and not the conversion formula.
    const double expected =
        row.focalLength ? Camera().FOVFromFocalLength(row.expected) : row.expected;
    // The camera must hold the typed value unrounded even though the box rounds it: 35.7 mm is
    // shown as "36 mm" but must not be stored as 36.
    EXPECT_NEAR(Camera().GetFieldOfView(), expected, 1e-9);
    EXPECT_EQ(statusBar.label, row.label);
    EXPECT_EQ(statusBar.value, row.value);
    EXPECT_TRUE(statusBar.editing);
}

// Out-of-range angles end at the limits, 200 at 120 and 0.5 at 1. In the German row, a parser that
// follows the locale would stop at the point and read 35, which fails both the angle and the "36
// mm" text.
const TypedRow kTypedRows[] = {
    {"FocalLength", false, {"35mm"}, 35, true, "Focal Length", "35 mm"},
    {"ABareNumberAfterMillimetresIsMillimetres",
     false,
     {"35mm", "60"},
     60,
     true,
     "Focal Length",
     "60 mm"},
    {"BackToDegrees", false, {"35mm", "50deg"}, 50, false, "Field of View", "50.00 deg."},
    {"ABareNumberIsDegreesAtFirst", false, {"47.5"}, 47.5, false, "Field of View", "47.50 deg."},
    {"TooWideIsClamped", false, {"200deg"}, 120, false, "Field of View", "120.00 deg."},
    {"TooNarrowIsClamped", false, {"0.5deg"}, 1, false, "Field of View", "1.00 deg."},
    {"LeadingBlanksAreSkipped", false, {"  28 mm"}, 28, true, "Focal Length", "28 mm"},
    {"NoNumberIsIgnored", false, {"abc"}, 35, false, "Field of View", "35.00 deg."},
    {"UnitWithoutNumberIsIgnored", false, {"mm"}, 35, false, "Field of View", "35.00 deg."},
    {"NotANumberIsIgnored", false, {"nan deg"}, 35, false, "Field of View", "35.00 deg."},
    {"UnitsMatchCaseSensitively", false, {"50DEG"}, 50, false, "Field of View", "50.00 deg."},
    {"PointDecimalsUnderAGermanLocale",
     false,
     {"35.7mm"},
     35.7,
     true,
     "Focal Length",
     "36 mm",
     "de_DE.UTF-8"},
    {"FieldOfViewToolTakesDegrees", true, {"50deg"}, 50, false, "Field of View", "50.00 deg."},
    {"FieldOfViewToolTakesMillimetres", true, {"50mm"}, 50, true, "Focal Length", "50 mm"},
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Texts, TypedValueTest, ::testing::ValuesIn(kTypedRows),
                         [](const auto& row) { return std::string(row.param.name); });

struct StoredModeRow
{
    int stored;
    int read;
};

class StoredDisplayModeTest : public CameraToolFixture,
                              public ::testing::WithParamInterface<StoredModeRow>
{
};

TEST_P(StoredDisplayModeTest, ReadsOnlyTheTwoKnownModes)
{
    // Stored before the tool is made, because the mode is read back from the tool before it is
    // even pushed.
    ASSERT_TRUE(
        orlend::prefs::GetPreferences()->SetInt(u"Tools", u"FovDisplayMode", GetParam().stored));
    auto* tool = new CCameraZoomTool();
    EXPECT_EQ(tool->GetDisplayMode(), GetParam().read);
    ASSERT_TRUE(tools.PushTool(tool, kZoomToolCommand, true));
    EXPECT_EQ(statusBar.label, GetParam().read == 1 ? "Focal Length" : "Field of View");
}

// Only 1 selects the focal length. The values 2, -1 and 7 are read as 0, so a damaged preference
// falls back to degrees.
INSTANTIATE_TEST_SUITE_P(Stored, StoredDisplayModeTest,
                         ::testing::Values(StoredModeRow{0, 0}, StoredModeRow{1, 1},
                                           StoredModeRow{2, 0}, StoredModeRow{-1, 0},
                                           StoredModeRow{7, 0}));

using ZoomToolTest = CameraToolFixture;

TEST_F(ZoomToolTest, TheUnitLastTypedCarriesIntoTheNextZoomTool)
{
    StartZoomTool();
    tools.OnValueEntered(U("35mm"), &view);
    // The replacing tool is made while the first one still waits to be freed.
    StartZoomTool();
    auto* next = dynamic_cast<CCameraZoomTool*>(tools.GetCurrentTool());
    ASSERT_NE(next, nullptr);
    // The first tool still exists here, since FreeDeletedTools runs only below. A mode saved by
    // its destructor would come too late for the new tool to see.
    EXPECT_EQ(next->GetDisplayMode(), 1);
    EXPECT_EQ(statusBar.label, "Focal Length");
    tools.FreeDeletedTools();
    // Checked after the old tool is freed, so its destruction must not put the earlier mode back.
    EXPECT_EQ(orlend::prefs::GetPreferences()->GetInt(u"Tools", u"FovDisplayMode", 0), 1);
}

TEST_F(ZoomToolTest, AParallelCameraEmptiesAndReleasesTheValueBox)
{
    StartZoomTool();
    ASSERT_TRUE(statusBar.editing);
    // The projection is changed behind the tool's back. The notification posted next is what makes
    // it look at the camera again.
    view.GetViewDefinition()->SetPerspective(false);
    AnimationEvent event{1, nullptr, &view};
    GetNotificationCenter().PostNotification(orlend::notifications::kAnimationNotification, &event);
    EXPECT_FALSE(statusBar.editing);
    EXPECT_EQ(statusBar.label, "");
    EXPECT_EQ(statusBar.value, "");

    // The same event serves again. Back in perspective, the box opens for typing with the
    // unchanged 35 degrees.
    view.GetViewDefinition()->SetPerspective(true);
    GetNotificationCenter().PostNotification(orlend::notifications::kAnimationNotification, &event);
    EXPECT_TRUE(statusBar.editing);
    EXPECT_EQ(statusBar.value, "35.00 deg.");
}

TEST_F(ZoomToolTest, TheValueFollowsTheDrag)
{
    StartZoomTool();
    tools.OnLButtonDown(L | kToolShift, 400, 300, &view);
    tools.OnMouseMove(L | kToolShift, 400, 330, &view);
    // Shift widens the lens by the drag: 2 * 30 / 600.
    EXPECT_NEAR(Camera().GetFieldOfView(), 35.0 * 1.1, 1e-9);
    // 35 * 1.1 = 38.5, shown with two decimals. The button is still down, so the box must follow
    // each move and not wait for the release.
    EXPECT_EQ(statusBar.value, "38.50 deg.");
}

TEST_F(ZoomToolTest, ZoomingDownMovesBackByTheDepthUnderTheCursor)
{
    StartZoomTool();
    const CPoint3d eye = Camera().GetEye();
    CPoint3d under;
    // Picked before the drag, because zooming moves the camera and the same pixel would then show
    // another point. It is the pixel the drag ends on, not the one pressed.
    ASSERT_TRUE(finders.PickPoint(view, 400, 330, under));
    // Depth is measured along the view direction. The straight distance to a point away from the
    // view's centre is longer and would give the wrong expected step.
    const double depth = (under - eye).Dot(CVector3d(Camera().GetDirection()));
    tools.OnLButtonDown(L, 400, 300, &view);
    tools.OnMouseMove(L, 400, 330, &view);
    // 2 * 30 / 600 of the depth of the model point under the cursor, backwards.
    EXPECT_NEAR(Camera().GetEye().Distance(eye), 0.1 * depth, 1e-6 * depth);
    // Distance has no sign, so this separately checks that the eye moved against the view
    // direction.
    EXPECT_LT((Camera().GetEye() - eye).Dot(CVector3d(Camera().GetDirection())), 0.0);
}

TEST_F(ZoomToolTest, ADragAskingForNoFieldOfViewGetsOneDegree)
{
    StartFieldOfViewTool();
    tools.OnLButtonDown(L, 400, 300, &view);
    // Up by 300 pixels gives 2 * -300 / 600 = -1, a factor of 0 on the field of view. The 0
    // degrees asked for become the lower limit of 1.
    tools.OnMouseMove(L, 400, 0, &view);
    EXPECT_NEAR(Camera().GetFieldOfView(), 1.0, 1e-12);
    EXPECT_EQ(statusBar.value, "1.00 deg.");
}

// The screen length of a unit segment across the view at the point.
double ScreenSize(const std::array<double, 2>& a, const std::array<double, 2>& b)
{
    return std::hypot(b[0] - a[0], b[1] - a[1]);
}

// A row either drags or types: with typed set, dragTo is not used, and with typed null the drag
// runs from the view's centre to the height dragTo.
struct DollyRow
{
    const char* name;
    int dragTo;
    const char* typed;
};

class DollyZoomTest : public CameraToolFixture, public ::testing::WithParamInterface<DollyRow>
{
};

TEST_P(DollyZoomTest, ThePickedPointKeepsItsScreenSize)
{
    const DollyRow& row = GetParam();
    SetCamera(CPoint3d(30, -40, 25), CPoint3d(2, 1, 0), true, 40.0);
    StartFieldOfViewTool();
    CPoint3d centre;
    ASSERT_TRUE(finders.PickPoint(view, kViewWidth / 2, kViewHeight / 2, centre));
    // Both axes lie parallel to the picture plane, so the two ends share one depth. The segment's
    // screen size then depends only on that depth and the field of view.
    const CVector3d across = CVector3d(view.GetViewDefinition()->GetRightAxis()) * 0.5 +
                             CVector3d(view.GetViewDefinition()->GetUpAxis()) * 0.5;
    // The size goes with 1 / (depth * tan(fov / 2)), so that product must stay constant. From 40
    // to 90 degrees the tangent grows from 0.364 to 1, and the eye must come in to 0.364 of its
    // old depth.
    const double before = ScreenSize(Project(centre), Project(centre + across));
    const std::array<double, 2> shownBefore = Project(centre);

    if (row.typed != nullptr)
    {
        tools.OnValueEntered(U(row.typed), &view);
    }
    else
    {
        tools.OnLButtonDown(L, kViewWidth / 2, kViewHeight / 2, &view);
        tools.OnMouseMove(L, kViewWidth / 2, row.dragTo, &view);
    }
    // Guards the checks below, which would all pass if the tool had done nothing.
    EXPECT_GT(std::fabs(Camera().GetFieldOfView() - 40.0), 1.0);
    const double after = ScreenSize(Project(centre), Project(centre + across));
    EXPECT_NEAR(after, before, 1e-9 * before);
    // Keeping the size is not enough: the point must also stay on its pixel, so the eye may move
    // only along the line through it.
    EXPECT_NEAR(Project(centre)[0], shownBefore[0], 1e-9 * kViewWidth);
    EXPECT_NEAR(Project(centre)[1], shownBefore[1], 1e-9 * kViewWidth);
}

// Dragging down widens and dragging up narrows. The typed rows reach the same framing through the
// value box, one on each side of the starting 40 degrees.
const DollyRow kDollyRows[] = {
    {"DragWider", 420, nullptr},
    {"DragNarrower", 200, nullptr},
    {"TypedWide", 0, "90deg"},
    {"TypedLongLens", 0, "200mm"},
};

INSTANTIATE_TEST_SUITE_P(Changes, DollyZoomTest, ::testing::ValuesIn(kDollyRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ZoomToolTest, TheDollyZoomNeedsAPerspectiveCamera)
{
    SetCamera(CPoint3d(30, -40, 25), CPoint3d(0, 0, 0), false);
    auto* tool = new CCameraFOVTool();
    ASSERT_TRUE(tools.PushTool(tool, kFieldOfViewToolCommand, true));
    // A copy, so that it keeps the old state for the comparison after the refused call.
    const orlend::scenes::CCamera before = Camera();
    EXPECT_FALSE(tool->SetFieldOfViewKeepingFrame(60.0, &view));
    EXPECT_TRUE(Camera().IsEqual(before));
    SetCamera(CPoint3d(30, -40, 25), CPoint3d(0, 0, 0), true);
    // Perspective alone is not enough: 35.0005 is only 0.0005 degrees from the 35 the other tests
    // start with, and so small a change is reported as none.
    EXPECT_FALSE(tool->SetFieldOfViewKeepingFrame(35.0005, &view));
}

// --- Zoom window

class ZoomWindowTest : public CameraToolFixture
{
protected:
    // The false in the second push stacks the window tool on top of the pan tool, so the pan tool
    // comes back when it pops. Use the returned pointer only while the tool is on the stack.
    CCameraZoomWindowTool* PushOverPan()
    {
        EXPECT_TRUE(tools.PushTool(new CCameraDollyTool(), kPanToolCommand, true));
        auto* tool = new CCameraZoomWindowTool();
        EXPECT_TRUE(tools.PushTool(tool, kZoomWindowToolCommand, false));
        return tool;
    }
};

// The press corner, the release corner, and whether the camera must end up different.
struct WindowRow
{
    const char* name;
    int x1;
    int y1;
    int x2;
    int y2;
    bool changes;
};

class ZoomWindowRowTest : public ZoomWindowTest, public ::testing::WithParamInterface<WindowRow>
{
};

TEST_P(ZoomWindowRowTest, ZoomsToTheRectangleAndPopsItself)
{
    const WindowRow& row = GetParam();
    CCameraZoomWindowTool* tool = PushOverPan();
    EXPECT_EQ(statusBar.status, "Drag window area to zoom to");
    const orlend::scenes::CCamera before = Camera();
    tools.OnLButtonDown(L, row.x1, row.y1, &view);
    // The band exists from the press on, before any move. The ASSERT protects the uses of the
    // pointer below.
    ASSERT_NE(tool->GetRubberBand(), nullptr);
    // Autopan is off while the rectangle is dragged and must be on again once the tool has popped,
    // which is checked after the release.
    EXPECT_FALSE(view.autopan);
    // A stop halfway, so the second corner must be replaced by the later move and not kept from
    // the first.
    tools.OnMouseMove(L, (row.x1 + row.x2) / 2, (row.y1 + row.y2) / 2, &view);
    tools.OnMouseMove(L, row.x2, row.y2, &view);
    EXPECT_EQ(tool->GetRubberBand()->GetSecondX(), row.x2);
    EXPECT_EQ(tool->GetRubberBand()->GetSecondY(), row.y2);
    tools.OnLButtonUp(0, row.x2, row.y2, &view);

    // The view is asked exactly once in every row, the empty rectangles included. For those the
    // request goes out but the camera stays as it was.
    EXPECT_EQ(view.zoomWindows, 1);
    EXPECT_EQ(!Camera().IsEqual(before), row.changes);
    EXPECT_TRUE(view.autopan);
    EXPECT_TRUE(CToolManager::IsCurrentToolCommand(&tools, kPanToolCommand));
    EXPECT_EQ(tools.GetToolCount(), 1u);
}

// The second row gives its corners in reverse order. ZeroWidth is 200 pixels high but has no area,
// so it must leave the camera alone just as ZeroSize does.
const WindowRow kWindowRows[] = {
    {"Rectangle", 200, 150, 500, 400, true},
    {"DraggedUpAndLeft", 600, 500, 300, 250, true},
    {"ZeroSize", 300, 300, 300, 300, false},
    {"ZeroWidth", 300, 200, 300, 400, false},
};

INSTANTIATE_TEST_SUITE_P(Windows, ZoomWindowRowTest, ::testing::ValuesIn(kWindowRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ZoomWindowTest, AReleaseWithoutAPressZoomsNothing)
{
    PushOverPan();
    // A complete click first: it makes the one zoom request counted below and pops the first
    // window tool, which leaves only the pan tool.
    tools.OnLButtonDown(L, 10, 10, &view);
    tools.OnLButtonUp(0, 10, 10, &view);
    ASSERT_EQ(tools.GetToolCount(), 1u);
    auto* tool = new CCameraZoomWindowTool();
    ASSERT_TRUE(tools.PushTool(tool, kZoomWindowToolCommand, false));
    // This release belongs to a press the tool never saw.
    tool->OnLButtonUp(0, 500, 400, &view);
    // Still the 1 from the click above. The stray release neither zooms nor pops, so the new tool
    // stays current and waits for its own press.
    EXPECT_EQ(view.zoomWindows, 1);
    EXPECT_TRUE(CToolManager::IsCurrentToolCommand(&tools, kZoomWindowToolCommand));
}

TEST_F(ZoomWindowTest, EscBeforeTheReleasePopsTheToolAndLeavesTheCamera)
{
    PushOverPan();
    const orlend::scenes::CCamera before = Camera();
    tools.OnLButtonDown(L, 200, 150, &view);
    tools.OnMouseMove(L, 500, 400, &view);
    tools.CancelTool(0, &view);
    // Frees the popped tool before the checks, so they also show that its destruction neither
    // zooms nor moves the camera.
    tools.FreeDeletedTools();
    EXPECT_TRUE(CToolManager::IsCurrentToolCommand(&tools, kPanToolCommand));
    EXPECT_TRUE(Camera().IsEqual(before));
    EXPECT_EQ(view.zoomWindows, 0);
}

TEST_F(ZoomWindowTest, WithoutAReliableFrontBufferTheBandAsksForFrames)
{
    view.frontBufferReliable = false;
    PushOverPan();
    tools.OnLButtonDown(L, 200, 150, &view);
    // Read after the press, so that only redraws asked for by the move are counted.
    const int invalidations = view.invalidations;
    tools.OnMouseMove(L, 300, 250, &view);
    EXPECT_GT(view.invalidations, invalidations);
}

class BandBufferTest : public ZoomWindowTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(BandBufferTest, TheBandGoesToTheFrontBufferInXorOrIntoTheFrame)
{
    const bool reliable = GetParam();
    view.frontBufferReliable = reliable;
    auto* helper = new tarvio::testing::RecordingDrawingHelper();
    view.SetDrawingHelper(helper);
    PushOverPan();
    tools.OnLButtonDown(L, 200, 150, &view);
    tools.OnMouseMove(L, 300, 250, &view);
    // The band of no size had nothing to erase.
    EXPECT_EQ(helper->CountCalls("Begin("), reliable ? 1 : 0);
    // Drawing the same outline twice in XOR restores the pixels below it, so this move draws the
    // old outline again to erase it and then the new one: two more on top of the first move's one,
    // 3 in all.
    tools.OnMouseMove(L, 320, 260, &view);
    // Erasing the old outline and drawing the new one.
    EXPECT_EQ(helper->CountCalls("SetDrawBuffer(1028)"), reliable ? 3 : 0);
    EXPECT_EQ(helper->CountCalls("Begin("), reliable ? 3 : 0);
    // Starts the counts again, so the checks below see only what the frame drawing adds.
    helper->ClearCalls();

    tools.DrawTool(&view);
    // The band is drawn in one place only. With a reliable front buffer it is already on screen
    // and the frame leaves it out; otherwise the frame is where it appears.
    EXPECT_EQ(helper->CountCalls("Begin("), reliable ? 0 : 1);
    // Eight vertices are four sides with two ends each.
    EXPECT_EQ(helper->CountCalls("Vertex"), reliable ? 0 : 8);
    EXPECT_FALSE(helper->Called("SetDrawBuffer(1028)"));
    // XOR left switched on would garble whatever is drawn next with this helper.
    EXPECT_FALSE(helper->IsXorMode());
    // Detached only after the last check on the recorder; do not use helper beyond this point.
    view.SetDrawingHelper(nullptr);
}

INSTANTIATE_TEST_SUITE_P(FrontBuffer, BandBufferTest, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "Reliable" : "Unreliable"; });

// --- Commands and the context menu

class RecordingMenu : public CTarvioMenu
{
public:
    struct Item
    {
        std::string text;
        CCommand* command;
        unsigned int flags;
        int shortcut;
    };
    // Each item holds one reference to its command, given back here. Separators have no command,
    // hence the null test.
    ~RecordingMenu() override
    {
        for (Item& item : items)
        {
            if (item.command != nullptr)
            {
                item.command->Release();
            }
        }
    }
    using CTarvioMenu::AddItem;
    // Takes over the caller's reference: the pointer is stored without adding one, and the
    // destructor releases it.
    void AddItem(const orlend_ustring& text, CCommand* command, unsigned int flags,
                 int shortcut) override
    {
        items.push_back({text.ToUtf8(), command, flags, shortcut});
    }
    void AddSeparator() override { items.push_back({"-", nullptr, 0, 0}); }

    std::vector<Item> items;
};

class RecordingMenus : public TarvioMenuHelper::UI
{
public:
    RecordingMenus() = default;
    // The hook member stores this object's address, so a copy would leave it pointing at the wrong
    // object.
    RecordingMenus(const RecordingMenus&) = delete;
    RecordingMenus& operator=(const RecordingMenus&) = delete;

    CTarvioMenu* NewPopupMenu() override
    {
        ++made;
        return new RecordingMenu();
    }
    // The cast holds because NewPopupMenu here makes nothing but RecordingMenu. The items are
    // copied so that a test can read them after the menu is gone.
    bool ShowPopupMenu(CTarvioMenu* menu, int, int, IMorrelView*) override
    {
        shown = static_cast<RecordingMenu*>(menu)->items;
        for (auto& item : shown)
        {
            // The copy owns no references, so its command pointers are cleared and cannot dangle
            // once the menu releases its commands.
            item.command = nullptr;
        }
        return true;
    }

    // Counts menus created, shown or not, so a test can tell that none was even built.
    int made = 0;
    std::vector<RecordingMenu::Item> shown;

private:
    // Installs this object as the menu service for its lifetime. Declared last, it is destroyed
    // first, while the members above still exist.
    orlend::utils::ScopedHook<TarvioMenuHelper::UI*> m_installed{TarvioMenuHelper::SetUI, this};
};

using CameraCommandTest = CameraToolFixture;

TEST_F(CameraCommandTest, TheContextMenuChecksTheCurrentTool)
{
    RecordingMenus menus;
    StartPanTool();
    EXPECT_TRUE(tools.OnContextMenu(0, 10, 20, &view));
    // An ASSERT, because the loop below indexes the shown items by the expected list's positions.
    ASSERT_EQ(menus.shown.size(), 10u);
    // Only "&Pan" carries the flag 8, the check mark, since the pan tool is the one running.
    const std::vector<std::tuple<std::string, unsigned int, int>> expected = {
        {"E&xit", 0, 10530},        {"-", 0, 0},
        {"&Orbit", 0, 10508},       {"&Pan", 8, 10523},
        {"&Look Around", 0, 10525}, {"W&alk", 0, 10520},
        {"&Zoom", 0, 10509},        {"-", 0, 0},
        {"Zoom &Window", 0, 10526}, {"Zoom &Extents", 0, 10527}};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(menus.shown[i].text, std::get<0>(expected[i]));
        EXPECT_EQ(menus.shown[i].flags, std::get<1>(expected[i])) << menus.shown[i].text;
        EXPECT_EQ(menus.shown[i].shortcut, std::get<2>(expected[i])) << menus.shown[i].text;
    }

    // Built a second time because the shown copy has no commands to run. Deleting this menu
    // releases the commands it holds.
    std::unique_ptr<CTarvioMenu> menu(BuildCameraContextMenu());
    auto& items = static_cast<RecordingMenu&>(*menu).items;
    // Item 6 is "&Zoom" and item 0 is "E&xit". The first replaces the pan tool, so the stack holds
    // one tool and the exit then empties it.
    items[6].command->Execute();
    EXPECT_TRUE(CToolManager::IsCurrentToolCommand(&tools, kZoomToolCommand));
    items[0].command->Execute();
    EXPECT_EQ(tools.GetToolCount(), 0u);
}

TEST_F(CameraCommandTest, NoMenuWhenSwitchedOffOrWithoutAMenuService)
{
    StartOrbitTool();
    // No RecordingMenus exists yet, so this is the case without a menu service.
    EXPECT_FALSE(tools.OnContextMenu(0, 10, 20, &view));
    RecordingMenus menus;
    ASSERT_TRUE(orlend::prefs::GetPreferences()->SetBool(u"Tools", u"CameraContextMenu", false));
    EXPECT_FALSE(tools.OnContextMenu(0, 10, 20, &view));
    // The preference must be looked at before a menu is made, not merely before it is shown.
    EXPECT_EQ(menus.made, 0);
}

TEST_F(CameraCommandTest, StartCommandsReplaceTheCameraToolOnTop)
{
    StartOrbitTool();
    StartLookAroundTool();
    StartZoomWindowTool();
    StartFieldOfViewTool();
    // Four starts leave one tool. The zoom window tool, which other tests stack on top of the pan
    // tool, is replaced here like the rest.
    EXPECT_EQ(tools.GetToolCount(), 1u);
    EXPECT_TRUE(CToolManager::IsCurrentToolCommand(&tools, kFieldOfViewToolCommand));
    EXPECT_NE(dynamic_cast<CCameraFOVTool*>(tools.GetCurrentTool()), nullptr);
    ExitCameraTool();
    EXPECT_EQ(tools.GetToolCount(), 0u);
    // Leaving with nothing on the stack must do nothing.
    ExitCameraTool();
    EXPECT_EQ(tools.GetToolCount(), 0u);
}

TEST_F(CameraCommandTest, ZoomExtentsNeedsACurrentModel)
{
    ZoomExtentsCommand();
    EXPECT_EQ(view.zoomExtents, 0);
    orlend::model::SetCurrentModel(model);
    ZoomExtentsCommand();
    EXPECT_EQ(view.zoomExtents, 1);
    // The current model is shared state that outlives the test. Left set, it would break tests
    // that expect none, such as the first half of this one.
    orlend::model::SetCurrentModel(nullptr);
}

TEST_F(CameraCommandTest, FogTakesTheViewsClipRangeWhenItHasNone)
{
    orlend::model::SetCurrentModel(model);
    orlend::appearance::CRenderingOptions& options = *model->GetRenderingOptions();
    ToggleFog(true);
    EXPECT_TRUE(options.GetDisplayFog());
    // Fresh options have no fog range, so switching on takes the view's near and far distances as
    // start and end.
    EXPECT_DOUBLE_EQ(options.GetFogStartDist(), view.GetViewDefinition()->GetNearDistance());
    EXPECT_DOUBLE_EQ(options.GetFogEndDist(), view.GetViewDefinition()->GetFarDistance());

    ToggleFog(false);
    // With a start of 12 the range counts as set, even though the end is -1. Switching on again
    // must leave both numbers as they are.
    options.SetFogStartDist(12.0);
    options.SetFogEndDist(-1.0);
    ToggleFog(true);
    EXPECT_DOUBLE_EQ(options.GetFogStartDist(), 12.0);
    EXPECT_DOUBLE_EQ(options.GetFogEndDist(), -1.0);
    orlend::model::SetCurrentModel(nullptr);
}

} // namespace
} // namespace tools_tests
