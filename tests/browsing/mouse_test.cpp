// The mouse driver's state, the screen buttons and the release wait.
#include <gtest/gtest.h>

#include <string>

#include "input/hotspot_table.h"
#include "input/hotspots.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "machine/headless/headless.h"
#include "machine/machine.h"

namespace {

// A failed assertion leaves only this helper; the test that called it runs on.
void Script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(machine::headless::LoadScript(text, error)) << error;
}

TEST(HitTest, EdgesOfTheButtons) {
    struct Case { uint16_t x, y; uint8_t hotspot; };
    // Both edges of a button belong to it: x 514 is the last column of button 1 and 515 the first
    // of button 4. Button 9 is the single pixel (630, 470), so its four neighbours hit nothing,
    // which reads as 0.
    const Case cases[] = {
        {514, 400, 1}, {515, 400, 4}, {474, 400, 0}, {476, 385, 1}, {475, 385, 0},
        {553, 400, 4}, {554, 400, 2}, {592, 422, 2}, {593, 422, 0},
        {515, 347, 3}, {553, 384, 3}, {515, 346, 0},
        {436, 347, 5}, {473, 384, 5}, {436, 385, 6}, {473, 422, 6}, {436, 423, 7}, {473, 460, 7},
        {436, 461, 0}, {435, 400, 0},
        {595, 385, 8}, {634, 460, 8}, {635, 460, 0}, {594, 400, 0},
        {630, 470, 9}, {631, 470, 0}, {630, 471, 0}, {629, 470, 0}, {630, 469, 0},
        {0, 0, 0}, {320, 200, 0}, {639, 479, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitTest(c.x, c.y), c.hotspot) << c.x << "," << c.y;
    }
}

TEST(HitTest, EveryCornerOfEveryButtonIsInside) {
    for (uint8_t i = 0; i < 9; ++i) {
        const Hotspot& h = HotspotTable[i];
        // A hit is reported as the table index plus 1, which leaves 0 free for no button. The
        // check also shows that no other button claims one of these corners.
        EXPECT_EQ(HitTest(h.x1, h.y1), i + 1);
        EXPECT_EQ(HitTest(h.x2, h.y1), i + 1);
        EXPECT_EQ(HitTest(h.x1, h.y2), i + 1);
        EXPECT_EQ(HitTest(h.x2, h.y2), i + 1);
    }
}

TEST(MouseDriver, PositionAndButtonsFromTheDriver) {
    machine::headless::Configure({});
    MousePresent = ResetMouse() == 0xFFFF ? 1 : 0;
    ASSERT_EQ(MousePresent, 1);
    // The range has to be set before the move, since it is what cuts 700 down to 639.
    SetMouseRange(0, 0, 639, 479);
    HideMouse();
    machine::headless::MoveMouse(700, 300, true, false);
    uint16_t x, y;
    uint8_t left, right;
    GetMouseState(x, y, left, right);
    EXPECT_EQ(x, 639);  // clamped to the range
    EXPECT_EQ(y, 300);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
    machine::headless::MoveMouse(12, 34, false, true);
    GetMouseState(x, y, left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
}

TEST(MouseDriver, WithoutADriverFixedValues) {
    machine::headless::Options options;
    options.mouse = false;
    machine::headless::Configure(options);
    MousePresent = ResetMouse() == 0xFFFF ? 1 : 0;
    EXPECT_EQ(MousePresent, 0);
    // The driver is absent, so neither this position nor the two pressed buttons may show up in
    // the state.
    machine::headless::MoveMouse(100, 100, true, true);
    // The starting values differ from all four expected ones, so a call that left one of them
    // unwritten would fail.
    uint16_t x = 1, y = 1;
    uint8_t left = 1, right = 1;
    GetMouseState(x, y, left, right);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 479);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
}

// The wait ends only once the key and the left button are both up; the
// right button does not hold it.
class WaitReleaseTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        machine::headless::Options options;
        options.mouse = GetParam();
        machine::headless::Configure(options);
        MousePresent = ResetMouse() == 0xFFFF ? 1 : 0;
        // The key table is global and keeps its entries when the handler is removed, so a key left
        // down by an earlier test has to be cleared first.
        ClearKeyTable();
        InstallKeyboard();
    }
    void TearDown() override { RemoveKeyboard(); }
};

TEST_P(WaitReleaseTest, HeldKeyHoldsIt) {
    // Script times are in milliseconds. The right button goes down at 0 and is never released, so
    // the wait could not end if that button held it.
    Script("0 key Left down\n0 mouse 10 10 right\n40 key Left up\n");
    // This delivers the events of time 0; without it the key would still read as up when the wait
    // begins.
    machine::Poll();
    ASSERT_NE(KeyTable[kScanLeft], 0);
    WaitRelease(kScanLeft);
    EXPECT_EQ(KeyTable[kScanLeft], 0);
    EXPECT_GE(machine::headless::NowUs(), 40000u);
    // NowUs counts microseconds, so the wait has to end within 1 ms of the release at 40 ms.
    EXPECT_LT(machine::headless::NowUs(), 41000u);
}

TEST_P(WaitReleaseTest, ReleasedKeyReturnsAfterOnePoll) {
    const uint64_t before = machine::headless::NowUs();
    WaitRelease(kScanLeft);
    EXPECT_LT(machine::headless::NowUs(), before + 1000);
}

INSTANTIATE_TEST_SUITE_P(MouseOrNot, WaitReleaseTest, ::testing::Bool());

// This needs a mouse, since without a driver the left button always reads 0, so it stands outside
// the parameterised suite.
TEST(WaitReleaseButton, HeldLeftButtonHoldsIt) {
    machine::headless::Configure({});
    MousePresent = ResetMouse() == 0xFFFF ? 1 : 0;
    ClearKeyTable();
    InstallKeyboard();
    // The second mouse line names no button and so releases the left one at 25 ms.
    Script("0 mouse 10 10 left\n25 mouse 50 60\n");
    machine::Poll();
    // The Left key is never pressed here, so the mouse button alone holds the wait.
    WaitRelease(kScanLeft);
    EXPECT_GE(machine::headless::NowUs(), 25000u);
    EXPECT_EQ(MouseX, 50);  // the mouse fields follow the mouse meanwhile
    EXPECT_EQ(MouseY, 60);
    RemoveKeyboard();
}

}  // namespace
