// The text-mode sound dialog that fills SoundConfig and starts the player.
#pragma once

#include <cstdint>

#include "sound/sound_config.h"

inline constexpr int kExitPlayerRefused = 250;
inline constexpr char kMessagePlayerRefused[] = "Cannot initialize player! Check your setup!";

void QuickSetup();

// The player's answer to its init: exactly AX = 00FFh, compared as a whole
// word, is a refusal; any other value (FFFFh and FF00h included) accepts.
bool PlayerRefusedInit(uint16_t ax);
