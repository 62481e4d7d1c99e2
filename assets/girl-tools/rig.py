"""A small rig writer: bones, slots, skins of region attachments and sampled
animations, exported as a Spine 3.8 JSON skeleton, a libgdx text atlas and its
atlas page (an SVG that the asset build bakes).

Parts are SVG fragments drawn in the skeleton's design space: skeleton
coordinates with y pointing down (design (x, y) is skeleton (x, -y)). Each
part's box is measured by rendering it, so outlines are never clipped.
"""
import hashlib
import json
import math
import os
import struct
import subprocess
import tempfile
import zlib

from common import svg_doc, write

MEASURE_SCALE = 0.125
MARGIN = 8


def _png_alpha_bounds(data):
    """Bounds (x0, y0, x1, y1) of pixels with alpha > 0 in an 8-bit RGBA PNG, or None."""
    pos = 8
    width = height = 0
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or colour != 6:
                raise ValueError("expected an 8-bit RGBA picture")
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    prev = bytearray(stride)
    box = None
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        alphas = line[3::4]
        if any(alphas):
            xs = [i for i, v in enumerate(alphas) if v]
            x0, x1 = xs[0], xs[-1]
            box = (x0, y, x1, y) if box is None else (min(box[0], x0), box[1], max(box[2], x1), y)
        prev = line
    return box


_CACHE_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "measured-boxes.json")
_cache = None
_used = set()


def measure(fragment, hint=(-800, -800, 1600, 1600)):
    """The design-space box (x, y, w, h) that holds everything the fragment draws."""
    global _cache
    if _cache is None:
        _cache = json.load(open(_CACHE_FILE)) if os.path.exists(_CACHE_FILE) else {}
    key = hashlib.sha1((repr(hint) + fragment).encode()).hexdigest()
    _used.add(key)
    if key in _cache:
        return tuple(_cache[key])
    hx, hy, hw, hh = hint
    w, h = int(hw * MEASURE_SCALE), int(hh * MEASURE_SCALE)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "part.svg")
        out = os.path.join(tmp, "part.png")
        with open(src, "w") as f:
            f.write(svg_doc(w, h, fragment, hint))
        subprocess.run(["rsvg-convert", "-o", out, src], check=True)
        bounds = _png_alpha_bounds(open(out, "rb").read())
    if bounds is None:
        box = None
    else:
        x0, y0, x1, y1 = bounds
        k = 1 / MEASURE_SCALE
        bx0 = math.floor(hx + x0 * k - MARGIN)
        by0 = math.floor(hy + y0 * k - MARGIN)
        box = (bx0, by0, math.ceil(hx + (x1 + 1) * k + MARGIN) - bx0, math.ceil(hy + (y1 + 1) * k + MARGIN) - by0)
    _cache[key] = box
    return box


def save_cache():
    """Keeps the boxes this run measured or used, so the file never collects stale drawings."""
    if _cache is not None:
        write(_CACHE_FILE, json.dumps({k: v for k, v in _cache.items() if k in _used}, indent=0, sort_keys=True) + "\n")


EMPTY = ""  # a part that draws nothing: the slot shows a blank 2 x 2 region


class Bone:
    def __init__(self, name, parent, x, y, rotation):
        self.name, self.parent, self.x, self.y, self.rotation = name, parent, x, y, rotation

    def world(self, bones):
        """Setup-pose world position and rotation (degrees, counter-clockwise)."""
        if self.parent is None:
            return (self.x, self.y, self.rotation)
        px, py, pr = bones[self.parent].world(bones)
        c, s = math.cos(math.radians(pr)), math.sin(math.radians(pr))
        return (px + c * self.x - s * self.y, py + s * self.x + c * self.y, pr + self.rotation)


