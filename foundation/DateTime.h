#pragma once

// A point in time: signed 64-bit seconds since 1970-01-01 00:00:00 UTC.
//
// Calendar work goes through the Windows runtime's 64-bit time functions of the platform
// layer (platform/win32/WinTime.h), so the range is that of Windows: 1970 to the end of
// 3000 in universal time. Building from fields outside it gives the value -1. Local time
// is the process's zone (TZ). Calendar fields are a struct tm: year since 1900, month 0 to
// 11, day 1 to 31, and the daylight-saving flag.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace orlend::utils
{

class DateTime
{
public:
    // The current time.
    DateTime();
    explicit DateTime(int64_t seconds) : m_time(seconds) {}
    // Local calendar fields: full year, month 0 to 11, day, hour, minute, second and the
    // daylight-saving flag (0 no, 1 yes, -1 decided by the zone).
    DateTime(int year, int month, int day, int hour, int minute, int second, int daylight);
    // An OLE automation date: days since 1899-12-30, the fraction being the time of day;
    // no zone shift.
    explicit DateTime(double oleDate);
    // "2013-05-01T14:30:00" (local time) or with a final "Z" (universal time). A null or
    // empty text gives the current time, a text without all six numbers the value -1.
    explicit DateTime(const char* iso8601);

    int64_t GetTime() const { return m_time; }
    // The low 32 bits: the archive form.
    int32_t ToTime32() const { return static_cast<int32_t>(static_cast<uint32_t>(m_time)); }
    double ToOleDate() const;

    // Universal fields, copied into out when given (out is returned), else the runtime's
    // record of this thread; null when the value is out of range.
    struct tm* GetUTCFields(struct tm* out = nullptr) const;
    // Local fields in the same way; with out given and a failed conversion, out is left as
    // it was and null returned.
    struct tm* GetLocalFields(struct tm* out = nullptr) const;

    // Fields of the local time: month 0 to 11, day 1 to 31, hour, minute, second.
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    // "Wed Jan 02 02:03:55 1980" without the line feed; empty out of range.
    std::string ToCTimeText() const;

    // Replace one local field; out-of-range numbers carry over (hour 24 is midnight of the
    // next day). Returns the new value.
    int64_t SetHour(int hour);
    int64_t SetMinute(int minute);
    int64_t SetSecond(int second);
    // Adds the seconds truncated toward zero.
    DateTime AddSeconds(double seconds);
    // Moves to the given day of the local year (0 = 1 January), keeping the time of day; a
    // day past the end of the year stays on its last day.
    void SetDayOfYear(int day);

    // The value plus the zone's standard offset, less an hour when daylight saving is in
    // effect at that shifted moment; the value itself is not changed.
    int64_t LocalToUniversal() const;
    // The value less the zone offset, plus an hour when daylight saving is in effect at
    // the value: turns the result of reading universal fields as local time into the
    // instant those fields name.
    int64_t UniversalToLocal() const;

    // strftime of the universal or local fields; at most 99 characters, else empty.
    std::string FormatUTC(const char* pattern) const;
    std::string FormatLocal(const char* pattern) const;

    // Reads an RFC 1123 date ("Sun, 06 Nov 1994 08:49:37 GMT"). False, with the value set
    // to the current time, when the text is empty or not such a date.
    [[nodiscard]] bool ParseHttpDate(const orlend_ustring& text);

    bool operator==(const DateTime& other) const = default;

private:
    int64_t m_time;
};

} // namespace orlend::utils
