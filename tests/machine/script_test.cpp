// The replay script and zindo-replay's command line.
#include <gtest/gtest.h>

#include <vector>

#include "machine/headless/headless.h"
#include "machine/machine.h"
#include "support/headless_run.h"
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
        {"--script", "/nonexistent/script"},      {"--trace-banks=1"},   {"--help"},
    };
    for (const auto& flags : cases) {
        testsupport::TempDir dir;
        const auto run = testsupport::RunReplay(dir, "", flags);
        EXPECT_EQ(run.exit_code, 2) << flags[0];
        EXPECT_EQ(run.err.rfind("replay: ", 0), 0u) << flags[0] << ": " << run.err;
        EXPECT_EQ(run.out, "") << flags[0];
    }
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
