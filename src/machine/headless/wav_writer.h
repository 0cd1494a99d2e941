// A RIFF/WAVE file of 16-bit PCM, written as samples arrive; the sizes in
// its header are filled in when it is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "machine/host/file_replacement.h"

namespace machine {

struct WavFile {
    FILE* file = nullptr;
    // What the stream writes into, put at the name once the header is in.
    std::unique_ptr<host::FileReplacement> target;
    int rate_hz = 0;
    int channels = 0;
    uint64_t frames = 0;  // frames written so far
    int error = 0;        // errno of the first failed write, 0 while all went well
};

// Creates the file with a provisional header, beside the name (a pipe or
// a device named is written to as it is). False when it cannot be created
// (error holds the errno).
bool WavOpen(WavFile& wav, const std::string& path);

// The format is fixed once, before the first frames are appended.
void WavSetFormat(WavFile& wav, int rate_hz, int channels);

// Appends interleaved frames (channels samples each).
void WavAppend(WavFile& wav, const int16_t* samples, size_t frames);

// Writes the final header, closes the file and puts it at its name. False
// when any write failed (error then holds its errno; nothing half-written
// is left at the name).
bool WavClose(WavFile& wav);

}  // namespace machine
