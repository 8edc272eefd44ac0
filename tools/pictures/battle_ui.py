"""Everything on the battle table besides the cards: strength markers, morale cards, the fight
button, duel results, slots, the spell panel with its hint panel, the score plaque and the spells."""

import math

from svg import Svg, circle, d, ellipse, group, line, path, place, polygon, rect, star_points
from style import (INK, CREAM, PARCHMENT, PARCHMENT_DARK, GOLD, GOLD_DARK, GOLD_LIGHT, WOOD, WOOD_DARK, WOOD_LIGHT,
                   STEEL, STEEL_DARK, STEEL_LIGHT, GREEN_OK, RED_BAD, HUSSITES, CRUSADERS, FACTIONS, chalice, cross,
                   arrow_shape, sparkle, gear_ring, shield_path, sword_icon)
import figures as fg


def strength_unit(fac):
    """One unit of strength. Hussites a round token with a chalice, Crusaders a square one with a cross."""
    svg = Svg(64, 64)
    if fac["key"] == "hussites":
        svg.add(circle(32, 32, 28, fac["main"], INK, 4))
        svg.add(circle(32, 32, 22, "none", GOLD, 2.5))
        svg.add(chalice(32, 31, 30, GOLD, INK, 1.8, inner=GOLD_LIGHT))
    else:
        svg.add(rect(5, 5, 54, 54, fac["main"], INK, 4, rx=8))
        svg.add(rect(10, 10, 44, 44, "none", GOLD, 2.5, rx=5))
        svg.add(cross(32, 32, 32, CREAM, INK, 1.8))
    return svg.render()


MORALE = {
    "poor": {"mood": "sad", "badge": RED_BAD, "arrow": "down"},
    "neutral": {"mood": "flat", "badge": "#e0b04a", "arrow": None},
    "great": {"mood": "grin", "badge": GREEN_OK, "arrow": "up"},
}


def morale_card(fac, level):
    """A soldier's face with his mood, and a badge: arrow down, a level bar, arrow up."""
    m = MORALE[level]
    svg = Svg(150, 150)
    svg.add(rect(6, 6, 138, 138, fac["main"], INK, 5, rx=22))
    svg.add(rect(14, 14, 122, 122, CREAM, INK, 3, rx=16))
    svg.add(group(morale_face(fac, m["mood"]), extra=svg.clip(rect(14, 14, 122, 122, "#000", rx=16))))
    if level == "great":
        svg.add(sparkle(28, 32, 10), sparkle(124, 34, 8), sparkle(124, 70, 6))
    if level == "poor":
        svg.add(path("M30,66 C23,79 23,86 30,88 C37,86 37,79 30,66 Z", "#8cc7e8", INK, 2.5))
    svg.add(circle(118, 116, 21, m["badge"], INK, 4))
    if m["arrow"]:
        svg.add(arrow_shape(118, 116, 27, m["arrow"], CREAM, INK, 3))
    else:
        svg.add(rect(107, 111, 22, 10, CREAM, INK, 3, rx=4))
    return svg.render()


