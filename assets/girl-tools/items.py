"""Earrings, necklaces, the bodies, twelve dresses (plus the starting outfit) and
ten pairs of shoes. Jewels are drawn around their own origin (an earlobe, the
base of the neck) so both the makeup and the dress-up skeletons can place them;
the dress-up figure is drawn in its skeleton's space with y down.
"""
import math

from common import (OUTLINE, SKIN, SKIN_D, BLUSH, ROSE, PEACH, CREAM, MINT, LILAC, SKY, GOLD, WHITE,
                    darker, lighter, mix)
from face import fmt, star

# ---------------------------------------------------------------- jewels


def _gem(x, y, r, colour, sw):
    return ('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>'
            '<circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="0.85"/>' % (
                fmt(x), fmt(y), fmt(r), colour, OUTLINE, fmt(sw), fmt(x - r * 0.35), fmt(y - r * 0.35), fmt(r * 0.3)))


def _heart(x, y, s, colour, sw):
    return ('<path d="M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" fill="%s" stroke="%s" stroke-width="%s" '
            'stroke-linejoin="round"/>' % (
                fmt(x), fmt(y + s), fmt(x - 1.3 * s), fmt(y + 0.2 * s), fmt(x - 0.7 * s), fmt(y - 0.9 * s), fmt(x), fmt(y - 0.3 * s),
                fmt(x + 0.7 * s), fmt(y - 0.9 * s), fmt(x + 1.3 * s), fmt(y + 0.2 * s), fmt(x), fmt(y + s), colour, OUTLINE, fmt(sw)))


def _star_o(x, y, r, colour, sw):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append("%s %s" % (fmt(x + rr * math.cos(a)), fmt(y + rr * math.sin(a))))
    return '<path d="M %s Z" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
        " L ".join(pts), colour, OUTLINE, fmt(sw))


def _line(d, colour, w):
    return '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (d, colour, fmt(w))


def earring(i, sw):
    """Earring i (0 .. 11) hanging from an earlobe at (0, 0), y down."""
    if i == 0:
        return _gem(0, 4, 10, "#ece2ff", sw)
    if i == 1:
        return ('<circle cx="0" cy="20" r="18" fill="none" stroke="%s" stroke-width="%s"/>'
                '<circle cx="0" cy="20" r="18" fill="none" stroke="%s" stroke-width="%s"/>' % (
                    OUTLINE, fmt(5 + 2 * sw), GOLD, 5))
    if i == 2:
        return _line("M 0 0 L 0 14", GOLD, 2.5) + _heart(0, 24, 11, ROSE, sw)
    if i == 3:
        return _star_o(0, 5, 14, GOLD, sw)
    if i == 4:
        return (_gem(0, 2, 5, GOLD, sw) + '<path d="M -8 8 L 8 8 L 12 44 L -12 44 Z" fill="%s" stroke="%s" '
                'stroke-width="%s" stroke-linejoin="round"/>' % (BLUSH, OUTLINE, fmt(sw)) +
                _line("M -6 14 L -7 40 M 0 14 L 0 41 M 6 14 L 7 40", ROSE, 1.5))
    if i == 5:
        return (_line("M 0 0 L 0 10", GOLD, 2.5) +
                '<path d="M 0 10 L 11 24 L 0 46 L -11 24 Z" fill="%s" stroke="%s" stroke-width="%s" '
                'stroke-linejoin="round"/><path d="M 0 14 L 5 24 L 0 36 Z" fill="#ffffff" opacity="0.8"/>' % (
                    SKY, OUTLINE, fmt(sw)))
    if i == 6:
        return (_line("M 0 0 C 2 10 -8 16 -10 24 M 0 0 C 2 10 10 16 12 26", "#6fae6a", 2.5) +
                _gem(-10, 30, 8, ROSE, sw) + _gem(12, 32, 8, ROSE, sw))
    if i == 7:
        petals = "".join('<circle cx="%s" cy="%s" r="7.5" fill="%s" stroke="%s" stroke-width="%s"/>' % (
            fmt(11 * math.cos(a)), fmt(5 + 11 * math.sin(a)), LILAC, OUTLINE, fmt(sw * 0.8))
            for a in (k * 2 * math.pi / 5 - math.pi / 2 for k in range(5)))
        return petals + _gem(0, 5, 5.5, GOLD, sw * 0.8)
    if i == 8:
        return (_line("M 0 0 L 0 16", GOLD, 2.5) +
                '<path d="M 6 16 A 16 16 0 1 0 6 48 A 12 12 0 1 1 6 16 Z" fill="%s" stroke="%s" stroke-width="%s" '
                'stroke-linejoin="round"/>' % (GOLD, OUTLINE, fmt(sw)))
    if i == 9:
        return _line("M 0 0 L 0 40", GOLD, 2.5) + _gem(0, 6, 4, WHITE, sw * 0.7) + _gem(0, 46, 9, MINT, sw)
    if i == 10:
        return ('<path d="M 0 6 C -12 -6 -22 2 -20 10 C -22 18 -12 24 0 12 C 12 24 22 18 20 10 C 22 2 12 -6 0 6 Z" '
                'fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (ROSE, OUTLINE, fmt(sw)) +
                _gem(0, 9, 4.5, BLUSH, sw * 0.7) + _line("M -4 14 L -10 30 M 4 14 L 10 30", ROSE, 4))
    return (_line("M 0 0 L 0 10", GOLD, 2.5) +
            '<path d="M 0 10 C 14 18 14 36 0 50 C -14 36 -14 18 0 10 Z" fill="%s" stroke="%s" stroke-width="%s"/>'
            '<path d="M 0 14 L 0 46" stroke="%s" stroke-width="1.5"/>' % (MINT, OUTLINE, fmt(sw), darker(MINT, 0.3)))


