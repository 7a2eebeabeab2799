/*
 * Runs a toolbar whose two sliders edit the shadow time of the current model and whose toggle
 * switches its shadows. A slider's scroll event goes through OnHScroll, which turns the position
 * into m_time and lets ApplyTime write it to the model's CShadowInfo and redraw. The other way,
 * OnNotification hears of changes made elsewhere and SyncSliders reads the settings back into the
 * sliders. m_updating is set while the toolbar writes, so its own changes do not come back as
 * refreshes. CreateToolBar must run before ReplaceSliderButtons, because it notes the commands by
 * which the slider buttons are found.
 */
#include "viewer/CShadowToolBar.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "dialogs/CToolBarSliderButtons.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/LocalizedString.h"
#include "lunatra/WxText.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/LevelOfDetail.h"
#include "render/ShellServices.h"
#include "render/ViewAnimations.h"
#include "tools/CommandIds.h"
#include "viewer/CTarvioMenuWin.h"

#include <algorithm>
#include <cstring>

using namespace orlend::commands;

using orlend::appearance::CLocalTime;
using orlend::appearance::CShadowInfo;

namespace
{

constexpr const char* kRenderingOptionsChange = "Rendering Options Change";
constexpr const char* kAnimationNotification = "Animation Notification";
constexpr const char* kShadowNotification = "ShadowNotification";

// Keeps the flag set for the scope and gives it its previous value back.
class UpdatingScope
{
public:
    explicit UpdatingScope(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~UpdatingScope() { m_flag = m_previous; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    bool& m_flag;
    // Holding the earlier value, not plain false, lets scopes nest: an inner one leaves the flag
    // set for the outer.
    bool m_previous;
};

orlend::render::CMorrelView* ActiveView()
{
    return dynamic_cast<orlend::render::CMorrelView*>(orlend::render::GetCurrentMorrelView());
}

} // namespace

CShadowToolBar::CShadowToolBar()
{
    RegisterToolBarSliderButtons();
    m_time.SetToNow();
    const wxSize button = GetButtonSize();
    const int width = button.GetWidth();
    const int height = button.GetHeight();
    const int column = GetColumnWidth();
    // The sliders lie side by side, each seven buttons wide, after two columns and a gap of 10.
    // With columns and buttons 24 wide, the date slider spans 58 to 226 and the time slider 226 to
    // 394.
    m_dateSliderRect = gdi::RECT{2 * column + 10, 0, 2 * column + 10 + 7 * width, height};
    m_timeSliderRect =
        gdi::RECT{m_dateSliderRect.right, 0, m_dateSliderRect.right + 7 * width, height};
}

CShadowToolBar::~CShadowToolBar()
{
    m_observers.Stop();
}

bool CShadowToolBar::CreateToolBar(wxWindow* parent, UINT id, const wxString& name, int count,
                                   const ToolbarButtonEntry* entries)
{
    if (count >= 3 && entries != nullptr)
    {
        m_dateCommand = static_cast<UINT>(entries[1].command);
        m_timeCommand = static_cast<UINT>(entries[2].command);
    }
    // The handlers and the observing are in place before the buttons are set, so that the
    // sliders put in at creation are already in step.
    Bind(wxEVT_TRACKBAR_HSCROLL, &CShadowToolBar::OnSliderScroll, this);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnToggleShadows(); },
        orlend::viewer::ToWxMenuId(kToggleShadowsCommand));
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event)
        {
            event.Enable(true);
            event.Check(IsToggleChecked());
        },
        orlend::viewer::ToWxMenuId(kToggleShadowsCommand));
    for (UINT command : {m_dateCommand, m_timeCommand})
    {
        if (command == 0)
        {
            continue;
        }
        const int wxId = orlend::viewer::ToWxMenuId(static_cast<int>(command));
        // A handler that does not call Skip ends the event here, so a slider command does not
        // travel on to the handlers of the parent window.
        Bind(
            wxEVT_MENU, [](wxCommandEvent&) {}, wxId);
        Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent&) {}, wxId);
    }
    m_observers.Start({kRenderingOptionsChange, kAnimationNotification, kShadowNotification});
    if (!CToolBarWrapper::CreateToolBar(parent, id, name, count, entries))
    {
        m_observers.Stop();
        return false;
    }
    return true;
}

CShadowInfo* CShadowToolBar::CurrentShadowInfo()
{
    orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel();
    return model != nullptr ? model->GetShadowInfo() : nullptr;
}

CToolBarDateSliderButton* CShadowToolBar::GetDateButton() const
{
    // The cast gives null while the command still belongs to a plain place holder, which is how
    // the callers tell that no slider is there yet.
    return dynamic_cast<CToolBarDateSliderButton*>(GetButton(CommandToIndex(m_dateCommand)));
}

