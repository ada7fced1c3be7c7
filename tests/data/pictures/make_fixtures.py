#!/usr/bin/env python3
"""Writes the small hand-made picture fixtures of this folder.

Every raster fixture shows the same 3 x 2 picture where the format allows:
top row red, green, blue; bottom row white, black, grey (128). Run it from
this folder; the files are committed, the script documents their bytes.
"""
import struct
import zlib

RED, GREEN, BLUE, WHITE, BLACK, GREY = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (0, 0, 0), (128, 128, 128)
PIXELS = [[RED, GREEN, BLUE], [WHITE, BLACK, GREY]]  # top row first
PALETTE = [BLACK, WHITE, RED, GREEN, BLUE, GREY]


def u16(v): return struct.pack('<H', v)
def i16(v): return struct.pack('<h', v)
def u32(v): return struct.pack('<I', v)
def i32(v): return struct.pack('<i', v)


def rows(bpp, topdown, pixels=PIXELS):
    """Pixel rows in file order, each padded to 4 bytes."""
    out = b''
    order = pixels if topdown else list(reversed(pixels))
    for row in order:
        if bpp in (1, 4, 8):
            idx = [PALETTE.index(p) if bpp > 1 else (1 if p == WHITE else 0) for p in row]
            bits = ''.join(format(i, '0%db' % bpp) for i in idx)
            bits += '0' * (-len(bits) % 8)
            data = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
        elif bpp == 16:  # 5-5-5
            data = b''.join(u16(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)) for r, g, b in row)
        elif bpp == 24:
            data = b''.join(bytes((b, g, r)) for r, g, b in row)
        else:
            data = b''.join(bytes((b, g, r, 0)) for r, g, b in row)
        out += data + b'\0' * (-len(data) % 4)
    return out


def bmp(bpp, header=40, topdown=False, bitfields=None, colors=None, pixels=PIXELS):
    w, h = len(pixels[0]), len(pixels)
    data = rows(bpp, topdown, pixels)
    if bitfields is not None:
        data = b''
        for row in (pixels if topdown else list(reversed(pixels))):
            d = b''.join(u16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)) for r, g, b in row)
            data += d + b'\0' * (-len(d) % 4)
    pal = colors if colors is not None else (PALETTE if bpp == 4 or bpp == 8 else [BLACK, WHITE] if bpp == 1 else [])
    if header == 12:
        info = u32(12) + u16(w) + u16(h) + u16(1) + u16(bpp)
        # A core header has no colour count: the table always has 2^bits entries.
        table = b''.join(bytes((b, g, r)) for r, g, b in pal + [BLACK] * ((1 << bpp) - len(pal)))
    else:
        compression = 3 if bitfields is not None else 0
        info = u32(header) + i32(w) + i32(-h if topdown else h) + u16(1) + u16(bpp) + u32(compression)
        info += u32(len(data)) + i32(3780) + i32(3780) + u32(len(pal)) + u32(0)
        masks = b''
        if bitfields is not None:
            masks = b''.join(u32(m) for m in bitfields)
        if header == 40:
            info += masks
        else:
            info += (masks or b'\0' * 12) + u32(0)  # red, green, blue, alpha masks
            info += b'\0' * (header - len(info))
        table = b''.join(bytes((b, g, r, 0)) for r, g, b in pal)
    off = 14 + len(info) + len(table)
    return b'BM' + u32(off + len(data)) + u32(0) + u32(off) + info + table + data


def chunk(kind, data):
    return u32be(len(data)) + kind + data + u32be(zlib.crc32(kind + data) & 0xFFFFFFFF)


def u32be(v): return struct.pack('>I', v)


