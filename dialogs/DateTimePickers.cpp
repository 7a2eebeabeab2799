/*
 * Date and time fields built on a text control, with calendar and locale helpers. CPickerBase
 * handles typing, arrow keys and the wheel, and relies on the derived pickers for FormatValue,
 * ParseText and Step. Typed text is held only by the control until Enter, loss of focus or a step
 * commits it. Changes by the user reach the parent as EVT_PICKER_CHANGED, while SetDate, SetTime
 * and SetFormat send nothing.
 */
#include "dialogs/DateTimePickers.h"

#include <algorithm>
#include <clocale>
#include <langinfo.h>
#include <locale.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

wxDEFINE_EVENT(EVT_PICKER_CHANGED, wxCommandEvent);

namespace
{

// Reads 1 or 2 decimal digits at the position; false when there is none.
bool ReadNumber(const wxString& text, size_t& at, int& value)
{
    size_t digits = 0;
    value = 0;
    // Stops after two digits, so "123" gives 12 and leaves the "3" for the caller to reject.
    while (at < text.length() && digits < 2 && text[at] >= '0' && text[at] <= '9')
    {
        value = value * 10 + static_cast<int>(text[at] - '0');
        ++at;
        ++digits;
    }
    return digits > 0;
}

void SkipSpaces(const wxString& text, size_t& at)
{
    while (at < text.length() && (text[at] == ' ' || text[at] == '\t'))
    {
        ++at;
    }
}

wxString TwoDigits(int value)
{
    return wxString::Format("%02d", value);
}

} // namespace

bool IsGregorianLeapYear(int year)
{
    // Thus 2024 and 2000 are leap years and 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 has 0 days; the table below is indexed only after this check.
    if (month < 1 || month > 12)
    {
        return 0;
    }
    return kLengths[month - 1] + (month == 2 && IsGregorianLeapYear(year) ? 1 : 0);
}

// Looks for a conversion that prints 24-hour time: "%H:%M:%S" gives true, "%I:%M:%S %p" false.
// Null gives false as well.
bool TimeFormatIs24Hour(const char* format)
{
    if (format == nullptr)
    {
        return false;
    }
    for (const char* at = format; *at != '\0'; ++at)
    {
        if (*at != '%' || at[1] == '\0')
        {
            continue;
        }
        // Moves on to the conversion itself. In "%%H" that is the second percent sign, so the H
        // after it counts as plain text.
        ++at;
        // Flags and widths of the GNU forms ("%-H", "%02H") before the conversion.
        while (*at == '-' || *at == '_' || *at == '0' || *at == '^' || *at == '#' ||
               (*at >= '1' && *at <= '9'))
        {
            ++at;
        }
        if (*at == 'H' || *at == 'T' || *at == 'R' || *at == 'k')
        {
            return true;
        }
        // A format that ends within a conversion, such as "%-", must stop here, or the loop's own
        // step would pass the terminator.
        if (*at == '\0')
        {
            break;
        }
    }
    return false;
}

bool LocaleTimeFormatIs24Hour(bool& readable)
{
    // The environment's locale, asked without changing the process's own.
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
    {
        // A false result alone could also mean a 12-hour format, so readable tells the caller that
        // the locale could not be asked.
        readable = false;
        return false;
    }
    const char* format = nl_langinfo_l(T_FMT, user);
    readable = format != nullptr;
    const bool hours24 = TimeFormatIs24Hour(format);
    // The format string belongs to the locale object, so it is examined before the object is
    // freed.
    freelocale(user);
    return hours24;
}

CPickerBase::CPickerBase(wxWindow* parent, wxWindowID id, const wxPoint& position,
                         const wxSize& size)
    : wxPanel(parent, id, position, size, wxTAB_TRAVERSAL | wxBORDER_NONE)
{
    // The field starts empty, because a virtual call from this constructor would not reach the
    // derived class. The derived constructors call ShowValue themselves.
    m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_PROCESS_ENTER);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_text, 1, wxEXPAND);
    SetSizer(row);
    if (size != wxDefaultSize)
    {
        SetSize(size);
        Layout();
    }
    m_text->Bind(wxEVT_TEXT_ENTER, &CPickerBase::OnTextEnter, this);
    m_text->Bind(wxEVT_KILL_FOCUS, &CPickerBase::OnKillFocus, this);
    m_text->Bind(wxEVT_KEY_DOWN, &CPickerBase::OnKeyDown, this);
    m_text->Bind(wxEVT_MOUSEWHEEL, &CPickerBase::OnWheel, this);
}

