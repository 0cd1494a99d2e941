// The graphics frame a monitor shows now, as it was taken from the card:
// the visible pixels line after line, the DAC, and the line length they
// were read with. A retrace whose frame equals it need not be converted or
// drawn again: the menu rewrites its colours and cursor every frame with
// the same values. Every machine with a screen of its own (the desktop's
// window, the web page's canvas) keeps one.
#pragma once

#include <cstdint>

namespace machine::monitor {

// What differs between the card's visible frame and the one on show.
struct FrameChanges {
    bool pixels = false;   // the visible bytes (or there was no frame on show)
    bool colours = false;  // the DAC (likewise)
};

// Compares the card's visible frame with the one on show, or with none;
// the card's frame is then the one on show. Only the bytes the program was
// handed the window for since the last take can differ (whole banks, or
// the spans of VideoWindowFor), so only those are compared.
FrameChanges TakeGraphicsFrame();

// The same, true when anything differs.
inline bool TakeGraphicsFrameIfChanged() {
    const FrameChanges changes = TakeGraphicsFrame();
    return changes.pixels || changes.colours;
}

// The frame on show: the visible bytes line after line, width x height of
// the mode it was taken in, with nothing between the lines.
const uint8_t* ShownPixels();

// The monitor showed something else meanwhile (another mode, the text
// screen): the next take compares with nothing.
void ForgetGraphicsFrame();

}  // namespace machine::monitor
