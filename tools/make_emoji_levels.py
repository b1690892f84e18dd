#!/usr/bin/python3
"""Turn the curated emoji list into level sources of the "quick" catalogue.

Usage:
    /usr/bin/python3 tools/make_emoji_levels.py [--check] [--tool PATH] [--font PATH]

Reads tools/art/emoji/pictures.txt, takes each emoji's colour bitmap from the emoji font of
Debian's fonts-noto-color-emoji (read with python3-fonttools) and has facet_level_picture (built
from tools/level_picture/ on the game's own colour reduction) frame it on its theme's background
at 32 x 32 and reduce it to at most 16 colours, folding colours a player cannot tell apart. Writes:

    tools/art/quick/<id>.txt            the level's source (palette + grid), one per emoji
    tools/art/quick/emoji_order.txt     their order: one group of 6 of each theme in turn
    assets/levels/quick/EMOJI-NOTICE.txt  the licence notice of the emoji images

Then run tools/make_levels.py, which builds the PNG files and the manifest from the sources. The
output depends only on the list, the font and the game's reduction: a second run gives the same
files; --check compares instead of writing (exit status 1 when something differs).
"""

import hashlib
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from preview import read_png  # noqa: E402  (the asset tools' PNG reader)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = os.path.join(ROOT, "tools", "art", "emoji", "pictures.txt")
SOURCE_DIR = os.path.join(ROOT, "tools", "art", "quick")
ORDER = os.path.join(SOURCE_DIR, "emoji_order.txt")
NOTICE = os.path.join(ROOT, "assets", "levels", "quick", "EMOJI-NOTICE.txt")
FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
COPYRIGHT = "/usr/share/doc/fonts-noto-color-emoji/copyright"
APACHE = "/usr/share/common-licenses/Apache-2.0"
# The font the committed pictures were made from (Debian 12's 2.042-0+deb12u1).
FONT_SHA256 = "e5899ed38b8ed83e08bd3ac5de09791e9d19d288333a796de1d35ad17396f1ec"

SIZE = 32
COLOURS = 16
GROUP = 6
# Every third group ends in a level that needs a rewarded video, as in the drawn levels.
VIDEO_EVERY = 3
PALETTE_CHARS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"


def fail(message):
    print("error: " + message, file=sys.stderr)
    sys.exit(1)


def parse_list(path):
    """[(theme, background, [(codepoint, id, background)])] in file order."""
    themes = []
    ids = set()
    with open(path, encoding="ascii") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith(";"):
                continue
            parts = line.split()
            where = "%s:%d" % (os.path.relpath(path, ROOT), number)
            if parts[0] == "theme":
                if len(parts) != 3:
                    fail(where + ": expected 'theme NAME RRGGBB'")
                themes.append((parts[1], parts[2], []))
                continue
            if not themes:
                fail(where + ": a picture before the first theme")
            if len(parts) not in (2, 4) or (len(parts) == 4 and parts[2] != "bg"):
                fail(where + ": expected 'CODEPOINT id [bg RRGGBB]'")
            if parts[1] in ids:
                fail(where + ": id %r listed twice" % parts[1])
            ids.add(parts[1])
            background = parts[3] if len(parts) == 4 else themes[-1][1]
            themes[-1][2].append((int(parts[0], 16), parts[1], background))
    for name, _, pictures in themes:
        if len(pictures) % GROUP:
            fail("theme %s holds %d pictures, not whole groups of %d" % (name, len(pictures), GROUP))
    return themes


def emoji_bitmaps(font_path, codepoints):
    """{codepoint: PNG bytes} from the font's colour bitmap table."""
    from fontTools.ttLib import TTFont  # python3-fonttools
    font = TTFont(font_path)
    cmap = font.getBestCmap()
    strike = font["CBDT"].strikeData[0]
    out = {}
    for cp in codepoints:
        glyph = cmap.get(cp)
        if glyph is None or glyph not in strike:
            fail("U+%04X has no colour bitmap in %s" % (cp, font_path))
        out[cp] = strike[glyph].imageData
    return out


