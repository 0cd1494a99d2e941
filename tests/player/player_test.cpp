// The player through the call block, as the program drives it.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/player/player.h"
#include "player/tiny_module.h"
#include "sound/player_interface.h"
#include "sound/quick_setup.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kSoundBlaster = 0x4001;
constexpr uint16_t kSoundBlasterProStereo = 0xC201;

// Each test runs in a folder of its own holding a player file.
class Player : public ::testing::Test {
protected:
    // The player file is opened by a relative name, so the test moves into its temporary folder.
    // The call block and sound settings are globals and are cleared here, or one test's registers
    // would show up in the next.
    void SetUp() override {
        testsupport::FreshMachine();
        PlayerCallBlock = PlayerCallBlockRecord{};
        SoundConfig = SoundConfigRecord{};
        old_dir_ = fs::current_path();
        char pattern[] = "/tmp/zindo-player-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
    }
    // The arena is given back before the player is reset, and the old folder is restored before
    // the temporary one is deleted, so the process does not stay in a removed folder.
    void TearDown() override {
        PlayerRelease();
        machine::player::Reset();
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
    }

    static void WritePlayerFile(size_t bytes) {
        std::vector<uint8_t> code(bytes, 0xCB);  // what it holds is never run
        std::FILE* f = std::fopen(kPlayerFileName, "wb");
        std::fwrite(code.data(), 1, code.size(), f);
        std::fclose(f);
    }

    // Setup as the quick setup does it: block and arena, then the init.
    static void StartPlayer(uint16_t device, uint16_t bx) {
        // A file of full length has to be there before the load, and the device has to be set
        // before PlayerInit, which makes no call while the settings say no sound.
        WritePlayerFile(kPlayerCodeBytes);
        LoadPlayerModule();
        SoundConfig.device = device;
        PlayerInit(device, bx, 0x220);
    }

    // The arena as a chunked load leaves it: the module, then whatever lay
    // behind it.
    static void FillArena(const std::vector<uint8_t>& module, uint8_t junk_seed) {
        ASSERT_NE(ModuleArena(), nullptr);
        ASSERT_EQ(ModuleArenaBytes(), 262144u);
        // The arithmetic wraps at 32 bits, so a seed gives the same junk on every run. The top
        // byte is taken because the low bits of such a generator repeat after short periods.
        uint32_t x = junk_seed * 2654435761u + 1;
        for (uint32_t i = 0; i < ModuleArenaBytes(); ++i) {
            x = x * 1103515245u + 12345u;
            ModuleArena()[i] = uint8_t(x >> 24);
        }
        // An empty vector may hand out a null pointer, which memcpy must not get even for zero
        // bytes.
        if (!module.empty()) std::memcpy(ModuleArena(), module.data(), module.size());
    }

    static std::vector<int16_t> Render(size_t frames) {
        const int channels = machine::player::CurrentFormat().channels;
        // The 0x7777 filling makes samples the player leaves unwritten count as sound, so a
        // silence check also proves that zeros were written. Without an accepted init there are 0
        // channels and the result is empty.
        std::vector<int16_t> out(frames * size_t(channels), 0x7777);
        machine::player::Render(out.data(), frames);
        return out;
    }

    // An empty vector counts as silent, so silence means something only after an init that set a
    // format.
    static bool Silent(const std::vector<int16_t>& samples) {
        for (int16_t s : samples) {
            if (s != 0) return false;
        }
        return true;
    }

    fs::path old_dir_;
    fs::path dir_;
};

// AX carries the answer, 0 for success, in place of the device word. The low byte of BX, 11h = 17
// = 2 * 8 + 1, is step 8 of the mono ladder: 12000 + 8 * 4000 = 44000 Hz.
TEST_F(Player, InitAcceptsTheSetupsChoice) {
    StartPlayer(kSoundBlaster, 0x0711);
    EXPECT_EQ(PlayerCallBlock.AX, 0);
    EXPECT_EQ(PlayerCallBlock.BX, 0x0711);
    EXPECT_EQ(PlayerCallBlock.CX, 0);
    EXPECT_EQ(PlayerCallBlock.DX, 0x0220);
    EXPECT_EQ(machine::player::CurrentFormat().rate_hz, 44000);
    EXPECT_EQ(machine::player::CurrentFormat().channels, 1);
}

