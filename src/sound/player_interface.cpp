// The call block and the operations of the outside player. The player is
// reached only through PlayerCall; with no sound device chosen none of its
// operations is made, while its code block and arena are still held.
#include "sound/player_interface.h"

#include <cstdio>

#include "machine/machine.h"
#include "sound/sound_config.h"

PlayerCallBlockRecord PlayerCallBlock{};

namespace {

constexpr uint16_t kCommandStartModule = 7;
constexpr uint16_t kCommandPlay = 2;
constexpr uint16_t kCommandStop = 3;

uint8_t* PlayerCode = nullptr;     // the code block, 16384 bytes from the heap
bool PlayerCodeFilled = false;     // the whole file arrived: the block may be entered
bool ArenaHeld = false;            // DOS granted the ModuleArena
uint16_t ArenaSegment = 0;

bool NoSoundChosen() { return SoundConfig.device == kNoSound; }

}  // namespace

void LoadPlayerModule() {
    PlayerCode = new uint8_t[kPlayerCodeBytes];
    ArenaHeld = machine::DosAllocate(kModuleArenaParagraphs, ArenaSegment);

    size_t got = 0;
    if (std::FILE* file = machine::DosOpenForReading(kPlayerFileName)) {
        got = std::fread(PlayerCode, 1, kPlayerCodeBytes, file);
        std::fclose(file);
    }
    PlayerCodeFilled = got == kPlayerCodeBytes;
}

uint8_t* ModuleArena() { return ArenaHeld ? machine::DosSegmentAddress(ArenaSegment) : nullptr; }

uint32_t ModuleArenaBytes() {
    return ArenaHeld ? static_cast<uint32_t>(machine::DosSegmentBytes(ArenaSegment)) : 0;
}

// A block that was never filled holds no code: entering it would run
// whatever the heap held, so the call is not made.
void PlayerCall() {
    if (!PlayerCodeFilled) return;
    machine::Registers r{PlayerCallBlock.AX, PlayerCallBlock.BX, PlayerCallBlock.CX,
                         PlayerCallBlock.DX};
    machine::PlayerEntry(PlayerCode, r);
    PlayerCallBlock = PlayerCallBlockRecord{r.ax, r.bx, r.cx, r.dx};
}

void PlayerInit(uint16_t device, uint16_t bx, uint16_t port) {
    if (NoSoundChosen()) return;
    PlayerCallBlock.AX = device;
    PlayerCallBlock.BX = bx;
    PlayerCallBlock.CX = 0;
    PlayerCallBlock.DX = port;
    PlayerCall();
}

void PlayerStartModule() {
    if (NoSoundChosen()) return;
    PlayerCallBlock.AX = kCommandStartModule;
    PlayerCallBlock.DX = ArenaSegment;
    PlayerCall();
}

void PlayerPlay() {
    if (NoSoundChosen()) return;
    PlayerCallBlock.AX = kCommandPlay;
    PlayerCall();
}

void PlayerStop() {
    if (NoSoundChosen()) return;
    PlayerCallBlock.AX = kCommandStop;
    PlayerCall();
}

void PlayerRelease() {
    if (ArenaHeld) machine::DosFree(ArenaSegment);
    ArenaHeld = false;
    ArenaSegment = 0;
    delete[] PlayerCode;
    PlayerCode = nullptr;
    PlayerCodeFilled = false;
}
