/*
 * Converts between seconds since 1970 and calendar fields, in universal time by its own arithmetic
 * and in local time through the C library's zone data. The range check sits in the two _s
 * conversions, and the pointer-returning calls, _ctime64 and _mktime64 go through them. Turning
 * fields into seconds starts in SecondsOfFields, which treats them as universal time; _mktime64
 * then corrects for the zone. Results returned by pointer live in per-thread storage and last
 * until the same thread's next call that uses it.
 */
#include "platform/win32/WinTime.h"

#include <cerrno>
#include <cstdio>

namespace
{

constexpr int64_t kSecondsPerDay = 86400;
// Windows takes one hour off for daylight saving whatever the zone's own amount.
constexpr int64_t kDaylightBias = 3600;

// Rounds down where C++ division rounds toward zero, so instants before 1970 land on the right
// day: -1 / 86400 gives 0, but here -1, leaving 86399 seconds, or 23:59:59.
int64_t FloorDivide(int64_t value, int64_t divisor)
{
    return value / divisor - ((value % divisor != 0 && (value < 0) != (divisor < 0)) ? 1 : 0);
}

// Days from 1970-01-01 to the given civil date of the proleptic Gregorian calendar
// (month 1..12).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // Years are counted from March, which puts the leap day last and lets one formula give the
    // month starts. For 1970-01-01 the year becomes 1969, era 4, year of era 369, day of year 306
    // and day of era 135080; 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = FloorDivide(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Universal fields of an instant, from the calendar arithmetic above.
void FieldsFromSeconds(int64_t seconds, struct tm* out)
{
    const int64_t days = FloorDivide(seconds, kSecondsPerDay);
    const int64_t rest = seconds - days * kSecondsPerDay;
    // Undoes DaysFromCivil step by step, again with March as month 0. For day -1, z is 719467, era
    // 4, day of era 135079, year of era 369, day of year 305 and mp 9, which gives 31 December
    // 1969.
    const int64_t z = days + 719468;
    const int64_t era = FloorDivide(z, 146097);
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYearMar = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYearMar + 2) / 153;
    const int64_t day = dayOfYearMar - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    *out = {};
    out->tm_year = static_cast<int>(year - 1900);
    out->tm_mon = static_cast<int>(month - 1);
    out->tm_mday = static_cast<int>(day);
    out->tm_hour = static_cast<int>(rest / 3600);
    out->tm_min = static_cast<int>(rest % 3600 / 60);
    out->tm_sec = static_cast<int>(rest % 60);
    // 1970-01-01 was a Thursday.
    out->tm_wday = static_cast<int>(days + 4 - FloorDivide(days + 4, 7) * 7);
    out->tm_yday = static_cast<int>(days - DaysFromCivil(year, 1, 1));
    out->tm_isdst = 0;
    out->tm_zone = "GMT";
}

void InvalidFields(struct tm* out)
{
    out->tm_sec = out->tm_min = out->tm_hour = out->tm_mday = out->tm_mon = out->tm_year =
        out->tm_wday = out->tm_yday = out->tm_isdst = -1;
}

bool InRange(int64_t time)
{
    return time >= 0 && time <= kMaxTime64;
}

// Seconds of the fields read as universal time, after carrying months into years; false
// when the year lies outside what _mktime64 accepts (1969 to 3001: the instant is
// checked against the range afterwards).
bool SecondsOfFields(const struct tm* fields, int64_t& seconds)
{
    int64_t year = fields->tm_year;
    // Tested before the months are carried and again after, since a large month count can move an
    // acceptable year out of range.
    if (year < 69 || year > 1101)
    {
        return false;
    }
    int64_t month = fields->tm_mon;
    // Works for negative months too: -1 carries -1 year and leaves 11, December of the year
    // before.
    year += FloorDivide(month, 12);
    month -= FloorDivide(month, 12) * 12;
    if (year < 69 || year > 1101)
    {
        return false;
    }
    // The day is added as a plain count from the first of the month, so day 0 is the last day of
    // the previous month. Hours, minutes and seconds overflow into days in the same way, in 64
    // bits.
    const int64_t days = DaysFromCivil(year + 1900, month + 1, 1) + fields->tm_mday - 1;
    seconds = days * kSecondsPerDay + int64_t(fields->tm_hour) * 3600 +
              int64_t(fields->tm_min) * 60 + fields->tm_sec;
    return true;
}

// Shared by _localtime64 and _gmtime64: a second call on the same thread overwrites the fields the
// first one returned.
thread_local struct tm t_fields;
thread_local char t_ctimeText[32];

const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

void tarvio::win32::UniversalFieldsOfAnyTime(int64_t seconds, struct tm* out)
{
    FieldsFromSeconds(seconds, out);
}

int64_t _time64(int64_t* out)
{
    const int64_t now = static_cast<int64_t>(time(nullptr));
    if (out != nullptr)
    {
        *out = now;
    }
    return now;
}