TEST_F(Player, InitRefusedWhenNoOutputOpens) {
    machine::headless::Options options;
    options.player_refuses = true;
    // Replaces the machine SetUp made, and must come before StartPlayer so that the init meets the
    // refusal.
    testsupport::FreshMachine(options);
    StartPlayer(kSoundBlaster, 0x0711);
    EXPECT_EQ(PlayerCallBlock.AX, 255);
    EXPECT_EQ(machine::player::CurrentFormat().rate_hz, 0);
    ASSERT_EQ(machine::headless::TraceLines().size(), 1u);
    EXPECT_EQ(machine::headless::TraceLines()[0], "0 player 4001 0711 0000 0220 00FF");
}

TEST_F(Player, EveryCallIsTracedWithItsRegisters) {
    StartPlayer(kSoundBlasterProStereo, 0x0521);
    PlayerStop();  // also when nothing plays
    const auto& lines = machine::headless::TraceLines();
    ASSERT_EQ(lines.size(), 2u);
    // After the time and the word "player" come AX, BX, CX and DX as sent, then AX as it came
    // back. The stop sets only AX, so its line repeats the init's other words.
    EXPECT_EQ(lines[0], "0 player C201 0521 0000 0220 0000");
    EXPECT_EQ(lines[1], "0 player 0003 0521 0000 0220 0003");
}

TEST_F(Player, InitRefusesARateItDoesNotKnow) {
    // Mono codes are odd, 2n + 1, so 02h lies between two rates and is refused like an output that
    // does not open.
    StartPlayer(kSoundBlaster, 0x0702);
    EXPECT_EQ(PlayerCallBlock.AX, 255);
    EXPECT_EQ(machine::player::CurrentFormat().rate_hz, 0);
}

TEST_F(Player, WordsACommandDoesNotSetKeepWhatCameBack) {
    StartPlayer(kSoundBlaster, 0x0711);
    PlayerPlay();
    EXPECT_EQ(PlayerCallBlock.AX, 2);
    EXPECT_EQ(PlayerCallBlock.BX, 0x0711);
    EXPECT_EQ(PlayerCallBlock.DX, 0x0220);
    PlayerStartModule();
    EXPECT_EQ(PlayerCallBlock.AX, 7);
    EXPECT_EQ(PlayerCallBlock.BX, 0x0711);
    EXPECT_NE(PlayerCallBlock.DX, 0x0220);  // the arena's segment
    // Turning the segment in DX back into a pointer must give the first byte of the arena, where
    // the module starts.
    EXPECT_EQ(machine::DosSegmentAddress(PlayerCallBlock.DX), ModuleArena());
}

TEST_F(Player, ModuleFollowedByJunkPlaysAndStops) {
    StartPlayer(kSoundBlasterProStereo, 0x0521);
    FillArena(TinyModule(), 1);
    PlayerStartModule();
    EXPECT_TRUE(Silent(Render(4410))) << "a started module waits for the play command";
    PlayerPlay();
    EXPECT_FALSE(Silent(Render(44000)));
    PlayerStop();
    EXPECT_TRUE(Silent(Render(4410)));
}

TEST_F(Player, PlaysWithoutEnd) {
    StartPlayer(kSoundBlaster, 0x0701);
    FillArena(TinyModule(), 2);
    PlayerStartModule();
    PlayerPlay();
    // At ProTracker's default speed a pass takes 64 rows * 6 ticks / 50 per second = 7.68 s, so
    // the second checked next lies beyond the first pass.
    Render(12000 * 30);  // the one-pattern song has ended many times over
    EXPECT_FALSE(Silent(Render(12000)));
}