void CPickerBase::ShowValue()
{
    // ChangeValue, unlike SetValue, sends no text event.
    m_text->ChangeValue(FormatValue());
}

// Takes over what was typed and returns whether the value changed. Unreadable text is replaced by
// the old value. "3/5" typed over "03/05" is only rewritten in the full form, without an event.
bool CPickerBase::CommitTypedText()
{
    const wxString typed = m_text->GetValue();
    if (typed == FormatValue())
    {
        return false;
    }
    const wxString before = FormatValue();
    const bool parsed = ParseText(typed);
    ShowValue();
    if (!parsed || FormatValue() == before)
    {
        return false;
    }
    SendChanged();
    return true;
}

// Only the sign of the direction counts, and zero steps forward. The event is sent without
// comparing the values.
void CPickerBase::StepByUser(int direction)
{
    Step(direction < 0 ? -1 : 1);
    ShowValue();
    SendChanged();
}

void CPickerBase::SendChanged()
{
    wxCommandEvent changed(EVT_PICKER_CHANGED, GetId());
    changed.SetEventObject(this);
    if (GetParent() != nullptr)
    {
        // The event starts at the parent's handler and carries the picker's id and object, so the
        // parent can tell its pickers apart.
        GetParent()->GetEventHandler()->ProcessEvent(changed);
    }
}

void CPickerBase::OnTextEnter(wxCommandEvent& /*event*/)
{
    CommitTypedText();
}

void CPickerBase::OnKillFocus(wxFocusEvent& event)
{
    CommitTypedText();
    // The text control needs the focus event for its own handling.
    event.Skip();
}

void CPickerBase::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        // Typed text is committed first, so the step starts from what the user sees. This can send
        // two events, one for the text and one for the step.
        CommitTypedText();
        StepByUser(1);
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        CommitTypedText();
        StepByUser(-1);
        break;
    default:
        event.Skip();
        break;
    }
}

void CPickerBase::OnWheel(wxMouseEvent& event)
{
    // Horizontal scrolling is left to others. A vertical event makes one step, however large its
    // rotation.
    if (event.GetWheelRotation() == 0 || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL)
    {
        event.Skip();
        return;
    }
    CommitTypedText();
    StepByUser(event.GetWheelRotation() > 0 ? 1 : -1);
}

CDatePicker::CDatePicker(wxWindow* parent, wxWindowID id, const wxPoint& position,
                         const wxSize& size)
    : CPickerBase(parent, id, position, size)
{
    ShowValue();
}

void CDatePicker::SetDate(int year, int month, int day)
{
    m_year = year;
    m_month = std::clamp(month, 1, 12);
    // The month is settled first because the last day depends on it: month 2 and day 31 in 2023
    // become 28 February.
    m_day = std::clamp(day, 1, DaysInMonth(m_year, m_month));
    ShowValue();
}

bool CDatePicker::SetFormat(const wxString& format)
{
    // The display is fixed, so this only tells whether the format asked for is the one in use.
    return format == "MM/dd";
}

wxString CDatePicker::FormatValue() const
{
    return TwoDigits(m_month) + "/" + TwoDigits(m_day);
}

// Accepts one or two digits on each side of the slash. The date is stored only after all checks,
// so a failure leaves it untouched. "2/29" passes only when the hidden year is a leap year.
bool CDatePicker::ParseText(const wxString& typed)
{
    const wxString text = wxString(typed).Trim(true).Trim(false);
    size_t at = 0;
    int month = 0;
    int day = 0;
    if (!ReadNumber(text, at, month) || at >= text.length() || text[at] != '/')
    {
        return false;
    }
    ++at;
    // Nothing may follow the day: "12/345" reads 34 and fails on the remaining "5".
    if (!ReadNumber(text, at, day) || at != text.length())
    {
        return false;
    }
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(m_year, month))
    {
        return false;
    }
    m_month = month;
    m_day = day;
    return true;
}

