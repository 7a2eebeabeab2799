// The view's frame bookkeeping without GL: level of detail on a clock the test moves, the
// timers on a hand-driven timer service, the stencil clear, and the drawing operations on
// the recording drawing helper.

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "geometry/CBoundingBox3d.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "platform/win32/WinTimers.h"
#include "render/CMorrelView.h"
#include "render/IGLContext.h"
#include "render/LevelOfDetail.h"
#include "render/SkyAndGround.h"
#include "render/ViewAnimations.h"
#include "scenes/AnimationClock.h"
#include "scenes/IAnimation.h"
#include "tests/render/ViewFixture.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace render_view_tests
{

namespace
{

using orlend::render::CMorrelView;
using orlend::render::CTvoTimerCallback;
using orlend::render::LevelOfDetailHelper;
using orlend::scenes::AnimationClock;
using tarvio::testing::RecordingDrawingHelper;

// Seconds that only the test moves, read as a microsecond counter.
struct TestTime
{
    // Nothing in these tests sets the time back, so it carries on from one test to the next in the
    // same process. Tests may therefore rely only on differences, never on an absolute value.
    static inline double now = 0.0;
    static bool Frequency(int64_t& perSecond)
    {
        // One million counts per second, which must agree with the 1e6 factor in Now(): 0.5 s is
        // 500000 counts and comes back as 0.5 s.
        perSecond = 1000000;
        return true;
    }
    // The cast truncates, so adding 0.5 rounds to the nearest microsecond. Without it a sum of
    // frame times that lands a hair below a whole count would lose one. This holds for times that
    // are not negative, and the tests only move the clock forward.
    static int64_t Now() { return static_cast<int64_t>(now * 1e6 + 0.5); }
    static double Wall() { return now; }
};
// Handed over by address in SetUp, so it has to be an object with static lifetime that outlives
// each fixture.
const AnimationClock::TimeSource kTestTime{&TestTime::Frequency, &TestTime::Now, &TestTime::Wall};

// Timers that fire when the test says so.
class ManualTimers : public tarvio::win32::TimerService
{
public:
    UINT_PTR SetTimer(UINT elapse, TIMERPROC procedure) override
    {
        // Ids start at 1 because 0 is what SetTimer gives on failure, and they are not reused
        // within a test. A stale id therefore can't be mistaken for a timer armed later.
        const UINT_PTR id = m_next++;
        m_running[id] = {elapse, procedure};
        return id;
    }
    bool KillTimer(UINT_PTR id) override
    {
        // The id is noted before the lookup, so a kill of a timer that is already gone is recorded
        // too. The test of the deleted callback counts exactly such a kill.
        m_killed.push_back(id);
        return m_running.erase(id) != 0;
    }
    void Fire(UINT_PTR id)
    {
        // Firing leaves the entry in the map, as a Win32 timer repeats until it is killed;
        // stopping a one-shot is the callback's own work. For an id that no longer runs, the
        // remembered procedure stands in, which plays a tick that was still queued when the timer
        // was killed.
        auto found = m_running.find(id);
        // The procedure is copied out before the call, since the call may kill the timer and so
        // erase the entry that the iterator points to.
        TIMERPROC procedure = found != m_running.end() ? found->second.procedure : m_lastProcedure;
        if (procedure != nullptr)
        {
            procedure(nullptr, WM_TIMER, id, 0);
        }
    }
    bool IsRunning(UINT_PTR id) const { return m_running.count(id) != 0; }
    // Throws std::out_of_range for an id that does not run, so tests assert that the timer is
    // armed before they ask.
    UINT Interval(UINT_PTR id) const { return m_running.at(id).elapse; }
    size_t RunningCount() const { return m_running.size(); }
    const std::vector<UINT_PTR>& Killed() const { return m_killed; }
    // To be called while the timer still runs: at() throws once the id has been killed.
    void RememberProcedure(UINT_PTR id) { m_lastProcedure = m_running.at(id).procedure; }

private:
    struct Timer
    {
        UINT elapse;
        TIMERPROC procedure;
    };
    UINT_PTR m_next = 1;
    std::map<UINT_PTR, Timer> m_running;
    std::vector<UINT_PTR> m_killed;
    TIMERPROC m_lastProcedure = nullptr;
};

// A drawing helper whose frame takes as long as the test says: the clock moves at the
// frame's clear.
class TimedHelper : public RecordingDrawingHelper
{
public:
    void Clear(int mask) override
    {
        // The recording comes first, then the clock moves on. As the clear happens inside the
        // frame that the view measures, frameSeconds ends up as that frame's draw time.
        RecordingDrawingHelper::Clear(mask);
        lastClearMask = mask;
        TestTime::now += frameSeconds;
    }
    double frameSeconds = 0.0;
    // Holds the mask of the latest clear only; 0 means that no clear has reached this helper.
    int lastClearMask = 0;
};

// A context that reports a chosen stencil depth. Zero and negative counts both answer that there
// is no stencil buffer, while GetStencilBits still hands out the raw number, -1 included.
class StencilContext : public orlend::render::IGLContext
{
public:
    explicit StencilContext(int bits) : m_bits(bits) {}
    int GetStencilBits() override { return m_bits; }
    bool HasStencilBuffer() override { return m_bits > 0; }
    double GetScale() override { return m_scale; }
    double m_scale = 1.0;

private:
    int m_bits;
};

// Base of the view tests: a view on the test clock, the manual timers and a timed helper. The
// level of detail can be driven in two ways, directly through Frame(), which draws nothing, or
// through the view's Refresh(), where the helper's clear lets the time pass.
class FrameTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because m_view and m_model, used below, are its members.
        ViewFixture::SetUp();
        // Clock and timer service are process-wide, so the previous ones are kept and TearDown
        // puts them back for the tests that follow.
        m_savedTime = AnimationClock::SetTimeSource(&kTestTime);
        m_savedTimers = tarvio::win32::SetTimerService(&m_timers);
        // The legacy frame, so that no engine scene is needed.
        orlend::prefs::GetPreferences()->SetBool(u"Preferences", u"GfxUseSceneGraphOnScreen",
                                                 false);
        // The fixture never deletes the helper; m_helper is only a second pointer for reading what
        // was recorded. A test that gives the view another helper has to replace this pointer as
        // well.
        m_helper = new TimedHelper();
        m_view->SetDrawingHelper(m_helper);
        m_model->GetRootComponent();
        // The limit that all frame times here are chosen around: 0.05 s counts as fast, 0.5 s as
        // slow.
        Lod()->SetMaxDrawTime(0.1);
    }
    void TearDown() override
    {
        // The undoing runs in the reverse order of SetUp. The timer service must be put back
        // before the fixture dies, because m_timers is a member and the global pointer would
        // otherwise dangle.
        m_view->SetDrawingHelper(nullptr);
        tarvio::win32::SetTimerService(m_savedTimers);
        AnimationClock::SetTimeSource(m_savedTime);
        ViewFixture::TearDown();
    }
    LevelOfDetailHelper* Lod() { return m_view->GetLevelOfDetailHelper(); }
    orlend::appearance::CRenderingOptions* Options() { return m_model->GetRenderingOptions(); }
    // One measured frame that takes the time.
    void Frame(double seconds)
    {
        // BeginFrame is where the detail adapts to the frames before; EndFrame records the time.
        // Moving the clock between the two makes the measured time exactly the one asked for.
        Lod()->BeginFrame();
        TestTime::now += seconds;
        Lod()->EndFrame();
    }
    // Every feature of the table on, so that every bit counts as a step.
    void AllFeaturesInUse()
    {
        orlend::appearance::CRenderingOptions* options = Options();
        options->SetRenderMode(2);
        options->SetTexture(true);
        options->SetDisplayFog(true);
        options->SetDisplayWatermarks(true);
        options->SetDrawSilhouettes(true);
        options->SetTransparencySort(1);
        orlend::appearance::CShadowInfo* shadows = m_model->GetShadowInfo();
        shadows->SetDisplayShadows(true);
        shadows->SetDisplayOnGroundPlane(true);
        shadows->SetDisplayOnAllFaces(true);
    }

    // Only text (bit 4) counts as a step.
    void NothingInUse()
    {
        // Edge, line and jitter options are switched off too, although AllFeaturesInUse leaves
        // them alone, so that the result does not hang on the defaults of the model.
        orlend::appearance::CRenderingOptions* options = Options();
        options->SetRenderMode(1);
        options->SetTexture(false);
        options->SetDisplayFog(false);
        options->SetDisplayWatermarks(false);
        options->SetDrawSilhouettes(false);
        options->SetExtendLines(false);
        options->SetJitterEdges(false);
        options->SetDrawDepthQue(false);
        options->SetDrawLineEnds(false);
        options->SetEdgeType(0);
        options->SetEdgeColorMode(0);
        options->SetTransparencySort(0);
        m_model->GetShadowInfo()->SetDisplayShadows(false);
    }

    const AnimationClock::TimeSource* m_savedTime = nullptr;
    tarvio::win32::TimerService* m_savedTimers = nullptr;
    // Lives as long as the fixture, so each test starts with no timers, an empty kill list and ids
    // from 1.
    ManualTimers m_timers;
    TimedHelper* m_helper = nullptr;
};

