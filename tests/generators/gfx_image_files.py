"""Writes the image fixtures of the rendering library's file readers, built from the file
layouts with the standard library only: both .vqm versions, DDS files (DXT1 with 9 levels,
DXT3, DXT5, byte-swapped, a cube map, a volume), TGA files of the twelve cases in both
origins, PNG and TIFF files of the kinds that need converting (1-bit, 16-bit grey, palette
with transparency, 48-bit colour) and a baseline JPEG carrying an EXIF GPS position.  Usage: python3 tests/generators/gfx_image_files.py <folder>"""

import os
import struct
import sys
import zlib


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


def png(width, height, color_type, depth, rows, palette=None, trns=None):
    """rows: the filtered-free scanline bytes of each row, top row first."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 0))
    if palette is not None:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b"tRNS", bytes(trns))
    out += chunk(b"IDAT", zlib.compress(b"".join(b"\0" + row for row in rows)))
    return out + chunk(b"IEND", b"")


def tiff(width, height, bits, photometric, data, colormap=None):
    """An uncompressed little-endian TIFF of one strip; bits: the bits of each sample."""
    extra = b""
    data_at = 8
    extra_at = data_at + len(data) + (len(data) & 1)
    def place(blob):
        nonlocal extra
        at = extra_at + len(extra)
        extra += blob + (b"\0" if len(blob) & 1 else b"")
        return at
    entries = [(256, 4, 1, width), (257, 4, 1, height)]
    if len(bits) == 1:
        entries.append((258, 3, 1, bits[0]))
    else:
        entries.append((258, 3, len(bits), place(struct.pack("<%dH" % len(bits), *bits))))
    entries += [(259, 3, 1, 1), (262, 3, 1, photometric), (273, 4, 1, data_at),
                (277, 3, 1, len(bits)), (278, 4, 1, height), (279, 4, 1, len(data)),
                (284, 3, 1, 1)]
    if colormap is not None:
        entries.append((320, 3, len(colormap), place(struct.pack("<%dH" % len(colormap),
                                                                 *colormap))))
    ifd_at = extra_at + len(extra)
    ifd = struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        packed = struct.pack("<HI", value, 0)[:4] if kind == 3 and count == 1 else \
            struct.pack("<I", value)
        ifd += struct.pack("<HHI", tag, kind, count) + packed
    ifd += struct.pack("<I", 0)
    head = b"II*\0" + struct.pack("<I", ifd_at)
    return head + data + (b"\0" if len(data) & 1 else b"") + extra + ifd


def conversion_cases():
    """PNG and TIFF pictures whose samples the reader converts to 8-bit formats."""
    bits_rows = ["1010011011", "0101100100"]
    def one_bit(row):
        value = int(row, 2) << (16 - len(row))
        return struct.pack(">H", value)
    grey16 = [[0x0000, 0x8000, 0xFFFF], [0x4000, 0xC000, 0x1234]]
    rgb48 = [[(0x1020, 0x3040, 0x5060), (0xFF01, 0x0102, 0x8080), (0, 0xFFFF, 0x7F00)],
             [(0x0A0B, 0x0C0D, 0x0E0F), (0x2222, 0x4444, 0x6666), (0x9999, 0xAAAA, 0xBBBB)]]
    indices = [[0, 1, 2], [3, 2, 1]]
    palette = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (9, 99, 199)]
    def be16(values):
        return b"".join(struct.pack(">H", v) for v in values)
    def le16(values):
        return b"".join(struct.pack("<H", v) for v in values)
    flat = lambda row: [v for pixel in row for v in pixel]
    colormap = [0] * (3 * 256)
    for i, (r, g, b) in enumerate(palette):
        colormap[i], colormap[256 + i], colormap[512 + i] = r * 257, g * 257, b * 257
    return {
        "png_1bit_grey.png": png(10, 2, 0, 1, [one_bit(r) for r in bits_rows]),
        "png_16bit_grey.png": png(3, 2, 0, 16, [be16(r) for r in grey16]),
        "png_palette_trns.png": png(3, 2, 3, 8, [bytes(r) for r in indices], palette,
                                    [0, 128, 255]),
        "png_rgb48.png": png(3, 2, 2, 16, [be16(flat(r)) for r in rgb48]),
        "tif_1bit_minisblack.tif": tiff(10, 2, [1], 1, b"".join(one_bit(r) for r in bits_rows)),
        "tif_1bit_miniswhite.tif": tiff(10, 2, [1], 0, b"".join(one_bit(r) for r in bits_rows)),
        "tif_16bit_grey.tif": tiff(3, 2, [16], 1, b"".join(le16(r) for r in grey16)),
        "tif_palette.tif": tiff(3, 2, [8], 3, b"".join(bytes(r) for r in indices), colormap),
        "tif_rgb48.tif": tiff(3, 2, [16, 16, 16], 2, b"".join(le16(flat(r)) for r in rgb48)),
    }


def exif_gps(latitude, latitude_ref, longitude, longitude_ref):
    """An APP1 EXIF segment (little-endian) holding only a GPS position in degrees, minutes
    and seconds."""
    gps_at = 8 + 2 + 12 + 4
    count = 5
    data_at = gps_at + 2 + 12 * count + 4
    tiff_part = b"II*\0" + struct.pack("<I", 8)
    tiff_part += struct.pack("<HHHII", 1, 0x8825, 4, 1, gps_at) + struct.pack("<I", 0)
    tiff_part += struct.pack("<H", count)
    tiff_part += struct.pack("<HHI", 0, 1, 4) + bytes([2, 2, 0, 0])
    tiff_part += struct.pack("<HHI", 1, 2, 2) + latitude_ref + b"\0\0\0"
    tiff_part += struct.pack("<HHII", 2, 5, 3, data_at)
    tiff_part += struct.pack("<HHI", 3, 2, 2) + longitude_ref + b"\0\0\0"
    tiff_part += struct.pack("<HHII", 4, 5, 3, data_at + 24)
    tiff_part += struct.pack("<I", 0)
    for value in (latitude, longitude):
        tiff_part += b"".join(struct.pack("<II", n, d) for n, d in value)
    body = b"Exif\0\0" + tiff_part
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body


def jpeg_with_gps():
    """A baseline 8x8 YCbCr JPEG of one grey block per component (every coefficient 0, so
    every sample is 128), with an EXIF position of 51.5 N, 0.1275 W."""
    def segment(marker, body):
        return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body
    out = b"\xff\xd8"
    out += segment(0xE0, b"JFIF\0" + bytes([1, 1, 0, 0, 1, 0, 1, 0, 0]))
    out += exif_gps([(51, 1), (30, 1), (0, 1)], b"N", [(0, 1), (7, 1), (39, 1)], b"W")
    out += segment(0xDB, bytes([0]) + bytes([1] * 64))
    out += segment(0xC0, struct.pack(">BHHB", 8, 8, 8, 3) + bytes([1, 0x11, 0, 2, 0x11, 0,
                                                                   3, 0x11, 0]))
    # One code of one bit in each table: DC difference category 0, and end of block.
    one_code = bytes([1] + [0] * 15 + [0])
    out += segment(0xC4, bytes([0x00]) + one_code)
    out += segment(0xC4, bytes([0x10]) + one_code)
    out += segment(0xDA, bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]))
    # Three blocks of two zero bits each, padded with ones.
    return out + bytes([0x03]) + b"\xff\xd9"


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
    files.update(conversion_cases())
    files["jpeg_gps.jpg"] = jpeg_with_gps()
    for name, data in sorted(files.items()):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
