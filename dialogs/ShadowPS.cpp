/*
 * Runs the panel that edits the current model's shadow settings: time, date, time zone, light and
 * dark levels, and where shadows fall. The panel keeps its own copy of the CShadowInfo:
 * LoadFromShadowInfo fills it and UpdateControls shows it, in that order. In the other direction,
 * event handlers take a control's new value into the copy, write it to the CShadowInfo and ask the
 * views to redraw. Two guard bytes keep this from looping: m_updatingControls marks control
 * changes made by the panel itself, and m_ownChange stops notifications raised by the panel's own
 * writes from reloading it. CreateControls has to run before the controls are used.
 */
#include "dialogs/ShadowPS.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "dialogs/CDateSliderCtrl.h"
#include "dialogs/CGradientSliderCtrl.h"
#include "dialogs/CTimeSliderCtrl.h"
#include "dialogs/ComboBoxFill.h"
#include "dialogs/DateTimePickers.h"
#include "dialogs/DetailsButton.h"
#include "dialogs/DisplaySettingsDlg.h"
#include "dialogs/MessageBox.h"
#include "dialogs/TimeZoneList.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/LocalizedString.h"
#include "foundation/NotificationNames.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/LevelOfDetail.h"
#include "render/ShellServices.h"
#include "render/ViewAnimations.h"
#include "viewer/SVGButton.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using orlend::appearance::CLocalTime;
using orlend::appearance::CRenderingOptions;
using orlend::appearance::CShadowInfo;
using orlend::appearance::RenderingOptionsChange;
using orlend::utils::GetLocalizedString;

namespace
{

// The English text is itself the key of the lookup, so rewording a literal passed here parts it
// from its translations.
wxString Translated(const char* text)
{
    return ToWxString(GetLocalizedString(text));
}

// Sets a guard byte for a scope and gives it its former value back on every way out.
class GuardScope
{
public:
    // Saving the former value is what lets scopes nest: UpdateControls holds the guard while
    // InitLightDark takes it again, and the inner scope then puts back 1, not 0, so the outer one
    // stays guarded.
    explicit GuardScope(uint8_t& guard) : m_guard(guard), m_saved(guard) { m_guard = 1; }
    ~GuardScope() { m_guard = m_saved; }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    // Held by reference, so the guard byte has to outlive the scope.
    uint8_t& m_guard;
    uint8_t m_saved;
};

// Days from 1970-01-01 of a Gregorian date (any year).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // Years are counted from March, so a leap day is the last day of its year; January and
    // February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // An era is 400 years, after which the calendar repeats. Taking 399 off a negative year makes
    // the division round down: year -1 gives -400 / 400 = -1, not 0.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // (153 * m + 2) / 5 gives the days before month m counted from March: 0 for March, 155 / 5 =
    // 31 for April, 308 / 5 = 61 for May.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 146097 is the number of days in an era and 719468 moves the origin from 0000-03-01 to
    // 1970-01-01. For 1970-01-01 the era is 4, the year of the era 369 and the day of the era
    // 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

constexpr gdi::COLORREF kBlack = 0x000000;
constexpr gdi::COLORREF kWhite = 0xFFFFFF;

} // namespace

// Seconds from 1970-01-01 00:00:00 to the given clock fields, with no time zone or daylight saving
// applied: 1970-01-02 01:00:00 gives 86400 + 3600 = 90000. Earlier dates give negative values.
int64_t ClockValueOfFields(int year, int month, int day, int hour, int minute, int second)
{
    // Months outside 1 to 12 carry into the year; the rest carries through the seconds.
    int64_t wholeYear = year;
    // Counted from 0 so that division finds the years to carry, rounding down below zero. Month 13
    // has index 12 and becomes January of the next year; month 0 has index -1 and becomes index
    // 11, December of the year before.
    int64_t monthIndex = static_cast<int64_t>(month) - 1;
    wholeYear += monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    monthIndex -= (monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12) * 12;
    // The day is added to the first of the month instead of being passed on, so day 32 of January
    // comes out as 1 February.
    const int64_t days = DaysFromCivil(wholeYear, monthIndex + 1, 1) + (day - 1);
    return days * 86400 + static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 +
           second;
}

CShadowPS::CShadowPS() : CPanelContent(kTemplateId)
{
    // Gives the pickers a usable time when there is no model, as LoadFromShadowInfo then leaves
    // m_time untouched.
    m_time.SetToNow();
}

CShadowPS::~CShadowPS()
{
    // A panel deleted while still attached must not stay in the notification centre.
    m_observers.Stop();
}

// Looked up anew on each use instead of being stored, because the current model can change while
// the panel is open. Null without a model, which callers have to check.
CShadowInfo* CShadowPS::CurrentShadows()
{
    orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel();
    return model != nullptr ? model->GetShadowInfo() : nullptr;
}

// Null both when there is no current view and when the current view is not a CMorrelView.
orlend::render::CMorrelView* CShadowPS::ActiveModelView()
{
    return dynamic_cast<orlend::render::CMorrelView*>(orlend::render::GetCurrentMorrelView());
}

