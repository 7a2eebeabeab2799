#pragma once

// Helpers of the licence-library tests: the wx application they run the dialog in, a
// driver that works the modal dialog through real input events, and registry reads that go
// to the hive file rather than to the tree kept in memory.

#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>
#include <wx/dialog.h>
#include <wx/timer.h>

class wxHtmlWindow;

namespace lunatra_tests
{

// Starts wx once per process on the X display; false when there is none. wx is cleaned up
// when the test program ends.
bool StartWx();

// Works the modal dialog that the code under test shows. The steps run one after another
// from a timer inside the dialog's modal loop; each step is called on every tick until it
// reports that it is done. Mouse and keys go through wxUIActionSimulator (the X server's
// input), so they reach the dialog as a user's would. When a step does not finish in time
// the driver records which one, ends the modal loop with wxID_CANCEL and stops.
class ModalDriver : private wxTimer
{
public:
    using Condition = std::function<bool(wxDialog& dialog)>;
    using Action = std::function<void(wxDialog& dialog)>;

    explicit ModalDriver(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    ~ModalDriver() override;

    // Until the dialog is on screen, and a little longer for it to be laid out.
    ModalDriver& WaitUntilShown();
    // Moves the mouse onto the middle of the control, then clicks it with the left button.
    ModalDriver& Click(int controlId);
    // The same at a point on the screen that the function finds when the step runs.
    ModalDriver& ClickAt(const std::string& what, std::function<wxPoint(wxDialog&)> where);
    // Presses and releases a key (a WXK_ code) with the pointer over the dialog.
    ModalDriver& Key(int keyCode);
    // Until the condition holds.
    ModalDriver& WaitFor(const std::string& what, Condition condition);
    // Lets the given number of ticks pass.
    ModalDriver& Pause(int ticks);
    // Runs the action once.
    ModalDriver& Do(const std::string& what, Action action);

    // Runs the call (which shows the dialog) with the driver working.
    template <typename Call>
    auto Drive(Call call)
    {
        Begin();
        auto result = call();
        End();
        return result;
    }

    // Whether a modal dialog was seen at all, and whether every step finished.
    bool SawDialog() const { return m_sawDialog; }
    // Pauses left after the last step (the one that closed the dialog) do not count.
    bool Finished() const;
    // Why it did not finish: the step that hung, or the steps left when the dialog closed.
    std::string Failure() const;

private:
    struct Step
    {
        std::string what;
        Condition run;
        bool pause = false;
    };

    void Add(const std::string& what, Condition run, bool pause = false);
    void Begin();
    void End();
    void Notify() override;

    std::chrono::milliseconds m_timeout;
    std::chrono::steady_clock::time_point m_started;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_sawDialog = false;
    bool m_busy = false;
    std::string m_failure;
};

// The screen point in the middle of the first piece of text of the view linked to href;
// nullopt when the page has no such link.
std::optional<wxPoint> LinkPoint(wxHtmlWindow& view, const std::string& href);

// The dialog's controls by their template ids.
template <typename Control>
Control* ControlOf(wxDialog& dialog, int id)
{
    return dynamic_cast<Control*>(dialog.FindWindow(id));
}

// A value as the hive file holds it, read afresh (the registry's memory is dropped first).
struct StoredValue
{
    DWORD type = REG_NONE;
    std::vector<uint8_t> data;
};
std::optional<StoredValue> ReadStoredValue(const std::u16string& keyPath,
                                           const std::u16string& name);
bool KeyExists(const std::u16string& keyPath);
// Stores a value under HKEY_CURRENT_USER, creating the key; false on failure.
bool StoreValue(const std::u16string& keyPath, const std::u16string& name, DWORD type,
                const std::vector<uint8_t>& data);

// The library's registry root and the acceptance's key.
inline const std::u16string kRootKey = u"Software\\Tarvio\\Tarvio 2016";
inline const std::u16string kCommonKey = kRootKey + u"\\Common";
inline const std::u16string kAcceptedName = u"AcceptedEULA";

namespace
{

// Prints a table row as its name. The rows of these tests sit in their files' anonymous
// namespace, which within one file is this one, so argument-dependent lookup finds it for
// any row struct with a name member.
template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.name, out)
{
    return out << row.name;
}

} // namespace

} // namespace lunatra_tests
