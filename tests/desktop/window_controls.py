"""The window's own controls under Xvfb, without a window manager: Alt+Enter
toggles full screen and its Enter reaches neither the console keyboard (at
the title) nor the program's handler (at the menu); the close button ends
the run at once and cleanly."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop_support import (XServer, check, close_window, need_tools, scratch_with_issue, stop, wait_for,  # noqa: E402
                             window_ids)
from window_session import Session  # noqa: E402

BIN = os.path.abspath(sys.argv[3])
ALT_ENTER = "alt+Return"


class Reader(Session):
    """The reader on a pty under the X server, with the frame log's lines
    of one kind and the toggle of its full screen."""

    def events(self, what):
        return [f for f in self.log() if f[1] == what]

    def changed_frames_after(self, t_ns):
        return sum(1 for f in self.events("retrace") if int(f[0]) > t_ns and f[3] == "1")

    def toggle(self, want):
        before = len(self.events("fullscreen"))
        self.xdo("key", ALT_ENTER)
        wait_for(lambda: len(self.events("fullscreen")) > before, 10, "the full-screen toggle")
        check(self.events("fullscreen")[-1][2] == want, f"full screen is not {want} after Alt+Enter")


def main():
    need_tools("xdotool")
    folder = scratch_with_issue(BIN, need_issue=True)
    x = XServer(1024, 768)
    reader = None
    try:
        reader = Reader(x, folder)
        reader.answer("5")  # no sound
        window = reader.window
        reader.xdo("windowfocus", "--sync", window)
        wait_for(lambda: reader.events("retrace"), 30, "the title's first frame")

        # At the title the console keyboard has the keys: an Enter would end it.
        reader.toggle("1")
        # With no window manager to grant it, full screen still covers the
        # whole screen, so the picture is not cropped.
        wait_for(lambda: "1024x768" in reader.xdo("getwindowgeometry", window), 10, "the window over the screen")
        reader.toggle("0")
        wait_for(lambda: "640x480" in reader.xdo("getwindowgeometry", window), 10, "the window's size again")
        time.sleep(3.0)
        check(not any(f[2] == "257" for f in reader.events("mode")), "Alt+Enter's Enter ended the title")
        reader.xdo("key", "space")
        wait_for(lambda: reader.events("keyboard") and reader.events("keyboard")[-1][2] == "1", 30,
                 "the program's keyboard handler")
        # The pointer on the editorial's row, which an Enter would open; over
        # the window first, so the cursor stays where it is.
        reader.xdo("mousemove", "--window", window, "100", "135")
        reader.wait_still("the menu to rest")

        # At the menu the program's handler has them: an Enter would open an article.
        since = time.monotonic_ns()
        reader.toggle("1")
        time.sleep(1.0)
        check(window_ids(x), "the window went away in full screen")
        reader.toggle("0")
        time.sleep(1.0)
        check(reader.changed_frames_after(since) == 0, "Alt+Enter's Enter reached the program")

        # The close button.
        close_window(x, window)
        reader.ended_cleanly("the close button")
        check(reader.events("keyboard")[-1][2] == "0", "the program's keyboard handler was left installed")
        print("window controls: 1 passed, 0 failed")
    finally:
        if reader:
            stop(reader.process)
        x.close()


if __name__ == "__main__":
    main()
