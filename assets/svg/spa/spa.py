#!/usr/bin/env python3
"""Writes the spa page's tools, its table, its particle pictures, the layout "mask_ui.csb" and
the particle files, all from this one description:

    python3 assets/svg/spa/spa.py        # svg/spa/*.svg, layouts/mask_ui.csb, particles/*.plist
    python3 assets/svg/spa/spa.py DIR    # only the SVGs, into DIR, with a red dot on every
                                         # working point (to check the tips by eye)

Every tool is drawn at the size it is shown on a 768 x 1024 window. A held tool turns and is
held at a fixed point (the game's anchor and rotation for that tool) and works at a fixed offset
from the finger; `Tool` computes where that working point lies on the picture, and each drawing
puts the tool's tip (bristles, nozzle, needle, tweezers' points ...) exactly there, so what the
player sees touching the face is what acts on it. The shadow of a tool is not a picture: the
layout shows the tool's own picture again, black at 25 % opacity, 6 px lower.

Change the look here, run it, commit what it writes.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))

from artlib import *  # noqa: E402,F401,F403  (the palette, the drawing helpers, Tool, Pic, the writer)


# --------------------------------------------------------------------------------------------
# The tools. Each function returns (Pic, Tool or None).


def flat_brush(name, tool, tip, bristle, bristle_tip, handle_c, handle_d, comment):
    """A flat mask brush lying along tip -> back end: rounded bristles, a gold ferrule, a
    handle; the bristle ends carry the mask's colour."""
    p = Pic(name, tool.w, tool.h, comment)
    f = tool.finger()
    dx, dy = f[0] - tip[0], f[1] - tip[1]
    n = math.hypot(dx, dy)
    g = (tip[0] + dx / n * (n + 22), tip[1] + dy / n * (n + 22))
    tr, length = axis(tip, g)
    k = 1.25                      # drawn a quarter larger than the pencil-sized parts below
    length /= k
    p.group(tr + " scale(%s)" % fmt(k))
    p.outline_scale = 1 / k
    # bristles from x -2 (the tip, the working point at 0) to 44
    br = "M44 -15 C30 -16 8 -15 0 -9 Q-4 0 0 9 C8 15 30 16 44 15 Z"
    p.shape(br, bristle, bristle_tip, "M-10 -30 H16 V30 H-10 Z")
    p.line("M38 -8 C26 -8 14 -7 6 -4", WHITE, 3, 0.7)
    p.shape(rrect(42, -13, 24, 26, 4), GOLD, GOLD_D, below(3))
    p.line("M48 -9 V9", GOLD_L, 2.5, 0.9)
    p.shape(handle(64, length - 8, 8, 6), handle_c, handle_d, below(1.5))
    p.line("M70 -5 L%s -3.5" % fmt(length - 22), WHITE, 2.5, 0.6)
    p.end()
    p.outline_scale = 1.0
    return p


def brush1():
    # held at (0.8, 0.2), turned +30; works 0.7071 h up and left of the finger
    t = Tool(150, 114, (0.8, 0.2), 30)
    tip = t.point((-t.h * S45, t.h * S45))
    p = flat_brush("spa_mask_brush_flat", t, tip, CREAM, MINT_D, MINT, MINT_DD,
                   "Flat face-mask brush (brush1), bristles dipped in the mint mask")
    return p, t, tip


def brush2():
    # held at (0.5, 0.3), turned -45; works (-0.354 h, +0.495 h) from the finger
    t = Tool(100, 180, (0.5, 0.3), -45)
    tip = t.point((-t.h * 0.5 * S45, t.h * 0.7 * S45))
    p = Pic("spa_mask_brush_fan", t.w, t.h, "Fan face-mask brush (brush2), pink mask on its fan")
    g = (36, 176)
    tr, length = axis(tip, g)
    p.group(tr)
    # the fan: a sector opening towards the tip; its rim passes through (0, 0)
    R, half = 50.0, math.radians(32)
    cx = R
    a = (cx - R * math.cos(half), -R * math.sin(half))
    b = (cx - R * math.cos(half), R * math.sin(half))
    fan = "M%s -5 L%s %s A%s %s 0 0 0 %s %s L%s 5 Z" % (fmt(cx - 2), fmt(a[0]), fmt(a[1]), fmt(R), fmt(R), fmt(b[0]), fmt(b[1]), fmt(cx - 2))
    p.shape(fan, CREAM, BLUSH, "M-10 -40 H16 V40 H-10 Z")
    for k in (-2, -1, 0, 1, 2):
        ang = math.radians(k * 12)
        x0, y0 = cx - 8 * math.cos(ang), -8 * math.sin(ang)
        x1, y1 = cx - (R - 10) * math.cos(ang), -(R - 10) * math.sin(ang)
        p.line("M%s %s L%s %s" % (fmt(x0), fmt(y0), fmt(x1), fmt(y1)), CREAM_DD, 1.5, 0.9)
    p.line("M%s %s A%s %s 0 0 0 %s %s" % (fmt(8), fmt(-18), fmt(R - 6), fmt(R - 6), fmt(4), fmt(-4)), WHITE, 3, 0.7)
    p.shape(rrect(cx - 4, -8, 22, 16, 3), GOLD, GOLD_D, below(2))
    p.shape(handle(cx + 17, length - 6, 6.5, 5), ROSE_L, ROSE_D, below(1))
    p.line("M%s -3 L%s -2.5" % (fmt(cx + 22), fmt(length - 18)), WHITE, 2, 0.6)
    p.end()
    return p, t, tip


