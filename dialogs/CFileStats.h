#pragma once

// The "Statistics" page of the Model Info window: in the mode "Entire model" a two-column
// list of the 17 kinds of things the current model holds with their counts, in the mode
// "Only components" the component definitions in use with their instance counts as text.
// "Show nested components" adds what lies inside components. Both switches are kept in the
// preferences section "FileStats". While the page is shown it listens to the current undo
// manager and recounts after every committed, undone or redone operation. Interface thread
// only.

#include "dialogs/CStackedDialog.h"
#include "kernel/CDBListener.h"
#include "operations/CComponentStatistics.h"

#include <wx/listctrl.h>

class wxCheckBox;
class wxChoice;
class wxTextCtrl;

namespace orlend::model
{
class CUndoManager;
}

// The kinds list: one row per kind with its count; a click on a column header sorts the rows
// ascending by that column.
class CCompStatsCtrl : public wxListCtrl
{
public:
    CCompStatsCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    orlend::model::CComponentStatistics& Statistics() { return m_statistics; }
    // Lists every kind row in row order with its count (nested counts added when asked).
    void FillKindList(bool nested);
    // Sorts ascending by the column: 0 the kind names, 1 the counts.
    void SortByColumn(int column);

private:
    void OnColumnClick(wxListEvent& event);

    orlend::model::CComponentStatistics m_statistics;
    bool m_nested = false;
    bool m_entityKinds = true;
};

class CFileStats : public CStackedPage, public orlend::model::CDBListener
{
public:
    static constexpr UINT kTemplateId = 364;
    static constexpr int kShowNestedId = 1307;
    static constexpr int kFixProblemsId = 1305;
    static constexpr int kModeListId = 1304;
    static constexpr int kPurgeUnusedId = 2592;
    static constexpr int kComponentsTextId = 2533;
    static constexpr int kStatisticsListId = 2219;

    explicit CFileStats(wxWindow* parent);
    ~CFileStats() override;

    bool OnInitDialog() override;
    void OnShowPage() override;
    void OnHidePage() override;
    void OnModelChanged(orlend::model::CTarvioModel* model) override;

    // CDBListener: an operation committed, undone or redone recounts.
    void OnOperationEnd(int32_t kind, int32_t operationCode, int32_t flags) override;
    // The listened model goes, and its undo manager with it.
    void OnModelDeleted(orlend::model::CTarvioModel* model) override;

    // The added operations, in slot order.
    virtual void SetShowEntireModel(bool entireModel);
    virtual bool GetShowEntireModel() const;
    virtual void SetShowNested(bool nested);
    virtual bool GetShowNested() const;
    virtual void RefreshDisplay();
    virtual void SelectModeItem();
    virtual void ShowComponentsMode();
    virtual void ShowEntireModelMode();
    virtual orlend::utils::orlend_ustring GetPrefsSection() const;

    CCompStatsCtrl* GetStatisticsList() const { return m_list; }
    wxTextCtrl* GetComponentsText() const { return m_text; }
    wxChoice* GetModeList() const { return m_modeList; }
    wxCheckBox* GetShowNestedBox() const { return m_showNestedBox; }
    bool IsListening() const { return m_listenedManager != nullptr; }
    // The handlers of the mode list and of "Show nested components".
    void OnModeChanged();
    void OnShowNestedClicked();

private:
    void FillComponentsText();
    void StopListening();

    wxCheckBox* m_showNestedBox = nullptr;
    wxWindow* m_fixProblemsButton = nullptr;
    wxChoice* m_modeList = nullptr;
    wxWindow* m_purgeButton = nullptr;
    wxTextCtrl* m_text = nullptr;
    CCompStatsCtrl* m_list = nullptr;
    bool m_showNested = false;
    bool m_showEntireModel = true;
    orlend::model::CComponentStatistics m_statistics;
    // The undo manager listened to while the page is shown.
    orlend::model::CUndoManager* m_listenedManager = nullptr;
};
