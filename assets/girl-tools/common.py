"""Shared constants and small SVG helpers for the girl's picture generators.

Every face layer is drawn in face-canvas coordinates: a CANVAS_W x CANVAS_H box,
origin at its top-left corner, y down (SVG convention). Layers that cover the
face are exported on the whole canvas; the small parts a tool hit-tests are
exported as crops of the same coordinates, and the layout generator places
them from the very same numbers, so every part lines up by construction.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from artlib import (ASSETS, OUTLINE, DEEP, SKIN, SKIN_D, BLUSH, ROSE, PEACH, CREAM, MINT, LILAC, SKY,  # noqa: E402,F401
                    GOLD, WHITE, fmt, mix, darker, lighter, svg_doc, write, output_path)

SVG_DIR = os.path.join(ASSETS, "svg", "girl")

# Face canvas: its width to height ratio is that of the face the dress-up page
# pins on the head (101 x 124), so the captured face keeps its proportions.
CANVAS_W = 400
CANVAS_H = 492
# Where the canvas's centre stands in the 768 x 1024 layouts of the spa and
# makeup pages (y up): the face and shoulders fill the upper two thirds.
CANVAS_CENTRE = (384, 684)
# Scale of the face on the dress-up skeleton: the captured canvas is drawn 101 wide.
DRESSUP_FACE_SCALE = 101.0 / CANVAS_W


def canvas_svg(body):
    return svg_doc(CANVAS_W, CANVAS_H, body)


def crop_svg(box, body):
    x, y, w, h = box
    return svg_doc(w, h, body, (x, y, w, h))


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
