#!/usr/bin/env python3
"""Remakes tests/speed/row_seeds/: the rows-mode seeds of speed_diff_fuzzer.

Each seed is "ROWS", the layout byte (layout index, Adam7 in the top bit), width - 1,
height - 1, then the rows:
  rows_LL_A     300 bytes in which every 17th byte is a filter type (Paeth most often), one
                seed per layout with and without Adam7;
  pairs_LL_W    whole rows of layouts with 3- and 4-byte pixels (RGB 8, RGBA 8, grey + alpha
                16), each starting with a Sub, Average or Paeth filter byte, so that runs of
                rows the fast path reconstructs two at a time reach it as they are;
  loop_C_U_W    "LOOP" seeds: one SSE pixel loop (call C, see PixelLoopCall in
                pixel_loop_check.h) on U-byte pixels, W pixels wide, with 96 row bytes.
  tests/speed/make_row_seeds.py
"""
import os
import random

out_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'row_seeds')
os.makedirs(out_dir, exist_ok=True)
random.seed(7)
for layout in range(12):
    for adam7 in (0, 1):
        width = random.choice([1, 3, 5, 16, 33, 64])
        height = random.choice([1, 2, 7, 20])
        body = bytes(random.choice([0, 1, 2, 3, 4, 4, 4]) if i % 17 == 0 else random.randrange(256)
                     for i in range(300))
        with open(os.path.join(out_dir, 'rows_%02d_%d' % (layout, adam7)), 'wb') as f:
            f.write(b'ROWS' + bytes([layout | (adam7 << 7), width - 1, height - 1]) + body)

# Layout index: bytes per pixel (see pictureRows in diff_fuzzer.cpp).
for layout, pixel_bytes in ((0, 3), (1, 4), (2, 4)):
    for width in (1, 2, 7, 30):
        height = random.choice([4, 5, 9])
        body = bytearray()
        for _ in range(height):
            body.append(random.choice([1, 3, 4, 4]))
            body.extend(random.randrange(256) for _ in range(width * pixel_bytes))
        with open(os.path.join(out_dir, 'pairs_%02d_%02d' % (layout, width)), 'wb') as f:
            f.write(b'ROWS' + bytes([layout, width - 1, height - 1]) + bytes(body))

# "LOOP" seeds: every loop, both pixel sizes, widths about the 16-byte blocks' edges.
for call in range(14):
    for unit_bit, unit in ((0, 3), (1, 4)):
        width = random.choice([1, 5, 6, 10, 11, 16, 21, 40, 100, 256])
        form = random.randrange(4) << 1
        with open(os.path.join(out_dir, 'loop_%02d_%d_%03d' % (call, unit, width)), 'wb') as f:
            f.write(b'LOOP' + bytes([(call << 3) | form | unit_bit, width - 1]) +
                    bytes(random.randrange(256) for _ in range(96)))
