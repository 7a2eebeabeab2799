/*
 * Builds the OpenGL settings page and lets its logic exchange the main frame's view for a new one.
 * A click on a control goes to m_logic, which reads and changes the controls through the page's
 * methods, so the controls have to exist before the logic starts. For an exchange the logic works
 * on FrameView wrappers handed out by ViewerFrameHost: a new one starts in m_created, moves to
 * m_active once it is made active, and pushes the former one into m_replaced. A wrapper that still
 * owns its view destroys it when it goes; the others leave their view alone.
 */
#include "viewer/CGraphicsCardPage.h"

#include "dialogs/ListColumnFit.h"
#include "foundation/LocalizedString.h"
#include "lunatra/WxText.h"
#include "render/IGLContext.h"
#include "viewer/CMainFrame.h"
#include "viewer/CViewerApp.h"
#include "viewer/CViewerView.h"
#include "viewer/detail/BoldLabel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

using orlend::render::CGraphicsCardDlg;
using orlend::render::IFrameView;
using orlend::utils::GetLocalizedString;
using orlend::utils::orlend_ustring;

// A view of the main frame as the page logic sees it. A view made by CreateNewView belongs
// to it until it is made active (the document has it then) or goes.
class ViewerFrameHost::FrameView : public IFrameView
{
public:
    // With owned set, the view lives no longer than this wrapper; otherwise the wrapper only
    // points at a view that belongs to its document.
    FrameView(CViewerView* view, bool owned) : m_view(view), m_owned(owned) {}
    ~FrameView() override
    {
        if (m_owned)
        {
            DestroyViewWindow();
        }
    }
    FrameView(const FrameView&) = delete;
    FrameView& operator=(const FrameView&) = delete;

    CViewerView* View() const { return m_view; }
    // Called once the view is the active one. From then on the wrapper can be dropped without
    // taking the running view down.
    void HandOver() { m_owned = false; }

    // Needs a view that is still there: after DestroyViewWindow there is none to refer to. The
    // same holds for OnInitialUpdate.
    orlend::render::IModelView& GetModelView() override { return *m_view; }

    // The view's canvas in the main frame, the view on the document of the running view. The
    // style and pane are those of the frame's middle, which the canvas takes once it is made
    // active.
    bool CreateViewWindow(DWORD, UINT) override
    {
        // The new view joins the document of the view that runs now, so this has to happen while
        // the old view is still active. A wrapper that already has a canvas is refused, as a
        // second call would make another one.
        CViewerView* running = GetActiveViewerView();
        wxDocument* doc = running != nullptr ? running->GetDocument() : nullptr;
        if (m_view == nullptr || doc == nullptr || m_view->GetCanvas() != nullptr)
        {
            return false;
        }
        // As the document template makes its views.
        m_view->SetDocument(doc);
        // SetDocument has already put the view on the document's list. If the canvas cannot be
        // made, the view stays there until the owning wrapper goes, and DestroyViewWindow takes it
        // off.
        return m_view->OnCreate(doc, 0) && m_view->GetCanvas() != nullptr;
    }

    // The other view must come from this host too, as the cast does not check it. The rectangle is
    // relative to the parent window, so the canvases match in place as well as size when they
    // share a parent.
    void PlaceOver(IFrameView& other) override
    {
        CViewerView* below = static_cast<FrameView&>(other).View();
        CViewerCanvas* canvas = m_view != nullptr ? m_view->GetCanvas() : nullptr;
        if (canvas != nullptr && below != nullptr && below->GetCanvas() != nullptr)
        {
            canvas->SetSize(below->GetCanvas()->GetRect());
        }
    }

    void OnInitialUpdate() override { m_view->OnInitialUpdate(); }
    bool HasOpenGL() const override { return m_view != nullptr && m_view->HasOpenGL(); }
    int GetOpenGLError() const override { return m_view != nullptr ? m_view->GetOpenGLError() : 0; }

    void ShowViewWindow(bool show) override
    {
        if (m_view != nullptr && m_view->GetCanvas() != nullptr)
        {
            m_view->GetCanvas()->Show(show);
        }
    }

