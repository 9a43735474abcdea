#!/usr/bin/python3
"""Whether a PNG file is a picture of a page: WIDTH by HEIGHT, not blank.

  check_picture.py PICTURE.png WIDTH HEIGHT

Reads the file with nothing but the standard library (zlib for the image
data): 8-bit RGB or RGBA, any filter. Prints what is wrong and exits 1, or
exits 0.
"""
import struct
import sys
import zlib


def main():
    path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    at, chunks = 8, {}
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.setdefault(kind, []).append(data[at + 8:at + 8 + length])
        at += 12 + length
    w, h, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][0][:10])
    if (w, h) != (width, height):
        sys.exit(f"{path}: {w}x{h}, not {width}x{height}")
    if depth != 8 or colour not in (2, 6):
        sys.exit(f"{path}: depth {depth}, colour type {colour}")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
    stride = w * channels
    previous = bytearray(stride)
    colours = set()
    for row in range(h):
        line = raw[row * (stride + 1):(row + 1) * (stride + 1)]
        kind, pixels = line[0], bytearray(line[1:])
        for i in range(stride):
            left = pixels[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                pixels[i] = (pixels[i] + left) & 0xFF
            elif kind == 2:
                pixels[i] = (pixels[i] + up) & 0xFF
            elif kind == 3:
                pixels[i] = (pixels[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                pixels[i] = (pixels[i] + guess) & 0xFF
        previous = pixels
        if row % 8 == 0:
            for i in range(0, stride, channels * 4):
                colours.add(bytes(pixels[i:i + 3]))
    if len(colours) < 16:
        sys.exit(f"{path}: {len(colours)} colours, a blank page")


if __name__ == "__main__":
    main()
