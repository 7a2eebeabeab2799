/*
 * Creates the Model Info window on first need, then shows, hides or forgets it, with m_window as
 * the state the methods share. HandleCommand leads to the toggle or the activation; both show the
 * window through ShowModelInfo, which gets it from GetModelInfoWindow. A destroy handler clears
 * the pointer when the window goes first.
 */
#include "viewer/ModelInfoCommands.h"

#include "dialogs/CModelInfoDlg.h"
#include "dialogs/ComboBoxFill.h"
#include "foundation/LocalizedString.h"
#include "tools/CommandIds.h"

using namespace orlend::commands;

using orlend::utils::GetLocalizedString;
using orlend::utils::orlend_ustring;

ModelInfoCommands::~ModelInfoCommands()
{
    if (m_window != nullptr)
    {
        // Unbinding comes first because the window's destroy event may arrive after this object is
        // gone, and the handler would then run on a dead object.
        m_window->Unbind(wxEVT_DESTROY, &ModelInfoCommands::OnWindowDestroyed, this);
        m_window->Destroy();
        m_window = nullptr;
    }
}

void ModelInfoCommands::OnWindowDestroyed(wxWindowDestroyEvent& event)
{
    // Destroy events travel up from child windows, so one from a control inside the dialog can
    // arrive here too; only the dialog's own may clear the pointer.
    if (event.GetEventObject() == m_window)
    {
        m_window->Unbind(wxEVT_DESTROY, &ModelInfoCommands::OnWindowDestroyed, this);
        m_window = nullptr;
    }
    event.Skip();
}

CModelInfoDlg* ModelInfoCommands::GetModelInfoWindow()
{
    if (m_window == nullptr)
    {
        auto* window = new CModelInfoDlg(m_mainWindow);
        if (!window->Create(ToWxString(GetLocalizedString("Model Info")), wxDefaultPosition,
                            wxDefaultSize))
        {
            // m_window is still null here, so the next request tries to make the window again.
            delete window;
            return nullptr;
        }
        m_window = window;
        // The window may go with its parent's destruction before this object does.
        m_window->Bind(wxEVT_DESTROY, &ModelInfoCommands::OnWindowDestroyed, this);
        if (m_mainWindow != nullptr)
        {
            m_mainWindow->SetFocus();
        }
    }
    return m_window;
}

void ModelInfoCommands::ShowModelInfo(const orlend_ustring& pageName)
{
    CModelInfoDlg* window = GetModelInfoWindow();
    if (window == nullptr)
    {
        return;
    }
    window->SetTitle(ToWxString(GetLocalizedString("Model Info")));
    if (!pageName.empty())
    {
        window->SelectPage(pageName);
    }
    window->ShowDialog(true);
}

void ModelInfoCommands::OnModelInfo()
{
    if (m_window != nullptr && m_window->IsShown())
    {
        // The window is hidden, not destroyed, so the next toggle shows the same one.
        m_window->ShowDialog(false);
        if (m_mainWindow != nullptr)
        {
            m_mainWindow->SetFocus();
            m_mainWindow->Update();
        }
        return;
    }
    ShowModelInfo(orlend_ustring());
}

bool ModelInfoCommands::IsModelInfoChecked() const
{
    return m_window != nullptr && m_window->IsShown();
}

void ModelInfoCommands::OnActivateModelInfo()
{
    ShowModelInfo(GetLocalizedString("Display"));
}

bool ModelInfoCommands::HandleCommand(int commandId)
{
    if (commandId == kModelInfoCommand)
    {
        OnModelInfo();
        return true;
    }
    if (commandId == kActivateModelInfoCommand)
    {
        OnActivateModelInfo();
        return true;
    }
    return false;
}
