#!/usr/bin/env python3
"""Drafts the pictures of the "quick" catalogue into tools/art/quick/<id>.txt.

Run: python3 tools/art/draw_quick.py [id ...]   (no ids: every picture)
Then build with python3 tools/make_levels.py.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixlib import *  # noqa: F401,F403

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "quick")
PICS = []


def pic(level_id, title):
    def reg(fn):
        PICS.append((level_id, title, fn))
        return fn
    return reg


# ---- group 1: 16x16, few colours -----------------------------------------

@pic("heart", "Red heart")
def heart():
    p = Pic(16, 16, "#FCE4EC")
    m = circle(5, 6.2, 3.4) | circle(11, 6.2, 3.4) | poly([(1.7, 7.2), (14.3, 7.2), (8, 14.2)])
    p.shaded(m, tones("#E53950"), outline="#7A1630")
    p.fill({(4, 5), (5, 4), (4, 6)}, "#FFFFFF")
    return p


@pic("apple", "Apple")
def apple():
    p = Pic(16, 16, "#FFF3D6")
    m = ellipse(5.9, 9.6, 3.9, 5.2) | ellipse(10.1, 9.6, 3.9, 5.2)
    m -= {(7, 4), (8, 4)}
    p.shaded(m, tones("#D83A2E"), outline="#5A1E14")
    p.fill(line(8, 5, 8.8, 1.6, 1.2), "#5A1E14")
    p.fill(ellipse(11.2, 3.0, 2.2, 1.2), "#4E9A2E")
    p.fill({(4, 7), (4, 8), (5, 6)}, "#FFF3D6")
    return p


@pic("star", "Golden star")
def star():
    import math
    p = Pic(16, 16, "#9AD3F0")
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 7.4 if i % 2 == 0 else 3.1
        pts.append((8 + r * math.cos(a), 8.6 + r * math.sin(a)))
    m = poly(pts)
    p.shaded(m, tones("#FFC928", 0.15), outline="#A0520A")
    return p


@pic("mushroom", "Spotted mushroom")
def mushroom():
    p = Pic(16, 16, "#CDEBB4")
    cap = ellipse(8, 8.5, 7.2, 6.5) & rect(0, 0, 16, 9)
    stem = rrect(5, 8, 11, 15, 1.5)
    p.shaded(stem, ("#FFF6E0", "#F1DDB8", "#D4B88A"), outline="#4A2A1A")
    p.shaded(cap, tones("#E0392B"), outline="#4A2A1A")
    for s in ({(5, 4), (6, 4), (5, 5), (6, 5)}, {(10, 3), (11, 3)}, {(9, 6), (10, 6), (9, 5)}, {(3, 7)}, {(13, 7)}):
        p.fill(s, "#FFF6E0")
    p.fill(rect(0, 15, 16, 16), "#7FB35A")
    return p


@pic("cherries", "Cherries")
def cherries():
    p = Pic(16, 16, "#FFF0F3")
    stem = "#3E6B24"
    p.fill(line(4.5, 9, 9, 2.5, 1.1) | line(11.5, 10, 9, 2.5, 1.1), stem)
    p.fill(ellipse(11.5, 3.2, 2.5, 1.3), "#66A83A")
    for c in (circle(4.6, 11.4, 3.3), circle(11.6, 12, 3.3)):
        p.shaded(c, tones("#C8102E"), outline="#4A0A1A")
    p.fill({(3, 10), (10, 11)}, "#FFF0F3")
    return p


@pic("fish", "Little fish")
def fish():
    p = Pic(16, 16, "#4FB3E8")
    body = ellipse(7, 8.5, 5.2, 4.2)
    tail = poly([(10.5, 8.5), (15.2, 4.2), (15.2, 12.8)])
    p.shaded(tail | body, tones("#FF9F1C"), outline="#7A3A00")
    p.fill({(4, 7)}, "#1A1A2E")
    p.fill({(2, 2), (3, 4), (1, 5)}, "#BDE8FF")
    return p


# ---- group 2 ---------------------------------------------------------------

@pic("cat_face", "Ginger cat")
def cat_face():
    p = Pic(16, 16, "#E8F4D8")
    head = ellipse(8, 9.5, 6.5, 5.3)
    ears = poly([(2, 7), (2.8, 1.5), (7, 5)]) | poly([(14, 7), (13.2, 1.5), (9, 5)])
    m = head | ears
    p.shaded(m, tones("#F29E4C"), outline="#5A2E10")
    p.fill({(3, 4), (4, 5), (12, 4), (11, 5)}, "#F7B6B6")
    p.fill({(5, 8), (5, 9), (10, 8), (10, 9)}, "#2A1A10")
    p.fill({(7, 11), (8, 11)}, "#E0647A")
    p.fill({(6, 12), (9, 12)}, "#5A2E10")
    p.fill({(7, 6), (8, 6), (7, 5), (8, 5)}, "#C8702A")
    return p


@pic("strawberry", "Strawberry")
def strawberry():
    p = Pic(16, 16, "#FFF7E6")
    m = poly([(2, 6), (14, 6), (12.5, 11), (8, 15.4), (3.5, 11)]) | ellipse(8, 6.8, 6, 2.4)
    p.shaded(m, tones("#E8283C"), outline="#5C0A18")
    for (x, y) in ((5, 8), (8, 8), (11, 8), (6, 10), (10, 10), (8, 12), (5, 11), (11, 11)):
        p.px(x, y, "#FFE38A")
    leaves = poly([(3, 4.5), (8, 3), (13, 4.5), (11, 6.2), (8, 5), (5, 6.2)])
    p.fill(leaves, "#3E9A3A")
    p.fill(line(8, 3.5, 8.5, 0.8, 1.2), "#2A6B26")
    return p


@pic("sun", "Smiling sun")
def sun():
    import math
    p = Pic(16, 16, "#8FD0F5")
    rays = set()
    for i in range(8):
        a = i * math.pi / 4
        rays |= line(8 + 4.8 * math.cos(a), 8 + 4.8 * math.sin(a),
                     8 + 7.2 * math.cos(a), 8 + 7.2 * math.sin(a), 1.4)
    p.fill(rays, "#FF9A1F")
    p.shaded(circle(8, 8, 4.6), tones("#FFD23A", 0.12), outline="#C2560A")
    p.fill({(6, 7), (9, 7)}, "#7A3000")
    p.fill({(6, 9), (7, 10), (8, 10), (9, 9)}, "#7A3000")
    return p


@pic("ice_cream", "Ice cream cone")
def ice_cream():
    p = Pic(16, 16, "#D8F0F0")
    cone = poly([(4, 8), (12, 8), (8, 15.6)])
    p.shaded(cone, ("#F4C27A", "#DDA052", "#B57A30"), outline="#5E3A14")
    for (x, y) in ((6, 9), (8, 9), (10, 9), (7, 11), (9, 11), (8, 13)):
        p.px(x, y, "#B57A30")
    scoop = circle(8, 5.6, 4.6) | ellipse(8, 8, 5.2, 1.4)
    p.shaded(scoop, tones("#F58BB5"), outline="#7A2048")
    p.px(8, 0, "#C8102E")
    p.fill({(8, 1), (7, 1), (9, 1)}, "#C8102E")
    return p


@pic("balloon", "Blue balloon")
def balloon():
    p = Pic(16, 16, "#FFF4D6")
    m = ellipse(8, 6.5, 5, 5.8)
    p.fill(line(8, 12, 7, 14, 1) | line(7, 14, 9, 15.5, 1), "#6B6B7A")
    p.shaded(m, tones("#3A8EE0"), outline="#15336B")
    p.fill({(8, 12), (7, 13), (8, 13), (9, 13)}, "#15336B")
    p.fill({(5, 3), (5, 4), (6, 3)}, "#FFFFFF")
    return p


@pic("ladybug", "Ladybug")
def ladybug():
    p = Pic(16, 16, "#B8E08C")
    p.fill(ellipse(8, 9.5, 6, 5.8), "#1E1E24")
    shell = ellipse(8, 10, 5.8, 5.2) & rect(0, 5, 16, 16)
    p.shaded(shell, tones("#E8302A"), outline="#1E1E24")
    p.fill(rect(8, 5, 9, 15), "#1E1E24")
    p.fill(ellipse(8, 4.5, 3, 2.2), "#1E1E24")
    for (x, y) in ((5, 8), (11, 8), (4, 11), (6, 12), (10, 12), (12, 11)):
        p.px(x, y, "#1E1E24")
    p.fill({(6, 4), (10, 4)}, "#FFFFFF")
    p.fill(line(6, 2.5, 4.5, 0.5, 1) | line(10, 2.5, 11.5, 0.5, 1), "#1E1E24")
    return p



# ---- group 3: 20x20 to 24x24 -----------------------------------------------

@pic("duck", "Rubber duck")
def duck():
    p = Pic(20, 20, "#A8DDF5")
    p.fill(rect(0, 15, 20, 20), "#5DB2E0")
    p.fill({(2, 16), (3, 16), (15, 17), (16, 17), (8, 18), (9, 18)}, "#A8DDF5")
    body = ellipse(10, 12.5, 7.5, 4.5)
    head = circle(7, 6, 3.8)
    tail = poly([(14, 12), (18.5, 7.5), (17.5, 13)])
    p.shaded(body | head | tail, tones("#FFD43A", 0.12), outline="#8A5A00")
    beak = poly([(1.2, 6.3), (4, 5.2), (4.5, 8), (1.5, 7.8)])
    p.shaded(beak, tones("#FF8A1F"), outline="#8A3A00")
    p.fill({(7, 5)}, "#1A1A2E")
    p.fill(line(8, 12, 13, 12.5, 1.2), "#E0A81A")
    return p


@pic("daisy", "Daisy")
def daisy():
    import math
    p = Pic(20, 20, "#BFE3A8")
    p.fill(line(10, 12, 10, 20, 1.6), "#3E8A2E")
    p.fill(ellipse(13.2, 16, 2.6, 1.2), "#5AAA3A")
    petals = set()
    for i in range(8):
        a = i * math.pi / 4 + 0.2
        petals |= ellipse(10 + 4.6 * math.cos(a), 8.5 + 4.6 * math.sin(a), 2.6, 2.6)
    p.shaded(petals, ("#FFFFFF", "#F2F0F6", "#C9C4DA"), outline="#6A6488")
    p.shaded(circle(10, 8.5, 2.8), tones("#FFC21A", 0.12), outline="#A05A00")
    return p


@pic("cupcake", "Cupcake")
def cupcake():
    p = Pic(20, 20, "#FDE9F2")
    case = poly([(3.5, 11), (16.5, 11), (14.5, 19.5), (5.5, 19.5)])
    p.shaded(case, tones("#4FB3C8"), outline="#1E5662")
    for x in (6, 9, 12):
        p.fill(line(x + 0.5, 12, x + 0.8, 19, 1), "#3A8A9C")
    icing = ellipse(10, 10, 7.4, 3) | ellipse(10, 7.5, 5.6, 3) | ellipse(10, 5, 3.5, 2.4)
    p.shaded(icing, ("#FFF6FA", "#FFD3E6", "#F0A0C4"), outline="#8A3A5E")
    p.shaded(circle(10, 2.4, 1.9), tones("#E0202E"), outline="#6A0A14")
    for (x, y) in ((6, 9), (13, 8), (9, 6), (11, 10), (7, 11)):
        p.px(x, y, "#4FB3C8")
    return p


@pic("house", "Little house")
def house():
    p = Pic(22, 22, "#9FD8F7")
    p.fill(ellipse(5, 4, 3.5, 1.6) | ellipse(7.5, 3.4, 2.5, 1.8), "#FFFFFF")
    p.fill(rect(0, 18, 22, 22), "#6CBF4A")
    p.fill(rect(0, 20, 22, 22), "#4E9A36")
    walls = rect(4, 10, 18, 19)
    p.shaded(walls, ("#FFF1D0", "#F3DDAE", "#D7B982"), outline="#5A3A22")
    roof = poly([(2, 11), (11, 3), (20, 11)])
    p.shaded(roof, tones("#D64531"), outline="#5A1A12")
    p.fill(rect(15, 4, 17, 8), "#8A5A3A")
    door = rect(9, 13, 13, 19)
    p.fill(door, "#8A4E2A")
    p.px(12, 16, "#FFD43A")
    for wx in (5, 14):
        p.fill(rect(wx, 12, wx + 3, 15), "#5A3A22")
        p.fill(rect(wx, 12, wx + 2, 14), "#BDE8FF")
    return p


@pic("watermelon", "Watermelon slice")
def watermelon():
    p = Pic(22, 20, "#FFF4E0")
    outer = ellipse(11, 5, 10.5, 12) & rect(0, 5, 22, 20)
    rind = outer
    p.fill(rind, "#2E7A2E")
    p.fill(ellipse(11, 5, 9.6, 11.2) & rect(0, 5, 22, 20), "#BDE8A0")
    flesh = ellipse(11, 5, 8.6, 10.2) & rect(0, 5, 22, 20)
    p.shaded(flesh, tones("#F0435A"), light=(0, -1))
    p.fill(rect(0, 4, 22, 5) & grow(outer), "#2E7A2E")
    p.fill(border(outer) | (grow(outer) - outer), "#1E4A1E")
    for (x, y) in ((7, 8), (11, 9), (15, 8), (9, 12), (13, 12), (11, 15), (5, 6), (17, 6)):
        p.px(x, y, "#2A1A1A")
    return p


@pic("moon_night", "Moon and stars")
def moon_night():
    p = Pic(22, 22)
    sky(p, "#1A1F4A", "#3A3A7A", bands=4)
    moon = circle(10, 11, 7) - circle(13.5, 8.5, 5.8)
    p.shaded(moon, ("#FFF6C8", "#FFE07A", "#E0B040"), outline="#8A6A20", light=(1, -1))
    for (x, y) in ((17, 15), (4, 4), (18, 3), (14, 19), (3, 17)):
        p.px(x, y, "#FFFFFF")
    for (x, y) in ((17, 14), (16, 15), (18, 15), (17, 16)):
        p.px(x, y, "#C8D0FF")
    return p


# ---- group 4: 24x24 --------------------------------------------------------

@pic("owl", "Owl on a branch")
def owl():
    p = Pic(24, 24, "#CFE6F5")
    p.fill(line(0, 20.5, 24, 19.5, 2.4), "#7A4A2A")
    p.fill(line(0, 21.5, 24, 20.5, 0.8), "#5A321A")
    body = ellipse(12, 13, 7.5, 8) | poly([(5, 8), (6, 2.5), (10, 6)]) | poly([(19, 8), (18, 2.5), (14, 6)])
    p.shaded(body, tones("#A0704A"), outline="#3E2412")
    belly = ellipse(12, 15.5, 4.5, 4.5)
    p.fill(belly, "#E8D0A8")
    for (x, y) in ((10, 14), (13, 14), (11, 16), (14, 16), (12, 18), (9, 17)):
        p.px(x, y, "#C8A878")
    for cx in (9, 15):
        p.fill(circle(cx, 9, 2.8), "#FFF6E0")
        p.fill(circle(cx, 9, 1.6), "#F2A81A")
        p.px(cx, 9, "#1A1A1A")
    p.fill(poly([(11, 11), (13, 11), (12, 13.5)]), "#F28A1A")
    p.fill({(9, 20), (10, 20), (14, 20), (15, 20)}, "#F2A81A")
    return p


@pic("pumpkin", "Pumpkin")
def pumpkin():
    p = Pic(24, 22, "#F6E3C0")
    p.fill(rect(0, 19, 24, 22), "#B08A5A")
    lobes = ellipse(7, 12.5, 5.5, 7) | ellipse(17, 12.5, 5.5, 7) | ellipse(12, 12.5, 6, 7.5)
    p.shaded(lobes, tones("#F08A1A"), outline="#6A2E08")
    p.fill(line(9.5, 7, 9, 18, 1) | line(14.5, 7, 15, 18, 1), "#C0600E")
    p.shaded(line(12, 6, 13.5, 1.5, 2.4), ("#8AB040", "#5E8A2A", "#3E6A1A"))
    p.fill(ellipse(16, 4, 2.5, 1.3), "#5E9A2A")
    return p


@pic("snowman", "Snowman")
def snowman():
    p = Pic(24, 24)
    sky(p, "#7FB8E8", "#C8E4F8", bands=4)
    p.fill(rect(0, 20, 24, 24), "#F4FAFF")
    snow = ("#FFFFFF", "#E6F0FA", "#B8CCE4")
    p.shaded(circle(12, 16.5, 6), snow, outline="#5A6E8A")
    p.shaded(circle(12, 8.5, 4.2), snow, outline="#5A6E8A")
    p.fill(rect(8, 1, 16, 3) | rect(9, 0, 15, 1), "#2A2A3A")
    p.fill(rect(7, 3, 17, 4), "#2A2A3A")
    p.fill(rect(8, 12, 16, 14), "#D8302E")
    p.fill(rect(14, 12, 16, 16), "#D8302E")
    p.fill({(10, 7), (13, 7)}, "#2A2A3A")
    p.fill({(12, 9), (13, 9), (14, 10)}, "#F28A1A")
    p.fill({(12, 15), (12, 17), (12, 19)}, "#2A2A3A")
    p.fill(line(6, 15, 1.5, 11, 1) | line(18, 15, 22.5, 11, 1), "#7A4A2A")
    for (x, y) in ((3, 3), (20, 5), (5, 9), (19, 1), (2, 17), (21, 15)):
        p.px(x, y, "#FFFFFF")
    return p


@pic("car", "Red car")
def car():
    p = Pic(26, 20, "#BDE4F8")
    p.fill(rect(0, 16, 26, 20), "#8A8A96")
    p.fill({(x, 18) for x in range(1, 26, 4)} | {(x + 1, 18) for x in range(1, 26, 4)}, "#F4F4F4")
    body = rrect(1, 9, 25, 16, 2) | poly([(6, 9.5), (9, 4), (18, 4), (21, 9.5)])
    p.shaded(body, tones("#E03A2E"), outline="#4A1010")
    p.fill(poly([(8.2, 9), (10, 5.5), (12.5, 5.5), (12.5, 9)]), "#CFEFFF")
    p.fill(poly([(14, 9), (14, 5.5), (17.5, 5.5), (19.5, 9)]), "#9ED4F0")
    p.fill({(24, 11), (24, 12)}, "#FFE06A")
    p.fill({(1, 11)}, "#F08A2A")
    for cx in (7, 19):
        p.shaded(circle(cx, 16, 2.9), ("#5A5A66", "#3A3A44", "#22222A"), outline="#111118")
        p.fill({(cx, 16), (cx - 1, 16), (cx, 15), (cx - 1, 15)}, "#C8C8D4")
    return p


@pic("cactus", "Potted cactus")
def cactus():
    p = Pic(22, 24, "#FBEBD3")
    pot = poly([(5, 16), (17, 16), (15.5, 23.5), (6.5, 23.5)])
    p.shaded(pot, tones("#D0703A"), outline="#5A2A10")
    p.fill(rect(5, 16, 17, 18), "#B85A2A")
    p.fill(border(rect(5, 16, 17, 18)), "#5A2A10")
    stem = rrect(8, 3, 14, 17, 3) | rrect(2, 7, 6, 13, 2) | rect(5, 10, 9, 12) | rrect(16, 5, 20, 11, 2) | rect(13, 8, 17, 10)
    p.shaded(stem, tones("#4FA84A"), outline="#1E5A1E")
    for (x, y) in ((10, 6), (12, 9), (10, 12), (12, 14), (4, 9), (18, 7)):
        p.px(x, y, "#D8F0B0")
    p.fill(circle(11, 2.5, 1.8), "#F25A8A")
    p.px(11, 2, "#FFD43A")
    return p


@pic("rocket", "Rocket")
def rocket():
    p = Pic(24, 24)
    sky(p, "#141A3A", "#2E2A6A", bands=3)
    for (x, y) in ((3, 3), (19, 2), (5, 14), (20, 12), (2, 20), (17, 19), (10, 1)):
        p.px(x, y, "#FFFFFF")
    flame = poly([(9, 18), (15, 18), (12, 23.5)])
    p.fill(flame, "#FF8A1A")
    p.fill(poly([(10.5, 18), (13.5, 18), (12, 21.5)]), "#FFE06A")
    fins = poly([(7, 13), (8.5, 13), (8.5, 18.5), (5.5, 19)]) | poly([(17, 13), (15.5, 13), (15.5, 18.5), (18.5, 19)])
    p.shaded(fins, tones("#E0302E"), outline="#5A0E10")
    body = ellipse(12, 11, 4, 8.5) & rect(0, 0, 24, 19)
    p.shaded(body, ("#FFFFFF", "#DDE2EE", "#A8B0C8"), outline="#3A3E5A")
    p.fill(ellipse(12, 5, 2.2, 3) & rect(0, 0, 24, 5), "#E0302E")
    p.shaded(circle(12, 10, 2.2), ("#BDF0FF", "#5AB8E8", "#2A7AB0"), outline="#3A3E5A")
    return p



# ---- group 5: 24x24 to 28x28 -----------------------------------------------

@pic("frog", "Frog on a lily pad")
def frog():
    p = Pic(26, 24)
    sky(p, "#6FC2D8", "#3E98B8", bands=3)
    for (x, y) in ((3, 4), (4, 4), (20, 3), (21, 3), (22, 3)):
        p.px(x, y, "#A8E0EE")
    pad = ellipse(13, 19, 11.5, 4.2) - poly([(13, 19), (9, 24), (14, 24)])
    p.shaded(pad, tones("#4E9A3A"), outline="#1E4A1E", light=(0, -1))
    body = ellipse(13, 14, 8, 5.5) | circle(8.5, 8.5, 3) | circle(17.5, 8.5, 3)
    p.shaded(body, tones("#7AC83A"), outline="#2A5A12")
    p.fill(ellipse(13, 16, 5, 2.6), "#D8F0A0")
    for cx in (8, 17):
        p.fill({(cx, 8), (cx + 1, 8), (cx, 9), (cx + 1, 9)}, "#1A1A1A")
        p.px(cx, 8, "#FFFFFF")
    p.fill(line(9.5, 13, 16.5, 13, 1), "#2A5A12")
    p.fill({(9, 12), (17, 12)}, "#2A5A12")
    p.fill({(10, 13), (16, 13)}, "#F2708A")
    return p


@pic("tulips", "Tulips")
def tulips():
    p = Pic(24, 26, "#FFF6E6")
    p.fill(rect(0, 22, 24, 26), "#8A5A3A")
    p.fill(rect(0, 22, 24, 23), "#A8704A")
    stems = line(6, 10, 6, 22, 1.3) | line(12, 7, 12, 22, 1.3) | line(18, 11, 18, 22, 1.3)
    p.fill(stems, "#3E8A2E")
    leaves = poly([(12, 22), (7.5, 14), (11.8, 18)]) | poly([(12, 22), (16.5, 15), (12.2, 19)]) | poly([(6, 22), (2.5, 16), (6, 19)]) | poly([(18, 22), (21.5, 17), (18, 19)])
    p.shaded(leaves, tones("#5AAA3A"), light=(0, -1))
    for cx, cy, col in ((6, 8, "#E8304A"), (12, 5, "#FFB81A"), (18, 9, "#D85AC8")):
        head = ellipse(cx, cy + 0.5, 3.2, 3.4) | poly([(cx - 3.2, cy - 3), (cx - 1.5, cy - 1), (cx, cy - 3.6), (cx + 1.5, cy - 1), (cx + 3.2, cy - 3), (cx + 3.2, cy + 1)]) - rect(0, 0, 24, int(cy) - 3)
        p.shaded(head, tones(col), outline=adjust(col, -0.3))
    return p


@pic("donut", "Sprinkled donut")
def donut():
    p = Pic(24, 24, "#CDEFE8")
    ring = circle(12, 12.5, 10) - circle(12, 12, 3.2)
    p.shaded(ring, ("#F2C47A", "#D89A4E", "#A86A2A"), outline="#5A3212")
    icing = (circle(12, 11.5, 8.6) - circle(12, 12, 4.4))
    icing -= {(4, 15), (5, 17), (8, 19), (12, 19), (15, 18), (18, 17), (19, 15), (5, 16), (11, 19), (16, 18)}
    p.shaded(icing, tones("#F27AAE"), light=(-1, -1))
    cols = ("#FFFFFF", "#3AB8F0", "#FFE03A", "#7AD84A")
    spr = ((7, 6), (11, 4), (16, 6), (18, 10), (6, 11), (9, 16), (15, 15), (13, 7), (17, 13), (8, 9))
    for i, (x, y) in enumerate(spr):
        p.px(x, y, cols[i % 4])
    return p


@pic("sailboat", "Sailboat")
def sailboat():
    p = Pic(26, 26)
    sky(p, "#8ED0F5", "#D8F0FF", 0, 18, bands=3)
    p.fill(ellipse(5, 4, 3.5, 1.5) | ellipse(19, 6, 3, 1.3), "#FFFFFF")
    p.vgrad(18, 26, ["#3A90D0", "#2A70B0", "#1E5A98"])
    p.fill(circle(21, 3, 2), "#FFE06A")
    p.fill(line(13, 2, 13, 18, 1), "#6A3A1E")
    p.shaded(poly([(12.5, 3), (12.5, 16), (4, 16)]), ("#FFFFFF", "#F2F2F8", "#C8CCE0"), outline="#5A5E7A")
    p.shaded(poly([(13.5, 5), (13.5, 16), (21, 16)]), tones("#E8403A"), outline="#6A1010")
    hull = poly([(3, 17), (23, 17), (20, 21), (6, 21)])
    p.shaded(hull, tones("#8A4E2A"), outline="#3A1E0E")
    p.fill(rect(5, 18, 21, 19), "#F2F2F8")
    for (x, y) in ((2, 22), (3, 22), (20, 23), (21, 23), (11, 24), (12, 24)):
        p.px(x, y, "#A8DDF5")
    return p


@pic("butterfly", "Butterfly")
def butterfly():
    p = Pic(26, 24, "#E6F6D8")
    for (x, y) in ((2, 21), (3, 20), (22, 21), (23, 22)):
        p.px(x, y, "#9AD07A")
    up = ellipse(7, 8, 5.6, 6) | ellipse(19, 8, 5.6, 6)
    lo = ellipse(8, 17, 4.2, 4.4) | ellipse(18, 17, 4.2, 4.4)
    p.shaded(lo, tones("#3AA8E0"), outline="#10305A")
    p.shaded(up, tones("#8A5AE0"), outline="#2A1460")
    for cx in (6, 20):
        p.fill(circle(cx, 7.5, 2.2), "#FFD43A")
        p.px(cx, 7, "#2A1460")
    for cx in (8, 18):
        p.fill(circle(cx, 17.5, 1.4), "#FFFFFF")
    body = ellipse(13, 13, 1.6, 8)
    p.fill(body, "#2A1E1A")
    p.fill(line(12.5, 5, 10, 1, 1) | line(13.5, 5, 16, 1, 1), "#2A1E1A")
    return p


@pic("xmas_tree", "Christmas tree")
def xmas_tree():
    import math
    p = Pic(24, 28)
    sky(p, "#1E2E5A", "#3A4E8A", 0, 24, bands=4)
    p.fill(rect(0, 24, 24, 28), "#EEF4FF")
    p.fill(rect(0, 24, 24, 25), "#C8D8F0")
    p.fill(rect(10, 21, 14, 25), "#7A4A2A")
    tiers = poly([(12, 3), (17, 10), (7, 10)]) | poly([(12, 7), (19, 15), (5, 15)]) | poly([(12, 11), (21.5, 21.5), (2.5, 21.5)])
    p.shaded(tiers, tones("#2E8A3E"), outline="#0E3A1A", light=(-1, 0))
    for (x, y, c) in ((12, 9, "#E8303A"), (9, 13, "#FFD43A"), (15, 13, "#3AB8F0"), (7, 19, "#E8303A"),
                      (12, 17, "#3AB8F0"), (17, 19, "#FFD43A"), (10, 20, "#F2F2FF"), (15, 16, "#E8303A")):
        p.px(x, y, c)
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 2.8 if i % 2 == 0 else 1.2
        pts.append((12 + r * math.cos(a), 3 + r * math.sin(a)))
    p.fill(poly(pts), "#FFD43A")
    for (x, y) in ((3, 3), (20, 5), (2, 12), (21, 1), (5, 7)):
        p.px(x, y, "#FFFFFF")
    return p


# ---- group 6: 28x28 to 32x32 -----------------------------------------------

@pic("penguin", "Penguin")
def penguin():
    p = Pic(28, 30)
    sky(p, "#9ED8F5", "#E0F4FF", 0, 23, bands=4)
    p.fill(rect(0, 23, 28, 30), "#5AA8D8")  # the sea around the floe
    p.fill(ellipse(14, 27, 16, 5.5), "#F4FAFF")
    p.fill(border(ellipse(14, 27, 16, 5.5)) & rect(0, 0, 28, 25), "#B8D0E8")
    body = ellipse(14, 15, 8, 11)
    wings = ellipse(6.2, 16, 2.5, 6) | ellipse(21.8, 16, 2.5, 6)
    p.shaded(body | wings, ("#4A4E6A", "#2A2E44", "#16182A"), outline="#0A0A14")
    belly = ellipse(14, 17.5, 5.2, 8.2)
    p.shaded(belly, ("#FFFFFF", "#F0F2F8", "#C8CCDC"))
    face = ellipse(11.5, 9, 2.6, 3) | ellipse(16.5, 9, 2.6, 3)
    p.fill(face, "#F0F2F8")
    p.fill({(11, 9), (16, 9)}, "#0A0A14")
    p.fill(poly([(12, 11), (16, 11), (14, 14)]), "#F29A1A")
    p.fill(ellipse(10.5, 26, 2.6, 1.2) | ellipse(17.5, 26, 2.6, 1.2), "#F29A1A")
    p.fill({(10, 12), (18, 12)}, "#F7A8B8")
    return p


@pic("hot_air_balloon", "Hot-air balloon")
def hot_air_balloon():
    p = Pic(28, 32)
    sky(p, "#6AB8F0", "#D0ECFF", bands=5)
    p.fill(ellipse(4, 20, 4, 1.6) | ellipse(7, 19, 3, 1.8), "#FFFFFF")
    p.fill(ellipse(24, 8, 3.5, 1.4) | ellipse(22, 7, 2.5, 1.5), "#FFFFFF")
    env = ellipse(14, 11, 10, 10.5) | poly([(6, 16), (22, 16), (17, 23), (11, 23)])
    stripes = ("#E8303A", "#FFD43A", "#3AA8E0", "#FFD43A", "#E8303A")
    light = (-1, -1)
    for i, col in enumerate(stripes):
        x0 = 4 + i * 4
        band = {(x, y) for (x, y) in env if x0 <= x < x0 + 4 or (i == 0 and x < x0) or (i == 4 and x >= x0)}
        p.shaded(band, tones(col), light=light)
    p.fill(border(env), "#5A1A10")
    p.fill(line(11.5, 23, 12.5, 26, 0.9) | line(16.5, 23, 15.5, 26, 0.9), "#5A3A1E")
    basket = rect(11, 26, 17, 30)
    p.shaded(basket, ("#D89A4E", "#B07A3A", "#7A4E1E"), outline="#3E2410")
    return p


@pic("teapot", "Teapot")
def teapot():
    p = Pic(30, 26, "#F6E8F0")
    p.fill(rect(0, 22, 30, 26), "#C89A7A")
    p.fill(rect(0, 22, 30, 23), "#A87A5A")
    body = ellipse(14, 15, 9, 7.5) & rect(0, 0, 30, 22)
    spout = poly([(21, 14), (27.5, 8), (28.5, 9), (23.5, 19)])
    handle = ellipse(5, 14, 4, 4.5) - ellipse(5, 14, 2, 2.6)
    col = tones("#3A9AB8")
    p.shaded(handle | spout, col, outline="#123A4A")
    p.shaded(body, col, outline="#123A4A")
    lid = ellipse(14, 8, 6, 2) | circle(14, 5.5, 1.8)
    p.shaded(lid, tones("#2A7A98"), outline="#123A4A")
    p.fill(line(6, 15.5, 22, 15.5, 1.2) & body - border(body), "#FFFFFF")
    for x in (8, 12, 16, 20):
        p.px(x, 17, "#F25A7A")
    p.px(10, 11, "#E8FAFF")
    p.px(9, 12, "#E8FAFF")
    p.fill(line(27, 6, 26, 2, 1), "#FFFFFF")
    return p


@pic("lighthouse", "Lighthouse")
def lighthouse():
    p = Pic(28, 32)
    sky(p, "#F2A86A", "#FFE0B0", 0, 24, bands=4)
    p.vgrad(24, 32, ["#3A80B8", "#2A6AA0", "#1E5488"])
    rock = ellipse(14, 28, 10, 4)
    p.shaded(rock, ("#8A8A96", "#6A6A78", "#4A4A58"), outline="#2A2A36")
    tower = poly([(10, 26), (18, 26), (16.5, 9), (11.5, 9)])
    p.shaded(tower, ("#FFFFFF", "#EEEEF4", "#C0C4D4"), outline="#3A2A3A", light=(-1, 0))
    for y0 in (12, 18):
        band = {(x, y) for (x, y) in tower - border(tower) if y0 <= y < y0 + 3}
        p.shaded(band, tones("#D8303A"), light=(-1, 0))
    p.fill(rect(11, 5, 17, 9), "#FFE06A")
    p.fill(rect(12, 6, 16, 8), "#FFF6C0")
    p.fill(border(rect(10, 4, 18, 9)), "#3A2A3A")
    p.fill(poly([(9.5, 4.5), (18.5, 4.5), (14, 0.5)]), "#D8303A")
    p.fill(rect(13, 22, 15, 25), "#3A2A3A")
    beam = poly([(17, 5.5), (28, 2), (28, 10), (17, 7.5)])
    for (x, y) in beam:
        if p.get(x, y) is not None and (x, y) not in rect(10, 0, 19, 9):
            p.px(x, y, mix(p.get(x, y), "#FFF6C0", 0.6))
    for (x, y) in ((3, 26), (4, 26), (22, 29), (23, 29), (6, 30), (24, 25)):
        p.px(x, y, "#A8D8F5")
    return p


@pic("fox", "Fox")
def fox():
    p = Pic(30, 28, "#E4F2D8")
    p.fill(rect(0, 24, 30, 28), "#8AC06A")
    tail = ellipse(23, 19, 5, 3.5)
    p.shaded(tail, tones("#E8702A"), outline="#5A2008")
    p.fill(ellipse(26.5, 17.5, 2, 1.8) & tail - border(tail), "#FFFFFF")
    body = ellipse(15, 19.5, 7, 5.5)
    head = poly([(6, 6), (24, 6), (15, 17)]) | ellipse(15, 9.5, 8, 4.5)
    ears = poly([(7, 8), (7.5, 1), (12, 5)]) | poly([(23, 8), (22.5, 1), (18, 5)])
    p.shaded(body | head | ears, tones("#E8702A"), outline="#5A2008")
    p.fill(poly([(8.5, 7), (15, 16.5), (21.5, 7), (15, 12)]) - border(head), "#FFF6EA")
    p.fill({(8, 4), (9, 5), (22, 4), (21, 5)}, "#3A1A0A")
    p.fill({(11, 9), (19, 9), (11, 10), (19, 10)}, "#1A1A1A")
    p.fill({(14, 15), (15, 15), (14, 16), (15, 16)}, "#1A1A1A")
    p.fill(ellipse(15, 21, 3.2, 3.6) - border(body), "#FFF6EA")
    p.fill({(11, 24), (12, 24), (17, 24), (18, 24)}, "#3A1A0A")
    return p


@pic("turtle", "Sea turtle")
def turtle():
    p = Pic(32, 28)
    sky(p, "#3AB8D8", "#1E7AA8", bands=5)
    p.fill(rect(0, 24, 32, 28), "#F2D8A0")
    p.fill({(x, 24) for x in range(0, 32, 3)}, "#E0C088")
    for (x, y) in ((3, 3), (4, 1), (27, 4), (28, 2)):
        p.px(x, y, "#A8E8F5")
    flip = ellipse(8, 9, 4, 2) | ellipse(24, 9, 4, 2) | ellipse(9, 20, 3.2, 1.8) | ellipse(23, 20, 3.2, 1.8)
    head = ellipse(16, 4.5, 3, 3.2)
    skin = tones("#9AC84A")
    p.shaded(flip | head, skin, outline="#2A4A12")
    shell = ellipse(16, 14.5, 8.5, 7.5)
    p.shaded(shell, tones("#7A9A3A"), outline="#2A3A12")
    plates = ((16, 14), (12, 11), (20, 11), (12, 17), (20, 17), (16, 9), (16, 19))
    for (cx, cy) in plates:
        p.fill(border(ellipse(cx, cy + 0.5, 2.4, 2.2)), "#4A6A1E")
    p.fill({(14, 3), (18, 3)}, "#1A1A1A")
    return p


if __name__ == "__main__":
    from main_block import run
    run(PICS, OUT, sys.argv[1:])
