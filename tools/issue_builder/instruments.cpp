// Instruments made by code. Tonal ones repeat a cycle of 32 samples (64
// for the bass, which sounds an octave lower), so that all of them are in
// tune with each other at the same period; their attack and decay are
// baked into the sample and a whole number of cycles loops at the end.
// Drums are made for playing at C of octave 3.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "music.h"

namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kDrumRate = 16574.0;  // the playback rate of period 214

int8_t Sample8(double v) { return static_cast<int8_t>(std::clamp(std::lround(v * 110.0), -127L, 127L)); }

struct Noise {
    uint32_t state = 0x12345678;
    double Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

// A band-limited saw of the given number of harmonics at phase 0..1.
double Saw(double phase, int harmonics) {
    double v = 0;
    for (int k = 1; k <= harmonics; ++k) v += std::sin(kTau * k * phase) / k;
    return v * 0.55;
}

// cycle samples per cycle; attackCycles of the shape wave(phase, t) with
// t from 0 to 1, then loopCycles of wave(phase, 1) that repeat.
ModSample Looped(const char* name, int cycle, int attackCycles, int loopCycles,
                 const std::function<double(double, double)>& wave, int volume) {
    ModSample s;
    s.name = name;
    s.volume = volume;
    int attack = cycle * attackCycles;
    int loop = cycle * loopCycles;
    for (int i = 0; i < attack + loop; ++i) {
        double t = i < attack ? static_cast<double>(i) / attack : 1.0;
        s.data.push_back(Sample8(wave(static_cast<double>(i % cycle) / cycle, t)));
    }
    s.loopStart = attack;
    s.loopLength = loop;
    return s;
}

ModSample Drum(const char* name, double seconds, const std::function<double(double, Noise&)>& shape,
               int volume) {
    ModSample s;
    s.name = name;
    s.volume = volume;
    Noise noise;
    int length = static_cast<int>(seconds * kDrumRate) & ~1;
    for (int i = 0; i < length; ++i) s.data.push_back(Sample8(shape(i / kDrumRate, noise)));
    s.data[0] = s.data[1] = 0;  // a sample that does not loop starts with silence
    return s;
}

}  // namespace

std::vector<ModSample> SynthesizedInstruments() {
    std::vector<ModSample> samples;
    double kickPhase = 0;
    samples.push_back(Drum("kick", 0.26, [&](double t, Noise&) {
        double f = 48 + 130 * std::exp(-t * 28);
        kickPhase += f / kDrumRate;
        return std::sin(kTau * kickPhase) * std::exp(-t * 9) * 1.1;
    }, 64));
    double snarePrevious = 0;
    samples.push_back(Drum("snare", 0.2, [&](double t, Noise& n) {
        double noise = n.Next();
        double bright = noise - 0.6 * snarePrevious;
        snarePrevious = noise;
        return bright * 0.65 * std::exp(-t * 16) + std::sin(kTau * 185 * t) * 0.6 * std::exp(-t * 30);
    }, 56));
    double hatPrevious = 0;
    samples.push_back(Drum("hat", 0.07, [&](double t, Noise& n) {
        double noise = n.Next();
        double high = noise - hatPrevious;
        hatPrevious = noise;
        return high * 0.45 * std::exp(-t * 55);
    }, 40));
    samples.push_back(Looped("bass", 64, 24, 1, [](double phase, double t) {
        int harmonics = static_cast<int>(14 - 10 * t);
        double level = 1.0 - 0.35 * t;
        return Saw(phase, harmonics) * level * 1.2;
    }, 60));
    samples.push_back(Looped("lead", 32, 30, 1, [](double phase, double t) {
        double width = 0.5 - 0.2 * t;  // the pulse narrows as the note settles
        double square = phase < width ? 0.7 : -0.7;
        return square * (1.0 - 0.3 * t);
    }, 44));
    // Two saws a seventh of a semitone apart beat slowly against each
    // other; 128 and 129 cycles make one loop of 4096 samples.
    {
        ModSample pad;
        pad.name = "pad";
        pad.volume = 36;
        const int attack = 2048, loop = 4096;
        for (int i = 0; i < attack + loop; ++i) {
            double a = std::min(1.0, static_cast<double>(i) / attack);
            double p1 = std::fmod(i / 32.0, 1.0);
            double p2 = std::fmod(i * 129.0 / 4096.0, 1.0);
            pad.data.push_back(Sample8((Saw(p1, 6) + Saw(p2, 6)) * 0.6 * a));
        }
        pad.loopStart = attack;
        pad.loopLength = loop;
        samples.push_back(pad);
    }
    samples.push_back(Looped("pluck", 32, 60, 1, [](double phase, double t) {
        double decay = std::exp(-t * 4.5);
        return (std::sin(kTau * phase) + 0.5 * std::sin(2 * kTau * phase) * decay +
                0.25 * std::sin(3 * kTau * phase) * decay * decay) * (0.15 + 0.85 * decay);
    }, 52));
    samples.push_back(Looped("chip", 32, 4, 1, [](double phase, double) {
        return phase < 0.25 ? 0.6 : -0.6;
    }, 30));
    return samples;
}
