#!/usr/bin/env python3
"""Writes a small Windows bitmap font (.fnt, version 2): the raw form of what a .fon holds. Its
header names a charset (--charset: 204 Russian, 0 ANSI ...), and its glyphs are squares of a
pattern each, so that a test sees which byte's glyph was drawn. The default font has 'A' (0x41),
'А' (0xC0 in Windows-1251) and 'й' (0xE9), each a different picture, and a blank glyph a
pixel wide at every other code between; --broken CODE gives that code a glyph of no width, which
FreeType refuses to load (as it does some glyphs of damaged .fon files)."""
import argparse
import struct
import sys

HEIGHT = 8
ASCENT = 7
# byte: (width, rows from the top, '#' for ink)
GLYPHS = {
    0x41: (6, ["..##..", ".#..#.", "#....#", "######", "#....#", "#....#", "#....#", "......"]),
    0xC0: (6, ["######", "#.....", "#.....", "#.....", "######", "#....#", "######", "......"]),
    0xE9: (6, ["#.##.#", "#....#", "#...##", "#..#.#", "#.#..#", "##...#", "#....#", "......"]),
}


def fnt(charset, family, broken):
    first, last = min(GLYPHS), max(GLYPHS)
    header_size = 118
    table_size = (last - first + 2) * 4
    face = family.encode("ascii") + b"\0"
    bitmaps = b""
    entries = []
    offset = header_size + table_size
    for code in range(first, last + 2):  # one entry beyond the last, as version 2 wants
        blank = (0 if code in broken else 1, [])
        width, rows = GLYPHS.get(code, blank) if code <= last else (0, [])
        data = b""
        for column in range(0, max(width, 1), 8):
            for y in range(HEIGHT):
                row = rows[y] if y < len(rows) else ""
                byte = 0
                for x in range(8):
                    if column + x < len(row) and row[column + x] == "#":
                        byte |= 0x80 >> x
                data += bytes([byte])
        entries.append((width, offset + len(bitmaps)))
        bitmaps += data
    face_offset = header_size + table_size + len(bitmaps)
    size = face_offset + len(face)
    header = struct.pack("<HI60sHHHHHHHBBBHBHHBHHBBBBHIIIIB",
                         0x200, size, b"rasterfont test font".ljust(60, b"\0"), 0, 6, 96, 96, ASCENT, 0, 0,
                         0, 0, 0, 400, charset, 0, HEIGHT, 0x20, 6, 6, first, last, 0, 0, 0, 0,
                         face_offset, 0, header_size + table_size, 0)
    assert len(header) == header_size, len(header)
    table = b"".join(struct.pack("<HH", w, o) for w, o in entries)
    return header + table + bitmaps + face


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--charset", type=int, default=204)
    parser.add_argument("--family", default="Charset Test")
    parser.add_argument("--broken", type=lambda v: int(v, 0), action="append", default=[])
    parser.add_argument("output")
    args = parser.parse_args()
    with open(args.output, "wb") as out:
        out.write(fnt(args.charset, args.family, set(args.broken)))


if __name__ == "__main__":
    sys.exit(main())
