#!/usr/bin/env python3
"""Writes the hostile input files of this folder, byte by byte.

Each file is small and made to attack one bound of the readers and of page
playback; tests/output/hostile checks every one of them in one table (what
each must be refused with, or the bound it must be played within). The two
cases that need large inputs (many faces, big pictures) are made by that test
at run time instead of being checked in. Run this from this folder; the files
are checked in.
"""
import struct

KEY = 101071


def u16(v): return struct.pack('<H', v)
def i16(v): return struct.pack('<h', v)
def u32(v): return struct.pack('<I', v)
def i32(v): return struct.pack('<i', v)


def string(t):
    b = t.encode('utf-16-le')
    return i32(len(b)) + b


def rect(l, t, r, b):
    return struct.pack('<hhhh', l, t, r, b)


def rec(code, body=b''):
    return i16(code) + body


def setup(entries=()):
    """A printer-setup record (code 101): (id, bytes) entries."""
    body = b''.join(i16(k) + v for k, v in entries)
    return i16(101) + i32(len(body)) + body


def font(size, escapement=0, name='Arial'):
    fixed = struct.pack('<iHBBBHHBBBBB', 0, size, 0, 0, 0, escapement, 400, 1, 0, 0, 0, 0x22)
    return i16(1) + fixed + name.encode('utf-16-le')[:62].ljust(64, b'\0')


PEN = i16(2) + struct.pack('<iBHB', 0, 0, 1, 4)
BRUSH = i16(3) + struct.pack('<iB', 0x00FF00, 0)


def document(pages, objects=(), doc_setup=None, ppi=96):
    """A version-5 document; pages are the records of each page between its
    printer settings and its end (the page start record is added)."""
    head = b'IXO' + struct.pack('<ifi', KEY, 5.0, 0) + 'hostile'.encode('utf-16-le').ljust(202, b'\0')
    info = struct.pack('<iHHH', len(pages), len(objects), ppi, ppi)
    data = b''
    table = b''
    for p in pages:
        table += i32(len(data))
        first = p[0] if isinstance(p, tuple) else setup()
        body = p[1] if isinstance(p, tuple) else p
        data += first + rec(5) + body + rec(6)
    front = head + info + (doc_setup or setup()) + i32(0) + table + b''.join(objects)
    front = front[:11] + i32(len(front)) + front[15:]
    return front + data


def emr(kind, payload):
    return u32(kind) + u32(8 + len(payload)) + payload


def hostile_emf():
    """An enhanced metafile with a 16384-pixel rotated font and a stretched
    bitmap whose source rectangle runs past the 32-bit range."""
    recs = []
    face = 'Arial'.encode('utf-16-le').ljust(64, b'\0')
    lf = i32(-16384) + i32(16384) + i32(900) + i32(900) + i32(400) + bytes(8) + face
    recs.append(emr(82, u32(1) + lf + b'\0' * (332 - 8 - 4 - len(lf))))   # EXTCREATEFONTINDIRECTW 1
    recs.append(emr(37, u32(1)))                                          # SELECTOBJECT 1
    text = 'Wm'.encode('utf-16-le')
    body = i32(0) * 4 + u32(1) + struct.pack('<ff', 1.0, 1.0)
    body += i32(10) + i32(30) + u32(2) + u32(76) + u32(0) + i32(0) * 4 + u32(0) + text
    recs.append(emr(84, body))                                            # EXTTEXTOUTW
    info = u32(40) + i32(2) + i32(1) + u16(1) + u16(24) + u32(0) + u32(8) + u32(0) * 4
    bits = bytes((255, 0, 0, 0, 0, 255)) + b'\0\0'
    for xs, ys, ws, hs in ((0x7FFFFFF0, 0, 0x7FFFFFFF, 1), (0, -0x7FFFFFFF, 2, 0x7FFFFFFF),
                           (-0x80000000, -0x80000000, 0x7FFFFFFF, 0x7FFFFFFF)):
        head = i32(0) * 4 + i32(60) + i32(30) + i32(xs) + i32(ys) + i32(ws) + i32(hs)
        head += u32(80) + u32(len(info)) + u32(80 + len(info)) + u32(len(bits)) + u32(0) + u32(0x00CC0020)
        head += i32(0x7FFFFFFF) + i32(-0x80000000)
        recs.append(emr(81, head + info + bits))                          # STRETCHDIBITS
    recs.append(emr(14, u32(0) + u32(16) + u32(20)))                      # EOF
    body = b''.join(recs)
    size = 108
    header = (u32(1) + u32(size) + i32(0) + i32(0) + i32(199) + i32(99) + i32(0) + i32(0) + i32(2000) + i32(1000)
              + u32(0x464D4520) + u32(0x10000) + u32(size + len(body)) + u32(len(recs) + 1) + u16(2) + u16(0)
              + u32(0) + u32(0) + u32(0) + i32(1000) + i32(1000) + i32(100) + i32(100)
              + u32(0) + u32(0) + u32(0) + i32(100000) + i32(100000))
    return header + body


