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


# ------------------------------------------------------------ whole reader

# The keys the whole-reader target names by index (kUsefulKeys there).
USEFUL_KEYS = [0x01, 0x1C, 0x1F, 0x3B, 0x3C, 0x3D, 0x48, 0x50, 0x4B, 0x4D, 0x39, 0x06]
KEY_CODES = {"Esc": 0x01, "Enter": 0x1C, "S": 0x1F, "F1": 0x3B, "F2": 0x3C, "F3": 0x3D, "Up": 0x48,
             "Down": 0x50, "Left": 0x4B, "Right": 0x4D, "Space": 0x39}
KEY_CODES.update({str(d): 0x0B if d == 0 else 0x01 + d for d in range(10)})
GREY_KEYS = ["GreyUp", "GreyDown", "GreyLeft", "GreyRight"]
TYPED = "0123456789abcdefghijklmnopqrstuvwxyzq"
# The regions the target patches, in its order: background, title picture,
# the two tracks and the title music, the three article pictures.
REGION_BACKGROUND, REGION_TITLE, REGION_TRACK1, REGION_TRACK2, REGION_TITLE_MUSIC = range(5)
REGION_PICTURE_1 = 5


def reader_input(script, setup=0, patches=()):
    """A replay script in the whole-reader target's layout: the setup byte,
    the events (shots dropped), the patches."""
    events = []
    units = 0  # the target's clock, in 10 ms steps

    def event(kind, at_ms, a=0, b=0):
        nonlocal units
        target = round(at_ms / 10)
        while target - units > 255:
            events.append(bytes([5, 255, 0, 0]))
            units += 255
        delay = max(0, target - units)
        units += delay
        events.append(bytes([kind, delay, a, b]))

    for line in script.splitlines():
        line = line.split("#")[0].strip()
        if not line:
            continue
        at, what, *rest = line.split(" ", 2)[0], *line.split(" ", 2)[1:]
        at = int(at)
        args = rest[0] if rest else ""
        if what == "key":
            name, state = args.split()
            b = 1 if state == "down" else 0
            if name in GREY_KEYS:
                event(0, at, GREY_KEYS.index(name), b | 2)
            else:
                code = KEY_CODES[name] if name in KEY_CODES else int(name, 0)
                a = USEFUL_KEYS.index(code) if code in USEFUL_KEYS else 0x80 | code
                event(0, at, a, b)
        elif what == "type":
            for c in args:
                if c in TYPED:
                    event(2, at, TYPED.index(c))
        elif what == "mouse":
            fields = args.split()
            x, y = int(fields[0]), int(fields[1])
            kind = 3 | (0x10 if "left" in fields else 0) | (0x20 if "right" in fields else 0)
            event(kind, at, min(255, round(x * 256 / 640)), min(255, round(y * 256 / 480)))
        elif what == "close":
            event(4 | 0x80, at)
    assert len(events) <= 96, f"{len(events)} events: more than the target takes"
    out = bytes([setup, len(events)]) + b"".join(events) + bytes([len(patches)])
    for region, offset, data in patches:
        out += struct.pack("<BHH", region, offset, len(data)) + data
    return out


def window_session_script():
    """The session the desktop test replays (tests/desktop/window_session.py)."""
    source = open(os.path.join(HERE, "..", "tests", "desktop", "window_session.py")).read()
    template = source.split('REPLAY_SCRIPT = """', 1)[1].split('"""', 1)[0]
    return template.format(setup="1942", mx=100, my=100, ax=100, ay=135)


def tour_script(articles):
    """The start of bench/tour.sh's tour: menu page 1's articles opened from
    their lines, paged through, exported."""
    links = [9, 13, 15, 16, 17, 18, 19, 20]
    counts = [2, 3, 3, 2, 4, 3, 2, 2]
    lines = ["0 type 5", "0 mouse 300 440", "4000 type x"]
    t, row = 8000, 20

    def press(key, hold, gap):
        nonlocal t
        lines.append(f"{t} key {key} down")
        t += hold
        lines.append(f"{t} key {key} up")
        t += gap

    for line, n in list(zip(links, counts))[:articles]:
        target = line - 1
        if row == 20:
            press("Up", 20, 40)
            row = 19
        while row > target:
            press("Up", 20, 40)
            row -= 1
        while row < target:
            press("Down", 20, 40)
            row += 1
        press("Enter", 20, 700)
        for _ in range(2, n + 1):
            press("Right", 20, 340)
        press("S", 20, 60)
        press("Esc", 20, 400)
    press("Esc", 20, 800)
    return "\n".join(lines) + "\n"


def whole_reader_seeds():
    readme = "100 type 5\n30000 key Esc down\n30050 key Esc up\n"
    session = window_session_script()
    write("whole_reader", "readme_tour", reader_input(readme))
    write("whole_reader", "window_session", reader_input(session))
    write("whole_reader", "tour_two_articles", reader_input(tour_script(2)))
    write("whole_reader", "session_no_mouse", reader_input(session, setup=1))
    write("whole_reader", "session_vesa_mode", reader_input(session, setup=2 << 1))
    write("whole_reader", "session_player_refuses", reader_input(session, setup=0x10))
    write("whole_reader", "session_closed", reader_input(session.split("18000")[0] + "16000 close\n"))
    noise = bytes((i * 37 + 11) & 0xFF for i in range(512))
    write("whole_reader", "background_damaged", reader_input(session, patches=[(REGION_BACKGROUND, 128, noise)]))
    write("whole_reader", "title_damaged", reader_input(readme, patches=[(REGION_TITLE, 0, noise)]))
    write("whole_reader", "picture_damaged", reader_input(tour_script(1), patches=[(REGION_PICTURE_1, 200, noise)]))
    write("whole_reader", "music_damaged", reader_input(session, patches=[
        (REGION_TRACK1, 1080, b"M.K."), (REGION_TRACK1, 950, noise), (REGION_TITLE_MUSIC, 0, noise)]))


if __name__ == "__main__":
    main()
    whole_reader_seeds()
