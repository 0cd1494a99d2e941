// Virtual time: the retrace grid, the cost of polls, key waits and the limit.
#include <gtest/gtest.h>

#include <vector>

#include "machine/headless/headless.h"
#include "machine/machine.h"
#include "support/headless_run.h"

namespace {

using machine::headless::NowUs;
using testsupport::FreshMachine;
using testsupport::RunUntilExit;

// A mode set starts a new grid at the current time, and a wait goes to the next point on it. The
// period is 14286 us (70 Hz) in mode 13h and in text mode, and 16667 us (60 Hz) in the VESA mode.
TEST(Clock, RetracesFallOnTheGridOfTheModeSet) {
    FreshMachine();
    machine::Poll();
    machine::Poll();  // 200 us
    machine::SetVideoMode(machine::kMode13h);
    machine::WaitRetrace();
    EXPECT_EQ(NowUs(), 200u + 14286);
    machine::WaitRetrace();
    EXPECT_EQ(NowUs(), 200u + 2 * 14286);
    // The poll's 100 us come out of the wait: the retrace is still at the third grid point, not a
    // full period after the poll.
    machine::Poll();
    machine::WaitRetrace();
    EXPECT_EQ(NowUs(), 200u + 3 * 14286);

    ASSERT_EQ(machine::VbeSetMode(machine::kVesaMode640x480), 0x004F);
    const uint64_t t0 = NowUs();
    machine::WaitRetrace();
    EXPECT_EQ(NowUs(), t0 + 16667);
    // 10 ms is less than one period, so no retrace is passed over and the next is the second.
    for (int i = 0; i < 100; ++i) machine::Poll();  // 10 ms
    machine::WaitRetrace();
    EXPECT_EQ(NowUs(), t0 + 2 * 16667);

    machine::ConsoleSetTextMode();
    const uint64_t t1 = NowUs();
    machine::WaitRetrace();
    EXPECT_EQ(NowUs(), t1 + 14286);
    // Three waits, then two, then one: the mode sets do not start the count again.
    EXPECT_EQ(machine::headless::RetraceCount(), 6u);
}

TEST(Clock, EveryPollCostsOneHundredMicroseconds) {
    FreshMachine();
    machine::Poll();
    EXPECT_EQ(NowUs(), 100u);
    // Mouse function 3 asks for position and buttons, which a program does in a loop, so it costs
    // time as a poll does. Function 0, the reset below, costs none.
    machine::Registers r{3, 0, 0, 0};
    machine::MouseCall(r);
    EXPECT_EQ(NowUs(), 200u);
    EXPECT_FALSE(machine::ConsoleKeyWaiting());
    EXPECT_EQ(NowUs(), 300u);
    machine::Registers reset{0, 0, 0, 0};
    machine::MouseCall(reset);  // not a poll
    EXPECT_EQ(NowUs(), 300u);
}

TEST(Clock, ReadingAKeyWaitsForTheNextScriptedEvent) {
    FreshMachine({}, "250 mouse 5 5\n400 type xy\n");
    // The clock jumps from event to event. The mouse event at 250 ms does not end the wait; the
    // text at 400 ms does. Its second character is already buffered, so reading it takes no time.
    EXPECT_EQ(machine::ConsoleReadKey(), 'x');
    EXPECT_EQ(NowUs(), 400000u);
    EXPECT_EQ(machine::ConsoleReadKey(), 'y');
    EXPECT_EQ(NowUs(), 400000u);
}

TEST(Clock, ReadingAKeyWithNothingLeftEndsTheRunAsTheLimitDoes) {
    FreshMachine();
    testing::internal::CaptureStderr();
    // With an empty script and no key buffered the read could never return, so it ends the run
    // with code 3.
    const int code = RunUntilExit([] { machine::ConsoleReadKey(); });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "replay: time limit reached\n");
    for (const std::string& line : machine::headless::TraceLines()) {
        EXPECT_EQ(line.find("exit"), std::string::npos) << "the limit is not the program's exit";
    }
}

