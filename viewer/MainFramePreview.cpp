// The main frame under a print preview: the floating panes hidden while the preview is open.

#include "viewer/CMainFrame.h"

void CMainFrame::BeginPreview(wxWindow* preview)
{
    if (preview == nullptr || preview == m_preview)
    {
        return;
    }
    // An earlier preview is ended first: its handlers are unbound and its panes shown again, so
    // the list below starts empty.
    EndPreview();
    m_preview = preview;
    preview->Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnPreviewClose, this);
    preview->Bind(wxEVT_DESTROY, &CMainFrame::OnPreviewDestroy, this);
    wxAuiPaneInfoArray& panes = m_auiManager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
    {
        wxAuiPaneInfo& pane = panes.Item(i);
        if (pane.IsFloating() && pane.IsShown())
        {
            // Only panes on show are recorded, so one the user had already hidden stays hidden
            // after the preview.
            m_previewHiddenPanes.push_back(pane.window);
            pane.Hide();
        }
    }
    if (!m_previewHiddenPanes.empty())
    {
        m_auiManager.Update();
    }
}

void CMainFrame::EndPreview()
{
    if (m_preview == nullptr)
    {
        return;
    }
    // Unbinding needs the pointer, so it comes before the reset. After a close, the later destroy
    // event no longer arrives here.
    m_preview->Unbind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnPreviewClose, this);
    m_preview->Unbind(wxEVT_DESTROY, &CMainFrame::OnPreviewDestroy, this);
    m_preview = nullptr;
    bool shown = false;
    for (wxWindow* window : m_previewHiddenPanes)
    {
        // A pane that went or docked meanwhile is left as it is.
        wxAuiPaneInfo& pane = m_auiManager.GetPane(window);
        if (pane.IsOk() && pane.IsFloating() && !pane.IsShown())
        {
            pane.Show();
            shown = true;
        }
    }
    m_previewHiddenPanes.clear();
    if (shown)
    {
        m_auiManager.Update();
    }
}

void CMainFrame::OnPreviewClose(wxCloseEvent& event)
{
    EndPreview();
    event.Skip();
}

void CMainFrame::OnPreviewDestroy(wxWindowDestroyEvent& event)
{
    // Destroy events propagate up from child windows, so one from a control inside the preview
    // must not end it.
    if (event.GetEventObject() == m_preview)
    {
        EndPreview();
    }
    event.Skip();
}
