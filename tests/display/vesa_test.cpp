/*
 * Drives InitVesa through four injected failures and through success, then checks which banks
 * ClearScreen wipes and in what order. Results are read from the headless machine's console, mode,
 * trace and video memory, and from the globals VesaStatus, ModeInfo and WindowFunction. Those
 * globals outlive a test, so each test makes a fresh machine and zeroes them before it calls
 * InitVesa. A failing start ends in a MachineExit exception, which carries the exit code back to
 * the test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/exit_codes.h"
#include "display/frame_buffer.h"
#include "display/machine_fixture.h"

namespace {

using machine::headless::VesaFault;
using namespace display_test;

// Without this, window-function bytes from an earlier successful start would still be in ModeInfo
// and make infoSeen true in a case whose information call failed.
void ForgetEarlierStart() {
    std::memset(VesaStatus, 0, sizeof VesaStatus);
    std::memset(ModeInfo, 0, sizeof ModeInfo);
    WindowFunction = {};
}

struct FaultCase {
    const char* name;
    VesaFault fault;
    const char* message;
    int code;
    bool modeSet;     // 4F02h was made and answered
    bool infoFilled;  // 4F01h was made and answered
};

class VesaFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(VesaFaultTest, OneMessageInTextModeThenItsExitCode) {
    const FaultCase& c = GetParam();
    machine::headless::Options options;
    options.vesa = c.fault;
    FreshMachine(options);
    ForgetEarlierStart();

    // Stays -1, which no case expects, if InitVesa returns instead of exiting.
    int code = -1;
    try {
        InitVesa();
    } catch (const MachineExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, c.code);

    const std::string& console = machine::headless::ConsoleOutput();
    EXPECT_EQ(CountOccurrences(console, c.message), 1) << console;
    for (const char* other : {kMessageVesaMissing, kMessageVesaMode, kMessageVesaTooOld, kMessageVesaBroken}) {
        if (std::strcmp(other, c.message) != 0) {
            EXPECT_EQ(CountOccurrences(console, other), 0) << other;
        }
    }
    EXPECT_EQ(machine::headless::CurrentMode(), 0x03) << "the message is written on the text screen";

    const std::vector<std::string> events = TraceEvents();
    EXPECT_EQ(CountEvents(events, "mode 101"), c.modeSet ? 1 : 0);
    ASSERT_FALSE(events.empty());
    // The last two events must come in this order: text mode is back before the program exits.
    EXPECT_EQ(events.back(), "exit " + std::to_string(c.code));
    EXPECT_EQ(events[events.size() - 2], "mode 3");

    // A mode information call that answered fills the window-function
    // pointer; a line length that was set would have widened the line.
    const bool infoSeen = ModeInfo[0x0C] | ModeInfo[0x0D] | ModeInfo[0x0E] | ModeInfo[0x0F];
    EXPECT_EQ(infoSeen, c.infoFilled);
    // Holds in all four cases: the first three stop before the line length is set, and in the last
    // that call itself fails.
    EXPECT_NE(machine::headless::LineLengthBytes(), 1024);
}

// The rows follow the order of the calls, each fault stopping the start at a later one: info
// leaves the mode set but ModeInfo empty, linelen comes after both. Presence and mode share exit
// code 50, so only the message tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Faults, VesaFaultTest,
    testing::Values(FaultCase{"presence", VesaFault::kPresence, kMessageVesaMissing, 50, false, false},
                    FaultCase{"mode", VesaFault::kMode, kMessageVesaMode, 50, false, false},
                    FaultCase{"info", VesaFault::kInfo, kMessageVesaBroken, 53, true, false},
                    FaultCase{"linelen", VesaFault::kLineLength, kMessageVesaTooOld, 52, true, true}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(InitVesa, SetsTheModeWithItsWideLine) {
    FreshMachine();
    ForgetEarlierStart();
    InitVesa();
    EXPECT_EQ(machine::headless::CurrentMode(), machine::kVesaMode640x480);
    EXPECT_EQ(machine::headless::LineLengthBytes(), 1024);
    EXPECT_EQ(machine::headless::ConsoleOutput(), "");
    // Both words lie low byte first in ModeInfo: bytes 34h 12h at 0Ch would read as offset 1234h.
    EXPECT_EQ(WindowFunction.offset, ModeInfo[0x0C] | ModeInfo[0x0D] << 8);
    EXPECT_EQ(WindowFunction.segment, ModeInfo[0x0E] | ModeInfo[0x0F] << 8);
    // 4Fh with 00h is the VESA answer for a function that is supported and succeeded.
    EXPECT_EQ(VesaStatus[0], 0x4F);
    EXPECT_EQ(VesaStatus[1], 0x00);
    EXPECT_EQ(VesaStatus[2], 0x00);
    EXPECT_EQ(VesaStatus[3], 0x00);
}

TEST(ClearScreen, ClearsBanksFifteenDownToOneAndLeavesBankZero) {
    machine::headless::Options options;
    options.trace_banks = true;
    FreshMachine(options);
    ForgetEarlierStart();
    InitVesa();
    for (unsigned bank = 0; bank < 16; ++bank) {
        SetBank(static_cast<uint8_t>(bank));
        // Each bank gets its own non-zero mark, 40h to 4Fh, so a bank left uncleared shows and
        // tells its number.
        std::memset(machine::VideoWindow(), 0x40 + bank, machine::kWindowBytes);
    }
    // Taken after the filling, so that its sixteen bank selections stay out of the comparison.
    const size_t before = TraceEvents().size();
    ClearScreen();

    const uint8_t* memory = machine::headless::VideoMemory();
    for (size_t i = 0; i < machine::kWindowBytes; ++i) ASSERT_EQ(memory[i], 0x40) << i;
    for (size_t i = machine::kWindowBytes; i < machine::kVideoMemoryBytes; ++i) ASSERT_EQ(memory[i], 0) << i;

    const std::vector<std::string> events = TraceEvents();
    std::vector<std::string> banks(events.begin() + before, events.end());
    std::vector<std::string> expected;
    for (int bank = 15; bank >= 1; --bank) expected.push_back("bank " + std::to_string(bank));
    EXPECT_EQ(banks, expected);
}

}  // namespace
