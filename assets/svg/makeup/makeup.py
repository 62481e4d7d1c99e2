#!/usr/bin/env python3
"""Writes the makeup page's tools, colour boxes, list boxes, its table and the layout
"makeup_ui.csb", all from this one description:

    python3 assets/svg/makeup/makeup.py        # svg/makeup/*.svg, layouts/makeup_ui.csb
    python3 assets/svg/makeup/makeup.py DIR    # only the SVGs, into DIR, with a red dot on every
                                               # working point (to check the tips by eye)

The drawing helpers and the held-tool geometry are the shared ones (`assets/artlib.py`): a held tool is
turned and held at the game's anchor for it, and paints at a fixed offset from the finger;
`Tool.point` turns that offset into a pixel of the picture, and each tool puts its tip (the
pencil's point, the wand's spoolie, the brush head, the lipstick's bullet) there. The colours
come from the girl's own face layers (`assets/girl-tools/face.py`): a brush's bristles and its
colour box show exactly the colour picture the brush paints, the boxes with a crop of that very
picture (lashes on a lid, blush on a cheek, lips), so the player can tell the brushes apart.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "girl-tools"))

import face  # noqa: E402
from artlib import *  # noqa: E402,F401,F403  (the palette, the drawing helpers, Tool, Pic, the writer)

LILAC_DDD = "#8a6cc6"
GOLD_DD = "#cf9022"
# the drawn point of a pencil or a liner
LEAD = DEEP


# --------------------------------------------------------------------------------------------
# What each brush paints, from the face layers


def lash_colour(i):          # eyelash brush i + 1
    return face.EYELASHES[i][5], face.EYELASHES[i][6]


# The wand's tube and its card's tab, so that the six black-lash wands and their cards pair up
# at a glance; the coloured lashes use their own colour.
LASH_ACCENTS = ["#6e4a66", ROSE_D, LILAC_DD, MINT_DD, SKY_DD, PEACH_D, None, None, "#8a5a48", GOLD_D, None, None]


def lash_accent(i):
    colour = lash_colour(i)[0]
    return LASH_ACCENTS[i] or toward_white(colour, 0.15)


def shadow_colour(i):        # eye-shadow brush i + 1
    return face.EYESHADOWS[i]


def brow_colour(i):          # eyebrow pencil i + 1
    return face.EYEBROWS[i][0], face.EYEBROWS[i][1]


# The colour the blush pictures lay on the cheek, by picture (face.blush draws them).
BLUSH_COLOURS = [BLUSH, ROSE, "#ffb89a", ROSE, "#f59ab4", LILAC, "#f79b86", "#f7a98f", BLUSH, "#f59ab4"]


# Handle colours of the five brushes of a page, repeated on their boxes' cases, so that brushes
# of one colour family still pair up with their own boxes.
HANDLES = [(WOOD_D, WOOD_DD), (ROSE_L, ROSE_D), (LILAC, LILAC_DD), (MINT, MINT_DD), (SKY, SKY_DD)]


def mouth_colour(n):         # "mouth%d.png" with n
    return face.MOUTHS[n - 1][0], face.MOUTHS[n - 1][1]


# --------------------------------------------------------------------------------------------
# Held tools. Each returns (Pic, Tool, tip).


def pencil(name, tool, tip, wood, wood_d, lead, comment, cap=None):
    """A pencil lying along tip -> far end: sharpened point, bare wood, a painted body and, for
    the brow pencils, a spoolie cap at the back."""
    p = Pic(name, tool.w, tool.h, comment)
    f = tool.finger()
    dx, dy = f[0] - tip[0], f[1] - tip[1]
    n = math.hypot(dx, dy)
    # the pencil ends 4 px inside the picture on the far side of the finger
    far = (tool.w - 1 - tip[0], tool.h - 1 - tip[1])
    reach = min(abs(far[0] / (dx / n)) if abs(dx) > 1e-6 else 1e9, abs(far[1] / (dy / n)) if abs(dy) > 1e-6 else 1e9)
    g = (tip[0] + dx / n * (reach - 4), tip[1] + dy / n * (reach - 4))
    tr, length = axis(tip, g)
    r = min(tool.w, tool.h) / 2.0 - 3
    p.group(tr)
    p.shape("M1.5 0 L8 -2.2 L8 2.2 Z", lead, None, None, stroke=1.5)
    p.shape("M8 -2.2 L24 -%s L24 %s L8 2.2 Z" % (fmt(r), fmt(r)), WOOD, WOOD_D, below(r * 0.35), stroke=2)
    p.shape("M7.5 -2.4 L12 -3.8 L12 3.8 L7.5 2.4 Z", lead, None, None, stroke=0)
    body_end = length - (22 if cap else 3)
    p.shape("M24 -%s H%s V%s H24 Z" % (fmt(r), fmt(body_end), fmt(r)), wood, wood_d, below(r * 0.3))
    p.line("M28 -%s H%s" % (fmt(r * 0.45), fmt(body_end - 6)), WHITE, 2, 0.6)
    if cap:
        p.shape(rrect(body_end - 2, -r - 0.5, 10, 2 * r + 1, 2), GOLD, GOLD_D, below(r * 0.3), stroke=2)
        p.shape(rrect(body_end + 7, -r * 0.7, length - body_end - 7, r * 1.4, r * 0.6), cap, toward_black(cap), below(0), stroke=2)
    p.end()
    return p


def eyeliner_pencil():
    # held at its centre, turned 45; paints (-w/2, +w/2) * 0.7071 from the finger: the left end
    t = Tool(150, 24, (0.5, 0.5), 45)
    tip = t.point((-t.w * 0.5 * S45, t.w * 0.5 * S45))
    p = Pic("makeup_eyeliner_pen", t.w, t.h, "Liquid eyeliner pen (eyeliner_pencil1): fine black felt tip, plum body")
    tr, length = axis(tip, (t.w - 3, tip[1]))
    p.group(tr)
    p.shape("M1 0 C4 -2 8 -3.5 14 -4 L14 4 C8 3.5 4 2 1 0 Z", LEAD, None, None, stroke=1.5)
    p.shape(rrect(13, -6, 16, 12, 2), GOLD, GOLD_D, below(2), stroke=2)
    p.shape(rrect(27, -9, length - 27, 18, 8), "#6e4a66", "#553a4f", below(2.5))
    p.shape(rrect(54, -9, 10, 18, 1), ROSE_L, ROSE_D, below(2.5), stroke=2)
    p.line("M34 -4.5 H%s" % fmt(length - 8), WHITE, 2.5, 0.55)
    p.end()
    return p, t, tip


def eyebrow_pencil(i):
    # held at its centre, turned -45; paints (-h/2, +h/2) * 0.7071 from the finger: the top end
    t = Tool(24, 150, (0.5, 0.5), -45)
    tip = t.point((-t.h * 0.5 * S45, t.h * 0.5 * S45))
    colour, light = brow_colour(i)
    p = pencil("makeup_eyebrow_pencil%d" % (i + 1), t, tip, light, colour, colour,
               "Eyebrow pencil (eyebrow_pencil%d): its lead and body in the brow colour it draws" % (i + 1), cap=CREAM)
    return p, t, tip


def mascara(i):
    # held at (0.5, 0.15), turned -45; paints (-0.85 h, +0.85 h) * 0.7071 from the finger: the
    # top of the wand
    t = Tool(28, 170, (0.5, 0.15), -45)
    tip = t.point((-t.h * 0.85 * S45, t.h * 0.85 * S45))
    colour, tipc = lash_colour(i)
    p = Pic("makeup_mascara%d" % (i + 1), t.w, t.h,
            "Mascara wand (eyelash_brush%d): spoolie loaded with the lash colour it paints" % (i + 1))
    tr, length = axis(tip, (tip[0], t.h - 2))
    p.group(tr)
    # the spoolie: a row of short bristles around a wire, from the tip back 46 px
    p.line("M2 0 H50", OUTLINE, 3)
    for k in range(12):
        x = 4 + k * 3.9
        half = 9.5 - abs(k - 5.5) * 0.55
        p.line("M%s -%s L%s %s" % (fmt(x), fmt(half), fmt(x + 1.2), fmt(half)), colour, 3.2)
    p.add('<path d="M3 -9 C18 -12 36 -11 50 -9 L50 9 C36 11 18 12 3 9 Z" fill="none" stroke="%s" stroke-width="2" '
          'stroke-linejoin="round" opacity="0.9"/>' % OUTLINE)
    if tipc:
        for k in range(0, 12, 2):
            p.dot(4 + k * 3.9, -8.5 + (k % 4) * 4.2, 2.2, tipc)
    p.shape("M50 -2.2 H70 V2.2 H50 Z", CREAM_DD, None, None, stroke=1.5)
    # the wand's cap, the colour band and the grip
    accent = lash_accent(i)
    p.shape(rrect(68, -11.5, length - 68, 23, 9), accent, toward_black(accent, 0.2), below(3))
    p.shape(rrect(80, -11.5, 12, 23, 1), GOLD, GOLD_D, below(3), stroke=2)
    p.line("M98 -6 H%s" % fmt(length - 10), WHITE, 3, 0.55)
    p.end()
    return p, t, tip


def shadow_brush_small(i):
    # eye-shadow brushes 1 to 5: held at (1.0, 0.2), turned -45; they paint 5 px left of the
    # top right corner, where the angled head has its point
    t = Tool(34, 150, (1.0, 0.2), -45)
    tip = t.point((-t.h * 0.8 * S45 - 5, t.h * 0.8 * S45))
    main, outer, sparkle = shadow_colour(i)
    p = Pic("makeup_shadow_brush%d" % (i + 1), t.w, t.h,
            "Angled eye-shadow brush (eyeshadow_brush%d), its point dipped in the shadow it paints" % (i + 1))
    cx = 17
    top_r, top_l = max(2.0, tip[1] + 2), 22.0
    head = "M%s %s L%s %s C%s %s %s 40 %s 46 H%s C%s 40 %s %s %s %s Z" % (
        fmt(cx - 10), fmt(top_l), fmt(tip[0] - 1.5), fmt(top_r), fmt(cx + 14), fmt(top_r + 6), fmt(cx + 12), fmt(cx + 10),
        fmt(cx - 10), fmt(cx - 12), fmt(cx - 12), fmt(top_l + 8), fmt(cx - 10), fmt(top_l))
    p.shape(head, CREAM, main, "M0 0 L34 0 L34 %s L0 %s Z" % (fmt(top_r + 18), fmt(top_l + 14)))
    if outer:
        p.add('<path d="M%s %s L%s %s L%s %s Z" fill="%s" opacity="0.9"/>' % (
            fmt(tip[0] - 4), fmt(top_r + 3), fmt(cx + 11), fmt(top_r + 12), fmt(cx + 4), fmt(top_r + 10), outer))
    if sparkle:
        p.dot(cx + 2, top_r + 10, 1.8, sparkle)
        p.dot(cx - 5, top_l + 3, 1.5, sparkle)
    p.line("M%s %s L%s 42" % (fmt(cx - 6), fmt(top_l + 6), fmt(cx - 6)), WHITE, 2.2, 0.65)
    p.shape(rrect(cx - 10, 44, 20, 22, 3), GOLD, GOLD_D, "M%s 0 H60 V100 H%s Z" % (fmt(cx + 3), fmt(cx + 3)))
    p.shape("M%s 64 L%s 64 L%s 146 Q%s 149 %s 146 Z" % (fmt(cx - 8), fmt(cx + 8), fmt(cx + 5.5), fmt(cx), fmt(cx - 5.5)),
            HANDLES[i % 5][0], HANDLES[i % 5][1], "M%s 0 H60 V160 H%s Z" % (fmt(cx + 2), fmt(cx + 2)))
    p.line("M%s 72 L%s 136" % (fmt(cx - 4), fmt(cx - 3)), WHITE, 2.2, 0.55)
    return p, t, tip


def shadow_brush_dome(i):
    # eye-shadow brushes 6 to 10: held at (0.8, 0.5), turned 45; they paint 0.7 w left of the
    # finger, inside the round blending head
    t = Tool(136, 38, (0.8, 0.5), 45)
    tip = t.point((-t.w * 0.7 * S45, t.w * 0.7 * S45))
    main, outer, sparkle = shadow_colour(i + 5)
    p = Pic("makeup_shadow_brush%d" % (i + 6), t.w, t.h,
            "Round blending brush (eyeshadow_brush%d), its dome in the shadow it paints" % (i + 6))
    cy = tip[1]
    tx = tip[0]
    head = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        fmt(tx + 22), fmt(cy - 12), fmt(tx + 2), fmt(cy - 16), fmt(tx - 12), fmt(cy - 10), fmt(tx - 12), fmt(cy),
        fmt(tx - 12), fmt(cy + 10), fmt(tx + 2), fmt(cy + 16), fmt(tx + 22), fmt(cy + 12))
    p.shape(head, main, toward_black(main, 0.12), below(cy + 5))
    p.add('<path d="M%s %s C%s %s %s %s %s %s" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round" '
          'opacity="0.85"/>' % (fmt(tx + 20), fmt(cy - 9), fmt(tx + 8), fmt(cy - 12), fmt(tx - 4), fmt(cy - 9),
                                fmt(tx - 8), fmt(cy - 2), CREAM))
    if outer:
        p.add('<path d="M%s %s C%s %s %s %s %s %s Z" fill="%s" opacity="0.85"/>' % (
            fmt(tx - 11), fmt(cy + 2), fmt(tx - 8), fmt(cy + 10), fmt(tx + 4), fmt(cy + 13), fmt(tx + 12), fmt(cy + 12),
            outer))
    if sparkle:
        for dx, dy in ((-2, 4), (8, -4), (14, 6)):
            p.dot(tx + dx, cy + dy, 1.6, sparkle)
    p.shape(rrect(tx + 20, cy - 8, 20, 16, 3), GOLD, GOLD_D, below(cy + 3))
    p.group("translate(0 %s)" % fmt(cy))
    p.shape(handle(tx + 38, t.w - 10, 6.5, 5), HANDLES[i % 5][0], HANDLES[i % 5][1], below(1.5))
    p.line("M%s -3 L%s -2" % (fmt(tx + 46), fmt(t.w - 22)), WHITE, 2.2, 0.6)
    p.end()
    return p, t, tip


def fluffy_brush(name, tool, head_c, colour, handle_c, handle_d, comment, r=24):
    """A big soft brush: its head round at `head_c`, the handle along head -> finger and beyond
    to the picture's edge."""
    p = Pic(name, tool.w, tool.h, comment)
    f = tool.finger()
    dx, dy = f[0] - head_c[0], f[1] - head_c[1]
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    # as far as the picture allows beyond the finger
    reach = n
    while True:
        x, y = head_c[0] + ux * (reach + 1), head_c[1] + uy * (reach + 1)
        if not (6 <= x <= tool.w - 6 and 6 <= y <= tool.h - 6):
            break
        reach += 1
    g = (head_c[0] + ux * reach, head_c[1] + uy * reach)
    tr, length = axis(head_c, g)
    p.group(tr)
    p.shape(handle(r + 14, length, 7.5, 5.5), handle_c, handle_d, below(2))
    p.line("M%s -3.5 L%s -2.5" % (fmt(r + 24), fmt(length - 12)), WHITE, 2.5, 0.6)
    p.shape(rrect(r - 2, -10, 20, 20, 4), GOLD, GOLD_D, below(3))
    head = "M%s -%s C%s -%s -%s -%s -%s 0 C-%s %s %s %s %s %s Z" % (
        fmt(r + 2), fmt(r * 0.55), fmt(r * 0.7), fmt(r * 1.05), fmt(r * 1.02), fmt(r * 0.8), fmt(r * 1.02),
        fmt(r * 1.02), fmt(r * 0.8), fmt(r * 0.7), fmt(r * 1.05), fmt(r + 2), fmt(r * 0.55))
    p.shape(head, toward_white(colour, 0.55), colour, "M-40 -40 H%s V40 H-40 Z" % fmt(r * 0.1))
    p.line("M%s -%s C%s -%s %s -%s %s -%s" % (fmt(-r * 0.5), fmt(r * 0.45), fmt(-r * 0.2), fmt(r * 0.7),
                                             fmt(r * 0.3), fmt(r * 0.75), fmt(r * 0.8), fmt(r * 0.55)), WHITE, 3, 0.7)
    p.end()
    return p


