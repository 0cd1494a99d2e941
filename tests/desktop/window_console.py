"""The reader as a launcher starts it: no terminal (standard input
/dev/null or a pipe, output to pipes), run from a home folder without the
issue. The window is the console: its text screen, compared pixel for pixel
with one this test draws from the VGA font, answers keys typed into the
window and bytes piped in; the sample issue beside the program is read;
the menu answers the arrow keys at once with the mouse untouched; an
article lands in the documents folder; a folder lacking the archive ends on
"Fatal system error." kept on the screen until a key. Also the command
line (--help, --version, a usage error before any window), a damaged
settings file, a missing display and a refused sound setup."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop_support import (XServer, check, close_window, environment_without_display, need_tools,  # noqa: E402
                             read_frame_log, read_png_rgb, retraces_since_change, skip, stop, wait_for,
                             wait_for_window)

ZINDO, REPLAY, BIN = (os.path.abspath(a) for a in sys.argv[1:4])
FONT_ROM = "/usr/share/seabios/vgabios-stdvga.bin"
GREY = (0xAA, 0xAA, 0xAA)
DIALOG = ["Zindo #05 quicksetup", "", "Choose sound device", "", "1  Sound Blaster - mono",
          "2  Sound Blaster Pro - mono", "3  Sound Blaster Pro - stereo", "4  Gravis Ultrasound - stereo",
          "5  No sound - no quality"]
MENU_KEYS = ["Down", "Down", "Down"]


def read_png(path):
    """8-bit RGB of a PNG: through ImageMagick, which the window shots need
    anyway, far faster than decoding in Python."""
    done = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, timeout=30)
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, timeout=30)
    if done.returncode != 0 or size.returncode != 0:
        return read_png_rgb(path)
    w, h = (int(v) for v in size.stdout.split())
    return w, h, done.stdout


def vga_font():
    """The 8x16 glyphs of the video BIOS image, found by the shape of 'A'."""
    if not os.path.exists(FONT_ROM):
        skip("no seabios font")
    rom = open(FONT_ROM, "rb").read()
    a = rom.find(bytes([0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0]))
    check(a >= 65 * 16, "no VGA font in the BIOS image")
    return rom[a - 65 * 16:a - 65 * 16 + 4096]


def text_screen(font, lines):
    """720x400 RGB of an 80x25 screen holding the lines from the top, light
    grey on black in 9x16 cells (the ninth column blank but for the line
    drawing glyphs C0h..DFh, which repeat their eighth)."""
    width = 720
    out = bytearray(width * 400 * 3)
    for row, line in enumerate(lines):
        for column, ch in enumerate(line.encode("cp437", errors="replace")):
            for y in range(16):
                bits = font[ch * 16 + y]
                for x in range(9):
                    on = bits & (0x80 >> x) if x < 8 else (0xC0 <= ch <= 0xDF and bits & 1)
                    if on:
                        at = ((row * 16 + y) * width + column * 9 + x) * 3
                        out[at:at + 3] = bytes(GREY)
    return bytes(out)


def compare_text_screen(shot, reference, cursor, what):
    """Every pixel outside the cursor's cell as the reference has it; the
    cursor's cell blank (blinked off) or one band of grey rows low in it."""
    width, row_bytes = 720, 720 * 3
    differ = 0
    left, right = cursor[1] * 9 * 3, (cursor[1] * 9 + 9) * 3
    for y in range(400):
        got, want = shot[y * row_bytes:(y + 1) * row_bytes], reference[y * row_bytes:(y + 1) * row_bytes]
        if cursor[0] * 16 <= y < cursor[0] * 16 + 16:
            same = got[:left] == want[:left] and got[right:] == want[right:]
        else:
            same = got == want
        differ += not same
    check(differ == 0, f"{what}: {differ} rows differ from the text screen drawn from the font")
    lit_rows = []
    for y in range(16):
        start = ((cursor[0] * 16 + y) * width + cursor[1] * 9) * 3
        row = [shot[start + 3 * x:start + 3 * x + 3] for x in range(9)]
        lit = [p for p in row if p != b"\0\0\0"]
        check(all(p == bytes(GREY) for p in lit), f"{what}: the cursor is not light grey")
        if lit:
            check(len(lit) >= 8, f"{what}: the cursor's row {y} is not the cell's width")
            lit_rows.append(y)
    check(not lit_rows or (lit_rows[0] >= 12 and lit_rows == list(range(lit_rows[0], lit_rows[-1] + 1))),
          f"{what}: the cursor is no band low in its cell: rows {lit_rows}")
    return bool(lit_rows)