// ---- level of detail ----

struct AdaptRow
{
    // Also becomes the test's name, with each character that is not alphanumeric turned into an
    // underscore; two labels must not become equal that way.
    const char* label;
    std::vector<double> times; // frame times after the reset
    bool allInUse;
    // The nine detail bits as one word: 511 is all of them, and 511 - 256 - 128 = 127 lacks the
    // two highest.
    int enabledBits;
    bool settled;
};

class AdaptTest : public FrameTest, public ::testing::WithParamInterface<AdaptRow>
{
};

TEST_P(AdaptTest, EndsWithTheDetailOfTheRow)
{
    const AdaptRow& row = GetParam();
    // The features are set before the reset, so the history that follows is measured with one set
    // of bits in use.
    if (row.allInUse)
    {
        AllFeaturesInUse();
    }
    else
    {
        NothingInUse();
    }
    Lod()->Reset();
    for (const double time : row.times)
    {
        Frame(time);
    }
    // Called directly, where a fourth BeginFrame would do the same, so that the result can be read
    // without opening another frame.
    Lod()->Adapt();
    EXPECT_EQ(Lod()->GetEnabledBits(), row.enabledBits) << row.label;
    EXPECT_EQ(Lod()->IsSettled(), row.settled) << row.label;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AdaptTest,
    ::testing::Values(
        // Two slow frames: two steps, from sorted transparency down.
        AdaptRow{"both slow, all in use", {0.5, 0.5, 0.5}, true, 511 - 256 - 128, false},
        // Bits of unused features cost nothing: the walk passes them to the next in use
        // (text, always in use), and 128 and 256 are off, so one step only.
        AdaptRow{"both slow, nothing in use", {0.5, 0.5, 0.5}, false, 3, false},
        AdaptRow{"slow then fast settles", {0.5, 0.5, 0.05}, true, 511, true},
        AdaptRow{"both fast at full detail", {0.05, 0.05, 0.05}, true, 511, false},
        AdaptRow{"fast then slow without a change", {0.5, 0.05, 0.5}, true, 511, false},
        // Fewer than two entries in the history: nothing adapts.
        AdaptRow{"first frames", {0.5, 0.5}, true, 511, false}),
    [](const ::testing::TestParamInfo<AdaptRow>& row)
    {
        // GoogleTest accepts only letters, digits and underscores in the name, so "both slow, all
        // in use" becomes "both_slow__all_in_use".
        std::string name = row.param.label;
        for (char& c : name)
        {
            // The cast matters because isalnum is undefined for a negative char.
            if (!isalnum(static_cast<unsigned char>(c)))
            {
                c = '_';
            }
        }
        return name;
    });

