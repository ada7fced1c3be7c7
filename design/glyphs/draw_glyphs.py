#!/usr/bin/env python3
"""Draws the button glyphs of the design package's windows.

The Data Control Center: the magnifier with a plus sign (VRNZOOMIN, zoom a
list in) and with a minus sign (VRNZOOMOUT, back to the common layout).
Each of these bitmaps holds two 13 x 13 images side by side, the normal one
and the one a disabled button shows.

The fast-label window: one image each, its bottom-left pixel the face
colour that the button leaves out: labels in a row (IXOFASTHORIZ), in a
row with dividers (IXOFASTHORIZDIV), in a column (IXOFASTVERT), a caption
above a label (IXOFASTTOP) and to its left (IXOFASTLEFT), the undo arrow
(IXOFASTUNDO), and the small arrows for one list column more
(IXOFASTMORE) and one fewer (IXOFASTLESS).

All are 24-bit colour on the button face, since glyphs are drawn as they
are. The bitmaps are kept beside this script and embedded in the package at
build time; run it again after changing a glyph:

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
    def __init__(self, count, width=SIZE, height=SIZE):
        self.width = width * count
        self.height = height
        self.px = [[FACE] * self.width for _ in range(height)]

    def dot(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c

    def box(self, x0, y0, x1, y1, edge, fill=None):
        """A rectangle from (x0, y0) to (x1, y1), both included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                inside = x0 < x < x1 and y0 < y < y1
                if not inside:
                    self.dot(x, y, edge)
                elif fill is not None:
                    self.dot(x, y, fill)

    def bmp(self):
        row_bytes = (self.width * 3 + 3) & ~3
        pixels = b""
        for y in reversed(range(self.height)):  # bottom-up
            row = b"".join(bytes((b, g, r)) for (r, g, b) in self.px[y])
            pixels += row + b"\0" * (row_bytes - len(row))
        offset = 14 + 40
        head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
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


FAST = 16


def label(g, x0, y0, w, h):
    """A small variable label: a white box with a navy frame and a line of
    text in it."""
    g.box(x0, y0, x0 + w - 1, y0 + h - 1, NAVY, WHITE)
    for x in range(x0 + 2, x0 + w - 2):
        g.dot(x, y0 + h // 2, BLACK)


def caption(g, x0, y0, w):
    """A caption: a short bold line of maroon text."""
    for x in range(x0, x0 + w):
        g.dot(x, y0, MAROON)
        g.dot(x, y0 + 1, MAROON)


def fast_horiz(dividers):
    g = Glyphs(1, FAST, FAST)
    for i in range(3):
        label(g, 1 + 5 * i, 5, 4, 6)
    if dividers:
        for x in (5, 10):
            for y in range(2, 14):
                g.dot(x, y, BLACK)
    return g


def fast_vert():
    g = Glyphs(1, FAST, FAST)
    for i in range(3):
        label(g, 3, 1 + 5 * i, 10, 4)
    return g


def fast_top():
    g = Glyphs(1, FAST, FAST)
    caption(g, 3, 3, 8)
    label(g, 3, 7, 11, 6)
    return g


def fast_left():
    g = Glyphs(1, FAST, FAST)
    caption(g, 1, 7, 5)
    label(g, 7, 4, 8, 7)
    return g


def fast_undo():
    """An arrow curving back to the left: a half ring open at the left, its
    head at the upper end."""
    g = Glyphs(1, FAST, FAST)
    cx, cy = 7.5, 8.5
    for y in range(FAST):
        for x in range(FAST):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if 3.2 <= d <= 5.0 and (x >= 7 or y >= 9):
                g.dot(x, y, NAVY)
    for i in range(4):
        for y in range(4 - i, 4 + i + 1):
            g.dot(4 + i, y, NAVY)
    return g


def fast_arrow(up):
    """A small solid triangle, nine pixels wide, for the narrow column buttons."""
    g = Glyphs(1, 9, 6)
    for i in range(5):
        y = 5 - i if up else i
        for x in range(i, 9 - i):
            g.dot(x, y, BLACK)
    return g


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    glyphs = [("VRNZOOMIN", draw(True)), ("VRNZOOMOUT", draw(False))]
    glyphs += [
        ("IXOFASTHORIZ", fast_horiz(False)),
        ("IXOFASTHORIZDIV", fast_horiz(True)),
        ("IXOFASTVERT", fast_vert()),
        ("IXOFASTTOP", fast_top()),
        ("IXOFASTLEFT", fast_left()),
        ("IXOFASTUNDO", fast_undo()),
        ("IXOFASTMORE", fast_arrow(True)),
        ("IXOFASTLESS", fast_arrow(False)),
    ]
    for name, g in glyphs:
        with open(os.path.join(here, name + ".bmp"), "wb") as f:
            f.write(g.bmp())


if __name__ == "__main__":
    main()
