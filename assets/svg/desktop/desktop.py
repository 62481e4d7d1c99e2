#!/usr/bin/env python3
"""Writes the desktop host's pictures beside itself: the quit message's panel and its two
buttons, the photo's "saved" and "not saved" signs, and the glyph sheet of the host's text font.

    python3 assets/svg/desktop/desktop.py

The panel and buttons follow the game's menu buttons (a rim, a darker crescent at the bottom, a
shadow of the rim colour below). The glyph sheet holds the printable ASCII and Latin-1
characters in a grid of CELL_W x CELL_H cells, 16 to a row, from U+0020: the host writes a
folder's name with it. Change the look here, run it, commit the SVGs.
"""
import os
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))

from artlib import CREAM, OUTLINE, write  # noqa: E402
FONT = 'font-family="DejaVu Sans" font-weight="bold"'

CELL_W, CELL_H, GLYPH_SIZE = 20, 34, 28   # the host's font reads these numbers too
COLUMNS = 16
FIRST_ROWS = [range(0x20, 0x80), range(0xA0, 0x100)]


def picture(name, width, height, body):
    write(os.path.join(HERE, name), f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                                    f'viewBox="0 0 {width} {height}">\n{body}</svg>\n')


def panel():
    w, h = 560, 340
    return picture("desktop_quit_panel.svg", w, h,
                 f'  <rect x="4" y="10" width="{w - 8}" height="{h - 14}" rx="40" fill="{OUTLINE}" opacity="0.35"/>\n'
                 f'  <rect x="4" y="4" width="{w - 8}" height="{h - 14}" rx="40" fill="{CREAM}" stroke="{OUTLINE}" '
                 f'stroke-width="5"/>\n'
                 f'  <text x="{w / 2}" y="92" text-anchor="middle" {FONT} font-size="42" fill="{OUTLINE}">'
                 f'Leave the salon?</text>\n'
                 f'  <text x="{w / 2}" y="140" text-anchor="middle" font-family="DejaVu Sans" font-size="24" '
                 f'fill="#c95574">Her new look is not kept.</text>\n')


def button(name, label, base, shade, rim):
    w, h, r = 230, 92, 40
    body = (f'  <rect x="3" y="9" width="{w - 6}" height="{h - 12}" rx="{r}" fill="{rim}"/>\n'
            f'  <rect x="3" y="3" width="{w - 6}" height="{h - 12}" rx="{r}" fill="{shade}" stroke="{rim}" '
            f'stroke-width="4"/>\n'
            f'  <rect x="9" y="7" width="{w - 18}" height="{h - 30}" rx="{r - 6}" fill="{base}"/>\n'
            f'  <rect x="{r}" y="14" width="{w / 3}" height="8" rx="4" fill="#ffffff" opacity="0.55"/>\n'
            f'  <text x="{w / 2}" y="{h / 2 + 8}" text-anchor="middle" {FONT} font-size="34" fill="#ffffff" '
            f'stroke="{rim}" stroke-width="5" stroke-linejoin="round" paint-order="stroke">{label}</text>\n')
    picture(name, w, h, body)


def photo_sign(name, w, h, disc, mark, title, title_y):
    """A plum sign with a white-rimmed disc on its left holding `mark`, and its title."""
    picture(name, w, h,
          f'  <rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="30" fill="{OUTLINE}" opacity="0.92" '
          f'stroke="#ffffff" stroke-width="3"/>\n'
          f'  <circle cx="56" cy="{h / 2}" r="30" fill="{disc}" stroke="#ffffff" stroke-width="3"/>\n'
          f'{mark}'
          f'  <text x="104" y="{title_y}" {FONT} font-size="30" fill="{CREAM}">{title}</text>\n')


def sign():
    h = 112
    photo_sign("desktop_saved_sign.svg", 600, h, "#7fd3b5",
               f'  <path d="M41 {h / 2} l10 11 l20 -22" fill="none" stroke="#ffffff" stroke-width="7" '
               f'stroke-linecap="round" stroke-linejoin="round"/>\n', "Photo saved", 46)


def unsaved_sign():
    # Room below the title for two lines of the reason, which the host writes in its font.
    h = 148
    photo_sign("desktop_unsaved_sign.svg", 680, h, "#e8738f",
               f'  <path d="M56 {h / 2 - 17} v20" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>\n'
               f'  <circle cx="56" cy="{h / 2 + 16}" r="4.5" fill="#ffffff"/>\n', "Photo not saved", 44)


def nomail_sign():
    # A gold disc with an envelope; below the title the host writes where the photo was saved.
    h = 148
    c = h / 2
    photo_sign("desktop_nomail_sign.svg", 680, h, "#f5c65b",
               f'  <rect x="40" y="{c - 11}" width="32" height="22" rx="3" fill="#ffffff"/>\n'
               f'  <path d="M41 {c - 10} l15 12 l15 -12" fill="none" stroke="#e0a83c" stroke-width="3" '
               f'stroke-linecap="round" stroke-linejoin="round"/>\n', "No mail program", 44)


def glyphs():
    chars = [chr(c) for rows in FIRST_ROWS for c in rows]
    rows = (len(chars) + COLUMNS - 1) // COLUMNS
    body = ''
    for i, ch in enumerate(chars):
        if not ch.isprintable() or ch == ' ':
            continue
        x = (i % COLUMNS) * CELL_W + CELL_W / 2
        y = (i // COLUMNS) * CELL_H + CELL_H * 0.74
        body += (f'  <text x="{x}" y="{y:.1f}" text-anchor="middle" font-family="DejaVu Sans Mono" '
                 f'font-weight="bold" font-size="{GLYPH_SIZE}" fill="#ffffff">{escape(ch)}</text>\n')
    picture("desktop_font.svg", COLUMNS * CELL_W, rows * CELL_H, body)


panel()
button("desktop_stay.svg", "Stay", "#ee8aa2", "#e8738f", "#c95574")
button("desktop_leave.svg", "Leave", "#7fd3b5", "#5fc4a0", "#3fa381")
sign()
unsaved_sign()
nomail_sign()
glyphs()
