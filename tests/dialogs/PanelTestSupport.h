#pragma once

// Helpers of the display and shadow panel tests: the messages the panels show (recorded
// instead of a modal box), the redraw requests they make, a current model, and the user's
// actions on the controls sent as the events the toolkit sends.

#include "dialogs/MessageBox.h"
#include "foundation/HookSlot.h"
#include "model/CTarvioModel.h"
#include "render/ShellServices.h"

#include <memory>
#include <string>
#include <vector>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/string.h>

class wxWindow;

namespace dialogstest
{

// Records every message box text for its scope.
class MessageRecorder
{
public:
    MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<std::string> messages;

private:
    orlend::utils::ScopedHook<MessageShower> m_installed;
};

// Counts the redraws of the active document's views for its scope; the current view is
// the one given (none by default).
class RedrawCounter
{
public:
    explicit RedrawCounter(orlend::render::IMorrelView* view = nullptr);
    ~RedrawCounter();
    RedrawCounter(const RedrawCounter&) = delete;
    RedrawCounter& operator=(const RedrawCounter&) = delete;

    static int count;
    static orlend::render::IMorrelView* view;

private:
    static orlend::render::ShellServices Services(orlend::render::IMorrelView* currentView);

    orlend::utils::ScopedHook<orlend::render::ShellServices> m_installed;
};

// A model made current for its scope.
class CurrentModel
{
public:
    CurrentModel();
    ~CurrentModel();
    CurrentModel(const CurrentModel&) = delete;
    CurrentModel& operator=(const CurrentModel&) = delete;
    orlend::model::CTarvioModel& Model() { return *m_model; }

private:
    std::unique_ptr<orlend::model::CTarvioModel> m_model;
};

// Runs the code with the notification centre switched off, so that options change without
// telling anybody.
template <typename Change>
void Silently(Change change);

// The window of the id inside the parent, or a test failure.
wxWindow* Child(wxWindow* parent, int id);
// The state of a control as text: an edit box its text, a check box "on" or "off", a list
// its selected item's index, an SVG button "checked" or "unchecked"; then ",disabled" when
// it is disabled.
std::string Readback(wxWindow* parent, int id);
// A click on a button or check box (the check box's state toggled first).
void Click(wxWindow* parent, int id);
// Selects a list item as the user does.
void Choose(wxWindow* parent, int id, int item);
// Types the text into an edit box (its change event is sent), then leaves it.
void Type(wxWindow* parent, int id, const wxString& text);
void LoseFocus(wxWindow* parent, int id);
void TypeAndLeave(wxWindow* parent, int id, const wxString& text);
// Esc or Enter pressed in an edit box.
void PressKey(wxWindow* parent, int id, int keyCode);

// A frame for a panel, destroyed with its children at the end of the scope.
class PanelFrame
{
public:
    PanelFrame();
    ~PanelFrame();
    PanelFrame(const PanelFrame&) = delete;
    PanelFrame& operator=(const PanelFrame&) = delete;
    wxFrame* Get() const { return m_frame; }

private:
    wxFrame* m_frame;
};

} // namespace dialogstest

#include "foundation/CNotificationCenter.h"

template <typename Change>
void dialogstest::Silently(Change change)
{
    CNotificationCenter& centre = ::GetNotificationCenter();
    centre.DisableNotifications();
    change();
    centre.EnableNotifications();
}