def stream(b):
    return i32(len(b)) + b


FILES = {}

# Forms: nesting far past the reader's limit, and the smallest integer.
FILES['deep_objects.txt'] = (''.join('object A%d: TComponent\n' % i for i in range(300)) + 'end\n' * 300).encode()
FILES['deep_lists.txt'] = ('object F: TComponent\n  Tag = ' + '(' * 5000 + ')' * 5000 + '\nend\n').encode()
FILES['smallest_integer.txt'] = b'object F: TComponent\n  Tag = -$8000000000000000\nend\n'

# A rotated character and justified text in a font of 65535 points.
FILES['huge_rotated_font.ixo'] = document(
    [rec(4, i16(0)) + rec(21, i16(10) + i16(20) + string('W'))
     + rec(37, rect(0, 0, 700, 900) + i16(0) + i16(800) + string('justified text') + b'\0' + rect(0, 0, 700, 900))],
    [font(65535, 450)])

# Every shape at the ends of its coordinates' range.
MAXI, MINI = 0x7FFFFFFF, -0x80000000
FILES['extreme_coordinates.ixo'] = document(
    [rec(4, i16(0)) + rec(4, i16(1))
     + rec(23, i16(-32768) + i16(-32768)) + rec(24, i16(32767) + i16(32767))
     + rec(28, rect(-32768, -32768, 32767, 32767))
     + rec(29, rect(-32768, -32768, 32767, 32767))
     + rec(30, rect(-32768, -32768, 32767, 32767) + i16(32767) + i16(-32768))
     + rec(31, rect(32767, 32767, -32768, -32768))
     + rec(34, rect(-32768, -32768, 32767, 32767) + i16(3))
     + rec(41, rect(-32768, -32768, 32767, 32767) + i16(1) + i32(0) + i16(32767))
     + rec(42, i16(0) + i32(MINI) + i32(MAXI) + i32(MINI) + i32(MAXI) + i32(MAXI) + i32(MINI) + i32(0) + i32(MAXI))
     + rec(43, i16(0) + i16(3) + i32(MINI) + i32(MINI) + i32(MAXI) + i32(0) + i32(0) + i32(MAXI))
     + rec(44, struct.pack('<hhhhhh', -32768, -32768, 32767, 32767, 32767, 32767) + b'\0\0' + string('*ABC*'))],
    [PEN, BRUSH])

# A metafile inside a document: huge rotated font, overflowing bitmap source.
FILES['metafile_font_and_bitmap.ixo'] = document(
    [rec(33, rect(0, 0, 700, 700) + u16(2) + stream(hostile_emf()))])

# Paper of negative width in the document's settings; of no width on a page.
FILES['negative_paper.ixo'] = document([b''], doc_setup=setup([(3, i32(-2100)), (2, i32(2970))]))
FILES['zero_paper_page.ixo'] = document(
    [(i16(100) + struct.pack('<HHddHHHhHHHHB', 1, 9, 11.69, 0.0, 100, 1, 7, -4, 2, 1, 0, 2, 1), b'')])

# A document that asks for 32767 copies.
FILES['many_copies.ixo'] = document([b''], doc_setup=setup([(5, i16(32767))]))

for name, data in FILES.items():
    with open(name, 'wb') as f:
        f.write(data)
