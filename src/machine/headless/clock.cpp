// Virtual time: a microsecond counter that moves only while the program
// waits, and the queue of scripted input that is delivered as it passes.
#include <algorithm>
#include <deque>

#include "machine/headless/headless_state.h"
#include "machine/machine.h"
#include "machine/pc/bios_keyboard.h"
#include "machine/pc/scan_codes.h"

namespace machine::headless {
namespace {

uint64_t now_us = 0;
std::deque<Event> events;  // sorted by time, equal times in script order

uint64_t LimitUs() { return CurrentOptions().limit_ms * 1000; }

void Deliver(const Event& e) {
    switch (e.kind) {
        case Event::Kind::kKey:
            if (e.extended) keyboard::DeliverKeyByte(kScanPrefixExtended);
            keyboard::DeliverKeyByte(e.down ? e.code : uint8_t(e.code | kScanBreakBit));
            break;
        case Event::Kind::kType:
            for (char c : e.text) keyboard::BufferConsoleCharacter(static_cast<uint8_t>(c));
            break;
        case Event::Kind::kMouse:
            SetMouseState(e.x, e.y, e.left, e.right);
            break;
        case Event::Kind::kShot:
            QueueShot(e.text, e.line);
            break;
        case Event::Kind::kClose:
            // The window's close button: the program's keyboard handler is
            // taken off the interrupt and the sound stops before the exit.
            keyboard::RestoreBiosKeyboard();
            StopAudio();
            machine::Exit(0);
        case Event::Kind::kSignal:
            RaiseSignal(e.signal);
            CheckSignals();
            break;
    }
}

// Delivers every event due by the time, in order, each at its own instant.
void DeliverDue(uint64_t time_us) {
    while (!events.empty() && events.front().time_us <= time_us) {
        Event e = std::move(events.front());
        events.pop_front();
        if (e.time_us > now_us) {
            now_us = e.time_us;
            RecordTo(now_us);
        }
        Deliver(e);
    }
}

}  // namespace

void ResetClock() {
    now_us = 0;
    events.clear();
}

uint64_t NowUs() { return now_us; }

void QueueEvent(Event event) {
    auto at = std::upper_bound(events.begin(), events.end(), event.time_us,
                               [](uint64_t t, const Event& e) { return t < e.time_us; });
    events.insert(at, std::move(event));
}

bool NextEventTime(uint64_t& time_us) {
    if (events.empty()) return false;
    time_us = events.front().time_us;
    return true;
}

void AdvanceTo(uint64_t time_us) {
    CheckSignals();
    if (time_us > LimitUs()) {
        DeliverDue(LimitUs());
        now_us = std::max(now_us, LimitUs());
        RecordTo(now_us);
        EndRunTimeLimit();
    }
    DeliverDue(time_us);
    if (time_us > now_us) {
        now_us = time_us;
        RecordTo(now_us);
    }
}

void AdvanceBy(uint64_t us) { AdvanceTo(now_us + us); }

void EndRunTimeLimit() {
    ReplayMessage("time limit reached");
    EndRun(kReplayTimeLimit);
}

}  // namespace machine::headless
