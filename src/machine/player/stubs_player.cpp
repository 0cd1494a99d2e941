// Stand-in for the music player until its real implementation lands.
#include "machine/machine.h"
#include "machine/player/player.h"

namespace machine {
void PlayerEntry(const uint8_t*, Registers&) {}
}  // namespace machine

namespace machine::player {
Format FormatFromInit(uint16_t, uint16_t) { return {44100, 2}; }
void Render(int16_t*, size_t) {}
Format CurrentFormat() { return {}; }
void Reset() {}
}  // namespace machine::player
