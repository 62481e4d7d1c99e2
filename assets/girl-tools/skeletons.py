"""The girl's five skeletons, described once and written by rig.py.

Makeup page (design space = face canvas moved so its centre is the origin):
  huazhuang_xiaceng   body, back hair (the spa towel by default), ears, necklace
  huazhuang_shangceng front hair, earrings
  huazhuangbeijing_pengjing  the potted plant behind her
Dress-up page (design space = the figure, origin between the hips, head centre 330 up):
  huanzhuang_houceng  back hair, body, arms, ears, shoes, the eight dress slots, necklace
  huanzhuang_qianceng front hair, earrings
Skins are "pifu1".. "pifu13": item index + 1 (dresses index + 2, "pifu1" is the
starting outfit). Every skin names an attachment for every slot, so changing a
slot to another skin never leaves a piece of the previous item behind.
"""
import math

import face
import hair
import items
from common import DRESSUP_FACE_SCALE, CANVAS_W, CANVAS_H, OUTLINE, MINT, ROSE, GOLD, CREAM, svg_doc
from rig import Rig, EMPTY

HAIR_COUNT = len(hair.STYLES)           # 10
JEWEL_COUNT = 12
DRESS_COUNT = len(items.DRESSES)        # 13 looks: the starting outfit and twelve dresses
SHOES_COUNT = len(items.SHOES)          # 10
SKIN_COUNT = 13

HEAD_Y = 330                            # head centre above the hips on the dress-up figure
DRESSUP_HAIR_SW = 4.5                   # outline width in canvas units for the small hair
DRESSUP_JEWEL_GROW = 1.8                # earrings on the dress-up head, larger than on the face
WIDER = 1.12                            # the dress-up body drawn wider than its bones: a softer build


def canvas_part(fragment):
    """A face-canvas fragment in the makeup skeletons' design space."""
    return '<g transform="translate(%g %g)">%s</g>' % (-CANVAS_W / 2, -CANVAS_H / 2, fragment)


def head_part(fragment):
    """A face-canvas fragment placed on the dress-up figure's head."""
    return '<g transform="translate(0 %d) scale(%g) translate(%g %g)">%s</g>' % (
        -HEAD_Y, DRESSUP_FACE_SCALE, -CANVAS_W / 2, -CANVAS_H / 2, fragment)


def pair_of_earrings(i, sw, grow=1.0):
    """Both earrings on the earlobes; `grow` draws them larger than on the face canvas."""
    lx, ly = face.EARLOBE_L
    return ('<g transform="translate(%g %g) scale(%g)">%s</g><g transform="translate(%g %g) scale(%g)">%s</g>' % (
        lx, ly, grow, items.earring(i, sw), CANVAS_W - lx, ly, grow, items.earring(i, sw)))


def sine(amplitude, phase=0.0):
    return lambda u: amplitude * math.sin(2 * math.pi * u + phase)


def wave(amplitude):
    """Up and back once over the loop (0 -> amplitude -> 0), for a waving arm."""
    return lambda u: amplitude * (1 - math.cos(2 * math.pi * u)) / 2


def skin_names():
    return ["pifu%d" % (i + 1) for i in range(SKIN_COUNT)]


def makeup_lower():
    r = Rig("huazhuang_xiaceng")
    r.bone("root")
    r.bone("body", "root", 0, -330)
    r.bone("hair_back", "root", 0, 200)
    r.slot("body", "body", "body")
    r.slot("_hair_makeup", "hair_back", "hair_back")
    r.slot("ears", "root", "ears")
    r.slot("necklace_makeup", "body", "necklace")
    body = r.region("makeup_body", canvas_part(items.makeup_body()))
    ears = r.region("makeup_ears", canvas_part(face.ears()))
    towel = r.region("spa_towel", canvas_part(hair.towel_back()))
    none = r.region("none", EMPTY)
    necklaces = [r.region("necklace%d_m" % (i + 1), canvas_part(
        '<g transform="translate(200 528) scale(1.25)">%s</g>' % items.necklace(i, 1.8))) for i in range(JEWEL_COUNT)]
    backs = [r.region("hair%d_back_m" % (i + 1), canvas_part(hair.back(i))) for i in range(HAIR_COUNT)]
    for skin in ["default"] + skin_names():
        k = 0 if skin == "default" else int(skin[4:]) - 1
        r.wear(skin, "body", body)
        r.wear(skin, "ears", ears)
        r.wear(skin, "_hair_makeup", towel if skin == "default" else backs[min(k, HAIR_COUNT - 1)])
        r.wear(skin, "necklace_makeup", none if k == 0 else necklaces[k - 1])
    r.animation("daiji", 3.0, {"hair_back": {"rotate": sine(0.6)}, "body": {"rotate": sine(0.3, 1.0)}})
    r.animation("donghua", 3.0, {"hair_back": {"rotate": sine(1.0)}, "body": {"rotate": sine(0.4, 1.0)}})
    return r


