// Damaged archives, end to end through zindo-replay: cut at every region
// boundary and inside a picture, a page run and a module; empty; random.
// A browse that touches every region (the font, article 1 and article 42
// with its three pictures, the background, the title picture and all three
// modules, with sound) ends normally, and every read delivers exactly the
// bytes the file still has: a short read is no error.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "resources/archive.h"
#include "sound/module_load.h"
#include "support/browse_script.h"
#include "support/issue_fixture.h"
#include "support/replay_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BrowseScript;
using testsupport::EventOf;
using testsupport::ReplayRun;
using testsupport::TempDir;

const char kSound[] = "1942";  // Sound Blaster, 44 KHz: the modules are loaded and played

// Menu page 1, row 8: article 1 (two pages); the only line of page 5:
// article 42, whose pages 3..5 carry the three pictures; F2 and F1 load
// both tracks.
std::string EveryRegionBrowse() {
    BrowseScript script(kSound);
    script.Click(300, 16 * 8 + 8, 30, 600).Press("Right").Press("Esc");
    for (int p = 0; p < 4; ++p) script.Press("Right");
    script.Click(300, 16 * 2 + 8, 30, 600);
    script.Press("Right").Press("Right").Press("Right").Press("Right").Shot("page5.png");
    script.Press("F2", 40, 300).Press("F1", 40, 300).Press("Esc").Press("Esc");
    return script.Text();
}

uint32_t Arrived(uint64_t file_bytes, int64_t position, uint32_t count) {
    if (int64_t(file_bytes) <= position) return 0;
    return uint32_t(std::min<uint64_t>(count, file_bytes - uint64_t(position)));
}

// What lands in the arena: whole chunks until one comes up short or the
// total passes the length.
uint32_t ModuleArrived(uint64_t file_bytes, int64_t position, int64_t length) {
    uint32_t landed = 0;
    for (int64_t total = 0;;) {
        const uint32_t got = Arrived(file_bytes, position + total, kModuleChunkBytes);
        landed += got;
        total += kModuleChunkBytes;
        if (got < kModuleChunkBytes || total > length) return landed;
    }
}

// Every load and module line of the run says what a file of this size holds.
void ExpectReadsOfAFileOf(const ReplayRun& run, uint64_t file_bytes) {
    size_t loads = 0, modules = 0;
    for (const std::string& line : run.trace) {
        std::istringstream event(EventOf(line));
        std::string kind;
        int64_t position = 0, count = 0, got = 0;
        event >> kind >> position >> count >> got;
        if (kind == "load") {
            ++loads;
            EXPECT_EQ(got, Arrived(file_bytes, position, uint32_t(count))) << line;
        } else if (kind == "module") {
            ++modules;
            EXPECT_EQ(got, ModuleArrived(file_bytes, position, count)) << line;
        }
    }
    // Font, background, title picture, article 1, article 42, three pictures.
    EXPECT_GE(loads, 8u);
    EXPECT_GE(modules, 4u);
}

std::vector<uint8_t> SampleArchive() {
    std::ifstream in(std::string(ZINDO_BIN_DIR) + "/zelkofru.n", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Cut {
    const char* name;
    uint32_t bytes;  // the archive's length after the cut
};

void PrintTo(const Cut& c, std::ostream* out) { *out << c.name; }

// Every region boundary, and a cut inside each kind of region.
const Cut kCuts[] = {
    {"Nothing", 0},
    {"InsideTheFont", 16000},
    {"AtThePages", uint32_t(kPagesPosition)},
    {"InsideArticle1", uint32_t(kPagesPosition) + kPageBytes + 800},
    {"InsideArticle42", uint32_t(kPagesPosition) + 299 * kPageBytes + 100},
    {"AtTheBackground", uint32_t(kBackgroundPosition)},
    {"InsideTheBackground", uint32_t(kBackgroundPosition) + 30000},
    {"AtPicture0", 573082},
    {"InsidePicture0", 573082 + 17000},
    {"AtPicture1", 607863},
    {"InsidePicture1", 607863 + 128 + 300},
    {"AtPicture2", 660593},
    {"InsidePicture2", 660593 + 56655 - 500},
    {"AtTheTitlePicture", uint32_t(kTitlePicturePosition)},
    {"InsideTheTitlePicture", uint32_t(kTitlePicturePosition) + 14000},
    {"AtTrack1", uint32_t(kTrack1Position)},
    {"InsideTrack1", uint32_t(kTrack1Position) + 80000},
    {"AtTrack2", uint32_t(kTrack2Position)},
    {"InsideTrack2", uint32_t(kTrack2Position) + 1084 + 100},
    {"AtTheTitleMusic", uint32_t(kTitleMusicPosition)},
    {"InsideTheTitleMusic", uint32_t(kTitleMusicPosition) + 64000 + 10},
    {"OneByteShort", kArchiveBytes - 1},
    {"Whole", kArchiveBytes},
};

class CutArchive : public ::testing::TestWithParam<Cut> {};

TEST_P(CutArchive, FixtureIssueBrowsesToTheEnd) {
    TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    std::vector<uint8_t> archive = testsupport::FixtureArchive();
    archive.resize(GetParam().bytes);
    dir.WriteFile("zelkofru.n", archive);
    const ReplayRun run = testsupport::RunReplay(dir, EveryRegionBrowse());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    ExpectReadsOfAFileOf(run, archive.size());
}

TEST_P(CutArchive, SampleIssueBrowsesToTheEnd) {
    std::vector<uint8_t> archive = SampleArchive();
    if (archive.size() != kArchiveBytes) GTEST_SKIP() << "the sample issue is not built";
    TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    fs::copy_file(std::string(ZINDO_BIN_DIR) + "/frunzelk.o", dir.Path("frunzelk.o"),
                  fs::copy_options::overwrite_existing);
    archive.resize(GetParam().bytes);
    dir.WriteFile("zelkofru.n", archive);
    const ReplayRun run = testsupport::RunReplay(dir, EveryRegionBrowse());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    ExpectReadsOfAFileOf(run, archive.size());
}

INSTANTIATE_TEST_SUITE_P(Damaged, CutArchive, ::testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.name); });

