// The replay script and zindo-replay's command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include <vector>

#include "machine/headless/headless.h"
#include "machine/machine.h"
#include "support/headless_run.h"
#include "support/browse_script.h"
#include "support/replay_run.h"
#include "support/temp_dir.h"

namespace {

using testsupport::FreshMachine;

std::vector<uint8_t> bytes;
void Record() { bytes.push_back(machine::InPort(0x60)); }

TEST(Script, CommentsBlankLinesRawCodesAndTypedSpaces) {
    FreshMachine({}, "# a tour\n\n  \r\n5 key 0x1C down   # Enter by its code\r\n"
                     "5 key 30 up\n5 type  a b # typed: ' a b'\n5 key s down\n");
    bytes.clear();
    machine::SetKeyboardVector(Record);
    std::string typed;
    for (int i = 0; i < 4; ++i) typed += char(machine::ConsoleReadKey());
    EXPECT_EQ(typed, " a b");
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x1C, 0x9E, 0x1F}));
    EXPECT_EQ(machine::headless::NowUs(), 5000u);
}

TEST(Script, MalformedLinesAreNamedByNumber) {
    const struct {
        const char* script;
        const char* line;
    } cases[] = {
        {"x key Esc down\n", "line 1:"},
        {"-5 close\n", "line 1:"},
        {"\n10 key Foo down\n", "line 2:"},
        {"10 key Esc sideways\n", "line 1:"},
        {"10 key Esc\n", "line 1:"},
        {"10 key 0x100 down\n", "line 1:"},
        {"10 mouse 1\n", "line 1:"},
        {"10 mouse 1 2 middle\n", "line 1:"},
        {"10 mouse 1 70000\n", "line 1:"},
        {"10 shot\n", "line 1:"},
        {"10 type\n", "line 1:"},
        {"10 close now\n", "line 1:"},
        {"10 jump\n", "line 1:"},
        {"10\n", "line 1:"},
        {"20 close\n# back in time\n10 close\n", "line 3:"},
    };
    for (const auto& c : cases) {
        machine::headless::Configure({});
        std::string error;
        EXPECT_FALSE(machine::headless::LoadScript(c.script, error)) << c.script;
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.script << " -> " << error;
    }
}

TEST(CommandLine, FlagsFillTheOptions) {
    testsupport::TempDir dir;
    dir.WriteFile("s.txt", "0 close\n");
    const std::string script_path = dir.Path("s.txt");
    const char* argv[] = {"zindo-replay", "--script", script_path.c_str(), "--trace", "t.txt",
                          "--trace-banks", "--audio", "a.wav", "--limit", "1500", "--no-mouse",
                          "--vesa", "linelen", "--player", "refuse"};
    machine::headless::Options o;
    std::string script, error;
    ASSERT_TRUE(machine::headless::ParseCommandLine(int(std::size(argv)), argv, o, script, error)) << error;
    EXPECT_EQ(script, "0 close\n");
    EXPECT_EQ(o.trace_path, "t.txt");
    EXPECT_TRUE(o.trace_banks);
    EXPECT_EQ(o.audio_path, "a.wav");
    EXPECT_EQ(o.limit_ms, 1500u);
    EXPECT_FALSE(o.mouse);
    EXPECT_EQ(o.vesa, machine::headless::VesaFault::kLineLength);
    EXPECT_TRUE(o.player_refuses);
}

TEST(CommandLine, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},          {"extra"},          {"--limit"},           {"--limit", "ten"},
        {"--limit", "-1"},    {"--vesa", "all"},  {"--vesa"},            {"--player", "accept"},
        {"--script", "/nonexistent/script"},      {"--trace-banks=1"},   {"--help", "--bogus"},
        // A directory reads as an empty stream, which would pass for a script without events.
        {"--script", "."},    {"--script", "/"},
    };
    for (const auto& flags : cases) {
        testsupport::TempDir dir;
        const auto run = testsupport::RunReplay(dir, "", flags);
        EXPECT_EQ(run.exit_code, 2) << flags[0];
        EXPECT_EQ(run.err.rfind("replay: ", 0), 0u) << flags[0] << ": " << run.err;
        EXPECT_EQ(run.out, "") << flags[0];
    }
}

// A value that is none of an option's words is told with all of them.
TEST(CommandLine, AValueNotAmongTheWordsIsToldWithThem) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--vesa", "all"}, "--vesa takes presence, mode, info or linelen, not 'all'"},
        {{"--player=accept"}, "--player takes refuse, not 'accept'"},
    };
    for (const auto& [flags, said] : cases) {
        testsupport::TempDir dir;
        const auto run = testsupport::RunReplay(dir, "", flags);
        EXPECT_EQ(run.err, "replay: " + said + " (zindo-replay --help lists the options)\n");
    }
}

