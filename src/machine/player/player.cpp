// The music player standing in for the player code: the commands of the
// far call, and the mixer the audio side pulls samples from.
//
// Commands run on the program's thread; Render runs on the audio side (the
// desktop's audio thread, or the headless machine as virtual time passes).
// What both touch sits behind one mutex, and a module is built in full
// before it is swapped in, so Render never meets half of one.
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "machine/backend.h"
#include "machine/machine.h"
#include "machine/player/commands.h"
#include "machine/player/module_length.h"
#include "machine/player/player.h"

namespace machine {
namespace player {
namespace {

// Main thread only.
bool initialised = false;

// Shared with the audio side.
std::mutex mixer_lock;
Format format;                      // of the accepted init
openmpt_module* module = nullptr;   // nullptr: nothing readable was started
bool playing = false;

// A module that loops without end, rendered without dither so that the
// same run always makes the same samples. nullptr when the bytes are no
// module libopenmpt can read.
openmpt_module* OpenModule(const uint8_t* data, size_t bytes) {
    openmpt_module* fresh = openmpt_module_create_from_memory2(
        data, bytes, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr,
        nullptr, nullptr, nullptr);
    if (fresh == nullptr) return nullptr;
    openmpt_module_set_repeat_count(fresh, -1);
    openmpt_module_ctl_set_integer(fresh, "dither", 0);
    return fresh;
}

// The format is in place before the output opens: an audio thread may
// pull samples at once.
bool OpenOutput(Format asked) {
    {
        std::lock_guard<std::mutex> guard(mixer_lock);
        format = asked;
    }
    if (backend::OpenAudio(asked.rate_hz, asked.channels)) return true;
    std::lock_guard<std::mutex> guard(mixer_lock);
    format = Format{};
    return false;
}

// The module is copied out of the arena here, so the arena may be written
// again as soon as the player is stopped. A new module waits for the play
// command.
void StartModule(uint16_t segment) {
    const uint8_t* arena = DosSegmentAddress(segment);
    const size_t arena_bytes = DosSegmentBytes(segment);
    openmpt_module* fresh = arena ? OpenModule(arena, ModuleOwnLength(arena, arena_bytes)) : nullptr;
    openmpt_module* old = nullptr;
    {
        std::lock_guard<std::mutex> guard(mixer_lock);
        old = module;
        module = fresh;
        playing = false;
    }
    if (old) openmpt_module_destroy(old);
}

void SetPlaying(bool on) {
    std::lock_guard<std::mutex> guard(mixer_lock);
    playing = on;
}

void TraceCall(const Registers& in, const Registers& out) {
    char line[48];
    std::snprintf(line, sizeof line, "player %04X %04X %04X %04X %04X", in.ax, in.bx, in.cx, in.dx,
                  out.ax);
    backend::Trace(line);
}

}  // namespace

void Render(int16_t* out, size_t frames) {
    std::lock_guard<std::mutex> guard(mixer_lock);
    const size_t channels = size_t(format.channels);
    size_t done = 0;
    if (playing && module) {
        while (done < frames) {
            int16_t* at = out + done * channels;
            const size_t got =
                channels == 2
                    ? openmpt_module_read_interleaved_stereo(module, format.rate_hz, frames - done, at)
                    : openmpt_module_read_mono(module, format.rate_hz, frames - done, at);
            if (got == 0) break;
            done += got;
        }
    }
    std::fill(out + done * channels, out + frames * channels, int16_t{0});
}

Format CurrentFormat() {
    std::lock_guard<std::mutex> guard(mixer_lock);
    return format;
}

void Reset() {
    openmpt_module* old = nullptr;
    {
        std::lock_guard<std::mutex> guard(mixer_lock);
        old = module;
        module = nullptr;
        playing = false;
        format = Format{};
    }
    if (old) openmpt_module_destroy(old);
    initialised = false;
}

}  // namespace player

// The code block is never executed: having been filled is what lets the
// program call here at all.
void PlayerEntry(const uint8_t*, Registers& r) {
    const Registers in = r;
    player::RunCommand(r, player::initialised, {player::OpenOutput, player::StartModule, player::SetPlaying});
    player::TraceCall(in, r);
}

}  // namespace machine
