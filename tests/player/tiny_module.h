// A ProTracker module small enough to build in a test: four channels, one
// looping square-wave sample, a few notes on pattern 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// orders: the order table's first entries (the rest 0); song_length: how
// many of them the song plays; patterns: how many patterns are stored
// (pattern 0 holds the notes, the others are empty); quiet_bytes: silent
// sample data in further samples, which no note plays, to give the module
// a chosen length.
std::vector<uint8_t> TinyModule(const std::vector<uint8_t>& orders = {0}, uint8_t song_length = 1,
                                int patterns = 1, size_t quiet_bytes = 0);

inline constexpr size_t kTinySampleBytes = 32;