    // Takes the view off its document and deletes it, which takes its OpenGL and its canvas
    // down.
    void DestroyViewWindow() override
    {
        // The members are cleared before anything is taken down, so a second call, such as the
        // destructor's after an explicit one, finds no view and returns.
        CViewerView* view = m_view;
        m_view = nullptr;
        m_owned = false;
        if (view == nullptr)
        {
            return;
        }
        if (wxDocument* doc = view->GetDocument())
        {
            if (wxDocManager* manager = doc->GetDocumentManager())
            {
                // Makes the manager forget the view if it is the current one; it would otherwise
                // keep a pointer to a deleted view.
                manager->ActivateView(view, false);
            }
            // Straight off the list: the document would close itself once it had no view.
            doc->GetViews().DeleteObject(view);
            // wxView's destructor removes the view through its document if it still has one, and
            // that removal runs the check for an empty view list. Without a document the
            // destructor leaves the list alone.
            view->SetDocument(nullptr);
        }
        delete view;
    }

    void Redraw() override
    {
        if (m_view != nullptr)
        {
            m_view->Invalidate(false);
        }
    }

    HDC GetDeviceContext() override
    {
        orlend::render::IGLContext* context = m_view != nullptr ? m_view->GetGLContext() : nullptr;
        return context != nullptr ? context->GetDeviceContext() : nullptr;
    }

private:
    CViewerView* m_view;
    bool m_owned;
};

ViewerFrameHost::ViewerFrameHost() = default;

ViewerFrameHost::~ViewerFrameHost() = default;

// Returns the same wrapper as long as the same view is active, and makes a new one when another
// view has become active. The host keeps ownership, so a caller must not hold the pointer across
// such a change.
IFrameView* ViewerFrameHost::GetActiveView()
{
    CViewerView* view = GetActiveViewerView();
    if (view == nullptr)
    {
        m_active.reset();
        return nullptr;
    }
    if (!m_active || m_active->View() != view)
    {
        m_active = std::make_unique<FrameView>(view, false);
    }
    return m_active.get();
}

IFrameView* ViewerFrameHost::CreateNewView()
{
    // The exchange before this one is over by now, so its old wrapper can go.
    m_replaced.reset();
    if (GetViewerMainFrame() == nullptr || GetActiveViewerView() == nullptr)
    {
        return nullptr;
    }
    CViewerView* view = CreateViewerView();
    if (view == nullptr)
    {
        return nullptr;
    }
    // A view left here by an earlier attempt that was never made active is destroyed by this
    // assignment, together with its canvas.
    m_created = std::make_unique<FrameView>(view, true);
    return m_created.get();
}

// Also takes a view that was active before, as when an exchange is undone: the list, the manager
// and the frame are then set back, and the wrappers stay in their slots. A view without a document
// is ignored.
void ViewerFrameHost::SetActiveView(IFrameView* frameView)
{
    auto* made = static_cast<FrameView*>(frameView);
    CViewerView* view = made != nullptr ? made->View() : nullptr;
    wxDocument* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (doc == nullptr)
    {
        return;
    }
    // The application's active view is the document's first.
    wxList& views = doc->GetViews();
    // DeleteObject only unlinks the view from the list and does not delete it; Insert without a
    // position puts it at the front. With views A, B and B made active, the list becomes B, A.
    views.DeleteObject(view);
    views.Insert(view);
    if (wxDocManager* manager = doc->GetDocumentManager())
    {
        manager->ActivateView(view, true);
    }
    if (auto* frame = dynamic_cast<CMainFrame*>(GetViewerMainFrame()))
    {
        frame->SetViewWindow(view->GetCanvas());
    }
    if (made == m_created.get())
    {
        // Ownership is given up before the wrapper moves to m_active; otherwise the next change of
        // the active view would destroy the running one. Moving the pointers leaves the wrappers
        // at their addresses, so those the caller holds stay valid.
        m_created->HandOver();
        m_replaced = std::move(m_active);
        m_active = std::move(m_created);
    }
    view->ReclaimFocus();
}

