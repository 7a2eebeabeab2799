#pragma once

// The "Shadows" tray panel: sun shadows on or off, the date and time of the sun with a time
// zone, the light and dark levels of the shading, where shadows fall (on faces, on the
// ground, from edges) and whether the sun shades the faces. All values live in the current
// model's shadow settings, written through their setters; the panel reloads itself from
// their "ShadowNotification" unless the change is its own. While the user moves a value the
// active model view is asked for a reduced level of detail for its next frame, and the
// active document redraws.
//
// The date and time controls show the panel's working time, a local clock time; any year
// the clock time holds is applied. Shadows on faces need a view with an 8-bit stencil
// buffer and X-ray off; otherwise "On faces" shows off and disabled and "On ground" on and
// disabled, while the settings keep their values. Interface thread only.

#include "appearance/CLocalTime.h"
#include "foundation/IObserver.h"
#include "foundation/ObserverRegistration.h"
#include "viewer/CPanelContent.h"

#include <cstdint>
#include <wx/string.h>

class CDatePicker;
class CDateSliderCtrl;
class CDetailsButton;
class CGradientSliderCtrl;
class CSliderScrollEvent;
class CSVGFlatButton;
class CTimePicker;
class CTimeSliderCtrl;
class wxCheckBox;
class wxChoice;
class wxSpinButton;
class wxSpinEvent;
class wxStaticLine;
class wxTextCtrl;

namespace orlend::appearance
{
class CShadowInfo;
}
namespace orlend::render
{
class CMorrelView;
}

// The clock value (seconds from 1970 counted as universal time) of calendar fields, for any
// year; month, day and time fields outside their ranges carry over.
int64_t ClockValueOfFields(int year, int month, int day, int hour, int minute, int second);

class CShadowPS : public CPanelContent, public orlend::IObserver
{
public:
    static constexpr UINT kTemplateId = 361;
    // The level of detail asked of the view while a value is being moved.
    static constexpr int kReducedDetail = 97;

    enum : int
    {
        kIdDarkBox = 1012,
        kIdLightBox = 1019,
        kIdToggle = 1020,
        kIdTimePicker = 1021,
        kIdDatePicker = 1022,
        kIdOnFaces = 1084,
        kIdOnGround = 1085,
        kIdFromEdges = 1086,
        kIdUseSun = 1087,
        kIdLightSlider = 1095,
        kIdDarkSlider = 1096,
        kIdDateSlider = 1097,
        kIdTimeSlider = 1098,
        kIdLightSpin = 1099,
        kIdSeparatorLower = 1173,
        kIdDarkSpin = 1200,
        kIdSeparatorMiddle = 1270,
        kIdDetails = 1294,
        kIdCollapseMark = 1310,
        kIdTimeZone = 2687,
    };

    CShadowPS();
    ~CShadowPS() override;

    bool OnInitDialog() override;

    // CPanelContent.
    wxString GetTitle() const override;
    void AttachObservers() override;
    void DetachObservers() override;
    void RefreshContent() override;
    wxString GetToolTipText(UINT controlId) const override;
    int GetHeight(bool expanded) const override;
    bool WantsKey(int controlId, int virtualKey) const override;
    wxWindow* GetInputWindowAt(int x, int y, bool forward) override;

    // The own operations, in slot order.
    virtual void UpdateEnabling();
    // Null: the current model's settings (nothing without them).
    virtual void LoadFromShadowInfo(orlend::appearance::CShadowInfo* settings);
    virtual void UpdateControls(bool full);

    void InitLightDark();
    void UpdateChecks();
    void UpdateDateTimeControls();
    void UpdateTimeSlider();
    void ApplyShadowTime();

    // IObserver.
    void OnNotification(const char* name, void* data) override;

    const orlend::appearance::CLocalTime& GetWorkingTime() const { return m_time; }
    int GetLight() const { return m_light; }
    int GetDark() const { return m_dark; }
    bool AreShadowsOn() const { return m_shadowsOn; }
    bool IsUpdatingControls() const { return m_updatingControls != 0; }
    bool IsOwnChange() const { return m_ownChange != 0; }
    bool AreObserversAttached() const { return m_observers.IsObserving(); }
    int GetCollapsedHeight() const { return m_collapsedHeight; }
    int GetExpandedHeight() const { return m_expandedHeight; }

private:
    static orlend::appearance::CShadowInfo* CurrentShadows();
    // The main frame's active view when it is a model view.
    static orlend::render::CMorrelView* ActiveModelView();
    static void RequestReducedDetail();

    void CreateControls();
    // Reads the controls into the values: the light and dark boxes checked to 0 to 100 (a
    // failure shows the message and fails), the sliders, the check boxes, the toggle, and
    // the working time from the pickers.
    bool ExchangeOut();
    // Reads one level box (0 to 100); a failure shows the message.
    bool ReadLevelBox(wxTextCtrl* box, int& value);
    void ShowLevel(bool light, int value, bool inBox, bool inSlider, bool inSpin);
    void SetLevel(bool light, int value);

    void OnButton(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnTimeZone(wxCommandEvent& event);
    void OnLevelText(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnPicker(wxCommandEvent& event);
    void OnSliderScroll(CSliderScrollEvent& event);
    void OnSizeEvent(wxSizeEvent& event);

    wxCheckBox* m_onGroundBox = nullptr;
    wxCheckBox* m_useSunBox = nullptr;
    wxCheckBox* m_onFacesBox = nullptr;
    wxCheckBox* m_fromEdgesBox = nullptr;
    wxSpinButton* m_lightSpin = nullptr;
    wxSpinButton* m_darkSpin = nullptr;
    CGradientSliderCtrl* m_darkSlider = nullptr;
    CGradientSliderCtrl* m_lightSlider = nullptr;
    wxTextCtrl* m_lightBox = nullptr;
    wxTextCtrl* m_darkBox = nullptr;
    int m_dark = 0;
    int m_light = 0;
    int m_lightPosition = 0;
    int m_darkPosition = 0;
    bool m_fromEdges = false;
    bool m_onFaces = false;
    bool m_onGround = false;
    bool m_useSun = false;
    CDetailsButton* m_detailsButton = nullptr;
    CSVGFlatButton* m_toggle = nullptr;
    CTimeSliderCtrl* m_timeSlider = nullptr;
    CDateSliderCtrl* m_dateSlider = nullptr;
    CDatePicker* m_datePicker = nullptr;
    CTimePicker* m_timePicker = nullptr;
    bool m_shadowsOn = false;
    wxChoice* m_timeZoneList = nullptr;
    orlend::appearance::CLocalTime m_time;
    uint8_t m_updatingControls = 1;
    uint8_t m_ownChange = 0;
    int m_expandedHeight = 0;
    int m_collapsedHeight = 0;
    wxStaticLine* m_collapseMark = nullptr;
    wxStaticLine* m_separatorMiddle = nullptr;
    wxStaticLine* m_separatorLower = nullptr;

    // The notification centre's registration while the panel is attached.
    orlend::ObserverRegistration m_observers{this};
};
