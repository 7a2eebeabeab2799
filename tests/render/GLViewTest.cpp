// The GL view's set-up failures, its termination record and its window handlers, on the fake
// driver of the GL configuration tests: no display needed. Each failure leaves its error
// code, switches acceleration off when the format was accelerated, and tells the user the
// exact message.

#include "foundation/HookSlot.h"
#include "foundation/Preferences.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "render/CBaseGLView.h"
#include "render/EngineStart.h"
#include "render/GLContextError.h"
#include "render/IGLContext.h"
#include "render/MessageBoxHook.h"
#include "tests/render/GLConfigFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace render_tests
{

namespace
{

using namespace orlend::render;
using orlend::prefs::Preferences;
using orlend::utils::orlend_ustring;

// Compared as part of one whole string, so the line breaks count too: plain \n inside this text,
// \r\n in front of each part that follows it.
const char kUnable[] = "Tarvio was unable to initialize OpenGL!\nPlease make sure you have "
                       "installed the correct\ndrivers for your graphics card.";
const char kAcceleration[] = "\r\n\r\nOpenGL hardware acceleration will be disabled\nthe next "
                             "time you start the application.";

class RecordingBoxes : public IMessageBoxHook
{
public:
    MessageBoxAnswer Show(const orlend_ustring& text, MessageBoxKind) override
    {
        texts.push_back(text.ToUtf8());
        return MessageBoxAnswer::kOk;
    }
    std::vector<std::string> texts;

private:
    // Set after texts is built and destroyed before it, so no message meets a missing list.
    orlend::utils::ScopedHook<IMessageBoxHook*> installed_{SetMessageBoxHook, this};
};

// The fake driver's window, with the framework view's steps recorded.
class FakeWindowHost : public IGLViewWindow
{
public:
    HWND GetWindowHandle() override { return FakeWgl::Window(); }
    // There is no native window behind the fake handle, which is why the render surface cannot be
    // realised in these tests even when every WGL step succeeds.
    unsigned long GetNativeWindow() override { return 0; }
    void GetClientSize(int& width, int& height) override
    {
        width = 64;
        height = 48;
    }
    bool BaseCreate() override
    {
        calls.push_back("create");
        return createSucceeds;
    }
    void BaseDestroy() override
    {
        // Recorded before the throw, so the call is on the list even when it fails.
        calls.push_back("destroy");
        if (destroyThrows)
        {
            throw std::runtime_error("destroy");
        }
    }
    bool BasePreCreateWindow(DWORD& style) override
    {
        // The style goes into the record as a decimal number, which shows what the view had made
        // of it by the time it was passed on.
        calls.push_back("precreate " + std::to_string(style));
        return true;
    }
    void BasePrepareDC(GLViewPrintInfo*) override { calls.push_back("preparedc"); }
    void BaseInitialUpdate() override { calls.push_back("initialupdate"); }
    void FilePrint() override { calls.push_back("print"); }
    void FilePrintPreview() override { calls.push_back("preview"); }

    std::vector<std::string> calls;
    bool createSucceeds = true;
    bool destroyThrows = false;
};

// A context that only answers whether it is accelerated and counts its deletion.
class AnsweringContext : public IGLContext
{
public:
    // The counter is held by reference and must outlive the context. Tests pass the object with
    // new and the view deletes it, so the counter shows that this happened exactly once.
    AnsweringContext(bool accelerated, int& deleted) : accelerated_(accelerated), deleted_(deleted)
    {
    }
    ~AnsweringContext() override { ++deleted_; }
    bool IsAccelerated() override { return accelerated_; }
    bool MakeCurrent() override { return true; }

private:
    bool accelerated_;
    int& deleted_;
};

FakeFormat SoftwareFormat()
{
    FakeFormat format;
    // The generic flag marks Windows' own software renderer, so the view must take this format as
    // not accelerated. The other flags are kept.
    format.flags |= PFD_GENERIC_FORMAT;
    return format;
}

class GLViewTest : public GLConfigTest
{
protected:
    GLViewTest()
    {
        StartEngine();
        Vor::Core::ArkCore->getRegistry()->setValue(4, "ignoreDriverDatabase", true);
        fake_.formats = {FakeFormat()};
        view_.SetWindowHost(&host_);
    }
    // The body runs before the members are destroyed, so view_ still exists when the engine stops.
    // A test that hands the view a context therefore ends it itself.
    ~GLViewTest() override
    {
        view_.SetWindowHost(nullptr);
        StopEngine();
    }

    // Declared before view_, so the host and the message recorder outlive the view that uses them.
    FakeWindowHost host_;
    RecordingBoxes boxes_;
    CBaseGLView view_;
};

struct FailureRow
{
    const char* name;
    // Runs after the fixture is built and before any set-up. It may change preferences as well as
    // the fake, as RefusedSoftwareContext does.
    std::function<void(FakeWgl&)> arrange;
    // The code InitializeOpenGL leaves, and the one after the first update.
    int error;
    // Differs from error only for SurfaceNotRealised, where the set-up leaves 0 and the update
    // turns it into 9.
    int errorAfterUpdate;
    bool accelerated;
    // The message after the unable-to-initialise text (and the acceleration text when the
    // format was accelerated).
    const char* errorLine;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside the type; failures
// then show the row's name and not its raw bytes.
void PrintTo(const FailureRow& row, std::ostream* out)
{
    *out << row.name;
}

class GLViewFailureTest : public GLViewTest, public testing::WithParamInterface<FailureRow>
{
protected:
    // What the first update after the failed set-up leaves and tells; before is the
    // acceleration setting before it.
    void ExpectFailureTold(const FailureRow& row, bool before);
};

TEST_P(GLViewFailureTest, FailureIsToldWithItsCode)
{
    const FailureRow& row = GetParam();
    row.arrange(fake_);
    // Read after arrange, since a row may itself switch the setting.
    const bool before = Preferences::GetGfxUseAccelerationOnScreen();
    view_.OnInitialUpdate();
    ExpectFailureTold(row, before);
}

TEST_P(GLViewFailureTest, APreparedSetUpIsToldByTheFirstUpdateAsItsOwn)
{
    // Prepared while a model is read, the set-up says nothing and changes no setting; the
    // first update then tells exactly what its own set-up would have, without a second try.
    const FailureRow& row = GetParam();
    row.arrange(fake_);
    const bool before = Preferences::GetGfxUseAccelerationOnScreen();
    view_.PrepareOpenGL();
    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_EQ(Preferences::GetGfxUseAccelerationOnScreen(), before);
    EXPECT_TRUE(host_.calls.empty());
    // A second preparation must not try again; the count of log lines further down covers both
    // calls and the update.
    view_.PrepareOpenGL();
    view_.OnInitialUpdate();
    ExpectFailureTold(row, before);
    EXPECT_EQ(std::count(Lines().begin(), Lines().end(), std::string(">InitializeOpenGL\n")), 1)
        << AllLines();
    // A later update sets up anew, as after a failed first update.
    Lines().clear();
    view_.OnInitialUpdate();
    EXPECT_TRUE(Logged(">InitializeOpenGL\n"));
}

// Shared by both tests, so a set-up that was prepared ahead is held to the same state, log and
// message as one done within the update.
void GLViewFailureTest::ExpectFailureTold(const FailureRow& row, bool before)
{
    EXPECT_FALSE(view_.HasOpenGL());
    EXPECT_EQ(view_.GetGLContext(), nullptr);
    EXPECT_EQ(view_.GetRenderSurface(), nullptr);
    EXPECT_EQ(view_.GetDrawingHelper(), nullptr);
    EXPECT_EQ(view_.GetOpenGLError(), row.errorAfterUpdate);
    EXPECT_EQ(view_.IsAcceleratedFormat(), row.accelerated);
    // Only a failure on an accelerated format switches the setting off; otherwise it keeps its
    // earlier value.
    EXPECT_EQ(Preferences::GetGfxUseAccelerationOnScreen(), row.accelerated ? false : before);
    // The text is built from up to three parts. RefusedContext gives all three, NoFormat leaves
    // out the acceleration part, and SurfaceNotRealised ends after it because its error line is
    // empty.
    std::string expected = kUnable;
    if (row.accelerated)
    {
        expected += kAcceleration;
    }
    expected += row.errorLine;
    EXPECT_EQ(boxes_.texts, (std::vector<std::string>{expected}));
    EXPECT_TRUE(Logged(">CBaseGLView::OnInitialUpdate\n"));
    // The log holds the code from the set-up itself, so for SurfaceNotRealised it says 0 although
    // GetOpenGLError already answers 9.
    EXPECT_TRUE(Logged("-InitializeOpenGL failed ... m_error=" + std::to_string(row.error) + "\n"))
        << AllLines();
    // The framework's own initial update runs once even though OpenGL failed.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"initialupdate"}));
    // Every device context and GL context the attempt took is given back.
    EXPECT_EQ(fake_.gotDCs, fake_.releasedDCs);
}

// Each row runs through both tests above, once set up directly by the update and once prepared
// before it.
INSTANTIATE_TEST_SUITE_P(
    Failures, GLViewFailureTest,
    testing::Values(
        FailureRow{"NoFormat", [](FakeWgl& fake) { fake.formats.clear(); }, 2, 2, false,
                   "\r\n\r\nError: ChoosePixelFormat failed"},
        FailureRow{"RefusedContext", [](FakeWgl& fake) { fake.createContextSucceeds = false; }, 4,
                   4, true, "\r\n\r\nError: wglCreateContext failed"},
        FailureRow{"RefusedSoftwareContext",
                   [](FakeWgl& fake)
                   {
                       // With a software format and acceleration already off, the setting is false
                       // before and after, and the message must not announce that it will be
                       // disabled.
                       fake.formats = {SoftwareFormat()};
                       fake.createContextSucceeds = false;
                       Preferences::SetGfxUseAccelerationOnScreen(false);
                   },
                   4, 4, false, "\r\n\r\nError: wglCreateContext failed"},
        FailureRow{"RefusedMakeCurrent", [](FakeWgl& fake) { fake.makeCurrentFailures = -1; }, 5, 5,
                   true, "\r\n\r\nError: wglMakeCurrent failed"},
        FailureRow{"RefusedPixelFormat", [](FakeWgl& fake) { fake.setPixelFormatSucceeds = false; },
                   3, 3, true, "\r\n\r\nError: SelectPixelFormat failed"},
        // The fake's handles are no windows of the GL layer, so the engine context cannot
        // open on them: the code stays 0 and the message has no error line.
        FailureRow{"SurfaceNotRealised", [](FakeWgl&) {}, 0, 9, true, ""}),
    [](const testing::TestParamInfo<FailureRow>& param) { return std::string(param.param.name); });

TEST_F(GLViewTest, ASurfaceThatFailsLeavesNoContextAndTheNextUpdateTriesAgain)
{
    // Calls the set-up directly, without the update that would turn the code into 9, so 0 is seen
    // here. The GL context had been made by then, and the failed surface must take it down again.
    ASSERT_FALSE(view_.InitializeOpenGL());
    EXPECT_EQ(view_.GetOpenGLError(), 0);
    EXPECT_EQ(view_.GetGLContext(), nullptr);
    EXPECT_EQ(fake_.deletedContexts, 1);
    EXPECT_TRUE(Logged("Render surface failed to realize ...\n"));
    // Emptied so that the line looked for below can only come from the second try.
    Lines().clear();
    view_.OnInitialUpdate();
    EXPECT_TRUE(Logged(">InitializeOpenGL\n"));
}

TEST_F(GLViewTest, TerminationRecordsOnlyAnAcceleratedContext)
{
    // The software context has to come first: HW_OK stays in the store once written, so after the
    // accelerated round the key could no longer be seen missing.
    for (const bool accelerated : {false, true})
    {
        int deleted = 0;
        view_.SetGLContext(new AnsweringContext(accelerated, deleted));
        view_.OnDestroy();
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(view_.GetGLContext(), nullptr);
        EXPECT_EQ(Store().KeyExists(GLConfigUtils::kSection, u"HW_OK"), accelerated);
        EXPECT_EQ(Logged("HW_OK=1\n"), accelerated);
    }
    EXPECT_EQ(Store().GetInt(GLConfigUtils::kSection, u"HW_OK", 0), 1);
}

// The window's exception must neither leave OnDestroy nor stop it from deleting the context.
TEST_F(GLViewTest, DestructionSwallowsWhatTheWindowThrowsAndStillTerminates)
{
    int deleted = 0;
    view_.SetGLContext(new AnsweringContext(true, deleted));
    host_.destroyThrows = true;
    EXPECT_NO_THROW(view_.OnDestroy());
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(Logged(">TerminateOpenGL\n"));
}

TEST_F(GLViewTest, AViewWithAContextSkipsTheSetUp)
{
    int deleted = 0;
    view_.SetGLContext(new AnsweringContext(true, deleted));
    view_.OnInitialUpdate();
    EXPECT_FALSE(Logged(">InitializeOpenGL\n"));
    EXPECT_TRUE(boxes_.texts.empty());
    // Ends the context here, while the counter it refers to is still in scope.
    view_.TerminateOpenGL();
    EXPECT_EQ(deleted, 1);
}

TEST_F(GLViewTest, WindowHandlersFollowTheFrameworkView)
{
    DWORD style = 0x00800000;
    EXPECT_TRUE(view_.PreCreateWindow(style));
    // The view adds two bits and keeps the caller's: 0x00800000 becomes 0x06800000. The host is
    // asked afterwards and so records 109051904, the extended style.
    EXPECT_EQ(style, 0x00800000u | 0x04000000u | 0x02000000u);
    EXPECT_EQ(host_.calls.back(), "precreate " + std::to_string(style));

    EXPECT_EQ(view_.OnCreate(), 0);
    host_.createSucceeds = false;
    // By the Windows convention for window creation, -1 refuses the window and 0 lets it go on.
    EXPECT_EQ(view_.OnCreate(), -1);
    // True tells Windows that the background is dealt with, so it is not painted over the GL
    // picture.
    EXPECT_TRUE(view_.OnEraseBkgnd());

    host_.calls.clear();
    EXPECT_TRUE(view_.OnCommand(57607));
    EXPECT_TRUE(view_.OnCommand(57608));
    EXPECT_TRUE(view_.OnCommand(57609));
    // An unknown command is reported as not handled and leaves no call behind, so the list below
    // has three entries for four commands.
    EXPECT_FALSE(view_.OnCommand(57600));
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"print", "print", "preview"}));
}