void CDatePicker::Step(int direction)
{
    // The year is not shown, so stepping stays in it: 31 December goes on to 1 January.
    m_day += direction;
    if (m_day < 1)
    {
        m_month = m_month == 1 ? 12 : m_month - 1;
        // The month has already changed here, so going back from 1 March 2023 gives 28 February.
        m_day = DaysInMonth(m_year, m_month);
    }
    else if (m_day > DaysInMonth(m_year, m_month))
    {
        m_month = m_month == 12 ? 1 : m_month + 1;
        m_day = 1;
    }
}

CTimePicker::CTimePicker(wxWindow* parent, wxWindowID id, const wxPoint& position,
                         const wxSize& size)
    : CPickerBase(parent, id, position, size)
{
    ShowValue();
}

// Out-of-range parts are moved to the nearest limit. The seconds are kept but not displayed, and
// typing or stepping leaves them alone.
void CTimePicker::SetTime(int hour, int minute, int second)
{
    m_hour = std::clamp(hour, 0, 23);
    m_minute = std::clamp(minute, 0, 59);
    m_second = std::clamp(second, 0, 59);
    ShowValue();
}

// Changes only the display, as the hour is stored from 0 to 23 either way. An unknown format is
// refused and the current one stays.
bool CTimePicker::SetFormat(const wxString& format)
{
    if (format == "HH:mm")
    {
        m_24Hour = true;
    }
    else if (format == "hh:mm tt")
    {
        m_24Hour = false;
    }
    else
    {
        return false;
    }
    ShowValue();
    return true;
}

wxString CTimePicker::FormatValue() const
{
    if (m_24Hour)
    {
        return TwoDigits(m_hour) + ":" + TwoDigits(m_minute);
    }
    // Hours 0 and 12 both show as 12, and 13 shows as "01" with PM.
    const int hour12 = m_hour % 12 == 0 ? 12 : m_hour % 12;
    return TwoDigits(hour12) + ":" + TwoDigits(m_minute) + (m_hour < 12 ? " AM" : " PM");
}

bool CTimePicker::ParseText(const wxString& typed)
{
    const wxString text = wxString(typed).Trim(true).Trim(false).Upper();
    size_t at = 0;
    int hour = 0;
    int minute = 0;
    if (!ReadNumber(text, at, hour) || at >= text.length() || text[at] != ':')
    {
        return false;
    }
    ++at;
    const size_t minuteStart = at;
    // Minutes need exactly two digits: "9:05" is read, "9:5" is not.
    if (!ReadNumber(text, at, minute) || at - minuteStart != 2 || minute > 59)
    {
        return false;
    }
    // Spaces before the half of the day are optional, so "9:05PM" and "9:05 pm" both work.
    SkipSpaces(text, at);
    const wxString half = text.Mid(at);
    if (half.empty())
    {
        if (m_24Hour)
        {
            if (hour > 23)
            {
                return false;
            }
        }
        else
        {
            // Without AM or PM the half of the day shown stays.
            if (hour < 1 || hour > 12)
            {
                return false;
            }
            // With 15:00 shown, "4:20" becomes 16:20 and "12:10" becomes 12:10, since 12 % 12 is 0
            // before the 12 is added.
            hour = hour % 12 + (m_hour >= 12 ? 12 : 0);
        }
    }
    else if (half == "AM" || half == "PM")
    {
        // AM and PM are accepted in the 24-hour display too, but only with hours 1 to 12. "12:00
        // AM" gives hour 0.
        if (hour < 1 || hour > 12)
        {
            return false;
        }
        hour = hour % 12 + (half == "PM" ? 12 : 0);
    }
    else
    {
        return false;
    }
    m_hour = hour;
    m_minute = minute;
    return true;
}

// A whole day is added before the remainder so that stepping back from 00:00 stays positive: (0 -
// 1 + 1440) % 1440 is 1439, or 23:59.
void CTimePicker::Step(int direction)
{
    // Steps of a minute, round the clock.
    const int minutes = (m_hour * 60 + m_minute + direction + 24 * 60) % (24 * 60);
    m_hour = minutes / 60;
    m_minute = minutes % 60;
}
