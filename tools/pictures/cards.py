"""Card faces and card backs. The face leaves the unit name and the two strength numbers blank:
the game writes them into the areas that card_template.json names."""

from svg import Svg, circle, d, ellipse, group, line, path, place, polygon, rect
from style import (INK, CREAM, PARCHMENT, PARCHMENT_DARK, GOLD, GOLD_DARK, GOLD_LIGHT, WOOD, WOOD_DARK, STEEL,
                   STEEL_DARK, STEEL_LIGHT, GRASS, GRASS_DARK, SKY_TOP, SKY_LOW, HUSSITES, CRUSADERS, SNOW,
                   attack_icon, faction_mark, rarity_gem, chalice, cross, banner)
import figures as fg

CARD_W, CARD_H = 240, 336


def _px(template, area):
    """Centre and size of a card-template area in picture pixels."""
    ppu = template["pixelsPerUnit"]
    cx = CARD_W / 2 + area["center"][0] * ppu
    cy = CARD_H / 2 - area["center"][1] * ppu
    return cx, cy, area["size"][0] * ppu, area["size"][1] * ppu


# --- the unit pictures, each in the 208 x 190 window whose ground line is at y = 176 ---

def _man(fac, **kw):
    return fg.person(cloth=fac["cloth"], cloth_dark=fac["cloth_dark"], **kw)


def art_cepnik(f):
    # both hands on the haft, raised over the right shoulder; the swipple swings out in front
    man = _man(f, helmet="hood_brown", pants="#6b4a2a", hands=((28, -62), (14, -50)),
               emblem=fg.tunic_mark("hussites"), front=[fg.flail(8, -44, 48, -84, 58), circle(14, -50, 5, fg.SKIN, INK, 3)])
    return [place([man], 86, 188, 1.56)]


def art_sudlicnik(f):
    # the pole-arm leans forward, ready for a rider, its blade between the top badges
    man = _man(f, helmet="kettle", hands=((18, -56), (6, -38)), emblem=fg.tunic_mark("hussites"),
               front=[fg.sudlice(18, -56, 33, 70, 60), circle(6, -38, 5, fg.SKIN, INK, 3)])
    return [place([man], 86, 190, 1.42)]


def art_paveznik(f):
    man = _man(f, helmet="kettle", hands=((22, -62), (-10, -46)), behind=[fg.sword_up(22, -62, 30)])
    return [place([man, fg.pavise(-12, 0, 46, 80, f)], 110, 190, 1.57)]


def art_kusinik(f):
    man = _man(f, helmet="hood_red", hands=((14, -55), (36, -58)), emblem=fg.tunic_mark("hussites"),
               front=[fg.crossbow(18, -62)])
    return [place([man], 84, 188, 1.62)]


def art_pistalnik(f):
    man = _man(f, helmet="kettle", hands=((4, -60), (24, -62)), emblem=fg.tunic_mark("hussites"),
               front=[fg.handgun(14, -64)])
    return [place([man], 78, 188, 1.57)]


def art_jezdec(f):
    r = fg.rider("kettle", f["cloth"], f["cloth_dark"], weapon=fg.sword_up(24, -48, 35),
                 emblem=fg.tunic_mark("hussites", -56, 14))
    return [place([fg.horse("#8a5a33"), place([r], -6, -70)], 104, 192, 1.15)]


def art_houfnice(f):
    gunner = _man(f, helmet="kettle", hands=((24, -60), (-16, -48)), emblem=fg.tunic_mark("hussites"),
                  front=[fg.pole(24, -60, 40, -96, WOOD_DARK, 4), circle(41, -99, 4, "#ffb43a", INK, 2)])
    gun = place([fg.howitzer()], 0, 0, 1.0, 0)
    return [place([gun], 130, 190, 1.18), fg.smoke_puff(196, 96, 12), place([gunner], 52, 190, 1.29)]


