// The block loader and the module loader on an archive of the real size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/load_block.h"
#include "app/startup.h"
#include "machine/headless/headless.h"
#include "resources/archive.h"
#include "sound/module_load.h"
#include "sound/player_interface.h"
#include "sound/quick_setup.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

// Every archive byte names its position; 0xFF, which no archive byte is,
// marks what a load must leave alone.
uint8_t ArchiveByte(uint32_t position) { return uint8_t(position % 251); }
constexpr uint8_t kUntouched = 0xFF;

// The suite shares one archive file, written once and only read by the tests, while the machine,
// the sound settings and the arena are set up afresh for each test.
class Archive : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // mkdtemp writes the chosen name over the X's in place, so this has to be a writable
        // array, and the path is taken from it only after the call.
        char pattern[] = "/tmp/zindo-archive-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = new fs::path(pattern);
        path_ = new std::string((*dir_ / kArchiveName).string());
        std::vector<uint8_t> bytes(kArchiveBytes);
        // The byte pattern repeats every 251 bytes, which does not divide a 64000-byte chunk
        // (64000 % 251 = 246), so a chunk that is repeated or read from the wrong place does not
        // match.
        for (uint32_t i = 0; i < kArchiveBytes; ++i) bytes[i] = ArchiveByte(i);
        std::FILE* f = std::fopen(path_->c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        std::fclose(f);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*dir_);
        delete path_;
        delete dir_;
    }

    void SetUp() override {
        testsupport::FreshMachine();
        // This has to be a setting other than kNoSound, since LoadModuleData does nothing at all
        // under that one.
        SoundConfig = SoundConfigRecord{0x4001, 7, 17, 0x220};
        LoadPlayerModule();  // no player file here: the arena all the same
        ASSERT_NE(ModuleArena(), nullptr);
        // The fill needs the arena that LoadPlayerModule has just taken; the assertion before it
        // ends the set-up rather than filling through a null pointer.
        std::fill(ModuleArena(), ModuleArena() + ModuleArenaBytes(), kUntouched);
    }
    void TearDown() override { PlayerRelease(); }

    const char* Path() const { return path_->c_str(); }
    static std::string MissingPath() { return (*dir_ / "absent.n").string(); }

    // Bytes of the arena that hold what the archive holds from position on;
    // everything after them must be untouched.
    static uint32_t LandedFrom(int32_t position) {
        // The count stops by itself where the load ended, because an archive byte is at most 250
        // and so never equals the 0xFF fill.
        uint32_t n = 0;
        while (n < ModuleArenaBytes() && ModuleArena()[n] == ArchiveByte(uint32_t(position) + n)) ++n;
        // One stray byte is enough to fail the test, so the scan stops there instead of reporting
        // up to 262144 of them.
        for (uint32_t i = n; i < ModuleArenaBytes(); ++i) {
            if (ModuleArena()[i] != kUntouched) {
                ADD_FAILURE() << "arena byte " << i << " written past the load";
                break;
            }
        }
        return n;
    }

    // The event of the latest trace line, without its time.
    static std::string LastEvent() {
        // A trace line is a time, a space and the event. A line with no space would come back
        // whole, since npos + 1 wraps round to 0.
        const auto& lines = machine::headless::TraceLines();
        if (lines.empty()) return "";
        return lines.back().substr(lines.back().find(' ') + 1);
    }

    // These are static because SetUpTestSuite runs before there is any test object;
    // TearDownTestSuite deletes them after the last test.
    static fs::path* dir_;
    static std::string* path_;
};

fs::path* Archive::dir_ = nullptr;
std::string* Archive::path_ = nullptr;

TEST_F(Archive, FontLoad) {
    std::vector<uint8_t> font(kFontBytes, kUntouched);
    EXPECT_EQ(LoadBlock(Path(), font.data(), kFontPosition, kFontBytes), kFontBytes);
    // The three numbers of a load event are the position, the count asked for and the count that
    // arrived.
    EXPECT_EQ(LastEvent(), "load 0 32768 32768");
    for (uint32_t i = 0; i < kFontBytes; ++i) ASSERT_EQ(font[i], ArchiveByte(i)) << i;
}

TEST_F(Archive, BlockAtAnOffset) {
    // article 17: 37 pages from page 80
    std::vector<uint8_t> pages(65535, kUntouched);
    // A page takes 1640 bytes, so 37 pages make 60680, and page 80, counted from 0, lies behind
    // the 32768-byte font at 32768 + 80 * 1640 = 163968.
    EXPECT_EQ(LoadBlock(Path(), pages.data(), 163968, 60680), 60680u);
    EXPECT_EQ(pages[0], ArchiveByte(163968));
    EXPECT_EQ(pages[60679], ArchiveByte(163968 + 60679));
    EXPECT_EQ(pages[60680], kUntouched);
}

TEST_F(Archive, ShortReadIsNoError) {
    std::vector<uint8_t> buffer(1000, kUntouched);
    // Only the last 100 bytes of the file lie behind this position, so the load returns 100 and
    // the other 900 bytes of the buffer keep their fill.
    EXPECT_EQ(LoadBlock(Path(), buffer.data(), kArchiveBytes - 100, 1000), 100u);
    EXPECT_EQ(LastEvent(), "load 1138916 1000 100");
    for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(buffer[i], ArchiveByte(kArchiveBytes - 100 + i));
    for (uint32_t i = 100; i < 1000; ++i) ASSERT_EQ(buffer[i], kUntouched) << i;

    // at and past the end: nothing arrives, nothing is touched
    for (int32_t position : {int32_t(kArchiveBytes), int32_t(kArchiveBytes) + 5000}) {
        EXPECT_EQ(LoadBlock(Path(), buffer.data(), position, 1000), 0u);
        EXPECT_EQ(buffer[0], ArchiveByte(kArchiveBytes - 100));
        EXPECT_EQ(buffer[100], kUntouched);
    }
}

