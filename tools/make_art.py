#!/usr/bin/python3
"""Draws every picture that The Cantrix carries as a resource.

Usage: /usr/bin/python3 tools/make_art.py [output-directory]

The output directory defaults to resources/ beside this tools/ folder.
The icons for the desktop go to icons/ in the output directory.
Everything is drawn from code with Pillow; the only inputs are the
fonts of the Debian packages fonts-urw-base35 and fonts-dejavu-core.
All randomness comes from fixed seeds, so running the script again
writes byte-identical files.

Pictures with a key colour (menu images, button glyphs) are drawn at
four times their size on a transparent layer, shrunk with area
averaging, and then flattened: pixels that the drawing covers by less
than KEY_THRESHOLD become the exact key colour, the others are blended
over a light matte close to the surface they end up on. No drawn pixel
is left equal to the key colour.
"""

import math
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

# ---------------------------------------------------------------------------
# Palette: deep red, warm gold, charcoal, with cream paper and one cool
# slate accent.

RED = (170, 32, 42)
RED_DARK = (108, 18, 26)
RED_LIGHT = (214, 82, 74)
GOLD = (224, 168, 58)
GOLD_DARK = (148, 100, 26)
GOLD_LIGHT = (248, 216, 136)
CHAR = (44, 40, 42)
CHAR_MID = (90, 84, 86)
CHAR_LIGHT = (150, 144, 144)
SILVER = (206, 202, 196)
PAPER = (252, 249, 236)
PAPER_SHADE = (224, 216, 194)
SLATE = (62, 96, 128)
SLATE_DARK = (36, 60, 86)
SLATE_LIGHT = (150, 184, 208)
GLASS = (214, 230, 238)

# The splash window's own background colour.
SPLASH_BACK = (239, 235, 186)

# Key colours.
KEY_MAGENTA = (255, 0, 255)
KEY_RED = (255, 0, 0)
KEY_BLUE = (0, 0, 255)
KEY_YELLOW = (255, 255, 0)
KEY_GREEN = (0, 128, 0)
KEY_WHITE = (255, 255, 255)
KEY_GRAY = (128, 128, 128)

# Mattes for antialiased edges: menus are painted in a light gradient,
# buttons in the light button face of the desktop style.
MENU_MATTE = (242, 242, 240)
BUTTON_MATTE = (236, 236, 234)
KEY_THRESHOLD = 0.3

SUPERSAMPLE = 4

FONT_DIRS = [
    "/usr/share/fonts/opentype/urw-base35",
    "/usr/share/fonts/truetype/dejavu",
]


def font(name, size):
    for folder in FONT_DIRS:
        path = os.path.join(folder, name)
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    raise SystemExit(
        "font %s not found (install fonts-urw-base35 and fonts-dejavu-core)" % name
    )


# ---------------------------------------------------------------------------
# Drawing helpers


class Pen:
    """A supersampled RGBA canvas addressed in output-pixel units.

    A rectangle (x0, y0, x1, y1) covers x0 <= x < x1 and y0 <= y < y1 in
    output pixels, so whole numbers give crisp edges after shrinking.
    """

    def __init__(self, width, height, ss=SUPERSAMPLE, back=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.ss = ss
        self.img = Image.new("RGBA", (width * ss, height * ss), back)
        self.draw = ImageDraw.Draw(self.img)

    def layer(self):
        return Pen(self.width, self.height, self.ss)

    def over(self, other):
        """Composites another Pen of the same size on top of this one."""
        self.img.alpha_composite(other.img)

    def _box(self, x0, y0, x1, y1):
        s = self.ss
        return [round(x0 * s), round(y0 * s), round(x1 * s) - 1, round(y1 * s) - 1]

    def _pts(self, points):
        s = self.ss
        return [(x * s, y * s) for x, y in points]

    def _w(self, width):
        return max(1, round(width * self.ss))

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1):
        self.draw.rectangle(
            self._box(x0, y0, x1, y1), fill=fill, outline=outline, width=self._w(width)
        )

    def rrect(self, x0, y0, x1, y1, radius, fill=None, outline=None, width=1):
        self.draw.rounded_rectangle(
            self._box(x0, y0, x1, y1),
            radius=radius * self.ss,
            fill=fill,
            outline=outline,
            width=self._w(width),
        )

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=1):
        self.draw.ellipse(
            self._box(x0, y0, x1, y1), fill=fill, outline=outline, width=self._w(width)
        )

    def circle(self, cx, cy, r, fill=None, outline=None, width=1):
        self.ellipse(cx - r, cy - r, cx + r, cy + r, fill, outline, width)

    def poly(self, points, fill=None, outline=None, width=1):
        self.draw.polygon(
            self._pts(points), fill=fill, outline=outline, width=self._w(width)
        )

    def line(self, points, color, width=1):
        self.draw.line(self._pts(points), fill=color, width=self._w(width), joint="curve")

    def arc(self, x0, y0, x1, y1, start, end, color, width=1):
        self.draw.arc(
            self._box(x0, y0, x1, y1), start, end, fill=color, width=self._w(width)
        )

    def text(self, x, y, s, face, size, fill, anchor="la", spacing=0.0):
        """Draws text; spacing adds that many output pixels between letters."""
        f = font(face, round(size * self.ss))
        if not spacing:
            self.draw.text((x * self.ss, y * self.ss), s, font=f, fill=fill, anchor=anchor)
            return
        total = self.text_width(s, face, size, spacing)
        if anchor[0] == "m":
            x -= total / 2
        elif anchor[0] == "r":
            x -= total
        a = "l" + anchor[1]
        for ch in s:
            self.draw.text((x * self.ss, y * self.ss), ch, font=f, fill=fill, anchor=a)
            x += f.getlength(ch) / self.ss + spacing

    def text_width(self, s, face, size, spacing=0.0):
        f = font(face, round(size * self.ss))
        return f.getlength(s) / self.ss + spacing * max(0, len(s) - 1)

    def pixels(self, x, y, pattern, fill):
        """Draws a little bitmap given as rows of '#' and '.' at whole pixels."""
        for j, row in enumerate(pattern):
            for i, c in enumerate(row):
                if c == "#":
                    self.rect(x + i, y + j, x + i + 1, y + j + 1, fill)

    def outline_under(self, color, width=1.0):
        """Adds an outline of the given width around everything drawn so far."""
        k = round(width * self.ss)
        alpha = self.img.getchannel("A").filter(ImageFilter.MaxFilter(2 * k + 1))
        base = Image.new("RGBA", self.img.size, color + (0,))
        base.putalpha(alpha)
        base.alpha_composite(self.img)
        self.img = base
        self.draw = ImageDraw.Draw(self.img)

    def shrink(self):
        """The picture at output size, area-averaged with premultiplied alpha."""
        small = self.img.convert("RGBa").resize((self.width, self.height), Image.BOX)
        return small.convert("RGBA")


def oval_points(cx, cy, rx, ry, angle_deg, n=48):
    a = math.radians(angle_deg)
    ca, sa = math.cos(a), math.sin(a)
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x, y = rx * math.cos(t), ry * math.sin(t)
        pts.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
    return pts


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def flatten_keyed(pen, key, matte):
    """Flattens a drawing onto an exact key-colour background."""
    small = pen.shrink()
    out = Image.new("RGB", small.size, key)
    src = small.load()
    dst = out.load()
    for y in range(small.height):
        for x in range(small.width):
            r, g, b, a = src[x, y]
            if a < KEY_THRESHOLD * 255:
                continue
            t = a / 255.0
            c = tuple(
                max(0, min(255, round(v * t + m * (1 - t))))
                for v, m in zip((r, g, b), matte)
            )
            if c == key:
                c = (c[0] - 1 if c[0] > 0 else 1, c[1], c[2])
            dst[x, y] = c
    return out


def mix(c1, c2, t):
    return tuple(round(a + (b - a) * t) for a, b in zip(c1, c2))


def vertical_gradient(pen, x0, y0, x1, y1, top, bottom):
    h = max(1, round((y1 - y0) * pen.ss))
    for j in range(h):
        t = j / max(1, h - 1)
        y = y0 + j / pen.ss
        pen.rect(x0, y, x1, y + 1 / pen.ss, mix(top, bottom, t))


# ---------------------------------------------------------------------------
# Menu images, 16 x 16


def draw_note_pair(p):
    # Two beamed eighth notes.
    p.poly([(5, 2.6), (14.5, 0.6), (14.5, 3.4), (5, 5.4)], CHAR)
    p.rect(5, 3.5, 6.4, 12.5, CHAR)
    p.rect(13.1, 1.5, 14.5, 10.5, CHAR)
    p.poly(oval_points(3.6, 12.6, 2.7, 1.9, -22), RED, CHAR_MID, 0.5)
    p.poly(oval_points(11.7, 10.6, 2.7, 1.9, -22), RED, CHAR_MID, 0.5)