def puff3():
    # the mask spray: held at its centre, unturned; the mist leaves 23 px left of the centre
    # line, 20 px under the top edge, and paints 12 px left of it
    t = Tool(80, 150)
    nozzle = t.point((-23, t.h * 0.5 - 20))
    tip = t.point((-12, t.h * 0.5 - 20))
    p = Pic("spa_mask_spray", t.w, t.h, "Mask spray bottle (puff3): lilac mask in glass, pump head, nozzle on the left")
    nx, ny = nozzle
    # bottle body: glass with the lilac mask inside
    body = rrect(10, 52, 60, 94, 16)
    p.shape(body, SKY_L, None, None, stroke=0)
    p.shape(rrect(10, 78, 60, 68, 16), LILAC, LILAC_D, "M40 0 H90 V200 H40 Z", stroke=0)
    p.add('<path d="%s" fill="none" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (body, OUTLINE))
    p.line("M20 66 V128", WHITE, 4, 0.75)
    # label
    p.shape(rrect(24, 96, 32, 30, 6), CREAM, CREAM_D, below(116), stroke=2)
    p.add('<path d="M40 103 C34 109 34 117 40 120 C46 117 46 109 40 103Z" fill="%s" stroke="%s" stroke-width="1.5"/>' % (LILAC_DD, OUTLINE))
    # collar and neck
    p.shape(rrect(24, 40, 32, 14, 4), LILAC_DD, "#8a6cc6", below(48))
    # pump head with the nozzle pointing left
    p.shape("M%s %s H32 V%s H%s Z" % (fmt(nx - 1), fmt(ny - 5), fmt(ny + 5), fmt(nx - 1)), CREAM_D, None, None, stroke=2.5)
    p.shape(rrect(28, 12, 28, 30, 7), WHITE, CREAM_DD, "M44 0 H70 V50 H44 Z")
    p.shape(rrect(36, 4, 14, 10, 3), LILAC_D, LILAC_DD, below(8), stroke=2.5)
    p.line("M33 16 V32", WHITE, 3, 0.8)
    return p, t, tip, nozzle


def shower():
    # "_shower.png": held at (0.85, 0.4), turned -20; the head works where the game's formula
    # puts it and the water leaves a little further out
    t = Tool(96, 220, (0.85, 0.4), -20)
    w, h, ax, ay = t.w, t.h, 0.85, 0.4
    paint = t.point((-(h * (1 - ay) * S20 + w * ax * S20 - 20), h * (1 - ay) * C20 - w * ax * S20 - 20))
    spray = t.point((-40 + (0.5 - ax) * w, 70 + (0.5 - ay) * h))
    p = Pic("_shower", w, h, "Hand shower (shower1, and the shower held): round head, mint handle")
    hc = ((paint[0] + spray[0]) / 2, (paint[1] + spray[1]) / 2 + 6)
    r = 33
    # handle from the head down to the lower right, through the finger
    f = t.finger()
    start = (hc[0] + 4, hc[1] + 26)
    dx, dy = f[0] - 7 - start[0], f[1] - start[1]
    n = math.hypot(dx, dy)
    end = (start[0] + dx / n * (n + 30), start[1] + dy / n * (n + 30))
    tr, length = axis(start, end)
    p.group(tr)
    p.shape("M-6 -10 L%s -11 A11 11 0 0 1 %s 11 L-6 10 Z" % (fmt(length - 11), fmt(length - 11)), MINT, MINT_DD, below(3))
    p.line("M6 -7 L%s -8" % fmt(length - 22), WHITE, 3, 0.6)
    p.shape(rrect(length - 30, -11, 8, 22, 3), SKY_D, SKY_DD, below(4), stroke=2)
    p.end()
    # neck ring where the handle meets the head
    p.shape(circle(hc[0] + 12, hc[1] + 24, 12), SKY_L, SKY_D, below(hc[1] + 27))
    # the head, face on: rim, nozzle plate, nozzle holes
    p.shape(circle(hc[0], hc[1], r), SKY_L, SKY_D, below(hc[1] + 10))
    p.shape(circle(hc[0], hc[1], r - 8), WHITE, SKY_L, below(hc[1] + 8), stroke=2)
    for ring, count in ((0, 1), (8, 6), (16, 10)):
        for i in range(count):
            a = 2 * math.pi * i / count + (0.3 if ring == 16 else 0)
            p.dot(hc[0] + ring * math.cos(a), hc[1] + ring * math.sin(a), 2.1, SKY_DD)
    p.line("M%s %s A%s %s 0 0 1 %s %s" % (fmt(hc[0] - r + 6), fmt(hc[1] - 6), fmt(r - 5), fmt(r - 5), fmt(hc[0] - 8), fmt(hc[1] - r + 6)), WHITE, 3.5, 0.8)
    return p, t, paint, spray


def steamer():
    # held at (0.5, 0.15), unturned; the steam leaves 100 px above the finger
    t = Tool(110, 124, (0.5, 0.15))
    mouth = t.point((0, 100))
    p = Pic("spa_steamer", t.w, t.h, "Facial steamer (steamer3_mask): base, water tank, neck, bell nozzle")
    cx, my = mouth
    # base
    p.shape(rrect(10, 90, 90, 30, 12), MINT, MINT_DD, below(108))
    p.dot(80, 105, 6, WHITE)
    p.add('<circle cx="80" cy="105" r="6" fill="none" stroke="%s" stroke-width="2"/>' % OUTLINE)
    p.line("M80 101 V105", OUTLINE, 2)
    p.dot(30, 105, 3.5, ROSE)
    p.line("M18 97 H60", WHITE, 3, 0.6)
    # water tank
    tank = rrect(22, 52, 66, 42, 10)
    p.shape(tank, SKY_L, None, None, stroke=0)
    p.shape(rrect(22, 68, 66, 26, 10), SKY, SKY_D, "M60 0 H120 V200 H60 Z", stroke=0)
    p.add('<path d="%s" fill="none" stroke="%s" stroke-width="3"/>' % (tank, OUTLINE))
    p.line("M30 60 V84", WHITE, 3.5, 0.75)
    # neck
    p.shape(rrect(cx - 9, 30, 18, 24, 4), CREAM, CREAM_DD, "M%s 0 H200 V200 H%s Z" % (fmt(cx + 2), fmt(cx + 2)))
    # bell nozzle, its mouth at the top
    bell = "M%s %s Q%s %s %s %s H%s Q%s %s %s %s Z" % (
        fmt(cx - 10), fmt(34), fmt(cx - 12), fmt(my + 10), fmt(cx - 24), fmt(my + 1), fmt(cx + 24),
        fmt(cx + 12), fmt(my + 10), fmt(cx + 10), fmt(34))
    p.shape(bell, MINT_L, MINT_D, "M%s 0 H200 V200 H%s Z" % (fmt(cx + 4), fmt(cx + 4)))
    p.shape(ellipse(cx, my + 1.5, 24, 4), WHITE, None, None, stroke=2.5)
    p.line("M%s %s Q%s %s %s %s" % (fmt(cx - 16), fmt(my + 8), fmt(cx - 10), fmt(my + 12), fmt(cx - 8), fmt(30)), WHITE, 2.5, 0.7)
    return p, t, mouth


def lemon(name, turn, comment):
    p = Pic(name, 112, 112, comment)
    c = 56
    p.shape(circle(c, c, 50), GOLD, GOLD_D, "M0 70 Q56 90 112 60 V112 H0 Z")
    p.shape(circle(c, c, 43), CREAM, None, None, stroke=0)
    segs = []
    for i in range(8):
        a0 = math.radians(turn + i * 45 + 5)
        a1 = math.radians(turn + (i + 1) * 45 - 5)
        r0, r1 = 7, 38
        segs.append("M%s %s L%s %s A%s %s 0 0 1 %s %s Z" % (
            fmt(c + r0 * math.cos((a0 + a1) / 2)), fmt(c + r0 * math.sin((a0 + a1) / 2)),
            fmt(c + r1 * math.cos(a0)), fmt(c + r1 * math.sin(a0)), r1, r1,
            fmt(c + r1 * math.cos(a1)), fmt(c + r1 * math.sin(a1))))
    p.add('<path d="%s" fill="#fbe59a" stroke="#f3cf62" stroke-width="1.2" stroke-linejoin="round"/>' % " ".join(segs))
    for i in range(8):
        a = math.radians(turn + i * 45 + 22.5)
        p.dot(c + 24 * math.cos(a), c + 24 * math.sin(a), 2.2, CREAM, 0.9)
    p.dot(c, c, 4, CREAM)
    p.line("M22 34 A40 40 0 0 1 42 16", WHITE, 4, 0.8)
    return p


def pouch(name, mirror, comment):
    p = Pic(name, 112, 76, comment)
    if mirror:
        p.group("translate(112 0) scale(-1 1)")
    d = "M8 18 C30 30 82 30 104 14 C104 44 82 66 56 66 C28 66 8 46 8 18 Z"
    p.shape(d, BLUSH, BLUSH_D, "M0 46 Q56 60 112 40 V80 H0 Z")
    p.line("M20 32 C32 40 70 40 92 28", WHITE, 3, 0.5)
    p.line("M24 44 C30 50 38 54 46 56", WHITE, 4, 0.75)
    for x, y, r in ((70, 46, 2.4), (80, 40, 1.8), (60, 52, 1.6)):
        p.dot(x, y, r, WHITE, 0.85)
    if mirror:
        p.end()
    return p


def tweezers(name, pinched):
    # held at (0.84, 0.5), turned 60; the points work at the game's tweezer tip
    t = Tool(190, 46, (0.84, 0.5), 60)
    tip = t.point((-t.w * 0.84 * S30, t.w * 0.5 * C30 + 50))
    p = Pic(name, t.w, t.h, "Tweezers (browclipper1)" + (", pinched shut" if pinched else ", open"))
    tx, ty = tip
    back = t.w - 8
    spread = 5.0 if pinched else 12.0   # the arms' centre lines apart at their widest
    tip_gap = 0.0 if pinched else 7.0

    def centre(u, sgn):
        # u 0 at the points, 1 at the joint; the arms bow apart towards the front
        x = tx + 1 + (back - tx - 1) * u
        a = tip_gap / 2 + 2.5
        off = a + (spread - a) * math.sin(math.pi * u * 0.85)
        return x, ty + sgn * off

    for sgn in (-1, 1):
        top, bottom = [], []
        n = 24
        for i in range(n + 1):
            u = i / float(n)
            x, y = centre(u, sgn)
            half = 1.2 + 3.3 * min(1.0, u / 0.3)
            top.append((x, y - half))
            bottom.append((x, y + half))
        d = "M" + " L".join("%s %s" % (fmt(x), fmt(y)) for x, y in top + bottom[::-1]) + "Z"
        p.shape(d, PEACH if sgn < 0 else PEACH_D, PEACH_DD if sgn > 0 else None, below(ty + 6) if sgn > 0 else None, stroke=2.5)
        hx0, hy0 = centre(0.45, sgn)
        hx1, hy1 = centre(0.92, sgn)
        p.line("M%s %s L%s %s" % (fmt(hx0), fmt(hy0 - 1.2), fmt(hx1), fmt(hy1 - 1.2)), WHITE, 1.8, 0.7)
    p.shape(rrect(back - 14, ty - 10, 18, 20, 6), PEACH_D, PEACH_DD, below(ty + 3), stroke=2.5)
    p.dot(back - 5, ty - 4, 2, WHITE, 0.8)
    return p, t, tip


def brow_razor():
    # held at its centre, unturned; the blade's point works (-w/4, +0.433 w) from the finger
    t = Tool(140, 130)
    tip = t.point((-t.w * 0.5 * S30, t.w * 0.5 * C30))
    p = Pic("spa_brow_razor", t.w, t.h, "Eyebrow razor (xiumeidao_JQ): small steel blade, lilac handle")
    g = (tip[0] + 0.5 * 140, tip[1] + C30 * 140)
    tr, length = axis(tip, g)
    p.group(tr)
    blade = "M1 0 C6 -7 18 -9 40 -9 L40 9 C18 9 10 5 1 0 Z"
    p.shape(blade, SKY_L, SKY_D, below(2))
    p.line("M6 3 C14 7 26 8 38 8", WHITE, 1.5, 0.9)
    p.shape(rrect(38, -6, 14, 12, 3), LILAC_DD, "#8a6cc6", below(2), stroke=2.5)
    p.shape(handle(50, length - 10, 7, 7), LILAC, LILAC_D, below(1.5))
    p.line("M58 -3.5 L%s -3.5" % fmt(length - 22), WHITE, 2.5, 0.6)
    p.end()
    return p, t, tip


def acne_needle():
    # held at (0.73, 0.48), turned 45; the needle point works where the game puts it
    t = Tool(160, 56, (0.73, 0.48), 45)
    tip = t.point((-t.w * 0.73 * S45, t.w * 0.48 * S45))
    p = Pic("spa_acne_needle", t.w, t.h, "Acne needle (acne_needle): fine steel point, rose grip, loop end")
    f = t.finger()
    dx, dy = f[0] - tip[0], f[1] - tip[1]
    n = math.hypot(dx, dy)
    g = (tip[0] + dx / n * 134, tip[1] + dy / n * 134)
    tr, length = axis(tip, g)
    p.group(tr)
    p.shape("M0 0 L30 -2.5 L30 2.5 Z", SKY_L, None, None, stroke=2)
    p.shape(rrect(28, -4, 22, 8, 3), SKY_L, SKY_D, below(1), stroke=2.5)
    p.shape(rrect(48, -8, 60, 16, 7), ROSE_L, ROSE_D, below(2))
    for x in range(58, 104, 9):
        p.line("M%d -5 L%d 5" % (x, x - 3), ROSE_DD, 1.6, 0.8)
    p.line("M54 -4 H100", WHITE, 2, 0.6)
    p.shape(rrect(106, -3.5, 16, 7, 3), SKY_L, SKY_D, below(1), stroke=2)
    p.add('<circle cx="%s" cy="0" r="6.5" fill="none" stroke="%s" stroke-width="5.5"/>' % (fmt(length - 7), OUTLINE))
    p.add('<circle cx="%s" cy="0" r="6.5" fill="none" stroke="%s" stroke-width="2.5"/>' % (fmt(length - 7), SKY_L))
    p.end()
    return p, t, tip


def cleansing_brush():
    # held at (0.8, 0.6), turned +30; the bristles work where the game puts the brush tip
    t = Tool(150, 130, (0.8, 0.6), 30)
    w = t.w
    tip = t.point((-w * 0.2 * S45 - 40 / 1.11, w * 0.4 * S45 + 35 / 1.11))
    p = Pic("spa_cleansing_brush", t.w, t.h, "Round face-cleansing brush (brush3): pink bristles, mint handle")
    f = t.finger()
    r = 30
    # head centre one radius in from the working point, towards the finger
    hc = (tip[0] + 0.6 * (r - 2), tip[1] + 0.8 * (r - 2))
    end = (t.w - 16, f[1] + 10)
    tr, length = axis(hc, end)
    p.group(tr)
    p.shape(handle(r - 6, length, 12, 11), MINT, MINT_DD, below(3))
    p.line("M%s -6 L%s -6" % (fmt(r + 6), fmt(length - 8)), WHITE, 3, 0.6)
    p.dot(length - 22, 0, 4, WHITE)
    p.end()
    p.shape(circle(hc[0], hc[1], r), CREAM, CREAM_D, below(hc[1] + 8))
    p.shape(circle(hc[0], hc[1], r - 7), BLUSH, BLUSH_D, below(hc[1] + 6), stroke=2)
    for ring, count in ((0, 1), (8, 7), (15, 12)):
        for i in range(count):
            a = 2 * math.pi * i / count + 0.2
            p.dot(hc[0] + ring * math.cos(a), hc[1] + ring * math.sin(a), 2.2, BLUSH_LL)
    p.line("M%s %s A%s %s 0 0 1 %s %s" % (fmt(hc[0] - r + 5), fmt(hc[1] - 2), fmt(r - 4), fmt(r - 4), fmt(hc[0] - 4), fmt(hc[1] - r + 5)), WHITE, 3, 0.8)
    return p, t, tip


def powder_puff():
    t = Tool(104, 100)
    p = Pic("spa_powder_puff", t.w, t.h, "Round powder puff (qubanpu) with a satin strap")
    cx, cy = 52, 52
    p.shape(circle(cx, cy, 44), PEACH, PEACH_D, below(cy + 14))
    p.add('<circle cx="%d" cy="%d" r="34" fill="none" stroke="%s" stroke-width="2" stroke-dasharray="4 5" stroke-linecap="round"/>' % (cx, cy, PEACH_DD))
    p.shape("M14 40 C30 30 74 30 90 40 L90 56 C74 46 30 46 14 56 Z", BLUSH, BLUSH_D, below(50), stroke=2.5)
    p.line("M42 38 C40 18 64 18 62 38", OUTLINE, 7)
    p.line("M42 38 C40 18 64 18 62 38", BLUSH, 3.5)
    p.line("M24 28 A40 40 0 0 1 44 16", WHITE, 4, 0.75)
    return p, t


def powder_brush():
    # held at (0.8, 0.2), turned +30; the powder cloud shows 2/3 of the tool's size up and left
    t = Tool(170, 100, (0.8, 0.2), 30)
    cloud = t.point((-t.w * 2 / 3, t.h * 2 / 3))
    p = Pic("spa_powder_brush", t.w, t.h, "Fluffy powder brush (brush5): big peach head, wooden handle")
    f = t.finger()
    hc = (cloud[0] + 30, cloud[1] - 16)
    end = (t.w - 6, f[1] + 4)
    tr, length = axis(hc, end)
    p.group(tr)
    p.shape(handle(34, length - 6, 9, 7), WOOD_D, WOOD_DD, below(2))
    p.line("M44 -5 L%s -4" % fmt(length - 16), WHITE, 2.5, 0.6)
    p.shape(rrect(22, -14, 18, 28, 5), GOLD, GOLD_D, below(4))
    head = "M26 -20 C10 -34 -26 -30 -28 0 C-26 30 10 34 26 20 Z"
    p.shape(head, SKIN, PEACH, below(6))
    p.line("M-14 -18 C-4 -24 8 -24 16 -20", WHITE, 3.5, 0.75)
    for x, y in ((-10, 4), (2, -6), (8, 10), (-18, -6)):
        p.line("M%d %d l8 0" % (x, y), SKIN_D, 1.6, 0.8)
    p.end()
    return p, t, cloud


def foundation_brush():
    # held at (0.8, 0.6), turned +35; a dense flat-top brush
    t = Tool(200, 46, (0.8, 0.6), 35)
    p = Pic("spa_foundation_brush", t.w, t.h, "Flat-top foundation brush (brush6): dense skin-toned head, rose handle")
    cy = 23
    head = "M48 %s C30 %s 14 %s 6 %s Q2 %s 6 %s C14 %s 30 %s 48 %s Z" % (
        fmt(cy - 15), fmt(cy - 19), fmt(cy - 20), fmt(cy - 14), fmt(cy), fmt(cy + 14), fmt(cy + 20), fmt(cy + 19), fmt(cy + 15))
    p.shape(head, SKIN, SKIN_D, below(cy + 6))
    p.shape("M6 %s Q2 %s 6 %s Q10 %s 10 %s Q10 %s 6 %s Z" % (fmt(cy - 14), fmt(cy), fmt(cy + 14), fmt(cy + 8), fmt(cy), fmt(cy - 8), fmt(cy - 14)),
            PEACH, None, None, stroke=0)
    for dy in (-10, -4, 2, 8):
        p.line("M16 %s L40 %s" % (fmt(cy + dy), fmt(cy + dy * 1.05)), SKIN_D, 1.4, 0.8)
    p.line("M16 %s C24 %s 32 %s 42 %s" % (fmt(cy - 14), fmt(cy - 16), fmt(cy - 16), fmt(cy - 14)), WHITE, 3, 0.7)
    p.shape(rrect(46, cy - 14, 26, 28, 5), GOLD, GOLD_D, below(cy + 4))
    p.line("M52 %s V%s" % (fmt(cy - 10), fmt(cy + 10)), GOLD_L, 2.5, 0.9)
    p.group("translate(0 %s)" % fmt(cy))
    p.shape(handle(70, 186, 10, 8), ROSE_L, ROSE_D, below(2))
    p.line("M78 -5 L172 -4", WHITE, 2.5, 0.6)
    p.end()
    return p, t


def eye_essence_brush():
    # held at its centre, turned -60; the brush point works (-0.354 h, +0.354 h) from it
    t = Tool(60, 150, rot=-60)
    tip = t.point((-t.h * 0.5 * S45, t.h * 0.5 * S45))
    p = Pic("spa_eye_essence_brush", t.w, t.h, "Eye-essence brush (yanbujinghuashuazi_JQ): fine pointed brush wet with pearly essence")
    g = (22, 147)
    tr, length = axis(tip, g)
    p.group(tr)
    p.shape("M0 0 C6 -6 18 -8 28 -7 L28 7 C18 8 6 6 0 0 Z", LILAC_L, LILAC, below(2))
    p.line("M6 -2 C12 -4 18 -4.5 24 -4.5", WHITE, 2, 0.9)
    p.shape(rrect(26, -6.5, 18, 13, 3), GOLD, GOLD_D, below(2))
    p.shape(handle(42, length - 5, 5.5, 4.5), SKY, SKY_D, below(1))
    p.line("M48 -2.5 L%s -2" % fmt(length - 16), WHITE, 2, 0.65)
    p.dot(length - 30, 0, 2.5, WHITE)
    p.end()
    return p, t, tip


def cotton_swab():
    # held at its centre, turned -45; the cotton end works at the top centre
    t = Tool(40, 170, rot=-45)
    tip = t.point((-t.h * 0.5 * S45, t.h * 0.5 * S45))
    p = Pic("spa_cotton_swab", t.w, t.h, "Cotton swab (mianbang_JQ): fat cotton ends on a pink stick")
    cx = tip[0]
    p.shape(rrect(cx - 4.5, 30, 9, 110, 4), BLUSH, BLUSH_D, "M%s 0 H60 V200 H%s Z" % (fmt(cx + 1), fmt(cx + 1)), stroke=2.5)
    for y0 in (3, 135):
        p.shape(ellipse(cx, y0 + 16, 15, 16), WHITE, CREAM_D, "M%s 0 H60 V200 H%s Z" % (fmt(cx + 4), fmt(cx + 4)))
        p.line("M%s %s C%s %s %s %s %s %s" % (fmt(cx - 8), fmt(y0 + 10), fmt(cx - 4), fmt(y0 + 14), fmt(cx - 6), fmt(y0 + 18), fmt(cx - 2), fmt(y0 + 22)),
               CREAM_DD, 1.5, 0.9)
    p.line("M%s %s A10 10 0 0 1 %s %s" % (fmt(cx - 9), fmt(15), fmt(cx - 2), fmt(7)), WHITE, 2.5, 0.9)
    return p, t, tip


def ear_bud():
    # held at its centre, turned -60; the cotton tip works at the top centre
    t = Tool(36, 160, rot=-60)
    tip = t.point((-t.h * 0.5 * C30, t.h * 0.5 * S30))
    p = Pic("spa_ear_bud", t.w, t.h, "Ear cotton bud (ear_mianqian_JQ): slim mint stick, pointed cotton tip, stop ring")
    cx = tip[0]
    p.shape(rrect(cx - 3.5, 22, 7, 132, 3.5), MINT, MINT_DD, "M%s 0 H60 V200 H%s Z" % (fmt(cx + 0.5), fmt(cx + 0.5)), stroke=2.5)
    p.shape(rrect(cx - 9, 46, 18, 7, 3), MINT_DD, "#3fa381", below(50), stroke=2)
    p.shape("M%s 3 C%s 8 %s 22 %s 30 C%s 34 %s 34 %s 30 C%s 22 %s 8 %s 3 Z" % (
        fmt(cx), fmt(cx - 10), fmt(cx - 10), fmt(cx - 7), fmt(cx - 3), fmt(cx + 3), fmt(cx + 7), fmt(cx + 10), fmt(cx + 10), fmt(cx)),
        WHITE, CREAM_D, "M%s 0 H60 V200 H%s Z" % (fmt(cx + 3), fmt(cx + 3)), stroke=2.5)
    p.line("M%s 12 V22" % fmt(cx - 4), WHITE, 2, 0.9)
    return p, t, tip


def lip_balm():
    # held at its centre, unturned; the balm works (-h/4, +0.433 h) from it
    t = Tool(90, 140)
    tip = t.point((-t.h * 0.5 * S30, t.h * 0.5 * C30))
    p = Pic("spa_lip_balm", t.w, t.h, "Lip balm stick (runchungao_JQ): rose balm, cream tube with a mint band")
    g = (tip[0] + S30 * 132, tip[1] + C30 * 132)
    tr, length = axis(tip, g)
    p.group(tr)
    p.shape("M2 -6 Q0 0 6 9 L30 11 L30 -11 L8 -11 Q3 -10 2 -6 Z", ROSE_L, ROSE_D, below(3))
    p.line("M8 -6 L24 -7", WHITE, 2.5, 0.8)
    p.shape(rrect(28, -14, 26, 28, 4), GOLD, GOLD_D, below(4))
    p.shape(handle(52, length - 12, 15, 15), CREAM, CREAM_D, below(5))
    p.shape(rrect(76, -15, 16, 30, 2), MINT, MINT_DD, below(5), stroke=2)
    p.line("M60 -9 L%s -9" % fmt(length - 26), WHITE, 3, 0.7)
    p.end()
    return p, t, tip


def sponge():
    # held at its centre, turned 10; the sponge's point works near the top
    t = Tool(90, 100, rot=10)
    tip = t.point((-t.h * 0.5 * S10, t.h * 0.5 * C10))
    p = Pic("spa_lotion_sponge", t.w, t.h, "Teardrop sponge (haimian_JQ) soaked with ear lotion")
    tx, ty = tip
    c = (54, 66)
    r = 28
    dx, dy = tx - c[0], ty - c[1]
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    px, py = -uy, ux
    a = (c[0] + px * r, c[1] + py * r)
    b = (c[0] - px * r, c[1] - py * r)
    d = "M%s %s C%s %s %s %s %s %s A%s %s 0 1 1 %s %s C%s %s %s %s %s %s Z" % (
        fmt(tx), fmt(ty), fmt(tx + px * 6), fmt(ty + py * 6), fmt(a[0] + ux * 22), fmt(a[1] + uy * 22), fmt(a[0]), fmt(a[1]),
        fmt(r), fmt(r), fmt(b[0]), fmt(b[1]), fmt(b[0] + ux * 22), fmt(b[1] + uy * 22), fmt(tx - px * 6), fmt(ty - py * 6), fmt(tx), fmt(ty))
    p.shape(d, BLUSH, BLUSH_D, "M0 70 Q50 86 100 62 V110 H0 Z")
    for x, y in ((46, 60), (62, 74), (52, 84), (68, 58), (40, 76)):
        p.dot(x, y, 2, BLUSH_D)
    p.shape("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        fmt(tx + 1), fmt(ty + 3), fmt(tx + 6), fmt(ty + 12), fmt(tx + 10), fmt(ty + 20), fmt(tx + 6), fmt(ty + 28),
        fmt(tx - 2), fmt(ty + 24), fmt(tx - 4), fmt(ty + 12), fmt(tx + 1), fmt(ty + 3)), MINT_LL, None, None, stroke=0)
    p.line("M36 56 C38 48 44 44 50 42", WHITE, 3.5, 0.8)
    return p, t, tip


