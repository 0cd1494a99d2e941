"""Where each screen of the card lands in a full-screen window, under Xvfb
with a window manager (openbox) and without: the text screen, the 320x200
title and the 640x480 menu all fill the largest 4:3 area in the default
sharp mode, at the place the shared table of placement cases gives; in
integer mode the text screen keeps its 4:3 shape. The window's pixels are
compared with the machine's own picture of its screen (F12)."""
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import window_console  # noqa: E402
from desktop_support import XServer, check, check_presentation, need_tools, skip, stop, wait_for  # noqa: E402
from window_console import Person, Run, window_shows  # noqa: E402

BIN = window_console.BIN
CASES = os.path.join(os.path.dirname(__file__), "..", "support", "placement_cases.json")


def placement(screen, window, mode):
    table = json.load(open(CASES))
    for case in table["cases"] if mode == "sharp" else table["integer_cases"]:
        if case["output"] == list(window) and case.get("screen", list(screen)) == list(screen):
            return tuple(case["rect"])
    raise AssertionError(f"no placement case for {screen} in {window} {mode}")


class WindowManager:
    """openbox on the server, once it has named itself on the root window."""

    def __init__(self, x):
        need_tools("openbox", "xprop")
        self.process = subprocess.Popen(["openbox", "--sm-disable"], env=x.env(), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        wait_for(lambda: "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                        env=x.env(), capture_output=True, text=True).stdout,
                 20, "the window manager")

    def close(self):
        self.process.terminate()
        self.process.wait(10)


def shows_in_place(run, size, screen, mode, what):
    """The machine's picture of its screen at the placement's rect. The
    title turns its pages by itself: the window's shot counts only when the
    machine's pictures before and after it are the same (the text screen's
    blinking cursor is left out of the comparison instead)."""
    for _ in range(5):
        w, h, shot = run.screenshot()
        window = run.window_shot()
        if screen == (720, 400) or run.screenshot()[2] == shot:
            break
    check((w, h) == screen, f"{what}: the screen is {w}x{h}")
    rect = placement(screen, size, mode)
    window_shows(window, size[0], rect, shot, w, h, f"{what} at {size[0]}x{size[1]} {mode}",
                 (9, 0) if screen == (720, 400) else None)


def every_mode(x, size, mode, what):
    person = Person()
    run = Run(x, person, ["--console", "window", "--fullscreen", "--scale-mode", mode, BIN], name=what)
    try:
        run.open()
        wait_for(lambda: f"{size[0]}x{size[1]}" in run.xdo("getwindowgeometry", run.window), 10,
                 "the window over the screen")
        time.sleep(0.5)
        check_presentation(run.log())
        shows_in_place(run, size, (720, 400), mode, f"{what}: the dialog")
        if mode == "integer":
            return
        run.xdo("type", "5")
        wait_for(lambda: run.mode() == "19", 30, "the title")
        wait_for(run.still, 30, "the title to rest")
        shows_in_place(run, size, (320, 200), mode, f"{what}: the title")
        run.xdo("key", "space")
        wait_for(lambda: run.mode() == "257", 30, "the menu")
        wait_for(run.still, 30, "the menu to rest")
        shows_in_place(run, size, (640, 480), mode, f"{what}: the menu")
        run.xdo("key", "Escape")
        code, out, err = run.finish()
        check(code == 0, f"{what}: exit {code}\n{err}")
    finally:
        stop(run.process)


def main():
    need_tools("xdotool", "import", "convert", "identify")
    for name in ("zelkofru.n", "frunzelk.o"):
        if not os.path.exists(os.path.join(BIN, name)):
            skip(f"the sample issue is not built ({name})")
    passed = 0
    for size, managed in (((1366, 768), False), ((1920, 1080), True), ((1021, 767), False)):
        x = XServer(*size)
        manager = None
        try:
            manager = WindowManager(x) if managed else None
            what = f"{size[0]}x{size[1]}" + (" openbox" if managed else "")
            every_mode(x, size, "sharp", what)
            passed += 1
            if size == (1920, 1080):
                every_mode(x, size, "integer", what)
                passed += 1
        finally:
            if manager:
                manager.close()
            x.close()
    print(f"window placement: {passed} passed, 0 failed")


if __name__ == "__main__":
    main()
