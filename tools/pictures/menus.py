"""Menu pieces: buttons in their states, faction and level buttons, the spell marker and panel,
tutorial pages, the saving indicator, the letterbox strip, the application icon and the jingle logo.
No button carries its label: the game writes labels in its own font."""

import math

from svg import Svg, circle, d, ellipse, embed, group, line, path, place, polygon, rect, star_points
from style import (INK, CREAM, PARCHMENT, PARCHMENT_DARK, GOLD, GOLD_DARK, GOLD_LIGHT, WOOD, WOOD_DARK, WOOD_LIGHT,
                   STEEL, STEEL_DARK, STEEL_LIGHT, GREEN_OK, RED_BAD, HUSSITES, CRUSADERS, FACTIONS, chalice, cross,
                   arrow_shape, sparkle, emblem_shield, shield_path, sword_icon, attack_icon, banner)
import battle_ui
import cards as card_art

STATES = ("normal", "highlighted", "pressed")
GREY = {"wood": "#9c958c", "dark": "#6f6962", "light": "#b9b3aa", "rim": "#c9c4bb"}


def _looks(state):
    """Wood colours, rim colour, vertical press offset and glow for a button state."""
    if state == "disabled":
        return GREY["wood"], GREY["dark"], GREY["light"], GREY["rim"], 0, False
    if state == "pressed":
        return "#8c5a2b", "#5e3a1b", WOOD, GOLD_DARK, 5, False
    if state == "highlighted":
        return WOOD_LIGHT, WOOD, "#e0a868", GOLD_LIGHT, 0, True
    return WOOD, WOOD_DARK, WOOD_LIGHT, GOLD, 0, False


def wide_button(state):
    w, h = 520, 132
    wood, dark, light, rim, dy, glow = _looks(state)
    svg = Svg(w, h)
    if glow:
        svg.add(rect(2, 2, w - 4, h - 6, GOLD_LIGHT, opacity=0.55, extra='rx="40"'))
    if not dy:
        svg.add(rect(10, 18, w - 20, h - 26, INK, rx=34))
    svg.add(rect(10, 10 + dy, w - 20, h - 26, wood, INK, 6, rx=34))
    svg.add(rect(22, 20 + dy, w - 44, h - 46, "none", rim, 4, rx=26))
    svg.add(path(d("M", 40, 28 + dy, "L", w - 40, 28 + dy), "none", light, 5, opacity=0.8))
    for x in (34, w - 34):
        svg.add(circle(x, h / 2 - 4 + dy, 7, rim, INK, 3))
    return svg.render()


ICONS = {
    "previous": lambda: arrow_shape(66, 64, 64, "left", CREAM, INK, 5),
    "next": lambda: arrow_shape(66, 64, 64, "right", CREAM, INK, 5),
    "menu": lambda: group([polygon([(66, 30), (100, 62), (90, 62), (90, 96), (42, 96), (42, 62), (32, 62)], CREAM, INK, 5),
                           rect(58, 72, 16, 24, WOOD_DARK, INK, 3, rx=2)]),
}


def round_button(icon, state):
    wood, dark, light, rim, dy, glow = _looks(state)
    svg = Svg(132, 132)
    if glow:
        svg.add(circle(66, 66, 64, GOLD_LIGHT, opacity=0.55))
    if not dy:
        svg.add(circle(66, 72, 56, INK))
    svg.add(place([circle(66, 66, 56, wood, INK, 6), circle(66, 66, 46, "none", rim, 4), ICONS[icon]()], 0, dy))
    return svg.render()


def faction_button(fac, state):
    """A big coat of arms on a plaque; the label goes on the band at the bottom."""
    wood, dark, light, rim, dy, glow = _looks(state)
    svg = Svg(420, 480)
    if glow:
        svg.add(rect(4, 4, 412, 468, GOLD_LIGHT, opacity=0.55, extra='rx="48"'))
    if not dy:
        svg.add(rect(14, 22, 392, 450, INK, rx=40))
    body = [rect(14, 14, 392, 450, fac["main"], INK, 7, rx=40),
            rect(30, 30, 360, 418, "none", rim, 5, rx=30),
            emblem_shield(fac, 210, 196, 250, 290, 8),
            rect(48, 362, 324, 76, PARCHMENT, INK, 5, rx=20)]
    svg.add(place(body, 0, dy))
    return svg.render()