def draw_floppy(p, body=RED, edge=RED_DARK):
    p.poly([(1, 1), (12.5, 1), (15, 3.5), (15, 15), (1, 15)], body, edge, 1)
    p.rect(4, 1, 11, 6, SILVER)
    p.rect(4, 5, 11, 6, CHAR_MID)
    p.rect(8, 2, 10, 5, CHAR)
    p.rect(3, 8, 13, 14, PAPER)
    p.rect(5, 10, 11, 11, PAPER_SHADE)
    p.rect(5, 12, 11, 13, PAPER_SHADE)


def draw_misong(p):
    draw_note_pair(p)


def draw_misave(p):
    draw_floppy(p)


def draw_misavemidi(p):
    draw_floppy(p, CHAR_MID, CHAR)
    note = p.layer()
    note.rect(12.2, 5.5, 13.6, 13.5, GOLD)
    note.poly([(13.6, 5.5), (16, 8.4), (16, 10.2), (13.6, 8.2)], GOLD)
    note.poly(oval_points(10.8, 13.4, 2.4, 1.7, -22), GOLD)
    note.outline_under(CHAR, 1)
    p.over(note)


def draw_miprint(p):
    p.rect(4, 1, 12, 6, PAPER, CHAR, 1)
    p.rrect(1, 5, 15, 12, 1.5, CHAR_MID, CHAR, 1)
    p.rect(2, 6, 14, 7, CHAR_LIGHT)
    p.rect(12, 8, 13.5, 9, GOLD)
    p.rect(4, 9, 12, 15, PAPER, CHAR, 1)
    p.rect(6, 11, 10, 12, RED)
    p.rect(6, 13, 9, 14, CHAR_LIGHT)


def draw_mistyle(p):
    # A painter's palette with three paints and a thumb hole.
    p.poly(oval_points(8, 8, 7.6, 6.4, -15, 64), GOLD_LIGHT, GOLD_DARK, 1)
    p.poly(oval_points(10.8, 11.2, 2.2, 1.6, -15), PAPER, GOLD_DARK, 0.8)
    p.rrect(3, 6, 6, 9, 1, RED)
    p.rrect(6, 3, 9, 6, 1, SLATE)
    p.rrect(10, 4, 13, 7, 1, CHAR)
    p.rrect(4, 10, 7, 13, 1, GOLD_DARK)


def draw_miwwrap(p):
    p.rect(1, 2, 15, 3.5, CHAR)
    p.rect(1, 7, 11, 8.5, CHAR)
    p.rect(1, 12, 5, 13.5, CHAR)
    arrow = p.layer()
    arrow.arc(8.6, 7.0, 15.2, 13.6, 270, 90, RED, 1.6)
    arrow.rect(10.6, 7.0, 12, 8.5, RED)
    arrow.rect(9.5, 12.05, 12, 13.55, RED)
    arrow.poly([(6.4, 12.8), (10.2, 10.0), (10.2, 15.6)], RED)
    p.over(arrow)


def draw_misearch(p):
    p.line([(9.8, 9.8), (14.6, 14.6)], CHAR, 2.8)
    p.circle(6.5, 6.5, 5.6, GOLD, GOLD_DARK, 0.8)
    p.circle(6.5, 6.5, 3.7, GLASS, GOLD_DARK, 0.6)
    p.arc(3.8, 3.8, 9.2, 9.2, 190, 260, PAPER, 1.0)


def draw_miinfo(p):
    p.circle(8, 8, 7.5, RED, RED_DARK, 1)
    p.circle(8, 4, 1.25, PAPER)
    p.rect(6, 6, 9, 7, PAPER)
    p.rect(7, 6, 9, 12, PAPER)
    p.rect(6, 11, 10, 12, PAPER)


def draw_door(p, arrow_color=GOLD):
    p.rect(2, 1, 11, 15.5, CHAR)
    p.poly([(2.5, 1.2), (7.6, 2.9), (7.6, 15.3), (2.5, 15.3)], RED, RED_DARK, 0.8)
    p.circle(6.2, 9.0, 0.8, GOLD_LIGHT)
    arrow = p.layer()
    arrow.rect(8.8, 7.2, 13, 9.4, arrow_color)
    arrow.poly([(12.4, 4.4), (16, 8.3), (12.4, 12.2)], arrow_color)
    arrow.outline_under(CHAR, 0.8)
    p.over(arrow)


def draw_miexit(p):
    draw_door(p)


def draw_sheet(p, x0, y0, x1, y1, lines, edge=CHAR, fill=PAPER, line_color=CHAR_LIGHT):
    p.poly([(x0, y0), (x1 - 2.5, y0), (x1, y0 + 2.5), (x1, y1), (x0, y1)], fill, edge, 1)
    p.poly([(x1 - 2.5, y0), (x1 - 2.5, y0 + 2.5), (x1, y0 + 2.5)], PAPER_SHADE, edge, 0.6)
    y = y0 + 3
    for i in range(lines):
        right = x1 - 2 if i % 2 == 0 else x1 - 3.5
        p.rect(x0 + 2, y, right, y + 1, line_color)
        y += 2


def draw_micopy(p):
    draw_sheet(p, 1, 0.5, 10, 11.5, 4, CHAR_MID)
    draw_sheet(p, 6, 4.5, 15, 15.5, 5)


def draw_micopyall(p):
    draw_sheet(p, 0.5, 0.5, 8.5, 9.5, 3, CHAR_MID)
    draw_sheet(p, 3.5, 3.0, 11.5, 12.5, 4, CHAR_MID)
    p.poly([(7, 6), (13, 6), (15.5, 8.5), (15.5, 15.5), (7, 15.5)], GOLD_LIGHT, CHAR, 1)
    p.poly([(13, 6), (13, 8.5), (15.5, 8.5)], PAPER_SHADE, CHAR, 0.6)
    for y in (9, 11, 13):
        p.rect(9, y, 14, y + 1, CHAR)


def draw_ribbon(p, x0, y0, x1, y1, notch):
    mid = (x0 + x1) / 2
    p.poly([(x0, y0), (x1, y0), (x1, y1), (mid, y1 - notch), (x0, y1)], RED, RED_DARK, 1)


def draw_mibookmark(p):
    draw_ribbon(p, 4, 0, 12, 16, 4)
    p.rect(5, 1, 6, 12, RED_LIGHT)
    p.poly(star_points(8, 5.6, 2.8, 1.2), GOLD_LIGHT)


def draw_mibookmarkindex(p):
    p.rect(1, 2, 13, 16, PAPER, CHAR, 1)
    for y in (5, 8, 11):
        p.rect(3, y, 5, y + 2, RED)
        p.rect(6, y, 11 if y != 8 else 9, y + 1, CHAR_MID)
    draw_ribbon(p, 10, 0, 15, 10, 2)


def draw_milang(p):
    # A globe, centred on a pixel so its grid lines stay crisp.
    p.ellipse(0, 0, 15, 15, SLATE, SLATE_DARK, 1)
    p.ellipse(4, 1, 11, 14, None, SLATE_LIGHT, 1)
    p.rect(7, 1, 8, 14, SLATE_LIGHT)
    p.rect(1, 7, 14, 8, SLATE_LIGHT)
    p.rect(2, 4, 13, 5, SLATE_LIGHT)
    p.rect(2, 10, 13, 11, SLATE_LIGHT)
    p.arc(2, 2, 13, 13, 195, 250, GOLD_LIGHT, 1.0)


LETTER_E = ["#####", "#....", "#....", "####.", "#....", "#....", "#####"]
LETTER_R = ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"]


def draw_help_book(p, cover, cover_dark, letter):
    p.rect(3, 11, 15, 16, PAPER, CHAR, 1)
    p.rect(4, 13, 14, 14, PAPER_SHADE)
    p.rrect(1, 0, 14, 14, 1, cover, cover_dark, 1)
    p.rect(2, 1, 4, 13, cover_dark)
    p.pixels(6, 3, letter, GOLD_LIGHT)


def draw_miehelp(p):
    draw_help_book(p, RED, RED_DARK, LETTER_E)


def draw_mirhelp(p):
    draw_help_book(p, SLATE, SLATE_DARK, LETTER_R)


def draw_mimail(p):
    p.rect(0, 3, 16, 14, PAPER, CHAR, 1)
    p.line([(1.2, 13.2), (6.3, 8.6)], CHAR_LIGHT, 0.8)
    p.line([(14.8, 13.2), (9.7, 8.6)], CHAR_LIGHT, 0.8)
    p.poly([(1, 3.5), (8, 9.6), (15, 3.5)], PAPER_SHADE, CHAR, 1)
    p.circle(8, 8.8, 1.6, RED_DARK)


