#!/usr/bin/env python3
"""Measures the time from a key press to the frame that shows it, on the
desktop reader in a real window under Xvfb: in the menu, keys put in
through XTest (as a keyboard's events reach the X server), each press's
moment on the steady clock beside the frame log's first `retrace N 1` line
after it. Two kinds of press, as the menu answers them:

- page: Down and Up held 100 ms in turn at the page's edge (the last line,
  the first line of the next page), each turning the page. The first frame
  that differs is the fade-out's first step, whose pass shows the palette
  it starts from at the retrace after the program read the key and its
  first step at the one after that.
- mark: Down and Up tapped in turn inside a page (the release sent with
  the press, as a key shorter than a frame), each moving the mark. The
  program moves the mark at the key's release and writes its colours in
  the blank after its next retrace wait: the first frame that differs is
  the one after the retrace at which the program read the key.

Each press comes after 1.2 s without input, as a person's key finds the
reader at rest. With a second build folder the two builds are measured in
one run, in alternating rounds, so both see the same machine.

    python3 bench/desktop_key_latency.py BIN_DIR [BEFORE_BIN_DIR] [--presses N]

Prints, for each build and kind, the median and the 99th percentile of the
presses (100 of each by default), and what they were made of: the X
server's answer to the XTest request (the server has the key; the reader's
socket gets it in the same turn of the server), at which of the reader's
retrace waits after that answer its frame was shown, and the time from that
wait's wake-up to the frame on show (the program's work, the conversion,
the window's update)."""
import ctypes
import ctypes.util
import os
import pty
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
from desktop_support import XServer, read_frame_log, retraces_since_change, scratch_with_issue, wait_for  # noqa: E402

ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
PRESSES = int(sys.argv[sys.argv.index("--presses") + 1]) if "--presses" in sys.argv else 100
if "--presses" in sys.argv:
    ARGS.remove(str(PRESSES))
ROUNDS = 4
# A press comes after this long without input, to a reader at rest: its
# retraces then ask the display for events only when the display's socket
# had something to read.
QUIET_S = 1.2


