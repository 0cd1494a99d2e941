// The fades as the monitor sees them: the DAC at every retrace.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "display/fades.h"
#include "display/machine_fixture.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "machine/machine.h"

namespace {

using namespace display_test;
using Dac = std::array<uint8_t, 768>;

// Runs whole fades on the headless machine and checks the DAC contents recorded at each retrace.
// The fixture sets a known palette, then installs an observer that appends every frame's DAC to
// this list. A test adjusts PaletteBuffer, calls Keep, runs one or more fades and compares the
// recorded states with the kept copy. The buffer itself must come back unchanged, since a fade
// shows its steps only through uploads. The last two tests use the palette calls without the
// fixture.
std::vector<Dac> shown;

void RecordShown(uint32_t, const machine::headless::Frame& frame) {
    Dac dac;
    std::copy(frame.dac.begin(), frame.dac.end(), dac.begin());
    shown.push_back(dac);
}

struct Fades : testing::Test {
    Dac before;
    void SetUp() override {
        FreshMachine();
        machine::SetVideoMode(0x13);
        // Keeps each component within 0 to 63 and makes neighbours differ, so a shifted or swapped
        // component shows up.
        for (int i = 0; i < 768; ++i) PaletteBuffer[i] = static_cast<uint8_t>(i * 5 % 64);
        // The list outlives each test, so it is emptied before the observer can add to it.
        shown.clear();
        machine::headless::SetRetraceObserver(RecordShown);
        // Taken last, so that FadeEvents leaves out what the setup itself traced.
        traceStart = machine::headless::TraceLines().size();
    }
    // Detached so that retraces in the tests without this fixture are not recorded.
    void TearDown() override { machine::headless::SetRetraceObserver(nullptr); }
    // Call it after the test's own edits to PaletteBuffer and before the fade, or the comparison
    // has the wrong reference.
    void Keep() { std::memcpy(before.data(), PaletteBuffer, 768); }
    // The states a fade showed: each pass shows, at its retrace, what the
    // previous pass uploaded, so the last upload is seen one retrace later.
    std::vector<Dac> Uploaded() {
        // This adds a frame to the list, so a test that counts retraces reads shown.size() first.
        // With one retrace per pass, 33 passes give 34 frames, and dropping the first, from before
        // any upload, leaves 33 states.
        WaitRetrace(1);
        return std::vector<Dac>(shown.begin() + 1, shown.end());
    }
    void ExpectBufferKept() { EXPECT_EQ(0, std::memcmp(before.data(), PaletteBuffer, 768)); }
    long FadeEvents(const std::string& event) {
        std::vector<std::string> events = TraceEvents();
        events.erase(events.begin(), events.begin() + traceStart);
        return CountEvents(events, event);
    }
    size_t traceStart = 0;
};

TEST_F(Fades, InFromBlackStepTwoShowsThirtyThreeStates) {
    PaletteBuffer[30] = 63;
    PaletteBuffer[31] = 32;
    PaletteBuffer[32] = 1;
    Keep();
    FadeInFromBlack(0, 255, 2, 1);
    // The pass counts in these tests fit 64 / step + 1: step 2 gives 33, step 8 gives 9 and step
    // 65 gives 1.
    EXPECT_EQ(FadeEvents("upload 0 256"), 33);
    EXPECT_EQ(shown.size(), 33u) << "(count + 1) x retraces";
    ExpectBufferKept();

    const std::vector<Dac> states = Uploaded();
    ASSERT_EQ(states.size(), 33u);
    for (int k = 0; k <= 32; ++k) {
        SCOPED_TRACE(k);
        // At k = 31 the component is 62; the last update would make 64 and is cut at 63.
        EXPECT_EQ(states[k][30], std::min(2 * k, 63));
        EXPECT_EQ(states[k][31], std::min(2 * k, 32));
        EXPECT_EQ(states[k][32], std::min(k, 1));
        // Colour last (255) keeps its value from the first pass on.
        EXPECT_EQ(0, std::memcmp(&states[k][765], &before[765], 3));
    }
    EXPECT_EQ(states[0][0], 0);
    EXPECT_EQ(states[32], before) << "the last state shown is the buffer";
}

TEST_F(Fades, OutToBlackStepEightTakesAFiveAtOnce) {
    PaletteBuffer[300] = 5;
    PaletteBuffer[301] = 63;
    Keep();
    FadeOutToBlack(0, 255, 8, 1);
    ExpectBufferKept();
    const std::vector<Dac> states = Uploaded();
    ASSERT_EQ(states.size(), 9u);
    EXPECT_EQ(states[0][300], 5);
    EXPECT_EQ(states[1][300], 0);
    // 63 - 8 = 55 after one update; seven updates leave 7, and the eighth stops at 0.
    EXPECT_EQ(states[1][301], 55);
    EXPECT_EQ(states[8], Dac{}) << "all black by the last upload";
}

TEST_F(Fades, OutToWhiteStepEightLeavesColoursBelowThirtyTwo) {
    PaletteBuffer[32 * 3] = 60;
    Keep();
    FadeOutToWhite(32, 255, 8, 1);
    ExpectBufferKept();
    const std::vector<Dac> states = Uploaded();
    ASSERT_EQ(states.size(), 9u);
    EXPECT_EQ(states[0][96], 60);
    EXPECT_EQ(states[1][96], 63);
    // Colours 0 to 31 take up bytes 0 to 95, which must hold their values in every state, the
    // first one included.
    for (const Dac& state : states) EXPECT_EQ(0, std::memcmp(state.data(), before.data(), 96));
    for (int i = 96; i < 768; ++i) EXPECT_EQ(states[8][i], 63) << i;
}

TEST_F(Fades, InFromWhiteNeverWhitensTheLastColour) {
    // Nearly black, so a single white state in the last colour could not go unnoticed.
    PaletteBuffer[765] = 1;
    PaletteBuffer[766] = 2;
    PaletteBuffer[767] = 3;
    Keep();
    FadeInFromWhite(32, 255, 8, 1);
    ExpectBufferKept();
    const std::vector<Dac> states = Uploaded();
    ASSERT_EQ(states.size(), 9u);
    for (const Dac& state : states) {
        EXPECT_EQ(state[765], 1);
        EXPECT_EQ(state[766], 2);
        EXPECT_EQ(state[767], 3);
    }
    // Colour 254 is the last one that starts white, and colour 32 the first.
    EXPECT_EQ(states[0][254 * 3], 63);
    EXPECT_EQ(states[0][32 * 3], 63);
    EXPECT_EQ(states[8], before);
}

TEST_F(Fades, StepOfSixtyFiveMakesOnePass) {
    Keep();
    FadeInFromBlack(0, 255, 65, 1);
    ExpectBufferKept();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(FadeEvents("upload 0 256"), 1);
    const std::vector<Dac> states = Uploaded();
    ASSERT_EQ(states.size(), 1u);
    // The starting state: 0..254 black, 255 at its value; the one update is
    // never shown.
    for (int i = 0; i < 765; ++i) ASSERT_EQ(states[0][i], 0) << i;
    EXPECT_EQ(0, std::memcmp(&states[0][765], &before[765], 3));
}

TEST_F(Fades, RetracesPerPassMultiplyTheDuration) {
    Keep();
    FadeOutToWhite(0, 255, 8, 3);
    // Nine passes of three retraces each. Uploaded is not used here, as it expects one retrace per
    // pass.
    EXPECT_EQ(shown.size(), 27u);
    ExpectBufferKept();
}

// A step of 0 would divide by zero; such a fade does nothing at all.
TEST_F(Fades, StepOfZeroDoesNothing) {
    Keep();
    FadeOutToBlack(0, 255, 0, 1);
    FadeInFromBlack(0, 255, 0, 1);
    // Not even a retrace is waited for.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(FadeEvents("upload 0 256"), 0);
    ExpectBufferKept();
}

// first > last makes the 16-bit starting fill huge; it stops at the
// buffer's end, fades nothing, and the buffer comes back whole.
TEST_F(Fades, FadeInWithFirstPastLastStaysInsideTheBuffer) {
    Keep();
    FadeInFromBlack(200, 100, 8, 1);
    ExpectBufferKept();
    const std::vector<Dac> states = Uploaded();
    ASSERT_EQ(states.size(), 9u);
    for (const Dac& state : states) {
        // Colour 200 starts at byte 600. What lies before it is untouched, and the rest stays
        // black in all nine states, colour 255 included, because no colour lies in the range to
        // fade.
        EXPECT_EQ(0, std::memcmp(state.data(), before.data(), 600));
        for (int i = 600; i < 768; ++i) ASSERT_EQ(state[i], 0) << i;
    }
}

TEST(Palette, UploadsAndSingleEntries) {
    FreshMachine();
    for (int i = 0; i < 768; ++i) PaletteBuffer[i] = static_cast<uint8_t>(i % 64);
    SetDacBlock();
    EXPECT_EQ(0, std::memcmp(machine::headless::Dac(), PaletteBuffer, 768));
    SetPaletteEntry(48, 0, 63, 63);
    EXPECT_EQ(PaletteBuffer[144], 0);
    EXPECT_EQ(PaletteBuffer[145], 63);
    // The entry reaches the DAC at once, without a separate upload; byte 145 held 17 before.
    EXPECT_EQ(machine::headless::Dac()[145], 63);
    // Byte 147 is the first of colour 49, so the write stopped after one colour.
    EXPECT_EQ(machine::headless::Dac()[147], PaletteBuffer[147]);
    ClearPalette();
    // The DAC still holds the 1 from SetDacBlock until UploadPalette copies the cleared buffer.
    EXPECT_EQ(machine::headless::Dac()[1], 1) << "ClearPalette leaves the DAC alone";
    UploadPalette();
    EXPECT_EQ(machine::headless::Dac()[1], 0);
    const std::vector<std::string> events = TraceEvents();
    EXPECT_EQ(CountEvents(events, "dacblock"), 1);
    EXPECT_EQ(CountEvents(events, "upload 48 1"), 1);
    EXPECT_EQ(CountEvents(events, "upload 0 256"), 1);
}

TEST(Palette, WaitRetraceCountsSixteenBits) {
    machine::headless::Options options;
    // At about 70 frames a second these take some 936 seconds of machine time, well inside the
    // limit.
    options.limit_ms = 2'000'000;  // 65539 frames of mode 13h
    FreshMachine(options);
    SetVideoMode(0x13);
    WaitRetrace(3);
    EXPECT_EQ(machine::headless::RetraceCount(), 3u);
    // A count of 0 wraps round to 65536 retraces instead of returning at once.
    WaitRetrace(0);
    EXPECT_EQ(machine::headless::RetraceCount(), 3u + 65536u);
}

}  // namespace