def morale_face(fac, mood):
    """A big friendly bust drawn at the card's own scale, so the outlines stay as thin as elsewhere:
    a Hussite in a kettle hat, a Crusader in a blue cap; brows and mouth carry the mood."""
    cx, cy, r = 70, 82, 34
    s = []
    cloth = fac["main"] if fac["key"] == "hussites" else fac["second"]
    s.append(path("M22,140 C22,116 40,108 70,108 C100,108 118,116 118,140 Z", cloth, INK, 4))
    if fac["key"] == "hussites":
        s.append(chalice(70, 126, 18, GOLD, INK, 1.6, inner=GOLD_LIGHT))
    else:
        s.append(cross(70, 126, 18, HUSSITES["main"], INK, 1.6))
    s.append(path("M36,70 C30,90 40,104 52,108 L40,74 Z", fg.HAIR, INK, 3.5))
    s.append(circle(38, 86, 8, fg.SKIN, INK, 3.5))
    s.append(circle(cx, cy, r, fg.SKIN, INK, 4.5))
    s.append(path("M36,88 C36,84 40,82 40,86", "none", fg.SKIN_SHADE, 2.5))
    # eyes looking a little to the right, with a catch light
    for ex in (66, 88):
        s.append(ellipse(ex, 80, 4.2, 5, INK))
        s.append(circle(ex + 1.4, 78.4, 1.5, "#ffffff"))
    brows = {"grin": ("M59,69 C62,65 68,65 71,68", "M83,68 C86,65 92,65 95,69"),
             "flat": ("M60,69 L71,69", "M83,69 L94,69"),
             "sad": ("M59,68 C63,70 68,68 71,65", "M83,65 C86,68 91,70 95,68")}[mood]
    s += [path(b, "none", INK, 3) for b in brows]
    s.append(path("M80,84 C85,86 85,92 79,92", "none", fg.SKIN_SHADE, 3))
    for bx, by in ((60, 96), (98, 94)):
        s.append(circle(bx, by, 5.5, "#f29a86", opacity=0.6))
    if mood == "grin":
        s.append(path("M66,98 C70,112 90,112 94,98 C86,101 74,101 66,98 Z", "#7a2a22", INK, 3))
        s.append(path("M72,104 C76,100 84,100 88,104 C84,108 76,108 72,104 Z", "#e8705a"))
    elif mood == "flat":
        s.append(path("M70,102 L90,102", "none", INK, 3.2))
    else:
        s.append(path("M69,106 C73,98 87,98 91,106", "none", INK, 3.2))
    if fac["key"] == "hussites":
        s.append(path("M40,62 C40,30 100,30 100,62 Z", STEEL, INK, 4.5))
        s.append(path("M56,40 C62,34 72,33 78,35", "none", STEEL_LIGHT, 3))
        s.append(ellipse(70, 63, 50, 8, STEEL_DARK, INK, 4.5))
    else:
        s.append(path("M38,70 C34,42 52,30 72,30 C92,30 106,42 102,66 C92,56 84,58 78,62 C66,56 50,58 38,70 Z",
                      fg.HAIR, INK, 4))
        s.append(path("M36,58 C36,28 104,28 104,56 C84,50 56,50 36,58 Z", CRUSADERS["main"], INK, 4.5))
        s.append(path("M36,58 C56,50 84,50 104,56 L104,50 C84,44 56,44 36,52 Z", CRUSADERS["dark"], INK, 3))
        s.append(circle(70, 28, 6, CREAM, INK, 3))
    return s


def fight_button():
    svg = Svg(200, 200)
    svg.add(gear_ring(100, 100, 96, 16, GOLD, INK, 5))
    svg.add(circle(100, 100, 76, HUSSITES["main"], INK, 5))
    svg.add(circle(100, 100, 64, "none", "#e8705a", 4))
    svg.add(sword_icon(100, 104, 120, -40))
    svg.add(sword_icon(100, 104, 120, 40))
    return svg.render()


def laurel(cx, cy, radius, leaf=GREEN_OK):
    """Two leafy branches rising from the bottom around a centre."""
    leaves = []
    for side in (-1, 1):
        for i in range(7):
            t = math.radians(28 + i * 21)
            x = cx + side * radius * math.sin(t)
            y = cy + radius * math.cos(t)
            rot = math.degrees(math.atan2(-math.sin(t), side * math.cos(t)))
            leaves.append(place([ellipse(0, 0, 22, 10, leaf, INK, 4)], x, y, 1.0, rot))
    return group(leaves)


def result_won():
    svg = Svg(280, 280)
    svg.add(laurel(140, 140, 108))
    svg.add(polygon(star_points(140, 136, 82, 36), GOLD, INK, 7))
    svg.add(polygon(star_points(140, 136, 50, 22), GOLD_LIGHT))
    svg.add(sparkle(40, 46, 16), sparkle(236, 50, 12), sparkle(248, 150, 10))
    return svg.render()


def result_defeated():
    svg = Svg(280, 280)
    svg.add(place([path(shield_path(170, 200), "#8d8f94", INK, 7)], 140, 140))
    svg.add(path("M92,60 L128,120 L104,150 L140,214", "none", INK, 6))
    # a broken sword lying across the shield
    svg.add(place([rect(-8, -110, 16, 80, STEEL_LIGHT, INK, 5, rx=3),
                   polygon([(-8, -30), (8, -30), (10, -20), (-2, -12), (-10, -22)], STEEL_LIGHT, INK, 5),
                   rect(-32, -6, 64, 14, GOLD_DARK, INK, 5, rx=5), rect(-7, 8, 14, 34, WOOD_DARK, INK, 5, rx=4),
                   circle(0, 48, 10, GOLD_DARK, INK, 5)], 150, 170, 1.0, 35))
    svg.add(place([rect(-8, -40, 16, 50, STEEL_LIGHT, INK, 5, rx=3),
                   polygon([(-8, -40), (0, -58), (8, -40)], STEEL_LIGHT, INK, 5)], 80, 232, 1.0, -70))
    svg.add(ellipse(140, 268, 100, 8, INK, opacity=0.25))
    return svg.render()


