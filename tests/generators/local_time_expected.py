#!/usr/bin/env python3
"""Expected values of the local-time record's tests (tests/appearance/LocalTimeTest.cpp).

A local clock time is held as seconds since 1970 counted as universal time, so the values
are calendar.timegm of the fields and the fields are time.gmtime of the values, on any
machine. Prints the table rows: fields given, value, fields read back, day of year, minute
of day.
"""
import calendar
import time

CASES = [
    (2012, 2, 29, 12, 0, 0),
    (2013, 13, 1, 0, 0, 0),   # month 13 carries into January of the next year
    (2013, 6, 21, 13, 30, 0),
    (2013, 3, 10, 2, 30, 0),  # inside the spring-forward gap of America/Denver
    (2013, 11, 3, 1, 30, 0),  # inside the repeated autumn hour of America/Denver
    (2100, 3, 1, 0, 0, 0),
    (1970, 1, 1, 0, 0, 0),
    (2013, 12, 31, 23, 59, 59),
]


def day_of_year(year, month, day):
    # The record's own rule: every fourth year is a leap year, no century rule.
    lengths = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    result = sum(lengths[: month - 1]) + day
    if year % 4 == 0 and month >= 3:
        result += 1
    return result


for fields in CASES:
    y, mo, d, h, mi, s = fields
    value = calendar.timegm((y + (mo - 1) // 12, (mo - 1) % 12 + 1, d, h, mi, s, 0, 0, 0))
    t = time.gmtime(value)
    print(
        "{%d, %d, %d, %d, %d, %d, %dLL, %d, %d, %d, %d, %d, %d, %d, %d},"
        % (y, mo, d, h, mi, s, value, t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min,
           t.tm_sec, day_of_year(t.tm_year, t.tm_mon, t.tm_mday), t.tm_hour * 60 + t.tm_min)
    )
