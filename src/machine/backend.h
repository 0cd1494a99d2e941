// What the machine's shared code (pc/ and player/) needs from the backend it
// is linked with. Each backend implements these once; the program's code
// never includes this header.
#pragma once

#include <cstdint>
#include <string_view>

namespace machine::backend {

// One trace event without its time stamp ("player 0007 0000 0000 9000 0007").
// The headless backend stamps and writes it; the desktop ignores it.
void Trace(std::string_view event);

// Opens the audio output for the player at this rate and channel count.
// False when no output opens with them (the player then refuses its init).
bool OpenAudio(int rate_hz, int channels);

// Closes the audio output opened by OpenAudio, if any.
void CloseAudio();

// The card has set a mode (video_card.h tells which): the monitor follows
// it. Headless: a new retrace grid. Desktop: the window opens or closes.
void VideoModeSet();

// The window function selected a bank (the headless trace can show it).
void BankSelected(uint16_t bank);

// The mouse under the driver: whether a driver answers at all; the pointer
// in screen pixels (outside the screen when it is over the window's bars)
// with the buttons, bit 0 left, bit 1 right; and where the driver's reset
// puts it.
bool MousePresent();
void ReadMouse(int& x, int& y, uint16_t& buttons);
void CentreMouse(int x, int y);

}  // namespace machine::backend
