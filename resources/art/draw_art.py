#!/usr/bin/env python3
"""Draws Skaldrun's artwork and writes it as XPM files beside this script.

The motif is a runestone carved with the rune ansuz, the rune of the god of poetry, on a tuft of
grass. Icon 102 shows the rune painted red; icon 110, which nothing uses, shows it alight. Bitmap
122 is the About box's logo strip: five 32 x 32 frames in which the rune kindles from painted red
(frame 0) to white-hot with a glow on the stone (frame 4). Its background is the dialog face
colour, so frame 0 matches icon 102 shown on the dialog.

Every image uses the 16-colour VGA palette and one character per pixel. Run with no arguments to
rewrite the XPM files; with --png DIR it also writes enlarged PNG previews into DIR.

For launchers and file managers, --icons DIR writes into DIR, and leaves the XPM files alone:
icon.svg, the same runestone drawn as shapes from the same outline, rune and grass; icon_16.png
and icon_32.png, icon 102's very pixels with transparency; and character.svg, the icon of a
character file: a page with the runestone on it. The build renders the larger sizes from the SVGs.
"""

import argparse
import os
import struct
import zlib

# key  colour    (None is the transparent colour of the icons)
PALETTE = [
    ("k", "#000000"),  # black
    ("m", "#800000"),  # maroon
    ("g", "#008000"),  # green
    ("o", "#808000"),  # olive
    ("n", "#000080"),  # navy
    ("p", "#800080"),  # purple
    ("t", "#008080"),  # teal
    ("d", "#808080"),  # grey
    ("s", "#C0C0C0"),  # silver, the dialog face
    ("r", "#FF0000"),  # red
    ("l", "#00FF00"),  # lime
    ("y", "#FFFF00"),  # yellow
    ("b", "#0000FF"),  # blue
    ("M", "#FF00FF"),  # magenta
    ("c", "#00FFFF"),  # cyan
    ("w", "#FFFFFF"),  # white
]
NONE = "."
assert len(PALETTE) == 16

# The stone's outline in the coordinates of the 32 x 32 image, its top leaning to the left;
# the 16 x 16 icons scale it.
STONE = [(8.0, 28.0), (6.0, 19.0), (6.6, 10.0), (9.5, 4.5), (14.5, 1.5), (20.0, 2.8), (23.5, 6.5),
         (25.6, 14.0), (26.2, 28.0)]

# The rune as strokes between pixel centres, per image size: a stave with two branches falling
# to the right. At 32 pixels each stroke is two pixels wide, widened to the right.
RUNE = {
    32: [((13, 8), (13, 22)), ((13, 8), (18, 13)), ((13, 14), (18, 19))],
    16: [((7, 4), (7, 11)), ((7, 4), (9, 6)), ((7, 7), (9, 9))],
}
STROKE = {32: 2, 16: 1}

# The grass tuft per image size: an ellipse's centre and radii in 32 x 32 coordinates, cut by the
# image's lower edge, and the columns where blades stand up from it.
GRASS = {32: ((16.0, 31.0), (13.5, 4.5)), 16: ((16.0, 30.0), (14.0, 4.5))}
BLADES = {32: [5, 8, 10, 21, 24, 26], 16: []}


def inside_polygon(x, y, polygon):
    """Even-odd rule: a point is inside when a ray to its right crosses the outline an odd number
    of times."""
    hit = False
    for i in range(len(polygon)):
        (x0, y0), (x1, y1) = polygon[i], polygon[i - 1]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def line_pixels(start, end):
    """Bresenham's line from start to end, both included."""
    (x0, y0), (x1, y1) = start, end
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x1 > x0 else -1), (1 if y1 > y0 else -1)
    err = dx + dy
    points = []
    while True:
        points.append((x0, y0))
        if (x0, y0) == (x1, y1):
            return points
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def speckle(x, y, salt):
    """A fixed pseudo-random number 0..255 for a pixel, so the texture is the same every run."""
    h = (x * 374761393 + y * 668265263 + salt * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) & 0xFF


def mask_of(size, test):
    return [[test(x, y) for x in range(size)] for y in range(size)]


def at(mask, x, y):
    return 0 <= y < len(mask) and 0 <= x < len(mask[0]) and mask[y][x]


NEIGHBOURS = ((1, 0), (-1, 0), (0, 1), (0, -1))


