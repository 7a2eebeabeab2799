/*
 * Counts what the current model holds and shows the result in one of two controls that share the
 * same place: a sortable list of kinds or a text of component definitions. The page and its list
 * each own a statistics object; OnModelChanged fills both from the root component, then
 * RefreshDisplay redraws the view the mode list selects. Each switch is held in a member, which
 * drives the drawing, and in the preferences, which the constructor reads. Listening begins in
 * OnShowPage and ends in StopListening, or in OnModelDeleted when the undo manager goes first.
 */
#include "dialogs/CFileStats.h"

#include "dialogs/ComboBoxFill.h"
#include "dialogs/ListColumnFit.h"
#include "foundation/LocalizedString.h"
#include "foundation/PreferencesRegistry.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"

#include <algorithm>
#include <vector>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

using orlend::model::CComponentStatistics;
using orlend::utils::GetLocalizedString;
using orlend::utils::orlend_ustring;

namespace
{

constexpr char kSection[] = "FileStats";
constexpr char kShowNestedKey[] = "ShowSubComps";
constexpr char kShowEntireModelKey[] = "ShowGeometry";
// The whole string is one localization key. The order of its entries matters: the code takes item
// 0 as the entire model and item 1 as components only.
constexpr char kModes[] = "Entire model;Only components;";

// Without a preferences object the caller's fallback is the answer, so the page works with its
// defaults.
bool ReadBool(const char* key, bool fallback)
{
    orlend::prefs::IPreferences* prefs = orlend::prefs::GetPreferences();
    return prefs == nullptr ? fallback : prefs->GetBool(orlend_ustring(kSection), key, fallback);
}

void WriteBool(const char* key, bool value)
{
    if (orlend::prefs::IPreferences* prefs = orlend::prefs::GetPreferences())
    {
        // A switch that cannot be stored only lasts for this run.
        (void)prefs->SetBool(orlend_ustring(kSection), key, value);
    }
}

} // namespace

CCompStatsCtrl::CCompStatsCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position,
                               const wxSize& size)
    : wxListCtrl(parent, id, position, size, wxLC_REPORT | wxLC_SINGLE_SEL)
{
    Bind(wxEVT_LIST_COL_CLICK, &CCompStatsCtrl::OnColumnClick, this);
}

// Rebuilds the list from nothing in row order, so an order chosen by a header click is lost at
// each refill.
void CCompStatsCtrl::FillKindList(bool nested)
{
    // Kept for SortByColumn, which must compare the same counts that the rows show.
    m_nested = nested;
    m_entityKinds = true;
    DeleteAllItems();
    const int32_t rows = CComponentStatistics::kCategoryCount;
    for (int32_t row = 0; row < rows; ++row)
    {
        const wxString name = ToWxString(m_statistics.GetCategoryName(row));
        const long item = InsertItem(row, name);
        SetItem(item, 1, wxString::Format("%d", m_statistics.GetCount(row, nested)));
        // The kind's row number travels with the item. Sorting moves items, and the comparison
        // receives this number, not the position in the list.
        SetItemData(item, row);
        // The first column grows to show the longest name in full.
        FitListColumnToText(*this, 0, name);
    }
    Refresh();
}

void CCompStatsCtrl::SortByColumn(int column)
{
    // The comparison is passed as a plain function and can capture nothing, so it gets the list
    // and the column through this struct. A local is enough because SortItems has finished sorting
    // when it returns.
    struct Context
    {
        CCompStatsCtrl* list;
        int column;
    } context{this, column};
    SortItems(
        [](wxIntPtr first, wxIntPtr second, wxIntPtr data) -> int
        {
            const auto& ctx = *reinterpret_cast<const Context*>(data);
            const CComponentStatistics& stats = ctx.list->m_statistics;
            const auto a = static_cast<int32_t>(first);
            const auto b = static_cast<int32_t>(second);
            if (ctx.column == 0)
            {
                const std::u16string left = stats.GetCategoryName(a);
                const std::u16string right = stats.GetCategoryName(b);
                // Names compare by UTF-16 code units, not by the rules of a language: "Z" sorts
                // before "a".
                return left < right ? -1 : (right < left ? 1 : 0);
            }
            // Compares the numbers and not the cell texts, so 9 comes before 10.
            const int32_t left = stats.GetCount(a, ctx.list->m_nested);
            const int32_t right = stats.GetCount(b, ctx.list->m_nested);
            return left < right ? -1 : (right < left ? 1 : 0);
        },
        reinterpret_cast<wxIntPtr>(&context));
}

