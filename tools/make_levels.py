#!/usr/bin/env python3
"""Build the level catalogues from their text sources.

Usage:
    python3 tools/make_levels.py [--check] [catalogue ...]

With no catalogue named, every catalogue in CATALOGUES is built. --check
validates the sources and compares them with the files in assets/levels
without writing anything (exit status 1 when something differs).

Layout
------
    tools/art/<catalogue>/order.txt     level order and video locks
    tools/art/<catalogue>/<id>.txt      one picture per level
    assets/levels/<catalogue>/<id>.png  written: 8-bit RGBA PNG
    assets/levels/<catalogue>/manifest.json   written

Picture source format (<id>.txt)
--------------------------------
A picture file is plain ASCII text in two blocks:

    ; Tabby cat           <- lines starting with ';' are comments, anywhere
    palette
    k #2B1D2E             <- one colour per line: a character, then #RRGGBB
    o #E08A3C
    grid
    ..kkkk..              <- one text row per picture row, top row first
    .koooook
    ...

- The word "palette" starts the palette block and "grid" starts the grid.
- A palette entry is a single printable, non-space character other than
  '.' and ';', a space, and a colour written #RRGGBB (hex, any case).
  Every character and every colour may appear only once in a palette, and
  every entry must be used in the grid.
- In the grid '.' is always a fully transparent pixel (not painted); every
  other character must be in the palette. All rows have the same length.
  Blank lines inside the grid are not allowed; trailing blank lines are.
- The picture's size is the grid's size. Its colour count (transparent not
  counted) and size must lie within the catalogue's limits (CATALOGUES
  below); every pixel is painted: the game would make a transparent pixel a
  tile of its own, black, colour.
- A catalogue with "sides" writes every level square at one of those sides
  (see fit_to_side) with at most "level_colours" colours (fold_colours). A
  line "background <char>" in the palette block names the colour that fills
  the border added around a drawing whose edges do not simply run on.

Order file format (order.txt)
-----------------------------
One level id per line, in catalogue order; ';' starts a comment line.
A line may go on with the word "video": the level must then be unlocked with a
rewarded video (not allowed in the first group of 6); and it may end in
"@Theme", a capitalised word, the theme the gallery files the level under.
A line "include <name>.txt" takes the lines of that file of the same folder
(written by tools/make_emoji_levels.py) in its place. Every id needs a
source <id>.txt and every source must be listed. Ids are lowercase letters,
digits and underscores, and unique across all catalogues.

Manifest (manifest.json)
------------------------
    {"catalogue": "quick", "groupNames": ["Level 1", ...],
     "levels": [{"id": "cat", "picture": "cat.png",
                 "requiresRewardedVideo": false, "theme": "Animals"}, ...]}

"theme" is left out for a level without one. groupNames holds one title per group of 6 levels. The output depends only
on the sources: running the tool twice gives identical bytes.
"""

import json
import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART_DIR = os.path.join(ROOT, "tools", "art")
OUT_DIR = os.path.join(ROOT, "assets", "levels")

LEVELS_PER_GROUP = 6

# Limits per catalogue: picture side lengths and colour counts (inclusive).
CATALOGUES = {
    # A quick level is written at one of "sides" (square; the drawing centred, doubled first when
    # it fits twice, the rest filled with its background) with at most "level_colours" colours
    # (the nearest colours folded together).
    "quick": {"min_side": 16, "max_side": 32, "min_colours": 4, "max_colours": 32,
              "min_levels": 250, "sides": (32, 48), "level_colours": 16},
    "slow": {"min_side": 32, "max_side": 80, "min_colours": 4, "max_colours": 32,
             "min_levels": 24},
}

ID_RE = re.compile(r"^[a-z][a-z0-9_]*$")
COLOUR_RE = re.compile(r"^#[0-9A-Fa-f]{6}$")
TRANSPARENT = "."


class SourceError(Exception):
    """A problem in a source file, reported as 'file:line: message'."""

    def __init__(self, path, line, message):
        where = os.path.relpath(path, ROOT) if path.startswith(ROOT + os.sep) else path
        if line:
            where += ":%d" % line
        super().__init__("%s: %s" % (where, message))