class Person:
    """A home folder with its configuration, documents and pictures."""

    def __init__(self):
        self.home = os.path.realpath(__import__("tempfile").mkdtemp(prefix="zindo-home-"))
        self.config = os.path.join(self.home, ".config")
        self.documents = os.path.join(self.home, "Dokumente")
        self.pictures = os.path.join(self.home, "Bilder")
        for folder in (self.config, self.documents, self.pictures):
            os.makedirs(folder)
        with open(os.path.join(self.config, "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOCUMENTS_DIR="$HOME/Dokumente"\nXDG_PICTURES_DIR="$HOME/Bilder"\n')

    def env(self, x=None):
        env = x.env() if x else environment_without_display()
        env.update(HOME=self.home, XDG_CONFIG_HOME=self.config, SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=os.devnull)
        return env

    def settings(self):
        return os.path.join(self.config, "zindo", "settings")


class Run:
    def __init__(self, x, person, args, stdin=subprocess.DEVNULL, name="run", audio="disk"):
        self.x = x
        self.person = person
        self.frame_log = os.path.join(person.home, name + ".log")
        env = person.env(x)
        env["SDL_AUDIODRIVER"] = audio
        env["ZINDO_FRAME_LOG"] = self.frame_log
        self.process = subprocess.Popen([ZINDO, *args], cwd=person.home, stdin=stdin, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, env=env, start_new_session=True)
        self.window = None

    def answer(self, keys):
        """The dialog answered through the pipe on standard input."""
        self.process.stdin.write(keys)
        self.process.stdin.flush()

    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], env=self.x.env(), capture_output=True, text=True,
                              check=args[0] != "search", timeout=30).stdout

    def open(self):
        try:
            self.window = wait_for_window(self.xdo)
        except AssertionError:
            print(self.process.poll(), self.process.stderr.read1().decode(errors="replace") if self.process.poll()
                  is not None else "")
            raise
        # A window made to cover the screen at its start is mapped again
        # (its frame taken away), and a busy machine may take a while: the
        # focus is asked again until the window takes it.
        for attempt in range(20):
            try:
                self.xdo("windowfocus", "--sync", self.window)
                return
            except subprocess.CalledProcessError:
                time.sleep(0.5)
                self.window = wait_for_window(self.xdo)
        # A window manager may keep the focus where it put it, on the
        # reader's window already: the keys go there.
        subprocess.run(["xdotool", "windowactivate", self.window], env=self.x.env(), capture_output=True,
                       timeout=30)

    def log(self):
        return read_frame_log(self.frame_log)

    def mode(self):
        modes = [f[2] for f in self.log() if f[1] == "mode"]
        return modes[-1] if modes else None

    def still(self, frames=45):
        return retraces_since_change(self.log()) >= frames

    def menu_after_keys(self):
        """From the title to the menu at rest after MENU_KEYS."""
        wait_for(lambda: self.mode() == "19", 30, "the title")
        time.sleep(1.0)
        self.xdo("key", "space")
        wait_for(lambda: self.mode() == "257", 30, "the menu")
        wait_for(self.still, 30, "the menu to rest")
        for key in MENU_KEYS:
            self.xdo("key", key)
            time.sleep(0.3)
            wait_for(self.still, 30, f"the menu after {key}")

    def export_article(self):
        """The menu's line opened and its article exported with S."""
        self.xdo("key", "Return")
        time.sleep(0.5)
        wait_for(self.still, 30, "the article")
        self.xdo("key", "s")

    def out_from_the_article(self):
        """Esc to the menu, Esc out of the reader: what finish gives."""
        self.xdo("key", "Escape")
        time.sleep(0.5)
        wait_for(self.still, 30, "the menu again")
        self.xdo("key", "Escape")
        return self.finish()

    def screenshot(self):
        """F12: the machine's own picture of its screen, in the pictures folder."""
        before = set(os.listdir(self.person.pictures))
        self.xdo("key", "F12")
        # Only the finished file: it is written under a hidden name first.
        new = wait_for(lambda: {n for n in os.listdir(self.person.pictures) if not n.startswith(".")} - before, 10,
                       "the screenshot file")
        path = os.path.join(self.person.pictures, new.pop())
        check(os.path.basename(path).startswith("zindo-") and path.endswith(".png"), f"screenshot named {path}")
        wait_for(lambda: "Bilder" in self.xdo("getwindowname", self.window), 5, "the title naming the shot")
        time.sleep(0.2)
        return read_png(path)

    def window_shot(self):
        path = os.path.join(self.person.home, "window.rgb")
        subprocess.run(["import", "-window", self.window, "-depth", "8", "rgb:" + path], env=self.x.env(),
                       check=True, timeout=30)
        return open(path, "rb").read()

    def finish(self, timeout=30):
        code = self.process.wait(timeout)
        return code, self.process.stdout.read().decode(errors="replace"), \
            self.process.stderr.read().decode(errors="replace")