def level_button(state):
    wood, dark, light, rim, dy, glow = _looks(state)
    svg = Svg(132, 132)
    if glow:
        svg.add(circle(66, 66, 64, GOLD_LIGHT, opacity=0.6))
    if not dy:
        svg.add(circle(66, 72, 54, INK))
    parts = [circle(66, 66, 54, "#c0392b" if state != "disabled" else GREY["wood"], INK, 6),
             circle(66, 66, 44, CREAM if state != "disabled" else GREY["light"], INK, 4)]
    if state == "disabled":
        parts += [path("M50,64 L50,52 C50,34 82,34 82,52 L82,64", "none", INK, 12),
                  path("M50,64 L50,52 C50,34 82,34 82,52 L82,64", "none", GREY["dark"], 6),
                  rect(42, 60, 48, 38, GREY["dark"], INK, 5, rx=6), circle(66, 76, 5, INK), rect(64, 78, 4, 10, INK)]
    else:
        parts += [sword_icon(66, 68, 70, -40), sword_icon(66, 68, 70, 40)]
    svg.add(place(parts, 0, dy))
    return svg.render()


def faction_emblem(fac):
    svg = Svg(400, 460)
    svg.add(place([path(shield_path(340, 400), INK)], 200, 240))
    svg.add(place([group([emblem_shield(fac, 0, 0, 330, 390, 10)])], 200, 230))
    svg.add(sparkle(56, 60, 18), sparkle(348, 84, 14))
    return svg.render()


def spell_marker():
    svg = Svg(64, 64)
    svg.add(polygon(star_points(32, 32, 30, 13, 8), GOLD_LIGHT, INK, 3))
    svg.add(circle(32, 32, 13, "#8e44ad", INK, 3))
    svg.add(polygon(star_points(32, 32, 8, 3.5, 4), CREAM))
    return svg.render()


def won_marker():
    """A won stop on the map: a green seal with a tick."""
    svg = Svg(64, 64)
    svg.add(circle(32, 34, 28, INK))
    svg.add(circle(32, 32, 28, "#3d8b3d", INK, 3))
    svg.add(path("M17,33 L28,44 L47,21", "none", CREAM, 8))
    return svg.render()


def spell_select_panel():
    svg = Svg(1320, 560)
    svg.add(rect(10, 18, 1300, 532, INK, rx=40))
    svg.add(rect(10, 10, 1300, 532, WOOD, INK, 7, rx=40))
    svg.add(rect(36, 36, 1248, 480, PARCHMENT, INK, 5, rx=26))
    svg.add(rect(52, 52, 1216, 448, "none", PARCHMENT_DARK, 4, rx=18))
    svg.add(path("M360,120 L960,120", "none", PARCHMENT_DARK, 4))
    for x, y in ((40, 40), (1280, 40), (40, 512), (1280, 512)):
        svg.add(circle(x, y, 12, GOLD, INK, 4))
    return svg.render()


def menu_corner_button():
    """The game menu's corner button: three cream bars on a dark wooden plate, readable on any sky."""
    svg = Svg(112, 112)
    svg.add(rect(6, 10, 100, 96, INK, rx=24))
    svg.add(rect(6, 6, 100, 96, WOOD_DARK, INK, 5, rx=24))
    for y in (32, 54, 76):
        svg.add(rect(28, y - 6, 56, 12, CREAM, rx=6))
    return svg.render()


def saving_indicator():
    """A scroll being sealed: the campaign is written down. Both sides see it, so the seal bears a
    plain star, neither chalice nor cross."""
    svg = Svg(240, 240)
    svg.add(circle(120, 120, 112, "#2b1a10", opacity=0.55))
    svg.add(rect(48, 52, 144, 132, PARCHMENT, INK, 6, rx=10))
    for y in (80, 102, 124):
        svg.add(line(68, y, 172, y, PARCHMENT_DARK, 6))
    svg.add(rect(36, 40, 168, 24, PARCHMENT_DARK, INK, 6, rx=12))
    svg.add(rect(36, 172, 168, 24, PARCHMENT_DARK, INK, 6, rx=12))
    svg.add(circle(150, 160, 26, "#b0702a", INK, 5))
    svg.add(circle(150, 160, 17, "none", "#7a4a18", 3))
    svg.add(polygon(star_points(150, 160, 12, 5, 5), "#7a4a18"))
    svg.add(place([path("M0,0 C10,-40 40,-70 70,-84 C60,-50 30,-18 4,4 Z", CREAM, INK, 5), line(0, 2, -10, 16, INK, 5)], 86, 150))
    return svg.render()


