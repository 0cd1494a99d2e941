// The console of the DOS console library, in one of two places: the
// terminal the program was started from, or the window's own 80x25 text
// screen. Keys come from the window while it is open (its make codes reach
// the BIOS handler, which buffers their characters) and from standard
// input: the terminal's raw keys, or the bytes of a pipe or a file.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/pc/bios_keyboard.h"
#include "machine/host/dos_files.h"
#include "machine/pc/key_delivery.h"
#include "machine/pc/signal_end.h"
#include "machine/pc/text_screen.h"
#include "machine/pc/video_card.h"
#include "machine/sdl/host_folders.h"
#include "machine/sdl/screen_text.h"
#include "machine/sdl/sdl_machine.h"
#include "machine/sdl/terminal_console.h"

namespace machine {
namespace sdl {
namespace {

// How long one look at the keyboards waits while a key is awaited: the
// window's events end it at once; the terminal, a pipe and the cursor's
// blink are looked at in between.
constexpr int kKeyWaitMs = 10;

// The lines written since the text screen was last cleared: at an end with
// a message, that message.
std::vector<std::string> message;

constexpr uint8_t kCtrlC = 0x03;

// Ctrl-C typed on the terminal the console is: the terminal's raw mode
// makes it a byte, and a person means by it what a shell means, so the run
// ends as SIGINT ends it (status 130), everything given back first. The
// same byte from a pipe or a file is only a key, which the dialog drops.
uint8_t CheckInterruptKey(uint8_t key) {
    if (key == kCtrlC && !Config().window_console && isatty(STDIN_FILENO)) {
        ReleaseMachine(128 + SIGINT);
        EndBySignal(SIGINT);
    }
    return key;
}

bool TakeKey(uint8_t& key) {
    if (!keyboard::ConsoleBufferEmpty()) {
        key = keyboard::ConsoleBufferTake();
        return true;
    }
    if (!Config().keys_from_input || terminal::ReadKey(key, 0) != terminal::Read::kKey) return false;
    CheckInterruptKey(key);
    return true;
}

// Only visible characters: the bell line reads as nothing on a terminal.
bool Visible(const std::string& line) {
    for (unsigned char c : line) {
        if (c >= 0x20) return true;
    }
    return false;
}

// Waits for a key typed into the window or its close button, the text
// screen blinking its cursor meanwhile.
void HoldUntilKey() {
    for (;;) {
        CheckSignals();
        PresentTextScreen();
        CheckTitle();
        // Polled, not waited for: SDL's X11 wait leaves a wake-up aimed at
        // the window, which the window's end right after the key can meet
        // as an X error (BadWindow) instead of a clean exit.
        SDL_Event event;
        if (!SDL_PollEvent(&event)) {
            SDL_Delay(kKeyWaitMs);
            continue;
        }
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            const SDL_Scancode key = event.key.keysym.scancode;
            // The window's own keys (a screenshot, full screen) and a
            // modifier on its way to one of them are no answer.
            const bool modifier = key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI;
            const bool enter = key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
            if (key == SDL_SCANCODE_F12) {
                TakeScreenshot();
            } else if (enter && (event.key.keysym.mod & KMOD_ALT)) {
                ToggleFullScreen();
            } else if (!modifier) {
                return;
            }
            continue;
        }
        if (event.type == SDL_QUIT) return;
        if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                ShowFrameAgain();
            }
        }
    }
}

}  // namespace

void ForgetMessage() { message.clear(); }

void EndWithMessage(int) {
    // Where the reader looked for what it could not open: the program says
    // only "Fatal system error.", the machine knows which folder it was.
    // The same for a sound setup the audio system refused, with the way on.
    std::vector<std::string> where;
    if (!WhyNoAudio().empty()) {
        where.push_back(WhyNoAudio());
        where.push_back("Choose 5 (No sound) in the sound setup to read without sound.");
    }
    for (const files::FailedRead& failed : files::FailedReads()) {
        const size_t slash = failed.path.rfind('/');
        const std::string name = slash == std::string::npos ? failed.path : failed.path.substr(slash + 1);
        const std::string folder = slash == std::string::npos ? "." : failed.path.substr(0, slash);
        where.push_back(name + ": " + std::strerror(failed.error) + " (in " + AbsolutePath(folder) + ")");
    }
    if (!Config().window_console) {
        for (const std::string& line : where) std::fprintf(stderr, "zindo: %s\n", line.c_str());
        return;
    }
    for (const std::string& line : message) {
        if (Visible(line)) std::fprintf(stderr, "%s\n", line.c_str());
    }
    for (const std::string& line : where) std::fprintf(stderr, "zindo: %s\n", line.c_str());
    std::fflush(stderr);
    if (!WindowIsOpen() || card::Mode() != kModeText) return;
    for (const std::string& line : where) text::WriteLine(ScreenTextOf(line));
    HoldUntilKey();
}

}  // namespace sdl

void ConsoleClear() {
    if (!sdl::Config().window_console) {
        terminal::Clear();
        return;
    }
    text::Clear();
    sdl::ForgetMessage();
    sdl::PresentTextScreen();
}

void ConsoleWriteLine(std::string_view text) {
    if (!sdl::Config().window_console) {
        terminal::WriteLine(text);
        return;
    }
    text::WriteLine(text);
    sdl::message.emplace_back(text);
    sdl::PresentTextScreen();
}

bool ConsoleKeyWaiting() {
    sdl::ProgramPoll();
    sdl::PresentTextScreen();
    return !keyboard::ConsoleBufferEmpty() || (sdl::Config().keys_from_input && terminal::KeyReady());
}

uint8_t ConsoleReadKey() {
    for (;;) {
        sdl::CheckSignals();
        // Each turn is a look at the keyboard: a key typed and let go
        // before it has its bytes delivered now.
        keyboard::ProgramLooked();
        sdl::PumpEvents();
        sdl::PresentTextScreen();
        uint8_t key = 0;
        if (sdl::TakeKey(key)) {
            sdl::LogEvent("consolekey", key);
            return key;
        }
        if (sdl::WindowIsOpen()) {
            sdl::WaitForEvents(sdl::kKeyWaitMs);
            continue;
        }
        // Only the terminal can answer, and it has nothing more to say: the
        // question would wait forever.
        const terminal::Read got = terminal::ReadKey(key, -1);
        if (got == terminal::Read::kKey) {
            sdl::CheckInterruptKey(key);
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
