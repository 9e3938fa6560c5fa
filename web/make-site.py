#!/usr/bin/env python3
"""Puts the web build together: the page's files from web/site with the game's colours filled in,
the home-screen icons drawn from the game's own look (the vessel on its sea, under its sky), and
the service worker with the list of every file of the build.

    make-site.py ASSETS_DIR BUILD_DIR SITE_DIR
"""
import hashlib
import json
import re
import shutil
import struct
import sys
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
# The game, and the licences of the two faces that app.data carries.
BUILD_FILES = ["app.js", "app.wasm", "app.data", "GameFont-LICENSE.txt", "DisplayFont-LICENSE.txt"]


def read_data(path):
    """A scene or template file: JSON with // comments."""
    text = Path(path).read_text()
    text = re.sub(r'("(?:\\.|[^"\\])*")|//[^\n]*', lambda m: m.group(1) or "", text)
    return json.loads(text)


def walk(node):
    yield node
    for child in node.get("children", []):
        yield from walk(child)


def shape_colour(node):
    return node.get("components", {}).get("Shape", {}).get("color")


def find(tree, name):
    for node in walk(tree):
        if node.get("name") == name:
            return node
    raise SystemExit(f"make-site: no object {name!r} in the game's data")


class Look:
    """The colours of the game's own objects."""

    def __init__(self, assets):
        templates = Path(assets) / "templates"
        vessel = read_data(templates / "Vessel.json")
        kit = read_data(templates / "Stage_Kit.json")
        self.hull = shape_colour(vessel)
        self.mast = shape_colour(find(vessel, "Mast"))
        self.sail = shape_colour(find(vessel, "Sail"))
        self.sea = shape_colour(find(kit, "Sea"))
        self.sky = [0.45, 0.68, 0.86, 1]  # the camera's background unless the kit sets one
        for node in walk(kit):
            camera = node.get("components", {}).get("Camera")
            if camera and "background" in camera:
                self.sky = camera["background"]
        self.ball = shape_colour(read_data(templates / "Cannonball.json"))
        # Objects drawn by a model carry their colours in the model's parts: those keep the
        # colours the game's look had before models.
        fallback = {"hull": [0.45, 0.28, 0.16, 1], "mast": [0.35, 0.22, 0.12, 1],
                    "sail": [0.95, 0.93, 0.85, 1], "sea": [0.10, 0.35, 0.55, 1],
                    "ball": [0.15, 0.15, 0.15, 1]}
        for name, colour in fallback.items():
            if not getattr(self, name):
                setattr(self, name, colour)

    def theme(self):
        return "#" + "".join(f"{round(min(max(c, 0), 1) * 255):02x}" for c in self.sea[:3])


def draw_icon(look, size):
    """The vessel under sail on its sea, drawn at twice the size and halved for smooth edges.
    Everything sits inside the middle 80 %, so a round or squircle mask keeps it whole."""
    n = size * 2
    rgb = lambda c: tuple(round(min(max(v, 0), 1) * 255) for v in c[:3])
    rows = []
    horizon = 0.62
    sky, sea = rgb(look.sky), rgb(look.sea)
    for y in range(n):
        v = (y + 0.5) / n
        rows.append([sky if v < horizon else sea] * n)

    def fill(colour, spans):
        c = rgb(colour)
        for y in range(n):
            span = spans((y + 0.5) / n)
            if span:
                x0, x1 = max(0, round(span[0] * n)), min(n, round(span[1] * n))
                if x1 > x0:
                    rows[y][x0:x1] = [c] * (x1 - x0)

    def rect(x0, y0, x1, y1):
        return lambda v: (x0, x1) if y0 <= v < y1 else None

    def circle(cx, cy, r):
        def span(v):
            d = r * r - (v - cy) ** 2
            return (cx - d ** 0.5, cx + d ** 0.5) if d > 0 else None
        return span

    def hull(v):  # a trapezoid, wide at the deck, narrow at the keel
        top, bottom = 0.54, 0.70
        if not top <= v < bottom:
            return None
        t = (v - top) / (bottom - top)
        half = 0.33 - 0.12 * t
        return (0.5 - half, 0.5 + half)

    fill(look.mast, rect(0.485, 0.16, 0.515, 0.56))
    fill(look.sail, rect(0.33, 0.22, 0.67, 0.47))
    fill(look.hull, hull)
    fill(look.ball, circle(0.76, 0.30, 0.055))
    pixels = bytearray()
    for y in range(size):
        pixels.append(0)  # no filter
        a, b = rows[2 * y], rows[2 * y + 1]
        for x in range(size):
            for ch in range(3):
                pixels.append((a[2 * x][ch] + a[2 * x + 1][ch] + b[2 * x][ch] + b[2 * x + 1][ch] + 2) // 4)
    return png(size, size, bytes(pixels))


def png(width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    assets, build, site = (Path(a) for a in sys.argv[1:])
    look = Look(assets)
    if site.exists():
        shutil.rmtree(site)
    site.mkdir(parents=True)
    for name in BUILD_FILES:
        shutil.copy2(build / name, site / name)
    for size in (192, 512):
        (site / f"icon-{size}.png").write_bytes(draw_icon(look, size))
    theme = look.theme()
    for page in sorted((HERE / "site").iterdir()):
        if page.name == "sw.js":
            continue
        text = page.read_text().replace("@THEME_COLOR@", theme)
        (site / page.name).write_text(text)
    files = sorted(p.name for p in site.iterdir())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    worker = (HERE / "site" / "sw.js").read_text()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(["./"] + files))
    (site / "sw.js").write_text(worker)


if __name__ == "__main__":
    main()
