// The program itself on the test display: started on a model file written by the model's
// store side, it shows its main window and runs until the window is closed, then ends with
// status 0; started on a file that cannot be opened it names the file and ends with status 1
// without showing a window. On a model with a scene its whole frame shows: read back from
// the screen, the window is 100 pixels narrower and lower than the screen and has its menu
// bar, the drawn view, the scene tab and the status bar.

#include "foundation/RegistryAccess.h"
#include "model/CTarvioModel.h"
#include "platform/win32/RegistryTesting.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/viewer/ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <wx/settings.h>

namespace
{

std::string ProgramPath()
{
    const char* binary = std::getenv("TARVIO_BINARY_DIR");
    return std::string(binary != nullptr ? binary : ".") + "/bin/tarvio-viewer";
}

// The child's pid; its standard error goes to the file.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& errorFile)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (error >= 0)
        {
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
    return pid;
}

// Waits for the child to end; its exit status, or -1 when it did not end in time (it is
// killed then).
int WaitForExit(pid_t pid, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The top-level window of the process, found by its _NET_WM_PID; 0 when none is mapped.
Window FindWindowOf(Display* display, pid_t pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
    {
        return 0;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    {
        return 0;
    }
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data != nullptr)
        {
            XWindowAttributes attributes;
            if (items == 1 &&
                *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid) &&
                XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable)
            {
                found = children[i];
            }
            XFree(data);
        }
    }
    if (children != nullptr)
    {
        XFree(children);
    }
    return found;
}

// Asks the window to close, as a window manager's close button does.
void RequestClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

class ViewerProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* name = std::getenv("DISPLAY");
        display = name != nullptr && *name != '\0' ? XOpenDisplay(nullptr) : nullptr;
        TARVIO_REQUIRE_DISPLAY(display != nullptr, "an X display");
        // The licence was accepted at an earlier launch, in this test's own registry.
        TarvioRegistryForget();
        ASSERT_TRUE(orlend::prefs::WriteRegistryDword(
            HKEY_CURRENT_USER, u"Software\\Tarvio\\Tarvio 2016", u"Common", u"AcceptedEULA", 1));
        std::filesystem::create_directories(home.Home() + "/.local/share");
    }
    void TearDown() override
    {
        TarvioRegistryForget();
        if (display != nullptr)
        {
            XCloseDisplay(display);
        }
    }

    tarvio::testing::ScopedTempHome home;
    Display* display = nullptr;
};

TEST_F(ViewerProgram, ShowsAModelUntilItsWindowIsClosed)
{
    const std::string model = home.PathTo("model.tvo");
    {
        orlend::model::CTarvioModel written;
        ASSERT_TRUE(written.SaveToFile(orlend::utils::orlend_ustring(model.c_str())));
    }
    orlend::model::SetCurrentModel(nullptr);
    const std::string errors = home.PathTo("errors.txt");
    const pid_t pid = Spawn({ProgramPath(), model}, errors);
    ASSERT_GT(pid, 0);

    Window window = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (window == 0 && std::chrono::steady_clock::now() < end)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            FAIL() << "the program ended early: " << ReadAll(errors);
        }
        window = FindWindowOf(display, pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(window, 0u) << ReadAll(errors);
    RequestClose(display, window);
    EXPECT_EQ(WaitForExit(pid, 30000), 0) << ReadAll(errors);
}

// The window's pixels as red, green and blue.
struct Shot
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    // Whether a pixel of the rectangle is dark (text).
    bool HasDark(int left, int top, int right, int bottom) const
    {
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
        {
            for (int x = std::max(left, 0); x < std::min(right, width); ++x)
            {
                const uint32_t p = At(x, y);
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 240)
                {
                    return true;
                }
            }
        }
        return false;
    }
};

Shot Grab(Display* display, Window window)
{
    Shot shot;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
    {
        return shot;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        return shot;
    }
    shot.width = attributes.width;
    shot.height = attributes.height;
    for (int y = 0; y < shot.height; ++y)
    {
        for (int x = 0; x < shot.width; ++x)
        {
            const unsigned long p = XGetPixel(image, x, y);
            shot.pixels.push_back(static_cast<uint32_t>(p & 0xFFFFFF));
        }
    }
    XDestroyImage(image);
    return shot;
}