// The three frames before the loop fill the history, so the first BeginFrame inside it already
// reduces. The flags are read between BeginFrame and EndFrame, which gives the word that this very
// frame would be drawn with.
TEST_F(FrameTest, SlowFramesWalkDownToTheMinimumAndCountThere)
{
    AllFeaturesInUse();
    Lod()->Reset();
    Frame(0.5);
    Frame(0.5);
    Frame(0.5);
    std::vector<int> words;
    for (int i = 0; i < 20; ++i)
    {
        Lod()->BeginFrame();
        words.push_back(Lod()->GetEffectiveFlags());
        TestTime::now += 0.5;
        Lod()->EndFrame();
    }
    // Two steps while sorted transparency or edge effects remain, one step after that.
    const std::vector<int> walk = {127, 63, 31, 15, 7, 3, 1, 1};
    EXPECT_EQ(std::vector<int>(words.begin(), words.begin() + 8), walk);
    // The walk reaches 1 at i = 6. Thirteen more slow frames follow, yet the count is 10: it stops
    // there, so a long slow spell does not have to be paid back without limit.
    EXPECT_EQ(Lod()->GetMinimumCount(), 10);
    EXPECT_EQ(m_view->GetMinimumDetailCount(), 10);
    // A fast frame after slow ones settles the detail: it stays at the minimum.
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.01);
    }
    EXPECT_TRUE(Lod()->IsSettled());
    EXPECT_EQ(Lod()->GetEffectiveFlags(), 1);
}