// Samples of the WAV file after its 44-byte header that are not zero.
size_t LoudSamples(const std::string& wav) {
    size_t loud = 0;
    for (size_t i = 44; i + 1 < wav.size(); i += 2) loud += (wav[i] != 0 || wav[i + 1] != 0);
    return loud;
}

// Nothing readable as a module reaches the player: it plays silence.
TEST(DamagedArchive, EmptyFileBrowsesToTheEndInSilence) {
    TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    dir.WriteFile("zelkofru.n", "");
    const ReplayRun run = testsupport::RunReplay(dir, EveryRegionBrowse(), {"--audio", dir.Path("music.wav")});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    ExpectReadsOfAFileOf(run, 0);
    EXPECT_FALSE(run.Events("player 0002").empty());  // play was asked for
    const std::string wav = dir.ReadFile("music.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(LoudSamples(wav), 0u);
}

TEST(DamagedArchive, RandomBytesBrowseToTheEndInSilence) {
    std::mt19937 random(5);
    for (const uint32_t size : {kArchiveBytes, 600000u, 40000u}) {
        TempDir dir;
        testsupport::WriteFixtureIssue(dir);
        std::vector<uint8_t> archive(size);
        for (uint8_t& b : archive) b = uint8_t(random());
        dir.WriteFile("zelkofru.n", archive);
        const ReplayRun run = testsupport::RunReplay(dir, EveryRegionBrowse(), {"--audio", dir.Path("music.wav")});
        EXPECT_EQ(run.exit_code, 0) << size << run.err;
        ExpectReadsOfAFileOf(run, size);
        EXPECT_EQ(LoudSamples(dir.ReadFile("music.wav")), 0u) << size;
    }
}

// The one archive fault that is fatal at once: none to open.
TEST(DamagedArchive, MissingArchiveEndsAtTheFontWithExit10) {
    TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    fs::remove(dir.Path("zelkofru.n"));
    const ReplayRun run = testsupport::RunReplay(dir, EveryRegionBrowse());
    EXPECT_EQ(run.exit_code, 10);
    EXPECT_TRUE(run.out.ends_with("Fatal system error.\n\a\n"));
    ASSERT_EQ(run.Events("load").size(), 1u);
    EXPECT_EQ(EventOf(run.Events("load")[0]), "load 0 32768 0");
}

// A FIFO in the archive's place cannot be positioned in: fatal at the
// font, not a wait for a writer that never comes.
TEST(DamagedArchive, FifoInItsPlaceEndsAtTheFontWithExit10) {
    TempDir dir;
    testsupport::WriteFixtureIssue(dir);
    fs::remove(dir.Path("zelkofru.n"));
    ASSERT_EQ(mkfifo(dir.Path("zelkofru.n").c_str(), 0600), 0);
    const ReplayRun run = testsupport::RunReplay(dir, EveryRegionBrowse());
    EXPECT_EQ(run.exit_code, 10);
    EXPECT_TRUE(run.out.ends_with("Fatal system error.\n\a\n"));
}

}  // namespace
