// The finished program end to end on the test display (no window manager but for the last cases,
// which start openbox in it: panes dragged to float, the window's size at the next starts): the
// licence is accepted once with the keyboard and mouse of xdotool and not asked for again; a model
// file written by the store side opens from the command line, and the view is driven step by step
// as a user would (a middle-button orbit, the orbit and pan tools, the wheel, the face styles from
// the menu, the next scene, Play). After each step the window's pixels, read back from the X
// server, match the view's own off-screen export of the same camera (the test control key). Closing
// the window ends the program with status 0 and leaves its settings in the registry files: the
// window's placement, the toolbars' state and the trays, which the next start reads back. The
// toolbars are customised with the pointer in the Customize dialog and the buttons checked by
// their pictures, before and after a restart. No connection leaves the loopback address all the
// while.

#include "appearance/CShadowInfo.h"
#include "foundation/RegistryAccess.h"
#include "imageutils/ImageRep.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CMemFile.h"
#include "model/CTarvioModel.h"
#include "platform/win32/Registry.h"
#include "platform/win32/RegistryTesting.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "tests/e2e/E2eModel.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/support/DisplayRequirement.h"
#include "tests/support/ScopedTempHome.h"
#include "tests/support/ShellCommand.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using tarvio::testing::ShellQuote;

const char16_t kProductKey[] = u"Software\\Tarvio\\Tarvio 2016";
const char16_t kFrameworkKey[] = u"Software\\Tarvio\\Viewer";

using e2etest::Pause;
using e2etest::Program;
using e2etest::ProgramPath;
using e2etest::ReadAll;
using e2etest::WindowName;
using e2etest::Xdo;

// The mapped top-level windows of the process (by _NET_WM_PID), optionally only those whose
// WM_NAME contains the text.
std::vector<Window> WindowsOf(Display* display, pid_t pid)
{
    std::vector<Window> found;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
    {
        return found;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    {
        return found;
    }
    for (unsigned int i = 0; i < count; ++i)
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
                found.push_back(children[i]);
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

// The first mapped descendant of the window of exactly the size; 0 when none.
Window FindChildOfSize(Display* display, Window window, int width, int height)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
    {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
        {
            continue;
        }
        if (attributes.width == width && attributes.height == height)
        {
            found = children[i];
        }
        else
        {
            found = FindChildOfSize(display, children[i], width, height);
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

// A drag source of the X drag-and-drop protocol (XDND) on the test's own connection, as a
// file manager is one: it offers one file as "text/uri-list", moves over the point and drops
// there, then answers the target's request for the data and waits for its "finished". The
// error text is empty when the drop was taken.
std::string DropFileByXdnd(Display* display, int rootX, int rootY, const std::string& path)
{
    const auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    const Atom aware = atom("XdndAware");
    const Atom enter = atom("XdndEnter");
    const Atom position = atom("XdndPosition");
    const Atom status = atom("XdndStatus");
    const Atom leave = atom("XdndLeave");
    const Atom drop = atom("XdndDrop");
    const Atom finished = atom("XdndFinished");
    const Atom selection = atom("XdndSelection");
    const Atom copy = atom("XdndActionCopy");
    const Atom uriList = atom("text/uri-list");
    const Atom targets = atom("TARGETS");
    const Window root = DefaultRootWindow(display);

    // The target: the innermost window at the point that says it takes drops (a toolkit
    // marks its top-level window; a window manager's frame lies around it).
    Window target = 0;
    long version = 0;
    for (Window window = root; window != 0 && target == 0;)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (window != root &&
            XGetWindowProperty(display, window, aware, 0, 1, False, AnyPropertyType, &type, &format,
                               &items, &after, &data) == Success &&
            items == 1 && data != nullptr)
        {
            target = window;
            version = std::min(5L, static_cast<long>(*reinterpret_cast<unsigned long*>(data)));
        }
        if (data != nullptr)
        {
            XFree(data);
        }
        int x = 0;
        int y = 0;
        Window child = 0;
        if (target == 0 &&
            XTranslateCoordinates(display, root, window, rootX, rootY, &x, &y, &child) == 0)
        {
            break;
        }
        window = child;
    }
    if (target == 0)
    {
        return "no window at the point takes drops";
    }

    // The source's window, never mapped; a property change on it gives the server's time,
    // which the selection and the messages carry.
    const Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, source, PropertyChangeMask);
    XChangeProperty(display, source, atom("WM_NAME"), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("drag source"), 11);
    XEvent event{};
    XWindowEvent(display, source, PropertyChangeMask, &event);
    const Time time = event.xproperty.time;
    XSetSelectionOwner(display, selection, source, time);

    const auto send = [&](Atom type, long l1, long l2, long l3, long l4)
    {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = target;
        message.xclient.message_type = type;
        message.xclient.format = 32;
        message.xclient.data.l[0] = static_cast<long>(source);
        message.xclient.data.l[1] = l1;
        message.xclient.data.l[2] = l2;
        message.xclient.data.l[3] = l3;
        message.xclient.data.l[4] = l4;
        XSendEvent(display, target, False, NoEventMask, &message);
        XFlush(display);
    };
    // The path as a URI: every byte but the unreserved ones and "/" written as %XX.
    std::string uri = "file://";
    for (const unsigned char c : path)
    {
        if (std::isalnum(c) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
        {
            uri += static_cast<char>(c);
        }
        else
        {
            static const char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    uri += "\r\n";
    // Waits for a message of the type from the target, answering requests for the data
    // meanwhile.
    const auto await = [&](Atom type, XEvent& answer)
    {
        // Opening the dropped file may take the target a while before it finishes.
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end)
        {
            if (XCheckTypedWindowEvent(display, source, ClientMessage, &answer) &&
                answer.xclient.message_type == type)
            {
                return true;
            }
            XEvent request{};
            if (XCheckTypedWindowEvent(display, source, SelectionRequest, &request))
            {
                XSelectionRequestEvent& asked = request.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = asked.requestor;
                reply.xselection.selection = asked.selection;
                reply.xselection.target = asked.target;
                reply.xselection.time = asked.time;
                reply.xselection.property = asked.property != None ? asked.property : asked.target;
                if (asked.target == uriList)
                {
                    XChangeProperty(display, asked.requestor, reply.xselection.property, uriList, 8,
                                    PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(uri.data()),
                                    static_cast<int>(uri.size()));
                }
                else if (asked.target == targets)
                {
                    const Atom offered[] = {targets, uriList};
                    XChangeProperty(display, asked.requestor, reply.xselection.property, XA_ATOM,
                                    32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(offered), 2);
                }
                else
                {
                    reply.xselection.property = None;
                }
                XSendEvent(display, asked.requestor, False, NoEventMask, &reply);
                XFlush(display);
                continue;
            }
            Pause(10);
        }
        return false;
    };

    std::string failure;
    XEvent answer{};
    send(enter, version << 24, static_cast<long>(uriList), 0, 0);
    // A few steps over the target, as a hand moves: the toolkit answers each with a status.
    bool accepted = false;
    for (int step = 2; step >= 0 && failure.empty(); --step)
    {
        send(position, 0, ((rootX - step * 4) << 16) | (rootY - step * 4), static_cast<long>(time),
             static_cast<long>(copy));
        if (!await(status, answer))
        {
            failure = "the target did not answer a position";
        }
        accepted = (answer.xclient.data.l[1] & 1) != 0;
    }
    if (failure.empty() && !accepted)
    {
        send(leave, 0, 0, 0, 0);
        failure = "the target refused the file";
    }
    if (failure.empty())
    {
        send(drop, 0, static_cast<long>(time), 0, 0);
        if (!await(finished, answer))
        {
            failure = "the target did not finish the drop";
        }
        else if (version >= 5 && (answer.xclient.data.l[1] & 1) == 0)
        {
            failure = "the target finished without taking the drop";
        }
    }
    XDestroyWindow(display, source);
    XFlush(display);
    return failure;
}

// Pixels as 0xRRGGBB, rows top first.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

Picture Screenshot(Display* display, Window window)
{
    Picture picture;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
    {
        return picture;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        return picture;
    }
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            picture.pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
        }
    }
    XDestroyImage(image);
    return picture;
}

// The export file; an empty picture when it cannot be read.
Picture LoadExport(const std::string& path)
{
    Picture picture;
    orlend::imageutils::ImageRep image;
    if (!image.Load(orlend::utils::orlend_ustring(path.c_str())))
    {
        return picture;
    }
    picture.width = image.GetWidth();
    picture.height = image.GetHeight();
    const int bytes = image.GetBytesPerPixel();
    if (bytes < 3)
    {
        return Picture();
    }
    for (int y = 0; y < picture.height; ++y)
    {
        const uint8_t* row = image.GetRowPointer(y);
        for (int x = 0; x < picture.width; ++x)
        {
            // Stored blue, green, red (and alpha).
            const uint8_t* p = row + x * bytes;
            picture.pixels.push_back((static_cast<uint32_t>(p[2]) << 16) |
                                     (static_cast<uint32_t>(p[1]) << 8) | p[0]);
        }
    }
    return picture;
}

// Writes the picture as a PNG file, for a look at a failed comparison.
void SavePicture(const Picture& picture, const std::string& path)
{
    orlend::imageutils::ImageRep image;
    if (picture.pixels.empty() ||
        !image.Create(picture.width, picture.height, orlend::imageutils::ImageRep::kPixelRGB))
    {
        return;
    }
    for (int y = 0; y < picture.height; ++y)
    {
        uint8_t* row = image.GetRowPointer(y);
        for (int x = 0; x < picture.width; ++x)
        {
            const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            row[x * 3] = static_cast<uint8_t>(p & 0xFF);
            row[x * 3 + 1] = static_cast<uint8_t>((p >> 8) & 0xFF);
            row[x * 3 + 2] = static_cast<uint8_t>((p >> 16) & 0xFF);
        }
    }
    (void)image.Save(orlend::utils::orlend_ustring(path.c_str()), 4);
}

struct Difference
{
    double meanError = 1e9;
    double farOffShare = 1.0;
};

// The mean absolute error per channel and the share of pixels with a channel off by more
// than 16.
Difference Compare(const Picture& a, const Picture& b)
{
    Difference difference;
    if (a.width != b.width || a.height != b.height || a.pixels.empty())
    {
        return difference;
    }
    double total = 0.0;
    size_t farOff = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
    {
        int worst = 0;
        for (int shift : {0, 8, 16})
        {
            const int delta = std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                       static_cast<int>((b.pixels[i] >> shift) & 0xFF));
            total += delta;
            worst = std::max(worst, delta);
        }
        farOff += worst > 16 ? 1 : 0;
    }
    difference.meanError = total / (3.0 * static_cast<double>(a.pixels.size()));
    difference.farOffShare = static_cast<double>(farOff) / static_cast<double>(a.pixels.size());
    return difference;
}

// Under 3 per channel on average, and under the share of pixels (1 %) off by more than 16.
bool Matches(const Difference& difference, double farOffLimit = 0.01)
{
    return difference.meanError < 3.0 && difference.farOffShare < farOffLimit;
}

// What the profile section "Toolbars" holds of one toolbar's pane: whether it shows and where
// it is docked. The record starts with the pane's text of "key=value;" fields. The position
// along the row is an offset that the layout recomputes (it closes the gap of a hidden bar),
// so only the order along a row is kept from one run to the next.
struct ToolbarPane
{
    bool found = false;
    bool shown = false;
    int direction = -1;
    int layer = -1;
    int row = -1;
    int position = -1;

    bool operator==(const ToolbarPane& other) const
    {
        return found == other.found && shown == other.shown && direction == other.direction &&
               layer == other.layer && row == other.row;
    }
};

// The shown bars' ids in the order of their places: by side, layer, row and position.
std::vector<int> ShownBarOrder(const std::vector<std::pair<int, ToolbarPane>>& bars)
{
    std::vector<std::pair<int, ToolbarPane>> shown;
    for (const auto& bar : bars)
    {
        if (bar.second.shown)
        {
            shown.push_back(bar);
        }
    }
    std::sort(shown.begin(), shown.end(),
              [](const auto& a, const auto& b)
              {
                  return std::tie(a.second.direction, a.second.layer, a.second.row,
                                  a.second.position) < std::tie(b.second.direction, b.second.layer,
                                                                b.second.row, b.second.position);
              });
    std::vector<int> ids;
    for (const auto& bar : shown)
    {
        ids.push_back(bar.first);
    }
    return ids;
}

std::ostream& operator<<(std::ostream& out, const ToolbarPane& pane)
{
    return out << (pane.found ? "" : "missing ") << (pane.shown ? "shown" : "hidden") << " dir "
               << pane.direction << " layer " << pane.layer << " row " << pane.row << " pos "
               << pane.position;
}

ToolbarPane ReadToolbarPane(int index, int id)
{
    ToolbarPane pane;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tarvio\\Viewer\\Toolbars", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
    {
        return pane;
    }
    const std::string name = "ToolBar" + std::to_string(index) + "-" + std::to_string(id);
    const orlend::utils::orlend_ustring valueName(name.c_str());
    DWORD type = 0;
    DWORD size = 0;
    std::vector<uint8_t> record;
    if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_BINARY && size > 0)
    {
        record.resize(size);
        if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, record.data(), &size) !=
            ERROR_SUCCESS)
        {
            record.clear();
        }
    }
    RegCloseKey(key);
    if (record.empty())
    {
        return pane;
    }
    std::string text;
    try
    {
        orlend::mfc::CMemFile file(record.data(), static_cast<uint32_t>(record.size()));
        orlend::mfc::CArchive archive(&file, orlend::mfc::CArchive::load);
        text = orlend::mfc::ArchiveReadString(archive).ToUtf8();
        archive.Close();
    }
    catch (orlend::mfc::CException* exception)
    {
        exception->Delete();
        return pane;
    }
    std::map<std::string, std::string> fields;
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ';'))
    {
        const size_t equals = part.find('=');
        if (equals != std::string::npos)
        {
            fields[part.substr(0, equals)] = part.substr(equals + 1);
        }
    }
    const auto number = [&](const char* field)
    { return fields.count(field) != 0 ? std::atoi(fields[field].c_str()) : -1; };
    pane.found = fields.count("state") != 0;
    // The pane's state bit 1 is wx's "hidden" option.
    pane.shown = (number("state") & 2) == 0;
    pane.direction = number("dir");
    pane.layer = number("layer");
    pane.row = number("row");
    pane.position = number("pos");
    return pane;
}

