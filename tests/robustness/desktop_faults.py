"""Faults met by the desktop reader in a real window under Xvfb, its dialog
on a terminal (a pty): the archive removed while the menu runs, and SIGTERM
in the title, the menu and the reader. Each ends as the headless machine's
tests say, and the terminal's mode is given back every time."""
import os
import signal
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
from desktop_support import XServer, check, need_tools, scratch_with_issue, wait_for, wait_for_window  # noqa: E402
import window_session  # noqa: E402  (its Session: the reader on a pty under the X server)

BIN = os.path.abspath(sys.argv[3])
ARTICLE_POINT = window_session.ARTICLE_POINT


def start(x, folder):
    session = window_session.Session(x, folder)
    wait_for(lambda: "Choose sound device" in session.terminal_text(), 20, "the dialog on the terminal")
    # A key typed before the terminal is raw could be taken back by the switch.
    wait_for(lambda: not termios.tcgetattr(session.slave)[3] & termios.ICANON, 20, "the terminal in raw mode")
    session.type("5")
    try:
        session.window = wait_for_window(session.xdo)
    except AssertionError:
        print(session.terminal_text(), session.process.poll())
        if session.process.poll() is not None:
            print(session.process.stderr.read().decode(errors="replace"))
        raise
    session.xdo("windowfocus", "--sync", session.window)
    return session


def to_menu(session):
    time.sleep(1.0)
    session.xdo("key", "space")
    wait_for(lambda: any(f[1] == "mode" and f[2] == "257" for f in session.log()), 30, "the 640x480 mode")
    session.wait_still("the menu to rest")


def to_reader(session):
    to_menu(session)
    session.xdo("mousemove", "--window", session.window, str(ARTICLE_POINT[0]), str(ARTICLE_POINT[1]))
    session.xdo("click", "1")
    time.sleep(0.5)
    session.wait_still("the article")


def ended(session, x, what):
    code = session.process.wait(30)
    check(termios.tcgetattr(session.slave) == session.mode_before, f"{what}: the terminal's mode was not restored")
    check(not subprocess.run(["xdotool", "search", "--name", "^zindo$"], env=x.env(),
                             capture_output=True, text=True).stdout.split(), f"{what}: the window is still open")
    return code


def archive_removed_under_the_menu(x):
    folder = scratch_with_issue(BIN, need_issue=True)
    session = start(x, folder)
    try:
        to_menu(session)
        os.remove(os.path.join(folder, "zelkofru.n"))
        session.xdo("mousemove", "--window", session.window, str(ARTICLE_POINT[0]), str(ARTICLE_POINT[1]))
        session.xdo("click", "1")
        code = ended(session, x, "archive removed")
        text = session.terminal_text()
        check(code == 10, f"archive removed: exit {code}, want 10\n{text}")
        check("Fatal system error." in text, f"archive removed: no message on the terminal\n{text!r}")
    finally:
        if session.process.poll() is None:
            session.process.kill()


def terminated(x, phase, to_phase):
    folder = scratch_with_issue(BIN, need_issue=True)
    session = start(x, folder)
    try:
        to_phase(session)
        session.process.send_signal(signal.SIGTERM)
        code = ended(session, x, f"SIGTERM in the {phase}")
        check(code == -signal.SIGTERM, f"SIGTERM in the {phase}: exit {code}, want the signal")
    finally:
        if session.process.poll() is None:
            session.process.kill()


def main():
    need_tools("xdotool")
    x = XServer(1024, 768)
    passed = 0
    try:
        archive_removed_under_the_menu(x)
        passed += 1
        for phase, to_phase in (("title", lambda s: time.sleep(1.0)), ("menu", to_menu), ("reader", to_reader)):
            terminated(x, phase, to_phase)
            passed += 1
    finally:
        x.close()
    print(f"desktop faults: {passed} passed, 0 failed")


if __name__ == "__main__":
    main()