class Picture:
    def __init__(self, width, height, rows, palette, background=None):
        self.width = width
        self.height = height
        self.rows = rows          # list of strings, top row first
        self.palette = palette    # char -> (r, g, b)
        self.background = background  # the character that pads the picture, or None

    def rgba_rows(self):
        out = []
        for row in self.rows:
            data = bytearray()
            for ch in row:
                if ch == TRANSPARENT:
                    data += b"\x00\x00\x00\x00"
                else:
                    r, g, b = self.palette[ch]
                    data += bytes((r, g, b, 255))
            out.append(bytes(data))
        return out

    def colour_count(self):
        return len(set(self.palette.values()))


def parse_picture(path):
    """Reads one picture source; raises SourceError on the first problem."""
    with open(path, "r", encoding="ascii", errors="strict") as f:
        lines = f.read().split("\n")
    palette = {}
    colours = {}
    background = None
    rows = []
    row_lines = []
    block = None
    grid_ended_at = None
    for number, raw in enumerate(lines, 1):
        line = raw.rstrip("\r")
        if line.startswith(";"):
            continue
        stripped = line.strip()
        if block != "grid" and stripped == "":
            continue
        if stripped == "palette" and block is None:
            block = "palette"
            continue
        if stripped == "grid" and block == "palette":
            block = "grid"
            continue
        if block is None:
            raise SourceError(path, number, "expected 'palette' to start the file")
        if block == "palette" and stripped.startswith("background "):
            parts = stripped.split()
            if len(parts) != 2 or len(parts[1]) != 1 or background is not None:
                raise SourceError(path, number, "expected one 'background <char>' line, got %r" % stripped)
            background = parts[1]
            continue
        if block == "palette":
            parts = stripped.split()
            if len(parts) != 2 or len(parts[0]) != 1:
                raise SourceError(path, number,
                                  "palette entry must be '<char> #RRGGBB', got %r" % stripped)
            ch, colour = parts
            if ch in (TRANSPARENT, ";") or not (33 <= ord(ch) <= 126):
                raise SourceError(path, number, "character %r cannot name a colour" % ch)
            if not COLOUR_RE.match(colour):
                raise SourceError(path, number, "colour %r is not #RRGGBB" % colour)
            if ch in palette:
                raise SourceError(path, number, "character %r defined twice" % ch)
            rgb = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
            if rgb in colours:
                raise SourceError(path, number, "colour %s already named by %r"
                                  % (colour.upper(), colours[rgb]))
            palette[ch] = rgb
            colours[rgb] = ch
            continue
        # grid block
        if stripped == "":
            if grid_ended_at is None:
                grid_ended_at = number
            continue
        if grid_ended_at is not None:
            raise SourceError(path, grid_ended_at, "blank line inside the grid")
        if line != stripped:
            raise SourceError(path, number, "grid row has leading or trailing spaces")
        if rows and len(line) != len(rows[0]):
            raise SourceError(path, number, "row is %d characters long, expected %d"
                              % (len(line), len(rows[0])))
        for column, ch in enumerate(line, 1):
            if ch != TRANSPARENT and ch not in palette:
                raise SourceError(path, number, "column %d: character %r is not in the palette"
                                  % (column, ch))
        rows.append(line)
        row_lines.append(number)
    if block != "grid":
        raise SourceError(path, 0, "missing 'grid' block" if block else "missing 'palette' block")
    if not rows:
        raise SourceError(path, 0, "the grid is empty")
    used = set("".join(rows))
    for ch in palette:
        if ch not in used:
            raise SourceError(path, 0, "palette character %r is never used" % ch)
    if background is not None and background not in palette:
        raise SourceError(path, 0, "background %r is not in the palette" % background)
    return Picture(len(rows[0]), len(rows), rows, palette, background)


def check_limits(path, picture, limits):
    lo, hi = limits["min_side"], limits["max_side"]
    for name, value in (("width", picture.width), ("height", picture.height)):
        if not lo <= value <= hi:
            raise SourceError(path, 0, "%s %d is outside %d..%d" % (name, value, lo, hi))
    count = picture.colour_count()
    if not limits["min_colours"] <= count <= limits["max_colours"]:
        raise SourceError(path, 0, "%d colours, allowed %d..%d"
                          % (count, limits["min_colours"], limits["max_colours"]))
    transparent = sum(row.count(TRANSPARENT) for row in picture.rows)
    if transparent:
        raise SourceError(path, 0, "%d pixels are transparent; every pixel must be painted" % transparent)


