#!/usr/bin/env python3
"""Writes the pictures that carry the game's name: screens/Default.svg (the logo screen),
screens/loading.svg (between pages) and ui/girl_logo.svg (stamped on photos).

    python3 assets/svg/brand.py

The name is set in DejaVu Sans Bold as "Glımmora" with a dotless i, and a gold sparkle stands
where the dot would be. The sparkle's place follows the lettering: SPARK_DX and SPARK_DY are
the i's offset from the word's centre and baseline, in font sizes, read off a render.
"""
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from artlib import OUTLINE, write  # noqa: E402

SPARK_DX, SPARK_DY = -1.51, -0.96


def sparkle_path(cx, cy, r, k=0.22):
    q = r * k
    return (f"M{cx:.1f} {cy - r:.1f} Q{cx + q:.1f} {cy - q:.1f} {cx + r:.1f} {cy:.1f} Q{cx + q:.1f} {cy + q:.1f} "
            f"{cx:.1f} {cy + r:.1f} Q{cx - q:.1f} {cy + q:.1f} {cx - r:.1f} {cy:.1f} Q{cx - q:.1f} {cy - q:.1f} "
            f"{cx:.1f} {cy - r:.1f} Z")


def sparkle(cx, cy, r, fill, width):
    return (f'<path d="{sparkle_path(cx, cy, r)}" fill="{fill}" stroke="{OUTLINE}" stroke-width="{width}" '
            f'stroke-linejoin="round"/>')


def wordmark(x, y, size):
    """White letters with a rose rim, a plum outline and a plum drop below; the sparkle on the i."""
    def text(attrs):
        return (f'<text x="{x}" y="{y}" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" '
                f'font-size="{size}" letter-spacing="{size * 0.03:.1f}" {attrs}>Gl\u0131mmora</text>')
    return (text(f'fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="{size * 0.2:.1f}" stroke-linejoin="round" '
                 f'transform="translate(0 {size * 0.06:.1f})"') +
            text(f'fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="{size * 0.17:.1f}" stroke-linejoin="round"') +
            text(f'fill="#e8738f" stroke="#e8738f" stroke-width="{size * 0.08:.1f}" stroke-linejoin="round"') +
            text('fill="#ffffff"') +
            sparkle(x + SPARK_DX * size, y + SPARK_DY * size, size * 0.27, "#f5c65b", max(2, round(size / 32))))


def logo_screen():
    random.seed(3)
    colours = ["#f7b6c8", "#cdb8ef", "#bfe8d8", "#bfe0f7", "#ffd2b3"]
    confetti = []
    for _ in range(26):
        x = random.randint(20, 620)
        y = random.choice([random.randint(20, 300), random.randint(640, 940)])
        r = random.randint(8, 30)
        # Whole above and below: on a frame taller than the screen's the logo's top and bottom
        # edges show, and a dot cut there would show a straight side.
        y = min(max(y, r + 4), 960 - r - 4)
        confetti.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{random.choice(colours)}" opacity="0.7"/>')
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="640" height="960" viewBox="0 0 640 960">
  <!-- The logo screen: the game's name with a sparkle on its i, soft confetti, the studio line. -->
  <rect width="640" height="960" fill="#fff6ec"/>
  {"".join(confetti)}
  <circle cx="320" cy="470" r="230" fill="#fde4ec"/>
  <circle cx="320" cy="470" r="200" fill="#fbd3de"/>
  {wordmark(320, 500, 90)}
  {sparkle(452, 372, 16, "#ffffff", 2)}
  {sparkle(500, 560, 12, "#f5c65b", 2)}
  <text x="320" y="590" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="30"
        fill="#c95574" letter-spacing="6">BEAUTY SALON</text>
  <text x="320" y="900" text-anchor="middle" font-family="DejaVu Sans" font-size="20" fill="#a88ae0"
        letter-spacing="2">a Glimmora Studio game</text>
</svg>
'''


def loading():
    dots = "".join(f'<circle cx="{c * 64 + (32 if r % 2 else 0)}" cy="{r * 64}" r="6"/>'
                   for r in range(17) for c in range(13))
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="768" height="1024" viewBox="0 0 768 1024">
  <!-- Shown for a moment while a page is built: lilac with dots, the name, three bubbles. -->
  <rect width="768" height="1024" fill="#cdb8ef"/>
  <g fill="#ddd0f5">{dots}</g>
  <circle cx="384" cy="500" r="240" fill="#ddd0f5"/>
  <circle cx="384" cy="500" r="210" fill="#fff6ec"/>
  {wordmark(384, 530, 80)}
  <circle cx="344" cy="600" r="13" fill="#e8738f"/>
  <circle cx="384" cy="600" r="13" fill="#f7b6c8"/>
  <circle cx="424" cy="600" r="13" fill="#e8738f"/>
</svg>
'''


def photo_logo():
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="340" height="124" viewBox="0 0 340 124">
  <!-- The logo stamped in the corner of a photo (shown at half size): a girl's face badge and
       the name. -->
  <rect x="4" y="8" width="332" height="108" rx="54" fill="#ffffff" opacity="0.85"/>
  <circle cx="62" cy="62" r="46" fill="#f7b6c8" stroke="{OUTLINE}" stroke-width="4"/>
  <path d="M28 66 Q26 24 62 22 Q98 24 96 66 Q100 90 92 100 L32 100 Q24 90 28 66 Z" fill="#f5c65b"
        stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>
  <ellipse cx="62" cy="66" rx="25" ry="26" fill="#ffe0cc" stroke="{OUTLINE}" stroke-width="4"/>
  <path d="M38 60 Q40 34 62 34 Q84 34 86 60 Q78 50 70 48 Q62 56 50 50 Q44 54 38 60 Z" fill="#f5c65b"
        stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>
  <ellipse cx="53" cy="69" rx="4" ry="5.5" fill="{OUTLINE}"/><ellipse cx="71" cy="69" rx="4" ry="5.5" fill="{OUTLINE}"/>
  <circle cx="52" cy="67" r="1.6" fill="#ffffff"/><circle cx="70" cy="67" r="1.6" fill="#ffffff"/>
  <path d="M56 80 Q62 85 68 80" fill="none" stroke="{OUTLINE}" stroke-width="3" stroke-linecap="round"/>
  <ellipse cx="46" cy="78" rx="5" ry="3" fill="#f7b6c8"/><ellipse cx="78" cy="78" rx="5" ry="3" fill="#f7b6c8"/>
  {wordmark(222, 80, 40)}
</svg>
'''


if __name__ == "__main__":
    for path, svg in (("screens/Default.svg", logo_screen()), ("screens/loading.svg", loading()),
                      ("ui/girl_logo.svg", photo_logo())):
        write(os.path.join(HERE, path), svg)
