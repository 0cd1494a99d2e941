// zindo: the reader on the desktop machine (a window, the keyboard, the
// mouse and the sound card of this computer). The command line is the
// machine's: the program itself still takes no arguments.
#include "app/startup.h"
#include "machine/sdl/sdl_machine.h"

int main(int argc, char** argv) {
    machine::sdl::Start(argc, argv);
    ProgramMain();
}