def fit_to_side(picture, sides):
    """The picture on the smallest square side of `sides` that holds it: doubled (each pixel 2 x 2)
    while it fits twice, centred, and padded with its background. A row is carried out sideways
    with its end pixel and a column up and down with its end pixel (sky bands and ground run on),
    unless a "background" character is named, which then fills the whole border."""
    longest = max(picture.width, picture.height)
    side = min(s for s in sides if s >= longest)
    scale = 1
    while longest * scale * 2 <= side:
        scale *= 2
    rows = ["".join(ch * scale for ch in row) for row in picture.rows for _ in range(scale)]
    w, h = picture.width * scale, picture.height * scale
    left, top = (side - w) // 2, (side - h) // 2
    right, bottom = side - w - left, side - h - top
    fill = picture.background
    rows = [(fill or row[0]) * left + row + (fill or row[-1]) * right for row in rows]
    rows = [fill * side if fill else rows[0]] * top + rows + [fill * side if fill else rows[-1]] * bottom
    return Picture(side, side, rows, picture.palette, picture.background)


def srgb_to_lab(rgb):
    """CIE L*a*b* (D65) of an 8-bit sRGB colour."""
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1.0 / 3.0) if t > 216.0 / 24389.0 else (24389.0 / 27.0 * t + 16.0) / 116.0
    fx, fy, fz = f(x), f(y), f(z)
    return (116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz))


def fold_colours(picture, most):
    """While the picture has more than `most` colours, the closest pair (CIE76 distance; the first
    pair in palette order on a tie) becomes one: the colour on fewer pixels takes the other's
    character (on equal counts the later one in the palette goes)."""
    rows = list(picture.rows)
    palette = dict(picture.palette)
    while len(palette) > most:
        counts = {ch: sum(row.count(ch) for row in rows) for ch in palette}
        chars = list(palette)
        lab = {ch: srgb_to_lab(palette[ch]) for ch in chars}
        best = None
        for i, a in enumerate(chars):
            for b in chars[i + 1:]:
                d = sum((p - q) ** 2 for p, q in zip(lab[a], lab[b]))
                if best is None or d < best[0]:
                    best = (d, a, b)
        _, a, b = best
        keep, gone = (b, a) if counts[b] > counts[a] else (a, b)
        rows = [row.replace(gone, keep) for row in rows]
        del palette[gone]
    background = picture.background if picture.background in palette else None
    return Picture(picture.width, picture.height, rows, palette, background)


def parse_order(path, entries=None, seen=None):
    """Returns [(id, requires_video, line, theme)] in order, following "include" lines."""
    if not os.path.isfile(path):
        raise SourceError(path, 0, "order file is missing")
    entries = [] if entries is None else entries
    seen = {} if seen is None else seen
    with open(path, "r", encoding="ascii") as f:
        for number, raw in enumerate(f.read().split("\n"), 1):
            line = raw.strip()
            if not line or line.startswith(";"):
                continue
            parts = line.split()
            if parts[0] == "include":
                if len(parts) != 2 or "/" in parts[1] or not parts[1].endswith(".txt"):
                    raise SourceError(path, number, "expected 'include <name>.txt', got %r" % line)
                parse_order(os.path.join(os.path.dirname(path), parts[1]), entries, seen)
                continue
            theme = ""
            if len(parts) > 1 and parts[-1].startswith("@"):
                theme = parts.pop()[1:]
                if not re.match(r"^[A-Z][A-Za-z]*$", theme):
                    raise SourceError(path, number, "theme %r must be a capitalised word" % theme)
            if len(parts) > 2 or (len(parts) == 2 and parts[1] != "video"):
                raise SourceError(path, number, "expected '<id> [video] [@Theme]', got %r" % line)
            level_id = parts[0]
            if not ID_RE.match(level_id):
                raise SourceError(path, number,
                                  "id %r must be lowercase letters, digits and underscores"
                                  % level_id)
            if level_id in seen:
                raise SourceError(path, number, "id %r already listed at %s"
                                  % (level_id, seen[level_id]))
            seen[level_id] = "%s:%d" % (os.path.basename(path), number)
            video = len(parts) == 2
            if video and len(entries) < LEVELS_PER_GROUP:
                raise SourceError(path, number, "levels of the first group cannot require a video")
            entries.append((level_id, video, number, theme))
    return entries