// Takes the view off the list but neither deletes it nor clears its document pointer, so
// DestroyViewWindow can still follow; its own list removal then finds nothing. With the old and
// the new view listed the count is 2 and the old one goes; a sole view stays.
void ViewerFrameHost::RemoveViewFromDocument(IFrameView* frameView)
{
    CViewerView* view = frameView != nullptr ? static_cast<FrameView*>(frameView)->View() : nullptr;
    wxDocument* doc = view != nullptr ? view->GetDocument() : nullptr;
    // The document keeps at least one view: it would close itself without.
    if (doc != nullptr && doc->GetViews().GetCount() > 1)
    {
        if (wxDocManager* manager = doc->GetDocumentManager())
        {
            manager->ActivateView(view, false);
        }
        doc->GetViews().DeleteObject(view);
    }
}

void ViewerFrameHost::RecalcLayout()
{
    if (auto* frame = dynamic_cast<CMainFrame*>(GetViewerMainFrame()))
    {
        // Pane changes in an AUI manager take effect only with Update; a frame without one is laid
        // out by its sizer instead.
        frame->GetAuiManager().Update();
    }
    else if (wxFrame* plain = GetViewerMainFrame())
    {
        plain->Layout();
    }
}

void ViewerFrameHost::SetToolManagerView(IFrameView* frameView)
{
    CViewerView* view = frameView != nullptr ? static_cast<FrameView*>(frameView)->View() : nullptr;
    if (view == nullptr)
    {
        return;
    }
    // The tools that held the old view go on in the new one.
    if (orlend::render::CToolManager* tools = view->GetToolManager())
    {
        tools->SetView(view);
    }
}

bool UpdateViewerView()
{
    // The host lives only for this call. A new view that took its place has been handed over and
    // outlives it, while one that never became active is destroyed with it.
    ViewerFrameHost frame;
    return orlend::render::CGraphicsCardPP::UpdateView(frame);
}

// m_frame is declared before m_logic, so it is there when the logic is built on it and goes after
// it.
CGraphicsCardPage::CGraphicsCardPage(wxWindow* parent)
    : CStackedPage(kTemplateId, parent), m_logic(*this, m_frame)
{
}

CGraphicsCardPage::~CGraphicsCardPage() = default;

bool CGraphicsCardPage::OnInitDialog()
{
    using namespace orlend::render;
    // Positions and sizes are given in dialog units, so the layout follows the size of the page's
    // font.
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    SetSize(size(190, 157));
    new wxStaticText(this, kIdSettingsLabel, Localized("OpenGL Settings"), at(0, 0));
    new wxCheckBox(this, kIdHardwareAcceleration, Localized("Use &hardware acceleration"),
                   at(7, 12));
    new wxCheckBox(this, kIdMaxTextureSize, Localized("Use &maximum texture size"), at(7, 24));
    new wxCheckBox(this, kIdFastFeedback, Localized("Use &fast feedback"), at(7, 36));
    new wxStaticText(this, kIdCapabilitiesLabel, Localized("Capabilities"), at(0, 50));
    m_list = new wxListCtrl(this, kIdPixelFormatList, at(7, 62), size(176, 74),
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    new wxButton(this, kIdDetails, Localized("&Details"), at(133, 140), size(50, 14));

    // Check box events travel up from the controls to the page, so one handler serves the three
    // boxes; an unknown id is passed on.
    Bind(wxEVT_CHECKBOX,
         [this](wxCommandEvent& event)
         {
             switch (event.GetId())
             {
             case kIdHardwareAcceleration:
                 m_logic.OnHardwareAccelerationClicked();
                 break;
             case kIdFastFeedback:
                 m_logic.OnFastFeedbackClicked();
                 break;
             case kIdMaxTextureSize:
                 m_logic.OnMaxTextureSizeClicked();
                 break;
             default:
                 event.Skip();
                 break;
             }
         });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic.OnDetailsClicked(); }, kIdDetails);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED,
                 [this](wxListEvent& event) { OnListSelected(event.GetIndex()); });

    (void)m_logic.OnInitDialog();
    // Comes after the logic's start, which is when the list gets its columns and rows; before that
    // there would be no widths to add up.
    ShowAllListColumns();
    return CStackedPage::OnInitDialog();
}