// Increase first works off the slow frames counted at the minimum and only then gives bits back,
// so the detail does not jump up after a single call. Steps upwards end at a bit in use, just as
// steps downwards do.
TEST_F(FrameTest, IncreaseCountsTheMinimumDownThenSkipsUnusedBits)
{
    NothingInUse();
    Options()->SetDisplayWatermarks(true);
    Lod()->Reset();
    std::vector<int> words;
    for (int i = 0; i < 8; ++i)
    {
        Lod()->BeginFrame();
        words.push_back(Lod()->GetEffectiveFlags());
        TestTime::now += 0.5;
        Lod()->EndFrame();
    }
    // Each step ends at a bit in use (watermarks, text), unused bits go with it.
    EXPECT_EQ(std::vector<int>(words.begin() + 3, words.end()), (std::vector<int>{15, 3, 1, 1, 1}));
    // The minimum is reached in the sixth frame; the seventh and eighth are each counted once.
    ASSERT_EQ(Lod()->GetMinimumCount(), 2);
    Lod()->Increase();
    Lod()->Increase();
    EXPECT_EQ(Lod()->GetMinimumCount(), 0);
    EXPECT_EQ(Lod()->GetEnabledBits(), 1);
    // The two calls only used up the count, the bits stayed at 1, and so no change is reported.
    EXPECT_FALSE(Lod()->HasChanged());
    // From 1 the step to text adds 2 and 4 and gives 7, the step to watermarks adds 8 and 16 and
    // gives 31. Nothing above that is in use, so the last step takes all the remaining bits to
    // 511.
    const std::vector<int> steps = {7, 31, 511};
    for (const int expected : steps)
    {
        Lod()->Increase();
        EXPECT_EQ(Lod()->GetEnabledBits(), expected);
        EXPECT_TRUE(Lod()->HasChanged());
    }
}

// The same pattern, fast then slow, leaves the detail at 511 in the row "fast then slow without a
// change". Only the open undo operation makes the single slow frame enough.
TEST_F(FrameTest, AnOpenOperationReducesAfterOneSlowFrame)
{
    AllFeaturesInUse();
    Lod()->Reset();
    Frame(0.05);
    Frame(0.05);
    Frame(0.5);
    // Opened after the frames and before Adapt, so the frames themselves were measured without it.
    m_model->GetUndoManager()->StartOperation(1, u"Move");
    Lod()->Adapt();
    EXPECT_EQ(Lod()->GetEnabledBits(), 511 - 256 - 128);
    // Closes the operation again, so that the fixture is not torn down with one still open.
    m_model->GetUndoManager()->AbortOperation();
}

// One second is ten times the limit, so only the short history can hold the reduction back.
TEST_F(FrameTest, TheFirstThreeFramesAfterAResetDoNotAdapt)
{
    AllFeaturesInUse();
    Lod()->Reset();
    for (int i = 0; i < 3; ++i)
    {
        Frame(1.0);
        EXPECT_EQ(Lod()->GetEnabledBits(), 511) << i;
    }
    EXPECT_DOUBLE_EQ(Lod()->GetOlderDrawTime(), 1.0);
    Lod()->BeginFrame();
    // The fourth BeginFrame is the first that reduces. Only the difference is checked, as the size
    // of the step belongs to the other tests.
    EXPECT_NE(Lod()->GetEffectiveFlags(), 511);
    Lod()->EndFrame();
}

// Six refreshes of 0.5 s are twice the number after which the detail would otherwise drop. The
// timer is asked for through the view and through the service, so a timer armed past the view's
// own object would show as well.
TEST_F(FrameTest, WithLevelOfDetailOffNothingAdaptsAndNoTimerIsArmed)
{
    AllFeaturesInUse();
    m_view->SetLODEnabled(false);
    m_view->ResetDrawStatistics();
    m_helper->frameSeconds = 0.5;
    for (int i = 0; i < 6; ++i)
    {
        m_view->Refresh(0, 0, 100, 100, false);
        EXPECT_FALSE(m_view->GetLODTimer()->IsArmed());
    }
    EXPECT_EQ(Lod()->GetEnabledBits(), 511);
    EXPECT_EQ(m_view->GetDetailFlags(), 511u);
    EXPECT_EQ(m_timers.RunningCount(), 0u);
}

// A push combines its flags with the word on top: 3, then 3 | 4 = 7. A pop answers the word it
// takes off, not the one that is left, and 0 once the stack is empty.
TEST_F(FrameTest, PushesOnlyAddBits)
{
    EXPECT_EQ(Lod()->PushDetailFlags(3), 3);
    EXPECT_EQ(Lod()->PushDetailFlags(4), 7);
    EXPECT_EQ(Lod()->PopDetailFlags(), 7);
    EXPECT_EQ(Lod()->PopDetailFlags(), 3);
    EXPECT_EQ(Lod()->PopDetailFlags(), 0);
}

