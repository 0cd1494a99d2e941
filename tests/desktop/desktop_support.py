"""What the desktop end-to-end tests share: waiting, tools, a scratch folder
holding the issue, and an X server of their own."""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
# A sanitizer build's leak check looks at the reader's memory, not at what
# the system libraries of a desktop keep until the end.
LSAN_OPTIONS = "suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan_suppressions.txt")
# The reader remembers its window in the configuration folder: each test
# process gets an empty one, so no run sees what an earlier one left.
CONFIG_HOME = tempfile.mkdtemp(prefix="zindo-config-")


def skip(why):
    print(f"skipped: {why}")
    sys.exit(SKIP)


def need_tools(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        skip("missing " + ", ".join(missing))


def wait_for(condition, timeout_s, what, step_s=0.05):
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step_s)
    raise AssertionError(f"timed out after {timeout_s} s waiting for {what}")


def wait_for_window(xdo, timeout_s=30):
    """The reader's window once it has settled: SDL may replace a window just
    after creating it (a renderer that needs other window flags), so an id
    counts only when a second search a moment later still finds it."""
    def settled():
        first = xdo("search", "--name", "^zindo$").split()
        if len(first) != 1:
            return None
        time.sleep(0.25)
        return first[0] if xdo("search", "--name", "^zindo$").split() == first else None
    return wait_for(settled, timeout_s, "the window")


def window_ids(x):
    """The ids of the reader's windows on x's display; none once it is gone."""
    return subprocess.run(["xdotool", "search", "--name", "^zindo$"], env=x.env(), capture_output=True, text=True,
                          timeout=30).stdout.split()


def close_window(x, window):
    """A click on the window's close button, as a window manager sends it."""
    subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "close_window.py"), window],
                   env=x.env(), check=True, timeout=30)


def stop(process):
    """A reader a failed test leaves running is killed, so that no window
    or process outlives its test."""
    if process.poll() is None:
        process.kill()
        process.wait(10)


def read_frame_log(path):
    """The lines of the reader's frame log (ZINDO_FRAME_LOG) split into their
    fields: time, event, values; none before the reader has written it."""
    if not os.path.exists(path):
        return []
    return [line.split() for line in open(path) if line.strip()]


def retraces_since_change(log):
    """Retraces shown after the last frame that changed the picture; a mode
    set starts the count again."""
    count = 0
    for fields in log:
        if fields[1] == "retrace":
            count = count + 1 if fields[3] == "0" else 0
        elif fields[1] == "mode":
            count = 0
    return count


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def scratch_with_issue(bin_dir, need_issue):
    """A fresh folder holding the issue's two files, as a user's would. A
    test that only needs the program to reach its first graphics mode gets
    an empty archive when the issue is not built: short reads are no error."""
    folder = tempfile.mkdtemp(prefix="zindo-desktop-")
    for name in ("zelkofru.n", "frunzelk.o"):
        source = os.path.join(bin_dir, name)
        if os.path.exists(source):
            shutil.copy(source, folder)
        elif need_issue:
            skip(f"the sample issue is not built ({name})")
        elif name == "zelkofru.n":
            open(os.path.join(folder, name), "wb").close()
    return folder


def read_png_rgb(path):
    """8-bit RGB PNG, as the replay writes it."""
    data = open(path, "rb").read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            check(body[8] == 8 and body[9] == 2 and body[12] == 0, f"{path}: not 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    out = bytearray()
    previous = bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - 3] if i >= 3 else 0
            up = previous[i]
            corner = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[i] = (row[i] + pred) & 255
        out += row
        previous = row
    return width, height, bytes(out)


def environment_without_display():
    env = dict(os.environ)
    env["LSAN_OPTIONS"] = LSAN_OPTIONS
    env["XDG_CONFIG_HOME"] = CONFIG_HOME
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    return env


class XServer:
    """An Xvfb of the test's own, on the first free display number."""

    def __init__(self, width=1024, height=768):
        need_tools("Xvfb")
        # Xvfb picks the display number itself and tells it through a pipe,
        # so tests that start servers at the same moment never share one.
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            ready, _, _ = select.select([pipe], [], [], 10)
            if ready:
                number = pipe.readline().strip()
        if not number or self.process.poll() is not None:
            self.process.kill()
            raise AssertionError("Xvfb did not start")
        self.display = ":" + number.decode()

    def env(self, base=None):
        env = dict(base if base is not None else os.environ)
        env["LSAN_OPTIONS"] = LSAN_OPTIONS
        env.setdefault("XDG_CONFIG_HOME", CONFIG_HOME)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("SDL_VIDEODRIVER", None)
        env["DISPLAY"] = self.display
        return env

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()


def check_presentation(log):
    """The window was presented the way ZINDO_PRESENTATION asked: the frame
    log's renderer line says 2 for our own loops into the window's
    framebuffer, 0 or 1 for a renderer's texture."""
    asked = os.environ.get("ZINDO_PRESENTATION")
    taken = [fields[2] for fields in log if fields[1] == "renderer"]
    check(taken, "the frame log names no renderer")
    if asked == "surface":
        check(taken[-1] == "2", f"asked for the surface, presented by renderer {taken[-1]}")
    elif asked == "texture":
        check(taken[-1] in ("0", "1"), f"asked for a texture, presented by renderer {taken[-1]}")
