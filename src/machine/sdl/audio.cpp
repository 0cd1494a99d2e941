// The sound card's output: an SDL audio device at the rate and channel
// count the setup chose, fed by the player from the audio thread.
#include <algorithm>
#include <cstdio>
#include <string>

#include "machine/backend.h"
#include "machine/player/player.h"
#include "machine/sdl/sdl_machine.h"

namespace machine::sdl {
namespace {

std::string why_no_audio;

}  // namespace

const std::string& WhyNoAudio() { return why_no_audio; }

}  // namespace machine::sdl

namespace machine::backend {
namespace {

SDL_AudioDeviceID device = 0;
int device_channels = 1;

// About 40 ms of sound per callback, a power of two, at most 2048 frames
// (46 ms at 44.1 kHz): a track change (F1..F3) still heard within 100 ms,
// one buffer queued and one playing, while the audio thread wakes half as
// often as with 20 ms, and a busy desktop never lets the device run dry.
Uint16 BufferFrames(int rate_hz) {
    int frames = 256;
    while (frames < rate_hz / 25 && frames < 2048) frames *= 2;
    return static_cast<Uint16>(frames);
}

void FillAudio(void*, Uint8* stream, int bytes) {
    const size_t frames = size_t(bytes) / (sizeof(int16_t) * size_t(device_channels));
    player::Render(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace

// The player refuses and the program says only "Cannot initialize player!
// Check your setup!": the audio system's own reason is kept, and said with
// the program's message where the person reads it (console.cpp).
void SayWhyNoAudio(int rate_hz, int channels, const char* why) {
    sdl::why_no_audio = "no audio output at " + std::to_string(rate_hz) + " Hz, " + std::to_string(channels) +
                   (channels == 1 ? " channel: " : " channels: ") + (why && *why ? why : "no reason given");
}

bool OpenAudio(int rate_hz, int channels) {
    CloseAudio();
    if (rate_hz <= 0 || (channels != 1 && channels != 2)) {
        SayWhyNoAudio(rate_hz, channels, "not a format of the sound card");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SayWhyNoAudio(rate_hz, channels, SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted = {};
    wanted.freq = rate_hz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = BufferFrames(rate_hz);
    wanted.callback = FillAudio;
    device_channels = channels;
    // No changes allowed: when the hardware runs at another format SDL
    // converts, and the player still mixes at what the setup chose.
    SDL_AudioSpec got = {};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device == 0) {
        SayWhyNoAudio(rate_hz, channels, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void CloseAudio() {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace machine::backend
