"""Small drawing kit for drafting level pictures.

Shapes are sets of (x, y) pixels (x from the left, y from the top), tested
at pixel centres. A Pic holds one colour (#RRGGBB) or None (transparent)
per pixel and writes the text source that tools/make_levels.py reads.
The draft scripts (draw_quick.py, draw_slow.py) compose pictures with this
kit and then touch single pixels by hand.
"""

import colorsys
import math
import os

CHARS = ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
         "@$%&*+=?!<>^~")


def hexc(r, g, b):
    return "#%02X%02X%02X" % (max(0, min(255, int(round(r)))),
                              max(0, min(255, int(round(g)))),
                              max(0, min(255, int(round(b)))))


def rgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


def adjust(h, dl=0.0, ds=0.0, dh=0.0):
    """Shifts lightness, saturation (both -1..1) and hue (degrees) of a colour."""
    r, g, b = (c / 255.0 for c in rgb(h))
    hh, ll, ss = colorsys.rgb_to_hls(r, g, b)
    hh = (hh + dh / 360.0) % 1.0
    ll = max(0.0, min(1.0, ll + dl))
    ss = max(0.0, min(1.0, ss + ds))
    r, g, b = colorsys.hls_to_rgb(hh, ll, ss)
    return hexc(r * 255, g * 255, b * 255)


def tones(h, spread=0.13):
    """(light, mid, dark) of one hue; the dark tone leans to a cooler hue."""
    return (adjust(h, spread, 0.0, 6), h, adjust(h, -spread, 0.05, -8))


def mix(a, b, t):
    ra, rb = rgb(a), rgb(b)
    return hexc(*(ra[i] + (rb[i] - ra[i]) * t for i in range(3)))


# ---- shapes -------------------------------------------------------------

def ellipse(cx, cy, rx, ry):
    s = set()
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            dx = (x + 0.5 - cx) / rx
            dy = (y + 0.5 - cy) / ry
            if dx * dx + dy * dy <= 1.0:
                s.add((x, y))
    return s


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rect(x0, y0, x1, y1):
    """Pixels x0 <= x < x1, y0 <= y < y1."""
    return {(x, y) for y in range(y0, y1) for x in range(x0, x1)}


def rrect(x0, y0, x1, y1, r):
    s = rect(x0, y0, x1, y1)
    out = set()
    for (x, y) in s:
        cx = min(max(x + 0.5, x0 + r), x1 - r)
        cy = min(max(y + 0.5, y0 + r), y1 - r)
        if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
            out.add((x, y))
    return out