def necklace(i, sw):
    """Necklace i (0 .. 11) around the base of the neck at (0, 0), y down; about 110 units wide."""
    chain = "M -46 -14 C -40 24 -16 40 0 42 C 16 40 40 24 46 -14"
    if i == 0:
        pearls = []
        for k in range(15):
            t = k / 14.0
            a = math.pi * (1 - t)
            pearls.append(_gem(46 * math.cos(a), -14 + 56 * math.sin(a) ** 1.2, 4.6, "#fbf3ff", sw * 0.6))
        return "".join(pearls)
    if i == 1:
        return _line(chain, GOLD, 2.5) + _heart(0, 52, 12, ROSE, sw)
    if i == 2:
        return ('<path d="M -44 -20 C -20 -4 20 -4 44 -20" fill="none" stroke="%s" stroke-width="%s" '
                'stroke-linecap="round"/><path d="M -44 -20 C -20 -4 20 -4 44 -20" fill="none" stroke="%s" '
                'stroke-width="8" stroke-linecap="round"/>' % (OUTLINE, fmt(8 + 2 * sw), LILAC) + _gem(0, 2, 7, GOLD, sw))
    if i == 3:
        return _line(chain, GOLD, 2.5) + _star_o(0, 54, 14, GOLD, sw)
    if i == 4:
        return (_line(chain, GOLD, 2.2) + _line("M -50 -10 C -44 40 -18 62 0 64 C 18 62 44 40 50 -10", GOLD, 2.2) +
                _gem(0, 44, 5, SKY, sw * 0.8) + _gem(0, 68, 7, ROSE, sw))
    if i == 5:
        return (_line(chain, "#d9dfe8", 2.5) + '<path d="M 0 40 L 13 56 L 0 80 L -13 56 Z" fill="%s" stroke="%s" '
                'stroke-width="%s" stroke-linejoin="round"/><path d="M 0 46 L 6 56 L 0 70 Z" fill="#ffffff" opacity="0.8"/>'
                % (SKY, OUTLINE, fmt(sw)))
    if i == 6:
        flowers = "".join(_gem(46 * math.cos(a), -14 + 52 * math.sin(a), 6, c, sw * 0.7)
                          for a, c in zip([math.pi * k / 6 for k in range(1, 6)], [BLUSH, GOLD, ROSE, GOLD, BLUSH]))
        return _line(chain, "#6fae6a", 2.5) + flowers
    if i == 7:
        return ('<path d="M -44 -20 C -20 -4 20 -4 44 -20" fill="none" stroke="%s" stroke-width="%s" '
                'stroke-linecap="round"/><path d="M -44 -20 C -20 -4 20 -4 44 -20" fill="none" stroke="%s" '
                'stroke-width="7" stroke-linecap="round"/>' % (OUTLINE, fmt(7 + 2 * sw), ROSE) +
                '<path d="M 0 -4 C -14 -18 -26 -8 -22 2 C -26 12 -14 18 0 4 C 14 18 26 12 22 2 C 26 -8 14 -18 0 -4 Z" '
                'fill="%s" stroke="%s" stroke-width="%s"/>' % (BLUSH, OUTLINE, fmt(sw)))
    if i == 8:
        return (_line(chain, GOLD, 2.5) + '<path d="M 8 42 A 16 16 0 1 0 8 74 A 12 12 0 1 1 8 42 Z" fill="%s" '
                'stroke="%s" stroke-width="%s"/>' % (GOLD, OUTLINE, fmt(sw)) + star(14, 66, 5, WHITE))
    if i == 9:
        gems = "".join('<path d="M %s %s l 7 10 l -7 14 l -7 -14 Z" fill="%s" stroke="%s" stroke-width="%s" '
                       'stroke-linejoin="round"/>' % (fmt(44 * math.cos(a)), fmt(-14 + 46 * math.sin(a)), c, OUTLINE,
                                                      fmt(sw * 0.7))
                       for a, c in zip([math.pi * k / 8 for k in range(1, 8)], [WHITE, SKY, WHITE, SKY, WHITE, SKY, WHITE]))
        return _line(chain, "#d9dfe8", 2.5) + gems
    if i == 10:
        beads = "".join(_gem(46 * math.cos(math.pi * (1 - k / 10.0)), -14 + 54 * math.sin(math.pi * (1 - k / 10.0)),
                             5.5, LILAC if k % 2 else "#fbf3ff", sw * 0.6) for k in range(11))
        return beads
    return (_line(chain, GOLD, 2.5) + _line("M -50 -10 C -44 44 -18 64 0 66 C 18 64 44 44 50 -10", "#fbf3ff", 4) +
            _gem(0, 70, 8, GOLD, sw) + _gem(0, 46, 5, "#fbf3ff", sw * 0.7))


