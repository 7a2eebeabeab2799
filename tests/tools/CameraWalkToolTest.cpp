// The walk tool on models written by the store side: the step timing on a fake clock, walking
// back at a constant speed while the mouse is held below the press point, stopping in front
// of a wall (or passing through it with Alt), climbing low steps and being blocked by high
// ones, running, walking along a steep view, typed eye heights, the parallel view, the
// arrow keys and the press-point cross.

#include "foundation/UnitsSettings.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "model/CUnitsOptions.h"
#include "tests/support/RecordingDrawingHelper.h"
#include "tests/tools/CameraToolTestSupport.h"
#include "tests/tools/StoredModels.h"
#include "tools/CCameraWalkTool.h"
#include "tools/CameraAnimations.h"
#include "tools/CameraCommands.h"
#include "tools/CommandIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace tools_tests
{
namespace
{

using namespace orlend::render;
using namespace orlend::commands;
using orlend::scenes::AnimationClock;
using orlend::utils::orlend_ustring;

constexpr int L = kToolLeftButton;
// The knee height of the step tests follows from it: 0.333 * 60 = 19.98.
constexpr double kEyeHeight = 60.0;
// Repeats the near distance that SetCamera passes to SetClipRange; change both together, or the
// expected stopping places no longer fit.
constexpr double kNear = 0.5;
constexpr int kUpKey = 38;

// The steady clock of the walk, moved by hand in nanoseconds.
struct FakeClock
{
    // Static and not reset, so time runs on from test to test; the tests rely on differences only.
    static inline int64_t now = 0;
    static bool Frequency(int64_t& perSecond)
    {
        perSecond = 1000000000;
        return true;
    }
    static int64_t Now() { return now; }
    // Taken from the same counter, so wall time and steady time cannot drift apart.
    static double Wall() { return static_cast<double>(now) * 1e-9; }
    static void Advance(double seconds)
    {
        // Rounding keeps a decimal fraction from losing a nanosecond to truncation; a step of
        // 0.0625 s is exactly 62,500,000.
        now += static_cast<int64_t>(std::llround(seconds * 1e9));
    }
};

// Has static storage because SetTimeSource is given its address, which must stay valid while it is
// installed.
const AnimationClock::TimeSource kFakeClock{&FakeClock::Frequency, &FakeClock::Now,
                                            &FakeClock::Wall};

// A failed conversion marks the test as failed but does not stop it.
orlend_ustring U(const std::string& utf8)
{
    orlend_ustring text;
    EXPECT_TRUE(text.AssignUtf8(utf8.c_str(), static_cast<int32_t>(utf8.size())));
    return text;
}

// A floor of 200 x 200 around the origin.
std::vector<Polygon> Floor()
{
    return {Horizontal(-100, -100, 100, 100, 0)};
}

class WalkFixture : public CameraToolFixture
{
protected:
    // The initialiser runs before the body, so the fake clock is in place when the hooks are
    // installed. The base class has been built under the previous clock.
    WalkFixture() : m_savedClock(AnimationClock::SetTimeSource(&kFakeClock)) { InstallToolHooks(); }
    // Repeats the base destructor's tool cleanup because that one runs later, when the hooks are
    // removed and the old clock is back. Here the tools still leave under the conditions they
    // worked in, and a transition left in the view is dropped before the clock changes.
    ~WalkFixture() override
    {
        tools.PopAllTools(false, nullptr);
        tools.FreeDeletedTools();
        view.SetAnimation(nullptr);
        RemoveToolHooks();
        AnimationClock::SetTimeSource(m_savedClock);
    }

    // The fixture's model is replaced by the one read from the polygons' file; the camera
    // stands at the eye height above the origin looking along +x.
    void UseModel(const std::vector<Polygon>& polygons)
    {
        orlend::model::CTarvioModel* read = ReadModel(WritePolygons(polygons));
        // Both users must let go of the old model before its release; the fixture then owns the
        // new one in its place, and the base destructor releases it.
        tools.SetModel(nullptr);
        view.SetModel(nullptr);
        model->Release();
        model = read;
        view.SetModel(model);
        tools.SetModel(model);
        // Viewport and camera are set again after the swap, so each test starts from the same
        // view.
        view.GetViewDefinition()->SetViewport(0, 0, kViewWidth, kViewHeight);
        LookAlongX(CPoint3d(0, 0, kEyeHeight));
    }
    void LookAlongX(const CPoint3d& eye, bool perspective = true)
    {
        SetCamera(eye, eye + CVector3d(10, 0, 0), perspective);
    }

    // The manager takes over the tool. The pointer returned stays usable after PopTool, until
    // FreeDeletedTools.
    CCameraWalkTool* PushWalk()
    {
        auto* tool = new CCameraWalkTool();
        EXPECT_TRUE(tools.PushTool(tool, kWalkToolCommand, true));
        return tool;
    }

    // One tick of the view's animation timer, one step period after the last.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            // The clock has to move before the step: the step then sees a whole period gone by, a
            // sixteenth of a second.
            FakeClock::Advance(0.0625);
            view.StepAnimation();
        }
    }

    CPoint3d Eye() { return Camera().GetEye(); }

    // The model's length for the eye height.
    std::string Length(double length)
    {
        // Expected texts go through the model's own units, so the tests do not depend on how it
        // writes lengths.
        return orlend::model::GetUnitsSettings(model).FormatLength(length).ToUtf8();
    }

private:
    const AnimationClock::TimeSource* m_savedClock;
};