def art_valecny_vuz(f):
    # kept low in the window so the crew and the banner stay clear of the corner badges
    return [place([fg.war_wagon(f, flag=True)], 108, 192, 0.98), fg.smoke_puff(196, 126, 8)]


def art_jan_zizka(f):
    man = fg.person(helmet="bald", cloth=HUSSITES["second"], cloth_dark="#4a3c34", pants=HUSSITES["dark"],
                    hands=((24, -58), (-16, -46)), emblem=fg.tunic_mark("hussites"), eyepatch=True,
                    mustache=True, behind=[fg.mace(24, -58)], long_coat=True)
    return [banner(36, 150, 130, HUSSITES, 0.25, sw=3), place([man], 112, 190, 1.68)]


# The three Crusader foot soldiers must part at a glance: the mercenary in his own ochre and green
# with a falchion and a buckler, the spearman in a blue padded coat with a levelled spear and no
# shield, the man-at-arms in plate with a plumed helmet and a longsword raised in both hands.

def art_zoldner(f):
    man = fg.person(helmet="sallet", cloth="#d9a441", cloth_dark="#5d7a36", pants="#5d7a36", hands=((24, -56), (-16, -48)),
                    emblem=fg.parti_stripe(), front=[fg.buckler(-18, -48, 15)], behind=[fg.falchion(24, -56, 55)])
    return [place([man], 98, 190, 1.6)]


def art_kopinik(f):
    # the spear levelled forward in both hands, braced against riders
    man = fg.person(helmet="kettle", cloth=CRUSADERS["main"], cloth_dark=CRUSADERS["dark"], pants="#6b4a2a",
                    hands=((24, -60), (4, -50)), emblem=cross(0, -56, 18, CREAM, INK, 1.6), quilted=True,
                    front=[fg.levelled_spear(-34, -28, 62, -80)])
    return [place([man], 90, 190, 1.5)]


def art_lucistnik(f):
    man = _man(f, helmet="cap", hands=((2, -60), (26, -60)), pants=CRUSADERS["dark"],
               emblem=fg.tunic_mark("crusaders"), front=[fg.bow(26, -60)])
    return [place([man], 84, 190, 1.57)]


def art_lehky_jezdec(f):
    r = fg.rider("cap_blue", CRUSADERS["main"], CRUSADERS["dark"], weapon=fg.spear(24, -48, 110),
                 emblem=fg.tunic_mark("crusaders", -56, 14))
    return [place([fg.horse("#d8c9a8", mane="#8a6a44", step=6), place([r], -6, -70)], 104, 192, 1.15)]


def art_zbrojnos(f):
    man = fg.person(helmet="bascinet_plume", cloth=CRUSADERS["cloth"], cloth_dark=CRUSADERS["cloth_dark"], armour=True,
                    hands=((18, -50), (6, -46)), pants=STEEL_DARK, sleeve=STEEL, emblem=fg.tunic_mark("crusaders", -56, 14),
                    front=[fg.longsword(14, -48, 65, blade=62)])
    return [place([man], 94, 190, 1.5)]


def art_rytir(f):
    cap_mark = cross(-6, -54, 20, CREAM, INK, 1.4)
    r = fg.rider("greathelm", CRUSADERS["cloth"], CRUSADERS["cloth_dark"], armour=True,
                 weapon=fg.lance(24, -48, CRUSADERS))
    h = fg.horse("#5a3a24", caparison=(CRUSADERS["main"], CRUSADERS["dark"]), cap_mark=cap_mark)
    return [place([h, place([r], -6, -70)], 100, 192, 1.15)]


def art_samostrilnik(f):
    man = _man(f, helmet="kettle", hands=((14, -55), (36, -58)), pants=CRUSADERS["dark"],
               emblem=fg.tunic_mark("crusaders"), front=[fg.crossbow(18, -62)])
    return [place([fg.pavise(0, 0, 50, 96, f)], 62, 190, 1.51), place([man], 120, 190, 1.55)]


