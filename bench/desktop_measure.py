#!/usr/bin/env python3
"""Measures the desktop reader in a real window under Xvfb: CPU at rest (the
menu, an article, a key held in a release wait), the spread of the
intervals between shown frames, the time from the dialog's last key to the
title's first frame, and peak memory.

    python3 bench/desktop_measure.py build/bin [seconds] [--load] [--cores=11-14] [--beside OTHER_BIN] [--rounds N]

The reader runs with sound (Sound Blaster Pro stereo, 44 KHz) into SDL's
disk audio driver writing to /dev/null, so the player's mixing is counted,
and once more without sound for the machine's own share. With --load every
core is kept busy meanwhile (stress-ng --cpu), for the frames' spread on a
loaded machine. With --cores the reader and the load keep to those cores
(one busy program per core), so the other cores of a shared machine stay
free. The retrace thread's scheduling class is told beside the spread,
which depends on it (root, a real-time limit or RealtimeKit grant it).
With --beside a second build is measured in the same run, the two taking
turns in each of the rounds (one by default), so both see the same
machine."""
import os
import pty
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
from desktop_support import XServer, scratch_with_issue, wait_for  # noqa: E402
from process_stats import cpu_ns, peak_kb  # noqa: E402

def option(name, default):
    if name not in sys.argv:
        return default
    at = sys.argv.index(name)
    value = sys.argv[at + 1]
    del sys.argv[at:at + 2]
    return value


BESIDE = option("--beside", None)
ROUNDS = int(option("--rounds", "1"))
ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
LOAD = "--load" in sys.argv[1:]
CORES = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--cores=")), None)
BIN = os.path.abspath(ARGS[0] if len(ARGS) > 0 else "build/bin")
SECONDS = float(ARGS[1]) if len(ARGS) > 1 else 10.0


class Reader:
    def __init__(self, x, bin_dir, folder, setup):
        self.x = x
        self.log_path = os.path.join(folder, "frames.log")
        env = x.env()
        env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null", ZINDO_FRAME_LOG=self.log_path)
        self.master, slave = pty.openpty()
        pin = ["taskset", "-c", CORES] if CORES else []
        self.process = subprocess.Popen([*pin, os.path.join(bin_dir, "zindo")], cwd=folder, stdin=slave, stdout=slave,
                                        stderr=subprocess.DEVNULL, env=env)
        time.sleep(0.5)
        os.write(self.master, setup.encode())
        wait_for(lambda: self.xdo("search", "--name", "^zindo$").split(), 30, "the window")
        self.window = self.xdo("search", "--name", "^zindo$").split()[0]
        self.xdo("windowfocus", "--sync", self.window)

    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], env=self.x.env(), capture_output=True, text=True).stdout

    def log(self):
        return [line.split() for line in open(self.log_path) if line.strip()]

    def scheduling(self):
        """The retrace thread's (the first thread's) class and priority."""
        stat = open(f"/proc/{self.process.pid}/stat").read()
        fields = stat[stat.rindex(")") + 2:].split()
        policy, priority = int(fields[38]) & 0xff, int(fields[37])
        names = {0: "the ordinary policy", 1: "SCHED_FIFO", 2: "SCHED_RR", 3: "SCHED_BATCH", 5: "SCHED_IDLE"}
        return names.get(policy, f"policy {policy}") + (f" priority {priority}" if policy in (1, 2) else "")

    def cpu_over(self, seconds):
        start_cpu, start = cpu_ns(self.process.pid), time.monotonic()
        time.sleep(seconds)
        return (cpu_ns(self.process.pid) - start_cpu) / ((time.monotonic() - start) * 1e9) * 100

    def end(self):
        self.xdo("key", "Escape")
        time.sleep(0.5)
        self.xdo("key", "Escape")
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()


def intervals(log, first_ns, last_ns):
    times = [int(f[0]) for f in log if f[1] == "retrace" and first_ns <= int(f[0]) <= last_ns]
    return sorted((b - a) / 1e6 for a, b in zip(times, times[1:]))


