/*
 * Shows who contributed to the model and to its component definitions. OnInitDialog builds the
 * controls and starts observing last. The texts of the list live in m_rows, and the virtual list
 * control fetches them through a callback, so the item count has to follow the rows. A model
 * change or an added definition refills the rows at once, while a removal only sets
 * m_refreshOnPaint and leaves the work to the next paint, which goes through RefreshIfDue.
 */
#include "dialogs/CreditsPropPage.h"

#include "components/CComponentDefinition.h"
#include "dialogs/CLabel.h"
#include "dialogs/ComboBoxFill.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/LocalizedString.h"
#include "foundation/NotificationNames.h"
#include "model/CContributorManager.h"
#include "model/CTarvioModel.h"
#include "operations/CComponentStatistics.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/statline.h>

using orlend::utils::GetLocalizedString;
using orlend::utils::orlend_ustring;

// A wxLC_VIRTUAL control stores no texts. It knows only the count given to SetItemCount and asks
// OnGetItemText for the cells it draws.
CCreditsListCtrl::CCreditsListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                   const wxSize& size, TextSource source)
    : wxListCtrl(parent, id, position, size,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_NO_SORT_HEADER),
      m_source(std::move(source))
{
}

wxString CCreditsListCtrl::OnGetItemText(long item, long column) const
{
    return m_source ? m_source(item, column) : wxString();
}

CreditsPropPage::CreditsPropPage(wxWindow* parent) : CStackedPage(kTemplateId, parent) {}

CreditsPropPage::~CreditsPropPage()
{
    // Members are destroyed in reverse order, so m_authorsToolTip would go before m_observers.
    // Stopping here comes while the members used by OnNotification still exist.
    m_observers.Stop();
}

bool CreditsPropPage::OnInitDialog()
{
    SetClientSize(ConvertDialogToPixels(wxSize(242, 176)));
    // Positions and sizes are given in dialog units and converted to pixels, so the layout scales
    // with the dialog's font.
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int width, int height)
    { return ConvertDialogToPixels(wxSize(width, height)); };
    // The line under a section heading, across the page.
    auto separator = [&](int y)
    { new wxStaticLine(this, wxID_ANY, at(7, y), size(228, 1), wxLI_HORIZONTAL); };

    m_modelAuthorsLabel =
        new CLabel(this, kModelAuthorsLabelId, ToWxString(GetLocalizedString("Model Authors")),
                   at(7, 4), size(100, 9));
    separator(14);
    m_authorsLine =
        new StaticEx(this, kModelAuthorsId, ToWxString(GetLocalizedString("Authors: Unknown")),
                     at(7, 18), size(170, 10));
    m_claimCreditButton = new wxButton(this, kClaimCreditId,
                                       ToWxString(GetLocalizedString("Claim Credit")), at(180, 16));
    m_componentAuthorsLabel =
        new CLabel(this, kComponentAuthorsLabelId,
                   ToWxString(GetLocalizedString("Component Authors")), at(7, 34), size(100, 9));
    separator(44);
    m_list = new CCreditsListCtrl(this, kComponentListId, at(7, 48), size(228, 121),
                                  [this](long item, long column) -> wxString
                                  {
                                      // ClearList empties m_rows before it lowers the item count,
                                      // so a request for a row that is already gone gets an empty
                                      // text here.
                                      if (item < 0 || static_cast<size_t>(item) >= m_rows.size())
                                      {
                                          return {};
                                      }
                                      const Row& row = m_rows[static_cast<size_t>(item)];
                                      if (column == 0)
                                      {
                                          return ToWxString(row.name);
                                      }
                                      return column == 1 ? ToWxString(row.authors) : wxString();
                                  });
    m_cornerButton = new wxButton(this, kCornerButtonId, wxString(), at(225, 2), size(14, 14));

    CStackedPage::OnInitDialog();
    m_claimCreditButton->Hide();
    m_cornerButton->Hide();
    m_modelAuthorsLabel->SetFontBold(true);
    m_componentAuthorsLabel->SetFontBold(true);

    const wxString component = ToWxString(GetLocalizedString("Component"));
    const int textWidth = m_list->GetTextExtent(component).x;
    m_list->AppendColumn(component, wxLIST_FORMAT_LEFT, textWidth + 16);
    // The second column takes what is left. With a client width of 400 and a heading 60 wide, the
    // columns get 76 and 308, which leaves 16 spare.
    m_list->AppendColumn(ToWxString(GetLocalizedString("Authors")), wxLIST_FORMAT_LEFT,
                         std::max(0, m_list->GetClientSize().x - textWidth - 32));
    m_list->Bind(wxEVT_LIST_COL_END_DRAG,
                 [this](wxListEvent& event)
                 {
                     event.Skip();
                     if (event.GetColumn() == 0)
                     {
                         // The new width is known once the drag has been applied.
                         CallAfter([this] { OnDividerDragEnd(m_list->GetColumnWidth(0)); });
                     }
                 });
    Bind(wxEVT_PAINT, &CreditsPropPage::OnPaint, this);

    // Started after the controls and columns are made, since the handlers fill them.
    m_observers.Start({orlend::notifications::kComponentNotification,
                       orlend::notifications::kContributorNotification});
    return true;
}

