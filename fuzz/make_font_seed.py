#!/usr/bin/env python3
"""Writes a minimal TrueType font (a notdef and a square for 'A' and Cyrillic 'А') as a small
seed for the font-file fuzz target: real fonts are hundreds of kilobytes. Options make the test
fonts: --absurd claims the largest metrics its tables can hold (a damaged font), --family names
the family, --symbol gives a symbol-encoded cmap (3,0) with the squares at 0xF000 + 0x41 and
0xF000 + 0xC0, the byte codes of 'A' and 'А' in Windows-1251, --half-pixel-ascent a Windows ascent of exactly
15.5 pixels at 16 pixels an em (2728 of 2816 units), where a scale rounded before it is applied
gives 15, and --blank a glyph of no outline for both characters (a font that draws nothing)."""
import argparse
import struct
import sys


def glyph_square(size):
    flags = bytes([0x01] * 4)  # on-curve points, 16-bit coordinates
    xs = struct.pack(">4h", 0, 0, size, 0)
    ys = struct.pack(">4h", 0, size, 0, -size)
    return struct.pack(">hhhhhH", 1, 0, 0, size, size, 3) + struct.pack(">H", 0) + flags + xs + ys


def cmap(symbol):
    # format 4: 'A' -> 1, U+0410 -> 1 (or their symbol codes), and the closing 0xFFFF segment
    codes = [0xF041, 0xF0C0] if symbol else [0x41, 0x410]
    starts, ends = codes + [0xFFFF], codes + [0xFFFF]
    deltas = [(1 - c) & 0xFFFF for c in codes] + [1]  # glyph = code + delta, modulo 65536
    segments = len(starts)
    body = struct.pack(">HHHH", segments * 2, 4, 1, segments * 2 - 4)
    body += struct.pack(f">{segments}H", *ends) + b"\0\0"
    body += struct.pack(f">{segments}H", *starts)
    body += struct.pack(f">{segments}H", *deltas) + struct.pack(f">{segments}H", *([0] * segments))
    subtable = struct.pack(">HHH", 4, 6 + len(body), 0) + body
    return struct.pack(">HHHHI", 0, 1, 3, 0 if symbol else 1, 12) + subtable


def name(family_name):
    family = family_name.encode("utf-16-be")
    records = struct.pack(">HHHHHH", 3, 1, 0x409, 1, len(family), 0)
    return struct.pack(">HHH", 0, 1, 6 + len(records)) + records + family


def font(absurd=False, family="Seed", symbol=False, half=False, blank=False):
    units_per_em, ascent, descent, advance, size = 1000, 800, 200, 600, 700
    if half:
        units_per_em, ascent, descent, advance, size = 2816, 2728, 704, 1408, 1971
    if absurd:
        units_per_em, ascent, descent, advance, size = 16, 65535, 32767, 65535, 32767
    glyphs = [b"", b"" if blank else glyph_square(size)]
    glyf = b"".join(g + b"\0" * (len(g) % 2) for g in glyphs)
    offsets, at = [], 0
    for g in glyphs:
        offsets.append(at // 2)
        at += len(g) + len(g) % 2
    offsets.append(at // 2)
    tables = {
        b"OS/2": struct.pack(">HhHHHhhhhhhhhhhh", 1, 500, 400, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
        + b"\0" * 10 + b"\0" * 16 + b"NONE" + struct.pack(">HHHhhhHH", 0x40, 0x41, 0x410,
                                                             800, -200, 0, ascent, descent) + b"\0" * 8,
        b"cmap": cmap(symbol),
        b"glyf": glyf,
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0x000B,
                             units_per_em, 0, 0, 0, 0, size, size, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, 800, -200, 0, advance, 0, 0, size, 1,
                             0, 0, 0, 0, 0, 0, 0, 2),
        b"hmtx": struct.pack(">HhHh", advance, 0, advance, 0),
        b"loca": struct.pack(f">{len(offsets)}H", *offsets),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, 2, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"name": name(family),
        b"post": struct.pack(">IIhhIIIII", 0x30000, 0, 0, 0, 0, 0, 0, 0, 0),
    }
    count = len(tables)
    header = struct.pack(">IHHHH", 0x10000, count, 128, 3, count * 16 - 128)
    data, directory, offset = b"", b"", 12 + 16 * count
    for tag in sorted(tables):
        body = tables[tag]
        directory += struct.pack(">4sIII", tag, 0, offset + len(data), len(body))
        data += body + b"\0" * (-len(body) % 4)
    return header + directory + data


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--absurd", action="store_true")
    parser.add_argument("--family", default="Seed")
    parser.add_argument("--symbol", action="store_true")
    parser.add_argument("--half-pixel-ascent", action="store_true")
    parser.add_argument("--blank", action="store_true")
    arguments = parser.parse_args()
    sys.stdout.buffer.write(font(arguments.absurd, arguments.family, arguments.symbol, arguments.half_pixel_ascent,
                                 arguments.blank))
