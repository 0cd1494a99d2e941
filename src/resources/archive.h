// The resource archive: fixed regions of one file.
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

// Reads the low 16 bits of count bytes at position into destination. A
// short read is no error; failed says an open, seek, read or close failed.
// got is the number of bytes that arrived, so that a decoder never looks
// past them.
struct BlockRead {
    uint32_t got;
    bool failed;
};
BlockRead ReadBlock(const char* name, uint8_t* destination, int32_t position, uint32_t count);