void CGraphicsCardPage::ShowAllListColumns()
{
    // The columns are as wide as their texts; the list, and the page with it, widen to show
    // them all at once, so rows that differ only in the last column (the anti-aliasing) read
    // apart without scrolling.
    int columns = 0;
    for (int column = 0; column < m_list->GetColumnCount(); ++column)
    {
        columns += m_list->GetColumnWidth(column);
    }
    const wxSize outer = m_list->GetSize();
    const int frame = outer.x - m_list->GetClientSize().x;
    // Room for a vertical scroll bar is counted even if none shows. With columns of 420 in total,
    // a border of 4, a bar of 16 and a list 300 wide, extra is 420 + 4 + 16 - 300 = 140: the list
    // and the page widen by 140 and the Details button moves right by as much. The page never
    // shrinks here.
    const int extra =
        columns + frame + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_list) - outer.x;
    if (extra <= 0)
    {
        return;
    }
    m_list->SetSize(outer + wxSize(extra, 0));
    if (wxWindow* details = FindWindow(orlend::render::kIdDetails))
    {
        details->Move(details->GetPosition() + wxPoint(extra, 0));
    }
    SetSize(GetSize() + wxSize(extra, 0));
}

void CGraphicsCardPage::OnListSelected(long row)
{
    if (m_selecting || row < 0)
    {
        return;
    }
    // The logic takes the click by the row's place in the list.
    wxRect rect;
    if (m_list->GetItemRect(row, rect))
    {
        // A row at x 0, y 40, 200 wide and 18 high gives the point (100, 49), the middle of the
        // rectangle that HitTestList compares against.
        m_logic.OnListClicked(rect.GetX() + rect.GetWidth() / 2,
                              rect.GetY() + rect.GetHeight() / 2);
    }
}

void CGraphicsCardPage::ResetModified()
{
    (void)m_logic.OnApply();
    CStackedPage::ResetModified();
}

// Null when the id is missing or belongs to another kind of control; IsChecked then answers false
// and SetChecked does nothing.
wxCheckBox* CGraphicsCardPage::CheckBox(int id) const
{
    return dynamic_cast<wxCheckBox*>(FindWindow(id));
}

bool CGraphicsCardPage::IsChecked(int id) const
{
    const wxCheckBox* box = CheckBox(id);
    return box != nullptr && box->GetValue();
}

void CGraphicsCardPage::SetChecked(int id, bool checked)
{
    if (wxCheckBox* box = CheckBox(id))
    {
        // SetValue sends no check box event, so a box set by the logic does not come back to it as
        // a click.
        box->SetValue(checked);
    }
}

void CGraphicsCardPage::EnableControl(int id, bool enabled)
{
    if (wxWindow* control = FindWindow(id))
    {
        control->Enable(enabled);
    }
}

void CGraphicsCardPage::ShowControl(int id, bool shown)
{
    if (wxWindow* control = FindWindow(id))
    {
        control->Show(shown);
    }
}

void CGraphicsCardPage::SetHeadingStyle(int id)
{
    if (wxWindow* label = FindWindow(id))
    {
        orlend::viewer::MakeLabelBold(*label);
    }
}

int CGraphicsCardPage::GetListClientWidth() const
{
    return m_list != nullptr ? m_list->GetClientSize().GetWidth() : 0;
}

int CGraphicsCardPage::GetListTextWidth(const orlend_ustring& text) const
{
    if (m_list == nullptr)
    {
        return 0;
    }
    wxClientDC dc(m_list);
    // The text is measured in the list's own font, since another font would give a width that does
    // not fit the cells.
    dc.SetFont(m_list->GetFont());
    return dc.GetTextExtent(ToWxString(text)).GetWidth();
}

void CGraphicsCardPage::InsertListColumn(int index, const orlend_ustring& header, int width)
{
    if (m_list != nullptr)
    {
        // Negative widths have a special meaning to wxListCtrl (automatic sizing), so they are
        // raised to 0 before the column is fitted to its header.
        m_list->InsertColumn(index, ToWxString(header), wxLIST_FORMAT_LEFT, std::max(width, 0));
        FitListColumnToText(*m_list, index, ToWxString(header));
    }
}

