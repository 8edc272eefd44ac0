"""Soldiers, horses, wagons and guns, drawn in a local frame: feet at y = 0, a man about 100 tall,
facing right. Callers place them with svg.place()."""

import math

from svg import circle, d, ellipse, group, line, path, polygon, rect
from style import (INK, GOLD, GOLD_DARK, GOLD_LIGHT, WOOD, WOOD_DARK, WOOD_LIGHT, STEEL, STEEL_DARK,
                   STEEL_LIGHT, SKIN, SKIN_SHADE, HAIR, CREAM, banner, chalice, cross, shield_path)
from svg import place

OUT = 5.0  # outline width in the local frame


def limb(x1, y1, x2, y2, color, width=9):
    return group([line(x1, y1, x2, y2, INK, width + OUT), line(x1, y1, x2, y2, color, width)])


def pole(x1, y1, x2, y2, color=WOOD, width=5):
    return limb(x1, y1, x2, y2, color, width)


def head(helmet, hair=HAIR, beard=None, eyepatch=False, mustache=False, face_cover=False, skin=SKIN, mood="happy"):
    s = []
    back = {"hood_red": "#9c2f22", "hood_brown": "#8a5a33", "hood_green": "#5d7a36"}
    if helmet in back:
        s.append(circle(0, -84, 18, back[helmet], INK, OUT))
    if helmet in ("none", "bald", "crown", "cap", "cap_blue"):
        if helmet != "bald":
            s.append(path("M-14,-84 C-16,-100 16,-100 14,-84 Z", hair, INK, OUT))
    s.append(circle(0, -82, 13, skin, INK, OUT))
    if not face_cover:
        s.append(circle(3, -84, 1.9, INK))
        if eyepatch:
            s.append(line(-12, -92, 13, -80, INK, 2.2))
            s.append(ellipse(8.5, -84.5, 4.5, 4, INK))
        else:
            s.append(circle(9, -84, 1.9, INK))
        mouth = {"happy": "M4,-76 C6,-74 9,-74 11,-76", "flat": "M4,-75.5 L11,-75.5",
                 "sad": "M4,-74.5 C6,-76.5 9,-76.5 11,-74.5", "grin": "M3,-77 C5,-72 10,-72 12,-77 Z"}[mood]
        s.append(path(mouth, INK if mood == "grin" else "none", INK, 2))
        s.append(circle(12.5, -80, 2.6, "#f29a86", opacity=0.7))
    if beard:
        s.append(path("M-9,-78 C-8,-64 14,-62 13,-76 C9,-71 -2,-71 -9,-78 Z", beard, INK, 3))
    if mustache:
        s.append(path("M0,-77 C4,-80 10,-80 16,-74 C10,-76 5,-76 0,-75 Z", hair, INK, 2))
    if helmet == "kettle":
        # brim above the eyes so the face stays open and friendly
        s.append(path("M-13,-93 C-13,-110 13,-110 13,-93 Z", STEEL, INK, OUT))
        s.append(path("M-6,-103 C-3,-106 2,-107 5,-106", "none", STEEL_LIGHT, 2.2))
        s.append(ellipse(0, -93, 23, 4.2, STEEL_DARK, INK, OUT * 0.8))
    elif helmet == "bascinet":
        s.append(path("M-14,-80 L-14,-92 C-12,-104 4,-112 10,-112 C12,-104 15,-98 15,-92 L15,-90 L2,-90 L-2,-80 Z",
                      STEEL, INK, OUT))
        s.append(path("M-15,-74 L-15,-66 L12,-66 L12,-72 C4,-70 -8,-70 -15,-74 Z", STEEL_DARK, INK, 3))
    elif helmet == "bascinet_plume":
        s.append(path("M-4,-108 C-18,-124 -34,-118 -40,-102 C-30,-112 -18,-110 -8,-100 Z", "#c0392b", INK, 3.5))
        s.append(path("M-14,-80 L-14,-92 C-12,-104 4,-112 10,-112 C12,-104 15,-98 15,-92 L15,-90 L2,-90 L-2,-80 Z",
                      STEEL, INK, OUT))
        s.append(path("M-15,-74 L-15,-66 L12,-66 L12,-72 C4,-70 -8,-70 -15,-74 Z", STEEL_DARK, INK, 3))
        s.append(circle(-6, -104, 3, GOLD, INK, 2))
    elif helmet == "sallet":
        s.append(path("M-20,-80 C-18,-106 16,-106 16,-92 L16,-90 L-2,-90 Z", STEEL, INK, OUT))
        s.append(line(-16, -86, -2, -90, STEEL_DARK, 2.2))
    elif helmet == "greathelm":
        s.append(rect(-15, -100, 30, 32, STEEL, INK, OUT, rx=4))
        s.append(rect(-2, -88, 17, 4, INK))
        s.append(line(7, -84, 7, -72, INK, 2.4))
        s.append(line(1, -78, 13, -78, INK, 2.4))
    elif helmet in back:
        s.append(path("M-14,-96 C-6,-104 10,-102 14,-92 C6,-98 -6,-98 -14,-90 Z", back[helmet], INK, 3))
    elif helmet == "cap":
        s.append(path("M-15,-88 C-14,-102 14,-102 16,-88 Z", "#5d7a36", INK, OUT))
        s.append(path("M8,-98 C18,-108 22,-100 16,-92", "none", "#b83a2a", 3))
    elif helmet == "cap_blue":
        s.append(path("M-15,-88 C-14,-102 14,-102 16,-88 Z", "#2f67b5", INK, OUT))
    elif helmet == "crown":
        s.append(path("M-14,-90 L-14,-104 L-8,-96 L-3,-108 L2,-96 L8,-108 L11,-96 L15,-104 L15,-90 Z", GOLD, INK, 3.5))
        s.append(circle(0.5, -93, 2.4, "#c0392b"))
    return group(s)


