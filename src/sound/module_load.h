// The music load: a module from the archive into the ModuleArena.
#pragma once

#include <cstdint>

inline constexpr uint32_t kModuleChunkBytes = 64000;

// Reads a music module into the ModuleArena in whole 64000-byte chunks.
// Silent on every error; nothing at all under NoSound.
void LoadModuleData(const char* name, int32_t position, int32_t length);
