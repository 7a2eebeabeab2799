#pragma once

// A dialog of pages shown one at a time in the place of a placeholder control: the pages
// are child panels (CStackedPage) added in order; the dialog does not own or delete them
// (they are its child windows, so wx destroys them with it). Every page hears when the
// dialog is shown or hidden (OnParentShow) and the dialog hears when a page was shown or
// hidden (OnPageShown). Interface thread only.

#include "dialogs/CTvDialog.h"

#include <vector>
#include <wx/panel.h>

namespace orlend::model
{
class CTarvioModel;
}

class CStackedPage : public wxPanel
{
public:
    CStackedPage(UINT templateId, wxWindow* parent);

    UINT GetTemplateId() const { return m_templateId; }
    bool IsModified() const { return m_modified; }

    // Makes the page as a child of the parent, hidden, then runs OnInitDialog; false when the
    // window cannot be made.
    virtual bool Create(wxWindow* parent);
    // Subclasses build their controls here before calling the base, which sets the tooltips.
    virtual bool OnInitDialog();
    // Enter and Esc never end a page.
    virtual void OnOK() {}
    virtual void OnCancel() {}

    // The added operations, in slot order.
    virtual wxString GetToolTipText(UINT controlId) const;
    virtual void OnShowPage() {}
    virtual void OnHidePage() {}
    virtual void ResetModified() { SetModified(false); }
    virtual void OnDialogDeactivated() {}
    virtual void SetModified(bool modified) { m_modified = modified; }
    virtual void OnParentShow(bool /*shown*/) {}
    virtual void OnModelChanged(orlend::model::CTarvioModel* /*model*/) {}

private:
    UINT m_templateId;
    bool m_modified = false;
};

class CStackedDialog : public CTvDialog
{
public:
    CStackedDialog(int placeholderId, UINT templateId, wxWindow* parent);

    // Makes the page a child of the dialog at the placeholder's top-left corner (client
    // coordinates; the dialog's origin without a placeholder), enabled; its index, or -1 for
    // a null page or one that cannot be made.
    int AddPage(CStackedPage* page);
    // Hides the current page and shows this one; nothing when it is current already.
    void ShowPage(CStackedPage* page);
    // Nothing for an index beyond the list.
    void ShowPage(unsigned index);
    void HidePage(CStackedPage* page);
    CStackedPage* GetCurrentPage() const { return m_currentPage; }
    const std::vector<CStackedPage*>& GetPages() const { return m_pages; }
    int GetPlaceholderId() const { return m_placeholderId; }
    void NotifyModelChanged(orlend::model::CTarvioModel* model);

    // Called after a page was shown (true) or hidden (false).
    virtual void OnPageShown(CStackedPage* page, bool shown) = 0;

    void OnShowWindow(bool show) override;

protected:
    void OnDestroyDialog() override;

private:
    int m_placeholderId;
    std::vector<CStackedPage*> m_pages;
    CStackedPage* m_currentPage = nullptr;
};
