// Which of the processor's instruction sets the pixel loops use: the screen
// decoder's, and the glyph rows' (four cells at a time on either x86-64
// path). Every path writes the same bytes; the quickest one the processor
// has is taken unless a test asks for another.
#pragma once

enum class PixelPath {
    kPlain,   // any processor, and every build without the x86-64 paths
    kAvx2,    // 32-byte stores; short runs 64 bytes of data at a time by byte shuffles
    kAvx512,  // short runs 64 bytes of data at a time by byte compresses; longer
              // ones from a list of codes, without a branch per code
};

bool PixelPathSupported(PixelPath path);

// The path in use: the quickest supported one until ChoosePixelPath.
PixelPath CurrentPixelPath();

// For the tests, which run the decoder once per path the processor has.
// False, and nothing changed, for a path it lacks.
bool ChoosePixelPath(PixelPath path);
