"""The window's own controls under Xvfb, without a window manager: Alt+Enter
toggles full screen and its Enter reaches neither the console keyboard (at
the title) nor the program's handler (at the menu); the close button ends
the run at once and cleanly."""
import os
import pty
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop_support import (XServer, check, close_window, need_tools, read_frame_log, scratch_with_issue,  # noqa: E402
                             stop, wait_for, wait_for_window, window_ids)

ZINDO, REPLAY, BIN = (os.path.abspath(a) for a in sys.argv[1:4])
ALT_ENTER = "alt+Return"


class Reader:
    def __init__(self, x, folder):
        self.x = x
        self.frame_log = os.path.join(folder, "frames.log")
        env = x.env()
        env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=os.devnull, ZINDO_FRAME_LOG=self.frame_log)
        self.master, self.slave = pty.openpty()
        self.mode_before = termios.tcgetattr(self.slave)
        self.process = subprocess.Popen([ZINDO], cwd=folder, stdin=self.slave, stdout=self.slave,
                                        stderr=subprocess.PIPE, env=env, start_new_session=True)

    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], env=self.x.env(), capture_output=True, text=True,
                              timeout=30).stdout

    def log(self):
        return read_frame_log(self.frame_log)

    def events(self, what):
        return [f for f in self.log() if f[1] == what]

    def retraces_since_change(self):
        count = 0
        for fields in self.log():
            if fields[1] == "retrace":
                count = count + 1 if fields[3] == "0" else 0
        return count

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
        # A key typed before the dialog has made the terminal raw could be
        # lost in the switch: wait for it, as a user waits for the question.
        wait_for(lambda: not termios.tcgetattr(reader.slave)[3] & termios.ICANON, 30, "the terminal in raw mode")
        os.write(reader.master, b"5")  # no sound
        window = wait_for_window(reader.xdo, 60)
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
        wait_for(lambda: reader.retraces_since_change() >= 45, 30, "the menu to rest")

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
        code = reader.process.wait(10)
        err = reader.process.stderr.read().decode(errors="replace")
        check(code == 0, f"exit code {code} after the close button\n{err}")
        check(reader.events("keyboard")[-1][2] == "0", "the program's keyboard handler was left installed")
        check(not window_ids(x), "the window is still open")
        check(termios.tcgetattr(reader.slave) == reader.mode_before, "the terminal's mode was not restored")
        print("window controls: 1 passed, 0 failed")
    finally:
        if reader:
            stop(reader.process)
        x.close()


if __name__ == "__main__":
    main()
