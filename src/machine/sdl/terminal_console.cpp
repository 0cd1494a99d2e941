#include "machine/sdl/terminal_console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace machine::terminal {
namespace {

struct termios saved_mode;
volatile bool raw_mode_set = false;
bool input_ended = false;
// A key taken from the input to learn that one waits, handed out next.
uint8_t pending = 0;
bool has_pending = false;

constexpr int kInput = STDIN_FILENO;

}  // namespace

void Open() {
    if (raw_mode_set || !isatty(kInput)) return;
    if (tcgetattr(kInput, &saved_mode) != 0) return;
    struct termios raw = saved_mode;
    // No line editing, no echo, no signals from keys, no flow control, and
    // Enter arrives as the CR a PC keyboard gives. Output processing stays,
    // so a line end still returns the cursor to the left margin.
    raw.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(kInput, TCSANOW, &raw) == 0) raw_mode_set = true;
}

void Restore() {
    if (!raw_mode_set) return;
    raw_mode_set = false;
    tcsetattr(kInput, TCSAFLUSH, &saved_mode);
}

Read ReadKey(uint8_t& key, int timeout_ms) {
    if (has_pending) {
        has_pending = false;
        key = pending;
        return Read::kKey;
    }
    if (input_ended) return Read::kEnded;
    struct pollfd watch = {kInput, POLLIN, 0};
    const int ready = poll(&watch, 1, timeout_ms);
    if (ready <= 0) return Read::kNone;  // timeout, or a signal to look at
    const ssize_t got = read(kInput, &key, 1);
    if (got == 1) return Read::kKey;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Read::kNone;
    input_ended = true;  // end of file, a hang-up (EIO) or no input at all
    return Read::kEnded;
}

bool KeyReady() {
    if (has_pending) return true;
    uint8_t key = 0;
    if (ReadKey(key, 0) != Read::kKey) return false;
    pending = key;
    has_pending = true;
    return true;
}

void WriteLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Clear() {
    if (!isatty(STDOUT_FILENO)) return;
    std::fputs("\x1b[2J\x1b[H", stdout);
    std::fflush(stdout);
}

}  // namespace machine::terminal
