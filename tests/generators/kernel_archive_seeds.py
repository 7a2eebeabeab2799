#!/usr/bin/env python3
"""Writes the seed corpus of the archive reader's fuzz target, built by hand from the archive
layout: python3 tests/generators/kernel_archive_seeds.py tests/fixtures/kernel/archive

Each file starts with the mode byte of the fuzz target (bit 0: 128-byte buffer, bit 1: the
archive's own buffer) and then holds an archive stream of FuzzNode (version 1) and
FuzzVersioned (version 3) objects and strings. The deep seeds reach the archive's nesting limit;
libFuzzer's input length is raised for them in the target's main."""

import os
import struct
import sys


def word(value):
    return struct.pack("<H", value)


def dword(value):
    return struct.pack("<I", value)


def new_class(name, schema):
    return word(0xFFFF) + word(schema) + word(len(name)) + name.encode("ascii")


def text(value):
    units = value.encode("utf-16-le")
    count = len(units) // 2
    if count < 255:
        length = bytes([count])
    elif count < 0xFFFE:
        length = b"\xff" + word(count)
    else:
        length = b"\xff" + word(0xFFFF) + dword(count)
    return b"\xff" + word(0xFFFE) + length + units


def node_fields(value, name, children, reference):
    return (struct.pack("<d", value) + text(name) + word(len(children)) + b"".join(children)
            + reference)


def nested(depth):
    """FuzzNode objects nested depth levels deep, each the only child of the one before, with
    1-byte empty names and null references: 15 bytes a level."""
    levels = []
    for level in range(depth):
        tag = new_class("FuzzNode", 1) if level == 0 else word(0x8001)
        levels.append(tag + struct.pack("<d", level) + b"\x00" + word(1 if level + 1 < depth else 0))
    return b"".join(levels) + word(0) * depth


def main(folder):
    os.makedirs(folder, exist_ok=True)
    # Indexes: 1 class FuzzNode, 2 root, 3 child, 4 class FuzzVersioned, 5 versioned.
    child = word(0x8001) + node_fields(2.0, "child", [], word(2))
    graph = new_class("FuzzNode", 1) + node_fields(1.0, "root", [child], word(2))
    versioned = new_class("FuzzVersioned", 2) + dword(7)
    seeds = {
        "graph": b"\x00" + graph + text("after") + versioned + text(""),
        "graph_small_own_buffer": b"\x03" + graph + text("x" * 300) + word(3) + text("tail"),
        "legacy_strings": b"\x01" + word(0) + b"\x03abc" + word(0) + b"\xff\x02\x00hi",
        "big_tags": b"\x02" + graph + text("") + word(0x7FFF) + dword(3) + text("")
        + word(0x7FFF) + dword(0x80000001) + node_fields(3.0, "big", [], word(0)) + text(""),
        # Deeper than the fuzz build's depth limit on an 8 MiB stack, and deeper than any.
        "deep_3000": b"\x00" + nested(3000) + text("after"),
        "deep_20000": b"\x02" + nested(20000) + text(""),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name + ".bin"), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
