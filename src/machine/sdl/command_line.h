// zindo's command line: what the desktop machine is asked to be (window,
// console, folders) before the program's first statement. The program
// itself still reads no arguments.
#pragma once

#include <string>

#include "machine/sdl/screen_mapping.h"

namespace machine::sdl {

enum class ConsoleChoice { kAutomatic, kWindow, kTerminal };

struct CommandLine {
    bool help = false;
    bool version = false;
    bool full_screen = false;
    bool windowed = false;  // a window for this run, whatever the settings remember
    int scale = 0;  // the window's starting size in multiples of 640x480; 0: remembered or fitted
    int sound = 0;  // 1..5: the sound setup's first question answered so; 0: asked
    ConsoleChoice console = ConsoleChoice::kAutomatic;
    bool scale_mode_given = false;
    ScaleMode scale_mode = ScaleMode::kSharp;
    std::string save_dir;   // empty: the default save folder
    std::string issue_dir;  // empty: found as the usage says
};

inline constexpr int kMaxScale = 16;
inline constexpr int kSoundChoices = 5;

// An exit of zindo's own before the machine starts: --help or --version
// whose text could not be written.
inline constexpr int kExitNotWritten = 1;
inline constexpr int kExitUsage = 2;

// The usage text, ending in a line end.
std::string Usage();

// False with a one-line reason in error for an unknown option, a missing
// or bad value, or a second folder.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error);

// ParseCommandLine, and the process ended as the command line asks when it
// is wrong (2) or asks for --help or --version (0, or 1 when the text could
// not be written).
void ReadCommandLine(int argc, const char* const* argv, CommandLine& line);

}  // namespace machine::sdl