// The main window's stored placement: show command, left, top, right, bottom.
std::vector<int32_t> ReadPlacement()
{
    std::vector<int32_t> values;
    for (const char16_t* name : {u"wp.showCmd", u"wp.left", u"wp.top", u"wp.right", u"wp.bottom"})
    {
        values.push_back(static_cast<int32_t>(orlend::prefs::ReadRegistryDword(
            HKEY_CURRENT_USER, kFrameworkKey, u"MainFrame", name, 0xFFFFFFFF)));
    }
    return values;
}

// The sections of the tray arrangement with their values, as the user hive's file holds them.
std::string ReadTraySections(const std::string& hive)
{
    std::istringstream lines(ReadAll(hive));
    std::string line;
    std::string kept;
    bool inTrays = false;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line[0] == '[')
        {
            inTrays = line.rfind("[Software\\Tarvio\\Viewer\\Workspace\\Trays", 0) == 0;
        }
        if (inTrays)
        {
            kept += line + "\n";
        }
    }
    return kept;
}

// The window's rectangle on the screen: left, top, width, height.
std::vector<int> ScreenRectangle(Display* display, Window window)
{
    XWindowAttributes attributes;
    int x = 0;
    int y = 0;
    Window child = 0;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) ==
            0)
    {
        return {};
    }
    return {x, y, attributes.width, attributes.height};
}

// Where the titles of the menu bar are, from the frame's top left, in the suite's fonts at
// 96 DPI.
constexpr int kFileMenu = 20;
constexpr int kViewMenu = 62;
constexpr int kCameraMenu = 120;
constexpr int kWindowMenu = 187;
// The zoom buttons of the print preview's bar, from the window's left.
constexpr int kPreviewZoomOutX = 401;
constexpr int kPreviewZoomInX = 535;
constexpr int kPreviewBarHeight = 50;

class EndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* name = std::getenv("DISPLAY");
        display = name != nullptr && *name != '\0' ? XOpenDisplay(nullptr) : nullptr;
        // A window of the program may go between its listing and a read of its name or
        // size (a dialog closing): that read fails, and the test goes on, instead of Xlib's
        // default handler ending the whole run.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        TARVIO_REQUIRE_DISPLAY(display != nullptr, "an X display");
        int status = 0;
        tarvio::testing::RunCommand("command -v xdotool", status);
        ASSERT_EQ(status, 0) << "xdotool is missing (scripts/install-deps.sh installs it)";
        TarvioRegistryForget();
        std::filesystem::create_directories(home.Home() + "/.local/share");
        // Every connection but to the loopback address is refused and named on stderr.
        setenv("TARVIO_NO_NETWORK", "1", 1);
        setenv("TARVIO_TEST_CONTROL", "1", 1);
        setenv("TARVIO_TEST_EXPORT", exportPath.c_str(), 1);
    }
    void TearDown() override
    {
        // TARVIO_E2E_KEEP names a folder that keeps the program's output and the model.
        const char* keep = std::getenv("TARVIO_E2E_KEEP");
        if (keep != nullptr && *keep != '\0')
        {
            std::error_code ignored;
            for (const auto& entry : std::filesystem::directory_iterator(home.Root(), ignored))
            {
                const std::string extension = entry.path().extension().string();
                if (extension == ".txt" || extension == ".tvo")
                {
                    std::filesystem::copy_file(
                        entry.path(), std::filesystem::path(keep) / entry.path().filename(),
                        std::filesystem::copy_options::overwrite_existing, ignored);
                }
            }
        }
        unsetenv("TARVIO_NO_NETWORK");
        unsetenv("TARVIO_TEST_CONTROL");
        unsetenv("TARVIO_TEST_EXPORT");
        TarvioRegistryForget();
        if (display != nullptr)
        {
            XCloseDisplay(display);
        }
    }

    // Waits until the condition holds or the program ends or the time runs out.
    bool WaitFor(Program& program, const std::function<bool()>& condition, int milliseconds)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
        while (Clock::now() < end)
        {
            if (condition())
            {
                return true;
            }
            if (!program.Running())
            {
                return false;
            }
            Pause(50);
        }
        return condition();
    }

    // The program's top-level window whose title holds the text; 0 when none.
    Window FindTitled(pid_t pid, const std::string& text)
    {
        for (Window window : WindowsOf(display, pid))
        {
            if (WindowName(display, window).find(text) != std::string::npos)
            {
                return window;
            }
        }
        return 0;
    }

    // The program's one top-level window once it is mapped; 0 when it did not come.
    Window WaitForMainWindow(Program& program)
    {
        Window frame = 0;
        WaitFor(
            program,
            [&]
            {
                const std::vector<Window> windows = WindowsOf(display, program.Pid());
                frame = windows.size() == 1 ? windows.front() : 0;
                return frame != 0;
            },
            30000);
        return frame;
    }

    // A menu of the menu bar opened by a click on its title, then walked with the arrow
    // keys: a submenu opened with Right selects its first enabled item, disabled items are
    // passed over.
    void UseMenu(Window frame, int titleX, const std::string& keys)
    {
        const std::vector<int> rectangle = ScreenRectangle(display, frame);
        if (rectangle.empty())
        {
            return;
        }
        Xdo("mousemove " + std::to_string(rectangle[0] + titleX) + " " +
            std::to_string(rectangle[1] + 12) + " click 1");
        Pause(800);
        Xdo("key --delay 150 " + keys);
        Pause(600);
    }

    std::string Home(const std::string& relative) const { return home.PathTo(relative); }

    tarvio::testing::ScopedTempHome home;
    std::string exportPath = home.PathTo("export.png");
    Display* display = nullptr;
};

// The tour's model as the program reads it: two scenes, the second with its own shadow
// settings that show shadows, the first with none (so going to it leaves them as they are).
TEST_F(EndToEnd, TheTourModelHoldsTwoScenesOneWithShadows)
{
    const std::string path = Home("tour-check.tvo");
    ASSERT_TRUE(e2etest::WriteTourModel(path));
    auto* model = new orlend::model::CTarvioModel();
    ASSERT_TRUE(model->LoadFromFile(orlend::utils::orlend_ustring(path.c_str())));
    orlend::model::CPageList* pages = model->GetPageList();
    ASSERT_EQ(pages->GetCount(), 2);
    const auto* overview = dynamic_cast<orlend::model::CViewPage*>(pages->GetPage(0));
    const auto* sun = dynamic_cast<orlend::model::CViewPage*>(pages->GetPage(1));
    ASSERT_NE(overview, nullptr);
    ASSERT_NE(sun, nullptr);
    EXPECT_FALSE(overview->Stores(orlend::model::CViewPage::kStoreShadowInfo));
    EXPECT_FALSE(model->GetShadowInfo()->GetDisplayShadows());
    ASSERT_TRUE(sun->Stores(orlend::model::CViewPage::kStoreShadowInfo));
    ASSERT_NE(sun->GetShadowInfo(), nullptr);
    EXPECT_TRUE(sun->GetShadowInfo()->GetDisplayShadows());
    orlend::model::SetCurrentModel(nullptr);
    model->Release();
}

