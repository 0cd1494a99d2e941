// The window's keys as the keyboard controller sends them.
#include <gtest/gtest.h>

#include <vector>

#include "machine/pc/scan_codes.h"
#include "machine/sdl/scancode_map.h"
#include "support/script_keys.h"

namespace {

using machine::sdl::KeyboardBytes;
using machine::sdl::kMaxKeyBytes;

// Checks the bytes a key press or release sends, first against a table of known keys, then by
// rules run over the whole range of SDL scancodes. The tests go through this helper, which cuts
// the fixed buffer to the returned length, so a key that sends nothing gives an empty vector. The
// rules cover what the table leaves out: how a release follows from its press, that scripts and
// the window agree, and that keys stay distinguishable.
std::vector<uint8_t> Bytes(SDL_Scancode key, bool down) {
    uint8_t out[kMaxKeyBytes] = {};
    const size_t n = KeyboardBytes(key, down, out);
    return std::vector<uint8_t>(out, out + n);
}

struct KeyCase {
    SDL_Scancode key;
    bool down;
    std::vector<uint8_t> bytes;
};

TEST(ScanCodeMap, SendsSetOneCodesWithThePrefixOfTheGreyKeys) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_ESCAPE, true, {0x01}},
        {SDL_SCANCODE_ESCAPE, false, {0x81}},
        {SDL_SCANCODE_1, true, {0x02}},
        {SDL_SCANCODE_0, true, {0x0B}},
        {SDL_SCANCODE_A, true, {0x1E}},
        {SDL_SCANCODE_S, false, {0x9F}},
        {SDL_SCANCODE_RETURN, true, {0x1C}},
        {SDL_SCANCODE_SPACE, true, {0x39}},
        {SDL_SCANCODE_F1, true, {0x3B}},
        {SDL_SCANCODE_F3, false, {0xBD}},
        {SDL_SCANCODE_F12, true, {0x58}},
        {SDL_SCANCODE_LSHIFT, true, {0x2A}},
        {SDL_SCANCODE_RSHIFT, true, {0x36}},
        {SDL_SCANCODE_LCTRL, true, {0x1D}},
        {SDL_SCANCODE_KP_8, true, {0x48}},
        {SDL_SCANCODE_KP_4, false, {0xCB}},
        // The grey keys: the keypad's or the left-hand key's code after E0h.
        {SDL_SCANCODE_UP, true, {0xE0, 0x48}},
        {SDL_SCANCODE_UP, false, {0xE0, 0xC8}},
        {SDL_SCANCODE_LEFT, true, {0xE0, 0x4B}},
        {SDL_SCANCODE_RIGHT, false, {0xE0, 0xCD}},
        {SDL_SCANCODE_DOWN, true, {0xE0, 0x50}},
        {SDL_SCANCODE_KP_ENTER, true, {0xE0, 0x1C}},
        {SDL_SCANCODE_RCTRL, false, {0xE0, 0x9D}},
        {SDL_SCANCODE_RALT, true, {0xE0, 0x38}},
        {SDL_SCANCODE_DELETE, true, {0xE0, 0x53}},
        {SDL_SCANCODE_KP_DIVIDE, true, {0xE0, 0x35}},
        // Pause has no release.
        {SDL_SCANCODE_PAUSE, true, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {SDL_SCANCODE_PAUSE, false, {}},
        // Keys the PC keyboard did not have send nothing.
        {SDL_SCANCODE_UNKNOWN, true, {}},
        {SDL_SCANCODE_AC_BACK, true, {}},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(Bytes(c.key, c.down), c.bytes) << "scancode " << int(c.key) << (c.down ? " down" : " up");
    }
}

TEST(ScanCodeMap, EveryBreakIsItsMakeWithBitSeven) {
    // Walks the numbers between the named scancodes too; those must send nothing or keep the same
    // rule.
    for (int k = 0; k < SDL_NUM_SCANCODES; ++k) {
        const auto key = static_cast<SDL_Scancode>(k);
        // Pause is the one key with a press and no release, so the sizes below would differ.
        if (key == SDL_SCANCODE_PAUSE) continue;
        const std::vector<uint8_t> make = Bytes(key, true);
        const std::vector<uint8_t> brk = Bytes(key, false);
        // Has to stop the test on a mismatch: with equal sizes, a press that is not empty means
        // brk.back() below has a byte to read.
        ASSERT_EQ(make.size(), brk.size()) << k;
        if (make.empty()) continue;
        // With bit 7 already set in the press, the OR below would change nothing and press and
        // release would look alike.
        EXPECT_LT(make.back(), 0x80) << k;
        // Only the last byte carries the release bit; Up goes from E0h 48h to E0h C8h.
        EXPECT_EQ(brk.back(), make.back() | 0x80) << k;
        if (make.size() == 2) {
            EXPECT_EQ(make[0], machine::kScanPrefixExtended) << k;
        }
    }
}

TEST(ScanCodeMap, KeysTheReaderActsOnMatchTheNamesScriptsUse) {
    struct Named {
        const char* name;
        SDL_Scancode key;
    };
    // The plain arrow names stand for the keypad keys and the Grey names for the separate arrows,
    // so Up is 48h and GreyUp is E0h 48h.
    const Named named[] = {
        {"Esc", SDL_SCANCODE_ESCAPE},    {"Enter", SDL_SCANCODE_RETURN}, {"S", SDL_SCANCODE_S},
        {"F1", SDL_SCANCODE_F1},         {"F2", SDL_SCANCODE_F2},        {"F3", SDL_SCANCODE_F3},
        {"Space", SDL_SCANCODE_SPACE},   {"5", SDL_SCANCODE_5},          {"Q", SDL_SCANCODE_Q},
        {"Up", SDL_SCANCODE_KP_8},       {"Left", SDL_SCANCODE_KP_4},    {"Right", SDL_SCANCODE_KP_6},
        {"Down", SDL_SCANCODE_KP_2},     {"GreyUp", SDL_SCANCODE_UP},    {"GreyLeft", SDL_SCANCODE_LEFT},
        {"GreyRight", SDL_SCANCODE_RIGHT}, {"GreyDown", SDL_SCANCODE_DOWN},
    };
    for (const Named& n : named) {
        const std::vector<uint8_t> bytes = testsupport::PressBytesOfScriptKey(n.name);
        // An unknown name must not pass by comparing empty with empty.
        ASSERT_FALSE(bytes.empty()) << n.name;
        EXPECT_EQ(Bytes(n.key, true), bytes) << n.name;
    }
}

TEST(ScanCodeMap, NoTwoKeysSendTheSameBytes) {
    // Except the ISO key beside Enter, which is the US backslash key.
    std::vector<std::vector<uint8_t>> seen;
    for (int k = 0; k < SDL_NUM_SCANCODES; ++k) {
        const auto key = static_cast<SDL_Scancode>(k);
        if (key == SDL_SCANCODE_NONUSHASH) continue;
        const std::vector<uint8_t> make = Bytes(key, true);
        if (make.empty()) continue;
        // Whole sequences are compared, since single bytes do repeat: keypad 8 and grey Up share
        // 48h and differ only by the prefix.
        for (const auto& other : seen) EXPECT_NE(other, make) << "scancode " << k;
        seen.push_back(make);
    }
}

}  // namespace
