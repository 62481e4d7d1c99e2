"""Writes every generated source of the girl: face pictures, layouts and skeletons.

    python3 assets/girl-tools/build.py

Outputs are committed; the asset build bakes the SVGs and copies the rest.
"""
import os

import face
import icons
import layouts
import rig
import skeletons
from common import ASSETS, OUTLINE, SVG_DIR, output_path, svg_doc, write


def main():
    for name, (svg, _box) in face.face_pictures().items():
        write(os.path.join(SVG_DIR, "face", name + ".svg"), svg)
    for name, text in layouts.layouts().items():
        write(os.path.join(ASSETS, "layouts", name), text)
    write(os.path.join(SVG_DIR, "body", "dressup_shadow.svg"), svg_doc(
        240, 40, '<ellipse cx="120" cy="20" rx="116" ry="18" fill="%s" opacity="0.18"/>' % OUTLINE))
    for sk in skeletons.all_skeletons():
        pages, atlas, js = sk.export()
        folder = os.path.join(SVG_DIR, "skeletons", sk.name)
        # A region gone from the rig takes its page with it.
        written = output_path(folder)
        if os.path.isdir(written):
            for old in os.listdir(written):
                if old.endswith(".svg") and old[:-4] not in pages:
                    os.remove(os.path.join(written, old))
        for page, svg in pages.items():
            write(os.path.join(folder, page + ".svg"), svg)
        write(os.path.join(ASSETS, "skeletons", sk.name + ".atlas"), atlas)
        write(os.path.join(ASSETS, "skeletons", sk.name + ".json"), js)
    for name, svg in icons.icon_pictures().items():
        write(os.path.join(SVG_DIR, "icons", name + ".svg"), svg)
    rig.save_cache()


if __name__ == "__main__":
    main()