void CCompStatsCtrl::OnColumnClick(wxListEvent& event)
{
    SortByColumn(event.GetColumn());
}

CFileStats::CFileStats(wxWindow* parent) : CStackedPage(kTemplateId, parent)
{
    m_showNested = ReadBool(kShowNestedKey, false);
    m_showEntireModel = ReadBool(kShowEntireModelKey, true);
}

CFileStats::~CFileStats()
{
    // The undo manager holds a plain pointer to this page and would otherwise call a destroyed
    // object.
    StopListening();
}

bool CFileStats::OnInitDialog()
{
    SetClientSize(ConvertDialogToPixels(wxSize(242, 176)));
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int width, int height)
    { return ConvertDialogToPixels(wxSize(width, height)); };

    m_modeList = new wxChoice(this, kModeListId, at(7, 7), size(100, 12));
    m_showNestedBox = new wxCheckBox(
        this, kShowNestedId, ToWxString(GetLocalizedString("Show nested components")), at(115, 8));
    m_text = new wxTextCtrl(this, kComponentsTextId, wxString(), at(7, 24), size(228, 126),
                            wxTE_MULTILINE | wxTE_READONLY);
    // The list takes exactly the rectangle of the text box; the mode decides which of the two is
    // visible.
    m_list = new CCompStatsCtrl(this, kStatisticsListId, at(7, 24), size(228, 126));
    m_purgeButton = new wxButton(this, kPurgeUnusedId,
                                 ToWxString(GetLocalizedString("Purge Unused")), at(7, 156));
    m_fixProblemsButton = new wxButton(
        this, kFixProblemsId, ToWxString(GetLocalizedString("Fix Problems")), at(120, 156));
    m_showNestedBox->SetValue(m_showNested);

    CStackedPage::OnInitDialog();
    FillComboBoxFromList(m_modeList, GetLocalizedString(kModes), 0);
    m_list->AppendColumn(ToWxString(GetLocalizedString("Name")), wxLIST_FORMAT_LEFT, 150);
    m_list->AppendColumn(ToWxString(GetLocalizedString("Count")), wxLIST_FORMAT_LEFT, 80);
    // Their commands do nothing, so they never show.
    m_purgeButton->Hide();
    m_fixProblemsButton->Hide();
    // The definitions' names and counts line up at a tab stop (the first stop, 0, is where
    // the line starts).
    wxTextAttr tabs;
    // Tab stops are given in tenths of a millimetre.
    const int stopPixels = ConvertDialogToPixels(wxSize(115, 0)).x;
    // Converts pixels at 96 per inch to tenths of a millimetre, 254 to the inch: a stop at 192
    // pixels becomes 192 * 254 / 96 = 508, or 50.8 mm.
    tabs.SetTabs({0, stopPixels * 254 / 96});
    m_text->SetDefaultStyle(tabs);
    // Selecting an item from code sends no choice event, so the matching control is shown and the
    // other hidden by hand below.
    SelectModeItem();
    m_text->Show(!m_showEntireModel);
    m_list->Show(m_showEntireModel);

    m_modeList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnModeChanged(); });
    m_showNestedBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowNestedClicked(); });
    Bind(wxEVT_DESTROY,
         [this](wxWindowDestroyEvent& event)
         {
             // Destroy events of child windows travel up to the page as well; only the page's own
             // may end the listening.
             if (event.GetEventObject() == this)
             {
                 StopListening();
             }
             event.Skip();
         });
    return true;
}

void CFileStats::OnShowPage()
{
    // Drops an earlier registration first, so that showing the page twice does not register it
    // twice.
    StopListening();
    orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel();
    if (model != nullptr && model->GetUndoManager() != nullptr)
    {
        m_listenedManager = model->GetUndoManager();
        m_listenedManager->AddDBListener(this);
    }
}

void CFileStats::OnHidePage()
{
    StopListening();
}

void CFileStats::StopListening()
{
    if (m_listenedManager != nullptr)
    {
        m_listenedManager->RemoveDBListener(this);
        m_listenedManager = nullptr;
    }
}

