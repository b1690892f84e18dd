#!/usr/bin/env python3
"""Writes a contact sheet of level pictures for a visual check.

Usage:
    python3 tools/preview.py <catalogue> [--scale N] [--out FILE] [id ...]

Reads assets/levels/<catalogue>/manifest.json and the PNGs it lists
(decoding them, so the written files are what is checked), scales each
picture up by N (default 8) with nearest-neighbour sampling, shows
transparent pixels as a grey checkerboard and lays the pictures out six per
row in catalogue order. The sheet goes to /tmp/levels_<catalogue>.png
unless --out is given.
"""

import json
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_png(path):
    """Decodes an 8-bit RGBA, non-interlaced PNG into rows of (r, g, b, a)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, ctype, interlace) != (8, 6, 0):
                raise ValueError("%s: expected 8-bit RGBA, non-interlaced" % path)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * 4
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(w)])
        prev = line
    return w, h, rows


def write_png(path, w, h, pixels):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 3:(y + 1) * w * 3]) for y in range(h))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main(argv):
    scale, out, rest = 8, None, []
    i = 0
    while i < len(argv):
        if argv[i] == "--scale":
            scale = int(argv[i + 1]); i += 2
        elif argv[i] == "--out":
            out = argv[i + 1]; i += 2
        else:
            rest.append(argv[i]); i += 1
    if not rest:
        print(__doc__, file=sys.stderr)
        return 2
    cat, ids = rest[0], rest[1:]
    cat_dir = os.path.join(ROOT, "assets", "levels", cat)
    with open(os.path.join(cat_dir, "manifest.json")) as f:
        levels = json.load(f)["levels"]
    if ids:
        levels = [l for l in levels if l["id"] in ids]
    pics = [read_png(os.path.join(cat_dir, l["picture"])) for l in levels]
    per_row, gap = 6, 8
    cell_w = max(p[0] for p in pics) * scale + gap
    cell_h = max(p[1] for p in pics) * scale + gap
    cols = min(per_row, len(pics))
    nrows = (len(pics) + per_row - 1) // per_row
    W, H = cols * cell_w + gap, nrows * cell_h + gap
    sheet = bytearray(b"\x30\x30\x38" * (W * H))
    for n, (w, h, rows) in enumerate(pics):
        ox = gap + (n % per_row) * cell_w
        oy = gap + (n // per_row) * cell_h
        for y in range(h * scale):
            for x in range(w * scale):
                r, g, b, a = rows[y // scale][x // scale]
                if a == 0:
                    r = g = b = 200 if ((x // 4 + y // 4) % 2) else 150
                o = ((oy + y) * W + ox + x) * 3
                sheet[o:o + 3] = bytes((r, g, b))
    out = out or "/tmp/levels_%s.png" % cat
    write_png(out, W, H, sheet)
    print("%s: %d pictures" % (out, len(pics)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
