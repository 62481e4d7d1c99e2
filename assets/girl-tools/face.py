"""The girl's face: geometry and every face layer, as SVG fragments in face-canvas
coordinates (see common.py). The functions return fragments so that the
skeleton generator can reuse them (the dress-up fallback face) and the
writer at the bottom exports them as whole-canvas pictures or crops.
"""
import math

from common import (OUTLINE, DEEP, SKIN, SKIN_D, BLUSH, ROSE, PEACH, CREAM, MINT, LILAC, SKY, GOLD,
                    WHITE, CANVAS_W, CANVAS_H, fmt, mix, darker, lighter, canvas_svg, crop_svg)

CX = CANVAS_W / 2
FACE = ("M 200 26 C 318 26 392 114 392 248 C 392 350 338 428 264 464 "
        "C 240 476 220 480 200 480 C 180 480 160 476 136 464 "
        "C 62 428 8 350 8 248 C 8 114 82 26 200 26 Z")
FACE_PIVOT = (200, 250)

EYE_L = (118, 268)
EYE_R = (282, 268)
EYES = ((EYE_L, -1), (EYE_R, 1))  # (centre, side): side -1 puts the outer corner on the left
BROW = "#7a4a48"
BROW_LIGHT = "#9b6a62"
DOT = DEEP

LIPS = ("M 166 388 Q 180 373 192 377 Q 200 380 208 377 Q 220 373 234 388 "
        "Q 226 413 200 415 Q 174 413 166 388 Z")
UPPER_LIP = ("M 166 388 Q 180 373 192 377 Q 200 380 208 377 Q 220 373 234 388 "
             "Q 200 401 166 388 Z")
MOUTH_LINE = "M 166 388 Q 200 401 234 388"
NATURAL_LIPS = ("#f4a6b0", "#e98d9c")

CHEEK_L = (96, 338)
CHEEK_R = (304, 338)


def eye_points(centre, side, pts):
    """Map (u, v) eye-local points (u towards the outer corner) to canvas coordinates."""
    cx, cy = centre
    return [(cx + side * u, cy + v) for u, v in pts]


def bez_path(centre, side, start, segs, close=False):
    """Path string from eye-local points: start, then cubic segments of three points."""
    p = eye_points(centre, side, [start])[0]
    d = "M %s %s" % (fmt(p[0]), fmt(p[1]))
    for seg in segs:
        q = eye_points(centre, side, seg)
        d += " C " + " ".join("%s %s" % (fmt(x), fmt(y)) for x, y in q)
    return d + (" Z" if close else "")


def eye_shape(centre, side):
    return bez_path(centre, side, (42, -6), [
        [(42, -32), (22, -50), (-2, -50)],
        [(-24, -50), (-40, -26), (-40, 2)],
        [(-40, 24), (-22, 38), (2, 38)],
        [(22, 38), (42, 22), (42, -6)]], close=True)


TOP_LINE = [(46, -4), [(44, -34), (22, -52), (-2, -52)], [(-24, -52), (-40, -28), (-42, 0)]]


def top_line(centre, side):
    return bez_path(centre, side, TOP_LINE[0], TOP_LINE[1:])


def top_line_point(t):
    """Point and outward normal on the upper lash line, t = 0 at the outer corner, 1 at the inner."""
    seg = 0 if t < 0.5 else 1
    s = t * 2 - seg
    p0 = TOP_LINE[0] if seg == 0 else TOP_LINE[1][2]
    p1, p2, p3 = TOP_LINE[1 + seg]
    def b(i):
        return ((1 - s) ** 3 * p0[i] + 3 * (1 - s) ** 2 * s * p1[i] + 3 * (1 - s) * s * s * p2[i]
                + s ** 3 * p3[i])
    def db(i):
        return (3 * (1 - s) ** 2 * (p1[i] - p0[i]) + 6 * (1 - s) * s * (p2[i] - p1[i])
                + 3 * s * s * (p3[i] - p2[i]))
    tx, ty = db(0), db(1)
    n = math.hypot(tx, ty) or 1
    # The curve runs from the outer corner over the top to the inner corner; its
    # left-hand normal points away from the eye.
    return (b(0), b(1)), (-ty / n, tx / n)


def eye_box(centre):
    cx, cy = centre
    return (cx - 48, cy - 56, 96, 100)


# ---------------------------------------------------------------- skin

def nose_line():
    return '<path d="M 205 317 Q 212 330 199 335" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % OUTLINE


def skin():
    return """<defs><clipPath id="face"><path d="%(f)s"/></clipPath></defs>
<path d="%(f)s" fill="%(sh)s"/>
<g clip-path="url(#face)"><path d="%(f)s" transform="translate(-10 -11)" fill="%(sk)s"/></g>
<ellipse cx="%(clx)d" cy="%(cly)d" rx="36" ry="20" fill="%(bl)s" opacity="0.45"/>
<ellipse cx="%(crx)d" cy="%(cry)d" rx="36" ry="20" fill="%(bl)s" opacity="0.45"/>
<ellipse cx="201" cy="333" rx="10" ry="5" fill="%(sh)s"/>
%(nose)s
<circle cx="196" cy="324" r="2.4" fill="#ffffff" opacity="0.85"/>
<path d="%(f)s" fill="none" stroke="%(o)s" stroke-width="3" stroke-linejoin="round"/>""" % dict(
        f=FACE, sh=SKIN_D, sk=SKIN, bl=BLUSH, o=OUTLINE, nose=nose_line(),
        clx=CHEEK_L[0], cly=CHEEK_L[1] - 4, crx=CHEEK_R[0], cry=CHEEK_R[1] - 4)


# ---------------------------------------------------------------- eyes

IRIS = [  # (base, dark ring, light crescent) for eye1 .. eye10
    ("#9a6548", "#5e3a2c", "#c99271"),   # warm brown
    ("#6fb3e6", "#3d74b0", "#bfe0f7"),   # sky blue
    ("#62bf9c", "#2f7f66", "#bfe8d8"),   # mint green
    ("#a58ae0", "#6a50ad", "#d9cbf5"),   # lilac violet
    ("#e8738f", "#a9435f", "#f7b6c8"),   # rose
    ("#e0a83a", "#9c6a1c", "#f5d58a"),   # amber gold
    ("#4a78c2", "#26447f", "#9cc0ea"),   # deep blue
    ("#3fa59d", "#1f6864", "#9ad9d2"),   # teal
    ("#8a4e7a", "#53304b", "#c08ab3"),   # plum
    ("#93a9bd", "#5b7085", "#d4e0ea"),   # silver grey
    # Beyond the list's ten: the makeup page may restore the eye from another saved index
    # (up to 13), so these exist too.
    ("#a9a35a", "#6c6a2e", "#dcd79a"),   # hazel
    ("#d58ad0", "#94508f", "#efc6ec"),   # orchid
    ("#6b4a3c", "#3e2a22", "#a27b68"),   # dark brown
]


