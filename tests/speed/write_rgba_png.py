#!/usr/bin/env python3
"""Writes raw 8-bit RGBA pixels as a PNG (colour type 6) with the row filters chosen here, not
by an encoder's heuristics, so that the benchmark's RGBA group holds the row mixes it means to
measure:
  none      every row filter None;
  up-paeth  each row Up, or Paeth where Paeth's bytes are smaller (by the sum of their
            magnitudes as signed bytes, the usual measure); a busy row is tried with Paeth
            only when Up leaves more than a few bytes, so flat rows stay Up.
Deterministic: the same pixels and zlib give the same file.
  write_rgba_png.py RAW WIDTH HEIGHT none|up-paeth OUT.png
"""
import struct
import sys
import zlib

MAGNITUDE = bytes(b if b < 128 else 256 - b for b in range(256))


def paeth_row(row, above):
    out = bytearray(len(row))
    for i in range(len(row)):
        a = row[i - 4] if i >= 4 else 0
        b = above[i]
        c = above[i - 4] if i >= 4 else 0
        pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
        predictor = a if pa <= pb and pa <= pc else b if pb <= pc else c
        out[i] = (row[i] - predictor) & 255
    return bytes(out)


def up_row(row, above):
    return bytes((x - y) & 255 for x, y in zip(row, above))


def filtered_rows(raw, width, height, mode):
    stride = width * 4
    zero = bytes(stride)
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        if mode == 'none':
            yield b'\0' + row
            continue
        above = raw[(y - 1) * stride:y * stride] if y else zero
        up = up_row(row, above)
        cost = sum(up.translate(MAGNITUDE))
        if cost > stride // 16:
            paeth = paeth_row(row, above)
            if sum(paeth.translate(MAGNITUDE)) < cost:
                yield b'\4' + paeth
                continue
        yield b'\2' + up


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def main():
    raw_path, width, height, mode, out_path = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
    if mode not in ('none', 'up-paeth'):
        sys.exit('write_rgba_png.py: mode is none or up-paeth, not ' + mode)
    with open(raw_path, 'rb') as f:
        raw = f.read()
    if len(raw) != width * height * 4:
        sys.exit('write_rgba_png.py: %s holds %d bytes, not %d x %d RGBA pixels' % (raw_path, len(raw), width, height))
    packer = zlib.compressobj(6)
    data = b''.join(packer.compress(r) for r in filtered_rows(raw, width, height, mode)) + packer.flush()
    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
           chunk(b'IDAT', data) + chunk(b'IEND', b''))
    with open(out_path, 'wb') as f:
        f.write(png)


main()
