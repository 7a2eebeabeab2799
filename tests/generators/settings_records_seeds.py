#!/usr/bin/env python3
"""Writes the seed corpus of the settings-record fuzz target into the folder given.

Each seed is one stored record the shell reads at start: the first byte says which (0 a
toolbar's pane layout text, 1 the user toolbars' value, 2 a tray's floating place, 3 the main
window's placement), the rest is the record (see SettingsRecordsFuzzCheck.h).
"""
import struct
import sys
from pathlib import Path

INT_MIN = -(2**31)
INT_MAX = 2**31 - 1
CUSTOMIZE = 21982
FIRST_USER_TOOLBAR = 59432


def ints(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def user_toolbar(toolbar_id, name, buttons):
    body = struct.pack("<II", toolbar_id, len(name)) + name
    return body + struct.pack("<I", len(buttons)) + b"".join(struct.pack("<I", b) for b in buttons)


SAVED_PANE = (
    b"name=Views;caption=Views;state=2108156;dir=1;layer=10;row=0;pos=126;prop=100000;"
    b"bestw=194;besth=34;minw=-1;minh=-1;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=-1;"
    b"floath=-1"
)

SEEDS = {
    "pane_saved": b"\0" + SAVED_PANE,
    "pane_floating_escaped": b"\0name=A\\;B\\|C;state=1;dir=0;layer=0;row=0;pos=0;floatx=2147483647;floaty=-2147483648",
    # The start of the damaged layout text of a toolbar record that stopped every start.
    "pane_garbage": b"\0\x01\x02\x97\xac\x5e\x4e\x39\xe7\xa2\x5f\x24\xf6\xba\xe3\xa0\x30\x59",
    "user_toolbars_none": b"\1TBU1" + struct.pack("<I", 0),
    "user_toolbars_two": b"\1TBU1"
    + struct.pack("<I", 2)
    + user_toolbar(FIRST_USER_TOOLBAR, b"Mine", [33001, 0, CUSTOMIZE])
    + user_toolbar(FIRST_USER_TOOLBAR + 1, b"Other", [CUSTOMIZE]),
    "tray_plain": b"\2" + ints(100, 120, 300, 400),
    "tray_int_max": b"\2" + ints(INT_MAX, INT_MAX, 300, 300),
    "tray_int_min": b"\2" + ints(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
    "placement_plain": b"\3" + ints(1, 49, 37, 1229, 961, 1280, 1024),
    "placement_int_limits": b"\3" + ints(1, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1280, 1024),
    "placement_maximised": b"\3" + ints(3, INT_MIN, 0, INT_MAX, 500, 640, 480),
}


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in SEEDS.items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