def open_eyes(colour_index=0):
    base, ring, light = IRIS[colour_index]
    out = []
    for i, (c, side) in enumerate(EYES):
        cx, cy = c
        shape = eye_shape(c, side)
        cid = "eye%d" % i
        out.append("""<defs><clipPath id="%(id)s"><path d="%(s)s"/></clipPath></defs>
<path d="%(s)s" fill="#ffffff"/>
<g clip-path="url(#%(id)s)">
<ellipse cx="%(x)s" cy="%(ty)s" rx="50" ry="11" fill="#ece3f4"/>
<ellipse cx="%(ix)s" cy="%(iy)s" rx="32" ry="38" fill="%(ring)s"/>
<ellipse cx="%(ix)s" cy="%(iy2)s" rx="28" ry="33" fill="%(base)s"/>
<path d="M %(l1)s %(ly)s Q %(ix)s %(lb)s %(l2)s %(ly)s Q %(ix)s %(lb2)s %(l1)s %(ly)s Z" fill="%(light)s"/>
<ellipse cx="%(ix)s" cy="%(py)s" rx="14" ry="17" fill="%(dot)s"/>
<ellipse cx="%(x)s" cy="%(ty2)s" rx="50" ry="9" fill="%(ring)s" opacity="0.35"/>
</g>
<circle cx="%(h1x)s" cy="%(h1y)s" r="9.5" fill="#ffffff"/>
<circle cx="%(h2x)s" cy="%(h2y)s" r="4.5" fill="#ffffff"/>
<circle cx="%(h3x)s" cy="%(h3y)s" r="2.2" fill="#ffffff" opacity="0.9"/>
<path d="%(low)s" fill="none" stroke="%(o)s" stroke-width="2" stroke-linecap="round" opacity="0.85"/>
<path d="%(top)s" fill="none" stroke="%(o)s" stroke-width="6" stroke-linecap="round"/>
<path d="%(flick)s" fill="none" stroke="%(o)s" stroke-width="4.5" stroke-linecap="round"/>""" % dict(
            id=cid, s=shape, x=fmt(cx), ty=fmt(cy - 48), ty2=fmt(cy - 44),
            ix=fmt(cx - 2 * side), iy=fmt(cy - 2), iy2=fmt(cy), py=fmt(cy + 1),
            l1=fmt(cx - 2 * side - 20), l2=fmt(cx - 2 * side + 20), ly=fmt(cy + 14),
            lb=fmt(cy + 36), lb2=fmt(cy + 24),
            ring=ring, base=base, light=light, dot=DOT,
            h1x=fmt(cx - 9), h1y=fmt(cy - 17), h2x=fmt(cx + 12), h2y=fmt(cy + 13),
            h3x=fmt(cx - 16), h3y=fmt(cy + 6),
            low=bez_path(c, side, (-40, 8), [[(-36, 28), (-20, 38), (2, 38)], [(22, 38), (38, 26), (42, 8)]]),
            top=top_line(c, side),
            flick=bez_path(c, side, (44, -10), [[(48, -13), (53, -17), (58, -24)]]),
            o=OUTLINE))
    return "\n".join(out)


def closed_eyes():
    out = []
    for c, side in EYES:
        shape = eye_shape(c, side)
        lashes = []
        for u, v, du, dv in ((36, 9, 6, 8), (26, 15, 4, 9), (15, 19, 2, 9)):
            p = eye_points(c, side, [(u, v), (u + du, v + dv)])
            lashes.append("M %s %s L %s %s" % (fmt(p[0][0]), fmt(p[0][1]), fmt(p[1][0]), fmt(p[1][1])))
        out.append("""<path d="%(s)s" fill="%(sk)s" stroke="%(sk)s" stroke-width="17" stroke-linejoin="round"/>
<path d="%(flick)s" fill="none" stroke="%(sk)s" stroke-width="12" stroke-linecap="round"/>
<path d="%(lid)s" fill="%(sh)s" opacity="0.55"/>
<path d="%(line)s" fill="none" stroke="%(o)s" stroke-width="5.5" stroke-linecap="round"/>
<path d="%(lash)s" fill="none" stroke="%(o)s" stroke-width="3" stroke-linecap="round"/>""" % dict(
            s=shape, sk=SKIN, sh=SKIN_D, o=OUTLINE,
            flick=bez_path(c, side, (44, -10), [[(48, -13), (53, -17), (58, -24)]]),
            lid=bez_path(c, side, (44, 0), [[(40, -40), (-36, -44), (-42, 2)], [(-20, 12), (20, 16), (44, 0)]], close=True),
            line=bez_path(c, side, (46, 0), [[(30, 22), (-20, 26), (-42, 4)]]),
            lash=" ".join(lashes)))
    return "\n".join(out)


def eye_bags():
    out = []
    for c, side in EYES:
        out.append('<path d="%s" fill="%s" opacity="0.55"/><path d="%s" fill="none" stroke="#a58fcf" '
                   'stroke-width="2" stroke-linecap="round" opacity="0.7"/>' % (
                       bez_path(c, side, (38, 42), [[(20, 66), (-18, 66), (-34, 44)], [(-12, 56), (16, 56), (38, 42)]], close=True),
                       LILAC,
                       bez_path(c, side, (34, 50), [[(16, 66), (-14, 66), (-30, 50)]])))
    return "\n".join(out)


def double_lid(stroke, width, dash=None, opacity=1.0):
    out = []
    for c, side in EYES:
        out.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"%s opacity="%s"/>' % (
            bez_path(c, side, (40, -18), [[(36, -46), (18, -62), (-4, -62)], [(-22, -62), (-34, -48), (-38, -30)]]),
            stroke, width, ' stroke-dasharray="%s"' % dash if dash else "", opacity))
    return "\n".join(out)


LID_BOX = (62, 196, 276, 66)