// Callers do this before UpdateActiveDocumentViews, so that the request is in place when the
// redraw is asked for. Without a model view it does nothing.
void CShadowPS::RequestReducedDetail()
{
    if (orlend::render::CMorrelView* view = ActiveModelView())
    {
        view->SetRequestedDetail(kReducedDetail);
    }
}

void CShadowPS::CreateControls()
{
    // The template: 156 x 166 dialog units; the part above separator 1310 is what the
    // collapsed panel shows.
    SetClientSize(ConvertDialogToPixels(wxSize(156, 166)));
    // Positions and sizes are written in dialog units and converted to pixels, so the layout
    // follows the dialog's font.
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int width, int height)
    { return ConvertDialogToPixels(wxSize(width, height)); };
    auto rect = [&](int x, int y, int width, int height)
    {
        const wxPoint corner = at(x, y);
        const wxSize extent = size(width, height);
        // The RECT holds edges, not a size, so the extent is added to the corner.
        return gdi::RECT{corner.x, corner.y, corner.x + extent.x, corner.y + extent.y};
    };
    auto label = [&](const char* text, int x, int y, int width)
    { return new wxStaticText(this, wxID_ANY, Translated(text), at(x, y), size(width, 8)); };
    // A check box never gets less than the toolkit needs for its box and text (GTK warns of
    // a check button smaller than that): the template's size where it is enough.
    auto check = [&](int id, const char* text, int x, int y, int width)
    {
        auto* made = new wxCheckBox(this, id, Translated(text), at(x, y), size(width, 10));
        wxSize extent = made->GetSize();
        extent.IncTo(made->GetBestSize());
        made->SetSize(extent);
        return made;
    };
    const DWORD sliderStyle = CSliderCtrl::kWsChild | CSliderCtrl::kWsVisible |
                              CSliderCtrl::kWsTabStop | CSliderCtrl::kNoTicks;

    m_toggle = new CSVGFlatButton(this, kIdToggle, at(4, 4), size(18, 18));
    m_toggle->SetSquare(true);
    m_timeZoneList = new wxChoice(this, kIdTimeZone, at(26, 6), size(72, 12));
    m_detailsButton = new CDetailsButton(this, kIdDetails, at(138, 4), size(14, 14));
    m_detailsButton->SetSquare(true);

    label("Time", 4, 25, 40);
    m_timeSlider = new CTimeSliderCtrl();
    m_timeSlider->Create(sliderStyle, rect(4, 33, 102, 22), this, kIdTimeSlider);
    m_timePicker = new CTimePicker(this, kIdTimePicker, at(108, 35), size(44, 13));
    label("Date", 4, 57, 40);
    m_dateSlider = new CDateSliderCtrl();
    m_dateSlider->Create(sliderStyle, rect(4, 65, 102, 22), this, kIdDateSlider);
    m_datePicker = new CDatePicker(this, kIdDatePicker, at(108, 67), size(44, 13));
    m_collapseMark = new wxStaticLine(this, kIdCollapseMark, at(4, 90), size(148, 1));

    // Light and dark rows: label, slider, box and up-down. The up-down keeps the width the
    // toolkit needs for it at the right edge; the slider takes what is left.
    m_lightSpin =
        new wxSpinButton(this, kIdLightSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    m_darkSpin =
        new wxSpinButton(this, kIdDarkSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // The up-downs already exist at this point, at a default place, because their best width
    // decides how much is left for the sliders; levelRow puts them in position.
    const int right = at(152, 0).x;
    const int spinWidth = std::max(m_lightSpin->GetBestSize().GetWidth(), size(10, 0).x);
    const int boxWidth = size(24, 0).x;
    const int gap = size(2, 0).x;
    const int sliderLeft = at(28, 0).x;
    // In template units with a 10-unit up-down, 152 - 10 - 24 - 2 * 2 - 28 leaves 86 for the
    // slider. A wider up-down takes from the slider down to 30 units; beyond that the row runs
    // past the right edge.
    const int sliderWidth =
        std::max(right - spinWidth - boxWidth - 2 * gap - sliderLeft, size(30, 0).x);
    // Slider and box come in as references to the member pointers because they are created here;
    // the up-down is passed ready-made and is just placed.
    auto levelRow = [&](int id, const char* text, int y, wxSpinButton* spin,
                        CGradientSliderCtrl*& slider, wxTextCtrl*& box, int sliderId)
    {
        label(text, 4, y + 2, 24);
        const int top = at(0, y).y;
        const int height = size(0, 13).y;
        slider = new CGradientSliderCtrl();
        slider->Create(sliderStyle,
                       gdi::RECT{sliderLeft, top, sliderLeft + sliderWidth, top + size(0, 14).y},
                       this, sliderId);
        const int boxLeft = sliderLeft + sliderWidth + gap;
        box = new wxTextCtrl(this, id, wxString(), wxPoint(boxLeft, top), wxSize(boxWidth, height),
                             wxTE_RIGHT);
        // The up-down is at least as tall as GTK needs for it (its buttons are taller than
        // the template's row), centred on the box.
        const int spinHeight = std::max(height, spin->GetBestSize().GetHeight());
        // Half the extra height goes above the box: an up-down of 34 pixels beside a box of 24
        // starts 5 pixels higher.
        spin->SetSize(boxLeft + boxWidth + gap, top - (spinHeight - height) / 2, spinWidth,
                      spinHeight);
    };
    levelRow(kIdLightBox, "Light", 94, m_lightSpin, m_lightSlider, m_lightBox, kIdLightSlider);
    levelRow(kIdDarkBox, "Dark", 110, m_darkSpin, m_darkSlider, m_darkBox, kIdDarkSlider);
    m_separatorMiddle = new wxStaticLine(this, kIdSeparatorMiddle, at(4, 127), size(148, 1));
    m_useSunBox = check(kIdUseSun, "Use sun for shading", 4, 131, 120);
    m_separatorLower = new wxStaticLine(this, kIdSeparatorLower, at(4, 143), size(148, 1));
    wxStaticText* displayLabel = label("Display:", 4, 147, 34);
    m_onFacesBox = check(kIdOnFaces, "On faces", 40, 146, 52);
    m_onGroundBox = check(kIdOnGround, "On ground", 96, 146, 56);
    m_fromEdgesBox = check(kIdFromEdges, "From edges", 40, 155, 60);
    // GTK's check boxes are taller than the template's rows: the last one goes below the one
    // above it. What then passes the panel's foot moves the display rows up, as far as the
    // separator above them allows, and only what is still left over makes the panel taller.
    const wxRect above = m_onFacesBox->GetRect();
    // GetBottom is the last pixel row inside the rectangle, so a box starting at that row still
    // overlaps and the next free row is one further.
    if (m_fromEdgesBox->GetPosition().y <= above.GetBottom())
    {
        m_fromEdgesBox->Move(m_fromEdgesBox->GetPosition().x, above.GetBottom() + 1);
    }
    const int foot = GetClientSize().GetHeight() - size(0, 1).y;
    const int excess = m_fromEdgesBox->GetRect().GetBottom() + 1 - foot;
    // The free rows between the lower separator and the "On faces" row, which is how far the
    // display rows can rise without touching the line.
    const int room = above.GetTop() - (m_separatorLower->GetRect().GetBottom() + 1);
    // With an excess of 12 pixels and room for 8, the rows rise by 8 and the panel grows by 4. A
    // negative excess, when everything fits, gives 0, and so does negative room.
    const int lift = std::clamp(excess, 0, std::max(room, 0));
    for (wxWindow* row : std::initializer_list<wxWindow*>{displayLabel, m_onFacesBox, m_onGroundBox,
                                                          m_fromEdgesBox})
    {
        row->Move(row->GetPosition().x, row->GetPosition().y - lift);
    }
    if (excess > lift)
    {
        SetClientSize(GetClientSize().GetWidth(), GetClientSize().GetHeight() + excess - lift);
    }

    Bind(wxEVT_BUTTON, &CShadowPS::OnButton, this);
    Bind(wxEVT_CHECKBOX, &CShadowPS::OnCheckBox, this);
    Bind(wxEVT_CHOICE, &CShadowPS::OnTimeZone, this);
    // Bound at the two boxes and not at the panel: OnLevelText takes any sender other than the
    // light box for the dark one, so text events of other controls must not reach it.
    m_lightBox->Bind(wxEVT_TEXT, &CShadowPS::OnLevelText, this);
    m_darkBox->Bind(wxEVT_TEXT, &CShadowPS::OnLevelText, this);
    // The two directions are separate events because OnSpin reads the direction from the event
    // type.
    for (wxSpinButton* spin : {m_lightSpin, m_darkSpin})
    {
        spin->Bind(wxEVT_SPIN_UP, &CShadowPS::OnSpin, this);
        spin->Bind(wxEVT_SPIN_DOWN, &CShadowPS::OnSpin, this);
    }
    Bind(EVT_PICKER_CHANGED, &CShadowPS::OnPicker, this);
    Bind(wxEVT_TRACKBAR_HSCROLL, &CShadowPS::OnSliderScroll, this);
    Bind(wxEVT_SIZE, &CShadowPS::OnSizeEvent, this);
}

bool CShadowPS::OnInitDialog()
{
    CreateControls();
    if (!CPanelContent::OnInitDialog())
    {
        return false;
    }
    // UpdateControls and OnTimeZone use an entry's position as the time zone index, so the order
    // of this list has to match the indices of CShadowInfo.
    FillComboBoxFromList(m_timeZoneList, GetLocalizedString(TimeZoneListText()), 0);

    // Measured after CreateControls, which can make the panel taller than the template when the
    // check boxes need more room.
    m_expandedHeight = GetSize().GetHeight();
    m_collapsedHeight = m_collapseMark->GetRect().GetBottom() + 1;
    m_detailsButton->Init(IsExpanded());
    m_detailsButton->SetToolTipText(ToolTipFor(kIdDetails));

    m_timeSlider->SetCompact(true);
    m_dateSlider->SetCompact(true);

    bool readable = false;
    const bool hours24 = LocaleTimeFormatIs24Hour(readable);
    // When the locale's time format can't be read, the picker keeps the format it has.
    if (readable)
    {
        m_timePicker->SetFormat(hours24 ? "HH:mm" : "hh:mm tt");
    }
    // The year is not displayed, but the picker still holds it, and ExchangeOut reads it back with
    // GetYear.
    m_datePicker->SetFormat("MM/dd");

    m_toggle->SetSVGImageDefaultColour(u"dlg_shadow_toggle.svg");

    // Held over the first fill and the resize. The scopes inside UpdateControls put back the 1
    // they found, so the guard ends where it is cleared below.
    m_updatingControls = 1;
    LoadFromShadowInfo(nullptr);
    UpdateControls(true);
    const int wanted = GetHeight(IsExpanded());
    if (wanted != GetSize().GetHeight())
    {
        SetSize(GetSize().GetWidth(), wanted);
    }
    m_updatingControls = 0;
    return true;
}

wxString CShadowPS::GetTitle() const
{
    return Translated("Shadows");
}

void CShadowPS::AttachObservers()
{
    m_observers.Start({orlend::notifications::kRenderingOptionsChange,
                       orlend::notifications::kAnimationNotification,
                       orlend::notifications::kShadowNotification,
                       orlend::notifications::kResynchUINotification,
                       orlend::notifications::kTerminateUINotification});
}

void CShadowPS::DetachObservers()
{
    m_observers.Stop();
}

void CShadowPS::RefreshContent()
{
    // The load comes first because UpdateControls shows the members, not the CShadowInfo's own
    // values.
    LoadFromShadowInfo(nullptr);
    UpdateControls(true);
}

wxString CShadowPS::GetToolTipText(UINT controlId) const
{
    if (controlId == kIdToggle)
    {
        return Translated("Show/Hide Shadows");
    }
    if (controlId == kIdDetails && m_detailsButton != nullptr)
    {
        return m_detailsButton->GetToolTipText();
    }
    return wxString();
}

// Both heights are measured in OnInitDialog, so the answer means nothing before that has run.
int CShadowPS::GetHeight(bool expanded) const
{
    return expanded ? m_expandedHeight : m_collapsedHeight;
}

bool CShadowPS::WantsKey(int controlId, int virtualKey) const
{
    // These controls get every key, whatever it is; the base class decides for the rest.
    if (controlId == kIdTimePicker || controlId == kIdDatePicker || controlId == kIdTimeZone)
    {
        return true;
    }
    // The pickers' text boxes are editable boxes of their own; the base keeps their keys.
    return CPanelContent::WantsKey(controlId, virtualKey);
}

// The position is ignored: the answer is the focused window if it is one of the listed inputs.
// Check boxes, up-downs, buttons and pickers are not listed and give null.
wxWindow* CShadowPS::GetInputWindowAt(int /*x*/, int /*y*/, bool /*forward*/)
{
    wxWindow* focus = wxWindow::FindFocus();
    if (focus == nullptr)
    {
        return nullptr;
    }
    const wxWindow* inputs[] = {m_lightBox,    m_darkBox,    m_timeZoneList, m_darkSlider,
                                m_lightSlider, m_dateSlider, m_timeSlider};
    for (const wxWindow* input : inputs)
    {
        if (focus == input)
        {
            return focus;
        }
    }
    return nullptr;
}

void CShadowPS::LoadFromShadowInfo(CShadowInfo* settings)
{
    // Null stands for the current model's settings. Without a model the members keep their values.
    CShadowInfo* shadows = settings != nullptr ? settings : CurrentShadows();
    if (shadows == nullptr)
    {
        return;
    }
    m_time = shadows->GetShadowTime();
    m_light = m_lightPosition = shadows->GetLight();
    m_dark = m_darkPosition = shadows->GetDark();
    m_shadowsOn = shadows->GetDisplayShadows();
    m_fromEdges = shadows->GetEdgesCastShadows();
    m_onGround = shadows->GetDisplayOnGroundPlane();
    m_useSun = shadows->GetUseSunForAllShading();
    m_onFaces = shadows->GetDisplayOnAllFaces();
}

void CShadowPS::UpdateControls(bool full)
{
    // The time zone list stands for all the controls here: while it is null, there is nothing to
    // update.
    if (m_timeZoneList == nullptr)
    {
        return;
    }
    GuardScope guard(m_updatingControls);
    // A full update sets the levels, pickers and both sliders anew; otherwise just the date slider
    // is moved. The time zone, the checks and the time slider are brought up to date in both
    // cases.
    if (full)
    {
        InitLightDark();
        UpdateDateTimeControls();
        Refresh(false);
    }
    else
    {
        m_dateSlider->SetPos(m_time.GetDayOfYear());
    }
    if (CShadowInfo* shadows = CurrentShadows())
    {
        m_timeZoneList->SetSelection(shadows->GetTimeZoneIndex());
    }
    UpdateChecks();
    UpdateTimeSlider();
    UpdateEnabling();
}

void CShadowPS::InitLightDark()
{
    GuardScope guard(m_updatingControls);
    struct Level
    {
        CGradientSliderCtrl* slider;
        wxSpinButton* spin;
        wxTextCtrl* box;
        int value;
    };
    for (const Level& level : {Level{m_lightSlider, m_lightSpin, m_lightBox, m_light},
                               Level{m_darkSlider, m_darkSpin, m_darkBox, m_dark}})
    {
        level.slider->SetRange(0, 100, false);
        level.slider->SetStartColor(kBlack);
        level.slider->SetEndColor(kWhite);
        level.slider->SetThumbWidth(5);
        level.slider->SetCompact(true);
        level.slider->SetPos(level.value, true);
        level.slider->SetLineSize(1);
        level.slider->SetPageSize(10);
        level.spin->SetRange(0, 100);
        level.spin->SetValue(level.value);
        // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so OnLevelText does not run and write
        // the level back.
        level.box->ChangeValue(wxString::Format("%d", level.value));
    }
}

void CShadowPS::UpdateChecks()
{
    GuardScope guard(m_updatingControls);
    m_onGroundBox->SetValue(m_onGround);
    m_useSunBox->SetValue(m_useSun);
    m_onFacesBox->SetValue(m_onFaces);
    m_fromEdgesBox->SetValue(m_fromEdges);
    m_toggle->SetChecked(m_shadowsOn ? 1 : 0, false);
    // Has to follow the SetValue calls above, because without stencil shadows it replaces the
    // ticks of "On faces" and "On ground".
    UpdateEnabling();
}

// Enables the display boxes by the toggle and by what the active view can draw. "Use sun for
// shading" is left alone, since it works without shadows as well.
void CShadowPS::UpdateEnabling()
{
    if (m_onGroundBox == nullptr)
    {
        return;
    }
    m_onGroundBox->Enable(m_shadowsOn);
    m_fromEdgesBox->Enable(m_shadowsOn);

    bool facesPossible = false;
    if (orlend::render::CMorrelView* view = ActiveModelView())
    {
        orlend::model::CTarvioModel* model = view->GetModel();
        const CRenderingOptions* options =
            model != nullptr ? model->GetRenderingOptions() : nullptr;
        // Shadows on faces need at least 8 stencil bits and a model that is not shown transparent.
        // Without a model view or rendering options the answer stays false.
        facesPossible =
            view->GetStencilBits() >= 8 && options != nullptr && !options->GetModelTransparency();
    }
    if (facesPossible)
    {
        // Here the ticks stay as UpdateChecks set them; only the enabling follows the toggle.
        m_onFacesBox->Enable(m_shadowsOn);
        return;
    }
    // Without stencil shadows the ground is the only place shadows can fall; the settings
    // keep what they hold.
    m_onFacesBox->SetValue(false);
    m_onFacesBox->Enable(false);
    // A check box sends no event on SetValue, so OnCheckBox does not run and this forced pair of
    // ticks is not written to the CShadowInfo.
    m_onGroundBox->SetValue(true);
    m_onGroundBox->Enable(false);
}

void CShadowPS::UpdateDateTimeControls()
{
    GuardScope guard(m_updatingControls);
    // The pickers take the clock fields themselves, so no zone conversion is involved.
    m_timePicker->SetTime(m_time.GetHour(), m_time.GetMinute(), m_time.GetSecond());
    m_datePicker->SetDate(m_time.GetYear(), m_time.GetMonth(), m_time.GetDay());
    if (orlend::model::GetCurrentModel() != nullptr)
    {
        m_dateSlider->SetDateRange(m_time.GetDaysInYear(), m_time.GetDayOfYear());
    }
    m_dateSlider->m_fontFace = Translated("Arial");
    // The month initials are translated as one text because single letters would be ambiguous: "J"
    // stands for January, June and July.
    m_dateSlider->m_labels = Translated("J,F,M,A,M,J,J,A,S,O,N,D");
    m_timeSlider->InitTimeSlider(Translated("Noon"));
}

// Fits the slider to the span from sunrise to sunset, in minutes of the day, so a new date needs
// this call after the date has reached the CShadowInfo.
void CShadowPS::UpdateTimeSlider()
{
    GuardScope own(m_ownChange);
    CShadowInfo* shadows = CurrentShadows();
    if (shadows == nullptr || m_timeSlider == nullptr)
    {
        return;
    }
    const CLocalTime rise = shadows->GetSunRise();
    const CLocalTime set = shadows->GetSunSet();
    const int first = rise.GetMinuteOfDay();
    // Keeps the range from turning round when sunset has the smaller minute of the day: a rise at
    // 300 and a set at 20 give 300 to 300. std::clamp below also needs its bounds in order.
    const int last = std::max(set.GetMinuteOfDay(), first);
    m_timeSlider->SetRange(first, last, false);
    const orlend::utils::orlend_ustring format = GetLocalizedString("%I:%M %p");
    m_timeSlider->SetLeftLabel(ToWxString(rise.FormatTime(format)));
    m_timeSlider->SetRightLabel(ToWxString(set.FormatTime(format)));
    // A time outside daylight is shown at the nearer end while m_time keeps its value: in a range
    // of 360 to 1080, minute 1200 is shown at 1080.
    const int position = std::clamp(m_time.GetMinuteOfDay(), first, last);
    m_timeSlider->SetPos(position - 1, false);
    m_timeSlider->SetPos(position, false);
    m_timeSlider->Refresh(false);
}

void CShadowPS::ApplyShadowTime()
{
    // Without this, a shadow notification raised by SetShadowTime would reload the panel while the
    // user is still dragging or typing.
    GuardScope own(m_ownChange);
    CShadowInfo* shadows = CurrentShadows();
    // An unchanged time ends here, so repeated events for the same position cost no redraw.
    if (shadows == nullptr || shadows->GetShadowTime() == m_time)
    {
        return;
    }
    shadows->SetShadowTime(m_time);
    // The time changes the picture only through shadows or sun shading.
    if (shadows->GetDisplayShadows() || shadows->GetUseSunForAllShading())
    {
        RequestReducedDetail();
        orlend::render::UpdateActiveDocumentViews();
    }
}

// Shows the reason itself when the text is no whole number from 0 to 100, so callers just stop on
// false and leave the value unused.
bool CShadowPS::ReadLevelBox(wxTextCtrl* box, int& value)
{
    wxString message;
    if (!ReadIntegerInRange(box->GetValue(), 0, 100, value, message))
    {
        ShowMessage(message, this);
        return false;
    }
    return true;
}

// Takes all the controls into the members, or none of them: both boxes are read into locals first,
// so a bad entry leaves the members as they were. The dark box is read first, and if it fails the
// light box is not read, so there is one message at most.
bool CShadowPS::ExchangeOut()
{
    int dark = 0;
    int light = 0;
    if (!ReadLevelBox(m_darkBox, dark) || !ReadLevelBox(m_lightBox, light))
    {
        return false;
    }
    m_dark = dark;
    m_light = light;
    m_lightPosition = m_lightSlider->GetPos();
    m_darkPosition = m_darkSlider->GetPos();
    m_onGround = m_onGroundBox->GetValue();
    m_useSun = m_useSunBox->GetValue();
    m_onFaces = m_onFacesBox->GetValue();
    m_fromEdges = m_fromEdgesBox->GetValue();
    m_shadowsOn = m_toggle->IsChecked();
    // Any year the clock time holds is taken, before 1970 and after 2037 alike.
    m_time.SetTime(ClockValueOfFields(m_datePicker->GetYear(), m_datePicker->GetMonth(),
                                      m_datePicker->GetDay(), m_timePicker->GetHour(),
                                      m_timePicker->GetMinute(), m_timePicker->GetSecond()));
    return true;
}

// The flags let a caller leave out the control the user is working in: OnLevelText skips the box,
// so the caret and half-typed text are not disturbed, OnSliderScroll skips the slider and OnSpin
// the up-down.
void CShadowPS::ShowLevel(bool light, int value, bool inBox, bool inSlider, bool inSpin)
{
    GuardScope guard(m_updatingControls);
    if (inBox)
    {
        (light ? m_lightBox : m_darkBox)->ChangeValue(wxString::Format("%d", value));
    }
    if (inSlider)
    {
        (light ? m_lightSlider : m_darkSlider)->SetPos(value, true);
    }
    if (inSpin)
    {
        (light ? m_lightSpin : m_darkSpin)->SetValue(value);
    }
}

// Changes the copy and the CShadowInfo but asks for no redraw; callers do that once the other
// controls show the value too. Callers also keep the value within 0 to 100.
void CShadowPS::SetLevel(bool light, int value)
{
    (light ? m_light : m_dark) = value;
    (light ? m_lightPosition : m_darkPosition) = value;
    if (CShadowInfo* shadows = CurrentShadows())
    {
        GuardScope own(m_ownChange);
        if (light)
        {
            shadows->SetLight(value);
        }
        else
        {
            shadows->SetDark(value);
        }
    }
}

void CShadowPS::OnButton(wxCommandEvent& event)
{
    if (event.GetId() == kIdDetails)
    {
        // The panel changes first, and the button is then set from IsExpanded, so it shows the
        // state actually reached.
        SetExpanded(!IsExpanded());
        if (IsExpanded())
        {
            m_detailsButton->SetShown();
        }
        else
        {
            m_detailsButton->SetHidden();
        }
        m_detailsButton->SetToolTipText(ToolTipFor(kIdDetails));
        return;
    }
    if (event.GetId() != kIdToggle)
    {
        event.Skip();
        return;
    }
    // The wanted state is the opposite of what the button shows when the event arrives. Unlike
    // SetLevel, this handler does not take m_ownChange, so a shadow notification sent during the
    // write reloads the panel.
    m_shadowsOn = !m_toggle->IsChecked();
    CShadowInfo* shadows = CurrentShadows();
    if (shadows != nullptr && shadows->GetDisplayShadows() != m_shadowsOn)
    {
        shadows->SetDisplayShadows(m_shadowsOn);
        orlend::render::UpdateActiveDocumentViews();
    }
    UpdateEnabling();
}

void CShadowPS::OnCheckBox(wxCommandEvent& event)
{
    const int id = event.GetId();
    CShadowInfo* shadows = CurrentShadows();
    switch (id)
    {
    case kIdOnFaces:
    case kIdOnGround:
    {
        // wxWidgets has already flipped the box when the event arrives, so these are the new
        // states. Clearing "On faces" while "On ground" is off gives two false values, and "On
        // ground" is then ticked.
        bool faces = m_onFacesBox->GetValue();
        bool ground = m_onGroundBox->GetValue();
        // Shadows always fall somewhere: the other box comes back on.
        if (!faces && !ground)
        {
            if (id == kIdOnFaces)
            {
                m_onGroundBox->SetValue(true);
                ground = true;
            }
            else
            {
                m_onFacesBox->SetValue(true);
                faces = true;
            }
        }
        m_onFaces = faces;
        m_onGround = ground;
        if (shadows != nullptr)
        {
            // The box the user clicked is written first. Both calls use the locals, not the
            // members: m_ownChange is not set here, so a notification from the first call can
            // reload m_onFaces and m_onGround before the second.
            if (id == kIdOnFaces)
            {
                shadows->SetDisplayOnAllFaces(faces);
                shadows->SetDisplayOnGroundPlane(ground);
            }
            else
            {
                shadows->SetDisplayOnGroundPlane(ground);
                shadows->SetDisplayOnAllFaces(faces);
            }
        }
        break;
    }
    case kIdFromEdges:
        m_fromEdges = m_fromEdgesBox->GetValue();
        if (shadows != nullptr)
        {
            shadows->SetEdgesCastShadows(m_fromEdges);
        }
        break;
    case kIdUseSun:
        m_useSun = m_useSunBox->GetValue();
        if (shadows != nullptr)
        {
            shadows->SetUseSunForAllShading(m_useSun);
        }
        break;
    default:
        return;
    }
    if (shadows != nullptr)
    {
        orlend::render::UpdateActiveDocumentViews();
    }
}

void CShadowPS::OnTimeZone(wxCommandEvent& event)
{
    CShadowInfo* shadows = CurrentShadows();
    const int item = m_timeZoneList->GetSelection();
    // The handler is bound at the panel, so the id tells the time zone list from other choices; a
    // negative item means nothing is selected.
    if (event.GetId() != kIdTimeZone || shadows == nullptr || item < 0)
    {
        return;
    }
    shadows->SetTimeZoneIndex(item);
    // Read back after the zone is set, so the panel shows what the CShadowInfo now holds, with the
    // sunrise and sunset that belong to it.
    LoadFromShadowInfo(nullptr);
    UpdateControls(true);
    RequestReducedDetail();
    orlend::render::UpdateActiveDocumentViews();
}

void CShadowPS::OnLevelText(wxCommandEvent& event)
{
    if (m_updatingControls != 0)
    {
        return;
    }
    const bool light = event.GetId() == kIdLightBox;
    wxTextCtrl* box = light ? m_lightBox : m_darkBox;
    // Replacing a number usually passes through an empty box; that is no error, and the level
    // stays until a digit follows.
    if (box->GetValue().empty())
    {
        return;
    }
    int value = 0;
    if (!ReadLevelBox(box, value))
    {
        return;
    }
    // Takes effect at each keystroke: typing 75 into an empty box sets 7 first and then 75.
    SetLevel(light, value);
    ShowLevel(light, value, false, true, true);
    RequestReducedDetail();
    orlend::render::UpdateActiveDocumentViews();
}

void CShadowPS::OnSpin(wxSpinEvent& event)
{
    if (m_updatingControls != 0)
    {
        return;
    }
    const bool light = event.GetId() == kIdLightSpin;
    const int step = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    // The step starts from the panel's own level, not from the up-down's position, so it is right
    // after typing or dragging too.
    const int value = (light ? m_light : m_dark) + step;
    if (value < 0 || value > 100)
    {
        // wxWidgets sends the up and down events before the position changes, and the veto cancels
        // the change: a step up from 100 would give 101 and leaves everything at 100.
        event.Veto();
        return;
    }
    SetLevel(light, value);
    // The up-down is left out because it takes its new position itself once the event is allowed.
    ShowLevel(light, value, true, true, false);
    RequestReducedDetail();
    orlend::render::UpdateActiveDocumentViews();
    event.Allow();
}

void CShadowPS::OnPicker(wxCommandEvent& event)
{
    // ExchangeOut reads the level boxes along with the pickers, so an entry that is no number from
    // 0 to 100 ends the handler after its message.
    if (m_updatingControls != 0 || !ExchangeOut())
    {
        return;
    }
    // Written to the CShadowInfo first, because UpdateTimeSlider below reads sunrise and sunset
    // from there and has to get those of the new date.
    ApplyShadowTime();
    GuardScope guard(m_updatingControls);
    if (event.GetId() == kIdTimePicker)
    {
        m_timeSlider->SetPos(m_time.GetMinuteOfDay(), true);
        return;
    }
    // The new date can lie in another year, so the range is set again for 365 or 366 days before
    // the position.
    m_dateSlider->SetRange(1, m_time.GetDaysInYear(), false);
    m_dateSlider->SetPos(m_time.GetDayOfYear(), true);
    UpdateTimeSlider();
}

void CShadowPS::OnSliderScroll(CSliderScrollEvent& event)
{
    CShadowInfo* shadows = CurrentShadows();
    if (shadows == nullptr || m_updatingControls != 0)
    {
        event.Skip();
        return;
    }
    switch (event.GetId())
    {
    case kIdLightSlider:
    case kIdDarkSlider:
    {
        const bool light = event.GetId() == kIdLightSlider;
        const int value = (light ? m_lightSlider : m_darkSlider)->GetPos();
        SetLevel(light, value);
        ShowLevel(light, value, true, false, true);
        RequestReducedDetail();
        orlend::render::UpdateActiveDocumentViews();
        break;
    }
    case kIdDateSlider:
    {
        // The slider holds a day of the year, counted from 1. It replaces month and day, while the
        // year and the time of day stay as they are.
        int month = 1;
        int day = 1;
        m_time.DayOfYearToMonthDay(m_dateSlider->GetPos(), month, day);
        m_time.SetTime(ClockValueOfFields(m_time.GetYear(), month, day, m_time.GetHour(),
                                          m_time.GetMinute(), m_time.GetSecond()));
        ApplyShadowTime();
        // Each day has its own sunrise and sunset, so the time slider's range is renewed, after
        // ApplyShadowTime has stored the date.
        UpdateTimeSlider();
        GuardScope guard(m_updatingControls);
        m_datePicker->SetDate(m_time.GetYear(), m_time.GetMonth(), m_time.GetDay());
        break;
    }
    case kIdTimeSlider:
    {
        // Minutes since sunrise are added to the sunrise's own time value. With a range starting
        // at 372 (06:12), position 400 is 28 minutes on, so 1680 seconds are added and the result
        // is 06:40. The date comes from the sunrise as well.
        const int64_t minutes = m_timeSlider->GetPos() - m_timeSlider->GetRangeMin();
        m_time.SetTime(shadows->GetSunRise().GetTime() + minutes * 60);
        ApplyShadowTime();
        // Keeps OnPicker from treating the new picker time as an entry by the user.
        GuardScope guard(m_updatingControls);
        m_timePicker->SetTime(m_time.GetHour(), m_time.GetMinute(), m_time.GetSecond());
        m_timePicker->Refresh();
        break;
    }
    default:
        break;
    }
    const bool dateOrTime = event.GetId() == kIdDateSlider || event.GetId() == kIdTimeSlider;
    // Reduced detail was asked for while dragging; when the drag of the date or time slider ends,
    // the view's level-of-detail helper is reset.
    if (dateOrTime && event.GetScrollCode() == CSliderCtrl::kEndTrack)
    {
        if (orlend::render::CMorrelView* view = ActiveModelView();
            view != nullptr && view->GetLevelOfDetailHelper() != nullptr)
        {
            view->GetLevelOfDetailHelper()->Reset();
        }
    }
    // Passes the event on, so that other handlers still see the scroll.
    event.Skip();
}

void CShadowPS::OnSizeEvent(wxSizeEvent& event)
{
    event.Skip();
    if (m_detailsButton == nullptr)
    {
        return;
    }
    const int right = GetClientSize().GetWidth();
    const wxRect details = m_detailsButton->GetRect();
    // Only the details button and the three separators follow the panel's width; the other
    // controls keep the places CreateControls gave them.
    m_detailsButton->Move(right - details.GetWidth(), details.GetY());
    for (wxWindow* separator :
         {static_cast<wxWindow*>(m_collapseMark), static_cast<wxWindow*>(m_separatorMiddle),
          static_cast<wxWindow*>(m_separatorLower)})
    {
        StretchChildToRight(this, separator, right);
    }
}

void CShadowPS::OnNotification(const char* name, void* data)
{
    // A std::string must not be built from null, and having one makes the comparisons below go by
    // text and not by address.
    const std::string notification = name != nullptr ? name : "";
    bool reload = false;
    if (notification == orlend::notifications::kShadowNotification ||
        notification == orlend::notifications::kResynchUINotification)
    {
        reload = true;
    }
    else if (notification == orlend::notifications::kAnimationNotification)
    {
        // What data points to depends on the notification's name, so each cast is valid only
        // within its own branch.
        const auto* event = static_cast<const orlend::render::AnimationEvent*>(data);
        // Steps of a running animation are ignored; the panel is read again once it has stopped.
        reload = event != nullptr && event->event == orlend::render::kAnimationStopped;
    }
    else if (notification == orlend::notifications::kRenderingOptionsChange)
    {
        const auto* change = static_cast<const RenderingOptionsChange*>(data);
        // Of the rendering options, just the transparency changes matter here, because
        // UpdateEnabling decides by transparency whether "On faces" is possible.
        reload =
            change != nullptr && (change->code == orlend::appearance::kModelTransparencyChanged ||
                                  change->code == orlend::appearance::kMaterialTransparencyChanged);
    }
    // While one of the panel's guarded writes is running, the controls already show the new value,
    // so a reload would only disturb the one in use.
    if (reload && m_ownChange == 0)
    {
        LoadFromShadowInfo(nullptr);
        UpdateControls(true);
    }
}
