"""The girl's three layouts (.csb JSON): mask.csb (spa), makeup.csb and dressup.csb.

Every face part is placed from the face-canvas numbers of face.py, so a layer
lands exactly where its picture was drawn.
"""
import json

import face
from common import CANVAS_W, CANVAS_H, CANVAS_CENTRE, canvas_to_layout

ROOT_SIZE = [768, 1024]


def node(name, children=(), **kw):
    n = {"type": "node", "name": name}
    n.update(kw)
    if children:
        n["children"] = list(children)
    return n


def sprite(name, picture, position, **kw):
    n = {"type": "sprite", "name": name, "picture": picture + ".png",
         "position": [round(position[0], 2), round(position[1], 2)]}
    n.update(kw)
    return n


def canvas_layer(name, picture, **kw):
    """A whole-canvas face layer, standing where the canvas stands on the page."""
    return sprite(name, picture, CANVAS_CENTRE, **kw)


def box_centre(box):
    x, y, w, h = box
    return canvas_to_layout(x + w / 2, y + h / 2)


def crop_layer(name, picture, box, **kw):
    return sprite(name, picture, box_centre(box), **kw)


def small_part(name, picture, centre, **kw):
    return sprite(name, picture, canvas_to_layout(*centre), **kw)


def at_origin(name, children):
    """A plain node at the root's origin: its children use root coordinates, so a
    position read from a child means the same thing in the root (star bursts and
    plucking particles are placed that way)."""
    return node(name, children, position=[0, 0], anchor=[0, 0])


def brow_group(index, side):
    hairs = []
    for k, (x, y, r) in enumerate(face.STRAY_HAIRS):
        if side > 0:
            x, r = CANVAS_W - x, -r
        hairs.append(small_part("brow%d_hair%d" % (index, k + 1), "face_brow_hair", (x, y), rotation=r))
    return at_origin("brow%d" % index, hairs)


def acne_group(index, centre):
    return node("acne%d" % index, [
        sprite("_acne", "face_acne_mark", (0, 0)),
        sprite("acne", "face_acne", (0, 0)),
    ], position=[round(v, 2) for v in canvas_to_layout(*centre)], anchor=[0, 0])


def eye_cover(name, picture, box):
    return crop_layer(name, picture, box, visible=False)


def mask_layout():
    hidden = {"visible": False}
    children = [
        node("bot_spine", position=list(CANVAS_CENTRE)),
        canvas_layer("face", "face_skin"),
        at_origin("erduo", [crop_layer("erduorunfulu_touming", "erduorunfulu_touming", face.EAR_LOTION_BOX)] + [
            small_part("erbuwugou%d_lxy" % (i + 1), "face_ear_dirt", c) for i, c in enumerate(face.EAR_SPOTS)]),
        canvas_layer("mianmo3", "mianmo3"),
        canvas_layer("fendi_touming", "fendi_touming"),
        crop_layer("freckles", "face_freckles", face.FRECKLES_BOX),
        at_origin("acne", [acne_group(i + 1, c) for i, c in enumerate(face.ACNE)]),
        crop_layer("biziheitou_lxy", "face_heitou", face.HEITOU_BOX),
        canvas_layer("yanjing", "eye1"),
        crop_layer("yanjing1_touming", "face_eye_area", face.eye_box(face.EYE_L)),
        crop_layer("yanjing2_touming", "face_eye_area", face.eye_box(face.EYE_R)),
        crop_layer("shuangyanpi_zb", "face_double_lid", face.LID_BOX, **hidden),
        canvas_layer("biyan", "face_biyan", **hidden),
        canvas_layer("pouch", "face_pouch"),
        canvas_layer("meimao", "chushieyebrows"),
        brow_group(1, -1),
        brow_group(2, 1),
        canvas_layer("zuiba", "chushimouth"),
        at_origin("zuichun", [
            crop_layer("runchungao_touming", "runchungao_touming", face.BALM_BOX),
            crop_layer("zhi_lxy", "face_lip_mark", face.LIPMARK_BOX),
        ]),
        crop_layer("yanbujinghua_touming_lxy", "yanbujinghua_touming_lxy", face.ESSENCE_BOX),
        canvas_layer("mianmo3_mask", "mianmo3_mask", **hidden),
        canvas_layer("mianmo_kongbai", "mianmo_kongbai"),
        canvas_layer("toujin", "face_headband"),
        # Shown from the start: no tool shows it, and the nose strip only sticks where it is seen.
        crop_layer("_bitie_xuxian_sqj", "face_bitie_xuxian", face.STRIP_BOX),
        crop_layer("_bitie_sqj", "face_bitie", face.STRIP_BOX, **hidden),
        crop_layer("_shuangyanpitie_xuxian_sqj", "face_tape_xuxian", face.LID_BOX, **hidden),
        crop_layer("_shuangyanpitie_sqj", "face_tape", face.LID_BOX, **hidden),
        eye_cover("pouch_1", "face_pouch1", face.patch_box(face.EYE_L)),
        eye_cover("pouch_2", "face_pouch2", face.patch_box(face.EYE_R)),
        eye_cover("lemon_1", "face_lemon1", face.lemon_box(face.EYE_L)),
        eye_cover("lemon_2", "face_lemon2", face.lemon_box(face.EYE_R)),
    ]
    return node("mask", children, size=ROOT_SIZE)


def makeup_layout():
    mid = [CANVAS_W / 2, CANVAS_H / 2]

    def painted(name, picture):
        return sprite(name, picture, mid)

    face_node = canvas_layer("face_kongbai", "face_skin", zOrder=2, children=[
        painted("chushieye", "eye1"),
        painted("eyeshadow_kongbai", "eyeshadow_kongbai"),
        painted("chushiyanxian_makeup", "chushiyanxian_makeup"),
        painted("eyelash_kongbai", "eyelash_kongbai"),
        painted("chushieyebrows", "chushieyebrows"),
        painted("blush_kongbai", "blush_kongbai"),
        painted("chushimouth", "chushimouth"),
        painted("mouth_kongbai", "mouth_kongbai"),
    ])
    children = [
        node("penjing", position=[96, 318], zOrder=0),
        node("_hair", position=list(CANVAS_CENTRE), zOrder=1),
        face_node,
        node("necklace", position=list(CANVAS_CENTRE), zOrder=4),
        node("earring", position=list(CANVAS_CENTRE), zOrder=5),
        node("hair", position=list(CANVAS_CENTRE), zOrder=6),
    ]
    return node("makeup", children, size=ROOT_SIZE)


def dressup_layout():
    return node("dressup", [sprite("girl_shadow", "dressup_shadow", (384, 104))], size=ROOT_SIZE)


def csb(root):
    return json.dumps({"version": 1, "root": root}, indent=1, ensure_ascii=False) + "\n"


def layouts():
    return {"mask.csb": csb(mask_layout()), "makeup.csb": csb(makeup_layout()),
            "dressup.csb": csb(dressup_layout())}
