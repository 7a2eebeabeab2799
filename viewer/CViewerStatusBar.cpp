/*
 * Lays out a three-pane status bar and carries status and value-box requests to it. Constructing a
 * bar installs one shared service object, and CreateOn then makes the window and its panes. The
 * service holds no pointer to a bar: it looks the bar up through the main frame on each call, so a
 * request made while there is none is dropped.
 */
#include "viewer/CViewerStatusBar.h"

#include "foundation/SystemQueries.h"
#include "lunatra/WxText.h"
#include "tools/CommandIds.h"
#include "viewer/CMainFrame.h"
#include "viewer/CTarvioMenuWin.h"
#include "viewer/CViewerApp.h"

#include <wx/frame.h>
#include <wx/settings.h>

using orlend::utils::orlend_ustring;
using orlend::utils::ScaleByDpi;

namespace
{

// The order fixes the pane indexes 0, 1 and 2 that CreateOn and TextPane use as plain numbers, and
// the length must match GetIndicatorCount.
constexpr UINT kIndicators[] = {0, CMainFrame::kValueLabelPane, CMainFrame::kValuePane};

// The pane of the id, pane 0 when there is none; -1 when the text must not be set there:
// the label and value panes take no text while the value pane's style holds anything but
// the disabled bit.
int TextPane(const CStatusBarEx& bar, UINT id)
{
    int index = bar.CommandToIndex(id);
    if (index < 0)
    {
        index = 0;
    }
    // Pane 2's style decides for both value panes. Pane 0 is never refused, even when it stands in
    // for an unknown id.
    if ((index == 1 || index == 2) && (bar.GetPaneStyle(2) & ~SBPS_DISABLED) != 0)
    {
        return -1;
    }
    return index;
}

} // namespace

AppStatusBarUI& GetAppStatusBarUI()
{
    // Made on the first call and kept until the program ends, so the pointer handed to SetUI
    // outlives the bar that installed it.
    static AppStatusBarUI service;
    return service;
}

CViewerStatusBar::CViewerStatusBar()
    : m_idleColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE))
{
    orlend::render::StatusBar::SetUI(&GetAppStatusBarUI());
}

const UINT* CViewerStatusBar::GetIndicators() const
{
    return kIndicators;
}

bool CViewerStatusBar::CreateOn(wxFrame* frame)
{
    if (frame == nullptr ||
        !Create(frame, orlend::viewer::ToWxMenuId(orlend::commands::kStatusBarId)))
    {
        return false;
    }
    SetMinHeight(ScaleByDpi(kMinHeight));
    wxFont font = GetFont();
    if (font.IsOk())
    {
        // A width of 0 lets wx choose the character width that suits the height.
        font.SetPixelSize(wxSize(0, ScaleByDpi(kFontHeight)));
        m_font = font;
        SetFont(m_font);
    }
    // The panes have to exist before SetPaneInfo and SetPaneText can address them by index.
    if (!SetIndicators(GetIndicators(), GetIndicatorCount()))
    {
        return false;
    }
    SetPaneInfo(1, CMainFrame::kValueLabelPane, SBPS_NOBORDERS, ScaleByDpi(kValueLabelWidth));
    SetPaneInfo(2, CMainFrame::kValuePane, SBPS_NORMAL, ScaleByDpi(kValueWidth));
    (void)SetPaneText(1, wxString(), false);
    (void)SetPaneText(2, wxString(), false);
    return true;
}

CStatusBarEx* AppStatusBarUI::GetMainStatusBar()
{
    // The cast gives null both for a missing main window and for one of another class.
    auto* frame = dynamic_cast<CMainFrame*>(GetViewerMainFrame());
    return frame != nullptr ? frame->GetStatusBarEx() : nullptr;
}

void AppStatusBarUI::ClearStatus()
{
    if (CStatusBarEx* bar = GetMainStatusBar())
    {
        bar->ClearPaneTexts();
    }
}

void AppStatusBarUI::SetStatusText(const orlend_ustring& text)
{
    if (CStatusBarEx* bar = GetMainStatusBar())
    {
        (void)bar->SetPaneText(0, ToWxString(text), true);
    }
}

bool AppStatusBarUI::IsValueEditing()
{
    // The editing flag and the two colours belong to CViewerStatusBar, so a plain CStatusBarEx
    // counts as not editing.
    auto* bar = dynamic_cast<CViewerStatusBar*>(GetMainStatusBar());
    return bar != nullptr && bar->IsValueEditing();
}

void AppStatusBarUI::SetValueEditing(bool editing)
{
    auto* bar = dynamic_cast<CViewerStatusBar*>(GetMainStatusBar());
    if (bar == nullptr)
    {
        return;
    }
    const int pane = bar->CommandToIndex(CMainFrame::kValuePane);
    bar->SetPaneBkColor(pane, editing ? bar->GetEditingColour() : bar->GetIdleColour());
    bar->SetValueEditingFlag(editing);
    // Repaints without erasing the background first.
    bar->Refresh(false);
}

void AppStatusBarUI::SetValueLabel(const orlend_ustring& text)
{
    CStatusBarEx* bar = GetMainStatusBar();
    if (bar == nullptr)
    {
        return;
    }
    const int pane = TextPane(*bar, CMainFrame::kValueLabelPane);
    if (pane >= 0)
    {
        (void)bar->SetPaneText(pane, ToWxString(text), true);
    }
}

// Typed text and text set by a tool are shown alike, so the flag is ignored.
void AppStatusBarUI::SetValueText(const orlend_ustring& text, bool /*typed*/)
{
    CStatusBarEx* bar = GetMainStatusBar();
    if (bar == nullptr)
    {
        return;
    }
    const int pane = TextPane(*bar, CMainFrame::kValuePane);
    if (pane >= 0)
    {
        (void)bar->SetPaneText(pane, ToWxString(text), true);
    }
}
