// The three music keys, the same in the menu and in the reader (F1, F2, F3).
#pragma once

void MusicTrack1();
void MusicTrack2();
void MusicOff();