def own_lines(err):
    """Standard error without a sanitizer build's summary of suppressed leaks."""
    kept = []
    for line in err.splitlines():
        stripped = line.strip()
        if not stripped or set(stripped) == {"-"} or stripped == "Suppressions used:" or \
                stripped.startswith("count ") or (stripped.split()[0].isdigit() and len(stripped.split()) >= 3):
            continue
        kept.append(line)
    return kept


def inside_one_pixel(o, out_len, screen_len):
    """The screen pixel that output pixel o lies wholly inside, or None where
    o straddles an edge and the filter blends two."""
    first, last = o * screen_len // out_len, ((o + 1) * screen_len - 1) // out_len
    return first if first == last else None


def window_shows(window_rgb, window_w, rect, screen, screen_w, screen_h, what, cursor=None):
    """The window's pixels in rect are the screen's: every output pixel that
    lies wholly inside one screen pixel is that pixel (the blinking cursor's
    cell aside), and the bars around rect are black."""
    x0, y0, w, h = rect
    differ = compared = 0
    for y in range(0, h, 3):
        sy = inside_one_pixel(y, h, screen_h)
        if sy is None:
            continue
        for x in range(0, w, 3):
            sx = inside_one_pixel(x, w, screen_w)
            if sx is None or (cursor and cursor[0] == sy // 16 and cursor[1] == sx // 9):
                continue
            i = ((y0 + y) * window_w + x0 + x) * 3
            j = (sy * screen_w + sx) * 3
            if window_rgb[i:i + 3] != screen[j:j + 3]:
                if differ < 5:
                    print(f"{what}: window {x0 + x},{y0 + y} {window_rgb[i:i + 3].hex()} "
                          f"screen {sx},{sy} {screen[j:j + 3].hex()}")
                differ += 1
            compared += 1
    check(compared * 9 * 12 >= w * h, f"{what}: only {compared} window pixels lie inside one screen pixel")
    check(differ == 0, f"{what}: {differ} of {compared} sampled window pixels differ from the screen in {rect}")
    window_h = len(window_rgb) // 3 // window_w
    bars = [(x, y) for y in range(0, window_h, 7) for x in range(0, window_w, 7)
            if not (x0 <= x < x0 + w and y0 <= y < y0 + h)]
    lit = sum(1 for x, y in bars if window_rgb[(y * window_w + x) * 3:(y * window_w + x) * 3 + 3] != b"\0\0\0")
    check(lit == 0, f"{what}: {lit} pixels of the bars around {rect} are not black")


def replay_menu_after_keys(person):
    ref = os.path.join(person.home, "replay")
    os.makedirs(ref)
    for name in ("zelkofru.n", "frunzelk.o"):
        shutil.copy(os.path.join(BIN, name), ref)
    script = ["0 type 5", "3000 key Space down", "3100 key Space up"]
    t = 12000
    for key in MENU_KEYS + ["Enter"]:
        if key == "Enter":
            script.append(f"{t} shot menu.png")
            t += 500
        script += [f"{t} key {key} down", f"{t + 100} key {key} up"]
        t += 3000  # a page turn's fades are over before the next key
    script += [f"{t + 3000} key S down", f"{t + 3100} key S up", f"{t + 5000} key Esc down",
               f"{t + 5100} key Esc up", f"{t + 8000} key Esc down", f"{t + 8100} key Esc up"]
    with open(os.path.join(ref, "session.txt"), "w") as f:
        f.write("\n".join(script) + "\n")
    done = subprocess.run([REPLAY, "--script", "session.txt", "--limit", "60000"], cwd=ref, capture_output=True,
                          timeout=120)
    check(done.returncode == 0, f"replay ended with {done.returncode}: {done.stderr.decode()}")
    exports = {n: open(os.path.join(ref, n), "rb").read() for n in os.listdir(ref)
               if n not in ("zelkofru.n", "frunzelk.o", "session.txt", "menu.png")}
    check(len(exports) == 1, f"the replay exported {sorted(exports)}")
    return read_png(os.path.join(ref, "menu.png")), exports


def test_launcher_session(x, font):
    person = Person()
    menu_ref, exports = replay_menu_after_keys(person)
    # 1280x960 in integer mode: the text screen's rows at 2x in a 4:3 area
    # (1067x800), the menu at 2x.
    run = Run(x, person, ["--scale", "2", "--scale-mode", "integer"])
    try:
        run.open()
        geometry = run.xdo("getwindowgeometry", run.window)
        check("1280x960" in geometry, f"window is not 1280x960 at --scale 2: {geometry}")
        time.sleep(0.5)
        reference = text_screen(font, DIALOG)
        w, h, shot = run.screenshot()
        check((w, h) == (720, 400), f"the text screen's shot is {w}x{h}")
        compare_text_screen(shot, reference, (9, 0), "the dialog")
        # The cursor blinks: within half a second it shows both ways.
        seen = set()
        deadline = time.monotonic() + 3
        while len(seen) < 2 and time.monotonic() < deadline:
            seen.add(compare_text_screen(run.screenshot()[2], reference, (9, 0), "the dialog"))
        check(seen == {True, False}, f"the cursor does not blink: seen {seen}")
        window_shows(run.window_shot(), 1280, (106, 80, 1067, 800), reference, 720, 400, "the dialog", (9, 0))

        run.xdo("type", "x5")  # a key out of range, dropped; then no sound
        run.menu_after_keys()
        w, h, menu = run.screenshot()
        check((w, h) == (640, 480), f"the menu's shot is {w}x{h}")
        differ = sum(1 for i in range(0, len(menu), 3) if menu[i:i + 3] != menu_ref[2][i:i + 3])
        check(differ == 0, f"menu after {MENU_KEYS}: {differ} pixels differ from the replay's shot")
        window_shows(run.window_shot(), 1280, (0, 0, 1280, 960), menu, 640, 480, "the menu")

        # The export goes into the reader's own folder in the documents
        # folder, where a person's own file of that name is kept, not lost.
        name = next(iter(exports))
        own = os.path.join(person.documents, "Zindo #05")
        os.makedirs(own)
        path = os.path.join(own, name)
        with open(path, "wb") as f:
            f.write(b"my own notes\n")
        run.export_article()
        wait_for(lambda: open(path, "rb").read() == exports[name], 10, "the export in the reader's own folder")
        check(open(path + "~", "rb").read() == b"my own notes\n", "the earlier file was not kept as ~")
        # The menu's screenshot just before was told in the title too: wait
        # for the line that names the export.
        title = wait_for(lambda: f"saved {name} in" in run.xdo("getwindowname", run.window) and
                         run.xdo("getwindowname", run.window), 5, "the title telling the save")
        check(f"saved {name} in ~/Dokumente/Zindo #05" in title and f"kept the earlier file as {name}~" in title,
              f"the title says {title!r}")
        check(not os.path.exists(os.path.join(person.home, name)) and
              not os.path.exists(os.path.join(person.documents, name)), "the export landed outside its folder")
        # The same bytes again: nothing to keep. Other bytes with ~ taken: numbered.
        run.xdo("key", "s")
        time.sleep(1.0)
        check(sorted(os.listdir(own)) == sorted([name, name + "~"]), f"the same save made {os.listdir(own)}")
        with open(path, "wb") as f:
            f.write(b"edited\n")
        run.xdo("key", "s")
        wait_for(lambda: os.path.exists(path + ".~1~"), 10, "the numbered backup")
        check(open(path + ".~1~", "rb").read() == b"edited\n" and open(path, "rb").read() == exports[name],
              "the numbered backup or the export is wrong")
        check(sorted(os.listdir(own)) == sorted([name, name + "~", name + ".~1~"]), f"left {os.listdir(own)}")
        code, out, err = run.out_from_the_article()
        check(code == 0, f"exit {code}\n{err}")
        check(out == "" and own_lines(err) == [], f"a clean run said something: {out!r} {err!r}")
        settings = open(person.settings()).read()
        check("window-size" not in settings and "full-screen = no" in settings,
              f"--scale's window was remembered, or nothing was:\n{settings}")
        # What a person leaves (here written as a resize would) is.
        with open(person.settings(), "a") as f:
            f.write("window-size = 1280x960\n")
    finally:
        stop(run.process)

    # The next run opens as the last one was left, reads the issue in the
    # folder named, takes its answer from a pipe and saves into --save-dir.
    saves = os.path.join(person.home, "saved here")
    os.makedirs(saves)
    # A hard link to an archive planted at the export's name: the archive
    # keeps its bytes, the earlier name is kept as its backup.
    archive = os.path.join(person.home, "archive-copy")
    shutil.copy(os.path.join(BIN, "zelkofru.n"), archive)
    archive_bytes = open(archive, "rb").read()
    os.link(archive, os.path.join(saves, name))
    run = Run(x, person, ["--console", "window", "--save-dir", saves, BIN], stdin=subprocess.PIPE,
              name="remembered")
    try:
        run.answer(b"5")
        run.open()
        check("1280x960" in run.xdo("getwindowgeometry", run.window), "the remembered size was not used")
        run.menu_after_keys()
        run.export_article()
        path = os.path.join(saves, name)
        wait_for(lambda: os.path.exists(path) and open(path, "rb").read() == exports[name], 10,
                 "the export in --save-dir")
        check(open(archive, "rb").read() == archive_bytes, "the hard-linked archive was written into")
        check(os.path.samefile(archive, path + "~"), "the hard link was not kept as its backup")
        check(not os.path.exists(os.path.join(BIN, name)), "the export landed beside the issue")
        # A save that fails (a folder in the file's place) is said in the
        # title and on standard error; the reader goes on.
        os.remove(path)
        os.makedirs(path)
        run.xdo("key", "s")
        title = wait_for(lambda: "not saved" in run.xdo("getwindowname", run.window) and
                         run.xdo("getwindowname", run.window), 10, "the title telling the failed save")
        check(f"{name} not saved: {path}: is a folder" in title, f"the title says {title!r}")
        code, out, err = run.out_from_the_article()
        check(code == 0, f"--save-dir run: exit {code}\n{err}")
        check(f"zindo: {name} not saved: {path}: is a folder" in err.splitlines(),
              f"the failed save is not on standard error:\n{err}")
    finally:
        stop(run.process)


def test_missing_archive(x, font):
    person = Person()
    # A folder name beyond ASCII: its u-umlaut in code page 437 on the
    # screen, a character the font has no glyph for as "?".
    empty = os.path.join(person.home, "B\u00fc\u65e5")
    os.makedirs(empty)
    # A line of the settings file not understood is said in one line and
    # the run goes on.
    os.makedirs(os.path.dirname(person.settings()))
    damaged = "window-size = large\n"
    with open(person.settings(), "w") as f:
        f.write(damaged)
    run = Run(x, person, ["--scale-mode", "integer", empty], stdin=subprocess.PIPE)
    try:
        run.answer(b"5")  # the piped byte answers the dialog
        run.open()
        wait_for(lambda: run.mode() == "3" and len([f for f in run.log() if f[1] == "mode"]) >= 1, 30,
                 "the text mode")
        time.sleep(1.0)
        check(run.process.poll() is None, "the run ended without waiting for a key")
        lines = ["Fatal system error.", "", f"frunzelk.o: No such file or directory (in {empty})",
                 f"zelkofru.n: No such file or directory (in {empty})"]
        w, h, shot = run.screenshot()
        compare_text_screen(shot, text_screen(font, lines), (len(lines), 0), "the fatal end")
        time.sleep(1.0)
        check(run.process.poll() is None, "the run ended without a key")
        run.xdo("key", "space")
        code, out, err = run.finish()
    finally:
        stop(run.process)
    check(code == 10, f"exit {code}, want 10\n{err}")
    err_lines = err.splitlines()
    check(len([e for e in err_lines if "settings" in e]) == 1 and "line 1" in err,
          f"the damaged settings file is not said in one line:\n{err}")
    check("Fatal system error." in err_lines, f"the message is not on standard error:\n{err}")
    check(f"zindo: zelkofru.n: No such file or directory (in {empty})" in err_lines,
          f"standard error does not say which folder was read:\n{err}")
    check(out == "", f"the window console wrote to standard output: {out!r}")
    rewritten = open(person.settings()).read()
    check("window-size = large" not in rewritten and rewritten.startswith("window-size = ") and
          "full-screen = no" in rewritten, f"the settings file was not rewritten around the damage:\n{rewritten}")


def test_refused_sound_in_window(x, font):
    """The audio system's reason under the program's message on the text
    screen, and the way on, kept until a key."""
    person = Person()
    run = Run(x, person, ["--console", "window", BIN], stdin=subprocess.PIPE, name="refused", audio="no-such-driver")
    try:
        run.answer(b"1942")
        run.open()
        reason = "no audio output at 44000 Hz, 1 channel: Audio target 'no-such-driver' not available"
        lines = ["Cannot initialize player! Check your setup!", reason[:80], reason[80:],
                 "Choose 5 (No sound) in the sound setup to read without sound."]
        time.sleep(2.0)
        check(run.process.poll() is None, "the run ended without waiting for a key")
        w, h, shot = run.screenshot()
        compare_text_screen(shot, text_screen(font, lines), (len(lines), 0), "the refused sound setup")
        run.xdo("key", "space")
        code, out, err = run.finish()
    finally:
        stop(run.process)
    check(code == 250, f"refused sound in the window: exit {code}, want 250\n{err}")
    check(f"zindo: {reason}" in err.splitlines(), f"the reason is not on standard error: {err!r}")


def test_command_line(x):
    person = Person()
    env = person.env(x)
    log = os.path.join(person.home, "frames.log")
    env["ZINDO_FRAME_LOG"] = log
    done = subprocess.run([ZINDO, "--help"], capture_output=True, text=True, env=env, timeout=10,
                          stdin=subprocess.DEVNULL)
    check(done.returncode == 0 and done.stdout.startswith("usage: zindo [OPTIONS] [ISSUE-DIR]"),
          f"--help: {done.returncode} {done.stdout!r}")
    for option in ("--console", "--fullscreen", "--scale", "--scale-mode", "--save-dir", "--version"):
        check(option in done.stdout, f"--help does not name {option}")
    done = subprocess.run([ZINDO, "--version"], capture_output=True, text=True, env=env, timeout=10,
                          stdin=subprocess.DEVNULL)
    check(done.returncode == 0 and done.stdout.startswith("zindo ") and done.stdout.count("\n") == 1,
          f"--version: {done.returncode} {done.stdout!r}")
    for args in (["--frobnicate"], ["--scale"], ["--scale", "x"], ["--console", "tty"], ["a", "b"]):
        start = time.monotonic()
        done = subprocess.run([ZINDO, *args], capture_output=True, text=True, env=env, timeout=10,
                              stdin=subprocess.DEVNULL)
        check(done.returncode == 2, f"{args}: exit {done.returncode}, want 2")
        check(done.stderr.startswith("zindo: ") and done.stderr.count("\n") == 1, f"{args}: {done.stderr!r}")
        check(done.stdout == "", f"{args}: the dialog or something else on standard output: {done.stdout!r}")
        check(not os.path.exists(log), f"{args}: the machine started (a frame log was written)")
        check(time.monotonic() - start < 5, f"{args}: took too long")


def test_no_display_and_refused_sound():
    person = Person()
    # The window console without a display: said at once, nothing asked.
    done = subprocess.run([ZINDO], cwd=person.home, capture_output=True, text=True, env=person.env(),
                          stdin=subprocess.DEVNULL, timeout=30)
    check(done.returncode == 50, f"no display: exit {done.returncode}, want 50")
    check(done.stdout == "", f"no display: something was asked: {done.stdout!r}")
    check("no display could be reached" in done.stderr, f"no display: {done.stderr!r}")
    # A sound setup the audio system refuses: the program's message, exit
    # 250, and the audio system's reason on standard error.
    env = person.env()
    env["SDL_AUDIODRIVER"] = "no-such-driver"
    done = subprocess.run([ZINDO, "--console", "terminal"], cwd=person.home, input="1942", capture_output=True,
                          text=True, env=env, timeout=30)
    check(done.returncode == 250, f"refused sound: exit {done.returncode}, want 250\n{done.stderr}")
    check("Cannot initialize player! Check your setup!" in done.stdout, f"refused sound: {done.stdout!r}")
    check("no audio output at " in done.stderr and " Hz, 1 channel: " in done.stderr and "no-such-driver" in done.stderr,
          f"refused sound: no reason from the audio system: {done.stderr!r}")


def closed_at_the_title(x, person, args, name):
    """A run with args, its dialog answered with no sound, closed by the
    window's close button at the title: its exit code, output and errors."""
    run = Run(x, person, args, stdin=subprocess.PIPE, name=name)
    try:
        run.answer(b"5")
        run.open()
        wait_for(lambda: run.mode() == "19", 30, "the title")
        close_window(x, run.window)
        return run.finish()
    finally:
        stop(run.process)


def test_settings_file_reads(x):
    """What is at the settings file's name is read only when it is a
    regular file of a settings file's size; a line not understood is one
    warning, its control bytes escaped. The run goes on either way (here
    to a refused sound setup, which needs no window)."""
    cases = [
        ("a FIFO", lambda p: os.mkfifo(p), "not a regular file"),
        ("a link to /dev/zero", lambda p: os.symlink("/dev/zero", p), "not a regular file"),
        ("a folder", lambda p: os.makedirs(p), "not a regular file"),
        ("a file too large", lambda p: open(p, "w").write("# x\n" * 10000), "too large"),
        ("escapes", lambda p: open(p, "w").write("\x1b[31mred = 1\nwindow-size = \x1b]0;x\x07\n"), "line 1"),
    ]
    for what, make, said in cases:
        person = Person()
        os.makedirs(os.path.dirname(person.settings()))
        make(person.settings())
        env = person.env()
        env["SDL_AUDIODRIVER"] = "no-such-driver"
        start = time.monotonic()
        done = subprocess.run([ZINDO, "--console", "terminal"], cwd=person.home, input=b"1942", capture_output=True,
                              env=env, timeout=30)
        err = done.stderr.decode(errors="replace")
        check(time.monotonic() - start < 10, f"{what}: the settings held the run")
        check(done.returncode == 250, f"{what}: exit {done.returncode}\n{err}")
        check(said in err and b"\x1b" not in done.stderr, f"{what}: {err!r}")
        lines = [line for line in err.splitlines() if "settings" in line]
        check(len(lines) == (2 if what == "escapes" else 1), f"{what}: not one line each: {lines}")


def test_settings_file_writes(x):
    """A missing nested configuration folder is made; a size the command
    line chose is not remembered; a person's comments and keys are kept; a
    link at the settings file's name stays a link and its target is what
    changes; nothing is written through a link at any other name."""
    person = Person()
    nested = os.path.join(person.home, "a", "b", "config")
    env_config = person.config
    person.config = nested
    code, out, err = closed_at_the_title(x, person, ["--scale", "2"], "nested")
    check(code == 0, f"nested config: exit {code}\n{err}")
    written = open(person.settings()).read()
    check("full-screen = no" in written and "window-size" not in written,
          f"--scale 2's size was remembered, or nothing was:\n{written}")
    check(os.stat(os.path.join(person.home, "a")).st_mode & 0o777 == 0o700, "the made folders are not 0700")

    person.config = env_config
    dotfiles = os.path.join(person.home, "dotfiles")
    os.makedirs(dotfiles)
    target = os.path.join(dotfiles, "zindo-settings")
    with open(target, "w") as f:
        f.write("# my laptop\nwindow-size = 800x600\ncolour = blue\n")
    victim = os.path.join(person.home, "victim")
    with open(victim, "w") as f:
        f.write("someone's\n")
    os.makedirs(os.path.dirname(person.settings()))
    os.symlink(target, person.settings())
    os.symlink(victim, person.settings() + ".new")
    code, out, err = closed_at_the_title(x, person, ["--scale", "3"], "linked")
    check(code == 0, f"linked settings: exit {code}\n{err}")
    check(len([line for line in err.splitlines() if "colour" in line]) == 1, f"the unknown key not warned once: {err}")
    check(os.path.islink(person.settings()), "the link at the settings file was replaced")
    kept = open(target).read()
    check(kept == "# my laptop\nwindow-size = 800x600\ncolour = blue\nfull-screen = no\n",
          f"the person's settings were not kept:\n{kept}")
    check(open(victim).read() == "someone's\n", "a file was written through settings.new")


def main():
    need_tools("xdotool", "import", "convert", "identify")
    for name in ("zelkofru.n", "frunzelk.o"):
        if not os.path.exists(os.path.join(BIN, name)):
            skip(f"the sample issue is not built ({name})")
    font = vga_font()
    test_no_display_and_refused_sound()
    x = XServer(1600, 1200)
    try:
        test_command_line(x)
        test_missing_archive(x, font)
        test_refused_sound_in_window(x, font)
        test_launcher_session(x, font)
        test_settings_file_reads(x)
        test_settings_file_writes(x)
    finally:
        x.close()
    print("window console: 6 passed, 0 failed")


if __name__ == "__main__":
    main()
