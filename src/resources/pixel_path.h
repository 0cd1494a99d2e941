// Which of the processor's instruction sets the screen decoder's pixel loops
// use. Every path writes the same bytes; the quickest one the processor has
// is taken unless a test asks for another.
#pragma once

enum class PixelPath {
    kPlain,   // any processor, and every build without the x86-64 paths
    kAvx2,    // 32-byte stores; blocks of data by byte shuffles
    kAvx512,  // exact-length masked stores; blocks of data by compress and expand
};

bool PixelPathSupported(PixelPath path);

// The path in use: the quickest supported one until ChoosePixelPath.
PixelPath CurrentPixelPath();

// For the tests, which run the decoder once per path the processor has.
// False, and nothing changed, for a path it lacks.
bool ChoosePixelPath(PixelPath path);
