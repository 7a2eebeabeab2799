/*
 * Runs a real wx dialog under test and lets a timer play the user. StartWx brings wx up once, and
 * a gtest environment takes it down after the last test. The builder calls of ModalDriver queue
 * steps; Drive then starts the timer, the call under test blocks in its modal loop, and the ticks
 * arriving in that loop carry the steps out one by one. Afterwards Finished and Failure tell how
 * far the queue got. The registry helpers are separate from this: the two readers drop the tree in
 * memory first, so they see what was really saved.
 */
#include "tests/lunatra/LunatraTestSupport.h"

#include "platform/win32/RegistryTesting.h"

#include <cstdlib>
#include <wx/app.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/uiaction.h>

namespace lunatra_tests
{

namespace
{

// The driver's tick; short enough to keep the tests quick, long enough for the X server and
// GTK to deliver one step's events before the next step looks at them.
constexpr int kTickMs = 50;
// Ticks given to a freshly shown dialog and after each simulated input.
constexpr int kSettleTicks = 6;

// Set by StartWx after wx is fully up, and read by the environment to decide whether there is
// anything to clean up.
bool g_wxStarted = false;

// Cleans wx up after the last test, while the test program is still whole.
class WxEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        if (g_wxStarted)
        {
            wxEntryCleanup();
            g_wxStarted = false;
        }
    }
};

// Registered during static initialization, before the tests run. gtest owns the environment and
// deletes it, so the pointer kept here must not be deleted.
const testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new WxEnvironment);

// Returns the first modal dialog in wx's list of top-level windows, or null while none is running.
// Notify looks it up afresh on each tick, so no pointer to a closed dialog is kept.
wxDialog* ModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog != nullptr && dialog->IsModal())
        {
            return dialog;
        }
    }
    return nullptr;
}

wxPoint Middle(const wxRect& rect)
{
    return rect.GetPosition() + wxPoint(rect.GetWidth() / 2, rect.GetHeight() / 2);
}

// Searches the cell tree depth first, in document order. A cell with children is only descended
// into, not matched itself. Cells without width are passed over because the mouse could not hit
// them.
const wxHtmlCell* FindLinkCell(const wxHtmlCell* cell, const wxString& href)
{
    for (; cell != nullptr; cell = cell->GetNext())
    {
        if (const wxHtmlCell* child = cell->GetFirstChild())
        {
            if (const wxHtmlCell* found = FindLinkCell(child, href))
            {
                return found;
            }
            continue;
        }
        const wxHtmlLinkInfo* link = cell->GetLink();
        if (link != nullptr && link->GetHref() == href && cell->GetWidth() > 0)
        {
            return cell;
        }
    }
    return nullptr;
}

} // namespace

// The outcome is remembered in both directions: after a failure later calls answer false at once
// instead of starting wx again.
bool StartWx()
{
    static int state = 0; // 0 not tried, 1 running, -1 failed
    if (state == 0)
    {
        // Counts as failed until the start has gone all the way through, so each early way out
        // leaves the right answer.
        state = -1;
        const char* display = std::getenv("DISPLAY");
        if (display != nullptr && *display != '\0')
        {
            // The last argument 0 keeps a backend that is already set in the environment.
            setenv("GDK_BACKEND", "x11", 0);
            // Static because wx holds on to the argument count and array after this function has
            // returned.
            static int argc = 1;
            static char name[] = "lunatra_tests";
            static char* argv[] = {name, nullptr};
            wxApp::SetInstance(new wxApp);
            if (wxEntryStart(argc, argv) && wxTheApp->CallOnInit())
            {
                // wx's log messages go to standard error: a log message box would be a
                // second modal loop that no driver step knows of.
                delete wxLog::SetActiveTarget(new wxLogStderr);
                g_wxStarted = true;
                state = 1;
            }
        }
    }
    return state == 1;
}

ModalDriver::ModalDriver(std::chrono::milliseconds timeout) : m_timeout(timeout) {}

ModalDriver::~ModalDriver()
{
    wxTimer::Stop();
}

void ModalDriver::Add(const std::string& what, Condition run, bool pause)
{
    m_steps.push_back({what, std::move(run), pause});
}

ModalDriver& ModalDriver::WaitUntilShown()
{
    WaitFor("the dialog on screen", [](wxDialog& dialog) { return dialog.IsShownOnScreen(); });
    return Pause(kSettleTicks);
}

ModalDriver& ModalDriver::Click(int controlId)
{
    return ClickAt("the control " + std::to_string(controlId),
                   [controlId](wxDialog& dialog)
                   {
                       wxWindow* control = dialog.FindWindow(controlId);
                       return control != nullptr ? Middle(control->GetScreenRect())
                                                 : wxDefaultPosition;
                   });
}

// Queues four parts: move, two pauses, click, six pauses. At one step a tick of 50 ms that is ten
// ticks, or at least half a second for each click.
ModalDriver& ModalDriver::ClickAt(const std::string& what, std::function<wxPoint(wxDialog&)> where)
{
    Add("moving onto " + what,
        [where](wxDialog& dialog)
        {
            const wxPoint point = where(dialog);
            // wxDefaultPosition means that the target is not there yet. The step answers false and
            // is tried again on the next tick, so a control that does not appear ends in the
            // timeout.
            if (point == wxDefaultPosition)
            {
                return false;
            }
            wxUIActionSimulator().MouseMove(point);
            return true;
        });
    Pause(2);
    Add("clicking " + what,
        [](wxDialog&)
        {
            wxUIActionSimulator().MouseClick();
            return true;
        });
    return Pause(kSettleTicks);
}

