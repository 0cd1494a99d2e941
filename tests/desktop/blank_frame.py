"""Runs blank_frame_probe in a window under Xvfb: a palette written in a
retrace's blank is in the frame shown at that blank's end.

    python3 blank_frame.py PROBE"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop_support import XServer, check  # noqa: E402


def main():
    probe = os.path.abspath(sys.argv[1])
    x = XServer(1024, 768)
    try:
        env = x.env()
        env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=os.devnull)
        done = subprocess.run([probe, "--console", "window"], env=env, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=60)
        check(done.returncode == 0, f"exit {done.returncode}: {done.stdout}{done.stderr}")
    finally:
        x.close()
    print("blank frame: 1 passed, 0 failed")


if __name__ == "__main__":
    main()