// The licence dialog, found by its title, accepted by ticking its box and pressing Continue.
TEST_F(EndToEnd, AcceptsTheLicenceOnceAndStartsWithoutItThen)
{
    const std::string model = Home("empty.tvo");
    {
        orlend::model::CTarvioModel written;
        ASSERT_TRUE(written.SaveToFile(orlend::utils::orlend_ustring(model.c_str())));
    }
    orlend::model::SetCurrentModel(nullptr);
    {
        Program program({ProgramPath(), model}, Home("out1.txt"), Home("err1.txt"));
        Window dialog = 0;
        ASSERT_TRUE(WaitFor(
            program, [&] { return (dialog = FindTitled(program.Pid(), "License")) != 0; }, 30000))
            << program.Errors();
        // The dialog holds the focus for itself: Tab reaches the box after the page.
        XWindowAttributes attributes;
        ASSERT_NE(XGetWindowAttributes(display, dialog, &attributes), 0);
        Pause(500);
        ASSERT_TRUE(Xdo("windowfocus --sync " + std::to_string(dialog)));
        // The box sits above the buttons at the bottom: a click on it, then Enter on the
        // default button.
        bool accepted = false;
        for (int attempt = 0; attempt < 8 && !accepted; ++attempt)
        {
            ASSERT_TRUE(Xdo("key --window " + std::to_string(dialog) + " Tab"));
            Xdo("key space");
            Pause(200);
            Xdo("key Return");
            Pause(500);
            accepted = FindTitled(program.Pid(), "License") == 0;
        }
        ASSERT_TRUE(accepted) << "the licence dialog stayed open";
        Window frame = 0;
        ASSERT_TRUE(WaitFor(
            program,
            [&]
            {
                const std::vector<Window> windows = WindowsOf(display, program.Pid());
                frame = windows.empty() ? 0 : windows.front();
                return frame != 0;
            },
            30000))
            << program.Errors();
        RequestClose(display, frame);
        EXPECT_EQ(program.Wait(20000), 0) << program.Errors();
    }
    TarvioRegistryForget();
    EXPECT_TRUE(orlend::prefs::ReadRegistryBool(HKEY_CURRENT_USER, kProductKey, u"Common",
                                                u"AcceptedEULA", false));
    {
        Program program({ProgramPath(), model}, Home("out2.txt"), Home("err2.txt"));
        Window frame = 0;
        ASSERT_TRUE(WaitFor(
            program,
            [&]
            {
                const std::vector<Window> windows = WindowsOf(display, program.Pid());
                frame = windows.empty() ? 0 : windows.front();
                return frame != 0;
            },
            30000))
            << program.Errors();
        Pause(500);
        EXPECT_EQ(FindTitled(program.Pid(), "License"), 0u);
        EXPECT_EQ(WindowsOf(display, program.Pid()).size(), 1u);
        RequestClose(display, frame);
        EXPECT_EQ(program.Wait(20000), 0) << program.Errors();
    }
}

class ViewTour : public EndToEnd
{
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        ASSERT_TRUE(orlend::prefs::WriteRegistryDword(HKEY_CURRENT_USER, kProductKey, u"Common",
                                                      u"AcceptedEULA", 1));
        ASSERT_TRUE(e2etest::WriteTourModel(model));
    }

    // Presses the export key and waits for the new camera line; the line, empty when none.
    std::string ExportNow(Program& program, Window frame)
    {
        const size_t before = program.Output().size();
        std::filesystem::remove(exportPath);
        Xdo("windowfocus --sync " + std::to_string(frame));
        Xdo("key ctrl+shift+F12");
        std::string line;
        WaitFor(
            program,
            [&]
            {
                const std::string out = program.Output();
                const size_t end = out.find('\n', before);
                if (out.size() <= before || end == std::string::npos)
                {
                    return false;
                }
                line = out.substr(before, end - before);
                return true;
            },
            20000);
        return line;
    }

    // The export of the current camera against the window's pixels.
    void ExpectWindowMatchesExport(Program& program, Window frame, const std::string& step)
    {
        SCOPED_TRACE(step);
        // The pointer leaves the view, so no tip covers it.
        Xdo("mousemove 1275 1019");
        Pause(400);
        // The frame may still be laying itself out, and the window redraws after the
        // export: the export is asked for again, and the window read again, until the two
        // match or ten tries have passed.
        std::string line;
        Picture shot;
        Difference difference;
        for (int attempt = 0; attempt < 10 && !Matches(difference, farOffLimit); ++attempt)
        {
            if (attempt > 0)
            {
                Pause(400);
            }
            line = ExportNow(program, frame);
            ASSERT_NE(line.find("export 1"), std::string::npos) << "camera line: " << line;
            int width = 0;
            int height = 0;
            std::istringstream fields(line.substr(line.find(" size ") + 6));
            fields >> width >> height;
            const Picture exported = LoadExport(exportPath);
            ASSERT_EQ(exported.width, width);
            ASSERT_EQ(exported.height, height);
            const Window canvas = FindChildOfSize(display, frame, width, height);
            if (canvas == 0)
            {
                continue;
            }
            Pause(200);
            shot = Screenshot(display, canvas);
            difference = Compare(shot, exported);
        }
        EXPECT_TRUE(Matches(difference, farOffLimit))
            << "mean error " << difference.meanError << ", far off " << difference.farOffShare
            << " of the pixels; camera " << line;
        if (!Matches(difference, farOffLimit))
        {
            // Kept where the run can be looked at: the test's output folder when set.
            const char* keep = std::getenv("TARVIO_E2E_KEEP");
            const std::string folder = keep != nullptr && *keep != '\0' ? keep : home.Root();
            std::filesystem::copy_file(exportPath, folder + "/" + step + "-export.png",
                                       std::filesystem::copy_options::overwrite_existing);
            SavePicture(shot, folder + "/" + step + "-window.png");
        }
        // The camera part of the line: what comes before the size.
        const std::string camera = line.substr(0, line.find(" size "));
        if (!stepMayKeepCamera && !lastCamera.empty())
        {
            EXPECT_NE(camera, lastCamera) << "the step left the camera as it was";
        }
        lastCamera = camera;
        if (!lastShot.pixels.empty())
        {
            const Difference changed = Compare(shot, lastShot);
            EXPECT_GT(changed.farOffShare, 0.002) << "the step changed nothing in the window";
        }
        lastShot = shot;
    }

    std::string model = home.PathTo("tour.tvo");
    Picture lastShot;
    std::string lastCamera;
    bool stepMayKeepCamera = false;
    double farOffLimit = 0.01;
};

TEST_F(ViewTour, EveryStepShowsWhatTheExportDraws)
{
    Program program({ProgramPath(), model}, Home("out.txt"), Home("err.txt"));
    const Window frame = WaitForMainWindow(program);
    ASSERT_NE(frame, 0u) << program.Errors();
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(display, frame, &attributes), 0);
    // The view's centre in screen coordinates, about: the frame's middle.
    const int cx = attributes.x + attributes.width / 2;
    const int cy = attributes.y + attributes.height / 2;
    const auto drag = [&](const std::string& button, int dx, int dy)
    {
        Xdo("mousemove " + std::to_string(cx) + " " + std::to_string(cy));
        Pause(100);
        Xdo("mousedown " + button);
        for (int i = 1; i <= 8; ++i)
        {
            Xdo("mousemove " + std::to_string(cx + dx * i / 8) + " " +
                std::to_string(cy + dy * i / 8));
            Pause(40);
        }
        Xdo("mouseup " + button);
        Pause(200);
    };
    const auto menu = [&](int titleX, const std::string& keys) { UseMenu(frame, titleX, keys); };
    Pause(1000);
    // The default tray docks at the frame's right; Window > Default Tray > Hide Tray gives
    // the view the frame's width back, at which the comparisons' limits hold.
    menu(kWindowMenu, "Down Right Return");
    ExpectWindowMatchesExport(program, frame, "first-frame");

    drag("2", 120, 40);
    ExpectWindowMatchesExport(program, frame, "middle-drag-orbit");

    // Camera: Previous, (Next, disabled), Standard Views, Parallel Projection, Perspective,
    // Orbit, Pan.
    menu(kCameraMenu, "Down Down Down Down Down Return");
    drag("1", -100, 60);
    ExpectWindowMatchesExport(program, frame, "orbit-tool");

    menu(kCameraMenu, "Down Down Down Down Down Down Return");
    drag("1", 80, -50);
    ExpectWindowMatchesExport(program, frame, "pan-tool");

    Xdo("mousemove " + std::to_string(cx) + " " + std::to_string(cy));
    Xdo("click --repeat 3 --delay 150 4");
    Pause(300);
    ExpectWindowMatchesExport(program, frame, "wheel-zoom");

    // View > Face Style (the next to last item): X-ray (disabled in wireframe), Wireframe,
    // Hidden Line, Shaded.
    stepMayKeepCamera = true;
    menu(kViewMenu, "Up Up Right Down Return");
    ExpectWindowMatchesExport(program, frame, "wireframe");
    menu(kViewMenu, "Up Up Right Down Return");
    ExpectWindowMatchesExport(program, frame, "hidden-line");
    menu(kViewMenu, "Up Up Right Down Down Down Return");
    ExpectWindowMatchesExport(program, frame, "shaded");
    // The window smooths its lines and the export draws them at twice the size and scales
    // them down, so edge pixels differ a little; in X-ray the back edges show through the
    // faces and double those pixels (about 1.1 % of them here), so this step allows 2 %.
    farOffLimit = 0.02;
    menu(kViewMenu, "Up Up Right Return");
    ExpectWindowMatchesExport(program, frame, "x-ray");
    farOffLimit = 0.01;
    stepMayKeepCamera = false;

    // View > Animation (the last item) > Next Scene: the second scene, with shadows.
    menu(kViewMenu, "Up Right Down Return");
    ExpectWindowMatchesExport(program, frame, "next-scene");

    // View > Animation > Play: the player runs over the view; Esc in it stops the play.
    menu(kViewMenu, "Up Right Down Down Return");
    Window player = 0;
    ASSERT_TRUE(WaitFor(
        program, [&] { return (player = FindTitled(program.Pid(), "Animation")) != 0; }, 10000));
    // The play is stopped once the window shows it has moved on: a busy machine may take
    // longer than the usual second and a half to draw the play's first frames.
    Pause(1500);
    const Window canvas = FindChildOfSize(display, frame, lastShot.width, lastShot.height);
    WaitFor(
        program,
        [&] {
            return canvas == 0 ||
                   Compare(Screenshot(display, canvas), lastShot).farOffShare > 0.002;
        },
        20000);
    Xdo("windowfocus --sync " + std::to_string(player));
    Xdo("key Escape");
    ASSERT_TRUE(WaitFor(
        program, [&] { return FindTitled(program.Pid(), "Animation") == 0; }, 10000));
    ExpectWindowMatchesExport(program, frame, "play");

    const std::string errors = program.Errors();
    RequestClose(display, frame);
    EXPECT_EQ(program.Wait(20000), 0) << program.Errors();
    EXPECT_EQ(program.Errors().find("refused"), std::string::npos) << program.Errors();

    // What the program keeps: the opened model heads the recent files.
    TarvioRegistryForget();
    EXPECT_EQ(orlend::prefs::ReadRegistryString(HKEY_CURRENT_USER, kFrameworkKey,
                                                u"Recent File List", u"File1", u"")
                  .ToUtf8(),
              model);
}

