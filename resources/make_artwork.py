#!/usr/bin/env python3
"""Draws the player's artwork and writes it as Windows icon and cursor files.

    make_artwork.py OUTPUT_DIR

writes OUTPUT_DIR/play.ico, OUTPUT_DIR/stop.ico (16 x 16 and 32 x 32, 32-bit with an alpha
channel and a 1-bit mask for systems that ignore the alpha) and OUTPUT_DIR/hand.cur
(32 x 32, two colours, hot spot at the fingertip). Standard library only, so the build needs
nothing but python3. The output depends on nothing but this file: same bytes on every run.
"""

import os
import struct
import sys

# ---- The pointing hand: '#' black, 'o' white, '.' transparent. Row 0 is the top; the
# fingertip's first black pixel is the hot spot.
HAND = [
    "......####",
    ".....#oooo#",
    ".....#oooo#",
    ".....#oooo#",
    ".....#oooo#",
    ".....#oooo#",
    ".....#oooo#####",
    ".....#oooo#oooo#####",
    ".....#oooo#oooo#oooo####",
    "..##.#oooo#oooo#oooo#ooo#",
    ".#oo##oooo#oooo#oooo#ooo#",
    ".#ooo#oooooooooooooooooo#",
    "..#oo#oooooooooooooooooo#",
    "..#ooooooooooooooooooooo#",
    "...#oooooooooooooooooooo#",
    "...#oooooooooooooooooooo#",
    "....#ooooooooooooooooooo#",
    "....#oooooooooooooooooo#",
    ".....#oooooooooooooooo#",
    ".....#oooooooooooooooo#",
    "......#oooooooooooooo#",
    "......#oooooooooooooo#",
    "......################",
]
HAND_HOTSPOT = (6, 0)
CURSOR_SIZE = 32


def row_bytes(bits_per_pixel, width):
    """Bytes of one DIB row: rows are padded to a multiple of four bytes."""
    return ((width * bits_per_pixel + 31) // 32) * 4


def pack_mask(rows, width):
    """1-bit rows (lists of 0/1, top row first) as DIB bytes: bottom row first, MSB first."""
    out = bytearray()
    stride = row_bytes(1, width)
    for row in reversed(rows):
        line = bytearray(stride)
        for x, bit in enumerate(row):
            if bit:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def bitmap_info(width, height, bits_per_pixel, colours):
    # Icon and cursor images give twice the height: the colour bits, then the AND mask.
    image_bytes = (row_bytes(bits_per_pixel, width) + row_bytes(1, width)) * height
    return struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits_per_pixel, 0,
                       image_bytes, 0, 0, colours, 0)


def hand_image():
    rows = [r.ljust(CURSOR_SIZE, ".") for r in HAND]
    rows += ["." * CURSOR_SIZE] * (CURSOR_SIZE - len(rows))
    assert all(len(r) == CURSOR_SIZE for r in rows), "a hand row is wider than the cursor"
    hx, hy = HAND_HOTSPOT
    assert rows[hy][hx] == "#", "the hot spot must sit on the fingertip"
    # AND 1 + XOR 0 lets the screen through; AND 0 paints the XOR colour (0 black, 1 white).
    and_rows = [[1 if c == "." else 0 for c in r] for r in rows]
    xor_rows = [[1 if c == "o" else 0 for c in r] for r in rows]
    palette = struct.pack("<4B4B", 0, 0, 0, 0, 255, 255, 255, 0)
    return (bitmap_info(CURSOR_SIZE, CURSOR_SIZE, 1, 2) + palette
            + pack_mask(xor_rows, CURSOR_SIZE) + pack_mask(and_rows, CURSOR_SIZE))


# ---- Icons, drawn as shapes with 4 x 4 supersampling for soft edges.
SUPERSAMPLE = 4


def play_shape(u, v):
    """A right-pointing triangle in the unit square: 0 outside, 1 outline, 2 fill."""
    left, top, bottom, tip = 0.22, 0.12, 0.88, 0.86
    if u < left or u > tip:
        return 0
    half = (bottom - top) / 2 * (tip - u) / (tip - left)
    centre = (top + bottom) / 2
    if abs(v - centre) > half:
        return 0
    edge = 0.07
    inner = half - edge * 1.6
    if u < left + edge or abs(v - centre) > inner:
        return 1
    return 2


def stop_shape(u, v):
    """A square in the unit square: 0 outside, 1 outline, 2 fill."""
    lo, hi, edge = 0.18, 0.82, 0.07
    if not (lo <= u <= hi and lo <= v <= hi):
        return 0
    if u < lo + edge or u > hi - edge or v < lo + edge or v > hi - edge:
        return 1
    return 2


def icon_image(shape, fill, outline, size):
    pixels = []  # top row first, each (b, g, r, a)
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0]
            covered = 0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    u = (x + (sx + 0.5) / SUPERSAMPLE) / size
                    v = (y + (sy + 0.5) / SUPERSAMPLE) / size
                    part = shape(u, v)
                    if part:
                        colour = fill if part == 2 else outline
                        for i in range(3):
                            acc[i] += colour[i]
                        covered += 1
            if covered:
                r, g, b = (round(c / covered) for c in acc)
                a = round(255 * covered / SUPERSAMPLE ** 2)
            else:
                r = g = b = a = 0
            row.append((b, g, r, a))
        pixels.append(row)
    colour_bits = b"".join(bytes(c for px in row for c in px) for row in reversed(pixels))
    # Systems without alpha use the mask: opaque where at least half covered.
    and_rows = [[0 if px[3] >= 128 else 1 for px in row] for row in pixels]
    return bitmap_info(size, size, 32, 0) + colour_bits + pack_mask(and_rows, size)


def write_resource_file(path, kind, images):
    """kind 1: icon, 2: cursor. images: (width, height, field4, field6, colours, bytes);
    for icons field4/field6 are planes and bit count, for cursors the hot spot."""
    header = struct.pack("<HHH", 0, kind, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    data = b""
    for width, height, f4, f6, colours, image in images:
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, colours, 0, f4, f6,
                               len(image), offset + len(data))
        data += image
    with open(path, "wb") as out:
        out.write(header + entries + data)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: make_artwork.py OUTPUT_DIR\n")
        return 2
    out_dir = argv[1]
    os.makedirs(out_dir, exist_ok=True)

    green, dark_green = (40, 170, 60), (20, 90, 30)
    red, dark_red = (210, 40, 40), (110, 20, 20)
    for name, shape, fill, outline in (("play.ico", play_shape, green, dark_green),
                                       ("stop.ico", stop_shape, red, dark_red)):
        images = [(s, s, 1, 32, 0, icon_image(shape, fill, outline, s)) for s in (16, 32)]
        write_resource_file(os.path.join(out_dir, name), 1, images)

    hx, hy = HAND_HOTSPOT
    write_resource_file(os.path.join(out_dir, "hand.cur"), 2,
                        [(CURSOR_SIZE, CURSOR_SIZE, hx, hy, 2, hand_image())])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
