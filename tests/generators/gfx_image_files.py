"""Writes the image fixtures of the rendering library's file readers, built from the file
layouts with the standard library only: both .vqm versions, DDS files (DXT1 with 9 levels,
DXT3, DXT5, byte-swapped, a cube map, a volume) and TGA files of the twelve cases in both
origins.  Usage: python3 tests/generators/gfx_image_files.py <folder>"""

import os
import struct
import sys


def vqm_old(width, height, components, pixels):
    return struct.pack("<5I", 0x1F295FF4, len(pixels), components, width, height) + pixels


def vqm_new(width, height, components, pixels):
    return struct.pack("<9I", 0x312A57F2, len(pixels), width, height, components, 1,
                       0x08080808, 0, 0) + pixels


def dds(width, height, fourcc, levels, caps2=0, depth_flag=False, swapped=False):
    block = 8 if fourcc == b"DXT1" else 16
    flags = 0x81007 | (0x20000 if levels > 1 else 0) | (0x800000 if depth_flag else 0)
    data = b""
    for i in range(levels):
        w = max(width >> i, 1)
        h = max(height >> i, 1)
        count = max(w // 4, 1) * max(h // 4, 1)
        # Each block holds its level and index in the endpoint bytes, then distinct rows.
        for b in range(count):
            data += bytes([i, b & 0xFF] + [(b * 7 + k * 13 + i) & 0xFF for k in range(block - 2)])
    words = [124, flags, height, width, 0, 4 if depth_flag else 0, levels] + [0] * 11
    words += [32, 4, struct.unpack("<I", fourcc)[0], 0, 0, 0, 0, 0]
    words += [0x1000, caps2, 0, 0, 0]
    fmt = ">" if swapped else "<"
    return struct.pack(fmt + "I", 0x20534444) + struct.pack(fmt + "31I", *words) + data


def tga(image_type, depth, width, height, rows, top_first, cmap=None, cmap_bits=24):
    """rows: list of rows of pixel byte strings, bottom row first."""
    map_type = 1 if cmap is not None else 0
    map_len = len(cmap) if cmap is not None else 0
    header = struct.pack("<BBBHHBHHHHBB", 0, map_type, image_type, 0, map_len,
                         cmap_bits if cmap is not None else 0, 0, 0, width, height, depth,
                         0x20 if top_first else 0)
    body = b"".join(cmap) if cmap is not None else b""
    ordered = list(reversed(rows)) if top_first else rows
    if image_type >= 9:
        for row in ordered:
            # One run of the first pixel, then the rest raw: both packet kinds in every row.
            body += bytes([0x80]) + row[0]
            body += bytes([len(row) - 2]) + b"".join(row[1:])
    else:
        body += b"".join(b"".join(row) for row in ordered)
    return header + body


def tga_cases():
    width, height = 3, 2
    def pixels(size):
        return [[bytes(((y * 16 + x * 4 + k * 3 + 1) & 0xFF) for k in range(size))
                 for x in range(width)] for y in range(height)]
    cmap24 = [bytes([i, 255 - i, (i * 3) & 0xFF]) for i in range(256)]
    cmap16 = [struct.pack("<H", (i * 37) & 0x7FFF) for i in range(256)]
    cases = {
        "1_cmap8": (1, 8, cmap24, 24, 1), "2_cmap16": (1, 16, cmap16, 16, 2),
        "3_rgb16": (2, 16, None, 0, 2), "4_rgb24": (2, 24, None, 0, 3),
        "5_rgb32": (2, 32, None, 0, 4), "6_grey": (3, 8, None, 0, 1),
        "7_rle_cmap8": (9, 8, cmap24, 24, 1), "8_rle_cmap16": (9, 16, cmap16, 16, 2),
        "9_rle_rgb16": (10, 16, None, 0, 2), "10_rle_rgb24": (10, 24, None, 0, 3),
        "11_rle_rgb32": (10, 32, None, 0, 4), "12_rle_grey": (11, 8, None, 0, 1),
    }
    out = {}
    for name, (image_type, depth, cmap, bits, size) in cases.items():
        rows = pixels(size)
        if size == 2 and cmap is not None:
            rows = [[bytes([p[0], 0]) for p in row] for row in rows]
        for top in (False, True):
            suffix = "top" if top else "bottom"
            out["tga_%s_%s.tga" % (name, suffix)] = tga(image_type, depth, width, height, rows,
                                                        top, cmap, bits)
    return out


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {
        "vqm_old_rgba.vqm": vqm_old(3, 2, 4, bytes(range(24))),
        "vqm_old_five.vqm": vqm_old(3, 2, 5, bytes(range(24))),
        "vqm_new_rgb_unpadded.vqm": vqm_new(3, 2, 3, bytes(range(18))),
        "vqm_new_rgb_padded.vqm": vqm_new(3, 2, 3, bytes(range(24))),
        "dds_dxt1_9levels.dds": dds(256, 256, b"DXT1", 9),
        "dds_dxt3_8x8.dds": dds(8, 8, b"DXT3", 1),
        "dds_dxt5_8x12.dds": dds(8, 12, b"DXT5", 1),
        "dds_dxt1_4x4.dds": dds(4, 4, b"DXT1", 1),
        "dds_dxt5_8x12_swapped.dds": dds(8, 12, b"DXT5", 1, swapped=True),
        "dds_cubemap.dds": dds(4, 4, b"DXT1", 1, caps2=0xFE00),
        "dds_volume.dds": dds(4, 4, b"DXT1", 1, depth_flag=True),
        "dds_too_many_levels.dds": dds(4, 4, b"DXT1", 4),
    }
    files.update(tga_cases())
    for name, data in sorted(files.items()):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
