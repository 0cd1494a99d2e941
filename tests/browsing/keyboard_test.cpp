// The key table as the handler fills it from the bytes of the keyboard.
#include <gtest/gtest.h>

#include <vector>

#include "input/keyboard.h"
#include "machine/headless/headless.h"
#include "machine/machine.h"
#include "machine/pc/bios_keyboard.h"

namespace {

class KeyTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine::headless::Configure({});
        ClearKeyTable();
        InstallKeyboard();
    }
    void TearDown() override {
        if (KeyboardHandlerInstalled()) RemoveKeyboard();
    }
    // Hands the bytes to the machine and lets it deliver them.
    static void Send(const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) machine::headless::PressKey(b, (b & 0x80) == 0);
        machine::Poll();
        machine::Poll();
    }
};

TEST_F(KeyTableTest, MakeSetsAndBreakClears) {
    Send({0x01});
    EXPECT_EQ(KeyTable[1], 0x80);
    Send({0x81});
    EXPECT_EQ(KeyTable[1], 0x00);
}

TEST_F(KeyTableTest, HeldKeyStaysDownWhileAnotherComesAndGoes) {
    Send({kScanLeft, kScanRight, kScanRight | 0x80});
    EXPECT_EQ(KeyTable[kScanLeft], 0x80);
    EXPECT_EQ(KeyTable[kScanRight], 0x00);
}

// The prefix bytes are stored by the same rule as any other byte: E0h and
// E1h are break codes of 60h and 61h, and the code after the prefix lands
// under its own number, so the grey arrows share the keypad's entries.
TEST_F(KeyTableTest, PrefixBytesFollowTheOneRule) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint8_t entry;
        uint8_t value;
    };
    const Case cases[] = {
        {"grey Up down", {0xE0, 0x48}, kScanUp, 0x80},
        {"grey Up up", {0xE0, 0x48, 0xE0, 0xC8}, kScanUp, 0x00},
        {"grey Left down", {0xE0, 0x4B}, kScanLeft, 0x80},
        {"grey Right down", {0xE0, 0x4D}, kScanRight, 0x80},
        {"grey Down down", {0xE0, 0x50}, kScanDown, 0x80},
        {"E0h clears entry 60h", {0x60, 0xE0}, 0x60, 0x00},
        {"make 60h sets it", {0x60}, 0x60, 0x80},
        {"E1h clears entry 61h", {0x61, 0xE1}, 0x61, 0x00},
        {"the grey prefix leaves 60h at 0", {0xE0, 0x48}, 0x60, 0x00},
        {"auto-repeat stores 80h again", {0x1F, 0x1F, 0x1F}, kScanS, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearKeyTable();
        Send(c.bytes);
        EXPECT_EQ(KeyTable[c.entry], c.value);
    }
}

// Grey and keypad arrows, scripted by name, set the same entries.
TEST_F(KeyTableTest, GreyArrowsByNameSetTheKeypadEntries) {
    std::string error;
    ASSERT_TRUE(machine::headless::LoadScript("0 key GreyUp down\n0 key GreyDown down\n", error)) << error;
    machine::Poll();
    machine::Poll();
    EXPECT_EQ(KeyTable[kScanUp], 0x80);
    EXPECT_EQ(KeyTable[kScanDown], 0x80);
    EXPECT_EQ(KeyTable[0x60], 0x00);
}

// Keys pressed while the handler owns the vector never reach the console.
TEST_F(KeyTableTest, KeysDoNotReachTheConsoleWhileInstalled) {
    Send({0x1E, 0x9E, 0x1C, 0x9C});
    EXPECT_FALSE(machine::ConsoleKeyWaiting());
    EXPECT_TRUE(machine::keyboard::KeyboardHandlerInstalled());
}

TEST(KeyboardInstallation, KeyHeldAtInstallationReadsUpUntilItsNextMake) {
    machine::headless::Configure({});
    ClearKeyTable();
    machine::headless::PressKey(kScanLeft, true);
    machine::Poll();
    InstallKeyboard();
    machine::Poll();
    EXPECT_EQ(KeyTable[kScanLeft], 0x00);
    machine::headless::PressKey(kScanLeft | 0x80, false);  // its break clears what is 0 already
    machine::Poll();
    EXPECT_EQ(KeyTable[kScanLeft], 0x00);
    machine::headless::PressKey(kScanLeft, true);
    machine::Poll();
    EXPECT_EQ(KeyTable[kScanLeft], 0x80);
    RemoveKeyboard();
}

// After removal the BIOS handler gets the keys again and the table keeps
// what it had.
TEST(KeyboardInstallation, RemovalGivesTheKeysBackAndKeepsTheTable) {
    machine::headless::Configure({});
    ClearKeyTable();
    const machine::InterruptHandler bios = machine::GetKeyboardVector();
    InstallKeyboard();
    EXPECT_EQ(SavedInt9, bios);
    machine::headless::PressKey(kScanEsc, true);
    machine::Poll();
    RemoveKeyboard();
    EXPECT_EQ(machine::GetKeyboardVector(), bios);
    EXPECT_FALSE(machine::keyboard::KeyboardHandlerInstalled());
    machine::headless::PressKey(kScanEsc | 0x80, false);
    machine::headless::PressKey(0x1E, true);  // A
    machine::Poll();
    EXPECT_EQ(KeyTable[kScanEsc], 0x80);
    EXPECT_EQ(KeyTable[0x1E], 0x00);
    EXPECT_TRUE(machine::ConsoleKeyWaiting());
}

}  // namespace
