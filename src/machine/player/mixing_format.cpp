// The mixing format the player's init registers ask for.
#include "machine/player/player.h"

namespace machine::player {
namespace {

constexpr uint16_t kStereoBit = 0x8000;
constexpr uint16_t kWavetableBit = 0x0100;  // mixes on the card: fixed 44.1 kHz stereo
constexpr int kWavetableRateHz = 44100;

// The nine rates the setup offers, 12 to 44 kHz in steps of 4 kHz.
constexpr int kLowestRateHz = 12000;
constexpr int kRateStepHz = 4000;
constexpr int kRateSteps = 9;

}  // namespace

// The rate code is 2n + 1 for mono and 4n + 1 for stereo, n the step
// above 12 kHz; a code outside that ladder names no rate and gives rate 0,
// which no output accepts.
Format FormatFromInit(uint16_t ax, uint16_t bx) {
    if (ax & kWavetableBit) return Format{kWavetableRateHz, 2};
    const bool stereo = (ax & kStereoBit) != 0;
    const int code = bx & 0xFF;
    const int spacing = stereo ? 4 : 2;
    if (code == 0 || (code - 1) % spacing != 0) return Format{};
    const int n = (code - 1) / spacing;
    if (n >= kRateSteps) return Format{};
    return Format{kLowestRateHz + kRateStepHz * n, stereo ? 2 : 1};
}

}  // namespace machine::player
