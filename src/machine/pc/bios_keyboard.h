// The keyboard side of the PC, as both backends have it: the controller's
// ports, the INT 9 vector, and the BIOS keyboard handler with its buffer of
// typed characters (the console keyboard). A backend only decides where
// the bytes come from and when they arrive.
#pragma once

#include <cstdint>

namespace machine::keyboard {

// As after power-on: the BIOS handler on INT 9, nothing in the buffer.
void Reset();

// One keyboard interrupt: the byte waits in port 60h and whoever holds the
// vector runs (an empty vector loses it).
void DeliverKeyByte(uint8_t byte);

// A character put straight into the BIOS buffer, as if the handler had made it.
void BufferConsoleCharacter(uint8_t character);
bool ConsoleBufferEmpty();
uint8_t ConsoleBufferTake();  // the oldest; only when not empty

// Puts the BIOS handler back on INT 9. True when the program's was there.
bool RestoreBiosKeyboard();
bool KeyboardHandlerInstalled();  // the vector is not the BIOS handler

}  // namespace machine::keyboard
