// The music player standing in for the player code, on the page: the same
// commands as the desktop's player (init with the device word, 7 start the
// module in the arena, 2 play, 3 stop), played by libopenmpt built for the
// web in an audio worklet of the page (web/page/sound.js). The player's code
// is fetched only when the program's init asks for a sound card.
#include <emscripten.h>

#include "machine/machine.h"
#include "machine/player/commands.h"
#include "machine/player/module_length.h"
#include "machine/player/player.h"
#include "machine/web/web_machine.h"

// clang-format off
// 1 when an audio output runs at the rate and channel count, else 0.
EM_ASYNC_JS(int, web_open_audio, (int rate_hz, int channels), {
    return (await Module.page.sound.open(rate_hz, channels)) ? 1 : 0;
});
EM_JS(void, web_start_module, (const uint8_t* data, int bytes), {
    Module.page.sound.startModule(HEAPU8.slice(data, data + bytes));
});
EM_JS(void, web_set_playing, (int on), { Module.page.sound.setPlaying(on !== 0); });
EM_JS(void, web_close_audio, (), { Module.page.sound.close(); });
// clang-format on

namespace machine::web {
namespace {

bool initialised = false;

bool OpenOutput(player::Format asked) { return web_open_audio(asked.rate_hz, asked.channels) != 0; }

// The module is copied out of the arena here, exactly as long as its header
// says, so the arena may be written again as soon as the player is stopped.
// A new module waits for the play command.
void StartModule(uint16_t segment) {
    const uint8_t* arena = DosSegmentAddress(segment);
    const size_t bytes = arena ? player::ModuleOwnLength(arena, DosSegmentBytes(segment)) : 0;
    web_start_module(arena, static_cast<int>(bytes));
}

}  // namespace

void CloseSound() {
    if (initialised) web_close_audio();
    initialised = false;
}

}  // namespace machine::web

namespace machine {

// The code block is never executed: having been filled is what lets the
// program call here at all.
void PlayerEntry(const uint8_t*, Registers& r) {
    using namespace machine::web;
    player::RunCommand(r, initialised, {OpenOutput, StartModule, [](bool on) { web_set_playing(on ? 1 : 0); }});
}

}  // namespace machine
