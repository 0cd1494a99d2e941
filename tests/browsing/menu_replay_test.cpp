// The menu browser run whole through zindo-replay on the fixture issue.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/browse_script.h"
#include "support/issue_fixture.h"
#include "support/png_read.h"
#include "support/replay_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testsupport;

constexpr uint64_t kUs = 1000;  // script times are ms, trace times us

class MenuReplay : public ::testing::Test {
protected:
    void SetUp() override { WriteFixtureIssue(dir_); }
    ReplayRun Run(BrowseScript& script, std::vector<std::string> flags = {}) {
        script.Press("Esc");
        ReplayRun run = RunReplay(dir_, script.Text(), flags);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return run;
    }
    size_t Count(const std::vector<std::string>& events, const std::string& event) {
        return size_t(std::count(events.begin(), events.end(), event));
    }
    // The colour of a row's glyph background in a shot (a pixel of glyph
    // line 2, which is 0 in every fixture glyph).
    std::vector<uint8_t> RowColour(const std::string& shot, int row) {
        RgbImage image;
        EXPECT_TRUE(ReadPng(dir_.Path(shot), image));
        const uint8_t* p = image.At(300, 16 * row + 2);
        return {p[0], p[1], p[2]};
    }
    TempDir dir_;
};

const std::vector<uint8_t> kWhite = {255, 255, 255};
const std::vector<uint8_t> kMarked = {0, 255, 255};

TEST_F(MenuReplay, KeyboardIsInstalledBeforeTheScriptedKeys) {
    BrowseScript script;
    ReplayRun run = Run(script);
    const auto installs = run.Events("keyboard install");
    ASSERT_EQ(installs.size(), 1u);
    for (const std::string& line : run.trace)
        if (EventOf(line) == "keyboard install") {
            EXPECT_LT(TimeOf(line), kMenuReadyMs * kUs);
        }
}

// With no line marked, each pass sets colour 68 to the mark and back to
// white, and no row colour changes.
TEST_F(MenuReplay, AtStartNoLineIsMarked) {
    BrowseScript script;
    script.Shot("start.png").Wait(100);
    ReplayRun run = Run(script);
    const auto uploads = EventsBetween(run, 0, kMenuReadyMs * kUs, "upload");
    size_t singles = 0;
    for (const std::string& u : uploads) {
        if (u == "upload 0 256") continue;
        ++singles;
        EXPECT_EQ(u, "upload 68 1");
    }
    EXPECT_GT(singles, 20u);
    for (int row = 0; row < 20; ++row) EXPECT_EQ(RowColour("start.png", row), kWhite) << row;
}

TEST_F(MenuReplay, UpMarksTheLastLine) {
    BrowseScript script;
    script.Press("Up").Shot("up.png");
    script.Press("Up").Shot("up2.png");
    Run(script);
    EXPECT_EQ(RowColour("up.png", 19), kMarked);
    EXPECT_EQ(RowColour("up.png", 18), kWhite);
    EXPECT_EQ(RowColour("up2.png", 18), kMarked);
    EXPECT_EQ(RowColour("up2.png", 19), kWhite);  // the previous line is white again
    EXPECT_EQ(IndicatorText(dir_.Path("up.png")), "Page/menu: 01/05");
}

TEST_F(MenuReplay, DownFromNoMarkTurnsToTheNextPageWithItsFirstLine) {
    BrowseScript script;
    script.Press("Down").Shot("down.png");
    Run(script);
    EXPECT_EQ(IndicatorText(dir_.Path("down.png")), "Page/menu: 02/05");
    EXPECT_EQ(RowColour("down.png", 0), kMarked);
    EXPECT_EQ(RowColour("down.png", 1), kWhite);
}

// Each turn fades out to white and back: 9 + 9 passes, each one upload of
// the whole table, colours 32..255 white in between.
TEST_F(MenuReplay, LeftAndRightTurnPagesBetweenTwoFades) {
    BrowseScript script;
    std::vector<uint64_t> marks{script.NowMs()};
    for (int page = 2; page <= 5; ++page) {
        script.Press("Right").Shot("right" + std::to_string(page) + ".png");
        marks.push_back(script.NowMs());
    }
    script.Press("Right");  // page 5: nothing
    marks.push_back(script.NowMs());
    script.Press("Left").Shot("left4.png");
    marks.push_back(script.NowMs());
    ReplayRun run = Run(script);
    for (int page = 2; page <= 5; ++page)
        EXPECT_EQ(IndicatorText(dir_.Path("right" + std::to_string(page) + ".png")),
                  "Page/menu: 0" + std::to_string(page) + "/05");
    EXPECT_EQ(IndicatorText(dir_.Path("left4.png")), "Page/menu: 04/05");
    for (size_t i = 0; i + 1 < marks.size(); ++i) {
        const auto uploads = EventsBetween(run, marks[i] * kUs, marks[i + 1] * kUs, "upload 0 256");
        EXPECT_EQ(uploads.size(), i == 4 ? 0u : 18u) << "turn " << i;
    }
}

