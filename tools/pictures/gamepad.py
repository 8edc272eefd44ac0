"""Pictures of the gamepad sample scene: the meadow, the walking figure of each faction (standing
and waving), the on-screen stick and button, the two explanation cards of the controls and a
wooden picture frame. Same flat style as the game: warm fills, dark brown outlines."""

import random

from svg import Svg, circle, d, ellipse, group, line, path, place, polygon, rect
from style import (INK, CREAM, GOLD, GOLD_DARK, GOLD_LIGHT, WOOD, WOOD_DARK, WOOD_LIGHT, PARCHMENT,
                   PARCHMENT_DARK, SKIN, HUSSITES, CRUSADERS, arrow_shape)
import figures as fg
import scenery as sc

W, H = 1920, 1080


def meadow():
    svg = Svg(W, H)
    sc.sky(svg, "#8cc6de", "#fbe7b6")
    svg.add(sc.sun(320, 170, 64), sc.cloud(900, 150, 1.1), sc.cloud(1500, 230, 0.8))
    svg.add(sc.hills(470, 80, 21, "#a9c07a"), sc.hills(540, 60, 22, "#93b452"))
    svg.add(group([sc.round_tree(x, 560 - (i % 3) * 10, 30 + (i % 4) * 6, "#6d8f3a")
                   for i, x in enumerate((120, 210, 560, 1250, 1330, 1780))]))
    svg.add(group([sc.house(1560, 520, 56, 38, "#efe0c0", "#b5533a"), sc.house(1630, 526, 46, 32, "#efe0c0", "#a8402f")]))
    sc.ground_band(svg, (600, 760, 930), ("#a6c262", "#97b554", "#88a84a"))
    svg.add(sc.grass_tufts(31, 620, 1080, 90, "#6d8f3a"))
    rng = random.Random(77)
    flowers = []
    for _ in range(120):
        x, y = rng.randint(20, W - 20), rng.randint(640, 1060)
        r = 5 + (y - 600) / 110
        color = rng.choice(("#fff7e6", "#f6d24a", "#e8705a", "#c9a0dc"))
        flowers.append(group([circle(x, y, r, color, INK, 1.5), circle(x, y, r * 0.4, GOLD_DARK)]))
    svg.add(group(flowers))
    # a dirt path winding across the grass, where the figure is at home
    svg.add(path(d("M", 0, 900, "C", 420, 820, 760, 980, 1120, 880, "S", 1700, 780, 1920, 840), "none", "#d9b978", 46,
                 opacity=0.7))
    return svg.render()


def _walker(faction, waving):
    fac = HUSSITES if faction == "hussites" else CRUSADERS
    hands = ((26, -118), (-20, -50)) if waving else ((22, -48), (-20, -50))
    man = fg.person(helmet="kettle" if faction == "hussites" else "sallet", cloth=fac["cloth"], cloth_dark=fac["cloth_dark"],
                    emblem=fg.tunic_mark(faction), hands=hands, mustache=faction == "crusaders")
    svg = Svg(160, 240)
    svg.add(ellipse(80, 226, 44, 9, INK, opacity=0.25))
    svg.add(place([man], 80, 224, 1.55))
    return svg.render()


def _ring(svg, fill_opacity):
    svg.add(circle(100, 100, 92, INK, opacity=0.28 * fill_opacity))
    svg.add(circle(100, 100, 88, "none", CREAM, 6, opacity=0.9))
    svg.add(circle(100, 100, 70, "none", GOLD_LIGHT, 3, opacity=0.7))


def stick_default():
    svg = Svg(200, 200)
    _ring(svg, 1.0)
    svg.add(circle(100, 104, 40, INK), circle(100, 100, 40, WOOD, INK, 5), circle(100, 100, 28, "none", GOLD, 4))
    svg.add(circle(88, 88, 9, WOOD_LIGHT, opacity=0.8))
    return svg.render()


def stick_direction():
    """Pointing up: the game turns it to the direction."""
    svg = Svg(200, 200)
    _ring(svg, 1.0)
    svg.add(arrow_shape(100, 30, 34, "up", GOLD, INK, 4))
    svg.add(circle(100, 76, 40, INK), circle(100, 72, 40, WOOD_LIGHT, INK, 5), circle(100, 72, 28, "none", GOLD_LIGHT, 4))
    svg.add(circle(88, 60, 9, CREAM, opacity=0.8))
    return svg.render()


