// The quick setup on the headless machine: the console text it writes, the
// keys it takes and drops, and the registers it hands the player.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "app/exit_codes.h"
#include "machine/headless/headless.h"
#include "machine/machine.h"
#include "sound/player_interface.h"
#include "sound/quick_setup.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace headless = machine::headless;

// What the program had let go of at the moment it asked to end.
bool arenaHeldAtExit = true;
std::string consoleAtExit;

void NoteExit(int) {
    arenaHeldAtExit = ModuleArena() != nullptr;
    consoleAtExit = headless::ConsoleOutput();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The player lines of the trace without their time stamps, upper case.
std::vector<std::string> PlayerCalls() {
    std::vector<std::string> calls;
    for (const std::string& line : headless::TraceLines()) {
        const size_t at = line.find(' ');
        if (at == std::string::npos || line.compare(at + 1, 7, "player ") != 0) continue;
        std::string call = line.substr(at + 1);
        for (char& c : call) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        calls.push_back(call);
    }
    return calls;
}

const std::vector<std::string> kDeviceMenu = {
    "Zindo #05 quicksetup",
    "",
    "Choose sound device",
    "",
    "1  Sound Blaster - mono",
    "2  Sound Blaster Pro - mono",
    "3  Sound Blaster Pro - stereo",
    "4  Gravis Ultrasound - stereo",
    "5  No sound - no quality",
};
const std::vector<std::string> kRateMenu = {
    "", "Choose mixing rate", "",
    "1  12 KHz", "2  16 KHz", "3  20 KHz", "4  24 KHz", "5  28 KHz",
    "6  32 KHz", "7  36 KHz", "8  40 KHz", "9  44 KHz",
};
const std::vector<std::string> kIrqMenu = {
    "", "Soundcard IRQ", "", "1  IRQ 2", "2  IRQ 3", "3  IRQ 5", "4  IRQ 7",
};
const std::vector<std::string> kPortQuestion = {
    "", "Soundcard I/O", "...just press the x of 2x0...",
};

std::vector<std::string> Joined(std::initializer_list<const std::vector<std::string>*> parts) {
    std::vector<std::string> all;
    for (const auto* part : parts) all.insert(all.end(), part->begin(), part->end());
    return all;
}

class QuickSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartMachine(headless::Options{});
        home_ = fs::current_path();
        // Any 16384 bytes will do: the machine's own player stands in for
        // the code, which is only ever read into its block.
        dir_.WriteFile(kPlayerFileName, std::string(kPlayerCodeBytes, '\x90'));
        fs::current_path(dir_.path());
    }

    void TearDown() override {
        if (ModuleArena() != nullptr) PlayerRelease();
        headless::SetExitHook(nullptr);
        fs::current_path(home_);
    }

    void StartMachine(const headless::Options& options) {
        testsupport::FreshMachine(options, "", NoteExit);
        SoundConfig = {};
        PlayerCallBlock = {};
        arenaHeldAtExit = true;
        consoleAtExit.clear();
    }

    // Types the keys, runs the dialog, returns the exit code it asked for
    // (or -1 when it returned).
    int RunSetup(std::string_view keys) {
        headless::TypeText(keys);
        return testsupport::RunUntilExit(QuickSetup);
    }

    testsupport::TempDir dir_;
    fs::path home_;
};

struct SetupPath {
    const char* name;
    const char* keys;
    uint16_t device;
    uint8_t irq;
    uint8_t rateCode;
    uint16_t port;
    const char* call;  // registers in, without AX afterwards
    size_t lines;
};

const SetupPath kPaths[] = {
    {"SoundBlaster44kIrq7", "1942", 0x4001, 7, 17, 0x220, "PLAYER 4001 0711 0000 0220", 31},
    {"ProStereo44kIrq5", "3934", 0xC201, 5, 33, 0x240, "PLAYER C201 0521 0000 0240", 31},
    {"ProMono12kIrq2", "2111", 0x4201, 2, 1, 0x210, "PLAYER 4201 0201 0000 0210", 31},
    {"ProStereo16kIrq3", "3228", 0xC201, 3, 5, 0x280, "PLAYER C201 0305 0000 0280", 31},
    {"Gravis", "42", 0x8101, 0, 17, 0x220, "PLAYER 8101 0011 0000 0220", 12},
};

void PrintTo(const SetupPath& p, std::ostream* os) { *os << p.name; }

class SetupPathTest : public QuickSetupTest, public ::testing::WithParamInterface<SetupPath> {};

TEST_P(SetupPathTest, FillsSoundConfigAndInitialisesThePlayer) {
    const SetupPath& path = GetParam();
    EXPECT_EQ(RunSetup(path.keys), -1);
    EXPECT_EQ(SoundConfig.device, path.device);
    EXPECT_EQ(SoundConfig.irq, path.irq);
    EXPECT_EQ(SoundConfig.rateCode, path.rateCode);
    EXPECT_EQ(SoundConfig.port, path.port);
    EXPECT_EQ(Lines(headless::ConsoleOutput()).size(), path.lines);
    const std::vector<std::string> calls = PlayerCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind(std::string(path.call) + " ", 0), 0u) << calls[0];
}

INSTANTIATE_TEST_SUITE_P(Paths, SetupPathTest, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuickSetupTest, SoundBlasterWritesEveryQuestionInOrder) {
    RunSetup("1942");
    EXPECT_EQ(Lines(headless::ConsoleOutput()),
              Joined({&kDeviceMenu, &kRateMenu, &kIrqMenu, &kPortQuestion}));
}

