#!/usr/bin/env python3
"""Draws the program's small pictures (icons and 16 x 16 strips) into this folder as PNG files
named by resource number. Plain shapes, anti-aliased by 4 x 4 supersampling; run it again after
changing a shape."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def fill(self, inside, color, x0=0, y0=0):
        """Paints colour where inside(x, y) holds, x and y in cell pixels from (x0, y0)."""
        r, g, b = color[:3]
        a = color[3] if len(color) > 3 else 255
        for y in range(self.h):
            for x in range(self.w):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x - x0 + (sx + 0.5) / SS, y - y0 + (sy + 0.5) / SS):
                            hits += 1
                if hits:
                    cov = a * hits / (SS * SS) / 255.0
                    pr, pg, pb, pa = self.px[y][x]
                    pa /= 255.0
                    out = cov + pa * (1 - cov)
                    if out > 0:
                        mix = lambda c, p: (c * cov + p * pa * (1 - cov)) / out
                        self.px[y][x] = (round(mix(r, pr)), round(mix(g, pg)), round(mix(b, pb)), round(out * 255))

    def save(self, name):
        raw = b"".join(b"\0" + b"".join(struct.pack("BBBB", *p) for p in row) for row in self.px)
        chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def star(cx, cy, r):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return polygon(pts)


def thick_line(x0, y0, x1, y1, w):
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ox, oy = -dy / n * w / 2, dx / n * w / 2
    return polygon([(x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy), (x0 - ox, y0 - oy)])


def minus(f, g):
    return lambda x, y: f(x, y) and not g(x, y)


def union(*fs):
    return lambda x, y: any(f(x, y) for f in fs)


GOLD, GREY, DARK, WHITE = (240, 180, 20), (150, 150, 150), (70, 70, 70), (255, 255, 255)
LABELS = [(220, 50, 50), (60, 170, 60), (50, 100, 220), (235, 200, 30), (150, 70, 190)]
BLUE = (40, 110, 200)


def folder(s, color):
    k = s / 32.0
    return [(union(rect(3 * k, 7 * k, 14 * k, 11 * k), rect(3 * k, 10 * k, 29 * k, 27 * k)), color)]


def tag(s, color):
    k = s / 32.0
    body = polygon([(4 * k, 8 * k), (18 * k, 8 * k), (28 * k, 16 * k), (18 * k, 24 * k), (4 * k, 24 * k)])
    return [(minus(body, circle(10 * k, 16 * k, 2.5 * k)), color)]


def magnifier(s, color):
    k = s / 32.0
    return [(ring(13 * k, 13 * k, 9 * k, 3 * k), color), (thick_line(19 * k, 19 * k, 28 * k, 28 * k, 4 * k), color)]


def check(s, color):
    k = s / 32.0
    return [(union(thick_line(7 * k, 16 * k, 13 * k, 23 * k, 4 * k), thick_line(12 * k, 23 * k, 25 * k, 9 * k, 4 * k)), color)]


def pencil(s, color):
    k = s / 32.0
    return [(thick_line(8 * k, 24 * k, 25 * k, 7 * k, 6 * k), color),
            (polygon([(4 * k, 28 * k), (6 * k, 21 * k), (11 * k, 26 * k)]), DARK)]


def picture(s):
    k = s / 32.0
    return [(rect(3 * k, 6 * k, 29 * k, 26 * k), DARK), (rect(5 * k, 8 * k, 27 * k, 24 * k), (170, 215, 250)),
            (polygon([(5 * k, 24 * k), (13 * k, 13 * k), (19 * k, 20 * k), (22 * k, 17 * k), (27 * k, 24 * k)]), (60, 150, 70)),
            (circle(22 * k, 12 * k, 2.5 * k), GOLD)]


def dots(s, n, color):
    k = s / 32.0
    step = 5.5 * k
    x0 = 16 * k - step * (n - 1) / 2
    return [(circle(x0 + i * step, 28 * k, 2 * k), color) for i in range(n)]


def rating(s, n):
    k = s / 32.0
    return [(star(16 * k, 13 * k, 12 * k), GOLD)] + dots(s, n, DARK)


def box(s, mark):
    k = s / 32.0
    shapes = [(minus(rect(5 * k, 5 * k, 27 * k, 27 * k), rect(8 * k, 8 * k, 24 * k, 24 * k)), DARK)]
    if mark == "check":
        shapes += check(s, (30, 140, 40))
    elif mark == "partial":
        shapes.append((rect(11 * k, 11 * k, 21 * k, 21 * k), (30, 140, 40)))
    return shapes


def triangle(s, left, bar=False):
    k = s / 16.0
    pts = [(11 * k, 3 * k), (11 * k, 13 * k), (4 * k, 8 * k)] if left else [(5 * k, 3 * k), (5 * k, 13 * k), (12 * k, 8 * k)]
    shapes = [(polygon(pts), DARK)]
    if bar:
        shapes.append((rect(2 * k, 3 * k, 3.5 * k, 13 * k) if left else rect(12.5 * k, 3 * k, 14 * k, 13 * k), DARK))
    return shapes


def layout(kind):
    frame = minus(rect(1, 2, 15, 14), rect(2, 3, 14, 13))
    parts = {"tree": [rect(2, 3, 5, 13)], "dualv": [rect(8, 3, 8.9, 13)], "dualh": [rect(2, 8, 14, 8.9)],
             "strip": [rect(2, 10, 14, 13)], "single": []}[kind]
    return [(frame, DARK)] + [(p, BLUE) for p in parts]


def draw_icon(name, shapes, size=32):
    c = Canvas(size, size)
    for f, color in shapes:
        c.fill(f, color)
    c.save(name)


def draw_strip(name, cells):
    c = Canvas(16 * len(cells), 16)
    for i, shapes in enumerate(cells):
        for f, color in shapes:
            c.fill(f, color, x0=16 * i)
    c.save(name)


def rounded(x0, y0, x1, y1, r):
    """The rectangle with corners rounded to radius r."""
    def inside(x, y):
        dx = max(x0 + r - x, 0, x - (x1 - r))
        dy = max(y0 + r - y, 0, y - (y1 - r))
        return x0 <= x <= x1 and y0 <= y <= y1 and dx * dx + dy * dy <= r * r
    return inside


def check_images():
    """The check box and radio button images, 13 x 13: unchecked and checked, each once with alpha
    (even numbers) and once opaque on the button face (odd numbers)."""
    edge, face = (112, 112, 112), (240, 240, 240)
    box = [(rounded(0.5, 0.5, 12.5, 12.5, 2), edge), (rounded(1.5, 1.5, 11.5, 11.5, 1.2), WHITE)]
    tick = [(union(thick_line(3, 6.6, 5.6, 9.4, 1.9), thick_line(5, 9.4, 10.2, 3.4, 1.9)), BLUE)]
    dot = [(circle(6.5, 6.5, 6), edge), (circle(6.5, 6.5, 5), WHITE)]
    centre = [(circle(6.5, 6.5, 2.8), BLUE)]
    opaque = [(rect(0, 0, 13, 13), face)]
    for rid, shapes in ((434, box), (432, box + tick), (436, dot), (438, dot + centre)):
        draw_icon(f"{rid}.png", shapes, size=13)
        draw_icon(f"{rid - 1}.png", opaque + shapes, size=13)


def capsule(x0, y0, x1, y1, r):
    """Points within r of the segment from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    n2 = dx * dx + dy * dy

    def inside(x, y):
        t = 0 if n2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / n2))
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= r * r
    return inside


