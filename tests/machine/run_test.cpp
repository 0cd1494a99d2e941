// A run's edges: the exit, the close button, the mouse driver, the console,
// the observation notes and the audio recording.
#include <gtest/gtest.h>

#include <cstring>

#include "machine/backend.h"
#include "machine/headless/headless.h"
#include "machine/machine.h"
#include "machine/pc/bios_keyboard.h"
#include "support/headless_run.h"
#include "support/little_endian.h"
#include "support/replay_run.h"
#include "support/temp_dir.h"

namespace {

using machine::headless::TraceLines;
using testsupport::EventOf;
using testsupport::FreshMachine;
using testsupport::RunUntilExit;

// Runs small programs on the headless machine and checks what reaches the trace, the registers,
// the console and the recording file. FreshMachine sets up the shared machine for each test, with
// options and a script whose times are in milliseconds, while the trace stamps its lines in
// microseconds. Calls such as Poll and WaitRetrace move the virtual clock and so let scripted
// events happen; RunUntilExit returns the code the run ended with. Events gives the trace without
// its times, for tests where the text and order of the lines are enough.
std::vector<std::string> Events() {
    std::vector<std::string> events;
    for (const std::string& line : TraceLines()) events.push_back(EventOf(line));
    return events;
}

// Serves as a handler distinct from the BIOS's own; the tests install it and look at who owns the
// vector.
void ProgramHandler() { machine::InPort(0x60); }

TEST(Run, ExitTracesItsCodeLast) {
    FreshMachine();
    machine::NoteLoad(0, 32768, 0);
    machine::NoteModule(1010720, 128296, 128296);
    machine::NoteExport(1234);
    // One poll is 100 us of machine time, which is why the notes carry 0 and the exit 100.
    machine::Poll();
    EXPECT_EQ(RunUntilExit([] { machine::Exit(10); }), 10);
    const std::vector<std::string> want = {"0 load 0 32768 0", "0 module 1010720 128296 128296",
                                           "0 export 1234", "100 exit 10"};
    EXPECT_EQ(TraceLines(), want);
}

TEST(Run, CloseRemovesTheProgramsKeyboardHandlerThenExitsWithZero) {
    FreshMachine({}, "3 close\n");
    machine::SetKeyboardVector(ProgramHandler);
    EXPECT_TRUE(machine::keyboard::KeyboardHandlerInstalled());
    // The loop has no end of its own: the close must break it from inside the wait, at 3 ms and
    // not at the first retrace some 14 ms in.
    const int code = RunUntilExit([] {
        for (;;) machine::WaitRetrace();
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(machine::keyboard::KeyboardHandlerInstalled());
    const std::vector<std::string> want = {"keyboard install", "3000 keyboard remove", "3000 exit 0"};
    ASSERT_EQ(TraceLines().size(), 3u);
    EXPECT_EQ(EventOf(TraceLines()[0]), want[0]);
    EXPECT_EQ(TraceLines()[1], want[1]);
    EXPECT_EQ(TraceLines()[2], want[2]);
}

TEST(Run, CloseWhileTheBiosOwnsTheKeyboardOnlyExits) {
    FreshMachine({}, "0 close\n");
    // No key is scripted, so the close has to end the wait. The vector was left as it was, hence
    // no removal line before the exit.
    EXPECT_EQ(RunUntilExit([] { machine::ConsoleReadKey(); }), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"exit 0"}));
}

TEST(Run, KeyboardVectorChangesAreTracedOncePerOwnerChange) {
    FreshMachine();
    machine::InterruptHandler bios = machine::GetKeyboardVector();
    machine::SetKeyboardVector(ProgramHandler);
    // Setting the handler that is already in place changes no owner and adds no line.
    machine::SetKeyboardVector(ProgramHandler);
    machine::SetKeyboardVector(bios);
    machine::SetKeyboardVector(bios);
    EXPECT_EQ(Events(), (std::vector<std::string>{"keyboard install", "keyboard remove"}));
}

TEST(Mouse, TheDriverReportsThePointerInsideTheProgramsRange) {
    FreshMachine({}, "1 mouse 700 500 left\n2 mouse 10 20 right\n3 mouse 30 40 left right\n");
    machine::Registers r{0, 0, 0, 0};
    machine::MouseCall(r);
    EXPECT_EQ(r.ax, 0xFFFF);
    // The registers stand in the order ax, bx, cx, dx: function 7 takes the horizontal limits in
    // cx and dx, function 8 the vertical ones.
    r = {7, 0, 0, 639};
    machine::MouseCall(r);
    r = {8, 0, 479, 0};  // given the wrong way round
    machine::MouseCall(r);
    // bx holds the buttons as bits, left 1 and right 2, so both give 3. The first event's 700, 500
    // is held at the range's far corner, 639, 479.
    const struct {
        uint16_t bx, cx, dx;
    } polls[] = {{1, 639, 479}, {2, 10, 20}, {3, 30, 40}};
    for (const auto& want : polls) {
        // Ten reads at 100 us each carry the clock to the next scripted event, 1 ms after the
        // last.
        for (int i = 0; i < 10; ++i) {
            r = {3, 0, 0, 0};
            machine::MouseCall(r);
        }
        EXPECT_EQ(r.bx, want.bx);
        EXPECT_EQ(r.cx, want.cx);
        EXPECT_EQ(r.dx, want.dx);
    }
    // The pointer stands at x 30 when the range becomes 100 to 200; the next read must give 100
    // without a new mouse event.
    r = {7, 0, 100, 200};
    machine::MouseCall(r);
    r = {3, 0, 0, 0};
    machine::MouseCall(r);
    EXPECT_EQ(r.cx, 100);
}

TEST(Mouse, TheResetSetsTheFullRangeOfTheCurrentMode) {
    // The x limit is 639 in all three modes, even in mode 13h with its 320 pixels; the y limit
    // alone differs.
    const struct {
        uint8_t mode;  // 0 for the VESA mode
        uint16_t max_y;
    } cases[] = {{machine::kModeText, 199}, {machine::kMode13h, 199}, {0, 479}};
    for (const auto& c : cases) {
        // The pointer is sent beyond every range, so the position read back is the far corner of
        // the range in force.
        FreshMachine({}, "0 mouse 900 900\n");
        if (c.mode) {
            machine::SetVideoMode(c.mode);
        } else {
            machine::VbeSetMode(machine::kVesaMode640x480);
        }
        machine::Registers r{7, 0, 10, 20};
        machine::MouseCall(r);  // a range from before the reset is forgotten
        r = {0, 0, 0, 0};
        machine::MouseCall(r);
        r = {3, 0, 0, 0};
        machine::MouseCall(r);
        EXPECT_EQ(r.cx, 639);
        EXPECT_EQ(r.dx, c.max_y);
    }
}

TEST(Mouse, WithoutADriverTheResetAnswersZeroAndEventsAreIgnored) {
    machine::headless::Options options;
    options.mouse = false;
    FreshMachine(options, "0 mouse 5 6 left\n");
    machine::Registers r{0, 0, 0, 0};
    machine::MouseCall(r);
    EXPECT_EQ(r.ax, 0);
    // Marker values show that a position read leaves bx, cx and dx as the caller had them.
    r = {3, 0x1111, 0x2222, 0x3333};
    machine::MouseCall(r);
    EXPECT_EQ(r.bx, 0x1111);
    EXPECT_EQ(r.cx, 0x2222);
    EXPECT_EQ(r.dx, 0x3333);
    // Time still passes without a driver: the two calls moved the clock by 100 us.
    EXPECT_EQ(machine::headless::NowUs(), 100u);
}

TEST(Console, LinesGoToStandardOutputAndClearingOnlyToATerminal) {
    FreshMachine();
    testing::internal::CaptureStdout();
    machine::ConsoleClear();
    machine::ConsoleWriteLine("Choose sound device");
    machine::ConsoleWriteLine("");
    // Clearing has written nothing here, and the empty line accounts for the second newline.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Choose sound device\n\n");
    EXPECT_EQ(machine::headless::ConsoleOutput(), "Choose sound device\n\n");

    machine::headless::Options options;
    options.console_is_terminal = true;
    FreshMachine(options);
    testing::internal::CaptureStdout();
    machine::ConsoleClear();
    machine::ConsoleWriteLine("\a");
    // A terminal gets the sequences that erase the screen and home the cursor; the bell goes
    // through as it is.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\x1b[2J\x1b[H\a\n");
}

TEST(Audio, WithoutAnAcceptedSetupTheRecordingIsStereoSilenceAt44100) {
    testsupport::TempDir dir;
    machine::headless::Options options;
    options.audio_path = dir.Path("a.wav");
    FreshMachine(options);
    for (int i = 0; i < 10000; ++i) machine::Poll();  // one second
    EXPECT_EQ(RunUntilExit([] { machine::Exit(0); }), 0);
    const std::string wav = dir.ReadFile("a.wav");
    // A 44-byte header, then 44100 frames of two 16-bit samples: 176444 bytes for the second.
    ASSERT_EQ(wav.size(), 44u + 44100 * 4);
    EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
    // The WAV header has the channel count at byte 22, the sample rate at 24 and the data size at
    // 40.
    EXPECT_EQ(testsupport::Le32(wav, 24), 44100u);
    EXPECT_EQ(uint8_t(wav[22]), 2);
    EXPECT_EQ(testsupport::Le32(wav, 40), 44100u * 4);
    EXPECT_EQ(wav.find_first_not_of('\0', 44), std::string::npos);
}

TEST(Audio, TheRecordingTakesTheFormatOfTheOpenedOutputFromTimeZero) {
    testsupport::TempDir dir;
    machine::headless::Options options;
    options.audio_path = dir.Path("m.wav");
    FreshMachine(options);
    for (int i = 0; i < 5000; ++i) machine::Poll();  // half a second before the init
    // The output opens half a second late, yet the file must cover the whole second at this rate:
    // 22050 frames of 2 bytes, the first 11025 of them from before the opening.
    ASSERT_TRUE(machine::backend::OpenAudio(22050, 1));
    for (int i = 0; i < 5000; ++i) machine::Poll();
    machine::backend::CloseAudio();
    // Ends the recording in place of a program's exit, and has to come before the file is read.
    machine::headless::Finish();
    const std::string wav = dir.ReadFile("m.wav");
    EXPECT_EQ(testsupport::Le32(wav, 24), 22050u);
    EXPECT_EQ(uint8_t(wav[22]), 1);
    EXPECT_EQ(wav.size(), 44u + 22050 * 2);
}

TEST(Audio, ARefusingPlayerOpensNoOutput) {
    machine::headless::Options options;
    options.player_refuses = true;
    FreshMachine(options);
    EXPECT_FALSE(machine::backend::OpenAudio(44100, 2));
    // A machine with default options accepts again, so the refusal came from the option and does
    // not outlast its run.
    FreshMachine();
    EXPECT_TRUE(machine::backend::OpenAudio(44100, 2));
}

}  // namespace
