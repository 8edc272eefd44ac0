"""Full-frame pictures (1920 x 1080, the 16 x 9 design frame at 120 px per unit): the battle
background of every level, the eight Summary backgrounds, the Home background and the campaign map.

Backgrounds sit behind cards and buttons, so they are flat and a little muted, with no outlines
except on landmarks; the middle band, where the battlefield slots lie, is kept calm."""

import math
import random

from svg import Svg, circle, d, ellipse, group, line, path, place, polygon, rect, smooth_path, star_points
from style import (INK, CREAM, PARCHMENT, PARCHMENT_DARK, GOLD, GOLD_DARK, GOLD_LIGHT, WOOD, WOOD_DARK, WOOD_LIGHT,
                   STEEL, STEEL_DARK, GRASS, GRASS_DARK, GREEN_DEEP, WATER, WATER_DARK, SNOW, SNOW_SHADE, HUSSITES,
                   CRUSADERS, FACTIONS, banner, sparkle, chalice, cross)
import figures as fg
import map_details as md

W, H = 1920, 1080


# --- building blocks ---

def hills(base, amp, seed, fill, step=160, opacity=None):
    rng = random.Random(seed)
    pts = []
    phase = rng.uniform(0, 6.28)
    for i in range(-1, W // step + 3):
        x = i * step
        y = base - amp * (0.55 + 0.45 * math.sin(phase + i * 0.9)) - rng.uniform(0, amp * 0.35)
        pts.append((x, y))
    curve = smooth_path(pts)
    return path(curve + d(" L", W + step * 2, H, "L", -step, H, "Z"), fill, opacity=opacity)


def cloud(x, y, s, fill="#fff7e6", opacity=0.9):
    return group([ellipse(x, y, 90 * s, 34 * s, fill), circle(x - 40 * s, y - 18 * s, 38 * s, fill),
                  circle(x + 20 * s, y - 30 * s, 48 * s, fill), circle(x + 62 * s, y - 8 * s, 30 * s, fill)], opacity=opacity)


def sun(x, y, r, fill="#fff0b8", halo="#ffe08a"):
    return group([circle(x, y, r * 1.8, halo, opacity=0.35), circle(x, y, r * 1.35, halo, opacity=0.45), circle(x, y, r, fill)])


def conifer(x, y, h, fill, snow=False):
    w = h * 0.42
    s = [rect(x - h * 0.04, y - h * 0.12, h * 0.08, h * 0.12, WOOD_DARK),
         polygon([(x, y - h), (x + w * 0.6, y - h * 0.55), (x - w * 0.6, y - h * 0.55)], fill),
         polygon([(x, y - h * 0.78), (x + w, y - h * 0.1), (x - w, y - h * 0.1)], fill)]
    if snow:
        s.append(polygon([(x, y - h), (x + w * 0.3, y - h * 0.78), (x - w * 0.3, y - h * 0.78)], SNOW))
        s.append(polygon([(x - w * 0.5, y - h * 0.42), (x, y - h * 0.62), (x + w * 0.5, y - h * 0.42), (x, y - h * 0.5)], SNOW))
    return group(s)


def round_tree(x, y, r, fill, trunk=WOOD_DARK):
    return group([rect(x - r * 0.14, y - r * 0.9, r * 0.28, r * 0.9, trunk),
                  circle(x, y - r * 1.5, r, fill), circle(x - r * 0.5, y - r * 1.2, r * 0.7, fill),
                  circle(x + r * 0.55, y - r * 1.25, r * 0.65, fill)])


def house(x, y, w, h, wall, roof, snow=False):
    s = [rect(x, y - h, w, h, wall, INK, 3), polygon([(x - 8, y - h), (x + w / 2, y - h - w * 0.55), (x + w + 8, y - h)], roof, INK, 3),
         rect(x + w * 0.35, y - h * 0.45, w * 0.3, h * 0.45, WOOD_DARK)]
    if snow:
        s.append(polygon([(x - 8, y - h), (x + w / 2, y - h - w * 0.55), (x + w + 8, y - h), (x + w / 2, y - h - w * 0.38)], SNOW))
    return group(s)


def tower(x, y, w, h, wall, roof, spire=0.9, snow=False):
    s = [rect(x, y - h, w, h, wall, INK, 3),
         polygon([(x - 6, y - h), (x + w / 2, y - h - w * spire * 1.6), (x + w + 6, y - h)], roof, INK, 3),
         rect(x + w * 0.38, y - h * 0.7, w * 0.24, h * 0.16, INK)]
    if snow:
        s.append(polygon([(x + w * 0.2, y - h - w * spire * 1.1), (x + w / 2, y - h - w * spire * 1.6),
                          (x + w * 0.8, y - h - w * spire * 1.1)], SNOW))
    return group(s)


def castle(x, y, s, wall="#d8c4a0", roof="#a8402f", flag=None):
    parts = [rect(-150, -120, 300, 120, wall, INK, 4)]
    for i in range(8):
        parts.append(rect(-150 + i * 40, -136, 22, 18, wall, INK, 3))
    parts += [rect(-190, -200, 70, 200, wall, INK, 4), polygon([(-198, -200), (-155, -280), (-112, -200)], roof, INK, 4),
              rect(120, -180, 70, 180, wall, INK, 4), polygon([(112, -180), (155, -250), (198, -180)], roof, INK, 4),
              rect(-40, -250, 80, 250, wall, INK, 4), polygon([(-50, -250), (0, -340), (50, -250)], roof, INK, 4),
              path("M-28,0 L-28,-50 C-28,-80 28,-80 28,-50 L28,0 Z", WOOD_DARK, INK, 4),
              rect(-12, -200, 24, 34, INK), rect(-168, -150, 20, 30, INK), rect(146, -140, 20, 30, INK)]
    if flag:
        parts.append(banner(0, -330, 110, flag, 0.2, sw=4))
    return place(parts, x, y, s)


def pond(cx, cy, rx, ry, fill=WATER, shine="#a8d3e6"):
    return group([ellipse(cx, cy, rx, ry, fill), ellipse(cx - rx * 0.2, cy - ry * 0.2, rx * 0.5, ry * 0.18, shine, opacity=0.7)])


def reeds(x, y, n, h=60, seed=1):
    rng = random.Random(seed)
    s = []
    for i in range(n):
        xx = x + i * 14 + rng.uniform(-4, 4)
        hh = h * rng.uniform(0.7, 1.1)
        s.append(line(xx, y, xx + rng.uniform(-8, 8), y - hh, "#6d7d35", 5))
        s.append(ellipse(xx + rng.uniform(-6, 6), y - hh + 6, 4, 11, "#8a5a33"))
    return group(s)


def grass_tufts(seed, y0, y1, n, fill, h=18):
    rng = random.Random(seed)
    s = []
    for _ in range(n):
        x, y = rng.uniform(0, W), rng.uniform(y0, y1)
        s.append(path(d("M", x - 10, y, "L", x - 4, y - h, "L", x, y - h * 0.4, "L", x + 5, y - h * 1.1, "L", x + 10, y, "Z"), fill))
    return group(s)


def snowflakes(seed, n):
    rng = random.Random(seed)
    return group([circle(rng.uniform(0, W), rng.uniform(0, H * 0.8), rng.uniform(3, 7), "#ffffff", opacity=0.8)
                  for _ in range(n)])


def headframe(x, y, s):
    return place([line(-40, 0, 0, -120, WOOD_DARK, 10), line(40, 0, 0, -120, WOOD_DARK, 10), line(-24, -50, 24, -50, WOOD_DARK, 8),
                  circle(0, -120, 22, "none", WOOD_DARK, 8), ellipse(0, 4, 120, 26, "#9a938a")], x, y, s)


def wagon_silhouette(x, y, s, fill):
    return place([rect(-60, -60, 120, 44, fill), circle(-34, -12, 16, fill), circle(34, -12, 16, fill),
                  rect(-64, -74, 128, 16, fill)], x, y, s)


def tent(x, y, s, cloth, stripe):
    return place([polygon([(-80, 0), (0, -120), (80, 0)], cloth, INK, 4), polygon([(-22, 0), (0, -120), (22, 0)], stripe, INK, 3),
                  line(0, -120, 0, -150, INK, 5), polygon([(0, -150), (30, -140), (0, -130)], stripe, INK, 3)], x, y, s)


def ground_band(svg, top, colors):
    """Foreground layers from far to near, leaving the card band (y 380..700) calm."""
    for i, (y, amp, col) in enumerate(zip(top, (50, 36, 24), colors)):
        svg.add(hills(y, amp, 100 + i * 7, col, step=240))


def vignette(svg, tint="#2b1a10", strength=0.5):
    top = svg.linear([(0, tint, strength * 0.9), (1, tint, 0)])
    bottom = svg.linear([(0, tint, 0), (1, tint, strength)])
    svg.add(rect(0, 0, W, 260, top))
    svg.add(rect(0, H - 300, W, 300, bottom))


def sky(svg, top, bottom, mid=None):
    stops = [(0, top), (1, bottom)] if mid is None else [(0, top), (0.55, mid), (1, bottom)]
    svg.add(rect(0, 0, W, H, svg.linear(stops)))


# Near snow is tinted sky-blue rather than grey, and the fade over it is a clear light blue:
# a dark tint over white reads as dirty grey.
SNOW_NEAR = "#e6eff9"
SNOW_FRONT = "#d3e3f4"
SNOW_FADE = "#5f8fd0"


# --- the battle backgrounds, one look per level ---

def bg_skirmish(svg):
    sky(svg, "#8cc6de", "#fbe7b6")
    svg.add(sun(1500, 180, 70), cloud(400, 200, 1.2), cloud(1100, 140, 0.9))
    svg.add(hills(520, 90, 1, "#a9c07a"), hills(600, 70, 2, "#93b452"))
    svg.add(group([round_tree(x, 600 - (x % 3) * 8, 34 + (x % 5) * 4, "#6d8f3a") for x in (180, 260, 1380, 1460, 1700)]))
    svg.add(group([house(840, 540, 60, 40, "#efe0c0", "#b5533a"), house(920, 545, 50, 34, "#efe0c0", "#a8402f"),
                   tower(1000, 548, 34, 70, "#efe0c0", "#7c4a2a")]))
    ground_band(svg, (740, 860, 980), ("#9fbb5c", "#8daa4c", "#7d9a42"))
    svg.add(grass_tufts(5, 760, 1080, 70, "#6d8f3a"))


def bg_sudomer(svg):
    sky(svg, "#6d5aa0", "#f7b46a", "#e88a6a")
    svg.add(sun(1480, 520, 90, "#ffe6a0", "#ffc27a"))
    svg.add(hills(520, 80, 11, "#7b6a8c"), hills(580, 60, 12, "#8c7a6a"))
    # the low meadow round the ponds rolls into the hills, with no edge of its own
    svg.add(hills(620, 26, 13, "#b98a66", step=320))
    # the dam between the ponds: a long, low bank with a grassy crown whose ends run into the water
    # and whose foot lies behind the near meadow; the Hussite wagons stand along it
    svg.add(path(smooth_path([(600, 760), (700, 690), (860, 628), (1180, 628), (1340, 690), (1440, 760)]) + " Z", "#8a6a44"))
    svg.add(path(smooth_path([(760, 660), (860, 628), (1180, 628), (1280, 660)]), "none", "#7a8a4a", 8))
    svg.add(pond(430, 664, 390, 58, "#8fa9c9", "#f7c99a"), pond(1500, 668, 370, 54, "#8fa9c9", "#f7c99a"))
    svg.add(group([wagon_silhouette(x, 628, 0.42, "#4e3e4e") for x in range(836, 1236, 62)]))
    svg.add(group([line(x + 26, 612, x + 36, 612, "#4e3e4e", 4) for x in range(836, 1176, 62)]))
    svg.add(path("M1022,600 L1022,530 L1064,542 L1022,556", "none", "#4e3e4e", 5))
    svg.add(reeds(120, 712, 12, 70, 3), reeds(1700, 716, 14, 70, 4), reeds(700, 700, 6, 50, 5))
    ground_band(svg, (760, 880, 990), ("#8a8a4a", "#767a40", "#646a38"))
    svg.add(grass_tufts(6, 780, 1080, 60, "#565c30"))


def bg_vitkov(svg):
    sky(svg, "#9cc9e0", "#fde8c0")
    svg.add(sun(300, 180, 60), cloud(900, 160, 1.0), cloud(1500, 220, 0.8))
    # Prague on the right, far away
    far = "#b7a9a0"
    svg.add(hills(620, 40, 23, "#c2c9a0"))
    svg.add(group([tower(1350 + i * 70, 560, 36, 120 + (i % 3) * 40, far, "#8c7070", 1.1) for i in range(6)]))
    svg.add(group([house(1300 + i * 64, 570, 56, 40, far, "#9a7a70") for i in range(8)]))
    svg.add(path(smooth_path([(-40, 700), (200, 520), (420, 360), (640, 380), (860, 560), (1100, 700), (1400, 780)]) + " L1400,1080 L-40,1080 Z", "#86a84a"))
    # the wooden fort on the hilltop
    svg.add(group([rect(420 + i * 26, 300 - (i % 2) * 8, 20, 70, WOOD, INK, 3) for i in range(9)]))
    svg.add(banner(540, 300, 150, HUSSITES, 0.2, sw=4))
    ground_band(svg, (760, 880, 990), ("#9fbb5c", "#8daa4c", "#7d9a42"))
    svg.add(grass_tufts(7, 770, 1080, 60, "#6d8f3a"))


def bg_vysehrad(svg):
    sky(svg, "#e6a86a", "#fbe2b4")
    svg.add(sun(520, 220, 64), cloud(1200, 150, 1.1, opacity=0.8))
    svg.add(hills(560, 70, 21, "#c9a070"))
    svg.add(path(smooth_path([(-40, 640), (400, 620), (800, 660), (1300, 640), (1960, 650)]) + " L1960,720 L-40,720 Z", WATER))
    svg.add(path("M1100,640 L1180,380 L1320,330 L1560,340 L1700,420 L1800,640 Z", "#a38a6a", INK, 4))
    svg.add(castle(1440, 350, 0.75, "#e2d2b0", "#a8402f"))
    svg.add(group([round_tree(x, 680, 36, c) for x, c in ((200, "#d2822a"), (300, "#c0562a"), (900, "#d8a032"))]))
    ground_band(svg, (760, 880, 990), ("#b8a056", "#a48e4a", "#8e7a40"))
    svg.add(grass_tufts(8, 780, 1080, 50, "#7a6a38"))


def bg_kutna_hora(svg):
    sky(svg, "#7a86b8", "#f2c6a0")
    svg.add(sun(1600, 300, 60, "#fff0d0", "#ffd6a0"), snowflakes(41, 90))
    svg.add(hills(560, 70, 31, "#c6cfe0"))
    # the town's hill runs out under the near snow at both ends, so it has no corner
    svg.add(path(smooth_path([(240, 800), (480, 660), (760, 470), (1040, 440), (1320, 480), (1600, 640), (1860, 800)]) + " Z",
                 "#dfe6ef"))
    svg.add(tower(1010, 470, 60, 170, "#e6d6bc", "#5a4a4a", 1.2, True))
    svg.add(group([house(700 + i * 70, 500 + abs(i - 5) * 12, 58, 44, "#e6d6bc", "#8c4a3a", True) for i in range(11) if i != 5]))
    svg.add(headframe(300, 640, 0.9), headframe(1700, 650, 0.8))
    ground_band(svg, (760, 880, 990), (SNOW, SNOW_NEAR, SNOW_FRONT))
    svg.add(group([conifer(x, 780, 120, "#4f6a4a", True) for x in (80, 170, 1780, 1860)]))


def bg_nemecky_brod(svg):
    sky(svg, "#a9c6e0", "#eef2f6")
    svg.add(cloud(400, 180, 1.2, "#ffffff"), cloud(1300, 140, 1.0, "#ffffff"), snowflakes(51, 120))
    svg.add(hills(520, 60, 41, "#d6dfea"))
    svg.add(group([rect(1100 + i * 120, 470, 120, 90, "#d8cdbc", INK, 3) for i in range(6)]))
    svg.add(group([tower(1090 + i * 240, 560, 50, 130, "#d8cdbc", "#7a4a3a", 1.0, True) for i in range(4)]))
    svg.add(path(smooth_path([(-40, 610), (500, 640), (1000, 620), (1500, 660), (1960, 640)]) + " L1960,720 L-40,720 Z", "#cfe6f2"))
    svg.add(path("M200,640 L240,628 M600,650 L660,646 M1200,640 L1260,652", "none", "#ffffff", 6))
    svg.add(path("M620,650 C700,560 900,560 980,650 L950,650 C890,600 710,600 650,650 Z", "#b8ab98", INK, 4))
    ground_band(svg, (760, 880, 990), (SNOW, SNOW_NEAR, SNOW_FRONT))
    svg.add(group([conifer(x, 800, 140, "#47634a", True) for x in (60, 150, 240, 1700, 1820)]))


def bg_usti(svg):
    sky(svg, "#8cc6de", "#fde8c0")
    svg.add(sun(960, 170, 60), cloud(500, 130, 0.9), cloud(1500, 180, 1.1))
    svg.add(path(smooth_path([(-40, 700), (120, 360), (360, 260), (620, 420), (800, 640)]) + " L800,1080 L-40,1080 Z", "#6d9a4a"))
    svg.add(path(smooth_path([(1100, 640), (1300, 420), (1560, 240), (1800, 320), (1960, 600)]) + " L1960,1080 L1100,1080 Z", "#6d9a4a"))
    svg.add(path("M700,640 C860,600 1040,600 1200,640 L1300,790 L600,790 Z", WATER))
    svg.add(path("M1480,320 L1540,250 L1640,250 L1690,330 Z", "#9a8a70", INK, 4))
    svg.add(castle(1590, 262, 0.45, "#e6d8b8", "#a8402f"))
    svg.add(group([conifer(x, y, 90, "#4f7233") for x, y in ((200, 420), (280, 380), (420, 330), (1760, 360), (1850, 420))]))
    ground_band(svg, (760, 880, 990), ("#93b452", "#82a248", "#709040"))
    svg.add(grass_tufts(9, 780, 1080, 60, "#5d7a36"))


def bg_tachov(svg):
    sky(svg, "#f0b070", "#fdeac0")
    svg.add(sun(1600, 200, 70), cloud(600, 170, 1.0, opacity=0.8))
    svg.add(hills(540, 70, 61, "#b9a86a"))
    svg.add(rect(560, 470, 800, 100, "#d9c9a0", INK, 4))
    for i in range(14):
        svg.add(rect(570 + i * 56, 454, 30, 20, "#d9c9a0", INK, 3))
    svg.add(group([tower(540 + i * 270, 580, 64, 170, "#d9c9a0", "#9a4030", 0.9) for i in range(4)]))
    svg.add(path("M920,570 L920,510 C920,480 1000,480 1000,510 L1000,570 Z", WOOD_DARK, INK, 4))
    svg.add(rect(0, 600, W, 120, "#e2c46a"))
    svg.add(group([line(x, 610, x + 40, 700, "#c9a64a", 4) for x in range(0, W, 60)]))
    ground_band(svg, (760, 880, 990), ("#c9b25a", "#b49e4e", "#9c8842"))
    svg.add(grass_tufts(10, 780, 1080, 60, "#8a7a3a"))


def bg_domazlice(svg):
    sky(svg, "#4f4a8a", "#f0a070", "#c07080")
    svg.add(sun(400, 560, 80, "#ffd6a0", "#ff9a6a"))
    svg.add(hills(520, 110, 71, "#4f5a6a"))
    svg.add(group([conifer(x, 560 - (x % 7) * 6, 110 + (x % 5) * 14, "#3d5048") for x in range(0, W + 60, 46)]))
    svg.add(hills(640, 60, 72, "#4a6a4a"))
    svg.add(tower(1300, 640, 56, 230, "#d8c8b0", "#6a3a30", 1.3))
    svg.add(group([house(1180 + i * 66, 646, 56, 44, "#d8c8b0", "#8a4a3a") for i in range(6)]))
    ground_band(svg, (760, 880, 990), ("#5d7a46", "#4f6a3e", "#425a36"))
    svg.add(group([conifer(x, 1000, 260, "#2f4438") for x in (40, 150, 1790, 1890)]))


BACKGROUNDS = {
    "skirmish": bg_skirmish, "sudomer": bg_sudomer, "vitkov": bg_vitkov, "vysehrad": bg_vysehrad,
    "kutna_hora": bg_kutna_hora, "nemecky_brod": bg_nemecky_brod, "usti_nad_labem": bg_usti, "tachov": bg_tachov,
    "domazlice": bg_domazlice,
}


SNOWY = {"kutna_hora", "nemecky_brod"}


def battle_background(name):
    """name is the picture's file name, level_NN_<slug>."""
    slug = name.split("_", 2)[2]
    svg = Svg(W, H)
    BACKGROUNDS[slug](svg)
    if slug in SNOWY:
        vignette(svg, SNOW_FADE, 0.3)
    else:
        vignette(svg)
    return svg.render()


# --- Summary backgrounds ---

def summary(player, outcome):
    fac = FACTIONS[player]
    foe = CRUSADERS if player == "hussites" else HUSSITES
    svg = Svg(W, H)
    if outcome == "won":
        sky(svg, "#8cc6de", "#fde8b0")
        svg.add(group([polygon([(960, 300), (960 + 1400 * math.cos(math.radians(a)), 300 + 1400 * math.sin(math.radians(a))),
                                (960 + 1400 * math.cos(math.radians(a + 8)), 300 + 1400 * math.sin(math.radians(a + 8)))],
                               "#fff6d8", opacity=0.35) for a in range(0, 360, 20)]))
        svg.add(sun(960, 300, 110))
        svg.add(hills(820, 120, 81, "#9fbb5c"))
        svg.add(banner(300, 760, 420, fac, 0.25, sw=7), banner(1640, 760, 420, fac, -0.25, sw=7))
        svg.add(group([sparkle(x, y, 18) for x, y in ((200, 200), (1700, 180), (620, 120), (1300, 140))]))
    elif outcome == "lost":
        sky(svg, "#5a6a86", "#b9b4b0")
        svg.add(cloud(300, 180, 2.0, "#8a90a0"), cloud(1100, 120, 2.4, "#7a8090"), cloud(1700, 220, 1.8, "#8a90a0"))
        rng = random.Random(91)
        svg.add(group([line(x, y, x - 30, y + 70, "#c8d4e0", 4, opacity=0.6)
                       for x, y in ((rng.uniform(0, W), rng.uniform(0, 900)) for _ in range(140))]))
        svg.add(hills(820, 120, 82, "#6f7f5a"))
        svg.add(banner(1620, 760, 420, foe, -0.2, sw=7))
    elif outcome == "won_campaign":
        sky(svg, "#f2a64a", "#fff0c0", "#ffd27a")
        svg.add(group([polygon([(960, 360), (960 + 1500 * math.cos(math.radians(a)), 360 + 1500 * math.sin(math.radians(a))),
                                (960 + 1500 * math.cos(math.radians(a + 9)), 360 + 1500 * math.sin(math.radians(a + 9)))],
                               "#fff6d8", opacity=0.4) for a in range(0, 360, 18)]))
        svg.add(hills(860, 140, 83, "#a8b85a"))
        svg.add(castle(360, 760, 0.9, "#f2e2c0", fac["main"], flag=fac))
        svg.add(castle(1560, 760, 0.9, "#f2e2c0", fac["main"], flag=fac))
        svg.add(group([sparkle(x, y, r) for x, y, r in ((200, 160, 24), (1700, 120, 22), (700, 90, 18), (1220, 100, 20),
                                                          (960, 520, 16), (420, 300, 14), (1500, 320, 14))]))
        svg.add(group([polygon([(x, 0), (x + 50, 0), (x + 25, 90)], c, INK, 3) for x, c in
                       zip(range(40, W, 120), [fac["main"], GOLD] * 9)]))
    else:
        sky(svg, "#a8a8a0", "#f0dcb0")
        svg.add(cloud(500, 200, 1.8, "#e0d8c8"), cloud(1400, 160, 2.0, "#e0d8c8"), sun(960, 260, 70, "#f6e8c0", "#e8d8a8"))
        svg.add(hills(830, 110, 84, "#a0a870"))
        svg.add(banner(320, 780, 380, fac, 0.2, sw=7), banner(1620, 780, 380, foe, -0.2, sw=7))
    svg.add(hills(980, 40, 85, "#7d9a42" if outcome != "lost" else "#5a6a48", step=240))
    # the fallen flag lies on the near hill, in front of it, so all of it shows; it keeps clear of
    # the Summary's buttons (x 400 to 1520 and up to 210 above the bottom edge)
    if outcome == "won":
        svg.add(banner(1570, 975, 300, foe, broken=True, sw=6))
    elif outcome == "lost":
        svg.add(banner(30, 955, 330, fac, broken=True, sw=7))
    return svg.render()


# --- Home and the campaign map ---

def home_background():
    svg = Svg(W, H)
    sky(svg, "#e98a5c", "#fde2a8", "#f7b46a")
    svg.add(sun(960, 420, 120, "#fff0b8", "#ffd27a"))
    svg.add(hills(560, 90, 201, "#c08a6a"))
    svg.add(castle(960, 560, 0.6, "#e6cfa8", "#9a4030"))
    svg.add(hills(700, 80, 202, "#9a9a5a"))
    svg.add(hills(840, 50, 100, "#8daa4c", step=240))
    # Hussite wagon fort on the left, Crusader camp on the right, standing on the near meadow
    svg.add(banner(250, 860, 380, HUSSITES, 0.25, sw=6))
    svg.add(group([place([fg.war_wagon(HUSSITES)], x, y, 1.1) for x, y in ((110, 930), (300, 950), (490, 935))]))
    svg.add(banner(1670, 860, 380, CRUSADERS, -0.25, sw=6))
    svg.add(tent(1520, 950, 1.35, "#f4f1ea", CRUSADERS["main"]), tent(1820, 960, 1.15, CRUSADERS["main"], "#f4f1ea"))
    svg.add(hills(1000, 30, 107, "#7d9a42", step=240))
    svg.add(vignette_home(svg))
    return svg.render()


def vignette_home(svg):
    fill = svg.linear([(0, "#2b1a10", 0), (1, "#2b1a10", 0.35)])
    return rect(0, H - 260, W, 260, fill)


LANDMARKS = {
    "sudomer": lambda x, y: group([pond(x - 70, y + 10, 60, 22), pond(x + 60, y + 30, 50, 18), reeds(x - 130, y + 20, 4, 34, 2)]),
    "vitkov": lambda x, y: group([path(d("M", x - 110, y + 30, "C", x - 60, y - 60, x + 10, y - 60, x + 40, y + 30, "Z"), "#7d9a42"),
                                  banner(x - 40, y - 30, 70, HUSSITES, 0.2, sw=2.5)]),
    "vysehrad": lambda x, y: castle(x - 100, y + 20, 0.22, "#e2d2b0", "#a8402f"),
    "kutna_hora": lambda x, y: group([headframe(x - 100, y + 30, 0.4), tower(x + 60, y + 30, 26, 60, "#e6d6bc", "#5a4a4a", 1.2)]),
    "nemecky_brod": lambda x, y: group([path(d("M", x - 140, y + 40, "C", x - 60, y + 20, x + 40, y + 60, x + 120, y + 40), "none", "#cfe6f2", 18),
                                        conifer(x + 90, y - 10, 50, "#47634a", True)]),
    "usti_nad_labem": lambda x, y: castle(x + 110, y + 10, 0.2, "#e6d8b8", "#a8402f"),
    "tachov": lambda x, y: group([tower(x - 130, y + 30, 28, 60, "#d9c9a0", "#9a4030"), tower(x - 92, y + 30, 28, 50, "#d9c9a0", "#9a4030")]),
    "domazlice": lambda x, y: group([conifer(x + xx, y + 30, 56, "#3d5048") for xx in (-130, -100, 80, 110, 140)]),
}


def campaign_map(campaign, source):
    import json
    import os
    svg = Svg(W, H)
    svg.add(rect(0, 0, W, H, PARCHMENT_DARK))
    svg.add(rect(40, 40, W - 80, H - 80, PARCHMENT, WOOD_DARK, 8, rx=30))
    # the land with a ring of border mountains and forests
    land_pts = [(200, 240), (700, 140), (1300, 170), (1760, 320), (1800, 760), (1400, 960), (700, 960), (180, 820)]
    svg.add(path(smooth_path(land_pts, closed=True), "#c9d58a", "#8a9a4a", 6))
    stops = []
    for b in campaign["levelSelect"]["levelButtons"]:
        with open(os.path.join(source, b["levelDef"]), encoding="utf-8") as f:
            level = json.load(f)
        x, y = W / 2 + b["position"][0] * 120, H / 2 - b["position"][1] * 120
        stops.append((x, y, level))
    road_samples = []
    for (x0, y0, _), (x1, y1, _) in zip(stops, stops[1:]):
        road_samples += [(x0 + (x1 - x0) * t / 16, y0 + (y1 - y0) * t / 16) for t in range(17)]

    def clear_of_road(x, y, gap):
        return all((x - rx) ** 2 + (y - ry) ** 2 > gap * gap for rx, ry in road_samples)

    placer = md.Placer(md.curve_samples(land_pts, closed=True))
    road_pts = [(x, y) for x, y, _ in stops]
    road_curve = md.curve_samples(road_pts)
    # through Prague between Vitkov and Vysehrad, then west of Tachov so its bridge is not under a stop
    river_pts = [(600, 1000), (780, 760), (740, 560), (720, 400), (800, 220), (820, 60)]
    river_curve = md.curve_samples(river_pts)
    placer.take_line(road_curve, 40)
    placer.take_line(river_curve, 22)
    for x, y in road_pts:
        placer.take(x, y, 80)
        placer.take_line([(x - 90, y - 80), (x, y - 80), (x + 90, y - 80)], 90)  # the landmark above the stop

    # mountains along the border, forests in the free land, all kept off the road and its stops
    rng = random.Random(301)
    for _ in range(60):
        a = rng.uniform(0, 6.283)
        x = 960 + math.cos(a) * 860 * rng.uniform(0.9, 1.0)
        y = 560 + math.sin(a) * 430 * rng.uniform(0.9, 1.0)
        if clear_of_road(x, y, 190) and 90 < x < W - 90 and 90 < y < H - 70:
            svg.add(polygon([(x - 40, y + 20), (x, y - 40), (x + 40, y + 20)], "#a89a7a", INK, 3))
            svg.add(polygon([(x - 12, y - 22), (x, y - 40), (x + 12, y - 22)], SNOW))
            placer.take(x, y, 44)
    svg.add(path(smooth_path(river_pts), "none", WATER, 18))
    for _ in range(40):
        x, y = rng.uniform(260, W - 260), rng.uniform(220, H - 200)
        if clear_of_road(x, y, 200):
            svg.add(group([conifer(x + i * 30, y + (i % 2) * 14, 56, "#5d7a46") for i in range(3)]))
            placer.take(x + 30, y - 20, 62)
    # fields, groves, villages and hills in what is left, the calm middle kept empty
    svg.add(md.scatter(placer, 411))
    road = smooth_path(road_pts)
    svg.add(path(road, "none", WOOD_DARK, 20))
    svg.add(path(road, "none", "#e8cf94", 10, extra='stroke-dasharray="22 14"'))
    svg.add(group([md.bridge(x, y, a) for x, y, a in md.crossings(road_curve, river_curve)]))
    svg.add(md.compass_rose(1760, 950, 56))
    for x, y, level in stops:
        slug = os.path.basename(level["backgroundVisual"])[:-4].split("_", 2)[2]
        svg.add(LANDMARKS[slug](x, y - 70))
        svg.add(circle(x, y + 6, 70, "#2b1a10", opacity=0.2))
    return svg.render()


def pictures(campaign, source):
    pics = {}
    for player in FACTIONS:
        for outcome in ("lost", "won", "won_campaign", "draw"):
            pics[f"summary/{outcome}_{player}"] = (lambda p=player, o=outcome: summary(p, o))
    pics["menu/home_background"] = home_background
    pics["menu/campaign_map"] = lambda: campaign_map(campaign, source)
    return pics