def tape_sheet():
    t = Tool(104, 78)
    p = Pic("spa_eyelid_tape_sheet", t.w, t.h, "Double-eyelid tape sheet (shuangyanpi_1_JQ): lilac card with rows of crescent tapes")
    p.shape(rrect(4, 4, 96, 70, 10), LILAC, LILAC_D, below(56))
    p.shape(rrect(12, 12, 80, 54, 6), WHITE, CREAM_D, below(56), stroke=2)
    for row in range(3):
        for col in range(3):
            x, y = 22 + col * 25, 24 + row * 16
            p.line("M%d %d Q%d %d %d %d" % (x - 9, y + 4, x, y - 6, x + 9, y + 4), PEACH_D, 4.5)
            p.line("M%d %d Q%d %d %d %d" % (x - 9, y + 4, x, y - 6, x + 9, y + 4), SKIN, 2)
    p.line("M12 10 H50", WHITE, 3, 0.5)
    return p, t


def tape_tin():
    t = Tool(96, 96)
    p = Pic("spa_eyelid_tape_tin", t.w, t.h, "Double-eyelid tape tin (shuangyanpi_2_JQ): round mint tin, open, tapes in a fan")
    c = 48
    p.shape(circle(c, c + 2, 42), MINT, MINT_DD, below(c + 22))
    p.shape(circle(c, c + 2, 33), WHITE, CREAM_D, below(c + 20), stroke=2)
    for row, xs in ((0, (-16, 0, 16)), (1, (-16, 0, 16))):
        for dx in xs:
            x, y = c + dx, c - 8 + row * 16
            p.line("M%s %s Q%s %s %s %s" % (fmt(x - 7), fmt(y + 3), fmt(x), fmt(y - 5), fmt(x + 7), fmt(y + 3)), PEACH_D, 4.5)
            p.line("M%s %s Q%s %s %s %s" % (fmt(x - 7), fmt(y + 3), fmt(x), fmt(y - 5), fmt(x + 7), fmt(y + 3)), SKIN, 2)
    p.shape(rrect(c - 12, c + 22, 24, 6, 3), MINT_D, None, None, stroke=2)
    p.line("M18 30 A36 36 0 0 1 36 14", WHITE, 3.5, 0.8)
    return p, t