int _localtime64_s(struct tm* out, const int64_t* time)
{
    if (out == nullptr)
    {
        return EINVAL;
    }
    if (time == nullptr || !InRange(*time))
    {
        InvalidFields(out);
        return EINVAL;
    }
    const time_t value = static_cast<time_t>(*time);
    if (localtime_r(&value, out) == nullptr)
    {
        InvalidFields(out);
        return EINVAL;
    }
    return 0;
}

int _gmtime64_s(struct tm* out, const int64_t* time)
{
    if (out == nullptr)
    {
        return EINVAL;
    }
    if (time == nullptr || !InRange(*time))
    {
        InvalidFields(out);
        return EINVAL;
    }
    FieldsFromSeconds(*time, out);
    return 0;
}

struct tm* _localtime64(const int64_t* time)
{
    return _localtime64_s(&t_fields, time) == 0 ? &t_fields : nullptr;
}

struct tm* _gmtime64(const int64_t* time)
{
    return _gmtime64_s(&t_fields, time) == 0 ? &t_fields : nullptr;
}

int _get_timezone(LONG* seconds)
{
    if (seconds == nullptr)
    {
        return EINVAL;
    }
    // Refreshes the C library's timezone and daylight variables from TZ before they are read.
    tzset();
    *seconds = static_cast<LONG>(timezone);
    return 0;
}

int _get_daylight(int* hours)
{
    if (hours == nullptr)
    {
        return EINVAL;
    }
    tzset();
    *hours = daylight != 0 ? 1 : 0;
    return 0;
}

int64_t _mktime64(struct tm* fields)
{
    int64_t wall = 0;
    if (fields == nullptr || !SecondsOfFields(fields, wall))
    {
        return -1;
    }
    LONG west = 0;
    static_cast<void>(_get_timezone(&west));
    // Read the fields in the standard time in force at that moment (zones that changed
    // their standard offset), which the zone data gives as the offset less any daylight
    // saving.
    struct tm local;
    // A first guess with the zone's standard offset, used only to look up the offset in force
    // around that moment. At UTC+1 in summer, wall time 12:00 gives 11:00 UTC, where tm_gmtoff is
    // 7200; less the 3600 of daylight saving, that leaves 11:00 UTC as the standard-time reading.
    int64_t result = wall + west;
    const time_t probe = static_cast<time_t>(result);
    if (localtime_r(&probe, &local) != nullptr)
    {
        result = wall - (local.tm_gmtoff - (local.tm_isdst > 0 ? kDaylightBias : 0));
    }
    if (_localtime64_s(&local, &result) != 0)
    {
        return -1;
    }
    // Continuing that example, 11:00 UTC shows as 13:00 with daylight saving on. Flag -1 or 1
    // takes the hour off, giving 10:00 UTC and 12:00 local; flag 0 keeps 11:00 UTC and writes
    // 13:00 back.
    if (fields->tm_isdst > 0 || (fields->tm_isdst < 0 && local.tm_isdst > 0))
    {
        result -= kDaylightBias;
        // Converted again because the fields have changed and the earlier hour may fall before
        // 1970.
        if (_localtime64_s(&local, &result) != 0)
        {
            return -1;
        }
    }
    *fields = local;
    return result;
}

int64_t _mkgmtime64(struct tm* fields)
{
    int64_t seconds = 0;
    // The range is checked before the fields are rewritten, so a failed call leaves the caller's
    // record as it was.
    if (fields == nullptr || !SecondsOfFields(fields, seconds) || !InRange(seconds))
    {
        return -1;
    }
    FieldsFromSeconds(seconds, fields);
    return seconds;
}

char* _ctime64(const int64_t* time)
{
    struct tm local;
    if (_localtime64_s(&local, time) != 0)
    {
        return nullptr;
    }
    // The text takes 26 characters with its newline and terminator, within the 32 of the buffer.
    snprintf(t_ctimeText, sizeof t_ctimeText, "%s %s %02d %02d:%02d:%02d %d\n",
             kDayNames[local.tm_wday], kMonthNames[local.tm_mon], local.tm_mday, local.tm_hour,
             local.tm_min, local.tm_sec, local.tm_year + 1900);
    return t_ctimeText;
}

void GetLocalTime(SYSTEMTIME* out)
{
    if (out == nullptr)
    {
        return;
    }
    struct timespec now;
    // One clock reading supplies both the fields and the milliseconds, so they belong to the same
    // instant.
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    out->wYear = static_cast<WORD>(local.tm_year + 1900);
    out->wMonth = static_cast<WORD>(local.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    out->wDay = static_cast<WORD>(local.tm_mday);
    out->wHour = static_cast<WORD>(local.tm_hour);
    out->wMinute = static_cast<WORD>(local.tm_min);
    out->wSecond = static_cast<WORD>(local.tm_sec);
    out->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}