void CFileStats::OnModelChanged(orlend::model::CTarvioModel* model)
{
    if (model == nullptr)
    {
        return;
    }
    wxBusyCursor wait;
    // The undo manager of a model that became current since the page was shown.
    if (m_listenedManager != nullptr && m_listenedManager != model->GetUndoManager())
    {
        // Moves the registration to the current model's manager. This happens only while the page
        // is listening, so a hidden page stays unregistered.
        OnShowPage();
    }
    m_statistics.Set(model->GetRootComponent(), true);
    // The model can change before OnInitDialog has created the list; the page's own counts are
    // taken in either case.
    if (m_list != nullptr)
    {
        m_list->Statistics().Set(model->GetRootComponent(), true);
    }
    RefreshDisplay();
}

void CFileStats::OnOperationEnd(int32_t kind, int32_t /*operationCode*/, int32_t /*flags*/)
{
    // 0 committed, 1 undone and discarded, 2 undone, 3 redone; 4 (an empty operation) changed
    // nothing.
    if (kind >= 0 && kind <= 3)
    {
        OnModelChanged(orlend::model::GetCurrentModel());
    }
}

void CFileStats::OnModelDeleted(orlend::model::CTarvioModel* model)
{
    if (model != nullptr && model->GetUndoManager() == m_listenedManager)
    {
        // The manager is destroyed with the model; it must not be reached again.
        m_listenedManager = nullptr;
    }
}

void CFileStats::SetShowEntireModel(bool entireModel)
{
    // Writes the preference only. The member m_showEntireModel, which drives the display, is set
    // by the mode methods.
    WriteBool(kShowEntireModelKey, entireModel);
}

bool CFileStats::GetShowEntireModel() const
{
    return ReadBool(kShowEntireModelKey, true);
}

void CFileStats::SetShowNested(bool nested)
{
    WriteBool(kShowNestedKey, nested);
}

bool CFileStats::GetShowNested() const
{
    return ReadBool(kShowNestedKey, false);
}

void CFileStats::RefreshDisplay()
{
    // Follows the selected item of the mode list. While neither control exists yet, nothing is
    // drawn.
    if (m_modeList != nullptr && m_modeList->GetSelection() == 1)
    {
        FillComponentsText();
    }
    else if (m_list != nullptr)
    {
        m_list->FillKindList(m_showNested);
    }
}

void CFileStats::SelectModeItem()
{
    if (m_modeList != nullptr)
    {
        m_modeList->SetSelection(m_showEntireModel ? 0 : 1);
    }
}

void CFileStats::ShowComponentsMode()
{
    m_showEntireModel = false;
    SetShowEntireModel(false);
    m_text->Show();
    m_list->Hide();
    // The hidden list is emptied here; ShowEntireModelMode fills it again from the statistics.
    m_list->DeleteAllItems();
    FillComponentsText();
}

void CFileStats::ShowEntireModelMode()
{
    m_showEntireModel = true;
    SetShowEntireModel(true);
    m_text->Hide();
    m_list->Show();
    m_list->FillKindList(m_showNested);
}

orlend_ustring CFileStats::GetPrefsSection() const
{
    return orlend_ustring(kSection);
}

void CFileStats::OnModeChanged()
{
    const int item = m_modeList->GetSelection();
    if (item == 0)
    {
        ShowEntireModelMode();
    }
    else if (item == 1)
    {
        ShowComponentsMode();
    }
    // With no item selected (-1) neither branch runs, and the mode in force is stored unchanged.
    SetShowEntireModel(m_showEntireModel);
}

void CFileStats::OnShowNestedClicked()
{
    m_showNested = m_showNestedBox->GetValue();
    SetShowNested(m_showNested);
    if (m_modeList->GetSelection() == 1)
    {
        FillComponentsText();
    }
    else
    {
        m_list->FillKindList(m_showNested);
    }
}

void CFileStats::FillComponentsText()
{
    if (m_text == nullptr)
    {
        return;
    }
    orlend_ustring text;
    for (int32_t row = 0; row < m_statistics.GetDefinitionCount(); ++row)
    {
        const int32_t count = m_statistics.GetDefinitionInstanceCount(row, m_showNested);
        // Definitions without a counted instance are left out. With nested components off, that
        // includes a definition whose instances all lie inside others.
        if (count > 0)
        {
            orlend_ustring line;
            line.Format(u"%s\t%d\r\n", m_statistics.GetDefinitionName(row).c_str(), count);
            text += line;
        }
    }
    // ChangeValue replaces the text without sending a text event, which SetValue would do.
    m_text->ChangeValue(ToWxString(text));
    m_text->Refresh();
}
