#!/usr/bin/env python3
"""Makes the web app's icons from the logo screen's art (its name on the pink disc, with the
confetti around), cropped to a square and drawn at the sizes phones ask for:

    python3 tools/web/icons.py assets/svg/screens/Default.svg OUT_DIR

icon-192.png and icon-512.png for the manifest, icon-maskable-512.png with room around the disc
for launchers that cut the icon to a circle or a rounded square, and apple-touch-icon.png
(180 x 180) for the home screen of a phone that reads no manifest.
"""
import os
import re
import subprocess
import sys

# The disc's centre in the logo screen, and the cream it is drawn on.
CENTRE = (320, 470)
CREAM = "#fff6ec"
# Name, pixels a side, and how much of the screen a side shows.
ICONS = [
    ("icon-192.png", 192, 560),
    ("icon-512.png", 512, 560),
    ("apple-touch-icon.png", 180, 560),
    ("icon-maskable-512.png", 512, 740),
]


def main(source, out):
    svg = open(source, encoding="utf-8").read()
    os.makedirs(out, exist_ok=True)
    for name, size, side in ICONS:
        x, y = CENTRE[0] - side / 2, CENTRE[1] - side / 2
        root = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
                f'viewBox="{x:g} {y:g} {side} {side}">\n'
                f'  <rect x="{x:g}" y="{y:g}" width="{side}" height="{side}" fill="{CREAM}"/>')
        cropped = re.sub(r"<svg\b[^>]*>", lambda _: root, svg, count=1)
        subprocess.run(["rsvg-convert", "--format=png", f"--output={os.path.join(out, name)}"],
                       input=cropped.encode("utf-8"), check=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