def png(pixels=PIXELS):
    w, h = len(pixels[0]), len(pixels)
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in pixels)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', u32be(w) + u32be(h) + bytes((8, 2, 0, 0, 0)))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def gif():
    # 4-colour palette; LZW with a clear code after every two literals keeps the codes at 3 bits.
    pal = [RED, GREEN, BLUE, WHITE]
    idx = [0, 1, 2, 3, 3, 3]  # bottom row: white, white, white (a 4-colour palette has no black or grey)
    codes = []
    for i in range(0, len(idx), 2):
        codes += [4] + idx[i:i + 2]
    codes.append(5)
    bits, nbits, out = 0, 0, b''
    for c in codes:
        bits |= c << nbits
        nbits += 3
        while nbits >= 8:
            out += bytes((bits & 0xFF,))
            bits >>= 8
            nbits -= 8
    if nbits:
        out += bytes((bits & 0xFF,))
    return (b'GIF89a' + u16(3) + u16(2) + bytes((0x81, 0, 0)) + b''.join(bytes(p) for p in pal)
            + b',' + u16(0) + u16(0) + u16(3) + u16(2) + b'\0' + b'\x02' + bytes((len(out),)) + out + b'\0;')


def jpeg():
    # An 8 x 8 grey baseline JPEG: one block whose DC difference is 0 and whose
    # AC coefficients end at once; both Huffman tables hold one 1-bit code.
    def seg(m, data): return b'\xff' + bytes((m,)) + struct.pack('>H', len(data) + 2) + data
    dqt = seg(0xDB, b'\x00' + b'\x01' * 64)
    sof = seg(0xC0, b'\x08' + struct.pack('>HH', 8, 8) + b'\x01' + b'\x01\x11\x00')
    counts = b'\x01' + b'\x00' * 15
    dht = seg(0xC4, b'\x00' + counts + b'\x00') + seg(0xC4, b'\x10' + counts + b'\x00')
    sos = seg(0xDA, b'\x01' + b'\x01\x00' + b'\x00\x3f\x00')
    return b'\xff\xd8' + dqt + sof + dht + sos + b'\x3f' + b'\xff\xd9'


def ico(kind=1, png_entry=False):
    # Image 0: 1 x 1, 24 bits, masked out; image 1: 3 x 2, 32 bits with alpha (the one shown).
    def dib(bpp, pixels, alpha=None, mask_bits=None):
        w, h = len(pixels[0]), len(pixels)
        data = b''
        for y, row in enumerate(reversed(pixels)):
            if bpp == 32:
                d = b''.join(bytes((b, g, r, alpha[h - 1 - y][x])) for x, (r, g, b) in enumerate(row))
            else:
                d = b''.join(bytes((b, g, r)) for r, g, b in row)
            data += d + b'\0' * (-len(d) % 4)
        mask = b''
        for y in range(h):
            m = mask_bits[h - 1 - y] if mask_bits else 0
            mask += bytes((m,)) + b'\0\0\0'
        head = u32(40) + i32(w) + i32(2 * h) + u16(1) + u16(bpp) + u32(0) + u32(len(data) + len(mask)) + u32(0) * 4
        return head + data + mask
    small = dib(24, [[RED]], mask_bits=[0x80])
    big = png() if png_entry else dib(32, PIXELS, alpha=[[255, 255, 255], [255, 128, 0]])
    entries = [(1, 1, 24, small), (3, 2, 32, big)]
    out = u16(0) + u16(kind) + u16(len(entries))
    off = 6 + 16 * len(entries)
    body = b''
    for w, h, bpp, data in entries:
        out += bytes((w, h, 0, 0)) + u16(1) + u16(bpp) + u32(len(data)) + u32(off + len(body))
        body += data
    return out + body


def emr(kind, payload):
    return u32(kind) + u32(8 + len(payload)) + payload