def tape_outline():
    return double_lid("#ffffff", 6) + "\n" + double_lid(ROSE, 3.5, "7 5")


def tape():
    return double_lid("#e3c9b6", 9.5) + "\n" + double_lid(CREAM, 7, opacity=0.95)


def crease():
    return double_lid(OUTLINE, 2.2, opacity=0.8)


# ---------------------------------------------------------------- brows

def brow_path(side):
    pts = [(156, 178), (130, 160), (100, 166), (84, 169), (72, 180), (86, 174), (104, 175), (134, 177),
           (156, 190), (162, 184), (156, 178)]
    if side > 0:
        pts = [(CANVAS_W - x, y) for x, y in pts]
    p = ["%s %s" % (fmt(x), fmt(y)) for x, y in pts]
    return "M %s Q %s %s Q %s %s Q %s %s Q %s %s Q %s %s Z" % tuple(p)


def brows(fill=BROW, light=BROW_LIGHT, grow=0.0):
    """The two brows; grow widens them (a stroke of the same colour) for the colour pictures."""
    out = []
    for side in (-1, 1):
        d = brow_path(side)
        extra = ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (fill, fmt(grow)) if grow else ""
        out.append('<path d="%s" fill="%s"%s/>' % (d, fill, extra))
        strokes = []
        for (x1, y1), (x2, y2) in (((148, 182), (142, 172)), ((132, 178), (124, 168)), ((114, 175), (104, 168)),
                                   ((96, 175), (86, 172))):
            if side > 0:
                x1, x2 = CANVAS_W - x1, CANVAS_W - x2
            strokes.append("M %s %s L %s %s" % (x1, y1, x2, y2))
        out.append('<path d="%s" fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round"/>' % (
            " ".join(strokes), light))
    return "\n".join(out)


# Stray hairs the tweezers pluck: (x, y, rotation clockwise) of each hair's centre.
STRAY_HAIRS = [(146, 199, 12), (122, 197, -10), (98, 191, -22), (118, 161, 4), (167, 197, 28)]
HAIR_PIC = (10, 20)


def stray_hair():
    return ('<path d="M 5 17 Q 7 10 4.5 3" fill="none" stroke="%s" stroke-width="2.2" '
            'stroke-linecap="round"/>' % BROW_LIGHT)


def stray_hairs():
    """All stray hairs in canvas coordinates, for previews of the whole face."""
    out = []
    for x, y, r in STRAY_HAIRS:
        for xx, rr in ((x, r), (CANVAS_W - x, -r)):
            out.append('<g transform="translate(%s %s) rotate(%s) translate(-5 -10)">%s</g>' % (
                xx, y, rr, stray_hair()))
    return "\n".join(out)


# ---------------------------------------------------------------- nose and cheeks

def _dots(seed, n, box, rmin, rmax):
    x0, y0, w, h = box
    out = []
    s = seed
    for _ in range(n):
        s = (s * 1103515245 + 12345) % (1 << 31)
        x = x0 + (s % 1000) / 1000.0 * w
        s = (s * 1103515245 + 12345) % (1 << 31)
        y = y0 + (s % 1000) / 1000.0 * h
        s = (s * 1103515245 + 12345) % (1 << 31)
        r = rmin + (s % 1000) / 1000.0 * (rmax - rmin)
        out.append((x, y, r))
    return out


FRECKLES_BOX = (76, 298, 248, 64)


def freckles():
    dots = (_dots(7, 11, (86, 318, 70, 34), 2.0, 3.4) + _dots(11, 5, (180, 306, 40, 12), 1.6, 2.4)
            + [(CANVAS_W - x, y, r) for x, y, r in _dots(7, 11, (86, 318, 70, 34), 2.0, 3.4)])
    return "\n".join('<circle cx="%s" cy="%s" r="%s" fill="#d08f74" opacity="0.9"/>' % (fmt(x), fmt(y), fmt(r))
                     for x, y, r in dots)


HEITOU_BOX = (180, 306, 42, 34)


def blackheads():
    dots = _dots(5, 14, (186, 312, 30, 22), 1.1, 1.7)
    return "\n".join('<circle cx="%s" cy="%s" r="%s" fill="#6e4f52"/>' % (fmt(x), fmt(y), fmt(r)) for x, y, r in dots)


STRIP = ("M 172 313 Q 186 320 200 318 Q 214 320 228 313 Q 233 325 228 339 "
         "Q 214 332 200 334 Q 186 332 172 339 Q 167 325 172 313 Z")
STRIP_BOX = (162, 304, 76, 44)


def nose_strip_outline():
    return ('<path d="%s" fill="none" stroke="#ffffff" stroke-width="5.5" stroke-linejoin="round"/>'
            '<path d="%s" fill="none" stroke="%s" stroke-width="3" stroke-dasharray="6 4" stroke-linejoin="round"/>'
            % (STRIP, STRIP, ROSE))


def nose_strip():
    holes = " ".join('<circle cx="%d" cy="%d" r="1.3" fill="#ead7c8"/>' % (x, y)
                     for x in range(180, 224, 8) for y in (322, 329))
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round"/>%s' % (
        STRIP, CREAM, "#d9b9a6", holes))


# Pimples: centre of each group on the canvas.
ACNE = [(158, 138), (246, 150), (98, 368), (306, 362), (218, 448), (338, 206)]
ACNE_PIC = 20


def pimple():
    return ('<circle cx="10" cy="10.5" r="7.5" fill="#f08aa0" stroke="#c75671" stroke-width="1.6"/>'
            '<circle cx="10" cy="11" r="3.4" fill="#e26384"/>'
            '<circle cx="7.2" cy="7.6" r="2" fill="#ffffff" opacity="0.9"/>')


def pimple_mark():
    return ('<circle cx="10" cy="10" r="7.5" fill="#e3a093" opacity="0.55"/>'
            '<circle cx="10" cy="10" r="5" fill="#d98d82" opacity="0.8"/>')


def pimples():
    out = []
    for x, y in ACNE:
        out.append('<g transform="translate(%s %s)">%s%s</g>' % (x - 10, y - 10, pimple_mark(), pimple()))
    return "\n".join(out)


# ---------------------------------------------------------------- lips

