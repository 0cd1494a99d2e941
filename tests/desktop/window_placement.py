"""Where each screen of the card lands in a full-screen window, under Xvfb
with a window manager (openbox) and without: the text screen, the 320x200
title and the 640x480 menu all fill the largest 4:3 area in the default
sharp mode, at the place the shared table of placement cases gives; in
integer mode the text screen keeps its 4:3 shape. The window's pixels are
compared with the machine's own picture of its screen (F12). And where the
window opens on the desktop: where the person moved it in the last run, at
the same pixel run after run under a window manager that frames it, never
where the window manager or full screen put it, and centred when the place
is off the screen."""
import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import window_console  # noqa: E402
from desktop_support import (XServer, check, check_presentation, close_window, need_tools, skip, stop,  # noqa: E402
                             wait_for)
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


def inside_place(run):
    """Where the window's inside is on the screen, as the X server says (not
    xdotool, which counts a window manager's frame in twice)."""
    info = subprocess.run(["xwininfo", "-id", run.window], env=run.x.env(), capture_output=True, text=True,
                          check=True, timeout=30).stdout
    field = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
    return field["Absolute upper-left X"], field["Absolute upper-left Y"], field["Width"], field["Height"]


def place_run(x, person, what, args=(), act=None):
    """One run of the reader in a window, closed by its close button; the
    window's inside as it opened, and the settings file it left."""
    run = Run(x, person, ["--console", "window", *args, BIN], name=what.replace(" ", "-"))
    try:
        run.open()
        time.sleep(0.5)
        opened = inside_place(run)
        if act:
            act(run, opened)
        close_window(x, run.window)
        code, out, err = run.finish()
        check(code == 0, f"{what}: exit {code}\n{err}")
    finally:
        stop(run.process)
    return opened, open(person.settings()).read()


def remembered_place(x, screen, what):
    person = Person()
    centred, settings = place_run(x, person, f"{what} first run")
    check("window-place" not in settings, f"{what}: the window manager's placement was remembered:\n{settings}")
    w, h = centred[2], centred[3]

    def move(run, opened):
        run.xdo("windowmove", run.window, "37", "61")
        wait_for(lambda: inside_place(run)[:2] != opened[:2], 10, "the window to move")
        time.sleep(0.5)
        moved.append(inside_place(run))

    moved = []
    place_run(x, person, f"{what} moved", act=move)
    settings = open(person.settings()).read()
    check(f"window-place = {moved[0][0]},{moved[0][1]}\n" in settings,
          f"{what}: the window moved to {moved[0][:2]}, remembered:\n{settings}")
    # Opened where it was left, to the pixel, run after run.
    for run_name in ("again", "once more"):
        opened, kept = place_run(x, person, f"{what} {run_name}")
        check(opened[:2] == moved[0][:2], f"{what} {run_name}: opened at {opened[:2]}, left at {moved[0][:2]}")
        check(kept == settings, f"{what} {run_name}: the settings changed:\n{kept}")

    # Full screen and back: the place it returns to, nothing remembered of
    # the full screen.
    def leave_full_screen(run, opened):
        check(opened[2:] == screen, f"{what}: --fullscreen opened {opened}")
        run.xdo("key", "alt+Return")
        wait_for(lambda: inside_place(run)[2:] == (w, h), 10, "the window out of full screen")
        time.sleep(0.5)
        back = inside_place(run)
        check(back[:2] == moved[0][:2], f"{what}: out of full screen at {back[:2]}, left at {moved[0][:2]}")

    for run_name, act in (("closed in full screen", None), ("out of full screen", leave_full_screen)):
        _, kept = place_run(x, person, f"{what} {run_name}", ["--fullscreen"], act)
        check(kept == settings, f"{what} {run_name}: the settings changed:\n{kept}")

    # A place on no screen (one unplugged) opens centred and stays
    # remembered; one near the far corner keeps the whole window on it.
    for place, want in (("5000,5000", centred[:2]), (f"{screen[0] - 100},{screen[1] - 100}", None)):
        with open(person.settings(), "w") as f:
            f.write(f"window-place = {place}\n")
        opened, kept = place_run(x, person, f"{what} at {place}")
        if want:
            check(opened[:2] == want, f"{what}: remembered at {place}, opened at {opened[:2]}, not centred {want}")
        else:
            check(opened[0] + w <= screen[0] and opened[1] + h <= screen[1] and opened[0] >= screen[0] - w - 100,
                  f"{what}: remembered at {place}, opened at {opened} on {screen}")
        check(f"window-place = {place}\n" in kept, f"{what}: an unused place was forgotten:\n{kept}")


def main():
    need_tools("xdotool", "xwininfo", "import", "convert", "identify")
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
            if size != (1021, 767):
                remembered_place(x, size, what)
                passed += 1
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