def blush_brush(i):
    # held at (0.5, 0.15); paints (-0.85 h * 0.7071 + 30, +0.85 h * 0.7071 - 60) from the
    # finger, in the middle of the head. Brushes 1 to 5 lie unturned, 6 to 10 are turned -45.
    if i < 5:
        t = Tool(146, 124, (0.5, 0.15), 0)
    else:
        t = Tool(104, 176, (0.5, 0.15), -45)
    handle_c, handle_d = HANDLES[i % 5]
    off = (-t.h * 0.85 * S45 + 30, t.h * 0.85 * S45 - 60)
    tip = t.point(off)
    p = fluffy_brush("makeup_blush_brush%d" % (i + 1), t, tip, BLUSH_COLOURS[i], handle_c, handle_d,
                     "Blush brush (blush_brush%d), its head in the blush it paints" % (i + 1), r=24 if i < 5 else 26)
    return p, t, tip


def lipstick(i):
    # held at (0.5, 0.2) and turned -45; paints (-0.4 h - 45, +0.866 * 0.8 h - 25) from the
    # finger: at the slanted bullet's high corner
    t = Tool(60, 124, (0.5, 0.2), -45)
    off = (-t.h * 0.8 * 0.5 - 45, t.h * 0.8 * 0.8660254 - 25)
    tip = t.point(off)
    base, shade = mouth_colour(i + 1)
    p = Pic("makeup_lipstick%d" % (i + 1), t.w, t.h, "Lipstick (old_lipstick%d) in the colour it paints" % (i + 1))
    cx = 30
    # the bullet, slanted up to the left
    p.shape("M%s 40 L%s 8 Q%s 2 %s 4 L%s 20 Q%s 24 %s 30 L%s 40 Z" % (
        fmt(cx - 14), fmt(cx - 14), fmt(cx - 13), fmt(cx - 8), fmt(cx + 12), fmt(cx + 14), fmt(cx + 14), fmt(cx + 14)),
        base, shade, "M%s 0 H60 V60 H%s Z" % (fmt(cx + 4), fmt(cx + 4)))
    p.line("M%s 12 L%s 36" % (fmt(cx - 9), fmt(cx - 9)), WHITE, 2.5, 0.6)
    p.shape(rrect(cx - 17, 38, 34, 18, 3), GOLD, GOLD_D, below(50))
    p.line("M%s 42 V52" % fmt(cx - 11), GOLD_L, 2.5, 0.9)
    p.shape(rrect(cx - 20, 54, 40, 66, 6), CREAM, CREAM_DD, "M%s 0 H60 V130 H%s Z" % (fmt(cx + 6), fmt(cx + 6)))
    p.shape(rrect(cx - 20, 92, 40, 12, 1), base, shade, below(99), stroke=2)
    p.line("M%s 60 V88" % fmt(cx - 13), WHITE, 3, 0.7)
    return p, t, tip


