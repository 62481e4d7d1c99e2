"""List icons of the girl's items, drawn from the very drawings her skins use, each on a
rounded card: hair styles, earrings, necklaces, eye colours, dresses and shoes, and "x"
for wearing no jewel.
"""
import face
import hair
import items
from common import OUTLINE, CREAM, BLUSH, LILAC, ROSE, svg_doc
from rig import measure

CARD = 128
ROOM = 104   # the item fits in a square of this size, centred on the card


CARD_SHADOW = "#e7c9b8"


def card(body, rim=BLUSH):
    """A cream card with a coloured rim and a shadow one shade darker, 4 px down."""
    return svg_doc(CARD, CARD, (
        '<rect x="3" y="7" width="122" height="118" rx="20" fill="%s" opacity="0.6"/>'
        '<rect x="3" y="3" width="122" height="118" rx="20" fill="%s" stroke="%s" stroke-width="3"/>%s' % (
            CARD_SHADOW, CREAM, rim, body)))


def fitted(fragment, room=ROOM):
    """The fragment scaled to fit the card's room and centred on it."""
    x, y, w, h = measure(fragment)
    s = min(room / float(w), room / float(h))
    return '<g transform="translate(%g %g) scale(%g) translate(%g %g)">%s</g>' % (
        CARD / 2.0, CARD / 2.0 - 2, s, -(x + w / 2.0), -(y + h / 2.0), fragment)


def hair_icon(i, rim):
    head = '<path d="%s" fill="#ffe0cc" stroke="%s" stroke-width="6"/>' % (face.FACE, OUTLINE)
    return card(fitted(hair.back(i, 7) + head + face.open_eyes(0) + face.brows() + face.natural_lips()
                       + hair.front(i, 7)), rim)


def dress_icon(i):
    parts = items.dress_parts(i)
    hanger = ('<path d="M 0 -292 C 0 -312 18 -312 18 -298 M 0 -292 L -60 -250 L 60 -250 Z" fill="none" '
              'stroke="%s" stroke-width="5" stroke-linejoin="round" stroke-linecap="round"/>' % OUTLINE)
    order = ["_dress10", "dress4_1_1", "dress3_1_2", "dress4", "dress12_3_2", "dress8_3_2", "dress4_2_1", "dress4_2_2"]
    return card(fitted(hanger + "".join(parts[s] for s in order)))


def no_item_icon():
    return card('<path d="M 44 44 L 84 84 M 84 44 L 44 84" fill="none" stroke="%s" stroke-width="14" '
                'stroke-linecap="round"/><path d="M 44 44 L 84 84 M 84 44 L 44 84" fill="none" stroke="%s" '
                'stroke-width="8" stroke-linecap="round"/>' % (OUTLINE, ROSE))


def icon_pictures():
    pics = {"x": no_item_icon()}
    for i in range(len(hair.STYLES)):
        pics["list_hair%d_makeup" % (i + 1)] = hair_icon(i, BLUSH)
        pics["list_hair%d_dressup" % (i + 1)] = hair_icon(i, LILAC)
    for i in range(12):
        pics["list_earring%d_makeup" % (i + 1)] = card(fitted(items.earring(i, 2.0), 70))
        pics["list_necklace%d_makeup" % (i + 1)] = card(fitted(items.necklace(i, 2.0), 96))
        pics["list_dress%d" % (i + 1)] = dress_icon(i + 1)
    for i in range(10):
        eye = face.open_eyes(i).split("\n<defs>")[0]
        pics["list_eye%d" % (i + 1)] = card(fitted(eye, 92))
    for i in range(len(items.SHOES)):
        pics["list_shoes%d" % (i + 1)] = card(fitted(items.shoes(i), 96))
    return pics
