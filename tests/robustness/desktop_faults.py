"""Faults met by the desktop reader in a real window under Xvfb, its dialog
on a terminal (a pty): the archive removed while the menu runs, SIGTERM
in the title, the menu and the reader, the X server killed under the open
window, and an X server that drops the first connection (as one resetting
after its last client left does). Each ends as the headless machine's tests
say, the frame log's exit line gives the code, and the terminal's mode is
given back every time."""
import os
import signal
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
from desktop_support import XServer, check, need_tools, scratch_with_issue, stop, wait_for  # noqa: E402
import window_session  # noqa: E402  (its Session: the reader on a pty under the X server)

BIN = os.path.abspath(sys.argv[3])
ARTICLE_POINT = window_session.ARTICLE_POINT


DISPLAY_LOST = 51  # kExitDisplayLost in src/machine/machine.h


def start(x, folder, setup="5", display_x=None):
    """The reader started on x (or with display_x's DISPLAY, the window
    then looked for on x), the dialog answered with setup."""
    session = window_session.Session(display_x or x, folder)
    session.x = x
    session.answer(setup)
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


def archive_removed_under_the_menu(x):
    folder = scratch_with_issue(BIN, need_issue=True)
    session = start(x, folder)
    try:
        to_menu(session)
        os.remove(os.path.join(folder, "zelkofru.n"))
        session.xdo("mousemove", "--window", session.window, str(ARTICLE_POINT[0]), str(ARTICLE_POINT[1]))
        session.xdo("click", "1")
        code = session.ended("archive removed")
        text = session.terminal_text()
        check(code == 10, f"archive removed: exit {code}, want 10\n{text}")
        check("Fatal system error." in text, f"archive removed: no message on the terminal\n{text!r}")
    finally:
        stop(session.process)


def terminated(x, phase, to_phase):
    folder = scratch_with_issue(BIN, need_issue=True)
    session = start(x, folder)
    try:
        to_phase(session)
        session.process.send_signal(signal.SIGTERM)
        code = session.ended(f"SIGTERM in the {phase}")
        check(code == -signal.SIGTERM, f"SIGTERM in the {phase}: exit {code}, want the signal")
    finally:
        stop(session.process)


def display_killed(phase, to_phase):
    """The X server ends under the open window (with the sound playing):
    the machine's own code for a lost display, said on the terminal, not
    Xlib's exit with 1 (which means the console's input ended)."""
    x = XServer(1024, 768)
    folder = scratch_with_issue(BIN, need_issue=True)
    session = start(x, folder, setup=window_session.SETUP)
    try:
        to_phase(session)
        x.process.kill()
        x.process.wait(10)
        code = session.ended(f"display killed in the {phase}", window_checked=False)
        text = session.terminal_text()
        check(code == DISPLAY_LOST, f"display killed in the {phase}: exit {code}, want {DISPLAY_LOST}\n{text}")
        check("The window was lost: the connection to the display " + x.display + " broke." in text,
              f"display killed in the {phase}: no message on the terminal\n{text!r}")
        size = session.audio_bytes()
        time.sleep(0.3)
        check(session.audio_bytes() == size, f"display killed in the {phase}: the sound plays on")
    finally:
        stop(session.process)
        x.close()


class DroppingDisplay:
    """A display number whose first connection is accepted and closed at
    once, as an X server resetting after its last client left treats the
    clients that arrive meanwhile; the next ones reach the real server
    (its socket linked in place of the first)."""

    def __init__(self, real):
        self.real = real
        number = next(n for n in range(600, 700) if not os.path.exists(f"/tmp/.X11-unix/X{n}")
                      and not os.path.exists(f"/tmp/.X{n}-lock") and f"@/tmp/.X11-unix/X{n}\n" not in
                      open("/proc/net/unix").read())
        self.display = f":{number}"
        self.path = f"/tmp/.X11-unix/X{number}"
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        self.listener.listen(4)
        self.dropped = 0
        self.thread = threading.Thread(target=self._drop_first, daemon=True)
        self.thread.start()

    def _drop_first(self):
        connection, _ = self.listener.accept()
        connection.close()
        self.dropped += 1
        self.listener.close()
        os.remove(self.path)
        os.symlink(f"/tmp/.X11-unix/X{self.real.display[1:]}", self.path)

    def env(self, base=None):
        env = self.real.env(base)
        env["DISPLAY"] = self.display
        return env

    def close(self):
        if os.path.lexists(self.path):
            os.remove(self.path)


def display_drops_the_first_connection(x):
    if not os.path.exists(f"/tmp/.X11-unix/X{x.display[1:]}"):
        print("skipped the dropping display: the X server has no socket file")
        return
    dropping = DroppingDisplay(x)
    folder = scratch_with_issue(BIN, need_issue=True)
    session = None
    try:
        session = start(x, folder, display_x=dropping)
        check(dropping.dropped == 1, "the first connection was never tried")
        session.process.send_signal(signal.SIGTERM)
        code = session.ended("a display that dropped the first connection")
        check(code == -signal.SIGTERM, f"a display that dropped the first connection: exit {code}, want the signal")
    except AssertionError:
        if session:
            print(session.terminal_text())
        raise
    finally:
        if session:
            stop(session.process)
        dropping.close()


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
        display_drops_the_first_connection(x)
        passed += 1
    finally:
        x.close()
    for phase, to_phase in (("title", lambda s: time.sleep(1.0)), ("menu", to_menu)):
        display_killed(phase, to_phase)
        passed += 1
    print(f"desktop faults: {passed} passed, 0 failed")


if __name__ == "__main__":
    main()
