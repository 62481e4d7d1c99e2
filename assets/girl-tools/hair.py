"""Ten hair styles, each a back piece (behind the face) and a front piece (over
it), drawn in face-canvas coordinates. sw is the outline width in canvas units,
so the dress-up skeleton can draw the same styles smaller with outlines that
stay visible.
"""
from common import OUTLINE, GOLD, ROSE, BLUSH, CREAM, LILAC, WHITE, darker, lighter, mix
from face import fmt, mirror_path

PIVOT = (200, 250)
# The upper half of the face outline: left temple -> crown -> right temple.
_ARC = [((8, 248), (8, 114), (82, 26), (200, 26)), ((200, 26), (318, 26), (392, 114), (392, 248))]


def _p(pt, k, lift):
    return (PIVOT[0] + k * (pt[0] - PIVOT[0]), PIVOT[1] + k * (pt[1] - PIVOT[1]) - lift * (1 - abs(pt[0] - 200) / 200.0))


def head_arc(k, lift=0.0, move=True):
    """Path of the head outline grown by k (and its crown raised by lift), left to right."""
    d = ""
    for i, seg in enumerate(_ARC):
        pts = [_p(p, k, lift) for p in seg]
        if i == 0 and move:
            d += "M %s %s " % (fmt(pts[0][0]), fmt(pts[0][1]))
        d += "C " + " ".join("%s %s" % (fmt(x), fmt(y)) for x, y in pts[1:]) + " "
    return d


def sym(d):
    """A path and its mirror image across the face's centre line."""
    return [d, mirror_path(d)]


def union(shapes, fill, sw, stroke=OUTLINE):
    """Shapes drawn as one: every outline first, then every fill over them."""
    out = ['<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (d, stroke, stroke, fmt(2 * sw))
           for d in shapes]
    out += ['<path d="%s" fill="%s"/>' % (d, fill) for d in shapes]
    return "\n".join(out)


def lines(ds, colour, width, opacity=1.0):
    return "\n".join('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" opacity="%s"/>' % (
        d, colour, fmt(width), opacity) for d in ds)


# Bang edges continue the head arc from the right temple back to the left one.
BANGS = {
    "blunt": "C 398 200 388 176 376 160 C 340 150 300 160 266 156 L 258 166 C 226 160 196 164 170 160 "
             "L 160 170 C 132 160 92 162 60 156 C 32 166 18 190 8 248 Z",
    "swept": "C 398 200 392 170 378 148 C 330 104 250 104 196 132 C 150 158 110 176 60 168 "
             "C 34 184 14 210 8 248 Z",
    "curtain": "C 396 196 382 156 342 136 C 290 116 236 108 208 58 L 192 58 C 166 108 112 116 60 136 "
               "C 20 156 6 196 8 248 Z",
    "wispy": "C 398 200 390 170 376 152 L 352 166 L 340 136 L 310 160 L 292 130 L 262 158 L 244 126 L 216 156 "
             "L 196 124 L 172 158 L 150 128 L 126 160 L 104 132 L 84 164 L 60 140 L 40 170 C 20 190 10 214 8 248 Z",
    "pixie": "C 398 196 390 160 372 138 L 340 150 C 310 120 270 128 240 146 C 220 120 170 118 140 150 "
             "C 110 130 70 136 44 156 C 22 176 10 206 8 248 Z",
}

# Side locks framing the face (left one; the right is its mirror).
LOCKS = {
    "long": "M 4 130 C -6 230 8 330 30 390 C 36 360 38 300 40 250 C 44 200 40 160 34 130 Z",
    "short": "M 4 130 C -2 220 6 270 22 310 C 30 280 34 240 34 200 C 34 170 34 150 32 130 Z",
    "bob": "M 0 130 C -16 250 -6 380 40 436 C 46 400 42 330 44 270 C 46 210 42 160 34 130 Z",
    "curl": "M 4 130 C -14 220 -4 290 14 330 C 0 350 6 380 30 392 C 40 360 34 330 40 300 C 48 240 42 170 34 130 Z",
}

# (name, colour, bangs, locks, back type, extra)
STYLES = [
    ("long straight", "#9a6548", "swept", "long", "long", None),
    ("long waves", "#b8794c", "curtain", "curl", "wavy", "clip"),
    ("bob", "#b39ae6", "blunt", "bob", "bob", None),
    ("high ponytail", "#f0c05a", "swept", "short", "ponytail", "scrunchie"),
    ("space buns", "#f29ab0", "blunt", "short", "buns", None),
    ("long curls", "#6e4460", "curtain", "curl", "curly", None),
    ("side braid", "#d9944e", "wispy", "short", "braid", "flower"),
    ("pixie", "#8fc3ec", "pixie", None, "short", "star"),
    ("princess", "#f4dca6", "curtain", "long", "wavy", "tiara"),
    ("shoulder waves", "#4a3040", "blunt", "short", "shoulder", "headband"),
]


