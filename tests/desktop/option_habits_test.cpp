// The command-line habits zindo, zindo-replay and zindo-album share, each
// program run as a person runs it: values as "--opt value" and
// "--opt=value", "--" before words that are never options, a usage error
// in one line pointing to --help, and --help or --version that cannot be
// written ending in failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/process_run.h"
#include "support/temp_dir.h"

namespace {

struct Program {
    const char* name;    // as its usage and --help hint say it
    const char* path;
    const char* prefix;  // what its messages start with
    const char* option;  // one option with a value, a good and a bad value for it ("" for none)
    const char* good;
    const char* bad;
    const char* flag;    // one option without a value ("" for none)
};

const Program kPrograms[] = {
    {"zindo", ZINDO_PATH, "zindo: ", "--scale", "2", "2x", "--fullscreen"},
    {"zindo-replay", ZINDO_REPLAY_PATH, "replay: ", "--limit", "5", "ten", "--no-mouse"},
    {"zindo-album", ZINDO_ALBUM_PATH, "zindo-album: ", "", "", "", ""},
};

enum class Outcome { kHelp, kVersion, kUsageError, kNotWritten };

struct Habit {
    const char* what;
    std::vector<std::string> args;  // {option}, {good}, {bad}, {flag} stand for the program's
    Outcome outcome;
    bool full_output = false;        // standard output is /dev/full
};

const Habit kHabits[] = {
    {"--help", {"--help"}, Outcome::kHelp},
    {"--version", {"--version"}, Outcome::kVersion},
    {"--help to a full disk", {"--help"}, Outcome::kNotWritten, true},
    {"--version to a full disk", {"--version"}, Outcome::kNotWritten, true},
    {"an unknown option", {"--no-such-option"}, Outcome::kUsageError},
    {"an unknown short option", {"-q"}, Outcome::kUsageError},
    {"a value after =", {"{option}={good}", "--help"}, Outcome::kHelp},
    {"a value as the next word", {"{option}", "{good}", "--help"}, Outcome::kHelp},
    {"a bad value after =", {"{option}={bad}", "--help"}, Outcome::kUsageError},
    {"a missing value", {"--help", "{option}"}, Outcome::kUsageError},
    {"a value for a flag", {"{flag}=1", "--help"}, Outcome::kUsageError},
    {"-- before words that look like options", {"--", "--help", "--help"}, Outcome::kUsageError},
    {"-- at the end", {"--help", "--"}, Outcome::kHelp},
};

// The habit's words for the program; false when it has no such option.
bool Words(const Program& program, const Habit& habit, std::vector<std::string>& args) {
    args = {program.path};
    for (std::string word : habit.args) {
        for (const auto& [token, text] : {std::pair{"{option}", program.option}, {"{good}", program.good},
                                          {"{bad}", program.bad}, {"{flag}", program.flag}}) {
            const size_t at = word.find(token);
            if (at == std::string::npos) continue;
            if (*text == '\0') return false;
            word.replace(at, std::string(token).size(), text);
        }
        args.push_back(word);
    }
    return true;
}

TEST(OptionHabits, TheThreeProgramsReadTheirCommandLinesAlike) {
    for (const Program& program : kPrograms) {
        for (const Habit& habit : kHabits) {
            std::vector<std::string> args;
            if (!Words(program, habit, args)) continue;
            SCOPED_TRACE(std::string(program.name) + ", " + habit.what);
            testsupport::TempDir dir;
            const auto run = testsupport::FinishProcess(testsupport::StartProcess(dir.path().string(), args, [&] {
                if (!habit.full_output) return;
                const int full = open("/dev/full", O_WRONLY);
                if (full < 0) _exit(126);
                dup2(full, 1);
            }));
            const size_t lines = std::count(run.err.begin(), run.err.end(), '\n');
            switch (habit.outcome) {
                case Outcome::kHelp:
                    EXPECT_EQ(run.exit_code, 0) << run.err;
                    EXPECT_EQ(run.out.rfind(std::string("usage: ") + program.name, 0), 0u) << run.out;
                    EXPECT_EQ(run.err, "");
                    break;
                case Outcome::kVersion:
                    EXPECT_EQ(run.exit_code, 0) << run.err;
                    EXPECT_EQ(run.out.rfind(std::string(program.name) + " ", 0), 0u) << run.out;
                    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
                    EXPECT_EQ(run.err, "");
                    break;
                case Outcome::kUsageError:
                    EXPECT_EQ(run.exit_code, 2) << run.err;
                    EXPECT_EQ(run.out, "");
                    EXPECT_EQ(lines, 1u) << run.err;
                    EXPECT_EQ(run.err.rfind(program.prefix, 0), 0u) << run.err;
                    EXPECT_NE(run.err.find(std::string(program.name) + " --help"), std::string::npos) << run.err;
                    break;
                case Outcome::kNotWritten:
                    EXPECT_NE(run.exit_code, 0);
                    EXPECT_NE(run.exit_code, 2) << "not a usage error";
                    EXPECT_EQ(lines, 1u) << run.err;
                    EXPECT_EQ(run.err.rfind(program.prefix, 0), 0u) << run.err;
                    break;
            }
            EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing written where it ran";
        }
    }
}

}  // namespace
