#!/usr/bin/env python3
"""Writes the start screen's three skeletons: the two girls and the title.

    python3 assets/skeletons/gen_start.py [--preview DIR]

For each of kaichang_renwu1, kaichang_renwu2 and kaichang_biaoti it writes
assets/skeletons/NAME.json (Spine JSON 3.8), assets/skeletons/NAME.atlas (libgdx text atlas)
and the atlas page assets/svg/skeletons/NAME.svg (baked to NAME.png like every picture).
With --preview it also writes DIR/NAME_pose.svg, the setup pose put together, for a look.

Parts are drawn in "figure coordinates": SVG units, y down, with the skeleton's origin at
(OX, OY). Each part names its box in those coordinates; the generator cuts it out onto the
page, and places the region attachment so that the part lands where it was drawn. Bones are
unrotated in the setup pose, so an animation turns a part about its bone's origin (a
shoulder, the neck).
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SVG_DIR = os.path.join(HERE, "..", "svg", "skeletons")
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "svg"))
sys.path.insert(0, os.path.join(HERE, ".."))
import brand  # noqa: E402  (the game's name, lettered as on the logo screen)
from artlib import OUTLINE, SKIN, SKIN_D, write  # noqa: E402
OUT3 = f'stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round" stroke-linecap="round"'
OUT2 = f'stroke="{OUTLINE}" stroke-width="2" stroke-linejoin="round" stroke-linecap="round"'


class Part:
    def __init__(self, name, bone, box, svg):
        self.name, self.bone, self.box, self.svg = name, bone, box, svg  # box: x, y, w, h


class Skeleton:
    def __init__(self, name, origin):
        self.name = name
        self.ox, self.oy = origin
        self.bones = []          # (name, parent, x, y) in figure coordinates (absolute)
        self.slots = []          # (slot name, bone, attachment or None)
        self.parts = {}          # attachment name -> Part
        self.slot_of = {}        # attachment name -> slot name
        self.animations = {}

    def bone(self, name, parent, at):
        self.bones.append((name, parent, at[0], at[1]))

    def slot(self, slot, bone, parts, shown=None):
        """A slot on `bone` whose attachments are `parts`; the first is shown unless `shown`."""
        self.slots.append((slot, bone, (shown if shown is not None else parts[0].name) if parts else None))
        for p in parts:
            self.parts[p.name] = p
            self.slot_of[p.name] = slot

    def bone_pos(self, name):
        for b in self.bones:
            if b[0] == name:
                return b[2], b[3]
        raise KeyError(name)

    # Figure coordinates (y down, origin OX, OY) to skeleton coordinates (y up, origin 0, 0).
    def to_skel(self, x, y):
        return x - self.ox, self.oy - y


def pack(parts, width, pad=3):
    """Shelf packing; returns {name: (x, y)} on the page and the page height."""
    placed, x, y, shelf = {}, pad, pad, 0
    for p in sorted(parts, key=lambda q: -q.box[3]):
        w, h = p.box[2], p.box[3]
        if x + w + pad > width:
            x, y, shelf = pad, y + shelf + pad, 0
        placed[p.name] = (x, y)
        x += w + pad
        shelf = max(shelf, h)
    return placed, y + shelf + pad


def export(sk, preview_dir):
    parts = list(sk.parts.values())
    # Pages need not be powers of two (textures clamp and have no mipmaps): as narrow as the
    # widest part allows, widened until the page is no taller than one and a half times its width.
    page_w = max(512, (max(p.box[2] for p in parts) + 6 + 3) // 4 * 4)
    while True:
        placed, page_h = pack(parts, page_w)
        if page_h <= page_w * 1.5:
            break
        page_w += 128
    page_h = int(page_h + 0.999)

    # Page SVG: each part cut out by a clip to its box and moved to its place on the page.
    defs, body = [], []
    for i, p in enumerate(parts):
        bx, by, bw, bh = p.box
        px, py = placed[p.name]
        defs.append(f'<clipPath id="c{i}"><rect x="{bx}" y="{by}" width="{bw}" height="{bh}"/></clipPath>')
        body.append(f'<g transform="translate({px - bx} {py - by})"><g clip-path="url(#c{i})">{p.svg}</g></g>')
    page = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{page_w}" height="{page_h}" '
            f'viewBox="0 0 {page_w} {page_h}">\n<!-- Atlas page of {sk.name}, written by '
            f'assets/skeletons/gen_start.py -->\n<defs>{"".join(defs)}</defs>\n' + "\n".join(body) + "\n</svg>\n")
    write(os.path.join(SVG_DIR, sk.name + ".svg"), page)

    atlas = [f"\n{sk.name}.png", f"size: {page_w},{page_h}", "format: RGBA8888", "filter: Linear,Linear",
             "repeat: none"]
    for p in parts:
        px, py = placed[p.name]
        atlas += [p.name, "  rotate: false", f"  xy: {px}, {py}", f"  size: {p.box[2]}, {p.box[3]}",
                  f"  orig: {p.box[2]}, {p.box[3]}", "  offset: 0, 0", "  index: -1"]
    write(os.path.join(HERE, sk.name + ".atlas"), "\n".join(atlas) + "\n")

    bones = []
    for name, parent, x, y in sk.bones:
        entry = {"name": name}
        if parent:
            entry["parent"] = parent
            px, py = sk.bone_pos(parent)
            entry["x"], entry["y"] = round(x - px, 2), round(py - y, 2)
        else:
            entry["x"], entry["y"] = sk.to_skel(x, y)
        bones.append(entry)
    slots = []
    for slot, bone, shown in sk.slots:
        s = {"name": slot, "bone": bone}
        if shown:
            s["attachment"] = shown
        slots.append(s)
    attachments = {}
    for p in parts:
        bx, by, bw, bh = p.box
        cx, cy = bx + bw / 2, by + bh / 2
        jx, jy = sk.bone_pos(p.bone)
        attachments.setdefault(sk.slot_of[p.name], {})[p.name] = {
            "x": round(cx - jx, 2), "y": round(jy - cy, 2), "width": bw, "height": bh}
    xs = [p.box[0] for p in parts] + [p.box[0] + p.box[2] for p in parts]
    ys = [p.box[1] for p in parts] + [p.box[1] + p.box[3] for p in parts]
    x0, y1 = sk.to_skel(min(xs), min(ys))
    x1, y0 = sk.to_skel(max(xs), max(ys))
    doc = {
        "skeleton": {"hash": sk.name, "spine": "3.8.99", "x": x0, "y": y0, "width": x1 - x0, "height": y1 - y0,
                     "images": "", "audio": ""},
        "bones": bones,
        "slots": slots,
        "skins": [{"name": "default", "attachments": attachments}],
        "animations": sk.animations,
    }
    write(os.path.join(HERE, sk.name + ".json"), json.dumps(doc, indent=1) + "\n")

    if preview_dir:
        shown = [a for _, _, a in sk.slots if a]
        w = max(xs) + 20
        h = max(ys) + 20
        write(os.path.join(preview_dir, sk.name + "_pose.svg"),
              f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}">' +
              "".join(sk.parts[a].svg for a in shown) + "</svg>\n")


# ---------------------------------------------------------------------------------------
# Animation helpers (Spine 3.8: "curve" is the first bezier handle's x, with c2, c3, c4).
SMOOTH = {"curve": 0.25, "c2": 0, "c3": 0.75, "c4": 1}


def keys(kind, frames):
    """frames: (time, value...) for rotate (angle), translate/scale (x, y); eased between."""
    out = []
    for i, fr in enumerate(frames):
        k = {"time": round(fr[0], 4)}
        if kind == "rotate":
            k["angle"] = fr[1]
        else:
            k["x"], k["y"] = fr[1], fr[2]
        if i < len(frames) - 1:
            k.update(SMOOTH)
        out.append(k)
    return out


# ---------------------------------------------------------------------------------------
# The girls. Figure box 300 x 600; the origin is near the middle of the figure, (150, origin_y).
# The start screen puts the second girl 38 px higher than the first; her origin sits 38 px
# higher in her figure, so both stand on the same pavement.

def girl(name, origin_y, hair, hair_shade, dress, dress_shade, trim, iris, accent, style, wave):
    sk = Skeleton(name, (150, origin_y))
    sk.bone("root", None, (150, origin_y))
    sk.bone("hip", "root", (150, 400))
    sk.bone("body", "hip", (150, 300))
    sk.bone("neck", "body", (150, 178))
    sk.bone("head", "neck", (150, 160))
    sk.bone("arm_l", "body", (108, 196))
    sk.bone("arm_r", "body", (192, 196))
    sk.bone("leg_l", "hip", (132, 420))
    sk.bone("leg_r", "hip", (168, 420))

    # Hair behind the head: long and wavy, or two buns.
    if style == "long":
        back = (f'<path d="M64 110 Q58 28 150 24 Q242 28 236 110 Q240 200 250 270 Q236 300 214 292 '
                f'Q196 300 186 286 L114 286 Q104 300 86 292 Q64 300 50 270 Q60 200 64 110 Z" fill="{hair}" {OUT3}/>'
                f'<path d="M66 150 Q64 220 52 268 Q66 292 86 290 Q74 240 80 160 Z M234 150 Q236 220 248 268 '
                f'Q234 292 214 290 Q226 240 220 160 Z" fill="{hair_shade}"/>')
        back_box = (46, 20, 208, 284)
    else:
        back = (f'<circle cx="70" cy="58" r="34" fill="{hair}" {OUT3}/><circle cx="230" cy="58" r="34" fill="{hair}" {OUT3}/>'
                f'<path d="M50 74 Q62 92 86 88" fill="none" stroke="{hair_shade}" stroke-width="6" stroke-linecap="round"/>'
                f'<path d="M250 74 Q238 92 214 88" fill="none" stroke="{hair_shade}" stroke-width="6" stroke-linecap="round"/>'
                f'<path d="M78 100 Q72 40 150 34 Q228 40 222 100 Q228 170 214 196 L86 196 Q72 170 78 100 Z" fill="{hair}" {OUT3}/>')
        back_box = (32, 20, 236, 180)
    hair_back = Part("hair_back", "head", back_box, back)

    legs = []
    for side, x in (("l", 132), ("r", 168)):
        svg = (f'<path d="M{x - 13} 400 L{x - 11} 548 L{x + 11} 548 L{x + 13} 400 Z" fill="{SKIN}" {OUT3}/>'
               f'<path d="M{x - 18} 560 Q{x - 20} 542 {x} 540 Q{x + 22} 540 {x + 22} 560 Q{x + 22} 572 {x} 572 '
               f'L{x - 10} 572 Q{x - 20} 572 {x - 18} 560 Z" fill="{accent}" {OUT3}/>'
               f'<path d="M{x - 8} 548 Q{x + 2} 554 {x + 12} 548" fill="none" stroke="#ffffff" stroke-width="3" '
               f'stroke-linecap="round" opacity="0.7"/>')
        legs.append(Part("leg_" + side, "leg_" + side, (x - 24, 396, 50, 180), svg))

    body = Part("body", "body", (36, 160, 228, 306), (
        f'<rect x="138" y="164" width="24" height="30" fill="{SKIN}" {OUT3}/>'
        f'<path d="M138 184 Q150 192 162 184" fill="none" stroke="{SKIN_D}" stroke-width="4"/>'
        # bodice and skirt
        f'<path d="M108 196 Q150 184 192 196 L188 284 L212 300 Q240 380 258 440 Q150 462 42 440 '
        f'Q60 380 88 300 L112 284 Z" fill="{dress}" {OUT3}/>'
        f'<path d="M56 418 Q150 440 244 418 L258 440 Q150 462 42 440 Z" fill="{dress_shade}"/>'
        f'<path d="M42 440 Q150 462 258 440" fill="none" stroke="{OUTLINE}" stroke-width="3"/>'
        f'<path d="M112 282 Q150 294 188 282 L190 298 Q150 310 110 298 Z" fill="{trim}" {OUT2}/>'
        f'<path d="M130 194 Q150 212 170 194" fill="none" stroke="{trim}" stroke-width="6" stroke-linecap="round"/>'
        f'<path d="M100 330 Q92 360 82 390" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.6"/>'
        f'<circle cx="150" cy="240" r="6" fill="{trim}" {OUT2}/>'))

    arms = []
    for side, sx, dx in (("l", 108, -1), ("r", 192, 1)):
        hx = sx + dx * 22
        svg = (f'<path d="M{sx - 9} 206 L{hx - 9} 306 L{hx + 9} 308 L{sx + 11} 206 Z" fill="{SKIN}" {OUT3}/>'
               f'<circle cx="{hx}" cy="312" r="12" fill="{SKIN}" {OUT3}/>'
               f'<path d="M{sx - 16} 214 Q{sx - 18} 192 {sx} 188 Q{sx + 18} 190 {sx + 17} 214 '
               f'Q{sx} 226 {sx - 16} 214 Z" fill="{dress}" {OUT3}/>'
               f'<path d="M{sx - 14} 214 Q{sx} 224 {sx + 15} 214" fill="none" stroke="{trim}" stroke-width="4" '
               f'stroke-linecap="round"/>')
        box = (min(sx, hx) - 26, 182, abs(hx - sx) + 52, 146)
        arms.append(Part("arm_" + side, "arm_" + side, box, svg))

    head = Part("head", "head", (72, 44, 156, 136), (
        f'<ellipse cx="88" cy="118" rx="11" ry="15" fill="{SKIN}" {OUT3}/>'
        f'<ellipse cx="212" cy="118" rx="11" ry="15" fill="{SKIN}" {OUT3}/>'
        f'<ellipse cx="150" cy="112" rx="62" ry="60" fill="{SKIN}" {OUT3}/>'
        f'<path d="M96 140 Q110 168 150 172 Q190 168 204 140 Q196 160 150 164 Q104 160 96 140 Z" fill="{SKIN_D}"/>'
        f'<ellipse cx="114" cy="138" rx="12" ry="7" fill="#f7b6c8" opacity="0.9"/>'
        f'<ellipse cx="186" cy="138" rx="12" ry="7" fill="#f7b6c8" opacity="0.9"/>'
        f'<path d="M148 128 Q151 132 154 128" fill="none" {OUT2}/>'
        f'<path d="M138 146 Q150 158 162 146 Q150 152 138 146 Z" fill="#e8738f" {OUT2}/>'))

    def eye(cx, out):
        return (f'<ellipse cx="{cx}" cy="119" rx="13" ry="16" fill="{OUTLINE}"/>'
                f'<ellipse cx="{cx}" cy="125" rx="10" ry="9.5" fill="{iris}"/>'
                f'<circle cx="{cx - 4}" cy="113" r="5" fill="#ffffff"/><circle cx="{cx + 5}" cy="127" r="2.5" fill="#ffffff"/>'
                f'<path d="M{cx - 15} 116 Q{cx} 88 {cx + 15} 116" fill="none" stroke="{OUTLINE}" stroke-width="4.5" stroke-linecap="round"/>'
                f'<path d="M{cx + out * 13} 109 L{cx + out * 19} 104" {OUT2}/>'
                f'<path d="M{cx - 10} 95 Q{cx} 90 {cx + 10} 95" fill="none" {OUT2}/>')
    eyes_open = Part("eyes_open", "head", (100, 86, 100, 54), eye(124, -1) + eye(176, 1))
    # Closed eyes on a patch of skin the size of the open ones, so nothing of those shows.
    eyes_closed = Part("eyes_closed", "head", (100, 86, 100, 54), (
        f'<path d="M108 112 Q124 100 140 112 L140 136 L108 136 Z M160 112 Q176 100 192 112 L192 136 L160 136 Z" fill="{SKIN}"/>'
        f'<path d="M110 121 Q124 130 138 121" fill="none" stroke="{OUTLINE}" stroke-width="4" stroke-linecap="round"/>'
        f'<path d="M162 121 Q176 130 190 121" fill="none" stroke="{OUTLINE}" stroke-width="4" stroke-linecap="round"/>'
        f'<path d="M110 121 L105 117 M190 121 L195 117" {OUT2}/>'
        f'<path d="M114 95 Q124 90 134 95 M166 95 Q176 90 186 95" fill="none" {OUT2}/>'))

    if style == "long":
        front = (f'<path d="M84 114 Q78 40 150 38 Q222 40 216 114 Q214 92 200 82 Q190 92 174 88 Q164 94 150 86 '
                 f'Q134 94 122 86 Q108 92 98 82 Q88 92 84 114 Z" fill="{hair}" {OUT3}/>'
                 f'<path d="M110 52 Q130 44 150 44" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.6"/>')
        bow = (f'<path d="M206 52 L228 36 Q238 52 228 66 Z M206 52 L188 30 Q176 44 186 60 Z" fill="{accent}" {OUT3}/>'
               f'<circle cx="206" cy="52" r="7" fill="{accent}" {OUT3}/>')
        front_box, bow_box = (74, 32, 152, 88), (170, 22, 74, 52)
    else:
        front = (f'<path d="M86 112 Q80 44 150 40 Q220 44 214 112 Q204 92 196 84 Q178 94 150 86 '
                 f'Q122 94 104 84 Q96 92 86 112 Z" fill="{hair}" {OUT3}/>'
                 f'<path d="M150 42 L150 84" stroke="{hair_shade}" stroke-width="4" stroke-linecap="round"/>'
                 f'<path d="M108 56 Q122 48 138 46" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.6"/>')
        bow = "".join(f'<circle cx="{216 + dx}" cy="{66 + dy}" r="7" fill="{accent}" {OUT2}/>'
                      for dx, dy in ((0, -8), (8, -2), (5, 7), (-5, 7), (-8, -2))) + (
            f'<circle cx="216" cy="66" r="4.5" fill="#f5c65b" {OUT2}/>')
        front_box, bow_box = (76, 34, 148, 84), (198, 46, 36, 38)
    hair_front = Part("hair_front", "head", front_box, front)
    hair_clip = Part("hair_clip", "head", bow_box, bow)

    # Draw order: back hair, arms and legs behind the body, body, head, face, front hair.
    sk.slot("hair_back", "head", [hair_back])
    sk.slot("leg_l", "leg_l", [legs[0]])
    sk.slot("leg_r", "leg_r", [legs[1]])
    sk.slot("arm_l", "arm_l", [arms[0]])
    sk.slot("arm_r", "arm_r", [arms[1]])
    sk.slot("body", "body", [body])
    sk.slot("head", "head", [head])
    sk.slot("eyes", "head", [eyes_open, eyes_closed])
    sk.slot("hair_front", "head", [hair_front])
    sk.slot("hair_clip", "head", [hair_clip])

    # The idle's first (and last) pose; the wave starts and ends in it, so the queued animations
    # follow one another without a jump.
    rest = {"body": -1.5, "head": 3, "arm_l": -3, "arm_r": 3}
    sk.animations["daiji"] = {
        "slots": {"eyes": {"attachment": [{"time": 0, "name": "eyes_open"}, {"time": 1.6, "name": "eyes_closed"},
                                          {"time": 1.75, "name": "eyes_open"}]}},
        "bones": {
            "body": {"rotate": keys("rotate", [(0, rest["body"]), (1, -rest["body"]), (2, rest["body"])]),
                     "scale": keys("scale", [(0, 1, 1), (1, 1.01, 1.025), (2, 1, 1)])},
            **{b: {"rotate": keys("rotate", [(0, rest[b]), (1, -rest[b]), (2, rest[b])])}
               for b in ("head", "arm_l", "arm_r")},
        },
    }

    def from_rest(bone, frames):
        """Rotation keys between the idle's rest pose at both ends."""
        return {"rotate": keys("rotate", [(0, rest[bone])] + frames + [(1.6, rest[bone])])}

    side = 1 if wave == "r" else -1   # positive angles turn the right arm out and up
    other = "l" if wave == "r" else "r"
    tilt = -8 * side                  # the head leans away from the waving arm
    sk.animations["donghua"] = {
        "slots": {"eyes": {"attachment": [{"time": 0, "name": "eyes_open"}, {"time": 0.3, "name": "eyes_closed"},
                                          {"time": 1.25, "name": "eyes_open"}]}},
        "bones": {
            "hip": {"translate": keys("translate", [(0, 0, 0), (0.2, 0, 18), (0.4, 0, 0), (1.6, 0, 0)])},
            "arm_" + wave: from_rest("arm_" + wave, [(t, a * side) for t, a in (
                (0.3, 118), (0.5, 96), (0.7, 122), (0.9, 96), (1.1, 118))]),
            "arm_" + other: from_rest("arm_" + other, [(0.3, -20 * side), (1.1, -20 * side)]),
            "head": from_rest("head", [(0.4, tilt), (1.1, tilt)]),
            "body": from_rest("body", [(0.4, tilt / 3), (1.1, tilt / 3)]),
        },
    }
    return sk