# How the rune looks at each glow level: the stroke's colour, then the rings around it as
# (colour, dithered) or None, the colour the glow lends the stone nearby, and the band's colour.
GLOW = [
    ("m", None,         None,         None, "m"),
    ("r", ("m", True),  None,         None, "m"),
    ("y", ("r", True),  None,         None, "m"),
    ("y", ("r", False), ("m", True),  None, "r"),
    ("w", ("y", False), ("r", True),  "s",  "r"),
]


def depth_inside(mask, x, y):
    """How many steps in from the mask's edge a pixel lies: 1 on the edge itself."""
    d = 1
    while all(at(mask, x + dx, y + dy) for dx in range(-d, d + 1) for dy in range(-d, d + 1)):
        d += 1
    return d


def stone_colour(stone, size, x, y):
    """The stone's own colour at an inner pixel: lit towards the upper left, dark to the right."""
    depth = 2 if size == 32 else 1
    if any(not at(stone, x - k, y - k) for k in range(1, depth + 1)):
        return "s" if size == 16 or not at(stone, x - 1, y - 1) or (x + y) % 2 == 0 else "d"
    if any(not at(stone, x + k, y) for k in range(1, depth + 1)):
        return "k" if (x + y) % 2 == 0 else "d"
    if size == 32:
        n = speckle(x, y, 1)
        if n < 12:
            return "s"
        if n < 18:
            return "k"
    return "d"


def draw_runestone(size, glow, background):
    """Returns rows of palette keys: the runestone with its rune at glow level 0..4."""
    scale = size / 32.0
    image = [[background] * size for _ in range(size)]

    stone = mask_of(size, lambda x, y: inside_polygon((x + 0.5) / scale, (y + 0.5) / scale, STONE))
    (cx, cy), (ax, ay) = GRASS[size]
    grass = mask_of(size, lambda x, y: ((x + 0.5) / scale - cx) ** 2 / ax ** 2
                    + ((y + 0.5) / scale - cy) ** 2 / ay ** 2 <= 1.0)
    for x in BLADES[size]:
        top = next(y for y in range(size) if grass[y][x])
        for y in range(top - 2, top):
            grass[y][x] = True

    rune = set()
    for start, end in RUNE[size]:
        for (x, y) in line_pixels(start, end):
            for dx in range(STROKE[size]):
                rune.add((x + dx, y))

    # The carved band that runs round the stone's face, three pixels in from its edge.
    band = set()
    if size == 32:
        inner = mask_of(size, lambda x, y: stone[y][x] and depth_inside(stone, x, y) >= 3)
        band = {(x, y) for y in range(size) for x in range(size) if inner[y][x] and y < 26
                and not all(at(inner, x + dx, y + dy) for dx, dy in NEIGHBOURS)}

    stroke, ring1, ring2, lit, band_colour = GLOW[glow]
    rings = {1: ring1, 2: ring2}
    reach = 3
    if size == 16:
        # Too few pixels for a halo: the rune itself carries the glow, with one dithered ring at
        # most, and is painted bright red at rest so that it still shows.
        stroke = "r" if glow == 0 else stroke
        rings = {1: (ring1[0], glow < 4) if ring1 else None}
        lit = None
    for y in range(size):
        for x in range(size):
            if not stone[y][x]:
                continue
            if not all(at(stone, x + dx, y + dy) for dx, dy in NEIGHBOURS):
                image[y][x] = "k"
                continue
            colour = stone_colour(stone, size, x, y)
            if (x, y) in band:
                colour = band_colour
            distance = min(max(abs(x - rx), abs(y - ry)) for (rx, ry) in rune)
            ring = rings.get(distance)
            if distance == 0:
                colour = stroke
            elif ring and (not ring[1] or (x + y) % 2 == 0):
                colour = ring[0]
            elif lit and distance <= reach and colour != "s":
                colour = lit if (x + y) % 2 == 0 or distance < reach else colour
            image[y][x] = colour

    for y in range(size):
        for x in range(size):
            if not grass[y][x]:
                continue
            outline = NEIGHBOURS if size == 32 else ((1, 0), (-1, 0))
            if y < size - 1 and not all(at(grass, x + dx, y + dy) for dx, dy in outline):
                image[y][x] = "k"
            elif not at(grass, x, y - 2) or speckle(x, y, 2) < 70:
                image[y][x] = "l"
            else:
                image[y][x] = "g"
    return ["".join(row) for row in image]


def icon(size, glow):
    return draw_runestone(size, glow, NONE)


def logo_strip():
    frames = [draw_runestone(32, glow, "s") for glow in range(5)]
    return ["".join(frame[y] for frame in frames) for y in range(32)]