struct DelayRow
{
    double frameSeconds;
    // Milliseconds, as SetTimer takes them, while the frame time above is in seconds.
    UINT interval;
};

class DelayTest : public FrameTest, public ::testing::WithParamInterface<DelayRow>
{
};

// Slow frames: the fourth is the first that adapts, drawn reduced, and it arms the
// full-detail redraw after the last full-detail time kept within 1 to 5 seconds.
TEST_P(DelayTest, ArmsTheTimerWithTheClampedDelay)
{
    AllFeaturesInUse();
    // Starts the history anew through the view, so that the three refreshes below are the ones
    // that may not adapt yet.
    m_view->ResetDrawStatistics();
    m_helper->frameSeconds = GetParam().frameSeconds;
    for (int i = 0; i < 3; ++i)
    {
        m_view->Refresh(0, 0, 100, 100, false);
        EXPECT_FALSE(m_view->GetLODTimer()->IsArmed()) << i;
    }
    // All three frames were drawn at full detail, so this is the time the delay is derived from;
    // the reduced fourth frame must not take its place.
    EXPECT_DOUBLE_EQ(m_view->GetLastFullDetailDrawTime(), GetParam().frameSeconds);
    m_view->Refresh(0, 0, 100, 100, false);
    EXPECT_NE(m_view->GetDetailFlags(), 511u);
    // An assertion rather than an expectation, since Interval throws for an id that is not
    // running.
    ASSERT_TRUE(m_view->GetLODTimer()->IsArmed());
    // Kept from before the next refresh, which kills this timer and arms another. The new one has
    // a new id, so the old id not running shows that the first timer was really stopped.
    const uintptr_t id = m_view->GetLODTimer()->GetTimerId();
    EXPECT_EQ(m_timers.Interval(id), GetParam().interval);
    // Any refresh disarms it first (and this reduced one arms it anew).
    m_view->Refresh(0, 0, 100, 100, false);
    EXPECT_FALSE(m_timers.IsRunning(id));
}

// 0.2 s would give 200 ms and is raised to 1000, 7 s would give 7000 and is cut to 5000, and 2.5 s
// lies inside the range and passes unchanged.
INSTANTIATE_TEST_SUITE_P(Delays, DelayTest,
                         ::testing::Values(DelayRow{0.2, 1000}, DelayRow{7.0, 5000},
                                           DelayRow{2.5, 2500}));

// Four slow refreshes are needed to get a reduced frame and with it an armed timer. The tick does
// not draw by itself here: it leaves a request for 511, which the next refresh uses up.
TEST_F(FrameTest, TheTimersRedrawIsAtFullDetailOnlyForThatFrame)
{
    AllFeaturesInUse();
    m_view->ResetDrawStatistics();
    m_helper->frameSeconds = 0.5;
    for (int i = 0; i < 4; ++i)
    {
        m_view->Refresh(0, 0, 100, 100, false);
    }
    ASSERT_TRUE(m_view->GetLODTimer()->IsArmed());
    const uintptr_t id = m_view->GetLODTimer()->GetTimerId();
    m_timers.Fire(id);
    EXPECT_FALSE(m_view->GetLODTimer()->IsArmed());
    EXPECT_FALSE(m_timers.IsRunning(id)); // one-shot: stopped after it fired
    EXPECT_EQ(m_view->GetRequestedDetail(), 511);
    m_helper->frameSeconds = 0.01;
    m_view->Refresh(0, 0, 100, 100, false);
    EXPECT_EQ(m_view->GetDetailFlags(), 511u);
    EXPECT_EQ(m_view->GetRequestedDetail(), 0);
    // The frame before took only 0.01 s, but the detail still falls back to the reduced word: the
    // request held for one frame and did not change the adapted detail.
    m_view->Refresh(0, 0, 100, 100, false);
    EXPECT_NE(m_view->GetDetailFlags(), 511u);
}

// ---- timers ----

class CountingCallback : public CTvoTimerCallback
{
public:
    // With rearm set, the timer is started again from inside its own tick, the case in which the
    // one-shot clean-up must not stop the new run.
    void OnTimer() override
    {
        ++ticks;
        if (rearm)
        {
            Start(50, false);
        }
    }
    void OnStopped() override { ++stops; }
    int ticks = 0;
    int stops = 0;
    bool rearm = false;
};

