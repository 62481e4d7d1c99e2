#!/usr/bin/env python3
"""Writes the round menu buttons anniu1.svg to anniu10.svg and print_close.svg beside itself.

    python3 assets/svg/ui/buttons.py

Every button is the same disc (96 px, a darker rim, a darker crescent at the bottom, a small
white highlight, and a drop shadow of the rim colour 4 px below) with its own colour and a
white icon, so that the menu reads as one set. Change the look here, run it, commit the SVGs.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))

from artlib import write  # noqa: E402

W, H = 104, 108          # canvas: the disc and its shadow
CX, CY, R = 52, 50, 46   # the disc

# (base, shade, rim) per colour, all shades of the palette's hues.
COLOURS = {
    "rose":  ("#ee8aa2", "#e8738f", "#c95574"),
    "lilac": ("#b9a0ea", "#a88ae0", "#8a6cc6"),
    "mint":  ("#7fd3b5", "#5fc4a0", "#3fa381"),
    "sky":   ("#8cc8f0", "#6fb6e6", "#4d95c9"),
    "gold":  ("#f5c65b", "#eab042", "#cf9022"),
    "peach": ("#ffb48a", "#f59a6b", "#d9784a"),
}

WHITE = 'fill="#ffffff"'
STROKE = 'fill="none" stroke="#ffffff" stroke-linecap="round" stroke-linejoin="round"'


def arrow(pointing_right):
    pts = [(28, 50), (52, 28), (52, 41), (74, 41), (74, 59), (52, 59), (52, 72)]
    if pointing_right:
        pts = [(2 * CX - x, y) for x, y in pts]
    d = "M" + " L".join("%g %g" % p for p in pts) + " Z"
    return '<path d="%s" %s stroke="#ffffff" stroke-width="5" stroke-linejoin="round"/>' % (d, WHITE)


def speaker():
    return ('<path d="M28 42 L38 42 L51 31 L51 69 L38 58 L28 58 Z" %s stroke="#ffffff" '
            'stroke-width="4" stroke-linejoin="round"/>' % WHITE)


def refresh():
    r, start, end = 17, math.radians(10), math.radians(275)
    sx, sy = CX + r * math.cos(start), CY + r * math.sin(start)
    ex, ey = CX + r * math.cos(end), CY + r * math.sin(end)
    arc = '<path d="M%.2f %.2f A%d %d 0 1 1 %.2f %.2f" %s stroke-width="8"/>' % (sx, sy, r, r, ex, ey, STROKE)
    # Arrow head at the end of the arc, pointing on along the turn (clockwise on screen).
    tx, ty = -math.sin(end), math.cos(end)
    nx, ny = math.cos(end), math.sin(end)
    tip = (ex + tx * 11, ey + ty * 11)
    a = (ex + nx * 10 - tx * 2, ey + ny * 10 - ty * 2)
    b = (ex - nx * 10 - tx * 2, ey - ny * 10 - ty * 2)
    head = '<path d="M%.2f %.2f L%.2f %.2f L%.2f %.2f Z" %s stroke="#ffffff" stroke-width="3" stroke-linejoin="round"/>' % (
        tip[0], tip[1], a[0], a[1], b[0], b[1], WHITE)
    return arc + head


def star(cx, cy, outer, inner, attrs):
    pts = []
    for i in range(10):
        rr = outer if i % 2 == 0 else inner
        ang = math.radians(-90 + 36 * i)
        pts.append("%.2f %.2f" % (cx + rr * math.cos(ang), cy + rr * math.sin(ang)))
    return '<path d="M%s Z" %s/>' % (" L".join(pts), attrs)


def icons(base):
    return {
        "arrow_left": arrow(False),
        "arrow_right": arrow(True),
        "menu": "".join('<line x1="33" y1="%d" x2="71" y2="%d" %s stroke-width="8"/>' % (y, y, STROKE)
                        for y in (36, 50, 64)),
        "close": '<path d="M36 34 L68 66 M68 34 L36 66" %s stroke-width="9"/>' % STROKE,
        "sound_on": speaker() + '<path d="M59 41 Q64 50 59 59 M65 34 Q74 50 65 66" %s stroke-width="5"/>' % STROKE,
        "sound_off": speaker() + '<path d="M59 42 L73 58 M73 42 L59 58" %s stroke-width="5"/>' % STROKE,
        "refresh": refresh(),
        "photo": ('<rect x="42" y="31" width="20" height="10" rx="3" %s/>'
                  '<rect x="28" y="37" width="48" height="32" rx="7" %s/>'
                  '<circle cx="52" cy="53" r="11" fill="%s"/><circle cx="52" cy="53" r="5.5" %s/>'
                  '<circle cx="68" cy="44" r="2.5" fill="%s"/>' % (WHITE, WHITE, base, WHITE, base)),
        "star": star(CX, CY + 1, 24, 10.5, WHITE + ' stroke="#ffffff" stroke-width="3" stroke-linejoin="round"'),
        "home": ('<path d="M27 51 L52 29 L77 51" %s stroke-width="8"/>'
                 '<path d="M35 48 L52 34 L69 48 L69 70 L35 70 Z" %s/>'
                 '<rect x="46" y="55" width="12" height="15" rx="3" fill="%s"/>' % (STROKE, WHITE, base)),
    }


def button(colour, icon, scale=1.0):
    """The disc drawn at 104 x 108 units; `scale` sets its pixel size."""
    base, shade, rim = COLOURS[colour]
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{round(W * scale)}" height="{round(H * scale)}" viewBox="0 0 {W} {H}">
  <defs><clipPath id="disc"><circle cx="{CX}" cy="{CY}" r="{R}"/></clipPath></defs>
  <circle cx="{CX}" cy="{CY + 4}" r="{R}" fill="{rim}" opacity="0.55"/>
  <g clip-path="url(#disc)">
    <rect width="{W}" height="{H}" fill="{shade}"/>
    <circle cx="{CX}" cy="{CY - 6}" r="{R - 2}" fill="{base}"/>
  </g>
  <circle cx="{CX}" cy="{CY}" r="{R - 1.5}" fill="none" stroke="{rim}" stroke-width="3"/>
  <ellipse cx="34" cy="25" rx="11" ry="6" transform="rotate(-35 34 25)" fill="#ffffff" opacity="0.55"/>
  {icons(base)[icon]}
</svg>
'''


# name: (colour, icon, scale)
BUTTONS = {
    "anniu1": ("rose", "arrow_left", 1.0),    # previous page
    "anniu2": ("rose", "arrow_right", 1.0),   # next page
    "anniu3": ("lilac", "menu", 1.0),         # menu toggle, fold-out closed
    "anniu4": ("lilac", "close", 1.0),        # menu toggle, fold-out open
    "anniu5": ("mint", "sound_on", 1.0),
    "anniu6": ("mint", "sound_off", 1.0),
    "anniu7": ("gold", "refresh", 1.0),
    "anniu8": ("sky", "photo", 1.0),
    "anniu9": ("gold", "star", 1.0),          # the hidden fifth fold-out button
    "anniu10": ("peach", "home", 1.0),
    # The photo page's close button: a menu button's size, in the top right corner.
    "print_close": ("rose", "close", 1.0),
}

if __name__ == "__main__":
    for name, (colour, icon, scale) in BUTTONS.items():
        write(os.path.join(HERE, name + ".svg"), button(colour, icon, scale))
