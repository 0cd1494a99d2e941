"""The window as a desktop shows it, under Xvfb with a window manager
(openbox): its title is the desktop entry's Name, its icon is set
(_NET_WM_ICON), a --scale larger than the screen gives the largest window
that fits (and a note), --windowed opens a window where full screen is
remembered; the dialog answered by a keypad digit and by --sound 5."""
import configparser
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import window_console  # noqa: E402
from desktop_support import XServer, check, need_tools, skip, stop, wait_for  # noqa: E402
from window_console import Person, Run  # noqa: E402
from window_placement import WindowManager  # noqa: E402

BIN = window_console.BIN
DESKTOP_ENTRY = os.path.join(os.path.dirname(__file__), "..", "..", "dist", "zindo.desktop")


def entry_name():
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(DESKTOP_ENTRY)
    return entry["Desktop Entry"]["Name"]


def prop(run, name):
    return subprocess.run(["xprop", "-id", run.window, name], env=run.x.env(), capture_output=True, text=True,
                          timeout=30).stdout


def reaches_the_title(run, what):
    wait_for(lambda: run.mode() == "19", 30, f"the title after {what}")
    run.xdo("key", "Escape")
    run.process.kill()
    run.process.wait(10)


def main():
    need_tools("xdotool", "xprop")
    for name in ("zelkofru.n", "frunzelk.o"):
        if not os.path.exists(os.path.join(BIN, name)):
            skip(f"the sample issue is not built ({name})")
    x = XServer(1920, 1080)
    manager = WindowManager(x)
    try:
        # Title and icon, and --scale 3 (1920x1440) on a 1920x1080 screen.
        person = Person()
        run = Run(x, person, ["--console", "window", "--scale", "3", BIN])
        try:
            run.open()
            name = run.xdo("getwindowname", run.window).strip()
            check(name == entry_name(), f"the window's title is {name!r}, the desktop entry's Name {entry_name()!r}")
            icon = prop(run, "_NET_WM_ICON")
            check("not found" not in icon and "Icon (" in icon, f"no icon on the window: {icon[:200]!r}")
            geometry = run.xdo("getwindowgeometry", run.window)
            check("1280x960" in geometry, f"--scale 3 on 1920x1080 gave {geometry}")
            # A keypad digit answers the dialog.
            run.xdo("key", "KP_5")
            reaches_the_title(run, "a keypad 5")
            err = run.process.stderr.read().decode(errors="replace")
            check("--scale 3 does not fit" in err, f"no note that --scale 3 does not fit: {err!r}")
        finally:
            stop(run.process)
        # Full screen remembered, --windowed for one run; --sound 5 answers.
        os.makedirs(os.path.dirname(person.settings()), exist_ok=True)
        with open(person.settings(), "w") as f:
            f.write("window-size = 640x480\nfull-screen = yes\n")
        run = Run(x, person, ["--console", "window", "--windowed", "--sound", "5", BIN], name="windowed")
        try:
            run.open()
            reaches_the_title(run, "--sound 5")
            check(not [f for f in run.log() if f[1] == "fullscreen" and f[2] == "1"],
                  "--windowed went to full screen")
        finally:
            stop(run.process)
        # The window destroyed by another client: the display is lost.
        run = Run(x, person, ["--console", "window", "--sound", "5", BIN], name="destroyed")
        try:
            run.open()
            wait_for(lambda: run.mode() == "19", 30, "the title")
            run.xdo("windowclose", run.window)
            code, out, err = run.finish()
            check(code == 51, f"a window destroyed by another client: exit {code}, want 51\n{err}")
            check("The window was lost: the connection to the display" in err, f"no lost display said: {err!r}")
        finally:
            stop(run.process)
    finally:
        manager.close()
        x.close()
    print("window face: 4 passed, 0 failed")


if __name__ == "__main__":
    main()
