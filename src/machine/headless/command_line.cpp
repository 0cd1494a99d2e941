// zindo-replay's flags.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/headless/headless_state.h"
#include "machine/host/command_line_words.h"

namespace machine::headless {
namespace {

constexpr host::OptionName kOptions[] = {
    {"--help"},          {"--version"},       {"--script", true},   {"--trace", true},
    {"--trace-banks"},   {"--audio", true},   {"--limit", true},    {"--no-mouse"},
    {"--vesa", true},    {"--player", true},
};

}  // namespace

std::string_view Usage() {
    return "usage: zindo-replay [--script FILE] [--trace FILE] [--trace-banks] [--audio FILE.wav]\n"
           "                    [--limit MS] [--no-mouse] [--vesa presence|mode|info|linelen]\n"
           "                    [--player refuse]\n"
           "       zindo-replay --help | --version\n";
}

bool ParseCommandLine(int argc, const char* const* argv, Options& options, std::string& script,
                      std::string& error) {
    script.clear();
    std::vector<host::CommandLineWord> words;
    if (!host::SplitCommandLine(argc, argv, kOptions, words, error, "argument")) return false;
    std::string script_path;
    for (const auto& [flag, value] : words) {
        if (flag.empty()) {
            error = "unknown argument '" + std::string(value) + "'";
            return false;
        } else if (flag == "--help") {
            options.show_help = true;
        } else if (flag == "--version") {
            options.show_version = true;
        } else if (flag == "--script") {
            script_path = value;
        } else if (flag == "--trace") {
            options.trace_path = value;
        } else if (flag == "--trace-banks") {
            options.trace_banks = true;
        } else if (flag == "--audio") {
            options.audio_path = value;
        } else if (flag == "--limit") {
            uint64_t ms = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size() ||
                ms > UINT64_MAX / 1000) {
                error = "--limit needs a number of milliseconds, not '" + std::string(value) + "'";
                return false;
            }
            options.limit_ms = ms;
        } else if (flag == "--no-mouse") {
            options.mouse = false;
        } else if (flag == "--vesa") {
            if (value == "presence") {
                options.vesa = VesaFault::kPresence;
            } else if (value == "mode") {
                options.vesa = VesaFault::kMode;
            } else if (value == "info") {
                options.vesa = VesaFault::kInfo;
            } else if (value == "linelen") {
                options.vesa = VesaFault::kLineLength;
            } else {
                error = "--vesa takes presence, mode, info or linelen, not '" + std::string(value) + "'";
                return false;
            }
        } else if (flag == "--player") {
            if (value != "refuse") {
                error = "--player takes refuse, not '" + std::string(value) + "'";
                return false;
            }
            options.player_refuses = true;
        }
    }
    if (!script_path.empty()) {
        // A directory opens as a stream that reads as empty: it would pass
        // for a script without events.
        std::error_code ignored;
        if (std::filesystem::is_directory(script_path, ignored)) {
            error = "the script " + script_path + " is a directory";
            return false;
        }
        std::ifstream in(script_path, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        if (!in || in.bad()) {
            error = "cannot read the script " + script_path;
            return false;
        }
        script = text.str();
    }
    return true;
}

}  // namespace machine::headless