def art_tezka_jizda(f):
    back_r = fg.rider("greathelm", STEEL, STEEL_DARK, armour=True, weapon=fg.lance(24, -48, CRUSADERS))
    back_h = fg.horse("#3d2a1c", barding=True)
    r = fg.rider("greathelm", CRUSADERS["main"], CRUSADERS["dark"], armour=True, weapon=fg.lance(24, -48, CRUSADERS))
    h = fg.horse("#6a4a30", barding=True, step=6)
    return [place([back_h, place([back_r], -6, -70)], 70, 150, 0.8, 0),
            place([h, place([r], -6, -70)], 112, 194, 1.12)]


def art_kral_zikmund(f):
    man = fg.person(helmet="crown", cloth="#7a1f5c", cloth_dark="#5a1544", pants=CRUSADERS["dark"],
                    hands=((24, -60), (-16, -48)), beard="#c8863d", hair="#c8863d", long_coat=True,
                    behind=[fg.sword_up(24, -60, 15)], emblem=cross(0, -56, 18, GOLD, INK, 1.6))
    return [banner(38, 150, 130, CRUSADERS, -0.2, sw=3), place([man, fg.kite_shield(-20, -44, 34, 46, f)], 120, 190, 1.62)]


CARD_ART = {
    "hussites_cepnik": art_cepnik, "hussites_sudlicnik": art_sudlicnik, "hussites_paveznik": art_paveznik,
    "hussites_kusinik": art_kusinik, "hussites_pistalnik": art_pistalnik, "hussites_jezdec": art_jezdec,
    "hussites_houfnice": art_houfnice, "hussites_valecny_vuz": art_valecny_vuz, "hussites_jan_zizka": art_jan_zizka,
    "crusaders_zoldner": art_zoldner, "crusaders_kopinik": art_kopinik, "crusaders_lucistnik": art_lucistnik,
    "crusaders_lehky_jezdec": art_lehky_jezdec, "crusaders_zbrojnos": art_zbrojnos, "crusaders_rytir": art_rytir,
    "crusaders_samostrilnik": art_samostrilnik, "crusaders_tezka_jizda": art_tezka_jizda,
    "crusaders_kral_zikmund": art_kral_zikmund,
}

# Each card's little world: sky colours and a far landmark, so cards differ at a glance.
SCENERY = {
    "Common": (SKY_TOP, SKY_LOW, GRASS),
    "Uncommon": ("#f0a66a", "#f9dcae", "#a3b85a"),
    "Rare": ("#e98a5c", "#f7c98a", "#b5a74f"),
}


