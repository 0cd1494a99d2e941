// How much of a module arena belongs to the module it holds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace machine::player {

// The module's own length where its format states it (a ProTracker-style
// module: header, patterns and samples add up to it), never more than
// bytes; otherwise bytes, the whole space it arrived in.
size_t ModuleOwnLength(const uint8_t* data, size_t bytes);

}  // namespace machine::player
