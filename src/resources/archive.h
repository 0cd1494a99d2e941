// The resource archive: fixed regions of one file, read by two loaders.
#pragma once

#include <cstdint>

inline constexpr char kArchiveName[] = "zelkofru.n";
inline constexpr uint32_t kArchiveBytes = 1139016;

inline constexpr int32_t kFontPosition = 0;
inline constexpr uint32_t kFontBytes = 32768;
inline constexpr int32_t kPagesPosition = 32768;
inline constexpr uint32_t kPageBytes = 1640;
inline constexpr int32_t kPictureAreaPosition = 529688;
inline constexpr int32_t kBackgroundPosition = 529688;
inline constexpr uint32_t kBackgroundBytes = 43394;
inline constexpr int32_t kTitlePicturePosition = 717248;
inline constexpr uint32_t kTitlePictureBytes = 28798;
inline constexpr int32_t kTrack1Position = 746046;
inline constexpr int32_t kTrack1Length = 160462;
inline constexpr int32_t kTrack2Position = 906508;
inline constexpr int32_t kTrack2Length = 104212;
inline constexpr int32_t kTitleMusicPosition = 1010720;
inline constexpr int32_t kTitleMusicLength = 128296;

inline constexpr uint32_t kModuleChunkBytes = 64000;

// Reads the low 16 bits of count bytes at position into destination; ends
// the program through FatalError on any I/O error. A short read is no
// error. Returns the number of bytes that arrived, so that a decoder never
// looks past them.
uint32_t LoadBlock(const char* name, uint8_t* destination, int32_t position, uint32_t count);

// Reads a music module into the ModuleArena in whole 64000-byte chunks.
// Silent on every error; nothing at all under NoSound.
void LoadModuleData(const char* name, int32_t position, int32_t length);

// Text mode, "Fatal system error.", the bell line, exit code 10.
[[noreturn]] void FatalError();