def lip_brush(i):
    # held at (0.5, 0.15), turned -45; paints at the very tip of its pointed head
    t = Tool(24, 150, (0.5, 0.15), -45)
    tip = t.point((-t.h * 0.85 * S45, t.h * 0.85 * S45))
    base, shade = mouth_colour(i + 7)
    p = Pic("makeup_lip_brush%d" % (i + 1), t.w, t.h,
            "Lip brush (new_lipstick_brush%d), its pointed head in the gloss it paints" % (i + 1))
    tr, length = axis(tip, (tip[0], t.h - 2))
    p.group(tr)
    p.shape("M1 0 C6 -4 16 -6.5 24 -6.5 L24 6.5 C16 6.5 6 4 1 0 Z", base, shade, below(2), stroke=2.5)
    p.line("M6 -2.5 C12 -4 16 -4.5 20 -4.5", WHITE, 1.8, 0.7)
    p.shape(rrect(22, -7.5, 20, 15, 2), GOLD, GOLD_D, below(2.5), stroke=2)
    p.shape(handle(40, length - 6, 6.5, 8), base, shade, below(2.5))
    p.shape(rrect(92, -8.5, 9, 17, 1), CREAM, CREAM_DD, below(3), stroke=2)
    p.line("M46 -3 L%s -4" % fmt(length - 14), WHITE, 2.2, 0.6)
    p.end()
    return p, t, tip