class Rig:
    def __init__(self, name):
        self.name = name
        self.bones = {}
        self.bone_order = []
        self.slots = []          # (slot name, bone, attachment name)
        self.skins = {}          # skin -> slot -> region name
        self.skin_order = []
        self.regions = {}        # region name -> fragment
        self.animations = {}

    def bone(self, name, parent=None, x=0.0, y=0.0, rotation=0.0):
        self.bones[name] = Bone(name, parent, x, y, rotation)
        self.bone_order.append(name)

    def slot(self, name, bone, attachment):
        self.slots.append((name, bone, attachment))

    def region(self, name, fragment):
        if name in self.regions and self.regions[name] != fragment:
            raise ValueError("region %s drawn twice differently" % name)
        self.regions[name] = fragment
        return name

    def wear(self, skin, slot, region_name):
        if skin not in self.skins:
            self.skins[skin] = {}
            self.skin_order.append(skin)
        self.skins[skin][slot] = region_name

    def animation(self, name, duration, timelines):
        """timelines: bone -> {"rotate": f(t) degrees} sampled at nine keys over the loop."""
        self.animations[name] = (duration, timelines)

    # ------------------------------------------------------------ export

    def export(self):
        """The page SVGs (page name -> SVG), the atlas text and the skeleton JSON.

        Every region has a page of its own: the game loads only the regions it shows, and a
        region first shown then reads only its own small picture. Each page holds its region
        2 pixels in from every edge, the transparent gap it had between neighbours when all
        regions shared one page, so it filters at its edges exactly as it did.
        """
        boxes = {}
        for name, frag in self.regions.items():
            box = measure(frag) if frag else None
            boxes[name] = box if box else (0, 0, 2, 2)
        pages = {}
        atlas = []
        for name in sorted(self.regions):
            bx, by, bw, bh = boxes[name]
            page = "%s_%s" % (self.name, name)
            body = '<svg x="2" y="2" width="%d" height="%d" viewBox="%d %d %d %d" overflow="hidden">%s</svg>' % (
                bw, bh, bx, by, bw, bh, self.regions[name])
            pages[page] = svg_doc(bw + 4, bh + 4, body)
            atlas += ["", page + ".png", "size: %d,%d" % (bw + 4, bh + 4), "format: RGBA8888",
                      "filter: Linear,Linear", "repeat: none",
                      name, "  rotate: false", "  xy: 2, 2", "  size: %d, %d" % (bw, bh),
                      "  orig: %d, %d" % (bw, bh), "  offset: 0, 0", "  index: -1"]
        return pages, "\n".join(atlas) + "\n", self._json(boxes)

    def _attachment(self, bone, region, boxes):
        bx, by, bw, bh = boxes[region]
        cx, cy = bx + bw / 2.0, -(by + bh / 2.0)
        wx, wy, wr = self.bones[bone].world(self.bones)
        c, s = math.cos(math.radians(-wr)), math.sin(math.radians(-wr))
        dx, dy = cx - wx, cy - wy
        return {"path": region, "x": round(c * dx - s * dy, 2), "y": round(s * dx + c * dy, 2),
                "rotation": round(-wr, 2), "width": bw, "height": bh}

    def _json(self, boxes):
        bones = []
        for n in self.bone_order:
            b = self.bones[n]
            e = {"name": n}
            if b.parent:
                e["parent"] = b.parent
            for k, v in (("x", b.x), ("y", b.y), ("rotation", b.rotation)):
                if v:
                    e[k] = round(v, 2)
            bones.append(e)
        slots = [{"name": s, "bone": b, "attachment": a} for s, b, a in self.slots]
        skins = []
        for skin in self.skin_order:
            att = {}
            for slot, bone, aname in self.slots:
                region = self.skins[skin].get(slot)
                if region is not None:
                    att[slot] = {aname: self._attachment(bone, region, boxes)}
            skins.append({"name": skin, "attachments": att})
        anims = {}
        for name, (duration, timelines) in self.animations.items():
            bt = {}
            for bone, tl in timelines.items():
                keys = []
                for k in range(9):
                    t = duration * k / 8.0
                    keys.append({"time": round(t, 4), "angle": round(tl["rotate"](t / duration), 3)})
                bt[bone] = {"rotate": keys}
            anims[name] = {"bones": bt}
        xs = [b[0] for b in boxes.values()] + [b[0] + b[2] for b in boxes.values()]
        ys = [-b[1] for b in boxes.values()] + [-(b[1] + b[3]) for b in boxes.values()]
        doc = {
            "skeleton": {"hash": hashlib.sha1(self.name.encode()).hexdigest()[:27], "spine": "3.8.99",
                         "x": min(xs), "y": min(ys), "width": max(xs) - min(xs), "height": max(ys) - min(ys),
                         "images": "", "audio": ""},
            "bones": bones, "slots": slots, "skins": skins, "animations": anims,
        }
        return json.dumps(doc, indent=1) + "\n"

    def pose_svg(self, skin):
        """The set-up pose wearing a skin, as an SVG fragment in design space (for previews)."""
        out = []
        for slot, _bone, _a in self.slots:
            region = self.skins.get(skin, {}).get(slot) or self.skins["default"].get(slot)
            if region:
                out.append(self.regions[region])
        return "\n".join(out)
