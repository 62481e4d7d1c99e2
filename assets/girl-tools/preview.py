"""Renders the girl's layouts as a player would see them, from the baked pictures,
with her skeletons in their set-up pose, into PNGs for review.

    python3 assets/girl-tools/preview.py build/debug/res OUT_DIR

Writes spa.png (as loaded), spa_tools.png (tools lying on her), spa_done.png (every
treatment done), makeup.png and makeup_looks.png (thirteen looks: every hair style,
earring, necklace, eye colour and many colour pictures), dressup.png and
dressup_skins.png (all thirteen outfits). Skeletons are drawn in their set-up pose
from the exported .json, .atlas and atlas page, so the review checks those files.
"""
import base64
import json
import math
import os
import subprocess
import sys

from common import atlas_regions, png_size


BACKDROP = {"spa": "#d7f0e6", "makeup": "#f6e6ef", "dressup": "#eee6f8"}


class SkeletonFile:
    """Draws a skeleton's set-up pose from its exported .json, .atlas and baked page, so the
    review shows exactly what the files say (offsets, rotations, regions)."""

    def __init__(self, res, name):
        self.doc = json.load(open(os.path.join(res, name + ".json")))
        atlas = atlas_regions(os.path.join(res, name + ".atlas"))
        self.regions = {n: r["xy"] + r["size"] for n, r in atlas.items()}
        # Each page embedded once, under an id of its own.
        self.pages = sorted({r["page"] for r in atlas.values()})
        self.page_of = {n: "%s-p%d" % (name, self.pages.index(r["page"])) for n, r in atlas.items()}
        self.page_defs = []
        for i, page in enumerate(self.pages):
            with open(os.path.join(res, page), "rb") as f:
                uri = "data:image/png;base64," + base64.b64encode(f.read()).decode()
            w, h = png_size(os.path.join(res, page))
            self.page_defs.append('<image id="%s-p%d" href="%s" width="%d" height="%d"/>' % (name, i, uri, w, h))
        self.bones = {}
        for b in self.doc["bones"]:
            self.bones[b["name"]] = self._world(b)
        self.skins = {sk["name"]: sk["attachments"] for sk in self.doc["skins"]}
        self.id = name

    def _world(self, b):
        x, y, r = b.get("x", 0), b.get("y", 0), b.get("rotation", 0)
        if "parent" not in b:
            return (x, y, r)
        px, py, pr = self.bones[b["parent"]]
        c, s = math.cos(math.radians(pr)), math.sin(math.radians(pr))
        return (px + c * x - s * y, py + s * x + c * y, pr + r)

    def svg(self, slot_skins):
        """slot_skins: the skin each slot wears (missing: "default")."""
        out = ['<defs>%s</defs>' % "".join(self.page_defs)]
        for slot in self.doc["slots"]:
            skin = slot_skins.get(slot["name"], slot_skins.get("*", "default"))
            att = self.skins.get(skin, {}).get(slot["name"], {}).get(slot["attachment"])
            if att is None:
                att = self.skins["default"].get(slot["name"], {}).get(slot["attachment"])
            if att is None:
                continue
            region = att.get("path", slot["attachment"])
            rx, ry, rw, rh = self.regions[region]
            bx, by, br = self.bones[slot["bone"]]
            out.append('<g transform="translate(%g %g) rotate(%g) translate(%g %g) rotate(%g) translate(%g %g) scale(1 -1)">'
                       '<svg width="%d" height="%d" viewBox="%d %d %d %d"><use href="#%s"/></svg></g>' % (
                           bx, by, br, att["x"], att["y"], att.get("rotation", 0), -rw / 2.0, rh / 2.0,
                           rw, rh, rx, ry, rw, rh, self.page_of[region]))
        return "".join(out)


