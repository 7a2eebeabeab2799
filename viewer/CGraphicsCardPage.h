#pragma once

// The OpenGL page of System Preferences on wx: the controls of the graphics-card page (the
// acceleration, maximum texture size and fast feedback check boxes, the pixel-format list
// and the Details button) under the page logic of render/CGraphicsCardPP.h, which it serves
// through IGraphicsCardPage. Saving the page (ResetModified) applies it: the logic stores the
// OpenGL settings.
//
// ViewerFrameHost gives the logic the main frame and its views. A GL canvas takes its
// visual and pixel format when it is made, so a changed pixel format or acceleration
// replaces the running view: a new CViewerView on the document, with its own canvas in the
// frame, set up over the old one; when it draws, it takes the document's first place, the
// frame's middle, the view definition and the tools, and the old view with its canvas and
// OpenGL goes. A new view that cannot draw goes again and the old one stays. Interface
// thread only.

#include "dialogs/CStackedDialog.h"
#include "render/CGraphicsCardPP.h"
#include "render/ViewFrameHost.h"

#include <memory>

class CViewerView;
class wxCheckBox;
class wxListCtrl;

class ViewerFrameHost : public orlend::render::IViewFrameHost
{
public:
    ViewerFrameHost();
    ~ViewerFrameHost() override;

    orlend::render::IFrameView* GetActiveView() override;
    // A new view made by the shell's view factory; null without a main frame and document.
    orlend::render::IFrameView* CreateNewView() override;
    void SetActiveView(orlend::render::IFrameView* view) override;
    void RemoveViewFromDocument(orlend::render::IFrameView* view) override;
    void RecalcLayout() override;
    void SetToolManagerView(orlend::render::IFrameView* view) override;

private:
    class FrameView;
    std::unique_ptr<FrameView> m_active;
    // The view made by CreateNewView until it becomes the active one or goes.
    std::unique_ptr<FrameView> m_created;
    // The view that was active before the last replacement, kept while the replacement
    // still speaks to it.
    std::unique_ptr<FrameView> m_replaced;
};

// Replaces the main frame's active view by a new one as the OpenGL page does, keeping its
// view definition; whether the new view took its place.
bool UpdateViewerView();

class CGraphicsCardPage : public CStackedPage, public orlend::render::IGraphicsCardPage
{
public:
    static constexpr UINT kTemplateId = 310;

    explicit CGraphicsCardPage(wxWindow* parent);
    ~CGraphicsCardPage() override;

    bool OnInitDialog() override;
    // Applies the page through the logic (its exchange and the fast-feedback wish).
    void ResetModified() override;
    void SetModified(bool modified) override { CStackedPage::SetModified(modified); }

    // IGraphicsCardPage.
    bool IsChecked(int id) const override;
    void SetChecked(int id, bool checked) override;
    void EnableControl(int id, bool enabled) override;
    void ShowControl(int id, bool shown) override;
    void Decorate() override {}
    void SetHeadingStyle(int id) override;
    int GetListClientWidth() const override;
    int GetListTextWidth(const orlend::utils::orlend_ustring& text) const override;
    void InsertListColumn(int index, const orlend::utils::orlend_ustring& header,
                          int width) override;
    void DeleteAllListRows() override;
    int AppendListRow(const std::vector<orlend::utils::orlend_ustring>& cells, int data) override;
    int GetListRowData(int row) const override;
    void SelectListRow(int row) override;
    void EnsureListRowVisible(int row) override;
    int HitTestList(int x, int y) const override;
    void ShowDetailsDialog(const orlend::render::CGraphicsCardDlg& dialog) override;

    orlend::render::CGraphicsCardPP& GetLogic() { return m_logic; }
    wxListCtrl* GetList() const { return m_list; }

private:
    wxCheckBox* CheckBox(int id) const;
    void OnListSelected(long row);
    void ShowAllListColumns();

    ViewerFrameHost m_frame;
    orlend::render::CGraphicsCardPP m_logic;
    wxListCtrl* m_list = nullptr;
    // Set while the logic selects a row itself, so that its selection event is not a click.
    bool m_selecting = false;
};
