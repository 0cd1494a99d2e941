/*
 * Turns argv into a flat list of options and operands, and reports usage and output failures on
 * standard error. SplitCommandLine checks just the form of each word against the caller's table;
 * what a value means is left to the caller. It prints nothing itself: its error text is in the
 * form ReportUsageError takes. The words it returns are views into argv and the table, so both
 * must outlive them.
 */
#include "machine/host/command_line_words.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace machine::host {

bool SplitCommandLine(int argc, const char* const* argv, std::span<const OptionName> table,
                      std::vector<CommandLineWord>& words, std::string& error, std::string_view unknown_kind) {
    words.clear();
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // The length test makes "-" and an empty word operands.
        if (!options || word.size() < 2 || word[0] != '-') {
            words.push_back({{}, word});
            continue;
        }
        if (word == "--") {
            options = false;
            continue;
        }
        std::string_view name = word;
        std::string_view value;
        const size_t equals = word.find('=');
        // An = splits long options alone; "-h=x" is looked up whole.
        const bool value_given = word.starts_with("--") && equals != std::string_view::npos;
        if (value_given) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
        }
        const OptionName* known = nullptr;
        // If a name is in the table twice, the last entry counts.
        for (const OptionName& option : table)
            if (option.name == name) known = &option;
        if (known == nullptr) {
            error = "unknown " + std::string(unknown_kind) + " '" + std::string(word) + "'";
            return false;
        }
        if (known->takes_value && !value_given) {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return false;
            }
            // Moving i on keeps the value from being read again as a word of its own.
            value = argv[++i];
        } else if (!known->takes_value && value_given) {
            error = "option " + std::string(name) + " takes no value";
            return false;
        }
        words.push_back({known->name, value});
    }
    return true;
}

void ReportUsageError(std::string_view prefix, std::string_view program, std::string_view error) {
    std::fprintf(stderr, "%.*s: %.*s (%.*s --help lists the options)\n", int(prefix.size()), prefix.data(),
                 int(error.size()), error.data(), int(program.size()), program.data());
}

bool WriteStandardOutput(std::string_view prefix, std::string_view text) {
    // Cleared so that a failure that sets no errno is not reported with an older reason.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // The flush comes first in the test so that it runs in each case: a full disk may show only
    // when buffered text goes out.
    if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) return true;
    const int reason = errno;
    std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n", int(prefix.size()), prefix.data(),
                 reason != 0 ? std::strerror(reason) : "write error");
    return false;
}

}  // namespace machine::host