def outlined(parts, fill=WHITE, edge=(0, 0, 0), width=1.2):
    """A cursor shape: each part (a function of the growth g) drawn in the edge colour grown by
    width, then in the fill colour, so that it shows on dark and light pictures alike."""
    return [(union(*[part(width) for part in parts]), edge), (union(*[part(0) for part in parts]), fill)]


def hand(closed):
    top = 12 if closed else 4
    fingers = [lambda g, x=x, t=t: capsule(x, t, x, 17, 1.8 + g) for x, t in
               zip((11, 15, 19, 23), (top + 2, top, top + 1, top + 3))]
    palm = lambda g: capsule(12, 20, 22, 20, 5.5 + g)
    thumb = lambda g: capsule(8, 21, 5, 15 if not closed else 18, 1.8 + g)
    return outlined(fingers + [palm, thumb])


def big_arrow(right, shade):
    pts = [(4, 12), (16, 12), (16, 5), (28, 16), (16, 27), (16, 20), (4, 20)]
    if not right:
        pts = [(32 - x, y) for x, y in pts]
    return [(polygon(pts), (0, 0, 0)), (polygon(shrink(pts, 1.4)), shade)]


def shrink(pts, d):
    cx = sum(x for x, _ in pts) / len(pts)
    cy = sum(y for _, y in pts) / len(pts)
    out = []
    for x, y in pts:
        vx, vy = x - cx, y - cy
        n = math.hypot(vx, vy) or 1
        out.append((x - vx / n * d, y - vy / n * d))
    return out


def lens(cx, cy, r, mark=None):
    parts = [lambda g: ring(cx, cy, r + g, 2.5 + 2 * g), lambda g: capsule(cx + r * 0.7, cy + r * 0.7, 29, 29, 2.2 + g)]
    shapes = outlined(parts, fill=DARK, edge=WHITE)
    if mark:
        bars = [capsule(cx - 3.5, cy, cx + 3.5, cy, 1.1)]
        if mark == "+":
            bars.append(capsule(cx, cy - 3.5, cx, cy + 3.5, 1.1))
        shapes.append((union(*bars), (0, 0, 0)))
    return shapes


def crosshair(size, frame):
    arms = [lambda g: capsule(16, 16 - size, 16, 16 - 2, 0.9 + g), lambda g: capsule(16, 18, 16, 16 + size, 0.9 + g),
            lambda g: capsule(16 - size, 16, 14, 16, 0.9 + g), lambda g: capsule(18, 16, 16 + size, 16, 0.9 + g)]
    shapes = outlined(arms, fill=(0, 0, 0), edge=WHITE, width=1.0)
    if frame:
        dash = lambda x, y: (int(x) + int(y)) % 4 < 2
        edge = minus(rect(19, 19, 29, 29), rect(20, 20, 28, 28))
        shapes.append((lambda x, y: edge(x, y) and dash(x, y), (0, 0, 0)))
        shapes.append((lambda x, y: edge(x, y) and not dash(x, y), WHITE))
    return shapes


def cursors():
    draw_icon("486.png", hand(False))
    draw_icon("487.png", hand(True))
    draw_icon("489.png", big_arrow(True, WHITE))
    draw_icon("490.png", big_arrow(True, (170, 215, 250)))
    draw_icon("491.png", big_arrow(False, WHITE))
    draw_icon("492.png", big_arrow(False, (170, 215, 250)))
    draw_icon("495.png", lens(15, 15, 8))
    draw_icon("498.png", lens(13, 13, 9, "+"))
    draw_icon("496.png", lens(13, 13, 9, "-"))
    draw_icon("499.png", crosshair(9, True))
    draw_icon("500.png", crosshair(5, False))


def loading_plate():
    """The plate the program writes "Loading..." on, installed as Resources/Images/hit_bg2.png."""
    w, h = 200, 56
    c = Canvas(w, h)
    rounded = lambda m: lambda x, y: capsule(h / 2, h / 2, w - h / 2, h / 2, h / 2 - 1 - m)(x, y)
    c.fill(rounded(0), (90, 90, 90, 220))
    c.fill(rounded(2), (250, 250, 250, 235))
    os.makedirs(os.path.join(HERE, "..", "..", "Resources", "Images"), exist_ok=True)
    c.save(os.path.join("..", "..", "Resources", "Images", "hit_bg2.png"))


def viewer_plates():
    """The viewer's dark rounded plates its light overlay texts are written on: the zoom factor
    ("zoom_bg.png") and the first and last picture notices ("hit_bg.png"), in Resources/Images/."""
    for name, w, h in (("zoom_bg.png", 140, 48), ("hit_bg.png", 220, 56)):
        c = Canvas(w, h)
        c.fill(rounded(0, 0, w, h, 14), (40, 40, 40, 200))
        c.fill(rounded(1.5, 1.5, w - 1.5, h - 1.5, 12.5), (16, 16, 16, 220))
        c.save(os.path.join("..", "..", "Resources", "Images", name))


