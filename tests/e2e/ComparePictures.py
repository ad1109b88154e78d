#!/usr/bin/env python3
"""Compares screenshots by their pixels, not their bytes.

Usage:
  ComparePictures.py same GOLDEN.png ACTUAL.png   pixels equal
  ComparePictures.py shows ACTUAL.png             a picture with something on it:
                                                  many colours, not dark

Reads the 8-bit RGB and RGBA PNGs without interlace that the player writes.
Exits 1 with a line that says what differs.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        sys.exit(f"{path}: unsupported PNG layout {header}")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[i] = (row[i] + predictor) & 255
        rows.append([tuple(row[x * channels:x * channels + 3]) for x in range(width)])
        previous = row
    return width, height, rows


def same(golden, actual):
    gw, gh, grows = read_png(golden)
    aw, ah, arows = read_png(actual)
    if (gw, gh) != (aw, ah):
        sys.exit(f"{actual}: {aw}x{ah}, expected {gw}x{gh} as {golden}")
    differing = [(x, y) for y in range(gh) for x in range(gw) if grows[y][x] != arows[y][x]]
    if differing:
        x, y = differing[0]
        sys.exit(f"{actual}: {len(differing)} pixels differ from {golden}, the first at ({x}, {y}): "
                 f"{arows[y][x]} instead of {grows[y][x]}")


def shows(actual):
    width, height, rows = read_png(actual)
    colours = {pixel for row in rows for pixel in row}
    mean = sum(sum(pixel) for row in rows for pixel in row) / (3 * width * height)
    if len(colours) < 32 or mean < 32:
        sys.exit(f"{actual}: {len(colours)} colours, mean level {mean:.1f}: the screen shows almost nothing")


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "same":
        same(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "shows":
        shows(sys.argv[2])
    else:
        sys.exit(__doc__)