def lips(base, shade, extra=""):
    return """<path d="%(l)s" fill="%(b)s"/>
<path d="%(u)s" fill="%(s)s"/>
%(x)s
<path d="%(l)s" fill="none" stroke="%(o)s" stroke-width="2" stroke-linejoin="round"/>
<path d="%(m)s" fill="none" stroke="%(o)s" stroke-width="2.6" stroke-linecap="round"/>
<path d="M 167 388 Q 163 387 161.5 383.5 M 233 388 Q 237 387 238.5 383.5" fill="none" stroke="%(o)s" stroke-width="2" stroke-linecap="round"/>""" % dict(
        l=LIPS, u=UPPER_LIP, b=base, s=shade, x=extra, o=OUTLINE, m=MOUTH_LINE)


def natural_lips():
    return lips(NATURAL_LIPS[0], NATURAL_LIPS[1],
                '<ellipse cx="208" cy="404" rx="9" ry="3.2" fill="#ffe8ec" opacity="0.9"/>')


LIPMARK_BOX = (206, 392, 36, 24)


def lip_mark():
    return ('<path d="M 212 402 Q 214 395 224 397 Q 236 396 236 404 Q 238 411 227 411 Q 214 412 212 402 Z" '
            'fill="#8a5a44" opacity="0.9"/>'
            '<circle cx="233" cy="397" r="2.2" fill="#8a5a44"/><circle cx="216" cy="409" r="1.6" fill="#8a5a44"/>'
            '<ellipse cx="222" cy="401" rx="4" ry="1.6" fill="#b07a5e"/>')


BALM_BOX = (156, 366, 88, 56)


def lip_balm():
    return ('<path d="%s" fill="#ffffff" opacity="0.32"/>'
            '<ellipse cx="204" cy="405" rx="14" ry="4" fill="#ffffff" opacity="0.85"/>'
            '<ellipse cx="182" cy="383" rx="6" ry="2.4" fill="#ffffff" opacity="0.8" transform="rotate(-20 182 383)"/>'
            '<ellipse cx="218" cy="383" rx="6" ry="2.4" fill="#ffffff" opacity="0.8" transform="rotate(20 218 383)"/>'
            % LIPS)


# ---------------------------------------------------------------- ears (drawn by the skeletons)

EAR_L = "M 20 246 C 0 232 -24 246 -24 280 C -24 314 -6 338 20 330 L 30 300 Z"
EAR_L_INNER = "M 8 258 C -8 256 -14 274 -12 290 C -10 304 -2 314 8 312"
EARLOBE_L = (-4, 330)


def mirror_path(d):
    """Mirror a path made of absolute commands and coordinate pairs across the canvas's centre line."""
    toks = d.split()
    out = []
    i = 0
    expect_x = True
    while i < len(toks):
        t = toks[i]
        if t.isalpha():
            out.append(t)
            expect_x = True
        else:
            if expect_x:
                out.append(fmt(CANVAS_W - float(t)))
            else:
                out.append(t)
            expect_x = not expect_x
        i += 1
    return " ".join(out)


def ears(stroke=3.0):
    out = []
    for d, inner in ((EAR_L, EAR_L_INNER), (mirror_path(EAR_L), mirror_path(EAR_L_INNER))):
        out.append('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
                   '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
                       d, SKIN, OUTLINE, stroke, inner, SKIN_D, stroke * 1.7))
    return "\n".join(out)


EAR_SPOTS = [(-8, 272), (-12, 292), (-4, 308)]
SPOT_PIC = 14


def ear_spot():
    return ('<circle cx="7" cy="7" r="5" fill="#a88a78" opacity="0.85"/>'
            '<circle cx="6" cy="6.5" r="2.6" fill="#8f705f"/>')


EAR_LOTION_BOX = (-30, 228, 58, 112)


def ear_lotion():
    return ('<defs><mask id="earl"><rect x="-50" y="200" width="120" height="160" fill="#000"/>'
            '<path d="%s" fill="#fff"/><path d="%s" fill="#000"/></mask></defs>'
            '<g mask="url(#earl)"><path d="%s" fill="%s" opacity="0.5"/>'
            '<ellipse cx="-12" cy="262" rx="3" ry="9" fill="#ffffff" opacity="0.9"/>'
            '<ellipse cx="-14" cy="300" rx="2.4" ry="6" fill="#ffffff" opacity="0.8"/></g>' % (
                EAR_L, FACE, EAR_L, "#f4fbf8"))


# ---------------------------------------------------------------- eye treatments

ESSENCE_BOX = (58, 290, 284, 56)


def eye_essence():
    """A pearly lilac essence under each eye, with a sheen and sparkles, that shows on her skin."""
    out = []
    for c, side in EYES:
        out.append('<path d="%s" fill="%s" opacity="0.85"/>' % (bez_path(
            c, side, (40, 38), [[(22, 70), (-20, 70), (-38, 40)], [(-14, 56), (14, 56), (40, 38)]], close=True), LILAC))
        cx, cy = c
        out.append('<ellipse cx="%s" cy="%s" rx="18" ry="4" fill="#ffffff" opacity="0.6" transform="rotate(%d %s %s)"/>' % (
            fmt(cx + side * 2), fmt(cy + 50), -8 * side, fmt(cx + side * 2), fmt(cy + 50)))
        for dx, dy, r in ((-20, 52, 4), (14, 58, 3), (34, 46, 2.5)):
            out.append(star(cx + side * dx, cy + dy, r, "#ffffff"))
    return "\n".join(out)


def foundation():
    """Foundation: the skin evened to a rosy porcelain finish, pinker on the cheeks, with a glow
    on its high points and a few sparkles."""
    parts = ['<path d="%s" %s fill="#fde4ec" opacity="0.95"/>' % (FACE, inset_face(0.99))]
    parts += ['<ellipse cx="%d" cy="%d" rx="58" ry="34" fill="%s" opacity="0.6"/>' % (x, y, BLUSH)
              for x, y in (CHEEK_L, CHEEK_R)]
    parts += ['<ellipse cx="200" cy="150" rx="74" ry="22" fill="#ffffff" opacity="0.7"/>',
              '<ellipse cx="200" cy="304" rx="8" ry="28" fill="#ffffff" opacity="0.7"/>',
              '<ellipse cx="88" cy="308" rx="24" ry="8" fill="#ffffff" opacity="0.7" transform="rotate(-25 88 308)"/>',
              '<ellipse cx="312" cy="308" rx="24" ry="8" fill="#ffffff" opacity="0.7" transform="rotate(25 312 308)"/>',
              '<ellipse cx="204" cy="446" rx="18" ry="6" fill="#ffffff" opacity="0.6"/>']
    for x, y, r in ((140, 130, 6), (268, 140, 5), (60, 330, 5), (340, 326, 5), (200, 250, 4)):
        parts.append(star(x, y, r, GOLD, 0.95))
    # The finish lies over the skin's picture, nose and all: its line is drawn again on top.
    parts.append(nose_line())
    return "\n".join(parts)


