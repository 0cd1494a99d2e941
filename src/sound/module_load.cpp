// The music load: a module from the archive into the ModuleArena.
#include "sound/module_load.h"

#include <cstdio>

#include "machine/machine.h"
#include "sound/player_interface.h"
#include "sound/sound_config.h"

void LoadModuleData(const char* name, int32_t position, int32_t length) {
    if (SoundConfig.device == kNoSound) return;

    uint8_t* arena = ModuleArena();
    const uint32_t arenaBytes = arena ? ModuleArenaBytes() : 0;

    // A file that does not open, or a position it cannot reach, delivers
    // nothing: the first chunk comes up short and the arena keeps what it had.
    std::FILE* file = machine::DosOpenForReading(name);
    if (file && std::fseek(file, position, SEEK_SET) != 0) {
        std::fclose(file);
        file = nullptr;
    }

    // Whole chunks, never cut to the module's length; a running total equal
    // to the length goes on, so an exact multiple of the chunk costs one
    // chunk more. The arena's end cuts a chunk that would run past it.
    int32_t total = 0;
    uint32_t offset = 0;
    uint32_t landed = 0;
    for (;;) {
        uint32_t room = offset < arenaBytes ? arenaBytes - offset : 0;
        if (room > kModuleChunkBytes) room = kModuleChunkBytes;
        const uint32_t got = file && room ? static_cast<uint32_t>(std::fread(arena + offset, 1, room, file)) : 0;
        landed += got;
        offset += kModuleChunkBytes;
        total += static_cast<int32_t>(kModuleChunkBytes);
        if (got < kModuleChunkBytes || total > length) break;
    }
    // Errors of the module load are cleared unseen: the music is optional.
    if (file) std::fclose(file);
    machine::NoteModule(position, length, landed);
}