def _wave_side(x_out, y0, y1, n, amp):
    """Outer edge of a wavy lock going down from (x_out, y0) to y1 (right side)."""
    d = ""
    step = (y1 - y0) / n
    for i in range(n):
        ya, yb = y0 + i * step, y0 + (i + 1) * step
        d += "C %s %s %s %s %s %s " % (fmt(x_out + amp), fmt(ya + step * 0.3), fmt(x_out + amp), fmt(ya + step * 0.7),
                                       fmt(x_out), fmt(yb))
    return d


def _scallops(x0, x1, y, n, depth):
    """Bottom edge made of n round scallops from x0 to x1 (right to left when x0 > x1)."""
    d = ""
    w = (x1 - x0) / n
    for i in range(n):
        xa, xb = x0 + i * w, x0 + (i + 1) * w
        d += "C %s %s %s %s %s %s " % (fmt(xa), fmt(y + depth), fmt(xb), fmt(y + depth), fmt(xb), fmt(y))
    return d


def back_shapes(kind):
    """Outline paths of the back piece: the volume behind the head and what hangs from it."""
    crown = head_arc(1.1, 14)
    rt = _p((392, 248), 1.1, 14)
    shapes = []
    if kind in ("long", "wavy", "curly", "shoulder"):
        end = {"long": 720, "wavy": 700, "curly": 690, "shoulder": 560}[kind]
        out = {"long": 424, "wavy": 430, "curly": 452, "shoulder": 430}[kind]
        right = "C %s 330 %s 420 %s %s " % (fmt(rt[0] + 8), fmt(out), fmt(out), end - 60)
        if kind == "long":
            right += "C %s %s %s %s %s %s " % (out, end - 20, out - 10, end, out - 30, end)
            right += "L 318 %d C 306 %d 300 560 298 420 " % (end, end - 40)
        else:
            n = {"wavy": 4, "curly": 6, "shoulder": 3}[kind]
            right = "C %s 330 %s 400 %s 430 " % (fmt(rt[0] + 8), fmt(out), fmt(out))
            right += _wave_side(out, 430, end, n, 26 if kind == "curly" else 16)
            right += _scallops(out, 300, end, 3, 24 if kind == "curly" else 16)
            right += "C 292 %d 296 520 298 420 " % (end - 60)
        left_up = "L 102 420 C 104 520 108 %d 100 %d " % (end - 60, end)
        if kind == "long":
            left_up = "L 102 420 C 100 560 94 %d 82 %d L %s %d C %s %d %s %d %s %d " % (
                end - 40, end, fmt(400 - out + 30), end, fmt(400 - out + 10), end, fmt(400 - out), end - 20,
                fmt(400 - out), end - 60)
            left_up += "C %s 420 %s 330 %s 248 Z" % (fmt(400 - out), fmt(400 - out), fmt(400 - rt[0] - 8 + 8))
        else:
            n = {"wavy": 4, "curly": 6, "shoulder": 3}[kind]
            left_up += _scallops(100, 400 - out, end, 3, 24 if kind == "curly" else 16)
            ups = _wave_side(400 - out, end, 430, n, -26 if kind == "curly" else -16)
            left_up += ups + "C %s 400 %s 330 %s 248 Z" % (fmt(400 - out), fmt(400 - out), fmt(400 - rt[0]))
        shapes.append(crown + right + left_up)
    elif kind == "bob":
        shapes.append(crown + "C 424 320 432 420 420 452 C 400 480 340 470 300 440 L 100 440 "
                              "C 60 470 0 480 -20 452 C -32 420 -24 320 -14 248 Z")
    else:
        shapes.append(crown + "C 420 300 418 340 392 360 L 8 360 C -18 340 -20 300 -16 248 Z")
    if kind == "ponytail":
        shapes.append("M 300 -4 C 380 -30 470 20 468 160 C 466 300 440 460 396 590 C 392 520 404 420 396 330 "
                      "C 388 240 360 160 310 90 Z")
    if kind == "buns":
        shapes += ["M 70 -56 A 62 62 0 1 1 69.9 -56 Z", "M 330 -56 A 62 62 0 1 1 329.9 -56 Z"]
    if kind == "braid":
        y = 300
        for i in range(6):
            x = 18 + i * 9
            shapes.append("M %s %s a 30 26 0 1 0 0.1 0 Z" % (fmt(x), y))
            y += 52
        shapes.append("M 46 %d C 30 %d 40 %d 70 %d C 96 %d 90 %d 66 %d Z" % (y + 12, y + 40, y + 70, y + 74,
                                                                        y + 70, y + 40, y + 12))
    return shapes


def front_shapes(bangs, locks):
    shapes = [head_arc(1.07, 6) + BANGS[bangs]]
    if locks:
        shapes += sym(LOCKS[locks])
    return shapes


