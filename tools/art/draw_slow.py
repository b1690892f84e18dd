#!/usr/bin/env python3
"""Drafts the pictures of the "slow" catalogue into tools/art/slow/<id>.txt.

Run: python3 tools/art/draw_slow.py [id ...]   (no ids: every picture)
Then build with python3 tools/make_levels.py.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixlib import *  # noqa: F401,F403

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "slow")
PICS = []


def pic(level_id, title):
    def reg(fn):
        PICS.append((level_id, title, fn))
        return fn
    return reg


def clouds(p, spots, c="#FFFFFF", shade="#DCEAF6"):
    for (x, y, s) in spots:
        m = ellipse(x, y, 3 * s, 1.4 * s) | ellipse(x - 1.5 * s, y + 0.4 * s, 2 * s, 1.1 * s) | ellipse(x + 1.2 * s, y - 0.5 * s, 1.8 * s, 1.3 * s)
        p.fill(m, c)
        p.fill({(a, b) for (a, b) in m if (a, b + 1) not in m}, shade)


def grass(p, y0, cols=("#7CC450", "#5EA83A", "#468A2A")):
    p.vgrad(y0, p.h, list(cols))
    for x in range(0, p.w, 3):
        p.px(x, y0 - 1, cols[0])


# ---- group 1 -----------------------------------------------------------------

@pic("parrot", "Parrot on a perch")
def parrot():
    p = Pic(40, 48)
    sky(p, "#2E9A5A", "#7AD08A", bands=5)
    for (x, y, r) in ((5, 8, 4), (35, 14, 5), (4, 34, 5), (36, 40, 4)):
        p.fill(ellipse(x, y, r, r * 0.6), "#4AB86A")
    p.fill(line(0, 38, 40, 36, 3), "#8A5A32")
    p.fill(line(0, 39.5, 40, 37.5, 1), "#5E3A1E")
    tail = poly([(17, 34), (25, 34), (23, 47.5), (19, 47.5)])
    p.shaded(tail, tones("#2A7AE0"), outline="#0E2A6A")
    p.fill(line(21, 36, 21, 47, 1), "#FFD43A")
    body = ellipse(21, 24, 8, 12) | circle(21, 12, 7)
    p.shaded(body, tones("#E8302E"), outline="#5A0A0E", dw=2)
    wing = ellipse(24, 25, 5, 9) & rect(0, 17, 40, 40)
    p.shaded(wing, tones("#FFC21A"), outline="#7A4A00")
    p.fill({(x, y) for (x, y) in wing if y > 28} - border(wing), "#2A8AE8")
    p.fill({(x, y) for (x, y) in wing if y > 31} - border(wing), "#1E5AB8")
    face = ellipse(17, 11, 3.5, 3.2)
    p.fill(face, "#FFFFFF")
    p.fill({(17, 10), (18, 10), (17, 11), (18, 11)}, "#1A1A1A")
    p.px(17, 10, "#FFFFFF")
    beak = poly([(12.5, 12), (15.5, 11), (15.5, 18), (12, 16.5), (11, 14)])
    p.shaded(beak, ("#F2EEE0", "#D8D0B8", "#A8A088"), outline="#3A3428")
    p.fill(rect(18, 35, 20, 38) | rect(23, 35, 25, 38), "#3A3428")
    return p


@pic("cottage", "Thatched cottage")
def cottage():
    p = Pic(48, 40)
    sky(p, "#7CC4F2", "#D6EEFF", 0, 30, bands=5)
    clouds(p, ((9, 6, 1.6), (38, 9, 1.2)))
    grass(p, 30)
    p.fill(line(23, 40, 26, 30.5, 4) | line(26, 30.5, 27, 30, 4), "#D8C090")
    walls = rect(9, 18, 39, 31)
    p.shaded(walls, ("#FFF4DC", "#F0DEB8", "#CDB488"), outline="#5A3A22")
    roof = poly([(5, 19.5), (14, 7), (34, 7), (43, 19.5)])
    p.shaded(roof, ("#F2CE6A", "#D8A840", "#A87A22"), outline="#5A3A12", dw=2)
    for y in (10, 13, 16):
        for x in range(8, 42, 4):
            if (x, y) in roof - border(roof):
                p.px(x, y, "#A87A22")
    p.fill(rect(30, 2, 34, 9), "#8A5A4A")
    p.fill(border(rect(30, 2, 34, 9)), "#4A2A22")
    p.fill(ellipse(35, 1, 2.5, 1.2), "#E6EEF6")
    door = rrect(21, 22, 27, 31, 2)
    p.fill(door, "#8A4A22")
    p.fill(border(door), "#4A2412")
    p.px(25, 27, "#FFD43A")
    for wx in (12, 31):
        w = rect(wx, 21, wx + 5, 26)
        p.fill(w, "#5A3A22")
        p.fill(rect(wx + 1, 22, wx + 4, 25), "#A8DDF5")
        p.fill(rect(wx + 1, 22, wx + 2, 23), "#E8F8FF")
        p.fill(rect(wx - 1, 26, wx + 6, 27), "#5A3A22")
        for i in range(wx - 1, wx + 6, 2):
            p.px(i, 27, "#F25A8A")
            p.px(i + 1, 27, "#5EA83A")
    for (cx, cy) in ((4, 30), (44, 31)):
        p.shaded(circle(cx, cy, 3.5), tones("#4E9A36"), outline="#1E4A16")
        p.px(cx - 1, cy - 1, "#F25A8A")
    return p


@pic("beach_sunset", "Sunset over the sea")
def beach_sunset():
    p = Pic(48, 36)
    p.vgrad(0, 22, ["#4A2A7A", "#8A3A8A", "#D8507A", "#F2826A", "#FFB86A"])
    sun = circle(24, 21, 7)
    p.fill(sun, "#FFE07A")
    p.fill(circle(24, 21, 5.5), "#FFF2B0")
    p.vgrad(21, 29, ["#3A2A6A", "#2A2A5A"], mask=rect(0, 21, 48, 29))
    for y, half in ((22, 7), (23, 6), (24, 5), (25, 4), (26, 3), (27, 2)):
        for x in range(24 - half, 24 + half, 2):
            p.px(x + (y % 2), y, "#FFC86A")
    p.vgrad(29, 36, ["#E8B070", "#D89A5A", "#C0844A"])
    trunk = line(40, 35, 37, 16, 1.8)
    p.fill(trunk, "#3A2230")
    for (a, b) in ((28, 17), (31, 13), (36, 11), (44, 12), (47, 17), (44, 21)):
        p.fill(line(37, 15.5, a, b, 1.6) | line(a, b, (a + 37) / 2, (b + 16) / 2 + 2, 1.2), "#2A1A2A")
    p.fill(ellipse(6, 8, 4, 1), "#B05A8A")
    p.fill(ellipse(14, 5, 3, 0.8), "#A04A8A")
    for (x, y) in ((9, 14), (10, 13), (11, 14), (15, 12), (16, 11), (17, 12)):
        p.px(x, y, "#2A1A2A")
    return p


@pic("koala", "Koala")
def koala():
    p = Pic(40, 40)
    sky(p, "#BFE6C8", "#EAF7E0", bands=4)
    p.fill(line(26, 40, 30, 0, 6), "#A07A52")
    p.fill(line(28, 40, 32, 0, 1.2), "#7A5A3A")
    for (x, y) in ((6, 6), (10, 3), (4, 12), (36, 8), (34, 30)):
        p.fill(ellipse(x, y, 3, 1.5), "#6AAA5A")
    fur = ("#C8C8D4", "#9A9AAA", "#6E6E80")
    ears = circle(10, 10, 6) | circle(30, 10, 6)
    p.shaded(ears, fur, outline="#2E2E3A")
    p.fill(circle(10, 10.5, 3.5) | circle(30, 10.5, 3.5), "#F0E6EE")
    body = ellipse(20, 33, 11, 9)
    head = ellipse(20, 17, 11, 9.5)
    p.shaded(body, fur, outline="#2E2E3A")
    p.shaded(head, fur, outline="#2E2E3A")
    p.fill(ellipse(20, 34, 6, 5.5), "#E6E2EA")
    nose = ellipse(20, 19, 3.2, 4)
    p.shaded(nose, ("#5A5A6A", "#2E2E3A", "#1A1A24"))
    p.fill({(14, 15), (15, 15), (14, 16), (15, 16), (25, 15), (26, 15), (25, 16), (26, 16)}, "#1A1A24")
    p.fill({(14, 15), (25, 15)}, "#FFFFFF")
    paws = ellipse(12, 31, 3.5, 2.5) | ellipse(28, 31, 3.5, 2.5)
    p.shaded(paws, fur, outline="#2E2E3A")
    p.fill({(13, 21), (27, 21)}, "#F2A8B8")
    return p


@pic("birthday_cake", "Birthday cake")
def birthday_cake():
    p = Pic(40, 44, "#FBE8F0")
    for (x, y, c) in ((4, 5, "#3AB8F0"), (35, 8, "#FFD43A"), (7, 20, "#7AD84A"), (34, 24, "#E8303A"), (30, 3, "#D85AC8"), (10, 12, "#FFD43A")):
        p.fill({(x, y), (x + 1, y + 1)}, c)
    p.fill(ellipse(20, 40, 17, 3.2), "#D8D8E8")
    p.fill(border(ellipse(20, 40, 17, 3.2)), "#8A8AA0")
    lower = rrect(5, 27, 35, 40, 2)
    upper = rrect(9, 17, 31, 28, 2)
    sponge = ("#F8DCA8", "#E8C080", "#C09050")
    p.shaded(lower, sponge, outline="#5A3A1E", light=(-1, 0))
    p.shaded(upper, sponge, outline="#5A3A1E", light=(-1, 0))
    cream = rect(6, 27, 34, 30) | {(x, 30 + (x % 5 == 0) + (x % 5 == 1)) for x in range(6, 34)}
    p.fill(cream, "#FFF6FA")
    icing = rect(10, 17, 30, 20) | {(x, 20 + (x % 4 == 0)) for x in range(10, 30)}
    p.fill(icing, "#F27AAE")
    p.fill(rect(10, 17, 30, 18), "#F8A8CC")
    p.fill(rect(6, 34, 34, 36), "#F27AAE")
    for x in range(7, 34, 4):
        p.px(x, 35, "#FFF6FA")
    for cx in (13, 20, 27):
        p.fill(rect(cx, 10, cx + 2, 17), "#8ACEF5")
        p.px(cx, 11, "#FFFFFF")
        p.px(cx + 1, 14, "#FFFFFF")
        p.fill(ellipse(cx + 1, 7.5, 1.4, 2.4), "#FF9A1A")
        p.fill({(cx, 7), (cx + 1, 7), (cx, 8), (cx + 1, 8)}, "#FFE06A")
    for (x, y) in ((14, 23), (19, 22), (24, 24), (27, 22), (11, 23)):
        p.px(x, y, "#E8303A")
    return p


@pic("goldfish_bowl", "Goldfish bowl")
def goldfish_bowl():
    p = Pic(40, 40, "#F4EEDC")
    p.fill(rect(0, 34, 40, 40), "#B88A5A")
    p.fill(rect(0, 34, 40, 35), "#9A6E42")
    bowl = circle(20, 20, 15) - rect(0, 0, 40, 7)
    p.fill(bowl, "#D8F0F8")
    water = bowl & rect(0, 11, 40, 40)
    p.vgrad(11, 36, ["#8AD4F0", "#6AC0E8", "#4AA8D8", "#3A90C8"], mask=water)
    p.fill(border(bowl), "#5A8AA8")
    p.fill(rect(13, 6, 27, 8), "#A8D8EC")
    p.fill(border(rect(12, 6, 28, 8)), "#5A8AA8")
    p.fill(rect(11, 11, 29, 12) & bowl, "#C8EEFA")
    p.fill(ellipse(20, 32, 11, 2.5) & bowl, "#E8C898")
    for (x, y, c) in ((14, 32, "#A87A5A"), (24, 33, "#E07A7A"), (19, 31, "#F2F2F2")):
        p.fill({(x, y), (x + 1, y)}, c)
    p.fill(line(12, 33, 11, 24, 1.4) | line(13, 32, 15, 26, 1.2), "#3A9A4A")
    fish = ellipse(20, 21, 5.5, 3.6) | poly([(24, 21), (29.5, 17), (29.5, 25)])
    p.shaded(fish, tones("#FF8A1A"), outline="#8A3200")
    p.fill(poly([(18, 18), (22, 17.2), (21, 18.5)]), "#FF8A1A")
    p.fill({(17, 20), (17, 21)}, "#1A1A1A")
    p.px(16, 20, "#FFFFFF")
    for (x, y) in ((15, 15), (13, 13), (14, 10)):
        p.px(x, y, "#FFFFFF")
    p.fill(line(9, 14, 8, 22, 1.2), "#F2FAFF")
    return p


# ---- group 2 -----------------------------------------------------------------

@pic("autumn_tree", "Autumn tree")
def autumn_tree():
    p = Pic(48, 48)
    sky(p, "#8ACDF2", "#E8F4FF", 0, 38, bands=5)
    p.vgrad(38, 48, ["#B8A050", "#A08A40", "#8A7432"])
    trunk = poly([(21, 47), (27, 47), (26, 28), (22, 28)]) | line(24, 32, 15, 22, 2.2) | line(24, 30, 33, 21, 2.2)
    p.shaded(trunk, ("#A0704A", "#7A5032", "#563620"), outline="#2E1C10")
    crown = set()
    for (x, y, r) in ((24, 16, 12), (13, 22, 7), (35, 21, 7.5), (17, 10, 7), (31, 10, 7), (24, 25, 6)):
        crown |= circle(x, y, r)
    crown -= rect(0, 29, 48, 48)
    p.shaded(crown, ("#FFB83A", "#F08A1A", "#C85A12"), outline="#6A2A08", dw=2)
    import random
    rng = random.Random(7)
    inner = crown - border(crown)
    for (x, y) in sorted(inner):
        v = rng.random()
        if v < 0.07:
            p.px(x, y, "#D8302A")
        elif v < 0.11:
            p.px(x, y, "#FFD86A")
    for (x, y) in ((8, 40), (14, 43), (33, 41), (38, 44), (28, 45), (5, 45)):
        p.fill({(x, y), (x + 1, y)}, "#F08A1A")
    for (x, y) in ((10, 34), (39, 31), (36, 36)):
        p.fill({(x, y)}, "#F08A1A")
    return p


@pic("castle", "Fairy-tale castle")
def castle():
    p = Pic(56, 48)
    sky(p, "#F2B8D8", "#C8E0FF", 0, 40, bands=5)
    clouds(p, ((8, 8, 1.5), (47, 12, 1.3)))
    p.vgrad(40, 48, ["#7CC450", "#5EA83A", "#468A2A"])
    stone = ("#F2EEF8", "#D8D2E6", "#A8A0C0")
    walls = rect(12, 22, 44, 41)
    p.shaded(walls, stone, outline="#4A4266")
    for x in range(12, 44, 4):
        p.fill(rect(x, 19, x + 2, 22), "#D8D2E6")
        p.fill(border(rect(x, 19, x + 2, 23)), "#4A4266")
    for (x0, x1, top) in ((5, 13, 18), (43, 51, 18), (22, 34, 14)):
        t = rect(x0, top, x1, 41)
        p.shaded(t, stone, outline="#4A4266")
        roof = poly([(x0 - 1.5, top + 0.5), ((x0 + x1) / 2, top - 11), (x1 + 1.5, top + 0.5)])
        p.shaded(roof, tones("#3A6AD8"), outline="#1A2A6A", light=(-1, 0))
        fx = int((x0 + x1) / 2)
        p.fill(line(fx, top - 11, fx, top - 15, 1), "#4A4266")
        p.fill({(fx + 1, top - 15), (fx + 2, top - 15), (fx + 1, top - 14)}, "#E8303A")
        cx = (x0 + x1) // 2
        p.fill(rrect(cx - 1, top + 4, cx + 1, top + 8, 1), "#3A3256")
    gate = rrect(24, 30, 32, 41, 4)
    p.fill(gate, "#6A4A2A")
    p.fill(border(gate), "#3A2412")
    for x in (26, 28, 30):
        p.fill(line(x, 31, x, 41, 1), "#4A3018")
    for (x, y) in ((17, 28), (38, 28), (27, 17)):
        p.fill(rrect(x, y, x + 2, y + 4, 1), "#3A3256")
        p.px(x, y + 3, "#FFE06A")
    return p


@pic("steam_train", "Steam train")
def steam_train():
    p = Pic(60, 40)
    sky(p, "#9AD6F5", "#E0F4FF", 0, 32, bands=4)
    p.fill(ellipse(50, 30, 14, 7) | ellipse(36, 31, 10, 4), "#8AC07A")
    p.vgrad(32, 40, ["#7CC450", "#5EA83A"])
    p.fill(rect(0, 34, 60, 35), "#6A6A78")
    for x in range(1, 60, 4):
        p.fill(rect(x, 35, x + 2, 36), "#7A5032")
    smoke = circle(12, 7, 3) | circle(7, 4, 3.8) | circle(2, 3, 3.2)
    p.fill(smoke, "#F4F6FA")
    p.fill({(x, y) for (x, y) in smoke if (x, y + 1) not in smoke} | {(x, y) for (x, y) in smoke if (x + 1, y) not in smoke}, "#C8CEDC")
    boiler = rrect(6, 16, 26, 28, 3)
    cab = rect(25, 10, 36, 29)
    red = tones("#D8302E")
    p.shaded(boiler, red, outline="#4A0E10")
    p.shaded(cab, red, outline="#4A0E10")
    p.fill(rect(24, 8, 38, 11), "#2A2A3A")
    p.fill(rect(27, 13, 34, 18), "#BDE8FF")
    p.fill(border(rect(26, 12, 35, 19)), "#4A0E10")
    p.fill(rect(11, 9, 15, 17), "#2A2A3A")
    p.fill(rect(10, 8, 16, 10), "#3A3A4A")
    p.fill(rect(18, 13, 21, 17), "#FFC21A")
    p.fill(poly([(6, 27), (2, 32), (8, 32)]), "#2A2A3A")
    p.fill(rect(4, 19, 6, 23), "#FFE06A")
    for x in range(9, 25, 5):
        p.px(x, 17, "#F27A6A")
    car = rect(39, 14, 57, 29)
    p.shaded(car, tones("#2A7AC8"), outline="#0E2A5A")
    for wx in (41, 49):
        p.fill(rect(wx, 17, wx + 6, 22), "#BDE8FF")
        p.fill(border(rect(wx - 1, 16, wx + 7, 23)), "#0E2A5A")
    p.fill(rect(36, 26, 39, 28), "#2A2A3A")
    for cx in (11, 19, 30, 43, 53):
        r = 3.6 if cx == 30 else 2.9
        w = circle(cx, 31, r)
        p.shaded(w, ("#5A5A68", "#3A3A48", "#22222E"), outline="#111118")
        p.fill({(cx, 31), (cx - 1, 31), (cx, 30), (cx - 1, 30)}, "#FFC21A")
    return p


@pic("panda", "Panda with bamboo")
def panda():
    p = Pic(48, 48)
    sky(p, "#D8F0C8", "#F2FAE8", bands=4)
    for x in (4, 42):
        p.fill(line(x, 0, x + 1, 48, 3), "#7AB84A")
        for y in (8, 20, 32, 44):
            p.fill(rect(x - 1, y, x + 3, y + 1), "#4E8A2E")
        p.fill(ellipse(x + 4, 14, 3.5, 1.4) | ellipse(x - 3, 27, 3.5, 1.4), "#5EA83A")
    black = ("#4A4A58", "#2A2A36", "#16161E")
    white = ("#FFFFFF", "#EEEEF4", "#C8C8D8")
    p.shaded(circle(13, 9, 5.5) | circle(35, 9, 5.5), black, outline="#0A0A10")
    body = ellipse(24, 38, 15, 10)
    p.shaded(body, white, outline="#3A3A48")
    p.shaded(ellipse(24, 32, 15, 4) & body, black)
    p.fill(border(body), "#0A0A10")
    head = ellipse(24, 20, 14, 12)
    p.shaded(head, white, outline="#3A3A48", dw=2)
    for cx in (17, 31):
        patch = ellipse(cx, 19, 3.5, 4.5)
        p.fill(patch, "#2A2A36")
        p.fill({(cx, 18), (cx, 19)} if cx > 24 else {(cx, 18), (cx, 19)}, "#FFFFFF")
    p.shaded(ellipse(24, 25, 2.6, 1.8), black)
    p.fill({(23, 28), (24, 28), (22, 27), (25, 27)}, "#2A2A36")
    p.fill({(13, 25), (14, 25), (34, 25), (35, 25)}, "#F7B6C4")
    arms = ellipse(13, 38, 4, 5) | ellipse(35, 38, 4, 5)
    p.shaded(arms, black, outline="#0A0A10")
    stick = line(8, 44, 20, 33, 2.2)
    p.fill(stick, "#8ACC5A")
    p.fill({(14, 39), (15, 38)}, "#4E8A2E")
    p.fill(ellipse(21, 31, 3, 1.3), "#5EA83A")
    return p


@pic("mountain_lake", "Mountain lake")
def mountain_lake():
    p = Pic(64, 48)
    sky(p, "#5AA8E8", "#D0ECFF", 0, 30, bands=6)
    clouds(p, ((10, 6, 1.6), (52, 9, 1.3), (34, 4, 1.0)))
    far = poly([(0, 30), (8, 18), (16, 24), (30, 8), (44, 22), (52, 14), (64, 26), (64, 30)])
    p.shaded(far, ("#A8B8E0", "#8A9AC8", "#6A7AA8"), light=(-1, 0))
    snow = {(x, y) for (x, y) in far if (y < 14) or (y < 21 and x > 47 and x < 57) or (y < 22 and x < 12)}
    p.fill(snow, "#F4F8FF")
    near = poly([(0, 30), (0, 24), (10, 27), (20, 22), (34, 28), (46, 23), (64, 28), (64, 30)])
    p.fill(near | rect(0, 30, 64, 31), "#3E7A3A")
    for x in range(2, 64, 5):
        h = 4 + (x * 7) % 4
        tree = poly([(x - 2, 31), (x + 2, 31), (x, 31 - h)])
        p.fill(tree, "#1E4A2A")
    p.vgrad(31, 44, ["#4A90C8", "#3A7AB8", "#2E68A8"], mask=rect(0, 31, 64, 44))
    for (x, y) in sorted(far):
        ry = 61 - y
        if 31 <= ry < 44 and (x + ry) % 3 == 0:
            p.px(x, ry, "#6AA8D8")
    for (x, y, n) in ((6, 35, 5), (40, 37, 6), (22, 40, 4), (52, 33, 3)):
        p.fill(rect(x, y, x + n, y + 1), "#A8D8F5")
    p.vgrad(44, 48, ["#C8B080", "#A8905E"])
    p.fill(poly([(44, 41), (54, 41), (52, 43), (46, 43)]), "#8A4A22")
    p.fill(line(49, 41, 49, 36, 1), "#5A3A22")
    return p


@pic("bouquet", "Flower bouquet")
def bouquet():
    p = Pic(44, 52, "#F6EEF6")
    p.fill(rect(0, 46, 44, 52), "#D8C4D8")
    stems = set()
    for (x0, x1) in ((16, 10), (19, 17), (22, 22), (25, 27), (28, 34), (21, 14), (23, 30)):
        stems |= line(x1, 24, x0 + 2, 44, 1.2)
    p.fill(stems, "#3E8A2E")
    for (x, y, a) in ((9, 27, 1), (34, 26, -1), (12, 33, 1), (32, 33, -1)):
        p.fill(ellipse(x, y, 3, 1.4), "#5EAA3A")
    heads = ((11, 18, "#E8304A"), (22, 13, "#FFB81A"), (33, 18, "#D85AC8"), (16, 24, "#F27AAE"), (28, 24, "#FFB81A"), (22, 21, "#FFFFFF"), (9, 8, "#F27AAE"), (35, 9, "#E8304A"))
    for (cx, cy, col) in heads:
        fl = set()
        for i in range(5):
            a = i * 2 * math.pi / 5 + cx
            fl |= circle(cx + 2.4 * math.cos(a), cy + 2.4 * math.sin(a), 2.3)
        t = ("#FFFFFF", "#F2EEF6", "#C8C0D8") if col == "#FFFFFF" else tones(col)
        p.shaded(fl, t, outline=adjust(col, -0.35) if col != "#FFFFFF" else "#7A6A8A")
        p.fill(circle(cx, cy, 1.2), "#FFE06A")
    wrap = poly([(8, 30), (36, 30), (26, 47), (18, 47)])
    p.shaded(wrap, tones("#8ACEF0"), outline="#2A5A7A", light=(-1, 0))
    p.fill(rect(17, 38, 27, 41) & wrap, "#E8304A")
    p.fill(poly([(22, 39), (15, 36), (16, 42)]) | poly([(22, 39), (29, 36), (28, 42)]), "#E8304A")
    p.fill({(22, 39), (22, 40)}, "#A81A2A")
    return p



# ---- group 3 -----------------------------------------------------------------

@pic("whale", "Whale spouting")
def whale():
    p = Pic(64, 40)
    sky(p, "#9AD8F8", "#E0F6FF", 0, 18, bands=3)
    clouds(p, ((8, 5, 1.4), (56, 7, 1.2)))
    p.vgrad(18, 40, ["#3AA0D8", "#2E88C8", "#2470B0", "#1E5A98"])
    for (x, y, n) in ((4, 20, 6), (50, 22, 8), (10, 35, 5), (55, 34, 4), (30, 37, 6)):
        p.fill(rect(x, y, x + n, y + 1), "#7AC8F0")
    body = ellipse(30, 25, 20, 9) | poly([(46, 24), (58, 15), (60, 17), (56, 20), (61, 24), (58, 26), (48, 29)])
    p.shaded(body, ("#6A8AD8", "#4A6AC0", "#34509A"), outline="#14204A", dw=2)
    belly = {(x, y) for (x, y) in ellipse(28, 27, 17, 6.5) if y >= 27} & body
    p.fill(belly - border(body), "#D8E4F8")
    for x in range(16, 42, 3):
        p.px(x, 29, "#A8B8E0")
        p.px(x + 1, 30, "#A8B8E0")
    p.fill({(18, 23), (19, 23), (18, 24), (19, 24)}, "#14204A")
    p.px(18, 23, "#FFFFFF")
    p.fill(ellipse(23, 32, 4, 1.8), "#34509A")
    spout = line(28, 16, 28, 8, 1.6) | line(28, 8, 23, 6, 1.4) | line(28, 8, 33, 6, 1.4) | line(23, 6, 20, 10, 1.2) | line(33, 6, 36, 10, 1.2)
    spout |= {(19, 11), (37, 11), (22, 12), (34, 12), (28, 6)}
    p.fill(grow(spout) - spout, "#6AB0D8")
    p.fill(spout, "#FFFFFF")
    p.fill({(x, y) for (x, y) in spout if (x + 1, y) not in spout}, "#A8D8F0")
    p.fill({(14, 26), (15, 27)}, "#F2A8C0")
    return p


@pic("hedgehog", "Hedgehog with an apple")
def hedgehog():
    p = Pic(48, 36)
    sky(p, "#F2E8C8", "#E8F0D0", 0, 28, bands=3)
    grass(p, 28)
    spikes = ellipse(22, 20, 15, 11)
    zig = []
    for i in range(21):
        a = math.pi + i * math.pi / 20
        r = 16.5 if i % 2 == 0 else 13.5
        zig.append((22 + r * math.cos(a), 21 + r * 0.8 * math.sin(a)))
    zig += [(38, 28), (8, 28)]
    spikes = (spikes | poly(zig)) - rect(0, 29, 48, 40)
    p.shaded(spikes, ("#A0784A", "#7A5632", "#56381E"), outline="#2A1A0A", dw=2)
    for (x, y) in sorted(spikes - border(spikes)):
        if (x * 3 + y * 5) % 11 == 0:
            p.px(x, y, "#3E2614")
    face = ellipse(35, 22, 7.5, 5.5) | poly([(38, 19), (45.5, 23), (38, 27)])
    p.shaded(face, ("#F8E0B8", "#E8C898", "#C8A070"), outline="#5A3A1E")
    p.fill({(45, 22), (45, 23), (44, 22), (44, 23)}, "#1A1A1A")
    p.fill({(37, 20), (37, 21)}, "#1A1A1A")
    p.px(38, 20, "#FFFFFF")
    p.fill({(35, 24), (36, 24)}, "#F2A0A8")
    p.fill(rect(14, 28, 17, 30) | rect(30, 28, 33, 30), "#5A3A1E")
    ap = circle(20, 9, 4)
    p.shaded(ap, tones("#E0302A"), outline="#5A0A0A")
    p.fill(line(20, 5, 21, 3, 1), "#5A3A1E")
    p.fill(ellipse(23, 3.5, 1.8, 1), "#5EA83A")
    for (x, y, c) in ((5, 31, "#FFFFFF"), (42, 32, "#FFE06A"), (3, 33, "#FFE06A"), (44, 30, "#FFFFFF")):
        p.px(x, y, c)
    return p


@pic("fruit_bowl", "Bowl of fruit")
def fruit_bowl():
    p = Pic(56, 44, "#F2ECE0")
    p.fill(rect(0, 36, 56, 44), "#C89A6A")
    p.fill(rect(0, 36, 56, 37), "#A87A4A")
    p.fill(ellipse(28, 38, 22, 3), "#A87A4A")
    grapes = set()
    for (x, y) in ((10, 20), (14, 19), (12, 24), (16, 23), (8, 24), (11, 28), (15, 27)):
        c = circle(x, y, 2.6)
        p.shaded(c, tones("#7A3AA8"), outline="#2A0E4A")
        grapes |= c
    p.shaded(ellipse(27, 15, 7, 9) | circle(27, 7, 4), tones("#A8C83A"), outline="#3A4A0E")
    p.fill(line(27, 3, 28, 0.5, 1), "#5A3A1E")
    p.shaded(circle(39, 19, 7), tones("#F28A1A"), outline="#6A2E00")
    p.px(39, 13, "#3E7A1E")
    p.shaded(circle(19, 22, 6), tones("#D8302A"), outline="#5A0A0A")
    p.fill(line(19, 16, 20, 14, 1), "#5A3A1E")
    banana = (ellipse(31, 24, 14, 6) - ellipse(31, 20, 13, 5.5)) & rect(16, 0, 47, 40)
    p.shaded(banana, tones("#FFD43A", 0.12), outline="#7A5A00")
    bowl = ellipse(28, 28, 20, 9) & rect(0, 28, 56, 40)
    p.shaded(bowl, tones("#3A8AC8"), outline="#0E2A5A", light=(-1, 0))
    p.fill(rect(9, 28, 48, 30) & bowl, "#8AC8F0")
    p.fill(border(rect(8, 28, 49, 30)) & grow(bowl), "#0E2A5A")
    for x in range(14, 44, 5):
        p.fill({(x, 33), (x + 1, 33)}, "#FFFFFF")
    return p


@pic("snowy_cabin", "Snowy cabin")
def snowy_cabin():
    p = Pic(56, 52)
    sky(p, "#1E2A5A", "#5A6AA8", 0, 38, bands=6)
    for (x, y) in ((4, 4), (12, 9), (22, 3), (34, 7), (46, 4), (52, 12), (6, 18), (29, 14), (41, 16)):
        p.px(x, y, "#FFFFFF")
    p.fill(circle(46, 10, 4), "#FFF6D0")
    p.fill(poly([(0, 40), (0, 30), (14, 24), (30, 32), (44, 26), (56, 30), (56, 40)]), "#8A98C8")
    p.vgrad(38, 52, ["#F4F8FF", "#E0E8F6", "#C8D4EE"])
    log = ("#A0683A", "#7A4A26", "#563218")
    walls = rect(14, 28, 42, 42)
    p.shaded(walls, log, outline="#2E1A0E")
    for y in range(30, 42, 3):
        p.fill(rect(15, y, 41, y + 1), "#563218")
    roof = poly([(10, 29), (28, 16), (46, 29)])
    p.shaded(roof, tones("#8A3A2A"), outline="#2E0E0A")
    snow = poly([(9, 28.5), (28, 14.5), (47, 28.5), (45, 30), (28, 18), (11, 30)])
    p.shaded(snow, ("#FFFFFF", "#F0F4FF", "#C8D4EE"))
    p.fill(rect(34, 14, 38, 22), "#6A6A7A")
    p.fill(rect(33, 13, 39, 15), "#FFFFFF")
    p.fill(circle(37, 9, 2) | circle(39, 5, 2.5), "#A8B0C8")
    door = rect(25, 33, 31, 42)
    p.fill(door, "#4A2A14")
    p.px(30, 37, "#FFD43A")
    for wx in (17, 34):
        w = rect(wx, 32, wx + 5, 37)
        p.fill(w, "#FFD86A")
        p.fill(rect(wx + 2, 32, wx + 3, 37) | rect(wx, 34, wx + 5, 35), "#563218")
        p.fill(rect(wx - 1, 37, wx + 6, 38), "#FFFFFF")
    for (tx, h) in ((5, 14), (50, 12)):
        for k in range(3):
            t = poly([(tx - 5 + k, 44 - k * 4), (tx + 5 - k, 44 - k * 4), (tx, 44 - k * 4 - h / 2)])
            p.shaded(t, tones("#2E6A4A"), outline="#0E2A1E", light=(-1, 0))
            p.fill({(x, y) for (x, y) in t if (x, y - 1) not in t}, "#FFFFFF")
    return p


@pic("peacock", "Peacock")
def peacock():
    p = Pic(64, 64)
    sky(p, "#E8F6E0", "#C8E8C0", bands=4)
    p.vgrad(56, 64, ["#8AC06A", "#6AA84A"])
    fan = ellipse(32, 36, 30, 28) - rect(0, 50, 64, 64)
    p.shaded(fan, ("#3AC88A", "#1E9A6A", "#14704E"), outline="#0A3A2A", dw=2)
    for ring in range(3):
        r = 24 - ring * 7
        for i in range(13 - ring * 3):
            a = math.pi + (i + 0.5) * math.pi / (13 - ring * 3)
            a = math.pi * 0.95 + (i + 0.5) * math.pi * 1.1 / (13 - ring * 3)
            x, y = 32 + r * math.cos(a), 36 + r * 0.95 * math.sin(a)
            if (int(x), int(y)) not in fan or y > 47:
                continue
            p.fill(ellipse(x, y, 2.8, 3.2), "#FFD43A")
            p.fill(ellipse(x, y, 1.9, 2.2), "#1E6AD8")
            p.fill(ellipse(x, y + 0.2, 0.9, 1.0), "#0E2A6A")
    for i in range(17):
        a = math.pi + i * math.pi / 16
        p.fill(line(32, 44, 32 + 28 * math.cos(a), 44 + 26 * math.sin(a), 0.6) & fan - border(fan), "#14704E")
    body = ellipse(32, 45, 6, 8) | line(32, 40, 31, 24, 4.2) | circle(31, 22, 3.5)
    p.shaded(body, tones("#1E6AD8"), outline="#0A1E5A")
    p.fill(poly([(27.5, 22), (24, 23), (27.5, 24)]), "#E8B03A")
    p.fill({(30, 21)}, "#1A1A1A")
    p.fill({(31, 20), (32, 21), (31, 22)} - {(31, 21)}, "#FFFFFF")
    for dx in (-2, 0, 2):
        p.fill(line(31, 18, 31 + dx * 1.3, 13, 0.8), "#0A1E5A")
        p.fill(circle(31 + dx * 1.3, 13, 0.9), "#3AC88A")
    p.fill(line(29, 52, 28, 57, 1) | line(35, 52, 36, 57, 1), "#8A6A3A")
    return p


@pic("windmill", "Windmill among tulips")
def windmill():
    p = Pic(48, 60)
    sky(p, "#6AB8F0", "#D8F0FF", 0, 44, bands=6)
    clouds(p, ((8, 6, 1.4), (40, 14, 1.2)))
    grass(p, 44)
    for y in (48, 52, 56):
        for x in range(1 + (y % 3), 48, 3):
            p.px(x, y, ("#E8304A", "#FFD43A", "#F27AAE")[(x + y) % 3])
            p.px(x, y + 1, "#3E8A2E")
    tower = poly([(16, 46), (32, 46), (29, 20), (19, 20)])
    p.shaded(tower, ("#FFF4E0", "#EEDCBC", "#C8B08A"), outline="#4A3A2A", light=(-1, 0))
    cap = ellipse(24, 20, 6.5, 5) & rect(0, 0, 48, 21)
    p.shaded(cap, tones("#C8402E"), outline="#4A120A")
    door = rrect(21, 38, 27, 46, 3)
    p.fill(door, "#7A4A26")
    p.fill(border(door), "#3A2412")
    p.fill(rect(22, 27, 26, 31), "#5A8AC8")
    p.fill(border(rect(21, 26, 27, 32)), "#4A3A2A")
    hub = (24, 19)
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2 + 0.2
        ex, ey = hub[0] + 18 * math.cos(a), hub[1] + 18 * math.sin(a)
        p.fill(line(hub[0], hub[1], ex, ey, 1.2), "#5A3A22")
        nx, ny = -math.sin(a), math.cos(a)
        sail = poly([(hub[0] + 5 * math.cos(a), hub[1] + 5 * math.sin(a)),
                     (ex, ey), (ex + 4 * nx, ey + 4 * ny),
                     (hub[0] + 5 * math.cos(a) + 4 * nx, hub[1] + 5 * math.sin(a) + 4 * ny)])
        p.fill(sail, "#F4F0E8")
        p.fill(border(sail), "#8A7A6A")
    p.fill(circle(24, 19, 1.6), "#3A2412")
    return p


# ---- group 4 -----------------------------------------------------------------

@pic("sushi", "Sushi plate")
def sushi():
    p = Pic(56, 40, "#F2E2C8")
    p.fill(rect(0, 0, 56, 3), "#D8C4A0")
    plate = ellipse(28, 24, 26, 13)
    p.shaded(plate, ("#4A4A5A", "#2E2E3A", "#1E1E28"), outline="#0A0A10", light=(0, -1))
    p.fill(ellipse(28, 23.5, 23, 10.5), "#3A3A48")
    for (cx, cy) in ((12, 22), (22, 24)):
        roll = circle(cx, cy, 5)
        p.fill(roll, "#1E2A1E")
        p.fill(circle(cx, cy, 3.8), "#FFFFFF")
        p.fill(circle(cx, cy, 1.8), "#F27A5A")
        p.fill({(cx + 1, cy - 1)}, "#5EA83A")
        p.fill(border(roll), "#0E140E")
    for (x0, col) in ((31, "#F28A6A"), (41, "#F2F2F2")):
        rice = rrect(x0, 22, x0 + 9, 28, 2)
        p.shaded(rice, ("#FFFFFF", "#F0ECE4", "#C8C0B0"), outline="#6A6058")
        top = rrect(x0 - 1, 17, x0 + 10, 23, 2)
        t = tones(col) if col != "#F2F2F2" else ("#FFFFFF", "#F4E8E0", "#E0A890")
        p.shaded(top, t, outline=adjust(col, -0.4))
        for k in range(3):
            p.fill(line(x0 + 1 + k * 3, 22, x0 + 3 + k * 3, 18, 0.8) & top - border(top), t[2])
    p.fill(rect(44, 18, 47, 29) & rrect(40, 18, 51, 29, 2), "#1E2A1E")
    p.fill(ellipse(8, 34, 4, 1.8), "#7AB84A")
    p.fill(ellipse(48, 34, 3.5, 1.6), "#F2A8B8")
    p.fill(line(2, 8, 54, 4, 1.2), "#A87A4A")
    p.fill(line(2, 11, 54, 7, 1.2), "#8A5E36")
    return p


@pic("jellyfish", "Jellyfish")
def jellyfish():
    p = Pic(44, 56)
    sky(p, "#1E4A8A", "#0E1E4A", bands=6)
    for (x, y) in ((4, 6), (38, 12), (6, 40), (40, 46), (8, 20), (35, 30)):
        p.fill(circle(x, y, 1), "#4A7AC8")
    bell = ellipse(22, 18, 14, 12) & rect(0, 0, 44, 22)
    bell |= {(x, y) for x in range(8, 37) for y in (22,) if x % 4 != 1}
    p.shaded(bell, ("#FFB8E8", "#F27AC8", "#C84A9A"), outline="#5A1A4A", dw=2)
    p.fill(ellipse(22, 14, 8, 5) & bell - border(bell), "#FFD8F4")
    for (x, y) in ((15, 8), (16, 7), (17, 7)):
        p.px(x, y, "#FFFFFF")
    for i, x0 in enumerate(range(10, 36, 4)):
        pts = []
        for y in range(23, 52 - (i % 3) * 4):
            pts.append((x0 + 1.6 * math.sin(y * 0.45 + i), y))
        for (a, b) in zip(pts, pts[1:]):
            p.fill(line(a[0], a[1], b[0], b[1], 1.1), "#E8A0E0" if i % 2 else "#C87AD8")
    for x0 in (18, 26):
        p.fill(line(x0, 22, x0 - 2, 40, 2.4) | line(x0 - 2, 40, x0 + 1, 46, 2), "#F2C8F0")
    return p


@pic("bicycle", "Bicycle")
def bicycle():
    p = Pic(64, 44)
    sky(p, "#F8E8C8", "#F2D8B0", 0, 38, bands=3)
    p.fill(rect(0, 38, 64, 44), "#A89A8A")
    p.fill(rect(0, 38, 64, 39), "#8A7C6E")
    for (cx, cy) in ((15, 28), (49, 28)):
        tyre = circle(cx, cy, 10) - circle(cx, cy, 8)
        p.fill(tyre, "#2A2A34")
        p.fill(border(circle(cx, cy, 8)) - border(circle(cx, cy, 7.2)), "#5A5A66")
        for k in range(8):
            a = k * math.pi / 4
            p.fill(line(cx, cy, cx + 7.5 * math.cos(a), cy + 7.5 * math.sin(a), 0.5), "#B8B8C8")
        p.fill(circle(cx, cy, 1.5), "#5A5A66")
    frame = tones("#2E9AD8")
    fr = (line(15, 28, 28, 28, 1.8) | line(28, 28, 24, 15, 1.8) | line(15, 28, 24, 15, 1.8)
          | line(24, 15, 43, 15, 1.8) | line(28, 28, 43, 15, 1.8) | line(43, 15, 49, 28, 1.8) | line(43, 15, 41, 10, 1.8))
    p.shaded(fr, frame, outline="#0E3A5A")
    p.fill(line(23, 15, 22, 11, 1.4), "#2A2A34")
    p.fill(ellipse(21.5, 10, 3.5, 1.4), "#3A2A2A")
    p.fill(line(41, 10, 46, 8, 1.4) | line(46, 8, 48, 9, 1.4), "#2A2A34")
    p.fill(circle(28, 28, 2.2), "#5A5A66")
    p.fill(line(28, 28, 30, 32, 1), "#2A2A34")
    basket = rect(45, 12, 55, 18)
    p.fill(basket, "#C89A5A")
    p.fill(border(basket), "#7A5A2A")
    for x in range(46, 55, 2):
        p.fill(rect(x, 13, x + 1, 17), "#A87A3A")
    for (x, y, c) in ((47, 10, "#E8304A"), (50, 9, "#FFD43A"), (53, 10, "#F27AAE")):
        p.fill(circle(x, y, 1.6), c)
    p.fill(line(50, 11, 50, 12, 1), "#3E8A2E")
    p.fill(circle(56, 7, 3), "#FFFFFF")
    return p


@pic("lion", "Lion")
def lion():
    p = Pic(64, 64)
    sky(p, "#F8D890", "#F2B860", 0, 48, bands=5)
    p.fill(circle(52, 10, 5), "#FFF2C0")
    p.vgrad(48, 64, ["#C8A050", "#B08A40", "#987438"])
    for x in range(2, 64, 5):
        p.fill(line(x, 49, x + 1, 46, 0.8), "#A8843A")
    mane = set()
    for k in range(16):
        a = k * math.pi / 8
        mane |= circle(32 + 17 * math.cos(a), 30 + 17 * math.sin(a), 6.5)
    mane |= circle(32, 30, 18)
    p.shaded(mane, ("#C8642A", "#A84A1E", "#7A3212"), outline="#3A1608", dw=2)
    for k in range(16):
        a = k * math.pi / 8 + 0.2
        p.fill(line(32 + 12 * math.cos(a), 30 + 12 * math.sin(a), 32 + 20 * math.cos(a), 30 + 20 * math.sin(a), 0.8), "#7A3212")
    face = ellipse(32, 31, 12, 13)
    ears = circle(22, 19, 3.5) | circle(42, 19, 3.5)
    p.shaded(ears | face, ("#FFD88A", "#F2B85A", "#D0903A"), outline="#6A3A12", dw=2)
    p.fill(circle(22, 19, 1.6) | circle(42, 19, 1.6), "#C87A5A")
    muzzle = ellipse(28.5, 37, 4.5, 3.5) | ellipse(35.5, 37, 4.5, 3.5)
    p.fill(muzzle, "#FFF0D0")
    p.fill(poly([(29, 32), (35, 32), (32, 36)]), "#8A3A2A")
    p.fill({(31, 32), (32, 32)}, "#B85A4A")
    p.fill(line(32, 36, 32, 38, 0.8) | line(32, 38.5, 29.5, 40, 0.8) | line(32, 38.5, 34.5, 40, 0.8), "#6A3A12")
    for ex in (26, 38):
        p.fill(ellipse(ex, 27, 2.4, 1.8), "#FFFFFF")
        p.fill({(ex, 27), (ex, 26), (ex - 1, 27), (ex - 1, 26)}, "#3A2A10")
        p.fill(line(ex - 3, 24, ex + 2, 24, 0.8), "#A86A2A")
    for (x, y) in ((26, 37), (25, 38), (38, 37), (39, 38)):
        p.px(x, y, "#C8A078")
    return p


@pic("koi_pond", "Koi pond")
def koi_pond():
    p = Pic(72, 72)
    pond = circle(36, 36, 34)
    p.fill(pond, "#2E7AA8")
    water = circle(36, 36, 31)
    p.vgrad(0, 72, ["#3A9AC8", "#2E88B8", "#2676A8", "#1E6498", "#185488"], mask=water)
    rim = pond - water
    p.shaded(rim, ("#C8C8D0", "#A0A0AC", "#76767E"), outline="#3A3A44")
    for k in range(18):
        a = k * math.pi / 9
        p.fill(line(36 + 31.5 * math.cos(a), 36 + 31.5 * math.sin(a), 36 + 33.5 * math.cos(a), 36 + 33.5 * math.sin(a), 0.6), "#5A5A66")
    for (cx, cy, r) in ((20, 50, 6), (52, 20, 5), (54, 52, 4)):
        pad = circle(cx, cy, r) - poly([(cx, cy), (cx + r + 1, cy - 2), (cx + r + 1, cy + 2)])
        p.shaded(pad, tones("#4EA83A"), outline="#1E4A16")
    p.fill(circle(20, 49, 2.2), "#F8A8CC")
    p.fill({(20, 49), (19, 48)}, "#FFFFFF")
    p.fill(circle(52, 19, 1.6), "#FFFFFF")

    def koi(pts, body_c, spot_c):
        m = set()
        radii = [3.0, 3.4, 3.1, 2.6, 2.0, 1.4]
        for (x, y), r in zip(pts, radii):
            m |= circle(x, y, r)
        ex, ey = pts[-1]
        dx, dy = ex - pts[-2][0], ey - pts[-2][1]
        n = math.hypot(dx, dy)
        dx, dy = dx / n, dy / n
        tail = poly([(ex, ey), (ex + 4.5 * dx - 3.2 * dy, ey + 4.5 * dy + 3.2 * dx),
                     (ex + 3 * dx, ey + 3 * dy),
                     (ex + 4.5 * dx + 3.2 * dy, ey + 4.5 * dy - 3.2 * dx)])
        p.fill(tail, body_c[0])
        p.fill(border(tail), body_c[2])
        fx, fy = pts[1]
        hx, hy = pts[0]
        hdx, hdy = hx - fx, hy - fy
        hn = math.hypot(hdx, hdy)
        hdx, hdy = hdx / hn, hdy / hn
        fins = circle(fx - 3.2 * hdy, fy + 3.2 * hdx, 1.5) | circle(fx + 3.2 * hdy, fy - 3.2 * hdx, 1.5)
        p.fill(fins, body_c[0])
        p.shaded(m, body_c, outline="#3A1A10")
        for (sx, sy) in (pts[2], pts[4]):
            p.fill(circle(sx + 0.6, sy, 1.5) - border(m), spot_c)
        for side in (1, -1):
            p.px(int(hx + 1.2 * hdx - side * 1.6 * hdy), int(hy + 1.2 * hdy + side * 1.6 * hdx), "#1A1A1A")

    koi([(26, 30), (29, 32.5), (32.5, 34.5), (36, 36), (39.5, 36.5), (42.5, 36.5)], tones("#F28A2A"), "#FFFFFF")
    koi([(48, 50), (45, 47.5), (41.5, 46), (38, 45.5), (34.5, 46), (31.5, 47)], ("#FFFFFF", "#F2EEE8", "#C8C0B8"), "#E8402A")
    koi([(20, 24), (22, 20.5), (25, 17.5), (28.5, 15.5), (32, 15), (35, 15.5)], tones("#FFC83A", 0.12), "#F28A2A")
    for (x, y) in ((12, 30), (58, 36), (40, 58), (30, 60), (46, 10)):
        p.fill(border(circle(x, y, 2.2)), "#6AB8E0")
    # The lawn around the pond, with a stone rim at its edge.
    lawn = {(x, y) for y in range(p.h) for x in range(p.w)} - pond
    p.fill(lawn, "#5B8A3C")
    p.fill(border(pond | {(x, y) for (x, y) in lawn if dist(x, y, 36, 36) < 34.8}) & lawn, "#8A8478")
    return p


@pic("city_skyline", "City at dusk")
def city_skyline():
    import random
    rng = random.Random(11)
    p = Pic(80, 64)
    p.vgrad(0, 50, ["#2A2060", "#4A2A7A", "#7A3A8A", "#B04A8A", "#E06A7A", "#F29A6A"])
    p.fill(circle(60, 34, 8), "#FFD07A")
    p.fill(circle(60, 34, 6), "#FFE8A8")
    for (x, y) in ((5, 4), (18, 8), (33, 3), (47, 7), (70, 5), (76, 14), (12, 15)):
        p.px(x, y, "#FFFFFF")
    back = ("#5A3A7A",)
    x = 0
    while x < 80:
        w = rng.randint(6, 10)
        h = rng.randint(18, 30)
        p.fill(rect(x, 50 - h, x + w, 52), "#4A3270")
        x += w
    x = 0
    cols = [tones("#3A3A6A"), tones("#2E4A7A"), tones("#4A3A5A")]
    while x < 80:
        w = rng.randint(8, 13)
        h = rng.randint(12, 34)
        b = rect(x, 52 - h, x + w - 1, 52)
        p.shaded(b, cols[rng.randint(0, 2)], outline="#141428", light=(-1, 0))
        for wy in range(52 - h + 3, 50, 3):
            for wx in range(x + 2, x + w - 3, 2):
                if rng.random() < 0.55:
                    p.px(wx, wy, "#FFE06A" if rng.random() < 0.8 else "#FFF6D0")
        if rng.random() < 0.4:
            p.fill(line(x + w // 2, 52 - h, x + w // 2, 52 - h - 5, 1), "#141428")
            p.px(x + w // 2, 52 - h - 5, "#FF4A4A")
        x += w
    p.vgrad(52, 64, ["#1E2A5A", "#18224A", "#121A3A"])
    for y in range(53, 64, 2):
        for x in range(0, 80):
            c = p.get(x, 103 - y) if 0 <= 103 - y < 52 else None
            if c in ("#FFE06A", "#FFF6D0", "#FFE8A8", "#FFD07A") and (x + y) % 2 == 0:
                p.px(x, y, "#C8A85A")
    p.fill(rect(0, 52, 80, 53), "#3A3A5A")
    return p


if __name__ == "__main__":
    from main_block import run
    run(PICS, OUT, sys.argv[1:])