def trigger_press():
    svg = Svg(200, 200)
    svg.add(circle(100, 100, 92, INK, opacity=0.28))
    svg.add(circle(100, 100, 80, GOLD, INK, 6), circle(100, 100, 62, "none", GOLD_DARK, 5))
    svg.add(circle(100, 100, 30, GOLD_LIGHT, INK, 4))
    svg.add(path(d("M", 58, 62, "Q", 100, 34, 142, 62), "none", GOLD_LIGHT, 6, opacity=0.9))
    return svg.render()


def _key(x, y, w, h, icon=None):
    parts = [rect(x, y + 6, w, h, INK, rx=14), rect(x, y, w, h, CREAM, INK, 5, rx=14),
             rect(x + 8, y + 6, w - 16, h - 20, "none", PARCHMENT_DARK, 3, rx=10)]
    if icon:
        parts.append(arrow_shape(x + w / 2, y + h / 2 - 2, min(w, h) * 0.5, icon, WOOD, INK, 3))
    return group(parts)


def _card(svg, w, h):
    svg.add(rect(8, 14, w - 16, h - 20, INK, rx=28), rect(8, 8, w - 16, h - 20, PARCHMENT, INK, 6, rx=28))
    svg.add(rect(24, 22, w - 48, h - 48, "none", GOLD_DARK, 3, rx=18))


def howto_keys():
    w, h = 620, 320
    svg = Svg(w, h)
    _card(svg, w, h)
    svg.add(_key(150, 50, 90, 80, "up"), _key(50, 140, 90, 80, "left"), _key(150, 140, 90, 80, "down"),
            _key(250, 140, 90, 80, "right"))
    svg.add(_key(380, 140, 190, 80))
    svg.add(place([circle(0, 0, 26, GOLD, INK, 4), path(d("M", -12, 4, "L", 0, -10, "L", 12, 4), "none", INK, 5)], 475, 82))
    return svg.render()


def howto_touch():
    w, h = 620, 320
    svg = Svg(w, h)
    _card(svg, w, h)
    svg.add(circle(170, 160, 92, "none", WOOD_DARK, 6), circle(170, 160, 42, WOOD, INK, 5))
    for direction, (x, y) in (("up", (170, 92)), ("down", (170, 228)), ("left", (102, 160)), ("right", (238, 160))):
        svg.add(arrow_shape(x, y, 26, direction, GOLD, INK, 3))
    svg.add(circle(450, 160, 70, GOLD, INK, 6), circle(450, 160, 30, GOLD_LIGHT, INK, 4))
    # a fingertip on the stick
    svg.add(place([path(d("M", -14, 0, "L", -14, 70, "L", 14, 70, "L", 14, 0, "A", 14, 14, 0, 0, 0, -14, 0, "Z"), SKIN, INK, 4),
                   path(d("M", -8, 6, "L", 8, 6), "none", "#d99d74", 3)], 190, 150, 1.0, -20))
    return svg.render()


def picture_frame():
    """Around a 384 x 216 picture shown at 120 px per unit: 3.2 x 1.8 units inside."""
    w, h = 432, 264
    svg = Svg(w, h)
    svg.add(rect(4, 8, w - 8, h - 10, INK, rx=10))
    svg.add(path(d("M", 4, 4, "H", w - 4, "V", h - 4, "H", 4, "Z", "M", 24, 24, "V", h - 24, "H", w - 24, "V", 24, "Z"),
                 WOOD, INK, 5, extra='fill-rule="evenodd"'))
    svg.add(rect(14, 14, w - 28, h - 28, "none", WOOD_LIGHT, 3, rx=4))
    for x, y in ((14, 14), (w - 14, 14), (14, h - 14), (w - 14, h - 14)):
        svg.add(circle(x, y, 6, GOLD, INK, 2))
    return svg.render()


def pictures():
    pics = {
        "gamepad/meadow": meadow,
        "gamepad/stick_default": stick_default,
        "gamepad/stick_direction": stick_direction,
        "gamepad/trigger_press": trigger_press,
        "gamepad/howto_keys": howto_keys,
        "gamepad/howto_touch": howto_touch,
        "gamepad/picture_frame": picture_frame,
    }
    for faction in ("hussites", "crusaders"):
        pics[f"gamepad/walker_{faction}"] = (lambda f=faction: _walker(f, False))
        pics[f"gamepad/walker_{faction}_wave"] = (lambda f=faction: _walker(f, True))
    return pics
