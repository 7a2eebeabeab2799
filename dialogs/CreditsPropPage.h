#pragma once

// The "Credits" page of the Model Info window: the line "Author(s): " with the current
// model's contributors (shortened, the full list as its tooltip) and a list of the model's
// component definitions that carry contributors, sorted by name ignoring case, with their
// authors. The page follows "Component Notification" and "ContributorNotification" for its
// whole life; erasures are gathered and refreshed once, at the next paint. Interface thread
// only.

#include "dialogs/CStackedDialog.h"
#include "foundation/IObserver.h"
#include "foundation/ObserverRegistration.h"
#include "foundation/orlend_ustring.h"

#include <functional>
#include <vector>
#include <wx/listctrl.h>

class CLabel;
class StaticEx;

// The component list: its texts come from the page's rows on request.
class CCreditsListCtrl : public wxListCtrl
{
public:
    using TextSource = std::function<wxString(long item, long column)>;
    CCreditsListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                     TextSource source);

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    TextSource m_source;
};

class CreditsPropPage : public CStackedPage, public orlend::IObserver
{
public:
    static constexpr UINT kTemplateId = 525;
    static constexpr int kModelAuthorsLabelId = 1390;
    static constexpr int kComponentAuthorsLabelId = 1391;
    static constexpr int kClaimCreditId = 1388;
    static constexpr int kComponentListId = 1394;
    static constexpr int kModelAuthorsId = 1395;
    static constexpr int kCornerButtonId = 1396;
    // The length of the authors line's names.
    static constexpr int kAuthorsLimit = 80;

    struct Row
    {
        orlend::utils::orlend_ustring name;
        orlend::utils::orlend_ustring authors;
    };

    explicit CreditsPropPage(wxWindow* parent);
    ~CreditsPropPage() override;

    bool OnInitDialog() override;
    void OnModelChanged(orlend::model::CTarvioModel* model) override;
    void OnNotification(const char* name, void* data) override;

    const std::vector<Row>& GetRows() const { return m_rows; }
    wxListCtrl* GetComponentList() const { return m_list; }
    StaticEx* GetAuthorsLine() const { return m_authorsLine; }
    const wxString& GetAuthorsToolTip() const { return m_authorsToolTip; }
    bool IsRefreshOnPaint() const { return m_refreshOnPaint; }
    // How often the component rows were filled; for the tests of the deferred refresh.
    int GetFillCount() const { return m_fillCount; }
    // The paint handling without a paint: the deferred refresh when one is due.
    void RefreshIfDue();
    // The end of a drag of the first column's divider, with the new width (-1 for none).
    void OnDividerDragEnd(int firstColumnWidth);

private:
    void UpdateModelAuthors(orlend::model::CTarvioModel* model);
    void FillComponentAuthors(orlend::model::CTarvioModel* model);
    void ClearList();
    void OnPaint(wxPaintEvent& event);

    std::vector<Row> m_rows;
    CLabel* m_modelAuthorsLabel = nullptr;
    CLabel* m_componentAuthorsLabel = nullptr;
    wxWindow* m_claimCreditButton = nullptr;
    CCreditsListCtrl* m_list = nullptr;
    StaticEx* m_authorsLine = nullptr;
    wxWindow* m_cornerButton = nullptr;
    bool m_refreshOnPaint = false;
    orlend::ObserverRegistration m_observers{this};
    wxString m_authorsToolTip;
    int m_fillCount = 0;
};
