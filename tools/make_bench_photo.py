#!/usr/bin/env python3
"""Draws the photograph-like picture that the colour benchmarks read by default.

A landscape at dusk: a sky graded from deep blue to orange with soft clouds, a low sun with its
glow, two ranges of hazy hills, a lake that mirrors the sky, a meadow with grass texture and
flowers, a tree, sensor noise and a vignette. Smooth gradients, edges, texture and noise give the
spread of colours of a real photograph. Standard library only; the result is the same on every run.

    tools/make_bench_photo.py bench/data/photo.png [WIDTH HEIGHT]
"""
import math
import random
import struct
import sys
import zlib


class ValueNoise:
    """Smooth 2D value noise on a lattice, summed over octaves (fractal noise) into 0..1."""

    def __init__(self, seed, cells=64):
        rng = random.Random(seed)
        self.n = cells
        self.grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def sample(self, x, y):
        n = self.n
        xi, yi = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - xi, y - yi
        fx = fx * fx * (3 - 2 * fx)
        fy = fy * fy * (3 - 2 * fy)
        g = self.grid
        x0, x1, y0, y1 = xi % n, (xi + 1) % n, yi % n, (yi + 1) % n
        a = g[y0][x0] + (g[y0][x1] - g[y0][x0]) * fx
        b = g[y1][x0] + (g[y1][x1] - g[y1][x0]) * fx
        return a + (b - a) * fy

    def fractal(self, x, y, octaves=4):
        total, amp, norm = 0.0, 1.0, 0.0
        for _ in range(octaves):
            total += amp * self.sample(x, y)
            norm += amp
            amp *= 0.5
            x, y = x * 2.03, y * 2.03
        return total / norm


def lerp(a, b, t):
    return tuple(a[k] + (b[k] - a[k]) * t for k in range(3))


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def draw(width, height):
    clouds = ValueNoise(1)
    ridge = ValueNoise(2)
    grass = ValueNoise(3)
    water = ValueNoise(4)
    rng = random.Random(5)

    horizon = 0.55 * height
    sun = (0.68 * width, 0.47 * height, 0.035 * height)
    far = [horizon - height * (0.06 + 0.12 * ridge.fractal(x / width * 6, 0.5, 3)) for x in range(width)]
    near = [horizon - height * (0.01 + 0.09 * ridge.fractal(x / width * 9 + 20, 3.5, 4)) for x in range(width)]
    shore = 0.70 * height
    tree = (0.2 * width, 0.62 * height)
    blobs = [(tree[0] + rng.gauss(0, 0.05 * height), tree[1] - 0.22 * height + rng.gauss(0, 0.05 * height),
              0.04 * height + rng.random() * 0.04 * height) for _ in range(14)]
    scale = height / 720
    flowers = [(rng.random() * width, shore + 0.03 * height + rng.random() * (height - shore), (rng.random() * 3 + 2) * scale,
                rng.choice([(0.95, 0.2, 0.3), (1.0, 0.85, 0.2), (0.7, 0.3, 0.9), (1.0, 1.0, 0.95)]))
               for _ in range(int(160 * width * height / (1280 * 720)))]
    flower_rows = {}
    for f in flowers:
        for yy in range(int(f[1] - f[2]) - 1, int(f[1] + f[2]) + 2):
            flower_rows.setdefault(yy, []).append(f)

    def sky(x, y):
        t = clamp01(y / horizon)
        c = lerp((0.10, 0.16, 0.42), (0.55, 0.45, 0.62), t ** 1.4)
        c = lerp(c, (1.0, 0.62, 0.30), t ** 4)
        d = math.hypot(x - sun[0], y - sun[1])
        glow = math.exp(-d / (0.18 * height))
        c = lerp(c, (1.0, 0.80, 0.45), 0.7 * glow)
        if d < sun[2]:
            c = lerp(c, (1.0, 0.95, 0.80), clamp01((sun[2] - d) / 3))
        cl = clouds.fractal(x / width * 5, y / height * 9)
        cover = clamp01((cl - 0.52) * 4) * (1 - t * 0.5)
        lit = lerp((0.42, 0.36, 0.52), (1.0, 0.78, 0.62), clamp01(1 - d / (0.6 * width)))
        return lerp(c, lit, cover)

    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            if y < far[x]:
                c = sky(x, y)
            elif y < near[x] and y < horizon:
                h = ridge.fractal(x / width * 30, y / height * 30, 3)
                c = lerp((0.36, 0.34, 0.52), (0.62, 0.50, 0.60), (y - far[x]) / height * 4 + 0.2 * h)
            elif y < horizon:
                h = ridge.fractal(x / width * 40 + 7, y / height * 40, 3)
                c = lerp((0.18, 0.26, 0.30), (0.30, 0.36, 0.30), 0.5 + 0.5 * h)
            elif y < shore:
                mirror = 2 * horizon - y
                ripple = (water.fractal(x / width * 60, y / height * 200, 2) - 0.5) * 0.03 * width
                c = sky(min(width - 1, max(0, x + ripple)), mirror)
                c = lerp(c, (0.08, 0.16, 0.24), 0.35 + 0.3 * (y - horizon) / (shore - horizon))
            else:
                t = (y - shore) / (height - shore)
                g = grass.fractal(x / width * 80, y / height * 30, 4)
                c = lerp((0.38, 0.52, 0.18), (0.16, 0.34, 0.08), t)
                c = lerp(c, (0.62, 0.64, 0.24), clamp01((g - 0.5) * 2.5) * 0.6)
                c = lerp(c, (0.05, 0.12, 0.04), clamp01((0.45 - g) * 3) * 0.7)
            # The tree: a trunk and a canopy of overlapping shaded discs.
            if abs(x - tree[0]) < 0.012 * height and tree[1] - 0.2 * height < y < tree[1] + 0.06 * height:
                c = lerp((0.22, 0.14, 0.08), (0.10, 0.06, 0.03), abs(x - tree[0]) / (0.012 * height))
            for bx, by, br in blobs:
                d = math.hypot(x - bx, y - by)
                if d < br:
                    shade = clamp01(0.5 + (bx - x + by - y) / (2.5 * br))
                    leaf = grass.sample(x * 0.35, y * 0.35)
                    c = lerp((0.05, 0.16, 0.05), (0.30, 0.48, 0.14), shade * 0.8 + 0.2 * leaf)
            for fx, fy, fr, fc in flower_rows.get(y, ()):
                if (x - fx) ** 2 + (y - fy) ** 2 < fr * fr:
                    c = fc
            # Vignette and sensor noise.
            v = 1 - 0.35 * (((x - width / 2) / width) ** 2 + ((y - height / 2) / height) ** 2) * 2
            row += bytes(int(clamp01(c[k] * v + rng.gauss(0, 0.012)) * 255 + 0.5) for k in range(3))
        rows.append(bytes(row))
    return rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    if len(sys.argv) not in (2, 4):
        sys.exit(__doc__)
    width, height = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) == 4 else (1280, 720)
    write_png(sys.argv[1], width, height, draw(width, height))


if __name__ == "__main__":
    main()