def makeup_upper():
    r = Rig("huazhuang_shangceng")
    r.bone("root")
    r.bone("hair_front", "root", 0, 200)
    r.bone("earring_l", "root", face.EARLOBE_L[0] - CANVAS_W / 2, CANVAS_H / 2 - face.EARLOBE_L[1])
    r.slot("hair_makeup", "hair_front", "hair_front")
    r.slot("earring_makeup", "root", "earring")
    fronts = [r.region("hair%d_front_m" % (i + 1), canvas_part(hair.front(i))) for i in range(HAIR_COUNT)]
    none = r.region("none", EMPTY)
    earrings = [r.region("earring%d_m" % (i + 1), canvas_part(pair_of_earrings(i, 2.0))) for i in range(JEWEL_COUNT)]
    for skin in ["default"] + skin_names():
        k = 0 if skin == "default" else int(skin[4:]) - 1
        r.wear(skin, "hair_makeup", fronts[min(k, HAIR_COUNT - 1)])
        r.wear(skin, "earring_makeup", none if k == 0 else earrings[k - 1])
    r.animation("daiji", 3.0, {"hair_front": {"rotate": sine(0.25)}})
    r.animation("donghua", 3.0, {"hair_front": {"rotate": sine(0.4)}})
    return r


def plant():
    r = Rig("huazhuangbeijing_pengjing")
    r.bone("root")
    r.bone("stem", "root", 0, 70, 90)
    r.bone("leaves_l", "stem", 60, 0, 40)
    r.bone("leaves_r", "stem", 60, 0, -40)
    r.bone("flower", "stem", 120, 0)
    pot = ('<path d="M -46 -70 L 46 -70 L 36 0 L -36 0 Z" fill="#f7b6c8" stroke="%s" stroke-width="3" '
           'stroke-linejoin="round"/><path d="M -52 -82 L 52 -82 L 50 -66 L -50 -66 Z" fill="#e8738f" stroke="%s" '
           'stroke-width="3" stroke-linejoin="round"/><path d="M -20 -40 Q 0 -30 20 -40" fill="none" stroke="#fff6ec" '
           'stroke-width="4" stroke-linecap="round"/>' % (OUTLINE, OUTLINE))
    stem = '<path d="M 0 -80 C -6 -120 6 -160 0 -200" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>' \
           '<path d="M 0 -80 C -6 -120 6 -160 0 -200" fill="none" stroke="#7fc4aa" stroke-width="5" stroke-linecap="round"/>' % OUTLINE

    def leaf(x, y, angle):
        return ('<g transform="translate(%g %g) rotate(%g)"><path d="M 0 0 C 20 -22 58 -22 76 0 C 58 22 20 22 0 0 Z" '
                'fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/><path d="M 6 0 L 66 0" stroke="#7fc4aa" '
                'stroke-width="2.5" stroke-linecap="round"/></g>' % (x, y, angle, MINT, OUTLINE))
    flower = "".join('<circle cx="%g" cy="%g" r="13" fill="%s" stroke="%s" stroke-width="3"/>' % (
        18 * math.cos(a), -212 + 18 * math.sin(a), "#f7b6c8", OUTLINE) for a in [k * 2 * math.pi / 5 for k in range(5)])
    flower += '<circle cx="0" cy="-212" r="10" fill="%s" stroke="%s" stroke-width="3"/>' % (GOLD, OUTLINE)
    r.slot("pot", "root", "pot")
    r.slot("stem", "stem", "stem")
    r.slot("leaves_l", "leaves_l", "leaves_l")
    r.slot("leaves_r", "leaves_r", "leaves_r")
    r.slot("flower", "flower", "flower")
    parts = {"pot": r.region("pot", pot), "stem": r.region("stem", stem),
             "leaves_l": r.region("leaves_l", leaf(0, -130, 200) + leaf(-2, -170, 215)),
             "leaves_r": r.region("leaves_r", leaf(0, -120, -20) + leaf(2, -160, -35)),
             "flower": r.region("flower", flower)}
    for slot, region in parts.items():
        r.wear("default", slot, region)
    r.animation("daiji", 4.0, {"stem": {"rotate": sine(2.0)}, "leaves_l": {"rotate": sine(5.0, 0.8)},
                               "leaves_r": {"rotate": sine(5.0, 2.0)}, "flower": {"rotate": sine(4.0, 1.4)}})
    r.animation("donghua", 2.0, {"stem": {"rotate": sine(3.0)}, "leaves_l": {"rotate": sine(8.0, 0.8)},
                                 "leaves_r": {"rotate": sine(8.0, 2.0)}, "flower": {"rotate": sine(6.0, 1.4)}})
    return r


