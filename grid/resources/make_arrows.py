#!/usr/bin/env python3
"""Draws the grid's two sort arrows as small PNGs: sort_ascending.png (pointing up) and
sort_descending.png (pointing down), dark grey triangles on a transparent background."""
import os
import struct
import zlib

WIDTH, HEIGHT = 9, 5
INK = (0x40, 0x40, 0x40, 0xFF)
CLEAR = (0, 0, 0, 0)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(rows):
    raw = b"".join(b"\x00" + b"".join(bytes(pixel) for pixel in row) for row in rows)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def triangle(pointing_up):
    rows = []
    for y in range(HEIGHT):
        # Row y of an up arrow spans the middle 2y+1 pixels; a down arrow is its mirror.
        half = y if pointing_up else HEIGHT - 1 - y
        rows.append([INK if abs(x - WIDTH // 2) <= half else CLEAR for x in range(WIDTH)])
    return rows


here = os.path.dirname(os.path.abspath(__file__))
for name, up in (("sort_ascending.png", True), ("sort_descending.png", False)):
    with open(os.path.join(here, name), "wb") as out:
        out.write(png(triangle(up)))
