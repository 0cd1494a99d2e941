// What the display suites share: a fresh headless machine whose Exit throws
// MachineExit, and the trace read without its time stamps.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/headless/headless.h"
#include "machine/machine.h"
#include "support/headless_run.h"
#include "support/replay_run.h"

namespace display_test {

using testsupport::FreshMachine;
using testsupport::MachineExit;

// Trace lines without their time stamps.
inline std::vector<std::string> TraceEvents() {
    std::vector<std::string> events;
    for (const std::string& line : machine::headless::TraceLines()) events.push_back(testsupport::EventOf(line));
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
