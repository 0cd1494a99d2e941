// The three compositions. A song is a row of sections; a section is four
// bars of sixteen steps (one step per pattern row) with its chords, its
// melody and the styles of its drums, bass and accompaniment. Channel 0
// plays the drums, 1 the bass, 2 the melody, 3 the chords.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "music.h"

namespace {

enum class Drums { None, Light, Full };
enum class Bass { None, Pump, Walk, Ostinato };
enum class Chords { None, Arpeggio, Broken, Held };

// Compose reads four chords without checking, and a melody that isn't empty must have four lines
// as well.
struct Section {
    std::vector<std::string> chords;  // four, e.g. "Am", "F", "G7", "A#"
    std::vector<std::string> melody;  // four bars of 16 steps, or empty
    Drums drums;
    Bass bass;
    Chords accompaniment;
};

struct Song {
    const char* name;
    int speed;
    int tempo;
    std::vector<Section> sections;
    std::vector<int> order;  // section numbers
};

// Moves i past the letter and an optional sharp, so the caller goes on at the octave digit or the
// chord suffix. A letter outside A to G makes at() throw std::out_of_range.
int NoteName(const std::string& s, size_t& i) {
    static const std::map<char, int> kLetters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                 {'G', 7}, {'A', 9}, {'B', 11}};
    int n = kLetters.at(s[i++]);
    if (i < s.size() && s[i] == '#') { ++n; ++i; }
    return n;
}

// "C#2": note number with C of octave 1 as 0.
int ParseNote(const std::string& token) {
    size_t i = 0;
    int n = NoteName(token, i);
    // The octave is a single digit: A#2 is 10 + 12 * 1 = 22, and the highest melody note here, B3,
    // is 11 + 24 = 35.
    return n + 12 * (token[i] - '1');
}

struct Chord {
    int root;              // 0..11
    std::vector<int> tones;  // semitones above the root
};

// Starts from a major triad; m lowers the third, then 7 adds a minor seventh. Am is root 9 with
// {0, 3, 7}, G7 is root 7 with {0, 4, 7, 10}.
Chord ParseChord(const std::string& text) {
    size_t i = 0;
    Chord c{NoteName(text, i), {0, 4, 7}};
    if (i < text.size() && text[i] == 'm') { c.tones = {0, 3, 7}; ++i; }
    if (i < text.size() && text[i] == '7') c.tones.push_back(10);
    return c;
}

// A negative volume leaves the cell's one effect slot alone: the note sounds at its sample's own
// volume, and the slot stays free for an arpeggio or the speed setting.
void Put(ModPattern& p, int row, int channel, int sample, int note, int volume) {
    ModCell& c = p.rows[row][channel];
    c.sample = sample;
    c.period = NotePeriod(note);
    if (volume >= 0) { c.effect = 0xC; c.param = volume; }
}

// Writes no sample or note, only volume 0, so the sounding note is muted until a new one brings
// its sample's volume back.
void Silence(ModPattern& p, int row, int channel) {
    ModCell& c = p.rows[row][channel];
    c.effect = 0xC;
    c.param = 0;
}

// Full puts the snare on beats two and four (steps 4 and 12), Light on beat three (step 8) between
// soft hats. The whole kit shares one channel, so a step holds one drum and each hit cuts off the
// last.
void DrumBar(ModPattern& p, int bar, Drums style) {
    static const char kFull[] = "K.H.S.HKK.H.S.HH";
    static const char kLight[] = "K...h...S...h..h";
    if (style == Drums::None) return;
    const char* pattern = style == Drums::Full ? kFull : kLight;
    for (int step = 0; step < 16; ++step) {
        int row = bar * 16 + step;
        switch (pattern[step]) {
        case 'K': Put(p, row, 0, kKick, 24, -1); break;
        case 'S': Put(p, row, 0, kSnare, 24, style == Drums::Full ? -1 : 40); break;
        case 'H': Put(p, row, 0, kHat, 24, -1); break;
        case 'h': Put(p, row, 0, kHat, 24, 24); break;
        default: break;
        }
    }
}

void BassBar(ModPattern& p, int bar, Bass style, const Chord& chord) {
    int low = chord.root, fifth = chord.root + 7;
    for (int step = 0; step < 16; ++step) {
        int row = bar * 16 + step;
        switch (style) {
        case Bass::Pump:
            if (step % 2 == 0) Put(p, row, 1, kBass, step % 4 == 0 ? low : low + 12, -1);
            break;
        case Bass::Walk:
            if (step == 0) Put(p, row, 1, kBass, low, -1);
            if (step == 6) Put(p, row, 1, kBass, fifth, 48);
            if (step == 8) Put(p, row, 1, kBass, low + 12, 52);
            if (step == 12) Put(p, row, 1, kBass, fifth, 44);
            break;
        case Bass::Ostinato:
            // The root on even steps, with the octave at 6 and 14 to end each half bar. Steps 2,
            // 6, 10 and 14 are set to volume 40 so that the beats stand out.
            if (step % 2 == 0) Put(p, row, 1, kBass, step == 6 || step == 14 ? low + 12 : low, step % 4 ? 40 : -1);
            break;
        case Bass::None: break;
        }
    }
}