def tape_held():
    # the size of one of the two tapes the face shows once it is applied
    p = Pic("_shuangyanpitie_sqj", 96, 40, "One double-eyelid tape as the finger holds it")
    d = "M6 33 Q48 -8 90 33 Q86 38 81 35 Q48 6 15 35 Q10 38 6 33 Z"
    p.shape(d, SKIN, PEACH, "M0 27 H96 V44 H0 Z", stroke=2.5)
    p.line("M22 24 Q48 4 74 24", WHITE, 2.5, 0.8)
    return p


def nose_strip_held():
    p = Pic("_bitie_sqj", 84, 50, "The nose strip as the finger holds it")
    d = ("M6 10 Q20 4 30 12 Q42 18 54 12 Q64 4 78 10 Q82 25 78 40 Q64 46 54 38 Q42 32 30 38 Q20 46 6 40 Q2 25 6 10 Z")
    p.shape(d, CREAM, CREAM_D, below(30), stroke=2.5)
    for x in range(14, 74, 8):
        for y in (18, 26, 34):
            if 26 <= x <= 58 and y != 26:
                continue
            p.dot(x, y, 1.3, CREAM_DD)
    p.line("M10 14 Q20 9 28 14", WHITE, 2.5, 0.8)
    return p


def nose_strip_box():
    t = Tool(112, 86)
    p = Pic("spa_nose_strip_box", t.w, t.h, "Nose-strip box (bitiehe_JQ): sky box, open lid, a strip on the front")
    p.shape("M10 14 L102 14 L96 8 L16 8 Z", SKY_D, None, None, stroke=2.5)
    p.shape(rrect(6, 16, 100, 66, 8), SKY, SKY_D, below(64))
    p.shape(rrect(6, 16, 100, 14, 6), SKY_L, None, None, stroke=2.5)
    d = ("M28 44 Q36 40 42 45 Q50 49 58 45 Q66 40 80 44 Q83 53 80 62 Q66 66 58 61 Q50 57 42 61 Q36 66 28 62 Q25 53 28 44 Z")
    p.shape(d, CREAM, CREAM_D, below(56), stroke=2)
    for x in range(34, 76, 6):
        p.dot(x, 53, 1.1, CREAM_DD)
    p.line("M14 38 V72", WHITE, 3, 0.6)
    return p, t


