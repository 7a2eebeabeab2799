#pragma once

// The two small picker controls of the shadow panel: CDatePicker shows a month and day
// ("MM/dd") of a date whose year it keeps but does not show, CTimePicker an hour and minute
// ("HH:mm" or "hh:mm tt") of a time of day whose seconds it keeps. Each is a text box:
// typing a value and pressing Enter or leaving the box applies it (a text that is no valid
// date or time goes back to the value), and the Up and Down keys or the mouse wheel step the
// day (within the year) or the minute (within the day). (The toolkit's own up-down button
// is wider than the whole picker on some themes, so the picker has none.) Every change
// the user makes sends EVT_PICKER_CHANGED (a wxCommandEvent with the control's id) to the
// control's parent; values the program sets send nothing.
//
// The values are plain calendar fields, so any year is held, with no time zone involved.

#include <wx/event.h>
#include <wx/panel.h>
#include <wx/string.h>

class wxTextCtrl;

wxDECLARE_EVENT(EVT_PICKER_CHANGED, wxCommandEvent);

// Gregorian calendar rules of the pickers.
bool IsGregorianLeapYear(int year);
int DaysInMonth(int year, int month);

// Whether a strftime time format uses the 24-hour clock: it holds "%H", or one of the
// conversions made of it ("%T", "%R", "%k").
bool TimeFormatIs24Hour(const char* format);
// The same of the user's locale (nl_langinfo(T_FMT) of the environment's locale, read
// without changing the process's own). False, and readable false, when it cannot be read.
bool LocaleTimeFormatIs24Hour(bool& readable);

class CPickerBase : public wxPanel
{
public:
    wxTextCtrl* GetTextCtrl() const { return m_text; }
    // The text the control shows for its value.
    virtual wxString FormatValue() const = 0;
    // Applies what the user typed, as Enter does: true when the text was valid and the value
    // changed (the change event is sent).
    bool CommitTypedText();
    // One step up (+1) or down (-1), as the user makes it (the change event is sent).
    void StepByUser(int direction);

protected:
    CPickerBase(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
    // Reads a typed text into the value; false leaves the value as it was.
    virtual bool ParseText(const wxString& text) = 0;
    virtual void Step(int direction) = 0;
    // Shows the value (no event).
    void ShowValue();

private:
    void SendChanged();
    void OnTextEnter(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnWheel(wxMouseEvent& event);

    wxTextCtrl* m_text = nullptr;
};

class CDatePicker : public CPickerBase
{
public:
    CDatePicker(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // A month or day outside the calendar is brought into it (month 1 to 12, day 1 to the
    // month's length).
    void SetDate(int year, int month, int day);
    int GetYear() const { return m_year; }
    int GetMonth() const { return m_month; }
    int GetDay() const { return m_day; }
    // "MM/dd" is the only format; others are refused (false).
    bool SetFormat(const wxString& format);
    wxString FormatValue() const override;

protected:
    // "M/d", in the kept year.
    bool ParseText(const wxString& text) override;
    void Step(int direction) override;

private:
    int m_year = 2000;
    int m_month = 1;
    int m_day = 1;
};

class CTimePicker : public CPickerBase
{
public:
    CTimePicker(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // Out-of-range fields are brought into the day (hour 0 to 23, minute and second 0 to 59).
    void SetTime(int hour, int minute, int second);
    int GetHour() const { return m_hour; }
    int GetMinute() const { return m_minute; }
    int GetSecond() const { return m_second; }
    // "HH:mm" (24-hour clock, the default) or "hh:mm tt" (12-hour clock with AM or PM);
    // others are refused (false).
    bool SetFormat(const wxString& format);
    bool Is24Hour() const { return m_24Hour; }
    wxString FormatValue() const override;

protected:
    // "H:mm", with "AM" or "PM" after it on the 12-hour clock (in any case; without it the
    // half of the day is kept).
    bool ParseText(const wxString& text) override;
    void Step(int direction) override;

private:
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    bool m_24Hour = true;
};