# ---------------------------------------------------------------- makeup body (face-canvas coordinates)

def makeup_body(sw=3.0):
    """Neck, shoulders and the spa robe under the face; the neck starts hidden behind the chin."""
    neck = "M 162 450 L 160 556 C 176 572 224 572 240 556 L 238 420 Z"
    chest = ("M 160 540 C 120 566 40 572 -20 600 C -74 624 -96 690 -104 880 L 504 880 C 496 690 474 624 420 600 "
             "C 360 572 280 566 240 540 Z")
    robe = ("M -108 880 L -100 720 C -92 650 -40 616 20 610 C 80 604 124 594 146 582 L 200 720 L 254 582 "
            "C 276 594 320 604 380 610 C 440 616 492 650 500 720 L 508 880 Z")
    lapel = "M 146 582 L 200 720 L 178 760 L 120 600 Z"
    return """<g transform="translate(0 -30)"><path d="%(c)s" fill="%(sk)s" stroke="%(o)s" stroke-width="%(w)s" stroke-linejoin="round"/>
<path d="%(n)s" fill="%(sk)s"/>
<path d="M 162 450 L 160 542 M 238 450 L 240 542" fill="none" stroke="%(o)s" stroke-width="%(w)s" stroke-linecap="round"/>
<path d="M 162 500 C 180 530 220 530 238 500 L 238 450 L 162 450 Z" fill="%(sh)s"/>
<path d="M 150 640 C 170 650 184 650 196 640 M 204 640 C 216 650 230 650 250 640" fill="none" stroke="%(sh)s" stroke-width="4" stroke-linecap="round"/>
<path d="%(r)s" fill="%(cr)s" stroke="%(o)s" stroke-width="%(w)s" stroke-linejoin="round"/>
<path d="%(l)s" fill="%(mt)s" stroke="%(o)s" stroke-width="%(w)s" stroke-linejoin="round"/>
<path d="%(l2)s" fill="%(mt)s" stroke="%(o)s" stroke-width="%(w)s" stroke-linejoin="round"/>
<path d="M 30 700 C 40 760 44 820 40 880 M 370 700 C 360 760 356 820 360 880" fill="none" stroke="#efe0d0" stroke-width="5" stroke-linecap="round"/></g>""" % dict(
        c=chest, n=neck, r=robe, l=lapel, l2="M 254 582 L 200 720 L 222 760 L 280 600 Z", sk=SKIN, sh=SKIN_D,
        o=OUTLINE, w=fmt(sw), cr=CREAM, mt=MINT)


# ---------------------------------------------------------------- dress-up figure (skeleton space, y down)

SW = 2.2
NECK = "M -12 -292 L -12 -244 Q 0 -238 12 -244 L 12 -292 Z"
TORSO = ("M -14 -250 C -30 -248 -48 -246 -54 -236 C -58 -228 -56 -214 -50 -206 C -44 -190 -38 -170 -34 -150 "
         "C -36 -120 -44 -90 -46 -60 C -46 -40 -42 -20 -30 -4 L 30 -4 C 42 -20 46 -40 46 -60 C 44 -90 36 -120 34 -150 "
         "C 38 -170 44 -190 50 -206 C 56 -214 58 -228 54 -236 C 48 -246 30 -248 14 -250 Z")