def emf():
    recs = []
    recs.append(emr(17, u32(8)))                          # SETMAPMODE anisotropic
    recs.append(emr(9, i32(100) + i32(50)))               # SETWINDOWEXTEX 100 x 50
    recs.append(emr(11, i32(200) + i32(100)))             # SETVIEWPORTEXTEX 200 x 100
    recs.append(emr(38, u32(1) + u32(0) + i32(2) + i32(0) + u32(0x0000FF)))             # CREATEPEN 1: solid, 2, red
    recs.append(emr(37, u32(1)))                          # SELECTOBJECT 1
    recs.append(emr(39, u32(2) + u32(0) + u32(0x00FF00) + u32(0)))                      # CREATEBRUSHINDIRECT 2: green
    recs.append(emr(37, u32(2)))
    recs.append(emr(35, struct.pack('<6f', 1, 0, 0, 1, 0, 0)))                          # SETWORLDTRANSFORM identity
    recs.append(emr(43, i32(5) + i32(5) + i32(45) + i32(25)))                           # RECTANGLE
    recs.append(emr(42, i32(50) + i32(5) + i32(95) + i32(45)))                          # ELLIPSE
    recs.append(emr(27, i32(0) + i32(0)))                 # MOVETOEX
    recs.append(emr(54, i32(100) + i32(50)))              # LINETO
    recs.append(emr(87, i32(0) * 4 + u32(3) + i16(0) + i16(49) + i16(50) + i16(0) + i16(99) + i16(49)))  # POLYLINE16
    face = 'Arial'.encode('utf-16-le').ljust(64, b'\0')
    lf = i32(-10) + i32(0) + i32(0) + i32(0) + i32(400) + bytes(8) + face
    recs.append(emr(82, u32(3) + lf + b'\0' * (332 - 8 - 4 - len(lf))))                 # EXTCREATEFONTINDIRECTW 3
    recs.append(emr(37, u32(3)))
    text = 'Hi'.encode('utf-16-le')
    # EXTTEXTOUTW: bounds, graphics mode, scales, EMRTEXT (reference, count, string offset, options, rect, dx offset)
    body = i32(0) * 4 + u32(1) + struct.pack('<ff', 1.0, 1.0)
    body += i32(10) + i32(30) + u32(2) + u32(76) + u32(0) + i32(0) * 4 + u32(80) + text + i32(5) + i32(5)
    recs.append(emr(84, body))
    # STRETCHDIBITS: a 2 x 1 24-bit bitmap (blue, red) into (60, 30)-(80, 40)
    info = u32(40) + i32(2) + i32(1) + u16(1) + u16(24) + u32(0) + u32(8) + u32(0) * 4
    bits = bytes((255, 0, 0, 0, 0, 255)) + b'\0\0'
    head = i32(0) * 4 + i32(60) + i32(30) + i32(0) + i32(0) + i32(2) + i32(1)
    head += u32(80) + u32(len(info)) + u32(80 + len(info)) + u32(len(bits)) + u32(0) + u32(0x00CC0020) + i32(20) + i32(10)
    recs.append(emr(81, head + info + bits))
    recs.append(emr(85, i32(0) * 4 + u32(4) + i16(0) + i16(0) + i16(0) + i16(25) + i16(100) + i16(25) + i16(100) + i16(0)))  # POLYBEZIER16
    recs.append(emr(59, b''))                             # BEGINPATH: skipped
    recs.append(emr(40, u32(1)))                          # DELETEOBJECT 1
    recs.append(emr(14, u32(0) + u32(16) + u32(20)))      # EOF
    body = b''.join(recs)
    size = 108
    # Bounds 0..199 x 0..99 pixels; frame 0.01 mm at a reference device of 10 pixels per mm: 200 x 100 pixels.
    header = (u32(1) + u32(size) + i32(0) + i32(0) + i32(199) + i32(99) + i32(0) + i32(0) + i32(2000) + i32(1000)
              + u32(0x464D4520) + u32(0x10000) + u32(size + len(body)) + u32(len(recs) + 1) + u16(4) + u16(0)
              + u32(0) + u32(0) + u32(0) + i32(1000) + i32(1000) + i32(100) + i32(100)
              + u32(0) + u32(0) + u32(0) + i32(100000) + i32(100000))
    assert len(header) == size
    return header + body


