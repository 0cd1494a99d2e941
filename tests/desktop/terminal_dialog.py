"""The setup dialog on a real terminal and on a pipe: raw keys without
Enter, Ctrl-C ending the run as SIGINT on a terminal and a dropped key from
a pipe, the terminal's mode given back on every way out (every signal that
ends the run), and the end of the input as a clear end of the program. A pipe is the
terminal console only when asked for (--console terminal): by itself it
means no terminal, and the console is the window."""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop_support import (check, environment_without_display, need_tools, scratch_with_issue, stop,
                             wait_for)

ZINDO, REPLAY, BIN = (os.path.abspath(a) for a in sys.argv[1:4])
ENDED = "The console's input has ended: no key left to answer with."
NO_DISPLAY = "Can't open a window: no display could be reached"


def run_with_input(folder, data):
    return subprocess.run([ZINDO, "--console", "terminal"], cwd=folder, input=data, capture_output=True, timeout=30,
                          env=environment_without_display())


def test_input_at_its_end(folder):
    for data in (b"", b"1", b"3\x039"):
        done = run_with_input(folder, data)
        out = done.stdout.decode("latin-1")
        check(done.returncode == 1, f"input {data!r}: exit {done.returncode}, want 1\n{out}")
        check(out.rstrip("\n").endswith(ENDED), f"input {data!r}: no end message\n{out}")
        check("Zindo #05 quicksetup" in out, f"input {data!r}: no dialog\n{out}")


def test_pipe_drops_ctrl_c_and_ignores_interrupts(folder):
    process = subprocess.Popen([ZINDO, "--console", "terminal"], cwd=folder, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=environment_without_display())
    try:
        # The dialog is up once the device menu is written; the break check
        # is off by then, so an interrupt from outside changes nothing.
        time.sleep(0.3)
        process.send_signal(signal.SIGINT)
        process.stdin.write(b"\x03x0")
        process.stdin.flush()
        time.sleep(0.3)
        check(process.poll() is None, f"ended on Ctrl-C or SIGINT: {process.poll()}")
        out, err = process.communicate(b"5", timeout=30)
    finally:
        stop(process)
    out = out.decode("latin-1")
    check(process.returncode == 50, f"exit {process.returncode}, want 50 (no display)\n{out}{err!r}")
    check(NO_DISPLAY in out, f"no message naming the missing display\n{out}")
    check(out.count("Choose sound device") == 1, f"a dropped key wrote something\n{out}")


def main_thread_policy(pid):
    """The scheduling policy of the process's first thread (0: the ordinary one)."""
    stat = open(f"/proc/{pid}/stat").read()
    return int(stat[stat.rindex(")") + 2:].split()[38])


def test_real_time_bound_costs_the_class_not_the_run(folder):
    """RealtimeKit's bound on a real-time thread's CPU time without a pause
    is told by SIGXCPU: the first gives the real-time class back and the
    run goes on; one without the class (a CPU time limit) ends the run."""
    process = subprocess.Popen([ZINDO, "--console", "terminal"], cwd=folder, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment_without_display())
    try:
        time.sleep(0.3)
        if main_thread_policy(process.pid) == 0:
            print("skipped: the real-time class is not granted here (no real-time limit, not root)")
            return 0
        process.send_signal(signal.SIGXCPU)
        wait_for(lambda: process.poll() is not None or main_thread_policy(process.pid) == 0, 10,
                 "the ordinary policy")
        check(process.poll() is None, f"ended on the real-time bound's SIGXCPU: {process.poll()}")
        # The input stays open: its end would end the run by itself.
        process.send_signal(signal.SIGXCPU)
        process.wait(timeout=30)
    finally:
        if process.poll() is None:
            process.kill()
    check(process.returncode == -signal.SIGXCPU,
          f"exit {process.returncode} on SIGXCPU without the class, want the signal's own end\n"
          f"{process.stdout.read()!r}{process.stderr.read()!r}")
    return 1


class Tmux:
    sessions = 0

    def __init__(self, folder):
        Tmux.sessions += 1
        self.socket = f"zindo-test-{os.getpid()}-{Tmux.sessions}"
        self.folder = folder

    def tmux(self, *args, check_rc=True):
        return subprocess.run(["tmux", "-L", self.socket, *args], capture_output=True, text=True,
                              check=check_rc, env=environment_without_display())

    def start(self, script):
        with open(os.path.join(self.folder, "session.sh"), "w") as f:
            f.write(script)
        self.tmux("new-session", "-d", "-x", "100", "-y", "50", "-c", self.folder, "bash --norc --noprofile session.sh; sleep 30")

    def screen(self):
        return self.tmux("capture-pane", "-p", "-S", "-100").stdout

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def close(self):
        self.tmux("kill-server", check_rc=False)


SESSION = """stty -g > before
{command}
echo $? > rc
stty -g > after
"""


def read(folder, name):
    path = os.path.join(folder, name)
    return open(path).read().strip() if os.path.exists(path) else None


def test_tmux_dialog(folder, command, actions, want_rc, want_text):
    for name in ("before", "after", "rc"):
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
    term = Tmux(folder)
    try:
        term.start(SESSION.format(command=command))
        wait_for(lambda: "5  No sound - no quality" in term.screen(), 20, "the device menu under tmux")
        actions(term)
        wait_for(lambda: read(folder, "after") is not None, 30, "the program to end under tmux")
        screen = term.screen()
    finally:
        term.close()
    check(read(folder, "rc") == str(want_rc), f"exit {read(folder, 'rc')}, want {want_rc}\n{screen}")
    check(read(folder, "before") == read(folder, "after"),
          f"terminal mode not restored: {read(folder, 'before')} -> {read(folder, 'after')}")
    check(want_text in screen, f"{want_text!r} not on the terminal\n{screen}")


def answer_no_sound(term):
    # Keys out of range are dropped: nothing is written, the program goes
    # on; no Enter is needed for a key.
    term.keys("x")
    term.keys("0")
    time.sleep(0.3)
    screen = term.screen()
    check(screen.count("Choose sound device") == 1, f"a dropped key wrote something\n{screen}")
    check("^C" not in screen and "x" not in screen.split("quality")[-1], f"a key was echoed\n{screen}")
    term.keys("5")


def signal_at_dialog(sig):
    def send(term):
        pid = int(subprocess.run(["pgrep", "-n", "-f", ZINDO], capture_output=True, text=True).stdout.split()[0])
        os.kill(pid, sig)
    return send


def ctrl_c_at_dialog(term):
    term.keys("C-c")


def main():
    folder = scratch_with_issue(BIN, need_issue=False)
    test_input_at_its_end(folder)
    test_pipe_drops_ctrl_c_and_ignores_interrupts(folder)
    bound_passed = test_real_time_bound_costs_the_class_not_the_run(folder)
    need_tools("tmux", "pgrep")
    test_tmux_dialog(folder, ZINDO, answer_no_sound, 50, NO_DISPLAY)
    # Every signal that ends the run gives the terminal back; Ctrl-C typed
    # at the dialog ends it as SIGINT does.
    for sig in (signal.SIGTERM, signal.SIGQUIT, signal.SIGUSR1, signal.SIGALRM, signal.SIGPIPE):
        test_tmux_dialog(folder, ZINDO, signal_at_dialog(sig), 128 + sig, "Choose sound device")
    test_tmux_dialog(folder, ZINDO, ctrl_c_at_dialog, 128 + signal.SIGINT, "Choose sound device")
    print(f"terminal dialog: {9 + bound_passed} passed, 0 failed")


if __name__ == "__main__":
    main()