def gem(name, kind, comment):
    p = Pic(name, 48, 48, comment)
    if kind == "heart":
        d = heart_path(24, 24, 19)
        p.shape(d, ROSE_L, ROSE_D, "M24 0 L48 0 L48 48 L24 48 Z", stroke=2)
        p.line("M24 16 L24 40 M12 18 L24 28 L36 18", BLUSH_L, 1.5, 0.9)
        p.add('<ellipse cx="15" cy="15" rx="4" ry="2.5" transform="rotate(-35 15 15)" fill="#ffffff" opacity="0.85"/>')
    elif kind == "star":
        d = star_path(24, 25, 21, 9.5)
        p.shape(d, GOLD, GOLD_D, "M24 0 L48 0 L48 48 L24 48 Z", stroke=2)
        p.shape(star_path(24, 25, 9, 4.3), GOLD_L, None, None, stroke=0)
        p.add('<ellipse cx="18" cy="16" rx="3.5" ry="2" transform="rotate(-35 18 16)" fill="#ffffff" opacity="0.9"/>')
    elif kind == "pearl":
        for i in range(6):
            ang = math.radians(-90 + i * 60)
            p.shape(circle(24 + 15 * math.cos(ang), 24 + 15 * math.sin(ang), 4.5), GOLD, GOLD_D, below(26 + 15 * math.sin(ang)), stroke=2)
        p.shape(circle(24, 24, 14), CREAM, LILAC_L, "M0 30 Q24 40 48 26 V48 H0 Z", stroke=2)
        p.add('<ellipse cx="19" cy="18" rx="5" ry="3" transform="rotate(-35 19 18)" fill="#ffffff" opacity="0.95"/>')
    elif kind == "flower":
        for i in range(5):
            a = math.radians(-90 + i * 72)
            p.shape(circle(24 + 11 * math.cos(a), 24 + 11 * math.sin(a), 8.5), LILAC, LILAC_D,
                    "M0 30 H48 V48 H0 Z", stroke=2)
        p.shape(circle(24, 24, 7), GOLD, GOLD_D, below(27), stroke=2)
        p.dot(21.5, 21.5, 2, WHITE, 0.9)
    return p