def star(x, y, r, colour, opacity=1.0):
    k = r * 0.28
    return ('<path d="M %s %s L %s %s L %s %s L %s %s L %s %s L %s %s L %s %s L %s %s Z" fill="%s" opacity="%s"/>' % (
        fmt(x), fmt(y - r), fmt(x + k), fmt(y - k), fmt(x + r), fmt(y), fmt(x + k), fmt(y + k),
        fmt(x), fmt(y + r), fmt(x - k), fmt(y + k), fmt(x - r), fmt(y), fmt(x - k), fmt(y - k), colour, opacity))


def lemon(rotation):
    cx, cy = 56, 56
    wedges = []
    for i in range(8):
        a0 = math.radians(rotation + i * 45 + 4)
        a1 = math.radians(rotation + i * 45 + 41)
        r0, r1 = 8, 38
        wedges.append("M %s %s L %s %s A %d %d 0 0 1 %s %s Z" % (
            fmt(cx + r0 * math.cos(a0)), fmt(cy + r0 * math.sin(a0)),
            fmt(cx + r1 * math.cos(a0)), fmt(cy + r1 * math.sin(a0)), r1, r1,
            fmt(cx + r1 * math.cos(a1)), fmt(cy + r1 * math.sin(a1))))
    return ('<circle cx="56" cy="56" r="50" fill="%s" stroke="%s" stroke-width="3"/>'
            '<circle cx="56" cy="56" r="43" fill="%s"/>'
            '<path d="%s" fill="#fbe59a" stroke="#f3cf62" stroke-width="1.2" stroke-linejoin="round"/>'
            '<circle cx="56" cy="56" r="4" fill="%s"/>'
            '<path d="M 24 30 A 40 40 0 0 1 44 17" fill="none" stroke="#ffffff" stroke-width="4" '
            'stroke-linecap="round" opacity="0.8"/>' % (GOLD, OUTLINE, CREAM, " ".join(wedges), CREAM))


def lemon_box(centre):
    return (centre[0] - 56, centre[1] - 56, 112, 112)


PATCH_COLOUR = ("#f9c3d2", "#f2a2b8")


def patch(side):
    # Drawn in a 112 x 76 box whose top-left is (eye centre x - 56, eye centre y + 14).
    pts = [(50, 22), (30, 78), (-30, 78), (-46, 24), (-12, 44), (16, 44), (50, 22)]
    q = [(56 + side * u, v) for u, v in pts]
    d = "M %s %s C %s %s %s %s %s %s C %s %s %s %s %s %s Z" % tuple(fmt(v) for p in q for v in p)
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="2.5" stroke-linejoin="round" opacity="0.95"/>'
            '<path d="M %s 56 Q %s 64 %s 60" fill="none" stroke="#ffffff" stroke-width="3.5" '
            'stroke-linecap="round" opacity="0.8"/>' % (
                d, PATCH_COLOUR[0], OUTLINE, fmt(56 + side * 24), fmt(56 + side * 8), fmt(56 - side * 10)))


def patch_box(centre):
    return (centre[0] - 56, centre[1] + 14, 112, 76)


# ---------------------------------------------------------------- steam, veil and headband

def holes_mask(mid, scale, eye_grow, lip_grow):
    """An SVG mask: the face shrunk by scale, without the eyes and the mouth."""
    px, py = FACE_PIVOT
    eyes = "".join('<path d="%s" fill="#000" stroke="#000" stroke-width="%s" stroke-linejoin="round"/>' % (
        eye_shape(c, s), eye_grow) for c, s in EYES)
    return ('<mask id="%s"><rect x="-50" y="-50" width="500" height="600" fill="#000"/>'
            '<path d="%s" transform="translate(%s %s) scale(%s) translate(%s %s)" fill="#fff"/>%s'
            '<path d="%s" fill="#000" stroke="#000" stroke-width="%s" stroke-linejoin="round"/></mask>' % (
                mid, FACE, px, py, scale, -px, -py, eyes, LIPS, lip_grow))


def inset_face(scale):
    px, py = FACE_PIVOT
    return 'transform="translate(%s %s) scale(%s) translate(%s %s)"' % (px, py, scale, -px, -py)


def dull_veil():
    """Tired skin: a veil over the skin only (eyes and lips are drawn above it)."""
    return '<path d="%s" %s fill="#bfa596" opacity="0.15"/>' % (FACE, inset_face(0.99))


def glow():
    parts = ['<ellipse cx="%d" cy="%d" rx="44" ry="26" fill="%s" opacity="0.55"/>' % (x, y - 2, BLUSH)
             for x, y in (CHEEK_L, CHEEK_R)]
    parts += ['<ellipse cx="200" cy="300" rx="6" ry="22" fill="#ffffff" opacity="0.45"/>',
              '<ellipse cx="86" cy="312" rx="18" ry="6" fill="#ffffff" opacity="0.5" transform="rotate(-25 86 312)"/>',
              '<ellipse cx="314" cy="312" rx="18" ry="6" fill="#ffffff" opacity="0.5" transform="rotate(25 314 312)"/>',
              '<ellipse cx="204" cy="452" rx="14" ry="5" fill="#ffffff" opacity="0.4"/>']
    for x, y, r in ((70, 300, 7), (330, 296, 6), (226, 420, 5), (150, 352, 4.5), (262, 350, 4.5)):
        parts.append(star(x, y, r, "#ffffff", 0.95))
    return "\n".join(parts)


BAND_EDGE = "M 4 192 C 40 128 120 106 200 106 C 280 106 360 128 396 192"