def draw_miforum(p):
    p.poly([(11.5, 10), (13.5, 15), (8.5, 10)], GOLD, GOLD_DARK, 0.8)
    p.rrect(5, 3.5, 15.5, 11, 2.4, GOLD, GOLD_DARK, 0.9)
    p.rect(11.6, 9.6, 13, 10.6, GOLD)
    p.poly([(2.5, 7), (2.5, 11.5), (6.5, 7)], RED, RED_DARK, 0.8)
    p.rrect(0.5, 0.5, 11, 8, 2.4, RED, RED_DARK, 0.9)
    p.rect(3.3, 6.6, 5.4, 7.6, RED)
    for x in (3.2, 5.7, 8.2):
        p.rect(x, 3.7, x + 1.4, 5.1, PAPER)


def draw_misite(p):
    p.rect(11, 1.5, 13, 6, CHAR_MID)
    p.rect(2.5, 7, 13.5, 15.5, PAPER, CHAR, 1)
    p.poly([(0, 8.5), (8, 0.5), (16, 8.5)], RED, RED_DARK, 1)
    p.rect(6.5, 10, 9.5, 15, CHAR)
    p.rect(10.5, 9.5, 12.5, 11.5, GOLD)
    p.rect(3.5, 9.5, 5.5, 11.5, GOLD)


def draw_miabout(p):
    p.poly(star_points(8, 8.7, 7.8, 3.3), GOLD, GOLD_DARK, 0.9)
    p.poly(star_points(8, 8.7, 3.6, 1.5), GOLD_LIGHT)


def draw_mifont(p):
    p.text(8, 13, "A", "DejaVuSerif-Bold.ttf", 15, CHAR, anchor="ms")
    p.rect(1, 14, 15, 15.6, RED)


# name -> (mask colour, drawing)
MENU_IMAGES = [
    ("MISONG", KEY_RED, draw_misong),
    ("MISAVE", KEY_RED, draw_misave),
    ("MISAVEMIDI", KEY_BLUE, draw_misavemidi),
    ("MIPRINT", KEY_YELLOW, draw_miprint),
    ("MISTYLE", KEY_GREEN, draw_mistyle),
    ("MIWWRAP", KEY_RED, draw_miwwrap),
    ("MISEARCH", KEY_WHITE, draw_misearch),
    ("MIINFO", KEY_YELLOW, draw_miinfo),
    ("MIEXIT", KEY_WHITE, draw_miexit),
    ("MICOPY", KEY_YELLOW, draw_micopy),
    ("MICOPYALL", KEY_GRAY, draw_micopyall),
    ("MIBOOKMARK", KEY_GREEN, draw_mibookmark),
    ("MIBOOKMARKINDEX", KEY_WHITE, draw_mibookmarkindex),
    ("MILANG", KEY_WHITE, draw_milang),
    ("MIEHELP", KEY_WHITE, draw_miehelp),
    ("MIRHELP", KEY_WHITE, draw_mirhelp),
    ("MIMAIL", KEY_RED, draw_mimail),
    ("MIFORUM", KEY_WHITE, draw_miforum),
    ("MISITE", KEY_WHITE, draw_misite),
    ("MIABOUT", KEY_WHITE, draw_miabout),
    ("MIFONT", KEY_WHITE, draw_mifont),
]


def make_menu_image(draw, key):
    p = Pen(16, 16)
    draw(p)
    return flatten_keyed(p, key, MENU_MATTE)


# ---------------------------------------------------------------------------
# Player glyphs


def glyph_play(p):
    p.poly([(8.5, 2.5), (8.5, 13.5), (18, 8)], RED, RED_DARK, 0.8)


def glyph_pause(p):
    p.rrect(7.5, 2.5, 10.7, 13.5, 0.8, CHAR, None)
    p.rrect(13.3, 2.5, 16.5, 13.5, 0.8, CHAR, None)


def glyph_resume(p):
    p.rrect(6, 2.5, 8.8, 13.5, 0.8, CHAR, None)
    p.poly([(11, 2.5), (11, 13.5), (19.5, 8)], RED, RED_DARK, 0.8)


def glyph_stop(p):
    p.rrect(7, 2.5, 18, 13.5, 1.6, CHAR, None)


PLAYER_GLYPHS = [
    ("IPLAY", glyph_play),
    ("IPAUSE", glyph_pause),
    ("IRESTORE", glyph_resume),
    ("ISTOP", glyph_stop),
]


def make_glyph(draw, size=(24, 16)):
    p = Pen(*size)
    draw(p)
    img = flatten_keyed(p, KEY_MAGENTA, BUTTON_MATTE)
    if img.getpixel((0, img.height - 1)) != KEY_MAGENTA:
        raise SystemExit("glyph covers its bottom-left key pixel")
    return img


def make_thumb(width, height, grips):
    """An opaque slider thumb: a bevelled red bar with gold grip lines."""
    p = Pen(width, height, ss=1)
    vertical_gradient(p, 0, 0, width, height, RED_LIGHT, RED_DARK)
    p.rect(0, 0, width, height, None, CHAR, 1)
    p.rect(1, 1, width - 1, 2, mix(RED_LIGHT, GOLD_LIGHT, 0.35))
    first = (width - (grips - 1) * 3) // 2
    for i in range(grips):
        x = first + 3 * i
        p.rect(x, 2, x + 1, height - 2, GOLD_LIGHT)
        p.rect(x + 1, 2, x + 2, height - 2, RED_DARK)
    return p.img.convert("RGB")


# ---------------------------------------------------------------------------
# Bookmark manager buttons, 32 x 32


def bm_ribbon(p):
    p.poly([(6, 2), (20, 2), (20, 29), (13, 22.5), (6, 29)], RED, RED_DARK, 1.2)
    p.rect(8, 3.5, 10, 22, RED_LIGHT)
    p.poly(star_points(13, 9.5, 4.2, 1.8), GOLD_LIGHT)


def bm_badge(p, fill, edge):
    p.circle(23, 22, 7.6, fill, edge, 1.2)


def draw_bmadd(p):
    bm_ribbon(p)
    bm_badge(p, GOLD, GOLD_DARK)
    p.rect(22, 17.5, 24.2, 26.5, CHAR)
    p.rect(18.5, 21, 27.5, 23.2, CHAR)


def draw_bmdelete(p):
    bm_ribbon(p)
    bm_badge(p, CHAR_MID, CHAR)
    p.line([(19.6, 18.6), (26.4, 25.4)], PAPER, 2.2)
    p.line([(26.4, 18.6), (19.6, 25.4)], PAPER, 2.2)


def draw_bmclose(p):
    p.rect(4, 2, 20, 30.5, CHAR)
    p.poly([(5, 2.6), (14, 5.4), (14, 30), (5, 30)], RED, RED_DARK, 1.2)
    p.rect(6.5, 4.5, 8, 28.5, RED_LIGHT)
    p.circle(11.5, 17, 1.4, GOLD_LIGHT)
    arrow = p.layer()
    arrow.rect(16.5, 14.5, 25, 19.5, GOLD)
    arrow.poly([(24, 9.3), (31, 17), (24, 24.7)], GOLD)
    arrow.outline_under(CHAR, 1.2)
    p.over(arrow)


BOOKMARK_BUTTONS = [
    ("BMADD", draw_bmadd),
    ("BMDELETE", draw_bmdelete),
    ("BMCLOSE", draw_bmclose),
]


# ---------------------------------------------------------------------------
# Application icon


ICON_SIZES = (48, 128, 256)


