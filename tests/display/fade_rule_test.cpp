#include "display/fade_rule.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct FadeCase {
    FadeKind kind;
    uint8_t cur, target, step;
    uint8_t expected;
};

class FadeComponentTest : public testing::TestWithParam<FadeCase> {};

TEST_P(FadeComponentTest, MovesOneStepNeverPastItsEnd) {
    const FadeCase& c = GetParam();
    EXPECT_EQ(FadeComponent(c.kind, c.cur, c.target, c.step), c.expected);
}

constexpr FadeKind kIn = FadeKind::kInFromBlack;
constexpr FadeKind kOutBlack = FadeKind::kOutToBlack;
constexpr FadeKind kInWhite = FadeKind::kInFromWhite;
constexpr FadeKind kOutWhite = FadeKind::kOutToWhite;

INSTANTIATE_TEST_SUITE_P(
    Rules, FadeComponentTest,
    testing::Values(
        // In from black: up by the step, the last step cut at the target.
        FadeCase{kIn, 0, 63, 2, 2}, FadeCase{kIn, 60, 63, 2, 62}, FadeCase{kIn, 62, 63, 2, 63},
        FadeCase{kIn, 0, 1, 2, 1}, FadeCase{kIn, 32, 32, 2, 32}, FadeCase{kIn, 40, 32, 2, 40},
        FadeCase{kIn, 0, 63, 255, 63},
        // Out to black: down by the step, stopping at 0; the target is not read.
        FadeCase{kOutBlack, 5, 63, 8, 0}, FadeCase{kOutBlack, 8, 0, 8, 0}, FadeCase{kOutBlack, 10, 0, 8, 2},
        FadeCase{kOutBlack, 0, 0, 8, 0},
        // In from white: down towards the target.
        FadeCase{kInWhite, 63, 10, 8, 55}, FadeCase{kInWhite, 12, 10, 8, 10}, FadeCase{kInWhite, 5, 10, 8, 5},
        FadeCase{kInWhite, 18, 10, 8, 10},
        // Out to white: up by the step, stopping at 63.
        FadeCase{kOutWhite, 60, 0, 8, 63}, FadeCase{kOutWhite, 55, 0, 8, 63}, FadeCase{kOutWhite, 10, 0, 8, 18},
        FadeCase{kOutWhite, 63, 0, 8, 63}, FadeCase{kOutWhite, 0, 0, 255, 63}));

TEST(FadeColours, TouchesOnlyTheRange) {
    uint8_t palette[768];
    uint8_t target[768];
    std::memset(palette, 0, sizeof palette);
    std::memset(target, 40, sizeof target);
    FadeColours(FadeKind::kInFromBlack, palette, target, 10, 12, 8);
    for (int i = 0; i < 768; ++i) EXPECT_EQ(palette[i], i >= 30 && i < 39 ? 8 : 0) << "component " << i;

    std::memset(palette, 0, sizeof palette);
    FadeColours(FadeKind::kInFromBlack, palette, target, 12, 10, 8);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(palette[i], 0) << "first > last moves nothing";

    FadeColours(FadeKind::kOutToWhite, palette, target, 255, 255, 8);
    EXPECT_EQ(palette[764], 0);
    EXPECT_EQ(palette[765], 8);
    EXPECT_EQ(palette[767], 8);
}

// Colour 10 = (63, 32, 1) fading in from black with step 2: the states
// after 0..32 updates.
TEST(FadeColours, StepTwoFromBlackReachesTheTargetInThirtyTwoUpdates) {
    uint8_t palette[768] = {};
    uint8_t target[768] = {};
    target[30] = 63;
    target[31] = 32;
    target[32] = 1;
    for (int update = 0; update <= 32; ++update) {
        SCOPED_TRACE(update);
        EXPECT_EQ(palette[30], std::min(2 * update, 63));
        EXPECT_EQ(palette[31], std::min(2 * update, 32));
        EXPECT_EQ(palette[32], std::min(update, 1));
        FadeColours(FadeKind::kInFromBlack, palette, target, 0, 255, 2);
    }
}

}  // namespace