def headband():
    px, py = FACE_PIVOT
    region = BAND_EDGE + " L 420 -20 L -20 -20 Z"
    return """<defs><clipPath id="band"><path d="%(r)s"/></clipPath>
<clipPath id="head"><path d="%(f)s" %(t)s/></clipPath></defs>
<g clip-path="url(#band)"><g clip-path="url(#head)">
<path d="%(f)s" %(t)s fill="%(b)s"/>
<path d="M 4 176 C 40 112 120 90 200 90 C 280 90 360 112 396 176" fill="none" stroke="%(c)s" stroke-width="6"/>
<path d="M 4 160 C 40 96 120 74 200 74 C 280 74 360 96 396 160" fill="none" stroke="%(c)s" stroke-width="3"/>
<path d="M 300 40 Q 320 80 330 130 M 110 44 Q 92 84 80 126" fill="none" stroke="%(s)s" stroke-width="3" stroke-linecap="round"/>
<path d="%(e2)s" fill="none" stroke="%(s)s" stroke-width="6" stroke-linecap="round"/>
<path d="%(e)s" fill="none" stroke="%(o)s" stroke-width="3" stroke-linecap="round"/>
</g>
<path d="%(f)s" %(t)s fill="none" stroke="%(o)s" stroke-width="3"/>
</g>""" % dict(
        r=region, f=FACE, t=inset_face(1.02), b=BLUSH, o=OUTLINE, c=CREAM, s="#eea0b6",
        e=BAND_EDGE, e2="M 14 180 C 48 122 124 102 200 102 C 276 102 352 122 386 180")


# ---------------------------------------------------------------- face mask colours

MASKS = [  # base, shade, edge
    (MINT, "#a3dcc6", "#7fc4aa"),
    (BLUSH, "#f0a0b8", "#de8aa3"),
    (LILAC, "#bba3e8", "#a58ad8"),
]


def face_mask(i):
    base, shade, edge = MASKS[i]
    eye_rings = "".join('<path d="%s" fill="none" stroke="%s" stroke-width="17"/>' % (eye_shape(c, s), edge)
                        for c, s in EYES)
    dabs = "".join('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="#ffffff" opacity="0.35"/>' % v
                   for v in ((150, 120, 24, 8), (90, 300, 10, 20), (200, 300, 6, 16), (300, 430, 18, 6)))
    return """<defs>%(m)s<clipPath id="inner"><path d="%(f)s" %(t)s/></clipPath></defs>
<g mask="url(#fm)">
<path d="%(f)s" %(t)s fill="%(sh)s"/>
<g clip-path="url(#inner)"><path d="%(f)s" %(t2)s fill="%(b)s"/></g>
%(rings)s
<path d="%(lips)s" fill="none" stroke="%(e)s" stroke-width="14"/>
%(dabs)s
<path d="%(f)s" %(t)s fill="none" stroke="%(e)s" stroke-width="3"/>
</g>""" % dict(m=holes_mask("fm", 0.955, 14, 11), f=FACE, t=inset_face(0.955),
               t2='transform="translate(190 238) scale(0.955) translate(-200 -250)"',
               sh=shade, b=base, e=edge, rings=eye_rings, lips=LIPS, dabs=dabs)


# ---------------------------------------------------------------- makeup colour pictures

def lid_region(c, side):
    return bez_path(c, side, (48, -2), [[(50, -42), (24, -74), (-4, -72)], [(-30, -70), (-46, -42), (-44, 0)]],
                    close=True)


def lids_mask(mid):
    """The lids, feathered towards the brow as a powder brush leaves them; the eyes cut out sharp."""
    eyes = "".join('<path d="%s" fill="#000" stroke="#000" stroke-width="5"/>' % eye_shape(c, s) for c, s in EYES)
    lids = "".join('<path d="%s" fill="#fff"/>' % lid_region(c, s) for c, s in EYES)
    return ('<filter id="%s_soft" x="-20%%" y="-20%%" width="140%%" height="140%%">'
            '<feGaussianBlur stdDeviation="3.5"/></filter>'
            '<mask id="%s"><rect x="-50" y="-50" width="500" height="600" fill="#000"/>'
            '<g filter="url(#%s_soft)">%s</g>%s</mask>' % (mid, mid, mid, lids, eyes))


EYESHADOWS = [  # (main, outer corner or None, sparkle colour or None)
    (BLUSH, None, None),
    (ROSE, darker(ROSE, 0.2), None),
    (PEACH, "#f0a27a", None),
    (GOLD, None, "#ffffff"),
    (MINT, "#7fcfb2", None),
    (LILAC, "#9f82dc", None),
    (SKY, "#86bde8", "#ffffff"),
    ("#b985b0", "#8a4e7a", None),
    (CREAM, "#f3d9b8", GOLD),
    (BLUSH, GOLD, "#ffffff"),
]


def eyeshadow(i):
    main, outer, sparkle = EYESHADOWS[i]
    parts = ['<defs>%s</defs><g mask="url(#lids)">' % lids_mask("lids")]
    for c, side in EYES:
        parts.append('<path d="%s" fill="%s" opacity="0.85"/>' % (lid_region(c, side), main))
        if outer:
            parts.append('<path d="%s" fill="%s" opacity="0.9"/>' % (bez_path(
                c, side, (50, -2), [[(50, -44), (30, -74), (12, -70)], [(22, -52), (26, -30), (30, -2)]],
                close=True), outer))
        parts.append('<path d="%s" fill="none" stroke="#ffffff" stroke-width="6" opacity="0.35" '
                     'stroke-linecap="round"/>' % bez_path(c, side, (14, -64), [[(4, -66), (-10, -66), (-20, -60)]]))
        if sparkle:
            cx, cy = c
            for du, dv, r in ((20, -62, 4), (-6, -66, 3), (-26, -58, 3.5), (34, -44, 2.5)):
                parts.append(star(cx + side * du, cy + dv, r, sparkle, 0.95))
    parts.append("</g>")
    return "\n".join(parts)


def eyeliner():
    out = []
    for c, side in EYES:
        out.append('<path d="%s" fill="none" stroke="#2e1f2a" stroke-width="5.5" stroke-linecap="round"/>' %
                   bez_path(c, side, (46, -4), [[(44, -34), (22, -53), (-2, -53)], [(-22, -53), (-34, -36), (-38, -18)]]))
        out.append('<path d="%s" fill="#2e1f2a"/>' % bez_path(
            c, side, (40, -14), [[(48, -18), (56, -24), (62, -30)], [(56, -18), (52, -8), (46, -1)]], close=True))
    return "\n".join(out)