def accessory(extra, sw):
    if extra == "clip":
        return ('<path d="M 300 96 L 340 80 L 344 92 L 304 108 Z" fill="%s" stroke="%s" stroke-width="%s" '
                'stroke-linejoin="round"/><circle cx="322" cy="94" r="6" fill="%s" stroke="%s" stroke-width="%s"/>'
                % (GOLD, OUTLINE, fmt(sw * 0.8), WHITE, OUTLINE, fmt(sw * 0.6)))
    if extra == "tiara":
        pts = "M 110 70 L 130 34 L 150 58 L 176 14 L 200 48 L 224 14 L 250 58 L 270 34 L 290 70 C 230 54 170 54 110 70 Z"
        gems = "".join('<circle cx="%d" cy="%d" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (
            x, y, fmt(r), c, OUTLINE, fmt(sw * 0.5)) for x, y, r, c in (
                (200, 48, 9, "#bfe0f7"), (150, 60, 6, BLUSH), (250, 60, 6, BLUSH), (176, 24, 4, WHITE), (224, 24, 4, WHITE)))
        return '<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>%s' % (
            pts, GOLD, OUTLINE, fmt(sw), gems)
    if extra == "headband":
        return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
                '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
                '<path d="M 318 52 C 350 20 380 40 370 70 C 390 90 360 120 336 96 Z" fill="%s" stroke="%s" stroke-width="%s"/>' % (
                    head_arc(0.96, 4), OUTLINE, fmt(18 + 2 * sw), head_arc(0.96, 4), ROSE, 18,
                    ROSE, OUTLINE, fmt(sw)))
    if extra == "flower":
        petals = "".join('<circle cx="%s" cy="%s" r="12" fill="%s" stroke="%s" stroke-width="%s"/>' % (
            fmt(330 + 15 * dx), fmt(92 + 15 * dy), BLUSH, OUTLINE, fmt(sw * 0.7))
            for dx, dy in ((1, 0), (0.31, 0.95), (-0.81, 0.59), (-0.81, -0.59), (0.31, -0.95)))
        return petals + '<circle cx="330" cy="92" r="8" fill="%s" stroke="%s" stroke-width="%s"/>' % (
            GOLD, OUTLINE, fmt(sw * 0.7))
    if extra == "star":
        return ('<path d="M 310 60 L 320 84 L 346 86 L 326 102 L 333 128 L 310 114 L 287 128 L 294 102 L 274 86 '
                'L 300 84 Z" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (GOLD, OUTLINE, fmt(sw)))
    return ""


def back_extra(kind, extra, base, sw):
    if kind == "buns":
        return lines(["M 40 -20 C 60 -40 100 -30 96 0", "M 300 -20 C 320 -40 360 -30 356 0"], darker(base, 0.25), sw)
    if kind == "ponytail" and extra == "scrunchie":
        return ('<ellipse cx="316" cy="40" rx="22" ry="30" transform="rotate(30 316 40)" fill="%s" stroke="%s" '
                'stroke-width="%s"/>' % (ROSE, OUTLINE, fmt(sw)))
    if kind == "braid":
        return '<ellipse cx="64" cy="620" rx="16" ry="10" fill="%s" stroke="%s" stroke-width="%s"/>' % (
            ROSE, OUTLINE, fmt(sw))
    return ""


def back(i, sw=3.0):
    name, base, bangs, locks, kind, extra = STYLES[i]
    fill = darker(base, 0.12)
    body = union(back_shapes(kind), fill, sw)
    strands = ["M 330 120 C 380 220 396 360 392 520", "M 70 120 C 20 220 6 360 10 520"]
    if kind in ("bob", "short", "buns", "ponytail", "braid"):
        strands = ["M 340 120 C 380 180 398 240 398 300", "M 60 120 C 20 180 2 240 2 300"]
    body += "\n" + lines(strands, darker(base, 0.3), sw * 0.7, 0.7)
    body += "\n" + back_extra(kind, extra, base, sw)
    return body


def front(i, sw=3.0):
    name, base, bangs, locks, kind, extra = STYLES[i]
    shapes = front_shapes(bangs, locks)
    body = union(shapes, base, sw)
    # Shine and strands stay inside the hair: clipped to its main piece shrunk by the outline.
    clip = "fc%d_%s" % (i, fmt(sw).replace(".", "_"))
    body += '\n<defs><clipPath id="%s"><path d="%s"/></clipPath></defs><g clip-path="url(#%s)">' % (clip, shapes[0], clip)
    body += "\n" + lines([head_arc(0.9, 4)], lighter(base, 0.45), 10, 0.75).replace(
        'stroke-linecap="round"', 'stroke-linecap="round" stroke-dasharray="46 22"')
    body += "\n" + lines(["M 200 40 C 180 70 160 100 150 140", "M 250 50 C 270 80 290 110 300 140",
                          "M 120 70 C 100 100 80 130 70 150"], darker(base, 0.28), sw * 0.7, 0.8)
    body += "</g>"
    body += "\n" + accessory(extra, sw)
    return body


def towel_back(sw=3.0):
    """The spa towel wrapped round the head, seen behind the face."""
    crown = head_arc(1.14, 40)
    d = crown + "C 420 300 414 330 392 344 L 8 344 C -14 330 -20 300 -16 248 Z"
    knot = "M 250 -40 C 280 -90 350 -80 352 -30 C 356 10 300 20 270 0 Z"
    return (union([d, knot], BLUSH, sw) + "\n" +
            lines(["M 60 40 C 120 -4 280 -4 340 40", "M 30 110 C 100 40 300 40 370 110",
                   "M 270 -40 C 290 -60 330 -60 336 -30"], CREAM, 5, 0.9))
