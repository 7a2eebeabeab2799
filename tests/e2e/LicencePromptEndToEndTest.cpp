// The licence prompt of the finished program worked with the pointer alone, as a user does:
// xdotool moves the X server's pointer onto the dialog's check box and buttons and clicks them
// (real input events, no synthetic ones), on the bare display and under a small window manager
// (openbox), which frames and places the dialog, on the display's large first screen and on its
// small second one (640 x 480), where the dialog is larger than the screen and must still show
// its check box and buttons. Continue is dead until the box is ticked; Continue then starts the
// program and the acceptance is kept; Exit ends the program with status 0 and keeps nothing.

#include "foundation/RegistryAccess.h"
#include "platform/win32/RegistryTesting.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/support/ShellCommand.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

const char16_t kProductKey[] = u"Software\\Tarvio\\Tarvio 2016";

// The dialog's client size and the points of its controls that the pointer clicks, in the
// dialog units it is laid out in. Where the dialog is cut to a small screen, the controls keep
// their distances from its bottom edge, the buttons from its right edge too, so the points are
// measured from there, and the units' size in pixels is taken from the whole dialog on the
// large screen.
constexpr double kDialogWidth = 433.0;
constexpr double kDialogHeight = 330.0;
struct ControlPoint
{
    double x, y;
    bool fromRight;
};
// On the box's text, a little right of the tick mark; the middles of the buttons.
constexpr ControlPoint kAgree = {38, 312.5, false};
constexpr ControlPoint kContinue = {338.5, 314, true};
constexpr ControlPoint kExit = {397.5, 314, true};

using e2etest::Pause;
using e2etest::Program;
using e2etest::ProgramPath;
using e2etest::ReadAll;
using e2etest::WindowName;
using e2etest::Xdo;

// How the pointer leaves the dialog.
enum class Answer
{
    Continue,
    Exit,
};

struct Row
{
    const char* name;
    bool windowManager;
    // The screen of the test display: 0 the large one, 1 the small one.
    int screen;
    Answer answer;
};

std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << row.name;
}

class LicencePromptByMouse : public testing::TestWithParam<Row>
{
protected:
    void SetUp() override
    {
        const char* name = std::getenv("DISPLAY");
        display = name != nullptr && *name != '\0' ? XOpenDisplay(nullptr) : nullptr;
        TARVIO_REQUIRE_DISPLAY(display != nullptr, "an X display");
        int status = 0;
        tarvio::testing::RunCommand("command -v xdotool", status);
        ASSERT_EQ(status, 0) << "xdotool is missing (scripts/install-deps.sh installs it)";
        screen = GetParam().screen;
        TARVIO_REQUIRE_DISPLAY(ScreenCount(display) > screen,
                               "the test display's second, small screen");
        TarvioRegistryForget();
        std::filesystem::create_directories(home.Home() + "/.local/share");
        setenv("TARVIO_NO_NETWORK", "1", 1);
        ASSERT_NO_FATAL_FAILURE(MeasureDialogUnits());
        // The window manager and the program run on the row's screen.
        originalDisplay = name;
        const size_t dot = originalDisplay.rfind('.');
        const size_t colon = originalDisplay.rfind(':');
        const std::string server =
            dot != std::string::npos && colon != std::string::npos && dot > colon
                ? originalDisplay.substr(0, dot)
                : originalDisplay;
        setenv("DISPLAY", (server + "." + std::to_string(screen)).c_str(), 1);
        if (GetParam().windowManager)
        {
            StartWindowManager();
        }
    }
    void TearDown() override
    {
        if (manager)
        {
            kill(manager->Pid(), SIGTERM);
            manager->Wait(5000);
            manager.reset();
        }
        if (!originalDisplay.empty())
        {
            setenv("DISPLAY", originalDisplay.c_str(), 1);
        }
        // The next tests that move the pointer expect it on the first screen.
        Xdo("mousemove --screen 0 10 10");
        unsetenv("TARVIO_NO_NETWORK");
        TarvioRegistryForget();
        if (display != nullptr)
        {
            XCloseDisplay(display);
        }
    }

    void StartWindowManager()
    {
        int status = 0;
        tarvio::testing::RunCommand("command -v openbox", status);
        ASSERT_EQ(status, 0) << "openbox is missing (scripts/install-deps.sh installs it)";
        manager = std::make_unique<Program>(
            std::vector<std::string>{"/bin/sh", "-c", "exec openbox --sm-disable"},
            home.PathTo("openbox.out"), home.PathTo("openbox.txt"));
        // The manager has taken the screen once its root names the check window.
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        ASSERT_TRUE(WaitFor(
            *manager,
            [&]
            {
                Atom type = None;
                int format = 0;
                unsigned long items = 0;
                unsigned long after = 0;
                unsigned char* data = nullptr;
                const bool found = XGetWindowProperty(display, RootWindow(display, screen), check,
                                                      0, 1, False, XA_WINDOW, &type, &format,
                                                      &items, &after, &data) == Success &&
                                   items == 1;
                if (data != nullptr)
                {
                    XFree(data);
                }
                return found;
            },
            10000))
            << manager->Errors();
        Pause(300);
    }