EYELASHES = [  # (count, length, curl, width, lower lashes, colour, tip colour)
    (7, 12, 0.35, 2.6, 0, "#2e1f2a", None),
    (8, 18, 0.55, 2.8, 0, "#2e1f2a", None),
    (9, 22, 0.5, 3.6, 3, "#2e1f2a", None),
    (11, 14, 0.3, 1.8, 0, DEEP, None),
    (8, 16, 0.7, 3.0, 5, "#2e1f2a", None),
    (6, 26, 0.45, 3.2, 0, "#2e1f2a", None),
    (8, 18, 0.55, 2.8, 0, "#6a50ad", LILAC),
    (9, 20, 0.5, 3.0, 3, "#26447f", SKY),
    (8, 16, 0.4, 3.0, 2, "#5e3a2c", None),
    (9, 20, 0.6, 2.8, 0, "#2e1f2a", GOLD),
    (8, 18, 0.5, 3.0, 3, "#a9435f", BLUSH),
    (10, 17, 0.45, 2.6, 4, "#1f6864", MINT),
]


def eyelashes(i):
    count, length, curl, width, lower, colour, tip = EYELASHES[i]
    out = []
    outer_weighted = i in (5, 9)
    for c, side in EYES:
        cx, cy = c
        strokes, tips = [], []
        for k in range(count):
            # Lashes grow on the outer part of the lid; towards the inner corner they would
            # point across the eye.
            t = 0.03 + (0.42 if outer_weighted else 0.6) * k / max(1, count - 1)
            (u, v), (nu, nv) = top_line_point(t)
            ln = length * (1.1 - 0.7 * t)
            # Curl the lash towards the outer corner (+u).
            eu, ev = u + nu * ln + curl * ln * 0.9, v + nv * ln - curl * ln * 0.15
            mu, mv = u + nu * ln * 0.6, v + nv * ln * 0.6
            p = eye_points(c, side, [(u, v), (mu, mv), (eu, ev)])
            strokes.append("M %s %s Q %s %s %s %s" % tuple(fmt(q) for pt in p for q in pt))
            if tip:
                tips.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (fmt(p[2][0]), fmt(p[2][1]),
                                                                           fmt(width * 0.9), tip))
        for k in range(lower):
            u = 32 - k * 11
            v = 24 + 3.5 * k if k < 3 else 34
            p = eye_points(c, side, [(u, v), (u + 4, v + 10)])
            strokes.append("M %s %s L %s %s" % tuple(fmt(q) for pt in p for q in pt))
        out.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
            " ".join(strokes), colour, width))
        out.extend(tips)
    return "\n".join(out)


EYEBROWS = [  # (colour, light, extra width)
    ("#5e3a2c", "#7d5240", 3),
    ("#a0705a", "#b98a72", 2),
    (DEEP, OUTLINE, 4),
    ("#c49a5a", "#d9b47a", 2),
    ("#8d7a78", "#a6948f", 3),
    ("#9a5060", "#b56e7c", 3),
]


def eyebrow_colour(i):
    colour, light, grow = EYEBROWS[i]
    return brows(colour, light, grow)


BLUSHES = list(range(10))


def blush(i):
    """Powder on both cheeks, its edges feathered as a soft brush leaves them; sparkles stay crisp."""
    out, crisp = [], []
    for (x, y), side in ((CHEEK_L, -1), (CHEEK_R, 1)):
        if i == 0:
            out.append('<circle cx="%d" cy="%d" r="27" fill="%s" opacity="0.75"/>' % (x, y, BLUSH))
        elif i == 1:
            out.append('<ellipse cx="%d" cy="%d" rx="40" ry="20" fill="%s" opacity="0.5"/>' % (x, y, ROSE))
        elif i == 2:
            out.append('<ellipse cx="%d" cy="%d" rx="34" ry="22" fill="%s" opacity="0.85"/>'
                       '<circle cx="%d" cy="%d" r="5" fill="#ffffff" opacity="0.8"/>' % (x, y, "#ffb89a", x - 12, y - 8))
        elif i == 3:
            for k in range(3):
                xx = x - 18 + k * 14
                out.append('<path d="M %d %d L %d %d" stroke="%s" stroke-width="4.5" stroke-linecap="round" '
                           'opacity="0.85"/>' % (xx + 6, y - 10, xx - 4, y + 10, ROSE))
            out.append('<ellipse cx="%d" cy="%d" rx="30" ry="16" fill="%s" opacity="0.45"/>' % (x, y, BLUSH))
        elif i == 4:
            out.append('<path d="M %d %d C %d %d %d %d %d %d C %d %d %d %d %d %d Z" fill="%s" opacity="0.8"/>' % (
                x, y + 18, x - 30, y - 2, x - 14, y - 26, x, y - 10, x + 14, y - 26, x + 30, y - 2, x, y + 18,
                "#f59ab4"))
        elif i == 5:
            out.append('<ellipse cx="%d" cy="%d" rx="38" ry="24" fill="%s" opacity="0.45"/>'
                       '<ellipse cx="%d" cy="%d" rx="22" ry="13" fill="%s" opacity="0.7"/>' % (x, y, LILAC, x, y, LILAC))
        elif i == 6:
            out.append('<ellipse cx="%d" cy="%d" rx="42" ry="15" fill="%s" opacity="0.7" '
                       'transform="rotate(%d %d %d)"/>' % (x, y - 6, "#f79b86", -22 * side, x, y - 6))
        elif i == 7:
            out.append('<ellipse cx="%d" cy="%d" rx="40" ry="17" fill="%s" opacity="0.6"/>' % (x, y - 8, "#f7a98f"))
        elif i == 8:
            out.append('<circle cx="%d" cy="%d" r="24" fill="%s" opacity="0.6"/>' % (x, y, BLUSH))
            crisp.append(star(x + 20 * side, y - 18, 9, "#ffffff"))
            crisp.append(star(x - 14 * side, y + 14, 6, "#ffffff"))
        else:
            out.append('<ellipse cx="%d" cy="%d" rx="34" ry="20" fill="%s" opacity="0.7"/>' % (x, y, "#f59ab4"))
            for dx, dy in ((-18, -6), (-4, 8), (10, -10), (20, 6), (2, -2), (-10, 12)):
                crisp.append('<circle cx="%d" cy="%d" r="2" fill="%s"/>' % (x + dx, y + dy, GOLD))
    if i == 7:
        out.append('<path d="M 150 322 Q 200 312 250 322" fill="none" stroke="#f7a98f" stroke-width="9" '
                   'stroke-linecap="round" opacity="0.55"/>')
    soft = ('<filter id="blush_soft" x="-50%%" y="-50%%" width="200%%" height="200%%">'
            '<feGaussianBlur stdDeviation="%s"/></filter>' % ("1.5" if i in (3, 4) else "5"))
    return "\n".join([soft, '<g filter="url(#blush_soft)">'] + out + ["</g>"] + crisp)