LEG = ("M -45 -40 C -47 40 -41 120 -35 176 C -38 236 -32 300 -26 382 L -10 382 C -8 300 -5 236 -8 176 "
       "C -4 120 -2 40 -2 -20 Z")
# A soft, rounded arm: 27 units across the upper arm, 21 at the elbow, 18 at the wrist.
ARM = ("M -62 -240 C -76 -210 -82 -172 -81 -132 C -82 -100 -84 -70 -82 -40 L -64 -40 C -63 -70 -61 -100 -60 -132 "
       "C -57 -168 -50 -198 -42 -222 Q -46 -248 -62 -240 Z")
SHOULDER_L = (-50, -232)
HAND_L = (-73, -22)


def mirror_x(d):
    out, toks = [], d.split()
    expect_x = True
    for t in toks:
        if t.isalpha():
            out.append(t)
            expect_x = t not in ("A", "a")
            continue
        out.append(fmt(-float(t)) if expect_x else t)
        expect_x = not expect_x
    return " ".join(out)


def _fill(d, colour, w=SW, extra=""):
    return '<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"%s/>' % (
        d, colour, OUTLINE, fmt(w), extra)


def shaded_skin(d, clip_id, shift=4):
    """Skin in two tones: the shade shows along the right edge, where the base is moved off."""
    return ('<defs><clipPath id="%s"><path d="%s"/></clipPath></defs><path d="%s" fill="%s"/>'
            '<g clip-path="url(#%s)"><path d="%s" transform="translate(%d 0)" fill="%s"/></g>'
            '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
                clip_id, d, d, SKIN_D, clip_id, d, -shift, SKIN, d, OUTLINE, fmt(SW)))


def dress_body():
    return "\n".join([
        shaded_skin(LEG, "leg_l"), shaded_skin(mirror_x(LEG), "leg_r"),
        '<ellipse cx="-17" cy="392" rx="13" ry="7" fill="%s" stroke="%s" stroke-width="%s"/>' % (SKIN, OUTLINE, SW),
        '<ellipse cx="17" cy="392" rx="13" ry="7" fill="%s" stroke="%s" stroke-width="%s"/>' % (SKIN, OUTLINE, SW),
        _fill(TORSO, SKIN),
        '<path d="%s" fill="%s"/>' % (NECK, SKIN),
        '<path d="M -12 -292 L -12 -248 M 12 -292 L 12 -248" fill="none" stroke="%s" stroke-width="%s" '
        'stroke-linecap="round"/>' % (OUTLINE, SW),
        '<path d="M -11 -290 L 11 -290 L 11 -270 Q 0 -262 -11 -270 Z" fill="%s"/>' % SKIN_D,
    ])


def arm(side):
    d = ARM if side < 0 else mirror_x(ARM)
    hx = HAND_L[0] * (1 if side < 0 else -1)
    return (shaded_skin(d, "arm_l" if side < 0 else "arm_r", 3) + '<ellipse cx="%s" cy="%s" rx="12" ry="14" transform="rotate(%d %s %s)" fill="%s" '
            'stroke="%s" stroke-width="%s"/>' % (fmt(hx), HAND_L[1] - 6, 8 * side, fmt(hx), HAND_L[1] - 6, SKIN,
                                                  OUTLINE, SW))


# Each dress: (main colour, trim, top, skirt, sleeves, collar, belt, overlay, back, pattern)
DRESSES = [
    (MINT, CREAM, "tee", "pleated", "short", None, None, None, None, None),              # starting outfit
    (BLUSH, ROSE, "scoop", "aline_knee", "puff", None, "bow", None, None, "dots"),
    (LILAC, "#9f82dc", "sweetheart", "ballgown", None, None, "sash", "tulle", None, "stars"),
    (SKY, "#ffffff", "tee", "aline_short", "short", "sailor", None, None, None, None),
    (ROSE, GOLD, "offshoulder", "mermaid", None, None, None, None, None, None),
    (CREAM, GOLD, "sweetheart", "tutu", None, None, "sash", "tulle", None, None),
    (MINT, "#7fcfb2", "scoop", "ballgown", "long", "ribbon", None, None, "cape", None),
    (PEACH, "#f0a27a", "straps", "aline_knee", None, None, "bow", None, None, "flowers"),
    ("#8a4e7a", GOLD, "sweetheart", "straight_long", None, None, "sash", None, None, "stars"),
    (WHITE, "#e7dcf5", "offshoulder", "ballgown", "puff", None, None, "tulle", "train", None),
    ("#f59ab4", WHITE, "scoop", "aline_short", "puff", "ribbon", None, "ruffle", None, "dots"),
    (SKY, LILAC, "straps", "aline_knee", None, None, "sash", None, "cape", "stars"),
    (GOLD, ROSE, "offshoulder", "tiered", "short", None, "bow", "ruffle", None, None),
]

