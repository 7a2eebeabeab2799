#pragma once

// A local clock time (the time a clock at the model's location shows) held as a time value:
// signed 64-bit seconds since 1970-01-01 00:00:00 counted as universal time, so that the
// universal breakdown of the value gives exactly the local calendar fields, whatever the
// time zone of the machine. The shadow settings keep their shadow time, sunrise and sunset
// in this form; the sun code takes the value after the zone offset has been removed.
//
// Calendar arithmetic is universal-time arithmetic throughout: no operation reads or changes
// the process's time zone. Building from fields keeps the Windows range of the platform
// layer (1970 to the end of 3000); fields outside it give the value -1.

#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend::appearance
{

class CLocalTime
{
public:
    CLocalTime() = default;
    explicit CLocalTime(int64_t value) : m_time(value) {}

    int64_t GetTime() const { return m_time; }
    void SetTime(int64_t value) { m_time = value; }

    // Month 1 to 12. Out-of-range fields carry over (month 13 is January of the next year).
    void Set(int year, int month, int day, int hour, int minute, int second);
    // The system clock, unchanged: universal time, not shifted to any zone.
    void SetToNow();

    int GetYear() const;
    // 1 to 12.
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    // Every fourth year, without the century rule.
    bool IsLeapYear() const;
    int GetDaysInYear() const;
    // 1 January is day 1.
    int GetDayOfYear() const;
    // The month and day of a day number of this value's year; answers the year's leap flag.
    // A number past the year's end gives month 13, day 1; a number of 0 or less gives
    // month 1 with that number as day.
    bool DayOfYearToMonthDay(int dayNumber, int& month, int& day) const;
    int GetMinuteOfDay() const;
    // 0 at midnight, below 1.
    double GetFractionOfDay() const;

    void AddSeconds(int64_t seconds) { m_time += seconds; }
    void SubtractSeconds(int64_t seconds) { m_time -= seconds; }

    // The value moved by a zone offset in hours (east positive), whole minutes truncated
    // toward zero, and one more hour for daylight saving.
    CLocalTime ToUniversal(double offsetHours, bool daylightSaving) const;
    CLocalTime ToLocal(double offsetHours, bool daylightSaving) const;

    // strftime of the universal breakdown; an empty pattern means "%I:%M %p". Empty text
    // for a value outside the range of the breakdown.
    utils::orlend_ustring FormatTime(const utils::orlend_ustring& pattern) const;

    // The year of the machine's local-time breakdown of a clock value (the current year in
    // the machine's zone).
    static int GetLocalYear(int64_t clockValue);

    bool operator==(const CLocalTime& other) const = default;

private:
    int64_t m_time = 0;
};

// The month lengths of a year that is not a leap year, January first.
extern const int kMonthLengths[12];

} // namespace orlend::appearance