ModalDriver& ModalDriver::Key(int keyCode)
{
    Add("moving onto the dialog",
        [](wxDialog& dialog)
        {
            wxUIActionSimulator().MouseMove(Middle(dialog.GetScreenRect()));
            return true;
        });
    Pause(2);
    Add("pressing key " + std::to_string(keyCode),
        [keyCode](wxDialog&)
        {
            wxUIActionSimulator().Char(keyCode);
            return true;
        });
    return Pause(kSettleTicks);
}

ModalDriver& ModalDriver::WaitFor(const std::string& what, Condition condition)
{
    Add("waiting for " + what, std::move(condition));
    return *this;
}

// Each tick is a step of its own, marked as a pause so that Finished can pass over it.
ModalDriver& ModalDriver::Pause(int ticks)
{
    for (int i = 0; i < ticks; ++i)
    {
        Add(
            "pausing", [](wxDialog&) { return true; }, true);
    }
    return *this;
}

ModalDriver& ModalDriver::Do(const std::string& what, Action action)
{
    Add(what,
        [action](wxDialog& dialog)
        {
            action(dialog);
            return true;
        });
    return *this;
}

void ModalDriver::Begin()
{
    m_started = std::chrono::steady_clock::now();
    wxTimer::Start(kTickMs);
}

void ModalDriver::End()
{
    wxTimer::Stop();
}

void ModalDriver::Notify()
{
    // The simulator may dispatch events while it works; a tick arriving meanwhile waits.
    if (m_busy)
    {
        return;
    }
    m_busy = true;
    wxDialog* dialog = ModalDialog();
    // The limit covers the whole drive since Begin, not the single step; the step named in the
    // message is the one that was due when time ran out.
    if (std::chrono::steady_clock::now() - m_started > m_timeout)
    {
        m_failure = m_next < m_steps.size() ? "the step \"" + m_steps[m_next].what + "\" hung"
                                            : "the dialog stayed open after the last step";
        wxTimer::Stop();
        if (dialog != nullptr)
        {
            dialog->EndModal(wxID_CANCEL);
        }
    }
    else if (dialog != nullptr)
    {
        m_sawDialog = true;
        // At most one step is finished in a tick. After the last step the ticks go on without
        // effect until the dialog closes or the time is up.
        if (m_next < m_steps.size() && m_steps[m_next].run(*dialog))
        {
            ++m_next;
        }
    }
    m_busy = false;
}

// When a click closes the dialog, the six pauses queued behind it are left over; they are skipped
// here, while any other step left over means failure.
bool ModalDriver::Finished() const
{
    if (!m_failure.empty())
    {
        return false;
    }
    for (size_t i = m_next; i < m_steps.size(); ++i)
    {
        if (!m_steps[i].pause)
        {
            return false;
        }
    }
    return true;
}

std::string ModalDriver::Failure() const
{
    if (!m_failure.empty())
    {
        return m_failure;
    }
    if (!Finished())
    {
        size_t step = m_next;
        // Needs no bound: Finished was false without a recorded failure, so a step that is no
        // pause exists at or after m_next.
        while (m_steps[step].pause)
        {
            ++step;
        }
        return "the dialog closed before the step \"" + m_steps[step].what + "\"";
    }
    return {};
}

std::optional<wxPoint> LinkPoint(wxHtmlWindow& view, const std::string& href)
{
    const wxHtmlCell* cell =
        FindLinkCell(view.GetInternalRepresentation(), wxString::FromUTF8(href));
    if (cell == nullptr)
    {
        return std::nullopt;
    }
    const wxPoint document =
        cell->GetAbsPos() + wxPoint(cell->GetWidth() / 2, cell->GetHeight() / 2);
    // The cell's position counts from the top of the document. The scroll offset is taken off
    // first, then the window's place on the screen is added.
    return view.ClientToScreen(view.CalcScrolledPosition(document));
}

std::optional<StoredValue> ReadStoredValue(const std::u16string& keyPath,
                                           const std::u16string& name)
{
    TarvioRegistryForget();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    {
        return std::nullopt;
    }
    StoredValue value;
    DWORD size = 0;
    std::optional<StoredValue> result;
    // Asks for the size first, with no buffer, and fetches the bytes in a second call. If either
    // call fails the result stays nullopt, and the key is closed in both cases.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS)
    {
        value.data.resize(size);
        if (RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &size) ==
            ERROR_SUCCESS)
        {
            result = value;
        }
    }
    RegCloseKey(key);
    return result;
}

bool KeyExists(const std::u16string& keyPath)
{
    TarvioRegistryForget();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    {
        return false;
    }
    RegCloseKey(key);
    return true;
}

bool StoreValue(const std::u16string& keyPath, const std::u16string& name, DWORD type,
                const std::vector<uint8_t>& data)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    {
        return false;
    }
    const bool stored = RegSetValueExW(key, name.c_str(), 0, type, data.data(),
                                       static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return stored;
}

} // namespace lunatra_tests
