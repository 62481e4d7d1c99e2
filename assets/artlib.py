"""The art generators' shared module: the palette (docs/art.md), SVG primitives, the geometry of
a held tool, the page layouts' node helpers, and the one writer every generator writes through.

The writer writes a file only when its text changed. With GLIMMORA_ASSETS_OUT set to a folder,
every file meant for assets/ lands in that folder instead, at the same relative path: the asset
check (check_generated.py) runs each generator so and compares what it wrote with the committed
files.
"""
import json
import math
import os

ASSETS = os.path.dirname(os.path.abspath(__file__))

OUTLINE = "#5b3a4e"     # the rounded outlines of every picture
DEEP = "#3a2434"        # a deeper plum: pencil leads, the darkest shades
# Palette shades (docs/art.md).
BLUSH, BLUSH_L, BLUSH_LL, BLUSH_D = "#f7b6c8", "#fbd3de", "#fde4ec", "#f4a5ba"
ROSE, ROSE_L, ROSE_D, ROSE_DD = "#e8738f", "#ee8aa2", "#d4607d", "#c95574"
PEACH, PEACH_D, PEACH_DD = "#ffd2b3", "#ffb48a", "#f59a6b"
SKIN, SKIN_D = "#ffe0cc", "#f5c2a6"
CREAM, CREAM_D, CREAM_DD = "#fff6ec", "#f3e6d6", "#e2d3c2"
WOOD, WOOD_D, WOOD_DD = "#fbe3c8", "#f2c9a0", "#e3b083"
MINT, MINT_L, MINT_LL, MINT_D, MINT_DD = "#bfe8d8", "#c9ede0", "#d6f1e6", "#7fd3b5", "#5fc4a0"
LILAC, LILAC_L, LILAC_D, LILAC_DD = "#cdb8ef", "#ddd0f5", "#b9a0ea", "#a88ae0"
SKY, SKY_L, SKY_D, SKY_DD = "#bfe0f7", "#dff1fb", "#8cc8f0", "#6fb6e6"
GOLD, GOLD_L, GOLD_D = "#f5c65b", "#fff1c9", "#eab042"
WHITE = "#ffffff"


# --------------------------------------------------------------------------------------------
# Geometry of a held tool


class Tool:
    """A tool picture of w x h pixels held at anchor (ax, ay) (fractions, y up) and turned by
    `rot` degrees clockwise; `work` is where it acts, as an offset (x, y up) from the finger.
    `point(offset)` gives the picture pixel (x right, y down) that lands on that offset."""

    def __init__(self, w, h, anchor=(0.5, 0.5), rot=0.0):
        self.w, self.h, self.anchor, self.rot = w, h, anchor, rot

    def point(self, offset):
        ox, oy = offset
        r = math.radians(self.rot)
        # Undo the clockwise turn: rotate the offset counter-clockwise by rot.
        dx = ox * math.cos(r) - oy * math.sin(r)
        dy = ox * math.sin(r) + oy * math.cos(r)
        ax, ay = self.anchor
        x = ax * self.w + dx
        y_up = ay * self.h + dy
        return (x, self.h - y_up)

    def finger(self):
        return (self.anchor[0] * self.w, self.h - self.anchor[1] * self.h)


S45 = 0.70710677
S30, C30 = 0.49999997, 0.8660254
S20, C20 = 0.34202012, 0.9396926
S10, C10 = 0.17364818, 0.9848077


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def pts(*ps):
    return " ".join("%s %s" % (fmt(x), fmt(y)) for x, y in ps)


def axis(p, g):
    """Translate-and-turn that puts a drawing made along +x from (0, 0) onto the line p -> g."""
    ang = math.degrees(math.atan2(g[1] - p[1], g[0] - p[0]))
    return 'translate(%s %s) rotate(%s)' % (fmt(p[0]), fmt(p[1]), fmt(ang)), math.hypot(g[0] - p[0], g[1] - p[1])


class Pic:
    """One SVG picture being drawn; shapes with a base fill, a shade and a plum outline."""

    def __init__(self, name, w, h, comment):
        self.name, self.w, self.h, self.comment = name, w, h, comment
        self.parts = []
        self.ids = 0
        self.outline_scale = 1.0   # inside a scaled group, keeps outlines at their shown width

    def add(self, s):
        self.parts.append(s)

    def shape(self, d, base, shade=None, shade_d=None, stroke=3, outline=OUTLINE, extra=""):
        """A closed path `d`: base fill, the part of it inside `shade_d` in the shade colour,
        then the outline on top."""
        self.add('<path d="%s" fill="%s"%s/>' % (d, base, extra))
        if shade and shade_d:
            self.ids += 1
            cid = "c%d" % self.ids
            self.add('<clipPath id="%s"><path d="%s"/></clipPath><path d="%s" fill="%s" clip-path="url(#%s)"/>'
                     % (cid, d, shade_d, shade, cid))
        if stroke:
            self.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"/>'
                     % (d, outline, fmt(stroke * self.outline_scale)))

    def line(self, d, colour, width, opacity=None, cap="round"):
        op = ' opacity="%s"' % fmt(opacity) if opacity is not None else ""
        self.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="%s" stroke-linejoin="round"%s/>'
                 % (d, colour, fmt(width), cap, op))

    def dot(self, x, y, r, colour, opacity=None):
        op = ' opacity="%s"' % fmt(opacity) if opacity is not None else ""
        self.add('<circle cx="%s" cy="%s" r="%s" fill="%s"%s/>' % (fmt(x), fmt(y), fmt(r), colour, op))

    def group(self, transform):
        self.add('<g transform="%s">' % transform)

    def end(self):
        self.add('</g>')

    def svg(self):
        head = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' % (
            self.w, self.h, self.w, self.h)
        return head + "  <!-- %s -->\n  " % self.comment + "\n  ".join(self.parts) + "\n</svg>\n"