def write_xpm(path, name, rows):
    used = {key for row in rows for key in row}
    colours = [(key, value) for key, value in PALETTE if key in used]
    if NONE in used:
        colours.append((NONE, "None"))
    assert len(colours) <= 16, path
    lines = ["%d %d %d 1" % (len(rows[0]), len(rows), len(colours))]
    lines += ["%s c %s" % (key, value) for key, value in colours]
    lines += rows
    with open(path, "w", newline="\n") as out:
        out.write("/* XPM */\n")
        out.write("static const char* const %s[] = {\n" % name)
        out.write(",\n".join('"%s"' % line for line in lines))
        out.write("};\n")


def write_png(path, rows, zoom):
    """An RGB PNG of the rows, each pixel zoom x zoom; transparency shows as a chequer."""
    rgb = {key: tuple(int(value[i:i + 2], 16) for i in (1, 3, 5)) for key, value in PALETTE}
    raw = bytearray()
    for y, row in enumerate(rows):
        for zy in range(zoom):
            raw.append(0)
            for x, key in enumerate(row):
                if key == NONE:
                    shade = 0xE8 if ((x * zoom) // 8 + (y * zoom + zy) // 8) % 2 else 0xB8
                    pixel = (shade, shade, 0xF0)
                else:
                    pixel = rgb[key]
                raw.extend(bytes(pixel) * zoom)

    write_png_chunks(path, len(rows[0]) * zoom, len(rows) * zoom, 2, bytes(raw))


def write_rgba_png(path, rows):
    """A PNG of the rows at their own size, the transparent colour fully transparent."""
    rgba = {key: bytes(int(value[i:i + 2], 16) for i in (1, 3, 5)) + b"\xff" for key, value in PALETTE}
    rgba[NONE] = bytes(4)
    raw = b"".join(b"\0" + b"".join(rgba[key] for key in row) for row in rows)
    write_png_chunks(path, len(rows[0]), len(rows), 6, raw)


def write_png_chunks(path, width, height, colour_type, raw):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def colour_of(key):
    return dict(PALETTE)[key]


def offset_outline(polygon, d):
    """The outline moved d units inwards: every edge shifted along its inner normal, every corner
    where its two shifted edges meet. Holds for a convex outline such as the stone's."""
    cx = sum(x for x, _ in polygon) / len(polygon)
    cy = sum(y for _, y in polygon) / len(polygon)
    lines = []
    for i in range(len(polygon)):
        (x0, y0), (x1, y1) = polygon[i], polygon[(i + 1) % len(polygon)]
        length = ((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5
        nx, ny = (y0 - y1) / length, (x1 - x0) / length
        if (cx - x0) * nx + (cy - y0) * ny < 0:
            nx, ny = -nx, -ny
        lines.append(((x0 + nx * d, y0 + ny * d), (x1 - x0, y1 - y0)))
    corners = []
    for i in range(len(polygon)):
        (px, py), (ux, uy) = lines[i - 1]
        (qx, qy), (vx, vy) = lines[i]
        t = ((qx - px) * vy - (qy - py) * vx) / (ux * vy - uy * vx)
        corners.append((px + ux * t, py + uy * t))
    return corners


def smooth_path(points):
    """An SVG path through the points, bent as a Catmull-Rom spline, open at both ends."""
    ends = [points[0]] + points + [points[-1]]
    path = "M%.2f %.2f" % points[0]
    for i in range(1, len(ends) - 2):
        (x0, y0), (x1, y1), (x2, y2), (x3, y3) = ends[i - 1:i + 3]
        path += " C%.2f %.2f %.2f %.2f %.2f %.2f" % (x1 + (x2 - x0) / 6, y1 + (y2 - y0) / 6,
                                                      x2 - (x3 - x1) / 6, y2 - (y3 - y1) / 6, x2, y2)
    return path


def distance_to_segment(x, y, start, end):
    (x0, y0), (x1, y1) = start, end
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return ((x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2) ** 0.5


def runestone_svg():
    """The runestone of icon 102 as SVG shapes in 32 x 32 units: the same outline, the carved band,
    the painted rune, the stone's speckles where the pixels have them, and the tuft of grass."""
    # The strokes' pixels are widened to the right, so their middle lies a pixel right of the
    # first column's centre.
    strokes = [((x0 + 1.0, y0 + 0.5), (x1 + 1.0, y1 + 0.5)) for (x0, y0), (x1, y1) in RUNE[32]]
    inner = offset_outline(STONE, 3.2)
    speckles = []
    for y in range(32):
        for x in range(32):
            n = speckle(x, y, 1)
            if n >= 18 or not inside_polygon(x + 0.5, y + 0.5, inner) or y + 0.5 > 25:
                continue
            if min(distance_to_segment(x + 0.5, y + 0.5, a, b) for a, b in strokes) < 2:
                continue
            speckles.append('<circle cx="%.1f" cy="%.1f" r="0.5" fill="%s"/>'
                            % (x + 0.5, y + 0.5, colour_of("s" if n < 12 else "k")))
    (gx, gy), (rx, ry) = GRASS[32]
    blades = []
    for x in BLADES[32]:
        top = gy - ry * (1 - ((x + 0.5 - gx) / rx) ** 2) ** 0.5
        blades.append('<path d="M%.2f %.2f L%.2f %.2f L%.2f %.2f Z"/>'
                      % (x - 0.4, top + 1, x + 0.5, top - 2.5, x + 1.4, top + 1))
    rune = " ".join("M%.1f %.1f L%.1f %.1f" % (a + b) for a, b in strokes)
    return "\n".join([
        '<defs>',
        '  <linearGradient id="stone-light" x1="0" y1="0" x2="1" y2="1">',
        '    <stop offset="0" stop-color="%s"/>' % colour_of("s"),
        '    <stop offset="0.45" stop-color="%s"/>' % colour_of("d"),
        '    <stop offset="1" stop-color="#505050"/>',
        '  </linearGradient>',
        '  <linearGradient id="grass-light" x1="0" y1="0" x2="0" y2="1">',
        '    <stop offset="0" stop-color="%s"/>' % colour_of("l"),
        '    <stop offset="0.6" stop-color="%s"/>' % colour_of("g"),
        '  </linearGradient>',
        '</defs>',
        '<path d="%s Z" fill="url(#stone-light)" stroke="%s" stroke-width="0.8" stroke-linejoin="round"/>'
        % (smooth_path(STONE), colour_of("k")),
        '<path d="%s" fill="none" stroke="%s" stroke-width="0.9" stroke-linecap="round"/>'
        % (smooth_path(offset_outline(STONE, 2.5)), colour_of("m")),
        "\n".join(speckles),
        '<path d="%s" fill="none" stroke="%s" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>'
        % (rune, colour_of("m")),
        '<g fill="%s" stroke="%s" stroke-width="0.5" stroke-linejoin="round">' % (colour_of("l"), colour_of("k")),
        "\n".join(blades),
        '</g>',
        '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="url(#grass-light)" stroke="%s" stroke-width="0.7"/>'
        % (gx, gy, rx, ry, colour_of("k")),
    ])


def character_file_svg():
    """A character file: a page with a folded corner and the runestone on it."""
    return "\n".join([
        '<path d="M6 1.5 H20 L26.5 8 V30.5 H6 Z" fill="%s" stroke="%s" stroke-width="0.8" stroke-linejoin="round"/>'
        % (colour_of("w"), colour_of("d")),
        '<path d="M20 1.5 V8 H26.5 Z" fill="%s" stroke="%s" stroke-width="0.8" stroke-linejoin="round"/>'
        % (colour_of("s"), colour_of("d")),
        '<g transform="translate(7.5 10) scale(0.56)">',
        runestone_svg(),
        '</g>',
    ])


def write_svg(path, title, body):
    with open(path, "w", newline="\n") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n')
        out.write("<title>%s</title>\n%s\n</svg>\n" % (title, body))


def write_icons(folder):
    os.makedirs(folder, exist_ok=True)
    write_svg(os.path.join(folder, "icon.svg"), "Skaldrun", runestone_svg())
    write_svg(os.path.join(folder, "character.svg"), "Skaldrun character file", character_file_svg())
    for size in (16, 32):
        write_rgba_png(os.path.join(folder, "icon_%d.png" % size), icon(size, 0))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--png", metavar="DIR", help="also write enlarged PNG previews into DIR")
    parser.add_argument("--icons", metavar="DIR", help="write the launcher icons into DIR instead")
    args = parser.parse_args()
    if args.icons:
        write_icons(args.icons)
        return

    here = os.path.dirname(os.path.abspath(__file__))
    images = [
        ("icon102_32", icon(32, 0)),
        ("icon102_16", icon(16, 0)),
        ("icon110_32", icon(32, 4)),
        ("icon110_16", icon(16, 4)),
        ("bitmap122", logo_strip()),
    ]
    for name, rows in images:
        write_xpm(os.path.join(here, name + ".xpm"), name, rows)
        if args.png:
            os.makedirs(args.png, exist_ok=True)
            write_png(os.path.join(args.png, name + ".png"), rows, 8)


if __name__ == "__main__":
    main()
