#include "machine/sdl/command_line.h"

#include <charconv>

namespace machine::sdl {

std::string_view Usage() {
    return "usage: zindo [OPTIONS] [ISSUE-DIR]\n"
           "\n"
           "Reads the issue (zelkofru.n, frunzelk.o) in ISSUE-DIR; without one, in the\n"
           "current directory when it holds zelkofru.n, else beside the program (a build\n"
           "tree), else the installed sample issue.\n"
           "\n"
           "  --console window|terminal  where the setup dialog and the messages appear\n"
           "                             (default: the terminal when run from one)\n"
           "  --fullscreen               start in full screen (Alt+Enter toggles it)\n"
           "  --scale N                  open the window at N times 640x480\n"
           "  --scale-mode sharp|integer whole multiples, then a sharp-edged filter to\n"
           "                             the window (sharp, default), or whole multiples only\n"
           "  --save-dir DIR             save articles into DIR\n"
           "  --help                     this text\n"
           "  --version                  the program's version\n"
           "\n"
           "F12 saves a screenshot into the pictures folder.\n";
}

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    line = CommandLine{};
    bool options = true;  // until "--"
    bool issue_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool has_inline_value = false;
        if (options && arg.starts_with("--")) {
            const size_t equals = arg.find('=');
            if (equals != std::string_view::npos) {
                value = arg.substr(equals + 1);
                arg = arg.substr(0, equals);
                has_inline_value = true;
            }
        }
        const bool takes_value = options && (arg == "--scale" || arg == "--console" || arg == "--save-dir" ||
                                             arg == "--scale-mode");
        if (takes_value && !has_inline_value) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            value = argv[++i];
        } else if (has_inline_value && !takes_value) {
            error = "option " + std::string(arg) + " takes no value";
            return false;
        }
        if (!options || arg.empty() || arg[0] != '-' || arg == "-") {
            if (issue_given) {
                error = "one ISSUE-DIR only, not also '" + std::string(arg) + "'";
                return false;
            }
            if (arg.empty()) {
                error = "ISSUE-DIR is empty";
                return false;
            }
            line.issue_dir = arg;
            issue_given = true;
        } else if (arg == "--") {
            options = false;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--fullscreen") {
            line.full_screen = true;
        } else if (arg == "--scale") {
            int n = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size() || n < 1 ||
                n > kMaxScale) {
                error = "--scale takes a whole number from 1 to " + std::to_string(kMaxScale) + ", not '" +
                        std::string(value) + "'";
                return false;
            }
            line.scale = n;
        } else if (arg == "--console") {
            if (value == "window") {
                line.console = ConsoleChoice::kWindow;
            } else if (value == "terminal") {
                line.console = ConsoleChoice::kTerminal;
            } else {
                error = "--console takes window or terminal, not '" + std::string(value) + "'";
                return false;
            }
        } else if (arg == "--scale-mode") {
            if (value == "sharp") {
                line.scale_mode = ScaleMode::kSharp;
            } else if (value == "integer") {
                line.scale_mode = ScaleMode::kInteger;
            } else {
                error = "--scale-mode takes sharp or integer, not '" + std::string(value) + "'";
                return false;
            }
            line.scale_mode_given = true;
        } else if (arg == "--save-dir") {
            if (value.empty()) {
                error = "--save-dir needs a folder";
                return false;
            }
            line.save_dir = value;
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
    }
    return true;
}

}  // namespace machine::sdl
