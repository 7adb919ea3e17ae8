#!/usr/bin/env python3
"""What Explorer and Windows read from the built programs, read back with icoutils and binutils:
the program's icon group first and the character file's second, each at 16, 24, 32, 48 and 256
pixels, the program's 16 and 32 pixel images being the very pixels draw_art.py draws; the version
resource naming the program and carrying the project's version; a manifest for
Windows 10 and 11 with UTF-8 as the code page and the common controls of version 6, per-monitor DPI
awareness in the command line's alone; and no symbol table.
    program_resources.py VERSION DRAW_ART_PY SKALDRUN_EXE SKALDRUN_CLI_EXE"""

import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

ICON_SIZES = [16, 24, 32, 48, 256]
ASM1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

# file name, FileDescription, whether its manifest declares per-monitor DPI awareness
PROGRAMS = [
    ("skaldrun.exe", "Skaldrun, the character editor", True),
    ("skaldrun-cli.exe", "Skaldrun's command line: reads, reports and edits characters", True),
]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*command):
    return subprocess.run(command, check=True, capture_output=True).stdout


def resource(exe, kind, name, raw):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "resource")
        run("wrestool", "-x", *(["--raw"] if raw else []), f"--type={kind}", f"--name={name}", "-o", path, exe)
        if not os.path.exists(path):
            return None, []
        with open(path, "rb") as f:
            data = f.read()
        sizes = []
        if kind == 14:
            for line in run("icotool", "-l", path).decode().splitlines():
                fields = dict(part.split("=") for part in line.split() if "=" in part)
                sizes.append(int(fields["--width"]))
        return data, sizes


def png_pixels(path):
    """The RGBA pixels of an 8-bit RGB or RGBA PNG without interlacing, rows of (r, g, b, a), every
    fully transparent pixel as (0, 0, 0, 0)."""
    with open(path, "rb") as f:
        data = f.read()
    at, chunks = 8, {}
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        chunks[kind] = chunks.get(kind, b"") + data[at + 8:at + 8 + length]
        at += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    assert depth == 8 and colour in (2, 6) and interlace == 0, f"{path}: a PNG kind this test does not read"
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(chunks[b"IDAT"])
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        pixels = [tuple(line[i:i + channels]) + ((255,) if channels == 3 else ()) for i in range(0, stride, channels)]
        rows.append([p if p[3] else (0, 0, 0, 0) for p in pixels])
    return rows


def version_strings(data):
    """The strings of a VS_VERSIONINFO block and its fixed numbers: each block is its length, its
    value's length, its type, a UTF-16 key, then its value and its children, all 4-byte aligned."""
    strings = {}
    fixed = None

    def block(offset, end):
        nonlocal fixed
        length, value_length, kind = struct.unpack_from("<HHH", data, offset)
        stop = offset + length
        at = offset + 6
        key_end = at
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[at:key_end].decode("utf-16-le")
        at = (key_end + 2 + 3) & ~3
        if key == "VS_VERSION_INFO" and value_length >= 52:
            fixed = struct.unpack_from("<13I", data, at)
        if kind == 1 and value_length:
            value = data[at:at + 2 * value_length].decode("utf-16-le").rstrip("\0")
            strings[key] = value
        at += 2 * value_length if kind == 1 else value_length
        at = (at + 3) & ~3
        while at < stop:
            at = (block(at, stop) + 3) & ~3
        return stop

    block(0, len(data))
    return strings, fixed


def icon_pixels(exe, size):
    with tempfile.TemporaryDirectory() as folder:
        icon = os.path.join(folder, "icon.ico")
        run("wrestool", "-x", "--type=14", "--name=1", "-o", icon, exe)
        if not os.path.exists(icon):
            return None
        run("icotool", "-x", f"--width={size}", "-o", folder, icon)
        images = [name for name in os.listdir(folder) if name.endswith(".png")]
        return png_pixels(os.path.join(folder, images[0])) if len(images) == 1 else None


drawn = {}