def body(cloth, cloth_dark, armour=False, belt=WOOD_DARK, emblem=None, long_coat=False, quilted=False):
    s = []
    hem = -18 if long_coat else -30
    s.append(path(d("M", -16, -70, "L", 16, -70, "L", 21, hem, "L", -21, hem, "Z"), cloth, INK, OUT))
    if quilted:
        s += [line(-17 - k, y, 17 + k, y, cloth_dark, 2.2) for k, y in ((0, -64), (1, -56), (2, -38))]
        s += [line(x, -68, x * 1.2, -32, cloth_dark, 2.2) for x in (-9, 9)]
    if armour:
        s.append(path("M-13,-68 L13,-68 L15,-46 L-15,-46 Z", STEEL, INK, 3))
        s.append(path("M-15,-46 L15,-46 L19,-32 L-19,-32 Z", STEEL_DARK, INK, 3))
    s.append(rect(-18, -47, 36, 6, belt, INK, 2.5, rx=2))
    if emblem:
        s.append(emblem)
    return group(s)


def legs(color=WOOD_DARK, boots=INK):
    return group([
        rect(-13, -34, 10, 30, color, INK, 4, rx=3), rect(3, -34, 10, 30, color, INK, 4, rx=3),
        rect(-16, -8, 14, 8, boots, INK, 3, rx=3), rect(2, -8, 16, 8, boots, INK, 3, rx=3),
    ])


def person(*, helmet="none", cloth, cloth_dark, pants=WOOD_DARK, armour=False, emblem=None, hands=((22, -48), (-20, -50)),
           behind=(), front=(), beard=None, eyepatch=False, mustache=False, sleeve=None, long_coat=False, hair=HAIR,
           quilted=False):
    """A standing man; 'behind' is drawn before the body (weapons held across), 'front' after (shields).
    'quilted' stitches the coat into the padded jack of a foot soldier."""
    rh, lh = hands
    sleeve = sleeve or (STEEL if armour else cloth_dark)
    s = list(behind)
    s.append(legs(pants))
    s.append(limb(-13, -64, lh[0], lh[1], sleeve))
    s.append(body(cloth, cloth_dark, armour, emblem=emblem, long_coat=long_coat, quilted=quilted))
    s.append(head(helmet, beard=beard, eyepatch=eyepatch, mustache=mustache, face_cover=(helmet == "greathelm"), hair=hair))
    s.append(limb(13, -64, rh[0], rh[1], sleeve))
    s.append(circle(lh[0], lh[1], 5, SKIN, INK, 3))
    s.extend(front)
    s.append(circle(rh[0], rh[1], 5, SKIN, INK, 3))
    return group(s)


