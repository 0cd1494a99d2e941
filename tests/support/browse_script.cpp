#include "support/browse_script.h"

#include "support/issue_fixture.h"
#include "support/png_read.h"

namespace testsupport {

// The title is ended by a key long after its first page could be whole,
// whether the real title or a stand-in that returns at once runs. The
// pointer rests below the text area and off the buttons, where it marks
// no line.
BrowseScript::BrowseScript(const std::string& setup) : now_ms_(kMenuReadyMs) {
    text_ = "0 type " + setup + "\n0 mouse 300 440\n4000 type x\n";
}

BrowseScript& BrowseScript::Press(const std::string& key, uint64_t hold_ms, uint64_t gap_ms) {
    text_ += std::to_string(now_ms_) + " key " + key + " down\n";
    now_ms_ += hold_ms;
    text_ += std::to_string(now_ms_) + " key " + key + " up\n";
    now_ms_ += gap_ms;
    return *this;
}

BrowseScript& BrowseScript::Click(uint16_t x, uint16_t y, uint64_t hold_ms, uint64_t gap_ms) {
    Mouse(x, y, true);
    now_ms_ += hold_ms;
    Mouse(x, y, false);
    now_ms_ += gap_ms;
    return *this;
}

BrowseScript& BrowseScript::Mouse(uint16_t x, uint16_t y, bool left) {
    text_ += std::to_string(now_ms_) + " mouse " + std::to_string(x) + " " + std::to_string(y) +
             (left ? " left" : "") + "\n";
    return *this;
}

BrowseScript& BrowseScript::Raw(const std::string& event) {
    text_ += std::to_string(now_ms_) + " " + event + "\n";
    return *this;
}

BrowseScript& BrowseScript::Shot(const std::string& file) { return Raw("shot " + file); }

BrowseScript& BrowseScript::Wait(uint64_t ms) {
    now_ms_ += ms;
    return *this;
}

void WriteFixtureIssue(const TempDir& dir) {
    dir.WriteFile("zelkofru.n", FixtureArchive());
    dir.WriteFile("frunzelk.o", std::vector<uint8_t>(16384, 0xCB));
}

std::vector<std::string> EventsBetween(const ReplayRun& run, uint64_t from_us, uint64_t to_us,
                                       const std::string& prefix) {
    std::vector<std::string> events;
    for (const std::string& line : run.trace) {
        const uint64_t t = TimeOf(line);
        const std::string event = EventOf(line);
        if (t >= from_us && t < to_us && event.rfind(prefix, 0) == 0) events.push_back(event);
    }
    return events;
}

std::string IndicatorText(const std::string& png_path) {
    RgbImage image;
    if (!ReadPng(png_path, image) || image.width != 640) return "";
    std::string text;
    for (int i = 0; i < 16; ++i) text += char(GlyphCodeAt(image, 8 * (59 + i), 16 * 29));
    return text;
}

}  // namespace testsupport
