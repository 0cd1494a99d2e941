// The far call of the player code as the program uses it, the same on every
// machine: the first call that is no command is the init, its AX the device
// word and BL the rate code; it is accepted when the machine opens an audio
// output in that format. Once an init is accepted, AX is the command word
// (7 start the module at DX:0, 2 play, 3 stop) and any other word is
// ignored. Each machine's player says what opening and the commands do.
#pragma once

#include <cstdint>

#include "machine/machine.h"
#include "machine/player/player.h"

namespace machine::player {

// AX after the init: accepted, or refused (no sound from then on).
constexpr uint16_t kInitAccepted = 0;
constexpr uint16_t kInitRefused = 255;

struct CommandActions {
    bool (*open_output)(Format asked);       // true when an output runs in the format
    void (*start_module)(uint16_t segment);  // the module in the arena at segment:0
    void (*set_playing)(bool on);
};

// Runs one far call with the registers it came with; initialised is set
// by the init the machine accepted.
void RunCommand(Registers& r, bool& initialised, const CommandActions& actions);

}  // namespace machine::player