def tunic_mark(faction_key, y=-58, size=16):
    if faction_key == "hussites":
        return chalice(0, y, size, GOLD, INK, 1.6, inner=GOLD_LIGHT)
    return cross(0, y, size, "#c0392b", INK, 1.6)


# --- weapons, in the man's frame ---

def flail(x0, y0, x1, y1, swing=62):
    """A war flail: the haft from (x0, y0) to (x1, y1), a short chain and the studded swipple swinging
    out at 'swing' degrees (0 points right, positive turns downwards), clear of the bearer's head."""
    a = math.radians(swing)
    jx, jy = x1 + 5 * math.cos(a), y1 + 5 * math.sin(a)
    studs = [polygon([(x, -5), (x + 3, -11), (x + 6, -5)], STEEL_LIGHT, INK, 1.5) for x in (7, 16, 25)]
    studs += [polygon([(x, 5), (x + 3, 11), (x + 6, 5)], STEEL_LIGHT, INK, 1.5) for x in (11, 20)]
    return group([
        pole(x0, y0, x1, y1, WOOD, 6),
        circle(x1, y1, 3.2, STEEL_DARK, INK, 2),
        line(x1, y1, jx, jy, INK, 3.5),
        place([rect(0, -5, 34, 11, WOOD_LIGHT, INK, 4, rx=4)] + studs +
              [rect(28, -6, 5, 13, STEEL, INK, 2, rx=1.5)], jx, jy, 1.0, swing),
    ])


def sudlice(hx, hy, angle=0.0, reach=126, butt=30):
    """The Hussite pole-arm against riders: a long blade with a hook on its back, on a stout haft.
    The haft passes through the hand at (hx, hy), leaning 'angle' degrees forward; the blade tip is
    'reach' above the hand along the haft, its butt 'butt' below."""
    y2 = -reach + 40
    blade = path(d("M", -3, y2 + 8, "L", -4, y2 - 20, "C", -2, y2 - 30, 2, y2 - 36, 4, y2 - 40,
                   "C", 10, y2 - 30, 12, y2 - 18, 9, y2 - 6, "L", 7, y2 + 8, "Z"), STEEL_LIGHT, INK, 3.5)
    edge = line(3, y2 - 30, 6, y2 + 2, STEEL, 2)
    hook = path(d("M", -3, y2 - 4, "C", -12, y2 - 6, -18, y2 - 12, -17, y2 - 22, "C", -13, y2 - 16,
                  -8, y2 - 13, -3, y2 - 12, "Z"), STEEL, INK, 3)
    socket = rect(-3, y2 + 4, 8, 12, STEEL_DARK, INK, 2.5, rx=2)
    return place([pole(0, butt, 1, y2 + 10, WOOD, 6), hook, blade, edge, socket], hx, hy, 1.0, angle)


def spear(hx, hy, length=120, tip=STEEL_LIGHT):
    x1, y1, x2, y2 = hx - 5, hy + 34, hx + 10, hy - length + 34
    return group([pole(x1, y1, x2, y2), polygon([(x2 - 5, y2 + 4), (x2 + 1, y2 - 18), (x2 + 6, y2 + 2)], tip, INK, 3.5)])


def sword_up(hx, hy, rot=20):
    return place([path("M-4,0 L-4,-44 L0,-52 L4,-44 L4,0 Z", STEEL_LIGHT, INK, 3.5),
                  rect(-11, -2, 22, 5, GOLD, INK, 3, rx=2), rect(-3, 2, 6, 10, WOOD_DARK, INK, 2.5)],
                 hx, hy, 1.0, rot)


