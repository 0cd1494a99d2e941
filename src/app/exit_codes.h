// Every way the program ends, with the words it says on the way out. The
// exits of the VESA start and of the player's refusal are stated beside the
// code that takes them (display/frame_buffer.h, sound/quick_setup.h); the
// machine's own (no display, console input ended) are in machine/machine.h.
#pragma once

#include "display/frame_buffer.h"
#include "sound/quick_setup.h"

enum ExitCode : int {
    kExitNormal = 0,
    kExitArchiveIo = 10,
};

inline constexpr char kMessageArchiveIo[] = "Fatal system error.";
inline constexpr char kMessageBell[] = "\a";
