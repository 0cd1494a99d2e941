// Four-channel tracker modules in the classic "M.K." form: 31 samples of
// 8-bit signed data, a song of up to 128 pattern positions, patterns of 64
// rows by 4 channels, notes as Amiga periods.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ModSample {
    std::string name;
    std::vector<int8_t> data;  // even length
    int volume = 64;
    int loopStart = 0;         // in samples, even; loopLength 0 for none
    int loopLength = 0;
};

struct ModCell {
    int sample = 0;  // 1..31, 0 none
    int period = 0;  // 0 none
    int effect = 0;
    int param = 0;
};

struct ModPattern {
    std::array<std::array<ModCell, 4>, 64> rows{};
};

struct Module {
    std::string name;
    std::vector<ModSample> samples;  // at most 31
    std::vector<ModPattern> patterns;
    std::vector<int> order;          // 1..128 positions
};

// The Amiga period of note n: 0 is C of octave 1, 35 is B of octave 3.
int NotePeriod(int note);

// The module's own length: header, the patterns the song reaches, samples.
size_t ModuleBytes(const Module& module);

std::vector<uint8_t> WriteModule(const Module& module);