// Gives the second column the remaining width less the same 16 pixels kept free at the start. In a
// client width of 400, a first column of 100 leaves 284; one of 390 would leave -6, which becomes
// 0. A negative width changes nothing.
void CreditsPropPage::OnDividerDragEnd(int firstColumnWidth)
{
    if (firstColumnWidth < 0 || m_list == nullptr)
    {
        return;
    }
    m_list->SetColumnWidth(1, std::max(0, m_list->GetClientSize().x - firstColumnWidth - 16));
}

// Puts the text limited by kAuthorsLimit on the line and the full text in the tooltip. The tooltip
// is also kept in m_authorsToolTip for GetAuthorsToolTip. Before OnInitDialog there is no line and
// nothing is changed.
void CreditsPropPage::UpdateModelAuthors(orlend::model::CTarvioModel* model)
{
    const orlend_ustring shortText =
        orlend::model::GetModelAuthorsTextLimited(model, kAuthorsLimit);
    const orlend_ustring fullText = orlend::model::GetModelAuthorsText(model);
    if (m_authorsLine == nullptr)
    {
        return;
    }
    m_authorsLine->SetLabel(ToWxString(GetLocalizedString("Author(s): ") + shortText));
    m_authorsToolTip = ToWxString(fullText);
    m_authorsLine->SetToolTipText(m_authorsToolTip);
}

// Works before the controls exist too; then only the rows are emptied.
void CreditsPropPage::ClearList()
{
    m_rows.clear();
    if (m_list != nullptr)
    {
        m_list->SetItemCount(0);
        m_list->Refresh();
    }
}

// Rebuilds the rows from nothing, so repeated calls do not double them. A null model leaves the
// list empty but still counts in m_fillCount.
void CreditsPropPage::FillComponentAuthors(orlend::model::CTarvioModel* model)
{
    ClearList();
    ++m_fillCount;
    if (model == nullptr)
    {
        return;
    }
    const orlend_ustring separator = GetLocalizedString(", ");
    orlend::model::ContributedDefinitionIterator definitions(model);
    for (; !definitions.AtEnd(); definitions.Next())
    {
        orlend::model::CComponentDefinition* definition = definitions.GetCurrent();
        // The iterator can also yield other kinds of definitions, which get no row.
        if (definition == nullptr || definition->GetKind() != orlend::model::kDefinitionComponent)
        {
            continue;
        }
        Row row;
        const int32_t count = definitions.GetNicknameCount();
        for (int32_t index = 0; index < count; ++index)
        {
            // The separator goes before each name but the first, so three names give "A, B, C" and
            // one name stands alone.
            if (index > 0)
            {
                row.authors += separator;
            }
            row.authors += definitions.GetNicknameAt(index);
        }
        row.name = definition->GetName();
        // Before the first row whose name is not less, ignoring case: a new name goes before
        // equal ones.
        const auto place =
            std::find_if(m_rows.begin(), m_rows.end(),
                         [&](const Row& other)
                         { return orlend::utils::CompareNoCase(other.name, row.name) >= 0; });
        // The row is moved only after the search, because the comparison still reads its name.
        m_rows.insert(place, std::move(row));
    }
    if (m_list != nullptr)
    {
        // The count is set once, after the last insertion, so the control never expects more rows
        // than there are.
        m_list->SetItemCount(static_cast<long>(m_rows.size()));
        m_list->Refresh();
    }
}

// Null is ignored and the old contents stay; RefreshIfDue handles a missing model itself. A
// refresh that is already due stays due and fills the rows once more at the next paint.
void CreditsPropPage::OnModelChanged(orlend::model::CTarvioModel* model)
{
    if (model == nullptr)
    {
        return;
    }
    UpdateModelAuthors(model);
    ClearList();
    FillComponentAuthors(model);
}

void CreditsPropPage::RefreshIfDue()
{
    if (!m_refreshOnPaint)
    {
        return;
    }
    // Cleared before the work, because filling the list asks for repainting; a later paint then
    // finds nothing due instead of refilling again.
    m_refreshOnPaint = false;
    orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel();
    if (model == nullptr)
    {
        // OnModelChanged would return at once for null, so the line and the list are reset here.
        UpdateModelAuthors(nullptr);
        ClearList();
        return;
    }
    OnModelChanged(model);
}

void CreditsPropPage::OnPaint(wxPaintEvent& event)
{
    RefreshIfDue();
    // Lets the normal paint handling go on after the refresh.
    event.Skip();
}

void CreditsPropPage::OnNotification(const char* name, void* data)
{
    if (m_list == nullptr || data == nullptr)
    {
        return;
    }
    // The data is read as a 32-bit code before the name is looked at, so whatever notification is
    // observed here must carry one. A null name becomes an empty string and matches neither
    // branch.
    const int32_t code = *static_cast<const int32_t*>(data);
    const std::string notification = name == nullptr ? std::string() : std::string(name);
    if (notification == orlend::notifications::kComponentNotification)
    {
        if (code == orlend::model::kDefinitionAdded)
        {
            orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel();
            UpdateModelAuthors(model);
            ClearList();
            FillComponentAuthors(model);
        }
        else if (code == orlend::model::kDefinitionRemoved)
        {
            // Only the flag is set, and Refresh asks for the paint that does the work. Fifty
            // removals before that paint cost one refill.
            m_refreshOnPaint = true;
            Refresh(true);
        }
    }
    else if (notification == orlend::notifications::kContributorNotification && code == 0)
    {
        // Only the authors line is renewed here; the component rows stay as they are.
        UpdateModelAuthors(orlend::model::GetCurrentModel());
    }
}