using WalkToolTest = WalkFixture;

TEST_F(WalkToolTest, ActivationShowsTheEyeHeightAboveTheModelBelow)
{
    UseModel({Horizontal(-100, -100, 100, 100, 12)});
    CCameraWalkTool* tool = PushWalk();
    EXPECT_TRUE(statusBar.editing);
    EXPECT_EQ(statusBar.label, "Eye Height");
    // Measured from the floor at 12, not from z = 0: 60 - 12 = 48.
    EXPECT_EQ(statusBar.value, Length(kEyeHeight - 12));
    EXPECT_DOUBLE_EQ(tool->GetEyeHeight(), kEyeHeight - 12);
    EXPECT_EQ(statusBar.status, "Click and drag to walk.  Ctrl = run, Shift = move vertically or "
                                "sideways, Alt = disable collision detection");
    // Nothing below: the eye's z.
    LookAlongX(CPoint3d(500, 0, 30));
    // x = 500 lies far beyond the floor's edge at 100.
    EXPECT_DOUBLE_EQ(tool->MeasureEyeHeight(Eye()), 30.0);
}

TEST_F(WalkToolTest, TheWalkCommandPushesTheWalkTool)
{
    UseModel(Floor());
    // Takes no arguments: the tool lands in this manager because the base fixture made it the
    // current one.
    StartWalkTool();
    auto* tool = dynamic_cast<CCameraWalkTool*>(tools.GetCurrentTool());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetCommandId(), kWalkToolCommand);
    // The same tag that EndCameraChange records when a walk ends.
    EXPECT_EQ(tool->GetCameraHistoryTag(), 6);
}

TEST_F(WalkToolTest, HoldingTheMouseBelowThePressWalksBackAtAConstantSpeedUntilRelease)
{
    UseModel(Floor());
    CCameraWalkTool* tool = PushWalk();
    tools.OnLButtonDown(L, 400, 300, &view);
    ASSERT_TRUE(tool->IsWalking());
    // The cast matters: a tool with several bases can have a different address as an IAnimation
    // than as a tool.
    EXPECT_EQ(view.GetAnimation(), static_cast<orlend::scenes::IAnimation*>(tool));
    // 30 of 600 pixels below the press point, so g = -0.05.
    tools.OnMouseMove(L, 400, 330, &view);
    // Starts with the place before the first step, so seven entries give six differences.
    std::vector<double> xs{Eye().x};
    for (int i = 0; i < 6; ++i)
    {
        Tick();
        xs.push_back(Eye().x);
        EXPECT_DOUBLE_EQ(Eye().z, kEyeHeight);
        EXPECT_NEAR(view.timerIntervals.back(), 0.0, 1e-12); // the step took its whole period
    }
    const double first = xs[1] - xs[0];
    EXPECT_LT(first, 0.0);
    for (size_t i = 2; i < xs.size(); ++i)
    {
        EXPECT_NEAR(xs[i] - xs[i - 1], first, 1e-9) << "step " << i;
    }
    // g = -0.05 of the viewport height: a quarter of the model's length per second times
    // g + 2g^3, for one step period.
    const double diagonal = std::sqrt(200.0 * 200.0 * 2);
    // In numbers: the diagonal is 282.84, a sixteenth of a second at a quarter of it is 4.419, and
    // g + 2g^3 is -0.05025, which makes about -0.222 for each step.
    EXPECT_NEAR(first, diagonal * 0.0625 / 4 * (-0.05 - 2 * 0.05 * 0.05 * 0.05), 1e-9);
    EXPECT_EQ(tool->GetStepCount(), 6);

    tools.OnLButtonUp(0, 400, 330, &view);
    EXPECT_FALSE(tool->IsWalking());
    EXPECT_EQ(view.GetAnimation(), nullptr);
    const CPoint3d stopped = Eye();
    // No step may be left pending after the release.
    Tick(3);
    EXPECT_EQ(Eye(), stopped);
    // Six steps, but a single history entry for the whole walk.
    EXPECT_EQ(view.historyTags, std::vector<int>{6});
}

