// The 320x200 title with its music and cycling text pages.
#pragma once

#include <cstdint>

#include "display/fades.h"

// The title's timing, counted in frames (retraces) of its 320x200 mode: the
// fade-in from black, then the loop's first pass shows the picture faded
// in. That pass wipes the text strip over kTitleWipeRetraces and draws page
// 0, which the next frame shows whole; every later page comes
// kTitlePassesPerPage passes and one wipe after the one before.
inline constexpr uint8_t kTitleFadeStep = 2;
inline constexpr uint16_t kTitleWipeRetraces = 100;   // one pair of the 200 rows each
inline constexpr uint16_t kTitlePassesPerPage = 281;
inline constexpr uint32_t kTitleFadedInFrame = FadeRetraces(kTitleFadeStep, 1) + 1;
inline constexpr uint32_t kFirstTitlePageFrame = kTitleFadedInFrame + kTitleWipeRetraces + 1;
inline constexpr uint32_t kFramesPerTitlePage = kTitlePassesPerPage + kTitleWipeRetraces;

void TitleSequence();
