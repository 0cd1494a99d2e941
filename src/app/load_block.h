// The archive loads the program cannot go on without: a failed read ends it.
#pragma once

#include <cstdint>

// Reads the low 16 bits of count bytes at position into destination; ends
// the program through FatalError on any I/O error. A short read is no
// error. Returns the number of bytes that arrived, so that a decoder never
// looks past them.
uint32_t LoadBlock(const char* name, uint8_t* destination, int32_t position, uint32_t count);
