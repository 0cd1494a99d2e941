// Empty stand-ins for the sound procedures that later work fills in.
#include "sound/player_interface.h"
#include "sound/quick_setup.h"

SoundConfigRecord SoundConfig{};
PlayerCallBlockRecord PlayerCallBlock{};

void QuickSetup() { SoundConfig.device = kNoSound; }
void LoadPlayerModule() {}
uint8_t* ModuleArena() { return nullptr; }
uint32_t ModuleArenaBytes() { return 0; }
void PlayerCall() {}
void PlayerInit(uint16_t, uint16_t, uint16_t) {}
void PlayerStartModule() {}
void PlayerPlay() {}
void PlayerStop() {}
void PlayerRelease() {}