# --------------------------------------------------------------------------------------------
# Boxes: flat on the table, unturned, never picked up.


def window(p, clip_d, fragment, src_box, dst_box):
    """Shows the face-canvas box `src_box` (x, y, w, h) of `fragment` inside `dst_box`, clipped."""
    sx, sy, sw, sh = src_box
    dx, dy, dw, dh = dst_box
    k = min(dw / sw, dh / sh)
    p.ids += 1
    cid = "w%d" % p.ids
    p.add('<clipPath id="%s"><path d="%s"/></clipPath><g clip-path="url(#%s)"><g transform="translate(%s %s) scale(%s) '
          'translate(%s %s)">%s</g></g>' % (cid, clip_d, cid, fmt(dx + dw / 2), fmt(dy + dh / 2), fmt(k),
                                            fmt(-(sx + sw / 2)), fmt(-(sy + sh / 2)), fragment))


def lash_box(i):
    p = Pic("makeup_lash_box%d" % (i + 1), 84, 60, "Lash card (eyelash_box%d): the lashes its wand paints" % (i + 1))
    colour, tipc = lash_colour(i)
    card = rrect(3, 3, 78, 52, 10)
    p.shape(card, WHITE, CREAM_D, below(44))
    inner = rrect(9, 8, 66, 38, 7)
    p.shape(inner, SKIN, None, None, stroke=0)
    (ex, ey), side = face.EYES[1]
    lid = face.eye_shape((ex, ey), side)
    p.ids += 1
    eid = "e%d" % p.ids
    frag = ('<clipPath id="%s"><path d="%s"/></clipPath><path d="%s" fill="%s"/>'
            '<g clip-path="url(#%s)"><circle cx="%s" cy="%s" r="27" fill="#9a6a4a"/><circle cx="%s" cy="%s" r="13" '
            'fill="%s"/><circle cx="%s" cy="%s" r="7" fill="%s"/></g><path d="%s" fill="none" stroke="%s" '
            'stroke-width="3.5"/>%s') % (eid, lid, lid, WHITE, eid, fmt(ex), fmt(ey + 4), fmt(ex), fmt(ey + 4), OUTLINE,
                                        fmt(ex - 9), fmt(ey - 6), WHITE, lid, OUTLINE, face.eyelashes(i))
    window(p, inner, frag, (ex - 62, ey - 66, 124, 84), (9, 8, 66, 38))
    p.add('<path d="%s" fill="none" stroke="%s" stroke-width="2"/>' % (inner, CREAM_DD))
    p.shape(rrect(28, 47, 28, 7, 3), lash_accent(i), None, None, stroke=1.5)
    return p


