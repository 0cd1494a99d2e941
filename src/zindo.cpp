// zindo: the reader on the desktop machine (a window, the keyboard, the
// mouse and the sound card of this computer).
#include "app/startup.h"
#include "machine/sdl/sdl_machine.h"

int main() {
    machine::sdl::Start();
    ProgramMain();
}