def parti_stripe(color="#5d7a36"):
    """The other half of a mercenary's parti-coloured coat."""
    return path(d("M", 0, -70, "L", 16, -70, "L", 21, -30, "L", 0, -30, "Z"), color, INK, 3)


def falchion(hx, hy, rot=50):
    """A short, broad, single-edged blade that widens to a clipped point."""
    return place([path("M-4,0 L-5,-30 C-6,-40 -2,-48 10,-54 C10,-44 8,-24 5,0 Z", STEEL_LIGHT, INK, 3.5),
                  rect(-10, -2, 20, 5, STEEL_DARK, INK, 3, rx=2), rect(-3, 2, 6, 10, WOOD_DARK, INK, 2.5)],
                 hx, hy, 1.0, rot)


def longsword(hx, hy, rot=25, blade=74):
    """A two-handed sword held out in guard: a long blade, a wide cross-guard and a grip for both hands."""
    return place([path(d("M", -4.5, 0, "L", -4.5, -blade, "L", 0, -blade - 10, "L", 4.5, -blade, "L", 4.5, 0, "Z"),
                       STEEL_LIGHT, INK, 3.5),
                  line(0, -4, 0, -blade + 4, STEEL, 2),
                  rect(-16, -2, 32, 6, GOLD, INK, 3, rx=2), rect(-3, 4, 6, 20, WOOD_DARK, INK, 2.5),
                  circle(0, 27, 4.5, GOLD, INK, 2.5)],
                 hx, hy, 1.0, rot)


def levelled_spear(x0, y0, x1, y1, tip=STEEL_LIGHT):
    """A spear from its butt (x0, y0) to its head at (x1, y1), held low and forward."""
    a = math.atan2(y1 - y0, x1 - x0)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    head = [(x1 - ux * 4 + nx * 6, y1 - uy * 4 + ny * 6), (x1 + ux * 22, y1 + uy * 22),
            (x1 - ux * 4 - nx * 6, y1 - uy * 4 - ny * 6)]
    return group([pole(x0, y0, x1, y1), polygon(head, tip, INK, 3.5),
                  line(x1 - ux * 8 + nx * 5, y1 - uy * 8 + ny * 5, x1 - ux * 8 - nx * 5, y1 - uy * 8 - ny * 5, STEEL_DARK, 4)])


def mace(hx, hy):
    return place([rect(-3, -40, 6, 50, WOOD_DARK, INK, 3, rx=2),
                  path("M0,-62 L10,-52 L8,-38 L0,-34 L-8,-38 L-10,-52 Z", STEEL, INK, 3.5),
                  line(0, -60, 0, -36, STEEL_DARK, 2.5)], hx, hy, 1.0, 25)