// Closing keeps the window's placement, the toolbars' state and the tray arrangement in the
// registry files, and the next start reads them back: it opens where the window was left,
// and closing it again stores the same. The trays are compared whenever the registry holds
// any.
TEST_F(ViewTour, TheNextStartReadsBackWhatClosingStored)
{
    constexpr int kLeft = 37;
    constexpr int kTop = 23;
    constexpr int kWidth = 1000;
    constexpr int kHeight = 760;
    struct Bar
    {
        int index;
        int id;
        bool shown;
    };
    // In the order the frame stores them; Shadows starts hidden and is shown, Camera is
    // hidden. Standard, Views and Styles stay in their row, in that order.
    const Bar bars[] = {
        {0, 355, true}, {1, 362, true}, {2, 303, true}, {3, 103, true}, {4, 360, false}};
    std::vector<std::pair<int, ToolbarPane>> firstPanes;
    {
        Program program({ProgramPath(), model}, Home("out-first.txt"), Home("err-first.txt"));
        const Window frame = WaitForMainWindow(program);
        ASSERT_NE(frame, 0u) << program.Errors();
        Pause(1000);
        // View > Toolbars: Camera, Styles, Shadows, Standard, Views.
        UseMenu(frame, kViewMenu, "Down Right Down Down Return");
        UseMenu(frame, kViewMenu, "Down Right Return");
        // There is no window manager: the window is moved and sized as a manager would.
        const std::string id = std::to_string(frame);
        Xdo("windowsize --sync " + id + " " + std::to_string(kWidth) + " " +
            std::to_string(kHeight));
        Xdo("windowmove --sync " + id + " " + std::to_string(kLeft) + " " + std::to_string(kTop));
        Pause(800);
        ASSERT_EQ(ScreenRectangle(display, frame),
                  (std::vector<int>{kLeft, kTop, kWidth, kHeight}));
        RequestClose(display, frame);
        EXPECT_EQ(program.Wait(20000), 0) << program.Errors();
    }
    TarvioRegistryForget();
    const std::vector<int32_t> placement = ReadPlacement();
    EXPECT_EQ(placement, (std::vector<int32_t>{1, kLeft, kTop, kLeft + kWidth, kTop + kHeight}))
        << "show command, left, top, right, bottom";
    for (const Bar& bar : bars)
    {
        const ToolbarPane pane = ReadToolbarPane(bar.index, bar.id);
        EXPECT_TRUE(pane.found) << "toolbar " << bar.id;
        EXPECT_EQ(pane.shown, bar.shown) << "toolbar " << bar.id << ": " << pane;
        firstPanes.emplace_back(bar.id, pane);
    }
    const std::string trays = ReadTraySections(home.UserHive());

    {
        Program program({ProgramPath(), model}, Home("out-second.txt"), Home("err-second.txt"));
        const Window frame = WaitForMainWindow(program);
        ASSERT_NE(frame, 0u) << program.Errors();
        Pause(1000);
        EXPECT_EQ(ScreenRectangle(display, frame), (std::vector<int>{kLeft, kTop, kWidth, kHeight}))
            << "the window opens where it was closed";
        RequestClose(display, frame);
        EXPECT_EQ(program.Wait(20000), 0) << program.Errors();
    }
    TarvioRegistryForget();
    EXPECT_EQ(ReadPlacement(), placement);
    std::vector<std::pair<int, ToolbarPane>> secondPanes;
    for (size_t i = 0; i < std::size(bars); ++i)
    {
        secondPanes.emplace_back(bars[i].id, ReadToolbarPane(bars[i].index, bars[i].id));
        EXPECT_EQ(secondPanes.back().second, firstPanes[i].second)
            << "toolbar " << bars[i].id << " as the first run left it";
    }
    EXPECT_EQ(ShownBarOrder(secondPanes), ShownBarOrder(firstPanes));
    EXPECT_EQ(ReadTraySections(home.UserHive()), trays);
}

// A model opened from inside the program after a start without a file, by the Open dialog,
// by the recent list (its "1" typed in the File menu opened by a click) and by a file dropped
// on the window from another program, shows the camera it shows when it is named on the
// command line, and the title names it.
TEST_F(ViewTour, AModelOpenedByTheDialogTheRecentListOrADropShowsItsOwnCamera)
{
    const auto cameraOf = [](const std::string& line)
    { return line.substr(0, line.find(" size ")); };
    const std::string name = std::filesystem::path(model).stem().string();
    std::string expected;
    {
        Program program({ProgramPath(), model}, Home("out-open1.txt"), Home("err-open1.txt"));
        const Window frame = WaitForMainWindow(program);
        ASSERT_NE(frame, 0u) << program.Errors();
        Pause(1500);
        const std::string line = ExportNow(program, frame);
        ASSERT_NE(line.find("export 1"), std::string::npos) << line;
        expected = cameraOf(line);
        RequestClose(display, frame);
        ASSERT_EQ(program.Wait(20000), 0) << program.Errors();
    }
    TarvioRegistryForget();
    {
        Program program({ProgramPath()}, Home("out-open2.txt"), Home("err-open2.txt"));
        const Window frame = WaitForMainWindow(program);
        ASSERT_NE(frame, 0u) << program.Errors();
        Pause(1500);
        const std::string before = ExportNow(program, frame);
        EXPECT_NE(cameraOf(before), expected) << "the start without a file shows the top view";
        Xdo("windowfocus --sync " + std::to_string(frame));
        Xdo("key ctrl+o");
        Window dialog = 0;
        ASSERT_TRUE(WaitFor(
            program,
            [&]
            {
                // The toolkit's file chooser, the program's second top-level window.
                for (Window window : WindowsOf(display, program.Pid()))
                {
                    dialog = window != frame ? window : dialog;
                }
                return dialog != 0;
            },
            10000))
            << program.Errors();
        // The file chooser's location field takes the whole path; a busy machine may take
        // the keys before the chooser is ready, so they are typed again while it stays.
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt)
        {
            Pause(1200);
            Xdo("windowfocus --sync " + std::to_string(dialog));
            Xdo("key ctrl+l");
            Pause(400);
            Xdo("key ctrl+a");
            Xdo("type --delay 10 '" + model + "'");
            Pause(400);
            Xdo("key Return");
            opened = WaitFor(
                program, [&] { return WindowName(display, frame).find(name) != std::string::npos; },
                8000);
        }
        EXPECT_TRUE(opened) << "title: " << WindowName(display, frame);
        Pause(800);
        EXPECT_EQ(cameraOf(ExportNow(program, frame)), expected) << "opened by the dialog";
        RequestClose(display, frame);
        ASSERT_EQ(program.Wait(20000), 0) << program.Errors();
    }
    TarvioRegistryForget();
    {
        Program program({ProgramPath()}, Home("out-open3.txt"), Home("err-open3.txt"));
        const Window frame = WaitForMainWindow(program);
        ASSERT_NE(frame, 0u) << program.Errors();
        Pause(1500);
        // The menu may open after the key on a busy machine: then it is closed and asked
        // again.
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt)
        {
            UseMenu(frame, kFileMenu, "1");
            opened = WaitFor(
                program, [&] { return WindowName(display, frame).find(name) != std::string::npos; },
                8000);
            if (!opened)
            {
                Xdo("key Escape");
                Xdo("key Escape");
            }
        }
        EXPECT_TRUE(opened) << "title: " << WindowName(display, frame);
        Pause(800);
        EXPECT_EQ(cameraOf(ExportNow(program, frame)), expected) << "opened by the recent list";
        RequestClose(display, frame);
        ASSERT_EQ(program.Wait(20000), 0) << program.Errors();
    }
    TarvioRegistryForget();
    Program program({ProgramPath()}, Home("out-open4.txt"), Home("err-open4.txt"));
    const Window frame = WaitForMainWindow(program);
    ASSERT_NE(frame, 0u) << program.Errors();
    Pause(1500);
    EXPECT_EQ(WindowName(display, frame).find(name), std::string::npos)
        << "the start without a file names no model";
    // Dropped in the middle of the window, on the model view.
    const std::vector<int> place = ScreenRectangle(display, frame);
    ASSERT_EQ(place.size(), 4u);
    const std::string dropped =
        DropFileByXdnd(display, place[0] + place[2] / 2, place[1] + place[3] / 2, model);
    EXPECT_EQ(dropped, "") << program.Errors();
    EXPECT_TRUE(WaitFor(
        program, [&] { return WindowName(display, frame).find(name) != std::string::npos; }, 8000))
        << "title: " << WindowName(display, frame);
    Pause(800);
    EXPECT_EQ(cameraOf(ExportNow(program, frame)), expected) << "opened by a drop";
    RequestClose(display, frame);
    EXPECT_EQ(program.Wait(20000), 0) << program.Errors();
}

// While the Zoom Window rectangle is dragged the model stays drawn under it: the view read
// back with the button still down differs from the view before the press only along the
// rubber band; after the release the view is zoomed.
TEST_F(ViewTour, TheModelStaysDrawnWhileTheZoomWindowIsDragged)
{
    Program program({ProgramPath(), model}, Home("out-zoom.txt"), Home("err-zoom.txt"));
    const Window frame = WaitForMainWindow(program);
    ASSERT_NE(frame, 0u) << program.Errors();
    Pause(1500);
    // Window > Default Tray > Hide Tray, so the view has the frame's width.
    UseMenu(frame, kWindowMenu, "Down Right Return");
    Pause(800);
    const std::string line = ExportNow(program, frame);
    ASSERT_NE(line.find("export 1"), std::string::npos) << line;
    int width = 0;
    int height = 0;
    std::istringstream fields(line.substr(line.find(" size ") + 6));
    fields >> width >> height;
    const Window canvas = FindChildOfSize(display, frame, width, height);
    ASSERT_NE(canvas, 0u);
    const std::vector<int> view = ScreenRectangle(display, canvas);
    ASSERT_EQ(view.size(), 4u);
    // Camera: Standard Views, Parallel Projection, Perspective, Orbit, Pan, Zoom, Field Of
    // View, Zoom Window (Previous and Next are disabled at start).
    UseMenu(frame, kCameraMenu, "Down Down Down Down Down Down Down Down Return");
    // The pointer rests outside the view, so the picture before shows no cursor over it.
    Xdo("mousemove 1275 1019");
    Pause(600);
    const Picture before = Screenshot(display, canvas);
    const int left = view[0] + view[2] / 4;
    const int top = view[1] + view[3] / 4;
    Xdo("mousemove " + std::to_string(left) + " " + std::to_string(top));
    Pause(200);
    Xdo("mousedown 1");
    for (int i = 1; i <= 8; ++i)
    {
        Xdo("mousemove " + std::to_string(left + view[2] / 2 * i / 8) + " " +
            std::to_string(top + view[3] / 2 * i / 8));
        Pause(60);
    }
    Pause(600);
    const Picture during = Screenshot(display, canvas);
    Xdo("mouseup 1");
    Pause(800);
    ASSERT_TRUE(program.Running()) << program.Errors();
    const Difference changed = Compare(during, before);
    // The rubber band and the cursor are a few thin lines: well under 5 % of the view.
    EXPECT_LT(changed.farOffShare, 0.05) << "mean error " << changed.meanError;
    if (changed.farOffShare >= 0.05)
    {
        const char* keep = std::getenv("TARVIO_E2E_KEEP");
        const std::string folder = keep != nullptr && *keep != '\0' ? keep : home.Root();
        SavePicture(before, folder + "/zoom-before.png");
        SavePicture(during, folder + "/zoom-during.png");
    }
    const std::string after = ExportNow(program, frame);
    EXPECT_NE(after.substr(0, after.find(" size ")), line.substr(0, line.find(" size ")))
        << "the release zooms the view";
    RequestClose(display, frame);
    EXPECT_EQ(program.Wait(20000), 0) << program.Errors();
}

