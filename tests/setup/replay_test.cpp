// The quick setup as zindo-replay runs it: the whole program from its first
// line, the dialog on standard output.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "support/replay_run.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EventOf;
using testsupport::ReplayRun;
using testsupport::RunReplay;
using testsupport::TempDir;

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

constexpr char kSoundBlasterDialog[] =
    "Zindo #05 quicksetup\n"
    "\n"
    "Choose sound device\n"
    "\n"
    "1  Sound Blaster - mono\n"
    "2  Sound Blaster Pro - mono\n"
    "3  Sound Blaster Pro - stereo\n"
    "4  Gravis Ultrasound - stereo\n"
    "5  No sound - no quality\n"
    "\n"
    "Choose mixing rate\n"
    "\n"
    "1  12 KHz\n2  16 KHz\n3  20 KHz\n4  24 KHz\n5  28 KHz\n6  32 KHz\n7  36 KHz\n8  40 KHz\n9  44 KHz\n"
    "\n"
    "Soundcard IRQ\n"
    "\n"
    "1  IRQ 2\n2  IRQ 3\n3  IRQ 5\n4  IRQ 7\n"
    "\n"
    "Soundcard I/O\n"
    "...just press the x of 2x0...\n";

// A player that refuses its settings: the dialog, then (the screen cleared,
// which a pipe does not show) the message, exit code 250, and nothing of
// the title after it.
TEST(SetupReplay, RefusedPlayerEndsWith250) {
    TempDir dir;
    dir.WriteFile("frunzelk.o", std::string(16384, '\x90'));
    const ReplayRun run = RunReplay(dir, "0 type 1942\n", {"--player", "refuse"});
    EXPECT_EQ(run.exit_code, 250) << run.err;
    EXPECT_EQ(run.out, std::string(kSoundBlasterDialog) + "Cannot initialize player! Check your setup!\n");
    const auto calls = run.Events("player");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Upper(EventOf(calls[0])), "PLAYER 4001 0711 0000 0220 00FF");
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(EventOf(run.trace.back()), "exit 250");
    EXPECT_TRUE(run.Events("mode").empty());
}

}  // namespace
