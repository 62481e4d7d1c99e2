"""Renders the girl's layouts as a player would see them, from the baked pictures,
with her skeletons in their set-up pose, into PNGs for review.

    python3 assets/girl-tools/preview.py build/debug/res OUT_DIR

Writes spa.png (as loaded, and spa_treated.png with the tools' results shown),
makeup.png, makeup_skins.png (a handful of looks), dressup.png and
dressup_skins.png. Each layout stands on a flat backdrop at 768 x 1024.
"""
import base64
import json
import os
import struct
import subprocess
import sys

import skeletons

BACKDROP = {"spa": "#d7f0e6", "makeup": "#f6e6ef", "dressup": "#eee6f8"}


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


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
        for rig, skin, scale, pos in self.rigs.get(n.get("name"), []):
            px, py = pos if pos else (0, 0)
            out.append('<g transform="translate(%g %g) scale(%g %g)">%s</g>' % (px, py, scale, -scale, rig.pose_svg(skin)))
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
    rigs = {r.name: r for r in skeletons.all_skeletons()}
    lower, upper, plant = rigs["huazhuang_xiaceng"], rigs["huazhuang_shangceng"], rigs["huazhuangbeijing_pengjing"]
    back, front = rigs["huanzhuang_houceng"], rigs["huanzhuang_qianceng"]

    spa = Renderer(res, {"bot_spine": [(lower, "default", 1, None)]})
    render(spa.page("mask.csb", BACKDROP["spa"]), os.path.join(out_dir, "spa.png"))
    shown = {k: {"visible": True} for k in ("lemon_1", "pouch_2", "_bitie_sqj", "_shuangyanpitie_xuxian_sqj",
                                             "biyan", "mianmo3_mask")}
    shown["mianmo_kongbai"] = {"picture": "mask1.png"}
    treated = Renderer(res, {"bot_spine": [(lower, "default", 1, None)]}, shown)
    render(treated.page("mask.csb", BACKDROP["spa"]), os.path.join(out_dir, "spa_tools.png"))

    def makeup(skin_hair, skin_ear, skin_neck, eye="eye1.png", paint=None):
        over = {"chushieye": {"picture": eye}}
        for name, pic in (paint or {}).items():
            over[name] = {"picture": pic}
        return Renderer(res, {"_hair": [(lower, skin_neck, 1, None)], "hair": [(upper, skin_hair, 1, None)],
                              "penjing": [(plant, "default", 1, None)], "earring": [(upper, skin_ear, 1, None)]},
                        over)

    looks = [("pifu2", "pifu1", "pifu1", "eye1.png", {}),
             ("pifu3", "pifu3", "pifu4", "eye2.png", {"eyeshadow_kongbai": "eyeshadow1.png", "blush_kongbai": "blush1.png",
                                                       "mouth_kongbai": "mouth7.png", "eyelash_kongbai": "eyelash2.png"}),
             ("pifu5", "pifu6", "pifu2", "eye5.png", {"eyeshadow_kongbai": "eyeshadow6.png", "mouth_kongbai": "mouth4.png",
                                                       "blush_kongbai": "blush5.png", "chushiyanxian_makeup": "eyeliner1.png"}),
             ("pifu6", "pifu9", "pifu9", "eye4.png", {"mouth_kongbai": "mouth5.png", "eyelash_kongbai": "eyelash3.png"}),
             ("pifu9", "pifu11", "pifu12", "eye6.png", {"eyeshadow_kongbai": "eyeshadow4.png", "mouth_kongbai": "mouth9.png"}),
             ("pifu10", "pifu2", "pifu7", "eye8.png", {"blush_kongbai": "blush9.png", "mouth_kongbai": "mouth11.png"})]
    bodies = []
    for hair_skin, ear_skin, neck_skin, eye, paint in looks:
        r = makeup(hair_skin, ear_skin, neck_skin, eye, paint)
        bodies.append(makeup_page(r, lower, upper, hair_skin, ear_skin, neck_skin))
    render(bodies[0], os.path.join(out_dir, "makeup.png"))
    sheet(bodies, os.path.join(out_dir, "makeup_skins.png"))
    for i in range(4):
        hs = ["pifu1", "pifu4", "pifu7", "pifu8"][i]
        bodies.append(makeup_page(makeup(hs, "pifu1", "pifu1"), lower, upper, hs, "pifu1", "pifu1"))
    sheet(bodies[6:], os.path.join(out_dir, "makeup_hair.png"), cols=4)

    bodies = []
    for skin in ["pifu%d" % i for i in range(1, 14)]:
        d = Renderer(res, {"dressup": [(back, skin, 0.95, (384, 480)), (front, skin, 0.95, (384, 480))]})
        bodies.append(d.page("dressup.csb", BACKDROP["dressup"]))
    render(bodies[1], os.path.join(out_dir, "dressup.png"))
    sheet(bodies, os.path.join(out_dir, "dressup_skins.png"), cols=5, scale=0.4)


def makeup_page(r, lower, upper, hair_skin, ear_skin, neck_skin):
    """The makeup layout: the earring slot is worn by the upper skeleton with its own skin."""
    mixed = MixedRig(upper, {"hair_makeup": hair_skin, "earring_makeup": ear_skin})
    low = MixedRig(lower, {"_hair_makeup": hair_skin, "necklace_makeup": neck_skin})
    r.rigs["hair"] = [(mixed, None, 1, None)]
    r.rigs["_hair"] = [(low, None, 1, None)]
    r.rigs.pop("earring", None)
    return r.page("makeup.csb", BACKDROP["makeup"])


class MixedRig:
    """A rig whose slots each wear a different skin, as after several list choices."""
    def __init__(self, rig, slot_skins):
        self.rig, self.slot_skins = rig, slot_skins

    def pose_svg(self, _skin):
        out = []
        for slot, _b, _a in self.rig.slots:
            skin = self.slot_skins.get(slot, "default")
            region = self.rig.skins[skin].get(slot)
            if region:
                out.append(self.rig.regions[region])
        return "\n".join(out)


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]), sys.argv[2])