def check_program(exe, file_name, description, dpi_aware, version):
    listing = run("wrestool", "-l", exe).decode()
    for kind, name in [(14, 1), (14, 2), (16, 1), (24, 1)]:
        check(f"--type={kind} --name={name} " in listing, f"{file_name}: no resource of type {kind} named {name}")

    # Explorer shows the group with the lowest number; the .chr association names the second.
    for group in (1, 2):
        _, sizes = resource(exe, 14, group, raw=False)
        check(sorted(sizes) == ICON_SIZES, f"{file_name}: icon group {group} has sizes {sizes}, not {ICON_SIZES}")
    for size in (16, 32):
        shown = icon_pixels(exe, size)
        check(shown == drawn[size], f"{file_name}: the {size} pixel icon is not the one draw_art.py draws")

    data, _ = resource(exe, 16, 1, raw=True)
    if data is None:
        failures.append(f"{file_name}: no version resource")
    else:
        strings, fixed = version_strings(data)
        expected = {
            "ProductName": "Skaldrun",
            "ProductVersion": version,
            "FileVersion": version,
            "FileDescription": description,
            "OriginalFilename": file_name,
            "LegalCopyright": "Copyright (c) the Skaldrun developers. MIT License.",
        }
        for key, value in expected.items():
            check(strings.get(key) == value, f"{file_name}: {key} is {strings.get(key)!r}, not {value!r}")
        numbers = ([int(n) for n in version.split(".")] + [0, 0, 0, 0])[:4]
        want = ((numbers[0] << 16) | numbers[1], (numbers[2] << 16) | numbers[3])
        check(fixed is not None and fixed[0] == 0xFEEF04BD, f"{file_name}: no fixed file information")
        if fixed is not None:
            check((fixed[2], fixed[3]) == want, f"{file_name}: FILEVERSION {fixed[2]:#x},{fixed[3]:#x}, not {version}")
            check((fixed[4], fixed[5]) == want, f"{file_name}: PRODUCTVERSION {fixed[4]:#x},{fixed[5]:#x}, not {version}")

    data, _ = resource(exe, 24, 1, raw=True)
    if data is None:
        failures.append(f"{file_name}: no manifest")
    else:
        try:
            manifest = ET.fromstring(data)
        except ET.ParseError as error:
            failures.append(f"{file_name}: the manifest is no XML: {error}")
        else:
            oses = [e.get("Id") for e in manifest.iter(COMPATIBILITY + "supportedOS")]
            check(WINDOWS_10 in oses, f"{file_name}: the manifest names no Windows 10 and 11 ({oses})")
            pages = [e.text for e in manifest.iter() if e.tag.endswith("}activeCodePage")]
            check(pages == ["UTF-8"], f"{file_name}: activeCodePage is {pages}")
            controls = [e.attrib for e in manifest.iter(ASM1 + "assemblyIdentity")
                        if e.get("name") == "Microsoft.Windows.Common-Controls"]
            check(controls and controls[0].get("version") == "6.0.0.0"
                  and controls[0].get("publicKeyToken") == "6595b64144ccf1df"
                  and controls[0].get("processorArchitecture") == "*",
                  f"{file_name}: no dependency on the common controls 6.0.0.0 ({controls})")
            awareness = [e.text for e in manifest.iter() if e.tag.endswith("}dpiAwareness")]
            check(awareness == (["PerMonitorV2"] if dpi_aware else []),
                  f"{file_name}: dpiAwareness is {awareness}")
            levels = [e.get("level") for e in manifest.iter(ASM3 + "requestedExecutionLevel")]
            check(levels == ["asInvoker"], f"{file_name}: requestedExecutionLevel is {levels}")

    symbols = subprocess.run(["x86_64-w64-mingw32-nm", exe], capture_output=True, text=True)
    check("no symbols" in symbols.stderr and not symbols.stdout, f"{file_name}: not stripped")


def main():
    version, draw_art, *exes = sys.argv[1:]
    with tempfile.TemporaryDirectory() as folder:
        run(sys.executable, draw_art, "--icons", folder)
        for size in (16, 32):
            drawn[size] = png_pixels(os.path.join(folder, f"icon_{size}.png"))
    for exe, (file_name, description, dpi_aware) in zip(exes, PROGRAMS):
        check(os.path.basename(exe) == file_name, f"{exe} is not {file_name}")
        check_program(exe, file_name, description, dpi_aware, version)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
