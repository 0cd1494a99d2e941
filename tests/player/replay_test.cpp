// The player in whole runs of zindo-replay: the calls of the start-up and
// the shutdown in order, and the music they make in the --audio file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "player/tiny_module.h"
#include "resources/archive.h"
#include "support/browse_script.h"
#include "support/issue_fixture.h"
#include "support/replay_run.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EventOf;
using testsupport::ReplayRun;
using testsupport::TempDir;
using testsupport::TimeOf;

// Sound Blaster mono, 44 KHz, IRQ 7, port key 2: BX = 0711h, DX = 0220h.
constexpr char kSoundBlasterSetup[] = "1942";

// The fixture issue with the tiny module in the title music's and track 1's regions.
void WriteIssueWithMusic(const TempDir& dir) {
    std::vector<uint8_t> archive = testsupport::FixtureArchive();
    const std::vector<uint8_t> module = TinyModule();
    for (int32_t position : {kTitleMusicPosition, kTrack1Position}) {
        std::memcpy(&archive[size_t(position)], module.data(), module.size());
    }
    dir.WriteFile(kArchiveName, archive);
    dir.WriteFile("frunzelk.o", std::vector<uint8_t>(16384, 0xCB));
}

struct Wav {
    int rate_hz = 0;
    int channels = 0;
    std::vector<int16_t> samples;
};

Wav ReadWav(const std::string& bytes) {
    Wav wav;
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + size_t(i)]);
        return v;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return wav;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = u32(at + 4);
        if (id == "fmt ") {
            wav.channels = uint8_t(bytes[at + 10]) | uint8_t(bytes[at + 11]) << 8;
            wav.rate_hz = int(u32(at + 12));
        } else if (id == "data") {
            const size_t n = std::min<size_t>(size, bytes.size() - at - 8) / 2;
            wav.samples.resize(n);
            std::memcpy(wav.samples.data(), bytes.data() + at + 8, n * 2);
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

// Whether any sample of the frames from time from_us to time to_us is not zero.
bool SoundBetween(const Wav& wav, unsigned long long from_us, unsigned long long to_us) {
    const size_t first = size_t(from_us * unsigned(wav.rate_hz) / 1000000) * size_t(wav.channels);
    const size_t last = std::min(wav.samples.size(), size_t(to_us * unsigned(wav.rate_hz) / 1000000) * size_t(wav.channels));
    for (size_t i = first; i < last; ++i) {
        if (wav.samples[i] != 0) return true;
    }
    return false;
}

// The events (without their time) whose text starts with prefix.
std::vector<std::string> Events(const ReplayRun& run, const std::string& prefix) {
    std::vector<std::string> events;
    for (const std::string& line : run.Events(prefix)) events.push_back(EventOf(line));
    return events;
}

TEST(PlayerReplay, StartUpAndShutdownCallTheirCommandsAndTheMusicPlays) {
    TempDir dir;
    WriteIssueWithMusic(dir);
    testsupport::BrowseScript script(kSoundBlasterSetup);
    script.Wait(3000).Press("Esc", 40, 2000);
    const ReplayRun run = testsupport::RunReplay(dir, script.Text(), {"--audio", dir.Path("music.wav")});
    ASSERT_EQ(run.exit_code, 0) << run.err;

    const std::vector<std::string> calls = Events(run, "player ");
    std::vector<std::string> commands;
    for (const std::string& call : calls) commands.push_back(call.substr(7, 4));
    // init; the title: start, play, stop; the menu: start, play; the shutdown: stop
    EXPECT_EQ(commands, (std::vector<std::string>{"4001", "0007", "0002", "0003", "0007", "0002", "0003"}));
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0], "player 4001 0711 0000 0220 0000");
    EXPECT_EQ(calls[1].substr(0, 22), "player 0007 0711 0000 ");  // words the command leaves keep the last answer
    EXPECT_EQ(calls[1].substr(27), "0007");

    const std::vector<std::string> modules = Events(run, "module ");
    EXPECT_EQ(modules, (std::vector<std::string>{"module 1010720 128296 128296", "module 746046 160462 192000"}));

    const Wav wav = ReadWav(dir.ReadFile("music.wav"));
    ASSERT_EQ(wav.rate_hz, 44000);
    ASSERT_EQ(wav.channels, 1);
    // each call's time stamp, in order
    unsigned long long at[7] = {};
    size_t k = 0;
    for (const std::string& line : run.trace) {
        if (k < 7 && EventOf(line) == calls[k]) at[k++] = TimeOf(line);
    }
    ASSERT_EQ(k, 7u);
    EXPECT_FALSE(SoundBetween(wav, 0, at[2])) << "before the first play";
    EXPECT_TRUE(SoundBetween(wav, at[2], at[3])) << "the title music";
    EXPECT_FALSE(SoundBetween(wav, at[3] + 1000, at[5])) << "stopped after the title";
    EXPECT_TRUE(SoundBetween(wav, at[5], at[6])) << "the menu music";
    EXPECT_FALSE(SoundBetween(wav, at[6] + 1000, ~0ull)) << "after the last stop";
}

