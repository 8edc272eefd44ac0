"""A tiny SVG writer: elements as strings, numbers rounded so the output is byte-stable."""

import math


def num(v):
    """Two decimals at most, no trailing zeros, no negative zero."""
    r = round(float(v), 2)
    if r == 0:
        r = 0.0
    text = f"{r:.2f}".rstrip("0").rstrip(".")
    return text if text else "0"


def pts(points):
    return " ".join(f"{num(x)},{num(y)}" for x, y in points)


def _attrs(fill=None, stroke=None, sw=None, opacity=None, extra=None):
    parts = []
    if fill is not None:
        parts.append(f'fill="{fill}"')
    if stroke is not None:
        parts.append(f'stroke="{stroke}"')
        parts.append('stroke-linejoin="round"')
        parts.append('stroke-linecap="round"')
    if sw is not None:
        parts.append(f'stroke-width="{num(sw)}"')
    if opacity is not None:
        parts.append(f'opacity="{num(opacity)}"')
    if extra:
        parts.append(extra)
    return " ".join(parts)


def rect(x, y, w, h, fill, stroke=None, sw=None, rx=0, opacity=None, extra=None):
    r = f' rx="{num(rx)}"' if rx else ""
    return (f'<rect x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}"{r} '
            f'{_attrs(fill, stroke, sw, opacity, extra)}/>')


def circle(cx, cy, r, fill, stroke=None, sw=None, opacity=None, extra=None):
    return f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}" {_attrs(fill, stroke, sw, opacity, extra)}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=None, opacity=None, extra=None):
    return (f'<ellipse cx="{num(cx)}" cy="{num(cy)}" rx="{num(rx)}" ry="{num(ry)}" '
            f'{_attrs(fill, stroke, sw, opacity, extra)}/>')


def path(d, fill, stroke=None, sw=None, opacity=None, extra=None):
    return f'<path d="{d}" {_attrs(fill, stroke, sw, opacity, extra)}/>'


def polygon(points, fill, stroke=None, sw=None, opacity=None, extra=None):
    return f'<polygon points="{pts(points)}" {_attrs(fill, stroke, sw, opacity, extra)}/>'


def line(x1, y1, x2, y2, stroke, sw, opacity=None):
    return (f'<line x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}" '
            f'{_attrs(None, stroke, sw, opacity)}/>')


def polyline(points, stroke, sw, opacity=None, extra=None):
    return f'<polyline points="{pts(points)}" {_attrs("none", stroke, sw, opacity, extra)}/>'


def group(children, transform=None, opacity=None, extra=None):
    attrs = []
    if transform:
        attrs.append(f'transform="{transform}"')
    if opacity is not None:
        attrs.append(f'opacity="{num(opacity)}"')
    if extra:
        attrs.append(extra)
    head = "<g" + ("" if not attrs else " " + " ".join(attrs)) + ">"
    return head + "".join(children) + "</g>"


def place(children, x, y, scale=1.0, rotate=0.0, flip=False):
    """Children drawn around their own origin, moved to (x, y), scaled and turned (degrees)."""
    t = f"translate({num(x)} {num(y)})"
    if rotate:
        t += f" rotate({num(rotate)})"
    if flip:
        t += f" scale({num(-scale)} {num(scale)})"
    elif scale != 1.0:
        t += f" scale({num(scale)})"
    return group(children, t)


def smooth_path(points, closed=False):
    """A Catmull-Rom curve through the points, written as cubic Beziers."""
    if len(points) < 2:
        return ""
    p = list(points)
    d = [f"M{num(p[0][0])},{num(p[0][1])}"]
    n = len(p)
    rng = range(n if closed else n - 1)
    for i in rng:
        p0 = p[(i - 1) % n] if (closed or i > 0) else p[i]
        p1 = p[i]
        p2 = p[(i + 1) % n]
        p3 = p[(i + 2) % n] if (closed or i + 2 < n) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{num(c1[0])},{num(c1[1])} {num(c2[0])},{num(c2[1])} {num(p2[0])},{num(p2[1])}")
    if closed:
        d.append("Z")
    return " ".join(d)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def regular_points(cx, cy, r, n, rot=-90):
    return [(cx + r * math.cos(math.radians(rot + i * 360 / n)),
             cy + r * math.sin(math.radians(rot + i * 360 / n))) for i in range(n)]


class Svg:
    """One picture: a fixed pixel size, a defs section and a body."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []
        self._next_id = 0

    def uid(self, prefix):
        self._next_id += 1
        return f"{prefix}{self._next_id}"

    def add(self, *elements):
        for e in elements:
            if isinstance(e, (list, tuple)):
                self.body.extend(e)
            else:
                self.body.append(e)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user_space=False):
        gid = self.uid("lg")
        units = ' gradientUnits="userSpaceOnUse"' if user_space else ""
        s = "".join(f'<stop offset="{num(o)}" stop-color="{c}"'
                    + (f' stop-opacity="{num(a)}"' if a is not None else "") + "/>"
                    for o, c, a in (st if len(st) == 3 else (st[0], st[1], None) for st in stops))
        self.defs.append(f'<linearGradient id="{gid}" x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" '
                         f'y2="{num(y2)}"{units}>{s}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, user_space=False):
        gid = self.uid("rg")
        units = ' gradientUnits="userSpaceOnUse"' if user_space else ""
        s = "".join(f'<stop offset="{num(o)}" stop-color="{c}"'
                    + (f' stop-opacity="{num(a)}"' if a is not None else "") + "/>"
                    for o, c, a in (st if len(st) == 3 else (st[0], st[1], None) for st in stops))
        self.defs.append(f'<radialGradient id="{gid}" cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}"{units}>'
                         f'{s}</radialGradient>')
        return f"url(#{gid})"

    def clip(self, shape):
        cid = self.uid("clip")
        self.defs.append(f'<clipPath id="{cid}">{shape}</clipPath>')
        return f'clip-path="url(#{cid})"'

    def render(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">')
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return head + defs + "".join(self.body) + "</svg>\n"


def d(*tokens):
    """Path data from commands and numbers: d("M", x, y, "L", x2, y2, "Z")."""
    out = []
    for t in tokens:
        out.append(t if isinstance(t, str) else num(t))
    return " ".join(out)


def embed(svg_text, x, y, w, h, prefix):
    """Nests a whole picture at (x, y) sized w x h; its ids get a prefix so they cannot clash."""
    import re
    body = svg_text.strip()
    body = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}{m.group(1)}"', body)
    body = re.sub(r"url\(#([^)]+)\)", lambda m: f"url(#{prefix}{m.group(1)})", body)
    body = re.sub(r'^<svg xmlns="[^"]+" width="[0-9.]+" height="[0-9.]+"',
                  f'<svg x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}"', body)
    return body
