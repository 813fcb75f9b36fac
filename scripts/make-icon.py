#!/usr/bin/env python3
"""Draws the program icon, src/ui/icons/pegmoor.png: 32 x 32 pixels in 16 colours.

A yellow triangle, apex up, outlined in black and standing on a black base
line, with six square holes in rows of one, two and three. Run it again after
changing the drawing; the PNG is committed.
"""
import pathlib
import struct
import zlib

SIZE = 32
# Index 0 is transparent; the rest are the classic 16-colour palette less grey.
PALETTE = [
    (0, 0, 0), (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
CLEAR, BLACK, YELLOW = 0, 1, 11
APEX, BOTTOM = 2, 27   # rows of the triangle's tip and its lowest row
BASE = (28, 29)        # the base line under it
HOLES = [(15, 10), (12, 16), (18, 16), (9, 22), (15, 22), (21, 22)]  # top-left of each 2 x 2 hole


def inside(x, y):
    if not APEX <= y <= BOTTOM:
        return False
    half = 1 + (y - APEX) * 14 / (BOTTOM - APEX)
    return abs(x + 0.5 - SIZE / 2) <= half


def draw():
    px = [[CLEAR] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if inside(x, y):
                edge = not all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                px[y][x] = BLACK if edge else YELLOW
    for y in BASE:
        for x in range(SIZE):
            px[y][x] = BLACK
    for hx, hy in HOLES:
        for y in (hy, hy + 1):
            for x in (hx, hx + 1):
                px[y][x] = BLACK
    return px


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(px):
    rows = b"".join(b"\0" + bytes((r[i] << 4) | r[i + 1] for i in range(0, SIZE, 2)) for r in px)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
            + chunk(b"tRNS", b"\0")
            + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = pathlib.Path(__file__).resolve().parent.parent / "src" / "ui" / "icons" / "pegmoor.png"
    out.write_bytes(png(draw()))
    print(out)