// Left on page 1 draws nothing and does not wait: the passes go on while
// the key is held.
TEST_F(MenuReplay, LeftOnTheFirstPageNeitherDrawsNorWaits) {
    BrowseScript script;
    const uint64_t from = script.NowMs();
    script.Press("Left", 300, 100);
    ReplayRun run = Run(script);
    const auto held = EventsBetween(run, (from + 50) * kUs, (from + 300) * kUs, "upload");
    EXPECT_EQ(Count(held, "upload 0 256"), 0u);
    EXPECT_GE(Count(held, "upload 68 1"), 20u);
}

TEST_F(MenuReplay, DownOnTheLastLineOfTheLastPageOnlyWaitsForTheRelease) {
    BrowseScript script;
    for (int i = 0; i < 4; ++i) script.Press("Right");
    script.Press("Up");  // line 19 of page 5
    const uint64_t from = script.NowMs();
    script.Press("Down", 300, 200).Shot("still.png");
    ReplayRun run = Run(script);
    const auto held = EventsBetween(run, (from + 20) * kUs, (from + 300) * kUs, "upload");
    EXPECT_TRUE(held.empty());  // no pass while Down is held
    const auto after = EventsBetween(run, (from + 300) * kUs, (from + 500) * kUs, "upload");
    EXPECT_EQ(Count(after, "upload 0 256"), 0u);
    EXPECT_GT(after.size(), 0u);
    EXPECT_EQ(IndicatorText(dir_.Path("still.png")), "Page/menu: 05/05");
    EXPECT_EQ(RowColour("still.png", 19), kMarked);
}

// A click on a line marks it and selects it: line 9 of page 1 opens
// article 1, whose two pages are read in one go.
TEST_F(MenuReplay, ClickOnALineOpensItsArticle) {
    BrowseScript script;
    script.Click(300, 8 * 16 + 4).Shot("reader.png").Press("Esc");
    ReplayRun run = Run(script);
    EXPECT_EQ(run.Events("load 32768 3280 3280").size(), 1u);
    EXPECT_EQ(IndicatorText(dir_.Path("reader.png")), "Page/art : 01/02");
}

// A mouse resting in the text area takes the mark back to its line on the
// next pass: Down marks line 6 for one frame only.
TEST_F(MenuReplay, MouseInTheTextAreaOverridesUpAndDown) {
    BrowseScript script;
    script.Mouse(300, 5 * 16 + 8).Wait(200);
    const uint64_t from = script.NowMs();
    script.Press("Down").Shot("after.png");
    const uint64_t to = script.NowMs();
    ReplayRun run = Run(script);
    const auto uploads = EventsBetween(run, from * kUs, to * kUs, "upload");
    // Down: 54 marked, 53 white; then the mouse's row back: 53 marked, 54 white.
    const std::vector<std::string> expected = {"upload 54 1", "upload 53 1", "upload 53 1", "upload 54 1"};
    auto at = std::search(uploads.begin(), uploads.end(), expected.begin(), expected.end());
    EXPECT_NE(at, uploads.end());
    EXPECT_EQ(RowColour("after.png", 5), kMarked);
    EXPECT_EQ(RowColour("after.png", 6), kWhite);
}

// Holding the left button on a line without a link selects on every pass,
// so no key is acted on meanwhile.
TEST_F(MenuReplay, HeldLeftButtonInTheTextAreaSelectsEveryPass) {
    BrowseScript script;
    script.Mouse(300, 4, true).Wait(100);
    const uint64_t from = script.NowMs();
    script.Press("Right", 200, 300);
    script.Mouse(300, 4, false).Wait(100);
    ReplayRun run = Run(script);
    EXPECT_EQ(EventsBetween(run, from * kUs, (from + 500) * kUs, "upload 0 256").size(), 0u);
}

TEST_F(MenuReplay, ButtonsActAsTheirKeys) {
    BrowseScript script;
    script.Click(573, 400).Shot("b2.png");   // Right
    script.Click(500, 400).Shot("b1.png");   // Left
    script.Click(534, 400).Shot("b4.png");   // Down: from no mark to page 2
    script.Click(534, 360).Shot("b3.png");   // Up: line 0 of page 2 back to line 19 of page 1
    script.Click(600, 400);                  // Esc
    ReplayRun run = RunReplay(dir_, script.Text());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(IndicatorText(dir_.Path("b2.png")), "Page/menu: 02/05");
    EXPECT_EQ(IndicatorText(dir_.Path("b1.png")), "Page/menu: 01/05");
    EXPECT_EQ(IndicatorText(dir_.Path("b4.png")), "Page/menu: 02/05");
    EXPECT_EQ(IndicatorText(dir_.Path("b3.png")), "Page/menu: 01/05");
    EXPECT_EQ(RowColour("b3.png", 19), kMarked);
}