TEST(Clock, TheLimitEndsTheRunWhenTheClockPassesIt) {
    machine::headless::Options options;
    options.limit_ms = 1;
    FreshMachine(options, "1 type a\n");
    int polls = 0;
    testing::internal::CaptureStderr();
    const int code = RunUntilExit([&] {
        for (;;) {
            // Ten polls bring the clock to exactly 1000 us. The eleventh would pass the limit, so
            // it ends the run before the count goes up and leaves the clock at 1000.
            machine::Poll();
            ++polls;
        }
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "replay: time limit reached\n");
    EXPECT_EQ(code, 3);
    EXPECT_EQ(polls, 10);  // 1000 us is the limit itself, not past it
    EXPECT_EQ(NowUs(), 1000u);
    EXPECT_EQ(machine::ConsoleReadKey(), 'a');  // the event at the limit itself was delivered
}

// Shared by the tests below, as the handler takes no arguments. Each test that installs the
// handler clears it first.
std::vector<uint8_t> handler_bytes;
// Reads one byte from the keyboard port per call, so the vector shows how often the handler ran as
// well as what it was given.
void RecordingHandler() { handler_bytes.push_back(machine::InPort(0x60)); }

TEST(Clock, KeysArriveAsTheClockReachesThem) {
    FreshMachine({}, "1 key Esc down\n1 key GreyUp down\n2 key GreyUp up\n2 key 0x1C up\n");
    handler_bytes.clear();
    machine::SetKeyboardVector(RecordingHandler);
    // Nine polls are 900 us, just short of the events at 1 ms; the tenth reaches them. A grey key
    // arrives as two bytes, E0h and then its code.
    for (int i = 0; i < 9; ++i) machine::Poll();
    EXPECT_TRUE(handler_bytes.empty());
    machine::Poll();
    EXPECT_EQ(handler_bytes, (std::vector<uint8_t>{0x01, 0xE0, 0x48}));
    // A release is the press code with the top bit set: 48h becomes C8h, 1Ch becomes 9Ch. Scripts
    // may give a bare code in place of a name.
    for (int i = 0; i < 10; ++i) machine::Poll();
    EXPECT_EQ(handler_bytes, (std::vector<uint8_t>{0x01, 0xE0, 0x48, 0xE0, 0xC8, 0x9C}));
}

TEST(Clock, TheBiosHandlerBuffersCharactersOfMakeCodesOnly) {
    FreshMachine({}, "1 key F1 down\n1 key F1 up\n1 key GreyUp down\n1 key A down\n1 key A up\n"
                     "1 key Enter down\n1 key Esc down\n1 key Space down\n1 key 7 down\n");
    std::string got;
    // Nine events give five characters: F1, the grey arrow and the releases add nothing, and the
    // keys that do type keep their order.
    for (int i = 0; i < 5; ++i) got += char(machine::ConsoleReadKey());
    EXPECT_EQ(got, std::string("a\r\x1b 7"));
    EXPECT_FALSE(machine::ConsoleKeyWaiting());
}

TEST(Clock, AMakeCodeAfterThePrefixIsAGreyKeyWithoutACharacter) {
    // E0h 1Ch is the keypad's Enter; only the main Enter after it types.
    FreshMachine({}, "1 key 0xE0 down\n1 key Enter down\n1 key Enter up\n1 key Enter down\n");
    // A single Enter comes out of the two presses; the check after it shows that the prefixed one
    // left nothing behind.
    EXPECT_EQ(machine::ConsoleReadKey(), '\r');
    EXPECT_FALSE(machine::ConsoleKeyWaiting());
}

TEST(Clock, TypedTextGoesToTheConsoleWhoeverOwnsTheKeyboard) {
    FreshMachine({}, "1 type 5 x\n1 key S down\n");
    handler_bytes.clear();
    machine::SetKeyboardVector(RecordingHandler);
    // Typed text skips the keyboard handler, while the S key goes to the handler alone: its 1Fh is
    // recorded and no character follows the x.
    EXPECT_EQ(machine::ConsoleReadKey(), '5');
    EXPECT_EQ(machine::ConsoleReadKey(), ' ');
    EXPECT_EQ(machine::ConsoleReadKey(), 'x');
    EXPECT_EQ(handler_bytes, (std::vector<uint8_t>{0x1F}));
    EXPECT_FALSE(machine::ConsoleKeyWaiting());
}

TEST(Clock, InputQueuedByATestArrivesAtTheNextWait) {
    FreshMachine();
    handler_bytes.clear();
    machine::SetKeyboardVector(RecordingHandler);
    // Queued presses wait for the clock: the handler has seen nothing until the poll, which then
    // delivers all three bytes in order.
    machine::headless::PressKey(0xE0, true);
    machine::headless::PressKey(0x50, true);
    machine::headless::PressKey(0x50, false);
    EXPECT_TRUE(handler_bytes.empty());
    machine::Poll();
    EXPECT_EQ(handler_bytes, (std::vector<uint8_t>{0xE0, 0x50, 0xD0}));
    machine::headless::TypeText("q");
    // The read is itself a wait, so the typed character arrives without a poll before it.
    EXPECT_EQ(machine::ConsoleReadKey(), 'q');
}

}  // namespace
