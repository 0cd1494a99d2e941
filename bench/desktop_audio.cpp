// Whether the desktop's audio thread keeps up: the player renders each
// device buffer inside SDL's callback, so a buffer is late whenever its
// render takes longer than the buffer lasts. Each of the modules
// is played for a minute at 44.1 kHz stereo (the heaviest setup), in the
// buffer the desktop opened before (1024 frames) and the one it opens now,
// the largest allowed (2048).
// Counters: render time per buffer (mean, worst), the buffer's duration,
// the share of it the render used, and the late buffers.
//
//     (cd build/bin && ./bench_desktop_audio)    in the folder that holds the issue
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "machine/headless/headless.h"
#include "machine/player/player.h"
#include "resources/archive.h"
#include "sound/module_load.h"
#include "sound/player_interface.h"
#include "sound/quick_setup.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kWavetableCard = 0x8101;  // mixes at a fixed 44.1 kHz stereo
constexpr int kRateHz = 44100;
constexpr int kChannels = 2;
constexpr int kSecondsPlayed = 60;

struct Track {
    int32_t position;
    int32_t length;
};
constexpr Track kTracks[] = {{kTitleMusicPosition, kTitleMusicLength},
                             {kTrack1Position, kTrack1Length},
                             {kTrack2Position, kTrack2Length}};

bool StartTrack(const Track& track) {
    machine::headless::Configure({});
    SoundConfig = SoundConfigRecord{};
    SoundConfig.device = kWavetableCard;
    LoadPlayerModule();
    PlayerInit(kWavetableCard, 0, 0x220);
    if (PlayerCallBlock.AX == 255 || machine::player::CurrentFormat().rate_hz != kRateHz) return false;
    LoadModuleData(kArchiveName, track.position, track.length);
    PlayerStartModule();
    PlayerPlay();
    return true;
}

void BM_AudioCallbacks(benchmark::State& state) {
    const Track& track = kTracks[state.range(0)];
    const size_t frames = size_t(state.range(1));
    const double buffer_us = double(frames) * 1e6 / kRateHz;
    std::vector<int16_t> buffer(frames * kChannels);
    for (auto _ : state) {
        if (!StartTrack(track)) {
            state.SkipWithError("the player did not start (run in the folder that holds the issue)");
            return;
        }
        const size_t callbacks = size_t(kSecondsPlayed) * kRateHz / frames;
        double total_us = 0, worst_us = 0;
        size_t late = 0;
        for (size_t i = 0; i < callbacks; ++i) {
            const Clock::time_point start = Clock::now();
            machine::player::Render(buffer.data(), frames);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            benchmark::DoNotOptimize(buffer.data());
            total_us += us;
            worst_us = std::max(worst_us, us);
            if (us > buffer_us) ++late;
        }
        PlayerStop();
        PlayerRelease();
        state.counters["callbacks"] = double(callbacks);
        state.counters["render_mean_us"] = total_us / double(callbacks);
        state.counters["render_worst_us"] = worst_us;
        state.counters["buffer_us"] = buffer_us;
        state.counters["load_pct"] = total_us / double(callbacks) / buffer_us * 100;
        state.counters["late"] = double(late);
    }
}

BENCHMARK(BM_AudioCallbacks)
    ->ArgNames({"track", "frames"})
    ->ArgsProduct({{0, 1, 2}, {1024, 2048}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
