// The mode switch and the retrace wait the program paces itself by.
#include "display/video_mode.h"

#include "machine/machine.h"

void SetVideoMode(uint8_t mode) { machine::SetVideoMode(mode); }

// A 16-bit loop count decremented and tested after each wait, as the port
// loop on 3DAh counted it: 0 runs through all 65536 values.
void WaitRetrace(uint16_t n) {
    do {
        machine::WaitRetrace();
        --n;
    } while (n != 0);
}
