// The licence prompt of the finished program worked with the pointer alone, as a user does:
// xdotool moves the X server's pointer onto the dialog's check box and buttons and clicks them
// (real input events, no synthetic ones), once on the bare display and once under a small
// window manager (openbox), which frames and places the dialog. Continue is dead until the
// box is ticked; Continue then starts the program and the acceptance is kept; Exit ends the
// program with status 0 and keeps nothing.

#include "foundation/RegistryAccess.h"
#include "platform/win32/RegistryTesting.h"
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

// The dialog's client area and its controls' rectangles (left, top, width, height), in the
// dialog units the dialog is laid out in; the test scales them by the client's size in
// pixels, so it finds the controls whatever the font.
constexpr double kDialogWidth = 433.0;
constexpr double kDialogHeight = 330.0;
struct UnitRect
{
    double left, top, width, height;
};
// On the box's text, a little right of the tick mark.
constexpr UnitRect kAgree = {8, 304, 60, 17};
constexpr UnitRect kContinue = {310, 307, 57, 14};
constexpr UnitRect kExit = {369, 307, 57, 14};

std::string ProgramPath()
{
    const char* binary = std::getenv("TARVIO_BINARY_DIR");
    return std::string(binary != nullptr ? binary : ".") + "/bin/tarvio-viewer";
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool Xdo(const std::string& arguments)
{
    int status = 0;
    tarvio::testing::RunCommand("xdotool " + arguments + " 2>&1", status);
    return status == 0;
}

// A child process with its standard output and error in files; killed when still running
// at the end.
class Child
{
public:
    Child(const std::vector<std::string>& arguments, const std::string& errorFile)
        : m_errorFile(errorFile)
    {
        m_pid = fork();
        if (m_pid == 0)
        {
            const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (error >= 0)
            {
                dup2(error, 1);
                dup2(error, 2);
            }
            std::vector<char*> argv;
            for (const std::string& argument : arguments)
            {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Child()
    {
        if (Running())
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return m_pid; }
    std::string Errors() const { return ReadAll(m_errorFile); }

    bool Running()
    {
        int status = 0;
        if (!m_ended && waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            m_ended = true;
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return !m_ended;
    }
    // The exit status, or -1 when it did not end in time.
    int Wait(int milliseconds)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Running() && Clock::now() < end)
        {
            Pause(20);
        }
        return m_ended ? m_status : -1;
    }

private:
    std::string m_errorFile;
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = -1;
};

std::string WindowName(Display* display, Window window)
{
    char* name = nullptr;
    std::string text;
    if (XFetchName(display, window, &name) != 0 && name != nullptr)
    {
        text = name;
        XFree(name);
    }
    return text;
}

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
        TarvioRegistryForget();
        std::filesystem::create_directories(home.Home() + "/.local/share");
        setenv("TARVIO_NO_NETWORK", "1", 1);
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
        manager = std::make_unique<Child>(
            std::vector<std::string>{"/bin/sh", "-c", "exec openbox --sm-disable"},
            home.PathTo("openbox.txt"));
        // The manager has taken the display once the root names its check window.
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
                const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0,
                                                      1, False, XA_WINDOW, &type, &format, &items,
                                                      &after, &data) == Success &&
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

    // Until the condition holds, the child ends or the time runs out.
    static bool WaitFor(Child& child, const std::function<bool()>& condition, int milliseconds)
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

    // Moves the pointer onto the middle of the control, lets the dialog see it come, and
    // clicks the left button.
    void ClickOn(Window dialog, const UnitRect& control)
    {
        XWindowAttributes attributes;
        int x = 0;
        int y = 0;
        Window child = 0;
        ASSERT_NE(XGetWindowAttributes(display, dialog, &attributes), 0);
        ASSERT_NE(XTranslateCoordinates(display, dialog, DefaultRootWindow(display), 0, 0, &x, &y,
                                        &child),
                  0);
        const int pointX =
            x + static_cast<int>((control.left + control.width / 2) * attributes.width /
                                 kDialogWidth);
        const int pointY =
            y + static_cast<int>((control.top + control.height / 2) * attributes.height /
                                 kDialogHeight);
        ASSERT_TRUE(Xdo("mousemove --sync " + std::to_string(pointX) + " " +
                        std::to_string(pointY)));
        Pause(300);
        ASSERT_TRUE(Xdo("click 1"));
        Pause(700);
    }

    void RequestClose(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }

    tarvio::testing::ScopedTempHome home;
    Display* display = nullptr;
    std::unique_ptr<Child> manager;
};

TEST_P(LicencePromptByMouse, TheButtonsAnswerTheirClicks)
{
    const Row& row = GetParam();
    Child program({ProgramPath()}, home.PathTo("program.txt"));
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
        // The dialog goes, the main window comes, and the acceptance is kept.
        std::vector<Window> frames;
        ASSERT_TRUE(WaitFor(
            program,
            [&]
            {
                frames = Titled(program.Pid(), "");
                return !dialogOpen() && !frames.empty();
            },
            30000))
            << "the licence dialog stayed open after Continue\n"
            << program.Errors();
        TarvioRegistryForget();
        EXPECT_TRUE(orlend::prefs::ReadRegistryBool(HKEY_CURRENT_USER, kProductKey, u"Common",
                                                    u"AcceptedEULA", false));
        // Closing the window, as a manager's close button does, ends the program.
        RequestClose(frames.front());
        EXPECT_EQ(program.Wait(20000), 0) << program.Errors();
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

const Row kRows[] = {
    {"ContinueOnTheBareDisplay", false, Answer::Continue},
    {"ExitOnTheBareDisplay", false, Answer::Exit},
    {"ContinueUnderAWindowManager", true, Answer::Continue},
    {"ExitUnderAWindowManager", true, Answer::Exit},
};

INSTANTIATE_TEST_SUITE_P(Rows, LicencePromptByMouse, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& row)
                         { return std::string(row.param.name); });

} // namespace
