// A fresh headless machine per test, with Exit turned into an exception so
// a fatal path can be followed to its end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/headless/headless.h"
#include "machine/machine.h"

namespace display_test {

struct ExitCalled {
    int code;
};

inline void ThrowOnExit(int code) { throw ExitCalled{code}; }

inline void FreshMachine(const machine::headless::Options& options = {}) {
    machine::headless::Configure(options);
    machine::headless::SetExitHook(ThrowOnExit);
}

// Trace lines without their time stamps.
inline std::vector<std::string> TraceEvents() {
    std::vector<std::string> events;
    for (const std::string& line : machine::headless::TraceLines()) {
        const size_t space = line.find(' ');
        events.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return events;
}

inline long CountEvents(const std::vector<std::string>& events, const std::string& event) {
    return std::count(events.begin(), events.end(), event);
}

inline long CountOccurrences(const std::string& text, const std::string& part) {
    long n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace display_test
