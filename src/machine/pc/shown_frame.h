// The graphics frame a monitor shows now, as it was taken from the card:
// the visible pixels line after line, the DAC, and the line length they
// were read with. A retrace whose frame equals it need not be converted or
// drawn again: the menu rewrites its colours and cursor every frame with
// the same values. Every machine with a screen of its own (the desktop's
// window, the web page's canvas) keeps one.
#pragma once

namespace machine::monitor {

// True when the card's visible frame differs from the one on show, or none
// is; the card's frame is then the one on show. Only the bytes the program
// was handed the window for since the last take can differ (whole banks,
// or the spans of VideoWindowFor), so only those are compared.
bool TakeGraphicsFrameIfChanged();

// The monitor showed something else meanwhile (another mode, the text
// screen): the next take compares with nothing.
void ForgetGraphicsFrame();

}  // namespace machine::monitor