// Covers three lives of a timer: a one-shot that ends, a one-shot started again in its tick, and a
// repeating one that runs until Stop.
TEST_F(FrameTest, AOneShotTimerStopsUnlessReArmed)
{
    CountingCallback once;
    once.Start(30, false);
    const uintptr_t first = once.GetTimerId();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(m_timers.Interval(first), 30u);
    m_timers.Fire(first);
    EXPECT_EQ(once.ticks, 1);
    EXPECT_EQ(once.stops, 1);
    EXPECT_FALSE(once.IsRunning());
    EXPECT_FALSE(m_timers.IsRunning(first));

    CountingCallback again;
    again.rearm = true;
    again.Start(30, false);
    const uintptr_t id = again.GetTimerId();
    m_timers.Fire(id);
    EXPECT_EQ(again.ticks, 1);
    // The restart replaces the old run, so no stop is reported even though the first timer's id is
    // gone.
    EXPECT_EQ(again.stops, 0);
    EXPECT_TRUE(again.IsRunning());
    EXPECT_NE(again.GetTimerId(), id);
    // The timer is still running when the test ends. The callback's destructor kills it, and that
    // happens before TearDown changes the timer service.
    EXPECT_TRUE(m_timers.IsRunning(again.GetTimerId()));

    CountingCallback repeating;
    repeating.Start(10, true);
    // The id is read anew for each tick but stays the same, since a repeating timer is not killed
    // between ticks.
    m_timers.Fire(repeating.GetTimerId());
    m_timers.Fire(repeating.GetTimerId());
    EXPECT_EQ(repeating.ticks, 2);
    EXPECT_TRUE(repeating.IsRunning());
    repeating.Stop();
    // An explicit Stop reports through OnStopped as well, not just the end of a one-shot.
    EXPECT_EQ(repeating.stops, 1);
}

// Win32 does not take WM_TIMER messages already in the queue back when a timer is killed, so a
// tick can arrive after its callback is deleted. The procedure must find the callback by id and
// cope with finding none.
TEST_F(FrameTest, ATickForADeletedCallbackKillsItsTimer)
{
    UINT_PTR id = 0;
    {
        auto* callback = new CountingCallback();
        callback->Start(20, true);
        id = callback->GetTimerId();
        // Has to happen before the delete, as the kill drops the entry that holds the procedure.
        m_timers.RememberProcedure(id);
        delete callback;
    }
    EXPECT_FALSE(m_timers.IsRunning(id));
    // Taken after the delete, so the kill by the destructor is already in it and the late tick
    // must add exactly one.
    const size_t kills = m_timers.Killed().size();
    // A tick that was already queued reaches nobody and kills the id again.
    m_timers.Fire(id);
    ASSERT_EQ(m_timers.Killed().size(), kills + 1);
    EXPECT_EQ(m_timers.Killed().back(), id);
    EXPECT_EQ(CTvoTimerCallback::CountRunning(), 0u);
}

// ---- the frame ----

struct StencilRow
{
    int bits;
    // Where this is false, the two values below are not looked at.
    bool stencilCleared;
    int clearValue;
    int writeMask;
};

class StencilClearTest : public FrameTest, public ::testing::WithParamInterface<StencilRow>
{
};