def png_bytes(picture):
    """Encodes an 8-bit RGBA PNG with no optional chunks; deterministic."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in picture.rgba_rows())
    ihdr = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def build_catalogue(name):
    """Validates one catalogue; returns {relative output path: bytes}."""
    limits = CATALOGUES[name]
    src_dir = os.path.join(ART_DIR, name)
    order_path = os.path.join(src_dir, "order.txt")
    entries = parse_order(order_path)
    listed = {level_id for level_id, _, _, _ in entries}
    for fname in sorted(os.listdir(src_dir)):
        if fname.endswith(".txt") and not fname.endswith("order.txt") and fname[:-4] not in listed:
            raise SourceError(os.path.join(src_dir, fname), 0, "source is not listed in order.txt")
    if len(entries) < limits["min_levels"]:
        raise SourceError(order_path, 0, "%d levels, the catalogue needs at least %d"
                          % (len(entries), limits["min_levels"]))
    outputs = {}
    levels = []
    for level_id, video, number, theme in entries:
        path = os.path.join(src_dir, level_id + ".txt")
        if not os.path.isfile(path):
            raise SourceError(order_path, number, "no source %s.txt for id %r" % (level_id, level_id))
        picture = parse_picture(path)
        check_limits(path, picture, limits)
        if "sides" in limits:
            picture = fold_colours(fit_to_side(picture, limits["sides"]), limits["level_colours"])
        outputs[os.path.join(name, level_id + ".png")] = png_bytes(picture)
        level = {"id": level_id, "picture": level_id + ".png", "requiresRewardedVideo": video}
        if theme:
            level["theme"] = theme
        levels.append(level)
    groups = (len(levels) + LEVELS_PER_GROUP - 1) // LEVELS_PER_GROUP
    manifest = {"catalogue": name,
                "groupNames": ["Level %d" % (g + 1) for g in range(groups)],
                "levels": levels}
    text = json.dumps(manifest, indent=2) + "\n"
    outputs[os.path.join(name, "manifest.json")] = text.encode("ascii")
    return outputs, [level_id for level_id, _, _, _ in entries]


def main(argv):
    check = "--check" in argv
    names = [a for a in argv if a != "--check"] or sorted(CATALOGUES)
    for n in names:
        if n not in CATALOGUES:
            print("unknown catalogue %r (known: %s)" % (n, ", ".join(sorted(CATALOGUES))),
                  file=sys.stderr)
            return 2
    try:
        # Ids must be unique across every catalogue, not only the ones built.
        owner = {}
        results = {}
        for n in sorted(CATALOGUES):
            if n not in names and not os.path.isfile(os.path.join(ART_DIR, n, "order.txt")):
                continue
            for level_id, _, number, _ in parse_order(os.path.join(ART_DIR, n, "order.txt")):
                if level_id in owner:
                    raise SourceError(os.path.join(ART_DIR, n, "order.txt"), number,
                                      "id %r is also used in catalogue %r" % (level_id, owner[level_id]))
                owner[level_id] = n
        for n in names:
            results[n] = build_catalogue(n)
    except (SourceError, OSError, UnicodeDecodeError) as e:
        print("error: %s" % e, file=sys.stderr)
        return 1
    differs = False
    for n in names:
        outputs, ids = results[n]
        cat_dir = os.path.join(OUT_DIR, n)
        os.makedirs(cat_dir, exist_ok=True) if not check else None
        stale = []
        if os.path.isdir(cat_dir):
            stale = [f for f in sorted(os.listdir(cat_dir))
                     if os.path.join(n, f) not in outputs and (f.endswith(".png") or f == "manifest.json")]
        for rel, data in sorted(outputs.items()):
            path = os.path.join(OUT_DIR, rel)
            old = None
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    old = f.read()
            if old == data:
                continue
            differs = True
            if check:
                print("out of date: %s" % os.path.relpath(path, ROOT))
            else:
                with open(path, "wb") as f:
                    f.write(data)
        for f in stale:
            differs = True
            path = os.path.join(cat_dir, f)
            if check:
                print("stale: %s" % os.path.relpath(path, ROOT))
            else:
                os.remove(path)
        print("%s: %d levels" % (n, len(ids)))
    return 1 if (check and differs) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