def poly(points):
    """Pixels whose centre lies inside the polygon (even-odd rule)."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    s = set()
    n = len(points)
    for y in range(int(min(ys)) - 1, int(max(ys)) + 2):
        py = y + 0.5
        for x in range(int(min(xs)) - 1, int(max(xs)) + 2):
            px = x + 0.5
            inside = False
            j = n - 1
            for i in range(n):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > py) != (yj > py):
                    xc = xi + (py - yi) * (xj - xi) / (yj - yi)
                    if px < xc:
                        inside = not inside
                j = i
            if inside:
                s.add((x, y))
    return s


def line(x0, y0, x1, y1, width=1.0):
    """A stroke between two points, as thick as width."""
    s = set()
    r = width / 2.0
    for y in range(int(min(y0, y1) - r) - 1, int(max(y0, y1) + r) + 2):
        for x in range(int(min(x0, x1) - r) - 1, int(max(x0, x1) + r) + 2):
            px, py = x + 0.5, y + 0.5
            dx, dy = x1 - x0, y1 - y0
            ll = dx * dx + dy * dy
            t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / ll))
            qx, qy = x0 + t * dx - px, y0 + t * dy - py
            if qx * qx + qy * qy <= r * r + 0.05:
                s.add((x, y))
    return s


def pixels(points):
    return {(int(x), int(y)) for x, y in points}


def border(mask):
    """Pixels of mask with a 4-neighbour outside it."""
    return {(x, y) for (x, y) in mask
            if (x - 1, y) not in mask or (x + 1, y) not in mask
            or (x, y - 1) not in mask or (x, y + 1) not in mask}


def grow(mask, n=1):
    out = set(mask)
    for _ in range(n):
        out |= {(x + dx, y + dy) for (x, y) in out for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))}
    return out


def shift(mask, dx, dy):
    return {(x + dx, y + dy) for (x, y) in mask}


def mirror_x(mask, w):
    return {(w - 1 - x, y) for (x, y) in mask}


class Pic:
    def __init__(self, w, h, bg=None):
        self.w = w
        self.h = h
        self.g = [[bg] * w for _ in range(h)]

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def px(self, x, y, c):
        if self.inside(x, y):
            self.g[y][x] = c

    def get(self, x, y):
        return self.g[y][x] if self.inside(x, y) else None

    def fill(self, mask, c):
        for (x, y) in mask:
            self.px(x, y, c)
        return mask

    def shaded(self, mask, tone3, outline=None, light=(-1, -1), lw=1, dw=1, highlight=None):
        """Fills mask with a mid tone, a light rim facing the light, a dark rim
        facing away, and an optional outline on the mask's border."""
        light_c, mid_c, dark_c = tone3
        inner = mask - border(mask) if outline else set(mask)
        lx, ly = light
        for (x, y) in inner:
            c = mid_c
            if any((x + lx * k, y + ly * k) not in inner for k in range(1, dw + 1)):
                pass
            if any((x - lx * k, y - ly * k) not in inner for k in range(1, dw + 1)):
                c = dark_c
            if any((x + lx * k, y + ly * k) not in inner for k in range(1, lw + 1)):
                c = light_c
            self.px(x, y, c)
        if outline:
            self.fill(border(mask), outline)
        if highlight:
            self.fill(highlight[0], highlight[1])
        return mask

    def outline(self, mask, c):
        """Draws c on the pixels just outside mask."""
        self.fill(grow(mask) - mask, c)

    def vgrad(self, y0, y1, colours, mask=None):
        """Horizontal bands blending through colours from row y0 to row y1-1."""
        n = len(colours)
        for y in range(y0, y1):
            t = 0 if y1 - y0 <= 1 else (y - y0) / (y1 - y0 - 1)
            idx = min(n - 1, int(t * n))
            for x in range(self.w):
                if mask is None or (x, y) in mask:
                    self.px(x, y, colours[idx])

    def round_corners(self, r):
        keep = rrect(0, 0, self.w, self.h, r)
        for y in range(self.h):
            for x in range(self.w):
                if (x, y) not in keep:
                    self.g[y][x] = None

    def clear_outside(self, mask):
        for y in range(self.h):
            for x in range(self.w):
                if (x, y) not in mask:
                    self.g[y][x] = None

    def rows(self, x0, y0, rows, key):
        """Stamps hand-drawn rows; key maps characters to colours, ' ' is skipped,
        '.' makes a pixel transparent."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch == " ":
                    continue
                self.px(x0 + i, y0 + j, None if ch == "." else key[ch])

    def colours(self):
        seen = []
        for row in self.g:
            for c in row:
                if c is not None and c not in seen:
                    seen.append(c)
        return seen

    def source(self, title):
        cols = self.colours()
        if len(cols) > len(CHARS):
            raise ValueError("%s: too many colours (%d)" % (title, len(cols)))
        # Darker colours get the earlier letters so palettes read alike.
        order = sorted(cols, key=lambda c: (sum(rgb(c)), c))
        key = {c: CHARS[i] for i, c in enumerate(order)}
        out = ["; " + title, "palette"]
        for c in order:
            out.append("%s %s" % (key[c], c))
        out.append("grid")
        for row in self.g:
            out.append("".join("." if c is None else key[c] for c in row))
        return "\n".join(out) + "\n"

    def save(self, directory, level_id, title):
        os.makedirs(directory, exist_ok=True)
        with open(os.path.join(directory, level_id + ".txt"), "w", encoding="ascii") as f:
            f.write(self.source(title))


def sky(p, top, bottom, y0=0, y1=None, bands=4):
    y1 = p.h if y1 is None else y1
    cols = [mix(top, bottom, i / max(1, bands - 1)) for i in range(bands)]
    p.vgrad(y0, y1, cols)


def dist(x0, y0, x1, y1):
    return math.hypot(x1 - x0, y1 - y0)