// The clear value is the middle of the range the bits can hold: 8 bits give 255 / 2 = 127, and 1
// bit gives 1 / 2 = 0 in whole numbers. The write mask covers all bits, 255 and 1.
TEST_P(StencilClearTest, ClearsTheStencilToTheMiddleValue)
{
    const StencilRow& row = GetParam();
    // The context is exchanged while the view has no helper, and a fresh helper comes after it.
    // The one from SetUp is not used again.
    m_view->SetDrawingHelper(nullptr);
    m_view->SetGLContext(new StencilContext(row.bits));
    m_helper = new TimedHelper();
    m_view->SetDrawingHelper(m_helper);
    // Shadows on all faces in this render mode give the frame a use for the stencil, so a missing
    // clear is down to the context's bits alone.
    Options()->SetRenderMode(2);
    orlend::appearance::CShadowInfo* shadows = m_model->GetShadowInfo();
    shadows->SetDisplayShadows(true);
    shadows->SetDisplayOnAllFaces(true);
    m_model->GetRootComponent();
    m_helper->ClearCalls();
    m_view->Refresh(0, 0, 100, 100, false);
    // 0x400 is the stencil bit of glClear, 0x4000 the colour bit and 0x100 the depth bit. Colour
    // and depth have to be cleared whatever the stencil depth.
    EXPECT_EQ((m_helper->lastClearMask & 0x400) != 0, row.stencilCleared) << row.bits;
    EXPECT_EQ(m_helper->lastClearMask & (0x4000 | 0x100), 0x4000 | 0x100);
    if (row.stencilCleared)
    {
        EXPECT_EQ(m_helper->GetClearStencil(), row.clearValue);
        EXPECT_EQ(m_helper->State().stencilWriteMask, row.writeMask);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, StencilClearTest,
                         ::testing::Values(StencilRow{8, true, 127, 255}, StencilRow{1, true, 0, 1},
                                           StencilRow{0, false, 0, 0},
                                           StencilRow{-1, false, 0, 0}));

// ---- the refresh bracket ----

class RefreshObserver : public orlend::IObserver
{
public:
    // Registers a raw pointer to itself, so the destructor has to take it out before the object
    // goes out of scope.
    RefreshObserver() { GetNotificationCenter().AddObserver(kName, this); }
    ~RefreshObserver() override { GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char*, void* data) override
    {
        ++count;
        lastData = data;
        // Read during the notification because the refresh puts the previous model back before it
        // returns; afterwards the switch could no longer be seen.
        currentModel = orlend::model::GetCurrentModel();
    }
    static constexpr const char* kName = orlend::notifications::kViewRefreshNotification;
    int count = 0;
    void* lastData = nullptr;
    orlend::model::CTarvioModel* currentModel = nullptr;
};

// A second model is current beforehand, so both halves show: the view's own model during the
// refresh, and the other one after it.
TEST_F(FrameTest, ARefreshMakesItsModelCurrentAndPutsThePreviousOneBack)
{
    auto* other = new orlend::model::CTarvioModel();
    orlend::model::SetCurrentModel(other);
    RefreshObserver refreshes;
    m_view->Refresh(0, 0, 100, 100, false);
    EXPECT_EQ(refreshes.count, 1);
    EXPECT_EQ(refreshes.lastData, static_cast<void*>(m_view.get()));
    EXPECT_EQ(refreshes.currentModel, m_model);
    EXPECT_EQ(orlend::model::GetCurrentModel(), other);
    // Without a model nothing happens at all.
    m_view->SetModel(nullptr);
    m_view->Refresh(0, 0, 100, 100, false);
    EXPECT_EQ(refreshes.count, 1);
    // The view gets its model back for TearDown, and the other model stops being current before it
    // is released, so that the current pointer is not left on a released object.
    m_view->SetModel(m_model);
    orlend::model::SetCurrentModel(m_model);
    other->Release();
}

// The test clock moves only in the helper's clear, so this frame measures as no time at all, and
// 0.0 has to pass.
TEST_F(FrameTest, AFrameWithoutADrawingHelperIsStillMeasuredAndReported)
{
    m_view->SetDrawingHelper(nullptr);
    m_helper = nullptr;
    RefreshObserver refreshes;
    m_view->Refresh(0, 0, 100, 100, false);
    EXPECT_EQ(refreshes.count, 1);
    EXPECT_GE(m_view->GetLastDrawTime(), 0.0);
    m_helper = new TimedHelper();
    m_view->SetDrawingHelper(m_helper);
}

// ---- autopan ----

class FakeAutopan : public orlend::scenes::IAnimation
{
public:
    // The counters are static and run on across all rows, so tests compare differences and not
    // totals.
    FakeAutopan(int x, int y) : dx(x), dy(y) { ++made; }
    ~FakeAutopan() override { ++destroyed; }
    bool Step(orlend::render::IModelView*) override { return true; }
    void Finish() override {}
    void Pause(bool) override {}
    int dx;
    int dy;
    static inline int made = 0;
    static inline int destroyed = 0;
};

orlend::scenes::IAnimation* MakeFakeAutopan(orlend::render::IMorrelView*, int dx, int dy)
{
    // The caller takes the new object over. The view destroys it when the autopan stops, which the
    // destroyed counter confirms.
    return new FakeAutopan(dx, dy);
}

struct AutopanRow
{
    int x;
    int y;
    bool pans;
    int dx;
    int dy;
};

class AutopanTest : public FrameTest, public ::testing::WithParamInterface<AutopanRow>
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_saved = orlend::render::SetAutopanFactory(&MakeFakeAutopan);
        // 200 by 100 pixels, so the last column is 199 and the last row 99; the points in the rows
        // are chosen for this size.
        m_view->SetViewportSize(0, 0, 200, 100);
    }
    void TearDown() override
    {
        // Drops a fake autopan that may still run before the factory and the view are taken away.
        m_view->SetAnimation(nullptr);
        orlend::render::SetAutopanFactory(m_saved);
        FrameTest::TearDown();
    }
    orlend::render::AutopanFactory m_saved = nullptr;
};