struct WallRow
{
    const char* name;
    int flags;
    // A slow drag (steps shorter than the near distance) instead of the up arrow key.
    bool slowDrag;
    // The slow rows start at 15 because their steps are too short to cover the full 20 in a
    // reasonable number of ticks.
    double startX;
    int ticks;
    bool passes;
};

class WallTest : public WalkFixture, public ::testing::WithParamInterface<WallRow>
{
};

TEST_P(WallTest, WalkingTowardsAWallStopsBeforeItUnlessAltIsHeld)
{
    const WallRow& row = GetParam();
    std::vector<Polygon> polygons = Floor();
    // The wall is 40 high, lower than the eye at 60 but well above the knee height of 19.98, so it
    // blocks although the camera could look over it.
    polygons.push_back(FacingMinusX(20, -100, 0, 100, 40));
    UseModel(polygons);
    LookAlongX(CPoint3d(row.startX, 0, kEyeHeight));
    CCameraWalkTool* tool = PushWalk();
    if (row.slowDrag)
    {
        // The modifier goes with both the press and the move, as it would while the key is held.
        tools.OnLButtonDown(L | row.flags, 400, 300, &view);
        tools.OnMouseMove(L | row.flags, 400, 290, &view);
    }
    else
    {
        tools.OnMouseMove(row.flags, 400, 250, &view);
        tools.OnKeyDown(kUpKey, 1, 0, &view);
    }
    ASSERT_TRUE(tool->IsWalking());
    std::vector<double> lastXs;
    for (int i = 0; i < row.ticks; ++i)
    {
        Tick();
        // Keeps the last three places: ticks 27, 28 and 29 of 30.
        if (i >= row.ticks - 3)
        {
            lastXs.push_back(Eye().x);
        }
    }
    if (row.passes)
    {
        // A whole near distance past the wall at 20, so a camera merely touching it does not count
        // as through.
        EXPECT_GT(Eye().x, 20.5);
        EXPECT_EQ(tool->GetCursorId(), kCursorWalk);
    }
    else
    {
        // At rest: the last steps stay where the first stop left the camera.
        for (double x : lastXs)
        {
            // 20 - 0.55 = 19.45. Checking several steps catches a camera that creeps on or swings
            // back after the first stop.
            EXPECT_NEAR(x, 20.0 - 1.1 * kNear, 1e-9);
        }
        EXPECT_EQ(tool->GetCursorId(), kCursorWalkBlocked);
    }
    EXPECT_DOUBLE_EQ(Eye().z, kEyeHeight);
    if (row.slowDrag)
    {
        tools.OnLButtonUp(0, 400, 290, &view);
    }
    else
    {
        tools.OnKeyUp(kUpKey, 1, 0, &view);
    }
    EXPECT_FALSE(tool->IsWalking());
}

// The slow rows need their 100 ticks. The diagonal with the wall is about 285.7 and g is 10 / 600,
// so a step is about 0.074. From 15, the resting place at 19.45 is reached after some 60 steps,
// and with Alt the camera ends near 22.4.
const WallRow kWallRows[] = {
    {"Stops", 0, false, 0.0, 30, false},
    {"StopsAndRestsAfterShortSteps", 0, true, 15.0, 100, false},
    {"AltPassesThrough", kToolAlt, false, 0.0, 30, true},
    {"AltPassesThroughWithShortSteps", kToolAlt, true, 15.0, 100, true},
};

// GoogleTest needs names that are unique and made of letters and digits, which is why the rows are
// named this way.
INSTANTIATE_TEST_SUITE_P(Rows, WallTest, ::testing::ValuesIn(kWallRows),
                         [](const auto& row) { return std::string(row.param.name); });