SKIRTS = {  # hem half-width, hem y, waist y
    "pleated": (64, 70, -150), "aline_short": (70, 60, -150), "aline_knee": (84, 160, -150),
    "ballgown": (150, 392, -150), "mermaid": (110, 396, -150), "tutu": (120, 20, -150),
    "straight_long": (70, 388, -150), "tiered": (100, 170, -150),
}


def _pattern(kind, clip_id, colour, box):
    x0, y0, x1, y1 = box
    marks = []
    if kind == "dots":
        for j, y in enumerate(range(int(y0), int(y1), 22)):
            for x in range(int(x0) + (11 if j % 2 else 0), int(x1), 22):
                marks.append('<circle cx="%d" cy="%d" r="4" fill="%s"/>' % (x, y, colour))
    elif kind == "stars":
        for j, y in enumerate(range(int(y0), int(y1), 34)):
            for x in range(int(x0) + (17 if j % 2 else 0), int(x1), 34):
                marks.append(star(x, y, 6, colour))
    elif kind == "flowers":
        for j, y in enumerate(range(int(y0), int(y1), 36)):
            for x in range(int(x0) + (18 if j % 2 else 0), int(x1), 36):
                marks.append("".join('<circle cx="%s" cy="%s" r="3.6" fill="%s"/>' % (
                    fmt(x + 5 * math.cos(a)), fmt(y + 5 * math.sin(a)), colour) for a in (0, 1.26, 2.51, 3.77, 5.03)))
                marks.append('<circle cx="%d" cy="%d" r="2.6" fill="%s"/>' % (x, y, GOLD))
    if not marks:
        return ""
    return '<g clip-path="url(#%s)">%s</g>' % (clip_id, "".join(marks))


def skirt_path(kind):
    hw, hy, wy = SKIRTS[kind]
    if kind == "mermaid":
        return ("M -34 %d C -46 -80 -50 40 -36 200 C -40 300 -90 360 -%d %d C -40 %d 40 %d %d %d C 90 360 40 300 36 200 "
                "C 50 40 46 -80 34 %d Z" % (wy, hw, hy, hy + 10, hy + 10, hw, hy, wy))
    if kind == "tutu":
        d = "M -34 %d C -60 -110 -100 -40 -%d %d " % (wy, hw, hy)
        n = 8
        for k in range(n):
            xa = -hw + 2 * hw * k / n
            xb = -hw + 2 * hw * (k + 1) / n
            d += "Q %s %s %s %s " % (fmt((xa + xb) / 2), hy + 16, fmt(xb), hy)
        return d + "C 100 -40 60 -110 34 %d Z" % wy
    if kind == "pleated":
        return "M -34 %d L -%d %d L %d %d L 34 %d Z" % (wy, hw, hy, hw, hy, wy)
    curve = 14 if kind != "ballgown" else 20
    return ("M -34 %d C -%s %s -%d %s -%d %d Q 0 %d %d %d C %d %s %s %s 34 %d Z" % (
        wy, fmt(34 + (hw - 34) * 0.2), fmt(wy + (hy - wy) * 0.3), hw, fmt(hy - (hy - wy) * 0.3), hw, hy,
        hy + curve, hw, hy, hw, fmt(hy - (hy - wy) * 0.3), fmt(34 + (hw - 34) * 0.2), fmt(wy + (hy - wy) * 0.3), wy))


TOPS = {
    "tee": "M -56 -234 C -48 -244 -30 -248 -14 -250 C -8 -240 8 -240 14 -250 C 30 -248 48 -244 56 -234 "
           "C 48 -200 40 -170 37 -146 L -37 -146 C -40 -170 -48 -200 -56 -234 Z",
    "scoop": "M -52 -234 C -44 -240 -34 -244 -24 -246 C -14 -222 14 -222 24 -246 C 34 -244 44 -240 52 -234 "
             "C 46 -200 40 -170 37 -146 L -37 -146 C -40 -170 -46 -200 -52 -234 Z",
    "sweetheart": "M -50 -214 C -40 -222 -22 -226 -12 -214 L 0 -206 L 12 -214 C 22 -226 40 -222 50 -214 "
                  "C 46 -190 40 -168 37 -146 L -37 -146 C -40 -168 -46 -190 -50 -214 Z",
    "offshoulder": "M -60 -226 C -30 -216 30 -216 60 -226 L 58 -210 C 48 -190 40 -168 37 -146 L -37 -146 "
                   "C -40 -168 -48 -190 -58 -210 Z",
    "straps": "M -46 -212 C -24 -204 24 -204 46 -212 C 44 -190 40 -168 37 -146 L -37 -146 C -40 -168 -44 -190 -46 -212 Z "
              "M -44 -212 L -40 -246 L -34 -246 L -36 -210 Z M 44 -212 L 40 -246 L 34 -246 L 36 -210 Z",
}

