#!/usr/bin/env python3
"""Measures the desktop reader's title in a large window on an X server
that renders in software (Xvfb): CPU of one core over the title's music-less
rest and its text pages, and retraces missed (an interval between shown
frames above 1.5 periods of 70 Hz).

    python3 bench/desktop_large_window.py build/bin [seconds] [WIDTHxHEIGHT] [-- zindo options]"""
import os
import pty
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
from desktop_support import XServer, scratch_with_issue, wait_for_window  # noqa: E402
from process_stats import cpu_ns  # noqa: E402

args = sys.argv[1:]
extra = []
if "--" in args:
    extra = args[args.index("--") + 1:]
    args = args[:args.index("--")]
BIN = os.path.abspath(args[0] if args else "build/bin")
SECONDS = float(args[1]) if len(args) > 1 else 10.0
SIZE = args[2] if len(args) > 2 else "2560x1920"


def main():
    w, h = (int(v) for v in SIZE.split("x"))
    x = XServer(w + 40, h + 80)
    folder = scratch_with_issue(BIN, need_issue=True)
    log_path = os.path.join(folder, "frames.log")
    env = x.env()
    env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null", ZINDO_FRAME_LOG=log_path)
    master, slave = pty.openpty()
    process = subprocess.Popen([os.path.join(BIN, "zindo"), *extra], cwd=folder, stdin=slave, stdout=slave,
                               stderr=subprocess.DEVNULL, env=env)
    try:
        time.sleep(0.5)
        os.write(master, b"5")
        xdo = lambda *a: subprocess.run(["xdotool", *a], env=x.env(), capture_output=True, text=True).stdout  # noqa
        window = wait_for_window(xdo)
        geometry = xdo("getwindowgeometry", window).split("Geometry:")[-1].strip()
        time.sleep(1.0)
        start_cpu, start, start_ns = cpu_ns(process.pid), time.monotonic(), time.monotonic_ns()
        time.sleep(SECONDS)
        cpu = (cpu_ns(process.pid) - start_cpu) / ((time.monotonic() - start) * 1e9) * 100
        end_ns = time.monotonic_ns()
        log = [line.split() for line in open(log_path) if line.strip()]
        times = [int(f[0]) for f in log if f[1] == "retrace" and start_ns <= int(f[0]) <= end_ns]
        shown = sum(1 for f in log if f[1] == "retrace" and start_ns <= int(f[0]) <= end_ns and f[3] == "1")
        gaps = sorted((b - a) / 1e6 for a, b in zip(times, times[1:]))
        period = 1000 / 70
        missed = sum(1 for g in gaps if g > 1.5 * period)
        print(f"title in a {geometry} window ({' '.join(extra) or 'defaults'}), {SECONDS:.0f} s:"
              f" CPU {cpu:.2f} % of a core; {len(times)} retraces, {shown} with a changed frame,"
              f" {missed} missed; intervals median {gaps[len(gaps) // 2]:.2f} ms,"
              f" p99 {gaps[int(len(gaps) * 0.99)]:.2f} ms, worst {gaps[-1]:.2f} ms")
    finally:
        process.kill()
        x.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