class Renderer:
    def __init__(self, res, rigs, overrides=None):
        self.res = res
        self.rigs = rigs            # node name -> (rig, skin, scale, position or None)
        self.overrides = overrides or {}   # node name -> dict of replaced keys
        self.uris = {}

    def data_uri(self, picture):
        """Pictures are embedded: rsvg-convert only opens files beside the SVG it renders."""
        if picture not in self.uris:
            with open(os.path.join(self.res, picture), "rb") as f:
                self.uris[picture] = "data:image/png;base64," + base64.b64encode(f.read()).decode()
        return self.uris[picture]

    def node(self, n):
        n = dict(n, **self.overrides.get(n.get("name"), {}))
        if not n.get("visible", True):
            return ""
        sprite = n.get("type") == "sprite"
        w, h = n.get("size", [0, 0])
        if sprite and "size" not in n:
            w, h = png_size(os.path.join(self.res, n["picture"]))
        ax, ay = n.get("anchor", [0.5, 0.5] if sprite else [0, 0])
        x, y = n.get("position", [0, 0])
        sx, sy = n.get("scale", [1, 1])
        rot = n.get("rotation", 0)
        out = ['<g transform="translate(%g %g) rotate(%g) scale(%g %g) translate(%g %g)" opacity="%g">' % (
            x, y, -rot, sx, sy, -ax * w, -ay * h, n.get("opacity", 255) / 255.0)]
        if sprite:
            out.append('<image href="%s" x="0" y="0" width="%d" height="%d" transform="matrix(1 0 0 -1 0 %d)"/>' % (
                self.data_uri(n["picture"]), w, h, h))
        kids = sorted(enumerate(n.get("children", [])), key=lambda e: (e[1].get("zOrder", 0), e[0]))
        for _, c in kids:
            out.append(self.node(c))
        for rig, slot_skins, scale, pos in self.rigs.get(n.get("name"), []):
            px, py = pos if pos else (0, 0)
            out.append('<g transform="translate(%g %g) scale(%g)">%s</g>' % (px, py, scale, rig.svg(slot_skins)))
        out.append("</g>")
        return "".join(out)

    def page(self, layout, backdrop, cell=None):
        root = json.load(open(os.path.join(self.res, layout)))["root"]
        body = ('<rect width="768" height="1024" fill="%s"/><g transform="matrix(1 0 0 -1 0 1024)">%s</g>' % (
            backdrop, self.node(root)))
        return body


