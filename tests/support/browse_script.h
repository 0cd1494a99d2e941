// Scripts for zindo-replay runs that browse the magazine: the setup is
// answered ("5", no sound), the title is ended by a key, and the keys and
// clicks of the test follow once the menu has its keyboard handler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/replay_run.h"
#include "support/temp_dir.h"

namespace testsupport {

// Time by which the menu is up and its keyboard handler installed, in ms.
inline constexpr uint64_t kMenuReadyMs = 8000;

class BrowseScript {
public:
    // setup: the characters typed for the quick setup at time 0.
    explicit BrowseScript(const std::string& setup = "5");

    // A key pressed, held for hold_ms, released, then gap_ms of nothing: long
    // enough for a page or an article to be drawn between two fades.
    BrowseScript& Press(const std::string& key, uint64_t hold_ms = 40, uint64_t gap_ms = 500);
    // A click: the mouse there with the left button down, up after hold_ms.
    BrowseScript& Click(uint16_t x, uint16_t y, uint64_t hold_ms = 40, uint64_t gap_ms = 500);
    BrowseScript& Mouse(uint16_t x, uint16_t y, bool left = false);
    BrowseScript& Raw(const std::string& event);  // "<event>" at the current time
    BrowseScript& Shot(const std::string& file);
    BrowseScript& Wait(uint64_t ms);

    uint64_t NowMs() const { return now_ms_; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    uint64_t now_ms_;
};

// A directory holding the fixture issue and a player file.
void WriteFixtureIssue(const TempDir& dir);

// The events of the run whose time stamp is at or after from_us and before to_us.
std::vector<std::string> EventsBetween(const ReplayRun& run, uint64_t from_us, uint64_t to_us,
                                       const std::string& prefix = "");

// The 16 characters of the page indicator in a shot of the fixture issue.
std::string IndicatorText(const std::string& png_path);

}  // namespace testsupport