    // The size of a dialog unit in pixels, from the whole dialog on the large screen, where it
    // fits (once for all rows: the font is the same on every screen of the display).
    void MeasureDialogUnits()
    {
        static double measuredX = 0.0;
        static double measuredY = 0.0;
        if (measuredX == 0.0)
        {
            Program program({ProgramPath()}, home.PathTo("measure.out"),
                            home.PathTo("measure.txt"));
            std::vector<Window> dialogs;
            ASSERT_TRUE(WaitFor(
                program, [&] { return !(dialogs = Titled(program.Pid(), "License")).empty(); },
                30000))
                << program.Errors();
            XWindowAttributes attributes;
            ASSERT_NE(XGetWindowAttributes(display, dialogs.front(), &attributes), 0);
            measuredX = attributes.width / kDialogWidth;
            measuredY = attributes.height / kDialogHeight;
        }
        unitX = measuredX;
        unitY = measuredY;
    }

    // Until the condition holds, the child ends or the time runs out.
    static bool WaitFor(Program& child, const std::function<bool()>& condition, int milliseconds)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end)
        {
            if (condition())
            {
                return true;
            }
            if (!child.Running())
            {
                return false;
            }
            Pause(50);
        }
        return condition();
    }

    // The program's visible windows (framed by the manager or not) whose title holds the
    // text; any title when it is empty.
    std::vector<Window> Titled(pid_t pid, const std::string& text)
    {
        int status = 0;
        const std::string out = tarvio::testing::RunCommand(
            "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null", status);
        std::vector<Window> found;
        std::istringstream lines(out);
        unsigned long id = 0;
        while (lines >> id)
        {
            const std::string title = WindowName(display, id);
            if (!title.empty() && title.find(text) != std::string::npos)
            {
                found.push_back(id);
            }
        }
        return found;
    }

    // Moves the pointer onto the control, lets the dialog see it come, and clicks the left
    // button.
    void ClickOn(Window dialog, const ControlPoint& control)
    {
        XWindowAttributes attributes;
        int left = 0;
        int top = 0;
        Window child = 0;
        ASSERT_NE(XGetWindowAttributes(display, dialog, &attributes), 0);
        ASSERT_NE(XTranslateCoordinates(display, dialog, RootWindow(display, screen), 0, 0, &left,
                                        &top, &child),
                  0);
        const int x = control.fromRight ? left + attributes.width -
                                              static_cast<int>((kDialogWidth - control.x) * unitX)
                                        : left + static_cast<int>(control.x * unitX);
        const int y =
            top + attributes.height - static_cast<int>((kDialogHeight - control.y) * unitY);
        ASSERT_TRUE(Xdo("mousemove --sync --screen " + std::to_string(screen) + " " +
                        std::to_string(x) + " " + std::to_string(y)));
        Pause(300);
        ASSERT_TRUE(Xdo("click 1"));
        Pause(700);
    }

    tarvio::testing::ScopedTempHome home;
    Display* display = nullptr;
    int screen = 0;
    std::string originalDisplay;
    double unitX = 0.0;
    double unitY = 0.0;
    std::unique_ptr<Program> manager;
};

TEST_P(LicencePromptByMouse, TheButtonsAnswerTheirClicks)
{
    const Row& row = GetParam();
    Program program({ProgramPath()}, home.PathTo("program.out"), home.PathTo("program.txt"));
    std::vector<Window> dialogs;
    ASSERT_TRUE(WaitFor(
        program, [&] { return !(dialogs = Titled(program.Pid(), "License")).empty(); }, 30000))
        << program.Errors();
    const Window dialog = dialogs.front();
    Pause(500);
    const auto dialogOpen = [&] { return !Titled(program.Pid(), "License").empty(); };

    if (row.answer == Answer::Continue)
    {
        // Continue is dead until the box is ticked.
        ClickOn(dialog, kContinue);
        ASSERT_TRUE(program.Running()) << program.Errors();
        ASSERT_TRUE(dialogOpen()) << "Continue took a click before the box was ticked";
        ClickOn(dialog, kAgree);
        ClickOn(dialog, kContinue);
        // The dialog goes, the program's windows come, and the acceptance is kept. (Closing
        // the main window is the other end-to-end tests' business; the program is killed.)
        ASSERT_TRUE(WaitFor(
            program, [&] { return !dialogOpen() && !Titled(program.Pid(), "").empty(); }, 30000))
            << "the licence dialog stayed open after Continue\n"
            << program.Errors();
        TarvioRegistryForget();
        EXPECT_TRUE(orlend::prefs::ReadRegistryBool(HKEY_CURRENT_USER, kProductKey, u"Common",
                                                    u"AcceptedEULA", false));
    }
    else
    {
        ClickOn(dialog, kExit);
        // Declining ends the program with status 0, before any main window, and keeps
        // nothing.
        EXPECT_EQ(program.Wait(20000), 0) << "the program did not end after Exit\n"
                                          << program.Errors();
        TarvioRegistryForget();
        EXPECT_EQ(orlend::prefs::ReadRegistryDword(HKEY_CURRENT_USER, kProductKey, u"Common",
                                                   u"AcceptedEULA", 7),
                  7);
    }
}

// Each answer on each screen, with and without the manager.
const Row kRows[] = {
    {"ContinueOnTheBareDisplay", false, 0, Answer::Continue},
    {"ExitUnderAWindowManager", true, 0, Answer::Exit},
    {"ContinueOnTheSmallScreenUnderAWindowManager", true, 1, Answer::Continue},
    {"ExitOnTheSmallScreen", false, 1, Answer::Exit},
};

INSTANTIATE_TEST_SUITE_P(Rows, LicencePromptByMouse, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& row)
                         { return std::string(row.param.name); });

} // namespace
