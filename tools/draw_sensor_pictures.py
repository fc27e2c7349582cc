#!/usr/bin/python3
"""Draws the sensor model pictures and the small icons under qml/img/.

Simple line drawings of our own (Pillow): run it again after adding a model
to dataSensor.json and give the new model a kind below. Dev-only tool.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFont

IMG_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "qml", "img")
SIZE = 256
BRAND = (0, 120, 190)
BODY = (236, 238, 240)
EDGE = (70, 78, 88)
METAL = (170, 176, 184)
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def font(size):
    try:
        return ImageFont.truetype(FONT, size)
    except OSError:
        return ImageFont.load_default()


def enclosure(d, box=(58, 40, 198, 150)):
    d.rounded_rectangle(box, radius=14, fill=BODY, outline=EDGE, width=3)
    x0, y0, x1, _ = box
    d.rectangle((x0 + 14, y0 + 14, x1 - 14, y0 + 34), fill=BRAND)
    d.text(((x0 + x1) // 2, y0 + 24), "BRIXEL", fill="white", font=font(14), anchor="mm")
    for i in range(3):  # cable glands
        cx = x0 + 35 + i * 35
        d.rectangle((cx - 8, box[3], cx + 8, box[3] + 10), fill=METAL, outline=EDGE)


def probe(d):
    enclosure(d)
    d.rounded_rectangle((114, 160, 142, 222), radius=8, fill=METAL, outline=EDGE, width=2)
    for y in range(172, 216, 8):
        d.line((118, y, 138, y), fill=EDGE, width=1)


def prongs(d, count):
    d.rounded_rectangle((78, 40, 178, 120), radius=12, fill=(40, 44, 50), outline=EDGE, width=3)
    d.text((128, 80), "BRIXEL", fill="white", font=font(16), anchor="mm")
    step = 80 // max(count - 1, 1)
    for i in range(count):
        x = 88 + i * step if count > 1 else 128
        d.polygon([(x - 4, 120), (x + 4, 120), (x + 2, 222), (x - 2, 222)], fill=METAL, outline=EDGE)


def anemometer(d):
    d.rectangle((122, 110, 134, 222), fill=METAL, outline=EDGE, width=2)
    d.ellipse((112, 96, 144, 124), fill=BODY, outline=EDGE, width=2)
    for k in range(3):
        a = math.radians(90 + k * 120)
        x, y = 128 + 70 * math.cos(a), 100 - 36 * math.sin(a)
        d.line((128, 100, x, y), fill=EDGE, width=3)
        d.pieslice((x - 18, y - 14, x + 18, y + 14), 90, 270, fill=BRAND, outline=EDGE)


def gas_head(d, gas):
    enclosure(d)
    d.ellipse((96, 150, 160, 214), fill=METAL, outline=EDGE, width=3)
    for r in (22, 14, 6):
        d.ellipse((128 - r, 182 - r, 128 + r, 182 + r), outline=EDGE, width=1)
    d.text((128, 110), gas, fill=EDGE, font=font(26), anchor="mm")


def dome(d, label):
    d.ellipse((48, 60, 208, 220), fill=BODY, outline=EDGE, width=3)
    d.pieslice((88, 100, 168, 180), 180, 360, fill=(250, 250, 250), outline=EDGE, width=2)
    d.line((88, 140, 168, 140), fill=EDGE, width=2)
    d.ellipse((120, 150, 136, 166), fill=(220, 40, 40))
    d.text((128, 192), label, fill=BRAND, font=font(18), anchor="mm")


def rain_plate(d):
    enclosure(d, (58, 120, 198, 200))
    d.polygon([(50, 100), (206, 70), (206, 84), (50, 114)], fill=(30, 110, 60), outline=EDGE)
    for x in range(70, 200, 20):
        d.line((x, 97 - (x - 50) * 30 // 156, x, 99 - (x - 50) * 30 // 156), fill=(240, 200, 60), width=3)
    for x, y in ((80, 30), (120, 20), (160, 36), (190, 16)):
        d.polygon([(x, y), (x - 6, y + 14), (x + 6, y + 14)], fill=BRAND)
        d.ellipse((x - 6, y + 8, x + 6, y + 20), fill=BRAND)


def lux(d):
    enclosure(d, (58, 110, 198, 200))
    d.pieslice((88, 60, 168, 140), 180, 360, fill=(250, 250, 250), outline=EDGE, width=3)
    for k in range(7):
        a = math.radians(200 + k * 23)
        d.line((128 + 52 * math.cos(a), 100 + 52 * math.sin(a), 128 + 72 * math.cos(a), 100 + 72 * math.sin(a)),
               fill=(240, 170, 0), width=4)


def leak(d):
    enclosure(d)
    d.line((128, 160, 128, 190), fill=EDGE, width=4)
    d.line((40, 200, 216, 200), fill=(250, 250, 250), width=1)
    d.rounded_rectangle((36, 190, 220, 210), radius=8, fill=(60, 60, 60))
    d.ellipse((150, 206, 210, 226), fill=(120, 180, 230))


def relays(d):
    d.rectangle((36, 56, 220, 200), fill=(20, 100, 60), outline=EDGE, width=3)
    for i in range(4):
        x = 48 + i * 44
        d.rectangle((x, 80, x + 36, 130), fill=BRAND, outline=EDGE, width=2)
        d.text((x + 18, 105), str(i + 1), fill="white", font=font(16), anchor="mm")
        d.rectangle((x + 4, 150, x + 32, 180), fill=(30, 160, 90), outline=EDGE)
    d.text((128, 66), "BRIXEL", fill="white", font=font(12), anchor="mm")


def picture(path, draw, caption):
    img = Image.new("RGB", (SIZE, SIZE), "white")
    d = ImageDraw.Draw(img)
    draw(d)
    d.text((128, 244), caption, fill=EDGE, font=font(14), anchor="mm")
    fmt = "JPEG" if path.endswith((".jpeg", ".jpg")) else "PNG"
    img.save(os.path.join(IMG_DIR, path), fmt, quality=90)


PICTURES = [
    ("ht40-rx.jpeg", probe, "HT40-RX"),
    ("bx-th485.png", probe, "BX-TH485"),
    ("bx-co2-485.png", lambda d: gas_head(d, "CO2"), "BX-CO2-485"),
    ("bx-thc485.png", lambda d: gas_head(d, "CO2·TH"), "BX-THC485"),
    ("bx-soil3-485.png", lambda d: prongs(d, 3), "BX-SOIL3-485"),
    ("bx-npk-485.png", lambda d: prongs(d, 3), "BX-NPK-485"),
    ("bx-soil7-485.png", lambda d: prongs(d, 4), "BX-SOIL7-485"),
    ("bx-ws485.png", anemometer, "BX-WS485"),
    ("bx-ch4-485.png", lambda d: gas_head(d, "CH4"), "BX-CH4-485"),
    ("bx-h2s-485.png", lambda d: gas_head(d, "H2S"), "BX-H2S-485"),
    ("bx-o2-485.png", lambda d: gas_head(d, "O2"), "BX-O2-485"),
    ("bx-nh3-485.png", lambda d: gas_head(d, "NH3"), "BX-NH3-485"),
    ("bx-smk-485.png", lambda d: dome(d, "SMOKE"), "BX-SMK-485"),
    ("bx-pir-485.png", lambda d: dome(d, "PIR"), "BX-PIR-485"),
    ("bx-rain-485.png", rain_plate, "BX-RAIN-485"),
    ("bx-lux-485.png", lux, "BX-LUX-485"),
    ("bx-leak-485.png", leak, "BX-LEAK-485"),
    ("bx-ph-485.png", lambda d: prongs(d, 1), "BX-PH-485"),
    ("bx-rly4-485.png", relays, "BX-RLY4-485"),
]


def icon(path, draw):
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    draw(ImageDraw.Draw(img))
    img.save(os.path.join(IMG_DIR, path), "PNG")


def search(d):
    d.ellipse((4, 4, 20, 20), outline=EDGE, width=3)
    d.line((18, 18, 28, 28), fill=EDGE, width=4)


def link(d):
    d.rounded_rectangle((2, 10, 18, 22), radius=6, outline=BRAND, width=3)
    d.rounded_rectangle((14, 10, 30, 22), radius=6, outline=BRAND, width=3)


def export(d):
    d.rectangle((6, 4, 26, 28), fill=(30, 130, 70))
    d.text((16, 16), "X", fill="white", font=font(14), anchor="mm")


def scan(d):
    for r in (4, 9, 14):
        d.arc((16 - r, 16 - r, 16 + r, 16 + r), 200, 340, fill=BRAND, width=2)
    d.ellipse((13, 13, 19, 19), fill=BRAND)


def edit(d):
    # A pencil across the square: body, wooden tip, lead and eraser.
    d.polygon([(8, 27), (5, 27), (5, 24), (22, 7), (25, 10)], fill=(245, 166, 35), outline=EDGE)
    d.polygon([(22, 7), (25, 4), (28, 7), (25, 10)], fill=(233, 99, 120), outline=EDGE)
    d.polygon([(5, 24), (8, 27), (3, 29)], fill=(60, 60, 60))


ICONS = [("icon-search.png", search), ("icon-link.png", link), ("icon-export.png", export), ("icon-scan.png", scan),
         ("document, text, pencil, draw, write, pen, edit icon icon.png", edit)]

if __name__ == "__main__":
    for name, draw, caption in PICTURES:
        picture(name, draw, caption)
    for name, draw in ICONS:
        icon(name, draw)
