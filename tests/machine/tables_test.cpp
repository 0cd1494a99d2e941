// The fixed tables of the machine: key names, the BIOS key characters and
// the DAC's 6-to-8-bit widening.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "machine/pc/frame_rgb.h"
#include "machine/pc/scan_codes.h"

namespace {

// Checks the machine's fixed conversions against values written out in the tests. Key names lead
// to make codes, make codes to the characters the BIOS console gives, and pixel bytes through the
// DAC to RGB. The functions under test get their input as arguments, so no machine is started
// here.
struct NamedKey {
    const char* name;
    uint8_t code;
    bool extended;
};

// The grey arrows share their codes with the plain arrows and differ in the extended flag alone,
// so both parts are compared. The lower-case entries show that case does not matter.
TEST(KeyNames, ScriptNamesGiveSet1MakeCodes) {
    const NamedKey cases[] = {
        {"Esc", 0x01, false},     {"Enter", 0x1C, false},   {"S", 0x1F, false},
        {"F1", 0x3B, false},      {"F2", 0x3C, false},      {"F3", 0x3D, false},
        {"Up", 0x48, false},      {"Down", 0x50, false},    {"Left", 0x4B, false},
        {"Right", 0x4D, false},   {"Space", 0x39, false},   {"1", 0x02, false},
        {"9", 0x0A, false},       {"0", 0x0B, false},       {"A", 0x1E, false},
        {"Q", 0x10, false},       {"Z", 0x2C, false},       {"M", 0x32, false},
        {"GreyUp", 0x48, true},   {"GreyDown", 0x50, true}, {"GreyLeft", 0x4B, true},
        {"GreyRight", 0x4D, true}, {"esc", 0x01, false},    {"s", 0x1F, false},
    };
    for (const NamedKey& c : cases) {
        machine::KeyName key;
        ASSERT_TRUE(machine::KeyByName(c.name, key)) << c.name;
        EXPECT_EQ(key.code, c.code) << c.name;
        EXPECT_EQ(key.extended, c.extended) << c.name;
    }
    machine::KeyName key;
    // A name must match whole: the beginning of a known name, a longer spelling and two digits in
    // a row all fail.
    for (const char* unknown : {"F4", "Grey", "", "Escape", "10"}) {
        EXPECT_FALSE(machine::KeyByName(unknown, key)) << unknown;
    }
}

TEST(KeyNames, EveryLetterAndDigitHasItsOwnKeyAndCharacter) {
    std::set<uint8_t> codes;
    const std::string names = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (char n : names) {
        machine::KeyName key;
        ASSERT_TRUE(machine::KeyByName(std::string(1, n), key)) << n;
        // insert reports false for a code already in the set, which catches two names on one key.
        EXPECT_TRUE(codes.insert(key.code).second) << n;
        // Letters come as without Shift, so Q must give q, while digits stay as they are.
        const char expected = (n >= 'A' && n <= 'Z') ? char(n - 'A' + 'a') : n;
        EXPECT_EQ(machine::ConsoleCharacterOfMakeCode(key.code), uint8_t(expected)) << n;
    }
}

TEST(ConsoleKeyboard, MakeCodesWithACharacter) {
    // A character of 0 means that the code types nothing, as for F1, for the release code 0x81
    // (0x01 with the top bit set) and for the prefix 0xE0.
    const struct {
        uint8_t code;
        uint8_t character;
    } cases[] = {
        {0x01, 27}, {0x1C, 13}, {0x39, ' '}, {0x02, '1'}, {0x0B, '0'}, {0x1E, 'a'},
        {0x3B, 0},  {0x81, 0},  {0xE0, 0},   {0x00, 0},   {0x46, 0},   {0x54, 0},
        // The keypad with Num Lock on, as a BIOS starts: its digits answer
        // the sound dialog (the grey arrows come behind a prefix).
        {0x47, '7'}, {0x48, '8'}, {0x4A, '-'}, {0x4C, '5'}, {0x4E, '+'}, {0x4F, '1'},
        {0x50, '2'}, {0x52, '0'}, {0x53, '.'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(machine::ConsoleCharacterOfMakeCode(c.code), c.character) << int(c.code);
    }
}

TEST(Dac, SixBitComponentsWidenToFullEightBitRange) {
    // The pairs fit six * 4 + six / 16, the top two bits repeated at the bottom: 32 gives 128 + 2
    // = 130, and 63 gives 252 + 3 = 255, so full brightness is reached.
    const struct {
        uint8_t six;
        uint8_t eight;
    } cases[] = {{0, 0}, {1, 4}, {15, 60}, {16, 65}, {31, 125}, {32, 130}, {62, 251}, {63, 255}};
    for (const auto& c : cases) EXPECT_EQ(machine::DacComponentTo8Bit(c.six), c.eight) << int(c.six);
}

TEST(Dac, Mode13hFrameIsTheFirst64000BytesThroughTheDac) {
    std::vector<uint8_t> video(65536, 0);
    uint8_t dac[768] = {};
    dac[3 * 7 + 0] = 63;
    dac[3 * 7 + 1] = 32;
    dac[3 * 7 + 2] = 1;
    // The last visible pixel, at offset 63999.
    video[199 * 320 + 319] = 7;
    video[64000] = 7;  // past the screen
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    // The line length of 1024 must have no effect in this mode, whose lines are 320 bytes.
    machine::FrameToRgb(false, video.data(), 1024, dac, w, h, rgb);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 200);
    ASSERT_EQ(rgb.size(), 320u * 200 * 3);
    const uint8_t* last = &rgb[(199 * 320 + 319) * 3];
    EXPECT_EQ(last[0], 255);
    EXPECT_EQ(last[1], 130);
    EXPECT_EQ(last[2], 4);
    EXPECT_EQ(rgb[0], 0);
}

TEST(Dac, VesaFrameIsTheVisible640x480OfTheLogicalLines) {
    std::vector<uint8_t> video(1 << 20, 0);
    uint8_t dac[768] = {};
    dac[3 * 9 + 1] = 63;
    video[479 * 1024 + 639] = 9;  // bottom right corner, bank 7
    video[0 * 1024 + 640] = 9;    // off screen to the right of line 0
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    machine::FrameToRgb(true, video.data(), 1024, dac, w, h, rgb);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    EXPECT_EQ(rgb[(479 * 640 + 639) * 3 + 1], 255);
    EXPECT_EQ(rgb[(1 * 640 + 0) * 3 + 1], 0);  // the off-screen byte does not wrap into line 1
}

}  // namespace