def letterbox_strip():
    """One world unit square; its bottom edge lies on the frame's edge, the rest covers the band."""
    svg = Svg(120, 120)
    fill = svg.linear([(0, "#1b110a"), (0.8, "#2b1a10"), (1, "#3a2414")])
    svg.add(rect(0, 0, 120, 120, fill))
    svg.add(rect(0, 114, 120, 6, GOLD_DARK))
    return svg.render()


def app_icon():
    svg = Svg(512, 512)
    bg = svg.linear([(0, "#e8705a"), (1, "#a8301f")])
    svg.add(rect(16, 16, 480, 480, bg, INK, 16, rx=96))
    svg.add(rect(44, 44, 424, 424, "none", GOLD, 10, rx=74))
    svg.add(sword_icon(256, 290, 360, -40))
    svg.add(sword_icon(256, 290, 360, 40))
    svg.add(chalice(256, 250, 290, GOLD, INK, 16, inner=GOLD_LIGHT))
    return svg.render()


def jingle_logo():
    """Both sides meet on one medallion: the chalice on red, the cross on blue."""
    svg = Svg(720, 720)
    svg.add(circle(360, 368, 330, INK))
    svg.add(circle(360, 360, 326, GOLD, INK, 10))
    svg.add(path("M360,64 A296,296 0 0 0 360,656 Z", HUSSITES["main"]))
    svg.add(path("M360,64 A296,296 0 0 1 360,656 Z", CRUSADERS["main"]))
    svg.add(circle(360, 360, 296, "none", INK, 10))
    svg.add(line(360, 64, 360, 656, INK, 10))
    svg.add(chalice(226, 350, 280, GOLD, INK, 12, inner=GOLD_LIGHT))
    svg.add(cross(494, 356, 260, CREAM, INK, 12))
    for i in range(12):
        a = math.radians(i * 30)
        svg.add(circle(360 + 312 * math.cos(a), 360 + 312 * math.sin(a), 9, GOLD_LIGHT, INK, 3))
    return svg.render()


# --- tutorial pages: a parchment page with the picture on the left and room for text on the right ---

PAGE_W, PAGE_H = 1440, 810


def _page(home):
    area = home["tutorial"]["textArea"]
    cx = PAGE_W / 2 + area["center"][0] * 120
    cy = PAGE_H / 2 - area["center"][1] * 120
    w, h = area["size"][0] * 120, area["size"][1] * 120
    svg = Svg(PAGE_W, PAGE_H)
    svg.add(rect(12, 20, PAGE_W - 24, PAGE_H - 28, INK, rx=40))
    svg.add(rect(12, 12, PAGE_W - 24, PAGE_H - 28, WOOD, INK, 7, rx=40))
    svg.add(rect(34, 34, PAGE_W - 68, PAGE_H - 72, PARCHMENT, INK, 5, rx=26))
    svg.add(rect(cx - w / 2, cy - h / 2, w, h, "#fbf1d8", PARCHMENT_DARK, 4, rx=20))
    svg.add(line(cx - w / 2 + 30, cy - h / 2 + 86, cx + w / 2 - 30, cy - h / 2 + 86, PARCHMENT_DARK, 4))
    return svg, (60, 60, cx - w / 2 - 90, PAGE_H - 120)


def _card(card, template, slug, x, y, scale, prefix):
    return embed(card_art.card_face(card, template, slug, with_pips=True), x, y, 240 * scale, 336 * scale, prefix)


def _marker_column(fac, x, y_top, count, faded=0, size=54):
    s = []
    for i in range(count):
        s.append(embed(battle_ui.strength_unit(fac), x, y_top + i * (size + 6), size, size, f"m{x}_{i}_"))
    for i in range(faded):
        s.append(group([embed(battle_ui.strength_unit(fac), x, y_top + (count + i) * (size + 6), size, size,
                              f"f{x}_{i}_")], opacity=0.3))
    return group(s)


def strength_against(card, opponent):
    """The strength a card fights with: its melee against a Melee card, else its rangedOrCavalry."""
    return card["melee"] if opponent["attackType"] == "Melee" else card["rangedOrCavalry"]


