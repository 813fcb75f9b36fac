#!/usr/bin/env python3
"""Draws the program icon into src/ui/icons/.

pegmoor.png is the window icon: 32 x 32 pixels in 16 colours. A yellow
triangle, apex up, outlined in black and standing on a black base line, with
six square holes in rows of one, two and three. The same design is drawn
afresh at 48, 64, 128 and 256 pixels (pegmoor-SIZE.png, with smooth edges) and
as pegmoor.svg, for launchers and menus. Run it again after changing the
drawing; the files are committed.
"""
import pathlib
import struct
import zlib

ICONS = pathlib.Path(__file__).resolve().parent.parent / "src" / "ui" / "icons"
LARGER = (48, 64, 128, 256)

# The design on a 32-unit square.
UNITS = 32
APEX = (16.0, 1.5)
BASE_LEFT, BASE_RIGHT = (1.0, 28.0), (31.0, 28.0)
BASE_LINE = (28.0, 30.0)  # top and bottom of the line under the triangle
HOLES = [(15, 10), (12, 16), (18, 16), (9, 22), (15, 22), (21, 22)]  # top-left of each 2 x 2 hole
HOLE_SIZE = 2
YELLOW, BLACK = (255, 255, 0), (0, 0, 0)

# --- the 32-pixel window icon, pixel by pixel -------------------------------

# Index 0 is transparent; the rest are the classic 16-colour palette less grey.
PALETTE = [
    (0, 0, 0), (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
CLEAR, PAL_BLACK, PAL_YELLOW = 0, 1, 11
PIXEL_APEX, PIXEL_BOTTOM = 2, 27  # rows of the triangle's tip and its lowest row


def inside_pixel(x, y):
    if not PIXEL_APEX <= y <= PIXEL_BOTTOM:
        return False
    half = 1 + (y - PIXEL_APEX) * 14 / (PIXEL_BOTTOM - PIXEL_APEX)
    return abs(x + 0.5 - UNITS / 2) <= half


def draw_window_icon():
    px = [[CLEAR] * UNITS for _ in range(UNITS)]
    for y in range(UNITS):
        for x in range(UNITS):
            if inside_pixel(x, y):
                edge = not all(inside_pixel(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                px[y][x] = PAL_BLACK if edge else PAL_YELLOW
    for y in range(int(BASE_LINE[0]), int(BASE_LINE[1])):
        for x in range(UNITS):
            px[y][x] = PAL_BLACK
    for hx, hy in HOLES:
        for y in (hy, hy + 1):
            for x in (hx, hx + 1):
                px[y][x] = PAL_BLACK
    return px


# --- larger sizes, with edges smoothed by supersampling ----------------------

SAMPLES = 8  # per pixel and direction


def edge_distances(x, y, corners):
    """Signed distances of (x, y) from each side of a clockwise triangle; all >= 0 inside."""
    out = []
    for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
        length = ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5
        out.append(((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / length)
    return out


def draw_smooth(size):
    unit = size / UNITS
    line = max(1, round(unit))  # the outline, a whole number of pixels
    corners = [(APEX[0] * unit, APEX[1] * unit), (BASE_RIGHT[0] * unit, BASE_RIGHT[1] * unit),
               (BASE_LEFT[0] * unit, BASE_LEFT[1] * unit)]
    # The base line and the holes sit on the pixel grid, so they stay sharp.
    base_top, base_bottom = round(BASE_LINE[0] * unit), round(BASE_LINE[1] * unit)
    holes = [(round(hx * unit), round(hy * unit), max(1, round(HOLE_SIZE * unit))) for hx, hy in HOLES]
    corners[1] = (corners[1][0], base_top)
    corners[2] = (corners[2][0], base_top)

    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            if base_top <= py < base_bottom or any(hx <= px < hx + s and hy <= py < hy + s for hx, hy, s in holes):
                row.append((*BLACK, 255))
                continue
            yellow = black = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    d = edge_distances(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES, corners)
                    if min(d) < 0:
                        continue
                    if min(d) < line:
                        black += 1
                    else:
                        yellow += 1
            covered = yellow + black
            if covered == 0:
                row.append((0, 0, 0, 0))
                continue
            colour = tuple(round((YELLOW[i] * yellow + BLACK[i] * black) / covered) for i in range(3))
            row.append((*colour, round(255 * covered / SAMPLES ** 2)))
        rows.append(row)
    return rows


# --- files -------------------------------------------------------------------

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_palette(px):
    rows = b"".join(b"\0" + bytes((r[i] << 4) | r[i + 1] for i in range(0, UNITS, 2)) for r in px)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", UNITS, UNITS, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
            + chunk(b"tRNS", b"\0")
            + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def png_rgba(rows):
    size = len(rows)
    data = b"".join(b"\0" + b"".join(bytes(p) for p in r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(data, 9))
            + chunk(b"IEND", b""))


def svg():
    # The outline is stroked on the inside of the triangle, as in the pixel drawings.
    inset = 0.5
    apex = (APEX[0], APEX[1] + inset * 2.2)
    left, right = (BASE_LEFT[0] + inset * 2.2, BASE_LEFT[1] - inset), (BASE_RIGHT[0] - inset * 2.2, BASE_RIGHT[1] - inset)
    points = " ".join(f"{x:g},{y:g}" for x, y in (apex, right, left))
    holes = "\n".join(f'  <rect x="{hx}" y="{hy}" width="{HOLE_SIZE}" height="{HOLE_SIZE}"/>' for hx, hy in HOLES)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{UNITS}" height="{UNITS}" viewBox="0 0 {UNITS} {UNITS}">
  <title>Pegmoor</title>
  <polygon points="{points}" fill="#ffff00" stroke="#000000" stroke-width="1" stroke-linejoin="miter"/>
  <rect x="0" y="{BASE_LINE[0]:g}" width="{UNITS}" height="{BASE_LINE[1] - BASE_LINE[0]:g}"/>
{holes}
</svg>
"""


if __name__ == "__main__":
    ICONS.mkdir(parents=True, exist_ok=True)
    (ICONS / "pegmoor.png").write_bytes(png_palette(draw_window_icon()))
    for size in LARGER:
        (ICONS / f"pegmoor-{size}.png").write_bytes(png_rgba(draw_smooth(size)))
    (ICONS / "pegmoor.svg").write_text(svg())
    print(ICONS)