def result_draw():
    svg = Svg(280, 280)
    svg.add(circle(140, 140, 118, "#e0b04a", INK, 7))
    svg.add(path("M140,22 A118,118 0 0 1 140,258 Z", "#c99a36"))
    svg.add(circle(140, 140, 118, "none", INK, 7))
    svg.add(sword_icon(140, 118, 150, -35))
    svg.add(sword_icon(140, 118, 150, 35))
    svg.add(rect(96, 196, 88, 16, CREAM, INK, 5, rx=6))
    svg.add(rect(96, 222, 88, 16, CREAM, INK, 5, rx=6))
    return svg.render()


def result_button(kind):
    """The player's acknowledge button: colour and a corner sign say the outcome, the arrow says 'go on'."""
    base = {"won": GREEN_OK, "defeated": RED_BAD, "draw": "#e0b04a"}[kind]
    svg = Svg(200, 200)
    svg.add(circle(100, 104, 88, INK))
    svg.add(circle(100, 98, 86, base, INK, 6))
    svg.add(path("M30,80 C40,40 80,20 120,22 C70,34 46,56 30,80 Z", CREAM, opacity=0.45))
    svg.add(arrow_shape(104, 100, 104, "right", CREAM, INK, 6))
    if kind == "won":
        svg.add(polygon(star_points(160, 40, 30, 13), GOLD, INK, 5))
    elif kind == "defeated":
        svg.add(circle(160, 40, 26, CREAM, INK, 5))
        svg.add(line(148, 28, 172, 52, RED_BAD, 7))
        svg.add(line(172, 28, 148, 52, RED_BAD, 7))
    else:
        svg.add(circle(160, 40, 26, CREAM, INK, 5))
        svg.add(rect(146, 30, 28, 7, INK, rx=2))
        svg.add(rect(146, 43, 28, 7, INK, rx=2))
    return svg.render()


def battlefield_slot(fac):
    """Light so the game's ready/dimmed tint shows; a faint mark tells whose place it is."""
    svg = Svg(264, 360)
    svg.add(rect(8, 8, 248, 344, "#fff8e6", opacity=0.28, extra='rx="24"'))
    svg.add(rect(8, 8, 248, 344, "none", "#fff8e6", 8, rx=24, extra='stroke-dasharray="26 16"'))
    svg.add(rect(22, 22, 220, 316, "none", fac["light"], 4, rx=16, opacity=0.8))
    if fac["key"] == "hussites":
        svg.add(group([chalice(132, 176, 130, "#fff8e6", "none", 0, inner="#fff8e6")], opacity=0.45))
    else:
        svg.add(group([cross(132, 180, 130, "#fff8e6", "none", 0)], opacity=0.45))
    return svg.render()


def hand_slot():
    svg = Svg(256, 352)
    svg.add(rect(6, 6, 244, 340, "#2b1a10", opacity=0.28, extra='rx="22"'))
    svg.add(rect(6, 6, 244, 340, "none", "#fff1cf", 4, rx=22, opacity=0.55))
    return svg.render()


SPELL_SOCKETS_PX = (120, 300, 480, 660)


def spell_panel():
    svg = Svg(200, 780)
    svg.add(rect(14, 10, 172, 760, WOOD, INK, 6, rx=28))
    for x in (56, 100, 144):
        svg.add(line(x, 24, x, 756, WOOD_DARK, 3, opacity=0.6))
    svg.add(rect(24, 20, 152, 740, "none", WOOD_LIGHT, 3, rx=22))
    for y in SPELL_SOCKETS_PX:
        svg.add(circle(100, y, 78, WOOD_DARK, INK, 4))
        svg.add(circle(100, y, 70, "#4e2f16"))
    for x, y in ((30, 28), (170, 28), (30, 752), (170, 752)):
        svg.add(circle(x, y, 7, GOLD, INK, 3))
    return svg.render()


