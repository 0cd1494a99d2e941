/*
 * Sorts each far call by a flag the caller keeps: until an output opens, AX and BX are read as a
 * format request, afterwards AX alone picks the action.
 */
#include "machine/player/commands.h"

namespace machine::player {
namespace {

constexpr uint16_t kCommandStartModule = 7;
constexpr uint16_t kCommandPlay = 2;
constexpr uint16_t kCommandStop = 3;

bool IsCommand(uint16_t ax) {
    return ax == kCommandStartModule || ax == kCommandPlay || ax == kCommandStop;
}

}  // namespace

void RunCommand(Registers& r, bool& initialised, const CommandActions& actions) {
    if (!initialised) {
        // Dropped with AX unchanged, so a command sent too early is not taken for a device word.
        if (IsCommand(r.ax)) return;
        // A rate code outside the ladder names no format any output opens.
        const Format asked = FormatFromInit(r.ax, r.bx);
        // Rate 0, as from mono code 2, is refused without calling open_output; the flag stays
        // false, so a later init can still succeed.
        initialised = asked.rate_hz != 0 && actions.open_output(asked);
        r.ax = initialised ? kInitAccepted : kInitRefused;
    } else if (r.ax == kCommandStartModule) {
        actions.start_module(r.dx);
    } else if (r.ax == kCommandPlay) {
        actions.set_playing(true);
    } else if (r.ax == kCommandStop) {
        actions.set_playing(false);
    }
}

}  // namespace machine::player