// Print Preview shows the model on its page in One Page mode and still on page 1 after the
// "Two Page" button is clicked with the real pointer.
TEST_F(ViewTour, PrintPreviewsTwoPageModeShowsTheFirstPage)
{
    // The checker wall's red squares: a colour only the model brings to a page.
    const auto redShare = [](const Picture& picture, int fromX, int toX)
    {
        size_t red = 0;
        size_t all = 0;
        for (int y = 0; y < picture.height; ++y)
        {
            for (int x = std::max(fromX, 0); x < std::min(toX, picture.width); ++x)
            {
                const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
                const int r = static_cast<int>((p >> 16) & 0xFF);
                const int g = static_cast<int>((p >> 8) & 0xFF);
                const int b = static_cast<int>(p & 0xFF);
                red += r > 180 && g < 90 && b < 90 ? 1 : 0;
                ++all;
            }
        }
        return all == 0 ? 0.0 : static_cast<double>(red) / static_cast<double>(all);
    };
    Program program({ProgramPath(), model}, Home("out-preview.txt"), Home("err-preview.txt"));
    const Window frame = WaitForMainWindow(program);
    ASSERT_NE(frame, 0u) << program.Errors();
    Pause(1500);
    // File: Open, Print, Print Preview; its options dialog takes both scenes (a page each) with
    // OK.
    UseMenu(frame, kFileMenu, "Down Down Down Return");
    Window options = 0;
    ASSERT_TRUE(WaitFor(
        program,
        [&]
        {
            options = FindTitled(program.Pid(), "Print Preview");
            return options != 0;
        },
        10000))
        << program.Errors();
    Pause(800);
    // "Scenes", the second choice of the first group, in the suite's fonts.
    const std::vector<int> optionsPlace = ScreenRectangle(display, options);
    ASSERT_EQ(optionsPlace.size(), 4u);
    Xdo("mousemove " + std::to_string(optionsPlace[0] + 136) + " " +
        std::to_string(optionsPlace[1] + 41) + " click 1");
    Pause(400);
    Xdo("key Return");
    Window preview = 0;
    ASSERT_TRUE(WaitFor(
        program,
        [&]
        {
            preview = FindTitled(program.Pid(), "Print Preview");
            return preview != 0 && preview != options;
        },
        20000))
        << program.Errors();
    Pause(2500);
    const std::vector<int> place = ScreenRectangle(display, preview);
    ASSERT_EQ(place.size(), 4u);
    const Picture onePage = Screenshot(display, preview);
    EXPECT_GT(redShare(onePage, 0, onePage.width), 0.002) << "the page shows the model";
    // "Two Page", at the right of the preview's toolbar in the suite's fonts.
    Xdo("mousemove " + std::to_string(place[0] + place[2] - 150) + " " +
        std::to_string(place[1] + 22) + " click 1");
    Pause(2500);
    ASSERT_TRUE(program.Running()) << program.Errors();
    const Picture twoPages = Screenshot(display, preview);
    EXPECT_GT(Compare(twoPages, onePage).farOffShare, 0.01) << "the layout changed";
    EXPECT_GT(redShare(twoPages, 0, twoPages.width / 2), 0.002)
        << "page 1, on the left, shows the model";
    const char* keep = std::getenv("TARVIO_E2E_KEEP");
    if (keep != nullptr && *keep != '\0')
    {
        SavePicture(onePage, std::string(keep) + "/preview-one.png");
        SavePicture(twoPages, std::string(keep) + "/preview-two.png");
    }
    RequestClose(display, preview);
    Pause(800);
    RequestClose(display, frame);
    EXPECT_EQ(program.Wait(20000), 0) << program.Errors();
}

// The same program under a small window manager (openbox), which frames and places the
// windows as a user's desktop does. The manager runs inside the test's display for the
// length of one test.
class UnderWindowManager : public ViewTour
{
protected:
    void SetUp() override
    {
        ViewTour::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        int status = 0;
        tarvio::testing::RunCommand("command -v openbox", status);
        ASSERT_EQ(status, 0) << "openbox is missing (scripts/install-deps.sh installs it)";
        manager = std::make_unique<Program>(
            std::vector<std::string>{"/bin/sh", "-c", "exec openbox --sm-disable"},
            Home("openbox-out.txt"), Home("openbox-err.txt"));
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
    void TearDown() override
    {
        if (manager)
        {
            kill(manager->Pid(), SIGTERM);
            manager->Wait(5000);
            manager.reset();
        }
        ViewTour::TearDown();
    }

    // The program's visible windows, framed by the manager or not, whose title holds the
    // text.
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
            if (WindowName(display, id).find(text) != std::string::npos)
            {
                found.push_back(id);
            }
        }
        return found;
    }
    Window WaitForTitled(Program& program, const std::string& text)
    {
        Window window = 0;
        WaitFor(
            program,
            [&]
            {
                const std::vector<Window> windows = Titled(program.Pid(), text);
                window = windows.empty() ? 0 : windows.front();
                return window != 0;
            },
            30000);
        return window;
    }
    // A press at the point, a drag in steps to the other and the release.
    void Drag(int fromX, int fromY, int toX, int toY)
    {
        Xdo("mousemove " + std::to_string(fromX) + " " + std::to_string(fromY));
        Pause(200);
        Xdo("mousedown 1");
        for (int i = 1; i <= 10; ++i)
        {
            Xdo("mousemove " + std::to_string(fromX + (toX - fromX) * i / 10) + " " +
                std::to_string(fromY + (toY - fromY) * i / 10));
            Pause(80);
        }
        Pause(200);
        Xdo("mouseup 1");
        Pause(800);
    }
    // Closes the window as the manager's close button does and waits for the program's end.
    void CloseAndWait(Program& program, Window frame)
    {
        RequestClose(display, frame);
        EXPECT_EQ(program.Wait(20000), 0) << program.Errors();
    }

    std::unique_ptr<Program> manager;
};

// A drag of a toolbar's gripper and of the tray's caption floats them, and the program lives
// on; the next start shows the window at the size and place it was left, with the toolbar
// floating where it was.
TEST_F(UnderWindowManager, PanesFloatAndTheNextStartKeepsThemAndTheWindowsSize)
{
    constexpr int kLeft = 60;
    constexpr int kTop = 50;
    constexpr int kWidth = 1100;
    constexpr int kHeight = 820;
    {
        Program program({ProgramPath()}, Home("out-wm1.txt"), Home("err-wm1.txt"));
        const Window frame = WaitForTitled(program, "unnamed");
        ASSERT_NE(frame, 0u) << program.Errors();
        Pause(1000);
        const std::string id = std::to_string(frame);
        Xdo("windowsize --sync " + id + " " + std::to_string(kWidth) + " " +
            std::to_string(kHeight));
        Xdo("windowmove --sync " + id + " " + std::to_string(kLeft) + " " + std::to_string(kTop));
        Pause(800);
        const std::vector<int> placed = ScreenRectangle(display, frame);
        ASSERT_EQ(placed.size(), 4u);
        EXPECT_EQ(placed[2], kWidth);
        EXPECT_EQ(placed[3], kHeight);
        // The Views toolbar's gripper, at the left of the second bar of the top row, in the
        // suite's fonts and sizes.
        Drag(placed[0] + 132, placed[1] + 41, placed[0] + 750, placed[1] + 420);
        ASSERT_TRUE(program.Running()) << program.Errors();
        EXPECT_EQ(Titled(program.Pid(), "Views").size(), 1u) << "the toolbar floats";
        // The tray's caption, at the right of the frame below the toolbars; high enough that
        // the floating tray fits on the screen, where the manager would move it.
        Drag(placed[0] + placed[2] - 300, placed[1] + 69, placed[0] + 250, placed[1] + 120);
        ASSERT_TRUE(program.Running()) << program.Errors();
        EXPECT_EQ(Titled(program.Pid(), "Default Tray").size(), 1u) << "the tray floats";
        // Where the floating frames were left, to be found there at the next start.
        const std::vector<Window> viewsFloating = Titled(program.Pid(), "Views");
        const std::vector<Window> trayFloating = Titled(program.Pid(), "Default Tray");
        ASSERT_EQ(viewsFloating.size(), 1u);
        ASSERT_EQ(trayFloating.size(), 1u);
        const std::vector<int> viewsPlace = ScreenRectangle(display, viewsFloating.front());
        const std::vector<int> trayPlace = ScreenRectangle(display, trayFloating.front());
        // The window's place and size are the manager's: they may have moved the frame by its
        // border; what the next start must show is what is here now.
        const std::vector<int> left = ScreenRectangle(display, frame);
        CloseAndWait(program, frame);
        TarvioRegistryForget();
        {
            Program again({ProgramPath()}, Home("out-wm2.txt"), Home("err-wm2.txt"));
            const Window next = WaitForTitled(again, "unnamed");
            ASSERT_NE(next, 0u) << again.Errors();
            Pause(1500);
            EXPECT_EQ(ScreenRectangle(display, next), left)
                << "the window opens at the size and place it was closed at";
            const std::vector<Window> views = Titled(again.Pid(), "Views");
            const std::vector<Window> tray = Titled(again.Pid(), "Default Tray");
            ASSERT_EQ(views.size(), 1u) << "the toolbar floats again";
            ASSERT_EQ(tray.size(), 1u) << "the tray floats again";
            EXPECT_EQ(ScreenRectangle(display, views.front()), viewsPlace)
                << "the toolbar floats where it was left, at its size";
            EXPECT_EQ(ScreenRectangle(display, tray.front()), trayPlace)
                << "the tray floats where it was left, at its size";
            CloseAndWait(again, next);
        }
        TarvioRegistryForget();
        {
            // And so at every start: the window does not grow by the manager's frame.
            Program third({ProgramPath()}, Home("out-wm3.txt"), Home("err-wm3.txt"));
            const Window next = WaitForTitled(third, "unnamed");
            ASSERT_NE(next, 0u) << third.Errors();
            Pause(1500);
            EXPECT_EQ(ScreenRectangle(display, next), left);
            CloseAndWait(third, next);
        }
    }
}

