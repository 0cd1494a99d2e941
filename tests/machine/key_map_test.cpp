// The key map the desktop and the web page share: a browser's key names
// reach the same set-1 bytes as the desktop's USB usages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/pc/key_map.h"
#include "support/script_keys.h"

namespace {

using machine::keymap::KeyboardBytes;
using machine::keymap::kMaxKeyBytes;
using machine::keymap::UsageOfCodeName;

std::vector<uint8_t> BytesOfName(const std::string& name, bool down) {
    uint8_t out[kMaxKeyBytes] = {};
    const size_t n = KeyboardBytes(UsageOfCodeName(name), down, out);
    return std::vector<uint8_t>(out, out + n);
}

TEST(KeyMap, BrowserKeyNamesSendTheKeysSetOneBytes) {
    struct Case {
        const char* code;
        bool down;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"Escape", true, {0x01}},        {"Escape", false, {0x81}},
        {"Digit5", true, {0x06}},        {"Digit0", true, {0x0B}},
        {"KeyA", true, {0x1E}},          {"KeyS", false, {0x9F}},
        {"KeyX", true, {0x2D}},          {"Enter", true, {0x1C}},
        {"Space", true, {0x39}},         {"F1", true, {0x3B}},
        {"F3", false, {0xBD}},           {"Backspace", true, {0x0E}},
        {"Tab", true, {0x0F}},           {"Numpad8", true, {0x48}},
        {"IntlBackslash", true, {0x56}}, {"Backslash", true, {0x2B}},
        // The grey keys come behind E0h.
        {"ArrowUp", true, {0xE0, 0x48}}, {"ArrowUp", false, {0xE0, 0xC8}},
        {"ArrowLeft", true, {0xE0, 0x4B}}, {"ArrowRight", true, {0xE0, 0x4D}},
        {"ArrowDown", false, {0xE0, 0xD0}}, {"NumpadEnter", true, {0xE0, 0x1C}},
        {"ControlRight", true, {0xE0, 0x1D}}, {"AltRight", false, {0xE0, 0xB8}},
        {"Delete", true, {0xE0, 0x53}},  {"NumpadDivide", true, {0xE0, 0x35}},
        // Pause sends its whole sequence when pressed, nothing when let go.
        {"Pause", true, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}}, {"Pause", false, {}},
        // Keys the PC keyboard did not have, and no name at all.
        {"AudioVolumeUp", true, {}},     {"BrowserBack", true, {}},
        {"", true, {}},                  {"Unidentified", true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BytesOfName(c.code, c.down), c.bytes) << c.code << (c.down ? " down" : " up");
    }
}

// The replay's key names and the browser's for the keys the reader acts
// on reach the same bytes, so a page's key is the replay's key.
TEST(KeyMap, ReaderKeysMatchTheNamesScriptsUse) {
    struct Named {
        const char* script;
        const char* code;
    };
    const Named named[] = {
        {"Esc", "Escape"}, {"Enter", "Enter"}, {"S", "KeyS"}, {"F1", "F1"}, {"F2", "F2"},
        {"F3", "F3"}, {"Space", "Space"}, {"5", "Digit5"}, {"Up", "Numpad8"},
        {"Left", "Numpad4"}, {"Right", "Numpad6"}, {"Down", "Numpad2"}, {"GreyUp", "ArrowUp"},
        {"GreyLeft", "ArrowLeft"}, {"GreyRight", "ArrowRight"}, {"GreyDown", "ArrowDown"},
    };
    for (const Named& n : named) {
        const std::vector<uint8_t> bytes = testsupport::PressBytesOfScriptKey(n.script);
        ASSERT_FALSE(bytes.empty()) << n.script;
        EXPECT_EQ(BytesOfName(n.code, true), bytes) << n.code;
    }
}

// Every usage with bytes that a browser can name is found by that name,
// and no two names share a usage.
TEST(KeyMap, EveryNamedUsageIsFoundByItsOwnName) {
    const char* names[] = {"KeyQ", "KeyZ", "Minus", "Equal", "BracketLeft", "BracketRight", "Semicolon",
                           "Quote", "Backquote", "Comma", "Period", "Slash", "ShiftLeft", "ShiftRight",
                           "ControlLeft", "AltLeft", "CapsLock", "NumLock", "ScrollLock", "F10", "F11",
                           "F12", "Home", "End", "PageUp", "PageDown", "Insert", "PrintScreen",
                           "MetaLeft", "MetaRight", "ContextMenu", "NumpadMultiply", "NumpadSubtract",
                           "NumpadAdd", "NumpadDecimal", "Numpad0", "NumpadEqual", "IntlRo", "IntlYen",
                           "KanaMode", "Convert", "NonConvert"};
    std::vector<uint16_t> usages;
    for (const char* name : names) {
        const uint16_t usage = UsageOfCodeName(name);
        ASSERT_NE(usage, 0) << name;
        uint8_t out[kMaxKeyBytes];
        EXPECT_GT(KeyboardBytes(usage, true, out), 0u) << name;
        for (uint16_t other : usages) EXPECT_NE(other, usage) << name;
        usages.push_back(usage);
    }
}

}  // namespace
