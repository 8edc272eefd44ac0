"""The shared look: palette, outline weight and the symbols every picture reuses.

Flat fills, one shade per shape, dark brown outlines. The two factions differ in colour (red and
gold against blue and white) and, for colour-blind players, in shape: a chalice against a cross.
"""

from svg import circle, d, line, path, place, polygon, rect, group, star_points, regular_points

INK = "#2b1a10"
CREAM = "#f8ecd0"
PARCHMENT = "#f1dcaa"
PARCHMENT_DARK = "#d9b978"
GOLD = "#f2b632"
GOLD_DARK = "#c2841a"
GOLD_LIGHT = "#ffd978"
WOOD = "#a36a35"
WOOD_DARK = "#6e4421"
WOOD_LIGHT = "#c98d4f"
STEEL = "#b4bec8"
STEEL_DARK = "#7c8894"
STEEL_LIGHT = "#e1e6ea"
SKIN = "#f3c39b"
SKIN_SHADE = "#d99d74"
HAIR = "#6b3f22"
HAIR_FAIR = "#c8863d"
GRASS = "#93b452"
GRASS_DARK = "#6d8f3a"
GREEN_DEEP = "#4f7233"
SKY_TOP = "#f5c978"
SKY_LOW = "#fbe7b6"
WATER = "#6fa8c9"
WATER_DARK = "#4d84a6"
SNOW = "#f4f6f8"
SNOW_SHADE = "#cfdbe6"
GREEN_OK = "#5aa63c"
RED_BAD = "#c8453a"
BRONZE = "#c47a3a"
SILVER = "#d4dbe2"

HUSSITES = {
    "key": "hussites",
    "main": "#c0392b",
    "dark": "#86241b",
    "light": "#e8705a",
    "second": "#2f2622",
    "accent": GOLD,
    "cloth": "#c0392b",
    "cloth_dark": "#8f2a1f",
}
CRUSADERS = {
    "key": "crusaders",
    "main": "#2f67b5",
    "dark": "#1e4582",
    "light": "#6d9ad6",
    "second": "#f4f1ea",
    "accent": GOLD,
    "cloth": "#f4f1ea",
    "cloth_dark": "#cfd6de",
}
FACTIONS = {"hussites": HUSSITES, "crusaders": CRUSADERS}


def chalice(cx, cy, size, fill, stroke=INK, sw=None, inner=None):
    """The Hussite chalice, size is its height."""
    s = size / 100.0
    w = sw if sw is not None else max(1.5, size * 0.06)
    d = ("M-34,-46 L34,-46 C34,-10 22,6 8,10 L6,22 C16,24 16,32 6,34 L6,38 C24,40 34,44 36,50 "
         "L-36,50 C-34,44 -24,40 -6,38 L-6,34 C-16,32 -16,24 -6,22 L-8,10 C-22,6 -34,-10 -34,-46 Z")
    shapes = [path(d, fill, stroke, w / s)]
    if inner:
        shapes.append(path("M-24,-38 L24,-38 C23,-18 14,-6 0,-4 C-14,-6 -23,-18 -24,-38 Z", inner))
    # a host above the cup, as on the Hussite banners
    shapes.append(circle(0, -62, 12, inner or CREAM, stroke, w / s))
    return place(shapes, cx, cy + size * 0.06, s)


def cross(cx, cy, size, fill, stroke=INK, sw=None):
    """The Crusader cross pattee, size is its height."""
    s = size / 100.0
    w = sw if sw is not None else max(1.5, size * 0.06)
    d = ("M-12,-50 L12,-50 L8,-14 L44,-18 L44,6 L8,2 L14,50 L-14,50 L-8,2 L-44,6 L-44,-18 L-8,-14 Z")
    return place([path(d, fill, stroke, w / s)], cx, cy, s)


def faction_mark(faction, cx, cy, size, stroke=INK):
    if faction["key"] == "hussites":
        return chalice(cx, cy, size, faction["main"], stroke, inner=GOLD_LIGHT)
    return cross(cx, cy, size, faction["main"], stroke)


ICON_IRON = "#56616c"


def sword_icon(cx, cy, size, rotate=-45, blade=STEEL, stroke=INK):
    """Melee: a broad sword with a dark ridge, bold enough to read at phone size. size is its length."""
    s = size / 100.0
    w = 8
    shapes = [
        path("M-9,-22 L-8,-50 L0,-62 L8,-50 L9,-22 Z", blade, stroke, w),
        line(0, -24, 0, -52, ICON_IRON, 4),
        rect(-24, -26, 48, 12, GOLD, stroke, w, rx=4),
        rect(-6, -14, 12, 24, WOOD_DARK, stroke, w, rx=3),
        circle(0, 16, 9, GOLD, stroke, w),
    ]
    return place([group(shapes, "translate(0 20)")], cx, cy, s, rotate)