def tutorial_duel(home, cards_by_slug, template):
    svg, (ax, ay, aw, ah) = _page(home)
    hus = cards_by_slug["hussites_cepnik"]
    cru = cards_by_slug["crusaders_zoldner"]
    svg.add(_card(hus, template, "hussites_cepnik", 110, 190, 0.95, "a_"))
    svg.add(_card(cru, template, "crusaders_zoldner", 420, 190, 0.95, "b_"))
    # each side's markers are its card's strength against the other card's attack type
    hus_strength, cru_strength = strength_against(hus, cru), strength_against(cru, hus)
    svg.add(_marker_column(HUSSITES, 44, 230, hus_strength))
    svg.add(_marker_column(CRUSADERS, 660, 230, cru_strength))
    svg.add(embed(battle_ui.fight_button(), 300, 560, 140, 140, "fb_"))
    if hus_strength == cru_strength:
        svg.add(embed(battle_ui.result_draw(), 430, 560, 150, 150, "rd_"))
    else:
        svg.add(embed(battle_ui.result_won(), 560 if cru_strength > hus_strength else 90, 560, 150, 150, "rw_"))
    return svg.render()


def tutorial_strength(home, cards_by_slug, template):
    svg, _ = _page(home)
    card = cards_by_slug["hussites_kusinik"]
    svg.add(_card(card, template, "hussites_kusinik", 70, 120, 1.45, "c_"))
    # which number counts against which back
    svg.add(embed(card_art.card_back("Crusaders", "RangedOrCavalry"), 540, 70, 150, 210, "k2_"))
    svg.add(embed(card_art.card_back("Crusaders", "Melee"), 540, 480, 150, 210, "k1_"))
    svg.add(path("M196,612 C220,720 430,720 516,620", "none", INK, 14, extra='stroke-dasharray="2 22"'))
    svg.add(path("M404,540 C480,470 470,260 516,196", "none", INK, 14, extra='stroke-dasharray="2 22"'))
    svg.add(polygon([(512, 600), (536, 604), (522, 628)], INK))
    svg.add(polygon([(506, 182), (530, 172), (526, 200)], INK))
    return svg.render()


def tutorial_morale(home, *_):
    svg, _ = _page(home)
    for i, level in enumerate(("poor", "neutral", "great")):
        x = 70 + i * 210
        svg.add(embed(battle_ui.morale_card(HUSSITES, level), x, 120, 180, 180, f"mc{i}_"))
        base = 3
        shown = base + (-1, 0, 1)[i]
        svg.add(_marker_column(HUSSITES, x + 60, 340, shown, 1 if i == 0 else 0, 56))
        if i == 2:
            svg.add(sparkle(x + 150, 560, 20))
    return svg.render()


def tutorial_spells(home, *_):
    svg, _ = _page(home)
    for i, slug in enumerate(("defense", "scout", "tactics", "war_cry")):
        x = 110 + (i % 2) * 300
        y = 90 + (i // 2) * 320
        svg.add(embed(battle_ui.SPELLS[slug](HUSSITES if i % 2 == 0 else CRUSADERS), x, y, 260, 260, f"sp{i}_"))
    return svg.render()


TUTORIAL = [tutorial_duel, tutorial_strength, tutorial_morale, tutorial_spells]


def pictures(home, cards_by_slug, template):
    pics = {}
    for state in STATES + ("disabled",):
        pics[f"ui/button_wide_{state}"] = (lambda s=state: wide_button(s))
        pics[f"campaign/level_button_{state}"] = (lambda s=state: level_button(s))
    for icon in ICONS:
        for state in STATES:
            pics[f"ui/button_{icon}_{state}"] = (lambda i=icon, s=state: round_button(i, s))
    for key, fac in FACTIONS.items():
        for state in STATES:
            pics[f"menu/faction_button_{key}_{state}"] = (lambda f=fac, s=state: faction_button(f, s))
        pics[f"emblems/faction_{key}"] = (lambda f=fac: faction_emblem(f))
    pics["campaign/spell_marker"] = spell_marker
    pics["campaign/won_marker"] = won_marker
    pics["campaign/spell_select_panel"] = spell_select_panel
    pics["ui/saving_indicator"] = saving_indicator
    pics["ui/menu_corner_button"] = menu_corner_button
    pics["ui/letterbox_strip"] = letterbox_strip
    pics["app/icon"] = app_icon
    pics["startup/jingle_logo"] = jingle_logo
    pages = home["tutorial"]["visualSet"]
    for i, ref in enumerate(pages):
        fn = TUTORIAL[i % len(TUTORIAL)]
        pics[ref[len("pictures/"):-4]] = (lambda fn=fn: fn(home, cards_by_slug, template))
    return pics