def crossbow(hx, hy):
    """Aimed to the right at chest height: a long stock with its butt at the shoulder, a short steel
    prod lying across the fore end (seen a little from above, so its limbs splay up and down), a
    stirrup at the tip, a bolt in the groove and the trigger lever hanging under the stock."""
    fx = hx + 30  # where the prod crosses the stock
    prod = d("M", fx - 8, hy - 17, "C", fx + 6, hy - 12, fx + 7, hy + 10, fx - 10, hy + 19)
    return group([
        # the string, drawn back to the nut
        line(fx - 7, hy - 16, hx - 4, hy - 3, CREAM, 1.8), line(fx - 9, hy + 18, hx - 4, hy - 3, CREAM, 1.8),
        # stock: a butt that widens towards the shoulder and a straight tiller to the fore end
        path(d("M", hx - 26, hy - 6, "L", hx - 10, hy - 5, "L", fx + 10, hy - 5, "L", fx + 10, hy + 2, "L", hx - 6, hy + 2,
               "L", hx - 18, hy + 8, "L", hx - 28, hy + 9, "Z"), WOOD, INK, 3.5),
        line(hx - 8, hy - 3, fx + 6, hy - 3, WOOD_LIGHT, 1.6),
        # the trigger lever under the stock
        path(d("M", hx - 2, hy + 1, "C", hx - 2, hy + 10, hx - 8, hy + 15, hx - 14, hy + 16), "none", INK, 5),
        path(d("M", hx - 2, hy + 1, "C", hx - 2, hy + 10, hx - 8, hy + 15, hx - 14, hy + 16), "none", STEEL_DARK, 2.4),
        # the bolt with its head past the prod
        line(hx - 4, hy - 7, fx + 14, hy - 7, WOOD_DARK, 2.6),
        polygon([(fx + 12, hy - 11), (fx + 20, hy - 7), (fx + 12, hy - 3)], STEEL_LIGHT, INK, 1.5),
        # the nut holding the string
        circle(hx - 4, hy - 3, 3, STEEL, INK, 1.5),
        # the prod, thick and steel so it cannot pass for a long bow
        path(prod, "none", INK, 8), path(prod, "none", STEEL, 4.5),
        # binding and stirrup at the fore end
        rect(fx - 3, hy - 6, 7, 9, STEEL_DARK, INK, 1.8, rx=1.5),
        path(d("M", fx + 9, hy - 5, "C", fx + 20, hy - 5, fx + 20, hy + 6, fx + 9, hy + 3), "none", INK, 4.5),
        path(d("M", fx + 9, hy - 5, "C", fx + 20, hy - 5, fx + 20, hy + 6, fx + 9, hy + 3), "none", STEEL_DARK, 2),
    ])


def handgun(hx, hy, smoke=True):
    s = [rect(hx - 34, hy - 3, 30, 7, WOOD, INK, 3.5, rx=2),
         rect(hx - 6, hy - 6, 40, 12, STEEL_DARK, INK, 3.5, rx=3),
         rect(hx + 30, hy - 7, 6, 14, STEEL, INK, 2.5)]
    if smoke:
        s += [circle(hx + 48, hy - 4, 9, "#f0ede6", INK, 2.5), circle(hx + 60, hy - 12, 11, "#f0ede6", INK, 2.5),
              circle(hx + 58, hy + 4, 8, "#f0ede6", INK, 2.5), circle(hx + 42, hy - 1, 6, "#ffb43a", INK, 2)]
    return group(s)


def bow(lx, ly):
    return group([
        path(d("M", lx - 4, ly - 46, "C", lx + 22, ly - 24, lx + 22, ly + 24, lx - 4, ly + 46), "none", INK, 7),
        path(d("M", lx - 4, ly - 46, "C", lx + 22, ly - 24, lx + 22, ly + 24, lx - 4, ly + 46), "none", WOOD, 4),
        line(lx - 4, ly - 46, lx - 18, ly, CREAM, 1.6), line(lx - 4, ly + 46, lx - 18, ly, CREAM, 1.6),
        line(lx - 20, ly, lx + 30, ly, WOOD_DARK, 2.8),
        polygon([(lx + 30, ly - 5), (lx + 40, ly), (lx + 30, ly + 5)], STEEL_LIGHT, INK, 2),
    ])


def pavise(x, y, w, h, faction, big_mark=True):
    """A tall painted shield standing at (x, y) bottom-centre."""
    s = [rect(x - w / 2, y - h, w, h, faction["main"], INK, OUT, rx=6),
         rect(x - w * 0.16, y - h, w * 0.32, h, faction["dark"], INK, 3)]
    if big_mark:
        if faction["key"] == "hussites":
            s.append(chalice(x, y - h * 0.55, h * 0.42, GOLD, INK, 2.5, inner=GOLD_LIGHT))
        else:
            s.append(cross(x, y - h * 0.55, h * 0.42, CREAM, INK, 2.5))
    return group(s)


def kite_shield(x, y, w, h, faction):
    s = [place([path(shield_path(w, h), faction["main"], INK, OUT)], x, y)]
    if faction["key"] == "hussites":
        s.append(chalice(x, y, h * 0.55, GOLD, INK, 2.2, inner=GOLD_LIGHT))
    else:
        s.append(cross(x, y - h * 0.04, h * 0.6, CREAM, INK, 2.2))
    return group(s)