def card_face(card, template, slug):
    fac = HUSSITES if card["faction"] == "Hussites" else CRUSADERS
    svg = Svg(CARD_W, CARD_H)
    sky_top, sky_low, ground = SCENERY[card["distribution"]]
    frame_fill = svg.linear([(0, fac["light"]), (1, fac["main"])])
    svg.add(rect(4, 4, 232, 328, frame_fill, INK, 6, rx=20))
    svg.add(rect(11, 11, 218, 314, "none", fac["dark"], 3, rx=15))
    # illustration window
    wx, wy, ww, wh = 16, 16, 208, 196
    window = rect(wx, wy, ww, wh, "#000", rx=12)
    clip = svg.clip(window)
    sky = svg.linear([(0, sky_top), (1, sky_low)])
    scene = [rect(wx, wy, ww, wh, sky),
             circle(178, 62, 20, "#fff3c4", opacity=0.9),
             path(d("M", 16, 150, "C", 60, 126, 100, 140, 140, 128, "C", 170, 120, 200, 130, 224, 124, "L", 224, 212, "L", 16, 212, "Z"),
                  "#b9c98a", opacity=0.85),
             path(d("M", 16, 172, "C", 70, 162, 150, 168, 224, 160, "L", 224, 212, "L", 16, 212, "Z"), ground),
             ellipse(110, 186, 80, 10, GRASS_DARK, opacity=0.6)]
    scene += CARD_ART[slug](fac)
    svg.add(group(scene, extra=clip))
    svg.add(rect(wx, wy, ww, wh, "none", INK, 4, rx=12))
    # attack type badge and rarity gem on the window's top corners
    svg.add(circle(42, 42, 26, CREAM, INK, 4))
    svg.add(attack_icon(card["attackType"], 42, 42, 40))
    svg.add(circle(200, 40, 19, CREAM, INK, 4))
    svg.add(rarity_gem(card["distribution"], 200, 40, 13))
    # faction mark riding on the frame's top edge
    svg.add(circle(120, 16, 16, CREAM, INK, 4))
    svg.add(faction_mark(fac, 120, 16, 22))
    # name ribbon, left blank for the unit name
    cx, cy, w, h = _px(template, template["unitNameArea"])
    x0, x1, y0, y1 = cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2
    svg.add(path(d("M", x0 - 6, y0 + 6, "L", x0 + 4, y0 + 6, "L", x0 + 4, y1 + 4, "L", x0 - 6, y1 + 4, "L", x0, (y0 + y1) / 2 + 5, "Z"),
                 fac["dark"], INK, 3))
    svg.add(path(d("M", x1 + 6, y0 + 6, "L", x1 - 4, y0 + 6, "L", x1 - 4, y1 + 4, "L", x1 + 6, y1 + 4, "L", x1, (y0 + y1) / 2 + 5, "Z"),
                 fac["dark"], INK, 3))
    svg.add(rect(x0 + 2, y0, w - 4, h, PARCHMENT, INK, 4, rx=6))
    # strength plates: icon then a blank disc for the number
    for key, attack in (("meleeValueArea", "Melee"), ("rangedOrCavalryValueArea", "RangedOrCavalry")):
        cx, cy, w, h = _px(template, template[key])
        r = w / 2
        svg.add(rect(cx - r - 52, cy - r - 2, r * 2 + 56, r * 2 + 4, fac["dark"], INK, 4, rx=r + 2))
        svg.add(circle(cx - r - 25, cy, 24, CREAM, INK, 3))
        svg.add(attack_icon(attack, cx - r - 25, cy, 38))
        svg.add(circle(cx, cy, r, PARCHMENT, INK, 4))
    return svg.render()


def card_back(faction_name, attack_type):
    fac = HUSSITES if faction_name == "Hussites" else CRUSADERS
    svg = Svg(CARD_W, CARD_H)
    svg.add(rect(4, 4, 232, 328, fac["main"], INK, 6, rx=20))
    pat = []
    for i in range(-8, 16):
        x = i * 30
        pat.append(line(x, 0, x + 336, 336, fac["dark"], 7))
        pat.append(line(x + 336, 0, x, 336, fac["dark"], 7))
    clip = svg.clip(rect(14, 14, 212, 308, "#000", rx=14))
    svg.add(group(pat, extra=clip, opacity=0.55))
    svg.add(rect(14, 14, 212, 308, "none", GOLD, 5, rx=14))
    svg.add(rect(22, 22, 196, 292, "none", INK, 2.5, rx=10))
    # the attack type is what the opponent reads off a face-down card: it fills the middle
    svg.add(circle(120, 198, 90, INK))
    svg.add(circle(120, 194, 86, GOLD_LIGHT, GOLD_DARK, 7))
    svg.add(circle(120, 194, 72, CREAM, GOLD_DARK, 3))
    svg.add(attack_icon(attack_type, 120, 194, 118))
    # the side, small, on a plaque at the top (the frame's colour tells it too)
    svg.add(rect(86, 30, 68, 52, CREAM, INK, 4, rx=14))
    if fac["key"] == "hussites":
        svg.add(chalice(120, 56, 38, fac["main"], INK, 2.4, inner=fac["light"]))
    else:
        svg.add(cross(120, 56, 38, fac["main"], INK, 2.4))
    return svg.render()
