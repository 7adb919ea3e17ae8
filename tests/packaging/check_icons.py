#!/usr/bin/env python3
"""The launcher icons the build makes: every PNG at its size with transparency, the 16 and 32 pixel
icons the program's own icon 102 pixel for pixel, the SVG the same runestone in the same place, and
draw_art.py still drawing exactly the committed XPM files.
    check_icons.py ART_DIR SOURCE_DIR
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zlib

failures = []


def read_png(path):
    """Returns (width, height, rows of (r, g, b, a)) of an 8-bit RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if (depth, colour_type, interlace) != (8, 6, 0):
        raise ValueError("depth %d colour type %d interlace %d, not 8-bit RGBA" % (depth, colour_type, interlace))
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return width, height, rows


def read_xpm(path):
    """Returns the rows of an XPM file as (r, g, b, a), None as fully transparent."""
    with open(path) as f:
        strings = [line.split('"')[1] for line in f if line.startswith('"')]
    width, height, count, _ = map(int, strings[0].split())
    colours = {}
    for entry in strings[1:1 + count]:
        key, value = entry[0], entry.split()[-1]
        colours[key] = (0, 0, 0, 0) if value == "None" else tuple(int(value[i:i + 2], 16) for i in (1, 3, 5)) + (255,)
    return [[colours[key] for key in row] for row in strings[1 + count:1 + count + height]]


def check(condition, message):
    if not condition:
        failures.append(message)


def main():
    art, source = sys.argv[1], sys.argv[2]
    xpm_dir = os.path.join(source, "resources", "art")

    for name in ("icon", "character"):
        root = ElementTree.parse(os.path.join(art, name + ".svg")).getroot()
        check(root.tag == "{http://www.w3.org/2000/svg}svg" and root.get("viewBox") == "0 0 32 32",
              "%s.svg is no 32 x 32 SVG" % name)

    images = {}
    for name in ("icon", "character"):
        for size in (16, 32, 48, 64, 128, 256):
            path = os.path.join(art, "%s_%d.png" % (name, size))
            try:
                width, height, rows = read_png(path)
            except (OSError, ValueError) as e:
                check(False, "%s: %s" % (path, e))
                continue
            check((width, height) == (size, size), "%s is %d x %d" % (path, width, height))
            alphas = [p[3] for row in rows for p in row]
            check(0 in alphas and 255 in alphas, "%s has no transparent or no opaque pixels" % path)
            images[name, size] = rows

    # The small sizes are the program's icon itself.
    for size in (16, 32):
        if ("icon", size) in images:
            check(images["icon", size] == read_xpm(os.path.join(xpm_dir, "icon102_%d.xpm" % size)),
                  "icon_%d.png is not icon102_%d.xpm pixel for pixel" % (size, size))

    # The SVG covers the pixels icon 102 covers: its 256-pixel rendering, in blocks of 8 x 8,
    # against the 32-pixel icon's transparency.
    if ("icon", 256) in images:
        big, small = images["icon", 256], read_xpm(os.path.join(xpm_dir, "icon102_32.xpm"))
        agree = 0
        for y in range(32):
            for x in range(32):
                cover = sum(big[y * 8 + j][x * 8 + i][3] for j in range(8) for i in range(8)) / (64 * 255)
                agree += (cover >= 0.5) == (small[y][x][3] == 255)
        check(agree >= 0.9 * 32 * 32, "the SVG's outline matches icon 102 on only %d of 1024 pixels" % agree)

    # draw_art.py still draws the committed XPM files, byte for byte.
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(xpm_dir, "draw_art.py"), work)
        subprocess.run([sys.executable, os.path.join(work, "draw_art.py")], check=True)
        for name in sorted(os.listdir(xpm_dir)):
            if name.endswith(".xpm"):
                with open(os.path.join(xpm_dir, name), "rb") as a, open(os.path.join(work, name), "rb") as b:
                    check(a.read() == b.read(), "draw_art.py no longer draws %s as committed" % name)

    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if failures:
        sys.exit(1)
    print("the icons are at every size, icon 102 at 16 and 32 pixels, and the SVG is the same drawing")


if __name__ == "__main__":
    main()