MOUTHS = [  # base, upper shade, finish
    ("#e8738f", "#d05a78", "matte"),
    ("#f48a7e", "#e06f66", "matte"),
    ("#d2405e", "#b32f4d", "matte"),
    ("#f7a8c0", "#ee90ac", "matte"),
    ("#9c4a7c", "#7e3964", "matte"),
    ("#f0b49a", "#e09b80", "matte"),
    ("#f58fb0", "#e8759a", "gloss"),
    ("#c6a6ee", "#ad88e2", "gloss"),
    ("#eaa070", "#d88a58", "shimmer"),
    ("#f7b6c8", "#c24a6c", "ombre"),
    ("#b8305e", "#98204a", "gloss"),
    ("#ffb8a0", "#f59e86", "glitter"),
]


def mouth(i):
    base, shade, finish = MOUTHS[i]
    extra = ""
    if finish == "gloss":
        extra = ('<ellipse cx="206" cy="404" rx="13" ry="4" fill="#ffffff" opacity="0.85"/>'
                 '<ellipse cx="184" cy="384" rx="5" ry="2" fill="#ffffff" opacity="0.7"/>')
    elif finish == "shimmer":
        extra = "".join('<circle cx="%d" cy="%d" r="1.6" fill="#fff3c4"/>' % (x, y)
                        for x, y in ((180, 396), (192, 404), (206, 400), (220, 396), (200, 408), (214, 407),
                                     (186, 384), (214, 384)))
    elif finish == "ombre":
        extra = '<path d="M 176 392 Q 200 404 224 392 Q 214 406 200 406 Q 186 406 176 392 Z" fill="%s" opacity="0.8"/>' % darker(ROSE, 0.15)
    elif finish == "glitter":
        extra = "".join(star(x, y, 3, "#ffffff") for x, y in ((186, 400), (204, 406), (220, 398), (196, 384)))
    else:
        extra = '<ellipse cx="208" cy="404" rx="8" ry="2.6" fill="#ffffff" opacity="0.45"/>'
    return lips(base, shade, extra)


# ---------------------------------------------------------------- the whole set

def face_pictures():
    """Every face picture: name -> (svg text, box) where box is None for the whole canvas."""
    pics = {}

    def canvas(name, body):
        pics[name] = (canvas_svg(body), None)

    def crop(name, box, body):
        pics[name] = (crop_svg(box, body), box)

    canvas("face_skin", skin())
    for i in range(len(IRIS)):
        canvas("eye%d" % (i + 1), open_eyes(i))
    canvas("face_biyan", closed_eyes())
    canvas("face_pouch", eye_bags())
    canvas("chushieyebrows", brows())
    canvas("chushimouth", natural_lips())
    canvas("face_headband", headband())
    canvas("mianmo3", dull_veil())
    canvas("mianmo3_mask", glow())
    canvas("fendi_touming", "")
    canvas("fendi", foundation())
    # The shower washes a mask back towards its blank, pixel by pixel in straight RGBA: a blank of
    # transparent black would turn the mask grey on its way out, a blank of (all but) transparent
    # white makes it fade lighter, as a wash does. Alpha 1/255 keeps the white in the PNG.
    canvas("mianmo_kongbai", '<rect width="%d" height="%d" fill="#ffffff" fill-opacity="0.004"/>' % (CANVAS_W, CANVAS_H))
    for name in ("chushiyanxian_makeup", "eyelash_kongbai", "eyeshadow_kongbai", "blush_kongbai", "mouth_kongbai"):
        canvas(name, "")
    for i in range(len(MASKS)):
        canvas("mask%d" % (i + 1), face_mask(i))
    canvas("eyeliner1", eyeliner())
    for i in range(len(EYELASHES)):
        canvas("eyelash%d" % (i + 1), eyelashes(i))
    for i in range(len(EYESHADOWS)):
        canvas("eyeshadow%d" % (i + 1), eyeshadow(i))
    for i in range(len(BLUSHES)):
        canvas("blush%d" % (i + 1), blush(i))
    for i in range(len(EYEBROWS)):
        canvas("eyebrows%d" % (i + 1), eyebrow_colour(i))
    for i in range(len(MOUTHS)):
        canvas("mouth%d" % (i + 1), mouth(i))

    crop("face_freckles", FRECKLES_BOX, freckles())
    crop("face_heitou", HEITOU_BOX, blackheads())
    crop("face_bitie_xuxian", STRIP_BOX, nose_strip_outline())
    crop("face_bitie", STRIP_BOX, nose_strip())
    crop("face_tape_xuxian", LID_BOX, tape_outline())
    crop("face_tape", LID_BOX, tape())
    crop("face_double_lid", LID_BOX, crease())
    crop("face_eye_area", eye_box(EYE_L), "")
    crop("face_lip_mark", LIPMARK_BOX, lip_mark())
    crop("runchungao_touming", BALM_BOX, "")
    crop("runchungao", BALM_BOX, lip_balm())
    crop("yanbujinghua_touming_lxy", ESSENCE_BOX, "")
    crop("yanbujinghua", ESSENCE_BOX, eye_essence())
    crop("erduorunfulu_touming", EAR_LOTION_BOX, "")
    crop("erduorunfulu", EAR_LOTION_BOX, ear_lotion())
    for i, c in enumerate((EYE_L, EYE_R)):
        pics["face_lemon%d" % (i + 1)] = (crop_svg((0, 0, 112, 112), lemon(10 + 25 * i)), lemon_box(c))
        pics["face_pouch%d" % (i + 1)] = (crop_svg((0, 0, 112, 76), patch(-1 if i == 0 else 1)), patch_box(c))
    pics["face_brow_hair"] = (crop_svg((0, 0) + HAIR_PIC, stray_hair()), None)
    pics["face_acne"] = (crop_svg((0, 0, ACNE_PIC, ACNE_PIC), pimple()), None)
    pics["face_acne_mark"] = (crop_svg((0, 0, ACNE_PIC, ACNE_PIC), pimple_mark()), None)
    pics["face_ear_dirt"] = (crop_svg((0, 0, SPOT_PIC, SPOT_PIC), ear_spot()), None)
    return pics