def shadow_box(i):
    p = Pic("makeup_shadow_box%d" % (i + 1), 80, 70, "Eye-shadow pan (eyeshadow_box%d) in its brush's colour" % (i + 1))
    main, outer, sparkle = shadow_colour(i)
    case = rrect(3, 3, 74, 62, 14)
    p.shape(case, toward_white(HANDLES[i % 5][0], 0.45), HANDLES[i % 5][0], below(50))
    p.shape(circle(40, 33, 25), CREAM_DD, None, None, stroke=2)
    p.shape(circle(40, 33, 21), main, toward_black(main, 0.12), below(40), stroke=2)
    if outer:
        p.add('<path d="M52 18 A21 21 0 0 1 58 44 Q48 34 52 18 Z" fill="%s"/>' % outer)
    if sparkle:
        for x, y, r in ((32, 26, 2.2), (44, 38, 1.8), (36, 42, 1.5), (48, 24, 1.6)):
            p.dot(x, y, r, sparkle)
    p.line("M26 24 A17 17 0 0 1 36 16", WHITE, 3, 0.7)
    return p


def blush_box(i):
    p = Pic("makeup_blush_box%d" % (i + 1), 90, 78, "Blush compact (blush_box%d) with the blush its brush paints" % (i + 1))
    p.shape(rrect(3, 3, 84, 70, 18), toward_white(HANDLES[i % 5][0], 0.55), HANDLES[i % 5][0], below(58))
    pan = circle(45, 37, 28)
    p.shape(pan, SKIN, None, None, stroke=0)
    cx, cy = face.CHEEK_R
    window(p, pan, face.blush(i), (cx - 46, cy - 38, 92, 76), (17, 9, 56, 56))
    p.add('<path d="%s" fill="none" stroke="%s" stroke-width="2.5"/>' % (pan, OUTLINE))
    p.line("M26 24 A22 22 0 0 1 38 14", WHITE, 3, 0.7)
    return p


