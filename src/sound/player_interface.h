// The call block and the operations of the outside player.
#pragma once

#include <cstdint>

inline constexpr char kPlayerFileName[] = "frunzelk.o";
inline constexpr uint32_t kPlayerCodeBytes = 16384;
inline constexpr uint16_t kModuleArenaParagraphs = 0x4000;  // 262144 bytes

struct PlayerCallBlockRecord { uint16_t AX, BX, CX, DX; };
extern PlayerCallBlockRecord PlayerCallBlock;

// Takes the code block and the ModuleArena, reads the player file into the
// block. Missing or short file: the block stays unfilled and is never entered.
void LoadPlayerModule();

uint8_t* ModuleArena();          // nullptr when DOS refused it
uint32_t ModuleArenaBytes();

void PlayerCall();
void PlayerInit(uint16_t device, uint16_t bx, uint16_t port);  // AX afterwards in PlayerCallBlock
void PlayerStartModule();
void PlayerPlay();
void PlayerStop();
void PlayerRelease();