def jewel_dish():
    p = Pic("spa_jewel_dish", 250, 84, "A shallow cream dish the jewels lie on")
    p.shape(ellipse(125, 44, 120, 36), CREAM, CREAM_D, below(54))
    p.shape(ellipse(125, 39, 100, 24), CREAM_D, CREAM_DD, "M0 50 Q125 30 250 50 V90 H0 Z", stroke=2)
    p.line("M30 34 Q48 16 92 12", WHITE, 3.5, 0.7)
    return p


COUNTER_W = 4


def counter():
    """The counter in front of the girl; the strip of tools lies on it. Furniture: no outline.
    Only horizontal bands, so it is drawn 4 px wide and the layout stretches it to the width of
    the screen (a 768 px picture would cost 0.9 MB of texture for the same pixels)."""
    W, H = COUNTER_W, 300
    p = Pic("spa_counter", W, H, "Spa counter in front of the girl: wood top, a mint towel runner, the front edge")
    p.add('<rect width="%d" height="%d" fill="%s"/>' % (W, H, WOOD))
    p.add('<rect width="%d" height="8" fill="%s"/>' % (W, CREAM))
    for y in (64, 142, 214):
        p.add('<rect y="%d" width="%d" height="3" fill="%s" opacity="0.55"/>' % (y, W, WOOD_D))
    # towel runner across the counter
    p.add('<rect y="22" width="%d" height="232" fill="%s"/>' % (W, MINT_LL))
    p.add('<rect y="30" width="%d" height="6" fill="%s"/>' % (W, WHITE))
    p.add('<rect y="40" width="%d" height="3" fill="%s"/>' % (W, MINT_L))
    p.add('<rect y="240" width="%d" height="6" fill="%s"/>' % (W, WHITE))
    p.add('<rect y="233" width="%d" height="3" fill="%s"/>' % (W, MINT_L))
    p.add('<rect y="246" width="%d" height="8" fill="%s"/>' % (W, MINT))
    # front edge
    p.add('<rect y="262" width="%d" height="38" fill="%s"/>' % (W, WOOD_D))
    p.add('<rect y="262" width="%d" height="5" fill="%s"/>' % (W, WOOD))
    p.add('<rect y="290" width="%d" height="10" fill="%s"/>' % (W, WOOD_DD))
    return p


