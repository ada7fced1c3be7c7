#!/usr/bin/env python3
"""Writes the hand-made document fixtures of this folder, byte by byte.

The same small page is stored in each format version: v5.ixo is the current
form, v1..v4.ixo the older ones (ANSI header, printer settings and strings), and
v4_custom.ixo an older document holding a record of an application's own kind.
three_pages.ixo is a current document of three pages drawing with a font, a pen
and a brush; damaged_object_tag.ixo is the same with one byte of its object
table changed (the pen's tag 2 became 66). first_records.ixo has four pages
that begin with other records than a printer set-up with entries: one
without entries, the page start, printer information and a record of an
application's own kind.
Run it from this folder; the .ixo files are checked in.
"""
import struct

KEY = 101071
PI = struct.pack('<HHddHHHhHHHHB', 2, 9, 11.69, 8.27, 100, 1, 7, -4, 2, 1, 0, 2, 1)  # 37 bytes
assert len(PI) == 37
# Windows-1252 text: "Grüße €5" and the bar data
TEXT = 'Grüße €5'
BAR = 'A-42'


def s5(t):
    b = t.encode('utf-16-le')
    return struct.pack('<i', len(b)) + b


def sold(t, ver):
    b = t.encode('cp1252')
    return struct.pack('<i' if ver >= 4 else '<h', len(b)) + b


def string(t, ver):
    return s5(t) if ver >= 5 else sold(t, ver)


def rect(l, t, r, b):
    return struct.pack('<hhhh', l, t, r, b)


def page(ver, custom=False):
    d = struct.pack('<h', 100) + PI
    d += struct.pack('<h', 5)
    d += struct.pack('<hh', 4, 0) + struct.pack('<hh', 4, 1)
    d += struct.pack('<hhh', 21, 10, 20) + string(TEXT, ver)
    if custom:
        d += struct.pack('<h', 500) + b'\x01\x02'
    d += struct.pack('<h', 37) + rect(1, 2, 300, 40) + struct.pack('<hh', 5, 30) + string('justified', ver) + b'\x01'
    if ver > 1:
        d += rect(1, 2, 300, 40)
    d += struct.pack('<h', 43) + struct.pack('<hh', 1, 2) + struct.pack('<iiii', 0, 0, 70000, -5)
    d += struct.pack('<h', 44) + struct.pack('<hhhhhh', 10, 50, 200, 40, 2, 5) + b'\x00\x01' + string(BAR, ver)
    d += struct.pack('<h', 6)
    return d


def font(ver):
    fixed = struct.pack('<iHBBBHHBBBBB', 0, 10, 0, 1, 0, 0, 700, 1, 0, 0, 0, 0x22)
    assert len(fixed) == 18
    if ver >= 5:
        name = 'Arial'.encode('utf-16-le').ljust(64, b'\0')
    else:
        name = 'Arial'.encode('cp1252').ljust(32, b'\0')
    return struct.pack('<h', 1) + fixed + name


PEN = struct.pack('<h', 2) + struct.pack('<iBHB', 255, 0, 1, 4)


def setup_record():
    # code 101, L = 16, entries 0..: orientation 2, paper 9, source 7, duplex 1
    entries = struct.pack('<hhhhhhhh', 0, 2, 1, 9, 6, 7, 9, 1)
    return struct.pack('<hi', 101, len(entries)) + entries


def document(ver, custom=False):
    desc = 'Fixture ß'
    if ver >= 5:
        head = b'IXO' + struct.pack('<ifi', KEY, ver, 0) + desc.encode('utf-16-le').ljust(202, b'\0')
    else:
        head = b'IXO' + struct.pack('<ifi', KEY, ver, 0) + desc.encode('cp1252').ljust(101, b'\0')
    info = struct.pack('<iHHH', 1, 2, 96, 96)
    if ver >= 4:
        settings = setup_record()
    elif ver >= 3:
        settings = PI
    else:
        settings = PI[:36]
    user = struct.pack('<i', 3) + b'abc'
    table = struct.pack('<i', 0)
    objects = font(ver) + PEN
    front = head + info + settings + user + table + objects
    front = front[:11] + struct.pack('<i', len(front)) + front[15:]
    return front + page(ver, custom)


for v in (1, 2, 3, 4, 5):
    with open('v%d.ixo' % v, 'wb') as f:
        f.write(document(float(v)))
with open('v4_custom.ixo', 'wb') as f:
    f.write(document(4.0, custom=True))


BRUSH = struct.pack('<h', 3) + struct.pack('<iB', 0xC0C0C0, 0)


def three_pages():
    head = b'IXO' + struct.pack('<ifi', KEY, 5.0, 0) + 'Three pages'.encode('utf-16-le').ljust(202, b'\0')
    info = struct.pack('<iHHH', 3, 3, 96, 96)
    data = b''
    table = b''
    for n in (1, 2, 3):
        table += struct.pack('<i', len(data))
        data += setup_record() + struct.pack('<h', 5)
        data += struct.pack('<hh', 4, 0) + struct.pack('<hh', 4, 1) + struct.pack('<hh', 4, 2)
        data += struct.pack('<hhh', 21, 96, 96) + s5('Page %d' % n)
        data += struct.pack('<h', 29) + struct.pack('<hhhh', 96, 150, 300, 250)
        data += struct.pack('<hhh', 23, 96, 300) + struct.pack('<hhh', 24, 400, 300)
        data += struct.pack('<h', 6)
    front = head + info + setup_record() + struct.pack('<i', 0) + table + font(5.0) + PEN + BRUSH
    front = front[:11] + struct.pack('<i', len(front)) + front[15:]
    return front + data


with open('three_pages.ixo', 'wb') as f:
    f.write(three_pages())
damaged = bytearray(three_pages())
pen_tag = damaged.index(PEN)
assert damaged[pen_tag] == 2
damaged[pen_tag] = 66
with open('damaged_object_tag.ixo', 'wb') as f:
    f.write(bytes(damaged))


def first_records():
    head = b'IXO' + struct.pack('<ifi', KEY, 5.0, 0) + 'First records'.encode('utf-16-le').ljust(202, b'\0')
    info = struct.pack('<iHHH', 4, 1, 96, 96)
    body = struct.pack('<hh', 4, 0) + struct.pack('<hhh', 21, 96, 96) + s5('Text') + struct.pack('<h', 6)
    firsts = (struct.pack('<hi', 101, 0) + struct.pack('<h', 5), struct.pack('<h', 5),
              struct.pack('<h', 100) + PI + struct.pack('<h', 5), struct.pack('<hh', 500, 5))
    data = b''
    table = b''
    for first in firsts:
        table += struct.pack('<i', len(data))
        data += first + body
    front = head + info + setup_record() + struct.pack('<i', 0) + table + font(5.0)
    front = front[:11] + struct.pack('<i', len(front)) + front[15:]
    return front + data


with open('first_records.ixo', 'wb') as f:
    f.write(first_records())
