/*
 * Turns the argument words into a CommandLine, or into one line of error text. The words are first
 * split into option and value pairs against kOptions; ParseCommandLine then takes the pairs in
 * order, checks each value and reports failure through its return value. ReadCommandLine wraps it
 * and ends the process on an error, --help or --version, so its caller gets control back only with
 * a line to run with.
 */
#include "machine/sdl/command_line.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "machine/host/command_line_words.h"

#ifndef ZINDO_VERSION
#define ZINDO_VERSION "unknown"
#endif

namespace machine::sdl {
namespace {

// True marks the options that take a value. A name added here also needs a branch in
// ParseCommandLine: the chain there has no final else, so the option would be accepted and do
// nothing.
constexpr host::OptionName kOptions[] = {
    {"--help"},          {"-h"},
    {"--version"},       {"--fullscreen"},
    {"--windowed"},      {"--scale", true},
    {"--scale-mode", true}, {"--console", true},
    {"--save-dir", true},   {"--sound", true},
};

// The option's value as a whole number from 1 to most; false with a
// one-line reason when it is not one.
bool ReadWholeNumber(std::string_view option, std::string_view value, int most, int& number, std::string& error) {
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The end check makes the whole value count: "2x" parses as 2 but stops before the x and is
    // refused. A number too large for int arrives as an error code, and "-1" parses but falls
    // below 1. With most at 16, "16" passes and "17" does not.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n < 1 || n > most) {
        error = std::string(option) + " takes a whole number from 1 to " + std::to_string(most) + ", not '" +
                std::string(value) + "'";
        return false;
    }
    // Written only after every check, so a refused value leaves the caller's number as it was.
    number = n;
    return true;
}

}  // namespace

std::string Usage() {
    // The ZINDO_DATA_DIR macros must be string literals, as they are joined to their neighbours at
    // compile time. The 1-5 of --sound is typed by hand and has to follow kSoundChoices.
    return "usage: zindo [OPTIONS] [ISSUE-DIR]\n"
           "\n"
           "Reads the issue (zelkofru.n, frunzelk.o) in ISSUE-DIR; without one, in the\n"
           "first of these folders that holds zelkofru.n:\n"
           "  the current directory\n"
           "  the program's own folder (a build tree)\n"
           "  " ZINDO_DATA_DIR_FROM_BIN " beside the program's folder (an install anywhere)\n"
           "  " ZINDO_DATA_DIR " (where the install puts the sample issue)\n"
           "\n"
           "  --console window|terminal  where the setup dialog and the messages appear\n"
           "                             (default: the terminal when run from one)\n"
           "  --fullscreen               start in full screen (Alt+Enter toggles it)\n"
           "  --windowed                 start in a window, even when full screen is remembered\n"
           "  --scale N                  open the window at N times 640x480\n"
           "  --scale-mode sharp|integer whole multiples, then a sharp-edged filter to\n"
           "                             the window (sharp, default), or whole multiples only\n"
           "  --save-dir DIR             save articles into DIR\n"
           "  --sound N                  answer the sound dialog's device question with N (1-5)\n"
           "  --help                     this text\n"
           "  --version                  the program's version\n"
           "\n"
           "A value follows its option as --scale 2 or --scale=2; after -- every word is\n"
           "the ISSUE-DIR. F12 saves a screenshot into the pictures folder. The window's\n"
           "size and full screen are remembered in $XDG_CONFIG_HOME/zindo/settings\n"
           "(~/.config/zindo/settings when XDG_CONFIG_HOME is not set).\n"
           "\n"
           "Exit codes: 0 the reader was closed; 1 the console's input ended, or this text\n"
           "could not be written; 2 a usage error; 10 the archive could not be read; 50 no\n"
           "display or no 640x480 mode; 51 the display went away; 52, 53 the video card's\n"
           "VESA BIOS is too old or broken; 250 the sound player refused; 128+N signal N.\n";
}

// A repeated option overrides the earlier one: --scale 2 --scale 3 gives 3. On failure the line
// keeps what was read before the bad word, so it is meant for use only after true.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    line = CommandLine{};
    std::vector<host::CommandLineWord> words;
    if (!host::SplitCommandLine(argc, argv, kOptions, words, error)) return false;
    bool issue_given = false;
    for (const auto& [option, value] : words) {
        // An empty option name marks a plain word, which can only be the ISSUE-DIR.
        if (option.empty()) {
            if (issue_given) {
                error = "one ISSUE-DIR only, not also '" + std::string(value) + "'";
                return false;
            }
            // An empty issue_dir in CommandLine means none was given, so accepting one here would
            // quietly search the default folders instead.
            if (value.empty()) {
                error = "ISSUE-DIR is empty";
                return false;
            }
            line.issue_dir = value;
            issue_given = true;
        } else if (option == "--help" || option == "-h") {
            line.help = true;
        } else if (option == "--version") {
            line.version = true;
        } else if (option == "--fullscreen") {
            line.full_screen = true;
        } else if (option == "--windowed") {
            line.windowed = true;
        } else if (option == "--scale") {
            if (!ReadWholeNumber(option, value, kMaxScale, line.scale, error)) return false;
        } else if (option == "--sound") {
            if (!ReadWholeNumber(option, value, kSoundChoices, line.sound, error)) return false;
        } else if (option == "--console") {
            if (!host::ReadValueWord<ConsoleChoice>(
                    option, value, {{"window", ConsoleChoice::kWindow}, {"terminal", ConsoleChoice::kTerminal}},
                    line.console, error))
                return false;
        } else if (option == "--scale-mode") {
            if (!host::ReadValueWord<ScaleMode>(option, value,
                                                {{"sharp", ScaleMode::kSharp}, {"integer", ScaleMode::kInteger}},
                                                line.scale_mode, error))
                return false;
            // The mode is kSharp by default, so only this flag tells --scale-mode sharp from no
            // option at all.
            line.scale_mode_given = true;
        } else if (option == "--save-dir") {
            if (value.empty()) {
                error = "--save-dir needs a folder";
                return false;
            }
            line.save_dir = value;
        }
    }
    // Checked after the loop, so the order of the two words makes no difference.
    if (line.full_screen && line.windowed) {
        error = "--fullscreen and --windowed ask for opposite things";
        return false;
    }
    return true;
}

void ReadCommandLine(int argc, const char* const* argv, CommandLine& line) {
    std::string error;
    // Errors come before help: --help --scale 99 ends with the usage error, not the text.
    if (!ParseCommandLine(argc, argv, line, error)) {
        host::ReportUsageError("zindo", "zindo", error);
        std::exit(kExitUsage);
    }
    if (line.help || line.version) {
        // With both options given, help wins.
        const std::string text = line.help ? Usage() : "zindo " ZINDO_VERSION "\n";
        std::exit(host::WriteStandardOutput("zindo", text) ? 0 : kExitNotWritten);
    }
}

}  // namespace machine::sdl
