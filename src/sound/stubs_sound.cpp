// Empty stand-ins for the sound procedures that later work fills in.
#include "sound/player_interface.h"

PlayerCallBlockRecord PlayerCallBlock{};

void LoadPlayerModule() {}
uint8_t* ModuleArena() { return nullptr; }
uint32_t ModuleArenaBytes() { return 0; }
void PlayerCall() {}
void PlayerInit(uint16_t, uint16_t, uint16_t) {}
void PlayerStartModule() {}
void PlayerPlay() {}
void PlayerStop() {}
void PlayerRelease() {}