SLEEVES = {  # around the arm with room to spare
    "short": "M -62 -242 C -78 -232 -86 -206 -85 -184 L -50 -180 C -48 -202 -46 -222 -40 -232 Z",
    "puff": "M -62 -244 C -92 -240 -96 -200 -82 -188 C -70 -180 -56 -184 -48 -198 C -42 -214 -44 -236 -50 -244 Z",
    "long": "M -62 -242 C -76 -200 -84 -150 -85 -110 C -87 -80 -88 -56 -88 -42 L -61 -42 C -61 -70 -59 -110 -58 -140 "
            "C -54 -170 -48 -200 -40 -226 Z",
}


def dress_parts(i):
    """The eight dress slots' drawings of dress i (0 = the starting outfit); '' leaves a slot empty."""
    main, trim, top, skirt, sleeves, collar, belt, overlay, back, pattern = DRESSES[i]
    shade = darker(main, 0.12)
    parts = {}
    sk = skirt_path(skirt)
    cid = "sk%d" % i
    skirt_svg = '<defs><clipPath id="%s"><path d="%s"/></clipPath></defs>' % (cid, sk) + _fill(sk, main)
    skirt_svg += '<g clip-path="url(#%s)"><path d="M 20 -160 L 200 -160 L 200 420 L 40 420 C 60 200 40 0 20 -160 Z" fill="%s"/></g>' % (cid, shade)
    if skirt == "pleated":
        skirt_svg += _line_group(["M -20 -150 L -40 68", "M 0 -150 L 0 70", "M 20 -150 L 40 68"], darker(main, 0.25))
    if skirt == "tiered":
        skirt_svg += _line_group(["M -62 -40 Q 0 -30 62 -40", "M -84 60 Q 0 72 84 60"], trim, 4)
    skirt_svg += _pattern(pattern, cid, lighter(trim, 0.2) if pattern != "stars" else WHITE, (-160, -140, 160, 400))
    skirt_svg += '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (sk, OUTLINE, SW)
    parts["dress4_1_1"] = skirt_svg
    tp = TOPS[top]
    tid = "tp%d" % i
    top_svg = '<defs><clipPath id="%s"><path d="%s"/></clipPath></defs>' % (tid, tp) + _fill(tp, main)
    top_svg += '<g clip-path="url(#%s)"><path d="M 18 -260 L 80 -260 L 80 -140 L 30 -140 Z" fill="%s"/></g>' % (tid, shade)
    top_svg += _pattern(pattern, tid, lighter(trim, 0.2) if pattern != "stars" else WHITE, (-60, -250, 60, -146))
    top_svg += '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>' % (tp, OUTLINE, SW)
    parts["dress4"] = top_svg
    for slot, side in (("dress4_2_1", -1), ("dress4_2_2", 1)):
        if sleeves:
            d = SLEEVES[sleeves] if side < 0 else mirror_x(SLEEVES[sleeves])
            parts[slot] = _fill(d, main) + (_line_group([_cuff(sleeves, side)], trim, 4) if sleeves != "puff" else "")
        else:
            parts[slot] = ""
    if collar == "sailor":
        parts["dress8_3_2"] = (_fill("M -30 -248 L 30 -248 L 40 -214 L 0 -196 L -40 -214 Z", WHITE) +
                               _line_group(["M -34 -236 L -4 -204 M 34 -236 L 4 -204"], "#6fb3e6", 3) +
                               _fill("M 0 -200 L -12 -186 L -4 -184 L 0 -192 L 4 -184 L 12 -186 Z", ROSE))
    elif collar == "ribbon":
        parts["dress8_3_2"] = (_fill("M -12 -262 C -4 -258 4 -258 12 -262 L 12 -254 C 4 -250 -4 -250 -12 -254 Z", trim) +
                               _bow(0, -256, 9, trim))
    else:
        parts["dress8_3_2"] = ""
    if belt == "bow":
        parts["dress12_3_2"] = _fill("M -38 -154 L 38 -154 L 37 -142 L -37 -142 Z", trim) + _bow(0, -148, 14, trim)
    elif belt == "sash":
        parts["dress12_3_2"] = (_fill("M -39 -156 L 39 -156 L 37 -140 L -37 -140 Z", trim) +
                                _gem_s(0, -148, 6, WHITE))
    else:
        parts["dress12_3_2"] = ""
    hw, hy, wy = SKIRTS[skirt]
    if overlay == "tulle":
        d = "M -36 -150 C -60 -60 -%d %d -%d %d Q 0 %d %d %d C %d %d 60 -60 36 -150 Z" % (
            hw * 0.9, hy - 80, hw * 0.95, hy - 20, hy, hw * 0.95, hy - 20, hw * 0.9, hy - 80)
        parts["dress3_1_2"] = ('<path d="%s" fill="#ffffff" opacity="0.45" stroke="%s" stroke-width="1.5" '
                               'stroke-opacity="0.5"/>' % (d, OUTLINE) +
                               "".join(star(x, y, 4, WHITE, 0.9) for x, y in ((-40, hy - 120), (30, hy - 60), (-10, hy - 200), (60, hy - 160))))
    elif overlay == "ruffle":
        d = "M -%d %d " % (hw + 6, hy - 16)
        n = 9
        for k in range(n):
            xa = -hw - 6 + (2 * hw + 12) * k / n
            xb = -hw - 6 + (2 * hw + 12) * (k + 1) / n
            d += "Q %s %s %s %s " % (fmt((xa + xb) / 2), hy + 14, fmt(xb), hy - 16)
        d += "L %d %d Q 0 %d -%d %d Z" % (hw + 2, hy - 30, hy - 18, hw + 2, hy - 30)
        parts["dress3_1_2"] = _fill(d, trim)
    else:
        parts["dress3_1_2"] = ""
    if back == "cape":
        parts["_dress10"] = _fill("M -50 -240 C -110 -100 -150 120 -160 330 Q 0 360 160 330 C 150 120 110 -100 50 -240 "
                                  "C 20 -230 -20 -230 -50 -240 Z", trim)
    elif back == "train":
        parts["_dress10"] = _fill("M -60 -60 C -140 100 -190 300 -200 404 Q 0 420 200 404 C 190 300 140 100 60 -60 Z",
                                  mix(main, trim, 0.5))
    else:
        parts["_dress10"] = ""
    parts["dress12_3_2"] = parts["dress12_3_2"]
    return parts


