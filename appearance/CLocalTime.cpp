#include "appearance/CLocalTime.h"

#include "foundation/DateTime.h"
#include "platform/win32/WinTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace orlend::appearance
{

const int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace
{
// The universal fields of any value; the breakdown has no range limit, so the getters stay
// defined for every value.
struct tm Fields(int64_t value)
{
    struct tm fields = {};
    tarvio::win32::UniversalFieldsOfAnyTime(value, &fields);
    return fields;
}

// Whole minutes of an offset in hours, truncated toward zero.
// Far beyond any zone: offsets of damaged files are bounded, so that the arithmetic on them
// stays defined; one that is no number counts as none.
constexpr double kLargestOffsetHours = 1.0e6;

int64_t OffsetMinutes(double hours)
{
    if (!std::isfinite(hours))
    {
        return 0;
    }
    return static_cast<int64_t>(std::clamp(hours, -kLargestOffsetHours, kLargestOffsetHours) *
                                60.0);
}
} // namespace

void CLocalTime::Set(int year, int month, int day, int hour, int minute, int second)
{
    // Universal-time construction gives the same result as a local one with the zone and
    // daylight saving switched off, without touching the process's zone settings.
    struct tm fields = {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = 0;
    m_time = _mkgmtime64(&fields);
}

void CLocalTime::SetToNow()
{
    m_time = _time64(nullptr);
}

int CLocalTime::GetYear() const
{
    return Fields(m_time).tm_year + 1900;
}

int CLocalTime::GetMonth() const
{
    return Fields(m_time).tm_mon + 1;
}

int CLocalTime::GetDay() const
{
    return Fields(m_time).tm_mday;
}

int CLocalTime::GetHour() const
{
    return Fields(m_time).tm_hour;
}

int CLocalTime::GetMinute() const
{
    return Fields(m_time).tm_min;
}

int CLocalTime::GetSecond() const
{
    return Fields(m_time).tm_sec;
}

bool CLocalTime::IsLeapYear() const
{
    return GetYear() % 4 == 0;
}

int CLocalTime::GetDaysInYear() const
{
    return IsLeapYear() ? 366 : 365;
}

int CLocalTime::GetDayOfYear() const
{
    const struct tm fields = Fields(m_time);
    int day = 0;
    for (int month = 0; month < fields.tm_mon && month < 12; ++month)
    {
        day += kMonthLengths[month];
    }
    if ((fields.tm_year + 1900) % 4 == 0 && fields.tm_mon >= 2)
    {
        ++day;
    }
    return day + fields.tm_mday;
}

bool CLocalTime::DayOfYearToMonthDay(int dayNumber, int& month, int& day) const
{
    const bool leap = IsLeapYear();
    month = 1;
    day = 1;
    int remaining = dayNumber;
    for (int index = 0; index < 12; ++index)
    {
        const int length = kMonthLengths[index] + (index == 1 && leap ? 1 : 0);
        if (remaining <= length)
        {
            day = remaining;
            return leap;
        }
        ++month;
        remaining -= length;
    }
    return leap;
}

int CLocalTime::GetMinuteOfDay() const
{
    const struct tm fields = Fields(m_time);
    return fields.tm_hour * 60 + fields.tm_min;
}

double CLocalTime::GetFractionOfDay() const
{
    const struct tm fields = Fields(m_time);
    return fields.tm_min / 24.0 / 60.0 + fields.tm_hour / 24.0 + fields.tm_sec / 24.0 / 60.0 / 60.0;
}

CLocalTime CLocalTime::ToUniversal(double offsetHours, bool daylightSaving) const
{
    int64_t value = m_time + 60 * OffsetMinutes(-offsetHours);
    if (daylightSaving)
    {
        value -= 3600;
    }
    return CLocalTime(value);
}

CLocalTime CLocalTime::ToLocal(double offsetHours, bool daylightSaving) const
{
    int64_t value = m_time + 60 * OffsetMinutes(offsetHours);
    if (daylightSaving)
    {
        value += 3600;
    }
    return CLocalTime(value);
}

utils::orlend_ustring CLocalTime::FormatTime(const utils::orlend_ustring& pattern) const
{
    const std::string format = pattern.empty() ? std::string("%I:%M %p") : pattern.ToUtf8();
    return utils::orlend_ustring(utils::DateTime(m_time).FormatUTC(format.c_str()).c_str());
}

int CLocalTime::GetLocalYear(int64_t clockValue)
{
    struct tm fields = {};
    if (_localtime64_s(&fields, &clockValue) != 0)
    {
        return Fields(clockValue).tm_year + 1900;
    }
    return fields.tm_year + 1900;
}

} // namespace orlend::appearance