# ---------------------------------------------------------------------------------------
# The title: "Glimmora" on a ribbon with three sparkles. Figure box 620 x 260, origin (310, 130).

def title():
    sk = Skeleton("kaichang_biaoti", (310, 130))
    sk.bone("root", None, (310, 130))
    sk.bone("ribbon", "root", (310, 150))
    sk.bone("word", "ribbon", (310, 124))
    sk.bone("spark1", "root", (92, 44))
    sk.bone("spark2", "root", (548, 52))
    sk.bone("spark3", "root", (586, 214))

    ribbon = Part("ribbon", "ribbon", (4, 70, 612, 150), (
        # tails behind the band
        '<path d="M70 120 L10 120 L38 158 L10 196 L96 196 Z" fill="#c95574" ' + OUT3 + '/>'
        '<path d="M550 120 L610 120 L582 158 L610 196 L524 196 Z" fill="#c95574" ' + OUT3 + '/>'
        '<path d="M70 180 L96 196 L96 176 Z M550 180 L524 196 L524 176 Z" fill="#a8425e"/>'
        # the band, a gentle arch
        '<path d="M70 96 Q310 52 550 96 L550 180 Q310 136 70 180 Z" fill="#e8738f" ' + OUT3 + '/>'
        '<path d="M70 164 Q310 120 550 164 L550 180 Q310 136 70 180 Z" fill="#d4607d"/>'
        '<path d="M70 180 Q310 136 550 180" fill="none" stroke="' + OUTLINE + '" stroke-width="3"/>'
        '<path d="M90 106 Q310 66 530 106" fill="none" stroke="#f7b6c8" stroke-width="4" stroke-linecap="round" '
        'stroke-dasharray="2 12"/>'))
    word = Part("word", "word", (104, 58, 412, 110), brand.wordmark(310, 146, 64))
    sparks = [Part("spark%d" % i, "spark%d" % i, (x - r - 3, y - r - 3, 2 * r + 6, 2 * r + 6),
                   brand.sparkle(x, y, r, c, 2))
              for i, (x, y, r, c) in ((1, (92, 44, 26, "#f5c65b")), (2, (548, 52, 20, "#ffffff")),
                                      (3, (586, 214, 14, "#f5c65b")))]

    sk.slot("ribbon", "ribbon", [ribbon])
    sk.slot("word", "word", [word])
    for p in sparks:
        sk.slot(p.name, p.name, [p])

    pop = [(0, 0.2, 0.2), (0.35, 1.12, 1.12), (0.5, 0.96, 0.96), (0.62, 1, 1)]
    sk.animations["dongtai"] = {
        "bones": {
            "ribbon": {"scale": keys("scale", pop)},
            "word": {"scale": keys("scale", [(0, 0, 0), (0.25, 0, 0), (0.55, 1.15, 1.15), (0.7, 0.95, 0.95),
                                             (0.8, 1, 1)])},
            **{"spark%d" % i: {"scale": keys("scale", [(0, 0, 0), (0.5 + 0.12 * i, 0, 0), (0.8 + 0.12 * i, 1.3, 1.3),
                                                        (1.0 + 0.12 * i, 1, 1)]),
                               "rotate": keys("rotate", [(0, 0), (0.5 + 0.12 * i, -90), (1.0 + 0.12 * i, 0)])}
               for i in (1, 2, 3)},
        },
    }
    sk.animations["daiji"] = {
        "bones": {
            "ribbon": {"translate": keys("translate", [(0, 0, 0), (1, 0, 6), (2, 0, 0)])},
            "word": {"scale": keys("scale", [(0, 1, 1), (1, 1.03, 1.03), (2, 1, 1)])},
            **{"spark%d" % i: {"scale": keys("scale", [(0, 1, 1), (0.5 + 0.3 * (i - 1), 0.55, 0.55), (2, 1, 1)]),
                               "rotate": keys("rotate", [(0, 0), (1, 25), (2, 0)])}
               for i in (1, 2, 3)},
        },
    }
    return sk


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--preview")
    a = p.parse_args()
    export(girl("kaichang_renwu1", 320, "#f5c65b", "#e0a83c", "#f7b6c8", "#f4a5ba", "#ffffff", "#8cc8f0", "#e8738f", "long", "l"),
          a.preview)
    export(girl("kaichang_renwu2", 282, "#b9a0ea", "#a88ae0", "#bfe0f7", "#a9d3f2", "#ffffff", "#7fd3b5", "#f7b6c8", "buns", "r"),
          a.preview)
    export(title(), a.preview)


if __name__ == "__main__":
    main()
