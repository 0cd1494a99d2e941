"""The reader in a real window under Xvfb, driven by real key and mouse
events (xdotool), its dialog answered on a terminal (a pty), its sound
recorded by SDL's disk audio driver; its window's pixels compared with the
frames zindo-replay shows at the same moments of the same session."""
import os
import pty
import shutil
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(__file__))
from desktop_support import (XServer, check, check_presentation, need_tools, read_frame_log, read_png_rgb,  # noqa: E402
                             retraces_since_change, scratch_with_issue, stop, wait_for, wait_for_window, window_ids)

ZINDO, REPLAY, BIN = (os.path.abspath(a) for a in sys.argv[1:4])
SETUP = "1942"  # Sound Blaster mono, 44 KHz, IRQ 7, port 220h: 44100 Hz, one channel
RATE, CHANNELS = 44100, 1
MENU_POINT = (100, 100)     # over the menu's text: marks row 3
ARTICLE_POINT = (100, 135)  # the editorial's row


class Session:
    def __init__(self, x, folder):
        self.x = x
        self.folder = folder
        self.frame_log = os.path.join(folder, "frames.log")
        self.audio = os.path.join(folder, "audio.raw")
        env = x.env()
        env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=self.audio, ZINDO_FRAME_LOG=self.frame_log)
        if "ZINDO_PRESENTATION" not in env:
            env.pop("SDL_RENDER_DRIVER", None)
        master, slave = pty.openpty()
        self.master = master
        self.slave = slave
        self.mode_before = termios.tcgetattr(slave)
        self.process = subprocess.Popen([ZINDO], cwd=folder, stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                                        env=env, start_new_session=True)
        self.screen = b""

    def terminal_text(self):
        import select
        while select.select([self.master], [], [], 0)[0]:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                break
            if not chunk:
                break
            self.screen += chunk
        return self.screen.decode("latin-1")

    def type(self, keys):
        os.write(self.master, keys.encode())

    def answer(self, setup):
        """The dialog answered on the terminal once it asks, and the window
        that opens after it found."""
        wait_for(lambda: "Choose sound device" in self.terminal_text(), 20, "the dialog on the terminal")
        # A key typed before the terminal is raw could be lost in the switch.
        wait_for(lambda: not termios.tcgetattr(self.slave)[3] & termios.ICANON, 20, "the terminal in raw mode")
        self.type(setup)
        try:
            self.window = wait_for_window(self.xdo)
        except AssertionError:
            print(self.terminal_text(), self.process.poll())
            if self.process.poll() is not None:
                print(self.process.stderr.read().decode(errors="replace"))
            raise

    def ended(self, what, window_checked=True):
        """The exit code once the run has ended, the terminal's mode given
        back, the window gone and the frame log's exit line the same code."""
        code = self.process.wait(30)
        check(termios.tcgetattr(self.slave) == self.mode_before, f"{what}: the terminal's mode was not restored")
        if window_checked:
            check(not window_ids(self.x), f"{what}: the window is still open")
        exits = [f for f in self.log() if f[1] == "exit"]
        want = 128 - code if code < 0 else code
        check(len(exits) == 1 and exits[0][2] == str(want),
              f"{what}: the frame log's exit lines say {[e[2] for e in exits]}, the process ended with {want}")
        return code

    def ended_cleanly(self, what):
        """As ended, with exit code 0."""
        code = self.ended(what)
        check(code == 0, f"{what}: exit code {code}\n{self.process.stderr.read().decode(errors='replace')}")

    def xdo(self, *args):
        return subprocess.run(["xdotool", *args], env=self.x.env(), capture_output=True, text=True,
                              check=args[0] != "search", timeout=30).stdout

    def log(self):
        return read_frame_log(self.frame_log)

    def wait_still(self, what, frames=45):
        wait_for(lambda: retraces_since_change(self.log()) >= frames, 30, what)

    def shot(self, name):
        path = os.path.join(self.folder, name + ".rgb")
        subprocess.run(["import", "-window", self.window, "-depth", "8", "rgb:" + path], env=self.x.env(),
                       check=True, timeout=30)
        return open(path, "rb").read()

    def audio_bytes(self):
        return os.path.getsize(self.audio) if os.path.exists(self.audio) else 0