void ChordBar(ModPattern& p, int bar, Chords style, const Chord& chord) {
    // An octave above the bass's root; the highest note written below is then at most 11 + 12 + 12
    // = 35.
    int root = chord.root + 12;
    for (int step = 0; step < 16; ++step) {
        int row = bar * 16 + step;
        ModCell& c = p.rows[row][3];
        switch (style) {
        case Chords::Arpeggio:
            // The tracker's own arpeggio: three notes a tick, the chip sound.
            if (step == 0 || step == 8) Put(p, row, 3, kChip, root, -1);
            // Set on all sixteen steps, not just the two that strike a note, because the effect
            // lasts only for its own row; without it the rows between would fall back to the bare
            // root.
            c.effect = 0x0;
            // One nibble for each offset above the root: a major chord gives 47h, a minor one 37h.
            c.param = chord.tones[1] << 4 | chord.tones[2];
            break;
        case Chords::Broken: {
            // Indices into the chord's tones, one per even step, where 3 stands for the root an
            // octave up. Am plays 21, 24, 28, 33, 28, 24, 28, 24.
            static const int kWalk[8] = {0, 1, 2, 3, 2, 1, 2, 1};
            if (step % 2) break;
            int k = kWalk[step / 2];
            int note = k < 3 ? root + chord.tones[k] : root + 12;
            Put(p, row, 3, kPluck, note, step == 0 ? 40 : 28);
            break;
        }
        case Chords::Held:
            if (step == 0) Put(p, row, 3, kPad, root, -1);
            if (step == 8) Put(p, row, 3, kPad, root + chord.tones[2], 28);
            break;
        case Chords::None: break;
        }
    }
}

// A held note starts to waver after a beat, as a player's hand would.
void MelodyBar(ModPattern& p, int bar, const std::string& line) {
    std::istringstream steps(line);
    std::string token;
    int held = -1;  // steps since the sounding note began; -1 when none sounds
    for (int step = 0; step < 16 && steps >> token; ++step) {
        int row = bar * 16 + step;
        if (token == ".") {
            // A note struck at step 0 wavers from step 4 on, with the effect renewed at each
            // further dot. The count starts afresh with the bar, so a note carried over from the
            // bar before rings on steadily through leading dots.
            if (held >= 0 && ++held >= 4) {
                p.rows[row][2].effect = 0x4;
                p.rows[row][2].param = 0x33;
            }
            continue;
        }
        if (token == "-") {
            Silence(p, row, 2);
            held = -1;
        } else {
            Put(p, row, 2, kLead, ParseNote(token), -1);
            held = 0;
        }
    }
}

// Makes one pattern per section, in the same sequence, so section numbers serve as pattern numbers
// in the order. Speed and tempo are written after the bars and take over the effect slots of row 0
// in channels 0 and 1. The kick and bass on step 0 set no volume, so nothing is lost; a style that
// did would lose it there.
Module Compose(const Song& song) {
    Module m;
    m.name = song.name;
    m.samples = SynthesizedInstruments();
    for (const Section& s : song.sections) {
        ModPattern p;
        for (int bar = 0; bar < 4; ++bar) {
            Chord chord = ParseChord(s.chords[bar]);
            DrumBar(p, bar, s.drums);
            BassBar(p, bar, s.bass, chord);
            ChordBar(p, bar, s.accompaniment, chord);
            if (!s.melody.empty()) MelodyBar(p, bar, s.melody[bar]);
        }
        // Speed and tempo on every section, so that any of them may begin the song.
        p.rows[0][0].effect = 0xF;
        // Effect F reads a value below 20h as speed and a higher one as tempo, so each needs a
        // cell of its own and a tempo must be at least 32.
        p.rows[0][0].param = song.speed;
        p.rows[0][1].effect = 0xF;
        p.rows[0][1].param = song.tempo;
        m.patterns.push_back(p);
    }
    m.order = song.order;
    return m;
}

}  // namespace