def hint_panel():
    svg = Svg(600, 220)
    svg.add(rect(40, 22, 520, 176, PARCHMENT, INK, 6, rx=14))
    svg.add(rect(52, 34, 496, 152, "none", PARCHMENT_DARK, 3, rx=10))
    for x in (22, 578):
        svg.add(rect(x - 18, 10, 36, 200, PARCHMENT_DARK, INK, 6, rx=18))
        svg.add(ellipse(x, 16, 18, 8, "#c7a260", INK, 4))
    return svg.render()


def label_plate():
    svg = Svg(320, 100)
    svg.add(rect(6, 6, 308, 88, WOOD_DARK, INK, 6, rx=40))
    svg.add(rect(16, 15, 288, 70, "#4e2f16", WOOD, 3, rx=32))
    return svg.render()


def score_plaque():
    svg = Svg(360, 140)
    svg.add(rect(8, 14, 344, 112, WOOD_DARK, INK, 6, rx=24))
    svg.add(rect(20, 24, 320, 92, "#4e2f16", WOOD, 4, rx=16))
    svg.add(circle(50, 70, 34, HUSSITES["main"], INK, 5))
    svg.add(chalice(50, 68, 42, GOLD, INK, 2.4, inner=GOLD_LIGHT))
    svg.add(rect(278, 38, 64, 64, CRUSADERS["main"], INK, 5, rx=12))
    svg.add(cross(310, 70, 44, CREAM, INK, 2.4))
    return svg.render()


# --- spells: a round badge in the player's colours ---

def _spell_base(svg, fac):
    svg.add(circle(84, 86, 80, INK))
    svg.add(circle(84, 82, 78, fac["main"], INK, 5))
    svg.add(circle(84, 82, 64, CREAM, INK, 4))


def spell_defense(fac):
    svg = Svg(168, 168)
    _spell_base(svg, fac)
    if fac["key"] == "hussites":
        svg.add(fg.pavise(84, 136, 62, 100, fac))
    else:
        svg.add(fg.kite_shield(84, 84, 74, 96, fac))
    svg.add(path("M30,52 C24,70 24,96 30,114", "none", GOLD_DARK, 6))
    svg.add(path("M138,52 C144,70 144,96 138,114", "none", GOLD_DARK, 6))
    return svg.render()


def spell_scout(fac):
    svg = Svg(168, 168)
    _spell_base(svg, fac)
    svg.add(path("M24,84 C50,40 118,40 144,84 C118,128 50,128 24,84 Z", "#ffffff", INK, 6))
    svg.add(circle(84, 84, 27, fac["main"], INK, 5))
    svg.add(circle(84, 84, 12, INK))
    svg.add(circle(92, 76, 6, "#ffffff"))
    svg.add(path("M34,56 L22,44 M84,40 L84,24 M134,56 L146,44", "none", GOLD_DARK, 6))
    return svg.render()


def spell_tactics(fac):
    svg = Svg(168, 168)
    _spell_base(svg, fac)
    svg.add(path("M34,46 L64,38 L100,48 L134,40 L134,122 L100,130 L64,120 L34,128 Z", PARCHMENT, INK, 5))
    svg.add(line(64, 38, 64, 120, PARCHMENT_DARK, 3))
    svg.add(line(100, 48, 100, 130, PARCHMENT_DARK, 3))
    if fac["key"] == "hussites":
        for i in range(8):
            a = math.radians(i * 45)
            svg.add(rect(62 + 20 * math.cos(a) - 6, 86 + 20 * math.sin(a) - 4, 12, 8, WOOD, INK, 2, rx=2))
    else:
        svg.add(polygon([(62, 74), (80, 86), (62, 98)], fac["main"], INK, 3))
        svg.add(polygon([(48, 74), (66, 86), (48, 98)], fac["main"], INK, 3))
    svg.add(path("M80,104 C96,118 110,96 112,72", "none", RED_BAD, 6, extra='stroke-dasharray="8 7"'))
    svg.add(polygon([(102, 72), (114, 56), (124, 76)], RED_BAD, INK, 3))
    return svg.render()