class XTest:
    """Key events put in through the XTEST extension, stamped on the steady
    clock just before they are flushed to the server."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise SystemExit("cannot open the display")

    def key(self, name, down):
        code = self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(name.encode()))
        at = time.monotonic_ns()
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x.XSync(self.display, 0)
        self.answered_ns = time.monotonic_ns() - at
        return at


class Press:
    def __init__(self, ms, answered_ms, retraces, wake_to_shown_ms):
        self.ms = ms
        self.answered_ms = answered_ms
        self.retraces = retraces
        self.wake_to_shown_ms = wake_to_shown_ms


class Reader:
    def __init__(self, x, bin_dir, name):
        self.folder = scratch_with_issue(bin_dir, need_issue=True)
        self.log_path = os.path.join(self.folder, name + ".log")
        env = x.env()
        env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null", ZINDO_FRAME_LOG=self.log_path)
        self.master, slave = pty.openpty()
        self.process = subprocess.Popen([os.path.join(bin_dir, "zindo"), "--console", "terminal"], cwd=self.folder,
                                        stdin=slave, stdout=slave, stderr=subprocess.DEVNULL, env=env)
        self.x = x
        time.sleep(0.5)
        os.write(self.master, b"5")
        wait_for(lambda: self.mode() == "19", 30, "the title")
        time.sleep(1.0)
        window = wait_for(lambda: self.xdo("search", "--name", "^zindo$").split(), 30, "the window")[0]
        self.xdo("windowfocus", "--sync", window)
        self.xdo("key", "space")
        wait_for(lambda: self.mode() == "257", 30, "the menu")
        self.rest()
        self.quiet_until = time.monotonic() + QUIET_S

    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], env=self.x.env(), capture_output=True, text=True).stdout

    def log(self):
        return read_frame_log(self.log_path)

    def mode(self):
        modes = [f[2] for f in self.log() if f[1] == "mode"]
        return modes[-1] if modes else None

    def rest(self):
        wait_for(lambda: retraces_since_change(self.log()) >= 20, 30, "the menu to rest")

    def press(self, xtest, key, hold_s):
        """What the press took, from its moment to the first frame shown
        after it: in all, the server's answer to XTest, the retrace waits
        the program made meanwhile, and from the last one's wake-up to the
        frame on show; None when no frame showed it."""
        time.sleep(max(0.0, self.quiet_until - time.monotonic()))
        at = xtest.key(key, True)
        answered = at + xtest.answered_ns
        time.sleep(hold_s)
        xtest.key(key, False)
        self.quiet_until = time.monotonic() + QUIET_S
        time.sleep(0.1 - hold_s)
        self.rest()
        log = self.log()
        shown = [int(f[0]) for f in log if f[1] == "retrace" and f[3] == "1" and int(f[0]) > at]
        if not shown:
            return None
        # Counted from the server's answer: a retrace before it could not
        # have found the key.
        wakes = [int(f[0]) for f in log if f[1] == "wake" and answered < int(f[0]) <= shown[0]]
        return Press((shown[0] - at) / 1e6, (answered - at) / 1e6, len(wakes), (shown[0] - wakes[-1]) / 1e6)

    def end(self):
        self.process.terminate()
        self.process.wait(10)


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def main():
    builds = [("after", os.path.abspath(ARGS[0] if ARGS else "build/bin"))]
    if len(ARGS) > 1:
        builds.insert(0, ("before", os.path.abspath(ARGS[1])))
    x = XServer(1024, 768)
    xtest = XTest(x.display)
    results = {(name, kind): [] for name, _ in builds for kind in ("page", "mark")}
    per_round = PRESSES // ROUNDS
    try:
        for round_ in range(ROUNDS):
            for name, bin_dir in builds:
                reader = Reader(x, bin_dir, f"{name}{round_}")
                try:
                    # Nothing is marked at first: Down turns to the next
                    # page's first line, Up from there back to this page's
                    # last line.
                    keys = ["Down" if i % 2 == 0 else "Up" for i in range(per_round)]
                    for key in keys:
                        results[(name, "page")].append(reader.press(xtest, key, 0.1))
                    # From the first line (after Down) Down moves the mark
                    # off it first, from the last line (after Up) Up does.
                    first = keys[-1]
                    other = "Up" if first == "Down" else "Down"
                    for i in range(per_round):
                        results[(name, "mark")].append(reader.press(xtest, first if i % 2 == 0 else other, 0))
                finally:
                    reader.end()
    finally:
        x.close()
    for name, _ in builds:
        for kind in ("page", "mark"):
            presses = [p for p in results[(name, kind)] if p is not None]
            missed = len(results[(name, kind)]) - len(presses)
            if not presses:
                print(f"{name}, {kind}: no press was shown")
                continue
            values = [p.ms for p in presses]
            waits = {}
            for p in presses:
                waits[p.retraces] = waits.get(p.retraces, 0) + 1
            print(f"{name}, {kind}: key to shown frame over {len(values)} presses: median {percentile(values, 50):.1f} ms,"
                  f" p99 {percentile(values, 99):.1f} ms, min {min(values):.1f} ms, max {max(values):.1f} ms"
                  + (f", {missed} never shown" if missed else ""))
            answers = [p.answered_ms for p in presses]
            print(f"    the server's answer to XTest: median {percentile(answers, 50):.2f} ms,"
                  f" p99 {percentile(answers, 99):.2f} ms;"
                  " shown after retrace wait " + ", ".join(f"{n} ({c} presses)" for n, c in sorted(waits.items())) +
                  f"; that wait's wake-up to the frame on show: median"
                  f" {percentile([p.wake_to_shown_ms for p in presses], 50):.2f} ms,"
                  f" p99 {percentile([p.wake_to_shown_ms for p in presses], 99):.2f} ms")


if __name__ == "__main__":
    main()