def horseshoe_arrow_icon(cx, cy, size, stroke=INK):
    """Ranged or cavalry: a horseshoe with an arrow through it. size is its height."""
    s = size / 100.0
    w = 8
    # dark iron, so the shoe stands out on cream badges as well as on the faction colours
    shoe = path("M-32,38 L-32,-2 C-32,-36 32,-36 32,-2 L32,38 L14,38 L14,-2 C14,-16 -14,-16 -14,-2 L-14,38 Z",
                ICON_IRON, stroke, w)
    nails = [circle(x, y, 3.6, CREAM) for x, y in ((-23, 26), (-23, 8), (-19, -14), (23, 26), (23, 8), (19, -14))]
    arrow = group([
        rect(-5, -44, 10, 86, GOLD, stroke, w, rx=3),
        polygon([(0, -66), (-16, -38), (16, -38)], STEEL_LIGHT, stroke, w),
        polygon([(-5, 30), (-20, 46), (-15, 56), (0, 44), (15, 56), (20, 46), (5, 30)], RED_BAD, stroke, w),
    ], "rotate(40)")
    return place([shoe] + nails + [arrow], cx, cy, s)


def attack_icon(attack_type, cx, cy, size):
    if attack_type == "Melee":
        return sword_icon(cx, cy, size * 1.05)
    return horseshoe_arrow_icon(cx, cy, size)


def rarity_gem(distribution, cx, cy, r):
    """Common a bronze disc, Uncommon a silver diamond, Rare a gold star: shape and colour differ."""
    sw = max(2.0, r * 0.22)
    if distribution == "Common":
        return group([circle(cx, cy, r * 0.82, BRONZE, INK, sw), circle(cx - r * 0.25, cy - r * 0.25, r * 0.22, "#e9a56a")])
    if distribution == "Uncommon":
        return group([polygon([(cx, cy - r), (cx + r * 0.85, cy), (cx, cy + r), (cx - r * 0.85, cy)], SILVER, INK, sw),
                      polygon([(cx, cy - r * 0.55), (cx + r * 0.3, cy), (cx, cy + r * 0.2), (cx - r * 0.3, cy)], "#ffffff")])
    return group([polygon(star_points(cx, cy, r * 1.1, r * 0.5), GOLD, INK, sw),
                  circle(cx - r * 0.15, cy - r * 0.25, r * 0.18, GOLD_LIGHT)])


def shield_path(w, h):
    """A heater shield centred on its origin, w wide and h tall."""
    hw, hh = w / 2, h / 2
    return d("M", -hw, -hh, "L", hw, -hh, "L", hw, -hh + h * 0.45, "C", hw, hh * 0.55, hw * 0.45, hh * 0.85, 0, hh,
             "C", -hw * 0.45, hh * 0.85, -hw, hh * 0.55, -hw, -hh + h * 0.45, "Z")


def emblem_shield(faction, cx, cy, w, h, sw):
    """The faction's coat: Hussites a red chalice on gold and black, Crusaders a white cross on blue."""
    s = []
    if faction["key"] == "hussites":
        s.append(place([path(shield_path(w, h), "#2f2622", INK, sw)], cx, cy))
        s.append(place([path(shield_path(w * 0.84, h * 0.86), GOLD, None)], cx, cy - h * 0.01))
        # small and high enough that the foot stays on gold above the narrowing point
        s.append(chalice(cx, cy - h * 0.05, h * 0.54, HUSSITES["main"], INK, sw * 0.7, inner=HUSSITES["light"]))
    else:
        s.append(place([path(shield_path(w, h), CRUSADERS["dark"], INK, sw)], cx, cy))
        s.append(place([path(shield_path(w * 0.84, h * 0.86), CRUSADERS["main"], None)], cx, cy - h * 0.01))
        s.append(cross(cx, cy - h * 0.02, h * 0.62, CRUSADERS["second"], INK, sw * 0.7))
    return group(s)


def arrow_shape(cx, cy, size, direction, fill, stroke=INK, sw=None):
    """A fat arrow; direction 'up', 'down', 'left' or 'right'."""
    s = size / 100.0
    w = sw if sw is not None else 8
    rot = {"up": 0, "right": 90, "down": 180, "left": -90}[direction]
    d = "M0,-48 L44,0 L18,0 L18,46 L-18,46 L-18,0 L-44,0 Z"
    return place([path(d, fill, stroke, w / s if sw is not None else w)], cx, cy, s, rot)


