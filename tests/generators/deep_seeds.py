"""Writes the deep and wide seeds of the XML reader's and the hive reader's fuzz targets:
nesting past the limits hidden behind constructs a simple scan misreads, an element with more
attributes than the cap, and hives at and past the 512-level key limit.

    python3 tests/generators/deep_seeds.py tests/fixtures
"""
import os
import sys

root = sys.argv[1]
xml = os.path.join(root, "xml", "reader")
hive = os.path.join(root, "win32", "registry")
DEEP = 300  # past the 256 levels the XML reader allows


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


nest = b"<a>" * DEEP + b"</a>" * DEEP
write(os.path.join(xml, "deep_behind_unknown.xml"), b'<r><1 x=">' + nest + b"</r>")
write(os.path.join(xml, "deep_behind_reference.xml"), b"<r a=\"&#x\" b='x41;\">" + nest + b"'</r>")
write(os.path.join(xml, "deep_behind_lead_byte.xml"),
      b"\xef\xbb\xbf<r a=\"\xf0\" b='\">" + nest + b"'</r>")
write(os.path.join(xml, "many_attributes.xml"),
      b"<r" + b"".join(b" a%d='%d'" % (i, i) for i in range(300)) + b"/>")

header = b"TARVIO REGISTRY 1\n"
# Relative key lines: level 0 is the root, each line one level below the one before.
write(os.path.join(hive, "deep-relative.hive"),
      header + b"".join(b"[\\%d\\k]\n" % level for level in range(513)) + b'"V"=dword:00000001\n')
# A whole path 512 levels deep, then keys beside it at several levels.
write(os.path.join(hive, "deep-path.hive"),
      header + b"[" + b"\\".join([b"k"] * 512) + b"]\n" + b"[\\511\\last]\n[\\3\\side]\n[top]\n")
