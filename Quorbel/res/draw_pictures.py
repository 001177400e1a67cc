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

    stars = ([[(minus(star(8, 8, 7), star(8, 8, 4)), GREY)]] + [rating(16, n) for n in range(1, 6)]
             + [[(star(8, 8, 7), (250, 215, 120))]])
    draw_strip("482.png", stars)
    labels = [[(ring(8, 8, 6, 1.5), GREY)]] + [[(circle(8, 8, 6), c)] for c in LABELS] + [[(circle(8, 8, 6), GREY)]]
    draw_strip("483.png", labels)
    # The tagged box: empty, ticked, partly ticked.
    draw_strip("484.png", [box(16, "empty"), box(16, "check"), box(16, "partial")])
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
    draw_strip("493.png", [[(rect(3, 3, 13, 13), GREY)], [(rect(3, 3, 13, 13), DARK)], full, histogram, filmstrip])


if __name__ == "__main__":
    main()
    cursors()
    loading_plate()
    about_banner()
