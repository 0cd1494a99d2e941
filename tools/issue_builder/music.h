// The three pieces of music, written as tracker modules from small
// compositions: instruments synthesized here, melody, bass, chords and
// drums laid out on the four channels.
#pragma once

#include <vector>

#include "tracker_module.h"

// The instruments every module carries, numbered as the songs use them.
enum Instrument { kKick = 1, kSnare, kHat, kBass, kLead, kPad, kPluck, kChip };
std::vector<ModSample> SynthesizedInstruments();

Module TitleMusic();  // bright and driving
Module Track1();      // the menu's music: calm, warm
Module Track2();      // dark and slow
