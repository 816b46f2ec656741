#!/usr/bin/env python3
"""Draws the app icons from the game's own pieces: a looped track on the night background, an
orange trail painted around half of it between the two orange balls that left one start point,
and a red rival ball at the other side. Thick shapes, so it reads at 48 px.

  scripts/make_icons.py [OUT_DIR]   writes icon-192.png, icon-512.png (purpose "any", rounded)
                                    and icon-maskable-512.png (full bleed, art in the safe circle)
"""
import math
import os
import struct
import sys
import zlib

BACKGROUND_TOP = (0x2E, 0x4A, 0x6B)
BACKGROUND_BOTTOM = (0x17, 0x26, 0x38)
TRACK = (0xE9, 0xED, 0xF2)
TRACK_EDGE = (0xB8, 0xC2, 0xCF)
ORANGE = (0xE7, 0x65, 0x00)
RED = (0x9F, 0x2C, 0x30)
WHITE = (0xFF, 0xFF, 0xFF)


def write_png(path, size, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def shade(u, v, art_scale, rounded):
    """Colour (r, g, b, a) at (u, v) in 0..1, the art scaled by art_scale about the centre."""
    if rounded:
        # A rounded square with a corner radius of 22 % of the side.
        r = 0.22
        dx = max(abs(u - 0.5) - (0.5 - r), 0.0)
        dy = max(abs(v - 0.5) - (0.5 - r), 0.0)
        if dx * dx + dy * dy > r * r:
            return (0, 0, 0, 0)
    t = v
    col = tuple(BACKGROUND_TOP[i] * (1 - t) + BACKGROUND_BOTTOM[i] * t for i in range(3))
    # Art coordinates: centred, y up, the loop's radius 0.30 of the art square.
    x = (u - 0.5) / art_scale
    y = (0.5 - v) / art_scale
    d = math.hypot(x, y)
    angle = math.atan2(y, x)
    radius, half_width = 0.29, 0.075
    on_track = abs(d - radius) < half_width
    if abs(d - radius) < half_width + 0.018:
        col = TRACK_EDGE
    if on_track:
        col = TRACK
        # Painted from the start point at the top (90 deg) both ways down to the sides.
        if -0.05 * math.pi < angle < 1.05 * math.pi and abs(d - radius) < half_width * 0.78:
            col = ORANGE
    def ball(cx, cy, rad, colour):
        nonlocal col
        bd = math.hypot(x - cx, y - cy)
        if bd < rad + 0.014:
            col = (0x10, 0x18, 0x24)
        if bd < rad:
            # A little highlight up and to the left, as the lit balls have.
            hl = max(0.0, 1.0 - math.hypot(x - cx + rad * 0.35, y - cy - rad * 0.35) / rad)
            col = tuple(min(255.0, colour[i] + (255 - colour[i]) * 0.45 * hl * hl) for i in range(3))
    ball(math.cos(-0.05 * math.pi) * radius, math.sin(-0.05 * math.pi) * radius, 0.095, ORANGE)
    ball(math.cos(1.05 * math.pi) * radius, math.sin(1.05 * math.pi) * radius, 0.095, ORANGE)
    ball(0.0, -radius, 0.095, RED)
    # The start point the two orange balls left: a white marker at the top.
    if math.hypot(x, y - radius) < 0.05:
        col = WHITE
    return col + (255,)


def render(size, art_scale, rounded, samples=4):
    pixels = bytearray(size * size * 4)
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    c = shade((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size,
                              art_scale, rounded)
                    a = c[3] / 255.0
                    for i in range(3):
                        acc[i] += c[i] * a
                    acc[3] += a
            n = samples * samples
            a = acc[3] / n
            o = (py * size + px) * 4
            for i in range(3):
                pixels[o + i] = round(acc[i] / acc[3]) if acc[3] > 0 else 0
            pixels[o + 3] = round(a * 255)
    return pixels


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "web")
    for size in (192, 512):
        write_png(os.path.join(out, f"icon-{size}.png"), size, render(size, 1.0, True))
    # Maskable: the launcher may cut any shape out of the middle 80 %; the art shrinks into it.
    write_png(os.path.join(out, "icon-maskable-512.png"), 512, render(512, 0.78, False))


if __name__ == "__main__":
    main()