def banner(x, y, h, faction, sway=0.0, pole=WOOD_DARK, sw=4, broken=False):
    """A pole standing at (x, y) h pixels tall with a swallow-tailed flag bearing the faction mark."""
    fw = h * 0.46
    fh = h * 0.32
    top = y - h
    shapes = []
    if broken:
        # a snapped stump, the upper pole lying on the ground and the flag draped beside it, its
        # mark still showing; (x, y) is the foot of the stump, on the ground
        def stick(x0, y0, x1, y1):
            return [path(d("M", x0, y0, "L", x1, y1), "none", INK, sw * 2.4), path(d("M", x0, y0, "L", x1, y1), "none", pole, sw * 1.3)]
        shapes += stick(x, y, x + h * 0.04, y - h * 0.3)
        shapes.append(polygon([(x + h * 0.04 - sw * 1.2, y - h * 0.3), (x + h * 0.03, y - h * 0.36), (x + h * 0.06, y - h * 0.31),
                               (x + h * 0.04 + sw * 1.2, y - h * 0.28)], pole, INK, sw * 0.6))
        lx0, ly0, lx1, ly1 = x + h * 0.14, y - h * 0.02, x + h * 0.95, y - h * 0.1
        shapes += stick(lx0, ly0, lx1, ly1)
        shapes.append(circle(lx1, ly1, sw * 2.2, GOLD, INK, sw * 0.8))
        fx, fy = lx1 - h * 0.06, ly1 + sw
        shapes.append(path(d("M", fx, fy, "C", fx - fw * 0.3, fy + fh * 0.25, fx - fw * 0.7, fy - fh * 0.1, fx - fw, fy + fh * 0.2,
                             "L", fx - fw * 0.85, fy + fh * 0.55, "L", fx - fw * 1.05, fy + fh * 0.85,
                             "C", fx - fw * 0.7, fy + fh * 0.75, fx - fw * 0.3, fy + fh * 1.05, fx, fy + fh * 0.8, "Z"),
                           faction["main"], INK, sw))
        mx, my = fx - fw * 0.45, fy + fh * 0.5
        if faction["key"] == "hussites":
            shapes.append(place([chalice(0, 0, fh * 0.6, GOLD, INK, sw * 0.6, inner=GOLD_LIGHT)], mx, my, 1.0, -12))
        else:
            shapes.append(place([cross(0, 0, fh * 0.6, CRUSADERS["second"], INK, sw * 0.6)], mx, my, 1.0, -12))
        return group(shapes)
    stick = d("M", x, y, "L", x, top)
    shapes.append(path(stick, "none", INK, sw * 2.6))
    shapes.append(path(stick, "none", pole, sw * 1.4))
    c = sway * fh
    t = top + 4
    flag = d("M", x, t, "C", x + fw * 0.35, t - c, x + fw * 0.65, t + c, x + fw, t,
             "L", x + fw * 0.78, t + fh * 0.5, "L", x + fw, t + fh,
             "C", x + fw * 0.65, t + fh + c, x + fw * 0.35, t + fh - c, x, t + fh, "Z")
    shapes.append(path(flag, faction["main"], INK, sw))
    mark_fill = GOLD if faction["key"] == "hussites" else CRUSADERS["second"]
    mx, my = x + fw * 0.38, top + 4 + fh * 0.5
    if faction["key"] == "hussites":
        shapes.append(chalice(mx, my, fh * 0.7, mark_fill, INK, sw * 0.6, inner=GOLD_LIGHT))
    else:
        shapes.append(cross(mx, my, fh * 0.7, mark_fill, INK, sw * 0.6))
    shapes.append(circle(x, top, sw * 2.2, GOLD, INK, sw * 0.8))
    return group(shapes)


def sparkle(cx, cy, r, fill=GOLD_LIGHT):
    return polygon(star_points(cx, cy, r, r * 0.28, 4, -90), fill)


def gear_ring(cx, cy, r, n, fill, stroke=INK, sw=3):
    """A scalloped rosette, used behind badges."""
    return polygon(star_points(cx, cy, r, r * 0.88, n, -90), fill, stroke, sw)


def hexagon(cx, cy, r, fill, stroke=INK, sw=3):
    return polygon(regular_points(cx, cy, r, 6, 0), fill, stroke, sw)
