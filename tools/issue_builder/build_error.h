// A source that the issue cannot be built from: the message names the file
// and line, or the archive region, that is at fault.
#pragma once

#include <stdexcept>
#include <string>

struct BuildError : std::runtime_error {
    explicit BuildError(const std::string& message) : std::runtime_error(message) {}
};