struct PageRow
{
    bool printing;
    UINT page;
    UINT maxPage;
    bool continues;
};

void PrintTo(const PageRow& row, std::ostream* out)
{
    *out << (row.printing ? "printing" : "screen") << " page " << row.page << " of " << row.maxPage;
}

// Uses no fake driver, engine or window host, so the page logic has to work on a bare view.
class GLViewPageTest : public testing::TestWithParam<PageRow>
{
};

TEST_P(GLViewPageTest, PrintingGoesOnWithinTheDialogsPages)
{
    const PageRow& row = GetParam();
    CBaseGLView view;
    GLViewPrintInfo info;
    info.currentPage = row.page;
    info.maxPage = row.maxPage;
    // Starts as true, so a false afterwards was written by the view.
    info.continuePrinting = true;
    view.OnPrepareDC(row.printing, &info);
    EXPECT_EQ(info.continuePrinting, row.continues);
    // Drawing may come without print information, and null must be accepted in both modes.
    view.OnPrepareDC(row.printing, nullptr);
}

// Page 2 of 1 ends the printing, while 1 of 1 and 3 of 5 go on. Page 9 of 1 also stays true,
// because the limit does not apply on the screen.
INSTANTIATE_TEST_SUITE_P(Pages, GLViewPageTest,
                         testing::Values(PageRow{true, 1, 1, true}, PageRow{true, 2, 1, false},
                                         PageRow{true, 3, 5, true}, PageRow{false, 9, 1, true}));

} // namespace

} // namespace render_tests