def viewer_pictures():
    """The viewer's own pictures, ":/QuorbelEye/<number>.png" drawn into QuorbelEye/res/: its icon
    128, the command bar's 26 x 26 buttons in light grey (normal) and white on a blue plate (hot),
    and the close button's 22 x 22 cross, normal 331 and hot 332."""
    folder_out = os.path.join("..", "..", "QuorbelEye", "res")
    os.makedirs(os.path.join(HERE, folder_out), exist_ok=True)

    def save(name, size, shapes):
        c = Canvas(size, size)
        for f, color in shapes:
            c.fill(f, color)
        c.save(os.path.join(folder_out, name))

    mirrored = lambda f: lambda x, y: f(26 - x, y)
    lens = lambda mark: union(ring(11, 11, 7.5, 2.2), thick_line(16, 16, 22.5, 22.5, 3.2), mark)
    glyphs = {
        "next": polygon([(9, 6), (19, 13), (9, 20)]),
        "previous": polygon([(17, 6), (7, 13), (17, 20)]),
        "zoom_in": lens(plus_mark(11, 11, 3.5, 1.8)),
        "zoom_out": lens(plus_mark(11, 11, 3.5, 1.8, vertical=False)),
        "rotate_left": mirrored(arc_arrow(13, 14, 8, 2.4, 200, 110, 3.6)),
        "rotate_right": arc_arrow(13, 14, 8, 2.4, 200, 110, 3.6),
        "delete": union(rect(6, 6, 20, 8), rect(10.5, 4, 15.5, 6.5),
                        minus(polygon([(7.5, 9.5), (18.5, 9.5), (17.5, 22), (8.5, 22)]),
                              union(rect(10.3, 11.5, 11.5, 20), rect(12.4, 11.5, 13.6, 20), rect(14.5, 11.5, 15.7, 20)))),
        "browse": union(rect(5, 5, 12, 12), rect(14, 5, 21, 12), rect(5, 14, 12, 21), rect(14, 14, 21, 21)),
        "actual_size": union(rect(5, 7, 7.5, 19), rect(17.5, 7, 20, 19), rect(11.8, 9.5, 14.2, 11.9),
                             rect(11.8, 14.1, 14.2, 16.5), polygon([(3, 9.5), (5, 7), (5, 9.5)]),
                             polygon([(15.5, 9.5), (17.5, 7), (17.5, 9.5)])),
        "fit": union(*[thick_line(cx, cy, cx + dx * 5, cy, 2.2) for cx, cy, dx in ((5, 5.5, 1), (21, 5.5, -1), (5, 20.5, 1), (21, 20.5, -1))],
                     *[thick_line(cx, cy, cx, cy + dy * 5, 2.2) for cx, cy, dy in ((5.5, 5, 1), (20.5, 5, 1), (5.5, 21, -1), (20.5, 21, -1))],
                     rect(9.5, 9.5, 16.5, 16.5)),
    }
    # Number of the normal picture, of the hot one, and the glyph.
    buttons = [(321, 334, "next"), (322, 335, "previous"), (323, 339, "zoom_in"), (324, 340, "zoom_out"),
               (325, 336, "rotate_left"), (326, 337, "rotate_right"), (327, 338, "delete"), (328, 341, "browse"),
               (329, 342, "actual_size"), (343, 344, "fit")]
    plate = rounded(0.5, 0.5, 25.5, 25.5, 5)
    for normal, hot, glyph in buttons:
        save(f"{normal}.png", 26, [(glyphs[glyph], (185, 185, 185))])
        save(f"{hot}.png", 26, [(plate, (60, 110, 190, 230)), (glyphs[glyph], WHITE)])
    cross = union(thick_line(6, 6, 16, 16, 2.6), thick_line(16, 6, 6, 16, 2.6))
    save("331.png", 22, [(ring(11, 11, 10, 1.6), (200, 200, 200)), (cross, (220, 220, 220))])
    save("332.png", 22, [(circle(11, 11, 10), (215, 50, 45)), (cross, WHITE)])
    frame_outer = rounded(2, 5, 30, 27, 3)
    save("128.png", 32, [(frame_outer, (35, 35, 38)), (rounded(4, 7, 28, 25, 1.5), (120, 175, 235)),
                         (polygon([(4, 25), (12, 14), (18, 21), (22, 17), (28, 25)]), (55, 140, 70)),
                         (circle(23, 12, 2.5), GOLD), (rect(4, 22.5, 28, 25), (35, 35, 38, 200))])


def about_banner():
    """The About box's banner, 417: a blue band with the program's sign on the left; the
    description is written on it from x 139 to the right edge, 23 pixels above the bottom."""
    w, h = 440, 90
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            t = x / (w - 1)
            c.px[y][x] = (round(214 + 30 * t), round(230 + 18 * t), 255, 255)
    c.fill(rect(0, h - 26, w, h), (255, 255, 255, 110))
    for i, (x0, tilt) in enumerate([(20, -6), (52, 0), (84, 6)]):
        frame = polygon([(x0, 14 + tilt / 2), (x0 + 40, 14 - tilt / 2), (x0 + 40, 52 - tilt / 2), (x0, 52 + tilt / 2)])
        c.fill(frame, (255, 255, 255, 255))
        inner = polygon([(x0 + 3, 17 + tilt / 2), (x0 + 37, 17 - tilt / 2), (x0 + 37, 49 - tilt / 2), (x0 + 3, 49 + tilt / 2)])
        c.fill(inner, [(110, 170, 230), (235, 150, 40), (80, 160, 90)][i])
    c.fill(ring(300, 36, 24, 6), (255, 255, 255, 170))
    c.fill(thick_line(317, 53, 336, 72, 8), (255, 255, 255, 170))
    c.save("417.png")


def gesture_arrows():
    """The mouse-gesture moves, 429: left, up, down and right arrows and a cross, 16 x 16 each."""
    cross = union(thick_line(4, 4, 12, 12, 2.2), thick_line(12, 4, 4, 12, 2.2))
    draw_strip("429.png", [[(arrow(14, 8, 2, 8, 2.2, 3.5), BLUE)], [(arrow(8, 14, 8, 2, 2.2, 3.5), BLUE)],
                           [(arrow(8, 2, 8, 14, 2.2, 3.5), BLUE)], [(arrow(2, 8, 14, 8, 2.2, 3.5), BLUE)],
                           [(cross, (200, 50, 40))]])


def effects_sample():
    """The Photo Effects page's sample picture, 494, previewed when nothing is selected: an opaque
    scene of sky, sun, hills, water and a red flower, so that every effect shows on it."""
    c = Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            c.px[y][x] = (round(90 + 3 * y), round(150 + 2.5 * y), 235, 255)
    c.fill(circle(23, 8, 4.5), GOLD)
    c.fill(polygon([(-1, 22), (9, 9), (17, 19), (22, 14), (33, 22)]), (120, 120, 140))
    c.fill(polygon([(9, 9), (12, 12.5), (6, 12.5)]), WHITE)
    c.fill(rect(0, 21, 32, 32), (60, 150, 70))
    c.fill(polygon([(0, 27), (14, 25), (18, 32), (0, 32)]), (40, 90, 190))
    c.fill(thick_line(25, 30, 25, 24, 1.2), (30, 110, 40))
    c.fill(circle(25, 23, 2.5), (220, 40, 50))
    c.fill(circle(25, 23, 1), GOLD)
    c.save("494.png")


def text_buttons():
    """The text panel's style and alignment buttons, 16 x 16: bold 501, underline 502, italic 503,
    right 504, left 505, centre 506."""
    right_half = lambda f, x0: lambda x, y: x >= x0 and f(x, y)
    bold = union(rect(3.5, 2, 6.5, 14), rect(3.5, 2, 8, 4.5), rect(3.5, 6.8, 8.5, 9.2), rect(3.5, 11.5, 8.5, 14),
                 right_half(ring(8, 5.1, 3.1, 2.4), 8), right_half(ring(8.5, 10.6, 3.4, 2.5), 8.5))
    draw_icon("501.png", [(bold, DARK)], size=16)
    cup = union(rect(3, 2, 5.2, 8.5), rect(10.8, 2, 13, 8.5),
                lambda x, y: y >= 8.5 and ring(8, 8.5, 5, 2.2)(x, y))
    draw_icon("502.png", [(cup, DARK), (rect(2.5, 14, 13.5, 15.3), DARK)], size=16)
    draw_icon("503.png", [(union(thick_line(10, 2.5, 6, 13.5, 2.2), rect(7, 2, 13, 3.6), rect(3, 12.4, 9, 14)), DARK)],
              size=16)
    for name, starts in (("504.png", (2, 6, 2, 6)), ("505.png", (2, 2, 2, 2)), ("506.png", (2, 4, 2, 4))):
        lines = []
        for row, x0 in enumerate(starts):
            width = 12 if row % 2 == 0 else 8
            if name == "504.png":
                x0 = 14 - width
            elif name == "506.png":
                x0 = 8 - width / 2
            lines.append(rect(x0, 2.5 + row * 3.3, x0 + width, 4 + row * 3.3))
        draw_icon(name, [(union(*lines), DARK)], size=16)


