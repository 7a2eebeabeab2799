#pragma once

// The 64-bit time functions of the Windows runtime library, and GetLocalTime.
//
// They keep the Windows range: instants from 1970-01-01 00:00:00 to 3000-12-31 23:59:59
// UTC. Outside it the conversions fail (errno EINVAL, null, or -1 from _mktime64), where
// the C library would carry on. Local time comes from the process's zone (TZ and the zone
// data); _mktime64 works like the Windows one: the fields are read in standard time, and
// one hour of daylight saving is taken off when the flag says so or, with the flag -1,
// when daylight saving is in effect at the standard-time reading. So a wall time inside
// the spring-forward gap maps an hour back, and in the autumn's repeated hour the flag -1
// picks the standard-time reading.

#include "platform/win32/Win32Export.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <ctime>

namespace tarvio::win32
{
// The universal fields of any instant of the proleptic Gregorian calendar, without the
// range limit of _gmtime64_s (for arithmetic on dates, such as the sun's position).
TARVIO_WIN32_API void UniversalFieldsOfAnyTime(int64_t seconds, struct tm* out);
} // namespace tarvio::win32

// The last second of the range: 3000-12-31 23:59:59 UTC.
inline constexpr int64_t kMaxTime64 = 32535215999LL;

extern "C"
{

    TARVIO_WIN32_API int64_t _time64(int64_t* out);
    // Local fields to an instant, normalising out-of-range fields (hour 25 is 01:00 of the next
    // day) and writing the normalised fields back; -1 when the year field is outside 69..1101
    // or the instant outside the range.
    TARVIO_WIN32_API int64_t _mktime64(struct tm* fields);
    // The same for fields in universal time.
    TARVIO_WIN32_API int64_t _mkgmtime64(struct tm* fields);
    // 0, or EINVAL with every field set to -1.
    [[nodiscard]] TARVIO_WIN32_API int _localtime64_s(struct tm* out, const int64_t* time);
    [[nodiscard]] TARVIO_WIN32_API int _gmtime64_s(struct tm* out, const int64_t* time);
    // The same into a record of the calling thread; null on failure.
    TARVIO_WIN32_API struct tm* _localtime64(const int64_t* time);
    TARVIO_WIN32_API struct tm* _gmtime64(const int64_t* time);
    // Seconds west of UTC of the zone's standard time (negative east of Greenwich).
    [[nodiscard]] TARVIO_WIN32_API int _get_timezone(LONG* seconds);
    // 1 when the process's zone has daylight-saving rules, else 0.
    TARVIO_WIN32_API int _get_daylight(int* hours);
    // "Wed Jan 02 02:03:55 1980\n" of the local time, in a buffer of the calling thread; null
    // outside the range.
    TARVIO_WIN32_API char* _ctime64(const int64_t* time);

    typedef struct _SYSTEMTIME
    {
        WORD wYear;
        WORD wMonth;
        WORD wDayOfWeek;
        WORD wDay;
        WORD wHour;
        WORD wMinute;
        WORD wSecond;
        WORD wMilliseconds;
    } SYSTEMTIME;

    TARVIO_WIN32_API void GetLocalTime(SYSTEMTIME* out);
}
