#!/usr/bin/env python3
"""Draws the bitmaps of the design package, all with 16 colours (4 bits per
pixel): the palette pictures, one 24 x 24 bitmap per component named by the
class name in upper case and kept beside this script, and the glyphs of the
design surface's tool buttons, kept in ../glyphs. Both are embedded in the
package at build time; run it again after changing a picture:

    python3 design/palette/draw_palette.py
"""
import os
import struct

SIZE = 24

# The sixteen colours of the standard palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)
# The background, which the palette treats as transparent (the bottom-left pixel).
BACK = FUCHSIA

# Capitals of a 3 x 5 font, row by row.
FONT = {
    "A": ["010", "101", "111", "101", "101"],
    "B": ["110", "101", "110", "101", "110"],
    "C": ["011", "100", "100", "100", "011"],
    "L": ["100", "100", "100", "100", "111"],
    "R": ["110", "101", "110", "101", "101"],
    "S": ["011", "100", "010", "001", "110"],
    "T": ["111", "010", "010", "010", "010"],
    "U": ["101", "101", "101", "101", "111"],
    "V": ["101", "101", "101", "101", "010"],
    "X": ["101", "101", "010", "101", "101"],
}


class Picture:
    def __init__(self, width=SIZE, height=SIZE):
        self.width, self.height = width, height
        self.px = [[BACK] * width for _ in range(height)]

    def dot(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, c)
            self.dot(x, y1, c)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, c)
            self.dot(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def ellipse(self, cx, cy, rx, ry, c, filled):
        for y in range(self.height):
            for x in range(self.width):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if d <= 1.0 and (filled or d >= 0.6):
                    self.dot(x, y, c)

    def text(self, x, y, s, c):
        for ch in s:
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        self.dot(x + col, y + row, c)
            x += 4

    def label_box(self):
        """The white text box with a grey edge that the labels share."""
        self.fill(1, 5, 22, 18, WHITE)
        self.frame(1, 5, 22, 18, GRAY)

    def page(self, x0, y0, x1, y1):
        """A sheet of paper with its top right corner folded."""
        self.fill(x0, y0, x1, y1, WHITE)
        self.frame(x0, y0, x1, y1, BLACK)
        for i in range(4):
            self.line(x1 - 3 + i, y0, x1, y0 + 3 - i, SILVER)
        self.line(x1 - 4, y0, x1, y0 + 4, BLACK)

    def bmp(self):
        # Two pixels a byte, each row padded to a multiple of four bytes.
        row_bytes = ((self.width + 1) // 2 + 3) // 4 * 4
        pixels = b""
        for y in reversed(range(self.height)):  # bottom-up
            row = self.px[y] + [0]
            packed = bytes((row[x] << 4) | row[x + 1] for x in range(0, self.width, 2))
            pixels += packed + bytes(row_bytes - len(packed))
        assert len(pixels) == row_bytes * self.height
        colours = b"".join(bytes((b, g, r, 0)) for (r, g, b) in PALETTE)
        offset = 14 + 40 + len(colours)
        head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 4, 0, len(pixels), 2835, 2835, 16, 16)
        return head + info + colours + pixels


def var_label(p):
    p.label_box()
    p.text(6, 9, "VAR", NAVY)
    p.line(4, 16, 19, 16, SILVER)


def total_label(p):
    p.label_box()
    # A summation sign.
    p.line(7, 8, 15, 8, NAVY)
    p.line(7, 8, 11, 12, NAVY)
    p.line(11, 12, 7, 16, NAVY)
    p.line(7, 16, 15, 16, NAVY)
    p.dot(15, 9, NAVY)
    p.dot(15, 15, NAVY)


def text_label(p):
    p.label_box()
    p.text(6, 9, "TXT", BLACK)


def line(p):
    p.line(3, 20, 20, 3, BLACK)
    p.line(4, 20, 20, 4, BLACK)
    p.fill(2, 19, 4, 21, NAVY)
    p.fill(19, 2, 21, 4, NAVY)


def shape(p):
    p.frame(2, 3, 15, 14, BLUE)
    p.frame(3, 4, 14, 13, BLUE)
    p.ellipse(14.5, 14.5, 7.5, 6.5, RED, True)


def image_label(p):
    p.fill(2, 3, 21, 20, AQUA)
    p.frame(1, 2, 22, 21, BLACK)
    p.ellipse(16, 7, 2.6, 2.6, YELLOW, True)
    for x in range(2, 22):
        top = 13 + abs(x - 9) // 2
        p.fill(x, min(top, 20), x, 20, GREEN)


def vertical_divider(p):
    p.fill(2, 4, 9, 19, SILVER)
    p.fill(14, 4, 21, 19, SILVER)
    p.fill(11, 2, 12, 21, BLACK)
    for i in range(3):
        p.fill(11 - i, 3 + i, 12 + i, 3 + i, NAVY)
        p.fill(11 - i, 20 - i, 12 + i, 20 - i, NAVY)


def check_label(p):
    p.fill(4, 4, 19, 19, WHITE)
    p.frame(4, 4, 19, 19, BLACK)
    p.frame(5, 5, 18, 18, GRAY)
    for i in range(2):
        p.line(7, 11 + i, 10, 14 + i, GREEN)
        p.line(10, 14 + i, 16, 8 + i, GREEN)


def barcode_label(p):
    p.fill(1, 4, 22, 19, WHITE)
    widths = [1, 2, 1, 1, 3, 1, 2, 1, 1, 2]
    x = 3
    for i, w in enumerate(widths):
        if i % 2 == 0:
            p.fill(x, 6, x + w - 1, 17, BLACK)
        x += w
        if x > 20:
            break
    p.fill(x + 1, 6, x + 1, 17, BLACK)
    p.fill(20, 6, 20, 17, BLACK)


def custom_label(p):
    p.label_box()
    p.text(6, 9, "CUS", PURPLE)
    for x in range(3, 21, 2):
        p.dot(x, 16, PURPLE)


def report_button(p):
    p.fill(1, 3, 22, 20, SILVER)
    p.line(1, 3, 22, 3, WHITE)
    p.line(1, 3, 1, 20, WHITE)
    p.line(1, 20, 22, 20, BLACK)
    p.line(22, 3, 22, 20, BLACK)
    p.line(2, 19, 21, 19, GRAY)
    p.line(21, 4, 21, 19, GRAY)
    p.page(7, 5, 16, 17)
    p.line(9, 10, 14, 10, NAVY)
    p.line(9, 12, 14, 12, NAVY)
    p.line(9, 14, 12, 14, NAVY)


def rich_text_label(p):
    p.label_box()
    p.text(3, 7, "RT", MAROON)
    p.line(12, 8, 20, 8, RED)
    p.line(12, 11, 18, 11, BLUE)
    p.line(3, 14, 20, 14, GREEN)
    p.line(3, 16, 14, 16, BLUE)


def report(p):
    p.page(3, 1, 20, 22)
    p.fill(5, 4, 16, 6, NAVY)
    p.fill(5, 9, 18, 10, TEAL)
    p.fill(5, 12, 18, 13, TEAL)
    p.fill(5, 15, 18, 16, TEAL)
    p.fill(5, 19, 18, 20, MAROON)


def meter(p):
    p.fill(1, 8, 22, 15, WHITE)
    p.frame(1, 8, 22, 15, GRAY)
    p.line(1, 15, 22, 15, WHITE)
    p.line(22, 8, 22, 15, WHITE)
    p.fill(3, 10, 14, 13, NAVY)


def preview(p):
    p.page(2, 1, 16, 20)
    for y in (5, 7, 9, 11):
        p.line(4, y, 13, y, GRAY)
    p.ellipse(14, 14, 4.6, 4.6, BLACK, False)
    p.ellipse(14, 14, 3.2, 3.2, AQUA, True)
    for i in range(4):
        p.line(17 + i, 18 + i, 18 + i, 18 + i, MAROON)
        p.line(17 + i, 17 + i, 17 + i, 18 + i, MAROON)


PICTURES = {
    "TVRNVARLABEL": var_label,
    "TVRNTOTALVARLABEL": total_label,
    "TVRNLINE": line,
    "TVRNSHAPE": shape,
    "TVRNIMAGELABEL": image_label,
    "TVRNVERTICALDIVIDER": vertical_divider,
    "TVRNCHECKLABEL": check_label,
    "TVRNBARCODELABEL": barcode_label,
    "TVRNCUSTOMLABEL": custom_label,
    "TVRNREPORTBUTTON": report_button,
    "TVRNRICHTEXTLABEL": rich_text_label,
    "TVRNREPORT": report,
    "TIXOMETER": meter,
    "TIXOPREVIEW": preview,
    "TVRNTEXTLABEL": text_label,
}


# ---- the tool buttons' glyphs ----
# Their background is the colour of the bottom-left pixel, which the buttons
# leave out.


def glasses(p):
    """The select button: a pair of glasses."""
    for cx in (7, 16):
        p.ellipse(cx, 13, 4.6, 3.8, AQUA, True)
        p.ellipse(cx, 13, 4.6, 3.8, BLACK, False)
        p.dot(cx - 1, 12, WHITE)
    p.line(11, 12, 12, 12, BLACK)
    p.line(2, 12, 1, 8, BLACK)
    p.line(21, 12, 22, 8, BLACK)


def bars(p, lefts, line_x):
    """Three bars of the align glyphs and the edge or axis they meet at."""
    for y, (x0, x1) in zip((2, 6, 10), lefts):
        p.fill(x0, y, x1, y + 2, NAVY)
    for y in range(0, 14):
        p.dot(line_x, y, BLACK)


def left_align(p):
    bars(p, [(2, 11), (2, 7), (2, 9)], 1)


def center_align(p):
    bars(p, [(1, 11), (3, 9), (2, 10)], 6)


def right_align(p):
    bars(p, [(2, 11), (6, 11), (4, 11)], 12)


def page_center(p):
    """A sheet with a block in its middle and arrows towards it."""
    p.fill(0, 0, 13, 13, WHITE)
    p.frame(0, 0, 13, 13, BLACK)
    p.fill(6, 4, 7, 9, NAVY)
    for shaft, head, tip in ((1, 3, 4), (12, 10, 9)):
        p.fill(min(shaft, head), 6, max(shaft, head), 7, RED)
        p.fill(head, 5, head, 8, RED)
        p.fill(tip, 6, tip, 7, RED)
    p.dot(0, 13, BACK)


GLYPHS = {
    "VRNGLASSES": (24, glasses),
    "VRNLEFTALIGN": (14, left_align),
    "VRNCENTERALIGN": (14, center_align),
    "VRNRIGHTALIGN": (14, right_align),
    "VRNPAGECENTER": (14, page_center),
}


def write(path, p):
    with open(path, "wb") as f:
        f.write(p.bmp())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in PICTURES.items():
        p = Picture()
        draw(p)
        p.dot(0, SIZE - 1, BACK)
        write(os.path.join(here, name + ".bmp"), p)
    glyphs = os.path.join(os.path.dirname(here), "glyphs")
    os.makedirs(glyphs, exist_ok=True)
    for name, (size, draw) in GLYPHS.items():
        p = Picture(size, size)
        draw(p)
        write(os.path.join(glyphs, name + ".bmp"), p)


if __name__ == "__main__":
    main()
