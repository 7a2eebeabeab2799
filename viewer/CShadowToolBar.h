#pragma once

// The Shadows toolbar: the shadow toggle (command 1213) and two place holders (10632 and
// 10633) that it replaces by a date and a time slider button each time its buttons are set
// (ReplaceSliderButtons, which the frame calls on wxEVT_TOOLBAR_RESET for id 103). The
// sliders write the shadow time of the current model's shadow settings; changes made
// elsewhere to the shadow settings ("ShadowNotification" codes 0, 1, 3, 6), the rendering
// options ("Rendering Options Change" codes 39, 40) or the running animation ("Animation
// Notification" code 2) bring the sliders back into step. Notifications that the toolbar's
// own changes post are ignored (m_updating).
//
// The date slider's position is the day of the year; the time slider's range is the minutes
// of the day from sunrise to sunset of the shown date. Without a current model nothing reads
// or writes the settings; a missing slider button reads as position 0. Interface thread only.

#include "appearance/CLocalTime.h"
#include "foundation/IObserver.h"
#include "foundation/ObserverRegistration.h"
#include "viewer/CToolBarWrapper.h"

class CSliderScrollEvent;
class CToolBarDateSliderButton;
class CToolBarTimeSliderButton;

namespace orlend::appearance
{
class CShadowInfo;
}

class CShadowToolBar : public CToolBarWrapper, public orlend::IObserver
{
public:
    static constexpr int kDateSliderId = 1097;
    static constexpr int kTimeSliderId = 1098;
    // The detail word of frames drawn while a slider moves.
    static constexpr int kDraggingDetail = 97;

    // The slider rectangles come from the toolbar sizes of this moment.
    CShadowToolBar();
    ~CShadowToolBar() override;

    // Notes the commands of entries 2 and 3 as the slider commands, then creates the bar;
    // the window observes the three notifications from then on.
    bool CreateToolBar(wxWindow* parent, UINT id, const wxString& name, int count,
                       const ToolbarButtonEntry* entries) override;
    void ReplaceSliderButtons();

    void OnNotification(const char* name, void* data) override;
    // A slider's move: the scroll code, its position and the slider window (null: ignored).
    void OnHScroll(int code, int position, wxWindow* scrollBar);
    // Command 1213 and its check mark.
    void OnToggleShadows();
    bool IsToggleChecked() const;

    // The slider buttons on the bar, or null.
    CToolBarDateSliderButton* GetDateButton() const;
    CToolBarTimeSliderButton* GetTimeButton() const;

    const orlend::appearance::CLocalTime& GetShownTime() const { return m_time; }
    const gdi::RECT& GetDateSliderRect() const { return m_dateSliderRect; }
    const gdi::RECT& GetTimeSliderRect() const { return m_timeSliderRect; }
    UINT GetDateCommand() const { return m_dateCommand; }
    UINT GetTimeCommand() const { return m_timeCommand; }

private:
    static orlend::appearance::CShadowInfo* CurrentShadowInfo();
    void UpdateDateSlider(CToolBarDateSliderButton* button, bool force);
    void UpdateTimeSlider(CToolBarTimeSliderButton* button);
    void ApplyTime();
    void SyncSliders(bool force);
    void OnSliderScroll(CSliderScrollEvent& event);

    orlend::appearance::CLocalTime m_time;
    gdi::RECT m_dateSliderRect{};
    gdi::RECT m_timeSliderRect{};
    UINT m_dateCommand = 0;
    UINT m_timeCommand = 0;
    bool m_updating = false;
    orlend::ObserverRegistration m_observers{this};
};