def wmr(function, payload):
    assert len(payload) % 2 == 0
    return u32(3 + len(payload) // 2) + u16(function) + payload


def wmf(box=(0, 0, 1000, 500), inch=1000):
    recs = []
    recs.append(wmr(0x0103, u16(8)))                                  # SETMAPMODE anisotropic
    recs.append(wmr(0x020B, i16(0) + i16(0)))                         # SETWINDOWORG 0, 0
    recs.append(wmr(0x020C, i16(50) + i16(100)))                      # SETWINDOWEXT 100 x 50
    recs.append(wmr(0x0416, i16(50) + i16(100) + i16(0) + i16(0)))     # INTERSECTCLIPRECT 0,0-100,50
    recs.append(wmr(0x02FA, u16(0) + i16(2) + i16(0) + u32(0x0000FF)))  # CREATEPENINDIRECT -> slot 0
    recs.append(wmr(0x012D, u16(0)))
    recs.append(wmr(0x02FC, u16(0) + u32(0x00FF00) + u16(0)))          # CREATEBRUSHINDIRECT -> slot 1
    recs.append(wmr(0x012D, u16(1)))
    recs.append(wmr(0x041B, i16(25) + i16(45) + i16(5) + i16(5)))      # RECTANGLE 5,5-45,25
    recs.append(wmr(0x0418, i16(45) + i16(95) + i16(5) + i16(50)))     # ELLIPSE 50,5-95,45
    recs.append(wmr(0x0214, i16(0) + i16(0)))                          # MOVETO
    recs.append(wmr(0x0213, i16(50) + i16(100)))                       # LINETO 100, 50
    recs.append(wmr(0x0324, u16(3) + i16(0) + i16(49) + i16(50) + i16(0) + i16(99) + i16(49)))  # POLYGON
    face = b'Arial'.ljust(32, b'\0')
    recs.append(wmr(0x02FB, i16(-10) + i16(0) * 3 + i16(400) + bytes(8) + face))  # CREATEFONTINDIRECT -> slot 2
    recs.append(wmr(0x012D, u16(2)))
    recs.append(wmr(0x0521, u16(2) + b'Hi' + i16(30) + i16(10)))       # TEXTOUT "Hi" at 10, 30
    recs.append(wmr(0x0A32, i16(40) + i16(10) + u16(3) + u16(0) + b'abc\0' + i16(4) * 3))  # EXTTEXTOUT "abc"
    info = u32(40) + i32(2) + i32(1) + u16(1) + u16(24) + u32(0) + u32(8) + u32(0) * 4
    bits = bytes((255, 0, 0, 0, 0, 255)) + b'\0\0'
    # STRETCHDIB: rop, usage, source h, w, y, x, destination h, w, y, x, then the packed bitmap
    recs.append(wmr(0x0F43, u32(0x00CC0020) + u16(0) + i16(1) + i16(2) + i16(0) + i16(0)
                    + i16(10) + i16(20) + i16(30) + i16(60) + info + bits))
    recs.append(wmr(0x0105, u16(1)))                                   # SETRELABS: skipped
    recs.append(wmr(0x01F0, u16(0)))                                   # DELETEOBJECT 0
    recs.append(wmr(0x0000, b''))                                      # EOF
    body = b''.join(recs)
    words = (18 + len(body)) // 2
    maxrec = max(len(r) for r in recs) // 2
    header = u16(1) + u16(9) + u16(0x300) + u32(words) + u16(3) + u32(maxrec) + u16(0)
    place = u32(0x9AC6CDD7) + u16(0) + b''.join(i16(v) for v in box) + u16(inch) + u32(0)
    check = 0
    for i in range(0, 20, 2):
        check ^= struct.unpack_from('<H', place, i)[0]
    return place + u16(check) + header + body


FILES = {
    'bmp1.bmp': bmp(1, pixels=[[BLACK, WHITE, BLACK], [WHITE, BLACK, WHITE]]),
    'bmp4.bmp': bmp(4),
    'bmp8_topdown.bmp': bmp(8, topdown=True),
    'bmp16.bmp': bmp(16),
    'bmp16_565.bmp': bmp(16, bitfields=(0xF800, 0x07E0, 0x001F)),
    'bmp24.bmp': bmp(24),
    'bmp32.bmp': bmp(32),
    'bmp_core8.bmp': bmp(8, header=12),
    'bmp_v4_24.bmp': bmp(24, header=108),
    'bmp_v5_32_topdown.bmp': bmp(32, header=124, topdown=True),
    'icon.ico': ico(),
    'icon_png.ico': ico(png_entry=True),
    'cursor.cur': ico(kind=2),
    'image.png': png(),
    'image.gif': gif(),
    'image.jpg': jpeg(),
    'drawing.emf': emf(),
    'drawing.wmf': wmf(),
}

if __name__ == '__main__':
    for name, data in FILES.items():
        with open(name, 'wb') as f:
            f.write(data)