def favorite_group():
    """The favourites pane's group: a folder holding a star, drawn at the trees' icon size."""
    draw_icon("316.png", folder(16, (235, 150, 40)) + [(star(9.5, 10.5, 4.5), WHITE), (star(9.5, 10.5, 3.2), GOLD)],
              size=16)


def main():
    k = 1.0
    app = [(lambda x, y: rect(2, 2, 30, 30)(x, y) and not (x < 6 and y < 6 and (x - 6) ** 2 + (y - 6) ** 2 > 16)
            and not (x > 26 and y < 6 and (x - 26) ** 2 + (y - 6) ** 2 > 16)
            and not (x < 6 and y > 26 and (x - 6) ** 2 + (y - 26) ** 2 > 16)
            and not (x > 26 and y > 26 and (x - 26) ** 2 + (y - 26) ** 2 > 16), BLUE),
           (ring(15, 15, 9, 3.5), WHITE), (thick_line(18, 18, 26, 26, 4), WHITE)]
    draw_icon("128.png", app)
    draw_icon("454.png", folder(32, (235, 150, 40)))
    draw_icon("457.png", folder(32, (80, 160, 90)))
    draw_icon("456.png", tag(32, (40, 150, 160)))
    draw_icon("458.png", tag(32, (220, 60, 60)))
    draw_icon("511.png", folder(32, GREY) + [(rect(10, 17, 22, 20), WHITE)])
    draw_icon("512.png", tag(32, GREY))
    draw_icon("515.png", pencil(32, (230, 130, 40)))
    for n, rid in enumerate([446, 448, 449, 450, 451], start=1):
        draw_icon(f"{rid}.png", rating(32, n))
    draw_icon("473.png", [(minus(star(16, 14, 12), star(16, 14, 7)), GREY)])
    for color, rid in zip(LABELS, [471, 469, 468, 472, 470]):
        draw_icon(f"{rid}.png", [(circle(16, 16, 11), color)])
    draw_icon("474.png", [(ring(16, 16, 11, 3), GREY)])
    draw_icon("475.png", box(32, "check"))
    draw_icon("477.png", box(32, "partial"))
    draw_icon("476.png", box(32, "empty"))
    draw_icon("480.png", magnifier(32, BLUE))
    draw_icon("481.png", [(circle(16, 16, 12), BLUE), (rect(14.5, 14, 17.5, 24), WHITE), (circle(16, 9.5, 2), WHITE)])
    draw_icon("508.png", picture(32))
    favorite_group()
    effects_sample()
    text_buttons()
    # The conflict dialog's middle picture: the incoming file (right) goes onto the existing one.
    draw_icon("355.png", big_arrow(False, (90, 150, 220)))

    stars = ([[(minus(star(8, 8, 7), star(8, 8, 4)), GREY)]] + [rating(16, n) for n in range(1, 6)]
             + [[(star(8, 8, 7), (250, 215, 120))]])
    draw_strip("482.png", stars)
    labels = [[(ring(8, 8, 6, 1.5), GREY)]] + [[(circle(8, 8, 6), c)] for c in LABELS] + [[(circle(8, 8, 6), GREY)]]
    draw_strip("483.png", labels)
    # The tagged box: empty, ticked, partly ticked.
    draw_strip("484.png", [box(16, "empty"), box(16, "check"), box(16, "partial")])
    gesture_arrows()
    # The stack navigator: a left and a right arrow.
    draw_strip("485.png", [[(polygon([(1, 8), (7, 3), (7, 13)]), DARK), (polygon([(15, 8), (9, 3), (9, 13)]), DARK)]])
    # The item facts: edited, has tags, categorised, several frames, GPS position.
    pin = [(union(circle(8, 6, 4.5), polygon([(4.5, 8), (11.5, 8), (8, 15)])), (210, 60, 50)), (circle(8, 6, 1.8), WHITE)]
    draw_strip("509.png", [pencil(16, (230, 130, 40)), tag(16, (40, 150, 160)), folder(16, (235, 150, 40)),
                           [(rect(2, 5, 11, 14), GREY), (rect(4, 3, 13, 12), DARK), (rect(6, 1, 15, 10), BLUE)], pin])
    badges = []
    for i in range(20):
        h = i / 20.0
        r, g, b = [round(150 + 90 * math.cos(2 * math.pi * (h + o))) for o in (0, 1 / 3, 2 / 3)]
        badges.append([(rect(1, 4, 15, 12), (max(r - 80, 0), max(g - 80, 0), max(b - 80, 0))), (rect(2, 5, 14, 11), (r, g, b))])
    draw_strip("513.png", badges)
    draw_icon("510.png", [(rect(1, 1, 15, 15), (0, 0, 0, 90)), (rect(2, 2, 14, 14), (255, 255, 255, 140))], size=16)
    status = []
    for i in range(22):
        color = LABELS[i % 5]
        status.append([(circle(8, 8, 5 + (i % 3)), color)] if i % 2 else [(rect(3, 3, 13, 13), color)])
    status[0] = tag(16, (220, 60, 60))
    status[9] = [(star(8, 8, 7), GOLD)]
    status[16] = [(circle(8, 8, 6), LABELS[0])]
    status[17] = pencil(16, (230, 130, 40))
    status[18] = tag(16, (40, 150, 160))
    status[19] = folder(16, (235, 150, 40))
    status[20] = [(thick_line(8, 2, 8, 14, 3), DARK), (polygon([(8, 1), (12, 6), (4, 6)]), DARK)]
    status[21] = [(circle(8, 6, 4.5), LABELS[0]), (polygon([(4.5, 8), (11.5, 8), (8, 15)]), LABELS[0]), (circle(8, 6, 1.8), WHITE)]
    draw_strip("459.png", status)

    draw_strip("325.png", [folder(16, (235, 150, 40)), [(star(8, 8, 7), GOLD)], tag(16, (40, 150, 160))])
    draw_strip("331.png", [layout(k) for k in ("tree", "dualv", "dualh", "strip", "single")])
    draw_strip("333.png", [triangle(16, True, True), triangle(16, True), triangle(16, False), triangle(16, False, True)])
    draw_strip("408.png", [[(rect(3, 2, 13, 14), GREY)], [(rect(3, 2, 13, 14), DARK)], triangle(16, True), triangle(16, False)])
    full = [(minus(rect(1, 1, 15, 15), rect(3, 3, 13, 13)), DARK), (rect(5, 5, 11, 11), BLUE)]
    histogram = [(rect(1 + 2.4 * i, 14 - hgt, 2.8 + 2.4 * i, 14), BLUE) for i, hgt in enumerate([3, 7, 11, 8, 5, 9])]
    filmstrip = [(rect(0, 3, 16, 13), DARK)] + [(rect(1 + 5 * i, 5, 4.5 + 5 * i, 11), (170, 215, 250)) for i in range(3)]
    # The address bar: refresh, go, back, forward, up.
    green = (40, 150, 60)
    refresh = [(minus(ring(8, 8, 6, 2), rect(8, 0, 16, 7)), BLUE), (polygon([(8, 0.5), (13.5, 4), (8, 7.5)]), BLUE)]
    go = [(thick_line(2, 8, 10, 8, 3), green), (polygon([(9, 2.5), (15, 8), (9, 13.5)]), green)]
    back = [(thick_line(7, 8, 14, 8, 3), BLUE), (polygon([(8, 2.5), (2, 8), (8, 13.5)]), BLUE)]
    forward = [(thick_line(2, 8, 9, 8, 3), BLUE), (polygon([(8, 2.5), (14, 8), (8, 13.5)]), BLUE)]
    up = [(thick_line(8, 7, 8, 14, 3), BLUE), (polygon([(2.5, 8), (8, 2), (13.5, 8)]), BLUE)]
    draw_strip("423.png", [refresh, go, back, forward, up])
    # The small reset button of the adjustment panels' rows.
    draw_icon("442.png", refresh, size=16)
    draw_strip("493.png", [[(rect(3, 3, 13, 13), GREY)], [(rect(3, 3, 13, 13), DARK)], full, histogram, filmstrip])