TEST(PlayerReplay, NoSoundMakesNoPlayerCallAndNoModuleLoad) {
    TempDir dir;
    WriteIssueWithMusic(dir);
    testsupport::BrowseScript script("5");
    script.Press("Esc", 40, 2000);
    const ReplayRun run = testsupport::RunReplay(dir, script.Text());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(Events(run, "player ").empty());
    EXPECT_TRUE(Events(run, "module ").empty());
    EXPECT_FALSE(run.Events("load 0 32768 32768").empty());
}

TEST(PlayerReplay, RefusedInitEndsTheSetup) {
    TempDir dir;
    WriteIssueWithMusic(dir);
    const ReplayRun run = testsupport::RunReplay(dir, std::string("0 type ") + kSoundBlasterSetup + "\n",
                                                 {"--player", "refuse"});
    EXPECT_EQ(run.exit_code, 250);
    EXPECT_EQ(Events(run, "player "), (std::vector<std::string>{"player 4001 0711 0000 0220 00FF"}));
}

// Without the archive the title music load fails silently, the font load
// ends the run; the music is stopped on the way out.
TEST(PlayerReplay, MissingArchiveWithASoundDevice) {
    TempDir dir;
    dir.WriteFile("frunzelk.o", std::vector<uint8_t>(16384, 0xCB));
    const ReplayRun run = testsupport::RunReplay(dir, std::string("0 type ") + kSoundBlasterSetup + "\n");
    EXPECT_EQ(run.exit_code, 10);
    ASSERT_GE(run.out.size(), 22u);
    EXPECT_EQ(run.out.substr(run.out.size() - 22), "Fatal system error.\n\a\n");
    std::vector<std::string> events;
    for (const std::string& line : run.trace) {
        const std::string e = EventOf(line);
        if (e.rfind("module", 0) == 0 || e.rfind("load", 0) == 0 || e.rfind("player", 0) == 0 || e.rfind("exit", 0) == 0) {
            events.push_back(e);
        }
    }
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0], "player 4001 0711 0000 0220 0000");
    EXPECT_EQ(events[1], "module 1010720 128296 0");
    EXPECT_EQ(events[2], "load 0 32768 0");
    EXPECT_EQ(events[3].substr(0, 11), "player 0003");
    EXPECT_EQ(events[4], "exit 10");
}

}  // namespace

namespace {

// The sample issue as the build makes it: its music is heard, and the same
// run records the same file, sample for sample.
TEST(PlayerReplay, SampleIssueMusicIsTheSameOnEveryRun) {
    const std::string bin = ZINDO_BIN_DIR;
    std::string archive, player;
    {
        std::FILE* a = std::fopen((bin + "/zelkofru.n").c_str(), "rb");
        std::FILE* p = std::fopen((bin + "/frunzelk.o").c_str(), "rb");
        if (a == nullptr || p == nullptr) {
            if (a) std::fclose(a);
            if (p) std::fclose(p);
            GTEST_SKIP() << "the sample issue is not built";
        }
        for (auto [file, bytes] : {std::pair{a, &archive}, std::pair{p, &player}}) {
            char buffer[65536];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->append(buffer, n);
            std::fclose(file);
        }
    }
    std::string recordings[2];
    for (std::string& recording : recordings) {
        TempDir dir;
        dir.WriteFile(kArchiveName, archive);
        dir.WriteFile("frunzelk.o", player);
        testsupport::BrowseScript script("3934");  // Sound Blaster Pro stereo, 44 KHz, IRQ 5, port 240h
        script.Wait(2000).Press("Esc", 40, 1000);
        const ReplayRun run = testsupport::RunReplay(dir, script.Text(), {"--audio", dir.Path("music.wav")});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        recording = dir.ReadFile("music.wav");
    }
    const Wav wav = ReadWav(recordings[0]);
    EXPECT_EQ(wav.rate_hz, 44000);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_TRUE(SoundBetween(wav, 0, 4000000));
    EXPECT_TRUE(recordings[0] == recordings[1]) << "two runs, two recordings";
}

}  // namespace
