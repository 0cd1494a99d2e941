"""Runs event_take_probe in a window under Xvfb: a key that reaches the
window while the program rests in retrace waits is taken at the next
retrace, from the display's socket or from Xlib's queue.

    python3 event_take.py PROBE"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop_support import XServer, check, need_tools, wait_for_window  # noqa: E402


def main():
    need_tools("xdotool")
    probe = os.path.abspath(sys.argv[1])
    x = XServer(1024, 768)
    try:
        env = x.env()
        env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=os.devnull)

        def xdo(*args):
            return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout

        process = subprocess.Popen([probe, "--console", "window"], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        said = []
        try:
            for line in process.stdout:
                said.append(line)
                if line == "window\n":
                    xdo("windowfocus", "--sync", wait_for_window(xdo))
                elif line == "ready\n":
                    xdo("key", "x")
            process.wait(60)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        check(process.returncode == 0, f"exit {process.returncode}: {''.join(said)}")
    finally:
        x.close()
    print("event take: 1 passed, 0 failed")


if __name__ == "__main__":
    main()