def dressup_bones(r):
    """Bones shared by both dress-up skeletons, so the front one stays on the back one."""
    r.bone("root")
    r.bone("bone", "root", 0, 0, 90)
    r.bone("bone2", "bone", 150, 0)
    r.bone("toubu", "bone2", 100, 0)
    r.bone("toubuzhongxin", "toubu", HEAD_Y - 250, 0, -89)
    sx, sy = items.SHOULDER_L
    # Shoulders hang from the chest; their arms point down.
    r.bone("arm_l", "bone2", -sy - 150, -sx * WIDER, -180)
    r.bone("arm_r", "bone2", -sy - 150, sx * WIDER, -180)
    r.animation("daiji", 2.4, {"toubu": {"rotate": sine(2.5)}, "bone2": {"rotate": sine(0.8, 0.6)},
                               "arm_l": {"rotate": sine(-2.0, 0.3)}, "arm_r": {"rotate": sine(2.0, 0.3)}})
    r.animation("donghua", 2.4, {"bone": {"rotate": sine(1.5)}, "toubu": {"rotate": sine(5.0, 0.5)},
                                 "arm_r": {"rotate": wave(24.0)}, "arm_l": {"rotate": sine(-4.0)}})


DRESS_SLOTS = ["_dress10", "dress12_3_2", "dress3_1_2", "dress4", "dress4_1_1", "dress4_2_1", "dress4_2_2", "dress8_3_2"]


def wide(fragment):
    return '<g transform="scale(%g 1)">%s</g>' % (WIDER, fragment) if fragment else fragment


def dressup_back():
    r = Rig("huanzhuang_houceng")
    dressup_bones(r)
    order = [("_dress10", "bone"), ("body", "bone"), ("shoes1", "root"), ("dress4_1_1", "bone"),
             ("dress3_1_2", "bone"), ("dress4", "bone2"), ("dress12_3_2", "bone"), ("dress8_3_2", "bone2"),
             ("arm_l", "arm_l"), ("arm_r", "arm_r"), ("dress4_2_1", "arm_l"), ("dress4_2_2", "arm_r"),
             ("_hair10_dressup", "toubu"), ("ears", "toubu"), ("necklace1_dressup", "bone2"),
             ("face", "toubuzhongxin")]
    for slot, bone in order:
        r.slot(slot, bone, slot.lstrip("_") if slot != "face" else "face")
    none = r.region("none", EMPTY)
    body = r.region("body", wide(items.dress_body()))
    arms = [r.region("arm_l", wide(items.arm(-1))), r.region("arm_r", wide(items.arm(1)))]
    ears = r.region("ears_d", head_part(face.ears(DRESSUP_HAIR_SW)))
    fallback = r.region("face_d", head_part("\n".join([
        face.skin(), face.open_eyes(0), face.brows(), face.natural_lips()])))
    backs = [r.region("hair%d_back_d" % (i + 1), head_part(hair.back(i, DRESSUP_HAIR_SW))) for i in range(HAIR_COUNT)]
    necklaces = [r.region("necklace%d_d" % (i + 1), '<g transform="translate(0 -250) scale(0.36)">%s</g>' % items.necklace(i, 5.0))
                 for i in range(JEWEL_COUNT)]
    shoes = [r.region("shoes%d_d" % (i + 1), wide(items.shoes(i))) for i in range(SHOES_COUNT)]
    dresses = []
    for d in range(DRESS_COUNT):
        parts = items.dress_parts(d)
        dresses.append({slot: r.region("dress%d_%s" % (d + 1, slot.lstrip("_")), wide(parts[slot])) if parts[slot] else none
                        for slot in DRESS_SLOTS})
    for skin in ["default"] + skin_names():
        k = 0 if skin == "default" else int(skin[4:]) - 1
        r.wear(skin, "body", body)
        r.wear(skin, "arm_l", arms[0])
        r.wear(skin, "arm_r", arms[1])
        r.wear(skin, "ears", ears)
        r.wear(skin, "face", fallback)
        r.wear(skin, "_hair10_dressup", backs[min(k, HAIR_COUNT - 1)])
        r.wear(skin, "necklace1_dressup", none if k == 0 else necklaces[k - 1])
        r.wear(skin, "shoes1", shoes[min(k, SHOES_COUNT - 1)])
        for slot in DRESS_SLOTS:
            r.wear(skin, slot, dresses[k][slot])
    return r


def dressup_front():
    r = Rig("huanzhuang_qianceng")
    dressup_bones(r)
    r.slot("hair1_dressup", "toubu", "hair1_dressup")
    r.slot("earring1_dressup", "toubu", "earring1_dressup")
    none = r.region("none", EMPTY)
    fronts = [r.region("hair%d_front_d" % (i + 1), head_part(hair.front(i, DRESSUP_HAIR_SW))) for i in range(HAIR_COUNT)]
    # The head is drawn at a quarter of the face canvas: the jewels grow so they still read there.
    earrings = [r.region("earring%d_d" % (i + 1), head_part(pair_of_earrings(i, 4.0, DRESSUP_JEWEL_GROW)))
                for i in range(JEWEL_COUNT)]
    for skin in ["default"] + skin_names():
        k = 0 if skin == "default" else int(skin[4:]) - 1
        r.wear(skin, "hair1_dressup", fronts[min(k, HAIR_COUNT - 1)])
        r.wear(skin, "earring1_dressup", none if k == 0 else earrings[k - 1])
    return r


def all_skeletons():
    return [makeup_lower(), makeup_upper(), plant(), dressup_back(), dressup_front()]
