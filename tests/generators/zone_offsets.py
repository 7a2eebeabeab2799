#!/usr/bin/env python3
"""Writes every whole-minute offset from universal time that some zone of the tz database
has kept, between 1900 and 2037, with one zone that kept it.

Usage: python3 tests/generators/zone_offsets.py > tests/fixtures/dialogs/zone_offsets.txt

Each zone is sampled once a week; an offset held for less than a week can be missed, which
only makes the list shorter. Offsets with seconds (local mean times) are left out.
Lines: "<minutes east of universal time> <zone>", sorted by the minutes.
"""

import datetime
import zoneinfo


def main():
    found = {}
    start = datetime.datetime(1900, 1, 1, tzinfo=datetime.timezone.utc)
    end = datetime.datetime(2037, 1, 1, tzinfo=datetime.timezone.utc)
    step = datetime.timedelta(days=7)
    for name in sorted(zoneinfo.available_timezones()):
        zone = zoneinfo.ZoneInfo(name)
        moment = start
        while moment < end:
            seconds = int(moment.astimezone(zone).utcoffset().total_seconds())
            if seconds % 60 == 0:
                found.setdefault(seconds // 60, name)
            moment += step
    print("# minutes zone (offsets the tz database's zones kept between 1900 and 2037)")
    for minutes in sorted(found):
        print(minutes, found[minutes])


if __name__ == "__main__":
    main()
