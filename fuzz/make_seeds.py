#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets under fuzz/corpus/<target>/.

Small, well-formed and nearly well-formed inputs of each kind: the fuzzer
mutates from them. Run it again after a change of a target's input layout.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def encode(pixels):
    """ZSoft run-length encoding, runs of up to 63; a value of 192 and
    above always goes as a run."""
    out = bytearray()
    i = 0
    while i < len(pixels):
        v = pixels[i]
        n = 1
        while i + n < len(pixels) and pixels[i + n] == v and n < 63:
            n += 1
        if n == 1 and v < 192:
            out.append(v)
        else:
            out += bytes([0xC0 | n, v])
        i += n
    return bytes(out)


def pcx(lines, palette_separator=True, extra=b""):
    header = bytearray(128)
    header[0], header[1], header[2], header[3] = 10, 5, 1, 8
    data = b"".join(encode(line) for line in lines)
    palette = bytes((3 * i + k) & 0xFF for i in range(256) for k in range(3))
    return bytes(header) + data + (b"\x0c" if palette_separator else b"") + palette + extra


def screen_input(file, across, vertical, x, width, y, lines, bpl, offset, count, transparent,
                 file_size=None, available=None):
    """The parameter block of the pcx_screen target, then the file."""
    pixel = 2 if across == 1 else 1
    height = 2 if vertical == 1 else 1
    assert x + width * pixel <= 1024 and y + lines * height <= 480 and 1 <= bpl <= 962
    assert 1 <= count and offset + count <= 256
    file_size = len(file) if file_size is None else file_size
    available = len(file) if available is None else available
    params = struct.pack("<BBHHHHHBBBHI", across, vertical, x, width - 1, y, lines - 1, bpl - 1,
                         offset, count - 1, transparent, file_size & 0xFFFF, available)
    return params + file


def main():
    # The screen decoder.
    stripes = [bytes((x // 4 + y) % 200 for x in range(64)) for y in range(20)]
    small = pcx(stripes)
    write("pcx_screen", "plain", screen_input(small, 0, 0, 0, 64, 0, 20, 64, 0, 255, 255))
    halves = [bytes(255 if x < 16 else 1 + y % 3 for x in range(32)) for y in range(20)]
    placed = pcx(halves)
    write("pcx_screen", "doubled_offset", screen_input(placed, 1, 1, 320, 32, 60, 20, 32, 96, 64, 255))
    write("pcx_screen", "truncated", screen_input(placed, 0, 0, 100, 32, 61, 20, 32, 0, 64, 255,
                                                  available=len(placed) // 2))
    # A run of 10 from position 5 of a 10-byte line: its excess is dropped.
    crossing = bytes(128) + (bytes([1, 2, 3, 4, 5, 0xCA, 9]) * 8) + b"\x0c" + bytes(768)
    write("pcx_screen", "run_past_line", screen_input(crossing, 0, 0, 8, 10, 60, 8, 10, 16, 16, 0))
    write("pcx_screen", "bank_crossing", screen_input(small, 3, 0, 900, 64, 30, 20, 64, 200, 56, 7))

    # The linear decoder: a 320x200 picture, then variants.
    title = pcx([bytes((x // 16 + y // 10) % 150 if x % 40 else 200 for x in range(320)) for y in range(200)])
    write("pcx_linear", "title", title)
    write("pcx_linear", "truncated", title[: len(title) // 2])
    flat = bytes(128) + bytes([0xFF, 5]) * 1015 + bytes([0xC5, 6]) + b"\x0c" + bytes(range(256)) * 3
    write("pcx_linear", "runs_to_the_end", flat)
    write("pcx_linear", "after_palette", pcx([bytes(320)] * 200, extra=b"trailing bytes"))

    # The page path: page count, page and article bytes, then the pages.
    def page(lines):
        out = bytearray()
        for r in range(20):
            text = lines[r] if r < len(lines) else b""
            out += struct.pack("<H", 0) + text.ljust(80, b" ")[:80]
        return bytes(out)

    write("page_export", "one_page", bytes([0, 0, 40]) + page([b"Hello", b"", b" indented  "]))
    write("page_export", "three_pages", bytes([2, 1, 16]) +
          b"".join(page([b"page %d" % k, b"x" * 80, bytes(range(128, 208))]) for k in range(3)))
    write("page_export", "pictures", bytes([5, 2, 41]) + b"".join(page([b"art 42"]) for _ in range(6)))
    write("page_export", "zeros", bytes([0, 0, 0]) + bytes(1640))
    write("page_export", "all_ff", bytes([1, 1, 7]) + b"\xff" * 3280)


if __name__ == "__main__":
    main()