def level(path, start, end):
    """Root mean square of the 16-bit samples between two byte offsets."""
    with open(path, "rb") as f:
        f.seek(start - start % 2)
        data = f.read(end - start)
    samples = memoryview(data[:len(data) // 2 * 2]).cast("h")
    return (sum(s * s for s in samples) / max(len(samples), 1)) ** 0.5


REPLAY_SCRIPT = """0 type {setup}
3000 key Space down
3100 key Space up
12000 mouse {mx} {my}
14000 shot menu.png
15000 mouse {ax} {ay} left
15100 mouse {ax} {ay}
18000 shot article.png
19000 key GreyRight down
19100 key GreyRight up
22000 shot page2.png
23000 key S down
23100 key S up
25000 key Esc down
25100 key Esc up
28000 key Esc down
28100 key Esc up
"""


def replay_reference(folder):
    ref = os.path.join(folder, "replay")
    os.makedirs(ref)
    for name in ("zelkofru.n", "frunzelk.o"):
        shutil.copy(os.path.join(folder, name), ref)
    with open(os.path.join(ref, "session.txt"), "w") as f:
        f.write(REPLAY_SCRIPT.format(setup=SETUP, mx=MENU_POINT[0], my=MENU_POINT[1], ax=ARTICLE_POINT[0],
                                     ay=ARTICLE_POINT[1]))
    done = subprocess.run([REPLAY, "--script", "session.txt", "--limit", "60000"], cwd=ref, capture_output=True,
                          timeout=120)
    check(done.returncode == 0, f"replay ended with {done.returncode}: {done.stderr.decode()}")
    shots = {name: read_png_rgb(os.path.join(ref, name + ".png")) for name in ("menu", "article", "page2")}
    exports = {n: open(os.path.join(ref, n), "rb").read() for n in os.listdir(ref)
               if n not in ("zelkofru.n", "frunzelk.o", "session.txt") and not n.endswith(".png")}
    return shots, exports


def same_pixels(desktop, reference, what):
    width, height, rgb = reference
    check(len(desktop) == len(rgb), f"{what}: window shot has {len(desktop)} bytes, replay {width}x{height}")
    differ = sum(1 for i in range(0, len(rgb), 3) if desktop[i:i + 3] != rgb[i:i + 3])
    check(differ == 0, f"{what}: {differ} pixels differ from the replay's shot")


def main():
    need_tools("xdotool", "import")
    folder = scratch_with_issue(BIN, need_issue=True)
    shots, exports = replay_reference(folder)
    x = XServer(1024, 768)
    session = None
    try:
        session = Session(x, folder)
        session.answer(SETUP)
        geometry = session.xdo("getwindowgeometry", session.window)
        check("640x480" in geometry, f"window is not 640x480 at scale 1: {geometry}")
        check_presentation(session.log())
        session.xdo("windowfocus", "--sync", session.window)
        time.sleep(1.0)
        session.xdo("key", "space")  # the title's "any key", through the console keyboard
        wait_for(lambda: any(f[1] == "mode" and f[2] == "257" for f in session.log()), 30, "the 640x480 mode")
        session.xdo("mousemove", "--window", session.window, str(MENU_POINT[0]), str(MENU_POINT[1]))
        session.wait_still("the menu to rest")
        same_pixels(session.shot("menu"), shots["menu"], "menu")

        # Music plays at the menu.
        start = session.audio_bytes()
        time.sleep(1.5)
        end = session.audio_bytes()
        check(end - start > RATE * 2 * CHANNELS // 2, f"the audio device took only {end - start} bytes in 1.5 s")
        music = level(session.audio, start, end)
        check(music > 300, f"no music at the menu (level {music:.0f})")

        # An article by a click, a page turned, the article exported.
        session.xdo("mousemove", "--window", session.window, str(ARTICLE_POINT[0]), str(ARTICLE_POINT[1]))
        session.xdo("click", "1")
        time.sleep(0.5)
        session.wait_still("the article")
        same_pixels(session.shot("article"), shots["article"], "article")
        session.xdo("key", "Right")
        time.sleep(0.3)
        session.wait_still("the next page")
        same_pixels(session.shot("page2"), shots["page2"], "second page")
        session.xdo("key", "s")
        wait_for(lambda: all(os.path.exists(os.path.join(folder, n)) for n in exports), 10, "the export file")
        time.sleep(0.3)
        for name, content in exports.items():
            check(open(os.path.join(folder, name), "rb").read() == content, f"export {name} differs from the replay's")

        # F3: silence.
        session.xdo("key", "F3")
        time.sleep(0.5)
        start = session.audio_bytes()
        time.sleep(1.0)
        end = session.audio_bytes()
        quiet = level(session.audio, start, end)
        check(quiet < 1, f"music still playing after F3 (level {quiet:.1f})")

        # Esc back to the menu, Esc out.
        session.xdo("key", "Escape")
        time.sleep(0.3)
        session.wait_still("the menu again")
        session.xdo("key", "Escape")
        session.ended_cleanly("Esc out of the menu")
        print("window session: 1 passed, 0 failed")
    finally:
        if session:
            stop(session.process)
        x.close()


if __name__ == "__main__":
    main()
