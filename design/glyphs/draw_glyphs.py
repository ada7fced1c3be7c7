#!/usr/bin/env python3
"""Draws the button glyphs of the Data Control Center: the magnifier with a
plus sign (VRNZOOMIN, zoom a list in) and with a minus sign (VRNZOOMOUT,
back to the common layout). Each bitmap holds two 13 x 13 images side by
side, the normal one and the one a disabled button shows, in 24-bit colour
on the button face, since glyphs are drawn as they are. The bitmaps are
kept beside this script and embedded in the package at build time; run it
again after changing a glyph:

    python3 design/glyphs/draw_glyphs.py
"""
import os
import struct

SIZE = 13

FACE = (212, 208, 200)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GLASS = (224, 240, 255)
NAVY = (0, 0, 128)
MAROON = (128, 0, 0)
GREY = (128, 128, 128)


class Glyphs:
    def __init__(self, count):
        self.width = SIZE * count
        self.px = [[FACE] * self.width for _ in range(SIZE)]

    def dot(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < SIZE:
            self.px[y][x] = c

    def bmp(self):
        row_bytes = (self.width * 3 + 3) & ~3
        pixels = b""
        for y in reversed(range(SIZE)):  # bottom-up
            row = b"".join(bytes((b, g, r)) for (r, g, b) in self.px[y])
            pixels += row + b"\0" * (row_bytes - len(row))
        offset = 14 + 40
        head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, SIZE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
        return head + info + pixels


def magnifier(g, x0, y0, plus, ring, glass, sign, handle):
    """One magnifier with its top left corner at (x0, y0): a round lens at
    the top left, its handle towards the bottom right, the sign inside the
    lens; `glass` None leaves the lens open."""
    cx, cy, r = 5.0, 5.0, 4.6
    for y in range(SIZE):
        for x in range(SIZE):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if r - 1.2 <= d <= r:
                g.dot(x0 + x, y0 + y, ring)
            elif d < r - 1.2 and glass is not None:
                g.dot(x0 + x, y0 + y, glass)
    for i in range(4):
        g.dot(x0 + 8 + i, y0 + 8 + i, handle)
        g.dot(x0 + 9 + i, y0 + 8 + i, handle)
    for i in range(3, 8):
        g.dot(x0 + i, y0 + 5, sign)
        if plus:
            g.dot(x0 + 5, y0 + i, sign)


def draw(plus):
    g = Glyphs(2)
    magnifier(g, 0, 0, plus, BLACK, GLASS, NAVY, MAROON)
    # The disabled image: grey on the face, embossed by a white copy one
    # pixel below and to the right.
    magnifier(g, SIZE + 1, 1, plus, WHITE, None, WHITE, WHITE)
    magnifier(g, SIZE, 0, plus, GREY, None, GREY, GREY)
    return g


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, plus in (("VRNZOOMIN", True), ("VRNZOOMOUT", False)):
        with open(os.path.join(here, name + ".bmp"), "wb") as f:
            f.write(draw(plus).bmp())


if __name__ == "__main__":
    main()
