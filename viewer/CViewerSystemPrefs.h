#pragma once

// "System Preferences": a stacked dialog holding one page, the OpenGL page, in the place of
// its placeholder. OK saves the page (its ResetModified) and closes with OK; Cancel closes
// without saving. Its placement is kept under "ViewerSystemPrefs"; it never joins the
// sticky dialog stack. Modal, for one showing. Interface thread only.

#include "dialogs/CStackedDialog.h"

class CViewerSystemPrefs : public CStackedDialog
{
public:
    static constexpr int kPlaceholderId = 2695;
    static constexpr UINT kTemplateId = 374;

    explicit CViewerSystemPrefs(wxWindow* parent);

    // Makes the window with its buttons, the placeholder and the page.
    bool Create();

    bool OnInitDialog() override;
    orlend::utils::orlend_ustring GetPrefsSection() const override;
    bool CanStick() const override { return false; }
    bool IsFixedHeight() const override { return true; }
    bool IsFixedWidth() const override { return true; }
    void OnPageShown(CStackedPage*, bool) override {}

    // The button handlers: the page saves first on OK.
    void OnOK();
    void OnCancel();

    CStackedPage* GetOwnPage() const { return m_page; }

protected:
    // The page the dialog shows; the OpenGL page unless replaced.
    virtual CStackedPage* CreatePage();

private:
    void Finish(int code);

    CStackedPage* m_page = nullptr;
};
