#!/usr/bin/env python3
"""Draws the application icon: four chromatogram peaks in the channel colours on a rounded
white tile with a called-base band. Standard library only; the output is deterministic.

usage: make-icon.py [SIZE] [OUTPUT]   (defaults: 64 velutra.png)
"""
import math
import struct
import sys
import zlib

SUPERSAMPLE = 4

# Channel colours of the view (A, C, G, T).
GREEN = (0x00, 0x90, 0x00)
BLUE = (0x00, 0x00, 0xFF)
BLACK = (0x20, 0x20, 0x20)
RED = (0xFF, 0x00, 0x00)
TILE = (0xFF, 0xFF, 0xFF)
BORDER = (0x11, 0x5F, 0xBE)
BAND_TOP = (0x3F, 0xA2, 0xFC)
BAND_BOTTOM = (0x11, 0x5F, 0xBE)

# Peaks as (centre, height, width) in units of the tile (0..1), one colour each.
PEAKS = [
    (0.22, 0.38, 0.060, GREEN),
    (0.40, 0.48, 0.060, BLUE),
    (0.58, 0.34, 0.060, BLACK),
    (0.76, 0.44, 0.060, RED),
]


def inside_rounded(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def curve(x, centre, height, width):
    return height * math.exp(-((x - centre) ** 2) / (2 * width * width))


def sample(u, v):
    """Colour and alpha of the point (u, v) of the unit tile, v counting downward."""
    margin, radius, border = 0.04, 0.16, 0.035
    if not inside_rounded(u, v, margin, margin, 1 - margin, 1 - margin, radius):
        return None
    if not inside_rounded(u, v, margin + border, margin + border, 1 - margin - border,
                          1 - margin - border, radius - border):
        return BORDER
    band_top, band_bottom = margin + border, 0.30
    if v < band_bottom:
        t = (v - band_top) / (band_bottom - band_top)
        return tuple(int(a + (b - a) * t) for a, b in zip(BAND_TOP, BAND_BOTTOM))
    baseline = 0.86
    stroke = 0.035
    for centre, height, width, colour in PEAKS:
        # Distance to the curve, approximated along the vertical and scaled by the slope.
        y = baseline - curve(u, centre, height, width)
        slope = (curve(u + 1e-4, centre, height, width) - curve(u - 1e-4, centre, height, width)) / 2e-4
        if abs(v - y) <= stroke * math.sqrt(1 + slope * slope) / 2 and y < baseline - 0.005:
            return colour
    if abs(v - baseline) <= 0.012:
        return (0xC0, 0xC0, 0xC0)
    return TILE


def render(size):
    rows = []
    n = SUPERSAMPLE
    for py in range(size):
        row = bytearray([0])  # filter type none
        for px in range(size):
            r = g = b = a = 0
            for sy in range(n):
                for sx in range(n):
                    colour = sample((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            if a:
                row += bytes((r // a, g // a, b // a, 255 * a // (n * n)))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    size = int(sys.argv[1]) if len(sys.argv) > 1 else 64
    output = sys.argv[2] if len(sys.argv) > 2 else "velutra.png"
    with open(output, "wb") as f:
        f.write(png(size, render(size)))


if __name__ == "__main__":
    main()
