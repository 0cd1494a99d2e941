// The --audio recording of a module the machine's player plays, in virtual time.
#include <gtest/gtest.h>

#include <cstring>

#include "machine/headless/headless.h"
#include "machine/machine.h"
#include "support/headless_run.h"
#include "support/little_endian.h"
#include "support/temp_dir.h"

namespace {

// A four-channel ProTracker module: one note of a looping square wave.
std::vector<uint8_t> SquareNoteModule() {
    constexpr size_t kHeader = 1084, kPattern = 1024, kSample = 32;
    std::vector<uint8_t> m(kHeader + kPattern + kSample, 0);
    auto word = [&m](size_t at, uint16_t v) {  // big-endian, as the format stores it
        m[at] = uint8_t(v >> 8);
        m[at + 1] = uint8_t(v);
    };
    for (int i = 0; i < 31; ++i) word(20 + 30 * i + 28, 1);
    word(20 + 22, kSample / 2);  // sample 1: length in words
    m[20 + 25] = 64;             // full volume
    word(20 + 28, kSample / 2);  // looping over all of it
    m[950] = 1;                  // song of one order: pattern 0
    std::memcpy(&m[1080], "M.K.", 4);
    m[kHeader + 0] = 0x01;  // sample 1, period 428
    m[kHeader + 1] = 0xAC;
    m[kHeader + 2] = 0x10;
    for (size_t i = 0; i < kSample; ++i) m[kHeader + kPattern + i] = i < kSample / 2 ? 100 : uint8_t(-100);
    return m;
}

TEST(AudioRecording, PlayedMusicIsHeardAndStopsWithTheStopCommand) {
    testsupport::TempDir dir;
    machine::headless::Options options;
    options.audio_path = dir.Path("music.wav");
    testsupport::FreshMachine(options);

    const std::vector<uint8_t> module = SquareNoteModule();
    uint16_t arena = 0;
    ASSERT_TRUE(machine::DosAllocate(0x4000, arena));
    std::memcpy(machine::DosSegmentAddress(arena), module.data(), module.size());
    const uint8_t code_block[16] = {};

    auto call = [&](machine::Registers r) {
        machine::PlayerEntry(code_block, r);
        return r.ax;
    };
    auto wait_ms = [](int ms) {
        for (int i = 0; i < ms * 10; ++i) machine::Poll();
    };
    wait_ms(100);                                         // silence before the init
    ASSERT_NE(call({0x4001, 0x0711, 0, 0x220}), 0x00FF);  // mono, 44 kHz
    call({7, 0, 0, arena});
    call({2, 0, 0, 0});
    wait_ms(400);
    call({3, 0, 0, 0});
    wait_ms(500);
    machine::headless::Finish();
    machine::DosFree(arena);

    const std::string wav = dir.ReadFile("music.wav");
    ASSERT_GT(wav.size(), 44u);
    const uint32_t rate = testsupport::Le32(wav, 24);
    const size_t block = size_t(uint8_t(wav[32]));
    ASSERT_EQ(wav.size(), 44 + size_t(rate) * block);  // one second of virtual time
    auto audible = [&](double from_s, double to_s) {
        const size_t a = 44 + size_t(from_s * rate) * block, b = 44 + size_t(to_s * rate) * block;
        return wav.find_first_not_of('\0', a) < b;
    };
    EXPECT_FALSE(audible(0.0, 0.099));
    EXPECT_TRUE(audible(0.1, 0.5));
    EXPECT_FALSE(audible(0.501, 1.0));
}

}  // namespace
