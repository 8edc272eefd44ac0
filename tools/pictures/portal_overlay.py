"""The settings overlay's pictures: the menu button (open, close) and the avatar (signed, unsigned).
They are white on transparent: the overlay tints them (white on the scene, black on its panel)."""

from svg import Svg, circle, line, path, rect

WHITE = "#ffffff"


def menu_open():
    svg = Svg(96, 96)
    for y in (26, 48, 70):
        svg.add(rect(16, y - 6, 64, 12, WHITE, rx=6))
    return svg.render()


def menu_close():
    svg = Svg(96, 96)
    svg.add(line(24, 24, 72, 72, WHITE, 12))
    svg.add(line(72, 24, 24, 72, WHITE, 12))
    return svg.render()


def _figure(svg, filled):
    if filled:
        svg.add(circle(48, 34, 17, WHITE))
        svg.add(path("M14,86 C14,62 30,56 48,56 C66,56 82,62 82,86 Z", WHITE))
    else:
        svg.add(circle(48, 34, 15, "none", WHITE, 6))
        svg.add(path("M17,84 C17,64 31,58 48,58 C65,58 79,64 79,84 Z", "none", WHITE, 6))


def avatar_signed():
    svg = Svg(96, 96)
    svg.add(circle(48, 48, 46, WHITE, opacity=0.25))
    _figure(svg, True)
    return svg.render()


def avatar_unsigned():
    svg = Svg(96, 96)
    _figure(svg, False)
    return svg.render()


def pictures():
    return {
        "portal/menu_open": menu_open,
        "portal/menu_close": menu_close,
        "portal/avatar_signed": avatar_signed,
        "portal/avatar_unsigned": avatar_unsigned,
    }
