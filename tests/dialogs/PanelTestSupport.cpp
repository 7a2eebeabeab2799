/*
 * Stands in for the shell around a panel under test and plays the user's part on its controls. The
 * scoped objects put recording hooks and a fresh model in place of the application's, and their
 * destructors clear the pointers they published. The control helpers find a window by id through
 * one lookup that reports a missing control as a test failure. They then hand an event straight to
 * that window's handler, so the panel's reaction has run by the time a helper returns.
 */
#include "tests/dialogs/PanelTestSupport.h"

#include "dialogs/MessageBox.h"
#include "model/CUndoManager.h"
#include "viewer/SVGButton.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

namespace dialogstest
{

// The hook keeps this object's address, which is why copying is disabled. The message list is
// declared before the hook, so it is built first and destroyed last.
MessageRecorder::MessageRecorder()
    : m_installed(SetMessageShower, [this](const wxString& text, wxWindow*)
                  { messages.push_back(text.utf8_string()); })
{
}

int RedrawCounter::count = 0;
orlend::render::IMorrelView* RedrawCounter::view = nullptr;

// Runs while the hook member is being initialised, so the count restarts at zero before the
// services are installed. The lambdas capture nothing and read the statics at call time, so a view
// assigned later takes effect at once.
orlend::render::ShellServices RedrawCounter::Services(orlend::render::IMorrelView* currentView)
{
    count = 0;
    view = currentView;
    orlend::render::ShellServices services;
    services.currentView = [] { return RedrawCounter::view; };
    services.updateActiveDocumentViews = [] { ++RedrawCounter::count; };
    return services;
}

RedrawCounter::RedrawCounter(orlend::render::IMorrelView* currentView)
    : m_installed(orlend::render::SetShellServices, Services(currentView))
{
}

RedrawCounter::~RedrawCounter()
{
    view = nullptr;
}

CurrentModel::CurrentModel()
{
    orlend::model::InitializeModelKernel();
    orlend::model::SetCurrentModel(nullptr);
    m_model = std::make_unique<orlend::model::CTarvioModel>();
    orlend::model::SetCurrentModel(m_model.get());
}

// The current pointer is cleared before the undo reset, and the model itself is freed only after
// this body ends.
CurrentModel::~CurrentModel()
{
    orlend::model::SetCurrentModel(nullptr);
    m_model->GetUndoManager()->Reset();
}

wxWindow* Child(wxWindow* parent, int id)
{
    wxWindow* child = parent->FindWindow(id);
    EXPECT_NE(child, nullptr) << "no control " << id;
    return child;
}

std::string Readback(wxWindow* parent, int id)
{
    wxWindow* child = Child(parent, id);
    if (child == nullptr)
    {
        return "missing";
    }
    // A control of another kind leaves this empty, while a ticked but disabled check box gives
    // "on,disabled".
    std::string state;
    if (auto* edit = dynamic_cast<wxTextCtrl*>(child))
    {
        state = edit->GetValue().utf8_string();
    }
    else if (auto* check = dynamic_cast<wxCheckBox*>(child))
    {
        state = check->GetValue() ? "on" : "off";
    }
    else if (auto* list = dynamic_cast<wxChoice*>(child))
    {
        state = std::to_string(list->GetSelection());
    }
    else if (auto* button = dynamic_cast<CSVGFlatButton*>(child))
    {
        state = button->IsChecked() ? "checked" : "unchecked";
    }
    if (!child->IsEnabled())
    {
        state += ",disabled";
    }
    return state;
}

void Click(wxWindow* parent, int id)
{
    wxWindow* child = Child(parent, id);
    if (child == nullptr)
    {
        return;
    }
    wxEventType type = wxEVT_BUTTON;
    if (auto* check = dynamic_cast<wxCheckBox*>(child))
    {
        // SetValue on a check box sends no event, so the toggle comes first and the event below
        // carries the new state.
        check->SetValue(!check->GetValue());
        type = wxEVT_CHECKBOX;
    }
    wxCommandEvent click(type, id);
    click.SetEventObject(child);
    if (auto* check = dynamic_cast<wxCheckBox*>(child))
    {
        click.SetInt(check->GetValue() ? 1 : 0);
    }
    child->GetEventHandler()->ProcessEvent(click);
}

void Choose(wxWindow* parent, int id, int item)
{
    auto* list = dynamic_cast<wxChoice*>(Child(parent, id));
    ASSERT_NE(list, nullptr);
    list->SetSelection(item);
    wxCommandEvent chosen(wxEVT_CHOICE, id);
    chosen.SetEventObject(list);
    chosen.SetInt(item);
    list->GetEventHandler()->ProcessEvent(chosen);
}

void Type(wxWindow* parent, int id, const wxString& text)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(Child(parent, id));
    ASSERT_NE(edit, nullptr);
    // SetValue sends the change event, as typing does.
    edit->SetValue(text);
}

void LoseFocus(wxWindow* parent, int id)
{
    wxWindow* child = Child(parent, id);
    ASSERT_NE(child, nullptr);
    wxFocusEvent lost(wxEVT_KILL_FOCUS, id);
    lost.SetEventObject(child);
    child->GetEventHandler()->ProcessEvent(lost);
}

void TypeAndLeave(wxWindow* parent, int id, const wxString& text)
{
    Type(parent, id, text);
    LoseFocus(parent, id);
}

void PressKey(wxWindow* parent, int id, int keyCode)
{
    wxWindow* child = Child(parent, id);
    ASSERT_NE(child, nullptr);
    // Enter arrives as a text-enter command instead of a key press; other keys go out as key-down
    // events.
    if (keyCode == WXK_RETURN)
    {
        wxCommandEvent enter(wxEVT_TEXT_ENTER, id);
        enter.SetEventObject(child);
        child->GetEventHandler()->ProcessEvent(enter);
        return;
    }
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = keyCode;
    key.SetId(id);
    key.SetEventObject(child);
    child->GetEventHandler()->ProcessEvent(key);
}

PanelFrame::PanelFrame()
    : m_frame(new wxFrame(nullptr, wxID_ANY, "panel", wxPoint(0, 0), wxSize(400, 500)))
{
}

PanelFrame::~PanelFrame()
{
    // Destroy only schedules a top-level window for deletion; the idle pass below carries it out.
    m_frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

} // namespace dialogstest