def make_icon(size=64):
    """The program's picture; drawn on a 64-unit grid, supersampled enough
    for any larger size."""
    p = Pen(64, 64, SUPERSAMPLE * max(1, -(-size // 64)))
    shadow = p.layer()
    shadow.rrect(3, 4, 62, 63, 13, (0, 0, 0, 90))
    shadow.img = shadow.img.filter(ImageFilter.GaussianBlur(1.5 * p.ss))
    p.over(shadow)
    body = p.layer()
    vertical_gradient(body, 2, 2, 62, 62, RED_LIGHT, RED_DARK)
    mask = Image.new("L", p.img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(
        body._box(2, 2, 62, 62), radius=13 * p.ss, fill=255
    )
    body.img.putalpha(mask)
    p.over(body)
    p.rrect(2, 2, 62, 62, 13, None, RED_DARK, 1)
    p.rrect(3, 3, 61, 61, 12, None, mix(RED_LIGHT, GOLD_LIGHT, 0.4) + (120,), 0.8)
    # The "C" ring, open to the right, with grooves like a record.
    p.arc(9, 9, 55, 55, 40, 320, GOLD, 7)
    p.arc(12.5, 12.5, 51.5, 51.5, 44, 316, GOLD_DARK, 0.8)
    p.arc(9.6, 9.6, 54.4, 54.4, 200, 250, GOLD_LIGHT, 1.2)
    # An eighth note inside.
    note = p.layer()
    note.rect(33.5, 18, 37, 42, PAPER)
    note.poly([(37, 18), (45, 25), (45, 31), (37, 25)], PAPER)
    note.poly(oval_points(29.8, 42.2, 6.2, 4.4, -22), PAPER)
    note.outline_under(RED_DARK, 1.0)
    p.over(note)
    if size == 64:
        return p.shrink()
    small = p.img.convert("RGBa").resize((size, size), Image.BOX)
    return small.convert("RGBA")


# ---------------------------------------------------------------------------
# Splash picture


def soft_layer(pen, radius):
    pen.img = pen.img.filter(ImageFilter.GaussianBlur(radius * pen.ss))
    return pen


def make_splash():
    w, h = 500, 313
    p = Pen(w, h, ss=2)
    vertical_gradient(p, 0, 0, w, h, (247, 244, 214), (228, 221, 166))

    # Warm glow behind the title.
    glow = p.layer()
    glow.ellipse(-60, 20, 300, 260, (255, 252, 232, 190))
    p.over(soft_layer(glow, 40))

    # Stage light beams from above.
    beams = p.layer()
    for top_x, spread, alpha in ((90, 70, 60), (210, 60, 44), (330, 80, 36)):
        beams.poly(
            [(top_x - 6, -10), (top_x + 6, -10), (top_x + spread + 40, h + 20),
             (top_x - spread + 40, h + 20)],
            GOLD_LIGHT + (alpha,),
        )
    p.over(soft_layer(beams, 8))

    # The record on the right, partly off the picture.
    cx, cy, r = 434, 156, 140
    rec = p.layer()
    rec.circle(cx + 4, cy + 6, r, (60, 40, 20, 110))
    soft_layer(rec, 6)
    p.over(rec)
    rec = p.layer()
    rec.circle(cx, cy, r, (28, 25, 27, 255))
    rr = r - 6
    shade = 0
    while rr > 52:
        c = (40, 36, 38) if shade % 2 == 0 else (32, 29, 31)
        rec.circle(cx, cy, rr, None, c, 0.6)
        rr -= 2.2 + (shade % 3) * 0.6
        shade += 1
    rec.circle(cx, cy, 56, None, (58, 54, 56), 1.2)
    p.over(rec)
    sheen = p.layer()
    box = (cx - r + 8, cy - r + 8, cx + r - 8, cy + r - 8)
    sheen.draw.pieslice(sheen._box(*box), 200, 232, fill=(255, 248, 220, 30))
    sheen.draw.pieslice(sheen._box(*box), 20, 52, fill=(255, 248, 220, 22))
    sheen.circle(cx, cy, 56, (0, 0, 0, 0))
    p.over(soft_layer(sheen, 6))
    p.circle(cx, cy, 50, RED, RED_DARK, 1.5)
    p.circle(cx, cy, 44, None, GOLD, 1)
    p.text(cx, cy - 17, "THE", "URWGothic-Demi.otf", 9, GOLD_LIGHT, "mm", spacing=2)
    p.text(cx, cy + 19, "CANTRIX", "URWGothic-Demi.otf", 9, GOLD_LIGHT, "mm", spacing=2)
    p.circle(cx, cy, 4.5, (232, 226, 176), GOLD_DARK, 1)

    # A sound wave of bars along the bottom.
    wave = p.layer()
    rng = random.Random(7)
    x = 30.0
    while x < 282:
        t = (x - 30) / 252
        env = math.sin(math.pi * min(1.0, t * 1.05)) ** 0.8
        amp = 4 + 30 * env * (0.55 + 0.45 * math.sin(x * 0.21) * math.cos(x * 0.047)) \
            + rng.uniform(0, 6) * env
        amp = max(3.0, amp)
        wave.rrect(x, 272 - amp, x + 3, 272 + amp * 0.45, 1.2, RED + (230,))
        wave.rect(x, 272 - amp, x + 3, 272 - amp + 1.5, GOLD + (255,))
        x += 5
    p.over(wave)
    p.rect(24, 272, 290, 273, RED_DARK + (150,))

    # Title.
    shadow = p.layer()
    shadow.text(33, 132, "Cantrix", "P052-BoldItalic.otf", 74, (80, 40, 10, 120), "ls")
    p.over(soft_layer(shadow, 2.5))
    p.text(30, 129, "Cantrix", "P052-BoldItalic.otf", 74, RED, "ls")
    p.text(36, 62, "THE", "URWGothic-Demi.otf", 17, GOLD_DARK, "ls", spacing=6)
    p.rect(100, 55, 262, 56.2, GOLD_DARK)
    p.rect(34, 150, 262, 151.2, GOLD_DARK)
    p.circle(268, 150.6, 2.2, GOLD)
    p.text(35, 176, "LYRICS BROWSER", "URWGothic-Book.otf", 15, CHAR, "ls", spacing=4.2)
    p.text(35, 198, "every song, every word", "P052-Italic.otf", 13, CHAR_MID, "ls")

    # Frame.
    p.rect(0, 0, w, h, None, CHAR, 1)
    p.rect(5, 5, w - 5, h - 5, None, GOLD_DARK + (160,), 0.8)

    return p.img.resize((w, h), Image.LANCZOS).convert("RGB")


# ---------------------------------------------------------------------------
# Seamless background tiles


def periodic_blur(img, radius):
    w, h = img.size
    big = Image.new(img.mode, (3 * w, 3 * h))
    for i in range(3):
        for j in range(3):
            big.paste(img, (i * w, j * h))
    big = big.filter(ImageFilter.GaussianBlur(radius))
    return big.crop((w, h, 2 * w, 2 * h))


def periodic_noise(w, h, cells_x, cells_y, rng):
    """Smooth value noise that repeats exactly every w by h pixels."""
    small = Image.new("L", (cells_x, cells_y))
    small.putdata([rng.randrange(256) for _ in range(cells_x * cells_y)])
    big = Image.new("L", (3 * cells_x, 3 * cells_y))
    for i in range(3):
        for j in range(3):
            big.paste(small, (i * cells_x, j * cells_y))
    big = big.resize((3 * w, 3 * h), Image.BICUBIC)
    return big.crop((w, h, 2 * w, 2 * h))


def grain(w, h, rng):
    img = Image.new("L", (w, h))
    img.putdata([rng.randrange(256) for _ in range(w * h)])
    return periodic_blur(img, 0.6)


def paper_tile(w, h, seed, base, cells):
    rng = random.Random(seed)
    low = periodic_noise(w, h, cells[0], cells[1], rng)
    fine = grain(w, h, rng)
    out = Image.new("RGB", (w, h))
    lo = low.load()
    fi = fine.load()
    px = out.load()
    for y in range(h):
        for x in range(w):
            d = (lo[x, y] - 128) / 128.0 * 3.2 + (fi[x, y] - 128) / 128.0 * 2.2
            px[x, y] = tuple(max(0, min(255, round(c + d * k))) for c, k in
                             zip(base, (1.0, 0.95, 0.8)))
    return out


class WrapPen:
    """Draws on a tile so that shapes crossing an edge continue on the opposite one."""

    def __init__(self, w, h, ss=2):
        self.pen = Pen(w, h, ss)
        self.w, self.h = w, h

    def each(self, fn):
        for dx in (-self.w, 0, self.w):
            for dy in (-self.h, 0, self.h):
                fn(dx, dy)


def tile_note(wp, x, y, kind, color, scale=1.0):
    """A small note or rest motif, centred near (x, y)."""
    s = scale

    def one(dx, dy):
        p = wp.pen
        cx, cy = x + dx, y + dy
        if kind == "eighth":
            p.poly(oval_points(cx, cy, 3.2 * s, 2.2 * s, -22), color)
            p.rect(cx + 2.2 * s, cy - 13 * s, cx + 3.2 * s, cy, color)
            p.line([(cx + 2.7 * s, cy - 13 * s), (cx + 7 * s, cy - 7 * s)], color, 1.2 * s)
        elif kind == "pair":
            p.poly(oval_points(cx, cy, 3.2 * s, 2.2 * s, -22), color)
            p.poly(oval_points(cx + 10 * s, cy - 2 * s, 3.2 * s, 2.2 * s, -22), color)
            p.rect(cx + 2.2 * s, cy - 13 * s, cx + 3.2 * s, cy, color)
            p.rect(cx + 12.2 * s, cy - 15 * s, cx + 13.2 * s, cy - 2 * s, color)
            p.poly([(cx + 2.2 * s, cy - 13 * s), (cx + 13.2 * s, cy - 15 * s),
                    (cx + 13.2 * s, cy - 12.6 * s), (cx + 2.2 * s, cy - 10.6 * s)], color)
        elif kind == "quarter":
            p.poly(oval_points(cx, cy, 3.2 * s, 2.2 * s, -22), color)
            p.rect(cx + 2.2 * s, cy - 13 * s, cx + 3.2 * s, cy, color)
        elif kind == "whole":
            p.poly(oval_points(cx, cy, 3.6 * s, 2.4 * s, -15), None, color, 1.1 * s)

    wp.each(one)


def staff(wp, y, gap, color, width=0.8):
    for k in range(5):
        yy = y + k * gap

        def one(dx, dy, yy=yy):
            wp.pen.rect(0, yy + dy, wp.w, yy + dy + width, color)

        wp.each(one)


def motif_tile(w, h, seed, base, cells, staves, notes):
    """Paper with faint staves and notes; repeats seamlessly both ways."""
    paper = paper_tile(w, h, seed, base, cells).convert("RGBA")
    wp = WrapPen(w, h)
    line_color = mix(base, (150, 120, 80), 0.16) + (255,)
    note_color = mix(base, (150, 90, 60), 0.14) + (255,)
    for y in staves:
        staff(wp, y, 6, line_color)
    rng = random.Random(seed + 1)
    kinds = ["eighth", "pair", "quarter", "whole", "eighth", "pair"]
    for x, y in notes:
        tile_note(wp, x, y, kinds[rng.randrange(len(kinds))], note_color,
                  rng.uniform(0.85, 1.15))
    paper.alpha_composite(wp.pen.shrink())
    return paper.convert("RGB")


def staff_notes(w, staves, count, rng, gap=6):
    """Note positions sitting on the staves, spread evenly along the width."""
    out = []
    step = w / count
    for i in range(count):
        y0 = staves[i % len(staves)]
        x = step * i + rng.uniform(0, step * 0.5)
        y = y0 + gap * rng.choice([1, 1.5, 2, 2.5, 3, 3.5, 4])
        out.append((x, y))
    return out


def make_background():
    w, h = 750, 231
    rng = random.Random(31)
    staves = [40, 155]
    notes = staff_notes(w, staves, 22, rng)
    return motif_tile(w, h, 31, (245, 241, 226), (25, 7), staves, notes)


def make_small_tile(seed, staves, count):
    w = h = 256
    rng = random.Random(seed)
    notes = staff_notes(w, staves, count, rng)
    return motif_tile(w, h, seed, (245, 241, 226), (8, 8), staves, notes)


# ---------------------------------------------------------------------------
# Album covers, 120 x 120
#
# Every cover shares one frame: a two-colour ground, the album's own motif
# in the middle, a small "THE CANTRIX" at the top and the album's name on a
# band along the bottom. Only the motif and the colours tell them apart.

COVER = 120


def cover_ground(p, top, bottom):
    vertical_gradient(p, 0, 0, COVER, COVER, top, bottom)


def cover_frame(p, name, band, ink, accent):
    p.text(60, 11, "THE CANTRIX", "URWGothic-Demi.otf", 7.5, accent, "mm", spacing=1.6)
    p.rect(0, 96, COVER, 120, band)
    p.rect(0, 96, COVER, 97, accent)
    size = 11.5
    while p.text_width(name, "URWGothic-Demi.otf", size, 0.6) > 112 and size > 6:
        size -= 0.5
    p.text(60, 108.5, name, "URWGothic-Demi.otf", size, ink, "mm", spacing=0.6)
    p.rect(0, 0, COVER, COVER, None, CHAR, 1)


def heart_points(cx, cy, s, n=64):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * s, cy - y * s))
    return pts


def motif_9_volt_heart(p):
    p.rect(47, 22, 55, 29, SILVER, CHAR, 1)
    p.rect(65, 22, 73, 29, SILVER, CHAR, 1)
    p.poly(heart_points(60, 58, 1.85), RED, RED_DARK, 1.5)
    p.text(60, 60, "9V", "URWGothic-Demi.otf", 24, GOLD_LIGHT, "mm")


def motif_alley_catechism(p):
    for row in range(9):
        y = 20 + row * 8
        off = 0 if row % 2 == 0 else 8
        for col in range(-1, 8):
            x = off + col * 16
            p.rect(x + 1, y + 1, x + 15, y + 7, mix(RED_DARK, CHAR, 0.3))
    p.poly([(52, 96), (68, 96), (63, 20), (57, 20)], CHAR)
    p.rect(58.5, 44, 61.5, 56, GOLD_LIGHT)
    p.rect(55, 47.5, 65, 50.5, GOLD_LIGHT)


def motif_backseat_oracle(p):
    p.rrect(38, 78, 82, 90, 3, GOLD_DARK, CHAR, 1)
    p.circle(60, 54, 25, SLATE, SLATE_DARK, 1.5)
    glow = p.layer()
    glow.circle(60, 54, 14, SLATE_LIGHT + (200,))
    p.over(soft_layer(glow, 5))
    p.poly(star_points(60, 54, 7, 3, 4, -90), PAPER)
    p.arc(40, 34, 76, 70, 200, 250, PAPER, 2)


def motif_blacktop_saints(p):
    p.poly([(52, 40), (68, 40), (110, 96), (10, 96)], CHAR)
    for k in range(5):
        y0 = 44 + k * k * 2.4 + k * 3
        y1 = y0 + 3 + k * 1.5
        w0 = 1 + (y0 - 40) / 40
        w1 = 1 + (y1 - 40) / 40
        p.poly([(60 - w0, y0), (60 + w0, y0), (60 + w1, y1), (60 - w1, y1)], GOLD)
    p.ellipse(42, 22, 78, 32, None, GOLD_LIGHT, 2.2)


def motif_chalk_and_thunder(p):
    p.rect(14, 22, 106, 90, (46, 62, 52), GOLD_DARK, 3)
    p.poly([(66, 26), (44, 60), (58, 60), (50, 86), (76, 50), (62, 50), (72, 26)], PAPER)
    p.line([(22, 80), (36, 72)], PAPER_SHADE, 1)
    p.line([(84, 36), (98, 32)], PAPER_SHADE, 1)


def motif_cold_water_church(p):
    p.poly([(40, 80), (40, 52), (60, 36), (80, 52), (80, 80)], PAPER, SLATE_DARK, 1.2)
    p.rect(57, 16, 63, 40, PAPER, SLATE_DARK, 1)
    p.rect(52, 22, 68, 26, PAPER, SLATE_DARK, 1)
    p.rrect(55, 58, 65, 80, 5, SLATE_DARK)
    for k in range(3):
        y = 82 + k * 5
        pts = [(x, y + 2 * math.sin(x / 6 + k)) for x in range(0, 121, 4)]
        p.line(pts, SLATE_LIGHT, 1.6)


def motif_dead_channel(p):
    p.rrect(20, 24, 100, 86, 8, CHAR_MID, CHAR, 2)
    rng = random.Random(7)
    for y in range(30, 80, 2):
        for x in range(26, 94, 2):
            v = rng.randrange(60, 240)
            p.rect(x, y, x + 2, y + 2, (v, v, v))
    p.line([(44, 24), (34, 12)], CHAR, 1.5)
    p.line([(76, 24), (88, 12)], CHAR, 1.5)


def motif_ember_years(p):
    glow = p.layer()
    glow.ellipse(20, 50, 100, 110, GOLD + (180,))
    p.over(soft_layer(glow, 10))
    rng = random.Random(12)
    for _ in range(34):
        x = rng.uniform(18, 102)
        y = rng.uniform(24, 92)
        r = rng.uniform(1, 3.4)
        p.circle(x, y, r, mix(GOLD_LIGHT, RED_LIGHT, rng.random()))


def motif_ferry_to_nowhere(p):
    p.rect(0, 70, 120, 96, SLATE_DARK)
    p.circle(92, 42, 12, GOLD_LIGHT)
    p.poly([(22, 62), (84, 62), (78, 72), (28, 72)], CHAR)
    p.rect(34, 52, 70, 62, CHAR)
    p.rect(44, 42, 50, 52, RED)
    for x in (38, 46, 54, 62):
        p.rect(x, 55, x + 4, 58, GOLD_LIGHT)
    for k in range(3):
        p.line([(8 + k * 14, 80 + k * 5), (112 - k * 10, 80 + k * 5)], SLATE_LIGHT, 0.8)


def motif_glass_highway(p):
    p.poly([(56, 34), (64, 34), (104, 96), (16, 96)], GLASS + (200,), SLATE_LIGHT, 1.2)
    p.line([(60, 36), (60, 96)], PAPER, 1.4)
    p.line([(58, 38), (30, 94)], (255, 255, 255), 0.8)
    p.line([(62, 38), (90, 94)], (255, 255, 255), 0.8)
    p.circle(60, 30, 6, PAPER)


def motif_half_lit_rooms(p):
    p.rect(22, 20, 98, 92, CHAR_MID, CHAR, 1)
    lit = {0, 2, 3, 6, 8, 9}
    for r in range(4):
        for c in range(3):
            x = 28 + c * 24
            y = 25 + r * 17
            color = GOLD_LIGHT if (r * 3 + c) in lit else CHAR
            p.rect(x, y, x + 16, y + 11, color)
            if (r * 3 + c) in lit:
                p.rect(x, y, x + 8, y + 11, GOLD)


def motif_iron_lullaby(p):
    p.circle(60, 54, 28, SILVER)
    p.circle(72, 46, 26, mix(SLATE_DARK, CHAR, 0.5))
    for x, y, r in ((86, 24, 2.6), (98, 44, 1.8), (80, 78, 2.2), (24, 30, 1.6)):
        p.poly(star_points(x, y, r * 1.8, r * 0.7), GOLD_LIGHT)


def motif_kerosene_summer(p):
    p.circle(60, 52, 30, GOLD + (90,))
    p.rrect(46, 62, 74, 86, 4, RED, RED_DARK, 1.2)
    p.rect(50, 56, 70, 62, CHAR)
    p.ellipse(48, 28, 72, 58, GLASS + (180,), CHAR, 1.2)
    p.poly(oval_points(60, 46, 4, 8, 0), GOLD)
    p.arc(48, 14, 72, 40, 180, 360, CHAR, 1.5)


def motif_live_at_the_foundry(p):
    beam = p.layer()
    beam.poly([(54, 14), (66, 14), (96, 96), (24, 96)], GOLD_LIGHT + (110,))
    p.over(soft_layer(beam, 3))
    p.rect(59, 52, 61, 96, CHAR)
    p.rect(48, 92, 72, 96, CHAR)
    p.rrect(53, 28, 67, 52, 7, CHAR_MID, CHAR, 1.2)
    for y in (33, 38, 43):
        p.rect(55, y, 65, y + 1, SILVER)


def motif_mercury_mile(p):
    for k, x in enumerate((30, 56, 84)):
        r = 9 + 3 * k
        p.poly([(x, 50 - r * 2.2)] + [
            (x + r * math.cos(math.radians(a)), 50 + r * math.sin(math.radians(a)))
            for a in range(-20, 201, 10)], SILVER, CHAR_MID, 1)
        p.circle(x - r * 0.35, 50 - r * 0.1, r * 0.25, PAPER)
    for y in (74, 80, 86):
        p.line([(12, y), (108, y)], SILVER, 1.2)


def motif_northbound(p):
    p.circle(60, 56, 32, PAPER, CHAR, 1.5)
    p.circle(60, 56, 27, None, CHAR_LIGHT, 0.8)
    p.poly([(60, 26), (67, 56), (53, 56)], RED)
    p.poly([(60, 86), (67, 56), (53, 56)], CHAR_MID)
    p.circle(60, 56, 3, GOLD)


def motif_open_season(p):
    for k, color in enumerate((RED, PAPER, RED, PAPER, RED)):
        r = 34 - k * 7
        p.circle(60, 56, r, color)
    p.line([(96, 22), (64, 52)], CHAR, 2)
    p.poly([(96, 22), (104, 20), (100, 30)], GOLD)


def motif_paper_crowns(p):
    p.poly([(26, 80), (26, 40), (40, 58), (60, 30), (80, 58), (94, 40), (94, 80)],
           PAPER, CHAR_MID, 1.2)
    p.line([(26, 68), (94, 68)], PAPER_SHADE, 1)
    for x in (26, 60, 94):
        p.circle(x, 38 if x != 60 else 28, 3.5, RED)
    p.line([(40, 58), (46, 80)], PAPER_SHADE, 0.8)
    p.line([(80, 58), (74, 80)], PAPER_SHADE, 0.8)


def gear(p, cx, cy, r, teeth, fill, edge):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        rr = r if (i // 2) % 2 == 0 else r * 0.8
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    p.poly(pts, fill, edge, 1)
    p.circle(cx, cy, r * 0.32, PAPER_SHADE, edge, 1)


def motif_quiet_engines(p):
    gear(p, 46, 50, 24, 10, SLATE, SLATE_DARK)
    gear(p, 80, 72, 16, 8, GOLD_DARK, CHAR)
    gear(p, 84, 34, 11, 6, CHAR_MID, CHAR)


def motif_river_of_sparks(p):
    for k in range(4):
        pts = [(x, 30 + k * 14 + 8 * math.sin(x / 14 + k * 0.8)) for x in range(0, 121, 3)]
        p.line(pts, SLATE_LIGHT if k % 2 else SLATE, 5)
    rng = random.Random(20)
    for _ in range(14):
        x = rng.uniform(10, 110)
        y = rng.uniform(26, 90)
        p.poly(star_points(x, y, rng.uniform(2.5, 4.5), 1, 4, 0), GOLD_LIGHT)


def motif_slow_fire(p):
    p.rect(50, 56, 70, 92, PAPER, PAPER_SHADE, 1)
    glow = p.layer()
    glow.circle(60, 40, 20, GOLD + (150,))
    p.over(soft_layer(glow, 6))
    p.poly([(60, 20)] + [(60 + 8 * math.cos(math.radians(a)), 44 + 8 * math.sin(math.radians(a)))
                         for a in range(-10, 191, 10)], GOLD, RED, 1)
    p.poly(oval_points(60, 43, 3, 6, 0), GOLD_LIGHT)
    p.rect(59.4, 50, 60.6, 56, CHAR)


def zigzag(p, y, amp, step, color, width):
    pts = []
    x = 0
    k = 0
    while x <= 120:
        pts.append((x, y - amp if k % 2 == 0 else y + amp))
        x += step
        k += 1
    p.line(pts, color, width)


def motif_static(p):
    for k, color in enumerate((SILVER, GOLD_LIGHT, SILVER, GOLD_LIGHT, SILVER)):
        zigzag(p, 30 + k * 13, 4 + (k % 3) * 2, 5 + k, color, 1.6)


def motif_static_bloom(p):
    for k in range(8):
        a = math.radians(k * 45)
        pts = []
        for j in range(9):
            r = 4 + j * 3.2
            side = 3 if j % 2 else -3
            pts.append((60 + r * math.cos(a) - side * math.sin(a),
                        54 + r * math.sin(a) + side * math.cos(a)))
        p.line(pts, RED_LIGHT if k % 2 else GOLD_LIGHT, 1.6)
    p.circle(60, 54, 6, GOLD, GOLD_DARK, 1)


def motif_tin_can_royalty(p):
    p.rect(40, 46, 80, 90, SILVER, CHAR_MID, 1.2)
    p.ellipse(40, 42, 80, 50, PAPER_SHADE, CHAR_MID, 1.2)
    for y in (56, 66, 76):
        p.line([(40, y), (80, y)], CHAR_LIGHT, 1)
    p.rect(40, 60, 80, 72, RED)
    p.poly([(44, 38), (44, 22), (52, 30), (60, 18), (68, 30), (76, 22), (76, 38)], GOLD, GOLD_DARK, 1)


def motif_undertow(p):
    pts = []
    for i in range(240):
        t = i / 240 * 5.2 * math.pi
        r = 3 + t * 2.1
        pts.append((60 + r * math.cos(t), 54 + r * math.sin(t) * 0.85))
    p.line(pts, SLATE_LIGHT, 2.2)


def snowflake(p, cx, cy, r, color):
    for k in range(6):
        a = math.radians(k * 60)
        p.line([(cx, cy), (cx + r * math.cos(a), cy + r * math.sin(a))], color, 1)


def motif_winter_harbour(p):
    p.rect(0, 80, 120, 96, SLATE_DARK)
    p.poly([(50, 80), (54, 36), (66, 36), (70, 80)], PAPER, CHAR, 1)
    for y in (46, 58, 70):
        p.rect(52.5, y, 67.5, y + 4, RED)
    p.rect(52, 28, 68, 36, CHAR)
    p.rect(55, 29, 65, 35, GOLD_LIGHT)
    p.poly([(51, 28), (60, 21), (69, 28)], RED_DARK)
    for x, y, r in ((20, 30, 6), (96, 26, 5), (30, 62, 4), (92, 60, 6), (14, 50, 3)):
        snowflake(p, x, y, r, PAPER)


def motif_years_of_salt(p):
    p.poly([(40, 22), (80, 22), (62, 54), (80, 86), (40, 86), (58, 54)], GLASS, CHAR_MID, 1.2)
    p.rect(36, 18, 84, 23, GOLD_DARK)
    p.rect(36, 85, 84, 90, GOLD_DARK)
    p.poly([(44, 86), (76, 86), (60, 70)], PAPER)
    p.poly([(48, 28), (72, 28), (60, 44)], PAPER)
    for x, y in ((18, 70), (24, 80), (96, 72), (102, 82), (92, 84)):
        p.rect(x, y, x + 5, y + 5, PAPER, SILVER, 0.6)


def motif_zero_hour_gospel(p):
    p.circle(60, 56, 33, PAPER, GOLD_DARK, 2.5)
    for k in range(12):
        a = math.radians(k * 30 - 90)
        r0 = 26 if k % 3 else 23
        p.line([(60 + r0 * math.cos(a), 56 + r0 * math.sin(a)),
                (60 + 30 * math.cos(a), 56 + 30 * math.sin(a))], CHAR, 1.4)
    p.line([(60, 56), (60, 32)], CHAR, 2.4)
    p.line([(60, 56), (60, 38)], RED, 1.2)
    p.circle(60, 56, 2.5, RED_DARK)


def motif_not_available(p):
    p.circle(60, 54, 34, (28, 25, 27))
    for r in range(31, 14, -3):
        p.circle(60, 54, r, None, (48, 44, 46), 0.6)
    p.circle(60, 54, 13, CHAR_LIGHT)
    p.text(60, 55, "?", "P052-Bold.otf", 20, PAPER, "mm")


# name, picture, ground colours, band, ink, accent, motif
ALBUM_COVERS = [
    ("9 VOLT HEART", "PIC01", (GOLD_LIGHT, GOLD), CHAR, GOLD_LIGHT, RED_DARK, motif_9_volt_heart),
    ("ALLEY CATECHISM", "PIC02", (RED_DARK, CHAR), PAPER, CHAR, GOLD, motif_alley_catechism),
    ("BACKSEAT ORACLE", "PIC03", (CHAR, SLATE_DARK), GOLD, CHAR, GOLD_LIGHT, motif_backseat_oracle),
    ("BLACKTOP SAINTS", "PIC04", (SLATE_DARK, CHAR_MID), RED, PAPER, GOLD_LIGHT, motif_blacktop_saints),
    ("CHALK AND THUNDER", "PIC05", (PAPER_SHADE, GOLD_DARK), CHAR, PAPER, CHAR, motif_chalk_and_thunder),
    ("COLD WATER CHURCH", "PIC06", (SLATE_LIGHT, SLATE), SLATE_DARK, PAPER, SLATE_DARK, motif_cold_water_church),
    ("DEAD CHANNEL", "PIC07", (CHAR, CHAR_MID), RED, PAPER, SILVER, motif_dead_channel),
    ("EMBER YEARS", "PIC08", (CHAR, RED_DARK), GOLD, RED_DARK, GOLD_LIGHT, motif_ember_years),
    ("FERRY TO NOWHERE", "PIC09", (GOLD, RED_LIGHT), SLATE_DARK, GOLD_LIGHT, RED_DARK, motif_ferry_to_nowhere),
    ("GLASS HIGHWAY", "PIC10", (SLATE, SLATE_LIGHT), PAPER, SLATE_DARK, PAPER, motif_glass_highway),
    ("HALF-LIT ROOMS", "PIC11", (SLATE_DARK, CHAR), GOLD_DARK, PAPER, GOLD_LIGHT, motif_half_lit_rooms),
    ("IRON LULLABY", "PIC12", (SLATE_DARK, CHAR), SILVER, CHAR, SILVER, motif_iron_lullaby),
    ("KEROSENE SUMMER", "PIC13", (GOLD_LIGHT, RED_LIGHT), RED_DARK, GOLD_LIGHT, RED_DARK, motif_kerosene_summer),
    ("LIVE AT THE FOUNDRY", "PIC14", (CHAR, RED_DARK), GOLD, CHAR, GOLD, motif_live_at_the_foundry),
    ("MERCURY MILE", "PIC15", (CHAR_MID, CHAR), SILVER, RED_DARK, SILVER, motif_mercury_mile),
    ("NORTHBOUND", "PIC16", (SLATE_LIGHT, GLASS), SLATE_DARK, PAPER, SLATE_DARK, motif_northbound),
    ("OPEN SEASON", "PIC17", (GOLD_LIGHT, PAPER_SHADE), CHAR, GOLD_LIGHT, CHAR_MID, motif_open_season),
    ("PAPER CROWNS", "PIC18", (RED, RED_DARK), PAPER, RED_DARK, GOLD_LIGHT, motif_paper_crowns),
    ("QUIET ENGINES", "PIC19", (PAPER, PAPER_SHADE), SLATE, PAPER, SLATE_DARK, motif_quiet_engines),
    ("RIVER OF SPARKS", "PIC20", (SLATE_DARK, CHAR), GOLD, SLATE_DARK, GOLD_LIGHT, motif_river_of_sparks),
    ("SLOW FIRE", "PIC21", (RED_DARK, CHAR), CHAR, GOLD, GOLD, motif_slow_fire),
    ("STATIC", "PIC22", (CHAR_MID, SLATE_DARK), PAPER, CHAR, SILVER, motif_static),
    ("STATIC BLOOM", "PIC23", (SLATE_DARK, RED_DARK), PAPER, RED_DARK, GOLD_LIGHT, motif_static_bloom),
    ("TIN CAN ROYALTY", "PIC24", (SLATE_LIGHT, PAPER_SHADE), RED, GOLD_LIGHT, RED_DARK, motif_tin_can_royalty),
    ("UNDERTOW", "PIC25", (SLATE, SLATE_DARK), CHAR, SLATE_LIGHT, PAPER, motif_undertow),
    ("WINTER HARBOUR", "PIC26", (SLATE_LIGHT, SLATE), PAPER, SLATE_DARK, PAPER, motif_winter_harbour),
    ("YEARS OF SALT", "PIC27", (GOLD_LIGHT, GOLD_DARK), CHAR, PAPER, CHAR, motif_years_of_salt),
    ("ZERO HOUR GOSPEL", "PIC28", (RED_DARK, CHAR), GOLD_DARK, PAPER, GOLD_LIGHT, motif_zero_hour_gospel),
]


def make_cover(name, ground, band, ink, accent, motif):
    p = Pen(COVER, COVER, ss=3)
    cover_ground(p, *ground)
    motif(p)
    cover_frame(p, name, band, ink, accent)
    return p.img.resize((COVER, COVER), Image.LANCZOS).convert("RGB")


def make_no_cover():
    return make_cover("NO COVER", (SILVER, CHAR_LIGHT), CHAR_MID, PAPER, CHAR_MID,
                      motif_not_available)


# ---------------------------------------------------------------------------


def save_jpeg(img, path):
    img.save(path, "JPEG", quality=92, subsampling=0, optimize=False)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    out = os.path.normpath(out)
    os.makedirs(out, exist_ok=True)

    def put(name):
        return os.path.join(out, name)

    save_jpeg(make_splash(), put("splash.jpg"))
    save_jpeg(make_background(), put("background.jpg"))
    save_jpeg(make_small_tile(53, [60, 188], 9), put("findback.jpg"))
    save_jpeg(make_small_tile(71, [100, 228], 9), put("bookback.jpg"))
    save_jpeg(make_small_tile(89, [40, 168], 9), put("infoback.jpg"))
    save_jpeg(make_style_back(), put("bmback.jpg"))
    for _name, picture, ground, band, ink, accent, motif in ALBUM_COVERS:
        save_jpeg(make_cover(_name, ground, band, ink, accent, motif), put(picture + ".jpg"))
    save_jpeg(make_no_cover(), put("NOTAVAIL.jpg"))

    for name, draw in PLAYER_GLYPHS:
        make_glyph(draw).save(put(name + ".bmp"), "BMP")
    make_thumb(35, 9, 3).save(put("ISEEK.bmp"), "BMP")
    make_thumb(18, 9, 2).save(put("IVOLUME.bmp"), "BMP")

    for name, key, draw in MENU_IMAGES:
        make_menu_image(draw, key).save(put(name + ".bmp"), "BMP")

    for name, draw in BOOKMARK_BUTTONS:
        make_glyph(draw, (32, 32)).save(put(name + ".bmp"), "BMP")

    make_icon().save(put("cantrix.png"), "PNG")
    # The desktop's icons in the hicolor theme's sizes.
    os.makedirs(put("icons"), exist_ok=True)
    for size in ICON_SIZES:
        make_icon(size).save(put(os.path.join("icons", f"cantrix-{size}.png")), "PNG")
    print("pictures written to", out)



# ---------------------------------------------------------------------------
# Style dialog background "BMBACK", 267 x 265
#
# The dialog's own pale lilac grey as paper, three staves with scattered
# notes, repeating seamlessly both ways like the other small tiles.

def make_style_back():
    w, h = 267, 265
    rng = random.Random(107)
    staves = [30, 118, 206]
    notes = staff_notes(w, staves, 12, rng)
    return motif_tile(w, h, 107, (238, 235, 238), (9, 5), staves, notes)


if __name__ == "__main__":
    main()


# ---------------------------------------------------------------------------
# About window: the product picture, the button glyphs and the ZORBLET
# sprite that drifts over the window once its word is typed.


def draw_zorblet(p):
    """A little round visitor walking to the right: one big eye in front,
    a curled tail behind, antennae and two feet. The bottom-left corner
    stays empty for the key colour."""
    # Tail, curling up behind the body.
    p.arc(1, 5, 10, 15, 90, 300, SLATE_DARK, 1.6)
    # Feet.
    p.rrect(10, 19, 15, 22.5, 1.2, GOLD_DARK, CHAR, 0.8)
    p.rrect(18, 19, 23, 22.5, 1.2, GOLD_DARK, CHAR, 0.8)
    # Antennae with gold tips.
    p.line([(17, 7), (15, 1.8)], CHAR, 1)
    p.line([(21, 7), (24, 2)], CHAR, 1)
    p.circle(15, 1.8, 1.4, GOLD)
    p.circle(24, 2, 1.4, GOLD)
    # Body.
    p.ellipse(6, 5, 28, 21, SLATE, SLATE_DARK, 1)
    p.ellipse(9, 7, 19, 12, SLATE_LIGHT)
    # Eye, looking forward (to the right).
    p.circle(22, 11, 4.2, PAPER, CHAR, 0.8)
    p.circle(23.6, 11, 2, CHAR)
    p.circle(24.2, 10.2, 0.7, PAPER)
    # Mouth and a red cheek.
    p.arc(18, 13, 26, 18.5, 20, 120, CHAR, 0.9)
    p.circle(16.5, 15, 1.5, RED_LIGHT)


def make_sprite(draw, size=(32, 24)):
    p = Pen(*size)
    draw(p)
    img = flatten_keyed(p, KEY_MAGENTA, SLATE_LIGHT)
    if img.getpixel((0, img.height - 1)) != KEY_MAGENTA:
        raise SystemExit("sprite covers its bottom-left key pixel")
    return img


def make_about_picture():
    """The product picture, 135 x 124: an open songbook under a red sky
    with the program's name above it."""
    w, h = 135, 124
    p = Pen(w, h)
    vertical_gradient(p, 0, 0, w, h, RED_DARK, CHAR)
    rng = random.Random(135124)
    for _ in range(40):
        x, y = rng.uniform(2, w - 2), rng.uniform(2, 60)
        p.circle(x, y, rng.uniform(0.3, 0.8), GOLD_LIGHT + (rng.randint(80, 200),))
    glow = p.layer()
    glow.ellipse(18, 58, 117, 118, GOLD + (110,))
    p.over(soft_layer(glow, 9))
    # The open book: two pages with ruled lines and a few notes.
    p.poly([(67.5, 74), (14, 62), (14, 108), (67.5, 118)], PAPER, GOLD_DARK, 1)
    p.poly([(67.5, 74), (121, 62), (121, 108), (67.5, 118)], PAPER, GOLD_DARK, 1)
    p.poly([(67.5, 74), (66, 118), (69, 118)], PAPER_SHADE)
    for i in range(5):
        y = 72 + i * 7
        p.line([(20, y), (61, y + 8)], CHAR_LIGHT, 0.6)
        p.line([(74, y + 8), (115, y)], CHAR_LIGHT, 0.6)
    note = p.layer()
    note.rect(92, 70, 94, 88, RED)
    note.poly([(94, 70), (101, 75), (101, 79), (94, 74)], RED)
    note.poly(oval_points(90, 88.5, 3.4, 2.4, -22), RED)
    note.rect(37, 78, 38.6, 94, CHAR)
    note.poly(oval_points(35, 94.3, 3.0, 2.1, -22), CHAR)
    p.over(note)
    p.text(67.5, 20, "THE", "URWBookman-Demi.otf", 11, GOLD_LIGHT, anchor="mm", spacing=2)
    p.text(67.5, 40, "CANTRIX", "URWBookman-Demi.otf", 21, PAPER, anchor="mm", spacing=1)
    p.rect(28, 52, 107, 53, GOLD)
    return p.shrink().convert("RGB")


def draw_about_help(p, cover, cover_dark, letters):
    p.rect(5, 20, 27, 28, PAPER, CHAR, 1)
    p.rect(7, 23, 25, 24, PAPER_SHADE)
    p.rrect(2, 1, 25, 24, 2, cover, cover_dark, 1)
    p.rect(3.5, 2, 6.5, 23, cover_dark)
    p.text(16, 13, letters, "DejaVuSans-Bold.ttf", 9, GOLD_LIGHT, anchor="mm")


def draw_aehelp(p):
    draw_about_help(p, RED, RED_DARK, "EN")


def draw_arhelp(p):
    draw_about_help(p, SLATE, SLATE_DARK, "RU")


def draw_aweb(p):
    p.ellipse(1, 1, 15, 15, SLATE, SLATE_DARK, 1)
    p.ellipse(5, 1.5, 11, 14.5, None, SLATE_LIGHT, 0.9)
    p.rect(7.5, 1.5, 8.5, 14.5, SLATE_LIGHT)
    p.rect(1.5, 7.5, 14.5, 8.5, SLATE_LIGHT)


def draw_aok(p):
    p.line([(2.5, 8.5), (6.5, 12.5), (13.5, 3.5)], GOLD_DARK, 3.2)
    p.line([(2.5, 8.5), (6.5, 12.5), (13.5, 3.5)], GOLD, 1.8)


ABOUT_GLYPHS = [
    ("AEHELP", draw_aehelp, (28, 28)),
    ("ARHELP", draw_arhelp, (28, 28)),
    ("AWEB", draw_aweb, (16, 16)),
    ("AOK", draw_aok, (16, 16)),
]


def make_about_art(out):
    save_jpeg(make_about_picture(), os.path.join(out, "aboutpic.jpg"))
    for name, draw, size in ABOUT_GLYPHS:
        make_glyph(draw, size).save(os.path.join(out, name + ".bmp"), "BMP")
    make_sprite(draw_zorblet).save(os.path.join(out, "ZORBLET.bmp"), "BMP")


if __name__ == "__main__":
    _here = os.path.dirname(os.path.abspath(__file__))
    _out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(_here, "..", "resources")
    make_about_art(os.path.normpath(_out))


# ---------------------------------------------------------------------------
# Picture bars of the menus: a deep red band darkening upwards, a gold rule
# on its right edge and a beamed note pair near the top, where the menu's
# caption (drawn by the program, bottom-up) leaves room. Opaque, 24-bit.


def draw_bar_notes(p, cx, cy, scale):
    def pt(x, y):
        return (cx + x * scale, cy + y * scale)

    p.poly([pt(-3.2, -5.2), pt(3.4, -6.6), pt(3.4, -4.6), pt(-3.2, -3.2)], GOLD_LIGHT)
    p.poly([pt(-3.2, -4.4), pt(-2.2, -4.6), pt(-2.2, 2.6), pt(-3.2, 2.6)], GOLD_LIGHT)
    p.poly([pt(2.4, -5.8), pt(3.4, -6.0), pt(3.4, 1.2), pt(2.4, 1.2)], GOLD_LIGHT)
    for x, y in ((-4.4, 2.8), (1.2, 1.4)):
        hx, hy = pt(x, y)
        p.poly(oval_points(hx, hy, 1.9 * scale, 1.3 * scale, -22), GOLD, GOLD_DARK, 0.4)


def make_menu_bar_picture(width, height, tall):
    p = Pen(width, height, ss=SUPERSAMPLE, back=RED_DARK + (255,))
    if tall:
        vertical_gradient(p, 0, 0, width, height, RED_DARK, RED)
        for i, y in enumerate((14, 17, 20, 23, 26)):
            p.rect(4, y, width - 5, y + 0.5, mix(GOLD_DARK, GOLD, i / 4))
        draw_bar_notes(p, width / 2, 22, 2.2)
    else:
        vertical_gradient(p, 0, 0, width, height, RED_DARK, RED)
        draw_bar_notes(p, width / 2 - 2, 10.5, 1.2)
    p.rect(width - 3, 0, width - 2, height, GOLD)
    p.rect(width - 2, 0, width, height, RED_DARK)
    return p.shrink().convert("RGB")


def make_menu_bars(out):
    make_menu_bar_picture(40, 200, True).save(os.path.join(out, "MENUBAR.bmp"), "BMP")
    make_menu_bar_picture(35, 20, False).save(os.path.join(out, "MENUBARSMALL.bmp"), "BMP")


if __name__ == "__main__":
    make_menu_bars(os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "resources")))