void CGraphicsCardPage::DeleteAllListRows()
{
    if (m_list != nullptr)
    {
        m_list->DeleteAllItems();
    }
}

// The first cell creates the row and the others fill its further columns, which must have been
// inserted before. Returns the new row's index, or -1 without a list, without cells or when the
// list refuses the row. The data is what GetListRowData gives back later.
int CGraphicsCardPage::AppendListRow(const std::vector<orlend_ustring>& cells, int data)
{
    if (m_list == nullptr || cells.empty())
    {
        return -1;
    }
    const long row = m_list->InsertItem(m_list->GetItemCount(), ToWxString(cells.front()));
    if (row < 0)
    {
        return -1;
    }
    // Each column grows to show its cells in full, so rows that differ in a far column
    // still read apart.
    FitListColumnToText(*m_list, 0, ToWxString(cells.front()));
    for (size_t column = 1; column < cells.size(); ++column)
    {
        m_list->SetItem(row, static_cast<int>(column), ToWxString(cells[column]));
        FitListColumnToText(*m_list, static_cast<int>(column), ToWxString(cells[column]));
    }
    m_list->SetItemData(row, data);
    return static_cast<int>(row);
}

// A row out of range answers 0, which looks the same as a stored 0, so a caller that must tell
// them apart has to check the row first.
int CGraphicsCardPage::GetListRowData(int row) const
{
    if (m_list == nullptr || row < 0 || row >= m_list->GetItemCount())
    {
        return 0;
    }
    return static_cast<int>(m_list->GetItemData(row));
}

void CGraphicsCardPage::SelectListRow(int row)
{
    if (m_list == nullptr)
    {
        return;
    }
    m_selecting = true;
    // Goes over the whole list, so the mark is taken off the other rows as well; a row that
    // matches none, such as -1, asks for it to be cleared everywhere. The flag stays set for the
    // whole loop because the list can send its selection events from within SetItemState.
    for (long i = 0; i < m_list->GetItemCount(); ++i)
    {
        m_list->SetItemState(i, i == row ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
    m_selecting = false;
}

void CGraphicsCardPage::EnsureListRowVisible(int row)
{
    if (m_list != nullptr && row >= 0 && row < m_list->GetItemCount())
    {
        m_list->EnsureVisible(row);
    }
}

int CGraphicsCardPage::HitTestList(int x, int y) const
{
    if (m_list == nullptr)
    {
        return -1;
    }
    // By the rows' own rectangles, the place a row's click is given in: the list's hit test
    // leaves its header out and would answer the row below.
    for (long row = 0; row < m_list->GetItemCount(); ++row)
    {
        wxRect rect;
        if (m_list->GetItemRect(row, rect) && rect.Contains(x, y))
        {
            return static_cast<int>(row);
        }
    }
    return -1;
}

void CGraphicsCardPage::ShowDetailsDialog(const CGraphicsCardDlg& details)
{
    wxDialog dialog(this, wxID_ANY, ToWxString(CGraphicsCardDlg::Title()));
    auto* grid = new wxFlexGridSizer(2, wxSize(12, 6));
    // Holds pointers to the strings inside details, which is enough because ShowModal returns only
    // after the dialog has closed. The grid has two columns and fills them in order, so each label
    // must be added just before its value.
    const std::pair<const char*, const orlend_ustring*> rows[] = {
        {"Vendor:", &details.GetVendor()},
        {"Renderer:", &details.GetRenderer()},
        {"GL Version:", &details.GetVersion()},
        {"Pixel Format", &details.GetPixelFormatText()}};
    for (const auto& [label, value] : rows)
    {
        grid->Add(new wxStaticText(&dialog, wxID_ANY, Localized(label)));
        grid->Add(new wxStaticText(&dialog, wxID_ANY, ToWxString(*value)));
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, 12);
    // The wxID_OK id is what closes the dialog: wxDialog ends its modal loop for it without a
    // handler here.
    column->Add(new wxButton(&dialog, wxID_OK, Localized("Close")), 0,
                wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 12);
    dialog.SetSizerAndFit(column);
    dialog.ShowModal();
}
