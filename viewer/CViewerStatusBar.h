#pragma once

// The main window's status bar: pane 0 the message pane, pane 1 (id 1301) the label of the
// value box and pane 2 (id 1302) the value box, where tools show and take typed values. It
// is at least 26 pixels high and its font 13 pixels high, both at 96 DPI and scaled to the
// screen's. While a tool edits the value, the value box is white; otherwise it has the
// button face of the moment the bar was made.
//
// AppStatusBarUI is the status-bar service of the window-free code (render/StatusBar.h),
// installed when a CViewerStatusBar is constructed. Each of its operations acts on the bar
// of the application's main window when that is a CMainFrame, and does nothing otherwise.
// Interface thread only.

#include "dialogs/CStatusBarEx.h"
#include "render/StatusBar.h"

#include <wx/colour.h>
#include <wx/font.h>

class wxFrame;

class CViewerStatusBar : public CStatusBarEx
{
public:
    static constexpr int kMinHeight = 26;
    static constexpr int kFontHeight = 13;
    static constexpr int kValueLabelWidth = 125;
    static constexpr int kValueWidth = 200;

    // Installs the status-bar service.
    CViewerStatusBar();
    ~CViewerStatusBar() override = default;

    // Makes the bar on the frame (control id 59393) with its height, font and panes; false
    // when the window or the panes cannot be made.
    bool CreateOn(wxFrame* frame);

    // The added operations, in slot order.
    virtual int GetIndicatorCount() const { return 3; }
    virtual const UINT* GetIndicators() const;

    const wxColour& GetEditingColour() const { return m_editingColour; }
    const wxColour& GetIdleColour() const { return m_idleColour; }
    bool IsValueEditing() const { return m_valueEditing; }
    void SetValueEditingFlag(bool editing) { m_valueEditing = editing; }

private:
    wxFont m_font;
    wxColour m_editingColour{255, 255, 255};
    wxColour m_idleColour;
    bool m_valueEditing = false;
};

class AppStatusBarUI : public orlend::render::StatusBar::UI
{
public:
    void ClearStatus() override;
    void SetStatusText(const orlend::utils::orlend_ustring& text) override;
    bool IsValueEditing() override;
    void SetValueEditing(bool editing) override;
    void SetValueLabel(const orlend::utils::orlend_ustring& text) override;
    void SetValueText(const orlend::utils::orlend_ustring& text, bool typed) override;

    // The bar the operations act on: the main window's, or null.
    static CStatusBarEx* GetMainStatusBar();
};

// The service object CViewerStatusBar installs.
AppStatusBarUI& GetAppStatusBarUI();
