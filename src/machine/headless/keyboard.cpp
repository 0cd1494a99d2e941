// The keyboard as the script plays it: key and type events queued for the
// clock to deliver, and Poll, the spin's wait of 100 us.
#include "machine/headless/headless_state.h"
#include "machine/machine.h"
#include "machine/pc/bios_keyboard.h"

namespace machine::headless {

void PressKey(uint8_t scan_code, bool down) {
    Event e;
    e.kind = Event::Kind::kKey;
    e.time_us = NowUs();
    e.code = scan_code;
    e.down = down;
    QueueEvent(e);
}

void TypeText(std::string_view text) {
    Event e;
    e.kind = Event::Kind::kType;
    e.time_us = NowUs();
    e.text = std::string(text);
    QueueEvent(e);
}

}  // namespace machine::headless

namespace machine {

void Poll() { headless::AdvanceBy(100); }

}  // namespace machine
