// zindo-replay's flags.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "machine/headless/headless_state.h"
#include "machine/host/command_line_words.h"

namespace machine::headless {
namespace {

// A true marks a flag that takes a value. A flag added here also needs a branch in
// ParseCommandLine, whose chain has no final else and would pass over it silently.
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

namespace {

// Far beyond any script a person or a test writes.
constexpr size_t kMaxScriptLineBytes = 64 * 1024;
// Keep this a whole number of megabytes: the error message shifts it back down by 20 to print 64.
constexpr size_t kMaxScriptBytes = size_t(64) << 20;

// A script is a file of lines a person wrote: only a regular file is read
// (a FIFO would hold the run before it starts, a device such as /dev/zero
// would never end), opened without waiting, and line by line within
// bounds no script comes near.
bool ReadScriptFile(const std::string& path, std::string& script, std::string& error) {
    // O_NONBLOCK lets the open of a FIFO return without a writer, so the type check below is
    // reached; O_NOCTTY keeps a terminal named as the script from becoming the controlling one.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    // The type is asked of the open descriptor, not the path, so the file examined is the one
    // read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "the script " + path + (S_ISDIR(st.st_mode) ? " is a directory" : " is not a regular file");
        close(fd);
        return false;
    }
    // On success the stream owns fd and fclose closes both; only when fdopen fails must fd be
    // closed by hand.
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return false;
    }
    script.clear();
    std::string line;
    int number = 0;
    bool fine = true;
    // c is an int so that EOF stays distinct from a byte of FFh.
    for (int c; fine && (c = std::getc(file)) != EOF;) {
        if (c != '\n') {
            line += char(c);
            // Tested after the append: 65536 bytes pass, the 65537th fails. number counts finished
            // lines, hence the + 1 for the current one.
            if (line.size() > kMaxScriptLineBytes) {
                error = "the script " + path + ", line " + std::to_string(number + 1) + ": longer than " +
                        std::to_string(kMaxScriptLineBytes) + " bytes";
                fine = false;
            }
            continue;
        }
        ++number;
        script += line;
        script += '\n';
        line.clear();
        // Tested only at line ends, but the line limit bounds how far the text can overshoot.
        if (script.size() > kMaxScriptBytes) {
            error = "the script " + path + " is longer than " + std::to_string(kMaxScriptBytes >> 20) + " MB";
            fine = false;
        }
    }
    // Keeps a last line that has no line end.
    script += line;
    // getc returns EOF for a read error as well as at the end, so ferror must tell them apart. An
    // earlier failure keeps its own message.
    if (fine && std::ferror(file)) {
        error = "cannot read the script " + path;
        fine = false;
    }
    std::fclose(file);
    return fine;
}

}  // namespace

// Options are filled as the words are walked, so after a false return some may already be changed.
// A repeated --script, --trace, --audio or --limit takes the last value given.
bool ParseCommandLine(int argc, const char* const* argv, Options& options, std::string& script,
                      std::string& error) {
    script.clear();
    std::vector<host::CommandLineWord> words;
    if (!host::SplitCommandLine(argc, argv, kOptions, words, error, "argument")) return false;
    std::string script_path;
    for (const auto& [flag, value] : words) {
        // A word that belongs to no flag arrives with an empty flag and its text in value.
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
            // from_chars stops at the first non-digit, so "10x" is caught by end falling short of
            // the value's end. The upper bound keeps limit_ms * 1000 in the clock from overflowing
            // 64 bits.
            if (value.empty() || ec != std::errc() || end != value.data() + value.size() ||
                ms > UINT64_MAX / 1000) {
                error = "--limit needs a number of milliseconds, not '" + std::string(value) + "'";
                return false;
            }
            options.limit_ms = ms;
        } else if (flag == "--no-mouse") {
            options.mouse = false;
        } else if (flag == "--vesa") {
            if (!host::ReadValueWord<VesaFault>(flag, value,
                                                {{"presence", VesaFault::kPresence},
                                                 {"mode", VesaFault::kMode},
                                                 {"info", VesaFault::kInfo},
                                                 {"linelen", VesaFault::kLineLength}},
                                                options.vesa, error))
                return false;
        } else if (flag == "--player") {
            if (!host::ReadValueWord<bool>(flag, value, {{"refuse", true}}, options.player_refuses, error)) return false;
        }
    }
    // Read only after the whole line has parsed, so a bad flag is reported before a bad script.
    if (!script_path.empty() && !ReadScriptFile(script_path, script, error)) return false;
    return true;
}

}  // namespace machine::headless
