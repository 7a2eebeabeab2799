#!/usr/bin/env python3
"""Reads the TrueType tables of fonts and writes the values the GDI stand-in's tests expect.

Usage: font_tables.py OUTPUT FONT.ttf [FONT.ttf ...]

For each font: the units per em, the OS/2 and hhea metrics, and for a few characters the
advance width and the outline's contours (points in font units with their on-curve flag),
read from cmap (format 4), hmtx, loca and glyf. Only the standard library is used.

Output lines:
    font <file name>
    units <unitsPerEm>
    os2 <winAscent> <winDescent> <typoAscender> <typoDescender> <typoLineGap> <xAvgCharWidth>
    hhea <ascender> <descender> <lineGap>
    glyph <code point> <advance> <contour count>
    contour <x>,<y>,<on> ...
"""

import os
import struct
import sys

CHARACTERS = [ord(c) for c in "AB go&"]


def tables(data):
    count = struct.unpack_from(">H", data, 4)[0]
    out = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        out[tag.decode("latin-1")] = (offset, length)
    return out


def cmap_format4(data, offset):
    count = struct.unpack_from(">H", data, offset + 2)[0]
    chosen = None
    for i in range(count):
        platform, encoding, sub = struct.unpack_from(">HHI", data, offset + 4 + 8 * i)
        if platform == 3 and encoding == 1:
            chosen = offset + sub
    if chosen is None or struct.unpack_from(">H", data, chosen)[0] != 4:
        raise SystemExit("no format-4 Unicode cmap")
    segments = struct.unpack_from(">H", data, chosen + 6)[0] // 2
    ends = struct.unpack_from(">%dH" % segments, data, chosen + 14)
    starts_at = chosen + 16 + 2 * segments
    starts = struct.unpack_from(">%dH" % segments, data, starts_at)
    deltas = struct.unpack_from(">%dh" % segments, data, starts_at + 2 * segments)
    ranges_at = starts_at + 4 * segments
    ranges = struct.unpack_from(">%dH" % segments, data, ranges_at)

    def glyph_of(code):
        for s in range(segments):
            if starts[s] <= code <= ends[s]:
                if ranges[s] == 0:
                    return (code + deltas[s]) & 0xFFFF
                at = ranges_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                glyph = struct.unpack_from(">H", data, at)[0]
                return (glyph + deltas[s]) & 0xFFFF if glyph else 0
        return 0

    return glyph_of


def simple_glyph(data, offset):
    contours = struct.unpack_from(">h", data, offset)[0]
    if contours < 0:
        raise SystemExit("composite glyph: choose another character")
    if contours == 0:
        return []
    ends = struct.unpack_from(">%dH" % contours, data, offset + 10)
    points = ends[-1] + 1
    at = offset + 10 + 2 * contours
    instructions = struct.unpack_from(">H", data, at)[0]
    at += 2 + instructions
    flags = []
    while len(flags) < points:
        flag = data[at]
        at += 1
        flags.append(flag)
        if flag & 8:
            repeat = data[at]
            at += 1
            flags.extend([flag] * repeat)
    coordinates = []
    for short_bit, same_bit in ((2, 16), (4, 32)):
        value = 0
        axis = []
        for flag in flags:
            if flag & short_bit:
                delta = data[at]
                at += 1
                value += delta if flag & same_bit else -delta
            elif not flag & same_bit:
                value += struct.unpack_from(">h", data, at)[0]
                at += 2
            axis.append(value)
        coordinates.append(axis)
    out = []
    start = 0
    for end in ends:
        out.append([(coordinates[0][i], coordinates[1][i], flags[i] & 1)
                    for i in range(start, end + 1)])
        start = end + 1
    return out


def describe(path):
    data = open(path, "rb").read()
    t = tables(data)
    head = t["head"][0]
    units = struct.unpack_from(">H", data, head + 18)[0]
    long_loca = struct.unpack_from(">h", data, head + 50)[0] == 1
    hhea = t["hhea"][0]
    ascender, descender, line_gap = struct.unpack_from(">hhh", data, hhea + 4)
    metrics_count = struct.unpack_from(">H", data, hhea + 34)[0]
    os2 = t["OS/2"][0]
    average = struct.unpack_from(">h", data, os2 + 2)[0]
    typo_a, typo_d, typo_gap, win_a, win_d = struct.unpack_from(">hhhHH", data, os2 + 68)
    glyph_of = cmap_format4(data, t["cmap"][0])
    hmtx = t["hmtx"][0]
    loca = t["loca"][0]
    glyf = t["glyf"][0]
    lines = ["font %s" % os.path.basename(path), "units %d" % units,
             "os2 %d %d %d %d %d %d" % (win_a, win_d, typo_a, typo_d, typo_gap, average),
             "hhea %d %d %d" % (ascender, descender, line_gap)]
    for code in CHARACTERS:
        glyph = glyph_of(code)
        metric = min(glyph, metrics_count - 1)
        advance = struct.unpack_from(">H", data, hmtx + 4 * metric)[0]
        if long_loca:
            start, end = struct.unpack_from(">II", data, loca + 4 * glyph)
        else:
            start, end = (2 * v for v in struct.unpack_from(">HH", data, loca + 2 * glyph))
        contours = simple_glyph(data, glyf + start) if end > start else []
        lines.append("glyph %d %d %d" % (code, advance, len(contours)))
        for contour in contours:
            lines.append("contour " + " ".join("%d,%d,%d" % p for p in contour))
    return lines


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    out = []
    for path in sys.argv[2:]:
        out.extend(describe(path))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
