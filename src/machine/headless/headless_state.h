// What the parts of the headless machine tell each other. Each part keeps
// its own state in its own file; this header is not seen outside headless/.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "machine/headless/headless.h"

namespace machine::headless {

const Options& CurrentOptions();

// ---- clock and event queue (clock.cpp) ----
struct Event {
    enum class Kind { kKey, kType, kMouse, kShot, kClose, kSignal } kind = Kind::kKey;
    uint64_t time_us = 0;
    uint8_t code = 0;        // key: make code
    bool extended = false;   // key: E0h prefix first
    bool down = false;       // key
    std::string text;        // type: the characters; shot: the file
    uint16_t x = 0, y = 0;   // mouse
    bool left = false, right = false;
    int signal = 0;          // signal: its number
    int line = 0;            // the script line, for messages
};
void ResetClock();
void QueueEvent(Event event);
// Moves the clock to the time, delivering every event due on the way; ends
// the run when the time passes the limit.
void AdvanceTo(uint64_t time_us);
void AdvanceBy(uint64_t us);
bool NextEventTime(uint64_t& time_us);
// Ends the run as the time limit does.
[[noreturn]] void EndRunTimeLimit();
// Ends the run with the exit code: flush everything, then the hook or the process end.
[[noreturn]] void EndRun(int code);
// Ends the run as the signal does: flush everything, then the hook (with
// 128 + sig) or the signal's own default action.
[[noreturn]] void EndRunBySignal(int sig);

// ---- video (video.cpp) ----
void ResetVideo();
void QueueShot(const std::string& path, int line);
void ReportPendingShots();  // at the end of the run: shots that never got their frame


// ---- mouse (mouse.cpp) ----
void ResetMouse();
void SetMouseState(uint16_t x, uint16_t y, bool left, bool right);

// ---- console (console.cpp) ----
void ResetConsole();

// ---- trace (trace.cpp) ----
void OpenTrace(const std::string& path);  // "" = no file
void TraceLine(std::string_view event);
void FlushTrace();

// ---- audio recording (audio.cpp) ----
void OpenRecording(const std::string& path);  // "" = none
void RecordTo(uint64_t time_us);
void StopAudio();
void FinishRecording();

// ---- signals (signals.cpp) ----
void InstallSignalHandlers();  // SIGTERM and SIGHUP noted, SIGXFSZ ignored
void RaiseSignal(int sig);     // the script's signal event: as if sent from outside
void CheckSignals();           // at every wait: a noted signal ends the run

// Reports a problem of the replay itself (not the program's output) on stderr.
void ReplayMessage(const std::string& text);

// Reports an output asked for that could not be written (the message names
// the file and the cause); the run goes on and ends with kReplayOutputLost.
void OutputLost(const std::string& text);

}  // namespace machine::headless
