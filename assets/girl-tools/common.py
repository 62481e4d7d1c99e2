"""Shared constants and small SVG helpers for the girl's picture generators.

Every face layer is drawn in face-canvas coordinates: a CANVAS_W x CANVAS_H box,
origin at its top-left corner, y down (SVG convention). Layers that cover the
face are exported on the whole canvas; the small parts a tool hit-tests are
exported as crops of the same coordinates, and the layout generator places
them from the very same numbers, so every part lines up by construction.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(HERE)
SVG_DIR = os.path.join(ASSETS, "svg", "girl")

# Palette (ART.md) and the shades derived from it.
OUTLINE = "#5b3a4e"
SKIN = "#ffe0cc"
SKIN_SHADE = "#f5c2a6"
BLUSH = "#f7b6c8"
ROSE = "#e8738f"
PEACH = "#ffd2b3"
CREAM = "#fff6ec"
MINT = "#bfe8d8"
LILAC = "#cdb8ef"
SKY = "#bfe0f7"
GOLD = "#f5c65b"
WHITE = "#ffffff"

# Face canvas: its width to height ratio is that of the face the dress-up page
# pins on the head (101 x 124), so the captured face keeps its proportions.
CANVAS_W = 400
CANVAS_H = 492
# Where the canvas's centre stands in the 768 x 1024 layouts of the spa and
# makeup pages (y up): the face and shoulders fill the upper two thirds.
CANVAS_CENTRE = (384, 684)
# Scale of the face on the dress-up skeleton: the captured canvas is drawn 101 wide.
DRESSUP_FACE_SCALE = 101.0 / CANVAS_W


def mix(c1, c2, t):
    """Blend two #rrggbb colours: t = 0 gives c1, t = 1 gives c2."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def darker(c, t=0.18):
    return mix(c, "#3a2434", t)


def lighter(c, t=0.35):
    return mix(c, WHITE, t)


def svg_doc(width, height, body, view=None):
    """A standalone SVG of width x height pixels; view is (x, y, w, h) in drawing units."""
    vx, vy, vw, vh = view if view else (0, 0, width, height)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="%g %g %g %g">\n%s\n</svg>\n' % (width, height, vx, vy, vw, vh, body))


def canvas_svg(body):
    return svg_doc(CANVAS_W, CANVAS_H, body)


def crop_svg(box, body):
    x, y, w, h = box
    return svg_doc(w, h, body, (x, y, w, h))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def canvas_to_layout(cx, cy):
    """A face-canvas point (y down) in layout coordinates (y up) on the spa and makeup pages."""
    return (CANVAS_CENTRE[0] - CANVAS_W / 2 + cx, CANVAS_CENTRE[1] + CANVAS_H / 2 - cy)


def canvas_to_skeleton(cx, cy):
    """A face-canvas point in the makeup skeletons' space: origin at the canvas centre, y up."""
    return (cx - CANVAS_W / 2, CANVAS_H / 2 - cy)


def png_size(path):
    """Width and height of a PNG file, read from its header."""
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    return struct.unpack(">II", head[16:24])


def atlas_regions(path):
    """A libgdx text atlas: region name -> {"page": its page picture, "xy": [x, y], "size": [w, h], ...}."""
    regions, page, current = {}, None, None
    for line in open(path).read().split("\n"):
        if not line.strip():
            current = None
            continue
        if line.endswith(".png"):
            page = line
        elif not line.startswith(" ") and ":" not in line:
            current = line
            regions[current] = {"page": page}
        elif current and ":" in line:
            key, value = line.strip().split(":", 1)
            regions[current][key] = [int(v) for v in value.split(",")] if key in ("xy", "size") else value.strip()
    return regions
