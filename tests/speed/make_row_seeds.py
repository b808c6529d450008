#!/usr/bin/env python3
"""Remakes tests/speed/row_seeds/: the rows-mode seeds of speed_diff_fuzzer.

Each seed is "ROWS", the layout byte (layout index, Adam7 in the top bit), width - 1,
height - 1, then 300 bytes of rows in which every 17th byte is a filter type (Paeth most
often), one seed per layout with and without Adam7.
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