// A floating toolbar and the floating tray, dragged by their captions onto the frame's edges,
// dock there again: the toolbar in the top row, the tray on the right. The next start shows
// them docked.
TEST_F(UnderWindowManager, FloatingPanesDroppedOnTheFramesEdgesDockAgain)
{
    Program program({ProgramPath()}, Home("out-dock1.txt"), Home("err-dock1.txt"));
    const Window frame = WaitForTitled(program, "unnamed");
    ASSERT_NE(frame, 0u) << program.Errors();
    Pause(1000);
    const std::string id = std::to_string(frame);
    Xdo("windowsize --sync " + id + " 1100 820");
    Xdo("windowmove --sync " + id + " 60 50");
    Pause(800);
    const std::vector<int> placed = ScreenRectangle(display, frame);
    ASSERT_EQ(placed.size(), 4u);
    // A floating frame's caption is the strip along its top, a few pixels down.
    const auto caption = [this](Window window)
    {
        const std::vector<int> rectangle = ScreenRectangle(display, window);
        return rectangle.size() == 4u
                   ? std::vector<int>{rectangle[0] + rectangle[2] / 2, rectangle[1] + 7}
                   : std::vector<int>{};
    };
    // Floated as in the test above by the Views toolbar's gripper, then dropped by its
    // caption onto the top row of toolbars, right of the bars left there.
    Drag(placed[0] + 132, placed[1] + 41, placed[0] + 500, placed[1] + 420);
    ASSERT_TRUE(program.Running()) << program.Errors();
    const std::vector<Window> views = Titled(program.Pid(), "Views");
    ASSERT_EQ(views.size(), 1u) << "the toolbar floats";
    const std::vector<int> viewsCaption = caption(views.front());
    ASSERT_EQ(viewsCaption.size(), 2u);
    Drag(viewsCaption[0], viewsCaption[1], placed[0] + 750, placed[1] + 41);
    ASSERT_TRUE(program.Running()) << program.Errors();
    EXPECT_TRUE(Titled(program.Pid(), "Views").empty()) << "the toolbar docks again";
    // The tray by its caption, and back onto the frame's right edge.
    Drag(placed[0] + placed[2] - 300, placed[1] + 69, placed[0] + 300, placed[1] + 200);
    ASSERT_TRUE(program.Running()) << program.Errors();
    const std::vector<Window> tray = Titled(program.Pid(), "Default Tray");
    ASSERT_EQ(tray.size(), 1u) << "the tray floats";
    const std::vector<int> trayCaption = caption(tray.front());
    ASSERT_EQ(trayCaption.size(), 2u);
    Drag(trayCaption[0], trayCaption[1], placed[0] + placed[2] - 2, placed[1] + 400);
    ASSERT_TRUE(program.Running()) << program.Errors();
    EXPECT_TRUE(Titled(program.Pid(), "Default Tray").empty()) << "the tray docks again";
    // The Shadows toolbar (View > Toolbars > Shadows), on a row of its own below the first,
    // docks at the top or the bottom only: dropped on the left edge it floats on, dropped on
    // the bottom edge (over the status bar, below the frame's client area) it docks.
    UseMenu(frame, kViewMenu, "Down Right Down Down Return");
    Pause(800);
    Drag(placed[0] + 8, placed[1] + 78, placed[0] + 500, placed[1] + 430);
    ASSERT_TRUE(program.Running()) << program.Errors();
    std::vector<Window> shadows = Titled(program.Pid(), "Shadows");
    ASSERT_EQ(shadows.size(), 1u) << "the Shadows toolbar floats";
    std::vector<int> shadowsCaption = caption(shadows.front());
    ASSERT_EQ(shadowsCaption.size(), 2u);
    Drag(shadowsCaption[0], shadowsCaption[1], placed[0] + 3, placed[1] + 400);
    shadows = Titled(program.Pid(), "Shadows");
    ASSERT_EQ(shadows.size(), 1u) << "the Shadows toolbar does not dock on the left";
    shadowsCaption = caption(shadows.front());
    ASSERT_EQ(shadowsCaption.size(), 2u);
    Drag(shadowsCaption[0], shadowsCaption[1], placed[0] + 440, placed[1] + placed[3] - 14);
    ASSERT_TRUE(program.Running()) << program.Errors();
    EXPECT_TRUE(Titled(program.Pid(), "Shadows").empty()) << "the Shadows toolbar docks below";
    CloseAndWait(program, frame);
    TarvioRegistryForget();
    Program again({ProgramPath()}, Home("out-dock2.txt"), Home("err-dock2.txt"));
    const Window next = WaitForTitled(again, "unnamed");
    ASSERT_NE(next, 0u) << again.Errors();
    Pause(1500);
    EXPECT_TRUE(Titled(again.Pid(), "Views").empty()) << "the toolbar stays docked";
    EXPECT_TRUE(Titled(again.Pid(), "Default Tray").empty()) << "the tray stays docked";
    CloseAndWait(again, next);
}

// The default tray's pin under the window manager, with real clicks: the pin takes the tray out
// of the dock for a tab on the frame's edge (no window of its own), the tab slides it out over
// the view, a click in the view or the pointer leaving slides it back in, the pin of its caption
// docks it again, and a restart brings back each state as it was left. What the view shows is
// read against its own export at its size: the whole view matches, a tray over it does not.
class TrayTour : public UnderWindowManager
{
protected:
    // The frame on the tour model at a known size and place; 0 when it did not come.
    Window StartOnModel(Program& program) { return StartPlaced(program, "tour"); }

    // The frame whose title holds the text, at 1100 x 820 at (60, 50), its place on the screen
    // in placed; 0 when it did not come.
    Window StartPlaced(Program& program, const std::string& title)
    {
        const Window frame = WaitForTitled(program, title);
        if (frame == 0)
        {
            return 0;
        }
        Pause(1000);
        const std::string id = std::to_string(frame);
        Xdo("windowsize --sync " + id + " 1100 820");
        Xdo("windowmove --sync " + id + " 60 50");
        Pause(1200);
        placed = ScreenRectangle(display, frame);
        return frame;
    }

    // The view's size as its export gives it, and how much of the view's window differs from
    // the export (the share of pixels far off). With whole, the view is read again until it
    // matches or a few tries have passed: the frame may still be laying itself out.
    struct ViewState
    {
        int width = 0;
        int height = 0;
        double farOff = 1.0;
        bool whole = false;
    };
    ViewState ReadView(Program& program, Window frame, bool whole, const std::string& step)
    {
        ViewState state;
        Picture shot;
        for (int attempt = 0; attempt < (whole ? 8 : 1) && !state.whole; ++attempt)
        {
            if (attempt > 0)
            {
                Pause(500);
            }
            const std::string line = ExportNow(program, frame);
            if (line.find("export 1") == std::string::npos)
            {
                continue;
            }
            std::istringstream fields(line.substr(line.find(" size ") + 6));
            fields >> state.width >> state.height;
            const Picture exported = LoadExport(exportPath);
            const Window canvas = FindChildOfSize(display, frame, state.width, state.height);
            if (canvas == 0 || exported.width != state.width)
            {
                continue;
            }
            Pause(200);
            shot = Screenshot(display, canvas);
            const Difference difference = Compare(shot, exported);
            state.farOff = difference.farOffShare;
            state.whole = Matches(difference, 0.01);
        }
        // Every step's picture is kept where the run can be looked at, when asked for.
        const char* keep = std::getenv("TARVIO_E2E_KEEP");
        if (keep != nullptr && *keep != '\0')
        {
            SavePicture(Screenshot(display, DefaultRootWindow(display)),
                        std::string(keep) + "/tray-" + step + ".png");
        }
        return state;
    }

    // The view read until it shows whole (every tray out of its way), which is expected.
    ViewState ExpectWholeView(Program& program, Window frame, const std::string& step)
    {
        const ViewState state = ReadView(program, frame, true, step);
        EXPECT_TRUE(state.whole) << step << ": " << state.farOff << " of the view far off";
        return state;
    }

    // The view read once, expected to have the slid-out tray over a part of it.
    ViewState ExpectTrayOverView(Program& program, Window frame, const std::string& step)
    {
        const ViewState state = ReadView(program, frame, false, step);
        EXPECT_GT(state.farOff, 0.1) << step << ": the tray lies over the view";
        return state;
    }

    void ClickAt(int x, int y)
    {
        Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y));
        Pause(300);
        Xdo("click 1");
        Pause(1000);
    }

    // In screen coordinates, for the frame at 1100 x 820 in the suite's fonts: the pin of the
    // docked tray's caption (the second button from its right end), the tab on the frame's
    // right edge, the pin of the slid-out tray's caption, and a point of the view's background.
    int PinX() const { return placed[0] + placed[2] - kPinFromRight; }
    int PinY() const { return placed[1] + kCaptionY; }
    int RightTabX() const { return placed[0] + placed[2] - kTabFromRight; }
    int TabY() const { return placed[1] + kTabY; }
    int SlidPinX() const { return placed[0] + placed[2] - kSlidPinFromRight; }
    int SlidPinY() const { return placed[1] + kSlidPinY; }
    int ViewX() const { return placed[0] + kViewX; }
    int ViewY() const { return placed[1] + kViewY; }

    static constexpr int kPinFromRight = 25;
    static constexpr int kCaptionY = 69;
    static constexpr int kTabFromRight = 11;
    static constexpr int kTabY = 100;
    static constexpr int kSlidPinFromRight = 44;
    static constexpr int kSlidPinY = 72;
    static constexpr int kViewX = 80;
    static constexpr int kViewY = 120;

    std::vector<int> placed;
};

TEST_F(TrayTour, ThePinHidesTheTrayBesideItsTabAndDocksItAgainOverRestarts)
{
    ViewState docked;
    ViewState hidden;
    {
        Program program({ProgramPath(), model}, Home("out-pin1.txt"), Home("err-pin1.txt"));
        const Window frame = StartOnModel(program);
        ASSERT_NE(frame, 0u) << program.Errors();
        ASSERT_EQ(placed.size(), 4u);
        docked = ExpectWholeView(program, frame, "docked");

        ClickAt(PinX(), PinY());
        ASSERT_TRUE(program.Running()) << program.Errors();
        EXPECT_TRUE(Titled(program.Pid(), "Default Tray").empty()) << "no window of its own";
        hidden = ExpectWholeView(program, frame, "pinned");
        EXPECT_GT(hidden.width, docked.width + 150) << "the view takes the tray's place";
        EXPECT_EQ(hidden.height, docked.height);

        // The tab slides it out over the view's right part; the pointer rests on the tab.
        ClickAt(RightTabX(), TabY());
        EXPECT_EQ(ExpectTrayOverView(program, frame, "slid-out").width, hidden.width);
        EXPECT_TRUE(Titled(program.Pid(), "Default Tray").empty());

        // A click in the view slides it in: the whole view shows.
        ClickAt(ViewX(), ViewY());
        EXPECT_EQ(ExpectWholeView(program, frame, "clicked-view").width, hidden.width);

        // Out again, and the pointer leaving for the toolbars slides it in by itself.
        ClickAt(RightTabX(), TabY());
        ExpectTrayOverView(program, frame, "slid-out-again");
        Xdo("mousemove " + std::to_string(placed[0] + 300) + " " + std::to_string(placed[1] + 40));
        Pause(1500);
        ExpectWholeView(program, frame, "pointer-left");
        CloseAndWait(program, frame);
    }
    TarvioRegistryForget();
    {
        // Auto-hidden as it was left: the whole view shows, the tab slides it out, and the pin
        // of its caption docks it where it was.
        Program again({ProgramPath(), model}, Home("out-pin2.txt"), Home("err-pin2.txt"));
        const Window frame = StartOnModel(again);
        ASSERT_NE(frame, 0u) << again.Errors();
        EXPECT_EQ(ExpectWholeView(again, frame, "restarted-hidden").width, hidden.width)
            << "still auto-hidden";
        EXPECT_TRUE(Titled(again.Pid(), "Default Tray").empty());
        ClickAt(RightTabX(), TabY());
        ExpectTrayOverView(again, frame, "restarted-slid-out");
        Xdo("mousemove " + std::to_string(SlidPinX()) + " " + std::to_string(SlidPinY()));
        Pause(300);
        ClickAt(SlidPinX(), SlidPinY());
        EXPECT_EQ(ExpectWholeView(again, frame, "docked-again").width, docked.width)
            << "docked where it was";
        EXPECT_TRUE(Titled(again.Pid(), "Default Tray").empty());
        CloseAndWait(again, frame);
    }
    TarvioRegistryForget();
    {
        Program third({ProgramPath(), model}, Home("out-pin3.txt"), Home("err-pin3.txt"));
        const Window frame = StartOnModel(third);
        ASSERT_NE(frame, 0u) << third.Errors();
        EXPECT_EQ(ExpectWholeView(third, frame, "restarted-docked").width, docked.width)
            << "docked after the restart";
        CloseAndWait(third, frame);
    }
}

