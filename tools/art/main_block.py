"""Shared entry point of the draft scripts: writes sources and a draft sheet."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import preview  # noqa: E402


def run(pics, out_dir, argv):
    """Writes <id>.txt for the named ids (all without names). With --sheet FILE
    it also writes a x8 contact sheet of the drafts."""
    sheet = None
    if "--sheet" in argv:
        i = argv.index("--sheet")
        sheet = argv[i + 1]
        argv = argv[:i] + argv[i + 2:]
    chosen = [p for p in pics if not argv or p[0] in argv]
    drawn = []
    for level_id, title, fn in chosen:
        p = fn()
        p.save(out_dir, level_id, title)
        drawn.append(p)
        print("%-16s %dx%d %2d colours" % (level_id, p.w, p.h, len(p.colours())))
    if sheet and drawn:
        scale = int(os.environ.get("SCALE", "8"))
        per_row, gap = 6, 8
        cw = max(p.w for p in drawn) * scale + gap
        ch = max(p.h for p in drawn) * scale + gap
        cols = min(per_row, len(drawn))
        W = cols * cw + gap
        H = ((len(drawn) + per_row - 1) // per_row) * ch + gap
        buf = bytearray(b"\x30\x30\x38" * (W * H))
        for n, p in enumerate(drawn):
            ox, oy = gap + (n % per_row) * cw, gap + (n // per_row) * ch
            for y in range(p.h * scale):
                for x in range(p.w * scale):
                    c = p.g[y // scale][x // scale]
                    if c is None:
                        v = 200 if ((x // 4 + y // 4) % 2) else 150
                        rgb = (v, v, v)
                    else:
                        rgb = tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))
                    o = ((oy + y) * W + ox + x) * 3
                    buf[o:o + 3] = bytes(rgb)
        preview.write_png(sheet, W, H, buf)