def render(svg_body, out, width=768, height=1024):
    src = out[:-4] + ".svg"
    with open(src, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>' % (width, height, svg_body))
    subprocess.run(["rsvg-convert", "-o", out, src], check=True)
    os.remove(src)


def sheet(bodies, out, cols=3, scale=0.5):
    parts = []
    for i, b in enumerate(bodies):
        x, y = (i % cols) * 768 * scale, (i // cols) * 1024 * scale
        parts.append('<g transform="translate(%g %g) scale(%g)">%s</g>' % (x, y, scale, b))
    rows = (len(bodies) + cols - 1) // cols
    render("".join(parts), out, int(cols * 768 * scale), int(rows * 1024 * scale))


def main(res, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    sk = {n: SkeletonFile(res, n) for n in ("huazhuang_xiaceng", "huazhuang_shangceng", "huazhuangbeijing_pengjing",
                                            "huanzhuang_houceng", "huanzhuang_qianceng")}
    lower, upper, plant = sk["huazhuang_xiaceng"], sk["huazhuang_shangceng"], sk["huazhuangbeijing_pengjing"]
    back, front = sk["huanzhuang_houceng"], sk["huanzhuang_qianceng"]

    spa_rigs = {"bot_spine": [(lower, {}, 1, None)]}
    render(Renderer(res, spa_rigs).page("mask.csb", BACKDROP["spa"]), os.path.join(out_dir, "spa.png"))
    shown = {k: {"visible": True} for k in ("lemon_1", "pouch_2", "_bitie_sqj", "_shuangyanpitie_xuxian_sqj",
                                             "biyan", "mianmo3_mask")}
    shown["mianmo_kongbai"] = {"picture": "mask1.png"}
    render(Renderer(res, spa_rigs, shown).page("mask.csb", BACKDROP["spa"]), os.path.join(out_dir, "spa_tools.png"))
    done = {k: {"visible": False} for k in ("freckles", "acne", "biziheitou_lxy", "pouch", "brow1", "brow2", "zhi_lxy",
                                            "erbuwugou1_lxy", "erbuwugou2_lxy", "erbuwugou3_lxy", "mianmo3")}
    done.update({"mianmo3_mask": {"visible": True}, "shuangyanpi_zb": {"visible": True},
                 "runchungao_touming": {"picture": "runchungao.png"},
                 "yanbujinghua_touming_lxy": {"picture": "yanbujinghua.png"},
                 "erduorunfulu_touming": {"picture": "erduorunfulu.png"}})
    render(Renderer(res, spa_rigs, done).page("mask.csb", BACKDROP["spa"]), os.path.join(out_dir, "spa_done.png"))

    looks = [("pifu2", "pifu1", "pifu1", "eye1.png", {}),
             ("pifu3", "pifu3", "pifu4", "eye2.png", {"eyeshadow_kongbai": "eyeshadow1.png", "blush_kongbai": "blush1.png",
                                                       "mouth_kongbai": "mouth7.png", "eyelash_kongbai": "eyelash2.png"}),
             ("pifu5", "pifu6", "pifu2", "eye5.png", {"eyeshadow_kongbai": "eyeshadow6.png", "mouth_kongbai": "mouth4.png",
                                                       "blush_kongbai": "blush5.png", "chushiyanxian_makeup": "eyeliner1.png"}),
             ("pifu6", "pifu9", "pifu9", "eye4.png", {"mouth_kongbai": "mouth5.png", "eyelash_kongbai": "eyelash3.png",
                                                       "chushieyebrows": "eyebrows3.png"}),
             ("pifu9", "pifu11", "pifu12", "eye6.png", {"eyeshadow_kongbai": "eyeshadow4.png", "mouth_kongbai": "mouth9.png"}),
             ("pifu10", "pifu2", "pifu7", "eye8.png", {"blush_kongbai": "blush9.png", "mouth_kongbai": "mouth11.png"}),
             ("pifu1", "pifu5", "pifu3", "eye3.png", {"eyeshadow_kongbai": "eyeshadow5.png"}),
             ("pifu4", "pifu8", "pifu5", "eye7.png", {"blush_kongbai": "blush4.png", "mouth_kongbai": "mouth2.png"}),
             ("pifu7", "pifu10", "pifu6", "eye9.png", {"eyelash_kongbai": "eyelash6.png", "mouth_kongbai": "mouth3.png"}),
             ("pifu8", "pifu12", "pifu8", "eye10.png", {"eyeshadow_kongbai": "eyeshadow7.png", "mouth_kongbai": "mouth8.png"}),
             ("pifu2", "pifu13", "pifu10", "eye1.png", {"blush_kongbai": "blush7.png", "mouth_kongbai": "mouth12.png"}),
             ("pifu2", "pifu7", "pifu11", "eye1.png", {"eyeshadow_kongbai": "eyeshadow10.png", "mouth_kongbai": "mouth6.png"}),
             ("pifu2", "pifu4", "pifu13", "eye1.png", {"mouth_kongbai": "mouth10.png"})]
    bodies = []
    for hair_skin, ear_skin, neck_skin, eye, paint in looks:
        over = {"chushieye": {"picture": eye}}
        over.update({name: {"picture": pic} for name, pic in paint.items()})
        rigs = {"_hair": [(lower, {"_hair_makeup": hair_skin, "necklace_makeup": neck_skin}, 1, None)],
                "hair": [(upper, {"hair_makeup": hair_skin, "earring_makeup": ear_skin}, 1, None)],
                "penjing": [(plant, {}, 1, None)]}
        bodies.append(Renderer(res, rigs, over).page("makeup.csb", BACKDROP["makeup"]))
    render(bodies[0], os.path.join(out_dir, "makeup.png"))
    sheet(bodies, os.path.join(out_dir, "makeup_looks.png"), cols=5, scale=0.4)

    bodies = []
    for i in range(1, 14):
        skin = {"*": "pifu%d" % i}
        rigs = {"dressup": [(back, skin, 0.95, (384, 480)), (front, skin, 0.95, (384, 480))]}
        bodies.append(Renderer(res, rigs).page("dressup.csb", BACKDROP["dressup"]))
    render(bodies[1], os.path.join(out_dir, "dressup.png"))
    sheet(bodies, os.path.join(out_dir, "dressup_skins.png"), cols=5, scale=0.4)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), sys.argv[2])