// The same after the tray is docked on the left first (dragged off by its caption and dropped on
// the frame's left edge): its tab is on the left edge, it slides out from there over the view,
// slides in at a click in the view, comes back auto-hidden on the left after a restart, and its
// pin docks it on the left again.
TEST_F(TrayTour, ATrayDockedOnTheLeftKeepsItsTabThereOverARestart)
{
    // For the frame at 1100 x 820 without a model: the tray docked on the left lies below the
    // Camera toolbar, the pin at the right end of its caption; the tab at the top of the left
    // edge; the slid-out tray's pin at the right end of its caption.
    const auto at = [this](int x, int y) { return std::vector<int>{placed[0] + x, placed[1] + y}; };
    ViewState docked;
    ViewState hidden;
    {
        Program program({ProgramPath()}, Home("out-left1.txt"), Home("err-left1.txt"));
        const Window frame = StartPlaced(program, "unnamed");
        ASSERT_NE(frame, 0u) << program.Errors();
        ASSERT_EQ(placed.size(), 4u);
        Drag(placed[0] + 800, placed[1] + 69, placed[0] + 300, placed[1] + 200);
        const std::vector<Window> floating = Titled(program.Pid(), "Default Tray");
        ASSERT_EQ(floating.size(), 1u) << "the tray floats";
        const std::vector<int> rectangle = ScreenRectangle(display, floating.front());
        ASSERT_EQ(rectangle.size(), 4u);
        Drag(rectangle[0] + rectangle[2] / 2, rectangle[1] + 7, placed[0] + 3, placed[1] + 400);
        Pause(800);
        ASSERT_TRUE(Titled(program.Pid(), "Default Tray").empty()) << "docked on the left";
        docked = ExpectWholeView(program, frame, "left-docked");

        const std::vector<int> pin = at(304, 333);
        ClickAt(pin[0], pin[1]);
        EXPECT_TRUE(Titled(program.Pid(), "Default Tray").empty()) << "no window of its own";
        hidden = ExpectWholeView(program, frame, "left-pinned");
        EXPECT_GT(hidden.width, docked.width + 150) << "the view takes the tray's place";
        // Out over the view's left part.
        const std::vector<int> tab = at(12, 108);
        ClickAt(tab[0], tab[1]);
        ExpectTrayOverView(program, frame, "left-slid-out");
        const std::vector<int> view = at(800, 500);
        ClickAt(view[0], view[1]);
        ExpectWholeView(program, frame, "left-clicked-view");
        CloseAndWait(program, frame);
    }
    TarvioRegistryForget();
    Program again({ProgramPath()}, Home("out-left2.txt"), Home("err-left2.txt"));
    const Window frame = WaitForTitled(again, "unnamed");
    ASSERT_NE(frame, 0u) << again.Errors();
    Pause(1500);
    placed = ScreenRectangle(display, frame);
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(ExpectWholeView(again, frame, "left-restarted").width, hidden.width)
        << "still auto-hidden";
    const std::vector<int> tab = at(12, 108);
    ClickAt(tab[0], tab[1]);
    ExpectTrayOverView(again, frame, "left-restarted-slid-out");
    const std::vector<int> pin = at(382, 72);
    ClickAt(pin[0], pin[1]);
    EXPECT_EQ(ExpectWholeView(again, frame, "left-docked-again").width, docked.width)
        << "docked on the left again";
    CloseAndWait(again, frame);
}

// F10 opens the menu bar's first menu with its first item chosen, as in every GTK program:
// Return then opens the file dialog ("Select a file").
TEST_F(UnderWindowManager, F10OpensTheMenuBar)
{
    Program program({ProgramPath()}, Home("out-f10.txt"), Home("err-f10.txt"));
    const Window frame = WaitForTitled(program, "unnamed");
    ASSERT_NE(frame, 0u) << program.Errors();
    Pause(1500);
    Xdo("windowfocus --sync " + std::to_string(frame));
    Pause(300);
    Xdo("key F10");
    Pause(800);
    Xdo("key Return");
    Window open = 0;
    WaitFor(
        program,
        [&]
        {
            const std::vector<Window> windows = Titled(program.Pid(), "Select a file");
            open = windows.empty() ? 0 : windows.front();
            return open != 0;
        },
        10000);
    EXPECT_NE(open, 0u) << "F10 and Return open File > Open...";
    if (open != 0)
    {
        Xdo("key Escape");
        Pause(800);
    }
    CloseAndWait(program, frame);
}

// The toolbars' layout as the program prints it (test control key Ctrl+Shift+F11).
struct ShownButton
{
    int index = 0;
    unsigned command = 0;
    int image = -1;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ToolbarDump
{
    std::map<int, std::vector<ShownButton>> bars;
    // The Customize dialog's command list: command, then its item's rectangle.
    std::map<unsigned, std::vector<int>> commands;

    std::vector<unsigned> Commands(int id) const
    {
        std::vector<unsigned> shown;
        const auto found = bars.find(id);
        for (const ShownButton& button :
             found == bars.end() ? std::vector<ShownButton>{} : found->second)
        {
            shown.push_back(button.command);
        }
        return shown;
    }
    const ShownButton* Find(int id, unsigned command) const
    {
        const auto found = bars.find(id);
        if (found == bars.end())
        {
            return nullptr;
        }
        for (const ShownButton& button : found->second)
        {
            if (button.command == command)
            {
                return &button;
            }
        }
        return nullptr;
    }
};

ToolbarDump ParseToolbarDump(const std::string& text)
{
    ToolbarDump dump;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "button")
        {
            int id = 0;
            ShownButton button;
            std::string word;
            fields >> id >> button.index >> word >> button.command >> word >> button.image >>
                word >> button.x >> button.y >> button.width >> button.height;
            dump.bars[id].push_back(button);
        }
        else if (kind == "command")
        {
            unsigned command = 0;
            std::string word;
            std::vector<int> rect(4);
            fields >> command >> word >> rect[0] >> rect[1] >> rect[2] >> rect[3];
            dump.commands[command] = rect;
        }
    }
    return dump;
}

// The inside of a button on the screen (its borders left out), for comparing pictures.
std::vector<uint32_t> ButtonFace(const Picture& screen, const ShownButton& button)
{
    std::vector<uint32_t> face;
    for (int y = button.y + 3; y < button.y + button.height - 3; ++y)
    {
        for (int x = button.x + 3; x < button.x + button.width - 3; ++x)
        {
            face.push_back(x >= 0 && y >= 0 && x < screen.width && y < screen.height
                               ? screen.pixels[static_cast<size_t>(y) * screen.width + x]
                               : 0u);
        }
    }
    return face;
}

// The share of the pixels of two faces that differ by more than a little in a channel.
double FaceDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    if (a.size() != b.size() || a.empty())
    {
        return 1.0;
    }
    size_t off = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        for (int shift : {0, 8, 16})
        {
            const int ca = static_cast<int>((a[i] >> shift) & 0xFF);
            const int cb = static_cast<int>((b[i] >> shift) & 0xFF);
            if (std::abs(ca - cb) > 24)
            {
                ++off;
                break;
            }
        }
    }
    return static_cast<double>(off) / static_cast<double>(a.size());
}

class CustomizeTour : public ViewTour
{
protected:
    // Presses the toolbar key on the main window and reads what the program printed.
    ToolbarDump DumpToolbars(Program& program, Window frame)
    {
        const size_t before = program.Output().size();
        Xdo("windowfocus --sync " + std::to_string(frame));
        Xdo("key ctrl+shift+F11");
        std::string text;
        WaitFor(
            program,
            [&]
            {
                const std::string out = program.Output();
                const size_t end = out.find("toolbars end", before);
                if (end == std::string::npos)
                {
                    return false;
                }
                text = out.substr(before, end - before);
                return true;
            },
            20000);
        return ParseToolbarDump(text);
    }

    // A press at one point, the pointer moved in steps, the release at the other.
    void DragWithMouse(int fromX, int fromY, int toX, int toY)
    {
        Xdo("mousemove " + std::to_string(fromX) + " " + std::to_string(fromY));
        Pause(200);
        Xdo("mousedown 1");
        Pause(100);
        for (int i = 1; i <= 10; ++i)
        {
            Xdo("mousemove " + std::to_string(fromX + (toX - fromX) * i / 10) + " " +
                std::to_string(fromY + (toY - fromY) * i / 10));
            Pause(50);
        }
        Pause(150);
        Xdo("mouseup 1");
        Pause(500);
    }

    Picture ScreenNow()
    {
        // The pointer leaves the toolbars, so no button is drawn raised under it.
        Xdo("mousemove 1275 1019");
        Pause(500);
        return Screenshot(display, DefaultRootWindow(display));
    }
};

// The Customize dialog opened from a toolbar's context menu; with it open the Orbit button
// is dragged from the Camera toolbar onto the Standard toolbar and the Open command from the
// dialog's list onto the Views toolbar, with the real pointer. Afterwards the new buttons
// show the pictures the originals showed, the Camera toolbar has lost its Orbit button, and
// the next start shows the same toolbars.
TEST_F(CustomizeTour, ButtonsDraggedInTheCustomizeDialogStayAfterARestart)
{
    constexpr int kStandard = 303;
    constexpr int kCamera = 360;
    constexpr int kViews = 362;
    constexpr unsigned kOrbit = 10508;
    constexpr unsigned kOpen = 57601;
    ToolbarDump after;
    {
        Program program({ProgramPath(), model}, Home("out-first.txt"), Home("err-first.txt"));
        const Window frame = WaitForMainWindow(program);
        ASSERT_NE(frame, 0u) << program.Errors();
        Pause(1000);
        const ToolbarDump before = DumpToolbars(program, frame);
        const ShownButton* orbit = before.Find(kCamera, kOrbit);
        const ShownButton* open = before.Find(kStandard, kOpen);
        ASSERT_NE(orbit, nullptr) << program.Output();
        ASSERT_NE(open, nullptr) << program.Output();
        ASSERT_EQ(before.Commands(kStandard), (std::vector<unsigned>{kOpen, 0, 57607, 0, 10538}));
        const Picture first = ScreenNow();
        const std::vector<uint32_t> orbitFace = ButtonFace(first, *orbit);
        const std::vector<uint32_t> openFace = ButtonFace(first, *open);

        // Right-click on the Standard toolbar; Customize... is the menu's last item.
        Xdo("mousemove " + std::to_string(open->x + open->width / 2) + " " +
            std::to_string(open->y + open->height / 2) + " click 3");
        Pause(800);
        Xdo("key --delay 150 Up Return");
        Window dialog = 0;
        ASSERT_TRUE(WaitFor(
            program, [&] { return (dialog = FindTitled(program.Pid(), "Customize")) != 0; }, 10000))
            << program.Errors();
        Pause(800);

        // Orbit onto the left half of Print.
        const ToolbarDump open1 = DumpToolbars(program, frame);
        const ShownButton* print = open1.Find(kStandard, 57607);
        ASSERT_NE(print, nullptr);
        DragWithMouse(orbit->x + orbit->width / 2, orbit->y + orbit->height / 2, print->x + 4,
                      print->y + print->height / 2);
        // Open from the dialog's list (the File category shows first) past the Views
        // toolbar's last button.
        const ToolbarDump open2 = DumpToolbars(program, frame);
        ASSERT_EQ(open2.commands.count(kOpen), 1u) << program.Output();
        const std::vector<int>& item = open2.commands.at(kOpen);
        const ShownButton& lastView = open2.bars.at(kViews).back();
        DragWithMouse(item[0] + 20, item[1] + item[3] / 2, lastView.x + lastView.width - 3,
                      lastView.y + lastView.height / 2);

        Xdo("windowfocus --sync " + std::to_string(dialog));
        Xdo("key Escape");
        ASSERT_TRUE(WaitFor(
            program, [&] { return FindTitled(program.Pid(), "Customize") == 0; }, 10000));
        Pause(500);
        after = DumpToolbars(program, frame);
        EXPECT_EQ(after.Commands(kStandard),
                  (std::vector<unsigned>{kOpen, 0, kOrbit, 57607, 0, 10538}));
        EXPECT_EQ(after.Find(kCamera, kOrbit), nullptr);
        // The buttons by their pictures: the moved Orbit looks as it did on the Camera
        // toolbar, and unlike the Open button beside it.
        const Picture second = ScreenNow();
        const ShownButton* movedOrbit = after.Find(kStandard, kOrbit);
        ASSERT_NE(movedOrbit, nullptr);
        EXPECT_EQ(movedOrbit->image, orbit->image);
        EXPECT_LT(FaceDifference(ButtonFace(second, *movedOrbit), orbitFace), 0.02);
        EXPECT_LT(FaceDifference(ButtonFace(second, *after.Find(kStandard, kOpen)), openFace),
                  0.02);
        EXPECT_GT(FaceDifference(orbitFace, openFace), 0.05) << "the two pictures differ";
        // The Open command dropped from the list shows the Open button's picture.
        EXPECT_EQ(after.Commands(kViews),
                  (std::vector<unsigned>{10507, 10501, 10502, 10503, 10505, 10504, kOpen}));
        const ShownButton* newOpen = after.Find(kViews, kOpen);
        ASSERT_NE(newOpen, nullptr);
        EXPECT_EQ(newOpen->image, open->image);
        EXPECT_LT(FaceDifference(ButtonFace(second, *newOpen), openFace), 0.02);
        RequestClose(display, frame);
        EXPECT_EQ(program.Wait(20000), 0) << program.Errors();
    }
    TarvioRegistryForget();
    {
        Program program({ProgramPath(), model}, Home("out-second.txt"), Home("err-second.txt"));
        const Window frame = WaitForMainWindow(program);
        ASSERT_NE(frame, 0u) << program.Errors();
        Pause(1000);
        const ToolbarDump restarted = DumpToolbars(program, frame);
        for (int id : {kStandard, kCamera, kViews})
        {
            EXPECT_EQ(restarted.Commands(id), after.Commands(id)) << "toolbar " << id;
        }
        RequestClose(display, frame);
        EXPECT_EQ(program.Wait(20000), 0) << program.Errors();
    }
    TarvioRegistryForget();
}

