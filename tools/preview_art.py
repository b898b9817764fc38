#!/usr/bin/python3
"""Composes all pictures of resources/ into one contact sheet.

Usage: /usr/bin/python3 tools/preview_art.py [resources-dir] [output.png]

Defaults: resources/ beside this tools/ folder, /tmp/art_preview.png.
Key-colour pixels are shown as transparent over a checkerboard; small
pictures are also shown enlarged and on the light surfaces they are
meant for. The background tiles are shown repeated 2 x 2 so that seams
would be visible.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image, ImageDraw, ImageFont  # noqa: E402

import make_art  # noqa: E402

SHEET_BACK = (58, 58, 62)
LABEL = (230, 230, 230)


def label_font(size=12):
    return ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", size)


def checker(w, h, cell=4):
    img = Image.new("RGB", (w, h), (255, 255, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, cell):
        for x in range(0, w, cell):
            if (x // cell + y // cell) % 2:
                d.rectangle([x, y, x + cell - 1, y + cell - 1], fill=(204, 204, 204))
    return img


def keyed_rgba(img, key):
    rgba = img.convert("RGBA")
    px = rgba.load()
    for y in range(rgba.height):
        for x in range(rgba.width):
            if px[x, y][:3] == key:
                px[x, y] = (0, 0, 0, 0)
    return rgba


def on_surface(rgba, surface, scale):
    big = rgba.resize((rgba.width * scale, rgba.height * scale), Image.NEAREST)
    if surface == "checker":
        back = checker(big.width, big.height, max(2, scale * 2)).convert("RGBA")
    else:
        back = Image.new("RGBA", big.size, surface + (255,))
    back.alpha_composite(big)
    return back.convert("RGB")


def tiled(img, nx, ny):
    out = Image.new("RGB", (img.width * nx, img.height * ny))
    for i in range(nx):
        for j in range(ny):
            out.paste(img, (i * img.width, j * img.height))
    return out


class Sheet:
    def __init__(self, width):
        self.width = width
        self.rows = []  # (title, [images])

    def row(self, title, images, gap=10):
        self.rows.append((title, images, gap))

    def render(self):
        f = label_font(13)
        height = 10
        for _, images, _ in self.rows:
            height += 22 + max(i.height for i in images) + 14
        sheet = Image.new("RGB", (self.width, height), SHEET_BACK)
        d = ImageDraw.Draw(sheet)
        y = 10
        for title, images, gap in self.rows:
            d.text((10, y), title, font=f, fill=LABEL)
            y += 22
            x = 10
            for img in images:
                sheet.paste(img, (x, y))
                x += img.width + gap
            y += max(i.height for i in images) + 14
        return sheet


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    target = sys.argv[2] if len(sys.argv) > 2 else "/tmp/art_preview.png"

    def load(name):
        return Image.open(os.path.join(res, name))

    sheet = Sheet(1580)
    sheet.row("splash.jpg 500x313, on its window colour", [
        on_surface(load("splash.jpg").convert("RGBA"), make_art.SPLASH_BACK, 1),
        on_surface(load("cantrix.png").convert("RGBA"), "checker", 1),
        on_surface(load("cantrix.png").convert("RGBA"), (240, 240, 240), 2),
        on_surface(load("cantrix.png").convert("RGBA").resize((32, 32), Image.LANCZOS),
                   (60, 60, 64), 1),
        on_surface(load("cantrix.png").convert("RGBA").resize((16, 16), Image.LANCZOS),
                   (240, 240, 240), 1),
    ])
    sheet.row("background.jpg 750x231, tiled 2x2",
              [tiled(load("background.jpg").convert("RGB"), 2, 2)])
    sheet.row("findback.jpg, bookback.jpg and infoback.jpg, tiled 2x2", [
        tiled(load("findback.jpg").convert("RGB"), 2, 2),
        tiled(load("bookback.jpg").convert("RGB"), 2, 2),
        tiled(load("infoback.jpg").convert("RGB"), 2, 2),
    ])
    covers = [load(c[1] + ".jpg").convert("RGB") for c in make_art.ALBUM_COVERS]
    covers.append(load("NOTAVAIL.jpg").convert("RGB"))
    sheet.row("album covers PIC01 to PIC10, 120x120", covers[:10], 8)
    sheet.row("album covers PIC11 to PIC20", covers[10:20], 8)
    sheet.row("album covers PIC21 to PIC28 and NOTAVAIL", covers[20:], 8)

    menu_big, menu_1x, menu_light = [], [], []
    for name, key, _ in make_art.MENU_IMAGES:
        rgba = keyed_rgba(load(name + ".bmp"), key)
        menu_big.append(on_surface(rgba, "checker", 4))
        menu_1x.append(on_surface(rgba, make_art.MENU_MATTE, 2))
        menu_light.append(on_surface(rgba, (255, 255, 255), 1))
    names = ", ".join(n for n, _, _ in make_art.MENU_IMAGES)
    sheet.row("21 menu images x4: " + names, menu_big, 6)
    sheet.row("menu images x2 on the menu colour, x1 on white", menu_1x + menu_light, 6)

    glyphs = []
    for name in ("IPLAY", "IPAUSE", "IRESTORE", "ISTOP"):
        img = load(name + ".bmp").convert("RGB")
        key = img.getpixel((0, img.height - 1))
        glyphs.append(on_surface(keyed_rgba(img, key), "checker", 4))
    for name in ("ISEEK", "IVOLUME"):
        glyphs.append(on_surface(load(name + ".bmp").convert("RGBA"), "checker", 4))
    sheet.row("player glyphs x4: play, pause, resume, stop, seek thumb, volume thumb", glyphs)

    strip = []
    for name in ("IPLAY", "IPAUSE", "IRESTORE", "ISTOP"):
        img = load(name + ".bmp").convert("RGB")
        key = img.getpixel((0, img.height - 1))
        button = Image.new("RGBA", (54, 22), make_art.BUTTON_MATTE + (255,))
        ImageDraw.Draw(button).rectangle([0, 0, 53, 21], outline=(150, 150, 150))
        button.alpha_composite(keyed_rgba(img, key), (15, 3))
        strip.append(on_surface(button, (0, 0, 0), 2))
    for name, w in (("ISEEK", 163), ("IVOLUME", 72)):
        track = Image.new("RGBA", (w, 13), (225, 222, 212, 255))
        d = ImageDraw.Draw(track)
        d.line([(0, 0), (w - 1, 0)], fill=(130, 130, 130))
        d.line([(0, 0), (0, 12)], fill=(130, 130, 130))
        d.line([(0, 12), (w - 1, 12)], fill=(255, 255, 255))
        d.line([(w - 1, 0), (w - 1, 12)], fill=(255, 255, 255))
        track.alpha_composite(load(name + ".bmp").convert("RGBA"), (w // 3, 2))
        strip.append(on_surface(track, (0, 0, 0), 2))
    sheet.row("on buttons and tracks, x2", strip)

    bm = []
    for name in ("BMADD", "BMDELETE", "BMCLOSE"):
        img = load(name + ".bmp").convert("RGB")
        key = img.getpixel((0, img.height - 1))
        rgba = keyed_rgba(img, key)
        bm.append(on_surface(rgba, "checker", 3))
        button = Image.new("RGBA", (100, 38), make_art.BUTTON_MATTE + (255,))
        button.alpha_composite(rgba, (34, 3))
        bm.append(on_surface(button, (0, 0, 0), 1))
    sheet.row("bookmark manager buttons x3 and on a 100x38 button", bm)

    sheet.render().save(target)
    print("preview written to", target)


if __name__ == "__main__":
    main()