# --- Command pictures: ":/res/commands/<name>-16.png" and "-32.png", each shape designed on a grid
# of 32 and drawn at both sizes. Names ending in "-symbolic" are one-colour pictures in the icon
# themes' symbolic grey, which the program paints in the palette's text colour.

SYM = (46, 52, 54)


def scaled(shapes, k):
    return [(lambda x, y, f=f: f(x * k, y * k), color) for f, color in shapes]


def grow_rect(x0, y0, x1, y1, g):
    return rect(x0 - g, y0 - g, x1 + g, y1 + g)


def frame(x0, y0, x1, y1, w=2.5):
    return minus(rect(x0, y0, x1, y1), rect(x0 + w, y0 + w, x1 - w, y1 - w))


def arrow(x0, y0, x1, y1, w=3, head=5):
    """A line from (x0, y0) with an arrowhead at (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    bx, by = x1 - ux * head * 1.2, y1 - uy * head * 1.2
    tip = polygon([(x1, y1), (bx - uy * head, by + ux * head), (bx + uy * head, by - ux * head)])
    return union(thick_line(x0, y0, bx, by, w), tip)


def arc(cx, cy, r, w, a0, a1):
    """A ring's part from angle a0 to a1 (degrees, clockwise from the right, y down)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not (r - w <= d <= r):
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a - a0) % 360 <= (a1 - a0) % 360
    return inside


def arc_arrow(cx, cy, r, w, a0, a1, head=4.5):
    """An arc with an arrowhead at its end a1, pointing along the clockwise turn."""
    t = math.radians(a1)
    ex, ey = cx + (r - w / 2) * math.cos(t), cy + (r - w / 2) * math.sin(t)
    tx, ty = -math.sin(t), math.cos(t)
    nx, ny = math.cos(t), math.sin(t)
    tip = polygon([(ex + tx * head * 1.3, ey + ty * head * 1.3), (ex + nx * head, ey + ny * head),
                   (ex - nx * head, ey - ny * head)])
    return union(arc(cx, cy, r, w, a0, a1), tip)


def plus_mark(cx, cy, r=4.5, w=2.5, vertical=True):
    bars = [rect(cx - r, cy - w / 2, cx + r, cy + w / 2)]
    if vertical:
        bars.append(rect(cx - w / 2, cy - r, cx + w / 2, cy + r))
    return union(*bars)


def folder_shape(g):
    return union(rect(3 + g, 7 + g, 14 - g, 11 + g), rect(3 + g, 10 + g, 29 - g, 27 - g))


def floppy(ox, oy, n=19):
    body = polygon([(ox, oy), (ox + n - 4, oy), (ox + n, oy + 4), (ox + n, oy + n), (ox, oy + n)])
    inner = polygon([(ox + 2.5, oy + 2.5), (ox + n - 5, oy + 2.5), (ox + n - 2.5, oy + 5),
                     (ox + n - 2.5, oy + n - 2.5), (ox + 2.5, oy + n - 2.5)])
    shutter = rect(ox + 5, oy, ox + n - 6, oy + 6)
    label = rect(ox + 5, oy + n - 8, ox + n - 5, oy + n)
    return body, union(minus(body, inner), shutter, label)


def landscape():
    return picture(32)


def monitor(screen):
    stand = union(rect(13, 23, 19, 27), rect(8, 27, 24, 29.5))
    return [(union(frame(2, 3, 30, 24, 2.5), stand), DARK), (rect(4.5, 5.5, 27.5, 21.5), screen)]


def mini_landscape(x0, y0, x1, y1):
    w, h = x1 - x0, y1 - y0
    hill = polygon([(x0, y1), (x0 + w * 0.35, y0 + h * 0.35), (x0 + w * 0.6, y0 + h * 0.7),
                    (x0 + w * 0.75, y0 + h * 0.5), (x1, y1)])
    return [(rect(x0, y0, x1, y1), (250, 250, 250)), (hill, (60, 150, 70)),
            (circle(x0 + w * 0.75, y0 + h * 0.28, min(w, h) * 0.15), GOLD)]


def histogram_bars(heights, x0=3, x1=29, color=BLUE):
    n = len(heights)
    step = (x1 - x0) / n
    return [(rect(x0 + i * step + 0.5, 28 - h, x0 + (i + 1) * step - 0.5, 28), color) for i, h in enumerate(heights)]


def sun(cx, cy, r, color):
    rays = [thick_line(cx + (r + 2.5) * math.cos(a), cy + (r + 2.5) * math.sin(a),
                       cx + (r + 7) * math.cos(a), cy + (r + 7) * math.sin(a), 2.5)
            for a in [i * math.pi / 4 for i in range(8)]]
    return [(union(circle(cx, cy, r), *rays), color)]


def contrast_disc(cx, cy, r):
    return [(circle(cx, cy, r), (0, 0, 0)), (lambda x, y: circle(cx, cy, r - 2)(x, y) and x < cx, WHITE)]


def drop():
    return union(circle(16, 19, 9), polygon([(16, 2), (7.8, 15.5), (24.2, 15.5)]))


def pixelwise(transform):
    """A finishing step that maps each pixel's colour (alpha kept)."""
    def post(c):
        for y in range(c.h):
            for x in range(c.w):
                r, g, b, a = c.px[y][x]
                if a:
                    c.px[y][x] = tuple(max(0, min(255, round(v))) for v in transform(r, g, b, x / c.w, y / c.h)) + (a,)
    return post


def luma(r, g, b):
    return 0.299 * r + 0.587 * g + 0.114 * b


def tinted(color):
    return pixelwise(lambda r, g, b, u, v: [luma(r, g, b) / 255 * c * 1.1 + 20 for c in color])