def spell_war_cry(fac):
    svg = Svg(168, 168)
    _spell_base(svg, fac)
    if fac["key"] == "hussites":
        # a singing host: an open mouth with notes
        # the head a little left of centre leaves room for the notes inside the ring
        svg.add(place([fg.head("kettle", mood="grin")], 64, 238, 1.8))
        for x, y, s in ((114, 64, 0.85), (126, 104, 0.8)):
            svg.add(place([ellipse(0, 0, 9, 7, INK), line(8, -2, 8, -32, INK, 4), path("M8,-32 C16,-28 18,-22 16,-16", "none", INK, 4)],
                          x, y, s, -10))
    else:
        svg.add(war_horn(70, 96))
        for r in (12, 22):
            svg.add(path(d("M", 118 - r * 0.5, 58 - r * 0.85, "A", r, r, 0, 0, 1, 118 + r * 0.85, 58 + r * 0.5),
                         "none", INK, 5))
    return svg.render()


def war_horn(cx, cy):
    """A curved war horn blown from the lower left, its bell opening up and to the right: ivory with
    gold bands and a carrying strap, so that it reads as a horn and not as a crescent."""
    def centre(t):
        # a quadratic curve from the mouthpiece to the bell
        p0, p1, p2 = (-46, 26), (-6, 34), (34, -20)
        return ((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
                (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1])

    def side(t, sign):
        (x0, y0), (x1, y1) = centre(max(0.0, t - 0.01)), centre(min(1.0, t + 0.01))
        length = math.hypot(x1 - x0, y1 - y0)
        nx, ny = -(y1 - y0) / length, (x1 - x0) / length
        half = 3 + 13 * t ** 1.6
        x, y = centre(t)
        return x + sign * nx * half, y + sign * ny * half

    steps = [i / 16 for i in range(17)]
    outline = [side(t, 1) for t in steps] + [side(t, -1) for t in reversed(steps)]
    bands = []
    for t in (0.3, 0.62, 0.9):
        (ax, ay), (bx, by) = side(t, 1), side(t, -1)
        bands.append(line(ax, ay, bx, by, GOLD_DARK, 6))
    (ax, ay), (bx, by) = side(1.0, 1), side(1.0, -1)
    mouth_x, mouth_y = (ax + bx) / 2, (ay + by) / 2
    angle = math.degrees(math.atan2(by - ay, bx - ax))
    shapes = [
        path(d("M", -34, 30, "C", -30, 58, 14, 58, 22, 8), "none", WOOD_DARK, 4),
        polygon(outline, "#f3e2b8", INK, 5),
    ] + bands + [
        place([ellipse(0, 0, math.hypot(bx - ax, by - ay) / 2 + 2, 7, GOLD, INK, 4), ellipse(0, 1, 10, 3.5, INK)],
              mouth_x, mouth_y, 1.0, angle),
        place([rect(-6, -5, 12, 10, GOLD, INK, 3, rx=3)], *centre(0.0)),
    ]
    return place(shapes, cx, cy)


SPELLS = {"defense": spell_defense, "scout": spell_scout, "tactics": spell_tactics, "war_cry": spell_war_cry}


def pictures():
    pics = {}
    for key, fac in FACTIONS.items():
        pics[f"battle/strength_unit_{key}"] = (lambda f=fac: strength_unit(f))
        for level in MORALE:
            pics[f"battle/morale_{key}_{level}"] = (lambda f=fac, lv=level: morale_card(f, lv))
        pics[f"battle/battlefield_slot_{key}"] = (lambda f=fac: battlefield_slot(f))
        for slug, fn in SPELLS.items():
            pics[f"spells/{slug}_{key}"] = (lambda f=fac, fn=fn: fn(f))
    pics["battle/fight_button"] = fight_button
    pics["battle/result_faction_won"] = result_won
    pics["battle/result_faction_defeated"] = result_defeated
    pics["battle/result_faction_draw"] = result_draw
    for kind in ("won", "defeated", "draw"):
        pics[f"battle/result_button_{kind}"] = (lambda k=kind: result_button(k))
    pics["battle/hand_slot"] = hand_slot
    pics["battle/spell_panel"] = spell_panel
    pics["battle/hint_panel"] = hint_panel
    pics["battle/score_plaque"] = score_plaque
    pics["battle/label_plate"] = label_plate
    return pics