TEST_P(AutopanTest, PansOnlyAtTheViewportBorder)
{
    const AutopanRow& row = GetParam();
    EXPECT_EQ(m_view->UpdateAutopan(row.x, row.y), row.pans);
    auto* pan = dynamic_cast<FakeAutopan*>(m_view->GetAnimation());
    // Checked as an assertion, so that a null pointer where a pan was expected ends the test
    // before the block below is skipped unnoticed.
    ASSERT_EQ(pan != nullptr, row.pans);
    if (pan != nullptr)
    {
        EXPECT_EQ(pan->dx, row.dx);
        EXPECT_EQ(pan->dy, row.dy);
        // A second move at the border keeps the running autopan.
        EXPECT_TRUE(m_view->UpdateAutopan(row.x, row.y));
        EXPECT_EQ(m_view->GetAnimation(), pan);
        // Back inside: it stops.
        const int destroyed = FakeAutopan::destroyed;
        EXPECT_FALSE(m_view->UpdateAutopan(100, 50));
        EXPECT_EQ(m_view->GetAnimation(), nullptr);
        EXPECT_EQ(FakeAutopan::destroyed, destroyed + 1);
        // Switched off, the border does nothing.
        m_view->SetAutopanEnabled(false);
        EXPECT_FALSE(m_view->UpdateAutopan(row.x, row.y));
        EXPECT_EQ(m_view->GetAnimation(), nullptr);
        m_view->SetAutopanEnabled(true);
    }
}

// The border is two pixels wide on the low side: 1 pans and 2 does not. The direction follows the
// edge, with dy = 1 at the top row and -1 at the bottom one, and a corner pans both ways at once.
INSTANTIATE_TEST_SUITE_P(
    Rows, AutopanTest,
    ::testing::Values(AutopanRow{100, 50, false, 0, 0}, AutopanRow{1, 50, true, -1, 0},
                      AutopanRow{199, 50, true, 1, 0}, AutopanRow{100, 0, true, 0, 1},
                      AutopanRow{100, 99, true, 0, -1}, AutopanRow{0, 0, true, -1, 1},
                      AutopanRow{2, 2, false, 0, 0}));

// ---- gradient strips ----

TEST(GradientStripsTest, StripsFollowTheCubeOfTheWay)
{
    RecordingDrawingHelper helper;
    const orlend::utils::CColor c0(0, 0, 0, 255);
    const orlend::utils::CColor c1(200, 80, 0, 255);
    using orlend::geometry::CPoint3d;
    orlend::render::DrawGradientStrips(helper, c0, c1, CPoint3d(0, 0, 0), CPoint3d(10, 0, 0),
                                       CPoint3d(10, 10, 0), CPoint3d(0, 10, 0), 10);
    // Begin(7) opens GL_QUADS, so ten strips of four corners make the forty vertices.
    EXPECT_EQ(helper.CountCalls("Begin(7)"), 10);
    EXPECT_EQ(helper.CountCalls("Vertex("), 40);
    // The colour of the strip ends: t^3 of the way from c0 to c1, c1 at the far edge.
    std::vector<std::string> colours;
    std::vector<std::string> vertices;
    for (const std::string& call : helper.Calls())
    {
        // rfind with position 0 looks at the start of the string only, a plain "starts with".
        if (call.rfind("Color(", 0) == 0)
        {
            colours.push_back(call);
        }
        if (call.rfind("Vertex(", 0) == 0)
        {
            vertices.push_back(call);
        }
    }
    // Two colours per strip, one for each of its edges, so strip n has the indices 2n - 2 and 2n -
    // 1, and strip 5 ends at index 9.
    ASSERT_EQ(colours.size(), 20u);
    // A second recorder writes the expected colours, so the test doesn't depend on how a call is
    // put into text.
    RecordingDrawingHelper expected;
    // 0.5 cubed is 0.125, and 0.125 of 200 is 25, of 80 is 10.
    expected.Color(orlend::utils::CColor(25, 10, 0, 255));
    expected.Color(c1);
    // Strip 5 ends at t = 0.5: 0.125 of the way in colour.
    EXPECT_EQ(colours[9], expected.Calls()[0]);
    EXPECT_EQ(colours.back(), expected.Calls()[1]);
    // The first strip runs from the edge A to a tenth of the way to B, a1 side first.
    EXPECT_EQ(vertices[0], "Vertex(0, 0, 0)");
    EXPECT_EQ(vertices[1], "Vertex(10, 0, 0)");
    EXPECT_EQ(vertices[2], "Vertex(10, 1, 0)");
    EXPECT_EQ(vertices[3], "Vertex(0, 1, 0)");
}

} // namespace

} // namespace render_view_tests