// The drawn cursor in a shot: its tip pixel (01h) at the mouse position,
// and the background back once it has moved on.
TEST_F(MenuReplay, CursorFollowsTheMouse) {
    BrowseScript script;
    script.Mouse(100, 400).Wait(100).Shot("at.png").Wait(100);
    script.Mouse(200, 420).Wait(100).Shot("moved.png");
    Run(script);
    RgbImage at, moved;
    ASSERT_TRUE(ReadPng(dir_.Path("at.png"), at));
    ASSERT_TRUE(ReadPng(dir_.Path("moved.png"), moved));
    EXPECT_NE(std::vector<uint8_t>(at.At(100, 400), at.At(100, 400) + 3),
              std::vector<uint8_t>(moved.At(100, 400), moved.At(100, 400) + 3));
    EXPECT_EQ(std::vector<uint8_t>(moved.At(100, 400), moved.At(100, 400) + 3),
              std::vector<uint8_t>(at.At(300, 450), at.At(300, 450) + 3));  // plain background
}

TEST_F(MenuReplay, WithoutAMouseKeysAloneWork) {
    BrowseScript script;
    script.Mouse(100, 100, true).Press("Right").Shot("nomouse.png");
    ReplayRun run = Run(script, {"--no-mouse"});
    EXPECT_EQ(IndicatorText(dir_.Path("nomouse.png")), "Page/menu: 02/05");
    RgbImage image;
    ASSERT_TRUE(ReadPng(dir_.Path("nomouse.png"), image));
    // No cursor at the fixed position (20, 479) or anywhere at the click.
    EXPECT_EQ(std::vector<uint8_t>(image.At(20, 479), image.At(20, 479) + 3),
              std::vector<uint8_t>(image.At(30, 479), image.At(30, 479) + 3));
}

// Under NoSound the music keys only wait for their release.
TEST_F(MenuReplay, MusicKeysUnderNoSoundOnlyWait) {
    BrowseScript script;
    const uint64_t from = script.NowMs();
    script.Press("F1", 200).Press("F2", 200).Press("F3", 200);
    ReplayRun run = Run(script);
    EXPECT_TRUE(run.Events("player").empty());
    EXPECT_TRUE(run.Events("module").empty());
    const auto held = EventsBetween(run, (from + 20) * kUs, (from + 200) * kUs, "upload");
    EXPECT_TRUE(held.empty());
}

// With a sound card: F1 and F2 stop the music as the key goes down, and
// load, start and play once it is up; F3 stops only on the release.
TEST_F(MenuReplay, MusicKeysCallThePlayerInOrder) {
    BrowseScript script("1942");
    const uint64_t f1 = script.NowMs();
    script.Press("F1", 200);
    const uint64_t f2 = script.NowMs();
    script.Press("F2", 200);
    const uint64_t f3 = script.NowMs();
    script.Press("F3", 200);
    const uint64_t end = script.NowMs();
    ReplayRun run = Run(script);
    auto calls = [&](uint64_t from, uint64_t to) {
        std::vector<std::string> out;
        for (const std::string& e : EventsBetween(run, from * kUs, to * kUs))
            if (e.rfind("player ", 0) == 0) out.push_back(e.substr(0, 11));
            else if (e.rfind("module ", 0) == 0) out.push_back(e.substr(0, e.rfind(' ')));
        return out;
    };
    const std::vector<std::string> track1 = {"player 0003", "module 746046 160462", "player 0007", "player 0002"};
    const std::vector<std::string> track2 = {"player 0003", "module 906508 104212", "player 0007", "player 0002"};
    EXPECT_EQ(calls(f1, f2), track1);
    EXPECT_EQ(calls(f2, f3), track2);
    EXPECT_EQ(calls(f3, end), std::vector<std::string>{"player 0003"});
    // The stop of F1 comes as the key goes down, the load after its release.
    for (const std::string& line : run.trace) {
        const uint64_t t = TimeOf(line);
        if (t < f1 * kUs || t >= f2 * kUs) continue;
        if (EventOf(line).rfind("player 0003", 0) == 0) {
            EXPECT_LT(t, (f1 + 200) * kUs);
        }
        if (EventOf(line).rfind("module", 0) == 0) {
            EXPECT_GE(t, (f1 + 200) * kUs);
        }
    }
    for (const std::string& line : run.trace)
        if (TimeOf(line) >= f3 * kUs && TimeOf(line) < end * kUs && EventOf(line).rfind("player 0003", 0) == 0) {
            EXPECT_GE(TimeOf(line), (f3 + 200) * kUs);
        }
}

// Esc ends the run: the handler removed, out to black, text mode, then
// the music stopped; exit code 0.
TEST_F(MenuReplay, EscEndsWithTheShutdownOrder) {
    BrowseScript script("1942");
    const uint64_t from = script.NowMs();
    ReplayRun run = Run(script);
    std::vector<std::string> order;
    size_t fades = 0;
    for (const std::string& e : EventsBetween(run, from * kUs, ~0ull)) {
        if (e == "upload 0 256") { ++fades; continue; }
        if (e.rfind("retrace", 0) == 0 || e.rfind("upload", 0) == 0) continue;
        order.push_back(e.rfind("player", 0) == 0 ? e.substr(0, 11) : e);
    }
    EXPECT_EQ(fades, 33u);
    const std::vector<std::string> expected = {"keyboard remove", "mode 3", "player 0003", "exit 0"};
    EXPECT_EQ(order, expected);
}

}  // namespace
