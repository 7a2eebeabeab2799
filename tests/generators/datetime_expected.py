#!/usr/bin/env python3
"""Expected seconds of the DateTime tables in tests/foundation/DateTimeTest.cpp.

Models the Windows runtime's _mktime64 on the zone data of the standard library:
the fields are read in the zone's standard time, and one hour is taken off when the
daylight flag is 1, or -1 with daylight saving in effect at the standard-time reading.
The range is 1970-01-01 00:00:00 to 3000-12-31 23:59:59 UTC; outside it the result is -1.
Run: python3 datetime_expected.py
"""
import calendar
from datetime import datetime, timezone
from zoneinfo import ZoneInfo

MAX = 32535215999
ZONES = ["UTC", "Europe/Berlin", "Australia/Adelaide"]


def offsets(t, zone):
    local = datetime.fromtimestamp(t, ZoneInfo(zone))
    return int(local.utcoffset().total_seconds()), int(local.dst().total_seconds()) != 0


def mktime(fields, flag, zone):
    y, mo, d, h, mi, s = fields
    if y < 1969 or y > 3001:
        return -1
    wall = calendar.timegm((y, mo, d, h, mi, s))
    east, dst = offsets(wall, zone)
    t = wall - (east - (3600 if dst else 0))
    if not 0 <= t <= MAX:
        return -1
    if flag > 0 or (flag < 0 and offsets(t, zone)[1]):
        t -= 3600
        if not 0 <= t <= MAX:
            return -1
    return t


def universal_to_local(t, zone):
    west = -int(datetime(2001, 1, 15, tzinfo=ZoneInfo(zone)).utcoffset().total_seconds())
    if zone == "Australia/Adelaide":
        west = -34200  # January is summer there: take the standard offset
    r = t + (3600 if offsets(t, zone)[1] else 0)
    return r - west


def iso(fields, universal, zone):
    t = mktime(fields, -1, zone)
    return universal_to_local(t, zone) if universal and t != -1 else t


ISO_ROWS = [
    ("NovemberUtc", (1994, 11, 6, 8, 49, 37), True),
    ("NovemberLocal", (1994, 11, 6, 8, 49, 37), False),
    ("FirstSecondUtc", (1970, 1, 1, 0, 0, 0), True),
    ("FirstHourLocal", (1970, 1, 1, 1, 0, 0), False),
    ("LastSecondUtc", (3000, 12, 31, 23, 59, 59), True),
    ("PastTheEndUtc", (3001, 1, 1, 0, 0, 0), True),
    ("BerlinGapLocal", (2013, 3, 31, 2, 30, 0), False),
    ("BerlinAfterGapLocal", (2013, 3, 31, 3, 30, 0), False),
    ("BerlinRepeatedHourLocal", (2013, 10, 27, 2, 30, 0), False),
    ("BerlinBeforeRepeatLocal", (2013, 10, 27, 1, 30, 0), False),
    ("AdelaideGapLocal", (2013, 10, 6, 2, 30, 0), False),
    ("AdelaideRepeatedHourLocal", (2013, 4, 7, 2, 30, 0), False),
]

FIELD_ROWS = [
    ("SummerNoonFlagMinusOne", (2013, 7, 15, 12, 0, 0), -1),
    ("SummerNoonFlagZero", (2013, 7, 15, 12, 0, 0), 0),
    ("WinterNoonFlagOne", (2013, 1, 15, 12, 0, 0), 1),
    ("WinterNoonFlagZero", (2013, 1, 15, 12, 0, 0), 0),
    ("Epoch", (1970, 1, 1, 0, 0, 0), 0),
    ("LastDay", (3000, 12, 31, 12, 0, 0), 0),
    ("Year1969", (1969, 12, 31, 23, 0, 0), 0),
    ("Year3002", (3002, 1, 1, 0, 0, 0), 0),
]

if __name__ == "__main__":
    for name, fields, universal in ISO_ROWS:
        print(name, [iso(fields, universal, z) for z in ZONES])
    for name, fields, flag in FIELD_ROWS:
        print(name, [mktime(fields, flag, z) for z in ZONES])