def buckler(x, y, r, face=STEEL):
    return group([circle(x, y, r, face, INK, OUT), circle(x, y, r * 0.35, STEEL_DARK, INK, 2.5)])


# --- horses and machines ---

def horse(coat="#8a5a33", mane=INK, caparison=None, cap_mark=None, barding=False, step=0):
    """A horse facing right, hooves at y = 0, about 140 long; a rider sits at (-4, -78)."""
    s = []
    legc = coat if not barding else STEEL_DARK
    s += [limb(-34, -48, -40 - step, -4, legc, 10), limb(28, -48, 36 + step, -4, legc, 10)]
    s.append(path("M-46,-62 C-62,-60 -66,-36 -60,-24 C-56,-40 -52,-50 -44,-52 Z", mane, INK, 3.5))
    s.append(ellipse(-4, -56, 48, 22, coat, INK, OUT))
    s.append(path("M26,-66 L44,-104 L58,-98 L46,-58 Z", coat, INK, OUT))
    s.append(path("M40,-108 C52,-112 72,-100 76,-88 C74,-82 66,-82 60,-86 L46,-92 Z", coat, INK, OUT))
    s.append(polygon([(44, -106), (46, -118), (52, -108)], coat, INK, 3))
    s.append(path("M40,-104 C32,-96 28,-84 24,-70 L30,-66 C34,-80 38,-92 46,-100 Z", mane, INK, 3))
    s.append(circle(58, -98, 2.4, INK))
    s += [limb(-24, -44, -26 + step, -4, legc, 10), limb(18, -44, 14 - step, -4, legc, 10)]
    for hx in (-40 - step, 36 + step, -26 + step, 14 - step):
        s.append(rect(hx - 7, -8, 14, 8, INK, INK, 2, rx=2))
    if barding:
        s.append(path("M-46,-70 C-30,-82 20,-82 34,-70 L36,-40 C10,-34 -30,-34 -48,-40 Z", STEEL, INK, OUT))
        s.append(path("M30,-70 L46,-104 L58,-98 L48,-64 Z", STEEL_LIGHT, INK, 3.5))
        s.append(path("M44,-106 C54,-110 66,-102 70,-94 L56,-90 Z", STEEL_LIGHT, INK, 3.5))
    if caparison:
        s.append(path("M-48,-72 C-30,-84 22,-84 34,-72 L38,-30 C30,-26 22,-30 16,-26 C8,-30 0,-26 -8,-30 "
                      "C-16,-26 -24,-30 -32,-26 C-40,-30 -46,-28 -52,-32 Z", caparison[0], INK, OUT))
        s.append(path("M-48,-72 C-30,-84 22,-84 34,-72 L35,-62 C20,-72 -30,-72 -49,-62 Z", caparison[1], INK, 3))
        if cap_mark:
            s.append(cap_mark)
    return group(s)


def rider(helmet, cloth, cloth_dark, armour=False, weapon=None, emblem=None, beard=None):
    """The upper half of a mounted man; his hips sit on the origin (the horse's saddle)."""
    s = []
    s.append(limb(-2, -42, 4, -8, WOOD_DARK if not armour else STEEL, 10))
    s.append(rect(-2, -12, 14, 8, INK, INK, 2, rx=3))
    s.append(path("M-14,-70 L14,-70 L18,-36 L-18,-36 Z", cloth, INK, OUT))
    if armour:
        s.append(path("M-11,-68 L11,-68 L13,-48 L-13,-48 Z", STEEL, INK, 3))
    if emblem:
        s.append(emblem)
    s.append(head(helmet, beard=beard, face_cover=(helmet == "greathelm")))
    s.append(limb(12, -62, 24, -48, STEEL if armour else cloth_dark))
    if weapon:
        s.append(weapon)
    s.append(circle(24, -48, 5, SKIN, INK, 3))
    return place([group(s)], 0, 36)


