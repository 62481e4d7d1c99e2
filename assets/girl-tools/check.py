"""Checks the girl's baked resources for the faults that would show in the game:

- a painted layer's blank and colour pictures differ in pixel size (painting copies pixels by
  offset, so the colours would land in the wrong place);
- a skin of her skeletons lacks an attachment for a slot (choosing that item would leave the
  previous item's piece in the slot), or uses another attachment name than the slot's set-up one;
- an atlas region lies outside its page, or a picture a layout names is missing.

    python3 assets/girl-tools/check.py build/debug/res

Prints every fault and exits 1 when there is one.
"""
import json
import os
import sys

import face
from common import atlas_regions, png_size

PAINTED = [
    ("mianmo_kongbai", ["mask%d" % i for i in range(1, 4)]),
    ("chushiyanxian_makeup", ["eyeliner1"]),
    ("chushieyebrows", ["eyebrows%d" % (i + 1) for i in range(len(face.EYEBROWS))]),
    ("eyelash_kongbai", ["eyelash%d" % (i + 1) for i in range(len(face.EYELASHES))]),
    ("eyeshadow_kongbai", ["eyeshadow%d" % (i + 1) for i in range(len(face.EYESHADOWS))]),
    ("blush_kongbai", ["blush%d" % (i + 1) for i in range(len(face.BLUSHES))]),
    ("chushimouth", ["mouth%d" % (i + 1) for i in range(len(face.MOUTHS))] + ["mouth_kongbai"]),
    ("eye1", ["eye%d" % (i + 1) for i in range(len(face.IRIS))]),
    ("runchungao_touming", ["runchungao"]),
    ("yanbujinghua_touming_lxy", ["yanbujinghua"]),
    ("fendi_touming", ["fendi"]),
    ("erduorunfulu_touming", ["erduorunfulu"]),
]
SKELETONS = ["huazhuang_xiaceng", "huazhuang_shangceng", "huazhuangbeijing_pengjing", "huanzhuang_houceng",
             "huanzhuang_qianceng"]
LAYOUTS = ["mask.csb", "makeup.csb", "dressup.csb"]


def check_painted(res, faults):
    for blank, colours in PAINTED:
        size = png_size(os.path.join(res, blank + ".png"))
        for c in colours:
            other = png_size(os.path.join(res, c + ".png"))
            if other != size:
                faults.append("%s.png is %dx%d, its blank %s.png %dx%d" % (c, other[0], other[1], blank, size[0], size[1]))


def check_skeleton(res, name, faults):
    doc = json.load(open(os.path.join(res, name + ".json")))
    regions = atlas_regions(os.path.join(res, name + ".atlas"))
    for rname, r in regions.items():
        pw, ph = png_size(os.path.join(res, r["page"]))
        (x, y), (w, h) = r["xy"], r["size"]
        if x < 0 or y < 0 or x + w > pw or y + h > ph:
            faults.append("%s.atlas: region %s lies outside its %dx%d page" % (name, rname, pw, ph))
    for skin in doc["skins"]:
        for slot in doc["slots"]:
            entry = skin["attachments"].get(slot["name"])
            if entry is None:
                faults.append("%s.json: skin %s has nothing for slot %s" % (name, skin["name"], slot["name"]))
                continue
            if list(entry) != [slot["attachment"]]:
                faults.append("%s.json: skin %s names %s in slot %s, the slot shows %s" % (
                    name, skin["name"], list(entry), slot["name"], slot["attachment"]))
            for att in entry.values():
                if att.get("path", slot["attachment"]) not in regions:
                    faults.append("%s.json: skin %s uses region %s that the atlas lacks" % (
                        name, skin["name"], att.get("path")))


def pictures(n):
    if "picture" in n:
        yield n["picture"]
    for c in n.get("children", []):
        yield from pictures(c)


def check_layout(res, layout, faults):
    doc = json.load(open(os.path.join(res, layout)))
    for p in pictures(doc["root"]):
        if not os.path.exists(os.path.join(res, p)):
            faults.append("%s names %s, which is not baked" % (layout, p))


def main(res):
    faults = []
    for step in (lambda: check_painted(res, faults),
                 lambda: [check_skeleton(res, n, faults) for n in SKELETONS],
                 lambda: [check_layout(res, l, faults) for l in LAYOUTS]):
        try:
            step()
        except (OSError, ValueError, KeyError) as e:
            faults.append("cannot read: %s" % e)
    for f in faults:
        print("girl check: " + f)
    if not faults:
        print("girl check: ok")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