TEST_F(QuickSetupTest, GravisAsksOnlyForThePort) {
    RunSetup("42");
    EXPECT_EQ(Lines(headless::ConsoleOutput()), Joined({&kDeviceMenu, &kPortQuestion}));
}

TEST_F(QuickSetupTest, NoSoundEndsAtTheDeviceMenuWithoutCallingThePlayer) {
    EXPECT_EQ(RunSetup("5"), -1);
    EXPECT_EQ(Lines(headless::ConsoleOutput()), kDeviceMenu);
    EXPECT_EQ(SoundConfig.device, kNoSound);
    EXPECT_EQ(SoundConfig.irq, 0);
    EXPECT_EQ(SoundConfig.rateCode, 0);
    EXPECT_EQ(SoundConfig.port, 0);
    EXPECT_TRUE(PlayerCalls().empty());
    // The player file was read all the same; its blocks wait for the shutdown.
    EXPECT_NE(ModuleArena(), nullptr);
    EXPECT_EQ(ModuleArenaBytes(), 262144u);
}

// Every rate key, for a mono and a stereo device: the rate code is 2n + 1
// or 4n + 1 for the key's digit n + 1.
TEST_F(QuickSetupTest, RateCodeFollowsTheStereoBit) {
    for (const char device : {'1', '3'}) {
        for (uint8_t n = 0; n < 9; ++n) {
            StartMachine(headless::Options{});
            const std::string keys = {device, static_cast<char>('1' + n), '1', '1'};
            RunSetup(keys);
            const int expected = device == '3' ? 4 * n + 1 : 2 * n + 1;
            EXPECT_EQ(SoundConfig.rateCode, expected) << keys;
            PlayerRelease();
        }
    }
}

// Keys that name no choice are dropped without a trace on the console; the
// answers that follow them are taken as if they had come alone.
struct IgnoredKeys {
    const char* name;
    std::string keys;
    const char* clean;
};

void PrintTo(const IgnoredKeys& k, std::ostream* os) { *os << k.name; }

class IgnoredKeysTest : public QuickSetupTest, public ::testing::WithParamInterface<IgnoredKeys> {};

TEST_P(IgnoredKeysTest, LeaveNoTrace) {
    const IgnoredKeys& c = GetParam();
    RunSetup(c.clean);
    const std::string cleanOutput = headless::ConsoleOutput();
    const std::vector<std::string> cleanCalls = PlayerCalls();
    const SoundConfigRecord cleanConfig = SoundConfig;
    PlayerRelease();

    StartMachine(headless::Options{});
    RunSetup(c.keys);
    EXPECT_EQ(headless::ConsoleOutput(), cleanOutput);
    ASSERT_EQ(PlayerCalls().size(), cleanCalls.size());
    for (size_t i = 0; i < cleanCalls.size(); ++i) {
        EXPECT_EQ(PlayerCalls()[i].substr(0, 26), cleanCalls[i].substr(0, 26));
    }
    EXPECT_EQ(SoundConfig.device, cleanConfig.device);
    EXPECT_EQ(SoundConfig.irq, cleanConfig.irq);
    EXPECT_EQ(SoundConfig.rateCode, cleanConfig.rateCode);
    EXPECT_EQ(SoundConfig.port, cleanConfig.port);
}

INSTANTIATE_TEST_SUITE_P(
    Questions, IgnoredKeysTest,
    ::testing::Values(
        // Esc and Ctrl-C are keys like any other that fit no question.
        IgnoredKeys{"Device", std::string("06789aZ\x1b\x03 ", 11) + "1942", "1942"},
        IgnoredKeys{"DeviceNul", std::string("\0\xff", 2) + "5", "5"},
        IgnoredKeys{"Rate", "10aZ:" "942", "1942"},
        IgnoredKeys{"Irq", "19" "56789q" "42", "1942"},
        IgnoredKeys{"Port", "194" "9x0" "2", "1942"},
        IgnoredKeys{"GravisPort", "4" "9\r " "2", "42"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuickSetupTest, RefusedInitReleasesThePlayerAndEndsWith250) {
    headless::Options options;
    options.player_refuses = true;
    options.console_is_terminal = true;
    StartMachine(options);
    EXPECT_EQ(RunSetup("1942"), kExitPlayerRefused);
    EXPECT_FALSE(arenaHeldAtExit);
    const std::string clearThenMessage = std::string("\x1b[2J\x1b[H") + kMessagePlayerRefused;
    const size_t at = consoleAtExit.rfind(clearThenMessage);
    ASSERT_NE(at, std::string::npos) << consoleAtExit;
    EXPECT_EQ(Lines(consoleAtExit.substr(at + 7)), std::vector<std::string>{kMessagePlayerRefused});
}

// Only 00FFh is a refusal; the whole word is compared, so answers whose low
// byte or high byte alone is FFh accept the setup.
TEST(PlayerRefusedInit, ComparesTheWholeWord) {
    struct Case {
        uint16_t ax;
        bool refused;
    };
    for (const Case c : {Case{0x00FF, true}, Case{0xFFFF, false}, Case{0xFF00, false},
                         Case{0x0000, false}, Case{0x01FF, false}, Case{0x00FE, false}}) {
        EXPECT_EQ(PlayerRefusedInit(c.ax), c.refused) << std::hex << c.ax;
    }
}

}  // namespace