TEST_F(Archive, CountIsCutTo16Bits) {
    std::vector<uint8_t> buffer(100, kUntouched);
    // 0x1000A keeps its low 16 bits, 0x000A, so 10 bytes are read. The 100-byte buffer relies on
    // that cut, and the trace notes the count after it.
    EXPECT_EQ(LoadBlock(Path(), buffer.data(), 1000, 0x10000 + 10), 10u);
    EXPECT_EQ(LastEvent(), "load 1000 10 10");
    EXPECT_EQ(buffer[9], ArchiveByte(1009));
    EXPECT_EQ(buffer[10], kUntouched);
    // The low 16 bits of 0x30000 are 0, so nothing is read: the first byte stays 247 from position
    // 1000, where position 0 would have put a 0.
    EXPECT_EQ(LoadBlock(Path(), buffer.data(), 0, 0x30000), 0u);
    EXPECT_EQ(buffer[0], ArchiveByte(1000));
}

TEST_F(Archive, MissingArchiveIsFatal) {
    std::vector<uint8_t> font(kFontBytes);
    const std::string missing = MissingPath();
    // LoadBlock does not return here; RunUntilExit hands back the exit code, so the console, the
    // mode and the trace can still be looked at afterwards.
    const int code = testsupport::RunUntilExit([&] { LoadBlock(missing.c_str(), font.data(), kFontPosition, kFontBytes); });
    EXPECT_EQ(code, 10);
    EXPECT_EQ(machine::headless::ConsoleOutput(), "Fatal system error.\n\a\n");
    EXPECT_EQ(machine::headless::CurrentMode(), 0x03);
    std::vector<std::string> events;
    for (const std::string& line : machine::headless::TraceLines()) events.push_back(line.substr(line.find(' ') + 1));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "load 0 32768 0") << "noted before the exit";
}

// The bytes that land can be more than the length. Length 128000 equals two chunks without passing
// them, so a third is read and 192000 land; 127999 is passed after two. The title music gets 64000
// + 64000 + 296, its last chunk cut short by the end of the file. The arena of 262144 bytes takes
// four chunks and 6144 bytes of a fifth.
struct ModuleCase {
    const char* what;
    int32_t position;
    int32_t length;
    uint32_t landed;
};

// Whole chunks of 64000 bytes, until one comes up short or the total
// passes the length: a total equal to the length goes on.
constexpr ModuleCase kModuleCases[] = {
    {"track 1", kTrack1Position, kTrack1Length, 192000},
    {"track 2", kTrack2Position, kTrack2Length, 128000},
    {"title music, at the end of the file", kTitleMusicPosition, kTitleMusicLength, 128296},
    {"exact multiple of a chunk", 0, 128000, 192000},
    {"one byte past a multiple", 0, 128001, 192000},
    {"one byte short of a multiple", 0, 127999, 128000},
    {"nothing", 0, 0, 64000},
    {"past the end of the file", int32_t(kArchiveBytes) + 10, 1000, 0},
    {"longer than the arena: it fills it and stops", 0, 300000, 262144},
};

TEST_F(Archive, ModuleLoadsInWholeChunks) {
    for (const ModuleCase& c : kModuleCases) {
        // The cases share one arena, so what the case before left there would otherwise count as
        // landed or as written past the load.
        std::fill(ModuleArena(), ModuleArena() + ModuleArenaBytes(), kUntouched);
        LoadModuleData(Path(), c.position, c.length);
        EXPECT_EQ(LandedFrom(c.position), c.landed) << c.what;
        EXPECT_EQ(LastEvent(), "module " + std::to_string(c.position) + " " + std::to_string(c.length) + " " +
                                   std::to_string(c.landed))
            << c.what;
    }
}

TEST_F(Archive, ModuleLoadFromAMissingArchiveIsSilent) {
    LoadModuleData(MissingPath().c_str(), kTitleMusicPosition, kTitleMusicLength);
    EXPECT_EQ(ModuleArena()[0], kUntouched);
    // Unlike LoadBlock, which ends the program, the module loader goes on and notes 0 bytes
    // landed.
    EXPECT_EQ(LastEvent(), "module 1010720 128296 0");
}

TEST_F(Archive, NoSoundLoadsNoModule) {
    // The arena was taken in SetUp and is still there, so an untouched arena shows that the load
    // was skipped and not that it had nowhere to go.
    SoundConfig.device = kNoSound;
    LoadModuleData(Path(), kTrack1Position, kTrack1Length);
    EXPECT_EQ(LandedFrom(kTrack1Position), 0u);
    // Not even an empty module event is noted, in contrast to a missing archive or a missing
    // arena.
    EXPECT_TRUE(machine::headless::TraceLines().empty());
}

// Without the arena nothing lands and nothing is written anywhere; the
// load is noted as empty and the reader goes on to take the arena again.
TEST_F(Archive, NoArenaNoModule) {
    PlayerRelease();
    ASSERT_EQ(ModuleArena(), nullptr);
    LoadModuleData(Path(), kTrack1Position, kTrack1Length);
    EXPECT_EQ(LastEvent(), "module " + std::to_string(kTrack1Position) + " " + std::to_string(kTrack1Length) + " 0");
    LoadPlayerModule();
    EXPECT_NE(ModuleArena(), nullptr);
}

}  // namespace