def run(x, bin_dir, setup, label):
    folder = scratch_with_issue(bin_dir, need_issue=True)
    reader = Reader(x, bin_dir, folder, setup)
    time.sleep(1.0)
    reader.xdo("key", "space")
    wait_for(lambda: any(f[1] == "mode" and f[2] == "257" for f in reader.log()), 30, "the menu")
    time.sleep(2.0)
    reader.xdo("mousemove", "--window", reader.window, "100", "100")
    time.sleep(0.5)
    scheduling = reader.scheduling()
    menu_from = time.monotonic_ns()
    menu = reader.cpu_over(SECONDS)
    menu_to = time.monotonic_ns()

    reader.xdo("mousemove", "--window", reader.window, "100", "135")
    reader.xdo("click", "1")
    time.sleep(2.0)
    article = reader.cpu_over(SECONDS)

    # Right held: the page turns once, then the reader waits for its release.
    reader.xdo("keydown", "Right")
    time.sleep(1.0)
    held = reader.cpu_over(SECONDS)
    reader.xdo("keyup", "Right")
    time.sleep(0.5)
    peak = peak_kb(reader.process.pid)
    reader.end()
    log = reader.log()

    keys = [int(f[0]) for f in log if f[1] == "consolekey"]
    title_mode = next(int(f[0]) for f in log if f[1] == "mode" and f[2] == "19")
    first_frame = next(int(f[0]) for f in log if f[1] == "retrace" and int(f[0]) > title_mode)
    dialog_key = max(k for k in keys if k < title_mode)
    spread = intervals(log, menu_from, menu_to)
    wakes = sorted(int(f[2]) for f in log if f[1] == "wake")
    period = 1000 / 60
    p99 = spread[int(len(spread) * 0.99)]
    p01 = spread[int(len(spread) * 0.01)]
    print(f"{label}:")
    print(f"  CPU over {SECONDS:.0f} s: menu {menu:.2f} %, article {article:.2f} %, key held in a release wait {held:.2f} %"
          " (of one core, all threads)")
    print(f"  frame intervals at the menu: {len(spread)} intervals, median {spread[len(spread) // 2]:.3f} ms,"
          f" 1st percentile {p01:.3f} ms, 99th percentile {p99:.3f} ms (period {period:.3f} ms),"
          f" worst {spread[-1]:.3f} ms; retrace wake-up lateness median {wakes[len(wakes) // 2]} us,"
          f" 99th percentile {wakes[int(len(wakes) * 0.99)]} us; retrace thread: {scheduling}")
    print(f"  dialog's last key to the title's first frame: {(first_frame - dialog_key) / 1e6:.1f} ms"
          f" (to the window's mode set: {(title_mode - dialog_key) / 1e6:.1f} ms)")
    print(f"  peak memory (VmHWM): {peak / 1024:.1f} MB")
    shutil.rmtree(folder, ignore_errors=True)


def cores(listed):
    """The cores of a list such as 11-14 or 2,5-6."""
    found = set()
    for part in listed.split(","):
        first, _, last = part.partition("-")
        found.update(range(int(first), int(last or first) + 1))
    return found


def main():
    x = XServer(1024, 768)
    busy = ["--cpu", str(os.cpu_count())]
    if CORES:
        busy = ["--cpu", str(len(os.sched_getaffinity(0) & cores(CORES))), "--taskset", CORES]
    # stress-ng works in a folder of its own (the current one may not be the
    # user's to write) and refuses to start without one.
    load = subprocess.Popen(["stress-ng", "--quiet", *busy], cwd=tempfile.gettempdir(),
                            stdout=subprocess.DEVNULL) if LOAD else None
    time.sleep(0.5)
    if load and load.poll() is not None:
        sys.exit("the load (stress-ng) did not start")
    try:
        suffix = (f", cores {CORES} loaded" if CORES else ", every core loaded") if LOAD else ""
        builds = [BIN] + ([os.path.abspath(BESIDE)] if BESIDE else [])
        for round_ in range(ROUNDS):
            for setup, what in (("3942", "with sound (44.1 kHz stereo into SDL's disk driver)"), ("5", "without sound")):
                for bin_dir in builds:
                    run(x, bin_dir, setup, f"{bin_dir}, round {round_ + 1}, {what}{suffix}")
    finally:
        if load:
            load.terminate()
            load.wait()
        x.close()


if __name__ == "__main__":
    main()