def gloss_box(i):
    p = Pic("makeup_gloss_box%d" % (i + 1), 70, 74, "Lip-gloss pot (new_lipstick_box%d) in the gloss its brush paints" % (i + 1))
    base, shade = mouth_colour(i + 7)
    p.shape(rrect(8, 4, 54, 16, 5), GOLD, GOLD_D, below(14))
    jar = rrect(4, 18, 62, 52, 14)
    p.shape(jar, SKY_L, None, None, stroke=0)
    p.shape(rrect(4, 30, 62, 40, 14), base, shade, "M44 0 H80 V80 H44 Z", stroke=0)
    lips = rrect(14, 36, 42, 26, 8)
    p.shape(lips, WHITE, None, None, stroke=0)
    window(p, lips, face.mouth(i + 6), (160, 368, 80, 52), (14, 36, 42, 26))
    p.add('<path d="%s" fill="none" stroke="%s" stroke-width="2" opacity="0.8"/>' % (lips, toward_black(base, 0.2)))
    p.add('<path d="%s" fill="none" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (jar, OUTLINE))
    p.line("M11 26 V40", WHITE, 3, 0.7)
    return p


def liner_bottle():
    p = Pic("makeup_liner_bottle", 70, 96, "Liquid eyeliner bottle (eyeliner_bottle1)")
    p.shape(rrect(22, 4, 26, 34, 6), "#6e4a66", "#553a4f", "M36 0 H80 V60 H36 Z")
    p.shape(rrect(18, 34, 34, 10, 2), GOLD, GOLD_D, below(40), stroke=2)
    body = "M14 46 H56 Q66 48 66 60 V84 Q66 92 56 92 H14 Q4 92 4 84 V60 Q4 48 14 46 Z"
    p.shape(body, SKY_L, None, None, stroke=0)
    p.shape("M4 62 H66 V84 Q66 92 56 92 H14 Q4 92 4 84 Z", LEAD, "#2e1f2a", "M40 0 H80 V100 H40 Z", stroke=0)
    p.add('<path d="%s" fill="none" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (body, OUTLINE))
    p.shape(rrect(18, 66, 34, 18, 4), CREAM, CREAM_D, below(78), stroke=2)
    p.add('<path d="M24 77 Q35 69 46 77" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % LEAD)
    p.line("M11 54 V74", WHITE, 3.5, 0.75)
    p.line("M27 10 V30", WHITE, 2.5, 0.55)
    return p


def list_box(name, comment, lid, lid_d, body, body_d, w=140, h=110):
    p = Pic(name, w, h, comment)
    p.shape(rrect(6, 30, w - 12, h - 36, 14), body, body_d, below(h - 26))
    p.shape(rrect(3, 14, w - 6, 24, 10), lid, lid_d, below(30))
    p.line("M16 21 H%s" % fmt(w * 0.45), WHITE, 3, 0.6)
    return p


def eye_case():
    p = list_box("makeup_eyebox", "Lens case (eyebox): eye colours", SKY, SKY_DD, SKY_L, SKY_D)
    for cx, colour in ((44, "#6fb6e6"), (96, "#7fd3b5")):
        p.shape(circle(cx, 70, 24), WHITE, CREAM_D, below(80), stroke=2.5)
        p.shape(circle(cx, 70, 14), colour, toward_black(colour, 0.2), below(74), stroke=2)
        p.dot(cx, 70, 6, OUTLINE)
        p.dot(cx - 5, 64, 3.5, WHITE, 0.9)
    return p


def hair_case():
    p = list_box("makeup_hairbox", "Hat box (hairbox): hair styles", BLUSH, ROSE_D, BLUSH_L, BLUSH_D)
    # a little wig on the lid's stand: a dome of hair, scalloped bangs, side locks and a bow
    hair, hair_d = "#b9774b", "#9a5f3a"
    p.shape("M38 96 C30 76 34 46 70 42 C106 46 110 76 102 96 C96 86 92 74 90 66 C80 70 60 70 50 66 "
            "C48 74 44 86 38 96 Z", hair, hair_d, "M70 0 H160 V120 H70 Z")
    p.shape("M52 66 C54 58 60 56 64 62 C66 56 74 56 76 62 C80 56 86 58 88 66 C76 74 64 74 52 66 Z",
            SKIN, SKIN_D, below(68), stroke=2)
    p.line("M50 54 C56 48 64 46 72 46", WHITE, 2.5, 0.55)
    p.shape(heart_path(92, 50, 8), ROSE, ROSE_D, below(52), stroke=2)
    return p


def earring_case():
    p = list_box("makeup_earringbox", "Jewellery box (earringbox): earrings", LILAC, LILAC_DD, LILAC_L, LILAC_D)
    p.shape(rrect(18, 44, 104, 48, 10), BLUSH_LL, BLUSH_L, below(80), stroke=2)
    for cx, kind in ((48, "hoop"), (92, "drop")):
        if kind == "hoop":
            p.add('<circle cx="%d" cy="70" r="14" fill="none" stroke="%s" stroke-width="8"/>' % (cx, OUTLINE))
            p.add('<circle cx="%d" cy="70" r="14" fill="none" stroke="%s" stroke-width="4"/>' % (cx, GOLD))
        else:
            p.line("M%d 52 V62" % cx, OUTLINE, 3)
            p.shape(circle(cx, 52, 4), GOLD, None, None, stroke=2)
            p.shape("M%d 60 C%d 66 %d 74 %d 80 C%d 74 %d 66 %d 60 Z" % (cx, cx - 10, cx - 8, cx, cx + 8, cx + 10, cx),
                    SKY_D, SKY_DD, below(72), stroke=2)
            p.dot(cx - 2, 68, 2, WHITE, 0.9)
    return p


def necklace_case():
    p = list_box("makeup_necklacebox", "Necklace case (necklacebox): necklaces", MINT, MINT_DD, MINT_L, MINT_D)
    p.shape(rrect(18, 44, 104, 48, 10), CREAM, CREAM_D, below(80), stroke=2)
    p.add('<path d="M34 50 Q70 96 106 50" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % OUTLINE)
    p.add('<path d="M34 50 Q70 96 106 50" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round" '
          'stroke-dasharray="0.1 6"/>' % WHITE)
    for t in (0.2, 0.35, 0.65, 0.8):
        x = (1 - t) ** 2 * 34 + 2 * (1 - t) * t * 70 + t * t * 106
        y = (1 - t) ** 2 * 50 + 2 * (1 - t) * t * 96 + t * t * 50
        p.shape(circle(x, y, 3.6), WHITE, None, None, stroke=1.5)
    p.shape(heart_path(70, 77, 8), ROSE, ROSE_D, below(80), stroke=2)
    return p


def counter():
    """The vanity top in front of the girl. Furniture: no outline; horizontal bands only, drawn
    4 px wide and stretched to the screen by the layout."""
    W, H = COUNTER_W, 300
    p = Pic("makeup_counter", W, H, "Vanity top in front of the girl: lilac top, a blush mat, the front edge")
    p.add('<rect width="%d" height="%d" fill="%s"/>' % (W, H, "#efe6fb"))
    p.add('<rect width="%d" height="8" fill="%s"/>' % (W, WHITE))
    p.add('<rect y="20" width="%d" height="234" fill="%s"/>' % (W, BLUSH_LL))
    p.add('<rect y="28" width="%d" height="5" fill="%s"/>' % (W, WHITE))
    p.add('<rect y="238" width="%d" height="5" fill="%s"/>' % (W, WHITE))
    p.add('<rect y="246" width="%d" height="8" fill="%s"/>' % (W, BLUSH_L))
    p.add('<rect y="262" width="%d" height="38" fill="%s"/>' % (W, LILAC_L))
    p.add('<rect y="262" width="%d" height="5" fill="%s"/>' % (W, "#efe6fb"))
    p.add('<rect y="290" width="%d" height="10" fill="%s"/>' % (W, LILAC_D))
    return p


COUNTER_W = 4


# --------------------------------------------------------------------------------------------
# The layout


def tool_nodes(name, picture, x, y):
    """The shadow (the same picture, black at 25 %, 6 px lower), then the tool."""
    return [sprite("_" + name, picture, x, y - 6, color=[0, 0, 0], opacity=64), sprite(name, picture, x, y)]


def pages():
    """The tools of each page: (node name, picture, x, y) at the page's design pixels."""
    col6 = [74 + 124 * k for k in range(6)]
    col5 = [90 + 147 * k for k in range(5)]
    p = []
    p.append([("eyeliner_bottle1", "makeup_liner_bottle", 62, 106), ("eyeliner_pencil1", "makeup_eyeliner_pen", 210, 74)]
             + [("eyebrow_pencil%d" % (k + 1), "makeup_eyebrow_pencil%d" % (k + 1), 330 + 74 * k, 150) for k in range(6)])
    for first in (0, 6):
        tools = []
        for k in range(6):
            n = first + k + 1
            tools.append(("eyelash_brush%d" % n, "makeup_mascara%d" % n, col6[k], 176))
            tools.append(("eyelash_box%d" % n, "makeup_lash_box%d" % n, col6[k], 50))
        p.append(tools)
    for first in (0, 5):
        tools = []
        for k in range(5):
            n = first + k + 1
            if first == 0:
                tools.append(("eyeshadow_brush%d" % n, "makeup_shadow_brush%d" % n, col5[k] - 20, 172))
            else:
                tools.append(("eyeshadow_brush%d" % n, "makeup_shadow_brush%d" % n, col5[k], 170))
            tools.append(("eyeshadow_box%d" % n, "makeup_shadow_box%d" % n, col5[k], 60))
        p.append(tools)
    for first in (0, 5):
        tools = []
        for k in range(5):
            n = first + k + 1
            tools.append(("blush_brush%d" % n, "makeup_blush_brush%d" % n, col5[k], 188 if first == 0 else 178))
            tools.append(("blush_box%d" % n, "makeup_blush_box%d" % n, col5[k], 56))
        p.append(tools)
    p.append([("old_lipstick%d" % (k + 1), "makeup_lipstick%d" % (k + 1), col6[k], 120) for k in range(6)])
    tools = []
    for k in range(6):
        tools.append(("new_lipstick_brush%d" % (k + 1), "makeup_lip_brush%d" % (k + 1), col6[k], 180))
        tools.append(("new_lipstick_box%d" % (k + 1), "makeup_gloss_box%d" % (k + 1), col6[k], 56))
    p.append(tools)
    p.append([("eyebox", "makeup_eyebox", 108, 140), ("hairbox", "makeup_hairbox", 292, 140),
              ("earringbox", "makeup_earringbox", 476, 140), ("necklacebox", "makeup_necklacebox", 660, 140)])
    return p


def layout():
    nodes = []
    for i, tools in enumerate(pages()):
        children = []
        for name, picture, x, y in tools:
            children += tool_nodes(name, picture, x, y)
        nodes.append({"name": "page%d" % (i + 1), "position": [768 * i, 0], "size": [768, 300], "children": children})
    root = {
        "name": "makeup_ui", "size": [768, 1024],
        "children": [
            sprite("zhuomian1", "makeup_counter", 384, 150, scale=[768 / COUNTER_W, 1]),
            # the strip has no size of its own: a touch always lands on a tool or the table
            {"name": "page", "position": [0, 0], "children": nodes},
        ],
    }
    return '{"version": 1, "root":\n' + dump_node(root, 0) + "}\n"


def main(debug_dir=None):
    pics = []
    marks = {}

    def keep(result):
        pic = result[0] if isinstance(result, tuple) else result
        pics.append(pic)
        if isinstance(result, tuple) and len(result) > 2:
            marks[pic.name] = list(result[2:])

    keep(eyeliner_pencil())
    keep(liner_bottle())
    for i in range(6):
        keep(eyebrow_pencil(i))
    for i in range(12):
        keep(mascara(i))
        keep(lash_box(i))
    for i in range(5):
        keep(shadow_brush_small(i))
        keep(shadow_brush_dome(i))
    for i in range(10):
        keep(shadow_box(i))
        keep(blush_brush(i))
        keep(blush_box(i))
    for i in range(6):
        keep(lipstick(i))
        keep(lip_brush(i))
        keep(gloss_box(i))
    keep(eye_case())
    keep(hair_case())
    keep(earring_case())
    keep(necklace_case())
    keep(counter())

    write_pictures(pics, debug_dir or HERE, marks if debug_dir else None)
    if debug_dir:
        return
    write(os.path.join(ASSETS, "layouts", "makeup_ui.csb"), layout())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else None)