CToolBarTimeSliderButton* CShadowToolBar::GetTimeButton() const
{
    return dynamic_cast<CToolBarTimeSliderButton*>(GetButton(CommandToIndex(m_timeCommand)));
}

void CShadowToolBar::ReplaceSliderButtons()
{
    const auto imageOf = [this](UINT command)
    {
        const auto found = m_imageByCommand.find(command);
        return found == m_imageByCommand.end() ? -1 : found->second;
    };
    CToolBarDateSliderButton date(m_dateCommand);
    date.SetSliderInfo(kDateSliderId, m_dateSliderRect,
                       CSliderCtrl::kWsChild | CSliderCtrl::kWsVisible);
    date.SetLabels(Localized("Arial"), Localized("J,F,M,A,M,J,J,A,S,O,N,D"));
    date.m_iImage = imageOf(m_dateCommand);
    if (CShadowInfo* info = CurrentShadowInfo())
    {
        m_time = info->GetShadowTime();
        date.SetDateRange(m_time.GetDaysInYear(), m_time.GetDayOfYear(), info->GetLatitude() >= 0);
    }
    ReplaceButton(m_dateCommand, date);

    CToolBarTimeSliderButton time(m_timeCommand);
    time.SetSliderInfo(kTimeSliderId, m_timeSliderRect,
                       CSliderCtrl::kWsChild | CSliderCtrl::kWsVisible);
    time.SetNoonLabel(Localized("Noon"));
    // The date button is on the bar by now and gets synced. The new time button is not, so
    // GetTimeButton cannot return it and it is filled directly on the next line.
    SyncSliders(true);
    UpdateTimeSlider(&time);
    time.m_iImage = imageOf(m_timeCommand);
    ReplaceButton(m_timeCommand, time);
    AdjustLayout();
}

void CShadowToolBar::UpdateDateSlider(CToolBarDateSliderButton* button, bool force)
{
    CShadowInfo* info = CurrentShadowInfo();
    if (button == nullptr || info == nullptr)
    {
        return;
    }
    // Refreshing m_time is a side effect that UpdateTimeSlider relies on, as it places its slider
    // from m_time and does not read the shadow time itself.
    m_time = info->GetShadowTime();
    const int days = m_time.GetDaysInYear();
    const int day = m_time.GetDayOfYear();
    if (!force && button->GetRangeMax() == days)
    {
        button->SetPos(day);
        return;
    }
    button->SetDateRange(days, day, info->GetLatitude() >= 0);
}

void CShadowToolBar::UpdateTimeSlider(CToolBarTimeSliderButton* button)
{
    CShadowInfo* info = CurrentShadowInfo();
    if (button == nullptr || info == nullptr)
    {
        return;
    }
    const CLocalTime sunrise = info->GetSunRise();
    const CLocalTime sunset = info->GetSunSet();
    // Minutes since midnight: with sunrise at 6:30 and sunset at 18:15 the range is 390 to 1095,
    // and a time of 20:00 (1200) is shown at 1095. Should sunset come out below sunrise, the
    // clamp's upper bound is raised to first, because std::clamp requires a lower bound that is
    // not above the upper.
    const int first = sunrise.GetMinuteOfDay();
    const int last = sunset.GetMinuteOfDay();
    button->SetRange(first, last);
    const orlend::utils::orlend_ustring pattern = orlend::utils::GetLocalizedString("%I:%M %p");
    button->SetLeftLabel(ToWxString(sunrise.FormatTime(pattern)));
    button->SetRightLabel(ToWxString(sunset.FormatTime(pattern)));
    // A time outside the day's light shows at the nearer end.
    const int position = std::clamp(m_time.GetMinuteOfDay(), first, std::max(first, last));
    // Set one below first, so that the slider redraws even when the position is unchanged.
    button->SetPos(position - 1);
    button->SetPos(position);
    button->InvalidateSlider(false);
}

void CShadowToolBar::SyncSliders(bool force)
{
    if (auto* date = GetDateButton())
    {
        UpdateDateSlider(date, force);
    }
    if (auto* time = GetTimeButton())
    {
        UpdateTimeSlider(time);
    }
}

