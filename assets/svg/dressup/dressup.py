#!/usr/bin/env python3
"""Writes the dress-up page's button bar and rack: the pictures beside itself and the layouts
dressup_ui.csb and dressup_jiazi.csb in assets/layouts/.

    python3 assets/svg/dressup/dressup.py

The bar is five round buttons on the left (hair, earrings, necklace, dress, shoes): lilac at
rest ("button%d_dressup"), rose with a white halo when pressed ("_button%d_dressup"), the same
104 x 108 disc as the menu buttons so the two rows read as one set. A pressed button stands
24 px further right than the others. The rack on the right is a cream panel hung from a gold
rail; each list icon stands on a shelf board ("2ban_jiazi").
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))

from artlib import ASSETS, OUTLINE, write  # noqa: E402

LAYOUTS = os.path.join(ASSETS, "layouts")

W, H = 104, 108
CX, CY, R = 52, 50, 46
REST = ("#b9a0ea", "#a88ae0", "#8a6cc6")
PRESSED = ("#ee8aa2", "#e8738f", "#c95574")

WHITE = 'fill="#ffffff"'
STROKE = 'fill="none" stroke="#ffffff" stroke-linecap="round" stroke-linejoin="round"'


def icon_hair(base):
    # Long hair around a face, with a side-swept fringe.
    return ('<path d="M31 76 Q25 52 31 38 Q39 22 54 22 Q70 23 75 40 Q80 56 73 76 Q66 72 64 62 L40 62 Q38 72 31 76 Z" %s/>'
            '<ellipse cx="52" cy="50" rx="14" ry="15" fill="%s"/>'
            '<path d="M37 44 Q44 30 62 32 Q70 34 68 44 Q58 36 37 44 Z" %s/>' % (WHITE, base, WHITE))


def icon_earring(base):
    return ('<circle cx="52" cy="27" r="6" %s/>'
            '<path d="M52 33 L52 44" %s stroke-width="4"/>'
            '<path d="M52 44 Q64 58 62 66 Q60 76 52 76 Q44 76 42 66 Q40 58 52 44 Z" %s/>'
            '<circle cx="52" cy="65" r="4" fill="%s"/>' % (WHITE, STROKE, WHITE, base))


def icon_necklace(base):
    return ('<path d="M30 30 Q34 58 52 62 Q70 58 74 30" %s stroke-width="4.5" stroke-dasharray="1 6.5"/>'
            '<path d="M52 60 L62 70 L52 82 L42 70 Z" %s stroke="#ffffff" stroke-width="3" stroke-linejoin="round"/>'
            '<path d="M52 64 L57 70 L52 76" fill="none" stroke="%s" stroke-width="2" stroke-linecap="round"/>'
            % (STROKE, WHITE, base))


def icon_dress(base):
    return ('<path d="M44 24 L48 30 L56 30 L60 24 L64 26 L61 44 L76 78 Q52 84 28 78 L43 44 L40 26 Z" %s '
            'stroke="#ffffff" stroke-width="2" stroke-linejoin="round"/>'
            '<path d="M43 44 L61 44" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (WHITE, base))


def icon_shoes(base):
    # A pump seen from the side: the toe to the left, a slim heel at the right.
    return ('<path d="M24 66 Q24 58 34 56 Q44 55 52 62 Q58 67 66 54 L72 40 Q78 36 80 42 L79 72 L74 72 '
            'L73 56 Q66 70 56 72 L30 72 Q24 72 24 66 Z" %s stroke="#ffffff" stroke-width="2" stroke-linejoin="round"/>'
            '<path d="M36 62 Q44 60 50 66" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>'
            % (WHITE, base))


ICONS = [icon_hair, icon_earring, icon_necklace, icon_dress, icon_shoes]


def button(colours, icon, pressed):
    base, shade, rim = colours
    halo = ('<circle cx="%d" cy="%d" r="%d" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.9"/>'
            % (CX, CY, R - 7)) if pressed else ""
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">
  <defs><clipPath id="disc"><circle cx="{CX}" cy="{CY}" r="{R}"/></clipPath></defs>
  <circle cx="{CX}" cy="{CY + 4}" r="{R}" fill="{rim}" opacity="0.55"/>
  <g clip-path="url(#disc)">
    <rect width="{W}" height="{H}" fill="{shade}"/>
    <circle cx="{CX}" cy="{CY - 6}" r="{R - 2}" fill="{base}"/>
  </g>
  <circle cx="{CX}" cy="{CY}" r="{R - 1.5}" fill="none" stroke="{rim}" stroke-width="3"/>
  {halo}
  <ellipse cx="34" cy="25" rx="11" ry="6" transform="rotate(-35 34 25)" fill="#ffffff" opacity="0.55"/>
  {icon(base)}
</svg>
'''


# The shelf board an icon stands on: a wooden plank with a darker front edge.
BOARD_W, BOARD_H = 150, 24


def board():
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{BOARD_W}" height="{BOARD_H}" viewBox="0 0 {BOARD_W} {BOARD_H}">
  <rect x="1.5" y="6" width="{BOARD_W - 3}" height="{BOARD_H - 7.5}" rx="6" fill="#e3b083" stroke="{OUTLINE}" stroke-width="2"/>
  <rect x="1.5" y="1.5" width="{BOARD_W - 3}" height="11" rx="5.5" fill="#fbe3c8" stroke="{OUTLINE}" stroke-width="2"/>
  <rect x="10" y="4" width="46" height="3" rx="1.5" fill="#ffffff" opacity="0.7"/>
</svg>
'''


# The rack: a cream panel with a rose rim, hung from a gold rail by two hooks.
RACK_W, RACK_H = 196, 680


def rack():
    w, h = RACK_W, RACK_H
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
  <rect x="10" y="34" width="{w - 14}" height="{h - 40}" rx="26" fill="#c95574" opacity="0.55"/>
  <rect x="6" y="28" width="{w - 12}" height="{h - 40}" rx="26" fill="#fff6ec" stroke="{OUTLINE}" stroke-width="3"/>
  <rect x="18" y="40" width="{w - 36}" height="{h - 64}" rx="18" fill="#fde4ec" stroke="#f4a5ba" stroke-width="3"/>
  <path d="M52 30 Q52 12 64 12 M{w - 52} 30 Q{w - 52} 12 {w - 64} 12" fill="none" stroke="{OUTLINE}" stroke-width="3" stroke-linecap="round"/>
  <rect x="20" y="5" width="{w - 40}" height="12" rx="6" fill="#f5c65b" stroke="{OUTLINE}" stroke-width="3"/>
  <rect x="30" y="8" width="60" height="3" rx="1.5" fill="#fff1c9"/>
  <circle cx="{w / 2}" cy="{h - 30}" r="7" fill="#e8738f" stroke="{OUTLINE}" stroke-width="2"/>
</svg>
'''


# Layout geometry, design pixels (origin bottom left, y up).
BUTTON_X, PRESSED_X = 62, 86
BUTTON_Y = [690, 575, 460, 345, 230]
RACK_X, RACK_Y = 768 - RACK_W / 2 - 4, 440  # panel centre: its top at 780, under the lowered menu
LIST = {"x": 768 - RACK_W + 12, "y": 128, "w": RACK_W - 32, "h": 604}


def ui_layout():
    rest = [{"type": "sprite", "name": "button%d_dressup" % k, "picture": "button%d_dressup.png" % k,
             "position": [BUTTON_X, BUTTON_Y[k - 1]]} for k in range(1, 6)]
    pressed = [{"type": "sprite", "name": "_button%d_dressup" % k, "picture": "_button%d_dressup.png" % k,
                "position": [PRESSED_X, BUTTON_Y[k - 1]], "visible": False} for k in range(1, 6)]
    return {"version": 1, "root": {"name": "dressup_ui", "size": [768, 1024], "children": [
        {"name": "weidianji", "children": rest},
        {"name": "dianji", "children": pressed},
        # The side buttons the menu puts out of the fold-out's way; they carry no picture, so
        # nothing shows that a touch cannot use.
        {"name": "dressbutton", "tag": 1, "position": [52, 120]},
        {"name": "dressbutton_click", "tag": 1, "position": [52, 120], "visible": False},
    ]}}


def rack_layout():
    return {"version": 1, "root": {"name": "dressup_jiazi", "size": [768, 1024], "children": [
        {"type": "sprite", "name": "dressup_rack", "picture": "dressup_rack.png", "position": [RACK_X, RACK_Y]},
        {"type": "sprite", "name": "2ban_jiazi", "picture": "2ban_jiazi.png", "position": [RACK_X, 120]},
        {"name": "quyu_jiazi", "position": [LIST["x"], LIST["y"]], "size": [LIST["w"], LIST["h"]]},
    ]}}


if __name__ == "__main__":
    for k, icon in enumerate(ICONS, start=1):
        write(os.path.join(HERE, "button%d_dressup.svg" % k), button(REST, icon, False))
        write(os.path.join(HERE, "_button%d_dressup.svg" % k), button(PRESSED, icon, True))
    write(os.path.join(HERE, "2ban_jiazi.svg"), board())
    write(os.path.join(HERE, "dressup_rack.svg"), rack())
    write(os.path.join(LAYOUTS, "dressup_ui.csb"), json.dumps(ui_layout(), indent=1) + "\n")
    write(os.path.join(LAYOUTS, "dressup_jiazi.csb"), json.dumps(rack_layout(), indent=1) + "\n")