def _cuff(kind, side):
    if kind == "short":
        return "M -85 -186 L -50 -182" if side < 0 else "M 85 -186 L 50 -182"
    return "M -88 -46 L -61 -46" if side < 0 else "M 88 -46 L 61 -46"


def _line_group(ds, colour, width=2.0):
    return "".join('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
        d, colour, fmt(width)) for d in ds)


def _bow(x, y, s, colour):
    loops = "M %s %s L %s %s Q %s %s %s %s Z M %s %s L %s %s Q %s %s %s %s Z" % tuple(fmt(v) for v in (
        x, y, x - s, y - 0.75 * s, x - 1.25 * s, y, x - s, y + 0.75 * s,
        x, y, x + s, y - 0.75 * s, x + 1.25 * s, y, x + s, y + 0.75 * s))
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
            '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (
                loops, colour, OUTLINE, fmt(SW), fmt(x), fmt(y), fmt(s * 0.3), colour, OUTLINE, fmt(SW * 0.8)))


def _gem_s(x, y, r, colour):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (
        fmt(x), fmt(y), fmt(r), colour, OUTLINE, fmt(SW * 0.8))


# ---------------------------------------------------------------- shoes

SHOES = [  # (kind, main, trim)
    ("sneaker", WHITE, "#6fb3e6"),
    ("flat", BLUSH, ROSE),
    ("heel", ROSE, GOLD),
    ("boot", "#9a6548", "#c99271"),
    ("sandal", GOLD, CREAM),
    ("maryjane", "#5e3a2c", WHITE),
    ("heel", LILAC, WHITE),
    ("boot", WHITE, BLUSH),
    ("flat", SKY, WHITE),
    ("sneaker", MINT, GOLD),
]


