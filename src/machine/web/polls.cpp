// The program's spins on memory that only input changes (Poll, the mouse
// read, the console's key test): each gives the browser the thread until
// something could have changed, never spinning the core.
#include "machine/machine.h"
#include "machine/pc/key_delivery.h"
#include "machine/web/web_machine.h"

namespace machine::web {
namespace {

bool polled_since_retrace = false;

}  // namespace

void ProgramPoll() {
    // A key's release held back for the program goes in at this turn of
    // its spin, which looks at it at once rather than after the wait.
    if (polled_since_retrace && !keyboard::ProgramLooked()) WaitUntil(NextRetraceMs(), true);
    TakeInput();
    // A spin in text mode still shows the cursor's blink.
    ShowTextScreen();
    polled_since_retrace = true;
}

void NoteRetraceForPolls() { polled_since_retrace = false; }

}  // namespace machine::web

namespace machine {

void Poll() { web::ProgramPoll(); }

}  // namespace machine
