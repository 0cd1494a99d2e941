// The card: VESA calls and their faults, banks, modes, DAC uploads,
// retraces and the shots of the frames they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "machine/headless/headless.h"
#include "machine/machine.h"
#include "machine/pc/shown_frame.h"
#include "machine/pc/video_card.h"
#include "support/headless_run.h"
#include "support/png_read.h"
#include "support/replay_run.h"
#include "support/temp_dir.h"

namespace {

using machine::headless::TraceLines;
using machine::headless::VesaFault;
using testsupport::EventOf;
using testsupport::FreshMachine;

// Drives the emulated card through the calls a program would make and compares the answers, the
// video memory, the DAC, the trace and the PNG shots with what is expected. A VESA test sets the
// mode, reads the mode information for the window function's address, and passes that address back
// to select a 64 KB bank; writes through VideoWindow then land in that bank of the linear memory.
// WaitRetrace is the point where a frame is shown, observers are called and due shots are taken,
// so drawing and palette uploads have to come before it.
std::vector<std::string> Events() {
    std::vector<std::string> events;
    for (const std::string& line : TraceLines()) events.push_back(EventOf(line));
    return events;
}

TEST(Vesa, EachFaultFailsItsOwnCallOnly) {
    // A low byte of 0x4F means the call is supported and a high byte of 0 that it worked, so
    // 0x014F is a supported call that failed. 0x4F03 is the presence call's own function number,
    // as if nothing had answered.
    const struct {
        VesaFault fault;
        uint16_t presence, mode, info, line;
    } cases[] = {
        {VesaFault::kNone, 0x004F, 0x004F, 0x004F, 0x004F},
        {VesaFault::kPresence, 0x4F03, 0x004F, 0x004F, 0x004F},
        {VesaFault::kMode, 0x004F, 0x014F, 0x004F, 0x014F},  // no mode set: no line to widen
        {VesaFault::kInfo, 0x004F, 0x004F, 0x014F, 0x004F},
        {VesaFault::kLineLength, 0x004F, 0x004F, 0x004F, 0x014F},
    };
    for (const auto& c : cases) {
        machine::headless::Options options;
        options.vesa = c.fault;
        // A new machine for each fault keeps the mode set in one case out of the next.
        FreshMachine(options);
        uint8_t info[256] = {};
        // The low byte alone tells whether VESA is there: 0x4F if so, 0x03 in the faulted case.
        EXPECT_EQ(machine::VbeReturnCurrentMode() & 0xFF, c.presence & 0xFF);
        EXPECT_EQ(machine::VbeSetMode(machine::kVesaMode640x480), c.mode);
        EXPECT_EQ(machine::VbeModeInfo(machine::kVesaMode640x480, info), c.info);
        EXPECT_EQ(machine::VbeSetLineLength(1024), c.line);
    }
}

TEST(Vesa, TheWindowFunctionOfTheModeInformationSelectsBanks) {
    machine::headless::Options options;
    options.trace_banks = true;
    FreshMachine(options);
    uint8_t info[256] = {};
    ASSERT_EQ(machine::VbeSetMode(machine::kVesaMode640x480), 0x004F);
    ASSERT_EQ(machine::VbeModeInfo(machine::kVesaMode640x480, info), 0x004F);
    ASSERT_EQ(machine::VbeSetLineLength(1024), 0x004F);
    EXPECT_EQ(machine::headless::LineLengthBytes(), 1024);
    // The mode information holds the window function as a far pointer, low byte first: the offset
    // at 0x0C, the segment at 0x0E. The call selects a bank only when this pair is handed back.
    const uint16_t offset = uint16_t(info[0x0C] | info[0x0D] << 8);
    const uint16_t segment = uint16_t(info[0x0E] | info[0x0F] << 8);

    machine::VbeWindowCall(segment, offset, 0, 0, 7);
    EXPECT_EQ(machine::headless::SelectedBank(), 7);
    machine::VideoWindow()[31 * 1024 + 639] = 0x5A;  // pixel (639, 479)
    EXPECT_EQ(machine::headless::VideoMemory()[479 * 1024 + 639], 0x5A);

    machine::VbeWindowCall(uint16_t(segment + 1), offset, 0, 0, 3);  // not the BIOS's pointer
    machine::VbeWindowCall(segment, offset, 1, 0, 3);                // "get window"
    EXPECT_EQ(machine::headless::SelectedBank(), 7);
    // The two calls that select nothing leave no bank line either.
    EXPECT_EQ(Events(), (std::vector<std::string>{"mode 101", "bank 7"}));
}

TEST(Vesa, BankLinesAreWrittenOnlyWhenAsked) {
    FreshMachine();
    uint8_t info[256] = {};
    machine::VbeSetMode(machine::kVesaMode640x480);
    machine::VbeModeInfo(machine::kVesaMode640x480, info);
    machine::VbeWindowCall(uint16_t(info[0x0E] | info[0x0F] << 8), uint16_t(info[0x0C] | info[0x0D] << 8), 0, 0, 2);
    // The bank did change; the default options merely keep it out of the trace.
    EXPECT_EQ(machine::headless::SelectedBank(), 2);
    EXPECT_EQ(Events(), (std::vector<std::string>{"mode 101"}));
}

TEST(Vesa, TheLineLengthMustShowTheScreenAndFitTheCardsMemory) {
    // The upper limit is 1 MB over 480 lines: 2184 * 480 = 1048320 fits in 1048576, 2185 * 480 =
    // 1048800 does not. A refused length leaves the 640 from before.
    const struct {
        bool vesa_mode;
        uint16_t pixels, answer, line_bytes;
    } cases[] = {
        {true, 1024, 0x004F, 1024},
        {true, 640, 0x004F, 640},
        {true, 639, 0x014F, 640},   // shorter than the visible line
        {true, 2184, 0x004F, 2184}, // 480 lines of it still fit in 1 MB
        {true, 2185, 0x014F, 640},
        {false, 1024, 0x014F, 640}, // mode 13h has no logical line to widen
    };
    for (const auto& c : cases) {
        // Without a fresh machine, a length accepted in an earlier case could be mistaken for the
        // one a refusal leaves.
        FreshMachine();
        if (c.vesa_mode) {
            machine::VbeSetMode(machine::kVesaMode640x480);
        } else {
            machine::SetVideoMode(machine::kMode13h);
        }
        EXPECT_EQ(machine::VbeSetLineLength(c.pixels), c.answer) << c.pixels;
        EXPECT_EQ(machine::headless::LineLengthBytes(), c.line_bytes) << c.pixels;
    }
}

TEST(Vesa, AModeSetStartsAtBankZeroWithTheVisibleLineAndKeepsMemoryOnlyWhenAsked) {
    FreshMachine();
    uint8_t info[256] = {};
    machine::VbeSetMode(machine::kVesaMode640x480);
    machine::VbeModeInfo(machine::kVesaMode640x480, info);
    machine::VbeSetLineLength(1024);
    machine::VbeWindowCall(uint16_t(info[0x0E] | info[0x0F] << 8), uint16_t(info[0x0C] | info[0x0D] << 8), 0, 0, 5);
    // Leaves a mark at offset 10 of bank 5, linear address 327690, to be found again after the
    // mode set.
    machine::VideoWindow()[10] = 9;
    // Bit 0x8000 asks for the memory to be kept. The bank and the line length go back to their
    // starting values all the same.
    machine::VbeSetMode(0x8000 | machine::kVesaMode640x480);
    EXPECT_EQ(machine::headless::SelectedBank(), 0);
    EXPECT_EQ(machine::headless::LineLengthBytes(), 640);
    EXPECT_EQ(machine::headless::VideoMemory()[5 * 65536 + 10], 9);
    EXPECT_EQ(machine::VbeSetMode(0x0103), 0x014F);  // a mode this card does not have
    // A refused mode leaves the current one in force.
    EXPECT_EQ(machine::headless::CurrentMode(), machine::kVesaMode640x480);
}

TEST(Video, TheCardKnowsWhichBanksTheProgramCouldHaveWritten) {
    FreshMachine();
    uint8_t info[256] = {};
    machine::VbeSetMode(machine::kVesaMode640x480);
    machine::VbeModeInfo(machine::kVesaMode640x480, info);
    const uint16_t offset = uint16_t(info[0x0C] | info[0x0D] << 8);
    const uint16_t segment = uint16_t(info[0x0E] | info[0x0F] << 8);
    // Empties the record first, so that banks marked during the setup do not count below.
    machine::card::TakeWrittenBanks();
    machine::VbeWindowCall(segment, offset, 0, 0, 3);
    machine::VideoWindow();
    machine::VbeWindowCall(segment, offset, 0, 0, 9);
    machine::VideoWindow();
    machine::VbeWindowCall(segment, offset, 0, 0, 4);  // selected, its window not fetched
    // One bit for each bank: 8 + 512 + 16 = 536. Writes go straight through a pointer and are not
    // reported to the card, so a bank counts as soon as it could have been written, though this
    // test writes nothing.
    EXPECT_EQ(machine::card::TakeWrittenBanks(), (1 << 3) | (1 << 9) | (1 << 4));
    // An address fetched before stays good while the bank stays.
    EXPECT_EQ(machine::card::TakeWrittenBanks(), 1 << 4);
    // A mode set goes back to bank 0, so bank 4 gives way to bit 0 in the next answer.
    machine::SetVideoMode(machine::kMode13h);
    EXPECT_EQ(machine::card::TakeWrittenBanks(), 1);
}

// A monitor compares only what the program was handed the window for: a
// whole bank, or the span given to VideoWindowFor. Random writers that keep
// to what they were handed, a few of them writing what was there already,
// and DAC writes, some of the same colours; after each take the monitor
// must have said exactly whether the visible bytes and the colours changed
// since the take before, and hold the visible bytes.
TEST(Video, TheMonitorSeesEveryChangeOfTheVisibleFrameAndNoOther) {
    const struct {
        const char* name;
        bool vesa;
        uint16_t line_pixels;  // VESA only: the logical line asked for
    } cases[] = {{"vesa, lines of 1024", true, 1024}, {"vesa, lines of 640", true, 640}, {"mode 13h", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshMachine();
        uint8_t info[256] = {};
        uint16_t segment = 0, offset = 0;
        if (c.vesa) {
            machine::VbeSetMode(machine::kVesaMode640x480);
            machine::VbeModeInfo(machine::kVesaMode640x480, info);
            offset = uint16_t(info[0x0C] | info[0x0D] << 8);
            segment = uint16_t(info[0x0E] | info[0x0F] << 8);
            machine::VbeSetLineLength(c.line_pixels);
        } else {
            machine::SetVideoMode(machine::kMode13h);
        }
        const size_t width = c.vesa ? 640 : 320, height = c.vesa ? 480 : 200;
        // In mode 13h the lines are 320 bytes, while LineLengthBytes reports 640 there, so the
        // value is not taken from it.
        const size_t stride = c.vesa ? machine::headless::LineLengthBytes() : 320;
        // Copies the visible columns alone: with lines of 1024, bytes 640 to 1023 are off screen,
        // and a write there must not count as a change.
        auto visible = [&] {
            std::vector<uint8_t> frame;
            for (size_t y = 0; y < height; ++y) {
                const uint8_t* line = machine::headless::VideoMemory() + y * stride;
                frame.insert(frame.end(), line, line + width);
            }
            return frame;
        };
        // The first take after the mode set must report a change. It also brings the monitor level
        // with the copies made next, from which later changes are judged.
        EXPECT_TRUE(machine::monitor::TakeGraphicsFrameIfChanged());
        std::vector<uint8_t> shown = visible();
        auto dac = [] { return std::vector<uint8_t>(machine::headless::Dac(), machine::headless::Dac() + 768); };
        std::vector<uint8_t> shown_dac = dac();
        // The fixed seed repeats the same steps on every run, so a step number in a failure can be
        // found again.
        std::mt19937 random(7);
        uint8_t* held = nullptr;  // a whole window fetched since the last selection
        // About one write in three puts back the byte already there, so a window that was written
        // to does not by itself mean a changed frame.
        auto write = [&](uint8_t* window, uint16_t at) {
            window[at] = random() % 3 == 0 ? window[at] : uint8_t(random());
        };
        for (int step = 0; step < 3000; ++step) {
            // Values 7 and 8 fall to the default, so about two steps in nine take a frame and
            // several writes can gather between takes.
            switch (random() % 9) {
                case 0:
                    // Sixteen banks of 64 KB span the whole 1 MB. With lines of 1024 the screen
                    // ends at byte 491520, inside bank 7, so writes to banks 8 to 15 must go
                    // unseen.
                    if (c.vesa) machine::VbeWindowCall(segment, offset, 0, 0, uint16_t(random() % 16));
                    // A selection ends the right to write through the address fetched before it.
                    held = nullptr;
                    break;
                case 1:
                    held = machine::VideoWindow();
                    for (int k = 0; k < 4; ++k) write(held, uint16_t(random()));
                    break;
                case 2:
                    // Through an address fetched before the last take.
                    if (held) write(held, uint16_t(random()));
                    break;
                case 3:
                case 4:
                case 5: {
                    // A quarter of them at the window's end, where lines cross into the next bank.
                    const uint16_t from = uint16_t(random() % 4 == 0 ? 65536 - 1 - random() % 700 : random());
                    // Most spans are at most 40 bytes; about a quarter may reach 3000, enough to
                    // touch several lines.
                    const uint16_t count = uint16_t(1 + random() % (random() % 4 == 0 ? 3000 : 40));
                    uint8_t* window = machine::VideoWindowFor(from, count);
                    // The cast wraps offsets at 65536: a span of 40 from 65530 ends at offset 33,
                    // back at the window's start, and the monitor has to compare those bytes too.
                    for (int k = 0; k < 3; ++k) write(window, uint16_t(from + random() % count));
                    // The span's last byte gets a write each time, to catch a comparison that
                    // stops one byte short.
                    write(window, uint16_t(from + count - 1));
                    break;
                }
                case 6: {
                    // With just two possible colours, many uploads repeat what the entry already
                    // holds, which must not be told as a change.
                    const uint8_t colour[3] = {uint8_t(random() % 2), 0, 0};
                    machine::DacPortWrite(uint8_t(random()), colour, 1);
                    break;
                }
                default: {
                    // The expected answer comes straight from the memory and the DAC, ahead of the
                    // take. A byte changed and changed back since the last take counts as no
                    // change.
                    const std::vector<uint8_t> now = visible(), now_dac = dac();
                    const machine::monitor::FrameChanges changes = machine::monitor::TakeGraphicsFrame();
                    EXPECT_EQ(changes.pixels, now != shown) << "step " << step;
                    EXPECT_EQ(changes.colours, now_dac != shown_dac) << "step " << step;
                    // The monitor's copy has its lines packed at the visible width, without the
                    // off-screen bytes between them.
                    EXPECT_TRUE(std::equal(now.begin(), now.end(), machine::monitor::ShownPixels())) << "step " << step;
                    shown = now;
                    shown_dac = now_dac;
                    break;
                }
            }
        }
    }
}

TEST(Video, ModeSetsByEveryPathClearMemoryAndAreTraced) {
    FreshMachine();
    machine::SetVideoMode(machine::kMode13h);
    EXPECT_EQ(machine::headless::CurrentMode(), 0x13);
    // A mark for the next mode set to clear; the same byte is marked again below for the text
    // mode.
    machine::VideoWindow()[100] = 1;
    machine::VbeSetMode(machine::kVesaMode640x480);
    EXPECT_EQ(machine::headless::CurrentMode(), machine::kVesaMode640x480);
    EXPECT_EQ(machine::headless::VideoMemory()[100], 0);
    machine::VideoWindow()[100] = 1;
    machine::ConsoleSetTextMode();
    EXPECT_EQ(machine::headless::VideoMemory()[100], 0);
    machine::SetVideoMode(machine::kModeText);
    // The second mode 3 has a line of its own: setting the mode already in force is traced too.
    EXPECT_EQ(Events(), (std::vector<std::string>{"mode 13", "mode 101", "mode 3", "mode 3"}));
}

TEST(Dac, UploadsKeepSixBitsAndAreTraced) {
    FreshMachine();
    std::vector<uint8_t> block(768);
    // The values run past 63 and wrap at 256, so the last byte goes in as 255 and must come back
    // as 63, its low six bits.
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i);
    machine::DacSetBlock(block.data());
    EXPECT_EQ(machine::headless::Dac()[767], 767 & 0x3F);
    const uint8_t one[3] = {63, 0, 32};
    machine::DacPortWrite(5, one, 1);
    // Colour 5 starts at 5 * 3 = 15 with its red; its blue is at 17.
    EXPECT_EQ(machine::headless::Dac()[15], 63);
    EXPECT_EQ(machine::headless::Dac()[17], 32);
    const uint8_t two[6] = {1, 2, 3, 4, 5, 6};
    machine::DacPortWrite(255, two, 2);  // the index wraps to colour 0
    // Colour 255 lies at 765 and takes the first triple; the second, 4 5 6, goes to colour 0.
    EXPECT_EQ(machine::headless::Dac()[765], 1);
    EXPECT_EQ(machine::headless::Dac()[0], 4);
    EXPECT_EQ(Events(), (std::vector<std::string>{"dacblock", "upload 5 1", "upload 255 2"}));
}

TEST(Video, TheShownFrameKeepsTheDacOfItsRetrace) {
    FreshMachine();
    machine::SetVideoMode(machine::kMode13h);
    std::vector<uint8_t> palette(768, 0);
    palette[3] = 63;  // colour 1 red
    machine::DacSetBlock(palette.data());
    machine::VideoWindow()[320 * 10 + 20] = 1;
    machine::WaitRetrace();
    // Colour 1 turns black after the retrace. The shown frame must keep the red of that moment,
    // both in its DAC copy and in its RGB pixels.
    palette[3] = 0;
    machine::DacSetBlock(palette.data());
    const auto& frame = machine::headless::LastShownFrame();
    ASSERT_EQ(frame.width, 320);
    EXPECT_EQ(frame.dac[3], 63);
    EXPECT_EQ(frame.rgb[(320 * 10 + 20) * 3], 255);
    const std::vector<std::string> want = {"mode 13", "dacblock", "retrace 1", "dacblock"};
    EXPECT_EQ(Events(), want);
    // The first retrace comes a seventieth of a second into the run, 14286 us.
    EXPECT_EQ(TraceLines()[2], "14286 retrace 1");
}

// Lies outside the test because the observer is a plain function and has no other place to leave
// its result.
uint32_t observed = 0;
// Packs both facts into one number: 2001 is the second retrace with a frame 640 wide.
void Observe(uint32_t retrace, const machine::headless::Frame& frame) {
    observed = retrace * 1000 + uint32_t(frame.width == 640);
}

TEST(Video, TheObserverSeesEveryFrame) {
    FreshMachine();
    machine::VbeSetMode(machine::kVesaMode640x480);
    observed = 0;
    machine::headless::SetRetraceObserver(Observe);
    machine::WaitRetrace();
    machine::WaitRetrace();
    machine::headless::SetRetraceObserver(nullptr);
    EXPECT_EQ(observed, 2001u);
}

TEST(Shots, AShotCapturesTheFirstFrameShownAtOrAfterItsTime) {
    testsupport::TempDir dir;
    // Retraces at 14.286 ms and 28.572 ms: the shot at 20 ms takes the second.
    FreshMachine({}, "20 shot " + dir.Path("a.png") + "\n28 shot " + dir.Path("b.png") + "\n");
    machine::SetVideoMode(machine::kMode13h);
    std::vector<uint8_t> palette(768, 0);
    palette[3 * 1 + 1] = 63;  // colour 1 green
    palette[3 * 2 + 2] = 16;  // colour 2 dim blue
    machine::DacSetBlock(palette.data());
    std::memset(machine::VideoWindow(), 1, 64000);
    machine::WaitRetrace();
    // At 14.286 ms neither shot is due yet.
    EXPECT_FALSE(dir.Exists("a.png"));
    // Changes the last pixel between the two retraces, so its colour tells which frame the file
    // holds.
    machine::VideoWindow()[199 * 320 + 319] = 2;
    machine::WaitRetrace();
    testsupport::RgbImage image;
    ASSERT_TRUE(testsupport::ReadPng(dir.Path("a.png"), image));
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    EXPECT_EQ(image.At(0, 0)[1], 255);
    // Colour 2's blue of 16 widens to 16 * 4 + 1 = 65.
    EXPECT_EQ(image.At(319, 199)[2], 65);
    // The shot at 28 ms is due by the same retrace, so one frame serves both files.
    EXPECT_TRUE(testsupport::ReadPng(dir.Path("b.png"), image));
}

TEST(Shots, VesaShotsAreTheVisible640x480) {
    testsupport::TempDir dir;
    // A shot due at 0 ms still waits for the first retrace, so all that is set up before that is
    // in the picture.
    FreshMachine({}, "0 shot " + dir.Path("v.png") + "\n");
    machine::VbeSetMode(machine::kVesaMode640x480);
    machine::VbeSetLineLength(1024);
    std::vector<uint8_t> palette(768, 0);
    palette[3 * 3] = 63;
    machine::DacSetBlock(palette.data());
    uint8_t info[256];
    machine::VbeModeInfo(machine::kVesaMode640x480, info);
    machine::VbeWindowCall(uint16_t(info[0x0E] | info[0x0F] << 8), uint16_t(info[0x0C] | info[0x0D] << 8), 0, 0, 7);
    machine::VideoWindow()[31 * 1024 + 639] = 3;
    machine::WaitRetrace();
    testsupport::RgbImage image;
    ASSERT_TRUE(testsupport::ReadPng(dir.Path("v.png"), image));
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    EXPECT_EQ(image.At(639, 479)[0], 255);
    // The neighbour stays black, which shows that the corner pixel has not slipped sideways or
    // been widened.
    EXPECT_EQ(image.At(638, 479)[0], 0);
}

TEST(Shots, AShotInTextModeIsReportedAndSkipped) {
    testsupport::TempDir dir;
    FreshMachine({}, "0 shot " + dir.Path("t.png") + "\n");
    // The report is written during the retrace, so the capture has to be open before it. No mode
    // was set, which leaves the machine in text mode.
    testing::internal::CaptureStderr();
    machine::WaitRetrace();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("t.png"), std::string::npos);
    EXPECT_NE(err.find("no graphics mode"), std::string::npos);
    EXPECT_FALSE(dir.Exists("t.png"));
}

}  // namespace