// Only a regular file is read as a script, without waiting and line by
// line within bounds: a FIFO nobody writes to, a device without end and a
// line of megabytes are usage errors at once, and what is echoed of a
// script's word is cut short and shows no control byte.
TEST(CommandLine, AScriptThatIsNoFileOfLinesIsAUsageError) {
    const struct {
        const char* what;
        std::function<std::string(const testsupport::TempDir&)> make;  // the path to pass
        const char* said;
    } cases[] = {
        {"a FIFO", [](const testsupport::TempDir& d) { mkfifo(d.Path("fifo").c_str(), 0600); return d.Path("fifo"); },
         "is not a regular file"},
        {"/dev/zero", [](const testsupport::TempDir&) { return std::string("/dev/zero"); }, "is not a regular file"},
        {"a line of 2 MB", [](const testsupport::TempDir& d) { d.WriteFile("long", std::string(2 << 20, '7')); return d.Path("long"); },
         "line 1: longer than"},
        {"a long word with escapes", [](const testsupport::TempDir& d) {
             d.WriteFile("word", "0 key \x1b]0;" + std::string(5000, 'A') + " down\n");
             return d.Path("word");
         }, "unknown key '\\x1B]0;AAAA"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        const auto run = testsupport::RunReplay(dir, "", {"--script", c.make(dir)});
        EXPECT_EQ(run.exit_code, 2) << c.what;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
        EXPECT_LT(run.err.size(), 300u) << c.what << ": " << run.err;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << c.what;
    }
}

TEST(CommandLine, HelpAndVersionPrintAndExitWithZero) {
    testsupport::TempDir dir;
    const auto help = testsupport::RunReplay(dir, "", {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out, machine::headless::Usage());
    EXPECT_EQ(help.err, "");
    const auto version = testsupport::RunReplay(dir, "", {"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out.rfind("zindo-replay ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.back(), '\n');
    EXPECT_EQ(version.err, "");
    EXPECT_TRUE(help.trace.empty() && version.trace.empty()) << "nothing was run";
}

TEST(CommandLine, AMalformedScriptIsAUsageError) {
    testsupport::TempDir dir;
    const auto run = testsupport::RunReplay(dir, "0 key Esc down\n10 wave\n");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace

namespace {

TEST(Replay, TheLimitStopsTheRunWithCodeThree) {
    testsupport::TempDir dir;
    // The quick setup waits for a key that only comes after the limit.
    const auto run = testsupport::RunReplay(dir, "100 type 5\n", {"--limit", "50"});
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(run.err, "replay: time limit reached\n");
    for (const std::string& line : run.trace) {
        EXPECT_LE(testsupport::TimeOf(line), 50000u) << line;
        EXPECT_EQ(testsupport::EventOf(line).rfind("exit", 0), std::string::npos) << line;
    }
}

TEST(Replay, WaitingForAKeyAfterTheLastEventEndsAsTheLimitDoes) {
    testsupport::TempDir dir;
    const auto run = testsupport::RunReplay(dir, "");
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(run.err, "replay: time limit reached\n");
}

}  // namespace

namespace {

// Output the runner was asked for and could not write is named on standard
// error, and the runner's exit code says so, whatever the program ended
// with: a full device, a folder that is not there.
TEST(Replay, OutputThatCannotBeWrittenIsNamedAndEndsWithItsOwnCode) {
    const struct {
        const char* what;
        std::vector<std::string> flags;
        const char* shot;
        const char* named;
    } cases[] = {
        {"trace on a full device", {"--trace", "/dev/full"}, "s.png", "the trace /dev/full was not written: No space left on device"},
        {"trace in a missing folder", {"--trace", "missing/t.txt"}, "s.png", "the trace missing/t.txt was not written: No such file or directory"},
        {"audio on a full device", {"--audio", "/dev/full"}, "s.png", "the audio file /dev/full was not written: No space left on device"},
        {"audio in a missing folder", {"--audio", "missing/a.wav"}, "s.png", "the audio file missing/a.wav was not written: No such file or directory"},
        {"shot on a full device", {}, "/dev/full", "shot /dev/full not written: /dev/full: No space left on device"},
        {"shot in a missing folder", {}, "missing/s.png", "shot missing/s.png not written: missing/s.png: No such file or directory"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        testsupport::WriteFixtureIssue(dir);
        // The setup answered with no sound, the title shown, then the window closed: exit 0.
        const std::string script = std::string("0 type 5\n3000 shot ") + c.shot + "\n4000 close\n";
        const auto run = testsupport::RunReplay(dir, script, c.flags);
        EXPECT_EQ(run.exit_code, machine::headless::kReplayOutputLost) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(std::string("replay: ") + c.named + "\n"), std::string::npos) << c.what << ": " << run.err;
    }
    // The same run with every output writable ends with the program's 0.
    testsupport::TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    const auto run = testsupport::RunReplay(dir, "0 type 5\n3000 shot s.png\n4000 close\n", {"--audio", "a.wav"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(dir.Exists("s.png") && dir.Exists("a.wav"));
}

// The limit's own code gives way too: the file asked for is what matters.
TEST(Replay, ALostTraceOutranksTheTimeLimit) {
    testsupport::TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    // The title runs on until the limit: lines to write.
    const auto run = testsupport::RunReplay(dir, "100 type 5\n", {"--limit", "3000", "--trace", "/dev/full"});
    EXPECT_EQ(run.exit_code, machine::headless::kReplayOutputLost);
    EXPECT_EQ(run.err, "replay: time limit reached\nreplay: the trace /dev/full was not written: No space left on device\n");
}

}  // namespace
