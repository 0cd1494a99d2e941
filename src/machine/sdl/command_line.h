// zindo's command line: what the desktop machine is asked to be (window,
// console, folders) before the program's first statement. The program
// itself still reads no arguments.
#pragma once

#include <string>
#include <string_view>

#include "machine/sdl/screen_mapping.h"

namespace machine::sdl {

enum class ConsoleChoice { kAutomatic, kWindow, kTerminal };

struct CommandLine {
    bool help = false;
    bool version = false;
    bool full_screen = false;
    int scale = 0;  // the window's starting size in multiples of 640x480; 0: remembered or fitted
    ConsoleChoice console = ConsoleChoice::kAutomatic;
    bool scale_mode_given = false;
    ScaleMode scale_mode = ScaleMode::kSharp;
    std::string save_dir;   // empty: the default save folder
    std::string issue_dir;  // empty: found as the usage says
};

inline constexpr int kMaxScale = 16;

// The usage text, ending in a line end.
std::string_view Usage();

// False with a one-line reason in error for an unknown option, a missing
// or bad value, or a second folder.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error);

}  // namespace machine::sdl