# --------------------------------------------------------------------------------------------
# Particle pictures: white and light greys, so that each particle file tints them with the
# palette colour of what it shows. Soft edges are flat rings of falling opacity.


def fx_soft(name, size, comment):
    p = Pic(name, size, size, comment)
    c = size / 2.0
    for r, o in ((0.46, 0.3), (0.38, 0.45), (0.29, 0.6), (0.2, 0.85)):
        p.dot(c, c, size * r, WHITE, o)
    return p


def fx_drop():
    p = Pic("fx_drop", 24, 24, "Water drop particle")
    p.dot(12, 12, 10, "#e6eef4")
    p.dot(12, 12, 8, WHITE)
    p.add('<ellipse cx="9" cy="8.5" rx="3" ry="2" transform="rotate(-35 9 8.5)" fill="#ffffff"/>')
    p.dot(13, 14, 5, "#f2f7fa")
    return p


def fx_steam():
    p = Pic("fx_steam", 64, 64, "Steam puff particle")
    for (x, y, r) in ((32, 34, 24), (22, 30, 14), (42, 28, 15), (32, 22, 14)):
        p.dot(x, y, r, WHITE, 0.22)
    for (x, y, r) in ((32, 32, 16), (26, 28, 9), (38, 27, 10)):
        p.dot(x, y, r, WHITE, 0.3)
    return p


def fx_star():
    p = Pic("fx_star", 48, 48, "Four-point sparkle particle")
    p.dot(24, 24, 14, WHITE, 0.22)
    p.add('<path d="M24 2 Q27 21 46 24 Q27 27 24 46 Q21 27 2 24 Q21 21 24 2 Z" fill="#ffffff"/>')
    p.dot(24, 24, 4.5, WHITE)
    return p


# --------------------------------------------------------------------------------------------
# Particle files


def plist(values):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>']
    for k, v in values:
        if isinstance(v, str):
            lines.append('    <key>%s</key><string>%s</string>' % (k, v))
        elif isinstance(v, int):
            lines.append('    <key>%s</key><integer>%d</integer>' % (k, v))
        else:
            lines.append('    <key>%s</key><real>%s</real>' % (k, fmt(v)))
    lines += ['</dict>', '</plist>', '']
    return "\n".join(lines)


