"""Writes the zip files of the zip tests into the folder given as the only argument, with the
Python standard library: ordinary zips as other programs write them, and hostile ones that
an extraction must refuse without writing outside its destination."""

import os
import struct
import sys
import zipfile


def write(path, entries, method=zipfile.ZIP_DEFLATED):
    """entries: (name or ZipInfo, bytes) pairs."""
    with zipfile.ZipFile(path, "w", method) as archive:
        for name, data in entries:
            archive.writestr(name, data)


def info(name, create_system=0, external_attr=0, method=zipfile.ZIP_DEFLATED):
    entry = zipfile.ZipInfo(name, date_time=(2015, 6, 7, 8, 9, 10))
    entry.create_system = create_system
    entry.external_attr = external_attr
    entry.compress_type = method
    return entry


def patch_sizes(path, name, uncompressed):
    """Replaces the uncompressed size of the entry in its local header and in the central
    directory."""
    with zipfile.ZipFile(path) as archive:
        entry = archive.getinfo(name)
        local_offset = entry.header_offset
    data = bytearray(open(path, "rb").read())
    struct.pack_into("<I", data, local_offset + 22, uncompressed)
    central = data.rfind(b"PK\x01\x02")
    while central >= 0:
        name_length = struct.unpack_from("<H", data, central + 28)[0]
        if data[central + 46:central + 46 + name_length] == name.encode():
            struct.pack_into("<I", data, central + 24, uncompressed)
        central = data.rfind(b"PK\x01\x02", 0, central)
    open(path, "wb").write(data)


def corrupt_stored_data(path, name):
    """Flips one byte of a stored entry's data, so its checksum no longer matches."""
    with zipfile.ZipFile(path) as archive:
        entry = archive.getinfo(name)
    data = bytearray(open(path, "rb").read())
    name_length, extra_length = struct.unpack_from("<HH", data, entry.header_offset + 26)
    start = entry.header_offset + 30 + name_length + extra_length
    data[start] ^= 0xFF
    open(path, "wb").write(data)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    at = lambda name: os.path.join(folder, name)

    write(at("python.zip"), [("top.txt", b"top"), ("sub/inner.xml", b"<a/>"),
                              ("sub/deeper/\u00e9t\u00e9.txt", "caf\u00e9".encode()),
                              (info("folder/"), b"")])
    write(at("empty.zip"), [])
    write(at("readonly.zip"), [(info("locked.txt", 0, 1), b"locked"),
                                (info("open.txt", 0, 0), b"open")])
    write(at("dotdot.zip"), [("good.txt", b"good"), ("../escaped.txt", b"bad")])
    write(at("inner_dotdot.zip"), [("a/../../escaped.txt", b"bad")])
    write(at("absolute.zip"), [(info("/tmp/escaped-absolute.txt"), b"bad")])
    write(at("drive.zip"), [("C:/escaped.txt", b"bad")])
    write(at("backslash.zip"), [("..\\escaped.txt", b"bad")])
    write(at("symlink.zip"), [(info("link", 3, (0o120777 << 16)), b"/etc/passwd")])
    write(at("through_link.zip"), [("link/escaped.txt", b"bad")])
    write(at("longname.zip"), [("n" * 300 + ".txt", b"long")])
    write(at("many.zip"), [("file%02d.txt" % i, b"x") for i in range(20)])
    write(at("big.zip"), [("big.bin", b"\0" * 100000)])
    write(at("badcrc.zip"), [("first.txt", b"first"), (info("bad.txt", method=zipfile.ZIP_STORED),
                                                        b"some stored bytes")])
    corrupt_stored_data(at("badcrc.zip"), "bad.txt")
    write(at("hugesize.zip"), [("huge.bin", b"\0" * 1000)])
    patch_sizes(at("hugesize.zip"), "huge.bin", 0xFFFFFFF0)
    write(at("liesize.zip"), [("lie.bin", b"\1" * 1000)])
    patch_sizes(at("liesize.zip"), "lie.bin", 10)


if __name__ == "__main__":
    main()
