#!/usr/bin/env python3
"""Remakes tests/speed/raw_seeds/: the raw-stream seeds of speed_diff_fuzzer.

Each seed is the fuzzer's raw-mode header (byte 0: chunk-run ending and the top bits of the
output size, bytes 1-2: the output size, byte 3: the number of cuts, two bytes per cut)
followed by the joined IDAT data of one PngSuite picture, so that mutations start from valid
zlib streams of every block type and compression level; plus a few short streams whose
sync-flush points put empty stored blocks at every bit position near the end of the data.
  tests/speed/make_raw_seeds.py [PNGSUITE_DIR]
"""
import os
import random
import struct
import sys
import zlib

here = os.path.dirname(os.path.abspath(__file__))
suite = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'data', 'pngsuite')
out_dir = os.path.join(here, 'raw_seeds')
os.makedirs(out_dir, exist_ok=True)
random.seed(4)
prefixes = ('z0', 'f0', 'basi6a08', 'basn2c16', 's01', 's09', 'oi4', 'ctzn', 'tbbn')
for name in sorted(os.listdir(suite)):
    if not name.endswith('.png') or not name.startswith(prefixes):
        continue
    png = open(os.path.join(suite, name), 'rb').read()
    at, data, in_run = 8, b'', False
    while at + 12 <= len(png):
        length = struct.unpack('>I', png[at:at + 4])[0]
        kind = png[at + 4:at + 8]
        if at + 12 + length > len(png):
            break
        if kind == b'IDAT':
            data += png[at + 8:at + 8 + length]
            in_run = True
        elif in_run:
            break
        at += 12 + length
    try:
        size = len(zlib.decompress(data))
    except zlib.error:
        continue
    if size >= 1 << 18:
        continue
    ending = random.randrange(4)
    cuts = [random.randrange(len(data) + 1) for _ in range(random.randrange(4))]
    header = bytes([ending | ((size >> 16) & 3) << 2, size & 255, (size >> 8) & 255, len(cuts)])
    for c in cuts:
        header += bytes([c & 255, (c >> 8) & 255])
    with open(os.path.join(out_dir, name[:-4] + '.zraw'), 'wb') as f:
        f.write(header + data)

# Short streams: literals, a sync flush (an empty stored block wherever the bit position is),
# a little more, the end. Cutting them short lands near stored blocks.
for n in range(1, 9):
    c = zlib.compressobj(6)
    data = c.compress(bytes(range(97, 97 + n))) + c.flush(zlib.Z_SYNC_FLUSH)
    data += c.compress(b'xyz'[: n % 4]) + c.flush(zlib.Z_SYNC_FLUSH) + c.flush()
    size = n + n % 4
    header = bytes([n & 3, size & 255, 0, 0])
    with open(os.path.join(out_dir, 'sync%d.zraw' % n), 'wb') as f:
        f.write(header + data)
