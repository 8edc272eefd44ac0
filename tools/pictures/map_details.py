"""Landscape detail for the campaign map: fields, villages, groves, hills, bridges and a compass rose.

Everything is placed by a fixed seed into free spots of the land: off the road, the river, the stops
and their landmarks, the mountains and forests already drawn, and off the calm middle of the map,
which the spell choice panel covers."""

import math
import random

from svg import circle, d, ellipse, group, line, path, place, polygon, rect, star_points
from style import INK, CREAM, GOLD, GOLD_DARK, WOOD, WOOD_DARK, WOOD_LIGHT, HUSSITES

# the calm middle, an ellipse in map pixels
CALM = (960, 580, 400, 170)

FIELD_COLOURS = (("#e2c46a", "#d3ae4e"), ("#b9c970", "#a3b85a"), ("#d9b86a", "#c9a050"), ("#c4d27e", "#afc066"))
ROOF_COLOURS = ("#b5533a", "#a8402f", "#8c4a3a")
WALL = "#efe0c0"


def curve_samples(points, closed=False, n=20):
    """Points along the same Catmull-Rom curve that svg.smooth_path draws."""
    p = list(points)
    count = len(p)
    out = []
    for i in range(count if closed else count - 1):
        p0 = p[(i - 1) % count] if (closed or i > 0) else p[i]
        p1, p2 = p[i], p[(i + 1) % count]
        p3 = p[(i + 2) % count] if (closed or i + 2 < count) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        for k in range(n):
            t = k / n
            a, b, c, e = (1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t * t, t ** 3
            out.append((a * p1[0] + b * c1[0] + c * c2[0] + e * p2[0], a * p1[1] + b * c1[1] + c * c2[1] + e * p2[1]))
    if not closed:
        out.append(p[-1])
    return out


def inside(poly, x, y):
    """Ray casting: is (x, y) inside the polygon?"""
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        (xi, yi), (xj, yj) = poly[i], poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


class Placer:
    """Keeps discs that are taken; a new thing goes only where its disc is free."""

    def __init__(self, land):
        self.land = land
        self.taken = []

    def take(self, x, y, r):
        self.taken.append((x, y, r))

    def take_line(self, points, r):
        self.taken += [(x, y, r) for x, y in points]

    def free(self, x, y, r):
        cx, cy, rx, ry = CALM
        if ((x - cx) / (rx + r)) ** 2 + ((y - cy) / (ry + r)) ** 2 < 1:
            return False
        if not inside(self.land, x, y) or any((x - lx) ** 2 + (y - ly) ** 2 < (r * 0.8 + 10) ** 2 for lx, ly in self.land):
            return False
        return all((x - tx) ** 2 + (y - ty) ** 2 >= (r + tr) ** 2 for tx, ty, tr in self.taken)


# --- the pieces, each drawn around its centre ---

def field_patch(x, y, rot, rng, n=None):
    """Two to four strip fields side by side, furrows across them."""
    n = n or rng.choice((2, 3, 3, 4))
    w, h = 34, 58
    parts = []
    x0 = -n * w / 2
    for i in range(n):
        light, dark = FIELD_COLOURS[rng.randrange(len(FIELD_COLOURS))]
        fx = x0 + i * w
        parts.append(rect(fx, -h / 2, w, h, light, "#8a9a4a", 2.5))
        parts += [line(fx + 5, yy, fx + w - 5, yy, dark, 3) for yy in range(-h // 2 + 9, h // 2 - 4, 11)]
    return place(parts, x, y, 1.0, rot)


def village(x, y, rng):
    """A few houses round a small church."""
    parts = []
    spots = [(-48, 8), (-20, 18), (22, 14), (48, 4)]
    rng.shuffle(spots)
    for hx, hy in sorted(spots[:3], key=lambda s: s[1]):
        w = rng.choice((26, 30))
        parts.append(rect(hx - w / 2, hy - 20, w, 20, WALL, INK, 2.5))
        parts.append(polygon([(hx - w / 2 - 4, hy - 20), (hx, hy - 20 - w * 0.6), (hx + w / 2 + 4, hy - 20)],
                             ROOF_COLOURS[rng.randrange(len(ROOF_COLOURS))], INK, 2.5))
        parts.append(rect(hx - 3, hy - 9, 6, 9, WOOD_DARK))
    parts.append(rect(-9, -38, 18, 40, WALL, INK, 2.5))
    parts.append(polygon([(-12, -38), (0, -66), (12, -38)], "#6a4a3a", INK, 2.5))
    parts.append(rect(-3, -30, 6, 8, INK))
    parts.append(line(0, -66, 0, -76, INK, 2.5))
    return place(parts, x, y)


def grove(x, y, rng, spread=1.0):
    """Leafy trees in a clump, the farther ones darker; a small spread gives two or three trees."""
    parts = []
    for i in range(rng.choice((3, 4, 5)) if spread >= 1 else rng.choice((2, 3))):
        tx, ty = rng.uniform(-40, 40) * spread, rng.uniform(-16, 16) * spread
        r = rng.uniform(14, 19)
        parts.append((ty, tx, r))
    shapes = []
    for ty, tx, r in sorted(parts):
        fill = "#5f8a3a" if ty < 0 else "#79a344"
        shapes += [rect(tx - 3, ty - 4, 6, 12, WOOD_DARK), circle(tx, ty - r * 0.7, r, fill, INK, 2.5),
                   circle(tx - r * 0.35, ty - r, r * 0.35, "#9cc05a")]
    return place(shapes, x, y)


def hill(x, y, w):
    h = w * 0.32
    return group([path(d("M", x - w / 2, y, "C", x - w * 0.3, y - h, x + w * 0.3, y - h, x + w / 2, y, "Z"), "#a9bf6a", "#8a9a4a", 3),
                  path(d("M", x - w * 0.22, y - h * 0.55, "C", x - w * 0.1, y - h * 0.8, x + w * 0.08, y - h * 0.8, x + w * 0.16,
                         y - h * 0.7), "none", "#c6d68a", 5)])


def bridge(x, y, angle):
    """A plank bridge lying along the road at a river crossing."""
    parts = [rect(-30, -16, 60, 32, WOOD_LIGHT, INK, 3, rx=4)]
    parts += [line(xx, -14, xx, 14, WOOD, 2.5) for xx in (-18, -6, 6, 18)]
    parts += [rect(-34, -20, 68, 7, WOOD_DARK, INK, 2.5, rx=3), rect(-34, 13, 68, 7, WOOD_DARK, INK, 2.5, rx=3)]
    return place(parts, x, y, 1.0, angle)


def compass_rose(x, y, r):
    """Points of the compass on the parchment; north marked with a small chalice-red tip."""
    s = [circle(x, y, r, "#ead3a0", WOOD_DARK, 4), circle(x, y, r * 0.78, "none", WOOD_DARK, 2)]
    s.append(polygon(star_points(x, y, r * 0.72, r * 0.2, 4, -45), GOLD_DARK, INK, 2.5))
    long_pts = star_points(x, y, r * 0.98, r * 0.2, 4, -90)
    s.append(polygon(long_pts, GOLD, INK, 3))
    s.append(polygon([(x, y - r * 0.98), (x + r * 0.2 * math.cos(math.radians(-45)), y + r * 0.2 * math.sin(math.radians(-45))),
                      (x, y), (x - r * 0.2 * math.cos(math.radians(-45)), y + r * 0.2 * math.sin(math.radians(-45)))],
                     HUSSITES["main"], INK, 2.5))
    s.append(circle(x, y, r * 0.12, CREAM, INK, 2.5))
    return group(s)


def crossings(road, river, near=14):
    """Where the road passes over the river, with the road's direction there."""
    found = []
    for i in range(1, len(road) - 1):
        rx, ry = road[i]
        dist = min((rx - wx) ** 2 + (ry - wy) ** 2 for wx, wy in river)
        if dist < near * near and all((rx - fx) ** 2 + (ry - fy) ** 2 > 120 ** 2 for fx, fy, _, _ in found):
            best = min(range(max(1, i - 6), min(len(road) - 1, i + 7)),
                       key=lambda k: min((road[k][0] - wx) ** 2 + (road[k][1] - wy) ** 2 for wx, wy in river))
            bx, by = road[best]
            (ax, ay), (cx, cy) = road[best - 1], road[best + 1]
            found.append((bx, by, math.degrees(math.atan2(cy - ay, cx - ax)), dist))
    return [(x, y, a) for x, y, a, _ in found]


def scatter(placer, seed):
    """Fields, groves, villages and hills in the free land, then smaller ones into the gaps left;
    drawn from far (top) to near (bottom)."""
    rng = random.Random(seed)
    passes = (
        (("village", 60), ("field", 56), ("grove", 46), ("field", 56), ("hill", 58), ("grove", 46)),
        (("small_field", 38), ("small_grove", 30)),
    )
    quota = {"village": 3, "field": 10, "grove": 8, "hill": 4, "small_field": 6, "small_grove": 10}
    items = []
    for kinds in passes:
        for attempt in range(3000):
            kind, r = kinds[attempt % len(kinds)]
            if quota[kind] == 0:
                continue
            x, y = rng.uniform(150, 1800), rng.uniform(150, 980)
            if not placer.free(x, y, r):
                continue
            placer.take(x, y, r)
            quota[kind] -= 1
            items.append((y, kind, x, rng.uniform(-25, 25), rng.randrange(1 << 30)))
    shapes = []
    for y, kind, x, rot, sub in sorted(items):
        sub_rng = random.Random(sub)
        if kind in ("field", "small_field"):
            shapes.append(field_patch(x, y, rot, sub_rng, 2 if kind == "small_field" else None))
        elif kind in ("grove", "small_grove"):
            shapes.append(grove(x, y, sub_rng, 0.5 if kind == "small_grove" else 1.0))
        elif kind == "village":
            shapes.append(village(x, y + 20, sub_rng))
        else:
            shapes.append(hill(x, y + 20, 130))
    return shapes