struct StepRow
{
    const char* name;
    // Risers in front of the camera: x and the height of the tread behind it.
    std::vector<std::pair<double, double>> risers;
    // A positive value is the exact resting place. A negative one is a lower bound with its sign
    // turned: -14 asks that the eye got beyond x = 14.
    double expectedX;
    double expectedZ;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the raw bytes of the row.
void PrintTo(const StepRow& row, std::ostream* out)
{
    *out << row.name;
}

class StepTest : public WalkFixture, public ::testing::WithParamInterface<StepRow>
{
};

TEST_P(StepTest, StepsBelowAThirdOfTheEyeHeightAreClimbedHigherOnesBlock)
{
    const StepRow& row = GetParam();
    std::vector<Polygon> polygons;
    double x = -100;
    double z = 0;
    // x and z carry the end of the stairs built so far. For the low steps this gives a tread from
    // -100 to 8 at 0, a riser at 8 up to 15, a tread to 14 at 15 and a riser at 14 up to 30.
    for (const auto& [riserX, tread] : row.risers)
    {
        polygons.push_back(Horizontal(x, -100, riserX, 100, z));
        polygons.push_back(FacingMinusX(riserX, -100, z, 100, tread));
        x = riserX;
        z = tread;
    }
    // The last tread runs on to x = 100, so the camera has floor under it after the last riser.
    polygons.push_back(Horizontal(x, -100, 100, 100, z));
    UseModel(polygons);
    PushWalk();
    tools.OnMouseMove(0, 400, 250, &view);
    std::vector<double> heights;
    tools.OnKeyDown(kUpKey, 1, 0, &view);
    for (int i = 0; i < 12; ++i)
    {
        Tick();
        heights.push_back(Eye().z);
    }
    tools.OnKeyUp(kUpKey, 1, 0, &view);
    if (row.expectedX > 0)
    {
        EXPECT_NEAR(Eye().x, row.expectedX, 1e-9);
    }
    else
    {
        EXPECT_GT(Eye().x, -row.expectedX);
    }
    EXPECT_NEAR(Eye().z, row.expectedZ, 1e-9);
    // The height never changes by more than the knee height in one step.
    double last = kEyeHeight;
    // Starting from the eye height includes the first step in the check. The bound is 19.98:
    // rising 15 at a time passes, while taking both low steps at once, 30, would fail.
    for (double height : heights)
    {
        EXPECT_LE(std::fabs(height - last), 0.333 * kEyeHeight + 1e-9);
        last = height;
    }
}

// The limit lies between the rows: risers of 15 are below 19.98, one of 30 is above it. The
// blocked camera rests at 10 - 0.55 = 9.45 with its height unchanged.
const StepRow kStepRows[] = {
    // Two steps of a quarter of the eye height each: climbed one after the other.
    {"LowStepsAreClimbed", {{8, 15}, {14, 30}}, -14.0, kEyeHeight + 30},
    // Half the eye height: the step stops the walk 1.1 near distances before it.
    {"AHighStepBlocks", {{10, 30}}, 10 - 1.1 * kNear, kEyeHeight},
};

INSTANTIATE_TEST_SUITE_P(Rows, StepTest, ::testing::ValuesIn(kStepRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WalkToolTest, ALooseLineAcrossTheWayIsNoObstacle)
{
    // Built by hand because UseModel takes polygons only, and the line must belong to no face.
    const modeltest::Bytes file = WriteModel(
        [](orlend::model::CComponent& root, kerneltest::Topology& topology)
        {
            AddPolygons(root, topology, Floor());
            // A line at knee height across the way.
            const double knee = 0.333 * kEyeHeight;
            root.Add(new orlend::model::CEdge(new orlend::model::CVertex(CPoint3d(5, -100, knee)),
                                              new orlend::model::CVertex(CPoint3d(5, 100, knee)),
                                              false));
        });
    orlend::model::CTarvioModel* read = ReadModel(file);
    // The same swap as in UseModel, with the same need to detach the old model before releasing
    // it.
    tools.SetModel(nullptr);
    view.SetModel(nullptr);
    model->Release();
    model = read;
    view.SetModel(model);
    tools.SetModel(model);
    LookAlongX(CPoint3d(0, 0, kEyeHeight));
    CCameraWalkTool* tool = PushWalk();
    tools.OnMouseMove(0, 400, 250, &view);
    tools.OnKeyDown(kUpKey, 1, 0, &view);
    Tick(8);
    tools.OnKeyUp(kUpKey, 1, 0, &view);
    // Well past the line at x = 5, with neither a stop nor a climb on the way.
    EXPECT_GT(Eye().x, 10.0);
    EXPECT_DOUBLE_EQ(Eye().z, kEyeHeight);
    EXPECT_EQ(tool->GetCursorId(), kCursorWalk);
}

TEST_F(WalkToolTest, CtrlRunsFourTimesFaster)
{
    UseModel(Floor());
    CCameraWalkTool* tool = PushWalk();
    tools.OnLButtonDown(L, 400, 300, &view);
    tools.OnMouseMove(L, 400, 280, &view);
    Tick();
    // The walk starts at x = 0, so this is also the length of one walking step.
    const double walked = Eye().x;
    tools.OnKeyDown(17, 1, kToolControl, &view);
    EXPECT_TRUE(tool->IsRunning());
    Tick();
    // The running step alone is four walking steps, which puts the eye at five in total.
    EXPECT_NEAR(Eye().x - walked, 4 * walked, 1e-9);
    tools.OnKeyUp(17, 1, 0, &view);
    Tick();
    // Letting go of Ctrl returns to the walking pace at once, without a new press.
    EXPECT_NEAR(Eye().x - 5 * walked, walked, 1e-9);
    tools.OnLButtonUp(0, 400, 280, &view);
}

TEST_F(WalkToolTest, ASteepLookWalksAlongTheViewWithoutFloorFollowing)
{
    UseModel(Floor());
    const CPoint3d eye(0, 0, kEyeHeight);
    // Already of unit length: 0.25 + 0.75 = 1.
    const CVector3d down(0.5, 0, -std::sqrt(0.75)); // 60 degrees below the horizon
    SetCamera(eye, eye + down * 10.0, true);
    PushWalk();
    tools.OnMouseMove(0, 400, 250, &view);
    tools.OnKeyDown(kUpKey, 1, 0, &view);
    Tick(3);
    tools.OnKeyUp(kUpKey, 1, 0, &view);
    const CVector3d moved = Eye() - eye;
    EXPECT_GT(moved.Length(), 1.0);
    // A zero cross product means the eye moved exactly along the line of sight; the dot product
    // below adds that it went forwards.
    EXPECT_NEAR(moved.Cross(down).Length(), 0.0, 1e-9);
    EXPECT_GT(moved.Dot(down), 0.0);
    // Following the floor would have held z at 60.
    EXPECT_LT(Eye().z, kEyeHeight - 1.0); // closer to the floor than the eye height
}

TEST_F(WalkToolTest, AShiftDragSlidesAndMeasuresTheNewEyeHeight)
{
    UseModel(Floor());
    CCameraWalkTool* tool = PushWalk();
    tools.OnLButtonDown(L | kToolShift, 400, 300, &view);
    tools.OnMouseMove(L | kToolShift, 400, 240, &view); // mouse up rises
    Tick(2);
    // The camera faces +x, so an unchanged x shows that the drag slid upwards and did not also
    // walk.
    EXPECT_NEAR(Eye().x, 0.0, 1e-9);
    EXPECT_GT(Eye().z, kEyeHeight);
    // The floor is at 0, so the eye height and the eye's z are the same number.
    EXPECT_NEAR(tool->GetEyeHeight(), Eye().z, 1e-9);
    EXPECT_EQ(statusBar.value, Length(Eye().z));
    tools.OnLButtonUp(kToolShift, 400, 240, &view);
}

struct TypedRow
{
    const char* name;
    // The text typed; empty for the model's text of 48.
    const char* typed;
    bool animates;
};

void PrintTo(const TypedRow& row, std::ostream* out)
{
    *out << row.name;
}

class TypedEyeHeightTest : public WalkFixture, public ::testing::WithParamInterface<TypedRow>
{
};

TEST_P(TypedEyeHeightTest, ATypedEyeHeightAnimatesOverHalfASecond)
{
    const TypedRow& row = GetParam();
    // With the floor at 10, an eye height of 60 puts the eye at 70, and 48 must bring it to 58.
    UseModel({Horizontal(-100, -100, 100, 100, 10)});
    LookAlongX(CPoint3d(0, 0, 10 + kEyeHeight));
    CCameraWalkTool* tool = PushWalk();
    const std::string typed = row.typed[0] != '\0' ? row.typed : Length(48);
    tools.OnValueEntered(U(typed), &view);
    if (!row.animates)
    {
        // Rejected input starts nothing, leaves the eye alone and puts the current height back in
        // the value box.
        EXPECT_EQ(view.GetAnimation(), nullptr);
        EXPECT_DOUBLE_EQ(Eye().z, 10 + kEyeHeight);
        EXPECT_EQ(statusBar.value, Length(kEyeHeight));
        return;
    }
    auto* transition = dynamic_cast<CCameraTransition*>(view.GetAnimation());
    ASSERT_NE(transition, nullptr);
    // Eight frames of 0.0625 s make the half second.
    EXPECT_EQ(transition->GetFrameCount(), 8);
    EXPECT_EQ(transition->GetFrameIndex(), 1); // stepped once at once
    int frames = 1;
    // The limit of 20 keeps a transition that never ends from hanging the test.
    while (view.GetAnimation() != nullptr && frames < 20)
    {
        Tick();
        // The tick on which the view drops the transition is not counted: one frame at once and
        // seven more ticks give 8.
        frames += view.GetAnimation() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(frames, 8);
    EXPECT_DOUBLE_EQ(Eye().z, 10 + 48);
    EXPECT_DOUBLE_EQ(tool->GetEyeHeight(), 48);
    EXPECT_EQ(statusBar.value, Length(48));
}

// "tall" has no number in it, and 1e999 is beyond the range of a double, which ends near 1.8e308.
const TypedRow kTypedRows[] = {
    {"AboveTheModelBelow", "", true},
    {"NoLength", "tall", false},
    {"NotFinite", "1e999", false},
};

INSTANTIATE_TEST_SUITE_P(Rows, TypedEyeHeightTest, ::testing::ValuesIn(kTypedRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WalkToolTest, TheLookAroundToolTakesTheEyeHeightAboveZeroAndAnimatesToIt)
{
    UseModel({Horizontal(-100, -100, 100, 100, 10)});
    ASSERT_TRUE(tools.PushTool(new CCameraPanTool(), kLookAroundToolCommand, true));
    EXPECT_EQ(statusBar.label, "Eye Height");
    // Shows 60 although the floor lies at 10; the walk tool would show 50 here.
    EXPECT_EQ(statusBar.value, Length(kEyeHeight));
    tools.OnValueEntered(U(Length(48)), &view);
    ASSERT_NE(dynamic_cast<CCameraTransition*>(view.GetAnimation()), nullptr);
    // More ticks than the transition has frames, so it must have ended.
    Tick(10);
    EXPECT_EQ(view.GetAnimation(), nullptr);
    // 48 above zero, not 58 as the walk tool would reach over this floor.
    EXPECT_DOUBLE_EQ(Eye().z, 48);
    EXPECT_EQ(statusBar.value, Length(48));
    tools.OnValueEntered(U("tall"), &view);
    EXPECT_EQ(view.GetAnimation(), nullptr);
    EXPECT_DOUBLE_EQ(Eye().z, 48);
}

TEST_F(WalkToolTest, APressInAParallelViewShowsTheTipButTheArrowKeysWalk)
{
    UseModel(Floor());
    LookAlongX(CPoint3d(0, 0, kEyeHeight), false);
    CCameraWalkTool* tool = PushWalk();
    tools.OnMouseMove(0, 400, 250, &view);
    tools.OnLButtonDown(L, 400, 250, &view);
    EXPECT_FALSE(tool->IsWalking());
    EXPECT_EQ(view.GetAnimation(), nullptr);
    // An assertion, because the next line reads the first tip and must not run on an empty list.
    ASSERT_EQ(view.tips.size(), 1u);
    EXPECT_EQ(view.tips[0], "The walk tool is only active\nin a perspective view.");
    tools.OnLButtonUp(0, 400, 250, &view);

    // The same view refuses the press but not the keys, so the check for perspective must stay out
    // of the key path.
    tools.OnKeyDown(kUpKey, 1, 0, &view);
    EXPECT_TRUE(tool->IsWalking());
    Tick(2);
    EXPECT_GT(Eye().x, 0.0);
    tools.OnKeyUp(kUpKey, 1, 0, &view);
    EXPECT_FALSE(tool->IsWalking());
}

TEST_F(WalkToolTest, TheArrowKeysWalkWhereverTheMouseWasPressed)
{
    UseModel(Floor());
    CCameraWalkTool* tool = PushWalk();
    // A click without a move leaves the last point on the press point.
    tools.OnLButtonDown(L, 400, 300, &view);
    // Press and release at the same pixel: were the keys to steer by the distance from the press
    // point, nothing would move.
    tools.OnLButtonUp(0, 400, 300, &view);
    tools.OnKeyDown(39, 1, 0, &view); // right
    Tick();
    EXPECT_LT(Camera().GetDirection().y, 0.0); // turned right, towards -y
    tools.OnKeyUp(39, 1, 0, &view);
    tools.OnKeyDown(kUpKey, 1, 0, &view);
    const CPoint3d before = Eye();
    Tick();
    // Tests the distance and not x, because the view has just been turned away from the x axis.
    EXPECT_GT((Eye() - before).Length(), 0.0);
    tools.OnKeyUp(kUpKey, 1, 0, &view);
    EXPECT_FALSE(tool->IsWalking());
}

TEST_F(WalkToolTest, AModelWithoutGeometryGivesNoStep)
{
    // Without polygons the model has no size from which a step length could come.
    UseModel({});
    CCameraWalkTool* tool = PushWalk();
    const CPoint3d start = Eye();
    tools.OnLButtonDown(L, 400, 300, &view);
    // Off the press point both ways, so the drag asks for turning and walking at once.
    tools.OnMouseMove(L, 500, 200, &view);
    Tick(3);
    tools.OnMouseMove(L | kToolShift, 500, 200, &view);
    Tick(3);
    tools.OnLButtonUp(0, 500, 200, &view);
    // Turning needs no length; walking and sliding do.
    EXPECT_EQ(Eye(), start);
    // A division by the missing length would show up here as a target that is not a number.
    EXPECT_TRUE(std::isfinite(Camera().GetTarget().x));
    // Steps count even when they move nothing: three from the walk and three from the slide.
    EXPECT_EQ(tool->GetStepCount(), 6);
}

TEST_F(WalkToolTest, TheViewLettingGoOfTheWalkLetsTheNextPressStartItAgain)
{
    UseModel(Floor());
    CCameraWalkTool* tool = PushWalk();
    tools.OnKeyDown(kUpKey, 1, 0, &view);
    ASSERT_TRUE(tool->IsWalking());
    view.SetAnimation(nullptr); // as the view does before it handles a press
    // The tool had neither a key release nor a button release; losing its place in the view is
    // enough to end the walk.
    EXPECT_FALSE(tool->IsWalking());
    tools.OnLButtonDown(L, 400, 300, &view);
    EXPECT_TRUE(tool->IsWalking());
    EXPECT_EQ(view.GetAnimation(), static_cast<orlend::scenes::IAnimation*>(tool));
    tools.OnLButtonUp(0, 400, 300, &view);
    tools.OnKeyUp(kUpKey, 1, 0, &view);
}

TEST_F(WalkToolTest, WhileDraggingThePressPointCrossIsDrawnAndErasedOnDeactivation)
{
    UseModel(Floor());
    auto* helper = new tarvio::testing::RecordingDrawingHelper();
    view.SetDrawingHelper(helper);
    CCameraWalkTool* tool = PushWalk();
    tool->Draw(&view);
    // Nothing is drawn before the press, since there is no press point yet.
    EXPECT_EQ(helper->CountCalls("Vertex"), 0);
    tools.OnLButtonDown(L, 400, 300, &view);
    tool->Draw(&view);
    EXPECT_EQ(helper->CountCalls("Begin(1)"), 1);
    // Two strokes with two ends each.
    EXPECT_EQ(helper->CountCalls("Vertex"), 4);
    EXPECT_TRUE(tool->IsCrossDrawn());
    // Taken after the drawing, so only an invalidation caused by the pop can raise the count.
    const int invalidations = view.invalidations;
    tools.PopTool();
    // The popped tool can still be asked, because it is freed only by the FreeDeletedTools call
    // below.
    EXPECT_FALSE(tool->IsWalking());
    EXPECT_GT(view.invalidations, invalidations);
    tools.FreeDeletedTools();
    view.SetDrawingHelper(nullptr);
}

} // namespace
} // namespace tools_tests