// The module alone, as libopenmpt plays it without dither.
std::vector<int16_t> ReferenceMono(const std::vector<uint8_t>& module, int rate_hz, size_t frames) {
    // If the module can't be read, the zeroed samples are returned, and the caller's comparison
    // with audible music fails. Dither is switched off because it adds noise that would spoil an
    // exact comparison.
    openmpt_module* alone = openmpt_module_create_from_memory2(
        module.data(), module.size(), openmpt_log_func_silent, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::vector<int16_t> out(frames);
    if (alone == nullptr) return out;
    openmpt_module_ctl_set_integer(alone, "dither", 0);
    openmpt_module_read_mono(alone, rate_hz, frames, out.data());
    openmpt_module_destroy(alone);
    return out;
}

// Whatever follows the module in the arena, it plays as the module alone:
// the player hands over only the module's own bytes. Two modules a reader
// judging by the space it is given could mistake: one whose order table
// names a pattern past the song's end, and one whose arena is exactly as
// long as a reading with twice the channels would need (which libopenmpt
// then takes for an eight-channel module).
TEST_F(Player, JunkBehindTheModuleChangesNothing) {
    // The second module is 261120 bytes long. Read with eight channels, its one pattern takes 1024
    // bytes more, which makes exactly the arena's 262144.
    const std::vector<uint8_t> modules[] = {
        TinyModule({0, 1}, 1, 2),
        TinyModule({0}, 1, 1, 262144 - 1084 - kTinySampleBytes - 2 * 1024),
    };
    StartPlayer(kSoundBlaster, 0x0711);
    for (const std::vector<uint8_t>& module : modules) {
        const std::vector<int16_t> reference = ReferenceMono(module, 44000, 44000);
        // Two seeds put different bytes behind the same module; both runs must match the one
        // reference. Each run stops the player before the arena is refilled.
        for (uint8_t seed : {3, 4}) {
            FillArena(module, seed);
            PlayerStartModule();
            PlayerPlay();
            const std::vector<int16_t> played = Render(44000);
            PlayerStop();
            EXPECT_FALSE(Silent(played)) << module.size();
            EXPECT_EQ(played, reference) << module.size() << " bytes, junk " << int(seed);
        }
    }
}

// The format is valid here, so Render asks for real samples, and the player must overwrite them
// with zeros although the play command was given.
TEST_F(Player, JunkArenaPlaysSilence) {
    StartPlayer(kSoundBlaster, 0x0711);
    FillArena({}, 5);
    PlayerStartModule();
    PlayerPlay();
    EXPECT_TRUE(Silent(Render(44000)));
}

// The second round also shows that starting a module again begins at its first row, with nothing
// left over from the stopped run.
TEST_F(Player, SameModuleSameSamples) {
    StartPlayer(kSoundBlasterProStereo, 0x0521);
    std::vector<std::vector<int16_t>> runs;
    for (int i = 0; i < 2; ++i) {
        FillArena(TinyModule(), 6);
        PlayerStartModule();
        PlayerPlay();
        runs.push_back(Render(20000));
        PlayerStop();
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(Player, MissingOrShortPlayerFileIsNeverEntered) {
    // Size 0 stands for no file at all, and the last size is one byte short of a full file.
    // Releasing at the end of each round lets the next begin without an arena.
    for (size_t bytes : {size_t{0}, size_t{100}, size_t{kPlayerCodeBytes - 1}}) {
        std::remove(kPlayerFileName);
        if (bytes) WritePlayerFile(bytes);
        LoadPlayerModule();
        SoundConfig.device = kSoundBlaster;
        PlayerInit(kSoundBlaster, 0x0711, 0x220);
        EXPECT_EQ(PlayerCallBlock.AX, kSoundBlaster) << bytes << " bytes: the call block is as it was sent";
        EXPECT_EQ(machine::player::CurrentFormat().rate_hz, 0) << bytes;
        EXPECT_NE(ModuleArena(), nullptr) << "the arena is held all the same";
        PlayerRelease();
        EXPECT_EQ(ModuleArena(), nullptr);
    }
}

TEST_F(Player, NoSoundMakesNoCall) {
    WritePlayerFile(kPlayerCodeBytes);
    LoadPlayerModule();
    SoundConfig.device = kNoSound;
    // The device in SoundConfig decides, not the one passed in: the call block keeps SetUp's
    // zeros, so not even the registers were filled.
    PlayerInit(kSoundBlaster, 0x0711, 0x220);
    PlayerStartModule();
    PlayerPlay();
    PlayerStop();
    EXPECT_EQ(PlayerCallBlock.AX, 0);
    EXPECT_EQ(PlayerCallBlock.DX, 0);
    EXPECT_EQ(machine::player::CurrentFormat().rate_hz, 0);
    EXPECT_NE(ModuleArena(), nullptr);
}

}  // namespace