def rgba(prefix, hexc, a):
    r, g, b = (int(hexc[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
    return [(prefix + "Red", round(r, 3)), (prefix + "Green", round(g, 3)), (prefix + "Blue", round(b, 3)),
            (prefix + "Alpha", float(a))]


def variance(prefix, r, g, b, a):
    return [(prefix + "Red", float(r)), (prefix + "Green", float(g)), (prefix + "Blue", float(b)), (prefix + "Alpha", float(a))]


def emitter(texture, max_particles, life, life_var, rate, angle, angle_var, speed, speed_var,
            size, size_var, end_size, end_size_var, start, start_a, finish, finish_a,
            gravity=(0, 0), pos_var=(0, 0), duration=-1.0, spin=(0, 0, 0, 0), colour_var=(0, 0, 0, 0),
            radial=(0, 0), tangential=(0, 0), additive=False):
    v = [("emitterType", 0), ("maxParticles", max_particles), ("duration", float(duration)),
         ("emissionRate", float(rate)), ("particleLifespan", float(life)), ("particleLifespanVariance", float(life_var)),
         ("angle", float(angle)), ("angleVariance", float(angle_var)),
         ("sourcePositionx", 0.0), ("sourcePositiony", 0.0),
         ("sourcePositionVariancex", float(pos_var[0])), ("sourcePositionVariancey", float(pos_var[1])),
         ("speed", float(speed)), ("speedVariance", float(speed_var)),
         ("gravityx", float(gravity[0])), ("gravityy", float(gravity[1])),
         ("radialAcceleration", float(radial[0])), ("radialAccelVariance", float(radial[1])),
         ("tangentialAcceleration", float(tangential[0])), ("tangentialAccelVariance", float(tangential[1])),
         ("startParticleSize", float(size)), ("startParticleSizeVariance", float(size_var)),
         ("finishParticleSize", float(end_size)), ("finishParticleSizeVariance", float(end_size_var)),
         ("rotationStart", float(spin[0])), ("rotationStartVariance", float(spin[1])),
         ("rotationEnd", float(spin[2])), ("rotationEndVariance", float(spin[3]))]
    v += rgba("startColor", start, start_a)
    v += variance("startColorVariance", *colour_var)
    v += rgba("finishColor", finish, finish_a)
    v += variance("finishColorVariance", 0, 0, 0, 0)
    v += [("blendFuncSource", 770), ("blendFuncDestination", 1 if additive else 771),
          ("positionType", 0), ("textureFileName", texture)]
    return v


PARTICLES = {
    # the mask spray's fine lilac mist, drifting up and left from the nozzle
    "penyao_android.plist": emitter("fx_mist.png", 110, 0.6, 0.15, 170, 140, 20, 110, 30, 14, 5, 44, 10,
                                    WHITE, 0.95, LILAC_L, 0.0, gravity=(0, 30), pos_var=(3, 3)),
    # the shower's water: drops thrown up from the head that fall back
    "penshui_android.plist": emitter("fx_drop.png", 140, 0.75, 0.15, 170, 100, 16, 300, 50, 12, 4, 9, 2,
                                     SKY_D, 0.95, SKY, 0.25, gravity=(0, -520), pos_var=(18, 6)),
    # steam rising from the steamer's bell (also the steam that lifts off a vanishing mask)
    "zhenglianqi_android.plist": emitter("fx_steam.png", 80, 1.8, 0.4, 40, 90, 14, 70, 20, 48, 10, 130, 20,
                                         WHITE, 0.8, WHITE, 0.0, gravity=(0, 12), pos_var=(10, 3), spin=(0, 30, 0, 60)),
    # the freckle powder: a soft peach cloud around the puff
    "fenshua_android.plist": emitter("fx_mist.png", 90, 1.1, 0.3, 80, 90, 180, 40, 15, 30, 8, 70, 12,
                                     PEACH, 0.85, CREAM, 0.0, gravity=(0, -25), pos_var=(18, 18)),
    # the foundation: a skin-toned cloud settling down onto the brush
    "fendi_android.plist": emitter("fx_mist.png", 90, 1.2, 0.3, 75, 270, 40, 50, 15, 30, 8, 64, 12,
                                   SKIN, 0.9, SKIN_D, 0.0, gravity=(0, -40), pos_var=(24, 16)),
    # a plucked brow hair: a few tiny sparkles
    "eyebrow_android.plist": emitter("fx_star.png", 14, 0.55, 0.15, 140, 90, 180, 120, 30, 18, 4, 4, 2,
                                     GOLD_L, 1.0, WHITE, 0.0, gravity=(0, -120), duration=0.1, spin=(0, 45, 90, 45)),
    # a cleaned spot's star burst (shown at half size: sizes and speeds are doubled)
    "bigstar_android.plist": emitter("fx_star.png", 30, 0.9, 0.2, 300, 90, 180, 300, 80, 60, 14, 16, 4,
                                     GOLD, 1.0, GOLD_L, 0.0, duration=0.1, spin=(0, 45, 180, 60),
                                     colour_var=(0.04, 0.1, 0.15, 0)),
    # a chosen outfit's burst of stars
    "cloth_stars.plist": emitter("fx_star.png", 40, 1.0, 0.25, 330, 90, 180, 220, 60, 36, 10, 10, 3,
                                 BLUSH, 1.0, LILAC_L, 0.0, gravity=(0, -80), duration=0.12, spin=(0, 45, 180, 90),
                                 colour_var=(0.03, 0.15, 0.15, 0)),
}


# --------------------------------------------------------------------------------------------
# The layout


def tool_nodes(name, picture, x, y):
    """The shadow (the same picture, black at 25 %, 6 px lower), then the tool."""
    return [sprite("_" + name, picture, x, y - 6, color=[0, 0, 0], opacity=64), sprite(name, picture, x, y)]


PAGES = [
    # the face mask: two brushes, the spray, the shower that washes it off, the steamer
    [("brush1", "spa_mask_brush_flat", 96, 132), ("brush2", "spa_mask_brush_fan", 232, 150),
     ("puff3", "spa_mask_spray", 352, 146), ("shower1", "_shower", 482, 150), ("steamer3_mask", "spa_steamer", 644, 118)],
    # the eyes: lemon slices, the eye-essence brush, the double-eyelid tapes
    [("lemon_1", "lemon1", 88, 184), ("lemon_2", "lemon2", 196, 100),
     ("yanbujinghuashuazi_JQ", "spa_eye_essence_brush", 330, 150),
     ("shuangyanpi_1_JQ", "spa_eyelid_tape_sheet", 474, 184), ("shuangyanpi_2_JQ", "spa_eyelid_tape_tin", 636, 112)],
    # the skin: powder puff and brush for the freckles, foundation, acne needle and its brush
    [("qubanpu", "spa_powder_puff", 86, 194), ("brush5", "spa_powder_brush", 156, 88),
     ("brush6", "spa_foundation_brush", 418, 214), ("acne_needle", "spa_acne_needle", 414, 104),
     ("brush3", "spa_cleansing_brush", 644, 150)],
    # eye patches, the brows and the nose strip
    [("pouch_1", "pouch_1", 90, 192), ("pouch_2", "pouch_2", 150, 96),
     ("xiumeidao_JQ", "spa_brow_razor", 316, 150), ("browclipper1", "browclipper1", 500, 218),
     ("bitiehe_JQ", "spa_nose_strip_box", 640, 112)],
    # the lips, the ears, and jewels
    [("mianbang_JQ", "spa_cotton_swab", 62, 150), ("runchungao_JQ", "spa_lip_balm", 160, 142),
     ("ear_mianqian_JQ", "spa_ear_bud", 262, 150), ("haimian_JQ", "spa_lotion_sponge", 368, 142),
     ("yan_shuizuan1", "spa_gem_heart", 522, 144), ("yan_shuizuan2", "spa_gem_star", 580, 154),
     ("zui_shuizuan1", "spa_gem_pearl", 638, 146), ("erding1", "spa_ear_stud", 694, 140)],
]


def layout():
    pages = []
    for i, tools in enumerate(PAGES):
        children = []
        if i == 4:
            children.append(sprite("noclick", "spa_jewel_dish", 608, 140))
        for name, picture, x, y in tools:
            children += tool_nodes(name, picture, x, y)
        pages.append({"name": "page%d" % (i + 1), "position": [768 * i, 0], "size": [768, 300], "children": children})
    root = {
        "name": "mask_ui", "size": [768, 1024],
        "children": [
            sprite("zhuomian1", "spa_counter", 384, 150, scale=[768 / COUNTER_W, 1]),
            {"name": "page", "position": [0, 0], "size": [768 * 5, 300], "children": pages},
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
        return pic

    keep(brush1())
    keep(brush2())
    keep(puff3())
    keep(shower())
    keep(steamer())
    keep(lemon("lemon1", 0, "Lemon slice (lemon_1, and the slice held)"))
    keep(lemon("lemon2", 22.5, "Lemon slice (lemon_2, and the slice held)"))
    keep(pouch("pouch_1", False, "Gel eye patch (pouch_1, and the patch held)"))
    keep(pouch("pouch_2", True, "Gel eye patch (pouch_2, and the patch held)"))
    keep(tweezers("browclipper1", False))
    keep(tweezers("browclipper_1", True))
    keep(brow_razor())
    keep(acne_needle())
    keep(cleansing_brush())
    keep(powder_puff())
    keep(powder_brush())
    keep(foundation_brush())
    keep(eye_essence_brush())
    keep(cotton_swab())
    keep(ear_bud())
    keep(lip_balm())
    keep(sponge())
    keep(tape_sheet())
    keep(tape_tin())
    keep(tape_held())
    keep(nose_strip_held())
    keep(nose_strip_box())
    keep(gem("spa_gem_heart", "heart", "Heart rhinestone (yan_shuizuan1)"))
    keep(gem("spa_gem_star", "star", "Star rhinestone (yan_shuizuan2)"))
    keep(gem("spa_gem_pearl", "pearl", "Pearl in a gold setting (zui_shuizuan1)"))
    keep(gem("spa_ear_stud", "flower", "Flower ear stud (erding1)"))
    keep(jewel_dish())
    keep(counter())
    keep(fx_soft("fx_mist", 32, "Soft round particle: mist, powder"))
    keep(fx_drop())
    keep(fx_steam())
    keep(fx_star())

    write_pictures(pics, debug_dir or HERE, marks if debug_dir else None)
    if debug_dir:
        return
    write(os.path.join(ASSETS, "layouts", "mask_ui.csb"), layout())
    for name, values in PARTICLES.items():
        write(os.path.join(ASSETS, "particles", name), plist(values))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else None)
