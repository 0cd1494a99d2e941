// The screen decoder, checked through what lands in the card's video memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "machine/headless/headless.h"
#include "machine/machine.h"
#include "pcx/pcx_fixture.h"
#include "resources/pcx.h"

namespace {

using namespace pcx_fixture;

constexpr uint8_t kPaper = 0x33;  // what the screen holds before a decode

struct Screen : testing::Test {
    void SetUp() override {
        machine::headless::Options options;
        options.trace_banks = true;
        machine::headless::Configure(options);
        InitVesa();
        for (unsigned bank = 0; bank < 16; ++bank) {
            SetBank(static_cast<uint8_t>(bank));
            std::memset(machine::VideoWindow(), kPaper, machine::kWindowBytes);
        }
        std::memset(PaletteBuffer, 0x2A, sizeof PaletteBuffer);
        traceStart = machine::headless::TraceLines().size();
    }
    static uint8_t Pixel(uint32_t x, uint32_t y) { return machine::headless::VideoMemory()[y * 1024 + x]; }
    static size_t Drawn() {
        const uint8_t* memory = machine::headless::VideoMemory();
        return machine::kVideoMemoryBytes - std::count(memory, memory + machine::kVideoMemoryBytes, kPaper);
    }
    std::vector<std::string> Banks() const {
        std::vector<std::string> banks;
        const auto& lines = machine::headless::TraceLines();
        for (size_t i = traceStart; i < lines.size(); ++i)
            if (lines[i].find(" bank ") != std::string::npos) banks.push_back(lines[i].substr(lines[i].find("bank")));
        return banks;
    }
    size_t traceStart = 0;
};

// Decodes file with the background's settings except for what is named.
struct Call {
    uint16_t across = 0, down = 0;
    uint8_t offset = 0, transparent = 255;
    uint16_t x = 0, y = 0, width = 16, lines = 1, bytesPerLine = 16;
    uint8_t paletteCount = 1;
};

void Decode(const std::vector<uint8_t>& file, const Call& c, uint32_t available = UINT32_MAX) {
    DecodePcxToScreen(c.across, c.down, c.offset, c.transparent, c.x, c.y, c.width, c.lines, c.bytesPerLine,
                      file.data(), static_cast<uint16_t>(file.size()), c.paletteCount,
                      std::min<uint32_t>(available, uint32_t(file.size())));
}

TEST_F(Screen, ZeroRunsRunsOfSixtyThreeAndSinglePixels) {
    std::vector<uint8_t> codes = {0xC0, 0x99, 0xFF, 5, 191, 0xC1, 0xC0};
    Append(codes, Runs(16, 7));
    Call c;
    c.x = 10;
    c.y = 2;
    c.width = c.bytesPerLine = 80;
    Decode(File(codes), c);
    for (int x = 0; x < 63; ++x) ASSERT_EQ(Pixel(10 + x, 2), 5) << x;
    EXPECT_EQ(Pixel(73, 2), 191);
    EXPECT_EQ(Pixel(74, 2), 0xC0);
    EXPECT_EQ(Pixel(75, 2), 7);
    EXPECT_EQ(Pixel(89, 2), 7);
    EXPECT_EQ(Pixel(90, 2), kPaper);
    EXPECT_EQ(Pixel(9, 2), kPaper);
    EXPECT_EQ(Drawn(), 80u);
}

TEST_F(Screen, RunPastTheLineEndIsCutAndTheNextLineStartsWithTheNextCode) {
    std::vector<uint8_t> codes = Runs(315, 1);
    Append(codes, {0xCA, 2});  // ten of 2 from position 315
    Append(codes, {3});
    Append(codes, Runs(319, 4));
    Call c;
    c.width = c.bytesPerLine = 320;
    c.lines = 2;
    Decode(File(codes), c);
    for (int x = 315; x < 320; ++x) EXPECT_EQ(Pixel(x, 0), 2) << x;
    EXPECT_EQ(Pixel(320, 0), kPaper);
    EXPECT_EQ(Pixel(0, 1), 3);
    EXPECT_EQ(Pixel(1, 1), 4);
    EXPECT_EQ(Pixel(319, 1), 4);
    EXPECT_EQ(Drawn(), 640u);
}

TEST_F(Screen, TransparencyIsTestedBeforeTheColourOffset) {
    const std::vector<uint8_t> codes = {0xC1, 255, 0, 0xC1, 160, 0xC1, 159};
    std::vector<uint8_t> file = File(codes);
    const std::vector<uint8_t> palette = Palette(11);
    AppendPalette(file, palette);
    Call c;
    c.offset = 96;
    c.x = 100;
    c.y = 100;
    c.width = c.bytesPerLine = 4;
    c.paletteCount = 64;
    Decode(file, c);
    EXPECT_EQ(Pixel(100, 100), kPaper) << "decoded 255 is not drawn";
    EXPECT_EQ(Pixel(101, 100), 96);
    EXPECT_EQ(Pixel(102, 100), 0);
    EXPECT_EQ(Pixel(103, 100), 255);
    // File entries 0..63 go to colours 96..159.
    for (int i = 0; i < 64 * 3; ++i) ASSERT_EQ(PaletteBuffer[96 * 3 + i], palette[i] >> 2) << i;
    EXPECT_EQ(PaletteBuffer[95 * 3 + 2], 0x2A);
    EXPECT_EQ(PaletteBuffer[160 * 3], 0x2A);
}

TEST_F(Screen, BackgroundPaletteCountLoadsAllButTheLastColour) {
    std::vector<uint8_t> file = File(Runs(16, 255));
    const std::vector<uint8_t> palette = Palette(1);
    AppendPalette(file, palette);
    Call c;
    c.paletteCount = 255;
    Decode(file, c);
    for (int i = 0; i < 255 * 3; ++i) ASSERT_EQ(PaletteBuffer[i], palette[i] >> 2) << i;
    for (int i = 255 * 3; i < 768; ++i) EXPECT_EQ(PaletteBuffer[i], 0x2A);
    EXPECT_EQ(Drawn(), 0u) << "its pixels of 255 are not drawn";
}

TEST_F(Screen, DoublingAcrossAndDown) {
    std::vector<uint8_t> codes = Runs(319, 8);
    Append(codes, {0xC1, 255});  // a transparent pixel still moves on by two
    Append(codes, Runs(320, 9));
    Call c;
    c.across = 1;
    c.down = 1;
    c.y = 10;
    c.width = c.bytesPerLine = 320;
    c.lines = 2;
    Decode(File(codes), c);
    for (int y = 10; y < 12; ++y) {
        for (int x = 0; x < 638; ++x) ASSERT_EQ(Pixel(x, y), 8) << x << "," << y;
        EXPECT_EQ(Pixel(638, y), kPaper);
        EXPECT_EQ(Pixel(639, y), kPaper);
    }
    for (int y = 12; y < 14; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(Pixel(x, y), 9) << x << "," << y;
    EXPECT_EQ(Drawn(), 4u * 640 - 4);
}

TEST_F(Screen, PictureFromLineSixtyCrossesIntoBankOneAfterFourLines) {
    std::vector<uint8_t> codes;
    for (int line = 0; line < 8; ++line) Append(codes, Runs(16, uint8_t(1 + line)));
    Call c;
    c.x = 3;
    c.y = 60;
    c.lines = 8;
    Decode(File(codes), c);
    const uint8_t* memory = machine::headless::VideoMemory();
    for (int line = 0; line < 4; ++line) EXPECT_EQ(memory[61440 + line * 1024 + 3], 1 + line);
    for (int line = 4; line < 8; ++line) EXPECT_EQ(memory[65536 + (line - 4) * 1024 + 3], 1 + line);
    EXPECT_EQ(Drawn(), 8u * 16);
    EXPECT_EQ(Banks(), (std::vector<std::string>{"bank 0", "bank 1"}));
    EXPECT_EQ(machine::headless::SelectedBank(), 1);
}

TEST_F(Screen, PixelsNamedByTheAddressingRule) {
    struct { uint16_t x, y; uint32_t bank, offset; } cases[] = {
        {639, 479, 7, 32383}, {0, 64, 1, 0}, {5, 63, 0, 64517}};
    for (const auto& p : cases) {
        SetUp();
        Call c;
        c.x = p.x;
        c.y = p.y;
        c.width = c.bytesPerLine = 1;
        Decode(File({77}), c);
        EXPECT_EQ(machine::headless::VideoMemory()[p.bank * 65536 + p.offset], 77) << p.x << "," << p.y;
        EXPECT_EQ(Drawn(), 1u);
        EXPECT_EQ(Banks().front(), "bank " + std::to_string(p.bank));
    }
}

// Only the first available bytes are handed over; behind them lies a code
// that would paint 0xEE. The lines before the cut stay drawn, the line at
// the cut is drawn as far as it got, and the palette at the (missing) file
// end is not touched.
TEST_F(Screen, TruncatedFileDrawsWhatItHasAndReadsNothingBeyond) {
    std::vector<uint8_t> codes;
    for (int line = 0; line < 4; ++line) Append(codes, Runs(16, uint8_t(1 + line)));
    std::vector<uint8_t> whole = File(codes);
    AppendPalette(whole, Palette(2));
    const uint32_t cut = 128 + 2 * 2 + 2 * 1;  // two lines, then one code of the third
    std::vector<uint8_t> bytes(whole.begin(), whole.begin() + cut);
    Append(bytes, {0xFF, 0xEE, 0xFF, 0xEE});
    DecodePcxToScreen(0, 0, 0, 255, 0, 0, 16, 4, 16, bytes.data(), uint16_t(whole.size()), 255, cut);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(Pixel(x, 0), 1);
        EXPECT_EQ(Pixel(x, 1), 2);
        EXPECT_EQ(Pixel(x, 3), kPaper);
    }
    EXPECT_EQ(Pixel(0, 2), 3);
    EXPECT_EQ(Pixel(15, 2), 3);  // the one run of 16 was whole
    EXPECT_EQ(Drawn(), 48u);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(PaletteBuffer[i], 0x2A) << i;

    // A cut inside the third line's run: nothing of that line is drawn.
    SetUp();
    std::vector<uint8_t> exact(whole.begin(), whole.begin() + cut - 1);
    DecodePcxToScreen(0, 0, 0, 255, 0, 0, 16, 4, 16, exact.data(), uint16_t(whole.size()), 255, cut - 1);
    EXPECT_EQ(Drawn(), 32u);
}

// Well past the visible screen the decoder runs out of video memory; it
// stops there rather than draw anywhere else.
TEST_F(Screen, StopsAtTheEndOfVideoMemory) {
    std::vector<uint8_t> codes;
    for (int line = 0; line < 30; ++line) Append(codes, Runs(16, 6));
    Call c;
    c.y = 1000;
    c.lines = 30;
    Decode(File(codes), c);
    EXPECT_EQ(Drawn(), 24u * 16);
    EXPECT_EQ(machine::headless::SelectedBank(), 15);
}

// Lines longer than the line buffer allows: the excess is dropped inside it.
TEST_F(Screen, OverlongLinesStayInsideTheLineBuffer) {
    Call c;
    c.bytesPerLine = 1020;
    c.width = 1024;
    c.lines = 2;
    std::vector<uint8_t> codes = Runs(1008, 1);
    Append(codes, {0xFF, 2});
    Append(codes, Runs(1071, 3));
    Decode(File(codes), c);
    EXPECT_EQ(Pixel(1007, 0), 1);
    EXPECT_EQ(Pixel(1023, 0), 2);
    EXPECT_EQ(Pixel(1023, 1), 3);
}

// The decoder against a plain model of its rule, one code at a time into a
// line block that keeps what each line leaves past its end, on pictures of
// random codes: zero-length runs, runs past the line's end, lines drawn
// wider than they are encoded (which show the leftovers of earlier lines
// and earlier pictures), files cut anywhere. Catches a decoder that draws a
// pixel differently or leaves the block other than the rule does. The kinds
// of pictures: codes of every length mixed; short runs of any colour, told
// apart by their top bits; such runs with a longer one now and then; long
// stretches of bytes of 192 and up, where a byte's role (run code or
// colour) follows only from the stretch's start, broken by a single low
// byte after an odd or an even count; and files cut just after a run code,
// so that its colour is missing.
struct ModelDecoder {
    uint8_t block[1024] = {};
    std::vector<uint8_t> screen = std::vector<uint8_t>(64 * 1024, kPaper);

