// The two loaders of the resource archive and the exit taken when it
// cannot be read. Every load opens, positions, reads and closes the file
// again; no handle stays open between loads.
#include "resources/archive.h"

#include <cstdio>

#include "app/exit_codes.h"
#include "display/palette.h"
#include "input/keyboard.h"
#include "machine/machine.h"
#include "sound/player_interface.h"
#include "sound/quick_setup.h"

uint32_t LoadBlock(const char* name, uint8_t* destination, int32_t position, uint32_t count) {
    // The DOS read takes a 16-bit count.
    const uint32_t wanted = count & 0xFFFF;

    // A failed open fails every later step; the error state is looked at
    // once, after the close. Reading at or past the end delivers nothing
    // and is no error, nor is a read that delivers less than asked.
    bool failed = true;
    size_t got = 0;
    if (std::FILE* file = machine::DosOpenForReading(name)) {
        failed = std::fseek(file, position, SEEK_SET) != 0;
        if (!failed) {
            got = std::fread(destination, 1, wanted, file);
            failed = std::ferror(file) != 0;
        }
        failed = (std::fclose(file) != 0) || failed;
    }
    machine::NoteLoad(position, wanted, static_cast<uint32_t>(got));
    if (failed) FatalError();
    return static_cast<uint32_t>(got);
}

void LoadModuleData(const char* name, int32_t position, int32_t length) {
    if (SoundConfig.device == kNoSound) return;

    uint8_t* arena = ModuleArena();
    const uint32_t arena_bytes = arena ? ModuleArenaBytes() : 0;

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
        uint32_t room = offset < arena_bytes ? arena_bytes - offset : 0;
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

void FatalError() {
    // Reached also while browsing: the keyboard goes back to the console
    // and the music stops, or both would outlive the program.
    if (KeyboardInstalled()) RemoveKeyboard();
    SetVideoMode(machine::kModeText);
    machine::ConsoleWriteLine(kMessageArchiveIo);
    machine::ConsoleWriteLine(kMessageBell);
    PlayerStop();
    machine::Exit(kExitArchiveIo);
}