def box_blur(c):
    rad = max(1, c.w // 16)
    src = [row[:] for row in c.px]
    for y in range(c.h):
        for x in range(c.w):
            acc, n = [0, 0, 0, 0], 0
            for yy in range(max(0, y - rad), min(c.h, y + rad + 1)):
                for xx in range(max(0, x - rad), min(c.w, x + rad + 1)):
                    r, g, b, a = src[yy][xx]
                    acc = [acc[0] + r * a, acc[1] + g * a, acc[2] + b * a, acc[3] + a]
                    n += 1
            if acc[3]:
                c.px[y][x] = (round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(acc[3] / n))


def noisy(c):
    import random
    rnd = random.Random(7)
    for y in range(c.h):
        for x in range(c.w):
            r, g, b, a = c.px[y][x]
            if a and rnd.random() < 0.35:
                d = rnd.choice((-90, 90))
                c.px[y][x] = tuple(max(0, min(255, v + d)) for v in (r, g, b)) + (a,)


BAYER = [[0, 2], [3, 1]]


def dithered(c):
    for y in range(c.h):
        for x in range(c.w):
            r, g, b, a = c.px[y][x]
            if a:
                v = 255 if luma(r, g, b) / 255 * 4 > BAYER[y % 2][x % 2] + 0.5 else 0
                c.px[y][x] = (v, v, v, a)


def draw_command(name, shapes, post=None):
    os.makedirs(os.path.join(HERE, "commands"), exist_ok=True)
    for size in (16, 32):
        c = Canvas(size, size)
        for f, color in scaled(shapes, 32.0 / size):
            c.fill(f, color)
        if post:
            post(c)
        c.save(os.path.join("commands", f"{name}-{size}.png"))


def command_pictures():
    # Files and folders.
    _, back = floppy(11, 2)
    front_body, front = floppy(2, 11)
    draw_command("save-all-symbolic", [(minus(back, lambda x, y: front_body(x - 1.5, y + 1.5) or front_body(x, y)), SYM),
                                       (front, SYM)])
    draw_command("rename-symbolic", [(frame(2, 9, 30, 24, 2.5), SYM), (rect(6, 13, 17, 20), SYM),
                                     (union(rect(21, 5, 23.5, 28), rect(18, 4, 26.5, 6.5), rect(18, 26.5, 26.5, 29)), SYM)])
    outline = minus(folder_shape(0), folder_shape(2.5))
    room = circle(24, 23, 8.5)
    draw_command("copy-to-folder-symbolic", [(minus(outline, room), SYM), (plus_mark(24, 23, 6, 3), SYM)])
    draw_command("move-to-folder-symbolic", [(minus(outline, room), SYM), (arrow(17, 23, 31, 23, 3, 4.5), SYM)])
    draw_command("export-symbolic",
                 [(minus(union(minus(polygon([(4, 3), (17, 3), (23, 9), (23, 29), (4, 29)]),
                                     polygon([(6.5, 5.5), (16, 5.5), (20.5, 10), (20.5, 26.5), (6.5, 26.5)])),
                               polygon([(16, 3), (16, 10), (23, 10)])),
                         rect(12, 13, 32, 25)), SYM),
                  (arrow(11, 19, 31, 19, 3, 5), SYM)])
    # Catalogue marks.
    draw_command("tagged", tag(32, (220, 60, 60)))
    for n in range(1, 6):
        draw_command(f"rating-{n}", rating(32, n))
    draw_command("unrated", [(minus(star(16, 14, 13), star(16, 14, 7.5)), GREY)])
    for color, label in zip(LABELS, ["red", "green", "blue", "yellow", "purple"]):
        draw_command(f"label-{label}", [(circle(16, 16, 11), color), (ring(16, 16, 11, 1.5), tuple(v * 3 // 4 for v in color))])
    draw_command("label-none", [(ring(16, 16, 11, 3), GREY)])
    draw_command("categories", folder(32, (235, 150, 40)))
    # Stacks: frames on top of each other, and spread out.
    draw_command("stack-symbolic", [
        (minus(minus(rect(3, 13, 19, 29), rect(5.5, 15.5, 16.5, 26.5)), rect(7, 6, 27, 25)), SYM),
        (minus(minus(rect(8, 8, 24, 24), rect(10.5, 10.5, 21.5, 21.5)), rect(12, 1, 32, 20)), SYM),
        (rect(13, 3, 29, 19), SYM)])
    draw_command("unstack-symbolic", [(union(frame(1, 9, 10, 18, 2.2), frame(11.5, 9, 20.5, 18, 2.2), rect(22, 9, 31, 18)), SYM),
                                      (union(arrow(8, 25, 1, 25, 2.2, 3), arrow(24, 25, 31, 25, 2.2, 3)), SYM)])
    # View modes.
    draw_command("thumbnails-symbolic", [(union(rect(3, 3, 14, 14), rect(18, 3, 29, 14), rect(3, 18, 14, 29), rect(18, 18, 29, 29)), SYM)])
    draw_command("thumbnails-details-symbolic", [(union(rect(3, 3, 13, 13), rect(3, 19, 13, 29), rect(16, 4, 29, 6.5),
                                                        rect(16, 9.5, 25, 12), rect(16, 20, 29, 22.5), rect(16, 25.5, 25, 28)), SYM)])
    draw_command("thumbnails-tiles-symbolic", [(union(rect(3, 5, 17, 27), rect(20, 8, 29, 10.5), rect(20, 14.5, 29, 17),
                                                      rect(20, 21, 27, 23.5)), SYM)])
    draw_command("filestrip-symbolic", [(union(rect(5, 3, 27, 19), rect(3, 22, 10, 29), rect(12.5, 22, 19.5, 29), rect(22, 22, 29, 29)), SYM)])
    cells = []
    for cx in (3, 18):
        for cy in (5, 19):
            cells += [rect(cx, cy, cx + 6, cy + 6), rect(cx + 8, cy + 2, cx + 12, cy + 4.5)]
    draw_command("tiles-symbolic", [(union(*cells), SYM)])
    icons = []
    for cx in (3, 13, 23):
        for cy in (4, 18):
            icons += [rect(cx, cy, cx + 6, cy + 6), rect(cx - 0.5, cy + 8, cx + 6.5, cy + 10)]
    draw_command("icons-symbolic", [(union(*icons), SYM)])
    rows = []
    for cy in (4, 11, 18, 25):
        rows += [rect(3, cy, 7, cy + 4), rect(10, cy + 0.8, 29, cy + 3.2)]
    draw_command("list-symbolic", [(union(*rows), SYM)])
    table = [rect(3, 3, 29, 9)]
    for cy in (13, 19, 25):
        table += [rect(3, cy, 15, cy + 2.5), rect(18, cy, 29, cy + 2.5)]
    draw_command("details-symbolic", [(union(*table), SYM)])
    draw_command("filter-symbolic", [(polygon([(3, 4), (29, 4), (19, 16), (19, 27), (13, 30), (13, 16)]), SYM)])
    # Panes and layouts.
    draw_command("histogram", histogram_bars([6, 13, 21, 16, 10, 18]))
    draw_command("filmstrip", [(rect(1, 7, 31, 25), DARK)] + [(rect(3 + 10 * i, 11, 9.5 + 10 * i, 21), (170, 215, 250)) for i in range(3)]
                 + [(rect(2.5 + 3.5 * i, 8.2, 4.3 + 3.5 * i, 9.8), WHITE) for i in range(8)]
                 + [(rect(2.5 + 3.5 * i, 22.2, 4.3 + 3.5 * i, 23.8), WHITE) for i in range(8)])
    for kind, name in (("tree", "tree"), ("dualh", "dual-horizontal"), ("dualv", "dual-vertical"),
                       ("strip", "filestrip"), ("single", "single")):
        draw_command(f"layout-{name}", scaled(layout(kind), 0.5))
    # Mouse tools.
    draw_command("tool-move", hand(False))
    draw_command("tool-select-symbolic", [(lambda x, y: frame(3, 6, 29, 26, 2.5)(x, y) and (int(x) + int(y)) % 8 < 5, SYM)])
    draw_command("tool-zoom", lens(13, 13, 9, "+"))
    # Picture commands.
    draw_command("edit-picture", scaled(landscape(), 1.15) + [(thick_line(14, 28, 28, 14, 7.5), WHITE),
                                                              (thick_line(15, 27, 27, 15, 4.5), (230, 130, 40)),
                                                              (polygon([(10.5, 31.5), (12, 25), (17, 30)]), DARK)])
    draw_command("rotate-180-symbolic", [(arc_arrow(16, 18, 12, 3.5, 180, 355), SYM), (rect(4, 26, 28, 28.5), SYM)])
    camera = minus(union(rect(2, 9, 30, 28), rect(10, 5, 20, 9.5)), rect(4.5, 11.5, 27.5, 25.5))
    draw_command("rotate-exif-symbolic", [(camera, SYM), (arc_arrow(16, 18.5, 6, 2.5, 200, 110, 3.5), SYM)])
    draw_command("resize-symbolic", [(rect(3, 18, 14, 29), SYM),
                                     (lambda x, y: frame(3, 3, 29, 29, 2.2)(x, y) and not rect(0, 15, 17, 32)(x, y), SYM),
                                     (arrow(14, 18, 25, 7, 2.8, 4), SYM)])
    draw_command("canvas-size-symbolic", [(rect(10, 10, 22, 22), SYM),
                                          (union(polygon([(16, 1), (11, 6.5), (21, 6.5)]), polygon([(16, 31), (11, 25.5), (21, 25.5)]),
                                                 polygon([(1, 16), (6.5, 11), (6.5, 21)]), polygon([(31, 16), (25.5, 11), (25.5, 21)])), SYM)])
    draw_command("crop-symbolic", [(union(rect(7, 1, 10.5, 25), rect(7, 21.5, 31, 25), rect(1, 7, 25, 10.5), rect(21.5, 7, 25, 31)), SYM)])
    # Adjustments.
    draw_command("lighten", sun(16, 16, 7, (245, 190, 20)))
    draw_command("darken", [(minus(circle(16, 16, 12), circle(22, 11, 10)), (60, 70, 120))])
    draw_command("contrast-more", contrast_disc(13, 13, 11) + [(plus_mark(26, 26, 5, 3), DARK)])
    draw_command("contrast-less", contrast_disc(13, 13, 11) + [(plus_mark(26, 26, 5, 3, False), DARK)])
    # The drop runs through the hues from top to bottom, at full or a quarter of the saturation.
    hue = lambda s: lambda r, g, b, u, v: [c * s + luma(r, g, b) * (1 - s) for c in
                                           [round(150 + 100 * math.cos(2 * math.pi * (v + o))) for o in (0, 1 / 3, 2 / 3)]]
    draw_command("saturation-more", [(drop(), (200, 60, 60)), (plus_mark(26, 26, 5, 3), DARK)],
                 pixelwise(lambda r, g, b, u, v: (r, g, b) if (r, g, b) == DARK else hue(1.0)(r, g, b, u, v)))
    draw_command("saturation-less", [(drop(), (200, 60, 60)), (plus_mark(26, 26, 5, 3, False), DARK)],
                 pixelwise(lambda r, g, b, u, v: (r, g, b) if (r, g, b) == DARK else hue(0.25)(r, g, b, u, v)))
    draw_command("brightness-contrast", sun(16, 16, 7, (245, 190, 20)) + contrast_disc(16, 16, 7))
    draw_command("exposure", [(rect(2, 2, 30, 30), DARK), (polygon([(4, 4), (28, 4), (4, 28)]), WHITE),
                              (plus_mark(11, 11, 4.5, 2.5), (0, 0, 0)), (plus_mark(21.5, 21.5, 4.5, 2.5, False), WHITE)])
    draw_command("equalize", histogram_bars([15, 15, 15, 15, 15, 15]))
    draw_command("normalize", histogram_bars([4, 10, 18, 22, 12, 6]) + [(union(arrow(12, 4, 2, 4, 2, 3), arrow(20, 4, 30, 4, 2, 3)), DARK)])
    draw_command("gamma-symbolic", [(union(rect(3, 3, 5.5, 29), rect(3, 26.5, 29, 29)), SYM),
                                    (union(*[thick_line(5 + 24 * (i / 12), 27 - 24 * (i / 12) ** 0.45,
                                                        5 + 24 * ((i + 1) / 12), 27 - 24 * ((i + 1) / 12) ** 0.45, 2.8)
                                             for i in range(12)]), SYM)])
    draw_command("rgb", [(circle(16, 11, 8.5), (230, 50, 50, 220)), (circle(11, 20, 8.5), (50, 180, 60, 200)),
                         (circle(21, 20, 8.5), (50, 100, 230, 190))])
    wheel = []
    for i in range(12):
        a0, a1 = i * 30, (i + 1) * 30
        h = i / 12
        color = tuple(round(150 + 100 * math.cos(2 * math.pi * (h + o))) for o in (0, 1 / 3, 2 / 3))
        wheel.append((arc(16, 16, 13, 7, a0, a1 + 1), color))
    draw_command("hsl", wheel + [(circle(16, 16, 4), GREY)])
    eye = lambda g: lambda x, y: ((x - 16) / (14 + g)) ** 2 + ((y - 16) / (8 + g)) ** 2 <= 1
    draw_command("red-eye", [(eye(0), DARK), (eye(-2), WHITE), (circle(16, 16, 6), (220, 30, 30)), (circle(16, 16, 2.5), (0, 0, 0))])
    # Effects: the picture as each leaves it.
    draw_command("negative", landscape(), pixelwise(lambda r, g, b, u, v: (255 - r, 255 - g, 255 - b) if (r, g, b) != DARK else (r, g, b)))
    draw_command("grayscale", landscape(), pixelwise(lambda r, g, b, u, v: [luma(r, g, b)] * 3))
    draw_command("sepia", landscape(), pixelwise(lambda r, g, b, u, v: [0.393 * r + 0.769 * g + 0.189 * b,
                                                                        0.349 * r + 0.686 * g + 0.168 * b,
                                                                        0.272 * r + 0.534 * g + 0.131 * b]))
    for name, color in (("red", (230, 40, 40)), ("green", (40, 190, 60)), ("blue", (50, 100, 240)), ("purple", (160, 60, 200))):
        draw_command(f"tint-{name}", landscape(), tinted(color))
    draw_command("blur", landscape(), box_blur)
    draw_command("noise", landscape(), noisy)
    draw_command("dither", landscape(), dithered)
    draw_command("threshold", landscape(), pixelwise(lambda r, g, b, u, v: [255 if luma(r, g, b) > 140 else 0] * 3))
    sparkle = lambda g: polygon([(25, 1 - g), (27 + g / 2, 7), (33 + g, 9), (27 + g / 2, 11), (25, 17 + g), (23 - g / 2, 11),
                                 (17 - g, 9), (23 - g / 2, 7)])
    draw_command("effects", scaled(landscape(), 1.1) + [(sparkle(1.5), WHITE), (sparkle(0), GOLD)])
    # The desktop wallpaper.
    draw_command("wallpaper-centered", monitor((170, 215, 250)) + mini_landscape(10, 8.5, 22, 18.5))
    tiles = []
    for x0, y0 in ((4.5, 5.5), (16, 5.5), (4.5, 13.5), (16, 13.5)):
        tiles += mini_landscape(x0 + 0.5, y0 + 0.5, x0 + 11, y0 + 7.5)
    draw_command("wallpaper-tiled", monitor((170, 215, 250)) + tiles)
    draw_command("wallpaper-restore", monitor((90, 130, 190)) + [(arc_arrow(16, 14, 6, 2.5, 150, 60, 3), WHITE)])
    # The screen capture: a viewfinder's corners round a shutter.
    corners = []
    for cx, cy, sx, sy in ((2, 4, 1, 1), (30, 4, -1, 1), (2, 28, 1, -1), (30, 28, -1, -1)):
        corners += [rect(min(cx, cx + 8 * sx), min(cy, cy + 2.5 * sy), max(cx, cx + 8 * sx), max(cy, cy + 2.5 * sy)),
                    rect(min(cx, cx + 2.5 * sx), min(cy, cy + 7 * sy), max(cx, cx + 2.5 * sx), max(cy, cy + 7 * sy))]
    draw_command("capture-symbolic", [(union(*corners), SYM), (union(ring(16, 16, 7.5, 2.5), circle(16, 16, 3.5)), SYM)])


def style_pictures():
    """The gray look's pictures, "style/QBSTYLE_GRAY_<name>.png": images stacked from the top."""
    def mix(a, b, t):
        return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))

    def stacked(name, w, h, images):
        c = Canvas(w, h * len(images))
        for i, draw in enumerate(images):
            for y in range(h):
                for x in range(w):
                    c.px[i * h + y][x] = draw(x, y, w, h)
        c.save(os.path.join("style", "QBSTYLE_GRAY_" + name + ".png"))

    def caption_frame(top, bottom):
        # Only the edges are drawn: the caption's gradient shows through the middle.
        return lambda x, y, w, h: top if y == 0 else bottom if y == h - 1 else (0, 0, 0, 0)
    stacked("IDB_OFFICE2007_MAINBORDER_CAPTION", 12, 26,
            [caption_frame((255, 255, 255, 220), (168, 174, 182, 255)),
             caption_frame((255, 255, 255, 160), (190, 195, 201, 255))])

    def pill(fill, edge):
        def draw(x, y, w, h):
            corner = 3
            cx = min(max(x + 0.5, corner), w - corner)
            cy = min(max(y + 0.5, corner), h - corner)
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d > corner:
                return (0, 0, 0, 0)
            return edge if d > corner - 1 or x in (0, w - 1) or y in (0, h - 1) else mix(fill, (225, 229, 234, fill[3]), y / h)
        return draw
    stacked("IDB_OFFICE2007_RIBBON_CAPTION_QA", 24, 22,
            [pill((252, 252, 253, 230), (170, 177, 186, 255)), pill((248, 249, 250, 170), (195, 200, 206, 255))])

    def gradient(top, bottom, line=None):
        return lambda x, y, w, h: line if line and y == 0 else mix(top, bottom, y / (h - 1))
    stacked("IDB_OFFICE2007_STATUSBAR_BACK", 8, 24,
            [gradient((236, 238, 241, 255), (208, 212, 218, 255), (170, 176, 184, 255)),
             gradient((238, 240, 242, 255), (222, 225, 229, 255), (190, 195, 201, 255))])
    sets = {"R": (214, 72, 72), "O": (240, 150, 40), "Y": (236, 210, 60), "G": (80, 165, 80),
            "B": (70, 130, 210), "I": (90, 80, 180), "V": (160, 80, 190)}
    for letter, color in sets.items():
        light = mix(color, (255, 255, 255), 0.55) + (255,)
        full = color + (255,)
        band = lambda x, y, w, h, light=light, full=full: full if y >= h - 3 else mix(light, full, y / (h - 4))
        stacked(f"IDB_OFFICE2007_RIBBON_CONTEXT_{letter}_CATEGORY_CAPTION", 12, 26, [band])


def caption_pictures():
    """The caption bar's pictures: the category's strip 478 (New Tab, Open, Save, Save as), the
    context captions' separators 460 and 514 and underline 461, and the main-menu arrow's two
    pictures."""
    strip = Canvas(64, 16)
    body, outline = floppy(7, 7)
    tab = union(rect(3, 9, 29, 27), polygon([(6, 9), (9, 4), (20, 4), (23, 9)]))
    cells = [[(tab, (230, 236, 244)), (minus(tab, grow_rect(5.5, 11.5, 26.5, 24.5, 0)), DARK),
              (plus_mark(16, 18, 6, 3), (40, 150, 60))],
             folder(32, (235, 185, 70)),
             [(body, (90, 130, 200)), (outline, DARK)],
             [(body, (90, 130, 200)), (outline, DARK)] + [(f, c) for f, c in pencil(20, (240, 180, 60))]]
    for i, shapes in enumerate(cells):
        for f, color in scaled(shapes, 2.0):
            strip.fill(f, color, 16 * i, 0)
    strip.save("478.png")
    for name, color in (("460", (255, 255, 255)), ("514", (168, 174, 182))):
        c = Canvas(1, 35)
        for y in range(35):
            c.px[y][0] = color + (round(255 * math.sin(math.pi * (y + 0.5) / 35)),)
        c.save(name + ".png")
    line = Canvas(100, 2)
    for x in range(77):
        line.px[0][x] = (240, 150, 40, 255)
        line.px[1][x] = (200, 110, 20, 255)
    line.save("461.png")
    down = Canvas(9, 9)
    down.fill(union(rect(2, 1, 7, 2), polygon([(1.5, 4), (7.5, 4), (4.5, 7.5)])), (0, 0, 0))
    down.save("caption-arrow-down.png")
    more = Canvas(9, 9)
    more.fill(union(polygon([(0.5, 0.5), (2.5, 0.5), (5, 3), (2.5, 5.5), (0.5, 5.5), (3, 3)]),
                    polygon([(4, 0.5), (6, 0.5), (8.5, 3), (6, 5.5), (4, 5.5), (6.5, 3)]),
                    polygon([(2, 6), (8, 6), (5, 9)])), (0, 0, 0))
    more.save("caption-more-buttons.png")


if __name__ == "__main__":
    main()
    cursors()
    loading_plate()
    viewer_plates()
    viewer_pictures()
    about_banner()
    check_images()
    command_pictures()
    style_pictures()
    caption_pictures()