def source_text(title, rows):
    """The level source: palette in order of first appearance, then the grid."""
    chars = {}
    for row in rows:
        for rgb in row:
            if rgb not in chars:
                if len(chars) == len(PALETTE_CHARS):
                    fail("%s: too many colours" % title)
                chars[rgb] = PALETTE_CHARS[len(chars)]
    lines = ["; " + title, "; written by tools/make_emoji_levels.py; do not edit", "palette"]
    lines += ["%s #%02X%02X%02X" % (ch, *rgb) for rgb, ch in chars.items()]
    lines.append("grid")
    lines += ["".join(chars[rgb] for rgb in row) for row in rows]
    return "\n".join(lines) + "\n"


def order_text(themes):
    """One group of each theme in turn, while any theme has groups left."""
    groups = []
    queues = [(name, [pictures[i:i + GROUP] for i in range(0, len(pictures), GROUP)])
              for name, _, pictures in themes]
    while any(q for _, q in queues):
        for name, q in queues:
            if q:
                groups.append((name, q.pop(0)))
    lines = ["; Order of the emoji levels, after the drawn ones; written by tools/make_emoji_levels.py.",
             "; One group of 6 of each theme in turn; '@Theme' tags the level's theme."]
    for g, (name, pictures) in enumerate(groups):
        for i, (_, level_id, _) in enumerate(pictures):
            video = " video" if i == GROUP - 1 and g % VIDEO_EVERY == VIDEO_EVERY - 1 else ""
            lines.append("%s%s @%s" % (level_id, video, name))
    return "\n".join(lines) + "\n"


def notice_text():
    with open(COPYRIGHT, encoding="utf-8") as f:
        copyright_lines = f.read()
    with open(APACHE, encoding="utf-8") as f:
        apache = f.read()
    head = ("The emoji level pictures of this catalogue (the levels listed in\n"
            "tools/art/quick/emoji_order.txt) are made from the colour emoji images of Debian's\n"
            "package fonts-noto-color-emoji, which are licensed under the Apache License, Version 2.0.\n"
            "They were changed: each image was framed on a plain background, scaled down to 32 x 32\n"
            "pixels and reduced to at most 16 colours (tools/make_emoji_levels.py).\n\n"
            "The package's copyright file reads:\n\n")
    return head + copyright_lines.split("\nLicense:   Apache-2.0\n Licensed")[0].strip() + \
        "\n\n" + "-" * 72 + "\n\n" + apache


def build(tool, font):
    themes = parse_list(LIST)
    everything = [p for _, _, pictures in themes for p in pictures]
    bitmaps = emoji_bitmaps(font, [cp for cp, _, _ in everything])
    outputs = {}
    with tempfile.TemporaryDirectory() as tmp:
        for cp, level_id, background in everything:
            src = os.path.join(tmp, level_id + ".src.png")
            out = os.path.join(tmp, level_id + ".png")
            with open(src, "wb") as f:
                f.write(bitmaps[cp])
            subprocess.run([tool, src, out, "--size", str(SIZE), "--colours", str(COLOURS),
                            "--background", background], check=True, stdout=subprocess.DEVNULL)
            _, _, rgba = read_png(out)
            rows = [[pixel[:3] for pixel in row] for row in rgba]
            title = "Emoji U+%04X %s" % (cp, level_id.replace("_", " "))
            outputs[os.path.join(SOURCE_DIR, level_id + ".txt")] = source_text(title, rows)
    outputs[ORDER] = order_text(themes)
    outputs[NOTICE] = notice_text()
    return outputs


def find_tool():
    for d in ("build/release", "build/asan", "build/bench", "build"):
        path = os.path.join(ROOT, d, "facet_level_picture")
        if os.access(path, os.X_OK):
            return path
    fail("facet_level_picture not found; build it (cmake --build build/release --target facet_level_picture)"
         " or name it with --tool")


def main(argv):
    check = "--check" in argv
    tool = argv[argv.index("--tool") + 1] if "--tool" in argv else find_tool()
    font = argv[argv.index("--font") + 1] if "--font" in argv else FONT
    with open(font, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    if digest != FONT_SHA256:
        print("warning: %s is not the font the committed pictures were made from" % font, file=sys.stderr)
    outputs = build(tool, font)
    differs = 0
    for path, text in sorted(outputs.items()):
        old = None
        if os.path.isfile(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            continue
        differs += 1
        if check:
            print("out of date: " + os.path.relpath(path, ROOT))
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    print("%d emoji levels, %d files %s" % (len(outputs) - 2, differs, "differ" if check else "written"))
    return 1 if check and differs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
