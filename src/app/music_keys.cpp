// The three music keys, the same in the menu and in the reader. The player
// may only be given a new module while it is stopped, so F1 and F2 stop the
// music as the key goes down and load once it is up again.
#include "app/music_keys.h"

#include "input/keyboard.h"
#include "input/mouse.h"
#include "resources/archive.h"
#include "sound/module_load.h"
#include "sound/player_interface.h"

void MusicTrack1() {
    PlayerStop();
    WaitRelease(kScanF1);
    LoadModuleData(kArchiveName, kTrack1Position, kTrack1Length);
    PlayerStartModule();
    PlayerPlay();
}

void MusicTrack2() {
    PlayerStop();
    WaitRelease(kScanF2);
    LoadModuleData(kArchiveName, kTrack2Position, kTrack2Length);
    PlayerStartModule();
    PlayerPlay();
}

// Silence comes only when F3 is let go.
void MusicOff() {
    WaitRelease(kScanF3);
    PlayerStop();
}
