// What the machine's shared code (player/, the console keyboard, DOS memory)
// needs from the backend it is linked with. Each backend implements these
// once; the program's code never includes this header.
#pragma once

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

}  // namespace machine::backend