Module TitleMusic() {
    const std::vector<std::string> a = {"C", "G", "Am", "F"};
    const std::vector<std::string> b = {"F", "G", "Em", "Am"};
    const std::vector<std::string> c = {"Dm", "G", "C", "C"};
    Song song{"issue 05 - ignition", 5, 125, {
        {a, {}, Drums::Light, Bass::Pump, Chords::Arpeggio},
        {a, {"C3 . . . G2 . C3 . E3 . . . D3 . C3 .",
             "D3 . . . B2 . G2 . D3 . . . E3 . D3 .",
             "C3 . . . A2 . C3 . E3 . . . G3 . E3 .",
             "F3 . . . E3 . C3 . A2 . . . C3 . . ."}, Drums::Full, Bass::Pump, Chords::Arpeggio},
        {a, {"C3 . . . G2 . C3 . E3 . . . G3 . A3 .",
             "G3 . . . F3 . E3 . D3 . . . B2 . G2 .",
             "A2 . C3 . E3 . A3 . G3 . . . E3 . C3 .",
             "D3 . . . . . . . C3 . . . - . . ."}, Drums::Full, Bass::Pump, Chords::Arpeggio},
        {b, {"A3 . . . G3 . F3 . . . F3 . G3 . A3 .",
             "G3 . . . D3 . . . B2 . D3 . G3 . . .",
             "G3 . . . E3 . B2 . . . E3 . G3 . B3 .",
             "A3 . . . . . . . E3 . . . C3 . . ."}, Drums::Full, Bass::Pump, Chords::Arpeggio},
        {c, {"F3 . . . . . . . E3 . D3 . . . . .",
             "D3 . . . . . . . B2 . . . G2 . . .",
             "C3 . . . . . . . . . . . . . . .",
             "- . . . . . . . . . . . . . . ."}, Drums::Light, Bass::Walk, Chords::Arpeggio},
    }, {0, 1, 2, 3, 3, 4, 1, 2, 3, 2, 4}};
    return Compose(song);
}

// Section 0 has no melody and writes nothing to the lead's channel. Section 2 comes just before
// its return at the end, so it closes with - to stop the last note from ringing on.
Module Track1() {
    const std::vector<std::string> a = {"F", "Am", "A#", "C"};
    const std::vector<std::string> b = {"Dm", "A#", "F", "C"};
    Song song{"issue 05 - tea time", 6, 100, {
        {a, {}, Drums::None, Bass::Walk, Chords::Broken},
        {a, {"A2 . . . C3 . . . F3 . . . E3 . C3 .",
             "E3 . . . . . C3 . A2 . . . . . . .",
             "D3 . . . F3 . . . A#2 . . . D3 . C3 .",
             "C3 . . . . . . . G2 . . . . . . ."}, Drums::Light, Bass::Walk, Chords::Broken},
        {a, {"A2 . . . C3 . . . F3 . . . G3 . A3 .",
             "G3 . . . E3 . . . C3 . . . E3 . . .",
             "F3 . . . D3 . . . A#2 . . . A2 . G2 .",
             "G2 . . . . . . . E2 . . . - . . ."}, Drums::Light, Bass::Walk, Chords::Broken},
        {b, {"F3 . . . E3 . D3 . . . A2 . . . . .",
             "D3 . . . C3 . A#2 . . . F2 . . . . .",
             "A2 . . . C3 . F3 . . . E3 . F3 . G3 .",
             "E3 . . . . . . . . . . . - . . ."}, Drums::Light, Bass::Walk, Chords::Broken},
    }, {0, 1, 2, 3, 1, 3, 2, 0}};
    return Compose(song);
}

// Sections 0 and 1 differ only in the drums, so the tune builds up in layers. Section 1 also ends
// the order, after the closing - of section 3 has muted the lead.
Module Track2() {
    const std::vector<std::string> a = {"Am", "Am", "F", "E"};
    const std::vector<std::string> b = {"Dm", "Am", "E", "Am"};
    Song song{"issue 05 - night shift", 6, 90, {
        {a, {}, Drums::None, Bass::Ostinato, Chords::Held},
        {a, {}, Drums::Full, Bass::Ostinato, Chords::Held},
        {a, {"E3 . . . . . . . D3 . C3 . . . B2 .",
             "A2 . . . . . . . . . . . . . . .",
             "C3 . . . . . A2 . F3 . . . E3 . . .",
             "G#2 . . . . . . . B2 . . . E3 . . ."}, Drums::Full, Bass::Ostinato, Chords::Held},
        {b, {"F3 . . . . . E3 . D3 . . . . . A2 .",
             "C3 . . . . . . . E3 . . . A3 . . .",
             "G#3 . . . . . F3 . E3 . . . D3 . B2 .",
             "A2 . . . . . . . . . . . - . . ."}, Drums::Full, Bass::Ostinato, Chords::Held},
    }, {0, 1, 2, 3, 2, 3, 1}};
    return Compose(song);
}
