// The command-line habits zindo, zindo-replay and zindo-album share: an
// option's value as "--opt value" or "--opt=value", "--" before words that
// are never options, a usage error told in one line that points to --help,
// and a --help or --version text that could not be written is a failure,
// not a success.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace machine::host {

// An option a program knows, as typed ("--scale", or a short "-h").
struct OptionName {
    std::string_view name;
    bool takes_value = false;
};

// One word of the command line as read: an option with its value, or an
// operand (option empty, the word in value).
struct CommandLineWord {
    std::string_view option;
    std::string_view value;
};

// argv[1..] by the table. A value is the rest of its word after '=' or else
// the next word, whatever it holds. After "--", and for "-" or a word not
// starting with '-', the word is an operand. False with a one-line reason
// for an option the table lacks ("unknown <unknown_kind> 'X'"), a missing
// value, or a value given to an option that takes none.
bool SplitCommandLine(int argc, const char* const* argv, std::span<const OptionName> table,
                      std::vector<CommandLineWord>& words, std::string& error,
                      std::string_view unknown_kind = "option");

// One of the words an option's value may be, and what it stands for.
template <typename T>
struct ValueWord {
    std::string_view word;
    T meaning;
};

// What value means among words; false with "<option> takes a, b or c, not
// '<value>'" when it is none of them.
template <typename T>
bool ReadValueWord(std::string_view option, std::string_view value, std::initializer_list<ValueWord<T>> words,
                   T& meaning, std::string& error) {
    std::string named;
    for (const ValueWord<T>& w : words) {
        if (w.word == value) {
            meaning = w.meaning;
            return true;
        }
        named += named.empty() ? "" : &w == words.end() - 1 ? " or " : ", ";
        named += w.word;
    }
    error = std::string(option) + " takes " + named + ", not '" + std::string(value) + "'";
    return false;
}

// "<prefix>: <error> (<program> --help lists the options)" on standard error.
void ReportUsageError(std::string_view prefix, std::string_view program, std::string_view error);

// The text on standard output, flushed. False, with the reason on standard
// error after prefix, when not all of it reached its file (a full disk, a
// closed pipe).
bool WriteStandardOutput(std::string_view prefix, std::string_view text);

}  // namespace machine::host