def rrect(x, y, w, h, r):
    return ("M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %sZ"
            % (fmt(x + r), fmt(y), fmt(x + w - r), fmt(r), fmt(r), fmt(x + w), fmt(y + r), fmt(y + h - r),
               fmt(r), fmt(r), fmt(x + w - r), fmt(y + h), fmt(x + r), fmt(r), fmt(r), fmt(x), fmt(y + h - r),
               fmt(y + r), fmt(r), fmt(r), fmt(x + r), fmt(y)))


def circle(cx, cy, r):
    return "M%s %s A%s %s 0 1 1 %s %s A%s %s 0 1 1 %s %sZ" % (
        fmt(cx - r), fmt(cy), fmt(r), fmt(r), fmt(cx + r), fmt(cy), fmt(r), fmt(r), fmt(cx - r), fmt(cy))


def ellipse(cx, cy, rx, ry):
    return "M%s %s A%s %s 0 1 1 %s %s A%s %s 0 1 1 %s %sZ" % (
        fmt(cx - rx), fmt(cy), fmt(rx), fmt(ry), fmt(cx + rx), fmt(cy), fmt(rx), fmt(ry), fmt(cx - rx), fmt(cy))


def below(y, x0=-500, x1=1500):
    """The half plane under y (for shades of parts drawn along +x)."""
    return "M%s %s H%s V1500 H%s Z" % (fmt(x0), fmt(y), fmt(x1), fmt(x0))


def handle(x0, x1, r0, r1):
    """A handle along +x from x0 (radius r0) to x1 (radius r1), the far end rounded."""
    return "M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %sZ" % (
        fmt(x0), fmt(-r0), fmt(x1), fmt(-r1), fmt(r1), fmt(r1), fmt(x1), fmt(r1), fmt(x0), fmt(r0))


def star_path(cx, cy, outer, inner, n=5, turn=-90):
    p = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180.0 / n)
        p.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join("%s %s" % (fmt(x), fmt(y)) for x, y in p) + "Z"


def heart_path(cx, cy, s):
    return ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %sZ" % tuple(fmt(v) for v in (
        cx, cy + s * 0.9,
        cx - s * 0.3, cy + s * 0.62, cx - s, cy + s * 0.2, cx - s, cy - s * 0.28,
        cx - s, cy - s * 0.82, cx - s * 0.25, cy - s * 0.95, cx, cy - s * 0.45,
        cx + s * 0.25, cy - s * 0.95, cx + s, cy - s * 0.82, cx + s, cy - s * 0.28,
        cx + s, cy + s * 0.2, cx + s * 0.3, cy + s * 0.62, cx, cy + s * 0.9)))


# --------------------------------------------------------------------------------------------
# Colours


def mix(c1, c2, t):
    """Blend two #rrggbb colours: t = 0 gives c1, t = 1 gives c2."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def darker(c, t=0.18):
    return mix(c, DEEP, t)


def lighter(c, t=0.35):
    return mix(c, WHITE, t)


def svg_doc(width, height, body, view=None):
    """A standalone SVG of width x height pixels; view is (x, y, w, h) in drawing units."""
    vx, vy, vw, vh = view if view else (0, 0, width, height)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="%g %g %g %g">\n%s\n</svg>\n' % (width, height, vx, vy, vw, vh, body))


def toward_black(hexc, t=0.22):
    """Each channel scaled by 1 - t, rounded down (the makeup tools' shades)."""
    r, g, b = (int(hexc[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(int(c * (1 - t)) for c in (r, g, b))


def toward_white(hexc, t=0.35):
    """Each channel moved the fraction t of the way to 255, rounded down."""
    r, g, b = (int(hexc[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(int(c + (255 - c) * t) for c in (r, g, b))


# --------------------------------------------------------------------------------------------
# Layouts


def sprite(name, picture, x, y, **extra):
    node = {"type": "sprite", "name": name, "picture": picture + ".png", "position": [round(x, 1), round(y, 1)]}
    node.update(extra)
    return node


def dump_node(node, depth):
    """One node a line, children indented under it."""
    pad = "  " * (depth + 1)
    flat = {k: v for k, v in node.items() if k != "children"}
    text = json.dumps(flat, separators=(", ", ": "))
    kids = node.get("children")
    if not kids:
        return pad + text
    inner = ",\n".join(dump_node(c, depth + 1) for c in kids)
    return pad + text[:-1] + ', "children": [\n' + inner + "\n" + pad + "]}"


# --------------------------------------------------------------------------------------------
# Writing


def output_path(path):
    """Where a file meant for `path` is written: itself, or its place under GLIMMORA_ASSETS_OUT
    when that is set and the path lies in assets/."""
    out = os.environ.get("GLIMMORA_ASSETS_OUT")
    rel = os.path.relpath(os.path.abspath(path), ASSETS)
    if not out or rel.startswith(".."):
        return path
    return os.path.join(out, rel)


def write(path, text):
    """Writes `text` to `path` (folders made as needed) unless the file already holds it."""
    path = output_path(path)
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def write_pictures(pics, folder, marks=None):
    """Each Pic as folder/NAME.svg; with `marks` (name -> points), a red dot on each point, for
    checking a tool's working points by eye."""
    for pic in pics:
        svg = pic.svg()
        if marks and pic.name in marks:
            dots = "".join('<circle cx="%s" cy="%s" r="3" fill="#ff0000"/>' % (fmt(x), fmt(y)) for x, y in marks[pic.name])
            svg = svg.replace("\n</svg>", dots + "\n</svg>")
        write(os.path.join(folder, pic.name + ".svg"), svg)
