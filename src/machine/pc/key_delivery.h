// A host's key presses as the keyboard controller hands them on: the key's
// set-1 bytes (key_map.h), one interrupt each, to whoever holds INT 9
// (bios_keyboard.h), in the order they were typed. Every machine with a
// real keyboard (the desktop's window, the web page) delivers its keys so.
#pragma once

#include <cstdint>

namespace machine::keyboard {

// A key, named by its USB HID usage, going down (also each auto-repeat,
// one more make code as the typematic repeat sends it) or up.
void DeliverKey(uint16_t usage, bool down);

// The program has had a chance to look at its keys (a frame, a turn of a
// spin): the bytes held back for it go now. True when some went, so that
// the program's key table has changed since it looked.
bool ProgramLooked();

}  // namespace machine::keyboard
