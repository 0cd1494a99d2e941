// The terminal the program was started from: lines go to standard output,
// keys come from the BIOS keyboard buffer.
#include <cstdio>
#include <string>

#include "machine/headless/headless_state.h"
#include "machine/machine.h"
#include "machine/pc/bios_keyboard.h"

namespace machine::headless {
namespace {

std::string console_output;
bool break_check = true;  // the console library starts with it on

void Write(std::string_view text) {
    console_output.append(text);
    std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

void ResetConsole() {
    console_output.clear();
    break_check = true;
}

const std::string& ConsoleOutput() { return console_output; }

}  // namespace machine::headless

namespace machine {
using namespace machine::headless;

void ConsoleClear() {
    // A file or a pipe has no screen to clear.
    if (CurrentOptions().console_is_terminal) Write("\x1b[2J\x1b[H");
}

void ConsoleWriteLine(std::string_view text) {
    Write(text);
    Write("\n");
}

bool ConsoleKeyWaiting() {
    AdvanceBy(100);
    return !keyboard::ConsoleBufferEmpty();
}

uint8_t ConsoleReadKey() {
    AdvanceBy(0);  // input queued for this instant
    while (keyboard::ConsoleBufferEmpty()) {
        uint64_t next = 0;
        if (!NextEventTime(next)) EndRunTimeLimit();  // nothing will ever be typed
        AdvanceTo(next);
    }
    return keyboard::ConsoleBufferTake();
}

void ConsoleSetBreakCheck(bool on) { break_check = on; }

}  // namespace machine
