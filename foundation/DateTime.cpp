/*
 * Holds a count of seconds and does calendar work by breaking it into a struct tm, reading or
 * changing fields and building the count again. Small helpers at the top carry that round trip for
 * the getters, setters and formatters. Text that names universal time is first built as if it were
 * local and then shifted by UniversalToLocal. Failures show as -1 from the builders, as null from
 * the field records and as empty text from the formatters.
 */
#include "foundation/DateTime.h"

#include "platform/win32/WinTime.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace orlend::utils
{
namespace
{

constexpr int64_t kSecondsPerDay = 86400;
// Days between the OLE epoch (1899-12-30) and 1970-01-01.
constexpr double kOleDaysTo1970 = 25569.0;
constexpr int kFormatBuffer = 100;

// Seconds west of Greenwich in standard time, positive to the west: 18000 for a zone five hours
// behind, -3600 for one an hour ahead.
LONG TimeZoneWest()
{
    LONG west = 0;
    static_cast<void>(_get_timezone(&west));
    return west;
}

// A time that cannot be converted counts as having no daylight saving.
bool DaylightAt(int64_t time)
{
    struct tm fields;
    return _localtime64_s(&fields, &time) == 0 && fields.tm_isdst > 0;
}

std::string Format(const struct tm* fields, const char* pattern)
{
    // Callers pass null fields when their conversion failed, which turns into the empty text here.
    if (fields == nullptr || pattern == nullptr)
    {
        return {};
    }
    char buffer[kFormatBuffer];
    // strftime returns 0 when the text does not fit and leaves the buffer unspecified, so the
    // string is built from the length.
    const size_t length = strftime(buffer, sizeof buffer, pattern, fields);
    return std::string(buffer, length);
}

int64_t WithLocalField(int64_t time, int tm::*field, int value)
{
    struct tm fields;
    if (_localtime64_s(&fields, &time) != 0)
    {
        return -1;
    }
    // _mktime64 normalises the fields: minute 75 set on 10:00 gives 11:15. If it fails, the -1
    // becomes the setter's new value.
    fields.*field = value;
    return _mktime64(&fields);
}

int LocalField(int64_t time, int tm::*field)
{
    struct tm fields = {};
    static_cast<void>(_localtime64_s(&fields, &time));
    return fields.*field;
}

} // namespace

DateTime::DateTime() : m_time(_time64(nullptr)) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int isDaylight)
{
    struct tm fields = {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = isDaylight;
    m_time = _mktime64(&fields);
}

// 25569.5 is noon of 1 January 1970 and gives 43200. The cast drops a fraction of a second toward
// zero.
DateTime::DateTime(double oleDate)
    : m_time(static_cast<int64_t>((oleDate - kOleDaysTo1970) * kSecondsPerDay))
{
}

DateTime::DateTime(const char* iso8601)
{
    if (iso8601 == nullptr || iso8601[0] == 0)
    {
        m_time = _time64(nullptr);
        return;
    }
    struct tm start = {};
    start.tm_mday = 1;
    start.tm_isdst = -1;
    struct tm fields = start;
    const size_t length = strlen(iso8601);
    // The empty text has already returned, so there is a last character to look at.
    const bool universal = iso8601[length - 1] == 'Z';
    const int read =
        sscanf(iso8601, universal ? "%d-%d-%dT%d:%d:%dZ" : "%d-%d-%dT%d:%d:%d", &fields.tm_year,
               &fields.tm_mon, &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec);
    // The literal Z is not counted by sscanf, so both patterns report 6. The text's month 5 and
    // year 2013 become 4 and 113.
    if (read == 6)
    {
        fields.tm_mon -= 1;
        fields.tm_year -= 1900;
    }
    else
    {
        // 1 January 1900 lies outside the range: the value becomes -1.
        fields = start;
    }
    m_time = _mktime64(&fields);
    // Shifting a failed result would turn the -1 marker into an ordinary-looking time.
    if (universal && m_time != -1)
    {
        m_time = UniversalToLocal();
    }
}

double DateTime::ToOleDate() const
{
    // The factor is 1 / 86400, the inverse of the constructor from an OLE date: 43200 gives
    // 25569.5.
    return static_cast<double>(m_time) * 1.1574074074074073e-05 + kOleDaysTo1970;
}

struct tm* DateTime::GetUTCFields(struct tm* out) const
{
    if (out == nullptr)
    {
        return _gmtime64(&m_time);
    }
    // Filled locally first, so that a failed conversion leaves out untouched.
    struct tm fields;
    if (_gmtime64_s(&fields, &m_time) != 0)
    {
        return nullptr;
    }
    *out = fields;
    return out;
}

struct tm* DateTime::GetLocalFields(struct tm* out) const
{
    if (out == nullptr)
    {
        return _localtime64(&m_time);
    }
    struct tm fields;
    if (_localtime64_s(&fields, &m_time) != 0)
    {
        return nullptr;
    }
    *out = fields;
    return out;
}

int DateTime::GetMonth() const
{
    return LocalField(m_time, &tm::tm_mon);
}

int DateTime::GetDay() const
{
    return LocalField(m_time, &tm::tm_mday);
}

int DateTime::GetHour() const
{
    return LocalField(m_time, &tm::tm_hour);
}

int DateTime::GetMinute() const
{
    return LocalField(m_time, &tm::tm_min);
}

int DateTime::GetSecond() const
{
    return LocalField(m_time, &tm::tm_sec);
}

std::string DateTime::ToCTimeText() const
{
    const char* text = _ctime64(&m_time);
    if (text == nullptr)
    {
        return {};
    }
    std::string result = text;
    if (!result.empty() && result.back() == '\n')
    {
        result.pop_back();
    }
    return result;
}

int64_t DateTime::SetHour(int hour)
{
    m_time = WithLocalField(m_time, &tm::tm_hour, hour);
    return m_time;
}

int64_t DateTime::SetMinute(int minute)
{
    m_time = WithLocalField(m_time, &tm::tm_min, minute);
    return m_time;
}

int64_t DateTime::SetSecond(int second)
{
    m_time = WithLocalField(m_time, &tm::tm_sec, second);
    return m_time;
}

// Changes this object and returns a copy of it; -1.9 moves it back by one second.
DateTime DateTime::AddSeconds(double seconds)
{
    m_time += static_cast<int64_t>(std::trunc(seconds));
    return *this;
}

void DateTime::SetDayOfYear(int day)
{
    struct tm fields;
    if (_localtime64_s(&fields, &m_time) != 0)
    {
        return;
    }
    const int year = fields.tm_year;
    m_time += static_cast<int64_t>(static_cast<double>(day - fields.tm_yday) * kSecondsPerDay);
    struct tm moved;
    // In a common year day 365 lands on 1 January of the next year, and one day back makes it 31
    // December.
    if (_localtime64_s(&moved, &m_time) == 0 && moved.tm_year > year)
    {
        m_time -= kSecondsPerDay;
    }
}

int64_t DateTime::LocalToUniversal() const
{
    // The standard offset comes first because daylight saving is judged at the shifted moment.
    // Five hours west, a summer 12:00 becomes 17:00 and then 16:00.
    int64_t result = m_time + TimeZoneWest();
    if (DaylightAt(result))
    {
        result -= 3600;
    }
    return result;
}

int64_t DateTime::UniversalToLocal() const
{
    // Five hours west in summer, 12:00 universal read as local time is stored as the instant 16:00
    // universal. Adding the daylight hour and taking off five hours brings it to 12:00 universal,
    // the instant that was meant.
    int64_t result = m_time;
    if (DaylightAt(m_time))
    {
        result += 3600;
    }
    return result - TimeZoneWest();
}

std::string DateTime::FormatUTC(const char* pattern) const
{
    struct tm fields;
    return Format(_gmtime64_s(&fields, &m_time) == 0 ? &fields : nullptr, pattern);
}

std::string DateTime::FormatLocal(const char* pattern) const
{
    struct tm fields;
    return Format(_localtime64_s(&fields, &m_time) == 0 ? &fields : nullptr, pattern);
}

bool DateTime::ParseHttpDate(const orlend_ustring& text)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Set before any test, so each failing return below leaves the current time.
    m_time = _time64(nullptr);
    if (text.empty())
    {
        return false;
    }
    // The eight parts are weekday, day, month, year, hour, minute, second and zone. The hyphen as
    // a separator also admits dates written like 06-Nov-1994. Weekday and zone are not examined;
    // the time is taken as universal.
    const std::vector<orlend_ustring> tokens = text.Tokenize(orlend_ustring(", :-"));
    if (tokens.size() != 8)
    {
        return false;
    }
    int month = -1;
    for (int i = 0; i < 12; ++i)
    {
        if (tokens[2].CompareNoCase(orlend_ustring(kMonths[i])) == 0)
        {
            month = i;
            break;
        }
    }
    // Month names match in any letter case, but only in their three-letter English form.
    if (month < 0)
    {
        return false;
    }
    struct tm fields = {};
    fields.tm_mday = tokens[1].ToInt();
    fields.tm_mon = month;
    fields.tm_year = tokens[3].ToInt() - 1900;
    fields.tm_hour = tokens[4].ToInt();
    fields.tm_min = tokens[5].ToInt();
    fields.tm_sec = tokens[6].ToInt();
    fields.tm_isdst = -1;
    const int64_t local = _mktime64(&fields);
    // Tested before the shift, which would hide the -1.
    if (local == -1)
    {
        return false;
    }
    m_time = DateTime(local).UniversalToLocal();
    return true;
}

} // namespace orlend::utils
