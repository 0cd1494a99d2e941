// The headless machine: virtual time, scripted input, frames and trace kept
// for inspection. zindo-replay configures it from its command line; unit
// tests configure it directly and look inside it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/pc/vesa_bios.h"

namespace machine::headless {

using VesaFault = machine::vesa::Fault;

struct Options {
    bool mouse = true;                 // false: --no-mouse
    VesaFault vesa = VesaFault::kNone; // --vesa
    bool player_refuses = false;       // --player refuse
    uint64_t limit_ms = 600000;        // --limit
    std::string trace_path;            // --trace ("" = none)
    bool trace_kept = true;            // the lines also kept in memory for TraceLines (tests); zindo-replay keeps none
    bool trace_banks = false;          // --trace-banks
    std::string audio_path;            // --audio ("" = none)
    bool console_is_terminal = false;  // clear the screen as ESC [ 2 J ESC [ H
    bool show_help = false;            // --help: the synopsis on standard output, nothing run
    bool show_version = false;         // --version: the name and version, nothing run
};

// zindo-replay's own outcomes; every other exit code is the program's.
inline constexpr int kReplayUsageError = 2;  // before the program starts
inline constexpr int kReplayTimeLimit = 3;   // --limit passed, or a key awaited after the last event
inline constexpr int kReplayOutputLost = 4;  // a trace, shot or audio file asked for was not (wholly) written

// zindo-replay's command line (argv[0] is the program): fills the options
// and reads the script file into script. False, with the reason in error,
// on a usage error: an unknown flag, a bad or missing value, a script that
// cannot be read (a directory among them). --help and --version only set
// their option.
bool ParseCommandLine(int argc, const char* const* argv, Options& options, std::string& script,
                      std::string& error);
std::string_view Usage();  // the synopsis, ending in a line end

// A fresh machine: clock 0, video memory, DAC and key buffer zero, text
// mode, BIOS keyboard handler, no script. Call before each test.
void Configure(const Options& options);

// Parses a script (the event lines of zindo-replay) and queues its events.
// False with a message naming the line when it is malformed.
bool LoadScript(std::string_view text, std::string& error);

// ---- inspection, for tests ----
uint64_t NowUs();
uint16_t CurrentMode();              // 0x03, 0x13, or 0x101 for the VESA mode
const uint8_t* VideoMemory();        // 1 MB
uint16_t LineLengthBytes();          // logical line of the VESA mode (1024 once set)
const uint8_t* Dac();                // 768 6-bit components, what the card shows now
uint32_t RetraceCount();             // frames shown since start
uint16_t SelectedBank();

// The frame shown at the latest retrace, as 8-bit RGB (320x200 or 640x480;
// 0x0 when it was shown in text mode). Its DAC is the one of that retrace;
// its pixels are converted when first asked for after it, so ask before the
// program draws again. Shots and the observer get the pixels of the instant.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;        // width x height x 3
    std::vector<uint8_t> dac;        // the 768 DAC components it was shown through
};
const Frame& LastShownFrame();

// Every trace line so far, time stamp included, without the line end.
const std::vector<std::string>& TraceLines();

// Called at every retrace with the frame just shown (fade tests record the
// DAC states). nullptr to stop.
using RetraceObserver = void (*)(uint32_t retrace, const Frame& frame);
void SetRetraceObserver(RetraceObserver observer);

// Instead of ending the process, Exit calls this hook (which may throw to
// unwind the test). nullptr restores the default: flush and end the process.
using ExitHook = void (*)(int code);
void SetExitHook(ExitHook hook);

// Text the console has written so far (what zindo-replay sends to stdout).
const std::string& ConsoleOutput();

// Queues input directly, as a script event at the current time would.
// Delivered at the next wait. PressKey sends the byte, or byte | 80h when
// down is false; E0h prefixes are sent by the caller.
void PressKey(uint8_t scan_code, bool down);   // a set-1 byte, E0h prefixes sent by the caller
void TypeText(std::string_view text);
void MoveMouse(uint16_t x, uint16_t y, bool left, bool right);

// Ends the run: flushes the trace and the audio file. Exit calls it.
void Finish();

}  // namespace machine::headless