TEST_F(ViewerProgram, OpensItsWholeFrameOnAModel)
{
    const std::string model = home.PathTo("scenes.tvo");
    {
        orlend::model::CTarvioModel written;
        written.GetPageList()->InsertPage(new orlend::model::CViewPage(u"Scene 1", u"", 0), -1);
        ASSERT_TRUE(written.SaveToFile(orlend::utils::orlend_ustring(model.c_str())));
    }
    orlend::model::SetCurrentModel(nullptr);
    const std::string errors = home.PathTo("errors.txt");
    const pid_t pid = Spawn({ProgramPath(), model}, errors);
    ASSERT_GT(pid, 0);

    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const uint32_t facePixel = (static_cast<uint32_t>(face.Red()) << 16) |
                               (static_cast<uint32_t>(face.Green()) << 8) | face.Blue();
    Window window = 0;
    Shot shot;
    const auto done = [&]
    {
        // Drawn through: the status bar's face at the bottom and the view in the middle.
        return shot.width == screenWidth - 100 && shot.height == screenHeight - 100 &&
               shot.At(shot.width / 2, shot.height - 4) == facePixel &&
               shot.At(shot.width / 2, shot.height / 2) != facePixel;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < end)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            FAIL() << "the program ended early: " << ReadAll(errors);
        }
        if (window == 0)
        {
            window = FindWindowOf(display, pid);
        }
        if (window != 0)
        {
            shot = Grab(display, window);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(window, 0u) << ReadAll(errors);
    EXPECT_TRUE(done()) << shot.width << " x " << shot.height << ": " << ReadAll(errors);
    if (done())
    {
        // The menu bar's titles at the top, the scene's tab above the status bar.
        EXPECT_TRUE(shot.HasDark(0, 0, 200, 24));
        EXPECT_TRUE(shot.HasDark(0, shot.height - 70, 100, shot.height - 26));
    }
    RequestClose(display, window);
    EXPECT_EQ(WaitForExit(pid, 30000), 0) << ReadAll(errors);
}

// A settings file whose Styles toolbar record holds a layout text that is not a pane layout
// (found by a reliability run): the program starts as usual, that one bar where it is made,
// and closes with status 0, at this start and the next.
TEST_F(ViewerProgram, StartsOnASettingsFileWithADamagedToolbarRecord)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    const std::string settings = ReadAll(std::string(root != nullptr ? root : ".") +
                                         "/tests/fixtures/viewer/hive_tb_pane_garbage_text");
    ASSERT_FALSE(settings.empty());
    tarvio::testing::ScopedTempHome::WriteFile(home.UserHive(), settings);
    TarvioRegistryForget();
    for (int start = 0; start < 2; ++start)
    {
        const std::string errors = home.PathTo("errors.txt");
        const pid_t pid = Spawn({ProgramPath()}, errors);
        ASSERT_GT(pid, 0);
        Window window = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (window == 0 && std::chrono::steady_clock::now() < end)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                FAIL() << "the program ended early: " << ReadAll(errors);
            }
            window = FindWindowOf(display, pid);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_NE(window, 0u) << ReadAll(errors);
        // Time for the toolbar records to be read, after the window shows.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        RequestClose(display, window);
        EXPECT_EQ(WaitForExit(pid, 30000), 0) << "start " << start << ": " << ReadAll(errors);
        EXPECT_EQ(ReadAll(errors).find("ssert"), std::string::npos) << ReadAll(errors);
    }
}

TEST_F(ViewerProgram, AFileThatCannotBeOpenedIsNamedWithStatusOne)
{
    const std::string missing = home.PathTo("missing.tvo");
    const std::string errors = home.PathTo("errors.txt");
    const pid_t pid = Spawn({ProgramPath(), missing}, errors);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid, 30000), 1);
    EXPECT_NE(ReadAll(errors).find(missing), std::string::npos) << ReadAll(errors);
}

} // namespace