    void Decode(const std::vector<uint8_t>& file, const Call& c, uint32_t available) {
        uint32_t read = 128;
        for (uint32_t line = 0; line < c.lines; ++line) {
            uint32_t position = 0;
            bool complete = true;
            while (position < c.bytesPerLine) {
                if (read >= available) { complete = false; break; }
                const uint8_t code = file[read++];
                uint32_t length = 1;
                uint8_t value = code;
                if (code >= 0xC0) {
                    if (read >= available) { complete = false; break; }
                    length = code & 0x3F;
                    value = file[read++];
                }
                for (uint32_t k = 0; k < length; ++k)
                    if (position + k < 1024) block[position + k] = value;
                position += length;
            }
            const uint32_t drawn = complete ? c.width : std::min<uint32_t>(c.width, position);
            for (uint32_t i = 0; i < drawn; ++i)
                if (block[i] != c.transparent) screen[line * 1024 + c.x + i] = uint8_t(block[i] + c.offset);
            if (!complete) return;
        }
    }
};

// The block keeps what earlier decodes left; one whole line of 1024 pixels
// makes it known to both the decoder and the model.
void FillTheBlock(ModelDecoder& model) {
    Call whole;
    whole.width = whole.bytesPerLine = 1024;
    const std::vector<uint8_t> filling = File(Runs(1024, 7));
    Decode(filling, whole);
    model.Decode(filling, whole, uint32_t(filling.size()));
}

// The same numbers below n on every run.
struct Noise {
    uint32_t state;
    uint32_t operator()(uint32_t n) {
        state = state * 1103515245 + 12345;
        return (state >> 8) % n;
    }
};

TEST_F(Screen, DecodingMatchesTheRuleCodeByCode) {
    ModelDecoder model;
    FillTheBlock(model);
    Noise next{2024};
    // Each picture's codes are drawn from its kind's letters, one letter a
    // code: L a single pixel (below 192), S a run of 1..4, T a run of 1..3,
    // H a run of 1..3 of a colour of 192 and up, C one of a colour of
    // 192..195, which would read as a short run code itself, R a run of
    // 0..63, Z a run of none; every run's colour but H's and C's is any.
    struct Kind {
        const char* name;
        const char* codes;
        uint32_t longestLine;
        bool cutAfterRunCode;  // else anywhere
    };
    const Kind kinds[] = {
        {"mixed codes", "LLLLSSSRRZ", 700, false},
        {"short runs of any colour", "LLLTTTHHHZ", 1024, true},
        {"short runs, a long one now and then", "LLLLTTTTTTTTHHHHHHHR", 1024, true},
        {"stretches of high bytes", "HHHHHHHHHHHHHHHHL", 1024, true},
        {"colours that read as run codes", "LTTCCCCCCC", 1024, true},
        {"long runs", "LLRRRRRRRR", 1024, true},
    };
    for (const Kind& kind : kinds) {
        const uint32_t letters = uint32_t(std::strlen(kind.codes));
        for (int picture = 0; picture < 60; ++picture) {
            Call c;
            c.lines = uint16_t(1 + next(60));
            c.bytesPerLine = uint16_t(1 + next(kind.longestLine));
            // At most the 1024 pixels the block holds.
            c.width = uint16_t(std::min<uint32_t>(
                1024, next(4) == 0 ? c.bytesPerLine + next(200) : 1 + next(c.bytesPerLine)));
            c.x = uint16_t(next(1024 - std::min<uint32_t>(c.width, 1023)));
            c.transparent = uint8_t(next(3) == 0 ? 255 : next(256));
            c.offset = uint8_t(next(2) == 0 ? 0 : next(256));
            std::vector<uint8_t> codes;
            std::vector<uint32_t> runCodeEnds;  // file sizes that end just after a run code
            const uint32_t count = uint32_t(c.lines) * c.bytesPerLine;
            for (uint32_t produced = 0; produced < count;) {
                const char letter = kind.codes[next(letters)];
                if (letter == 'L') {
                    codes.push_back(uint8_t(next(192)));
                    produced += 1;
                    continue;
                }
                const uint32_t length = letter == 'S'   ? 1 + next(4)
                                        : letter == 'R' ? next(64)
                                        : letter == 'Z' ? 0
                                                        : 1 + next(3);
                codes.push_back(uint8_t(0xC0 | length));
                runCodeEnds.push_back(128 + uint32_t(codes.size()));
                codes.push_back(uint8_t(letter == 'H' ? 192 + next(64) : letter == 'C' ? 192 + next(4) : next(256)));
                produced += length;
            }
            const std::vector<uint8_t> file = File(codes);
            uint32_t available = uint32_t(file.size());
            if (next(3) == 0)
                available = kind.cutAfterRunCode ? runCodeEnds[next(uint32_t(runCodeEnds.size()))]
                                                  : 128 + next(uint32_t(codes.size()));
            Decode(file, c, available);
            model.Decode(file, c, available);
            const uint8_t* memory = machine::headless::VideoMemory();
            ASSERT_TRUE(std::equal(model.screen.begin(), model.screen.end(), memory))
                << kind.name << ", picture " << picture;
        }
    }
}

// Pictures whose runs change from line to line: long runs for stretches
// of lines, short runs of any colour for others, each line encoded on its
// own as paint programs write them. Stretches of a few lines and of more
// than 16, in the 64 lines of a screen bank, and files cut in the middle of
// any stretch.
TEST_F(Screen, PicturesWhoseRunsChangeFromLineToLine) {
    ModelDecoder model;
    FillTheBlock(model);
    Noise next{77};
    // Per stretch of lines: its length and whether its runs are long.
    const std::vector<std::vector<std::pair<uint16_t, bool>>> pictures = {
        {{20, true}, {24, false}, {20, true}},
        {{3, false}, {40, true}, {2, false}, {1, true}, {18, false}},
        {{1, true}, {1, false}, {1, true}, {1, false}, {20, true}, {20, false}},
    };
    for (size_t picture = 0; picture < pictures.size() * 2; ++picture) {
        const bool cut = picture >= pictures.size();
        Call c;
        c.bytesPerLine = c.width = uint16_t(picture % 2 == 0 ? 640 : 1 + next(1024));
        c.transparent = uint8_t(next(256));
        c.offset = uint8_t(next(256));
        std::vector<uint8_t> codes;
        c.lines = 0;
        for (const auto& [lines, long_runs] : pictures[picture % pictures.size()]) {
            for (uint16_t line = 0; line < lines; ++line, ++c.lines) {
                for (uint32_t x = 0; x < c.bytesPerLine;) {
                    const uint32_t n = std::min<uint32_t>(c.bytesPerLine - x, long_runs ? 1 + next(63) : 1 + next(3));
                    const uint8_t v = uint8_t(next(256));
                    if (n > 1 || v >= 192 || next(2) == 0) codes.push_back(uint8_t(0xC0 | n));
                    codes.push_back(v);
                    x += n;
                }
            }
        }
        const std::vector<uint8_t> file = File(codes);
        const uint32_t available = cut ? 128 + next(uint32_t(codes.size())) : uint32_t(file.size());
        Decode(file, c, available);
        model.Decode(file, c, available);
        ASSERT_TRUE(std::equal(model.screen.begin(), model.screen.end(), machine::headless::VideoMemory()))
            << "picture " << picture;
    }
}

// A line's last run passes the line's end whole into the block, and the
// rest of it shows where the picture is drawn wider than its lines: runs of
// every length after 63 single pixels, the line ending at the run's first
// pixel or its second.
TEST_F(Screen, ALinesLastRunPassesItsEndWhole) {
    for (uint8_t length = 1; length <= 63; ++length) {
        for (uint16_t bytesPerLine = 64; bytesPerLine <= 65; ++bytesPerLine) {
            SetUp();
            ModelDecoder model;
            Call whole;
            whole.width = whole.bytesPerLine = 1024;
            const std::vector<uint8_t> filling = File(Runs(1024, 7));
            Decode(filling, whole);
            model.Decode(filling, whole, uint32_t(filling.size()));
            // 63 single pixels of short-run colours, then the run: its
            // code is the 64th byte of the line's data.
            std::vector<uint8_t> codes;
            for (int i = 0; i < 63; ++i) codes.push_back(uint8_t(10 + i % 3));
            Append(codes, {uint8_t(0xC0 | length), 9});
            Append(codes, Runs(200, 3));
            Call c;
            c.bytesPerLine = bytesPerLine;
            c.width = 130;
            c.lines = 2;
            const std::vector<uint8_t> file = File(codes);
            Decode(file, c);
            model.Decode(file, c, uint32_t(file.size()));
            ASSERT_TRUE(std::equal(model.screen.begin(), model.screen.end(), machine::headless::VideoMemory()))
                << "run of " << int(length) << ", lines of " << bytesPerLine;
        }
    }
}

}  // namespace
