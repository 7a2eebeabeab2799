#!/usr/bin/env python3
"""Writes the owner-drawn button tests' icon (tests/fixtures/dialogs/solid32.png): a 32 x 32
opaque PNG of one colour, red 200, green 40, blue 40, so its place on a drawn button can be
found pixel by pixel.

Usage: python3 tests/generators/button_icons.py tests/fixtures/dialogs/solid32.png
Standard library only.
"""

import struct
import sys
import zlib

SIZE = 32
COLOUR = (200, 40, 40, 255)


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main(path):
    row = b"\x00" + bytes(COLOUR) * SIZE
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    data += chunk(b"IDAT", zlib.compress(row * SIZE, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