def shoe(kind, main, trim, x, side):
    """One shoe on the foot at (x, 392); side -1 points the toe left."""
    s = side
    if kind == "sneaker":
        d = "M %s 380 C %s 378 %s 380 %s 386 C %s 392 %s 402 %s 402 L %s 402 C %s 402 %s 392 %s 380 Z" % tuple(
            fmt(v) for v in (x - 12 * s, x + 2 * s, x + 14 * s, x + 18 * s, x + 20 * s, x + 18 * s, x + 10 * s,
                             x - 12 * s, x - 16 * s, x - 16 * s, x - 12 * s))
        return (_fill(d, main) + _line_group(["M %s 401 L %s 401" % (fmt(x - 15 * s), fmt(x + 17 * s))], trim, 3) +
                _line_group(["M %s 384 L %s 390 M %s 386 L %s 392" % (fmt(x - 2 * s), fmt(x + 4 * s), fmt(x + 4 * s),
                                                                      fmt(x + 10 * s))], trim, 2))
    if kind == "flat":
        d = "M %s 384 C %s 382 %s 386 %s 392 C %s 398 %s 401 %s 400 L %s 400 C %s 398 %s 388 %s 384 Z" % tuple(
            fmt(v) for v in (x - 12 * s, x, x + 14 * s, x + 18 * s, x + 18 * s, x + 12 * s, x + 6 * s, x - 10 * s,
                             x - 14 * s, x - 14 * s, x - 12 * s))
        return _fill(d, main) + _bow(x + 6 * s, 386, 4, trim)
    if kind == "heel":
        d = "M %s 380 C %s 382 %s 388 %s 396 C %s 401 %s 401 %s 398 L %s 390 L %s 404 L %s 404 L %s 380 Z" % tuple(
            fmt(v) for v in (x - 10 * s, x + 4 * s, x + 14 * s, x + 20 * s, x + 18 * s, x + 10 * s, x + 2 * s,
                             x - 8 * s, x - 9 * s, x - 13 * s, x - 12 * s))
        return _fill(d, main) + _gem_s(x + 6 * s, 386, 2.8, trim)
    if kind == "boot":
        d = "M %s 300 L %s 300 L %s 384 C %s 386 %s 392 %s 402 L %s 402 L %s 300 Z" % tuple(
            fmt(v) for v in (x - 12 * s, x + 8 * s, x + 8 * s, x + 14 * s, x + 20 * s, x + 18 * s, x - 14 * s,
                             x - 14 * s))
        return _fill(d, main) + _line_group(["M %s 310 L %s 310" % (fmt(x - 12 * s), fmt(x + 8 * s))], trim, 5)
    if kind == "sandal":
        d = "M %s 398 L %s 398 L %s 403 L %s 403 Z" % tuple(fmt(v) for v in (x - 14 * s, x + 20 * s, x + 20 * s, x - 14 * s))
        return (_line_group(["M %s 386 C %s 380 %s 384 %s 394" % (fmt(x - 8 * s), fmt(x), fmt(x + 8 * s), fmt(x + 14 * s)),
                             "M %s 380 L %s 396" % (fmt(x - 10 * s), fmt(x - 10 * s))], OUTLINE, 5) +
                _line_group(["M %s 386 C %s 380 %s 384 %s 394" % (fmt(x - 8 * s), fmt(x), fmt(x + 8 * s), fmt(x + 14 * s)),
                             "M %s 380 L %s 396" % (fmt(x - 10 * s), fmt(x - 10 * s))], main, 3) + _fill(d, trim))
    # mary jane
    d = "M %s 384 C %s 382 %s 386 %s 392 C %s 400 %s 402 %s 402 L %s 402 C %s 400 %s 388 %s 384 Z" % tuple(
        fmt(v) for v in (x - 12 * s, x, x + 14 * s, x + 18 * s, x + 19 * s, x + 12 * s, x + 6 * s, x - 10 * s,
                         x - 14 * s, x - 14 * s, x - 12 * s))
    return (_fill(d, main) + _line_group(["M %s 384 L %s 380" % (fmt(x - 8 * s), fmt(x + 6 * s))], OUTLINE, 5) +
            _line_group(["M %s 384 L %s 380" % (fmt(x - 8 * s), fmt(x + 6 * s))], main, 3) + _gem_s(x + 6 * s, 381, 2.4, trim))


# Shoes are drawn larger than the feet, so a pair reads at a glance on the whole figure; each grows
# about the point where the two meet, so they never overlap.
SHOE_SCALE = 1.5


def shoes(i):
    kind, main, trim = SHOES[i]
    pair = []
    for x, side in ((-17, -1), (17, 1)):
        px = x - 12 * side
        pair.append('<g transform="translate(%s 392) scale(%s) translate(%s -392)">%s</g>' % (
            fmt(px), fmt(SHOE_SCALE), fmt(-px), shoe(kind, main, trim, x, side)))
    return "".join(pair)