def lance(hx, hy, faction):
    s = [pole(hx - 40, hy + 10, hx + 80, hy - 28, WOOD_LIGHT, 5),
         polygon([(hx + 78, hy - 33), (hx + 98, hy - 34), (hx + 81, hy - 22)], STEEL_LIGHT, INK, 3)]
    s.append(path(d("M", hx + 52, hy - 20, "L", hx + 72, hy - 26, "L", hx + 62, hy - 14, "L", hx + 74, hy - 8,
                    "L", hx + 50, hy - 10, "Z"), faction["main"], INK, 3))
    return group(s)


def wheel(cx, cy, r):
    s = [circle(cx, cy, r, WOOD_DARK, INK, OUT), circle(cx, cy, r * 0.62, WOOD, INK, 3)]
    for a in range(0, 180, 45):
        dx, dy = math.cos(math.radians(a)) * r * 0.62, math.sin(math.radians(a)) * r * 0.62
        s.append(line(cx - dx, cy - dy, cx + dx, cy + dy, INK, 3))
    s.append(circle(cx, cy, r * 0.2, STEEL_DARK, INK, 2.5))
    return group(s)


def war_wagon(faction, flag=False):
    """A Hussite war wagon: plank walls with iron corners, a painted board, a gun through a loophole
    and two crewmen looking over the top board; 'flag' adds a small banner between them."""
    s = []
    if flag:
        s.append(banner(20, -98, 52, faction, 0.2, sw=2.2))
    crew = ((-50, "kettle"), (-12, "hood_red"))
    for x, hat in crew:
        s.append(path(d("M", x - 15, -96, "C", x - 14, -108, x + 14, -108, x + 15, -96, "Z"), faction["cloth"], INK, 3.5))
        s.append(place([head(hat)], x, -45, 0.85))
    s.append(rect(-72, -84, 144, 56, WOOD, INK, OUT, rx=4))
    for y in (-70, -56, -42):
        s.append(line(-70, y, 70, y, WOOD_DARK, 3))
    s.append(rect(-72, -100, 144, 18, WOOD_LIGHT, INK, OUT, rx=3))
    for x in (-40, -8, 24, 56):
        s.append(line(x, -98, x, -84, WOOD, 2.5))
    # iron bands on the corners
    for x in (-72, 62):
        s.append(rect(x, -100, 10, 72, STEEL_DARK, INK, 3, rx=2))
        s += [circle(x + 5, y, 1.8, STEEL_LIGHT) for y in (-92, -64, -38)]
    # the gun in its loophole
    s.append(rect(34, -72, 18, 16, INK, rx=3))
    s.append(place([rect(-3, -7, 40, 13, STEEL_DARK, INK, 3.5, rx=4), rect(34, -8, 7, 15, STEEL, INK, 2.5)], 42, -64))
    s.append(rect(-26, -80, 40, 48, faction["main"], INK, 4, rx=5))
    s.append(chalice(-6, -56, 32, GOLD, INK, 2.2, inner=GOLD_LIGHT))
    s.append(rect(-78, -30, 156, 8, WOOD_DARK, INK, 3.5, rx=3))
    s.append(wheel(-46, -16, 18))
    s.append(wheel(46, -16, 18))
    return group(s)


def howitzer():
    s = []
    s.append(rect(-40, -34, 80, 16, WOOD, INK, OUT, rx=4))
    s.append(place([rect(-30, -14, 64, 28, STEEL_DARK, INK, OUT, rx=10), rect(30, -17, 12, 34, STEEL, INK, 4, rx=3),
                    rect(-10, -14, 6, 28, STEEL, INK, 2.5), rect(10, -14, 6, 28, STEEL, INK, 2.5)], 0, -48, 1.0, -14))
    s.append(wheel(-24, -18, 18))
    s.append(wheel(26, -18, 18))
    return group(s)


def smoke_puff(x, y, r):
    return group([circle(x, y, r, "#f0ede6", INK, 3), circle(x + r * 0.9, y - r * 0.5, r * 0.8, "#f0ede6", INK, 3),
                  circle(x + r * 0.6, y + r * 0.5, r * 0.7, "#f0ede6", INK, 3)])
