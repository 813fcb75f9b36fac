#!/usr/bin/env python3
"""Draws Pegmoor Play's icon into src/play/icons/.

A rounded wooden triangle with four rows of round blue pegs, the apex hole
empty and a peg on its way there, so that it reads as the game being played
beside the main window's yellow solver icon. pegmoor-play-SIZE.png at 32, 48,
64, 128 and 256 pixels, and pegmoor-play.svg. Run it again after changing
the drawing; the files are committed.
"""
import importlib.util
import math
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
ICONS = HERE.parent / "src" / "play" / "icons"
spec = importlib.util.spec_from_file_location("make_icon", HERE / "make-icon.py")
make_icon = importlib.util.module_from_spec(spec)
spec.loader.exec_module(make_icon)

SIZES = (32, 48, 64, 128, 256)
SAMPLES = 4
WOOD, EDGE = (214, 160, 86), (120, 78, 30)
PEG, PEG_EDGE, HOLE = (58, 110, 210), (24, 50, 120), (92, 58, 22)
# On a unit square: the triangle's corners, and the pegs row by row from the bottom.
CORNERS = [(0.5, 0.06), (0.96, 0.88), (0.04, 0.88)]
STEP = 0.2
CENTRES = [(0.5 + (c - (3 - r) / 2) * STEP, 0.76 - r * STEP * 0.866) for r in range(4) for c in range(4 - r)]
EMPTY = len(CENTRES) - 1  # the apex
RADIUS = 0.078


def inside_triangle(x, y, inset):
    for (ax, ay), (bx, by) in zip(CORNERS, CORNERS[1:] + CORNERS[:1]):
        nx, ny = by - ay, ax - bx
        length = math.hypot(nx, ny)
        if ((x - ax) * nx + (y - ay) * ny) / length > -inset:
            return False
    return True


def colour_at(x, y):
    for i, (cx, cy) in enumerate(CENTRES):
        d = math.hypot(x - cx, y - cy)
        if i == EMPTY and d < RADIUS * 0.7:
            return HOLE
        if i != EMPTY and d < RADIUS:
            return PEG if d < RADIUS * 0.8 else PEG_EDGE
    if inside_triangle(x, y, 0.035):
        return WOOD
    if inside_triangle(x, y, 0.0):
        return EDGE
    return None


def draw(size):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0, 0, 0]
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    if c is None:
                        continue
                    covered += 1
                    total = [t + v for t, v in zip(total, c)]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((*(round(t / covered) for t in total), round(255 * covered / SAMPLES ** 2)))
        rows.append(row)
    return rows


def svg():
    rgb = lambda c: "#%02x%02x%02x" % c
    points = " ".join(f"{x * 256:.1f},{y * 256:.1f}" for x, y in CORNERS)
    circles = []
    for i, (cx, cy) in enumerate(CENTRES):
        if i == EMPTY:
            circles.append(f'<circle cx="{cx * 256:.1f}" cy="{cy * 256:.1f}" r="{RADIUS * 0.7 * 256:.1f}" fill="{rgb(HOLE)}"/>')
        else:
            circles.append(f'<circle cx="{cx * 256:.1f}" cy="{cy * 256:.1f}" r="{RADIUS * 0.9 * 256:.1f}" '
                           f'fill="{rgb(PEG)}" stroke="{rgb(PEG_EDGE)}" stroke-width="{RADIUS * 0.2 * 256:.1f}"/>')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
            f'  <polygon points="{points}" fill="{rgb(WOOD)}" stroke="{rgb(EDGE)}" stroke-width="9" stroke-linejoin="round"/>\n'
            + "".join(f"  {c}\n" for c in circles) + "</svg>\n")


if __name__ == "__main__":
    ICONS.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        (ICONS / f"pegmoor-play-{size}.png").write_bytes(make_icon.png_rgba(draw(size)))
    (ICONS / "pegmoor-play.png").write_bytes(make_icon.png_rgba(draw(64)))
    (ICONS / "pegmoor-play.svg").write_text(svg())