void CShadowToolBar::ApplyTime()
{
    CShadowInfo* info = CurrentShadowInfo();
    if (info == nullptr)
    {
        return;
    }
    // Set before SetShadowTime, so that OnNotification ignores what the change posts during this
    // call.
    UpdatingScope updating(m_updating);
    if (!(m_time == info->GetShadowTime()))
    {
        info->SetShadowTime(m_time);
    }
    if (info->GetDisplayShadows() || info->GetUseSunForAllShading())
    {
        if (orlend::render::CMorrelView* view = ActiveView())
        {
            // Must precede the update, so that the frame is drawn at the requested detail;
            // OnHScroll resets it when the drag ends.
            view->SetRequestedDetail(kDraggingDetail);
        }
        orlend::render::UpdateActiveDocumentViews();
    }
}

void CShadowToolBar::OnHScroll(int code, int /*position*/, wxWindow* scrollBar)
{
    if (scrollBar == nullptr)
    {
        return;
    }
    const int id = scrollBar->GetId();
    if (id == kDateSliderId)
    {
        CToolBarDateSliderButton* date = GetDateButton();
        const int day = date != nullptr ? date->GetPos() : 0;
        int month = 0;
        int dayOfMonth = 0;
        m_time.DayOfYearToMonthDay(day, month, dayOfMonth);
        CLocalTime moved;
        moved.Set(m_time.GetYear(), month, dayOfMonth, m_time.GetHour(), m_time.GetMinute(),
                  m_time.GetSecond());
        m_time = moved;
        // The new date has to be in the settings before the time slider is updated, since sunrise
        // and sunset are read from there. That update is explicit because OnNotification returns
        // early while ApplyTime holds m_updating.
        ApplyTime();
        // Sunrise and sunset depend on the date.
        UpdateTimeSlider(GetTimeButton());
    }
    else if (id == kTimeSliderId)
    {
        CToolBarTimeSliderButton* time = GetTimeButton();
        const int minimum = time != nullptr ? time->GetRangeMin() : 0;
        const int position = time != nullptr ? time->GetPos() : 0;
        if (CShadowInfo* info = CurrentShadowInfo())
        {
            // Counts whole minutes from sunrise: with a range starting at 390 (6:30), position 420
            // adds 30 * 60 = 1800 seconds, giving 7:00. Without a button both numbers are 0 and
            // the time becomes sunrise itself.
            CLocalTime moved = info->GetSunRise();
            moved.AddSeconds(static_cast<int64_t>(position - minimum) * 60);
            m_time = moved;
            ApplyTime();
        }
    }
    else
    {
        return;
    }
    // Frames during the drag were requested at kDraggingDetail; the reset lets the view leave that
    // level once the slider is released.
    if (code == CSliderCtrl::kEndTrack)
    {
        if (orlend::render::CMorrelView* view = ActiveView())
        {
            if (orlend::render::LevelOfDetailHelper* detail = view->GetLevelOfDetailHelper())
            {
                detail->Reset();
            }
        }
    }
}

void CShadowToolBar::OnSliderScroll(CSliderScrollEvent& event)
{
    OnHScroll(event.GetScrollCode(), event.GetScrollPosition(),
              wxDynamicCast(event.GetEventObject(), wxWindow));
}

void CShadowToolBar::OnNotification(const char* name, void* data)
{
    if (m_updating || name == nullptr || data == nullptr)
    {
        return;
    }
    int32_t code = 0;
    // The data must point to at least four bytes starting with the code; memcpy reads them
    // whatever their alignment.
    std::memcpy(&code, data, sizeof(code));
    // A code counts only together with its name: 2 refreshes under the animation name but not
    // under the shadow name, whose codes are 0, 1, 3 and 6.
    const bool refresh = (std::strcmp(name, kRenderingOptionsChange) == 0 &&
                          (code == orlend::appearance::kModelTransparencyChanged ||
                           code == orlend::appearance::kMaterialTransparencyChanged)) ||
                         (std::strcmp(name, kAnimationNotification) == 0 &&
                          code == orlend::render::kAnimationStopped) ||
                         (std::strcmp(name, kShadowNotification) == 0 &&
                          (code == orlend::appearance::kShadowTimeChanged ||
                           code == orlend::appearance::kDisplayShadowsChanged ||
                           code == orlend::appearance::kShadowLocationChanged ||
                           code == orlend::appearance::kShadowSettingsReplaced));
    if (refresh)
    {
        SyncSliders(true);
    }
}

void CShadowToolBar::OnToggleShadows()
{
    CShadowInfo* info = CurrentShadowInfo();
    if (info == nullptr)
    {
        return;
    }
    UpdatingScope updating(m_updating);
    info->SetDisplayShadows(!info->GetDisplayShadows());
    orlend::render::UpdateActiveDocumentViews();
}

bool CShadowToolBar::IsToggleChecked() const
{
    CShadowInfo* info = CurrentShadowInfo();
    return info != nullptr && info->GetDisplayShadows();
}
