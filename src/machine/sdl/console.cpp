// The console of the DOS console library: the terminal the program was
// started from for text, and two keyboards for keys: the terminal's, and
// the window's while it is open (its make codes reach the BIOS handler,
// which buffers their characters).
#include "machine/machine.h"
#include "machine/pc/bios_keyboard.h"
#include "machine/sdl/sdl_machine.h"
#include "machine/sdl/terminal_console.h"

namespace machine {
namespace {

// How long one look at the keyboards waits while a key is awaited: the
// window's events end it at once; the terminal is watched in between.
constexpr int kKeyWaitMs = 10;

bool TakeKey(uint8_t& key) {
    if (!keyboard::ConsoleBufferEmpty()) {
        key = keyboard::ConsoleBufferTake();
        return true;
    }
    return terminal::ReadKey(key, 0) == terminal::Read::kKey;
}

}  // namespace

void ConsoleClear() { terminal::Clear(); }
void ConsoleWriteLine(std::string_view text) { terminal::WriteLine(text); }

bool ConsoleKeyWaiting() {
    sdl::ProgramPoll();
    return !keyboard::ConsoleBufferEmpty() || terminal::KeyReady();
}

uint8_t ConsoleReadKey() {
    for (;;) {
        sdl::CheckSignals();
        sdl::PumpEvents();
        uint8_t key = 0;
        if (TakeKey(key)) {
            sdl::LogEvent("consolekey", key);
            return key;
        }
        if (sdl::WindowIsOpen()) {
            sdl::WaitForEvents(kKeyWaitMs);
            continue;
        }
        // Only the terminal can answer, and it has nothing more to say: the
        // question would wait forever.
        const terminal::Read got = terminal::ReadKey(key, -1);
        if (got == terminal::Read::kKey) {
            sdl::LogEvent("consolekey", key);
            return key;
        }
        if (got == terminal::Read::kEnded) {
            terminal::WriteLine("The console's input has ended: no key left to answer with.");
            Exit(kExitConsoleInputEnded);
        }
    }
}

}  // namespace machine