// A damaged model file dropped on the view: the drop is finished (the drag source gets its
// "finished") before the message about the file shows, so a file manager that dragged it
// is not held until the message is closed. Nobody closes the message while the source waits
// here: a drop finished only after its message would not be finished at all. The message
// then shows, and closing it leaves the program running with its model.
TEST_F(UnderWindowManager, ADamagedFileDroppedFinishesTheDropBeforeItsMessage)
{
    const std::string whole = ReadAll(model);
    ASSERT_GT(whole.size(), 100u);
    const std::string damaged = Home("damaged.tvo");
    {
        std::ofstream out(damaged, std::ios::binary);
        out << whole.substr(0, whole.size() / 2);
    }
    Program program({ProgramPath(), model}, Home("out-drop.txt"), Home("err-drop.txt"));
    const Window frame = WaitForTitled(program, "tour");
    ASSERT_NE(frame, 0u) << program.Errors();
    Pause(1500);
    const std::vector<int> place = ScreenRectangle(display, frame);
    ASSERT_EQ(place.size(), 4u);
    // The program's windows before the drop: the message box, titled with the program's
    // name, is one that comes after.
    const std::vector<Window> before = Titled(program.Pid(), "");
    const auto message = [&]
    {
        for (Window window : Titled(program.Pid(), "Tarvio Viewer"))
        {
            if (std::find(before.begin(), before.end(), window) == before.end())
            {
                return window;
            }
        }
        return Window{0};
    };
    const std::string dropped =
        DropFileByXdnd(display, place[0] + place[2] / 2, place[1] + place[3] / 2, damaged);
    EXPECT_EQ(dropped, "") << program.Errors();
    Window box = 0;
    EXPECT_TRUE(WaitFor(
        program,
        [&]
        {
            box = message();
            return box != 0;
        },
        10000))
        << "the damaged file's message shows after the drop";
    if (box != 0)
    {
        Pause(800);
        const char* keep = std::getenv("TARVIO_E2E_KEEP");
        if (keep != nullptr && *keep != '\0')
        {
            XRaiseWindow(display, box);
            Pause(300);
            SavePicture(Screenshot(display, DefaultRootWindow(display)),
                        std::string(keep) + "/drop-damaged-message.png");
        }
        // Its OK button spans the box's width at its bottom.
        const std::vector<int> boxPlace = ScreenRectangle(display, box);
        ASSERT_EQ(boxPlace.size(), 4u);
        Xdo("mousemove " + std::to_string(boxPlace[0] + boxPlace[2] / 2) + " " +
            std::to_string(boxPlace[1] + boxPlace[3] - 18) + " click 1");
        EXPECT_TRUE(WaitFor(
            program, [&] { return message() == 0; }, 10000))
            << "the message closes with its OK button";
    }
    ASSERT_TRUE(program.Running()) << program.Errors();
    CloseAndWait(program, frame);
}

// Print Preview of the scene with shadows, zoomed out twice and in twice with the preview's
// buttons, twice over, while busy loops load the machine: back at the first zoom the page is
// the first picture again, with the shadows on the ground, the text and its leader line.
TEST_F(UnderWindowManager, PrintPreviewShowsTheSamePageAfterTheZoomChanges)
{
    // Dark pixels: the shadows, the edges and the text.
    const auto darkCount = [](const Picture& picture)
    {
        size_t dark = 0;
        for (const uint32_t p : picture.pixels)
        {
            const int sum = static_cast<int>((p >> 16) & 0xFF) + static_cast<int>((p >> 8) & 0xFF) +
                            static_cast<int>(p & 0xFF);
            dark += sum < 240 ? 1 : 0;
        }
        return dark;
    };
    // The sheet: the white of the page, cut out of the preview window below its bar (whose
    // page number field is white too) and above its status line.
    const auto sheetOf = [](const Picture& picture)
    {
        int left = picture.width;
        int right = -1;
        int top = picture.height;
        int bottom = -1;
        for (int y = kPreviewBarHeight; y < picture.height - kPreviewBarHeight; ++y)
        {
            for (int x = 0; x < picture.width; ++x)
            {
                if ((picture.pixels[static_cast<size_t>(y) * picture.width + x] & 0xFFFFFF) ==
                    0xFFFFFF)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        Picture sheet;
        if (right < left || bottom < top)
        {
            return sheet;
        }
        sheet.width = right - left + 1;
        sheet.height = bottom - top + 1;
        for (int y = top; y <= bottom; ++y)
        {
            const auto row = picture.pixels.begin() + static_cast<ptrdiff_t>(y) * picture.width;
            sheet.pixels.insert(sheet.pixels.end(), row + left, row + right + 1);
        }
        return sheet;
    };
    std::vector<std::unique_ptr<Program>> load;
    for (int i = 0; i < 2; ++i)
    {
        load.push_back(std::make_unique<Program>(
            std::vector<std::string>{"/bin/sh", "-c", "while :; do :; done"}, Home("load-out.txt"),
            Home("load-err.txt")));
    }
    Program program({ProgramPath(), model}, Home("out-zoom-preview.txt"),
                    Home("err-zoom-preview.txt"));
    const Window frame = WaitForTitled(program, "tour");
    ASSERT_NE(frame, 0u) << program.Errors();
    Pause(1500);
    // The second scene's tab ("Sun", with shadows), below the view in the suite's fonts.
    const std::vector<int> framePlace = ScreenRectangle(display, frame);
    ASSERT_EQ(framePlace.size(), 4u);
    Xdo("mousemove " + std::to_string(framePlace[0] + 100) + " " +
        std::to_string(framePlace[1] + framePlace[3] - 43) + " click 1");
    Pause(4000);
    const char* keep = std::getenv("TARVIO_E2E_KEEP");
    if (keep != nullptr && *keep != '\0')
    {
        SavePicture(Screenshot(display, frame), std::string(keep) + "/preview-zoom-view.png");
    }
    // File > Print Preview; its options dialog prints the current view with OK.
    UseMenu(frame, kFileMenu, "Down Down Down Return");
    const Window options = WaitForTitled(program, "Print Preview");
    ASSERT_NE(options, 0u) << program.Errors();
    Pause(800);
    Xdo("windowactivate --sync " + std::to_string(options));
    Xdo("key Return");
    Window preview = 0;
    ASSERT_TRUE(WaitFor(
        program,
        [&]
        {
            for (Window window : Titled(program.Pid(), "Print Preview"))
            {
                preview = window != options ? window : preview;
            }
            return preview != 0;
        },
        30000))
        << program.Errors();
    // The window once two readings a second apart are the same: the page is drawn.
    const auto settled = [&]
    {
        Picture last = Screenshot(display, preview);
        int same = 0;
        for (int attempt = 0; attempt < 40; ++attempt)
        {
            Pause(1000);
            Picture now = Screenshot(display, preview);
            if (Compare(now, last).farOffShare == 0.0 && ++same == 2)
            {
                return now;
            }
            same = Compare(now, last).farOffShare == 0.0 ? same : 0;
            last = std::move(now);
        }
        return last;
    };
    Pause(1500);
    const Picture firstWindow = settled();
    const Picture first = sheetOf(firstWindow);
    ASSERT_GT(first.width, 100) << "the page's sheet is shown";
    const std::vector<int> place = ScreenRectangle(display, preview);
    ASSERT_EQ(place.size(), 4u);
    const size_t firstDark = darkCount(first);
    EXPECT_GT(firstDark, first.pixels.size() / 500) << "the page shows the model";
    if (keep != nullptr && *keep != '\0')
    {
        SavePicture(firstWindow, std::string(keep) + "/preview-zoom-first.png");
    }
    // The zoom buttons on the preview's bar, in the suite's fonts: Zoom Out, then Zoom In
    // after the zoom's choice.
    const auto click = [&](int x)
    {
        Xdo("mousemove " + std::to_string(place[0] + x) + " " + std::to_string(place[1] + 22) +
            " click 1");
        Pause(400);
        (void)settled();
    };
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        click(kPreviewZoomOutX);
        click(kPreviewZoomOutX);
        const Picture out = settled();
        EXPECT_GT(Compare(out, firstWindow).farOffShare, 0.01) << "the zoom changed the page";
        click(kPreviewZoomInX);
        click(kPreviewZoomInX);
        const Picture againWindow = settled();
        const Picture again = sheetOf(againWindow);
        const Difference difference = Compare(again, first);
        EXPECT_LT(difference.farOffShare, 0.0005) << "mean error " << difference.meanError;
        EXPECT_NEAR(static_cast<double>(darkCount(again)), static_cast<double>(firstDark),
                    firstDark * 0.02);
        if (keep != nullptr && *keep != '\0')
        {
            SavePicture(out,
                        std::string(keep) + "/preview-zoom-out-" + std::to_string(round) + ".png");
            SavePicture(againWindow, std::string(keep) + "/preview-zoom-again-" +
                                         std::to_string(round) + ".png");
        }
    }
    load.clear();
    ASSERT_TRUE(program.Running()) << program.Errors();
    RequestClose(display, preview);
    Pause(800);
    CloseAndWait(program, frame);
}

} // namespace
