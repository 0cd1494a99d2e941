// The sound card's output as a WAV file: the player's samples taken in
// virtual time, so that sample n belongs to time n / rate.
#include <algorithm>
#include <cstring>
#include <vector>

#include "machine/backend.h"
#include "machine/headless/headless_state.h"
#include "machine/headless/wav_writer.h"
#include "machine/player/player.h"

namespace machine::headless {
namespace {

// A run whose player never opened an output (NoSound, a refused init) is
// recorded as silence in this format.
constexpr int kSilenceRateHz = 44100;
constexpr int kSilenceChannels = 2;

bool recording = false;
bool format_fixed = false;
bool output_open = false;  // between OpenAudio and CloseAudio
WavFile wav;
std::string audio_path;
std::vector<int16_t> samples;

uint64_t FrameAt(uint64_t time_us) { return time_us * uint64_t(wav.rate_hz) / 1000000; }

}  // namespace

void OpenRecording(const std::string& path) {
    if (wav.file) WavClose(wav);
    recording = false;
    format_fixed = false;
    output_open = false;
    if (path.empty()) return;
    audio_path = path;
    if (!WavOpen(wav, path)) {
        const int error = wav.error;
        if (wav.file) WavClose(wav);
        OutputLost("the audio file " + path + " was not written: " + std::strerror(error));
        return;
    }
    recording = true;
}

void RecordTo(uint64_t time_us) {
    if (!recording || !format_fixed) return;
    const uint64_t target = FrameAt(time_us);
    while (wav.frames < target) {
        const size_t frames = size_t(std::min<uint64_t>(target - wav.frames, 4096));
        samples.assign(frames * size_t(wav.channels), 0);
        if (output_open) player::Render(samples.data(), frames);
        WavAppend(wav, samples.data(), frames);
    }
}

void StopAudio() { output_open = false; }

void FinishRecording() {
    if (!recording) return;
    if (!format_fixed) {
        WavSetFormat(wav, kSilenceRateHz, kSilenceChannels);
        format_fixed = true;
    }
    RecordTo(NowUs());
    if (!WavClose(wav)) OutputLost("the audio file " + audio_path + " was not written: " + std::strerror(wav.error));
    recording = false;
}

}  // namespace machine::headless

namespace machine::backend {
using namespace machine::headless;

bool OpenAudio(int rate_hz, int channels) {
    if (CurrentOptions().player_refuses) return false;
    if (rate_hz <= 0 || (channels != 1 && channels != 2)) return false;
    // The file takes the format of the first output opened; the silence
    // before it is written at that rate.
    if (recording && !format_fixed) {
        WavSetFormat(wav, rate_hz, channels);
        format_fixed = true;
        RecordTo(NowUs());
    }
    output_open = true;
    return true;
}

void CloseAudio() {
    RecordTo(NowUs());
    output_open = false;
}

}  // namespace machine::backend
